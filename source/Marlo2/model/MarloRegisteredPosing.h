#pragma once

// Posing a thing through the render kit's registered properties: the values
// the entity's animation gives at a tick become the kit's values of those
// properties on the thing.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "CQvVukRegisteredProperty.h"
#include "CQvVukVariant.h"

class COrvexDoc;
class CZVK_XMLNode;

namespace Marlo2SDK {
class CMarloEntity;
class IMarloKeyframes;
}

// The kit's category of the things of an entity kind (CMarloEntity's kinds;
// 3, a named view, counts as a view); 0 for a value outside them.
DWORD MarloRegisteredCategoryOf(int entityType);
// The kit's value of the property on the thing, looked up where the
// property's kind keeps its things (the document's own properties ignore the
// id).
CQvVukVariant MarloRegisteredValue(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                                   const GUID& thingId);
// Gives the kit the value as the property's value on the thing; false when
// the kit refuses it.
bool MarloWriteRegisteredValue(CQvVukRegisteredProperty& property, COrvexDoc& doc,
                               const GUID& thingId, const CQvVukVariant& value);
// For each registered property of the categories that is animatable and
// applicable: the entity's value at the tick (keyframes and expressions), when
// there is one and it differs from the thing's value, is written to the thing.
void MarloPoseRegisteredProperties(Marlo2SDK::CMarloEntity& entity, DWORD categories,
                                   COrvexDoc& doc, const GUID& thingId, double tick);
// A layer's or content's SetCurrentTick: its animation is its registered
// properties alone. Nothing happens unless the entity is animated with its
// settings enabled, there is an active document, the thing is found there
// (found), and the entity has keyframes.
void MarloPoseThingOfProperties(Marlo2SDK::CMarloEntity& entity, DWORD category, double tick,
                                bool (*found)(const COrvexDoc& doc, const GUID& thingId));

// Which properties an entity's animation can give a value at all: those a
// keyframe holds or an expression is set for. For any other, the entity's
// value is nothing at every tick, so posing asks nothing of it.
//
// The first answer read for an entity reads which properties its keyframes
// hold, all of them in one walk over the keys, and the answers after it in
// the same check take theirs from that while the keyframes' element shows
// the same generation.
//
// The answers are kept per entity with the elements they were read from:
// the keyframes' and the expressions' own nodes (address and generation,
// compared and never read through). An entity whose elements moved on has
// its answers read again; the kept answers go when posing moves to another
// document. They are kept as two bits per property in one flat table entry
// per entity, so that a warm check reads one entry; properties past the
// first kMaxKeptProperties asked in the process are asked every time. A warm
// check allocates nothing.
class CMarloRegisteredKeyCheck {
 public:
  // Takes the entity's elements as they stand; the entity outlives the check.
  explicit CMarloRegisteredKeyCheck(Marlo2SDK::CMarloEntity& entity);
  CMarloRegisteredKeyCheck(const CMarloRegisteredKeyCheck&) = delete;
  CMarloRegisteredKeyCheck& operator=(const CMarloRegisteredKeyCheck&) = delete;

  // False when no keyframe holds the property and no expression is set for
  // it; true otherwise, and whenever the entity's elements cannot be kept
  // (or the check is switched off).
  bool MayBeAnimated(const GUID& propertyId);
  // Whether any animatable, applicable registered property of the
  // categories may be animated. The registered properties are walked by
  // index, which copies no list: only reads happen meanwhile.
  bool AnyMayBeAnimated(DWORD categories);

  static constexpr int kMaxKeptProperties = 32;

  // What the kept answers of one entity were read from.
  struct Stamp {
    const CZVK_XMLNode* keyframes = nullptr;  // compared, never read through
    std::uint64_t keyframesGeneration = 0;
    const CZVK_XMLNode* expressions = nullptr;  // null: the entity has no expressions
    std::uint64_t expressionsGeneration = 0;
    bool operator==(const Stamp&) const = default;
  };

 private:
  // Whether a keyframe holds the property, from the ids read in one walk.
  bool KeyframesHold(Marlo2SDK::IMarloKeyframes& keyframes, const GUID& propertyId);

  Marlo2SDK::CMarloEntity& m_entity;
  // What the answers are kept for, and the entity's place in the kept
  // table, valid while the table shows the same layout; negative when
  // nothing is kept for the entity.
  Stamp m_stamp;
  int m_entry = -1;
  std::uint64_t m_layout = 0;
  // The ids the keyframes hold, and the element (compared, never read
  // through) and generation they were read at; null when not read.
  std::vector<GUID> m_held;
  const CZVK_XMLNode* m_heldFrom = nullptr;
  std::uint64_t m_heldGeneration = 0;
};

// Whether the check keeps its answers (on unless switched off, as the
// differential tests do to compare). Switching empties them.
bool RegisteredKeyCheckSwitchedOn();
void SwitchRegisteredKeyCheck(bool on);
// How many answers were read from an entity's lists in this process so far.
std::uint64_t RegisteredKeyCheckReads();
