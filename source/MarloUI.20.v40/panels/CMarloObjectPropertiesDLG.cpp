/*
 * Hosts the animation sections on an object properties page and keeps them in step with the
 * selection and the document. BuildSections creates the sections and hands them to a holder, whose
 * window FitHolder stretches over the page. Core events do not touch the sections: they start a
 * short timer, and its tick re-reads the sections once in a fixed order. The timer and the event
 * sink follow the page's visibility, so a hidden page does no work and catches up when it is
 * shown.
 */
#include "panels/CMarloObjectPropertiesDLG.h"

#include <IQvVukAutomaticUI.h>

#include "CMarloApp.h"
#include "IMarloDocumentProperties.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesConstraintSection.h"
#include "panels/CMarloObjectPropertiesGeneralSection.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"
#include "panels/CMarloObjectPropertiesMonitorSection.h"
#include "panels/CMarloObjectPropertiesPivotSection2.h"
#include "panels/CMarloObjectPropertiesSettingsSection.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Page = CMarloObjectPropertiesDLG;
using Limits = CMarloObjPropJointLimitsSection;

// Whether each position's section is expanded when the page builds its
// sections again; shared by every page of the process.
bool g_expanded[Page::kSectionCount] = {true, true, true, true, true, true,
                                        true, true, true, true, true};

// The order in which a refresh re-reads the sections: the pivot before the
// sections it shows and hides, the joint before its limits.
constexpr int kRefreshOrder[Page::kSectionCount] = {
    Page::kGeneral,          Page::kMonitor,        Page::kPivot,
    Page::kJoint,            Page::kGlobalConstraint, Page::kConstraint,
    Page::kRotationLimits,   Page::kScalingLimits,  Page::kTranslationLimits,
    Page::kUniversalLimits,  Page::kSettings};

// The case labels tie each position to its class; the three single-kind limit positions share one
// class and differ in the kind passed to it. A new position needs a case here as well as a place
// in the refresh order and the expanded flags.
CMarloExpandingSection* MakeSection(int position) {
  switch (position) {
    case Page::kGeneral:
      return new CMarloObjectPropertiesGeneralSection;
    case Page::kSettings:
      return new CMarloObjectPropertiesSettingsSection;
    case Page::kPivot:
      return new CMarloObjectPropertiesPivotSection2;
    case Page::kJoint:
      return new CMarloObjectPropertiesJointSection;
    case Page::kRotationLimits:
      return new Limits(Limits::kRotation);
    case Page::kScalingLimits:
      return new Limits(Limits::kScaling);
    case Page::kTranslationLimits:
      return new Limits(Limits::kTranslation);
    case Page::kUniversalLimits:
      return new CMarloObjPropUniversalJointLimitsSection;
    case Page::kGlobalConstraint:
      return new CMarloObjectPropertiesGlobalConstraintSection;
    case Page::kConstraint:
      return new CMarloObjectPropertiesConstraintSection;
    case Page::kMonitor:
      return new CMarloObjectPropertiesMonitorSection;
    default:
      return nullptr;
  }
}

}  // namespace

const wchar_t CMarloObjectPropertiesDLG::kHelpTopic[] =
    L"object_properties.htm#Constraints_and_Joints_..1";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesDLG, COrvexObjectPropertiesDialogPageEx)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesDLG, COrvexObjectPropertiesDialogPageEx)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarloObjectPropertiesDLG::CMarloObjectPropertiesDLG(CWnd* pParent)
    : COrvexObjectPropertiesDialogPageEx(kTemplateId, pParent) {}

CMarloObjectPropertiesDLG::~CMarloObjectPropertiesDLG() {
  // Also correct when the window is already gone: the timer id is then cleared without a call to
  // KillTimer.
  StopRefreshTimer();
  if (m_holder != nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_holder->Release();
    m_holder = nullptr;
  }
}

CMarloExpandingSection* CMarloObjectPropertiesDLG::Section(int position) const {
  return position >= 0 && position < kSectionCount ? m_sections[position] : nullptr;
}

bool CMarloObjectPropertiesDLG::RememberedExpanded(int position) {
  return position >= 0 && position < kSectionCount ? g_expanded[position] : true;
}

// ---- Host page

const wchar_t* CMarloObjectPropertiesDLG::EnglishPageTitle() {
  // Kept in a member because the host gets a bare pointer, which would dangle if the string were
  // local. It holds until the next call.
  m_englishTitle = MarloUI().LocalizedString(kTitleText, true).AsWide();
  return m_englishTitle.GetString();
}

const wchar_t* CMarloObjectPropertiesDLG::LocalPageTitle() {
  m_localTitle = MarloUI().LocalizedString(kTitleText).AsWide();
  return m_localTitle.GetString();
}

HICON CMarloObjectPropertiesDLG::PageIcon(const CSize&) {
  return LoadModuleIcon(kIcon, kIconSize, kIconSize);
}

BOOL CMarloObjectPropertiesDLG::OnActivate(BOOL bActive) {
  const BOOL handled = COrvexObjectPropertiesDialogPageEx::OnActivate(bActive);
  // Deactivation leaves a pending refresh alone; hiding the page is what cancels it.
  if (bActive) StartRefreshTimer();
  return handled;
}

void CMarloObjectPropertiesDLG::MovePage() {
  COrvexObjectPropertiesDialogPageEx::MovePage();
  // The holder's window does not follow the page by itself, so it is fitted again after each move.
  FitHolder();
}

BOOL CMarloObjectPropertiesDLG::OnInitDialog() {
  // No remembered placement: the host places the page.
  const UUID id = m_dialogId;
  m_dialogId = GUID{};
  COrvexObjectPropertiesDialogPageEx::OnInitDialog();
  m_dialogId = id;
  // Built before the timer starts, so the first tick finds the sections in place.
  BuildSections();
  StartRefreshTimer();
  RegisterSink(true);
  return TRUE;
}

void CMarloObjectPropertiesDLG::BuildSections() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // On a rebuild the expanded states are read while the old sections are still alive. A position
  // without a section counts as expanded.
  if (m_holder != nullptr) {
    for (int i = 0; i < kSectionCount; ++i)
      g_expanded[i] = m_sections[i] == nullptr || m_sections[i]->IsExpanded();
    m_holder->Release();
    m_holder = nullptr;
    // Cleared along with the holder, so that nothing reaches a section of the released one, even
    // if creating the new holder fails.
    for (CMarloExpandingSection*& section : m_sections) section = nullptr;
  }
  m_holder = QvVukNewAutomaticUI(this, 2);
  if (m_holder == nullptr) return;
  for (int i = 0; i < kSectionCount; ++i) {
    CMarloExpandingSection* section = MakeSection(i);
    // A section is recorded only when the holder accepts it. Otherwise the slot stays null, which
    // RefreshSections skips and Section passes on to its caller.
    if (m_holder->AddSection(section, g_expanded[i])) m_sections[i] = section;
  }
  FitHolder();
  // Done once all positions are filled, because the pivot section shows and hides other sections.
  // The cast gives null for an empty slot, and the step is then skipped.
  if (auto* pivot = dynamic_cast<CMarloObjectPropertiesPivotSection2*>(m_sections[kPivot]))
    pivot->ApplyVisibility();
}

void CMarloObjectPropertiesDLG::FitHolder() {
  // Size messages can arrive before the holder exists, so a missing holder or window means there
  // is nothing to fit yet.
  if (m_holder == nullptr || GetSafeHwnd() == nullptr) return;
  CWnd* window = m_holder->GetWnd();
  if (window == nullptr || window->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  window->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMarloObjectPropertiesDLG::StartRefreshTimer() {
  // A running timer is left as it is and not restarted, so a burst of ten events costs one
  // refresh, and a steady stream cannot put it off.
  if (m_refreshTimer != 0 || GetSafeHwnd() == nullptr) return;
  m_refreshTimer = SetTimer(kRefreshTimer, kRefreshMs, nullptr);
}

void CMarloObjectPropertiesDLG::StopRefreshTimer() {
  if (m_refreshTimer == 0) return;
  if (GetSafeHwnd() != nullptr) KillTimer(m_refreshTimer);
  // Cleared even without a window; a leftover id would make StartRefreshTimer return early from
  // then on.
  m_refreshTimer = 0;
}

void CMarloObjectPropertiesDLG::RefreshSections() {
  // A refresh skipped here is not lost, since OnShowWindow starts the timer again when the page
  // appears.
  if (GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  for (int position : kRefreshOrder) {
    if (m_sections[position] != nullptr) m_sections[position]->UpdateFromSelection();
  }
}

// ---- Messages

void CMarloObjectPropertiesDLG::OnSize(UINT nType, int cx, int cy) {
  COrvexObjectPropertiesDialogPageEx::OnSize(nType, cx, cy);
  FitHolder();
}

void CMarloObjectPropertiesDLG::OnShowWindow(BOOL bShow, UINT nStatus) {
  // Hiding drops a pending refresh, and showing schedules a new one, which covers whatever changed
  // while the page was out of sight.
  if (bShow) StartRefreshTimer();
  else StopRefreshTimer();
  RegisterSink(bShow != FALSE);
  COrvexObjectPropertiesDialogPageEx::OnShowWindow(bShow, nStatus);
}

void CMarloObjectPropertiesDLG::OnClose() {
  StopRefreshTimer();
  RegisterSink(false);
  COrvexObjectPropertiesDialogPageEx::OnClose();
}

void CMarloObjectPropertiesDLG::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRefreshTimer) {
    COrvexObjectPropertiesDialogPageEx::OnTimer(nIDEvent);
    return;
  }
  RefreshSections();
  // Makes the repeating timer fire once per request. It is stopped after the refresh on purpose of
  // order: events raised while the sections update find the timer still set, so a refresh does not
  // schedule the next one.
  StopRefreshTimer();
}

BOOL CMarloObjectPropertiesDLG::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return TRUE;
}

// ---- Core events

bool CMarloObjectPropertiesDLG::IsObjectOrLight(CMarloEntity::eEntityType type) {
  // The common filter of the entity events: other types cause no refresh, apart from the
  // document's IK switch in OnEntityPropertiesChanged.
  return type == CMarloEntity::Object || type == CMarloEntity::Light;
}

void CMarloObjectPropertiesDLG::OnEntityAnimated(const UUID&,
                                                 const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnEntityUnAnimated(const UUID&,
                                                   const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) {
    StartRefreshTimer();
    return;
  }
  if (type != CMarloEntity::Document) return;
  // Only the IK switch of the document shows on the page (the IK sections'
  // colour).
  const auto* before = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&oldProperties);
  // Both casts give null if the properties are of another kind, and the comparison below then
  // counts as no change.
  const auto* after = dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(&newProperties);
  if (before != nullptr && after != nullptr && before->IkEnabled() != after->IkEnabled())
    StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnEntityKeyframesChanged(const UUID&,
                                                         const Marlo2SDK::IMarloKeyframes&,
                                                         const Marlo2SDK::IMarloKeyframes&,
                                                         const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnEntityConstraintsChanged(
    const UUID&, const Marlo2SDK::IMarloConstraints&, const Marlo2SDK::IMarloConstraints&,
    const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) {
  if (IsObjectOrLight(type)) StartRefreshTimer();
}

void CMarloObjectPropertiesDLG::OnDocumentChanged(const bool&, const bool&) {
  // Neither flag is consulted: another document can change what every section shows, so a refresh
  // is scheduled in any case.
  StartRefreshTimer();
}
