/*
 * Shows the joint limits of the selection as a grid of number edits, leaving the reading, writing
 * and row layout to the static helpers of the one-kind limit section. UpdateControls takes a fresh
 * reading into the edits and keeps the axis masks and the any-selected flag, from which
 * UpdateEnabledState then works without reading again. Edits, labels and their ids share one
 * index: divided by the limits per kind it gives the kind, and the remainder gives the axis and
 * its minimum or maximum.
 */
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"

#include "CMarloApp.h"
#include "module/MarloUIModuleObjects.h"
#include "shell/CMarloUI.h"

namespace {

using Limits = CMarloObjPropJointLimitsSection;
constexpr int kLimitCount = Limits::kLimitCount;

}  // namespace

IMPLEMENT_DYNAMIC(CMarloObjPropUniversalJointLimitsSection, CMarloIkExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjPropUniversalJointLimitsSection, CMarloIkExpandingSection)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloObjPropUniversalJointLimitsSection::OnLimitChanged)
  ON_MESSAGE(Limits::kShowAgainMessage, &CMarloObjPropUniversalJointLimitsSection::OnShowAgain)
END_MESSAGE_MAP()

CMarloObjPropUniversalJointLimitsSection::CMarloObjPropUniversalJointLimitsSection()
    : CMarloIkExpandingSection(kTemplateId) {}

CMarloObjPropUniversalJointLimitsSection::~CMarloObjPropUniversalJointLimitsSection() = default;

CString CMarloObjPropUniversalJointLimitsSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloObjPropUniversalJointLimitsSection::UpdateControls() {
  Limits::Shown shown[kKindCount];
  Limits::ReadSelection(kKinds, kKindCount, shown, m_anySelected);
  // Stored before the window check, so AxisMask follows the latest reading even while the section
  // has no window.
  for (int k = 0; k < kKindCount; ++k) m_axisMasks[k] = shown[k].axisMask;
  if (GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < kEditCount; ++i) {
    CMarloRealNumberEdit& edit = m_edits[i];
    if (edit.GetSafeHwnd() == nullptr) continue;
    // With six limits per kind, edit 8 falls to kind 1 (rotation), limit 2 (y min).
    const Limits::Shown& s = shown[i / kLimitCount];
    if (s.differ[i % kLimitCount]) edit.SetUndefined(true);
    else edit.SetValue(s.limits[i % kLimitCount]);
  }
  UpdateEnabledState();
}

void CMarloObjPropUniversalJointLimitsSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  const bool any = m_anySelected;
  for (CStatic& heading : m_headings)
    if (heading.GetSafeHwnd() != nullptr) heading.EnableWindow(any);
  for (int i = 0; i < kEditCount; ++i) {
    // Two neighbouring limits share an axis, and the mask has one bit per axis. Edit 8 has
    // remainder 2, so axis 1 and bit value 2; edit 17 has remainder 5, so axis 2 and bit value 4.
    const int axis = (i % kLimitCount) / 2;
    const bool enable = any && (m_axisMasks[i / kLimitCount] & (1 << axis)) != 0;
    if (m_edits[i].GetSafeHwnd() != nullptr) m_edits[i].EnableWindow(enable);
    if (m_labels[i].GetSafeHwnd() != nullptr) m_labels[i].EnableWindow(enable);
  }
}

void CMarloObjPropUniversalJointLimitsSection::UpdateFromSelection() {
  UpdateControls();
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CMarloObjPropUniversalJointLimitsSection::OnDefaultsButton() {
  // The edits may end (and notify) while the scene refreshes: those ends
  // are not the person's changes.
  m_busy = true;
  Limits::WriteDefaultsToSelection(true);
  m_busy = false;
}

void CMarloObjPropUniversalJointLimitsSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(Limits::kHelpTopic);
}

BOOL CMarloObjPropUniversalJointLimitsSection::DestroyWindow() {
  // Switches MFC to this module state while the controls are torn down; the macro puts the former
  // state back on return.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloIkExpandingSection::DestroyWindow();
}

BOOL CMarloObjPropUniversalJointLimitsSection::OnInitDialog() {
  // Must come first: MFC's dialog initialisation runs DoDataExchange, which attaches the edits
  // used below.
  CMarloIkExpandingSection::OnInitDialog();
  for (CMarloRealNumberEdit& edit : m_edits) edit.SetLiveNotify(false);
  UpdateControls();
  return TRUE;
}

void CMarloObjPropUniversalJointLimitsSection::DoDataExchange(CDataExchange* pDX) {
  CMarloIkExpandingSection::DoDataExchange(pDX);
  for (int i = 0; i < kEditCount; ++i) {
    DDX_Control(pDX, kEditIds[i], m_edits[i]);
    DDX_Control(pDX, kLabelIds[i], m_labels[i]);
  }
  for (int k = 0; k < kKindCount; ++k) DDX_Control(pDX, kHeadingIds[k], m_headings[k]);
}

void CMarloObjPropUniversalJointLimitsSection::RepositionControls(bool firstTime) {
  Limits::PlaceRows(*this, firstTime, kLabelIds, kEditIds, kEditCount, kHeadingIds, kKindCount);
}

LRESULT CMarloObjPropUniversalJointLimitsSection::OnLimitChanged(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  // The message brings the edit's window handle, not its index, so the whole edit array goes along
  // with the kinds in the same order.
  return Limits::OnEditChanged(*this, reinterpret_cast<HWND>(lParam), m_edits, kEditCount,
                               kKinds, m_busy);
}

LRESULT CMarloObjPropUniversalJointLimitsSection::OnShowAgain(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  UpdateControls();
  return 0;
}
