// One tension edit in the keyframe editor's real-number tweening section, as
// a person feels it: 100 boxes selected in the host, each with its rotation
// about X, Y and Z keyed at the same 20 ticks, those three property rows of
// every box selected in the editor's tree and every tick marker on the strip
// (6,000 tweenings). The edit opens its undo record, writes the tension into
// every tweening, commits the 100 boxes (their events reach the editor,
// which ignores its own changes), shows the section's values again and
// refreshes the scene. Within 100 ms.
// BM_Redisplay: the section's share of it, reading the 6,000 tweenings into
// its controls again.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukVariant.h>
#include <XG_3dPoint.h>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "ZVKQvTimelineCMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Dlg = CMarloKeyframeEditorDlg;
using List = CMarloKeyframeEditorSectionList;
using Real = CMarloKfpDoubleTweeningSection;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kObjects = 100;
constexpr int kTicks = 20;
const GUID kProperties[] = {Ids::RotationX, Ids::RotationY, Ids::RotationZ};

// The host, the loaded UI with its editor shown and the selection above;
// Ready() is false, with the reason, when making it failed.
class TweenBenchHost : public UiBenchHost {
 public:
  TweenBenchHost() {
    StartUi();
    m_editor = MarloUI().KeyframeEditorDlg();
    if (m_failure == nullptr && m_editor == nullptr) m_failure = "no keyframe editor window";
    XG_SimpleArray<GUID> boxes;
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      {
        Marlo2SDK::CMarloObject handle(box->ModelObjectId());
        if (!handle.Animate()) m_failure = "a box could not be animated";
        for (const GUID& property : kProperties) {
          for (int t = 0; t < kTicks; ++t)
            handle.SetParameter(property, t * 10, CQvVukVariant(0.1 * (i + t)), false);
        }
      }
      box->Select(true);
      boxes.Append(box->ModelObjectId());
    }
    if (m_failure != nullptr) return;
    m_editor->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    m_editor->ShowWindow(SW_SHOW);
    // Only the timer-free path is measured.
    m_editor->Activate(false);
    CMarloKeyframeEditorTreeDlg& pane = *m_editor->TreePane();
    CMarloTreeCtrl& tree = pane.Tree();
    tree.ClearSelection(FALSE);
    for (int i = 0; i < boxes.Count(); ++i) {
      for (const GUID& property : kProperties) {
        const HTREEITEM row =
            pane.FindItemBySubId(property, tree.GetChildItem(pane.EntityItem(boxes[i])));
        if (row == nullptr || !tree.SelectItem(row, TRUE)) m_failure = "a property row is missing";
      }
    }
    CMarloKeyframeDisplayCtrl& strip = *m_editor->KeyframeDisplay();
    strip.SelectMarkers(true, ZVKQvTimeline::kTickMarkers);
    strip.StoreKeyframeSelection();
    m_editor->SetDirty(true, Dlg::DirtySections);
    m_editor->Refresh(true);
    m_section = dynamic_cast<Real*>(
        m_editor->SectionHolder()->FindSection(List::SectionId(List::kDoubleTweening)));
    if (m_failure != nullptr) return;
    if (m_editor->Records().IsEmpty() || m_editor->Records()[0]->EntityIds().Count() != kObjects)
      m_failure = "the records do not hold the boxes";
    else if (m_editor->Records()[0]->Ticks().Count() != kTicks)
      m_failure = "the strip's ticks are not selected";
    else if (m_section == nullptr)
      m_failure = "the stack holds no real-number tweening section";
  }
  Real& Section() const { return *m_section; }
  Dlg& Editor() const { return *m_editor; }

 private:
  Dlg* m_editor = nullptr;
  Real* m_section = nullptr;
};

void BM_TensionEdit(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TweenBenchHost host;
  if (!host.Ready(state)) return;
  Real& section = host.Section();
  CMarloRealNumberEdit& tension = section.Edit(Real::kInTensionId);
  // Kochanek-Bartels, so that the tension applies.
  section.Combo(Real::kIncomingTypeId).SetCurSel(2);
  section.ApplyControlValue(&section.Combo(Real::kIncomingTypeId));
  int tweenings = 0;
  Real::ForEachSelectedTweening(
      host.Editor().Records(), true,
      [&](Marlo2SDK::IMarloKeyframeParameterTweening&) { ++tweenings; },
      [](CMarloEntity&) {});
  bool odd = false;
  for (auto _ : state) {
    // Each edit changes every tweening.
    odd = !odd;
    tension.SetValue(odd ? 0.3 : 0.4);
    section.ApplyControlValue(&tension);
  }
  state.counters["tweenings"] = tweenings;
  state.counters["undo records"] = OrvexApp().ActiveDoc()->UndoRecordCount();
}
BENCHMARK(BM_TensionEdit)->Unit(benchmark::kMillisecond);

void BM_Redisplay(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  TweenBenchHost host;
  if (!host.Ready(state)) return;
  for (auto _ : state) host.Section().UpdateControls();
}
BENCHMARK(BM_Redisplay)->Unit(benchmark::kMillisecond);

}  // namespace
