#pragma once

// Two upper-case hex digits for every byte, in order.

#include <cstddef>

#include "CZVKString.h"

CZVKString ZVKHexOfBytes(const char* bytes, std::size_t count);
