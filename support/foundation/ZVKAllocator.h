#pragma once

// Where the support library takes its memory. Each deliverable compiles in its
// own copy of the library and chooses at start-up: the plug-ins hand over the
// host toolkit's allocator, everything else keeps the C runtime's heap.

#include <cstddef>

struct ZVKAllocatorFunctions {
  void* (*allocate)(std::size_t size);
  void* (*reallocate)(void* memory, std::size_t size);
  void (*release)(void* memory);
};

// Replaces the allocator; call before the library allocates anything, since
// memory must go back to the allocator it came from.
void ZVKSetAllocator(const ZVKAllocatorFunctions& functions);

void* ZVKMalloc(std::size_t size);
void* ZVKRealloc(void* memory, std::size_t size);
// Freeing null does nothing.
void ZVKFree(void* memory);
