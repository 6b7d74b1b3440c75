#pragma once

// One constraint record: the "constraint" element with its id under the
// list's "constraint_to" element. The handle reads the target and the type
// once and keeps them.

#include <windows.h>

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloConstraint.h"
#include "IMarloObjectConstraints.h"
#include "IMarloViewConstraint.h"
#include "base/CMarloUserDataXmlImpl.h"

// The text id of the display name of a constraint type; 0 for a type that is
// not one of the ten known kinds.
int MarloConstraintTypeTextId(const GUID& type);

class CMarloConstraint : public Marlo2SDK::IMarloConstraint,
                         public CMarloUserDataXmlImpl,
                         public Marlo2SDK::CMarloSdkBase {
 public:
  explicit CMarloConstraint(const GUID& id);
  ~CMarloConstraint() override;

  // The binding: its node is the "constraint" element whose "id" is this id.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  // The cached target and type were read from the forgotten element.
  void ForgetNodes() override;

  // The other must be a CMarloConstraint with the same id.
  bool CopyFrom(const Marlo2SDK::IMarloConstraint& other) override;
  GUID Id() const override;
  GUID Target() const override;
  void SetTarget(const GUID& target) override;
  XG_wString TypeName() const override;
  GUID Type() const override;
  void SetType(const GUID& type) override;
  void* EVF(const wchar_t* functionName, void* data) override;

 protected:
  // Gives the modification notice, then sets the attribute (added when
  // missing); false when the record has no element.
  bool WriteAttribute(const wchar_t* name, const CZVKVariant& value);
  // The attribute's value; null when the element or the attribute is missing.
  const CZVKVariant* ReadAttribute(const wchar_t* name) const;

 private:
  struct CachedUuid {
    GUID value = {};
    bool toBeRead = true;
  };

  GUID ReadUuid(const wchar_t* name, CachedUuid& cache) const;
  void WriteUuid(const wchar_t* name, const GUID& value, CachedUuid& cache);

  GUID m_id;
  CQvVukVariant m_key;
  mutable CachedUuid m_target;
  mutable CachedUuid m_type;
};

// A record of a view list, with the look-along length of a camera that looks
// along a path.
class CMarloViewConstraint : public CMarloConstraint, public Marlo2SDK::IMarloViewConstraint {
 public:
  explicit CMarloViewConstraint(const GUID& id);
  ~CMarloViewConstraint() override;

  // The record copy, then the look-along length; false when the other is no
  // view record.
  bool CopyFrom(const Marlo2SDK::IMarloConstraint& other) override;
  GUID Id() const override;
  GUID Target() const override;
  void SetTarget(const GUID& target) override;
  XG_wString TypeName() const override;
  GUID Type() const override;
  void SetType(const GUID& type) override;
  void* EVF(const wchar_t* functionName, void* data) override;
  // Read from the element on every call; 10.0 when it has none.
  double LookAlongLength() const override;
  void SetLookAlongLength(double length) override;
};
