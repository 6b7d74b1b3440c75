// The whole scene refreshed at successive ticks through the document handle,
// on the posing benchmarks' scene of 1,000 or 10,000 objects (the argument):
// a normal refresh (every object moved to its pose, the history updated) and
// a preview refresh (the poses shown as dynamic transforms, the views
// redrawn). Each reports the resident memory after its refreshes and the
// process's peak; the scene's own memory per object is reported as well.
// BM_RefreshSceneNormalRss poses the scene 1,000 times by normal refreshes
// outside any command or undo record, as the timeline and playback do, and
// reports how far the resident memory grew.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "AllocationCount.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "PosingScene.h"
#include "model/MarloRegisteredPosing.h"
#include "motion/CMarloXformCache.h"

namespace {

using namespace marlo_bench;

constexpr double kRefreshStep = 0.37 * 25.0;
constexpr double kMegabyte = 1024.0 * 1024.0;
// Room left beside a scene for what posing it takes.
constexpr double kHeadroom = 1.25;

// Objects of the small scene that measures the memory per object before a
// large one is made.
constexpr int kMeasuringObjects = 100;

// The scene of the benchmark's size; null (the benchmark skipped) when the
// scene measured so far says it would not fit into the memory available.
Scene* SceneOfSize(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  // The library runs a benchmark more than once: a scene made by an earlier
  // run is already in the memory that the check below would ask for again.
  if (KeptSceneSize() == objects) return &TheScene(objects);
  // Run alone, a large scene would be made unmeasured, and one that does not
  // fit ends the process (and its neighbours) through the system's killer.
  if (SceneBytesPerObject() <= 0.0 && objects > kMeasuringObjects) TheScene(kMeasuringObjects);
  const double perObject = SceneBytesPerObject();
  const double needed = perObject * objects * kHeadroom;
  const double available = AvailableBytes();
  if (perObject > 0.0 && available > 0.0 && needed > available) {
    state.SkipWithError(("the scene would take about " + std::to_string(needed / kMegabyte) +
                         " MB; " + std::to_string(available / kMegabyte) + " MB available")
                            .c_str());
    return nullptr;
  }
  return &TheScene(objects);
}

void ReportMemory(benchmark::State& state, const Scene& scene) {
  state.counters["objects"] = scene.Size();
  state.counters["rss_mb"] = ResidentBytes() / kMegabyte;
  state.counters["peak_rss_mb"] = PeakResidentBytes() / kMegabyte;
  state.counters["scene_kb_per_object"] = SceneBytesPerObject() / 1024.0;
}

void RefreshAtSuccessiveTicks(benchmark::State& state, bool preview) {
  Scene* scene = SceneOfSize(state);
  if (scene == nullptr) return;
  SwitchCache(true);
  {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
    if (preview) settings.SetPreviewMode(true);
    // The first refresh builds the entity cache's lists; playback starts after.
    document.RefreshScene();
    int step = 1;
    const std::uint64_t readsBefore = RegisteredKeyCheckReads();
    {
      AllocationsPerCall allocations(state);
      for (auto _ : state) {
        const double tick = std::fmod(step++ * kRefreshStep, scene->LastTick());
        settings.SetCurrentTickAsDouble(tick);
        document.RefreshScene();
      }
    }
    // What the registered properties' check read afresh: nothing while no
    // keys change.
    state.counters["key_reads_per_call"] =
        static_cast<double>(RegisteredKeyCheckReads() - readsBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (preview) settings.SetPreviewMode(false);
  }
  ReportMemory(state, *scene);
  ClearTransformCache();
}

void BM_RefreshSceneNormal(benchmark::State& state) { RefreshAtSuccessiveTicks(state, false); }
BENCHMARK(BM_RefreshSceneNormal)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

void BM_RefreshScenePreview(benchmark::State& state) { RefreshAtSuccessiveTicks(state, true); }
BENCHMARK(BM_RefreshScenePreview)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

// 1,000 normal refreshes at successive ticks after one that warms the
// caches: the resident memory before and after them, and the growth.
void BM_RefreshSceneNormalRss(benchmark::State& state) {
  Scene* scene = SceneOfSize(state);
  if (scene == nullptr) return;
  SwitchCache(true);
  constexpr int kPoses = 1000;
  double before = 0.0;
  double after = 0.0;
  for (auto _ : state) {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
    settings.SetCurrentTickAsDouble(0.5);
    document.RefreshScene();
    before = ResidentBytes();
    for (int step = 1; step <= kPoses; ++step) {
      settings.SetCurrentTickAsDouble(std::fmod(step * kRefreshStep, scene->LastTick()));
      document.RefreshScene();
    }
    after = ResidentBytes();
  }
  state.counters["poses"] = kPoses;
  state.counters["rss_before_mb"] = before / kMegabyte;
  state.counters["rss_after_mb"] = after / kMegabyte;
  state.counters["rss_growth_pct"] = before > 0.0 ? 100.0 * (after - before) / before : 0.0;
  ReportMemory(state, *scene);
  ClearTransformCache();
}
BENCHMARK(BM_RefreshSceneNormalRss)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(1);

}  // namespace
