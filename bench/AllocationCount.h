#pragma once

// Heap allocations of the whole process (its libraries included), counted by
// the malloc family that a benchmark program linking this library gets.

#include <benchmark/benchmark.h>

#include <cstdint>

std::uint64_t AllocationCount();

// Counts the allocations made from its construction to its destruction and
// reports them per call as the counter "allocs_per_call". The benchmark
// library allocates a few times per run itself, so a path that allocates
// nothing shows a count near zero (such as 2e-7), one allocation per call 1.
class AllocationsPerCall {
 public:
  // calls_per_iteration: the calls one iteration of the benchmark loop makes.
  explicit AllocationsPerCall(benchmark::State& state, std::int64_t calls_per_iteration = 1)
      : m_state(state), m_calls_per_iteration(calls_per_iteration), m_start(AllocationCount()) {}
  ~AllocationsPerCall();
  AllocationsPerCall(const AllocationsPerCall&) = delete;
  AllocationsPerCall& operator=(const AllocationsPerCall&) = delete;

 private:
  benchmark::State& m_state;
  std::int64_t m_calls_per_iteration;
  std::uint64_t m_start;
};
