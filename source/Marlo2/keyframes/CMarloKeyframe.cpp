/*
 * Keeps a keyframe's XML children and its id-keyed records in step, with list 0 for parameters and
 * list 1 for constraint parameters. Lookups go to the records and make a handle on first request;
 * adds and deletes send the modification notice, change the XML, then the record. After a
 * parameter is added or deleted, the linking rules call AddParameter or DeleteParameter again for
 * the related ids, and file-wide flags shared by all keyframes stop that recursion. Comparing,
 * copying and enumerating use the same enumerator of each list, so a caller's walk does not
 * survive a comparison or copy.
 */
#include "keyframes/CMarloKeyframe.h"

#include <algorithm>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "XG_3dVector.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/MarloReentryGuard.h"

using namespace MarloStoredNames;

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// The tags go on new elements; lookups in this code go by attribute and do not check the tag.
const wchar_t kParameter[] = L"parameter";
const wchar_t kConstraintParameter[] = L"constraint_parameter";

// The vector tweened as one 3-D path and its three components; the two camera
// locations that always come as a pair.
const GUID& kVector = Ids::Translation;
// The order x, y, z matters: ApplyVectorDeleteRule uses the index to choose which coordinate of
// the stored vector to clear.
const GUID* const kComponents[] = {&Ids::TranslationX, &Ids::TranslationY, &Ids::TranslationZ};
const GUID& kSpherical = Ids::SphericalCameraLocation;
const GUID& kCartesian = Ids::CameraLocation;

// Parameters are found by "type", constraint parameters by "id".
const wchar_t* RecordAttribute(int list) {
  // DeleteRecordElement asks for the other list as 1 - list, so the two lists have to stay
  // numbered 0 and 1.
  switch (list) {
    case 0:
      return kType;
    case 1:
      return kId;
    default:
      return nullptr;
  }
}

// The index of a component of the vector (x 0, y 1, z 2); -1 for any other id.
int ComponentIndex(const GUID& id) {
  for (int index = 0; index < 3; ++index) {
    if (*kComponents[index] == id) return index;
  }
  return -1;
}

// The other member of the pair; null for any other id.
const GUID* PairPartner(const GUID& id) {
  if (id == kSpherical) return &kCartesian;
  if (id == kCartesian) return &kSpherical;
  return nullptr;
}

void AddAttribute(CZVK_XMLNode& element, const wchar_t* name, const CZVKVariant& value) {
  element.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

// A new element holding its "tweening" child of the kind; the caller adds the
// element's own attributes.
CZVK_XMLNode* NewTweenedElement(const wchar_t* tag, int tweeningType) {
  auto* element = new CZVK_XMLNode(CZVKString(tag));
  auto* tweening = new CZVK_XMLNode(CZVKString(kTweening));
  AddAttribute(*tweening, kType, CZVKVariant(tweeningType));
  element->AttachChildNode(tweening);
  return element;
}

// Each linking rule has a flag of its own, set while it runs, so that the
// adds and deletes a rule makes do not run the same rule again.
bool g_vectorAddRunning = false;
bool g_pairAddRunning = false;
bool g_vectorDeleteRunning = false;
bool g_pairDeleteRunning = false;

}  // namespace

// The tick is set before the parent and the read, because Key hands it out when the keyframe's own
// element is looked up under the parent.
CMarloKeyframe::CMarloKeyframe(CMarloUserDataXmlImpl* parent, int tick) : m_tick(tick) {
  SetParent(parent);
  ReadStoredRecords();
}

CMarloKeyframe::CMarloKeyframe(CMarloUserDataXmlImpl* parent, int tick, CZVK_XMLNode& element)
    : m_tick(tick) {
  SetParent(parent);
  CacheChildNode(0, &element);
  // A new element holds no parameters yet.
  if (element.GetFirstChild() != nullptr) ReadStoredRecords();
}

void CMarloKeyframe::ReadStoredRecords() {
  std::vector<CQvVukVariant> ids;
  for (int list = 0; list < kListCount; ++list) {
    // StoredChildIds appends, so the ids of list 0 would otherwise be recorded again in list 1.
    ids.clear();
    CMarloKeyframe::StoredChildIds(list, ids);
    ReserveChildRecords(ids.size(), list);
    // The null handle marks a record whose object has not been asked for yet; Parameter or
    // ConstraintParameter fills it in.
    for (const CQvVukVariant& id : ids) AddChildRecord(id, nullptr, list);
  }
}

CMarloKeyframe::~CMarloKeyframe() = default;

CQvVukVariant CMarloKeyframe::Key(int) const { return CQvVukVariant(m_tick); }

// Where several children carry the same id, the first in document order wins. A key that is not a
// UUID matches nothing, and a child without the attribute is passed over.
CZVK_XMLNode* CMarloKeyframe::FindChildNode(const CQvVukVariant& key, int list) {
  const wchar_t* attributeName = RecordAttribute(list);
  if (attributeName == nullptr) return nullptr;
  bool isUuid = false;
  const GUID wanted = key.AsUuid(&isUuid);
  if (!isUuid) return nullptr;
  auto children = FirstChildNode(0);
  while (CZVK_XMLNode* element = children.GetNextChild()) {
    const CZVK_XMLProperty* attribute = element->GetNamedProperty(attributeName);
    if (attribute != nullptr && attribute->AsUuid() == wanted) return element;
  }
  return nullptr;
}

bool CMarloKeyframe::operator==(Marlo2SDK::IMarloKeyframe& other) {
  auto* keyframe = dynamic_cast<CMarloKeyframe*>(&other);
  if (keyframe == nullptr) return false;
  if (keyframe == this) return true;
  // With equal counts, finding each of this keyframe's ids in the other one is enough, and the
  // order of the children does not matter: {A, B} equals {B, A}, while {A, B} against {A, C} fails
  // at B. The walk makes handles on both sides as it goes.
  if (keyframe->Tick() != Tick() || keyframe->ChildCount(0) != ChildCount(0) ||
      keyframe->ChildCount(1) != ChildCount(1)) {
    return false;
  }
  ResetParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeParameter* mine = NextParameter()) {
    Marlo2SDK::IMarloKeyframeParameter* theirs = keyframe->Parameter(mine->PropertyId());
    if (theirs == nullptr || *mine != *theirs) return false;
  }
  ResetConstraintParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeConstraintParameter* mine = NextConstraintParameter()) {
    Marlo2SDK::IMarloKeyframeConstraintParameter* theirs =
        keyframe->ConstraintParameter(mine->ConstraintId());
    if (theirs == nullptr || *mine != *theirs) return false;
  }
  return true;
}

bool CMarloKeyframe::operator!=(Marlo2SDK::IMarloKeyframe& other) { return !(*this == other); }

bool CMarloKeyframe::CopyFrom(Marlo2SDK::IMarloKeyframe& other) {
  auto* source = dynamic_cast<CMarloKeyframe*>(&other);
  if (source == nullptr) return false;
  // Copying onto itself has to stop here, since the deletes below would empty the source before it
  // is read.
  if (source == this) return true;
  NotifyModification();

  // The ids are gathered first because a delete removes records from the list that the enumerator
  // is walking.
  std::vector<GUID> ids;
  ResetParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeParameter* parameter = NextParameter())
    ids.push_back(parameter->PropertyId());
  // A linking rule may have taken an id with it already; that delete fails.
  for (const GUID& id : ids) DeleteParameter(id);
  source->ResetParameterEnumerator();
  // A linked parameter may have been added already by the rule of an earlier one. AddParameter
  // then answers that existing handle, and CopyFrom fills it with the source's content, so the
  // order of the source's parameters does not matter.
  while (Marlo2SDK::IMarloKeyframeParameter* from = source->NextParameter()) {
    if (Marlo2SDK::IMarloKeyframeParameter* to = AddParameter(from->PropertyId()))
      to->CopyFrom(*from);
  }

  ids.clear();
  ResetConstraintParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = NextConstraintParameter())
    ids.push_back(parameter->ConstraintId());
  // Constraint parameters have no linking rules, so each of these deletes and adds touches its own
  // id alone.
  for (const GUID& id : ids) DeleteConstraintParameter(id);
  source->ResetConstraintParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeConstraintParameter* from = source->NextConstraintParameter()) {
    if (Marlo2SDK::IMarloKeyframeConstraintParameter* to =
            AddConstraintParameter(from->ConstraintId()))
      to->CopyFrom(*from);
  }
  return true;
}

// Answers from the records, not from the XML: null means the id has no record, and nothing is
// added for it. The record owns the handle made here, so later calls answer the same pointer until
// the record goes or its object is replaced.
Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::Parameter(const GUID& propertyId) {
  const CQvVukVariant key(propertyId);
  const ChildRecord* record = FindChildRecord(key, 0);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr) return static_cast<CMarloKeyframeParameter*>(record->child.get());
  auto* parameter = new CMarloKeyframeParameter(this, propertyId);
  ReplaceChildObject(key, parameter, 0);
  return parameter;
}

CMarloKeyframeParameter* CMarloKeyframe::ParameterToRead(
    const GUID& propertyId, std::unique_ptr<CMarloKeyframeParameter>& scratch) {
  const ChildRecord* record = FindChildRecord(CQvVukVariant(propertyId), 0);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr) return static_cast<CMarloKeyframeParameter*>(record->child.get());
  // The caller has to keep `scratch` alive while it uses the answer, and passing the same
  // `scratch` again frees the handle made before. The record is left without a handle, so a later
  // call to Parameter still makes its own.
  scratch = std::make_unique<CMarloKeyframeParameter>(this, propertyId);
  return scratch.get();
}

bool CMarloKeyframe::Holds(const GUID& id) const {
  const CQvVukVariant key(id);
  return FindChildRecord(key, 0) != nullptr || FindChildRecord(key, 1) != nullptr;
}

void CMarloKeyframe::AppendHeldIds(int list, std::vector<HeldId>& ids) const {
  for (int index = 0; index < ChildCount(list); ++index) {
    const ChildRecord* record = ChildRecordAt(index, list);
    // Holds asks with a plain id, which only a record kept as one equals.
    if (record != nullptr && record->id.IsUuid()) ids.push_back({record->id.Uuid(), nullptr});
  }
}

void CMarloKeyframe::AppendStoredIds(const CZVK_XMLNode& element, int list,
                                     std::vector<HeldId>& ids) {
  const wchar_t* attributeName = RecordAttribute(list);
  if (attributeName == nullptr) return;
  // What StoredChildIds reads, each id made a plain UUID as a record keeps it.
  for (CZVK_XMLNode* child = element.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (const CZVK_XMLProperty* attribute = child->GetNamedProperty(attributeName)) {
      ids.push_back({attribute->AsUuid(), child});
    }
  }
}

Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::AddParameter(const GUID& propertyId) {
  // An id already present is answered before the notice, so adding it twice neither sends a notice
  // nor runs the linking rules.
  if (Marlo2SDK::IMarloKeyframeParameter* existing = Parameter(propertyId)) return existing;
  NotifyModification();
  // The node is fetched after the notice and not carried across it, the same order as in
  // DeleteRecordElement.
  CZVK_XMLNode* keyframe = ChildNode(0);
  if (keyframe == nullptr) return nullptr;
  const Marlo2SDK::CMarloAnimatableProperty property(propertyId);
  CZVK_XMLNode* element = NewTweenedElement(kParameter, property.TweeningType());
  AddAttribute(*element, kType, CZVKVariant(propertyId));
  AddAttribute(*element, kName, CZVKVariant(property.Name()));
  keyframe->AttachChildNode(element);
  // No record had the id, so no earlier element has the type: the new one is
  // what the parameter's lookup would find.
  auto* parameter = new CMarloKeyframeParameter(this, propertyId, *element);
  AddChildRecord(CQvVukVariant(propertyId), parameter, 0);
  // Both rules are tried for each new id, and each returns at once for an id outside its own
  // group. They run after the record exists, so a nested call that asks for this id finds it
  // instead of adding a second element.
  ApplyVectorAddRule(propertyId);
  ApplyPairAddRule(propertyId);
  return parameter;
}

bool CMarloKeyframe::DeleteParameter(const GUID& propertyId) {
  // The element and its record are gone before the rules run. ApplyVectorDeleteRule depends on
  // that when it checks which components are still present.
  if (!DeleteRecordElement(propertyId, 0)) return false;
  ApplyVectorDeleteRule(propertyId);
  ApplyPairDeleteRule(propertyId);
  return true;
}

void CMarloKeyframe::ResetParameterEnumerator() { ResetChildEnumerator(0); }

Marlo2SDK::IMarloKeyframeParameter* CMarloKeyframe::NextParameter() {
  CQvVukVariant id;
  if (!NextChildId(id, 0)) return nullptr;
  return Parameter(id.AsUuid());
}

int CMarloKeyframe::Tick() const { return m_tick; }

Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::ConstraintParameter(
    const GUID& constraintId) {
  const CQvVukVariant key(constraintId);
  const ChildRecord* record = FindChildRecord(key, 1);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr)
    return static_cast<CMarloKeyframeConstraintParameter*>(record->child.get());
  auto* parameter = new CMarloKeyframeConstraintParameter(this, constraintId);
  ReplaceChildObject(key, parameter, 1);
  return parameter;
}

// Starts enabled, with parameter 0.0 and weight 100. Unlike AddParameter, it records a null handle
// and lets ConstraintParameter make the object, which then finds its element by the id.
Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::AddConstraintParameter(
    const GUID& constraintId) {
  if (Marlo2SDK::IMarloKeyframeConstraintParameter* existing = ConstraintParameter(constraintId))
    return existing;
  NotifyModification();
  CZVK_XMLNode* keyframe = ChildNode(0);
  if (keyframe == nullptr) return nullptr;
  CZVK_XMLNode* element = NewTweenedElement(kConstraintParameter,
                                            Marlo2SDK::IMarloKeyframeParameterTweening::RealNumber);
  AddAttribute(*element, kId, CZVKVariant(constraintId));
  AddAttribute(*element, kEnabled, CZVKVariant(true));
  AddAttribute(*element, kParam, CZVKVariant(0.0));
  AddAttribute(*element, kWeight, CZVKVariant(100));
  keyframe->AttachChildNode(element);
  AddChildRecord(CQvVukVariant(constraintId), nullptr, 1);
  return ConstraintParameter(constraintId);
}

bool CMarloKeyframe::DeleteConstraintParameter(const GUID& constraintId) {
  return DeleteRecordElement(constraintId, 1);
}

void CMarloKeyframe::ResetConstraintParameterEnumerator() { ResetChildEnumerator(1); }

Marlo2SDK::IMarloKeyframeConstraintParameter* CMarloKeyframe::NextConstraintParameter() {
  CQvVukVariant id;
  if (!NextChildId(id, 1)) return nullptr;
  return ConstraintParameter(id.AsUuid());
}

void* CMarloKeyframe::EVF(const wchar_t*, void*) { return nullptr; }

bool CMarloKeyframe::StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const {
  const wchar_t* attributeName = RecordAttribute(list);
  if (attributeName == nullptr) return false;
  auto children = FirstChildNode(0);
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    if (const CZVK_XMLProperty* attribute = element->GetNamedProperty(attributeName))
      ids.emplace_back(attribute->AsUuid());
  }
  // True says that the list exists, even when no child carried the attribute; false is kept for
  // list numbers other than 0 and 1.
  return true;
}

bool CMarloKeyframe::DeleteRecordElement(const GUID& id, int list) {
  const CQvVukVariant key(id);
  // Looked up before the notice, so that deleting nothing leaves no undo step.
  if (FindChildNode(key, list) == nullptr) return false;
  NotifyModification();
  // The result of the first lookup is not reused: the element is looked up again so that the node
  // deleted is the one in the tree after the notice.
  CZVK_XMLNode* element = FindChildNode(key, list);
  CZVK_XMLNode* keyframe = ChildNode(0);
  if (element == nullptr || keyframe == nullptr) return false;
  // A damaged child with both a "type" and an "id" is a record of both lists;
  // the other list's handle may hold the element this delete frees.
  const bool inBothLists = element->GetNamedProperty(RecordAttribute(1 - list)) != nullptr;
  // The check for the other attribute has to come before this line, because the element cannot be
  // read once it is deleted.
  keyframe->DeleteChild(element);
  RemoveChildRecord(key, list);
  if (inBothLists) ForgetNodes();
  return true;
}

bool CMarloKeyframe::HasParameter(const GUID& propertyId) const {
  return FindChildRecord(CQvVukVariant(propertyId), 0) != nullptr;
}

// Adding Translation brings in all three components. Adding TranslationX brings in Translation
// alone: the nested call for Translation finds the flag set and stops, so TranslationY and
// TranslationZ are not added.
void CMarloKeyframe::ApplyVectorAddRule(const GUID& added) {
  const bool isVector = added == kVector;
  if (!isVector && ComponentIndex(added) < 0) return;
  const CMarloReentryGuard guard(g_vectorAddRunning);
  if (!guard.Entered()) return;
  NotifyModification();
  if (isVector) {
    for (const GUID* component : kComponents) AddParameter(*component);
  } else {
    AddParameter(kVector);
  }
}

// Adding SphericalCameraLocation adds CameraLocation, and the other way round. The partner's own
// call stops at the flag, and a partner already present is simply answered by AddParameter.
void CMarloKeyframe::ApplyPairAddRule(const GUID& added) {
  const GUID* partner = PairPartner(added);
  if (partner == nullptr) return;
  const CMarloReentryGuard guard(g_pairAddRunning);
  if (!guard.Entered()) return;
  NotifyModification();
  AddParameter(*partner);
}

// Deleting the vector deletes its components. Deleting a component keeps the vector while another
// component remains and sets the missing coordinates to 0. With (5, 7, 9) stored, deleting
// TranslationY leaves (5, 0, 9), deleting TranslationX then leaves (0, 0, 9), and deleting
// TranslationZ removes the vector itself.
void CMarloKeyframe::ApplyVectorDeleteRule(const GUID& deleted) {
  const int deletedComponent = ComponentIndex(deleted);
  if (deleted != kVector && deletedComponent < 0) return;
  const CMarloReentryGuard guard(g_vectorDeleteRunning);
  if (!guard.Entered()) return;
  if (deleted == kVector) {
    bool anyPresent = false;
    // Checked before the notice, so that deleting a vector without components sends no further
    // one.
    for (const GUID* component : kComponents) anyPresent = anyPresent || HasParameter(*component);
    if (!anyPresent) return;
    NotifyModification();
    // A component that is not there makes its delete answer false, which is harmless here.
    for (const GUID* component : kComponents) DeleteParameter(*component);
    return;
  }
  Marlo2SDK::IMarloKeyframeParameter* vector = Parameter(kVector);
  if (vector == nullptr) return;
  bool present[3] = {false, false, false};
  bool anyPresent = false;
  for (int index = 0; index < 3; ++index) {
    present[index] = HasParameter(*kComponents[index]);
    anyPresent = anyPresent || present[index];
  }
  NotifyModification();
  // That was the last component. The delete of the vector comes back to this rule and stops at the
  // flag.
  if (!anyPresent) {
    DeleteParameter(kVector);
    return;
  }
  XG_3dVector value = vector->Value().AsVector3d();
  if (!present[0]) value.x = 0.0;
  if (!present[1]) value.y = 0.0;
  if (!present[2]) value.z = 0.0;
  vector->SetValue(CQvVukVariant(value));
}

void CMarloKeyframe::ApplyPairDeleteRule(const GUID& deleted) {
  const GUID* partner = PairPartner(deleted);
  // The partner is looked for before the notice, so a lone member goes without a second one. This
  // also ends the nested call: deleting SphericalCameraLocation deletes CameraLocation, whose own
  // partner no longer has a record.
  if (partner == nullptr || !HasParameter(*partner)) return;
  const CMarloReentryGuard guard(g_pairDeleteRunning);
  if (!guard.Entered()) return;
  NotifyModification();
  DeleteParameter(*partner);
}
