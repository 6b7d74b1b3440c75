#pragma once

// The common controls, as the system's code includes them.

#include <windows.h>

#include "win32/CommCtrl.h"
