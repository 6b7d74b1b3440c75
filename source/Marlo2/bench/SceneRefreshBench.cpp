// The whole scene refreshed at successive ticks through the document handle,
// on the posing benchmarks' 1,000-object scene: a normal refresh (every
// object moved to its pose, the history updated) and a preview refresh (the
// poses shown as dynamic transforms, the views redrawn).

#include <benchmark/benchmark.h>

#include <cmath>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "PosingScene.h"
#include "motion/CMarloXformCache.h"

namespace {

using namespace marlo_bench;

constexpr double kRefreshStep = 0.37 * 25.0;

void RefreshAtSuccessiveTicks(benchmark::State& state, bool preview) {
  TheScene();
  SwitchCache(true);
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
  if (preview) settings.SetPreviewMode(true);
  // The first refresh builds the entity cache's lists; playback starts after.
  document.RefreshScene();
  int step = 1;
  for (auto _ : state) {
    const double tick = std::fmod(step++ * kRefreshStep, kLastTick);
    settings.SetCurrentTickAsDouble(tick);
    document.RefreshScene();
  }
  if (preview) settings.SetPreviewMode(false);
  state.counters["objects"] = kObjects;
  ClearTransformCache();
}

void BM_RefreshSceneNormal(benchmark::State& state) { RefreshAtSuccessiveTicks(state, false); }
BENCHMARK(BM_RefreshSceneNormal)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RefreshScenePreview(benchmark::State& state) { RefreshAtSuccessiveTicks(state, true); }
BENCHMARK(BM_RefreshScenePreview)->Unit(benchmark::kMillisecond);

}  // namespace
