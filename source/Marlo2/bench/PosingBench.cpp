// Posing a scene: the world transforms of 1,000 keyed objects (100 keys each
// on position, rotation and scale; a fifth of them parented two deep; a
// tenth aiming at another object with a look-at constraint) at successive
// ticks, the transform cache off and on, per tick; the same scene posed
// through SetCurrentTick, which also moves the host objects; and one
// evaluation of a keyed object with a parent.
//
// The scene keeps a handle of every object alive, as a scene refresh does,
// so that an evaluation finds each entity's wrapper and parsed settings.

#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "PosingScene.h"

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"

namespace {

using namespace marlo_bench;

// The transforms of the whole scene at successive ticks, as posing computes
// them: one tick per iteration.
void BM_SceneTransformsPerTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(state.range(0) != 0);
  const std::vector<GUID>& ids = scene.Ids();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, kObjects);
    for (auto _ : state) {
      const double tick = (step % kTicksPerPass) * kPlaybackStep * 25.0 + 0.5;
      if (++step % kTicksPerPass == 0) ClearTransformCache();
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["objects"] = kObjects;
  SwitchCache(true);
}
BENCHMARK(BM_SceneTransformsPerTick)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The same playback over the objects without a constraint (nine in ten),
// cache off: keyed motion and parents alone, which allocate nothing.
void BM_UnconstrainedTransformsPerTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(false);
  std::vector<GUID> ids;
  for (int i = 0; i < kObjects; ++i) {
    if (!scene.LooksAt(i)) ids.push_back(scene.Ids()[i]);
  }
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, static_cast<std::int64_t>(ids.size()));
    for (auto _ : state) {
      const double tick = (step++ % kTicksPerPass) * kPlaybackStep * 25.0 + 0.5;
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["objects"] = static_cast<double>(ids.size());
  SwitchCache(true);
}
BENCHMARK(BM_UnconstrainedTransformsPerTick)->Unit(benchmark::kMillisecond);

// Playback over the same ten ticks again and again: with the cache on every
// evaluation after the first pass is a hit.
void BM_SceneTransformsReplayed(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(state.range(0) != 0);
  const std::vector<GUID>& ids = scene.Ids();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state, kObjects);
    for (auto _ : state) {
      const double tick = (step++ % 10) * kPlaybackStep + 100.0;
      checksum += TransformsAt(ids, tick);
    }
  }
  benchmark::DoNotOptimize(checksum);
  SwitchCache(true);
}
BENCHMARK(BM_SceneTransformsReplayed)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The whole scene posed through SetCurrentTick: the transforms, and the host
// moving every object (geometry and user data) to its pose.
void BM_SceneSetCurrentTick(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(true);
  int step = 0;
  for (auto _ : state) {
    const double tick = std::fmod(step++ * kPlaybackStep * 25.0, kLastTick);
    for (int i = 0; i < kObjects; ++i) scene.Handle(i).SetCurrentTick(tick);
    if (step % kTicksPerPass == 0) ClearTransformCache();
  }
  ClearTransformCache();
}
BENCHMARK(BM_SceneSetCurrentTick)->Unit(benchmark::kMillisecond)->Iterations(2);

// One evaluation of a keyed object whose parent has a parent, uncached.
void BM_CalculateKeyedChild(benchmark::State& state) {
  Scene& scene = TheScene();
  SwitchCache(false);
  const GUID child = scene.Child();
  int step = 0;
  double checksum = 0.0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      XG_Xform xform;
      CMarloCalculateXform evaluator(child, false, false);
      if (evaluator.Calculate(std::fmod(step++ * kPlaybackStep, kLastTick), xform)) {
        checksum += xform[0][3];
      }
    }
  }
  benchmark::DoNotOptimize(checksum);
  SwitchCache(true);
}
BENCHMARK(BM_CalculateKeyedChild);

}  // namespace
