#pragma once

// The largest single request for memory that the process made while a probe
// was open: the test executables that link this library take malloc, calloc
// and realloc through it (the toolkit's allocator and operator new both end
// there), so a test can tell that a damaged count was refused before
// anything was reserved for it, whether or not the machine could have given
// that memory.
//
// A sanitizer build keeps the sanitizer's own allocator; the probe is then
// not available and measures nothing.

#include <cstddef>

namespace xg_testing {

class AllocationProbe {
 public:
  // Starts measuring from nothing. Probes do not nest.
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  // False in a sanitizer build.
  static bool Available();
  // The largest request since the probe opened, in bytes, from any thread.
  std::size_t LargestRequest() const;
};

// Larger than any hostile input of the tests and their readers' scratch
// room, far below what a trusted damaged count asks for (gigabytes).
inline constexpr std::size_t kModestRequest = 64u * 1024u * 1024u;

}  // namespace xg_testing
