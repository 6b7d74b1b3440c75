#pragma once

// The constraint records of a view; every record of the list is a view record.

#include "IMarloConstraints.h"
#include "IMarloViewConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewConstraints : public IMarloConstraints {
 public:
  IMarloViewConstraints() {}
  IMarloViewConstraints(const IMarloViewConstraints& other) : IMarloConstraints(other) {}
  ~IMarloViewConstraints() override {}
  IMarloViewConstraints& operator=(const IMarloViewConstraints&) { return *this; }

  // The list operations are those of IMarloConstraints. Equality needs two
  // view lists and leaves the look-along lengths out; CopyFrom takes the
  // other's whole stored element.
  virtual IMarloViewConstraint* FindViewConstraint(const GUID& id) = 0;
  virtual IMarloViewConstraint* AddViewConstraint(const GUID& target, const GUID& type) = 0;
  virtual IMarloViewConstraint* NextViewConstraint() = 0;
};

}  // namespace Marlo2SDK
