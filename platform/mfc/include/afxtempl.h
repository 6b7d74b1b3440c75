#pragma once

// The framework's collection templates, as the system's code includes them.

#include "mfc/CMap.h"
