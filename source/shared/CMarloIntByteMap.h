#pragma once

// A map from a 32-bit int to a byte (a constraint's key to a seen mark): the
// editors and the constraint section compare the constraints of several
// objects through it.

#include <cstdint>

#include "shared/CMarloPooledMap.h"

using CMarloIntByteMap = CMarloPooledMap<std::int32_t, std::uint8_t, CMarloIntKeyTraits>;
