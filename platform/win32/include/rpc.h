#pragma once

// The RPC UUID functions.

#include "win32/Guid.h"
