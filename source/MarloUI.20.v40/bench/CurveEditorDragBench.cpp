// The curve editor's window on 10 selected boxes, each with its translation
// (a 3-D point: x, y, z and travel curves) and its rotation about x, y and z
// keyed at 1,000 ticks, every row selected in the tree pane: 70 curves of
// 1,000 keys in a 1,200 x 300 bar showing the timeline's range.
//
// CurveEditorDragStep: one mouse move of a drag of a key at tick 50, under
// way, 10 pixels up and back in turn: the moved curve written back (its keys
// that changed; keyframes found by tick), the preview cache dropped, the
// scene refreshed and the graph repainted; within a 60 Hz frame (16 ms).
//
// CurveEditorDragFirstStep: the first mouse move of a drag, which opens it
// (preview mode, the undo record, the moved curve written whole) besides
// doing what every step does. A one-off per drag, timed apart: in the mean of
// the steps its weight would follow the number of iterations.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexUiDockBarManager.h>
#include <CQvVukVariant.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>

#include <string>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorTreeDlg.h"
#include "curveeditor/CMyCurveCtrl.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;
using Marlo2SDK::CMarloEntity;

constexpr int kObjects = 10;
constexpr int kTicks = 1000;
// Translation's four curves and one for each rotation.
constexpr int kCurvesPerObject = 7;
// In the timeline's range (ticks 0 to 99), whose ticks lie some 10 pixels
// apart.
constexpr int kDraggedTick = 50;
constexpr int kWidth = 1200;
constexpr int kHeight = 300;

class CurveEditorDragBenchHost : public UiBenchHost {
 public:
  CurveEditorDragBenchHost() {
    StartUi();
    m_window = MarloUI().CurveEditorDlg();
    if (m_failure == nullptr && m_window == nullptr) m_failure = "no curve editor window";
    const GUID properties[] = {Ids::Translation, Ids::RotationX, Ids::RotationY, Ids::RotationZ};
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      {
        Marlo2SDK::CMarloObject handle(box->ModelObjectId());
        if (!handle.Animate()) m_failure = "a box could not be animated";
        for (const GUID& property : properties) {
          const bool point = IsEqualGUID(property, Ids::Translation);
          for (int t = 0; t < kTicks; ++t) {
            // Each box in a band of its own.
            const double v = 0.01 * t + 10.0 * i;
            handle.SetParameter(property, t,
                                point ? CQvVukVariant(XG_3dVector(v, 2 * v, -v)) : CQvVukVariant(v),
                                false);
          }
        }
      }
      box->Select(true);
    }
    if (m_failure != nullptr) return;
    OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, true);
    // The floating bar at the screen's top left, where the mouse reaches it.
    const COrvexDockBar* bar = OrvexDockBarManager().FindDockBar(CMarloUI::kCurveEditorDockBarId);
    if (bar == nullptr || bar->UiDockBar() == nullptr) {
      m_failure = "no curve editor bar";
      return;
    }
    bar->UiDockBar()->SetWindowPos(nullptr, 0, 0, kWidth, kHeight,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    Refresh(CMarloCurveEditorDlg::kDirtyAll);
    // Every box's entity row, which stands for all its rows.
    CMarloCurveEditorTreeDlg& pane = *m_window->TreePane();
    pane.Tree().ClearSelection(FALSE);
    XG_SimpleArray<GUID> boxes;
    pane.CollectEntities(boxes, CMarloEntity::Object);
    for (int i = 0; i < boxes.Count(); ++i) pane.Tree().SelectItem(pane.EntityItem(boxes[i]), FALSE);
    Refresh(CMarloCurveEditorDlg::kDirtyCurves);
    CMyCurveCtrl& graph = *m_window->GraphCtrl();
    if (graph.CurveCount() != kCurvesPerObject * kObjects || graph.GetCurve(0)->PointCount() != kTicks)
      m_failure = "the curves do not hold the keys";
  }
  ~CurveEditorDragBenchHost() { input::ResetInput(); }

  void Refresh(unsigned bits) {
    m_window->SetDirty(true, bits);
    m_window->Refresh();
    orvex::PumpPendingMessages();
  }
  CMyCurveCtrl& Graph() const { return *m_window->GraphCtrl(); }
  POINT ScreenOf(double x, double y) const {
    const POINT client = Graph().WorldToPixel(x, y);
    return input::OnWindow(Graph().GetSafeHwnd(), client.x, client.y);
  }

 private:
  CMarloCurveEditorDlg* m_window = nullptr;
};

// The key the press took (the topmost of those drawn there) names the run.
void LabelDraggedCurve(benchmark::State& state, const CurveEditorDragBenchHost& host) {
  for (int c = 0; c < host.Graph().CurveCount(); ++c) {
    if (host.Graph().GetCurve(c)->CountSelected(false) == 0) continue;
    const std::wstring name = host.Graph().GetCurve(c)->GetName();
    state.SetLabel(std::string(name.begin(), name.end()));  // the texts are ASCII
  }
  if (host.Graph().CountSelected(false) != 1) state.SkipWithError("no key was dragged");
  state.counters["keys"] = host.Graph().GetCurve(0)->PointCount();
}

void MoveTo(POINT p) {
  input::MoveMouse(p);
  orvex::PumpPendingMessages();
}

void CurveEditorDragStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  CurveEditorDragBenchHost host;
  if (!host.Ready(state)) return;
  ZVKQvCurveCtrl::CCurvePoint* key = host.Graph().GetCurve(0)->GetPoint(kDraggedTick);
  const POINT from = host.ScreenOf(key->m_x, key->m_y);
  const POINT up{from.x, from.y - 10};
  input::MoveMouse(from);
  input::PressMouse(input::MouseButton::Left, from);
  orvex::PumpPendingMessages();
  // The drag under way: its first move (CurveEditorDragFirstStep) made.
  MoveTo(up);
  MoveTo(from);
  bool away = true;
  for (auto _ : state) {
    MoveTo(away ? up : from);
    away = !away;
  }
  input::ReleaseMouse(input::MouseButton::Left, from);
  orvex::PumpPendingMessages();
  LabelDraggedCurve(state, host);
}
BENCHMARK(CurveEditorDragStep)->Unit(benchmark::kMillisecond);

void CurveEditorDragFirstStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  CurveEditorDragBenchHost host;
  if (!host.Ready(state)) return;
  // Two keys of the curve taken in turn, far enough apart that no press is a
  // double click of the one before.
  POINT keys[2];
  for (int i = 0; i < 2; ++i) {
    ZVKQvCurveCtrl::CCurvePoint* key = host.Graph().GetCurve(0)->GetPoint(kDraggedTick + 20 * i);
    keys[i] = host.ScreenOf(key->m_x, key->m_y);
  }
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const POINT from = keys[turn];
    turn = 1 - turn;
    input::MoveMouse(from);
    input::PressMouse(input::MouseButton::Left, from);
    orvex::PumpPendingMessages();
    state.ResumeTiming();
    MoveTo(POINT{from.x, from.y - 10});
    state.PauseTiming();
    // Back where it was, so that every drag starts from the same keys.
    MoveTo(from);
    input::ReleaseMouse(input::MouseButton::Left, from);
    orvex::PumpPendingMessages();
    state.ResumeTiming();
  }
  LabelDraggedCurve(state, host);
}
BENCHMARK(CurveEditorDragFirstStep)->Unit(benchmark::kMillisecond);

}  // namespace
