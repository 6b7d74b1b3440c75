#pragma once

// The inverse-kinematics chains of the active document, built from the IK
// roles of its animated objects. The model is rebuilt lazily: edits only mark
// it dirty, and the next query builds it again from the objects, which makes
// every chain and joint pointer handed out before invalid.

#include "IMarloIkChain.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloIkChains {
 public:
  virtual ~IMarloIkChains() {}

  // Rebuilds when dirty, restarts the enumeration and answers the first
  // chain; null when the document has none.
  virtual IMarloIkChain* FirstChain() = 0;
  // Rebuilds when dirty (the cursor keeps counting over the new chains) and
  // answers the next chain; null past the last.
  virtual IMarloIkChain* NextChain() = 0;
  // "SetDirty" (any case) marks the chains for rebuilding and answers a
  // non-null pointer; any other name answers null and changes nothing.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
