/*
 * Keeps an entity tree inside the page up to date without rebuilding it from within a
 * notification. Core and host events end in one flag, m_stale, which OnTimer clears just before it
 * asks the tree dialog to rebuild. OnInitDialog creates the tree dialog and then switches on the
 * watcher, the timer and the sink; OnClose and OnDestroy switch them off again. The handlers test
 * m_treeDialog for null, because the page object exists before the tree dialog is made and after
 * it is destroyed.
 */
#include "animationmanager/CMarloAnimationManagerDlg.h"

#include <COrvexCommand.h>

#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "IMarloObjectProperties.h"
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

// The dock bar creates the page from its run-time class, which needs this macro and a constructor
// without arguments.
IMPLEMENT_DYNCREATE(CMarloAnimationManagerDlg, COrvexTabbedDockBarDialog)

const GUID CMarloAnimationManagerDlg::kTabId = {
    0xF9F4A9C2, 0x8E32, 0x41C1, {0x91, 0xC2, 0x31, 0x37, 0x75, 0x5F, 0x55, 0x58}};

namespace {

using Marlo2SDK::CMarloEntity;

}  // namespace

// The page's own handlers chain to the host dialog's, not to the tab page's.
BEGIN_MESSAGE_MAP(CMarloAnimationManagerDlg, COrvexUiDialog)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_BN_CLICKED(CMarloAnimationManagerDlg::kEntitiesButtonId,
                &CMarloAnimationManagerDlg::OnEntitiesClicked)
  ON_BN_CLICKED(CMarloAnimationManagerDlg::kChainsButtonId,
                &CMarloAnimationManagerDlg::OnChainsClicked)
  ON_WM_DESTROY()
  ON_WM_HELPINFO()
  ON_MESSAGE(CMarloEntityTreeDlg::kTreeModeChangedMessage,
             &CMarloAnimationManagerDlg::OnTreeModeChanged)
END_MESSAGE_MAP()

CMarloAnimationManagerDlg::CMarloAnimationManagerDlg()
    : COrvexTabbedDockBarDialog(kTemplateId) {}

// OnDestroy may have run DestroyTreeDialog already; the second run then finds a null pointer and
// has just the sink to unregister.
CMarloAnimationManagerDlg::~CMarloAnimationManagerDlg() { DestroyTreeDialog(); }

void CMarloAnimationManagerDlg::DoDataExchange(CDataExchange* pDX) {
  // MFC gets here from the base OnInitDialog, so the three controls are bound to their windows
  // before OnInitDialog styles the buttons.
  COrvexTabbedDockBarDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kPlaceholderId, m_placeholder);
  DDX_Control(pDX, kChainsButtonId, m_chainsButton);
  DDX_Control(pDX, kEntitiesButtonId, m_entitiesButton);
}

// ---- The host's tab page

UUID CMarloAnimationManagerDlg::PlugInId() const { return MarloUIPlugIn().PlugInID(); }

// The size the host passes is ignored; the page's own IconSize decides how large the icon is
// loaded.
HICON CMarloAnimationManagerDlg::Icon(const CSize&) {
  const CSize size = IconSize();
  return LoadModuleIcon(kTabIcon, size.cx, size.cy);
}

void CMarloAnimationManagerDlg::OnToggleDocking(bool docked) {
  if (!docked) ArrangeControls();
}

void CMarloAnimationManagerDlg::OnBarShown() { Marlo2SDK::MarloApp().SetMenuDirty(); }

// ---- Creation

BOOL CMarloAnimationManagerDlg::OnInitDialog() {
  // The base initialisation runs with a blank dialog id and the real one is put back straight
  // after, so whatever the base does in between sees the blank id.
  const UUID dialogId = m_dialogId;
  m_dialogId = UUID{};
  COrvexTabbedDockBarDialog::OnInitDialog();
  m_dialogId = dialogId;
  SetAllowEscapeAndEnter(false);
  // The placeholder stretches with the page, and ArrangeControls later copies its rectangle to the
  // tree dialog.
  m_Resize.Add(*this, kPlaceholderId, COrvexUiDialogItemResizer::stretch);
  {
    // The dialog template belongs to this module, so its state must be current while the dialog is
    // created. The block ends the switch before the rest of the initialisation.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_treeDialog = new CMarloAnimationManagerTreeDlg(this);
    m_treeDialog->Create(CMarloEntityTreeDlg::kTemplateId, this);
    m_treeDialog->ShowWindow(SW_SHOW);
    // SetParent puts the window inside the page even if its template lacks the child style, in
    // which case the parent given to Create would be just the owner.
    m_treeDialog->SetParent(this);
    // Hidden but not destroyed: the placeholder goes on as the layout frame for the tree dialog.
    m_placeholder.ShowWindow(SW_HIDE);

    struct Look {
      CMarloThemeBitmapButton* button;
      UINT tip;
      UINT icon;
    };
    for (const Look& look : {Look{&m_chainsButton, kChainsTip, kChainsIcon},
                             Look{&m_entitiesButton, kEntitiesTip, kEntitiesIcon}}) {
      look.button->DrawBorder(TRUE, FALSE);
      look.button->SetTooltipText(MarloUI().LocalizedString(look.tip).AsWide(), TRUE);
      look.button->SetFlat(FALSE, TRUE);
      look.button->SetIcon(static_cast<int>(look.icon), 0);
    }
  }
  CheckModeButtons(m_treeDialog->GetTreeMode());
  // Size messages that came before the tree dialog existed did not place it, so it gets its first
  // position here.
  ArrangeControls();

  COrvexEventWatcher::Register();
  COrvexEventWatcher::Enable(true);
  StartTimer();
  RegisterSink(true);
  // The tree is still empty; the first tick with the page visible fills it.
  m_stale = true;
  return TRUE;
}

void CMarloAnimationManagerDlg::CheckModeButtons(int mode) {
  m_entitiesButton.SetCheck(mode == CMarloEntityTreeDlg::kEntityMode ? 1 : 0, TRUE);
  m_chainsButton.SetCheck(mode == CMarloEntityTreeDlg::kIkChainMode ? 1 : 0, TRUE);
}

void CMarloAnimationManagerDlg::StartTimer() {
  // A nonzero m_timer means a timer runs, so repeated calls do not start another. If SetTimer
  // fails it returns 0, and a later call tries again.
  if (m_timer == 0 && GetSafeHwnd() != nullptr)
    m_timer = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
}

void CMarloAnimationManagerDlg::StopTimer() {
  if (GetSafeHwnd() != nullptr) KillTimer(m_timer);
  // Zero is what allows StartTimer to start a timer again.
  m_timer = 0;
}

// ---- What the page shows

void CMarloAnimationManagerDlg::ShowPage(bool show) {
  // The watcher's enabled state doubles as the record of whether the page is on, so a repeated
  // show or hide does nothing.
  if (show == COrvexEventWatcher::IsEnabled()) return;
  // While the page is off it hears of no changes, so it must rebuild when shown again; on hiding,
  // a pending rebuild is dropped.
  m_stale = show;
  EnableUpdates(show);
}

void CMarloAnimationManagerDlg::EnableUpdates(bool on) {
  if (on)
    StartTimer();
  else
    StopTimer();
  COrvexEventWatcher::Enable(on);
  RegisterSink(on);
}

void CMarloAnimationManagerDlg::ArrangeControls() {
  // The resizer must move the placeholder first, as its rectangle is read below.
  m_Resize.Resize();
  if (m_treeDialog == nullptr || m_treeDialog->GetSafeHwnd() == nullptr) return;
  m_treeDialog->FitTreeToWindow();
  CRect place;
  m_placeholder.GetWindowRect(&place);
  // A child window is moved in its parent's client coordinates. With the page's client origin at
  // screen (200, 100), a placeholder at (210, 130)-(510, 530) becomes (10, 30)-(310, 430).
  ScreenToClient(&place);
  m_treeDialog->MoveWindow(&place, TRUE);
}

void CMarloAnimationManagerDlg::DestroyTreeDialog() {
  // The sink goes first, so that no core event reaches the page while its tree is being taken
  // down.
  RegisterSink(false);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_treeDialog != nullptr && m_treeDialog->GetSafeHwnd() != nullptr)
    m_treeDialog->DestroyWindow();
  // The window is destroyed before the object, while the derived class can still handle its last
  // messages. The pointer is then cleared for the null tests elsewhere.
  delete m_treeDialog;
  m_treeDialog = nullptr;
}

void CMarloAnimationManagerDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRefreshTimer) return;
  // A hidden page keeps its stale mark, so the change is not lost but waits for the first visible
  // tick.
  if (!IsWindowVisible() || !m_stale) return;
  // Cleared before the rebuild, so a change that arrives during it marks the page again for the
  // next tick. Fifty events between two ticks cost one rebuild.
  m_stale = false;
  if (m_treeDialog != nullptr) m_treeDialog->RebuildTree();
}

// ---- Messages

void CMarloAnimationManagerDlg::OnSize(UINT nType, int cx, int cy) {
  COrvexTabbedDockBarDialog::OnSize(nType, cx, cy);
  // Windows can send a size before the controls are bound, when there is no placeholder to
  // measure.
  if (m_placeholder.GetSafeHwnd() != nullptr) ArrangeControls();
}

void CMarloAnimationManagerDlg::OnClose() {
  m_stale = false;
  StopTimer();
  COrvexEventWatcher::Enable(false);
  RegisterSink(false);
  // Hands the message to the window's default procedure instead of the base class's handler.
  Default();
}

void CMarloAnimationManagerDlg::OnDestroy() {
  m_stale = false;
  StopTimer();
  COrvexEventWatcher::Enable(false);
  RegisterSink(false);
  // The tree dialog goes while the page's window still exists; Windows itself would destroy child
  // windows only after this message.
  DestroyTreeDialog();
  COrvexTabbedDockBarDialog::OnDestroy();
}

void CMarloAnimationManagerDlg::OnEntitiesClicked() {
  // The button checks are not touched here; OnTreeModeChanged sets them from the tree's mode when
  // its message comes.
  if (m_treeDialog != nullptr) m_treeDialog->SetTreeMode(CMarloEntityTreeDlg::kEntityMode);
}

void CMarloAnimationManagerDlg::OnChainsClicked() {
  if (m_treeDialog != nullptr) m_treeDialog->SetTreeMode(CMarloEntityTreeDlg::kIkChainMode);
}

BOOL CMarloAnimationManagerDlg::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return TRUE;
}

LRESULT CMarloAnimationManagerDlg::OnTreeModeChanged(WPARAM, LPARAM) {
  // The mode is read back from the tree, so the message parameters are not needed.
  if (m_treeDialog != nullptr) CheckModeButtons(m_treeDialog->GetTreeMode());
  return 0;
}

// ---- Core events

bool CMarloAnimationManagerDlg::SourceOfChange(const UUID& entityId,
                                               const CMarloEntity::eEntityType& type,
                                               unsigned& source) {
  const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
  // An empty handle leaves source untouched. Callers treat that as no change to show.
  if (!entity) return false;
  source = entity->SourceOfChange();
  return true;
}

void CMarloAnimationManagerDlg::OnEntityAnimated(const UUID&,
                                                 const CMarloEntity::eEntityType& type) {
  // Every view is listed anyway.
  if (type != CMarloEntity::View) MarkStale();
}

void CMarloAnimationManagerDlg::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkStale();
}

void CMarloAnimationManagerDlg::OnEntityPropertiesChanged(
    const UUID& entityId, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  unsigned source = 0;
  if (!SourceOfChange(entityId, type, source) || source == kIgnoredPropertiesSource) return;
  // Without the nested hierarchy a new parent moves no item, so there is nothing to rebuild.
  if (m_treeDialog == nullptr || !m_treeDialog->ShowsObjectHierarchy()) return;
  if (type != CMarloEntity::Object && type != CMarloEntity::Light) return;
  const auto* oldObject = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&oldProperties);
  const auto* newObject = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&newProperties);
  if (oldObject == nullptr || newObject == nullptr) return;
  // A new parent moves the item.
  if (oldObject->ParentUuid() != newObject->ParentUuid()) MarkStale();
}

void CMarloAnimationManagerDlg::OnEntityKeyframesChanged(const UUID& entityId,
                                                         const Marlo2SDK::IMarloKeyframes&,
                                                         const Marlo2SDK::IMarloKeyframes&,
                                                         const CMarloEntity::eEntityType& type) {
  // Keyframes affect the tree through its property rows, which only a tree with details has.
  if (m_treeDialog == nullptr || !m_treeDialog->ShowsEntityDetails()) return;
  unsigned source = 0;
  if (SourceOfChange(entityId, type, source) && source != kKeyframeEditorSource) MarkStale();
}

void CMarloAnimationManagerDlg::OnEntityConstraintsChanged(const UUID& entityId,
                                                           const Marlo2SDK::IMarloConstraints&,
                                                           const Marlo2SDK::IMarloConstraints&,
                                                           const CMarloEntity::eEntityType& type) {
  if (m_treeDialog == nullptr) return;
  // The chain mode also depends on constraints, since the image of a joint without a goal follows
  // its joint type.
  if (!m_treeDialog->ShowsEntityDetails() &&
      m_treeDialog->GetTreeMode() != CMarloEntityTreeDlg::kIkChainMode)
    return;
  unsigned source = 0;
  if (SourceOfChange(entityId, type, source) && source != kKeyframeEditorSource) MarkStale();
}

void CMarloAnimationManagerDlg::OnAddOrvexEntity(COrvexDoc&, const UUID&,
                                                 const CMarloEntity::eEntityType& type) {
  if (type != CMarloEntity::Object) MarkStale();
}

void CMarloAnimationManagerDlg::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                                    const CMarloEntity::eEntityType&) {
  MarkStale();
}

void CMarloAnimationManagerDlg::OnAnimatedEntityListChanged() { MarkStale(); }

void CMarloAnimationManagerDlg::OnActiveAnimationSetChanged(
    const Marlo2SDK::CMarloAnimations& oldSets, const Marlo2SDK::CMarloAnimations& newSets) {
  // Changes to the sets that leave the same one active do not touch the tree.
  if (oldSets.ActiveAnimation() != newSets.ActiveAnimation()) MarkStale();
}

void CMarloAnimationManagerDlg::OnDocumentChanged(const bool& setsMerged, const bool&) {
  // A document change that is not a merge of sets brings the tree back to entities; after a merge
  // the current mode stays.
  if (!setsMerged && m_treeDialog != nullptr)
    m_treeDialog->SetTreeMode(CMarloEntityTreeDlg::kEntityMode);
  MarkStale();
}

// ---- Host events

void CMarloAnimationManagerDlg::OnEndCommand(const COrvexCommand& command,
                                             const COrvexCommandContext& context, int result) {
  OnCommandFinished(command, context, result);
}

void CMarloAnimationManagerDlg::OnCommandFinished(const COrvexCommand& command,
                                                  const COrvexCommandContext&, int result) {
  // Grouping matters because a whole group can be shown as one item. The English name is compared,
  // so the test does not depend on the interface language.
  if (result == COrvexCommand::success &&
      CMarloEntityTreeDlg::IsGroupingCommand(command.EnglishCommandName()))
    MarkStale();
}

void CMarloAnimationManagerDlg::GroupTableEvent(group_event event, const COrvexGroupTable&, int,
                                                const XG_Group*) {
  if (event != group_sorted) MarkStale();
}
