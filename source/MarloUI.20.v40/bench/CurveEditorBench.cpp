// The curve editor's curves on 10 boxes, each with its translation (a 3-D
// point: x, y, z and travel curves) and its rotation keyed at 1,000 ticks:
// 80 curves of 1,000 keys.
//
// CurveEditorRebuild: every curve thrown away and built again from the
// keyframes, the view fitted (the window rebuilds at most every 100 ms).
// CurveEditorDragStep: one drag step of one x key of the first box moved by a
// tick and back: the moved curve written back (every key of it, keyframes
// found by tick); within a 60 Hz frame (16 ms).
// Neither includes the tree pane or the window's paint.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <CQvVukVariant.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>

#include <vector>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "curveeditor/CMarloCurveEditorCurves.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Row = CMarloEntityTreeDlg::CTreeItemData;

constexpr int kObjects = 10;
constexpr int kTicks = 1000;

class CurveEditorBenchHost : public UiBenchHost {
 public:
  CurveEditorBenchHost() : m_curves(&m_graph) {
    StartUi();
    const GUID properties[2] = {Ids::Translation, Ids::Rotation};
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      Marlo2SDK::CMarloObject handle(box->ModelObjectId());
      if (!handle.Animate()) m_failure = "a box could not be animated";
      for (const GUID& property : properties) {
        for (int t = 0; t < kTicks; ++t) {
          const double v = 0.01 * (i + t);
          handle.SetParameter(property, t, CQvVukVariant(XG_3dVector(v, 2 * v, -v)), false);
        }
        Row row;
        row.m_itemClass = Row::kRow;
        row.m_entityId = box->ModelObjectId();
        row.m_entityKind = Marlo2SDK::CMarloEntity::Object;
        row.m_subKind = Row::kPropertyRow;
        row.m_subId = property;
        m_rows.push_back(row);
      }
    }
    for (Row& row : m_rows) m_pointers.Append(&row);
    if (m_failure != nullptr) return;
    Rebuild();
    if (m_graph.CurveCount() != 8 * kObjects || m_graph.GetCurve(0)->PointCount() != kTicks)
      m_failure = "the curves do not hold the keys";
  }
  void Rebuild() { m_curves.BuildCurves(m_pointers); }
  ZVKQvCurveCtrl::CGraph& Graph() { return m_graph; }
  CMarloCurveEditorCurves& Curves() { return m_curves; }

 private:
  ZVKQvCurveCtrl::CGraph m_graph;
  CMarloCurveEditorCurves m_curves;
  std::vector<Row> m_rows;
  XG_SimpleArray<Row*> m_pointers;
};

void CurveEditorRebuild(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  CurveEditorBenchHost host;
  if (!host.Ready(state)) return;
  for (auto _ : state) host.Rebuild();
  state.counters["curves"] = host.Graph().CurveCount();
}
BENCHMARK(CurveEditorRebuild)->Unit(benchmark::kMillisecond);

void CurveEditorDragStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  CurveEditorBenchHost host;
  if (!host.Ready(state)) return;
  ZVKQvCurveCtrl::CCurvePoint* key = host.Graph().GetCurve(0)->GetPoint(kTicks - 1);
  double step = 1.0;
  for (auto _ : state) {
    for (ZVKQvCurveCtrl::CBasePoint* p = key; p != nullptr;
         p = p->GetNextLinkedPoint(ZVKQvCurveCtrl::kAxisX))
      p->m_x += step;
    step = -step;
    host.Curves().NoteMovedCurve(key);
    host.Curves().WriteMovedCurves();
  }
  state.counters["keys"] = host.Graph().GetCurve(0)->PointCount();
}
BENCHMARK(CurveEditorDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
