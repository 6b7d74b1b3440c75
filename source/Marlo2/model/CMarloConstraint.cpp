#include "model/CMarloConstraint.h"

#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"

using namespace MarloStoredNames;

namespace {

struct ConstraintType {
  GUID id;
  int textId;
};

// The stored type ids: never change them.
constexpr ConstraintType kConstraintTypes[] = {
    // object to a path curve
    {kMarloConstraintToPath, 2000},
    // object looks along a path curve, up direction from the heading
    {kMarloConstraintLookAlong, 2001},
    // object to the pivot of a target object
    {kMarloConstraintToPivot, 2002},
    // object looks at the pivot of a target object
    {kMarloConstraintLookAt, 2003},
    // view camera to a path curve
    {kMarloViewCameraToPath, 2004},
    // view camera to an object's pivot
    {kMarloViewCameraToPivot, 2005},
    // view camera looks along a path curve
    {kMarloViewLookAlongPath, 2006},
    // view target to a path curve
    {kMarloViewTargetToPath, 2007},
    // view target to an object's pivot
    {kMarloViewTargetToPivot, 2008},
    // object looks along a path curve, up direction from the path
    {kMarloConstraintLookAlongNormal, 2009},
};

const wchar_t kLookAlongLength[] = L"look_along_length";

constexpr double kDefaultLookAlongLength = 10.0;

}  // namespace

int MarloConstraintTypeTextId(const GUID& type) {
  for (const ConstraintType& known : kConstraintTypes) {
    if (known.id == type) return known.textId;
  }
  return 0;
}

// CMarloConstraint

CMarloConstraint::CMarloConstraint(const GUID& id) : m_id(id), m_key(id) {}

CMarloConstraint::~CMarloConstraint() = default;

CQvVukVariant CMarloConstraint::Key(int) const { return m_key; }

CZVK_XMLNode* CMarloConstraint::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

void CMarloConstraint::ForgetNodes() {
  CMarloUserDataXmlImpl::ForgetNodes();
  m_target.toBeRead = true;
  m_type.toBeRead = true;
}

bool CMarloConstraint::CopyFrom(const Marlo2SDK::IMarloConstraint& other) {
  const auto* source = dynamic_cast<const CMarloConstraint*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  if (source->m_id != m_id) return false;
  SetTarget(source->CMarloConstraint::Target());
  SetType(source->CMarloConstraint::Type());
  return true;
}

GUID CMarloConstraint::Id() const { return m_id; }

GUID CMarloConstraint::Target() const { return ReadUuid(kTarget, m_target); }

void CMarloConstraint::SetTarget(const GUID& target) { WriteUuid(kTarget, target, m_target); }

XG_wString CMarloConstraint::TypeName() const {
  const int textId = MarloConstraintTypeTextId(CMarloConstraint::Type());
  if (textId == 0) return XG_wString();
  return XG_wString(LocalizedStrings().LookupString(textId).AsWide());
}

GUID CMarloConstraint::Type() const { return ReadUuid(kType, m_type); }

void CMarloConstraint::SetType(const GUID& type) { WriteUuid(kType, type, m_type); }

void* CMarloConstraint::EVF(const wchar_t*, void*) { return nullptr; }

bool CMarloConstraint::WriteAttribute(const wchar_t* name, const CZVKVariant& value) {
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr) return false;
  // An attribute that is there keeps its place in the element.
  if (CZVK_XMLProperty* attribute = node->GetNamedProperty(name)) {
    attribute->SetValue(value);
  } else {
    node->AddProperty(CZVK_XMLProperty(CZVKString(name), value));
  }
  return true;
}

const CZVKVariant* CMarloConstraint::ReadAttribute(const wchar_t* name) const {
  const CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr) return nullptr;
  const CZVK_XMLProperty* attribute = node->GetNamedProperty(name);
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

GUID CMarloConstraint::ReadUuid(const wchar_t* name, CachedUuid& cache) const {
  if (!cache.toBeRead) return cache.value;
  // A record without an element answers nil and looks again next time, as
  // the node lookup does.
  if (ChildNode(0) == nullptr) return GUID{};
  const CZVKVariant* value = ReadAttribute(name);
  cache.value = value != nullptr ? value->AsUuid() : GUID{};
  cache.toBeRead = false;
  return cache.value;
}

void CMarloConstraint::WriteUuid(const wchar_t* name, const GUID& value, CachedUuid& cache) {
  if (WriteAttribute(name, CZVKVariant(value))) {
    cache.value = value;
    cache.toBeRead = false;
  } else {
    cache.toBeRead = true;
  }
}

// CMarloViewConstraint

CMarloViewConstraint::CMarloViewConstraint(const GUID& id) : CMarloConstraint(id) {}

CMarloViewConstraint::~CMarloViewConstraint() = default;

bool CMarloViewConstraint::CopyFrom(const Marlo2SDK::IMarloConstraint& other) {
  if (!CMarloConstraint::CopyFrom(other)) return false;
  const auto* source = dynamic_cast<const CMarloViewConstraint*>(&other);
  if (source == nullptr) return false;
  if (source != this) SetLookAlongLength(source->LookAlongLength());
  return true;
}

GUID CMarloViewConstraint::Id() const { return CMarloConstraint::Id(); }

GUID CMarloViewConstraint::Target() const { return CMarloConstraint::Target(); }

void CMarloViewConstraint::SetTarget(const GUID& target) { CMarloConstraint::SetTarget(target); }

XG_wString CMarloViewConstraint::TypeName() const { return CMarloConstraint::TypeName(); }

GUID CMarloViewConstraint::Type() const { return CMarloConstraint::Type(); }

void CMarloViewConstraint::SetType(const GUID& type) { CMarloConstraint::SetType(type); }

void* CMarloViewConstraint::EVF(const wchar_t* functionName, void* data) {
  return CMarloConstraint::EVF(functionName, data);
}

double CMarloViewConstraint::LookAlongLength() const {
  const CZVKVariant* value = ReadAttribute(kLookAlongLength);
  return value != nullptr ? value->AsDouble() : kDefaultLookAlongLength;
}

void CMarloViewConstraint::SetLookAlongLength(double length) {
  WriteAttribute(kLookAlongLength, CZVKVariant(length));
}
