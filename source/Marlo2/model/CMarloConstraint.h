#pragma once

// One constraint record: the "constraint" element with its id under the
// list's "constraint_to" element. The handle reads the target and the type
// once and keeps them.

#include <windows.h>

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloConstraint.h"
#include "IMarloViewConstraint.h"
#include "base/CMarloUserDataXmlImpl.h"

// The object constraint types that steer an object (stored ids: never change
// them).
// To a path curve.
inline constexpr GUID kMarloConstraintToPath = {
    0xC2EAC74E, 0x15ED, 0x41CF, {0x8D, 0xBE, 0x04, 0x40, 0x93, 0x54, 0xAF, 0xAE}};
// Along a path curve, up from the heading.
inline constexpr GUID kMarloConstraintLookAlong = {
    0xEEA54FD1, 0xC86B, 0x40E0, {0x84, 0xDB, 0x9F, 0x1A, 0xED, 0x3A, 0xB7, 0x7C}};
// To the pivot of a target object.
inline constexpr GUID kMarloConstraintToPivot = {
    0xD11B010C, 0x1FAB, 0x4103, {0x96, 0x08, 0x9F, 0x93, 0x23, 0xD3, 0xF2, 0xC4}};
// Looks at the pivot of a target object.
inline constexpr GUID kMarloConstraintLookAt = {
    0xB1C54AB5, 0xFE91, 0x41AF, {0xA5, 0x31, 0x55, 0xF6, 0xE7, 0xE9, 0x88, 0xF0}};
// Along a path curve, up along the curve's normal.
inline constexpr GUID kMarloConstraintLookAlongNormal = {
    0xFC350F01, 0x808B, 0x40E0, {0x8B, 0xF8, 0xB4, 0x61, 0x40, 0x5E, 0xF4, 0xCC}};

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
