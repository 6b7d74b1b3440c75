// The object property sections on a large selection, in the kit's holder as
// the object properties page stacks them.
//
// ObjectSectionsRefresh: 1,000 selected animated boxes (each keyed once, a
// joint and a goal of a chain); every section re-reads the selection in the
// page's refresh order (UpdateFromSelection). The page refreshes 100 ms
// after a change at the most, so a refresh must fit in 100 ms.
// ObjectMonitorScrub: 100 selected boxes keyed at two ticks while the
// timeline scrubs: one step of the scrubbing position, which the monitor
// follows live; within a 60 Hz frame (16 ms).

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukVariant.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>

#include <vector>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"
#include "panels/CMarloObjectPropertiesMonitorSection.h"
#include "panels/CMarloObjectPropertiesPivotSection2.h"
#include "panels/CMarloObjectPropertiesSettingsSection.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Global = CMarloObjectPropertiesGlobalConstraintSection;
using Joint = CMarloObjectPropertiesJointSection;
using Limits = CMarloObjPropJointLimitsSection;
using Monitor = CMarloObjectPropertiesMonitorSection;
using UniversalLimits = CMarloObjPropUniversalJointLimitsSection;
using Pivot = CMarloObjectPropertiesPivotSection2;
using Settings = CMarloObjectPropertiesSettingsSection;

// An empty section with an id, for the constraint section, which the pivot
// section steers.
class StandIn : public CQvVukExpandingSection {
 public:
  explicit StandIn(const UUID& id) : CQvVukExpandingSection(14116), m_id(id) {}
  void Uuid(UUID& id) const override { id = m_id; }
  AFX_MODULE_STATE* GetModuleState() override { return AfxGetStaticModuleState(); }
  CString Caption() override { return L"Stand-in"; }

 private:
  UUID m_id;
};

// The host with `objects` selected keyed boxes and the sections in a holder
// over a visible pop-up; Ready() is false, with the reason, when making it
// failed.
class ObjectSectionsBenchHost : public UiBenchHost {
 public:
  explicit ObjectSectionsBenchHost(int objects) {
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
        handle.SetParameter(Ids::RotationZ, 100, CQvVukVariant(90.0 + i), false);
        handle.ObjectProperties()->SetTransformType(12);
        handle.ObjectConstraints()->SetJointEnabled(true);
        handle.ObjectConstraints()->SetJointType(4);
        handle.ObjectConstraints()->SetJointBoundsEnabled(true);
        handle.ObjectConstraints()->SetGlobalConstraintEnabled(true);
      }
      box->Select(true);
    }
    if (m_failure != nullptr) return;
    if (!m_parent.CreateEx(0, AfxRegisterWndClass(0), L"ObjectSectionsBench",
                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 340, 2000),
                           nullptr, 0)) {
      m_failure = "no window for the holder";
      return;
    }
    m_ui = QvVukNewAutomaticUI(&m_parent, 2);
    if (m_ui == nullptr) {
      m_failure = "no holder";
      return;
    }
    m_ui->GetWnd()->SetWindowPos(nullptr, 0, 0, 340, 2000, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The page's order (its general section aside).
    m_settings = Add(new Settings);
    m_pivot = Add(new Pivot);
    m_joint = Add(new Joint);
    for (int kind : {Limits::kRotation, Limits::kScaling, Limits::kTranslation})
      m_limits.push_back(Add(new Limits(kind)));
    m_universal = Add(new UniversalLimits);
    m_global = Add(new Global);
    Add(new StandIn(Pivot::kConstraintSectionId));
    m_monitor = Add(new Monitor);
  }
  ~ObjectSectionsBenchHost() {
    if (m_ui != nullptr) m_ui->Release();
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
  }

  // The page's refresh order: monitor, pivot, joint, global constraint,
  // the limits (kinds 1, 3, 2, universal), settings.
  void Refresh() {
    m_monitor->UpdateFromSelection();
    m_pivot->UpdateFromSelection();
    m_joint->UpdateFromSelection();
    m_global->UpdateFromSelection();
    for (Limits* limits : m_limits) limits->UpdateFromSelection();
    m_universal->UpdateFromSelection();
    m_settings->UpdateFromSelection();
  }
  const CMarloRealNumberEditExt& MonitorEdit(int row, int axis) const {
    return m_monitor->Edit(row, axis);
  }
  int Sections() const {
    return static_cast<CQvVukExpandingSectionHolder*>(m_ui->GetWnd())->SectionCount();
  }

 private:
  template <class Section>
  Section* Add(Section* section) {
    if (m_failure == nullptr && !m_ui->AddSection(section, true)) m_failure = "a section was refused";
    return section;
  }

  CWnd m_parent;
  IQvVukAutomaticUI* m_ui = nullptr;
  Settings* m_settings = nullptr;
  Pivot* m_pivot = nullptr;
  Joint* m_joint = nullptr;
  std::vector<Limits*> m_limits;
  UniversalLimits* m_universal = nullptr;
  Global* m_global = nullptr;
  Monitor* m_monitor = nullptr;
};

void ObjectSectionsRefresh(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ObjectSectionsBenchHost host(1000);
  if (!host.Ready(state)) return;
  for (auto _ : state) host.Refresh();
  state.counters["objects"] = 1000;
  state.counters["sections"] = host.Sections();
}
BENCHMARK(ObjectSectionsRefresh)->Unit(benchmark::kMillisecond);

void ObjectMonitorScrub(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ObjectSectionsBenchHost host(100);
  if (!host.Ready(state)) return;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
  settings.SetPreviewMode(true);
  // The monitor must follow: the boxes turn differently, so the angle about
  // Z shows no common value once they have moved.
  settings.SetCurrentTickAsDouble(0.0);
  const bool atRest = !host.MonitorEdit(Monitor::kRotationRow, 2).IsUndefined();
  settings.SetCurrentTickAsDouble(50.0);
  if (!atRest || !host.MonitorEdit(Monitor::kRotationRow, 2).IsUndefined()) {
    state.SkipWithError("the monitor does not follow the scrubbing");
    return;
  }
  double tick = 0.0;
  for (auto _ : state) {
    tick = tick >= 100.0 ? 0.0 : tick + 0.5;
    settings.SetCurrentTickAsDouble(tick);
  }
  settings.SetPreviewMode(false);
  state.counters["objects"] = 100;
}
BENCHMARK(ObjectMonitorScrub)->Unit(benchmark::kMillisecond);

}  // namespace
