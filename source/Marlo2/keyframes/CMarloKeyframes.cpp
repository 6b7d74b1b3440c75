#include "keyframes/CMarloKeyframes.h"

#include <algorithm>

#include "ZVKNumbers.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframesTweening.h"

using namespace MarloStoredNames;

namespace {

const wchar_t kKeyframe[] = L"keyframe";
const wchar_t kTick[] = L"tick";

const CQvVukVariant& KeyframesKey() {
  static const CQvVukVariant key(kKeyframes);
  return key;
}

// The "tick" of a child of "keyframes"; false for a child without one, which
// is no keyframe whatever its tag.
bool StoredTick(const CZVK_XMLNode& element, int& tick) {
  const CZVK_XMLProperty* attribute = element.GetNamedProperty(kTick);
  if (attribute == nullptr) return false;
  tick = attribute->AsInteger();
  return true;
}

// Caller-supplied elements may be null; they sort first rather than crash.
int CompareKeyframeTicks(Marlo2SDK::IMarloKeyframe* const* a, Marlo2SDK::IMarloKeyframe* const* b) {
  if (*a == nullptr || *b == nullptr) return (*a != nullptr) - (*b != nullptr);
  const int left = (*a)->Tick();
  const int right = (*b)->Tick();
  return ZVKIntCompare(&left, &right);
}

bool IsNil(const GUID& id) { return id == GUID{}; }

// Whether the keyframe carries the property or the constraint record.
bool Holds(Marlo2SDK::IMarloKeyframe& keyframe, const GUID& id) {
  // Asked of the records, so that a look over every key makes no handles.
  if (const auto* own = dynamic_cast<const CMarloKeyframe*>(&keyframe)) return own->Holds(id);
  return keyframe.Parameter(id) != nullptr || keyframe.ConstraintParameter(id) != nullptr;
}

}  // namespace

CMarloKeyframes::CMarloKeyframes(CMarloUserDataXmlImpl* parent) {
  SetParent(parent);
  std::vector<CQvVukVariant> ticks;
  CMarloKeyframes::StoredChildIds(0, ticks);
  ReserveChildRecords(ticks.size(), 0);
  for (const CQvVukVariant& tick : ticks) AddChildRecord(tick, nullptr, 0);
}

CMarloKeyframes::~CMarloKeyframes() = default;

CQvVukVariant CMarloKeyframes::Key(int) const { return KeyframesKey(); }

CZVK_XMLNode* CMarloKeyframes::FindChildNode(const CQvVukVariant& key, int) {
  bool isInteger = false;
  const int wanted = key.AsInteger(&isInteger);
  if (!isInteger) return nullptr;
  CZVK_XMLNode* keyframes = ChildNode(0);
  if (keyframes == nullptr) return nullptr;
  if (m_tickIndex.node == keyframes) {
    if (!IsTickIndexCurrent(*keyframes)) RefreshTickIndex(*keyframes);
    const auto found = m_tickIndex.elements.find(wanted);
    return found != m_tickIndex.elements.end() ? found->second : nullptr;
  }
  m_tickIndex = TickIndex{};
  m_tickIndex.node = keyframes;
  for (CZVK_XMLNode* element = keyframes->GetFirstChild(); element != nullptr;
       element = element->GetNextSibling()) {
    int tick = 0;
    if (StoredTick(*element, tick) && tick == wanted) return element;
  }
  return nullptr;
}

void CMarloKeyframes::RefreshTickIndex(CZVK_XMLNode& keyframes) {
  std::vector<TickIndex::Element>& order = m_tickIndex.order;
  const std::size_t known = m_tickIndex.built ? order.size() : 0;
  // The first place whose element or tick differs from what was read before.
  std::size_t firstChange = known;
  std::size_t place = 0;
  for (CZVK_XMLNode* element = keyframes.GetFirstChild(); element != nullptr;
       element = element->GetNextSibling(), ++place) {
    const std::uint64_t generation = element->Generation();
    if (place < known && order[place].element == element && order[place].generation == generation) {
      continue;
    }
    TickIndex::Element read{element, generation, false, 0};
    read.hasTick = StoredTick(*element, read.tick);
    if (place < order.size()) {
      const TickIndex::Element& before = order[place];
      if (place < firstChange && (before.element != element || before.hasTick != read.hasTick ||
                                  before.tick != read.tick)) {
        firstChange = place;
      }
      order[place] = read;
    } else {
      order.push_back(read);
    }
  }
  if (place < order.size()) {
    firstChange = std::min(firstChange, place);
    order.resize(place);
  }
  std::unordered_map<int, CZVK_XMLNode*>& elements = m_tickIndex.elements;
  // Elements appended at the end come after every one indexed, so they only
  // add ticks not seen before; any other change indexes them all again.
  std::size_t from = known;
  if (firstChange < known) {
    elements.clear();
    from = 0;
  }
  for (std::size_t i = from; i < order.size(); ++i) {
    if (order[i].hasTick) {
      elements.emplace(order[i].tick, order[i].element);
    }
  }
  m_tickIndex.childGeneration = keyframes.ChildGeneration();
  m_tickIndex.built = true;
}

bool CMarloKeyframes::IsTickIndexCurrent(const CZVK_XMLNode& keyframes) const {
  return m_tickIndex.node == &keyframes && m_tickIndex.built &&
         m_tickIndex.childGeneration == keyframes.ChildGeneration();
}

void CMarloKeyframes::IndexAppended(const CZVK_XMLNode& keyframes, CZVK_XMLNode& element,
                                    int tick) {
  m_tickIndex.order.push_back(TickIndex::Element{&element, element.Generation(), true, tick});
  // An earlier element of the same tick stays the one found.
  m_tickIndex.elements.emplace(tick, &element);
  m_tickIndex.childGeneration = keyframes.ChildGeneration();
}

void CMarloKeyframes::IndexRemoved(const CZVK_XMLNode& keyframes, const CZVK_XMLNode* element) {
  std::vector<TickIndex::Element>& order = m_tickIndex.order;
  const auto place = std::find_if(order.begin(), order.end(), [element](const auto& entry) {
    return entry.element == element;
  });
  if (place == order.end()) {
    // Not an element the index knew: read the children afresh on next use.
    order.clear();
    m_tickIndex.elements.clear();
    m_tickIndex.built = false;
    return;
  }
  const bool hadTick = place->hasTick;
  const int tick = place->tick;
  const auto next = order.erase(place);
  if (hadTick) {
    const auto entry = m_tickIndex.elements.find(tick);
    if (entry != m_tickIndex.elements.end() && entry->second == element) {
      // A later element of the same tick, if any, is found from now on.
      const auto later = std::find_if(next, order.end(), [tick](const auto& other) {
        return other.hasTick && other.tick == tick;
      });
      if (later != order.end()) {
        entry->second = later->element;
      } else {
        m_tickIndex.elements.erase(entry);
      }
    }
  }
  m_tickIndex.childGeneration = keyframes.ChildGeneration();
}

bool CMarloKeyframes::operator==(Marlo2SDK::IMarloKeyframes& other) {
  auto* list = dynamic_cast<CMarloKeyframes*>(&other);
  if (list == nullptr) return false;
  if (list == this) return true;
  if (list->ChildCount(0) != ChildCount(0)) return false;
  ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* mine = NextKeyframe()) {
    Marlo2SDK::IMarloKeyframe* theirs = list->Keyframe(mine->Tick());
    if (theirs == nullptr || *mine != *theirs) return false;
  }
  return true;
}

bool CMarloKeyframes::operator!=(Marlo2SDK::IMarloKeyframes& other) { return !(*this == other); }

bool CMarloKeyframes::CopyFrom(Marlo2SDK::IMarloKeyframes& other) {
  auto* source = dynamic_cast<CMarloKeyframes*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  NotifyModification();
  XG_SimpleArray<int> ticks;
  KeyframeTicks(GUID{}, ticks, false);
  for (int index = 0; index < ticks.Count(); ++index) DeleteKeyframe(ticks[index]);
  source->ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* from = source->NextKeyframe()) {
    if (Marlo2SDK::IMarloKeyframe* to = AddKeyframe(from->Tick())) to->CopyFrom(*from);
  }
  return true;
}

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::AddKeyframe(int tick) {
  if (Marlo2SDK::IMarloKeyframe* existing = Keyframe(tick)) return existing;
  NotifyModification();
  CZVK_XMLNode* keyframes = ChildNode(0);
  if (keyframes == nullptr) return nullptr;
  auto* element = new CZVK_XMLNode(CZVKString(kKeyframe));
  element->AddProperty(CZVK_XMLProperty(CZVKString(kTick), CZVKVariant(tick)));
  const bool indexed = IsTickIndexCurrent(*keyframes);
  keyframes->AttachChildNode(element);
  if (indexed) IndexAppended(*keyframes, *element, tick);
  // No record had the tick, so no earlier element has it: the new one is what
  // the keyframe's lookup would find.
  auto* keyframe = new CMarloKeyframe(this, tick, *element);
  AddChildRecord(CQvVukVariant(tick), keyframe, 0);
  return keyframe;
}

bool CMarloKeyframes::DeleteKeyframe(int tick) {
  const CQvVukVariant key(tick);
  // Looked up before the notice, so that deleting nothing leaves no undo step.
  if (FindChildNode(key, 0) == nullptr) return false;
  NotifyModification();
  CZVK_XMLNode* element = FindChildNode(key, 0);
  CZVK_XMLNode* keyframes = ChildNode(0);
  if (element == nullptr || keyframes == nullptr) return false;
  const bool indexed = IsTickIndexCurrent(*keyframes);
  if (!keyframes->DeleteChild(element)) return false;
  if (indexed) IndexRemoved(*keyframes, element);
  return RemoveChildRecord(key, 0);
}

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::Keyframe(int tick) {
  const CQvVukVariant key(tick);
  const ChildRecord* record = FindChildRecord(key, 0);
  if (record == nullptr) return nullptr;
  if (record->child != nullptr) return static_cast<CMarloKeyframe*>(record->child.get());
  auto* keyframe = new CMarloKeyframe(this, tick);
  ReplaceChildObject(key, keyframe, 0);
  return keyframe;
}

void CMarloKeyframes::ResetKeyframeEnumerator() { ResetChildEnumerator(0); }

Marlo2SDK::IMarloKeyframe* CMarloKeyframes::NextKeyframe() {
  CQvVukVariant tick;
  if (!NextChildId(tick, 0)) return nullptr;
  return Keyframe(tick.AsInteger());
}

bool CMarloKeyframes::MoveKeyframe(int fromTick, int toTick) {
  if (fromTick == toTick) return true;
  if (!HasStoredKeyframe(fromTick)) return false;
  NotifyModification();
  Marlo2SDK::IMarloKeyframe* from = Keyframe(fromTick);
  if (from == nullptr) return false;
  Marlo2SDK::IMarloKeyframe* to = AddKeyframe(toTick);
  if (to == nullptr) return false;
  to->CopyFrom(*from);
  return DeleteKeyframe(fromTick);
}

bool CMarloKeyframes::CopyKeyframe(int fromTick, int toTick) {
  if (fromTick == toTick) return true;
  if (!HasStoredKeyframe(fromTick)) return false;
  NotifyModification();
  Marlo2SDK::IMarloKeyframe* from = Keyframe(fromTick);
  if (from == nullptr) return false;
  Marlo2SDK::IMarloKeyframe* to = AddKeyframe(toTick);
  if (to == nullptr) return false;
  return to->CopyFrom(*from);
}

bool CMarloKeyframes::MergeKeyframe(int fromTick, int intoTick) {
  if (fromTick == intoTick) return true;
  Marlo2SDK::IMarloKeyframe* into = Keyframe(intoTick);
  if (into == nullptr) return false;
  Marlo2SDK::IMarloKeyframe* from = Keyframe(fromTick);
  // Merging a missing keyframe would add it empty and delete it again: it
  // succeeds wherever a keyframe could be added, and changes nothing.
  if (from == nullptr) return ChildNode(0) != nullptr;
  NotifyModification();
  from->ResetParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeParameter* parameter = from->NextParameter()) {
    if (Marlo2SDK::IMarloKeyframeParameter* target = into->AddParameter(parameter->PropertyId()))
      target->CopyFrom(*parameter);
  }
  from->ResetConstraintParameterEnumerator();
  while (Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
             from->NextConstraintParameter()) {
    if (Marlo2SDK::IMarloKeyframeConstraintParameter* target =
            into->AddConstraintParameter(parameter->ConstraintId()))
      target->CopyFrom(*parameter);
  }
  return DeleteKeyframe(fromTick);
}

int CMarloKeyframes::KeyframeCount(const GUID& id) {
  if (IsNil(id)) return ChildCount(0);
  int count = 0;
  // By position rather than through the enumerator, which callers may be
  // walking.
  for (int index = 0; index < ChildCount(0); ++index) {
    Marlo2SDK::IMarloKeyframe* keyframe = Keyframe(ChildRecordAt(index, 0)->id.AsInteger());
    if (keyframe != nullptr && Holds(*keyframe, id)) ++count;
  }
  return count;
}

bool CMarloKeyframes::HeldIds(std::vector<GUID>& ids) {
  ids.clear();
  // The keyframes KeyframeCount looks at, in its order.
  for (int index = 0; index < ChildCount(0); ++index) {
    Marlo2SDK::IMarloKeyframe* keyframe = Keyframe(ChildRecordAt(index, 0)->id.AsInteger());
    if (keyframe == nullptr) continue;
    const auto* own = dynamic_cast<const CMarloKeyframe*>(keyframe);
    if (own == nullptr) return false;
    own->AddHeldIds(ids);
  }
  return true;
}

int CMarloKeyframes::KeyframeTicks(const GUID& id, XG_SimpleArray<int>& ticks, bool sort) {
  for (int index = 0; index < ChildCount(0); ++index) {
    const int tick = ChildRecordAt(index, 0)->id.AsInteger();
    if (!IsNil(id)) {
      Marlo2SDK::IMarloKeyframe* keyframe = Keyframe(tick);
      if (keyframe == nullptr || !Holds(*keyframe, id)) continue;
    }
    ticks.Append(tick);
  }
  if (sort) ticks.QuickSort(ZVKIntCompare);
  return ticks.Count();
}

int CMarloKeyframes::KeyframeList(const GUID& id,
                                  XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>& keyframes,
                                  bool sort) {
  for (int index = 0; index < ChildCount(0); ++index) {
    Marlo2SDK::IMarloKeyframe* keyframe = Keyframe(ChildRecordAt(index, 0)->id.AsInteger());
    if (keyframe == nullptr || (!IsNil(id) && !Holds(*keyframe, id))) continue;
    keyframes.Append(keyframe);
  }
  if (sort && keyframes.Count() >= 2) keyframes.QuickSort(CompareKeyframeTicks);
  return keyframes.Count();
}

void* CMarloKeyframes::EVF(const wchar_t*, void*) { return nullptr; }

bool CMarloKeyframes::StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const {
  if (list != 0) return false;
  auto children = FirstChildNode(0);
  while (const CZVK_XMLNode* element = children.GetNextChild()) {
    int tick = 0;
    if (StoredTick(*element, tick)) ids.emplace_back(tick);
  }
  return true;
}

bool CMarloKeyframes::HasStoredKeyframe(int tick) {
  const CQvVukVariant key(tick);
  // An element found under "keyframes" means the list can add the target too.
  return FindChildRecord(key, 0) != nullptr && FindChildNode(key, 0) != nullptr;
}
