/*
 * Sends the library's allocations through one replaceable table of three functions, which starts
 * out on the C runtime's heap.
 */
#include "ZVKAllocator.h"

#include <cstdlib>

namespace {

// A zero size asks for one byte, because malloc(0) may return null and look like a failure.
void* RuntimeAllocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void* RuntimeReallocate(void* memory, std::size_t size) {
  return std::realloc(memory, size == 0 ? 1 : size);
}
void RuntimeRelease(void* memory) { std::free(memory); }

ZVKAllocatorFunctions& Current() {
  static ZVKAllocatorFunctions functions{RuntimeAllocate, RuntimeReallocate, RuntimeRelease};
  return functions;
}

}  // namespace

void ZVKSetAllocator(const ZVKAllocatorFunctions& functions) { Current() = functions; }

void* ZVKMalloc(std::size_t size) { return Current().allocate(size); }

void* ZVKRealloc(void* memory, std::size_t size) {
  if (memory == nullptr) return Current().allocate(size);
  return Current().reallocate(memory, size);
}

void ZVKFree(void* memory) {
  if (memory != nullptr) Current().release(memory);
}
