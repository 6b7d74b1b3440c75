#pragma once

// One inverse-kinematics chain: a tree of joints below one root, with the
// goals its joints carry. Valid until the chains are rebuilt.

#include "IMarloIkJoint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloIkChain {
 public:
  virtual ~IMarloIkChain() {}

  // Null when the chain has no root.
  virtual IMarloIkJoint* RootJoint() const = 0;
  // Extension hook; answers null.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
