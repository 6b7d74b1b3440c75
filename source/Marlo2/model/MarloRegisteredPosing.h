#pragma once

// Posing a thing through the render kit's registered properties: the values
// the entity's animation gives at a tick become the kit's values of those
// properties on the thing.

#include <windows.h>

#include "CQvVukRegisteredProperty.h"
#include "CQvVukVariant.h"

class COrvexDoc;

namespace Marlo2SDK {
class CMarloEntity;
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
