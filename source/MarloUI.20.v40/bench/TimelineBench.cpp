// The product timeline on a large document: 1,000 boxes, each keyed at 10
// ticks spread over 0..999 (every tick has keys of 10 boxes), every tenth box
// selected, so the object strip holds 1,000 markers, strong and faint.
//
// BM_RebuildObjectStrip: RebuildStripMarkers(1) on the control without a
// window: the document's handles, keyframe lists and markers with their id
// lists.
// BM_PaintTimeline/0 and /1: one paint of a 1,600 x 120 control showing them,
// in normal and in compact rows (the whole double-buffered paint: bands,
// grid, frame numbers, markers, selection); a 60 Hz frame is 16 ms.
// BM_RebuildAndPaint: RebuildStripMarkers(1) and the paint that follows, on
// the control with its window; the timeline window refreshes every 100 ms.
//
// BM_SliderDragStep: with the slider held, one step of a drag: the mouse
// moves by a few ticks, the control moves the current tick and calls its
// hook, and the pump repaints it; a 60 Hz frame is 16 ms.
//
// The timeline window (the dock bar's client, made by the UI manager):
// BM_PaintTimelineWindow: one paint of the window 1,600 pixels wide on the
// same document: the control, the buttons, the edits and Animate; within a
// 60 Hz frame.
// BM_TimelineWindowRefresh: its deferred refresh with every bit marked: every
// strip rebuilt, the markers re-selected, the document's settings and the
// transform edits read; it runs at most every 100 ms.
// BM_ScrubStep: on the example scene, one step of a slider drag: the
// window's SetScrubTick (the tick set and the scene refreshed in preview
// mode), the window repainted, and one 640 x 360 view drawn through the
// display pipeline (a view capture into a BMP file); within a 60 Hz frame.
//
// BM_PlaybackOnScreen: playback of the example on an X display (Xvfb of the
// benchmark's own, with shared memory) whose main view is 1280 x 720: each
// iteration is one frame over ticks 0..99, as the playback's step makes it
// (the tick set and the scene refreshed in preview mode, the view drawn by
// the display pipeline and sent to the server). Its time is the frame's;
// items per second are frames per second (30 at least with Mesa's software
// renderer). Where the time goes, in ms per frame: pose (the core posing the
// scene and the host's redraw bookkeeping, timed over the range before the
// display opens, where nothing is drawn), draw (OpenGL drawing the view;
// the off-screen renderer draws straight into the frame's memory, so reading
// it back is its finish and the channel swap), present (the frame put into
// the window and sent to the server).

#include <afx.h>
#include <benchmark/benchmark.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <COrvexView.h>
#include <XvfbServer.h>
#include <win32/Display.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>

#include <array>
#include <chrono>

#include "BenchSupport.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "commands/CMarloAddKeyframeCmd.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineLayout.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"
#include "timeline/CMarloTimeline.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kKeysPerObject = 10;
constexpr int kTicks = 1000;
constexpr int kWidth = 1600;
constexpr int kHeight = 120;

// The host with the UI plug-in's object and the keyed document; Ready() is
// false, with the reason, when making it failed.
class TimelineBenchHost : public UiBenchHost {
 public:
  // withWindow: the UI manager starts first, so its timeline window is
  // there (and hears the document being made).
  explicit TimelineBenchHost(bool withWindow = false) {
    if (withWindow) StartUi();
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      std::array<int, kKeysPerObject> ticks;
      for (int k = 0; k < kKeysPerObject; ++k)
        ticks[k] = (i + k * (kTicks / kKeysPerObject)) % kTicks;
      const GUID id = AddKeyedBox(i, ticks);
      if (IsEqualGUID(id, GUID())) break;
      if (i % 10 == 0) m_host.Doc().LookupObject(id)->Select(true);
    }
  }
};

// The product control in a pop-up of its size, showing the whole range with
// the current tick in the middle; false, with the reason, when a window could
// not be made.
class ShownTimeline {
 public:
  bool Create(benchmark::State& state, bool compact) {
    if (!m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Timeline bench", WS_POPUP | WS_VISIBLE,
                           CRect(0, 0, kWidth, kHeight), nullptr, 0) ||
        !m_timeline.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_parent, 1)) {
      state.SkipWithError("the control's window could not be made");
      return false;
    }
    m_timeline.SetCompactMode(compact);
    m_timeline.SetDisplayRange(0, kTicks - 1);
    m_timeline.SetLimits(0, kTicks - 1);
    m_timeline.SetCurrentTick(kTicks / 2, false);
    m_timeline.RebuildStripMarkers(Marlo2SDK::CMarloEntity::Object);
    orvex::PumpPendingMessages();
    return true;
  }
  ~ShownTimeline() {
    if (m_timeline.GetSafeHwnd() != nullptr) m_timeline.DestroyWindow();
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
  }

  CMarloTimeline& Control() { return m_timeline; }
  // Invalidates the whole control and paints it now.
  void Paint() { m_timeline.RedrawWindow(); }

 private:
  CWnd m_parent;
  CMarloTimeline m_timeline;
};

void BM_RebuildObjectStrip(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host;
  if (!host.Ready(state)) return;
  CMarloTimeline timeline;
  timeline.RebuildStripMarkers(Marlo2SDK::CMarloEntity::Object);
  for (auto _ : state) timeline.RebuildStripMarkers(Marlo2SDK::CMarloEntity::Object);
  const int markers =
      timeline.StripForEntityType(Marlo2SDK::CMarloEntity::Object)->TickMarkers().Count();
  if (markers != kTicks) state.SkipWithError("the strip does not hold a marker per tick");
  state.counters["markers"] = markers;
}
BENCHMARK(BM_RebuildObjectStrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintTimeline(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host;
  if (!host.Ready(state)) return;
  ShownTimeline shown;
  if (!shown.Create(state, state.range(0) != 0)) return;
  // A few selected, so the selection rectangle and its tick labels are drawn.
  for (int tick = 500; tick < 510; ++tick) {
    shown.Control().SelectMarker(
        tick, shown.Control().StripForEntityType(Marlo2SDK::CMarloEntity::Object)->Uuid(), true);
  }
  for (auto _ : state) shown.Paint();
  state.SetLabel(state.range(0) != 0 ? "compact" : "normal");
}
BENCHMARK(BM_PaintTimeline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildAndPaint(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host;
  if (!host.Ready(state)) return;
  ShownTimeline shown;
  if (!shown.Create(state, false)) return;
  for (auto _ : state) {
    shown.Control().RebuildStripMarkers(Marlo2SDK::CMarloEntity::Object);
    shown.Control().UpdateWindow();
  }
}
BENCHMARK(BM_RebuildAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SliderDragStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host;
  if (!host.Ready(state)) return;
  ShownTimeline shown;
  if (!shown.Create(state, false)) return;
  CMarloTimeline& control = shown.Control();
  CRect client;
  control.GetClientRect(&client);
  double start = 0.0;
  double end = 0.0;
  control.GetDisplayRange(start, end);
  namespace Layout = ZVKQvTimeline::Layout;
  const RECT centre =
      Layout::GetSliderRects(Layout::SliderCentreX(control.CurrentTick(), {start, end}, client),
                             client)
          .centre;
  const int x = (centre.left + centre.right) / 2;
  const int y = (centre.top + centre.bottom) / 2;
  namespace input = orvex::input;
  input::PressMouse(input::MouseButton::Left, input::OnWindow(control.GetSafeHwnd(), x, y));
  orvex::PumpPendingMessages();
  // Back and forth by 6 pixels: several ticks each way at this width.
  int step = 0;
  bool moved = false;
  for (auto _ : state) {
    const int dx = (step++ % 2 == 0) ? 6 : 0;
    input::MoveMouse(input::OnWindow(control.GetSafeHwnd(), x + dx, y));
    orvex::PumpPendingMessages();
    moved = moved || control.CurrentTick() != kTicks / 2;
  }
  input::ReleaseMouse(input::MouseButton::Left, input::OnWindow(control.GetSafeHwnd(), x, y));
  orvex::PumpPendingMessages();
  input::ResetInput();
  if (!moved) state.SkipWithError("the drag did not move the current tick");
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UI manager's timeline window at the width, everything in it refreshed;
// null, with the reason, when there is none.
CMarloTimelineDlg* ShownTimelineWindow(benchmark::State& state, int width) {
  CMarloTimelineDlg* window = MarloUI().TimelineDlg();
  if (window == nullptr) {
    state.SkipWithError("the UI manager made no timeline window");
    return nullptr;
  }
  window->SetWindowPos(nullptr, 0, 0, width, window->IdealHeight(), SWP_NOZORDER | SWP_NOMOVE);
  window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
  window->DeferredRefresh();
  orvex::PumpPendingMessages();
  return window;
}

void RepaintWithChildren(CWnd& window) {
  window.RedrawWindow(nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void BM_PaintTimelineWindow(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host(true);
  if (!host.Ready(state)) return;
  CMarloTimelineDlg* window = ShownTimelineWindow(state, kWidth);
  if (window == nullptr) return;
  window->SetDisplayRange(0, kTicks - 1);
  for (auto _ : state) RepaintWithChildren(*window);
  const ZVKQvTimeline::CStrip* strip =
      window->TimelineCtrl()->StripForEntityType(Marlo2SDK::CMarloEntity::Object);
  if (strip->TickMarkers().Count() != kTicks) {
    state.SkipWithError("the window's object strip does not hold a marker per tick");
  }
}
BENCHMARK(BM_PaintTimelineWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimelineWindowRefresh(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TimelineBenchHost host(true);
  if (!host.Ready(state)) return;
  CMarloTimelineDlg* window = ShownTimelineWindow(state, kWidth);
  if (window == nullptr) return;
  for (auto _ : state) {
    window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    window->DeferredRefresh();
  }
  if (window->DirtyBits() != 0) state.SkipWithError("the refresh left bits marked");
}
BENCHMARK(BM_TimelineWindowRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host with the UI manager started and the example made; Ready() is
// false, with the reason, when any of it failed.
class ExampleBenchHost : public UiBenchHost {
 public:
  ExampleBenchHost() {
    if (StartUi() && !MakeExample()) m_failure = "the example could not be made";
  }

 private:
  CMarloAddKeyframeCmd m_keyframes;
};

void BM_ScrubStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ExampleBenchHost host;
  if (!host.Ready(state)) return;
  CMarloTimelineDlg* window = ShownTimelineWindow(state, 1200);
  if (window == nullptr) return;
  orvex::testing::ScopedTempFolder out{"scrub-bench"};
  const std::wstring capture = L"-_ViewCaptureToFile \"" + (out.Path() / "view.bmp").wstring() +
                               L"\" _Width=640 _Height=360 _DrawGrid=_No _DrawWorldAxes=_No "
                               L"_DrawCPlaneAxes=_No _Enter";
  window->BeginSliderDrag();
  // Through the example's 100 ticks in steps of a few ticks and a fraction.
  double tick = 0;
  bool drawn = true;
  for (auto _ : state) {
    tick = tick + 2.7 > 99 ? 0 : tick + 2.7;
    window->SetScrubTick(tick);
    RepaintWithChildren(*window);
    drawn = drawn && OrvexApp().RunScriptEx(capture.c_str(), 0) == COrvexApp::script_success;
  }
  window->EndSliderDrag();
  if (!drawn) state.SkipWithError("the view could not be drawn");
}
BENCHMARK(BM_ScrubStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The active view's window: the frame's child at the top left of its client.
HWND ViewWindow() {
  const HWND frame = OrvexApp().MainWnd();
  const HWND view = ChildWindowFromPoint(frame, POINT{4, 4});
  return view != frame ? view : nullptr;
}

// The main frame sized so that its view is width x height; false when the
// view has no window.
bool SizeViewTo(int width, int height) {
  const HWND frame = OrvexApp().MainWnd();
  for (int pass = 0; pass < 3; ++pass) {
    OrvexApp().ActiveView()->Redraw();
    orvex::PumpPendingMessages();
    const HWND view = ViewWindow();
    if (view == nullptr) return false;
    RECT client, outer;
    GetClientRect(view, &client);
    if (client.right == width && client.bottom == height) return true;
    GetWindowRect(frame, &outer);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                 outer.bottom - outer.top + height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return false;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_PlaybackOnScreen(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  orvex::testing::XvfbServer server;
  if (!server.Start(1600, 1000)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  ExampleBenchHost host;
  if (!host.Ready(state)) return;
  CMarloTimelineDlg* window = ShownTimelineWindow(state, 1280);
  if (window == nullptr) return;
  using Clock = std::chrono::steady_clock;
  window->BeginSliderDrag();
  // Posing alone: the same steps before the display opens, where a redraw
  // draws nothing (the views have no windows to show).
  constexpr int kPlayedTicks = 100;
  auto start = Clock::now();
  for (int tick = 0; tick < kPlayedTicks; ++tick) {
    window->SetScrubTick(tick);
    orvex::PumpPendingMessages();
  }
  const double pose = MillisecondsSince(start) / kPlayedTicks;
  std::string why;
  if (!orvex::OpenDisplay(server.Name(), &why)) {
    window->EndSliderDrag();
    state.SkipWithError(why.c_str());
    return;
  }
  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr || !SizeViewTo(1280, 720)) {
    window->EndSliderDrag();
    state.SkipWithError("the view cannot be shown at 1280 x 720");
    orvex::CloseDisplay();
    return;
  }
  const HWND viewWindow = ViewWindow();
  double draw = 0, present = 0;
  int tick = 0;
  for (auto _ : state) {
    tick = (tick + 1) % kPlayedTicks;
    // The frame as playback makes it.
    start = Clock::now();
    window->SetScrubTick(tick);
    orvex::PumpPendingMessages();
    orvex::FlushDisplay();
    state.SetIterationTime(MillisecondsSince(start) / 1000.0);
    // The same frame drawn again without posing, then only shown again.
    start = Clock::now();
    view->Redraw();
    orvex::FlushDisplay();
    const double redraw = MillisecondsSince(start);
    start = Clock::now();
    InvalidateRect(viewWindow, nullptr, FALSE);
    UpdateWindow(viewWindow);
    orvex::FlushDisplay();
    const double shown = MillisecondsSince(start);
    draw += redraw - shown;
    present += shown;
  }
  window->EndSliderDrag();
  const auto perFrame = benchmark::Counter::kAvgIterations;
  state.counters["pose_ms"] = pose;
  state.counters["draw_ms"] = benchmark::Counter(draw, perFrame);
  state.counters["present_ms"] = benchmark::Counter(present, perFrame);
  state.SetItemsProcessed(state.iterations());
  orvex::CloseDisplay();
}
BENCHMARK(BM_PlaybackOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

}  // namespace
