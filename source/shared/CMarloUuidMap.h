#pragma once

// A map from a GUID to a value of plain data, a pointer unless named: the
// editors' map of entity ids to tree items, and the core's tables keyed by
// entity id. The map does not own what its pointers point to.

#include <windows.h>

#include "shared/CMarloPooledMap.h"

template <class Value>
using CMarloUuidMapOf = CMarloPooledMap<GUID, Value, CMarloUuidKeyTraits>;

using CMarloUuidMap = CMarloUuidMapOf<void*>;
