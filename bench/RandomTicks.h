#pragma once

// Random ticks shared by the benchmarks that evaluate curves out of order.

#include <random>
#include <vector>

// Ticks in [0, last), the same ones on every run: a power of two of them, so
// that a loop can walk them round with a mask.
inline constexpr int kRandomTicks = 1 << 14;
inline std::vector<double> RandomTicks(double last) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> tick(0.0, last);
  std::vector<double> ticks(kRandomTicks);
  for (double& t : ticks) t = tick(random);
  return ticks;
}
