#include "model/MarloRegisteredPosing.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "CMarloEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

bool g_keyCheckOn = true;
std::uint64_t g_keyCheckReads = 0;

struct IdHash {
  std::size_t operator()(const GUID& id) const {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id);
    std::memcpy(halves, &id, sizeof id);
    const std::uint64_t mixed = (halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
  }
};

// The kept answers of every entity posed in the document held.
class KeptAnswers {
 public:
  // The entity's answers, emptied when the stamp moved on.
  CMarloRegisteredKeyCheck::Answers& Of(const GUID& entityId,
                                        const CMarloRegisteredKeyCheck::Stamp& stamp) {
    const void* document = OrvexApp().ActiveDoc();
    if (document != m_document) {
      m_entities.clear();
      m_document = document;
    }
    CMarloRegisteredKeyCheck::Answers& answers = m_entities[entityId];
    if (!(answers.stamp == stamp)) {
      answers.stamp = stamp;
      answers.properties.clear();
    }
    return answers;
  }
  void Clear() { m_entities.clear(); }

  static KeptAnswers& Process() {
    static KeptAnswers kept;
    return kept;
  }

 private:
  std::unordered_map<GUID, CMarloRegisteredKeyCheck::Answers, IdHash> m_entities;
  const void* m_document = nullptr;
};

// The element a keyframe or expression list reads; null for a list kept
// elsewhere.
template <typename List>
const CZVK_XMLNode* OwnNode(List* list) {
  const auto* xml = dynamic_cast<const CMarloUserDataXmlImpl*>(list);
  return xml != nullptr ? xml->ChildNode(0) : nullptr;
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
  m_answers = &KeptAnswers::Process().Of(entity.EntityId(), stamp);
}

bool CMarloRegisteredKeyCheck::MayBeAnimated(const GUID& propertyId) {
  if (m_answers == nullptr) return true;
  for (const auto& [id, animated] : m_answers->properties) {
    if (id == propertyId) return animated;
  }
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
  if (now == m_answers->stamp) {
    m_answers->properties.emplace_back(propertyId, animated);
  } else {
    m_answers = nullptr;
  }
  return animated;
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
