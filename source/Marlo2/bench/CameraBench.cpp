// The camera of an animated view at playback ticks: evaluated from its keys
// (the viewport cache emptied before each call) and found in the cache, as
// preview playback finds a camera it has evaluated once; and the view posed
// at a tick, as the scene refresh poses every animated view during playback.
// Each counts its heap allocations per call ("allocs_per_call"), and a warm
// call that allocates fails the run naming the count.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_Viewport.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "AllocationCount.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloView.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "PosingScene.h"
#include "base/CMarloCoreContext.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloViewportCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using marlo_bench::kKeys;
using marlo_bench::kLastTick;
using marlo_bench::kPlaybackStep;
using marlo_bench::kTicksApart;

// A view of the posing scene's document whose camera circles the scene with
// keys on every camera property (spherical location, target, lens, roll).
COrvexView* KeyedView() {
  static COrvexView* view = [] {
    marlo_bench::TheScene();
    COrvexView* made = OrvexApp().ActiveDoc()->NewView();
    Marlo2SDK::CMarloView handle(made);
    handle.Animate();
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    for (int k = 0; k < kKeys; ++k) {
      const double a = k * 0.3;
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(k * kTicksApart);
      keyframe->AddParameter(Ids::CameraLocation)
          ->SetValue(CQvVukVariant(
              XG_3dVector(200 * std::cos(a), 200 * std::sin(a), 80 + 20 * std::sin(a))));
      keyframe->AddParameter(Ids::Target)
          ->SetValue(CQvVukVariant(XG_3dVector(60 + 10 * std::sin(a), 40, 0)));
      keyframe->AddParameter(Ids::LensLength)->SetValue(CQvVukVariant(35 + 15 * std::sin(a)));
      keyframe->AddParameter(Ids::CameraAngle)->SetValue(CQvVukVariant(10 * std::sin(a)));
    }
    return made;
  }();
  return view;
}

double NextTick(double tick) {
  tick += kPlaybackStep;
  return tick > kLastTick ? tick - kLastTick : tick;
}

// Fails the run when two warm calls allocate.
template <class Call>
bool WarmCallsAllocateNothing(benchmark::State& state, Call&& call) {
  const std::uint64_t before = AllocationCount();
  call();
  call();
  const std::uint64_t made = AllocationCount() - before;
  if (made == 0) return true;
  const std::string message =
      "a warm call allocates: " + std::to_string(made) + " allocations in two calls";
  state.SkipWithError(message.c_str());
  return false;
}

// Empties the viewport cache but keeps a pool of its nodes in use (one camera
// of no view), so the evaluation's own store takes no new pool: emptying the
// cache is no part of what is measured.
void EmptyCacheKeepingAPool(const XG_Viewport& camera) {
  ClearViewportCache();
  CoreContext().ViewportCache().Store(GUID{0xFFFFFFFF, 0, 0, {}}, 0.0, camera);
}

void BM_ViewCameraFromKeys(benchmark::State& state) {
  COrvexView* view = KeyedView();
  Marlo2SDK::CMarloView handle(view);
  const XG_Viewport reference = view->MainViewport().VP();
  XG_Viewport out = reference;
  double tick = kPlaybackStep;
  const auto evaluate = [&] {
    EmptyCacheKeepingAPool(reference);
    const std::uint64_t before = AllocationCount();
    const bool made = CMarloCalculateViewport(reference).Calculate(handle, out, tick);
    return std::pair<bool, std::uint64_t>(made, AllocationCount() - before);
  };
  evaluate();
  for (int i = 0; i < 2; ++i) {
    const auto [made, allocations] = evaluate();
    if (!made || allocations != 0) {
      const std::string message = !made ? std::string("no camera")
                                        : "a warm call allocates: " +
                                              std::to_string(allocations) + " allocations";
      state.SkipWithError(message.c_str());
      return;
    }
  }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EmptyCacheKeepingAPool(reference);
    const std::uint64_t before = AllocationCount();
    state.ResumeTiming();
    if (!CMarloCalculateViewport(reference).Calculate(handle, out, tick)) {
      state.SkipWithError("no camera");
      break;
    }
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    allocations += AllocationCount() - before;
    state.ResumeTiming();
    tick = NextTick(tick);
  }
  state.counters["keys"] = kKeys;
  state.counters["allocs_per_call"] =
      state.iterations() > 0 ? static_cast<double>(allocations) / state.iterations() : 0.0;
}
BENCHMARK(BM_ViewCameraFromKeys)->Unit(benchmark::kMicrosecond);

// One pass of playback, evaluated once, then played again.
constexpr int kCachedTicks = 100;

// The next tick of the pass played again: back to its start after the last.
void NextCachedTick(int& i, double& tick) {
  if (++i == kCachedTicks) {
    i = 0;
    tick = kPlaybackStep;
  } else {
    tick = NextTick(tick);
  }
}

void BM_ViewCameraFromCache(benchmark::State& state) {
  COrvexView* view = KeyedView();
  Marlo2SDK::CMarloView handle(view);
  const XG_Viewport reference = view->MainViewport().VP();
  XG_Viewport out = reference;
  ClearViewportCache();
  double tick = kPlaybackStep;
  for (int i = 0; i < kCachedTicks; ++i, tick = NextTick(tick)) {
    CMarloCalculateViewport(reference).Calculate(handle, out, tick);
  }
  tick = kPlaybackStep;
  if (!WarmCallsAllocateNothing(state, [&] {
        CMarloCalculateViewport(reference).Calculate(handle, out, tick);
      })) {
    return;
  }
  int i = 0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      if (!CMarloCalculateViewport(reference).Calculate(handle, out, tick)) {
        state.SkipWithError("no camera");
        break;
      }
      benchmark::DoNotOptimize(out);
      NextCachedTick(i, tick);
    }
  }
  state.counters["cached"] = CoreContext().ViewportCache().Count();
}
BENCHMARK(BM_ViewCameraFromCache)->Unit(benchmark::kMicrosecond);

// The view posed at the ticks of a pass of playback that was played once:
// the cameras come from the cache and go into the host's viewport.
void BM_PoseViewAtTick(benchmark::State& state) {
  COrvexView* view = KeyedView();
  Marlo2SDK::CMarloView handle(view);
  ClearViewportCache();
  double tick = kPlaybackStep;
  for (int i = 0; i < kCachedTicks; ++i, tick = NextTick(tick)) handle.SetCurrentTick(tick);
  tick = kPlaybackStep;
  const unsigned changes = view->MainViewport().ChangeCounter();
  if (!WarmCallsAllocateNothing(state, [&] { handle.SetCurrentTick(tick); })) return;
  if (view->MainViewport().ChangeCounter() == changes) {
    state.SkipWithError("the view's camera did not move");
    return;
  }
  int i = 0;
  {
    AllocationsPerCall allocations(state);
    for (auto _ : state) {
      handle.SetCurrentTick(tick);
      NextCachedTick(i, tick);
    }
  }
  state.counters["cached"] = CoreContext().ViewportCache().Count();
}
BENCHMARK(BM_PoseViewAtTick)->Unit(benchmark::kMicrosecond);

}  // namespace
