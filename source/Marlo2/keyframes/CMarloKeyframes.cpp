#include "keyframes/CMarloKeyframes.h"

#include <algorithm>

#include "ZVKNumbers.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameter.h"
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
  // Read for every keyframe whenever the list is read: a query made once.
  static const ZVKXmlNameQuery tickName(kTick);
  const CZVK_XMLProperty* attribute = element.GetNamedProperty(tickName);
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

}  // namespace

// Each key a list's records name, as the handle Keyframe answers for it
// reads it.
struct CMarloKeysRead {
  struct Key {
    int tick;
    // The handle kept for the key, which answers for it: its records may
    // have been read before the element was last changed through it.
    CMarloKeyframe* kept;
    // The key's ids in held: from first, those of its parameters, then from
    // constraints to end those of its constraint parameters.
    std::uint32_t first;
    std::uint32_t constraints;
    std::uint32_t end;

    // The first of the key's ids that is the id; null where none is.
    const CMarloKeyframe::HeldId* Find(const std::vector<CMarloKeyframe::HeldId>& held,
                                       const GUID& id) const {
      for (std::uint32_t i = first; i < end; ++i) {
        if (held[i].id == id) return &held[i];
      }
      return nullptr;
    }
    bool IsParameter(const std::vector<CMarloKeyframe::HeldId>& held,
                     const CMarloKeyframe::HeldId* found) const {
      return found != nullptr && found < held.data() + constraints;
    }
  };

  // What it was read from, good while each is the same and shows the same
  // generation: compared, never read through.
  const CMarloKeyframes* list = nullptr;
  // Read from the elements alone, each record paired with the next element
  // with a tick (no kept handle, records in the elements' order): any list
  // whose records are the same ticks in that order, none of them kept, over
  // the same "keyframes" element at the same generation reads the same.
  bool fromElements = false;
  std::uint64_t binding = 0;
  const CZVK_XMLNode* node = nullptr;
  std::uint64_t generation = 0;
  // One per record, in record order.
  std::vector<Key> keys;
  std::vector<CMarloKeyframe::HeldId> held;
  // The keys in the order of their ticks, where the records are not.
  std::vector<std::uint32_t> byTick;
  // For a read from the elements alone: the values of the parameters of the
  // properties asked for, in the order ElementsToRead lists the keys of each
  // (the null variant for a key without a parameter of it), converted once.
  struct Values {
    GUID id;
    std::vector<CQvVukVariant> values;
    // Each element's "tweening" child (null where it has none, or the key
    // no element) and whether it holds no setting: found once, like the
    // values.
    std::vector<CZVK_XMLNode*> tweenings;
    std::vector<char> bare;
  };
  std::vector<Values> values;
};

namespace {

// The keys of the few lists read last: kept for each list, they would weigh
// about as much as the handles they spare. A view that reads several objects'
// keys in turn (a tree, then the curves) through handles made anew each time
// finds the reads of the same elements here.
constexpr std::size_t kKeptReads = 16;
// Values of parameters kept with one read (see ElementsToRead).
constexpr std::size_t kMostKeptValues = 16384;
struct KeptReads {
  CMarloKeysRead reads[kKeptReads];
  std::size_t next = 0;  // the one given up next, in turn
};
thread_local KeptReads t_keysRead;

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

void CMarloKeyframes::ReadKeys(CMarloKeysRead& read, const CZVK_XMLNode* keyframes,
                               std::uint64_t generation) {
  read.list = nullptr;
  read.fromElements = false;
  read.values.clear();
  const int count = ChildCount(0);
  bool anyKept = false;
  const auto readKey = [&read, &anyKept](int tick, CMarloKeyframe* kept,
                                         const CZVK_XMLNode* element) {
    anyKept = anyKept || kept != nullptr;
    CMarloKeysRead::Key key{tick, kept, static_cast<std::uint32_t>(read.held.size()), 0, 0};
    for (int list = 0; list < 2; ++list) {
      if (list == 1) key.constraints = static_cast<std::uint32_t>(read.held.size());
      if (kept != nullptr) {
        kept->AppendHeldIds(list, read.held);
      } else if (element != nullptr) {
        CMarloKeyframe::AppendStoredIds(*element, list, read.held);
      }
    }
    key.end = static_cast<std::uint32_t>(read.held.size());
    read.keys.push_back(key);
  };
  const auto sortByTick = [&read] {
    read.byTick.resize(read.keys.size());
    for (std::size_t i = 0; i < read.byTick.size(); ++i) {
      read.byTick[i] = static_cast<std::uint32_t>(i);
    }
    std::stable_sort(read.byTick.begin(), read.byTick.end(),
                     [&read](std::uint32_t a, std::uint32_t b) {
                       return read.keys[a].tick < read.keys[b].tick;
                     });
  };

  // Where each record's tick is that of the next element with a tick, and
  // no two records share one, each record's element is the first of its
  // tick, which the lookup would find: one walk pairs them.
  read.keys.clear();
  read.held.clear();
  read.byTick.clear();
  bool paired = keyframes != nullptr;
  bool ascending = true;
  const CZVK_XMLNode* element = paired ? keyframes->GetFirstChild() : nullptr;
  for (int index = 0; paired && index < count; ++index) {
    const ChildRecord* record = ChildRecordAt(index, 0);
    int tick = 0;
    while (element != nullptr && !StoredTick(*element, tick)) element = element->GetNextSibling();
    paired = element != nullptr && record->id.IsInteger() && record->id.Integer() == tick;
    if (!paired) break;
    if (!read.keys.empty() && read.keys.back().tick >= tick) ascending = false;
    readKey(tick, static_cast<CMarloKeyframe*>(record->child.get()), element);
    element = element->GetNextSibling();
  }
  if (paired && !ascending) {
    sortByTick();
    for (std::size_t i = 1; paired && i < read.byTick.size(); ++i) {
      paired = read.keys[read.byTick[i - 1]].tick != read.keys[read.byTick[i]].tick;
    }
  }
  read.fromElements = paired && !anyKept;
  if (!paired) {
    // Each record looked up as Keyframe looks it up.
    read.keys.clear();
    read.held.clear();
    for (int index = 0; index < count; ++index) {
      const CQvVukVariant key(ChildRecordAt(index, 0)->id.AsInteger());
      const ChildRecord* record = FindChildRecord(key, 0);
      if (record == nullptr) continue;
      auto* kept = static_cast<CMarloKeyframe*>(record->child.get());
      readKey(key.AsInteger(), kept, kept != nullptr ? nullptr : FindChildNode(key, 0));
    }
    sortByTick();
  }
  read.node = keyframes;
  read.generation = generation;
}

bool CMarloKeyframes::ReadsAsElements(const CMarloKeysRead& read) const {
  const int count = ChildCount(0);
  if (!read.fromElements || read.keys.size() != static_cast<std::size_t>(count)) return false;
  for (int index = 0; index < count; ++index) {
    const ChildRecord* record = ChildRecordAt(index, 0);
    if (record->child != nullptr || !record->id.IsInteger() ||
        record->id.Integer() != read.keys[static_cast<std::size_t>(index)].tick) {
      return false;
    }
  }
  return true;
}

const CMarloKeysRead& CMarloKeyframes::KeysRead() {
  KeptReads& kept = t_keysRead;
  CZVK_XMLNode* keyframes = ChildNode(0);
  const std::uint64_t generation = keyframes != nullptr ? keyframes->Generation() : 0;
  for (CMarloKeysRead& read : kept.reads) {
    if (read.list == this && read.binding == BindingGeneration() && read.node == keyframes &&
        read.generation == generation) {
      return read;
    }
  }
  CMarloKeysRead* found = nullptr;
  for (CMarloKeysRead& read : kept.reads) {
    if (keyframes != nullptr && read.node == keyframes && read.generation == generation &&
        ReadsAsElements(read)) {
      found = &read;
      break;
    }
  }
  if (found == nullptr) {
    found = &kept.reads[kept.next];
    kept.next = (kept.next + 1) % kKeptReads;
    ReadKeys(*found, keyframes, generation);
  }
  CMarloKeysRead& read = *found;
  read.list = this;
  read.binding = BindingGeneration();

  std::vector<GUID>& ids = m_held.ids;
  ids.clear();
  for (const CMarloKeysRead::Key& key : read.keys) {
    // Keys mostly hold the same ids in the same order: each id is first
    // compared with the one after the id met last.
    std::size_t next = 0;
    for (std::uint32_t i = key.first; i < key.end; ++i) {
      const GUID& id = read.held[i].id;
      if (next < ids.size() && ids[next] == id) {
        ++next;
        continue;
      }
      const auto found = std::find(ids.begin(), ids.end(), id);
      next = static_cast<std::size_t>(found - ids.begin()) + 1;
      if (found == ids.end()) ids.push_back(id);
    }
  }
  if (ids.capacity() > ids.size()) ids.shrink_to_fit();
  m_held.kept = true;
  m_held.node = read.node;
  m_held.generation = read.generation;
  m_held.binding = read.binding;
  return read;
}

const std::vector<GUID>& CMarloKeyframes::HeldIdsKept() {
  const CZVK_XMLNode* keyframes = ChildNode(0);
  if (!m_held.kept || m_held.node != keyframes || m_held.binding != BindingGeneration() ||
      m_held.generation != (keyframes != nullptr ? keyframes->Generation() : 0)) {
    KeysRead();
  }
  return m_held.ids;
}

int CMarloKeyframes::KeyframeCount(const GUID& id) {
  if (IsNil(id)) return ChildCount(0);
  // An id no key holds is counted without a walk.
  const std::vector<GUID>& held = HeldIdsKept();
  if (std::find(held.begin(), held.end(), id) == held.end()) return 0;
  const CMarloKeysRead& read = KeysRead();
  return static_cast<int>(
      std::count_if(read.keys.begin(), read.keys.end(),
                    [&](const CMarloKeysRead::Key& key) { return key.Find(read.held, id); }));
}

bool CMarloKeyframes::HeldIds(std::vector<GUID>& ids) {
  ids = HeldIdsKept();
  return true;
}

int CMarloKeyframes::KeyframeTicks(const GUID& id, XG_SimpleArray<int>& ticks, bool sort) {
  if (IsNil(id)) {
    for (int index = 0; index < ChildCount(0); ++index) {
      ticks.Append(ChildRecordAt(index, 0)->id.AsInteger());
    }
  } else {
    const CMarloKeysRead& read = KeysRead();
    for (const CMarloKeysRead::Key& key : read.keys) {
      if (key.Find(read.held, id) != nullptr) ticks.Append(key.tick);
    }
  }
  if (sort) ticks.QuickSort(ZVKIntCompare);
  return ticks.Count();
}

int CMarloKeyframes::KeyframeList(const GUID& id,
                                  XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>& keyframes,
                                  bool sort) {
  // The ticks first: a handle made raises the list's generation, which the
  // reading of the keys was taken at. Only the keys listed get a handle.
  XG_SimpleArray<int> ticks;
  KeyframeTicks(id, ticks, false);
  for (int index = 0; index < ticks.Count(); ++index) {
    if (Marlo2SDK::IMarloKeyframe* keyframe = Keyframe(ticks[index])) keyframes.Append(keyframe);
  }
  if (sort && keyframes.Count() >= 2) keyframes.QuickSort(CompareKeyframeTicks);
  return keyframes.Count();
}

void CMarloKeyframes::KeysToRead(const GUID& propertyId, std::vector<KeyToRead>& keys) {
  keys.clear();
  const CMarloKeysRead& read = KeysRead();
  const std::size_t count = read.keys.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CMarloKeysRead::Key& key = read.keys[read.byTick.empty() ? i : read.byTick[i]];
    const CMarloKeyframe::HeldId* found = key.Find(read.held, propertyId);
    if (found == nullptr) continue;
    KeyToRead& out = keys.emplace_back(KeyToRead{key.tick, nullptr, nullptr});
    if (key.kept != nullptr) {
      out.parameter = key.kept->ParameterToRead(propertyId, out.scratch);
    } else if (key.IsParameter(read.held, found)) {
      // Bound to its element alone: it is read, never written.
      out.scratch = std::make_unique<CMarloKeyframeParameter>(nullptr, propertyId, *found->element);
      out.parameter = out.scratch.get();
    }
  }
}

void CMarloKeyframes::ElementsToRead(const GUID& propertyId, std::vector<ElementToRead>& keys,
                                     std::vector<CQvVukVariant>& values) {
  keys.clear();
  values.clear();
  // Reached through the kept reads, which KeysRead may refill: the entry
  // stays as it is for the rest of this call.
  CMarloKeysRead& read = const_cast<CMarloKeysRead&>(KeysRead());
  const std::size_t count = read.keys.size();
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const CMarloKeysRead::Key& key = read.keys[read.byTick.empty() ? i : read.byTick[i]];
    const CMarloKeyframe::HeldId* found = key.Find(read.held, propertyId);
    if (found == nullptr) continue;
    keys.push_back(ElementToRead{key.tick, key.kept,
                                 key.kept == nullptr && key.IsParameter(read.held, found)
                                     ? found->element
                                     : nullptr,
                                 nullptr, false});
  }
  const auto kept = std::find_if(read.values.begin(), read.values.end(),
                                 [&](const CMarloKeysRead::Values& v) { return v.id == propertyId; });
  if (kept != read.values.end() && kept->values.size() == keys.size()) {
    values = kept->values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      keys[i].tweening = kept->tweenings[i];
      keys[i].bare = kept->bare[i] != 0;
    }
    return;
  }
  values.resize(keys.size());
  std::vector<CZVK_XMLNode*> tweenings(keys.size(), nullptr);
  std::vector<char> bare(keys.size(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ElementToRead& key = keys[i];
    if (key.element == nullptr) continue;
    values[i] = CMarloKeyframeParameter::ValueOfElement(key.element);
    tweenings[i] = key.tweening = CMarloKeyframeParameter::TweeningElementOf(key.element);
    key.bare = key.tweening == nullptr || key.tweening->GetFirstChild() == nullptr;
    bare[i] = key.bare ? 1 : 0;
  }
  // Only a read from the elements alone answers for every list over them;
  // and a read keeps so many values at the most, so that the few reads kept
  // stay small beside the keys they read.
  std::size_t keptValues = keys.size();
  for (const CMarloKeysRead::Values& v : read.values) keptValues += v.values.size();
  if (read.fromElements && keptValues <= kMostKeptValues) {
    read.values.push_back(
        CMarloKeysRead::Values{propertyId, values, std::move(tweenings), std::move(bare)});
  }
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
