/*
 * Keeps a list of constraint records over stored XML and adds, finds, removes, compares and copies
 * them. The elements under constraint_to hold the data; beside them runs a list of child records
 * by id, whose handles Record makes on first use and keeps. Adding and removing give
 * NotifyModification, then change the element, then the child record, so that the two stay in
 * step. The view list reuses this with its own kind of handle, supplied through NewRecordHandle.
 * AnyRecordTargets and AppendRecordTargets answer from a stored set without building a list.
 */
#include "model/CMarloConstraints.h"

#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"

using namespace MarloStoredNames;

namespace {

const wchar_t kConstraint[] = L"constraint";

const CQvVukVariant& ConstraintsKey() {
  static const CQvVukVariant key(kConstraints);
  return key;
}

// The "id" of a "constraint" element; false for any other element and for one
// without an id.
bool StoredId(const CZVK_XMLNode& element, GUID& id) {
  if (!element.GetTagName().EqualsNoCase(kConstraint)) return false;
  const CZVK_XMLProperty* attribute = element.GetNamedProperty(kId);
  if (attribute == nullptr) return false;
  id = attribute->AsUuid();
  return true;
}

}  // namespace

// CMarloConstraints

CMarloConstraints::CMarloConstraints(CMarloUserDataXmlImpl* parent) {
  SetParent(parent);
  // The handles stay null: during a base constructor a virtual call reaches only this class, so
  // NewRecordHandle would make plain records even for a view list. Made later by Record, they get
  // the list's own kind.
  for (const CQvVukVariant& id : StoredIds()) AddChildRecord(id, nullptr, 0);
}

CMarloConstraints::~CMarloConstraints() = default;

namespace {

// The "constraint_to" element of a set node; null when missing.
const CZVK_XMLNode* StoredConstraintTo(const CZVK_XMLNode& set) {
  const CZVK_XMLNode* constraints = set.GetNamedChild(kConstraints);
  return constraints != nullptr ? constraints->GetNamedChild(kConstraintTo) : nullptr;
}

// The "target" of an element; nil without one.
GUID StoredTarget(const CZVK_XMLNode& element) {
  const CZVK_XMLProperty* attribute = element.GetNamedProperty(kTarget);
  return attribute != nullptr ? attribute->AsUuid() : GUID{};
}

// The first element before this one with the id; null when none.
const CZVK_XMLNode* EarlierWithId(const CZVK_XMLNode& constraintTo, const CZVK_XMLNode& element,
                                  const GUID& id) {
  // The element has to be a child of constraintTo: the walk stops only when it meets it and does
  // not check for the end. With ids A, B, A it gives the first element for the third and null for
  // the second.
  auto earlier = constraintTo.GetChildIterator();
  for (const CZVK_XMLNode* before = earlier.GetNextChild(); before != &element;
       before = earlier.GetNextChild()) {
    GUID beforeId;
    if (StoredId(*before, beforeId) && beforeId == id) return before;
  }
  return nullptr;
}

}  // namespace

// With A to X followed by a second A to Y, asking for Y gives false, as only X is read for A. An
// element without a target counts as nil, so a search for nil finds it.
bool CMarloConstraints::AnyRecordTargets(const CZVK_XMLNode& set, const GUID& target) {
  const CZVK_XMLNode* constraintTo = StoredConstraintTo(set);
  if (constraintTo == nullptr) return false;
  auto children = constraintTo->GetChildIterator();
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (!StoredId(*element, id)) continue;
    // A record reads the first element of its id: a later one of the same id
    // is never read.
    if (EarlierWithId(*constraintTo, *element, id) != nullptr) continue;
    if (StoredTarget(*element) == target) return true;
  }
  return false;
}

// Adds to the vector without clearing it, one target for each record: A to X, B to Y, A to Z
// append X, Y, X. Repeats are kept, so the number added matches the records of a list built from
// the same set.
void CMarloConstraints::AppendRecordTargets(const CZVK_XMLNode& set, std::vector<GUID>& targets) {
  const CZVK_XMLNode* constraintTo = StoredConstraintTo(set);
  if (constraintTo == nullptr) return;
  auto children = constraintTo->GetChildIterator();
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (!StoredId(*element, id)) continue;
    // Each element with an id makes a record, which reads the first element
    // of its id.
    const CZVK_XMLNode* first = EarlierWithId(*constraintTo, *element, id);
    targets.push_back(StoredTarget(first != nullptr ? *first : *element));
  }
}

CQvVukVariant CMarloConstraints::Key(int) const { return ConstraintsKey(); }

// Leads from a record's key to its element. Of several elements with one id it gives the first in
// stored order; a key that is no uuid gives null.
CZVK_XMLNode* CMarloConstraints::FindChildNode(const CQvVukVariant& key, int list) {
  if (list != 0) return nullptr;
  bool isUuid = false;
  const GUID wanted = key.AsUuid(&isUuid);
  if (!isUuid) return nullptr;
  const CZVK_XMLNode* constraintTo = ConstraintTo();
  if (constraintTo == nullptr) return nullptr;
  auto children = constraintTo->GetChildIterator();
  while (CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (StoredId(*element, id) && id == wanted) return element;
  }
  return nullptr;
}

// Records are matched by id, so order plays no part: A, B equals B, A when targets and types
// agree. The same targets and types under different ids are not equal.
bool CMarloConstraints::operator==(const Marlo2SDK::IMarloConstraints& other) const {
  const auto* list = dynamic_cast<const CMarloConstraints*>(&other);
  if (list == nullptr) return false;
  if (list == this) return true;
  if (list->ChildCount(0) != ChildCount(0)) return false;
  for (int index = 0; index < ChildCount(0); ++index) {
    const GUID id = ChildRecordAt(index, 0)->id.AsUuid();
    const CMarloConstraint* mine = Record(id);
    const CMarloConstraint* theirs = list->Record(id);
    if (mine == nullptr || theirs == nullptr) return false;
    if (theirs->Id() != mine->Id() || theirs->Target() != mine->Target() ||
        theirs->Type() != mine->Type()) {
      return false;
    }
  }
  return true;
}

bool CMarloConstraints::operator!=(const Marlo2SDK::IMarloConstraints& other) const {
  // The equality of the list's own kind, which may compare more than records.
  return !(*this == other);
}

bool CMarloConstraints::CopyFrom(const Marlo2SDK::IMarloConstraints& other) {
  const auto* source = dynamic_cast<const CMarloConstraints*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  for (const CQvVukVariant& id : RecordIds()) CMarloConstraints::RemoveConstraint(id.AsUuid());
  for (const CQvVukVariant& id : source->RecordIds()) {
    const CMarloConstraint* from = source->Record(id.AsUuid());
    if (from == nullptr) continue;
    Marlo2SDK::IMarloConstraint* to = AddConstraintWithId(
        from->Id(), from->CMarloConstraint::Target(), from->CMarloConstraint::Type());
    // Target and type are set by now; the virtual call carries over what a derived record adds,
    // such as the look-along length of a view record.
    if (to != nullptr) to->CopyFrom(*from);
  }
  return true;
}

Marlo2SDK::IMarloConstraint* CMarloConstraints::AddConstraint(const GUID& target,
                                                              const GUID& type) {
  GUID id;
  // Only RPC_S_OK is accepted: a uuid that is unique on this computer alone comes with another
  // code and so gives no record.
  if (UuidCreate(&id) != RPC_S_OK) return nullptr;
  return AddConstraintWithId(id, target, type);
}

bool CMarloConstraints::RemoveConstraint(const GUID& id) {
  NotifyModification();
  const CQvVukVariant key(id);
  CZVK_XMLNode* element = FindChildNode(key, 0);
  if (element == nullptr) return false;
  CZVK_XMLNode* constraintTo = ConstraintTo();
  // The element goes before its record, so a failed delete leaves both in place. With elements A
  // to X and A to Y, one call deletes the first; the record that remains then reads Y, once its
  // handle has dropped the cached X.
  if (constraintTo == nullptr || !constraintTo->DeleteChild(element)) return false;
  RemoveChildRecord(key, 0);
  // A later record with the same id may have looked at the deleted element.
  if (const ChildRecord* twin = FindChildRecord(key, 0); twin != nullptr && twin->child != nullptr)
    twin->child->ForgetNodes();
  return true;
}

int CMarloConstraints::ConstraintCount() const { return ChildCount(0); }

void CMarloConstraints::ResetConstraintEnumerator() { ResetChildEnumerator(0); }

Marlo2SDK::IMarloConstraint* CMarloConstraints::NextConstraint() {
  CQvVukVariant id;
  if (!NextChildId(id, 0)) return nullptr;
  return Record(id.AsUuid());
}

Marlo2SDK::IMarloConstraint* CMarloConstraints::FindConstraint(const GUID& id) {
  return Record(id);
}

void* CMarloConstraints::EVF(const wchar_t*, void*) { return nullptr; }

Marlo2SDK::IMarloConstraint* CMarloConstraints::AddConstraintWithId(const GUID& id,
                                                                    const GUID& target,
                                                                    const GUID& type) {
  // Walks the records without the public enumerator, which a caller may be
  // in the middle of.
  for (const CQvVukVariant& recordId : RecordIds()) {
    // A match on target and type wins over the id asked for, so a caller may get a record with
    // another id, and the pair is not added a second time.
    CMarloConstraint* record = Record(recordId.AsUuid());
    if (record != nullptr && record->CMarloConstraint::Target() == target &&
        record->CMarloConstraint::Type() == type) {
      return record;
    }
  }
  // A record that already has the id comes back as it is; its target and type are not changed to
  // the ones asked for.
  if (CMarloConstraint* record = Record(id)) return record;
  NotifyModification();
  CZVK_XMLNode* constraintTo = ConstraintTo();
  if (constraintTo == nullptr) return nullptr;
  auto* element = new CZVK_XMLNode(CZVKString(kConstraint));
  element->AddProperty(CZVK_XMLProperty(CZVKString(kId), CZVKVariant(id)));
  element->AddProperty(CZVK_XMLProperty(CZVKString(kTarget), CZVKVariant(target)));
  element->AddProperty(CZVK_XMLProperty(CZVKString(kType), CZVKVariant(type)));
  constraintTo->AttachChildNode(element);
  // Entered with a null handle once the element is attached, so Record makes one of the list's own
  // kind that has an element to read.
  AddChildRecord(CQvVukVariant(id), nullptr, 0);
  return Record(id);
}

// Gives NullVariant alike for a missing node, properties element, key or text, so a caller cannot
// tell these apart. Otherwise the result is a reference to the value found, not a copy made here.
const CZVKVariant& CMarloConstraints::PropertyValue(const wchar_t* key) const {
  const CZVK_XMLNode* node = ChildNode(0);
  const CZVK_XMLNode* properties = node != nullptr ? node->GetNamedChild(kProperties) : nullptr;
  if (properties == nullptr || key == nullptr) return NullVariant();
  const CZVKVariant* text = ElementText(properties->GetNamedChild(key));
  return text != nullptr ? *text : NullVariant();
}

bool CMarloConstraints::SetPropertyValue(const wchar_t* key, const CZVKVariant& value) {
  if (key == nullptr || *key == L'\0') return false;
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  CZVK_XMLNode* properties = node != nullptr ? node->GetNamedChild(kProperties) : nullptr;
  // The properties element itself is not made here, only the one for the key inside it; without it
  // the value is refused, though the notice has been given.
  if (properties == nullptr) return false;
  CZVK_XMLNode* element = properties->GetNamedChild(key);
  if (element == nullptr) element = AppendChildElement(*properties, key);
  SetElementText(*element, value);
  return true;
}

CMarloConstraint* CMarloConstraints::NewRecordHandle(const GUID& id) const {
  return new CMarloConstraint(id);
}

// Null for an id without a child record. The first call for an id makes the handle and stores it
// in the record; later calls give the same one, so what it has cached is shared by its users.
CMarloConstraint* CMarloConstraints::Record(const GUID& id) {
  const CQvVukVariant key(id);
  const ChildRecord* record = FindChildRecord(key, 0);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr) return dynamic_cast<CMarloConstraint*>(record->child.get());
  CMarloConstraint* handle = NewRecordHandle(id);
  ReplaceChildObject(key, handle, 0);
  return handle;
}

const CMarloConstraint* CMarloConstraints::Record(const GUID& id) const {
  // Making a record's handle on first use changes nothing that is stored.
  return const_cast<CMarloConstraints*>(this)->Record(id);
}

bool CMarloConstraints::StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const {
  if (list != 0) return false;
  ids = StoredIds();
  return true;
}

// Does not create the element: without it a new list has no records and AddConstraintWithId gives
// null.
CZVK_XMLNode* CMarloConstraints::ConstraintTo() const {
  const CZVK_XMLNode* node = ChildNode(0);
  return node != nullptr ? node->GetNamedChild(kConstraintTo) : nullptr;
}

std::vector<CQvVukVariant> CMarloConstraints::StoredIds() const {
  std::vector<CQvVukVariant> ids;
  const CZVK_XMLNode* constraintTo = ConstraintTo();
  if (constraintTo == nullptr) return ids;
  auto children = constraintTo->GetChildIterator();
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    GUID id;
    if (StoredId(*element, id)) ids.emplace_back(id);
  }
  return ids;
}

// Gives a separate vector of ids, so callers can add or remove records while they loop over it,
// and the public enumerator keeps its place.
std::vector<CQvVukVariant> CMarloConstraints::RecordIds() const {
  std::vector<CQvVukVariant> ids;
  for (int index = 0; index < ChildCount(0); ++index) ids.push_back(ChildRecordAt(index, 0)->id);
  return ids;
}

// CMarloViewConstraints

CMarloViewConstraints::CMarloViewConstraints(CMarloUserDataXmlImpl* parent)
    : CMarloConstraints(parent) {}

CMarloViewConstraints::~CMarloViewConstraints() = default;

bool CMarloViewConstraints::operator==(const Marlo2SDK::IMarloConstraints& other) const {
  if (dynamic_cast<const CMarloViewConstraints*>(&other) == nullptr) return false;
  return CMarloConstraints::operator==(other);
}

bool CMarloViewConstraints::operator!=(const Marlo2SDK::IMarloConstraints& other) const {
  return !CMarloViewConstraints::operator==(other);
}

bool CMarloViewConstraints::CopyFrom(const Marlo2SDK::IMarloConstraints& other) {
  if (!CMarloConstraints::CopyFrom(other)) return false;
  // Cannot be null, as the base copy has passed the same cast. Asking for the plain class lets a
  // plain list serve as the source too.
  const auto* source = dynamic_cast<const CMarloConstraints*>(&other);
  if (source == this) return true;
  const CZVK_XMLNode* from = source->ChildNode(0);
  CZVK_XMLNode* to = ChildNode(0);
  if (from == nullptr || to == nullptr) return false;
  // The base copy carried over records alone; this takes the content of the whole node, properties
  // included.
  to->CopyFrom(*from);
  // The record elements the handles looked at are gone with the old content.
  ReadAgain();
  return true;
}

Marlo2SDK::IMarloConstraint* CMarloViewConstraints::AddConstraint(const GUID& target,
                                                                  const GUID& type) {
  return AddViewConstraint(target, type);
}

bool CMarloViewConstraints::RemoveConstraint(const GUID& id) {
  return CMarloConstraints::RemoveConstraint(id);
}

int CMarloViewConstraints::ConstraintCount() const { return CMarloConstraints::ConstraintCount(); }

void CMarloViewConstraints::ResetConstraintEnumerator() {
  CMarloConstraints::ResetConstraintEnumerator();
}

Marlo2SDK::IMarloConstraint* CMarloViewConstraints::NextConstraint() {
  return NextViewConstraint();
}

Marlo2SDK::IMarloConstraint* CMarloViewConstraints::FindConstraint(const GUID& id) {
  return FindViewConstraint(id);
}

void* CMarloViewConstraints::EVF(const wchar_t* functionName, void* data) {
  return CMarloConstraints::EVF(functionName, data);
}

Marlo2SDK::IMarloViewConstraint* CMarloViewConstraints::FindViewConstraint(const GUID& id) {
  return dynamic_cast<CMarloViewConstraint*>(Record(id));
}

Marlo2SDK::IMarloViewConstraint* CMarloViewConstraints::AddViewConstraint(const GUID& target,
                                                                          const GUID& type) {
  return AsViewRecord(CMarloConstraints::AddConstraint(target, type));
}

Marlo2SDK::IMarloViewConstraint* CMarloViewConstraints::NextViewConstraint() {
  return AsViewRecord(CMarloConstraints::NextConstraint());
}

CMarloConstraint* CMarloViewConstraints::NewRecordHandle(const GUID& id) const {
  return new CMarloViewConstraint(id);
}

// A null record gives null, so a failed add or the end of an enumeration passes through unchanged.
Marlo2SDK::IMarloViewConstraint* CMarloViewConstraints::AsViewRecord(
    Marlo2SDK::IMarloConstraint* record) {
  return dynamic_cast<CMarloViewConstraint*>(record);
}
