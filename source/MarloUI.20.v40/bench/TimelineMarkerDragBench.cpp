// A keyframe marker dragged on the timeline window: 100 boxes, all selected,
// each keyed at ticks 10, 50 and 90, so that the object strip's marker at 50
// lists 100 keyed objects. The window is 1,600 pixels wide and shows ticks
// 0..99; the marker is pressed and dragged with input events, as a person
// drags it.
//
// BM_MarkerDragStep: one mouse move of the drag, 3 ticks right and back in
// turn: the window moves the 100 keyframes live (uncommitted), refreshes the
// scene in preview mode and the control repaints; within a 60 Hz frame
// (16 ms).
// BM_MarkerDrop: the release after a drag of 3 ticks: the live moves thrown
// away, the final moves made and 100 entities committed in one undo record,
// preview mode off and the scene refreshed; within 100 ms. The press and the
// drag steps before it are not timed; drops go right and left in turn.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>

#include "BenchSupport.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

namespace input = orvex::input;

constexpr int kObjects = 100;
constexpr int kKeyTicks[] = {10, 50, 90};
constexpr int kDraggedTick = 50;
constexpr int kStepTicks = 3;
constexpr int kWidth = 1600;

// The UI manager's timeline window over the keyed boxes; Ready() is false,
// with the reason, when making any of it failed.
class MarkerDragBenchHost : public UiBenchHost {
 public:
  MarkerDragBenchHost() {
    if (!StartUi()) return;
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const GUID id = AddKeyedBox(i, kKeyTicks);
      if (IsEqualGUID(id, GUID())) break;
      m_host.Doc().LookupObject(id)->Select(true);
    }
    m_window = MarloUI().TimelineDlg();
    if (m_failure == nullptr && m_window == nullptr) m_failure = "the UI manager made no window";
    if (m_failure != nullptr) return;
    m_window->SetWindowPos(nullptr, 0, 0, kWidth, m_window->IdealHeight(),
                           SWP_NOZORDER | SWP_NOMOVE);
    m_window->SetDisplayRange(0, 99);
    Refresh();
  }

  CMarloTimelineDlg& Window() const { return *m_window; }
  CMarloTimelineCtrl& Control() const { return *m_window->TimelineCtrl(); }
  // Every strip rebuilt from the document, as the window's timer does.
  void Refresh() const {
    m_window->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
    m_window->DeferredRefresh();
    orvex::PumpPendingMessages();
  }
  // The object strip's marker at the tick, in screen coordinates; false
  // when there is none.
  bool MarkerPoint(int tick, POINT& point) const {
    const ZVKQvTimeline::CTickMarker* marker =
        Control().StripForEntityType(Marlo2SDK::CMarloEntity::Object)->FindTickMarker(tick);
    if (marker == nullptr) return false;
    CRect rect;
    marker->GetRect(rect);
    point = input::OnWindow(Control().GetSafeHwnd(), (rect.left + rect.right) / 2,
                            (rect.top + rect.bottom) / 2);
    return true;
  }
  // Pixels of the strips area per tick.
  double PixelsPerTick() const {
    CRect client;
    Control().GetClientRect(&client);
    return (client.Width() - 12) / 99.0;
  }
  // How many boxes have a keyframe at the tick.
  static int KeyedAt(int tick) {
    int keyed = 0;
    XG_SimpleArray<GUID> ids;
    Marlo2SDK::CMarloDocument().AnimatedEntities(Marlo2SDK::CMarloEntity::Object, ids);
    for (int i = 0; i < ids.Count(); ++i) {
      Marlo2SDK::CMarloObject box(ids[i]);
      keyed += box.Keyframes()->Keyframe(tick) != nullptr ? 1 : 0;
    }
    return keyed;
  }

 private:
  CMarloTimelineDlg* m_window = nullptr;
};

// Presses the marker, selecting it alone, once the double-click time has
// passed since the last release.
bool PressMarker(const MarkerDragBenchHost& host, int tick, POINT& press) {
  if (!host.MarkerPoint(tick, press)) return false;
  ::Sleep(::GetDoubleClickTime() + 10);
  input::PressMouse(input::MouseButton::Left, press);
  orvex::PumpPendingMessages();
  return true;
}

void BM_MarkerDragStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  MarkerDragBenchHost host;
  if (!host.Ready(state)) return;
  POINT press{};
  if (!PressMarker(host, kDraggedTick, press)) {
    state.SkipWithError("no marker at the dragged tick");
    return;
  }
  const int dx = static_cast<int>(kStepTicks * host.PixelsPerTick() + 0.5);
  int step = 0;
  for (auto _ : state) {
    const int x = press.x + (step++ % 2 == 0 ? dx : 0);
    input::MoveMouse(POINT{x, press.y});
    orvex::PumpPendingMessages();
  }
  const std::uint64_t held = host.Window().DragEntityCount();
  input::ReleaseMouse(input::MouseButton::Left, press);
  orvex::PumpPendingMessages();
  input::ResetInput();
  if (held != kObjects) state.SkipWithError("the drag did not hold every listed box");
  state.counters["objects"] = static_cast<double>(held);
}
BENCHMARK(BM_MarkerDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarkerDrop(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  MarkerDragBenchHost host;
  if (!host.Ready(state)) return;
  int from = kDraggedTick;
  bool moved = true;
  for (auto _ : state) {
    state.PauseTiming();
    const int to = from == kDraggedTick ? kDraggedTick + kStepTicks : kDraggedTick;
    POINT press{};
    if (!PressMarker(host, from, press)) {
      state.ResumeTiming();
      state.SkipWithError("no marker to drag");
      break;
    }
    const int dx = static_cast<int>((to - from) * host.PixelsPerTick());
    input::MoveMouse(POINT{press.x + dx / 2, press.y});
    orvex::PumpPendingMessages();
    const POINT drop{press.x + dx, press.y};
    input::MoveMouse(drop);
    orvex::PumpPendingMessages();
    state.ResumeTiming();

    input::ReleaseMouse(input::MouseButton::Left, drop);
    orvex::PumpPendingMessages();

    state.PauseTiming();
    moved = moved && MarkerDragBenchHost::KeyedAt(to) == kObjects;
    host.Refresh();
    from = to;
    state.ResumeTiming();
  }
  input::ResetInput();
  if (!moved) state.SkipWithError("a drop did not move every box's keyframe");
}
BENCHMARK(BM_MarkerDrop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
