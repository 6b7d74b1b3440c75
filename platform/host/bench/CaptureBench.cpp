// What a view capture costs: the active view of a small lit scene drawn at
// 640 x 360 and written by -_ViewCaptureToFile, as a BMP (drawing, reading the
// frame back and a plain write) and as a PNG (adding the compression).

#include "BenchHost.h"

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

void CaptureToFile(benchmark::State& state, const char* extension) {
  orvex::testing::OrvexHostFixture& host = BenchHost();
  COrvexDoc* doc = OrvexApp().NewDocument();
  host.AddBox(XG_3dPoint(-20, -20, 0), XG_3dPoint(20, 20, 40));
  host.AddLight(XG_3dPoint(-100, -150, 120));
  orvex::testing::ScopedTempFolder folder("capturebench");
  const std::wstring script = L"-_ViewCaptureToFile \"" +
                              (folder.Path() / (std::string("frame.") + extension)).wstring() +
                              L"\" _WIDTH=640 _HEIGHT=360 _DRAWGRID=_NO _DrawWorldAxes=_NO "
                              L"DrawCPlaneAxes=_NO _ENTER";
  // The first capture loads the image module and makes the OpenGL context.
  if (!OrvexApp().RunScript(script.c_str(), 0)) state.SkipWithError("the capture failed");
  for (auto _ : state) {
    if (!OrvexApp().RunScript(script.c_str(), 0)) {
      state.SkipWithError("the capture failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  OrvexApp().CloseDocument(doc);
}

BENCHMARK_CAPTURE(CaptureToFile, bmp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CaptureToFile, png, "png")->Unit(benchmark::kMillisecond);

}  // namespace
