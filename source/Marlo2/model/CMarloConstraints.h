#pragma once

// The constraint records of an animation set: the "constraint" elements under
// "constraints" > "constraint_to", one record (id and a handle made on first
// use) per element that has an id. "constraints" > "properties" holds the
// values of the object constraints.

#include <windows.h>

#include <vector>

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloConstraints.h"
#include "IMarloViewConstraints.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "model/CMarloConstraint.h"

class CMarloConstraints : public Marlo2SDK::CMarloSdkBase,
                          public CMarloUserDataXmlImpl,
                          public Marlo2SDK::IMarloConstraints {
 public:
  // Bound to the binding whose node holds the "constraints" element (the
  // owning entity wrapper); the records are read here, and again by
  // ReadAgain.
  explicit CMarloConstraints(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloConstraints() override;

  // Whether a record stored under the set node targets the object, read from
  // the elements as the records would read them (the first element of each
  // id), without making the records: posing asks it at every evaluation.
  static bool AnyRecordTargets(const CZVK_XMLNode& set, const GUID& target);
  // Appends the target of each record stored under the set node, in record
  // order, read as AnyRecordTargets reads them: the records' enumerator
  // without the records.
  static void AppendRecordTargets(const CZVK_XMLNode& set, std::vector<GUID>& targets);

  // The binding: found under the key "constraints"; a record id finds the
  // "constraint" element with that "id".
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  bool operator==(const Marlo2SDK::IMarloConstraints& other) const override;
  bool operator!=(const Marlo2SDK::IMarloConstraints& other) const override;
  bool CopyFrom(const Marlo2SDK::IMarloConstraints& other) override;
  Marlo2SDK::IMarloConstraint* AddConstraint(const GUID& target, const GUID& type) override;
  bool RemoveConstraint(const GUID& id) override;
  int ConstraintCount() const override;
  void ResetConstraintEnumerator() override;
  Marlo2SDK::IMarloConstraint* NextConstraint() override;
  Marlo2SDK::IMarloConstraint* FindConstraint(const GUID& id) override;
  void* EVF(const wchar_t* functionName, void* data) override;

  // The record with the same target and type when there is one, else the
  // record with the id, else a new record; null when there is no
  // "constraint_to" element to store it in.
  Marlo2SDK::IMarloConstraint* AddConstraintWithId(const GUID& id, const GUID& target,
                                                   const GUID& type);

  // The element text of "properties" > key (ignoring case); the shared null
  // variant when anything on the way is missing.
  const CZVKVariant& PropertyValue(const wchar_t* key) const;
  // Gives the modification notice, then stores the value (the key's element
  // is added when missing); false when there is no "properties" element.
  bool SetPropertyValue(const wchar_t* key, const CZVKVariant& value);

 protected:
  // The handle a record gets on first use.
  virtual CMarloConstraint* NewRecordHandle(const GUID& id) const;
  // The handle of the first record with the id, made when it has none yet;
  // null when no record has the id.
  CMarloConstraint* Record(const GUID& id);
  const CMarloConstraint* Record(const GUID& id) const;
  // The ids of the "constraint" elements that have one (list 0), as
  // ReadAgain makes the records match a replaced element.
  bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const override;

 private:
  CZVK_XMLNode* ConstraintTo() const;
  // The ids of the "constraint" elements that have one, in document order.
  std::vector<CQvVukVariant> StoredIds() const;
  std::vector<CQvVukVariant> RecordIds() const;
};

// The records of a view: every record handle is a view record, and every
// record it hands out is one.
class CMarloViewConstraints : public CMarloConstraints, public Marlo2SDK::IMarloViewConstraints {
 public:
  // Bound to the view's binding (the view wrapper).
  explicit CMarloViewConstraints(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloViewConstraints() override;

  // Only another view list can be equal; look-along lengths do not count.
  bool operator==(const Marlo2SDK::IMarloConstraints& other) const override;
  bool operator!=(const Marlo2SDK::IMarloConstraints& other) const override;
  // The record copy, then the other's whole "constraints" element over this
  // one's; false when either element is missing.
  bool CopyFrom(const Marlo2SDK::IMarloConstraints& other) override;
  Marlo2SDK::IMarloConstraint* AddConstraint(const GUID& target, const GUID& type) override;
  bool RemoveConstraint(const GUID& id) override;
  int ConstraintCount() const override;
  void ResetConstraintEnumerator() override;
  Marlo2SDK::IMarloConstraint* NextConstraint() override;
  Marlo2SDK::IMarloConstraint* FindConstraint(const GUID& id) override;
  void* EVF(const wchar_t* functionName, void* data) override;
  Marlo2SDK::IMarloViewConstraint* FindViewConstraint(const GUID& id) override;
  Marlo2SDK::IMarloViewConstraint* AddViewConstraint(const GUID& target, const GUID& type) override;
  Marlo2SDK::IMarloViewConstraint* NextViewConstraint() override;

 protected:
  CMarloConstraint* NewRecordHandle(const GUID& id) const override;

 private:
  // A view record handed out as a record is the record part of its view
  // interface, so that callers may view it as a view record again; null for
  // any other record.
  static Marlo2SDK::IMarloViewConstraint* AsViewRecord(Marlo2SDK::IMarloConstraint* record);
};
