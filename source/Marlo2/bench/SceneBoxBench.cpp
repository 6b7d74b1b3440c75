// The scene's bounding box: one computation over a render range of 100 ticks
// of the posing scene, each from an empty transform cache, as after the
// commit that made the box stale.

#include <benchmark/benchmark.h>

#include <XG_BoundingBox.h>

#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "PosingScene.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloXformCache.h"

namespace {

constexpr int kRangeTicks = 100;

void SetRenderRange(int start, int stop) {
  CMarloDocumentWrapperRef document;
  auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
  settings->AnimationProperties()->SetStartTick(start);
  settings->AnimationProperties()->SetStopTick(stop);
}

void BM_SceneBoundingBox(benchmark::State& state) {
  marlo_bench::Scene& scene = marlo_bench::TheScene();
  marlo_bench::SwitchCache(false);
  SetRenderRange(0, kRangeTicks);
  CMarloSceneBoundingBox& sceneBox = CoreContext().SceneBoundingBox();
  XG_BoundingBox box;
  // Once untimed: the entity cache's lists are built.
  sceneBox.MarkDirty();
  sceneBox.BoundingBox(box, scene.Doc());
  for (auto _ : state) {
    state.PauseTiming();
    ClearTransformCache();
    sceneBox.MarkDirty();
    state.ResumeTiming();
    sceneBox.BoundingBox(box, scene.Doc());
    benchmark::DoNotOptimize(box);
  }
  if (!box.IsValid()) state.SkipWithError("the scene's box is empty");
  state.counters["objects"] = marlo_bench::kObjects;
  state.counters["ticks"] = kRangeTicks;
}
BENCHMARK(BM_SceneBoundingBox)->Unit(benchmark::kMillisecond);

}  // namespace
