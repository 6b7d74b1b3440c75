// The keyframe editor on a large selection: 100 boxes selected in the host,
// each with its 10 built-in numeric properties (the translation as one 3-D
// point and as its components, rotation and scale) keyed at the same 10
// ticks, every box
// row selected in the tree (so every property row counts) together with the
// root, and every tick marker selected on the strip: 1,000 selected
// keyframes of 10,000 keyframe parameters. The stack holds the general and
// the weight section.
//
// BM_FullRefresh: the window's refresh with every bit marked (DirtyAll): the
// tree rebuilt, the strip rebuilt and its markers re-selected, the seven
// records and the sections rebuilt (the weight section reads every
// weighting), the panes laid out, the marked entities collected. The window
// refreshes at most every 100 ms.
// BM_DisplayData: the section UI's "DisplayData" over those sections, as a
// change of values alone asks; within a 60 Hz frame (16 ms).

#include <afx.h>
#include <benchmark/benchmark.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukVariant.h>
#include <IQvVukAutomaticUI.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "ZVKQvTimelineCMarker.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Dlg = CMarloKeyframeEditorDlg;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kObjects = 100;
constexpr int kProperties = 10;
constexpr int kTicks = 10;

// The host, the loaded UI with its editor shown and the selection above;
// Ready() is false, with the reason, when making it failed.
class KeyframeEditorBenchHost : public UiBenchHost {
 public:
  KeyframeEditorBenchHost() {
    StartUi();
    m_editor = MarloUI().KeyframeEditorDlg();
    if (m_failure == nullptr && m_editor == nullptr) m_failure = "no keyframe editor window";
    const GUID properties[kProperties] = {
        Ids::Translation, Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ, Ids::RotationX,
        Ids::RotationY,   Ids::RotationZ,    Ids::ScaleX,       Ids::ScaleY,       Ids::ScaleZ};
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      {
        Marlo2SDK::CMarloObject handle(box->ModelObjectId());
        if (!handle.Animate()) m_failure = "a box could not be animated";
        for (int p = 0; p < kProperties; ++p) {
          for (int t = 0; t < kTicks; ++t) {
            const double value = 0.5 * (i + p + t);
            handle.SetParameter(properties[p], t * 10,
                                p == 0 ? CQvVukVariant(XG_3dVector(value, value, value))
                                       : CQvVukVariant(value),
                                false);
          }
        }
      }
      box->Select(true);
    }
    if (m_failure != nullptr) return;
    m_editor->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    m_editor->ShowWindow(SW_SHOW);
    // Only the timer-free path is measured.
    m_editor->Activate(false);
    CMarloTreeCtrl& tree = m_editor->TreePane()->Tree();
    tree.SelectItem(tree.GetRootItem(), FALSE);
    XG_SimpleArray<GUID> boxes;
    m_editor->TreePane()->CollectEntities(boxes, CMarloEntity::Object);
    for (int i = 0; i < boxes.Count(); ++i)
      tree.SelectItem(m_editor->TreePane()->EntityItem(boxes[i]), TRUE);
    CMarloKeyframeDisplayCtrl& strip = *m_editor->KeyframeDisplay();
    strip.SelectMarkers(true, ZVKQvTimeline::kTickMarkers);
    strip.StoreKeyframeSelection();
    m_editor->SetDirty(true, Dlg::DirtyAll);
    m_editor->Refresh(true);
    if (m_editor->Records().IsEmpty() || m_editor->Records()[0]->EntityIds().Count() != kObjects)
      m_failure = "the records do not hold the boxes";
    else if (m_editor->Records()[0]->Ticks().Count() != kTicks)
      m_failure = "the strip's ticks are not selected";
    else if (m_editor->SectionHolder()->SectionCount() < 2)
      m_failure = "the stack does not hold the general and the weight section";
  }
  Dlg& Editor() const { return *m_editor; }

 private:
  Dlg* m_editor = nullptr;
};

void BM_FullRefresh(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  KeyframeEditorBenchHost host;
  if (!host.Ready(state)) return;
  Dlg& editor = host.Editor();
  for (auto _ : state) {
    editor.SetDirty(true, Dlg::DirtyAll);
    editor.Refresh(true);
  }
  state.counters["entities"] = editor.Records()[0]->EntityIds().Count();
  state.counters["properties"] = editor.Records()[0]->ParameterIds().Count();
  state.counters["ticks"] = editor.Records()[0]->Ticks().Count();
  state.counters["sections"] = editor.SectionHolder()->SectionCount();
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond);

void BM_DisplayData(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  KeyframeEditorBenchHost host;
  if (!host.Ready(state)) return;
  IQvVukAutomaticUI& ui = *host.Editor().SectionUi();
  for (auto _ : state) ui.EVF(L"DisplayData", nullptr);
}
BENCHMARK(BM_DisplayData)->Unit(benchmark::kMillisecond);

}  // namespace
