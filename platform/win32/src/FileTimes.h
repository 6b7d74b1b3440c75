#pragma once

#include <ctime>

#include "win32/Time.h"

namespace orvex::win32 {

// A Unix time (seconds and nanoseconds since 1970) as a FILETIME; times before
// 1601 clamp to zero.
FILETIME FileTimeFromTimespec(const timespec& time);

}  // namespace orvex::win32
