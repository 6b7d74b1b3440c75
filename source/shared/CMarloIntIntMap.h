#pragma once

// A map from a 32-bit int to a 32-bit int (an item key to a remembered item
// state).

#include <cstdint>

#include "shared/CMarloPooledMap.h"

using CMarloIntIntMap = CMarloPooledMap<std::int32_t, std::int32_t, CMarloIntKeyTraits>;
