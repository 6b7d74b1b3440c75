#pragma once

// The bucket of a UUID in the 256-bucket UUID tables: its first byte as
// stored, the lowest byte of its first field. Ids made by the system's UUID
// generator are random there, so the buckets fill evenly.

#include <windows.h>

inline int ZVKUuidBucket(const UUID& id) { return static_cast<int>(id.Data1 & 0xFFu); }
