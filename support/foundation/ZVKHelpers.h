#pragma once

// Small helpers shared across the support library and the plug-ins: UUID text
// forms and checksums, colour blending, a tolerance compare of doubles, key
// state, the support library's resource library and the theme probe.

#include <windows.h>

#include "CZVKString.h"

// UUIDs.
UUID ZVKUuidNil();
void ZVKUuidCopy(UUID& target, const UUID& source);
// Reads the 36-character form, with or without braces. Whatever follows the
// 36 characters after an opening brace is ignored. A text that is not a UUID
// gives the nil UUID; a null text leaves `uuid` as it was.
void ZVKUuidFromString(const wchar_t* text, UUID& uuid);
UUID ZVKUuidFromCZVKString(const CZVKString& text);
// The 36-character form in upper case, without braces. When n is below 36,
// only its first n characters (none for n <= 0) followed by "...".
CZVKString ZVKUuidToString(const UUID& uuid, int n = 36);
inline void ZVKUuidToString(const UUID& uuid, CZVKString& text, int n = 36) {
  text = ZVKUuidToString(uuid, n);
}
// CRC-32 of the UUID's 16 bytes.
DWORD ZVKUuidCrc(const UUID& uuid);

// Per channel of the 0x00BBGGRR value: a + (b - a) * t, truncated toward zero
// and kept to 8 bits.
COLORREF ZVKBlendColor(COLORREF a, COLORREF b, double t);
// |a - b| below 10 to the power -decimals; a negative number of decimals
// compares against 1e-10.
bool ZVKDoubleEquals(double a, double b, int decimals);
// A double truncated toward zero to an int, saturating at INT_MIN and INT_MAX;
// NaN gives 0. Every double-to-int conversion of stored or computed values
// goes through it, since a plain cast of an out-of-range value is undefined.
int ZVKTruncateToInt(double value);

// True while the key is held down.
bool ZVKIsKeyDown(int virtualKey);

// The resource library "ZVKLibResources.dll" of the support library. The path
// is the library file itself or the folder that holds it.
bool ZVKSetResourceLibraryPath(const wchar_t* path);
// Loads the library from the remembered path only, never through the system's
// search order, so no planted file of that name can run in the host process.
// Null when it is not there.
HMODULE ZVKLoadResourceLibrary();

// Whether the application is drawn with visual themes. The theme library is
// loaded by name on every call and kept loaded; false when it is missing.
bool ZVKIsAppThemed();
