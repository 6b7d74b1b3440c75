#pragma once

// The toolkit's UUID is the GUID of the Win32 base.

#include <win32/OrvexExport.h>
#include <windows.h>

#include "XG_wString.h"

typedef GUID XG_UUID;

inline constexpr XG_UUID XG_nil_uuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool XG_UuidIsNil(const XG_UUID& id) { return IsEqualGUID(id, XG_nil_uuid); }
inline bool XG_UuidIsNotNil(const XG_UUID& id) { return !XG_UuidIsNil(id); }
// An order of UUIDs (by their bytes as they lie in memory): <0, 0 or >0.
ORVEX_EXPORT int XG_UuidCompare(const XG_UUID& a, const XG_UUID& b);
// A new random UUID; false (and the nil UUID) when none could be made.
ORVEX_EXPORT bool XG_CreateUuid(XG_UUID& id);
// Reads the 8-4-4-4-12 hexadecimal form, with or without braces; false (and the nil
// UUID) for anything else.
ORVEX_EXPORT bool XG_UuidFromString(const wchar_t* text, XG_UUID& id);
// Writes the 8-4-4-4-12 form in upper case, without braces.
ORVEX_EXPORT XG_wString XG_UuidToString(const XG_UUID& id);
