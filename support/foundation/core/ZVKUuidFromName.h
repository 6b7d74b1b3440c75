#pragma once

// A UUID made from a name, the same for the same name every time.

#include <windows.h>

// The name's bytes as hex digits (padded with '0' characters to 16 bytes, or
// for longer names the first 12 bytes and the CRC-32 of the whole name) read
// as a UUID. A null name counts as empty.
UUID ZVKUuidFromName(const char* name);
