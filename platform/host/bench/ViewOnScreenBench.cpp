// What a frame of a view on an X display costs (Xvfb of the benchmark's own):
// the host redraws the active view of a small lit scene whose window is
// 1280 x 720, as playback and scrubbing do for each frame. The time is the
// display pipeline's drawing, the read back from OpenGL and the presenting
// (PresentBench times the presenting alone); the posing of the objects is
// the product's and is not part of it.

#include "BenchHost.h"

#include <OrvexSdk.h>
#include <XvfbServer.h>
#include <benchmark/benchmark.h>
#include <win32/Display.h>

namespace {

void RedrawViewOnScreen(benchmark::State& state) {
  orvex::testing::XvfbServer server;
  if (!server.Start(1600, 900)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  orvex::testing::OrvexHostFixture& host = BenchHost();
  COrvexDoc* doc = OrvexApp().NewDocument();
  host.AddBox(XG_3dPoint(-20, -20, 0), XG_3dPoint(20, 20, 40));
  host.AddLight(XG_3dPoint(-100, -150, 120));
  std::string why;
  if (!orvex::OpenDisplay(server.Name(), &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // A frame whose client area, and so the one view, is 1280 x 720.
  const HWND frame = OrvexApp().MainWnd();
  RECT outer{0, 0, 1280, 720};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE)), FALSE, 0);
  SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr) {
    state.SkipWithError("no active view");
    return;
  }
  view->Redraw();
  for (auto _ : state) view->Redraw();
  state.SetItemsProcessed(state.iterations());
  orvex::CloseDisplay();
  OrvexApp().CloseDocument(doc);
}

BENCHMARK(RedrawViewOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
