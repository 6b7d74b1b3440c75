#pragma once

// The user's locale as the environment names it, read the POSIX way (LC_ALL,
// then the category's own variable, then LANG) without touching the process's
// locale. One rule for the number and the time functions.

#include <string>

namespace orvex::win32 {

// The locale named for the category's variable ("LC_NUMERIC", "LC_TIME");
// empty for "C", "POSIX", "C.<codeset>" or none.
std::string UserLocaleName(const char* categoryVariable);

}  // namespace orvex::win32
