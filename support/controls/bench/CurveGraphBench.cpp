// The curve graph on long curves: a 1,200 x 600 control with 10 curves of
// 10,000 keys each (one tick apart, cardinal handles, values of a random
// walk). Arguments: curves, keys per curve, case.
//
// CurveGraphPaint: one full paint; case 0 with the view fitted to every key,
// case 1 zoomed to 1,000 ticks.
// CurveGraphDragStep: one mouse move of a left drag, with its rebuild, the
// owner's hooks and the repaint, the view fitted to every key; case 1 drags
// one selected key, case 1000 drags 1,000 selected keys of one curve.
//
// Each step of a frame at 60 Hz has 16 ms.
//
// CurveGraphAddKeys: a curve of that many keys made in one update and
// deleted again, without a window.

#include <afx.h>
#include <benchmark/benchmark.h>
#include <gdiplus.h>

#include <memory>
#include <random>

#include "ZVKQvCurveGraphCtrl.h"
#include "ZVKQvCurveModel.h"

namespace {

using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CGraphCtrl;

constexpr int kWidth = 1200;
constexpr int kHeight = 600;

// The owner's hooks, as a curve editor would have them, doing nothing.
class CBenchGraph : public CGraphCtrl {
 public:
  int m_moved = 0;
  void OnPointMoved(ZVKQvCurveCtrl::CBasePoint*, double, double, int) override { ++m_moved; }
};

// GDI+, a pop-up and the control in it, the curves filled.
class GraphFixture {
 public:
  GraphFixture(int curves, int keys) {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Curve graph bench", WS_POPUP | WS_VISIBLE,
                      CRect(0, 0, kWidth, kHeight), nullptr, 0);
    m_graph = std::make_unique<CBenchGraph>();
    m_graph->Create(&m_parent, WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, kWidth, kHeight), 1);
    m_graph->SetXLimits(0, ZVKQvCurveCtrl::kNoLimit);
    m_graph->SetYLimits(ZVKQvCurveCtrl::kNoLimit, ZVKQvCurveCtrl::kNoLimit);
    m_graph->SetXFitMode(0);
    std::mt19937 random(1973);
    std::normal_distribution<double> step(0.0, 1.0);
    for (int c = 0; c < curves; ++c) {
      CCurve* curve = m_graph->AddCurve();
      curve->SetColor(RGB(40 * c % 256, 120, 200 - 15 * c));
      curve->BeginUpdate();
      double y = 10.0 * c;
      for (int i = 0; i < keys; ++i) {
        curve->AddPoint(i, y, ZVKQvCurveCtrl::kTangentCardinal);
        y += step(random);
      }
      curve->EndUpdate();
    }
    m_graph->SetRange(0, keys - 1);
    m_graph->FitView(false, 3);
    Paint();
  }
  ~GraphFixture() {
    m_graph.reset();
    m_parent.DestroyWindow();
    Gdiplus::GdiplusShutdown(m_token);
  }

  void Paint() {
    m_graph->Invalidate(FALSE);
    m_graph->UpdateWindow();
  }
  CBenchGraph& Graph() { return *m_graph; }

 private:
  ULONG_PTR m_token = 0;
  CWnd m_parent;
  std::unique_ptr<CBenchGraph> m_graph;
};

void CurveGraphPaint(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(1));
  GraphFixture fixture(static_cast<int>(state.range(0)), keys);
  if (state.range(2) == 1) {
    // 1,000 ticks about the middle, every curve's values there.
    double lo = 1e300, hi = -1e300;
    for (int c = 0; c < fixture.Graph().CurveCount(); ++c) {
      CCurve* curve = fixture.Graph().GetCurve(c);
      for (int i = keys / 2 - 500; i <= keys / 2 + 500; ++i) {
        lo = std::min(lo, curve->GetPoint(i)->m_y);
        hi = std::max(hi, curve->GetPoint(i)->m_y);
      }
    }
    fixture.Graph().ZoomToWorldRect(XG_2dPoint(keys / 2 - 500, lo), XG_2dPoint(keys / 2 + 500, hi));
    fixture.Paint();
  }
  for (auto _ : state) fixture.Paint();
}

void CurveGraphDragStep(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(1));
  const int selected = static_cast<int>(state.range(2));
  GraphFixture fixture(static_cast<int>(state.range(0)), keys);
  CBenchGraph& graph = fixture.Graph();
  // The last curve: hit tests try it first, so the press takes its key.
  CCurve* curve = graph.GetCurve(graph.CurveCount() - 1);
  const int first = keys / 2 - selected / 2;
  for (int i = first; i < first + selected; ++i) {
    curve->GetPoint(i)->SelectWithHandles(ZVKQvCurveCtrl::kSelect, false);
  }
  ZVKQvCurveCtrl::CCurvePoint* grabbed = curve->GetPoint(keys / 2);
  const POINT at = graph.WorldToPixel(grabbed->m_x, grabbed->m_y);
  graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  int dy = 0;
  for (auto _ : state) {
    // Up and down by a pixel in turn, so that the keys stay where they were.
    dy = dy == 0 ? -1 : 0;
    graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y + dy));
  }
  graph.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y + dy));
  if (graph.CountSelected(false) != selected) state.SkipWithError("the press took another key");
  state.counters["moved per step"] =
      benchmark::Counter(graph.m_moved, benchmark::Counter::kAvgIterations);
}

// A curve of many keys made and removed again, as an owner rebuilding its
// curves does: the keys added in one update (one build of the curve), then
// the curve deleted with its keys. No window: the model alone.
void CurveGraphAddKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  ZVKQvCurveCtrl::CGraph graph;
  graph.SetXFitMode(0);
  for (auto _ : state) {
    CCurve* curve = graph.AddCurve();
    curve->BeginUpdate();
    for (int i = 0; i < keys; ++i) curve->AddPoint(i, (i * 7919) % 101, ZVKQvCurveCtrl::kTangentCardinal);
    curve->EndUpdate();
    graph.RemoveAllCurves();
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

BENCHMARK(CurveGraphAddKeys)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveGraphPaint)->Args({10, 10000, 0})->Args({10, 10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(CurveGraphDragStep)
    ->Args({10, 10000, 1})
    ->Args({10, 10000, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
