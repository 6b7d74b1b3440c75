#pragma once

// A constraint record of a view: a record with the length of the stretch of
// path that a camera looking along a path looks at.

#include "IMarloConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewConstraint : public IMarloConstraint {
 public:
  IMarloViewConstraint() {}
  IMarloViewConstraint(const IMarloViewConstraint& other) : IMarloConstraint(other) {}
  ~IMarloViewConstraint() override {}
  IMarloViewConstraint& operator=(const IMarloViewConstraint&) { return *this; }

  // The record operations are those of IMarloConstraint; here CopyFrom also
  // takes the look-along length.

  // 10.0 when the record has none.
  virtual double LookAlongLength() const = 0;
  virtual void SetLookAlongLength(double length) = 0;
};

}  // namespace Marlo2SDK
