// Posing at scale: the posing scene at 1,000, 10,000 and 100,000 keyed boxes
// (3 keys each on position, rotation and scale; a fifth parented two deep;
// no aims), every object's transform evaluated with the transform cache on,
// as playback does. Each object leaves one entry per tick in the cache, and
// its children one more for each level they hang below it, so the cache
// holds some 1.6 entries per object and tick: the time per object shows what
// finding and storing entries costs as the cache grows.
//
// - BM_PosingAtScale/objects/replayed:0 — each iteration poses the scene at
//   a new tick: every evaluation misses and stores. The cache is emptied
//   after kTicksPerPass ticks, as a commit would.
// - replayed:1 — the scene is posed at kTicksPerPass ticks before the
//   timing; each iteration poses it at one of them again: every evaluation
//   finds its entry.
//
// Counter per_object: the time per object posed.
//
// Each size has a host of its own (this program holds no other while it
// runs); the scene is kept from the first run of a size to its replayed run.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>

#include <vector>

#include "PosingScene.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"

namespace {

using marlo_bench::Scene;

constexpr int kScaleKeys = 3;
constexpr int kTicksPerPass = 4;

// Kept between the runs of one size; one left at exit is not taken down
// (the host's shutdown has no place among the static destructors).
Scene* g_scene = nullptr;

void DropScene() {
  delete g_scene;
  g_scene = nullptr;
}

// The scene of the size, made when the one kept is of another size.
Scene* SceneOf(benchmark::State& state, int objects) {
  if (g_scene != nullptr && g_scene->Size() == objects) return g_scene;
  DropScene();
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return nullptr;
  }
  g_scene = new Scene(objects, kScaleKeys, false);
  // Each object's curves compiled by one evaluation, at a tick no run poses,
  // so that the runs time posing rather than the first look at the keys.
  for (const GUID& id : g_scene->Ids()) {
    XG_Xform xform;
    CMarloCalculateXform evaluator(id, false, false);
    (void)evaluator.Calculate(1.5, xform);
  }
  return g_scene;
}

// Never on a whole tick or a key, and inside the keyed range.
double TickOf(const Scene& scene, int step) {
  return 0.37 + (step % kTicksPerPass) * (scene.LastTick() - 1.0) / kTicksPerPass;
}

void BM_PosingAtScale(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const bool replayed = state.range(1) != 0;
  Scene* scene = SceneOf(state, objects);
  if (scene == nullptr) return;
  const std::vector<GUID>& ids = scene->Ids();
  marlo_bench::SwitchCache(true);
  double checksum = 0.0;
  if (replayed) {
    for (int step = 0; step < kTicksPerPass; ++step) checksum += marlo_bench::TransformsAt(ids, TickOf(*scene, step));
  }
  int step = 0;
  for (auto _ : state) {
    if (!replayed && step > 0 && step % kTicksPerPass == 0) ClearTransformCache();
    checksum += marlo_bench::TransformsAt(ids, TickOf(*scene, step++));
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["cache_entries"] = CMarloXformCache::Process().Count();
  state.counters["per_object"] =
      benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
  ClearTransformCache();
  // The next run is of another size: its host replaces this one.
  if (replayed) DropScene();
}
// One size after the other, the replayed run last, so that each scene is
// made once.
BENCHMARK(BM_PosingAtScale)
    ->ArgNames({"objects", "replayed"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(kTicksPerPass)
    ->Unit(benchmark::kMillisecond);

}  // namespace
