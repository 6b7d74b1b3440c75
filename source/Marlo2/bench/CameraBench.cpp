// The camera of an animated view at playback ticks: evaluated from its keys
// (the viewport cache emptied before each call) and found in the cache, as
// preview playback finds a camera it has evaluated once.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_Viewport.h>

#include <cmath>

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

void BM_ViewCameraFromKeys(benchmark::State& state) {
  COrvexView* view = KeyedView();
  Marlo2SDK::CMarloView handle(view);
  const XG_Viewport reference = view->MainViewport().VP();
  XG_Viewport out = reference;
  double tick = kPlaybackStep;
  for (auto _ : state) {
    state.PauseTiming();
    ClearViewportCache();
    state.ResumeTiming();
    if (!CMarloCalculateViewport(reference).Calculate(handle, out, tick)) {
      state.SkipWithError("no camera");
      break;
    }
    benchmark::DoNotOptimize(out);
    tick = NextTick(tick);
  }
  state.counters["keys"] = kKeys;
}
BENCHMARK(BM_ViewCameraFromKeys)->Unit(benchmark::kMicrosecond);

void BM_ViewCameraFromCache(benchmark::State& state) {
  COrvexView* view = KeyedView();
  Marlo2SDK::CMarloView handle(view);
  const XG_Viewport reference = view->MainViewport().VP();
  XG_Viewport out = reference;
  // One pass of playback, evaluated once, then played again.
  constexpr int kTicks = 100;
  ClearViewportCache();
  double tick = kPlaybackStep;
  for (int i = 0; i < kTicks; ++i, tick = NextTick(tick)) {
    CMarloCalculateViewport(reference).Calculate(handle, out, tick);
  }
  int i = 0;
  tick = kPlaybackStep;
  for (auto _ : state) {
    if (!CMarloCalculateViewport(reference).Calculate(handle, out, tick)) {
      state.SkipWithError("no camera");
      break;
    }
    benchmark::DoNotOptimize(out);
    if (++i == kTicks) {
      i = 0;
      tick = kPlaybackStep;
    } else {
      tick = NextTick(tick);
    }
  }
  state.counters["cached"] = CoreContext().ViewportCache().Count();
}
BENCHMARK(BM_ViewCameraFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
