#pragma once

// A map from a 32-bit int (an item key, a group index) to a pointer it does
// not own.

#include <cstdint>

#include "shared/CMarloPooledMap.h"

using CMarloIntPtrMap = CMarloPooledMap<std::int32_t, void*, CMarloIntKeyTraits>;
