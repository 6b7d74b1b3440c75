#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define XG_PROBE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XG_PROBE_SANITIZED 1
#endif
#endif

namespace {

std::atomic<bool> g_open{false};
std::atomic<std::size_t> g_largest{0};

void Note(std::size_t size) {
  if (!g_open.load(std::memory_order_relaxed)) return;
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

}  // namespace

#ifndef XG_PROBE_SANITIZED

// glibc's own allocator under its exported names: the definitions below take
// the place of the library's public ones for the whole process, and free,
// memalign and the rest stay glibc's, which own the same heap.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* memory, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
  Note(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  // An overflowing product is glibc's to refuse; the probe notes the most.
  Note(size != 0 && count > static_cast<std::size_t>(-1) / size ? static_cast<std::size_t>(-1)
                                                                : count * size);
  return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) noexcept {
  Note(size);
  return __libc_realloc(memory, size);
}
}

#endif

namespace xg_testing {

AllocationProbe::AllocationProbe() {
  g_largest.store(0, std::memory_order_relaxed);
  g_open.store(true, std::memory_order_relaxed);
}

AllocationProbe::~AllocationProbe() { g_open.store(false, std::memory_order_relaxed); }

bool AllocationProbe::Available() {
#ifdef XG_PROBE_SANITIZED
  return false;
#else
  return true;
#endif
}

std::size_t AllocationProbe::LargestRequest() const {
  return g_largest.load(std::memory_order_relaxed);
}

}  // namespace xg_testing
