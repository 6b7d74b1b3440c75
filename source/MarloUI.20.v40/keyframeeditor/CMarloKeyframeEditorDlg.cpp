/*
 * Runs the keyframe editor's window around a deferred refresh. Event handlers mostly just OR dirty
 * bits in through SetDirty; Refresh, called by the timer or directly when the window is shown,
 * takes the bits and rebuilds in a fixed order: tree, strip, then records and sections. The order
 * matters because the records are read from the selection in tree and strip, and the sections from
 * the records. Activate switches the timer and the event sinks with the window's visibility.
 * ShowKeyframes pushes a selection in from outside and raises m_pushDepth so that handlers testing
 * it ignore the echo.
 */
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>

#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "CZVKQvWindowState.h"
#include "CZVKString.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewProperties.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKRegistryKey.h"
#include "ZVKWindowHelpers.h"
#include "controls/CMarloFocusPreserver.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "keyframeeditor/CMarloKfpExpSection.h"
#include "keyframeeditor/CMarloTreeKfEditorSplitter.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloEntity;

const wchar_t CMarloKeyframeEditorDlg::kSettingsKey[] =
    L"Software\\Tarrow\\Marlo\\Version 2.0x64\\DialogSettings\\"
    L"C6643282-C1FF-4EE7-B43C-FF2ADA725782";
const wchar_t CMarloKeyframeEditorDlg::kShowOnlyAnimatedPropsValue[] = L"ShowOnlyAnimatedProps";
// Spelled "Dialog Settings" with a space, unlike the "DialogSettings" of kSettingsKey: the two are
// separate registry branches, and changing either string abandons what users have stored there.
const wchar_t CMarloKeyframeEditorDlg::kWindowStateKey[] =
    L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Dialog Settings\\KeyframeEditor";

namespace {

constexpr const wchar_t* kHelpTopic = L"keyframes.htm#Keyframe_Editor";

// The first tree rebuild of the process that leaves nothing selected selects
// what the strip shows (else the tree's first item), so that a first look at
// the editor shows something and a key clicked on the strip finds its entity
// selected.
bool g_treeRebuiltOnce = false;

// The entity item of an id: the entity-item map, else the lone document's
// item, which stands under the root outside the map.
HTREEITEM EntityItemOf(CMarloKeyframeEditorTreeDlg& pane, const GUID& id) {
  if (const HTREEITEM item = pane.EntityItem(id)) return item;
  CMarloTreeCtrl& tree = pane.Tree();
  for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item != nullptr;
       item = tree.GetNextSiblingItem(item)) {
    // The scan covers the root item's direct children alone, so an entity row nested deeper is
    // found through the map or not at all. A row without a record, or of another class, is passed
    // over.
    const auto* record = reinterpret_cast<const CMarloEntityTreeDlg::CTreeItemData*>(
        tree.GetItemData(item));
    if (record != nullptr && record->m_itemClass == CMarloEntityTreeDlg::CTreeItemData::kEntity &&
        record->m_entityId == id)
      return item;
  }
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMarloKeyframeEditorDlg, COrvexUiDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SIZING()
  ON_WM_MOVING()
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_HELPINFO()
  ON_MESSAGE(CMarloKeyframeEditorDlg::kSetTreeWidthMessage, &CMarloKeyframeEditorDlg::OnMessage9E3F)
END_MESSAGE_MAP()

// ---- Construction

CMarloKeyframeEditorDlg::CMarloKeyframeEditorDlg()
    : COrvexUiDialog(kTemplateId, nullptr),
      m_windowState(new CZVKQvWindowState(kWindowStateKey)),
      m_splitter(new CMarloTreeKfEditorSplitter(this)) {}

// The window has to be destroyed here, while the object is still of this class: OnDestroy saves
// the placement and the settings and uses m_windowState, the section UI and the tree pane, all of
// which are freed further down.
CMarloKeyframeEditorDlg::~CMarloKeyframeEditorDlg() {
  // WM_DESTROY still reaches this class's handler.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  // OnDestroy leaves this sink registered, so it is taken off here, before the members that its
  // handlers use are freed.
  RegisterSink(false);
  // The sections point into the records: they go first.
  if (m_sectionUi != nullptr) m_sectionUi->Release();
  m_sectionUi = nullptr;
  DeleteRecords();
  delete m_treePane;
  m_treePane = nullptr;
  if (m_keyframeDisplay != nullptr) m_keyframeDisplay->DeleteAllStrips();
  delete m_keyframeDisplay;
  m_keyframeDisplay = nullptr;
  delete m_splitter;
  m_splitter = nullptr;
  delete m_windowState;
  m_windowState = nullptr;
  m_sectionStatesById.RemoveAll();
  m_sectionStatesByKey.RemoveAll();
  m_markedEntities.RemoveAll();
}

// The strip is created without WS_VISIBLE and with a placeholder rectangle: OnInitDialog shows it
// and LayoutPanes gives it its real bounds. Returning -1 makes the creation of the window fail,
// and then no strip is made.
int CMarloKeyframeEditorDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (COrvexUiDialog::OnCreate(lpCreateStruct) == -1) return -1;
  m_keyframeDisplay = new CMarloKeyframeDisplayCtrl(this);
  m_keyframeDisplay->Create(WS_CHILD, CRect(0, 0, 100, 30), this, kKeyframeDisplayId);
  m_keyframeDisplay->SetHorizontalScrollMode(true);
  m_keyframeDisplay->ModifyStyle(WS_BORDER, 0);
  return 0;
}

BOOL CMarloKeyframeEditorDlg::OnInitDialog() {
  // The window keeps its own placement (the window state), not the host's.
  const UUID dialogId = m_dialogId;
  m_dialogId = UUID{};
  COrvexUiDialog::OnInitDialog();
  m_dialogId = dialogId;

  LoadSettings();
  {
    // The pane's dialog template is looked up in the current module's resources, so the plug-in's
    // module state has to be active while the pane is created. The braces end that state before
    // the rest of the method runs.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_treePane = new CMarloKeyframeEditorTreeDlg(this);
    m_treePane->Create(CMarloEntityTreeDlg::kTemplateId, this);
    m_treePane->ShowWindow(SW_SHOW);
    m_treePane->SetParent(this);
  }
  m_sectionUi = QvVukNewAutomaticUI(this, 2);
  if (m_sectionUi != nullptr) {
    const CZVKString blank = MarloUI().LocalizedString(kNoKeyframeSelectedText);
    m_sectionUi->EVF(L"SetTextWhenBlank", const_cast<wchar_t*>(blank.AsWide()));
  }
  if (m_keyframeDisplay != nullptr) m_keyframeDisplay->ShowWindow(SW_SHOW);

  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The width of the window's borders. OnSizing needs it because its rectangle is that of the
  // whole window, while the pane widths count client pixels.
  m_frameWidth = window.Width() - client.Width();
  // One third of the client width less 6 pixels: a client 606 wide gives the tree 200. It is taken
  // before the saved placement is restored, so it follows the size the dialog was created with.
  m_treeWidth = (client.Width() - 6) / 3;
  m_windowState->Restore(this, true);

  m_splitter->Create(this, kSplitterId);
  m_splitter->SetMaxPosition(kSplitterMaxPosition);
  m_splitter->SetPosition(m_treeWidth);
  m_splitter->SetLeadingEdgeColor(kSplitterEdgeColor);
  m_splitter->SetTrailingEdgeColor(kSplitterEdgeColor);

  m_refreshPending = 1;
  m_dirtyBits |= DirtyAll;
  COrvexEventWatcher::Register();
  COrvexEventWatcher::Enable(true);
  // Created hidden: nothing is heard until the window is shown, and the
  // panes are laid out when it is (measuring the strip needs the host's
  // drawing, which a window that was never shown does not need yet).
  Activate(false);
  if (IsWindowVisible()) LayoutPanes();
  Invalidate();
  return TRUE;
}

// ---- What other parts of the plug-in call

void CMarloKeyframeEditorDlg::SetDirty(bool pending, unsigned bits) {
  m_refreshPending = pending ? 1 : 0;
  if (pending)
    m_dirtyBits |= bits;
  else
    m_dirtyBits = 0;
}

void CMarloKeyframeEditorDlg::SetShowOnlyAnimatedProps(bool on) {
  if (ShowOnlyAnimatedProps() == on) return;
  m_showOnlyAnimatedProps = on ? 1 : 0;
  SetDirty(true, DirtyTree);
}

// The tree is marked dirty only when the flag really changes, but the sections are told to show
// their values again in either case, and at once instead of through the dirty bits.
void CMarloKeyframeEditorDlg::RestoreGeneralDefaults() {
  if (m_showOnlyAnimatedProps != 1) {
    m_showOnlyAnimatedProps = 1;
    SetDirty(true, DirtyTree);
  }
  if (m_sectionUi != nullptr) m_sectionUi->EVF(L"DisplayData", nullptr);
}

void CMarloKeyframeEditorDlg::RequestSectionRebuild() { SetDirty(true, DirtySections); }

// The section is looked up by its id in the current stack. The cast of a null result is null
// again, so nothing happens when the expression section is not there.
void CMarloKeyframeEditorDlg::CloseExpressionPopups() {
  const CQvVukExpandingSectionHolder* holder = SectionHolder();
  if (holder == nullptr) return;
  const GUID expressions =
      CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::kExpressions);
  if (auto* section = dynamic_cast<CMarloKfpExpSection*>(holder->FindSection(expressions)))
    section->CloseCompletionLists();
}

// Replaces the selection in three places, the tree rows, the strip's markers and the shared
// storage, and fires a single event once all three agree. The push depth is a counter, not a flag,
// so a nested call does not end the outer one's protection.
void CMarloKeyframeEditorDlg::ShowKeyframes(const XG_SimpleArray<const CData*>& items) {
  if (m_treePane == nullptr || m_keyframeDisplay == nullptr) return;
  ++m_pushDepth;
  const bool wasHidden = !IsWindowVisible();
  // Showing runs a full refresh at once.
  if (wasHidden) ShowWindow(SW_SHOW);
  CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
  // The strip and the storage are emptied up front because the loop only adds to them.
  m_keyframeDisplay->DeselectAllMarkers();
  storage.RemoveAll();
  bool first = true;
  for (int i = 0; i < items.Count(); ++i) {
    const CData* item = items[i];
    if (item == nullptr) continue;
    // The last argument is true for the first item that is not null, not for index 0: with a null
    // at index 0, the item at index 1 still counts as the first.
    m_treePane->SelectEntityItems(*item, item->m_propertyIds, first);
    first = false;
    const ZVKQvTimeline::CStrip* strip =
        m_keyframeDisplay->StripForEntityType(static_cast<int>(item->m_entityType));
    for (int t = 0; t < item->m_ticks.Count(); ++t) {
      m_keyframeDisplay->SelectMarker(item->m_ticks[t], strip->Uuid(), true);
      // A marker can stand for several entities keyed at the same tick, so the storage also has to
      // record which entity is meant.
      storage.Select(item->m_entityId, item->m_ticks[t], true);
    }
  }
  // This window's own echo is dropped by the push depth.
  MarloUI().UiEventMachine()->FireKeyframeSelectionChanged(storage);
  // Showing the window has already run a full refresh and then cleared the bits, all before the
  // selection above was made. The sections are marked again so that the next timer tick builds
  // them from the new selection.
  if (wasHidden) SetDirty(true, DirtySections);
  m_treePane->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  --m_pushDepth;
}

// ---- The refresh

bool CMarloKeyframeEditorDlg::SelectEntitiesOfStrip() {
  if (m_treePane == nullptr || m_keyframeDisplay == nullptr) return false;
  bool any = false;
  for (int s = 0; s < m_keyframeDisplay->StripCount(); ++s) {
    const ZVKQvTimeline::CStrip* strip = m_keyframeDisplay->GetStrip(s);
    // The loop conditions double as null tests: a null strip, or a marker without an id list, adds
    // nothing. An id whose row the tree does not list is skipped too, so the result stays false
    // when no row at all is found.
    for (int m = 0; strip != nullptr && m < strip->TickMarkers().Count(); ++m) {
      const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(strip->TickMarkers()[m]);
      for (int i = 0; ids != nullptr && i < ids->Count(); ++i) {
        const HTREEITEM item = EntityItemOf(*m_treePane, (*ids)[i]);
        if (item == nullptr) continue;
        m_treePane->Tree().SelectItem(item, TRUE);
        any = true;
      }
    }
  }
  return any;
}

void CMarloKeyframeEditorDlg::ForgetFirstTreeRebuild() { g_treeRebuiltOnce = false; }

// Repeated calls do not stack timers: a new one is set only while m_timerId is 0, and one is
// killed only when it is not. Without a window handle no timer starts and IsActive stays false,
// yet the sinks are switched all the same.
void CMarloKeyframeEditorDlg::Activate(bool on) {
  if (!on) {
    if (m_timerId != 0 && GetSafeHwnd() != nullptr) KillTimer(m_timerId);
    m_timerId = 0;
  } else if (m_timerId == 0 && GetSafeHwnd() != nullptr) {
    m_timerId = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
  }
  if (m_treePane != nullptr) m_treePane->RegisterSink(on);
  COrvexEventWatcher::Enable(on);
  RegisterSink(on);
}

void CMarloKeyframeEditorDlg::Refresh(bool forced) {
  if (m_refreshPending == 0 || !(forced || IsWindowVisible())) return;
  // The bits are copied and cleared before the work starts, so in a timer run whatever is
  // signalled while the strip or the sections are rebuilt stays pending for the next tick.
  // Clearing them at the end would lose it.
  unsigned bits = m_dirtyBits;
  SetDirty(false, 0);
  const CMarloFocusPreserver focus;

  bool selectFirst = false;
  if ((bits & DirtyTree) != 0 && m_treePane != nullptr) {
    m_treePane->RebuildTree();
    if (!g_treeRebuiltOnce) {
      g_treeRebuiltOnce = true;
      selectFirst = m_treePane->Tree().GetFirstSelectedItem() == nullptr;
    }
    // What the rebuild itself signalled is covered by this refresh.
    SetDirty(false, 0);
  }
  if ((bits & DirtyKeyframes) != 0) RebuildKeyframeDisplay();
  // After the strip: the first selection is what it shows.
  if (selectFirst) {
    if (!SelectEntitiesOfStrip()) m_treePane->SelectFirstItem();
    // Selecting rows this way runs no selection hook, so the section bit is added by hand; without
    // it the sections might not follow the selection just made.
    bits |= DirtySections;
  }
  if ((bits & DirtySections) != 0) {
    // The sections point into the records: they go before the records do.
    ClearSections();
    DeleteRecords();
    // Reads the selected rows and ticks, so it has to stand after the rebuild of tree and strip,
    // and before RebuildSections, which decides the sections from these records.
    RebuildRecords();
    RebuildSections();
    LayoutPanes();
    m_markedEntities.RemoveAll();
    CollectMarkedEntities();
  }
  // An equality, not a bit test: the values are shown again only when DirtyValues (8) stands
  // alone. With DirtySections added the bits are 12, and the whole stack has just been rebuilt
  // above.
  if (bits == DirtyValues && m_sectionUi != nullptr) m_sectionUi->EVF(L"DisplayData", nullptr);

  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  if (m_treePane != nullptr) m_treePane->Invalidate(TRUE);
}

// ---- Layout

CQvVukExpandingSectionHolder* CMarloKeyframeEditorDlg::SectionHolder() const {
  // Null comes back in three cases: there is no section UI, it has no window yet, or its window is
  // of another class. Callers use the result as their test for whether there is a stack to work
  // on.
  if (m_sectionUi == nullptr) return nullptr;
  return dynamic_cast<CQvVukExpandingSectionHolder*>(m_sectionUi->GetWnd());
}

void CMarloKeyframeEditorDlg::LayoutPanes() {
  CWnd* holder = SectionHolder();
  // OnSize can lead here before OnInitDialog has finished. The splitter object exists from the
  // constructor on, so its window handle is tested, whereas the other panes are tested as
  // pointers.
  if (m_splitter->GetSafeHwnd() == nullptr || m_treePane == nullptr || holder == nullptr ||
      m_keyframeDisplay == nullptr)
    return;
  // With a client of 600 by 400, the splitter at 200, a bar of 6 and an ideal strip height of 50,
  // the tree gets 200 by 400, the sections start at x 206 and get 394 by 350, and the strip stands
  // at (206, 352) with 392 by 48. The strip's height is asked for at the width it will really
  // have, w - 2, so the splitter's position must be known first.
  const int a = m_splitter->GetPosition();
  const int b = m_splitter->GetBarWidth();
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  m_treePane->MoveWindow(0, 0, a - client.left, h, TRUE);
  const int x = a + b;
  const int w = client.Width() - x;
  const int d = m_keyframeDisplay->GetIdealHeight(w - 2);
  holder->MoveWindow(x, 0, w, h - d, TRUE);
  m_keyframeDisplay->MoveWindow(x, h - d + 2, w - 2, d - 2, TRUE);
}

// ---- Messages

void CMarloKeyframeEditorDlg::OnSize(UINT nType, int cx, int cy) {
  COrvexUiDialog::OnSize(nType, cx, cy);
  // Sizes arriving before OnInitDialog has made the section UI are left to the base class. After
  // that the splitter settles first, because LayoutPanes reads its position.
  if (SectionHolder() == nullptr) return;
  m_splitter->RecalcLayout();
  LayoutPanes();
}

void CMarloKeyframeEditorDlg::OnSizing(UINT fwSide, LPRECT pRect) {
  COrvexUiDialog::OnSizing(fwSide, pRect);
  // With borders of 16 and a tree of 200 the least width is 16 + 200 + 86 = 302, so a drag to 250
  // is widened to 302. The limit grows with the tree, which keeps room for the sections beside it.
  const int minimumWidth = m_frameWidth + m_treeWidth + kMinimumSectionWidth;
  if (pRect->right - pRect->left < minimumWidth) pRect->right = pRect->left + minimumWidth;
  if (pRect->bottom - pRect->top < kMinimumHeight) pRect->bottom = pRect->top + kMinimumHeight;
}

void CMarloKeyframeEditorDlg::OnMoving(UINT fwSide, LPRECT pRect) {
  CloseExpressionPopups();
  COrvexUiDialog::OnMoving(fwSide, pRect);
}

void CMarloKeyframeEditorDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  COrvexUiDialog::OnShowWindow(bShow, nStatus);
  m_refreshPending = bShow ? 1 : 0;
  if (bShow) {
    m_dirtyBits |= DirtyAll;
    // Forced, because WM_SHOWWINDOW arrives before the window becomes visible: an unforced refresh
    // would find IsWindowVisible false and do nothing.
    Refresh(true);
    // Everything has just been rebuilt, so whatever the rebuild itself signalled is dropped
    // instead of costing a second full pass on the first timer tick.
    SetDirty(false, 0);
    LayoutPanes();
    Invalidate();
  } else {
    // Nothing is lost by forgetting the bits of a hidden window, since showing it sets DirtyAll
    // again.
    m_dirtyBits = 0;
    CloseExpressionPopups();
  }
  // Comes after the refresh when showing, so the timer and the sinks start on a window whose
  // contents are already built.
  Activate(bShow != FALSE);
  Marlo2SDK::MarloApp().SetMenuDirty();
}

void CMarloKeyframeEditorDlg::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer)
    Refresh(false);
  else
    COrvexUiDialog::OnTimer(id);
}

void CMarloKeyframeEditorDlg::OnClose() {
  CloseExpressionPopups();
  SetDirty(false, 0);
  // These steps match Activate(false) and run before the window is hidden. With m_timerId at 0,
  // the Activate(false) that follows from hiding finds no timer left to kill.
  if (m_timerId != 0) KillTimer(m_timerId);
  m_timerId = 0;
  if (m_treePane != nullptr) m_treePane->RegisterSink(false);
  COrvexEventWatcher::Enable(false);
  RegisterSink(false);
  // The dialog's Cancel: the window is hidden, not destroyed.
  Default();
  Marlo2SDK::MarloApp().SetMenuDirty();
}

void CMarloKeyframeEditorDlg::OnDestroy() {
  // The placement is read from the window, so it is saved while the handle still exists.
  m_windowState->Save(this);
  // The sections point into the records.
  if (m_sectionUi != nullptr) m_sectionUi->EVF(L"RemoveAllSections", nullptr);
  DeleteRecords();
  SaveSettings();
  {
    // MFC keeps its window handle maps per module state, so the pane's window is destroyed under
    // the same state it was created in. Only the window goes here; the pane object is deleted by
    // the destructor.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_treePane != nullptr && m_treePane->GetSafeHwnd() != nullptr) m_treePane->DestroyWindow();
  }
  if (m_timerId != 0) KillTimer(m_timerId);
  m_timerId = 0;
  COrvexUiDialog::OnDestroy();
}

BOOL CMarloKeyframeEditorDlg::OnEraseBkgnd(CDC* pDC) {
  // Around the panes, never over them.
  ZVKExcludeChildrenFromClip(m_hWnd, pDC->GetSafeHdc());
  // The clip region without the child windows is meant for this one call. It is removed right
  // after, so that later drawing in the same device context is not cut.
  const BOOL erased = COrvexUiDialog::OnEraseBkgnd(pDC);
  ::SelectClipRgn(pDC->GetSafeHdc(), nullptr);
  return erased;
}

BOOL CMarloKeyframeEditorDlg::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return TRUE;
}

LRESULT CMarloKeyframeEditorDlg::OnMessage9E3F(WPARAM wParam, LPARAM) {
  CRect client;
  GetClientRect(&client);
  int width = static_cast<int>(wParam);
  // The upper limit is applied first and the lower one second, so the tree's minimum wins in a
  // narrow window. In a client of 600 a request for 550 becomes 600 - 86 = 514; in a client of 150
  // it becomes 64 and then 80.
  if (width > client.Width() - kMinimumSectionWidth) width = client.Width() - kMinimumSectionWidth;
  if (width < kMinimumTreeWidth) width = kMinimumTreeWidth;
  m_treeWidth = width;
  // The tree width is the splitter's position: the panes follow the bar.
  m_splitter->SetPosition(m_treeWidth);
  // LayoutPanes takes the position back from the splitter, not from m_treeWidth, so SetPosition
  // has to come before it.
  LayoutPanes();
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  return 1;
}

// ---- Settings

void CMarloKeyframeEditorDlg::LoadSettings() {
  // A missing value counts as on, through the default of 1, and any stored value other than 0 is
  // reduced to 1.
  DWORD value = 1;
  ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kSettingsKey, kShowOnlyAnimatedPropsValue,
                                   value, 1);
  m_showOnlyAnimatedProps = value != 0 ? 1 : 0;
}

void CMarloKeyframeEditorDlg::SaveSettings() {
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kShowOnlyAnimatedPropsValue,
                             m_showOnlyAnimatedProps != 0 ? 1 : 0);
}

// ---- Core events

void CMarloKeyframeEditorDlg::MarkAllDirty() { SetDirty(true, DirtyAll); }

bool CMarloKeyframeEditorDlg::ChangedElsewhere(const UUID& entityId, int kind) {
  // When the id gives no handle the answer is false and the callers ignore the event. A deleted
  // entity is covered by OnDeleteOrvexEntity, which marks everything dirty without asking for a
  // handle.
  const Marlo2SDK::CMarloEntityHolder entity(entityId, static_cast<CMarloEntity::eEntityType>(kind));
  return !!entity && entity->SourceOfChange() != kKeyframeEditorSourceOfChange;
}

void CMarloKeyframeEditorDlg::OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloKeyframeEditorDlg::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

// Reacts to just three differences: 3-D tweening or the transform type of an object or light, and
// the spherical setting of a view. Other property changes and other kinds leave the editor as it
// is. The source of the change is not tested here, so an edit made in the editor's own sections
// also leads to a full rebuild.
void CMarloKeyframeEditorDlg::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  if (m_pushDepth > 0) return;
  switch (static_cast<int>(type)) {
    case CMarloEntity::Object:
    case CMarloEntity::Light: {
      const auto* before = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&oldProperties);
      const auto* after = dynamic_cast<const Marlo2SDK::IMarloObjectProperties*>(&newProperties);
      if (before == nullptr || after == nullptr) return;
      if (before->Tweening3dEnabled() != after->Tweening3dEnabled() ||
          before->TransformType() != after->TransformType())
        MarkAllDirty();
      break;
    }
    case CMarloEntity::View: {
      const auto* before = dynamic_cast<const Marlo2SDK::IMarloViewProperties*>(&oldProperties);
      const auto* after = dynamic_cast<const Marlo2SDK::IMarloViewProperties*>(&newProperties);
      if (before == nullptr || after == nullptr) return;
      if (before->Spherical() != after->Spherical()) MarkAllDirty();
      break;
    }
    default:
      break;
  }
}

void CMarloKeyframeEditorDlg::OnEntityKeyframesChanged(const UUID& entityId,
                                                       const Marlo2SDK::IMarloKeyframes&,
                                                       const Marlo2SDK::IMarloKeyframes&,
                                                       const CMarloEntity::eEntityType& type) {
  // Key changes committed by the editor's own sections carry its source number and stop here. For
  // the others the bits are 0xFFFF while only animated properties are shown, else 2 | 4 = 6, which
  // leaves the tree alone.
  if (m_pushDepth > 0 || !ChangedElsewhere(entityId, type)) return;
  // With only animated properties shown, a new or lost key changes the rows.
  SetDirty(true, ShowOnlyAnimatedProps() ? DirtyAll : DirtyKeyframes | DirtySections);
}

void CMarloKeyframeEditorDlg::OnEntityConstraintsChanged(const UUID& entityId,
                                                         const Marlo2SDK::IMarloConstraints&,
                                                         const Marlo2SDK::IMarloConstraints&,
                                                         const CMarloEntity::eEntityType& type) {
  if (m_pushDepth > 0 || !ChangedElsewhere(entityId, type)) return;
  MarkAllDirty();
}

// Marks the sections alone, so a changed expression rebuilds neither the tree nor the strip.
void CMarloKeyframeEditorDlg::OnEntityExpressionsChanged(const UUID& entityId,
                                                         const Marlo2SDK::IMarloExpressions&,
                                                         const Marlo2SDK::IMarloExpressions&,
                                                         const CMarloEntity::eEntityType& type) {
  if (m_pushDepth > 0 || !ChangedElsewhere(entityId, type)) return;
  SetDirty(true, DirtySections);
}

// Nothing is missed by skipping a new object: once it is selected, OnEntitySelectionChanged marks
// everything dirty.
void CMarloKeyframeEditorDlg::OnAddOrvexEntity(COrvexDoc&, const UUID&,
                                               const CMarloEntity::eEntityType& type) {
  // A new object is not selected yet, so the tree would not list it.
  if (type != CMarloEntity::Object) MarkAllDirty();
}

void CMarloKeyframeEditorDlg::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                                  const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloKeyframeEditorDlg::OnEntitySelectionChanged(const CMarloEntity::eEntityType&) {
  MarkAllDirty();
}

void CMarloKeyframeEditorDlg::OnAnimatedEntityListChanged() { MarkAllDirty(); }

void CMarloKeyframeEditorDlg::OnActiveAnimationSetChanged(
    const Marlo2SDK::CMarloAnimations& oldSets, const Marlo2SDK::CMarloAnimations& newSets) {
  // Only a switch to another active set counts; other differences between the two lists do not
  // cause a rebuild.
  if (oldSets.ActiveAnimation() != newSets.ActiveAnimation()) MarkAllDirty();
}

void CMarloKeyframeEditorDlg::OnDocumentChanged(const bool&, const bool&) { MarkAllDirty(); }

// ---- UI events

void CMarloKeyframeEditorDlg::OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) {
  if (m_pushDepth > 0) return;
  // The strip's markers are matched at once, while the storage is at hand; the sections wait for
  // the next refresh.
  if (m_keyframeDisplay != nullptr) m_keyframeDisplay->SelectMarkersOfKeyframeSelection(storage);
  SetDirty(true, DirtySections);
}

void CMarloKeyframeEditorDlg::OnUiSettingsChanged(const CMarloUiSettings& previous) {
  const CMarloUiSettings& now = *MarloUI().Settings();
  // The two tests are independent and their bits are ORed, so when both settings change the result
  // is still DirtyAll. A new digit count alone rebuilds the sections and spares the tree and the
  // strip.
  if (now.EditBoxDigits() != previous.EditBoxDigits()) SetDirty(true, DirtySections);
  if (now.RenderContentSelection() != previous.RenderContentSelection()) MarkAllDirty();
}

// ---- Host events

void CMarloKeyframeEditorDlg::OnEndCommand(const COrvexCommand& command,
                                           const COrvexCommandContext& context, int result) {
  OnCommandFinished(command, context, result);
}

void CMarloKeyframeEditorDlg::OnCommandFinished(const COrvexCommand& command,
                                                const COrvexCommandContext&, int result) {
  // A cancelled or failed command is ignored. The test uses the command's English name, so its
  // localized name plays no part.
  if (result == COrvexCommand::success &&
      CMarloEntityTreeDlg::IsGroupingCommand(command.EnglishCommandName()))
    MarkAllDirty();
}

void CMarloKeyframeEditorDlg::GroupTableEvent(group_event event, const COrvexGroupTable&, int,
                                              const XG_Group*) {
  // Every group event except a sort of the table marks the whole editor dirty.
  if (event != group_sorted) MarkAllDirty();
}
