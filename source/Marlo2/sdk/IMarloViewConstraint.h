#pragma once

// A constraint record of a view: a record with the length of the stretch of
// path that a camera looking along a path looks at.

#include "IMarloConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewConstraint {
 public:
  IMarloViewConstraint() {}
  IMarloViewConstraint(const IMarloViewConstraint&) {}
  virtual ~IMarloViewConstraint() {}
  IMarloViewConstraint& operator=(const IMarloViewConstraint&) { return *this; }

  // As IMarloConstraint; CopyFrom also takes the look-along length.
  virtual bool CopyFrom(const IMarloConstraint& other) = 0;
  virtual GUID Id() const = 0;
  virtual GUID Target() const = 0;
  virtual void SetTarget(const GUID& target) = 0;
  virtual XG_wString TypeName() const = 0;
  virtual GUID Type() const = 0;
  virtual void SetType(const GUID& type) = 0;
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
  // 10.0 when the record has none.
  virtual double LookAlongLength() const = 0;
  virtual void SetLookAlongLength(double length) = 0;
};

}  // namespace Marlo2SDK
