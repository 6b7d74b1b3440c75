#pragma once

// The one running host the benchmark programs share: starting a second one
// would shut the first down under the other benchmarks' documents.

#include <OrvexHostFixture.h>

inline orvex::testing::OrvexHostFixture& BenchHost() {
  static orvex::testing::OrvexHostFixture host;
  return host;
}
