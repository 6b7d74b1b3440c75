/*
 * Creates the graph, tree pane and buttons of the curve editor, keeps their layout and settings,
 * and turns events into deferred rebuilds. Core and host events that can alter rows or curves end
 * in SetDirty; Refresh later takes the collected bits, rebuilds the tree first, hands its selected
 * rows to BuildCurves, and copies range, tick and animate mode from the document. Range and cursor
 * changes skip this path and go straight to the graph. The graph object exists from construction,
 * but its window and the tree pane only from OnInitDialog, so code that can run earlier tests
 * handles and pointers first.
 */
#include "curveeditor/CMarloCurveEditorDlg.h"

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexDoc.h>
#include <mfc/AfxModuleState.h>

#include <cmath>

#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewProperties.h"
#include "ZVKRegistryKey.h"
#include "controls/CMarloFocusPreserver.h"
#include "curveeditor/CMarloCurveEditorTreeDlg.h"
#include "curveeditor/CMyCurveCtrl.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;

// Read in OnInitDialog and written in OnDestroy. A changed key or value name makes the editor open
// with its defaults instead of the user's stored layout.
const wchar_t CMarloCurveEditorDlg::kSettingsKey[] =
    L"Software\\Tarrow\\Marlo\\Version 2.0x64\\DialogSettings\\"
    L"C10CB558-FF37-4FD4-BC1A-19567874392C";
const wchar_t CMarloCurveEditorDlg::kTreeHiddenValue[] = L"TreeHidden";
const wchar_t CMarloCurveEditorDlg::kTreeSplitterPosValue[] = L"TreeSplitterPos";

namespace {

// Icons of the buttons.
enum : int {
  // The mode and tree buttons have an icon for each state, which UpdateControls swaps; zoom
  // extents has a single one, set once in InitButtons.
  kZoomExtentsIcon = 14101,
  kSelectModeIcon = 14102,
  kSelectModeCheckedIcon = 14103,
  kZoomModeIcon = 14104,
  kZoomModeCheckedIcon = 14105,
  kTreeHiddenIcon = 14106,
  kTreeShownIcon = 14107,
};
// The graph's zoom-mode cursor.
constexpr UINT kZoomCursor = 14108;
constexpr int kZoomCursorSize = 32;

// Tooltips and the Animate button's text (UI texts).
enum : UINT {
  kTreeTip = 8812,
  kZoomExtentsTip = 8813,
  kSelectModeTip = 8814,
  kZoomModeTip = 8815,
  kAnimateTip = 8816,
  kAnimateText = 8830,
};

// The graph's view: margins (left, top, right, bottom), the x limits (the
// upper one far enough to be none), no y limits, keys on whole ticks.
constexpr int kGraphMargins[] = {5, 5, 5, 15};
constexpr int kXFitToRange = 2;
constexpr double kNoLimit = 1e20;
constexpr double kSnapToTicks = 1.0;

// The view and settings properties that change which rows or curves exist.
bool ObjectCurvesDiffer(const Marlo2SDK::IMarloProperties& a,
                        const Marlo2SDK::IMarloProperties& b) {
  // Pointer casts give null on properties of another kind, where reference casts would throw; such
  // a pair counts as no difference and causes no rebuild.
  const auto* oldObject = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&a);
  const auto* newObject = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&b);
  if (oldObject == nullptr || newObject == nullptr) return false;
  return oldObject->Tweening3dEnabled() != newObject->Tweening3dEnabled() ||
         oldObject->TransformType() != newObject->TransformType();
}

bool ViewCurvesDiffer(const Marlo2SDK::IMarloProperties& a, const Marlo2SDK::IMarloProperties& b) {
  const auto* oldView = dynamic_cast<const Marlo2SDK::IMarloViewProperties*>(&a);
  const auto* newView = dynamic_cast<const Marlo2SDK::IMarloViewProperties*>(&b);
  return oldView != nullptr && newView != nullptr && oldView->Spherical() != newView->Spherical();
}

// Does nothing for a control whose window does not exist yet. Callers pass SW_SHOWNA so that
// showing the tree pane or splitter does not activate it.
void Show(CWnd& window, bool show, UINT shownFlag) {
  if (window.GetSafeHwnd() != nullptr) window.ShowWindow(show ? shownFlag : SW_HIDE);
}

}  // namespace

IMPLEMENT_DYNCREATE(CMarloCurveEditorDlg, CZVKQv_OrvexUiDockBarDialog)

BEGIN_MESSAGE_MAP(CMarloCurveEditorDlg, CZVKQv_OrvexUiDockBarDialog)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_HELPINFO()
ON_WM_DESTROY()
ON_BN_CLICKED(CMarloCurveEditorDlg::kTreeButtonId, &CMarloCurveEditorDlg::OnTreeButtonClicked)
ON_BN_CLICKED(CMarloCurveEditorDlg::kZoomExtentsButtonId,
              &CMarloCurveEditorDlg::OnZoomExtentsClicked)
ON_BN_CLICKED(CMarloCurveEditorDlg::kSelectModeButtonId, &CMarloCurveEditorDlg::OnSelectModeClicked)
ON_BN_CLICKED(CMarloCurveEditorDlg::kZoomModeButtonId, &CMarloCurveEditorDlg::OnZoomModeClicked)
ON_BN_CLICKED(CMarloCurveEditorDlg::kAnimateButtonId, &CMarloCurveEditorDlg::OnAnimateClicked)
END_MESSAGE_MAP()

// ---- Construction and creation

// The graph object exists from the start (the curves work on it); its
// window comes in OnInitDialog.
CMarloCurveEditorDlg::CMarloCurveEditorDlg()
    : CZVKQv_OrvexUiDockBarDialog(kTemplateId),
      CMarloCurveEditorCurves(new CMyCurveCtrl(this)),
      m_treeSplitter(this),
      m_graph(static_cast<CMyCurveCtrl*>(Graph())) {}

// The curve records are freed while the graph still exists. The destructor of
// CMarloCurveEditorCurves runs only after this body, when the graph is already deleted.
CMarloCurveEditorDlg::~CMarloCurveEditorDlg() {
  ClearCurveMap();
  delete m_graph;
  m_graph = nullptr;
  delete m_treePane;
  m_treePane = nullptr;
  // Entity handles go before the undo record, so that what their deletion commits still falls
  // inside the open record.
  for (int i = 0; i < m_dragEntities.Count(); ++i) delete m_dragEntities[i];
  m_dragEntities.Empty();
  // Deleting the handle commits; deleting a record scope ends its record.
  delete m_editDocument;
  m_editDocument = nullptr;
  delete m_editUndoRecord;
  m_editUndoRecord = nullptr;
  delete m_viewUndoRecord;
  m_viewUndoRecord = nullptr;
}

// Attaches the button members to the template's controls. Until this has run their handles are
// null, which is what UpdateControls, ArrangeControls and OnSize test through the tree button.
void CMarloCurveEditorDlg::DoDataExchange(CDataExchange* pDX) {
  CZVKQv_OrvexUiDockBarDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTreeButtonId, m_treeButton);
  DDX_Control(pDX, kZoomExtentsButtonId, m_zoomExtentsButton);
  DDX_Control(pDX, kSelectModeButtonId, m_selectModeButton);
  DDX_Control(pDX, kZoomModeButtonId, m_zoomModeButton);
  DDX_Control(pDX, kAnimateButtonId, m_animateButton);
}

// A result of -1 aborts the creation of the window, so the base's failure has to be passed on.
int CMarloCurveEditorDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CZVKQv_OrvexUiDockBarDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CMarloCurveEditorDlg::OnInitDialog() {
  // The window sits in a dock bar: no remembered placement of the host's.
  const UUID dialogId = m_dialogId;
  m_dialogId = UUID{};
  CZVKQv_OrvexUiDockBarDialog::OnInitDialog();
  // The id is blank only during the base call; later readers find the real one again.
  m_dialogId = dialogId;

  // Resources must come from this module and not from the host: the zoom cursor and the tree
  // pane's dialog template below are looked up through the state set here, which lasts to the end
  // of the function.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Has to come before the splitter gets its position and before UpdateControls, since both use
  // the loaded values.
  LoadDialogSettings();

  // The 100 by 100 rectangle is only a start; ArrangeControls gives the graph its real place when
  // the window is sized.
  m_graph->Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, CRect(0, 0, 100, 100), kGraphId);
  m_graph->SetMargins(kGraphMargins[0], kGraphMargins[1], kGraphMargins[2], kGraphMargins[3]);
  m_graph->SetFocus();
  m_graph->SetXFitMode(kXFitToRange);
  m_graph->SetXLimits(0.0, kNoLimit);
  m_graph->SetYLimits(kNoLimit, kNoLimit);
  m_graph->SetRangeStart(0.0);
  // Ticks count from 0, so an animation of 250 ticks ends at 249. This is a first value, which
  // SyncWithDocument replaces with the timeline's range.
  m_graph->SetRangeEnd(Marlo2SDK::MarloApp().AppSettings()->AnimationLengthInTicks() - 1);
  m_graph->SetSnapX(kSnapToTicks);
  m_graph->SetFixedGrid(true);
  m_graph->ShowAxisLabels(true);
  m_graph->ShowPositionCursor(true);
  m_graph->SetCurrentPosition(0.0);
  // A cursor loaded with LR_SHARED belongs to the system, so it must not be destroyed when the
  // window goes.
  m_graph->SetZoomCursor(static_cast<HCURSOR>(
      ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kZoomCursor), IMAGE_CURSOR,
                   kZoomCursorSize, kZoomCursorSize, LR_SHARED)));

  m_treePane = new CMarloCurveEditorTreeDlg(this);
  m_treePane->Create(CMarloEntityTreeDlg::kTemplateId, this);
  ::EnableScrollBar(m_treePane->GetSafeHwnd(), SB_BOTH, ESB_DISABLE_BOTH);
  ::ShowScrollBar(m_treePane->GetSafeHwnd(), SB_BOTH, FALSE);

  m_treeSplitter.Create(this, kSplitterId);
  // The limit is set before the stored position, so that the bar already knows it when it takes
  // that position.
  m_treeSplitter.SetMaxPosition(kSplitterMaxPosition);
  m_treeSplitter.SetPosition(m_splitterPosition);
  // A stored width outside the bar's limits is taken as the bar takes it.
  m_splitterPosition = m_treeSplitter.GetPosition();

  InitButtons();
  UpdateControls();

  // Passive until the dock bar shows the window.
  COrvexEventWatcher::Register();
  COrvexEventWatcher::Enable(true);
  // From here on the state equals that after EnableRefresh(false). The zero in m_timer matters:
  // EnableRefresh(true) starts a timer only when it finds none.
  KillTimer(m_timer);
  m_timer = 0;
  m_treePane->RegisterSink(false);
  COrvexEventWatcher::Enable(false);
  RegisterSink(false);
  return TRUE;
}

void CMarloCurveEditorDlg::InitButtons() {
  struct Look {
    CMarloThemeBitmapButton* button;
    UINT tip;
  };
  for (const Look& look :
       {Look{&m_treeButton, kTreeTip}, Look{&m_zoomExtentsButton, kZoomExtentsTip},
        Look{&m_selectModeButton, kSelectModeTip}, Look{&m_zoomModeButton, kZoomModeTip}}) {
    // The other three buttons change their icon with their state, so they get it from
    // UpdateControls, which OnInitDialog calls right after this.
    if (look.button == &m_zoomExtentsButton) look.button->SetIcon(kZoomExtentsIcon);
    look.button->SetTooltipText(MarloUI().LocalizedString(look.tip).AsWide());
    look.button->SetFlat(FALSE, TRUE);
    look.button->DrawBorder(TRUE, FALSE);
  }
  m_animateButton.SetColor(Marlo2SDK::MarloApp().AppSettings()->AnimationModeColor().ColorRef());
  m_animateButton.SetTooltipText(MarloUI().LocalizedString(kAnimateTip).AsWide(), TRUE);
  m_animateButton.SetWindowText(MarloUI().LocalizedString(kAnimateText).AsWide());
  m_animateButton.EnableWindow(TRUE);
}

// ---- What other parts of the plug-in call

void CMarloCurveEditorDlg::SetDirty(bool pending, unsigned bits) {
  // Bits add up until Refresh takes them: a call with 1 and then one with 2 leave 3, and a single
  // refresh serves both.
  if (pending)
    m_dirtyBits |= bits;
  else
    m_dirtyBits = 0;
  m_refreshPending = pending;
}

void CMarloCurveEditorDlg::SetDirty(bool pending, unsigned bits, bool) { SetDirty(pending, bits); }

// The flags are set before the timer starts, so the first tick after a showing finds both the tree
// and the curves dirty. A hiding also drops m_opening, so an opening that was not finished leaves
// no trace.
void CMarloCurveEditorDlg::ShowEditor(bool shown) {
  m_opening = shown;
  m_refreshPending = shown;
  m_dirtyBits = shown ? static_cast<unsigned>(kDirtyAll) : 0u;
  EnableRefresh(shown);
}

void CMarloCurveEditorDlg::MarkCurvesDirty() {
  // Adds only the curve bit, because a rebuild of the tree is not needed when merely its selection
  // changed. A tree bit that is already waiting stays.
  m_dirtyBits |= kDirtyCurves;
  m_refreshPending = true;
}

void CMarloCurveEditorDlg::EnableRefresh(bool on) {
  if (on) {
    // Repeated calls keep the running timer. Without a window none is started and m_timer stays 0,
    // so a later call can still start it.
    if (m_timer == 0 && GetSafeHwnd() != nullptr)
      m_timer = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
  } else {
    if (GetSafeHwnd() != nullptr) KillTimer(m_timer);
    m_timer = 0;
  }
  // The pane is null until OnInitDialog has made it.
  if (m_treePane != nullptr) m_treePane->RegisterSink(on);
  COrvexEventWatcher::Enable(on);
  RegisterSink(on);
}

// ---- The refresh

void CMarloCurveEditorDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kRefreshTimer) Refresh();
}

void CMarloCurveEditorDlg::Refresh() {
  // Leaves the bits and the pending flag alone when it cannot work yet, so the rebuild happens on
  // the first tick that finds the window visible.
  if (!m_refreshPending || GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  const unsigned bits = m_dirtyBits;
  // Flag and bits are cleared before the work, so anything marked dirty during the rebuild waits
  // for the next tick. Cleared afterwards, it would be lost.
  m_refreshPending = false;
  m_dirtyBits = 0;
  const CMarloFocusPreserver focus;
  unsigned work = bits;
  if ((bits & kDirtyTree) != 0 && m_treePane != nullptr) {
    // The tree comes before the curves because RebuildCurves reads the rows selected in it.
    m_treePane->RebuildTree();
    // Opened with nothing chosen in the tree: the curves of what it lists.
    if (m_opening) {
      // Cleared whether or not something is selected, so only the first tree rebuild after a
      // showing selects by itself. A selection the user empties later stays empty.
      m_opening = false;
      if (m_treePane->Tree().GetFirstSelectedItem() == nullptr && m_treePane->SelectListedEntities())
        work |= kDirtyCurves;
    }
  }
  // Tests work and not bits, since the selection made above can add the curve bit to a refresh
  // that was asked for the tree alone.
  if ((work & kDirtyCurves) != 0) RebuildCurves();
  SyncWithDocument();
}

void CMarloCurveEditorDlg::RebuildCurves() {
  // The list only borrows the rows, and each curve gets its own copy as its record, so the tree
  // may free its rows later. An empty list leaves the graph without curves.
  XG_SimpleArray<CTreeItemData*> rows;
  if (m_treePane != nullptr) m_treePane->CollectSelectedItemData(rows);
  BuildCurves(rows);
  // The number of curves may have changed, and the zoom extents button is enabled by it.
  UpdateControls();
}

void CMarloCurveEditorDlg::SyncWithDocument() {
  double start = 0, end = 0;
  // The temporary UI document lives until the end of this statement, long enough for the call to
  // fill both numbers.
  CMarloUiDocument().Properties()->GetTimelineTicks(start, end);
  m_graph->SetRangeStart(start);
  m_graph->SetRangeEnd(end);
  CMarloDocument document;
  m_graph->SetCurrentPosition(document.DocumentProperties()->CurrentTick());
  m_animateButton.m_pressed = document.DocumentProperties()->AnimateMode() ? 1 : 0;
  // The pressed state was written straight into the button's member, so a repaint has to be asked
  // for.
  Invalidate();
}

void CMarloCurveEditorDlg::UpdateControls() {
  if (m_treeButton.GetSafeHwnd() == nullptr) return;
  m_treeButton.SetCheck(m_treeHidden ? 1 : 0, TRUE);
  m_treeButton.SetIcon(m_treeHidden ? kTreeHiddenIcon : kTreeShownIcon);
  if (m_treePane != nullptr) Show(*m_treePane, !m_treeHidden, SW_SHOWNA);
  Show(m_treeSplitter, !m_treeHidden, SW_SHOWNA);
  m_zoomExtentsButton.EnableWindow(m_graph->CurveCount() > 0);
  // Both mode buttons follow this one flag, so exactly one of them is checked.
  const bool zoomMode = m_graph->IsZoomMode();
  m_zoomModeButton.SetCheck(zoomMode ? 1 : 0, TRUE);
  m_zoomModeButton.SetIcon(zoomMode ? kZoomModeCheckedIcon : kZoomModeIcon);
  m_selectModeButton.SetCheck(zoomMode ? 0 : 1, TRUE);
  m_selectModeButton.SetIcon(zoomMode ? kSelectModeIcon : kSelectModeCheckedIcon);
}

void CMarloCurveEditorDlg::ArrangeControls() {
  if (GetSafeHwnd() == nullptr || m_treeButton.GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  CWnd* const column[] = {&m_animateButton, &m_treeButton, &m_zoomExtentsButton,
                          &m_selectModeButton, &m_zoomModeButton};
  for (int i = 0; i < 5; ++i) {
    // With a pitch of 28 and a height of 26 the tops are 0, 28, 56, 84 and 112. In a client area
    // 120 high the fourth button ends at 110 and shows, while the fifth would end at 138 and is
    // hidden whole instead of being cut.
    const int top = kButtonPitch * i;
    column[i]->MoveWindow(width - kButtonWidth, top, kButtonWidth, kButtonHeight, TRUE);
    column[i]->ShowWindow(top + kButtonHeight > client.bottom ? SW_HIDE : SW_SHOW);
  }
  // The graph takes what is left between the splitter and the buttons. In a client area 600 wide
  // the buttons start at 530; with the tree at 150 and a bar of 4 the graph starts at 154 and is
  // 530 - 154 - 2 = 374 wide. With the tree hidden it starts at 0 and is 528 wide.
  const int left = m_treeHidden ? 0 : m_treeSplitter.GetPosition() + m_treeSplitter.GetBarWidth();
  const int treeWidth = m_treeHidden ? 0 : m_treeSplitter.GetPosition();
  CRect treeButton;
  // GetWindowRect answers in screen coordinates, so the rectangle is converted before its left
  // edge is used as a client position.
  m_treeButton.GetWindowRect(&treeButton);
  ScreenToClient(&treeButton);
  if (m_graph->GetSafeHwnd() != nullptr)
    m_graph->MoveWindow(left, 0, treeButton.left - left - kGraphButtonGap, height, TRUE);
  if (!m_treeHidden && m_treePane != nullptr && m_treePane->GetSafeHwnd() != nullptr)
    m_treePane->MoveWindow(0, 0, treeWidth, height, TRUE);
}

// ---- Settings

void CMarloCurveEditorDlg::LoadDialogSettings() {
  // A value that cannot be read is the default (written back when it can be).
  DWORD hidden = 0;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kSettingsKey, kTreeHiddenValue, hidden, 0);
  // Any nonzero value counts as hidden; SaveDialogSettings writes 0 or 1.
  m_treeHidden = hidden != 0;
  DWORD position = kDefaultSplitterPosition;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kSettingsKey, kTreeSplitterPosValue, position,
                                   kDefaultSplitterPosition);
  m_splitterPosition = static_cast<int>(position);
}

void CMarloCurveEditorDlg::SaveDialogSettings() {
  // The width is written only after the flag could be, so a failure at the first value leaves the
  // stored width as it was.
  if (ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kTreeHiddenValue,
                                 m_treeHidden ? 1 : 0))
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kTreeSplitterPosValue,
                               static_cast<DWORD>(m_splitterPosition));
}

// ---- Messages

BOOL CMarloCurveEditorDlg::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  // TRUE ends the handling of the message, so no default cursor replaces the arrow.
  return TRUE;
}

void CMarloCurveEditorDlg::OnSize(UINT nType, int cx, int cy) {
  CZVKQv_OrvexUiDockBarDialog::OnSize(nType, cx, cy);
  // Sizes can arrive during creation, before the buttons are attached.
  if (m_treeButton.GetSafeHwnd() == nullptr) return;
  // The splitter is laid out first because ArrangeControls reads its position.
  m_treeSplitter.RecalcLayout();
  ArrangeControls();
}

BOOL CMarloCurveEditorDlg::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return TRUE;
}

void CMarloCurveEditorDlg::OnDestroy() {
  // OnTreeButtonClicked moves the bar to 0 when it hides the tree. Reading the bar then would save
  // a width of 0, so the remembered width is kept.
  if (!m_treeHidden) m_splitterPosition = m_treeSplitter.GetPosition();
  SaveDialogSettings();
  if (m_treePane != nullptr && m_treePane->GetSafeHwnd() != nullptr) {
    // The pane's window was made under this module's state and is destroyed under it too. Its
    // object lives on until the destructor.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_treePane->DestroyWindow();
  }
  CZVKQv_OrvexUiDockBarDialog::OnDestroy();
}

void CMarloCurveEditorDlg::OnTreeButtonClicked() {
  // The flag still holds the old state here and flips below. A tree 220 wide is remembered as 220
  // while the bar goes to 0, and the next click puts the bar back at 220.
  if (m_treeHidden) {
    m_treeSplitter.SetPosition(m_splitterPosition);
  } else {
    m_splitterPosition = m_treeSplitter.GetPosition();
    m_treeSplitter.SetPosition(0);
  }
  m_treeHidden = !m_treeHidden;
  UpdateControls();
  ArrangeControls();
  // Like the handlers below, returns the keyboard focus from the button to the graph.
  m_graph->SetFocus();
}

void CMarloCurveEditorDlg::OnZoomExtentsClicked() {
  m_graph->ZoomExtents();
  m_graph->SetFocus();
}

void CMarloCurveEditorDlg::OnSelectModeClicked() {
  // There is no select mode of its own: it is zoom mode switched off.
  m_graph->SetZoomMode(false);
  UpdateControls();
  m_graph->SetFocus();
}

void CMarloCurveEditorDlg::OnZoomModeClicked() {
  m_graph->SetZoomMode(true);
  UpdateControls();
  m_graph->SetFocus();
}

void CMarloCurveEditorDlg::OnAnimateClicked() {
  // The button flipped its pressed flag on the press already.
  ++m_busyCount;
  CMarloUndoRecordScope record(static_cast<int>(kAnimateUndoText));
  // Made with new so that it can be deleted, and thereby commit, before record.End(). A local
  // handle would commit only at the closing brace, after the record had ended.
  auto* document = new CMarloDocument;
  document->DocumentProperties()->SetAnimateMode(m_animateButton.m_pressed != 0);
  --m_busyCount;
  delete document;
  record.End();
}

// ---- Core sink

bool CMarloCurveEditorDlg::SourceOfChange(const UUID& entityId,
                                          const CMarloEntity::eEntityType& type, unsigned& source) {
  // Without an entity the result is false and source stays untouched; callers then do nothing, so
  // an event for a vanished entity marks nothing dirty.
  const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
  if (!entity) return false;
  source = entity->SourceOfChange();
  return true;
}

void CMarloCurveEditorDlg::OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloCurveEditorDlg::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloCurveEditorDlg::OnEntityPropertiesChanged(
    const UUID& entityId, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  // Most property changes, such as a new value of a parameter that is not compared here, leave
  // rows and curves as they are. Only the compared settings lead to a rebuild, and the document
  // has its own handling.
  switch (type) {
    case CMarloEntity::Object:
    case CMarloEntity::Light:
      if (ObjectCurvesDiffer(oldProperties, newProperties)) MarkAllDirty();
      break;
    case CMarloEntity::View:
      if (ViewCurvesDiffer(oldProperties, newProperties)) MarkAllDirty();
      break;
    case CMarloEntity::Document:
      OnDocumentPropertiesChanged(entityId, oldProperties, newProperties);
      break;
    default:
      break;
  }
}

// The current tick and the animate mode shown follow the document's; neither
// makes the window dirty.
void CMarloCurveEditorDlg::OnDocumentPropertiesChanged(
    const UUID& entityId, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties) {
  // The kind says what the properties are.
  const auto* before = static_cast<const Marlo2SDK::IMarloDocumentProperties*>(&oldProperties);
  const auto* after = static_cast<const Marlo2SDK::IMarloDocumentProperties*>(&newProperties);
  if (before->CurrentTick() != after->CurrentTick()) {
    unsigned source = 0;
    // A tick that the editor's own cursor wrote comes back with its source code and is passed
    // over, since the graph already stands there.
    if (SourceOfChange(entityId, CMarloEntity::Document, source) && source != kSourceOfChange) {
      CMarloDocument document;
      m_graph->SetCurrentPosition(document.DocumentProperties()->CurrentTick());
    }
  }
  if (before->AnimateMode() != after->AnimateMode() && m_busyCount == 0) {
    m_animateButton.m_pressed = after->AnimateMode() ? 1 : 0;
    Invalidate();
  }
}

void CMarloCurveEditorDlg::MarkAllDirtyUnlessOwn(const UUID& entityId,
                                                 const CMarloEntity::eEntityType& type) {
  unsigned source = 0;
  // The editor's own writes come back as events as well. Rebuilding on them would throw away the
  // very curves the user is editing.
  if (SourceOfChange(entityId, type, source) && source != kSourceOfChange) MarkAllDirty();
}

void CMarloCurveEditorDlg::OnEntityKeyframesChanged(const UUID& entityId,
                                                    const Marlo2SDK::IMarloKeyframes&,
                                                    const Marlo2SDK::IMarloKeyframes&,
                                                    const CMarloEntity::eEntityType& type) {
  // The old and new keyframes are not compared; who made the change decides, here and in the next
  // two handlers.
  MarkAllDirtyUnlessOwn(entityId, type);
}

void CMarloCurveEditorDlg::OnEntityConstraintsChanged(const UUID& entityId,
                                                      const Marlo2SDK::IMarloConstraints&,
                                                      const Marlo2SDK::IMarloConstraints&,
                                                      const CMarloEntity::eEntityType& type) {
  MarkAllDirtyUnlessOwn(entityId, type);
}

void CMarloCurveEditorDlg::OnEntityExpressionsChanged(const UUID& entityId,
                                                      const Marlo2SDK::IMarloExpressions&,
                                                      const Marlo2SDK::IMarloExpressions&,
                                                      const CMarloEntity::eEntityType& type) {
  MarkAllDirtyUnlessOwn(entityId, type);
}

void CMarloCurveEditorDlg::OnAddOrvexEntity(COrvexDoc&, const UUID&,
                                            const CMarloEntity::eEntityType& type) {
  // A new object is never selected and animated yet.
  if (type != CMarloEntity::Object) MarkAllDirty();
}

void CMarloCurveEditorDlg::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                               const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloCurveEditorDlg::OnEntitySelectionChanged(const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloCurveEditorDlg::OnAnimatedEntityListChanged() { MarkAllDirty(); }

void CMarloCurveEditorDlg::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                                       const Marlo2SDK::CMarloAnimations& newSets) {
  // Other changes to the animation sets leave the shown keyframes alone; only a switch of the
  // active one needs a rebuild.
  if (oldSets.ActiveAnimation() != newSets.ActiveAnimation()) MarkAllDirty();
}

void CMarloCurveEditorDlg::OnSmoothScrubbingPositionChanged(const double&, const double& newTick) {
  if (m_busyCount > 0) return;
  // Smooth scrubbing gives fractions of a tick, while the graph's cursor stands on whole ones.
  // Halves go up: 12.4 becomes 12 and 12.5 becomes 13.
  m_graph->SetCurrentPosition(std::floor(newTick + 0.5));
}

void CMarloCurveEditorDlg::OnDocumentChanged(const bool&, const bool&) { MarkAllDirty(); }

// ---- UI sink

void CMarloCurveEditorDlg::OnUiDocumentDataChanged(CMarloUiDocument&, CMarloUiDocument& now) {
  // Compares the whole value and does not test a bit, so a change that carries further flags
  // besides 64 is still followed. The new range goes to the graph at once and makes nothing dirty,
  // as the curves themselves stay the same.
  if (now.ChangeFlags() == kSourceOfChange) return;
  double start = 0, end = 0;
  now.Properties()->GetTimelineTicks(start, end);
  m_graph->SetRangeStart(start);
  m_graph->SetRangeEnd(end);
}

void CMarloCurveEditorDlg::OnUiSettingsChanged(const CMarloUiSettings& previous) {
  // The event brings only the previous settings, so they are compared with the current ones.
  if (previous.RenderContentSelection() != MarloUI().Settings()->RenderContentSelection())
    MarkAllDirty();
}

// ---- Host events

void CMarloCurveEditorDlg::OnEndCommand(const COrvexCommand& command,
                                        const COrvexCommandContext& context, int result) {
  OnCommandFinished(command, context, result);
}

void CMarloCurveEditorDlg::OnCommandFinished(const COrvexCommand& command,
                                             const COrvexCommandContext&, int result) {
  // The English name is passed because it does not depend on the language of the user interface. A
  // command that did not succeed marks nothing.
  if (result == COrvexCommand::success &&
      CMarloEntityTreeDlg::IsGroupingCommand(command.EnglishCommandName()))
    MarkAllDirty();
}

void CMarloCurveEditorDlg::GroupTableEvent(group_event event, const COrvexGroupTable&, int,
                                           const XG_Group*) {
  // Sorting only reorders the table and leaves the groups' content alone; every other event may
  // change what the tree lists.
  if (event != group_sorted) MarkAllDirty();
}
