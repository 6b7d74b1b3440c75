/*
 * Wraps the C heap functions so that a zero size still asks for one byte, as malloc(0) may return
 * null.
 */
#include "XG_Memory.h"

#include <cstdlib>

void* onmalloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void* oncalloc(std::size_t count, std::size_t size) {
  return std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
}

void* onrealloc(void* memory, std::size_t size) {
  if (memory == nullptr) return onmalloc(size);
  return std::realloc(memory, size == 0 ? 1 : size);
}

void onfree(void* memory) { std::free(memory); }
