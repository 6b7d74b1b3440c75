/*
 * Reads and writes a keyframe's property values and constraint values, which are stored as
 * attributes of XML elements. Writes give the modification notice first and only then ask for the
 * element, because the notice may put another element in its place; without an element the write
 * is dropped. After a property value is written, two rules carry it over to linked parameters of
 * the same keyframe, with flags that stop them from answering their own writes. Tweening settings
 * are child objects made at the first request and held in the child records. A constraint
 * parameter also caches its three values until its nodes are forgotten.
 */
#include "keyframes/CMarloKeyframeParameter.h"

#include <cmath>
#include <cwchar>

#include "CMarloAnimatableProperty.h"
#include "base/MarloStoredNames.h"
#include "base/MarloValueConversions.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/MarloReentryGuard.h"

using namespace MarloStoredNames;

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// Name compares against this ignoring case; a property called so is treated like one without a
// name, and the name stored with the key is used.
const wchar_t kUnknownName[] = L"???";

// The record ids under which the two classes keep their tweening settings.
constexpr int kParameterTweeningId = 0;
constexpr int kConstraintTweeningId = 1;

// Re-entry guards of the value rules: a rule that runs sets its flag, and a
// call of the same rule from the writes it makes returns at once.
bool g_vectorGroupRuleRuns = false;
// Both flags are global, not per keyframe: while a rule runs, it is skipped for writes to any
// parameter anywhere. They are two flags so that a write made by one rule can still enter the
// other.
bool g_pairRuleRuns = false;

// The "tweening" child of a parameter element; null when either is missing.
CZVK_XMLNode* TweeningElement(const CZVK_XMLNode* element) {
  // A null element is accepted so that callers can pass on the result of ChildNode(0) unchecked.
  if (element == nullptr) return nullptr;
  auto children = element->GetChildIterator();
  while (CZVK_XMLNode* child = children.GetNextChild()) {
    // The tag as written here matches at once; others are compared ignoring case.
    const CZVKString& tag = child->GetTagName();
    if (std::wcscmp(tag.AsWide(), kTweening) == 0 || tag.EqualsNoCase(kTweening)) return child;
  }
  return nullptr;
}

// The value is read and written for every key at every edit step: its
// name is made into a query once.
const ZVKXmlNameQuery& ValueName() {
  // Built at the first call, so nothing depends on the order in which the globals of different
  // units are set up.
  static const ZVKXmlNameQuery query(kValue);
  return query;
}

// Compares the address of the name, not its text. A caller that passes the same text from another
// array still gets the right attribute, but through the search by plain name instead of the ready
// query.
CZVK_XMLProperty* NamedAttribute(const CZVK_XMLNode& element, const wchar_t* name) {
  return name == kValue ? element.GetNamedProperty(ValueName()) : element.GetNamedProperty(name);
}

// The attribute's stored value; null when the element or the attribute is
// missing.
const CZVKVariant* Attribute(const CZVK_XMLNode* element, const wchar_t* name) {
  if (element == nullptr) return nullptr;
  const CZVK_XMLProperty* attribute = NamedAttribute(*element, name);
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

// An attribute that is there keeps its place in the element.
void SetAttribute(CZVK_XMLNode& element, const wchar_t* name, const CZVKVariant& value) {
  if (CZVK_XMLProperty* attribute = NamedAttribute(element, name)) {
    attribute->SetValue(value);
  } else {
    element.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
  }
}

// The write pattern of both classes: the notice first (it may replace the XML
// and drop the cached nodes), then the element.
void WriteAttribute(CMarloUserDataXmlImpl& binding, const wchar_t* name, const CZVKVariant& value) {
  binding.NotifyModification();
  // Asked for only after the notice: a pointer taken before it could belong to XML that has just
  // been replaced. A missing element makes the write do nothing.
  if (CZVK_XMLNode* element = binding.ChildNode(0)) SetAttribute(*element, name, value);
}

// The component of the vector that a component property stands for; null for
// any other property.
double* Component(XG_3dVector& vector, const GUID& id) {
  // The pointer leads into the caller's own vector, so it can be read or assigned in place and
  // lasts only as long as that vector.
  if (id == Ids::TranslationX) return &vector.x;
  if (id == Ids::TranslationY) return &vector.y;
  if (id == Ids::TranslationZ) return &vector.z;
  return nullptr;
}

// The probe only lends its address to the lookup; its coordinates are never read.
bool IsComponent(const GUID& id) {
  XG_3dVector probe;
  return Component(probe, id) != nullptr;
}

}  // namespace

// CMarloKeyframeParameter

CMarloKeyframeParameter::CMarloKeyframeParameter(CMarloKeyframe* keyframe, const GUID& propertyId)
    : m_propertyId(propertyId), m_keyframe(keyframe) {
  SetParent(keyframe);
}

CMarloKeyframeParameter::CMarloKeyframeParameter(CMarloKeyframe* keyframe, const GUID& propertyId,
                                                 CZVK_XMLNode& element)
    : CMarloKeyframeParameter(keyframe, propertyId) {
  // The element is known already, so it is handed to the binding for list 0, the list the reads
  // and writes of this class ask for.
  CacheChildNode(0, &element);
}

CMarloKeyframeParameter::~CMarloKeyframeParameter() = default;

// The same id for every list; the variant is made anew at each call because only the GUID is kept.
CQvVukVariant CMarloKeyframeParameter::Key(int) const { return CQvVukVariant(m_propertyId); }

CZVK_XMLNode* CMarloKeyframeParameter::FindChildNode(const CQvVukVariant&, int) {
  // The tweening settings are the only child binding.
  return TweeningElement(ChildNode(0));
}

// Compares what the getters answer, so a missing "enabled" equals a stored true. Another
// implementation of the interface is unequal whatever it holds. Asking for the settings makes and
// records them on both sides where they were not yet there, so comparing is not free of effects on
// the handles.
bool CMarloKeyframeParameter::operator==(Marlo2SDK::IMarloKeyframeParameter& other) {
  auto* theirs = dynamic_cast<CMarloKeyframeParameter*>(&other);
  if (theirs == nullptr) return false;
  if (theirs == this) return true;
  if (theirs->PropertyId() != PropertyId()) return false;
  if (theirs->Value() != Value()) return false;
  if (theirs->Enabled() != Enabled() || theirs->Weighting() != Weighting()) return false;
  const Marlo2SDK::IMarloKeyframeParameterTweening* mine = Tweening();
  const Marlo2SDK::IMarloKeyframeParameterTweening* others = theirs->Tweening();
  // With settings missing on one side, the two are equal only if they are missing on both.
  if (mine == nullptr || others == nullptr) return mine == others;
  if (mine->TweeningType() != others->TweeningType()) return false;
  return !(*mine != *others);
}

bool CMarloKeyframeParameter::operator!=(Marlo2SDK::IMarloKeyframeParameter& other) {
  return !(*this == other);
}

// Copies through the setters, so the value is checked against this parameter's own property and
// the linked parameters of this keyframe follow. A value the property refuses is left out while
// the enabled flag, weighting and settings are still copied, and the answer is still true. Copying
// from itself or from another implementation answers false.
bool CMarloKeyframeParameter::CopyFrom(Marlo2SDK::IMarloKeyframeParameter& other) {
  auto* source = dynamic_cast<CMarloKeyframeParameter*>(&other);
  if (source == nullptr || source == this) return false;
  SetValue(source->Value());
  SetEnabled(source->Enabled());
  SetWeighting(source->Weighting());
  Marlo2SDK::IMarloKeyframeParameterTweening* mine = Tweening();
  const Marlo2SDK::IMarloKeyframeParameterTweening* theirs = source->Tweening();
  // The settings refuse a source of another tweening kind; that answer is not passed on, and the
  // settings here then stay as they were.
  if (mine != nullptr && theirs != nullptr) mine->CopyFrom(*theirs);
  return true;
}

bool CMarloKeyframeParameter::Enabled() const {
  // A parameter without the attribute counts as enabled.
  const CZVKVariant& stored = RawProperty(kEnabled);
  return stored.IsNull() ? true : stored.AsBool();
}

void CMarloKeyframeParameter::SetEnabled(bool enabled) {
  WriteAttribute(*this, kEnabled, CZVKVariant(enabled));
}

int CMarloKeyframeParameter::Weighting() const {
  const CZVKVariant& stored = RawProperty(kWeighting);
  if (stored.IsNull()) return 0;
  CQvVukVariant weighting;
  ConvertZvkVariantToVukVariant(stored, weighting);
  return weighting.AsInteger();
}

void CMarloKeyframeParameter::SetWeighting(int weighting) {
  WriteAttribute(*this, kWeighting, CZVKVariant(weighting));
}

CQvVukVariant CMarloKeyframeParameter::Value() const { return ValueOfElement(ChildNode(0)); }

// A missing element and a missing attribute both end in the shared null variant before the
// conversion, so a caller cannot tell them apart by the result.
CQvVukVariant CMarloKeyframeParameter::ValueOfElement(const CZVK_XMLNode* element) {
  CQvVukVariant value;
  const CZVKVariant* stored = Attribute(element, kValue);
  ConvertZvkVariantToVukVariant(stored != nullptr ? *stored : NullVariant(), value);
  return value;
}

CZVK_XMLNode* CMarloKeyframeParameter::TweeningElementOf(const CZVK_XMLNode* element) {
  return TweeningElement(element);
}

void CMarloKeyframeParameter::SetValue(const CQvVukVariant& value) {
  // Checked before the notice: a refused value is dropped silently and announces no modification.
  if (!Marlo2SDK::CMarloAnimatableProperty(PropertyId()).IsValueValid(value)) return;
  NotifyModification();
  CZVK_XMLNode* element = ChildNode(0);
  if (element == nullptr) return;
  CZVKVariant stored;
  ConvertVukVariantToZvkVariant(value, stored);
  SetAttribute(*element, kValue, stored);
  // Both rules read the value back from the element, so they have to come after the write. They
  // are not reached when the value was refused or there was no element.
  ApplyVectorGroupRule();
  ApplyPairRule();
}

GUID CMarloKeyframeParameter::PropertyId() const { return m_propertyId; }

// The name is looked up once and kept; an empty m_name means not looked up yet, so a property for
// which no name is found at all is looked up again at every call.
XG_wString CMarloKeyframeParameter::Name() {
  if (!m_name.IsEmpty()) return m_name;
  const CZVKString name = Marlo2SDK::CMarloAnimatableProperty(PropertyId()).Name();
  m_name = XG_wString(name.AsWide());
  if (name.Length() == 0 || name.EqualsNoCase(kUnknownName)) {
    // A property the system does not know (a render-kit property that is not
    // registered now) keeps the name it had when the key was made.
    if (const CZVKVariant* stored = Attribute(ChildNode(0), kName)) {
      m_name = XG_wString(stored->AsString().AsWide());
    }
  }
  return m_name;
}

// The object is returned as its XML base class, and `settings` receives the same object as its
// settings interface, which saves the caller a cast across the two. Only the returned pointer owns
// it. Both are null for a property of any other tweening kind.
std::unique_ptr<CMarloUserDataXmlImpl> CMarloKeyframeParameter::NewTweening(
    Marlo2SDK::IMarloKeyframeParameterTweening** settings) {
  *settings = nullptr;
  const auto kind = Marlo2SDK::CMarloAnimatableProperty(PropertyId()).TweeningType();
  if (kind == Marlo2SDK::IMarloKeyframeParameterTweening::Point3d) {
    auto point = std::make_unique<CMarloKeyframeParameter3DPointTweening>(this);
    *settings = point.get();
    return point;
  }
  if (kind == Marlo2SDK::IMarloKeyframeParameterTweening::RealNumber) {
    auto number = std::make_unique<CMarloKeyframeParameterRealNumberTweening>(this);
    *settings = number.get();
    return number;
  }
  return nullptr;
}

// Has to name the same kinds as NewTweening makes: Tweening records whatever NewTweening returns,
// and a kind allowed only here would be recorded as a null child.
bool CMarloKeyframeParameter::HasTweeningSettings() const {
  const auto kind = Marlo2SDK::CMarloAnimatableProperty(PropertyId()).TweeningType();
  return kind == Marlo2SDK::IMarloKeyframeParameterTweening::Point3d ||
         kind == Marlo2SDK::IMarloKeyframeParameterTweening::RealNumber;
}

// Answers the kept settings or makes and records them. A property without a settings kind gives
// null and leaves the records alone.
Marlo2SDK::IMarloKeyframeParameterTweening* CMarloKeyframeParameter::Tweening() {
  if (!HasTweeningSettings()) return nullptr;
  const CQvVukVariant id(kParameterTweeningId);
  const ChildRecord* record = FindChildRecord(id, 0);
  if (record != nullptr && record->child != nullptr) {
    return dynamic_cast<Marlo2SDK::IMarloKeyframeParameterTweening*>(record->child.get());
  }
  Marlo2SDK::IMarloKeyframeParameterTweening* result = nullptr;
  std::unique_ptr<CMarloUserDataXmlImpl> settings = NewTweening(&result);
  // A record can exist without an object in it; it is then filled rather than added a second time.
  // Either way release() hands the object over to the record, and `result` stays usable as a plain
  // pointer to it.
  if (record != nullptr) {
    ReplaceChildObject(id, settings.release(), 0);
  } else {
    AddChildRecord(id, settings.release(), 0);
  }
  return result;
}

// Takes the same steps as Tweening but leaves the records untouched. The pointer returned may lead
// into `scratch`, so the caller has to keep `scratch` alive while using it; when a kept handle is
// found, `scratch` is not written.
Marlo2SDK::IMarloKeyframeParameterTweening* CMarloKeyframeParameter::TweeningToRead(
    std::unique_ptr<CMarloUserDataXmlImpl>& scratch) {
  if (!HasTweeningSettings()) return nullptr;
  const ChildRecord* record = FindChildRecord(CQvVukVariant(kParameterTweeningId), 0);
  if (record != nullptr && record->child != nullptr) {
    return dynamic_cast<Marlo2SDK::IMarloKeyframeParameterTweening*>(record->child.get());
  }
  Marlo2SDK::IMarloKeyframeParameterTweening* result = nullptr;
  scratch = NewTweening(&result);
  return result;
}

// No extra functions are offered: each name gets null.
void* CMarloKeyframeParameter::EVF(const wchar_t*, void*) { return nullptr; }

// Answers a reference to the stored value itself, so it should not be held across a write or
// anything else that may replace the element.
const CZVKVariant& CMarloKeyframeParameter::RawProperty(const wchar_t* name) const {
  const CZVKVariant* stored = Attribute(ChildNode(0), name);
  return stored != nullptr ? *stored : NullVariant();
}

bool CMarloKeyframeParameter::HoldsValue(const CQvVukVariant& value) const {
  const CZVK_XMLNode* element = ChildNode(0);
  const CZVK_XMLProperty* attribute =
      element != nullptr ? NamedAttribute(*element, kValue) : nullptr;
  // No attribute means false even for a null value, so that such a value still gets written.
  if (attribute == nullptr) return false;
  CZVKVariant stored;
  // Converted just as SetValue converts it, so that the two are compared in their stored form.
  ConvertVukVariantToZvkVariant(value, stored);
  return attribute->Holds(stored);
}

// Keeps the translation vector and its components equal, whichever was written, among those
// parameters the keyframe has. Writing the vector (1, 2, 3) sets X to 1, Y to 2 and Z to 3;
// writing 5 to Y afterwards turns the vector into (1, 5, 3). Parameters that are missing are not
// created here.
void CMarloKeyframeParameter::ApplyVectorGroupRule() {
  if (m_keyframe == nullptr) return;
  CMarloReentryGuard guard(g_vectorGroupRuleRuns);
  if (!guard.Entered()) return;
  const GUID id = PropertyId();
  if (id == Ids::Translation) {
    Marlo2SDK::IMarloKeyframeParameter* components[] = {m_keyframe->Parameter(Ids::TranslationX),
                                                        m_keyframe->Parameter(Ids::TranslationY),
                                                        m_keyframe->Parameter(Ids::TranslationZ)};
    // Nothing to keep in step, so it leaves before giving another notice.
    if (components[0] == nullptr && components[1] == nullptr && components[2] == nullptr) return;
    NotifyModification();
    const XG_3dVector vector = Value().AsVector3d();
    const double values[] = {vector.x, vector.y, vector.z};
    for (int index = 0; index < 3; ++index) {
      if (components[index] == nullptr) continue;
      const CQvVukVariant value(values[index]);
      // A component that holds its value already is left as it is (the
      // notice above was given): most writes of a vector move one component,
      // or none.
      const auto* own = dynamic_cast<const CMarloKeyframeParameter*>(components[index]);
      // HoldsValue belongs to this class only; a component of another implementation is written
      // without asking.
      if (own != nullptr && own->HoldsValue(value)) continue;
      components[index]->SetValue(value);
    }
    return;
  }
  if (!IsComponent(id)) return;
  Marlo2SDK::IMarloKeyframeParameter* vectorParameter = m_keyframe->Parameter(Ids::Translation);
  if (vectorParameter == nullptr) return;
  NotifyModification();
  // The other two coordinates come from the stored vector and only the one for `id` is replaced.
  // The lookup cannot give null here, since IsComponent has let the id through.
  XG_3dVector vector = vectorParameter->Value().AsVector3d();
  *Component(vector, id) = Value().AsDouble();
  // This SetValue comes back into the same rule, where the raised flag turns it away; otherwise
  // the vector would write its components again.
  vectorParameter->SetValue(CQvVukVariant(vector));
}

// Gives the two camera locations the same value, unconverted, in whichever direction the write
// came. The partner's SetValue runs this rule too and would write back here without end if the
// flag did not stop it.
void CMarloKeyframeParameter::ApplyPairRule() {
  if (m_keyframe == nullptr) return;
  CMarloReentryGuard guard(g_pairRuleRuns);
  if (!guard.Entered()) return;
  const GUID id = PropertyId();
  GUID partnerId;
  if (id == Ids::SphericalCameraLocation) {
    partnerId = Ids::CameraLocation;
  } else if (id == Ids::CameraLocation) {
    partnerId = Ids::SphericalCameraLocation;
  } else {
    return;
  }
  Marlo2SDK::IMarloKeyframeParameter* partner = m_keyframe->Parameter(partnerId);
  if (partner == nullptr) return;
  NotifyModification();
  partner->SetValue(Value());
}

// CMarloKeyframeConstraintParameter

CMarloKeyframeConstraintParameter::CMarloKeyframeConstraintParameter(CMarloUserDataXmlImpl* parent,
                                                                     const GUID& constraintId)
    : m_constraintId(constraintId) {
  SetParent(parent);
}

CMarloKeyframeConstraintParameter::~CMarloKeyframeConstraintParameter() = default;

CQvVukVariant CMarloKeyframeConstraintParameter::Key(int) const {
  return CQvVukVariant(m_constraintId);
}

// Whatever list is asked, the base class is asked for list 1. The shared helpers that call
// ChildNode(0), such as WriteAttribute, therefore reach the constraint element without knowing of
// the difference.
CZVK_XMLNode* CMarloKeyframeConstraintParameter::ChildNode(int) const {
  return CMarloUserDataXmlImpl::ChildNode(1);
}

CZVK_XMLNode* CMarloKeyframeConstraintParameter::FindChildNode(const CQvVukVariant&, int) {
  return TweeningElement(ChildNode(0));
}

// Each cached field needs its flag set here; one left out would go on answering with the value of
// the old element. The values themselves may stay, as they are not looked at until read anew.
void CMarloKeyframeConstraintParameter::ForgetNodes() {
  CMarloUserDataXmlImpl::ForgetNodes();
  m_enabled.toBeRead = true;
  m_weight.toBeRead = true;
  m_param.toBeRead = true;
}

bool CMarloKeyframeConstraintParameter::operator==(
    Marlo2SDK::IMarloKeyframeConstraintParameter& other) {
  auto* theirs = dynamic_cast<CMarloKeyframeConstraintParameter*>(&other);
  if (theirs == nullptr) return false;
  if (theirs == this) return true;
  if (theirs->Enabled() != Enabled() || theirs->ConstraintId() != ConstraintId()) return false;
  if (theirs->Weight() != Weight()) return false;
  const double mine = Param();
  const double others = theirs->Param();
  // Not-a-number on either side makes the two unequal, even when both hold it; only an object
  // compared with itself passes, further up.
  if (std::isnan(mine) || std::isnan(others) || mine != others) return false;
  const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* myTweening = Tweening();
  const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* theirTweening = theirs->Tweening();
  if (myTweening == nullptr || theirTweening == nullptr) return myTweening == theirTweening;
  return !(*myTweening != *theirTweening);
}

bool CMarloKeyframeConstraintParameter::operator!=(
    Marlo2SDK::IMarloKeyframeConstraintParameter& other) {
  return !(*this == other);
}

bool CMarloKeyframeConstraintParameter::CopyFrom(
    Marlo2SDK::IMarloKeyframeConstraintParameter& other) {
  auto* source = dynamic_cast<CMarloKeyframeConstraintParameter*>(&other);
  // Unlike the property parameter's copy, this answers true although nothing is copied from itself
  // or from another implementation.
  if (source == nullptr || source == this) return true;
  SetParam(source->Param());
  SetWeight(source->Weight());
  SetEnabled(source->Enabled());
  Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* mine = Tweening();
  const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* theirs = source->Tweening();
  if (mine != nullptr && theirs != nullptr) mine->CopyFrom(*theirs);
  return true;
}

bool CMarloKeyframeConstraintParameter::Enabled() const {
  if (m_enabled.toBeRead) {
    // The default is cached before looking, so a missing element or attribute counts as read too
    // and is not searched for again until ForgetNodes or a setter.
    m_enabled = {true, false};
    if (const CZVKVariant* stored = Attribute(ChildNode(0), kEnabled)) {
      m_enabled.value = stored->AsBool();
    }
  }
  return m_enabled.value;
}

void CMarloKeyframeConstraintParameter::SetEnabled(bool enabled) {
  WriteAttribute(*this, kEnabled, CZVKVariant(enabled));
  // Cached after the write: its notice may have dropped the cache with the
  // nodes, and without an element to read back the value set must still hold.
  m_enabled = {enabled, false};
}

GUID CMarloKeyframeConstraintParameter::ConstraintId() const { return m_constraintId; }

int CMarloKeyframeConstraintParameter::Weight() const {
  if (m_weight.toBeRead) {
    // A missing weight reads 0, although a new constraint parameter is
    // written with 100: stored data relies on it.
    m_weight = {0, false};
    if (const CZVKVariant* stored = Attribute(ChildNode(0), kWeight)) {
      m_weight.value = stored->AsInteger();
    }
  }
  return m_weight.value;
}

void CMarloKeyframeConstraintParameter::SetWeight(int weight) {
  WriteAttribute(*this, kWeight, CZVKVariant(weight));
  // Cached after the write for the same reason as in SetEnabled.
  m_weight = {weight, false};
}

double CMarloKeyframeConstraintParameter::Param() const {
  if (m_param.toBeRead) {
    m_param = {0.0, false};
    if (const CZVKVariant* stored = Attribute(ChildNode(0), kParam)) {
      m_param.value = stored->AsDouble();
    }
  }
  return m_param.value;
}

void CMarloKeyframeConstraintParameter::SetParam(double param) {
  WriteAttribute(*this, kParam, CZVKVariant(param));
  m_param = {param, false};
}

// A constraint is tweened as a number whatever its id, so no kind is asked for and settings are
// made whenever none are kept.
Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*
CMarloKeyframeConstraintParameter::Tweening() {
  const CQvVukVariant id(kConstraintTweeningId);
  const ChildRecord* record = FindChildRecord(id, 0);
  if (record != nullptr && record->child != nullptr) {
    return dynamic_cast<CMarloKeyframeParameterRealNumberTweening*>(record->child.get());
  }
  auto* settings = new CMarloKeyframeParameterRealNumberTweening(this);
  // As with a property parameter, a record without an object is filled instead of doubled; the
  // record takes over the plain pointer.
  if (record != nullptr) {
    ReplaceChildObject(id, settings, 0);
  } else {
    AddChildRecord(id, settings, 0);
  }
  return settings;
}

void* CMarloKeyframeConstraintParameter::EVF(const wchar_t*, void*) { return nullptr; }
