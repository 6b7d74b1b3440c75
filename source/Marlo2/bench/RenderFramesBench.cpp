// Frames per second of the whole frame loop of an animation render on the
// example scene, at the width and height given as arguments (640 x 360 and
// 1280 x 720): for every frame the tick is set, the scene refreshed, the view
// captured and the PNG file written. One iteration is a render of 24 frames;
// "frames/s" is the figure. One render before the timing loads what the
// first frame of a process loads once (the off-screen context, the image
// writer, the fonts).
//
// The scene has a host of its own (this program holds no other); with a
// host already running the benchmark is skipped rather than shutting it down.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <OrvexHostFixture.h>
#include <XG_UUID.h>

#include <filesystem>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "ScopedTempFolder.h"
#include "tests/RenderExampleScene.h"

namespace {

constexpr int kFramesPerRender = 24;

void BM_RenderFrameLoop(benchmark::State& state) {
  if (OrvexApp().IsRunning()) {
    state.SkipWithError("a host is running already: run this benchmark on its own");
    return;
  }
  orvex::testing::OrvexHostFixture host;
  if (XG_UuidIsNil(marlo_render_testing::BuildExampleScene(host))) {
    state.SkipWithError("the example scene could not be built");
    return;
  }
  orvex::testing::ScopedTempFolder out{"render-bench"};
  {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloAnimationProperties& p =
        *document.DocumentProperties()->AnimationProperties();
    marlo_render_testing::SetCaptureSettings(p, out.Path(), L"bench",
                                             static_cast<int>(state.range(0)),
                                             static_cast<int>(state.range(1)), kFramesPerRender);
  }
  if (!Marlo2SDK::CMarloDocument().Render(nullptr)) {
    state.SkipWithError("the render failed");
    return;
  }
  for (auto _ : state) {
    Marlo2SDK::CMarloDocument document;
    if (!document.Render(nullptr)) {
      state.SkipWithError("the render failed");
      return;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFramesPerRender, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrameLoop)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->ArgNames({"width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
