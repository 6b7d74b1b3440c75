#pragma once

// A map from a GUID to a byte: the keyframe editor's expanded states of its
// fixed sections by section id, and its set of entities with a selected
// keyframe.

#include <cstdint>

#include "shared/CMarloUuidMap.h"

using CMarloUuidByteMap = CMarloUuidMapOf<std::uint8_t>;
