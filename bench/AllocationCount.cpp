/*
 * Puts counting versions of the C allocation functions in front of glibc's: they add one to a
 * shared counter, then pass the request on. The blocks come from glibc's heap, so its own free
 * still releases them. AllocationsPerCall takes the counter's growth over its lifetime and divides
 * it by the calls made.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// Constant-initialised, so allocations made during static construction already find it ready.
std::atomic<std::uint64_t> g_allocations{0};

// Must not allocate, or it would re-enter malloc without end.
void Count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

// Visible from the program, so that its shared libraries allocate through them too.
extern "C" {
__attribute__((visibility("default"))) void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) {
  Count();
  return __libc_realloc(block, size);
}
__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment,
                                                           std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** block, std::size_t alignment,
                                                          std::size_t size) {
  // Refused calls go uncounted: with 8-byte pointers, 24 passes the first test, but 24 & 23 is 16.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* result = __libc_memalign(alignment, size);
  if (result == nullptr) return ENOMEM;
  *block = result;
  return 0;
}
}

std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

AllocationsPerCall::~AllocationsPerCall() {
  const double calls =
      static_cast<double>(m_state.iterations()) * static_cast<double>(m_calls_per_iteration);
  // Read before the result is stored, as that insertion may itself allocate; 2000 allocations over
  // 1000 iterations of 4 calls give 0.5.
  const double made = static_cast<double>(AllocationCount() - m_start);
  m_state.counters["allocs_per_call"] = calls > 0 ? made / calls : 0.0;
}
