#pragma once

// The constraint records of a view; every record of the list is a view record.

#include "IMarloViewConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewConstraints {
 public:
  IMarloViewConstraints() {}
  IMarloViewConstraints(const IMarloViewConstraints&) {}
  virtual ~IMarloViewConstraints() {}
  IMarloViewConstraints& operator=(const IMarloViewConstraints&) { return *this; }

  // As IMarloConstraints. Equality needs two view lists and leaves the
  // look-along lengths out; CopyFrom takes the other's whole stored element.
  virtual bool operator==(const IMarloConstraints& other) const = 0;
  virtual bool operator!=(const IMarloConstraints& other) const = 0;
  virtual bool CopyFrom(const IMarloConstraints& other) = 0;
  virtual IMarloConstraint* AddConstraint(const GUID& target, const GUID& type) = 0;
  virtual bool RemoveConstraint(const GUID& id) = 0;
  virtual int ConstraintCount() const = 0;
  virtual void ResetConstraintEnumerator() = 0;
  virtual IMarloConstraint* NextConstraint() = 0;
  virtual IMarloConstraint* FindConstraint(const GUID& id) = 0;
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
  virtual IMarloViewConstraint* FindViewConstraint(const GUID& id) = 0;
  virtual IMarloViewConstraint* AddViewConstraint(const GUID& target, const GUID& type) = 0;
  virtual IMarloViewConstraint* NextViewConstraint() = 0;
};

}  // namespace Marlo2SDK
