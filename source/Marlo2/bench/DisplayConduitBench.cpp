// A drawing pass of the main display conduit over the posing scene: 1,000
// animated boxes, each with its pivot tripod and a pivot path over a render
// range of 100 ticks (markers every 10 ticks, dots at the keyframes), in one
// view captured at 320 x 180.
//
// Cold: the path cache and the transform cache are emptied before each frame,
// as after the commit that made them stale, so every path is sampled again
// (100 evaluations per object). Cached: the paths of the frame before are
// drawn again. The frame itself (the boxes, the picture file) is measured
// alone with the conduit off, so the conduit's share is the difference. The
// paths alone (ObjectPath and DrawObjectPath of every object, drawn by a
// conduit of the benchmark's own in the same frame) are measured the same
// two ways.

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_Viewport.h>

#include <filesystem>
#include <string>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "PosingScene.h"
#include "base/CMarloCoreContext.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloDisplayConduit.h"

namespace {

using namespace marlo_bench;

constexpr int kPathTicks = 100;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

enum class Pass { FrameOnly, Cold, Cached };

// Draws the pivot path of every object of the scene through the main
// conduit's path operations, at the overlay channel.
class PathsOnly : public COrvexDisplayConduit {
 public:
  PathsOnly() : COrvexDisplayConduit(overlay) { Register(); }
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    CMarloDisplayConduit& conduit = CoreContext().DisplayConduit();
    for (int i = 0; i < kObjects; ++i) conduit.DrawObjectPath(pipeline, TheScene().Handle(i));
    return true;
  }
};

// The scene set up for drawing paths and tripods, the view aimed at it, and
// the script that captures one frame.
class DrawingScene {
 public:
  DrawingScene() {
    Scene& scene = TheScene();
    {
      Marlo2SDK::CMarloDocument document;
      Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
      settings.AnimationProperties()->SetStartTick(0);
      settings.AnimationProperties()->SetStopTick(kPathTicks);
      settings.SetPathMarkerGap(10);
      settings.SetShowPivot(true);
      settings.SetShowPivotAndViewPath(true);
    }
    for (const GUID& id : scene.Ids()) {
      Marlo2SDK::CMarloSmartObject handle(id);
      Marlo2SDK::IMarloObjectProperties& properties = *handle.ObjectProperties();
      properties.SetShowPivot(true);
      properties.SetShowPivotPath(true);
      properties.SetShowPivotPathPoints(true);
    }
    // The scene's 40 x 25 grid of boxes, seen from above and in front.
    COrvexViewport& viewport = OrvexApp().ActiveView()->MainViewport();
    XG_Viewport vp = viewport.VP();
    const XG_3dPoint target(60, 37, 0), camera(60, -110, 120);
    vp.SetCameraLocation(camera);
    vp.SetCameraDirection(target - camera);
    vp.SetCameraUp(XG_3dVector(0, 0, 1));
    vp.SetTargetPoint(target);
    viewport.SetVP(vp);

    const std::wstring file =
        (std::filesystem::temp_directory_path() / "marlo2_bench_conduit_frame.png").wstring();
    m_script = L"-_ViewCaptureToFile \"" + file + L"\" _Width=" + std::to_wstring(kWidth) +
               L" _Height=" + std::to_wstring(kHeight) +
               L" _DrawGrid=_No _DrawWorldAxes=_No _DrawCPlaneAxes=_No _Enter";
  }

  bool DrawFrame() const { return OrvexApp().RunScript(m_script.c_str(), 0); }

 private:
  std::wstring m_script;
};

// pathsOnly: the main conduit stays off and PathsOnly draws.
void DrawingPass(benchmark::State& state, Pass pass, bool pathsOnly) {
  static DrawingScene* scene = new DrawingScene();
  static PathsOnly* paths = new PathsOnly();
  SwitchCache(true);
  CMarloDisplayConduit& conduit = CoreContext().DisplayConduit();
  // The main conduit switches itself on when it hears of a rebuilt entity
  // list, so the switches are set again after the first frame.
  const auto switchConduits = [&] {
    if (pass != Pass::FrameOnly && !pathsOnly) {
      conduit.Enable();
    } else {
      conduit.Disable();
    }
    if (pass != Pass::FrameOnly && pathsOnly) {
      paths->Enable();
    } else {
      paths->Disable();
    }
  };
  switchConduits();
  conduit.PathCache().Clear();
  // Once untimed: the entity cache's lists are built, and for the cached
  // pass the paths.
  if (!scene->DrawFrame()) {
    state.SkipWithError("the view could not be captured");
    return;
  }
  switchConduits();
  if (pass != Pass::FrameOnly && conduit.PathCache().IsEmpty()) {
    state.SkipWithError("the frame drew no paths");
    paths->Disable();
    return;
  }
  for (auto _ : state) {
    if (pass == Pass::Cold) {
      state.PauseTiming();
      conduit.PathCache().Clear();
      ClearTransformCache();
      state.ResumeTiming();
    }
    scene->DrawFrame();
  }
  if (pass == Pass::FrameOnly && !conduit.PathCache().IsEmpty()) {
    state.SkipWithError("the conduit drew in the frame alone");
  }
  paths->Disable();
  conduit.Disable();
  conduit.PathCache().Clear();
  ClearTransformCache();
  state.counters["objects"] = kObjects;
  state.counters["path ticks"] = kPathTicks;
}

void BM_DrawingPassFrameOnly(benchmark::State& state) {
  DrawingPass(state, Pass::FrameOnly, false);
}
BENCHMARK(BM_DrawingPassFrameOnly)->Unit(benchmark::kMillisecond);

void BM_DrawingPassCold(benchmark::State& state) { DrawingPass(state, Pass::Cold, false); }
BENCHMARK(BM_DrawingPassCold)->Unit(benchmark::kMillisecond);

void BM_DrawingPassCached(benchmark::State& state) { DrawingPass(state, Pass::Cached, false); }
BENCHMARK(BM_DrawingPassCached)->Unit(benchmark::kMillisecond);

void BM_PathsOnlyCold(benchmark::State& state) { DrawingPass(state, Pass::Cold, true); }
BENCHMARK(BM_PathsOnlyCold)->Unit(benchmark::kMillisecond);

void BM_PathsOnlyCached(benchmark::State& state) { DrawingPass(state, Pass::Cached, true); }
BENCHMARK(BM_PathsOnlyCached)->Unit(benchmark::kMillisecond);

}  // namespace
