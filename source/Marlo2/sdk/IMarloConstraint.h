#pragma once

// One constraint record of an entity: the entity is bound to a target (a host
// object or a curve) in the way the type names. The owning list keeps the
// object; callers never delete it.

#include <windows.h>

#include "Marlo2Export.h"
#include "XG_wString.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloConstraint {
 public:
  IMarloConstraint() {}
  IMarloConstraint(const IMarloConstraint&) {}
  virtual ~IMarloConstraint() {}
  IMarloConstraint& operator=(const IMarloConstraint&) { return *this; }

  // Takes the target and type of a record with the same id.
  virtual bool CopyFrom(const IMarloConstraint& other) = 0;
  virtual GUID Id() const = 0;
  // Nil when the record has none.
  virtual GUID Target() const = 0;
  virtual void SetTarget(const GUID& target) = 0;
  // The display name of the type in the user's language; empty for an
  // unknown type.
  virtual XG_wString TypeName() const = 0;
  // Nil when the record has none.
  virtual GUID Type() const = 0;
  virtual void SetType(const GUID& type) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
