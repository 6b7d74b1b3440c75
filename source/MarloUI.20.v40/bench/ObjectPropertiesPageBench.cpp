// The "Marlo" page of the host's Properties panel on a large selection.
//
// ObjectPropertiesPageRefresh: 1,000 selected animated boxes, each keyed once
// and constrained to three targets (simple constraints, so the page shows
// its constraint section); one refresh of the page's eleven sections, as its
// timer runs it. The page refreshes 100 ms after a change, so a refresh must
// fit in 100 ms to feel immediate.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectPropertiesDialogPageEx.h>
#include <CQvVukVariant.h>
#include <XG_3dPoint.h>

#include <vector>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "panels/CMarloObjectPropertiesConstraintSection.h"
#include "panels/CMarloObjectPropertiesDLG.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Page = CMarloObjectPropertiesDLG;

// The host with three target boxes and `objects` selected constrained boxes,
// the Properties panel shown at the page; Ready() is false, with the reason,
// when making it failed.
class PageBenchHost : public UiBenchHost {
 public:
  explicit PageBenchHost(int objects) {
    const GUID types[3] = {kMarloConstraintLookAt, kMarloConstraintToPivot,
                           kMarloConstraintLookAlong};
    std::vector<GUID> targets;
    for (int i = 0; i < 3; ++i) {
      const COrvexObject* target =
          m_host.AddBox(XG_3dPoint(2 * i, 10, 0), XG_3dPoint(2 * i + 1, 11, 1));
      if (target == nullptr) {
        m_failure = "a target could not be added";
        return;
      }
      targets.push_back(target->ModelObjectId());
    }
    for (int i = 0; i < objects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(2 * i, 0, 0), XG_3dPoint(2 * i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      {
        Marlo2SDK::CMarloSmartObject handle(box->ModelObjectId());
        if (!handle.Animate()) m_failure = "a box could not be animated";
        handle.SetParameter(Ids::RotationZ, 0, CQvVukVariant(0.0), false);
        handle.ObjectProperties()->SetTransformType(2);
        for (int t = 0; t < 3; ++t) handle.ObjectConstraints()->AddConstraint(targets[t], types[t]);
      }
      box->Select(true);
    }
    if (m_failure != nullptr) return;
    if (!OrvexApp().RunScript(L"-_PropertiesPage _Marlo _Enter", 0) ||
        m_plugIn.ObjectPropertiesPage() == nullptr) {
      m_failure = "the page was not shown";
      return;
    }
    // The first refresh, so that the constraint section shows.
    ThePage().RefreshSections();
  }
  ~PageBenchHost() { COrvexObjectPropertiesDialogPageEx::DestroyPanel(); }

  CMarloObjectPropertiesDLG& ThePage() { return *m_plugIn.ObjectPropertiesPage(); }
  // Rows in the constraint section: the three of the first box when the
  // selection agrees.
  int ConstraintRows() {
    auto* section =
        static_cast<CMarloObjectPropertiesConstraintSection*>(ThePage().Section(Page::kConstraint));
    return section != nullptr ? section->List().GetItemCount() : -1;
  }
};

void ObjectPropertiesPageRefresh(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  PageBenchHost host(1000);
  if (!host.Ready(state)) return;
  if (host.ConstraintRows() != 3) {
    state.SkipWithError("the constraint section does not list the three constraints");
    return;
  }
  for (auto _ : state) host.ThePage().RefreshSections();
  state.counters["objects"] = 1000;
  state.counters["constraints"] = 3000;
  state.counters["sections"] = Page::kSectionCount;
}
BENCHMARK(ObjectPropertiesPageRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
