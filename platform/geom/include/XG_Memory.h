#pragma once

// The toolkit's allocator. There is one for the whole process (it lives in the
// toolkit's shared library), so memory taken in one plug-in module can be
// given back in another.

#include <cstddef>

#include <win32/OrvexExport.h>

extern "C" {
ORVEX_EXPORT void* onmalloc(std::size_t size);
ORVEX_EXPORT void* oncalloc(std::size_t count, std::size_t size);
ORVEX_EXPORT void* onrealloc(void* memory, std::size_t size);
// Freeing null does nothing.
ORVEX_EXPORT void onfree(void* memory);
}
