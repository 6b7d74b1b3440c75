#pragma once

// The plug-in module's own icons.

#include <windows.h>

// The module's icon resource at that size, as a shared icon (never
// destroyed by the caller); null when the module lacks it.
HICON LoadModuleIcon(UINT iconId, int width, int height);
