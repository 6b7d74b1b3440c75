// Building keyframe lists and what they hold in memory.
//
// - BM_KeysAddedThroughHandles/n: n keys added one at a time through the
//   handles, as an editor adds them, to a list bound to a plain element:
//   each key's handle finds its new element under "keyframes" through the
//   list's index of ticks, which takes the new element in as it is added.
//   The ticks come in playback order (random:0) or shuffled (random:1).
// - BM_KeysAddedToObject/n: the same through an object's handle in a host
//   document, whose first change puts a working copy in place.
// - BM_PosingSceneMemory/objects: the posing scene of that many boxes built
//   and posed once; counters: heap bytes per object in use after the build
//   (bytes_per_object) and after one pose of every object
//   (posed_bytes_per_object).
//
// The benchmarks that use a host start one of their own, so the file belongs
// to the program whose benchmarks each hold their own host.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "AnimationTop.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CZVK_XMLNode.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "PosingScene.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "keyframes/CMarloKeyframes.h"
#include "motion/CMarloCalculateXform.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kTicksApart = 10;

using marlo_bench::AnimationTop;
constexpr auto Wave = marlo_bench::KeyWave;

// The ticks of n keys, ten apart, in order or shuffled (the same order each
// run).
std::vector<int> KeyTicks(int count, bool shuffled) {
  std::vector<int> ticks(count);
  std::iota(ticks.begin(), ticks.end(), 0);
  for (int& tick : ticks) tick *= kTicksApart;
  if (shuffled) std::shuffle(ticks.begin(), ticks.end(), std::mt19937(54));
  return ticks;
}

void BM_KeysAddedThroughHandles(benchmark::State& state) {
  const std::vector<int> ticks = KeyTicks(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    AnimationTop top;
    auto* list = new CMarloKeyframes(&top);
    top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
    for (const int tick : ticks) {
      Marlo2SDK::IMarloKeyframeParameter* parameter =
          list->AddKeyframe(tick)->AddParameter(Ids::LensLength);
      parameter->SetValue(CQvVukVariant(Wave(tick)));
    }
    // The tree goes outside the timing: the adds are what is measured.
    state.PauseTiming();
    top.ReplaceChildObject(CQvVukVariant(L"keyframes"), nullptr, 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeysAddedThroughHandles)
    ->ArgNames({"keys", "random"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_KeysAddedToObject(benchmark::State& state) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return;
  }
  const std::vector<int> ticks = KeyTicks(static_cast<int>(state.range(0)), true);
  orvex::testing::OrvexHostFixture host;
  for (auto _ : state) {
    state.PauseTiming();
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
    auto handle = std::make_unique<Marlo2SDK::CMarloSmartObject>(box->ModelObjectId());
    handle->Animate();
    state.ResumeTiming();
    Marlo2SDK::IMarloKeyframes* keyframes = handle->Keyframes();
    for (const int tick : ticks) {
      keyframes->AddKeyframe(tick)
          ->AddParameter(Ids::LensLength)
          ->SetValue(CQvVukVariant(Wave(tick)));
    }
    state.PauseTiming();
    handle.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeysAddedToObject)
    ->ArgName("keys")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Bytes the heap hands out now (the fixed-size allocator's plexes included).
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_PosingSceneMemory(benchmark::State& state) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return;
  }
  const int objects = static_cast<int>(state.range(0));
  double built = 0.0, posed = 0.0;
  for (auto _ : state) {
    // What a scene of no objects holds (the host, its document) is taken
    // off, so that the counters show what each object adds.
    double before = HeapInUse();
    auto scene = std::make_unique<marlo_bench::Scene>(0);
    const double empty = HeapInUse() - before;
    scene.reset();
    before = HeapInUse() + empty;
    scene = std::make_unique<marlo_bench::Scene>(objects);
    built = HeapInUse() - before;
    for (const GUID& id : scene->Ids()) {
      XG_Xform xform;
      CMarloCalculateXform evaluator(id, false, false);
      (void)evaluator.Calculate(1.5, xform);
    }
    posed = HeapInUse() - before;
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = built / objects;
  state.counters["posed_bytes_per_object"] = posed / objects;
}
BENCHMARK(BM_PosingSceneMemory)
    ->ArgName("objects")
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
