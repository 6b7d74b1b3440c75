#pragma once

// The locale behind every number text of the support library, so that numbers
// read and write alike whatever locale the process runs in.

#include <locale.h>

// The "C" locale, made at the first call and kept until the process ends. Its
// character category is UTF-8 (the ANSI code page), so narrow text converts.
locale_t ZVKCLocale();
