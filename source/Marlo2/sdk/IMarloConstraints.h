#pragma once

// The constraint records of one animation set of an entity. The owning entity
// keeps the list and the list keeps the records; callers delete neither.

#include <windows.h>

#include "IMarloConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloConstraints {
 public:
  IMarloConstraints() {}
  IMarloConstraints(const IMarloConstraints&) {}
  virtual ~IMarloConstraints() {}
  IMarloConstraints& operator=(const IMarloConstraints&) { return *this; }

  // Equal when both hold the same records (id, target and type), in any order.
  virtual bool operator==(const IMarloConstraints& other) const = 0;
  virtual bool operator!=(const IMarloConstraints& other) const = 0;
  // Replaces the records by the other's, with the other's ids and order.
  virtual bool CopyFrom(const IMarloConstraints& other) = 0;
  // A new record, or the existing one with the same target and type; null when
  // the record cannot be stored.
  virtual IMarloConstraint* AddConstraint(const GUID& target, const GUID& type) = 0;
  virtual bool RemoveConstraint(const GUID& id) = 0;
  virtual int ConstraintCount() const = 0;
  virtual void ResetConstraintEnumerator() = 0;
  // The next record in order; null after the last.
  virtual IMarloConstraint* NextConstraint() = 0;
  // Null when no record has the id.
  virtual IMarloConstraint* FindConstraint(const GUID& id) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
