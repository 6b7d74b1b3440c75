// The curve editor on 10 selected boxes, each with its translation (a 3-D
// point: x, y, z and travel curves) and its rotation about x, y and z keyed
// at 1,000 ticks: the rows the editor's tree lists for them, 70 curves of
// 1,000 keys.
//
// CurveEditorRebuild: the window's refresh with everything dirty, as its
// timer runs it (the tree pane rebuilt with every row selected, every curve
// built again from the keyframes, the view fitted, the window following the
// document), then a paint of the 1,200 x 300 window with its children; within
// the window's own period (100 ms). The drag step is in CurveEditorDragBench.cpp.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexUiDockBarManager.h>
#include <CQvVukVariant.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>

#include <vector>

#include <win32/Messages.h>
#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorTreeDlg.h"
#include "curveeditor/CMyCurveCtrl.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Row = CMarloEntityTreeDlg::CTreeItemData;

constexpr int kObjects = 10;
constexpr int kTicks = 1000;
// Translation's four curves and one for each rotation.
constexpr int kCurvesPerObject = 7;

class CurveEditorBenchHost : public UiBenchHost {
 public:
  CurveEditorBenchHost() {
    StartUi();
    const GUID properties[] = {Ids::Translation, Ids::RotationX, Ids::RotationY, Ids::RotationZ};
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
          const bool point = IsEqualGUID(property, Ids::Translation);
          handle.SetParameter(property, t,
                              point ? CQvVukVariant(XG_3dVector(v, 2 * v, -v)) : CQvVukVariant(v),
                              false);
        }
      }
      m_boxes.push_back(box->ModelObjectId());
    }
  }
  // Selects the boxes in the host, so that the editor's tree lists them.
  void SelectBoxes() const {
    for (const GUID& id : m_boxes) {
      if (const COrvexObject* object = OrvexApp().ActiveDoc()->LookupObject(id))
        object->Select(true);
    }
  }

 private:
  std::vector<GUID> m_boxes;
};

constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 300;

// The editor window shown at its size with every row of the boxes selected
// in its tree pane and its curves built; null, with the reason, when that
// fails.
CMarloCurveEditorDlg* ShownEditor(benchmark::State& state, const CurveEditorBenchHost& host) {
  host.SelectBoxes();
  CMarloCurveEditorDlg* window = MarloUI().CurveEditorDlg();
  if (window == nullptr) {
    state.SkipWithError("the UI manager made no curve editor window");
    return nullptr;
  }
  OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, true, false);
  window->SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOZORDER | SWP_NOMOVE);
  window->SetDirty(true, CMarloCurveEditorDlg::kDirtyAll);
  window->Refresh();
  CMarloTreeCtrl& tree = window->TreePane()->Tree();
  for (HTREEITEM item = tree.GetRootItem(); item != nullptr;
       item = tree.GetNextTraversalItem(item)) {
    const auto* record =
        reinterpret_cast<const CMarloEntityTreeDlg::CTreeItemData*>(tree.GetItemData(item));
    if (record != nullptr && record->m_itemClass == Row::kRow) tree.SelectItem(item, TRUE);
  }
  // As a click ends: the tree remembers its selection across rebuilds.
  tree.OnMultiSelectionChanged(tree.GetFirstSelectedItem());
  window->SetDirty(true, CMarloCurveEditorDlg::kDirtyAll);
  window->Refresh();
  orvex::PumpPendingMessages();
  if (window->GraphCtrl()->CurveCount() != kCurvesPerObject * kObjects) {
    state.SkipWithError("the window does not show the curves of every row");
    return nullptr;
  }
  return window;
}

void CurveEditorRebuild(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  CurveEditorBenchHost host;
  if (!host.Ready(state)) return;
  CMarloCurveEditorDlg* window = ShownEditor(state, host);
  if (window == nullptr) return;
  for (auto _ : state) {
    window->SetDirty(true, CMarloCurveEditorDlg::kDirtyAll);
    window->Refresh();
    window->RedrawWindow(nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  state.counters["curves"] = window->GraphCtrl()->CurveCount();
}
BENCHMARK(CurveEditorRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
