#pragma once

// The core's string tables and the two install facts that find them.

#include <windows.h>

#include "CZVKLocalizedStrings.h"
#include "CZVKString.h"

// The core's texts in the user's language, loaded on first use from the
// install folder's language files.
CZVKLocalizedStrings& LocalizedStrings();

// The registry's install folder of the product, without a trailing backslash;
// empty when the value is missing.
CZVKString MarloInstallPath();

// The host's interface language; languages without a table of the product
// use English.
UINT MarloLanguageId();
