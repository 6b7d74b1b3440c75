// The keyframe editor's parameter section on a large selection: 100 boxes,
// each keyed at the same 20 ticks with 20 properties registered with the kit
// (doubles in four categories, a quarter of them angles, a quarter
// fractions), every box and tick selected: 40,000 keyframe parameters.
//
// BM_BuildParameterControls: the section's rows as the kit asks for them at
// every "DisplayData": the values gathered over every keyframe (each
// property's values differ between boxes, so each is compared in full),
// defaults marked varies, degrees, ranges and labels. A person feels it as
// the delay before the rows show: within 100 ms.
// BM_DisplayParameterRows: the same section in the kit's automatic UI, shown
// again ("DisplayData"): the rows' values and each row's requirements asked
// anew (its enable box over every keyframe, decimals, steps, suffix), as
// after an edit elsewhere.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukParamBlock.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <CQvVukVariant.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CMarloEntity.h"
#include "CMarloObject.h"
#include "keyframeeditor/CMarloEntityParamSection.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"

namespace {

using Marlo2SDK::CMarloEntity;

constexpr int kObjects = 100;
constexpr int kProperties = 20;
constexpr int kTicks = 20;

GUID PropertyId(int index) {
  return GUID{0x7A3B0000u + static_cast<unsigned>(index), 0x51C2, 0x4E0D, {0x8B, 0x1F, 0, 0, 0, 0, 0, 1}};
}

// The host with the boxes keyed and one registered section over them;
// Ready() is false, with the reason, when making it failed.
class ParamBenchHost : public UiBenchHost {
 public:
  ParamBenchHost() {
    const wchar_t* categories[] = {L"Surface", L"Light", L"Shadow", L"Motion"};
    for (int p = 0; p < kProperties; ++p) {
      CQvVukRegisteredPropertyInfo info;
      info.id = PropertyId(p);
      info.category = CQvVukRegisteredProperty::catObject;
      info.valueType = CQvVukVariant::vtDouble;
      info.defaultValue = CQvVukVariant(0.5);
      info.minValue = CQvVukVariant(0.0);
      info.maxValue = CQvVukVariant(p % 4 == 0 ? 3.141592653589793 : 1000.0);
      info.name = (L"Property " + std::to_wstring(p)).c_str();
      info.categoryName = categories[p % 4];
      info.unitKind = p % 4 == 0 ? 6 : p % 4 == 1 ? 10 : 0;  // radians, fraction, none
      if (QvVukRegisteredPropertiesManager().Register(info) == nullptr) {
        m_failure = "a property could not be registered";
        return;
      }
      m_record.AddRegisteredParameterId(info.id, true);
    }
    for (int t = 0; t < kTicks; ++t) m_record.AddTick(t * 10, false);
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      const COrvexObject* box = m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      Marlo2SDK::CMarloObject handle(box->ModelObjectId());
      if (!handle.Animate()) m_failure = "a box could not be animated";
      for (int p = 0; p < kProperties; ++p) {
        for (int t = 0; t < kTicks; ++t)
          handle.SetParameter(PropertyId(p), t * 10, CQvVukVariant(0.001 * (i + p + t)), false);
      }
      m_record.AddEntityId(box->ModelObjectId(), true);
    }
  }
  ~ParamBenchHost() { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // A new section of the record's properties, for the automatic UI given.
  CMarloEntityParamSection* NewSection(IQvVukAutomaticUI* ui) const {
    return new CMarloEntityParamSection(ui, m_record.EntityIds(), CMarloEntity::Object,
                                        m_record.RegisteredParameterIds(), m_record.Ticks(),
                                        CZVKString(L"Render Properties"), true);
  }

 private:
  CMarloKeyframeEditorData m_record{CMarloEntity::Object};
};

void BM_BuildParameterControls(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ParamBenchHost host;
  if (!host.Ready(state)) return;
  const std::unique_ptr<CMarloEntityParamSection> section(host.NewSection(nullptr));
  CQvVukParamBlock block;
  for (auto _ : state) {
    block.ClearParameters();
    section->BuildParameterControls(block);
  }
  // Four headings and the twenty properties, each of them varying.
  if (block.ParameterCount() != kProperties + 4 || !block.ParameterAt(1).value.Varies())
    state.SkipWithError("the rows are not the ones expected");
  state.counters["rows"] = block.ParameterCount();
  state.counters["keyframe parameters"] = kObjects * kTicks * kProperties;
}
BENCHMARK(BM_BuildParameterControls)->Unit(benchmark::kMillisecond);

void BM_DisplayParameterRows(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ParamBenchHost host;
  if (!host.Ready(state)) return;
  CWnd parent;
  if (!parent.CreateEx(0, AfxRegisterWndClass(0), L"ParamBench", WS_POPUP | WS_VISIBLE,
                       CRect(0, 0, 500, 700), nullptr, 0)) {
    state.SkipWithError("no parent window");
    return;
  }
  IQvVukAutomaticUI* ui = QvVukNewAutomaticUI(&parent, 2);
  ui->GetWnd()->MoveWindow(0, 0, 500, 700);
  if (!ui->AddSection(1, host.NewSection(ui), true)) state.SkipWithError("the section was refused");
  for (auto _ : state) ui->EVF(L"DisplayData", nullptr);
  ui->Release();
  parent.DestroyWindow();
}
BENCHMARK(BM_DisplayParameterRows)->Unit(benchmark::kMillisecond);

}  // namespace
