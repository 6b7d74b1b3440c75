// The expression section's word lists over a document of 10,000 animated
// boxes, every tenth constrained to a named box: the object names (each
// checked against those listed, without case), the objects with named
// constraint targets and the parameter words. They are built at every
// section rebuild, so a selection change feels them; within 20 ms.

#include <afx.h>
#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "IMarloConstraints.h"
#include "IMarloObjectConstraints.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "keyframeeditor/CMarloKfpExpSection.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kObjects = 10000;

// The constructor does all the setup and leaves the first obstacle as text in m_failure, which
// ends the box loop and skips the windows; Section() may therefore be used only once Ready() has
// returned true.
class ExpressionBenchHost : public UiBenchHost {
 public:
  ExpressionBenchHost() {
    StartUi();
    // The target is named, so that constraints to it count as named, but it is never animated,
    // unlike the boxes below.
    const COrvexObject* target = m_host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Target");
    if (target == nullptr) m_failure = "the target could not be added";
    for (int i = 0; i < kObjects && m_failure == nullptr; ++i) {
      // Distinct names, Box0 to Box9999, so that no box drops out of the list as a duplicate.
      const std::wstring name = L"Box" + std::to_wstring(i);
      const COrvexObject* box =
          m_host.AddBox(XG_3dPoint(i, 0, 0), XG_3dPoint(i + 1, 1, 1), name.c_str());
      if (box == nullptr) {
        m_failure = "a box could not be added";
        break;
      }
      Marlo2SDK::CMarloObject handle(box->ModelObjectId());
      if (!handle.Animate()) m_failure = "a box could not be animated";
      // Boxes 0, 10, 20 up to 9990 take a constraint: 1,000 in all, sharing one target.
      if (i % 10 == 0 && handle.Constraints()->AddConstraint(target->ModelObjectId(),
                                                             kMarloConstraintToPivot) == nullptr)
        m_failure = "a constraint could not be added";
      if (i == 0) m_first = box->ModelObjectId();
    }
    // One record for each kind, in kKindOrder's order. The array gets plain pointers while m_owned
    // keeps the ownership; growth of the vector moves the unique_ptrs, not the records they point
    // to.
    for (int kind : CMarloKeyframeEditorData::kKindOrder) {
      m_owned.push_back(std::make_unique<CMarloKeyframeEditorData>(kind));
      m_records.Append(m_owned.back().get());
    }
    // Only the first record is filled: box 0 with its X rotation.
    m_owned[0]->AddEntityId(m_first, true);
    m_owned[0]->AddParameterId(Ids::RotationX, true);
    if (m_failure == nullptr &&
        !m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Bench", WS_POPUP, CRect(0, 0, 400, 300),
                           nullptr, 0))
      m_failure = "no parent window";
    if (m_failure == nullptr) {
      m_section = std::make_unique<CMarloKfpExpSection>(m_records);
      // Makes the section's module state current until this block ends, so that Create looks for
      // the dialog template in that module's resources.
      AFX_MANAGE_STATE(m_section->GetModuleState());
      if (!m_section->Create(m_section->TemplateId(), &m_parent)) m_failure = "no section window";
    }
  }
  ~ExpressionBenchHost() {
    // The section's window goes before its parent's, which would otherwise destroy it as a child
    // while the section object still exists.
    if (m_section != nullptr && m_section->GetSafeHwnd() != nullptr) m_section->DestroyWindow();
    m_section.reset();
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
  }

  CMarloKfpExpSection& Section() { return *m_section; }

 private:
  GUID m_first{};
  std::vector<std::unique_ptr<CMarloKeyframeEditorData>> m_owned;
  // Declared after m_owned, so it is destroyed before the records it points to.
  CMarloKeyframeEditorDataArray m_records;
  CWnd m_parent;
  std::unique_ptr<CMarloKfpExpSection> m_section;
};

void BM_ExpressionWordLists(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  ExpressionBenchHost host;
  if (!host.Ready(state)) return;
  for (auto _ : state) {
    host.Section().BuildNameLists();
    benchmark::DoNotOptimize(host.Section().Completion().ObjectNames().Count());
  }
  // The document holds 10,001 boxes, but the unanimated target is not expected among the names,
  // hence exactly kObjects.
  if (host.Section().Completion().ObjectNames().Count() != kObjects)
    state.SkipWithError("not every object was listed");
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ExpressionWordLists)->Unit(benchmark::kMillisecond);

}  // namespace
