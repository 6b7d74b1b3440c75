#include "model/MarloRegisteredPosing.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "CMarloEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "keyframes/CMarloExpressions.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

bool g_keyCheckOn = true;
std::uint64_t g_keyCheckReads = 0;

using Stamp = CMarloRegisteredKeyCheck::Stamp;

std::size_t HashOf(const GUID& id) {
  std::uint64_t halves[2];
  static_assert(sizeof halves == sizeof id);
  std::memcpy(halves, &id, sizeof id);
  const std::uint64_t mixed = (halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
  return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

// The kept answers of every entity posed in the document held: an open
// table of one cache line per entity, two bits per property, so that a
// warm check reads a single entry instead of a node and a list.
class KeptAnswers {
 public:
  struct alignas(64) Entry {
    GUID id{};  // nil: a free entry
    Stamp stamp;
    // A bit per property slot: answered, and the answer.
    std::uint32_t known = 0;
    std::uint32_t animated = 0;
  };

  // The index of the entity's entry, emptied when the stamp moved on; -1
  // for the nil id, which many temporary things share.
  int Of(const GUID& entityId, const Stamp& stamp) {
    const void* document = OrvexApp().ActiveDoc();
    if (document != m_document) {
      Clear();
      m_document = document;
    }
    if (entityId == GUID()) return -1;
    if ((m_used + 1) * 2 > m_entries.size()) Grow();
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t i = HashOf(entityId) & mask;; i = (i + 1) & mask) {
      Entry& entry = m_entries[i];
      if (entry.id == GUID()) {
        entry.id = entityId;
        entry.stamp = stamp;
        entry.known = entry.animated = 0;
        ++m_used;
        return static_cast<int>(i);
      }
      if (entry.id == entityId) {
        if (!(entry.stamp == stamp)) {
          entry.stamp = stamp;
          entry.known = entry.animated = 0;
        }
        return static_cast<int>(i);
      }
    }
  }
  // Null when the table was laid out anew since the index was given.
  Entry* At(int index, std::uint64_t layout) {
    return index >= 0 && layout == m_layout ? &m_entries[static_cast<std::size_t>(index)]
                                            : nullptr;
  }
  std::uint64_t Layout() const { return m_layout; }
  // The property's bit; -1 when every bit is taken.
  int SlotOf(const GUID& propertyId) {
    const int count = static_cast<int>(m_properties.size());
    for (int slot = 0; slot < count; ++slot) {
      if (m_properties[static_cast<std::size_t>(slot)] == propertyId) return slot;
    }
    if (count == CMarloRegisteredKeyCheck::kMaxKeptProperties) return -1;
    m_properties.push_back(propertyId);
    return count;
  }
  void Clear() {
    std::fill(m_entries.begin(), m_entries.end(), Entry());
    m_used = 0;
    ++m_layout;
  }

  static KeptAnswers& Process() {
    static KeptAnswers kept;
    return kept;
  }

 private:
  void Grow() {
    std::vector<Entry> old(std::max<std::size_t>(64, m_entries.size() * 2));
    old.swap(m_entries);
    const std::size_t mask = m_entries.size() - 1;
    for (const Entry& entry : old) {
      if (entry.id == GUID()) continue;
      std::size_t i = HashOf(entry.id) & mask;
      while (!(m_entries[i].id == GUID())) i = (i + 1) & mask;
      m_entries[i] = entry;
    }
    ++m_layout;
  }

  std::vector<Entry> m_entries;  // a power of two long, at most half used
  std::size_t m_used = 0;
  // The properties by bit, in the order first asked.
  std::vector<GUID> m_properties;
  const void* m_document = nullptr;
  // Moves on whenever entries move, so that a check holding an index knows.
  std::uint64_t m_layout = 1;
};

// The element a keyframe or expression list reads; null for a list kept
// elsewhere. The lists of our own kinds are told by their exact type, which
// costs less than the cast through the hierarchy that any other needs.
template <typename Own, typename List>
const CZVK_XMLNode* OwnNode(List* list) {
  if (list == nullptr) return nullptr;
  const CMarloUserDataXmlImpl* xml = typeid(*list) == typeid(Own)
                                         ? static_cast<const Own*>(list)
                                         : dynamic_cast<const CMarloUserDataXmlImpl*>(list);
  return xml != nullptr ? xml->ChildNode(0) : nullptr;
}

const CZVK_XMLNode* OwnNode(Marlo2SDK::IMarloKeyframes* keyframes) {
  return OwnNode<CMarloKeyframes>(keyframes);
}

const CZVK_XMLNode* OwnNode(Marlo2SDK::IMarloExpressions* expressions) {
  return OwnNode<CMarloExpressions>(expressions);
}

}  // namespace

CMarloRegisteredKeyCheck::CMarloRegisteredKeyCheck(Marlo2SDK::CMarloEntity& entity)
    : m_entity(entity) {
  if (!g_keyCheckOn) return;
  Marlo2SDK::IMarloExpressions* expressions = entity.Expressions();
  Stamp stamp;
  stamp.keyframes = OwnNode(entity.Keyframes());
  // Keyframes without an element of their own, or expressions whose element
  // cannot be told apart from none, are asked every time.
  if (stamp.keyframes == nullptr) return;
  if (expressions != nullptr) {
    stamp.expressions = OwnNode(expressions);
    if (stamp.expressions == nullptr) return;
    stamp.expressionsGeneration = stamp.expressions->Generation();
  }
  stamp.keyframesGeneration = stamp.keyframes->Generation();
  KeptAnswers& kept = KeptAnswers::Process();
  m_stamp = stamp;
  m_entry = kept.Of(entity.EntityId(), stamp);
  m_layout = kept.Layout();
}

bool CMarloRegisteredKeyCheck::MayBeAnimated(const GUID& propertyId) {
  if (m_entry < 0) return true;
  KeptAnswers& kept = KeptAnswers::Process();
  // Checks of other entities made meanwhile may have laid the table out
  // anew: the entry is found again.
  auto current = [&]() -> KeptAnswers::Entry* {
    if (m_layout != kept.Layout()) {
      m_entry = kept.Of(m_entity.EntityId(), m_stamp);
      m_layout = kept.Layout();
    }
    return kept.At(m_entry, m_layout);
  };
  const KeptAnswers::Entry* entry = current();
  if (entry == nullptr) return true;
  const int slot = kept.SlotOf(propertyId);
  const std::uint32_t bit = slot >= 0 ? std::uint32_t{1} << slot : 0;
  if ((entry->known & bit) != 0) return (entry->animated & bit) != 0;
  ++g_keyCheckReads;
  Marlo2SDK::IMarloKeyframes* keyframes = m_entity.Keyframes();
  Marlo2SDK::IMarloExpressions* expressions = m_entity.Expressions();
  const bool animated = (keyframes != nullptr && KeyframesHold(*keyframes, propertyId)) ||
                        (expressions != nullptr && expressions->Expression(propertyId) != nullptr);
  // Reading makes bindings, which must leave the elements as they were; an
  // answer read from elements that moved on is not kept.
  Stamp now;
  now.keyframes = OwnNode(keyframes);
  now.keyframesGeneration = now.keyframes != nullptr ? now.keyframes->Generation() : 0;
  if (expressions != nullptr) {
    now.expressions = OwnNode(expressions);
    now.expressionsGeneration = now.expressions != nullptr ? now.expressions->Generation() : 0;
  }
  KeptAnswers::Entry* keptEntry = current();
  if (keptEntry == nullptr || !(now == keptEntry->stamp)) {
    m_entry = -1;
  } else if (bit != 0) {
    keptEntry->known |= bit;
    if (animated) keptEntry->animated |= bit;
  }
  return animated;
}

bool CMarloRegisteredKeyCheck::AnyMayBeAnimated(DWORD categories) {
  const CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  for (int i = 0; i < manager.PropertyCount(); ++i) {
    const CQvVukRegisteredProperty* property = manager.PropertyAt(i);
    if (property == nullptr || (property->Category() & categories) == 0) continue;
    if (!property->IsAnimatable() || !property->IsApplicable()) continue;
    if (MayBeAnimated(property->Id())) return true;
  }
  return false;
}

bool CMarloRegisteredKeyCheck::KeyframesHold(Marlo2SDK::IMarloKeyframes& keyframes,
                                             const GUID& propertyId) {
  auto* own = dynamic_cast<CMarloKeyframes*>(&keyframes);
  const CZVK_XMLNode* node = OwnNode(&keyframes);
  if (own == nullptr || node == nullptr || propertyId == GUID()) {
    return keyframes.KeyframeCount(propertyId) > 0;
  }
  if (node != m_heldFrom || node->Generation() != m_heldGeneration) {
    m_heldFrom = nullptr;
    if (!own->HeldIds(m_held)) return keyframes.KeyframeCount(propertyId) > 0;
    // Taken after the walk, which makes bindings: a walk that changed the
    // element is read again by the next answer.
    m_heldFrom = OwnNode(&keyframes);
    m_heldGeneration = m_heldFrom != nullptr ? m_heldFrom->Generation() : 0;
  }
  return std::find(m_held.begin(), m_held.end(), propertyId) != m_held.end();
}

bool RegisteredKeyCheckSwitchedOn() { return g_keyCheckOn; }

std::uint64_t RegisteredKeyCheckReads() { return g_keyCheckReads; }

void SwitchRegisteredKeyCheck(bool on) {
  g_keyCheckOn = on;
  KeptAnswers::Process().Clear();
}

DWORD MarloRegisteredCategoryOf(int entityType) {
  switch (entityType) {
    case Marlo2SDK::CMarloEntity::Object:
      return CQvVukRegisteredProperty::catObject;
    case Marlo2SDK::CMarloEntity::Light:
      return CQvVukRegisteredProperty::catLight;
    case Marlo2SDK::CMarloEntity::View:
    case 3:  // a named view
      return CQvVukRegisteredProperty::catView;
    case Marlo2SDK::CMarloEntity::Layer:
      return CQvVukRegisteredProperty::catLayer;
    case Marlo2SDK::CMarloEntity::Document:
      return CQvVukRegisteredProperty::catDocument;
    case Marlo2SDK::CMarloEntity::Content:
      return CQvVukRegisteredProperty::catContent;
    default:
      return 0;
  }
}

CQvVukVariant MarloRegisteredValue(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                                   const GUID& thingId) {
  if (auto* object = dynamic_cast<const CQvVukRegisteredObjectProperty*>(&property)) {
    return object->GetValue(doc, thingId);
  }
  if (auto* light = dynamic_cast<const CQvVukRegisteredLightProperty*>(&property)) {
    return light->GetValue(doc, thingId);
  }
  if (auto* view = dynamic_cast<const CQvVukRegisteredViewProperty*>(&property)) {
    return view->GetValue(doc, thingId);
  }
  if (auto* layer = dynamic_cast<const CQvVukRegisteredLayerProperty*>(&property)) {
    return layer->GetValue(doc, thingId);
  }
  if (auto* content = dynamic_cast<const CQvVukRegisteredContentProperty*>(&property)) {
    return content->GetValue(doc, thingId);
  }
  if (auto* document = dynamic_cast<const CQvVukRegisteredDocumentProperty*>(&property)) {
    return document->GetValue(doc);
  }
  return CQvVukVariant();
}

bool MarloWriteRegisteredValue(CQvVukRegisteredProperty& property, COrvexDoc& doc,
                               const GUID& thingId, const CQvVukVariant& value) {
  if (auto* object = dynamic_cast<CQvVukRegisteredObjectProperty*>(&property)) {
    return object->SetValue(doc, thingId, value);
  }
  if (auto* light = dynamic_cast<CQvVukRegisteredLightProperty*>(&property)) {
    return light->SetValue(doc, thingId, value);
  }
  if (auto* view = dynamic_cast<CQvVukRegisteredViewProperty*>(&property)) {
    return view->SetValue(doc, thingId, value);
  }
  if (auto* layer = dynamic_cast<CQvVukRegisteredLayerProperty*>(&property)) {
    return layer->SetValue(doc, thingId, value);
  }
  if (auto* content = dynamic_cast<CQvVukRegisteredContentProperty*>(&property)) {
    return content->SetValue(doc, thingId, value);
  }
  if (auto* document = dynamic_cast<CQvVukRegisteredDocumentProperty*>(&property)) {
    return document->SetValue(doc, value);
  }
  return false;
}

void MarloPoseRegisteredProperties(Marlo2SDK::CMarloEntity& entity, DWORD categories,
                                   COrvexDoc& doc, const GUID& thingId, double tick) {
  CMarloRegisteredKeyCheck keys(entity);
  // Most things are keyed in none of them: the list is copied only for one
  // that is.
  if (!keys.AnyMayBeAnimated(categories)) return;
  const auto iterator = QvVukRegisteredPropertiesManager().NewIterator(categories);
  while (CQvVukRegisteredProperty* property = iterator->Next()) {
    if (!property->IsAnimatable() || !property->IsApplicable()) continue;
    if (!keys.MayBeAnimated(property->Id())) continue;
    const CQvVukVariant value = entity.CalculateValueAtTick(tick, property->Id());
    if (value.IsNull() || value == MarloRegisteredValue(*property, doc, thingId)) continue;
    MarloWriteRegisteredValue(*property, doc, thingId, value);
  }
}

void MarloPoseThingOfProperties(Marlo2SDK::CMarloEntity& entity, DWORD category, double tick,
                                bool (*found)(const COrvexDoc& doc, const GUID& thingId)) {
  if (!entity.IsAnimated()) return;
  Marlo2SDK::IMarloProperties* properties = entity.Properties();
  if (properties == nullptr || !properties->Enabled()) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  const GUID id = entity.EntityId();
  if (!found(*doc, id)) return;
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr || keyframes->KeyframeCount(GUID()) < 1) return;
  // The entity event watcher would key these writes as the user's changes.
  const CMarloEntityEventWatcherTempSwitch watcherOff;
  MarloPoseRegisteredProperties(entity, category, *doc, id, tick);
}
