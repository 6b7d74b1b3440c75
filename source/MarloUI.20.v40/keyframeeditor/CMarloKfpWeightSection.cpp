/*
 * Shows one weighting for a whole selection of keyframe parameters and writes an edited value back
 * to them. Reading and writing go through the same walk over the records, so what the edit shows
 * and what it changes are the same set of parameters. A read gathers the common value; a write
 * sets it, marks each entity with the source of change and lets the deletion of the entity's
 * handle commit it. The edit reports a change by a registered message, which leads to SetWeights;
 * the defaults button takes the same path and then reads again.
 */
#include "keyframeeditor/CMarloKfpWeightSection.h"

#include <algorithm>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;

// Calls visit(parameter) for every parameter the records address, and
// done(entity) after each entity's parameters, before its handle goes
// (deleting the handle commits what visit changed).
template <class Visit, class Done>
void ForEachAddressedParameter(const CMarloKeyframeEditorDataArray& records, Visit visit,
                               Done done) {
  // A record with 2 entities, 3 ticks and one id in each list gives at most 2 * 3 * 2 = 12 visits
  // and 2 calls of done.
  for (int r = 0; r < records.Count(); ++r) {
    const CMarloKeyframeEditorData* record = records[r];
    if (record == nullptr) continue;
    const XG_SimpleArray<GUID>* lists[] = {&record->ParameterIds(),
                                           &record->RegisteredParameterIds()};
    for (int e = 0; e < record->EntityIds().Count(); ++e) {
      // The handle belongs to this loop, which deletes it below; visit and done must not keep
      // pointers into it.
      CMarloEntity* entity = Marlo2SDK::Entity(
          record->EntityIds()[e], static_cast<CMarloEntity::eEntityType>(record->EntityType()));
      if (entity == nullptr) continue;
      if (Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes()) {
        for (int t = 0; t < record->Ticks().Count(); ++t) {
          Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(record->Ticks()[t]);
          if (keyframe == nullptr) continue;
          for (const XG_SimpleArray<GUID>* ids : lists) {
            for (int p = 0; p < ids->Count(); ++p) {
              if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter((*ids)[p]))
                visit(*parameter);
            }
          }
        }
      }
      // This runs even when the entity has no keyframes or no matching parameter, so done can't
      // assume that visit was called.
      done(*entity);
      delete entity;
    }
  }
}

}  // namespace

const wchar_t CMarloKfpWeightSection::kHelpTopic[] = L"keyframes.htm#Keyframe_Editor";

IMPLEMENT_DYNAMIC(CMarloKfpWeightSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloKfpWeightSection, CMarloExpandingSection)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage, &CMarloKfpWeightSection::OnWeightChanged)
END_MESSAGE_MAP()

void CMarloKfpWeightSection::SectionUuid(UUID& id) {
  id = CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::kWeight);
}

CMarloKfpWeightSection::CMarloKfpWeightSection(const CMarloKeyframeEditorDataArray& records)
    : CMarloExpandingSection(kTemplateId), m_records(records) {}

CMarloKfpWeightSection::~CMarloKfpWeightSection() = default;

CString CMarloKfpWeightSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloKfpWeightSection::EnableControls(bool enable) {
  if (GetSafeHwnd() == nullptr) return;
  if (m_label.GetSafeHwnd() != nullptr) m_label.EnableWindow(enable);
  if (m_edit.GetSafeHwnd() != nullptr) m_edit.EnableWindow(enable);
}

void CMarloKfpWeightSection::ReadWeights() {
  int count = 0;
  int first = 0;
  bool equal = true;
  ForEachAddressedParameter(
      m_records,
      [&](Marlo2SDK::IMarloKeyframeParameter& parameter) {
        const int weighting = parameter.Weighting();
        // The first weighting is the reference for the others: 100, 100, 80 leaves first at 100
        // and clears equal at the third. The count is kept to tell "no parameter" from a common
        // weighting of 0.
        if (count == 0) first = weighting;
        else if (weighting != first) equal = false;
        ++count;
      },
      [](CMarloEntity&) {});
  if (m_edit.GetSafeHwnd() == nullptr) return;
  if (count == 0) {
    // The value has to be set here, as first is still 0 and would look like a real weighting.
    m_edit.SetValue(kDefaultWeighting);
    EnableControls(false);
    return;
  }
  if (equal) m_edit.SetValue(first);
  else m_edit.SetUndefined(true);
  EnableControls(true);
}

// Out-of-range values are moved to the nearest limit, so 300 is stored as 255 and -5 as 0.
void CMarloKfpWeightSection::SetWeights(int weighting) {
  // The edit's limits keep typed values in range; a caller's value is kept
  // there too, since the core stores what it is given.
  weighting = std::clamp(weighting, kMinimumWeighting, kMaximumWeighting);
  if (OrvexApp().ActiveDoc() == nullptr) return;
  // The scope has to be open before the walk, since the changes are committed inside it, one
  // entity at a time, as the handles are deleted.
  CMarloUndoRecordScope undo(kUndoRecordText);
  ForEachAddressedParameter(
      m_records,
      [weighting](Marlo2SDK::IMarloKeyframeParameter& parameter) {
        parameter.SetWeighting(weighting);
      },
      [](CMarloEntity& entity) {
        // Has to be set before the handle is deleted, because that deletion is the commit that
        // carries it.
        entity.SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
      });
  EnableDisableControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfpWeightSection::OnDefaultsButton() {
  SetWeights(kDefaultWeighting);
  // SetWeights leaves the edit alone, so the new state has to be read back; this also ends an
  // undefined display.
  ReadWeights();
}

void CMarloKfpWeightSection::OnHelpButton() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

BOOL CMarloKfpWeightSection::DestroyWindow() {
  // Has to stand before the base call, so that the module state is switched for the whole
  // destruction and restored on return.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

BOOL CMarloKfpWeightSection::OnInitDialog() {
  // The base call comes first because it runs the data exchange that binds m_label and m_edit to
  // their windows; the calls on m_edit below need that.
  CMarloExpandingSection::OnInitDialog();
  m_edit.SetStep(1);
  m_edit.SetLimits(kMinimumWeighting, kMaximumWeighting);
  ReadWeights();
  EnableDisableControls();
  return TRUE;
}

void CMarloKfpWeightSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kLabelId, m_label);
  DDX_Control(pDX, kEditId, m_edit);
}

void CMarloKfpWeightSection::RepositionControls(bool firstTime) {
  // Label on the left half, edit on the right half, template heights.
  struct Placement {
    int id, left, top, right, order;
  };
  // One table serves both the first placement and later resizing, so the two can't drift apart.
  static constexpr Placement kPlacements[] = {
      {kLabelId, BandEdge, BandEdge, BandMiddle, 0},
      {kEditId, BandMiddle, BandEdge, BandEdge, 1},
  };
  for (const Placement& p : kPlacements) {
    if (firstTime) InitControl(p.id, p.left, p.top, p.right, 0, 0, p.order);
    else SizeControl(p.id, p.left, p.top, p.right, 0, 0, p.order);
  }
}

LRESULT CMarloKfpWeightSection::OnWeightChanged(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  // The message carries the sending edit's window in lParam; messages from other number edits are
  // left unhandled.
  if (reinterpret_cast<HWND>(lParam) != m_edit.GetSafeHwnd()) return 0;
  // Undefined: the weightings differ and an operation would have to be
  // applied to each; answering 0 makes the edit flash.
  if (m_edit.IsUndefined()) return 0;
  SetWeights(m_edit.GetIntegerValue());
  return 1;
}
