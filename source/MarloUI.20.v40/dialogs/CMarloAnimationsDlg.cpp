/*
 * Lists the animation sets and lets a person create, duplicate, delete, rename and activate them.
 * Operations go through one CMarloAnimations object that Sets() creates on first use, and FillList
 * then rebuilds the rows from it, so the list is only a view. A row carries the checksum of its
 * set's GUID instead of the id, and SetOfRow and RowOfSet translate between the two. Buttons and
 * context menu share the row functions, except that the rename button opens a dialog and the menu
 * an in-place editor. Cancel calls UndoModification on the shared object.
 */
#include "dialogs/CMarloAnimationsDlg.h"

#include <mfc/AfxModuleState.h>

#include <algorithm>

#include "CMarloApp.h"
#include "CMarloListCtrlX.h"
#include "ZVKHelpers.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"

namespace {

using Marlo2SDK::CMarloAnimations;

// Texts: the undo record, the rename dialog, the refusals, the buttons'
// tooltips and the context menu, the default and copy names.
constexpr int kUndoText = 9300;
constexpr int kRenameCaptionText = 9301;
constexpr int kRenamePromptText = 9302;
constexpr int kEmptyNameText = 9303;
constexpr int kNameTakenText = 9304;
constexpr int kNewTip = 9305;
constexpr int kRenameTip = 9306;
constexpr int kDeleteTip = 9307;
constexpr int kDuplicateTip = 9308;
constexpr int kDefaultNameText = 9309;
constexpr int kCopyText = 9310;
constexpr int kSetActiveTip = 9311;
constexpr int kRenameMenuText = 9312;

// The buttons' icons.
constexpr int kNewIcon = 421;
constexpr int kDeleteIcon = 422;
constexpr int kRenameIcon = 423;
constexpr int kDuplicateIcon = 424;
constexpr int kSetActiveIcon = 14124;

constexpr int kMarkerSize = 16;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

}  // namespace

// ---- Naming rules

bool FindAnimationSetByName(CMarloAnimations& sets, const wchar_t* name, GUID& id) {
  // The enumeration position lives in the sets object, so it must be rewound first, and this
  // search must not run inside another walk over the same object.
  sets.ResetAnimationEnumerator();
  GUID each = GUID();
  CZVKString eachName;
  while (sets.GetNextAnimation(each, eachName)) {
    if (eachName.EqualsNoCase(name)) {
      id = each;
      return true;
    }
  }
  return false;
}

// Counts up from the given number until a name is free, comparing without case. With the text
// "Set", number 3 and the names "Set 3" and "set 4" taken, the result is "Set 5".
CZVKString FreeDefaultAnimationSetName(CMarloAnimations& sets, int number) {
  const CZVKString text = Text(kDefaultNameText);
  CZVKString name;
  GUID taken = GUID();
  for (;; ++number) {
    name.Format(L"%ls %d", text.AsWide(), number);
    if (!FindAnimationSetByName(sets, name.AsWide(), taken)) return name;
  }
}

// The first copy gets no number; counting starts at 2. With base "Walk" and copy text "Copy", the
// names tried are "Walk - Copy", "Walk - Copy (2)", "Walk - Copy (3)". Copying a copy appends the
// text again, giving "Walk - Copy - Copy".
CZVKString FreeCopyAnimationSetName(CMarloAnimations& sets, const CZVKString& base) {
  const CZVKString copy = Text(kCopyText);
  CZVKString name;
  name.Format(L"%ls - %ls", base.AsWide(), copy.AsWide());
  GUID taken = GUID();
  for (int k = 2; FindAnimationSetByName(sets, name.AsWide(), taken); ++k)
    name.Format(L"%ls - %ls (%d)", base.AsWide(), copy.AsWide(), k);
  return name;
}

// ---- CMarloAnimationsDlg

// Its base keeps no run-time class of its own; the host dialog's stands in.
IMPLEMENT_DYNAMIC(CMarloAnimationsDlg, COrvexUiDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CMarloAnimationsDlg, CMarloDialog)
  ON_BN_CLICKED(CMarloAnimationsDlg::kNewButton, &CMarloAnimationsDlg::OnNewButton)
  ON_BN_CLICKED(CMarloAnimationsDlg::kDeleteButton, &CMarloAnimationsDlg::OnDeleteButton)
  ON_BN_CLICKED(CMarloAnimationsDlg::kRenameButton, &CMarloAnimationsDlg::OnRenameButton)
  ON_BN_CLICKED(CMarloAnimationsDlg::kSetActiveButton, &CMarloAnimationsDlg::OnSetActiveButton)
  ON_BN_CLICKED(CMarloAnimationsDlg::kDuplicateButton, &CMarloAnimationsDlg::OnDuplicateButton)
  ON_CONTROL(1, CMarloAnimationsDlg::kSetList, &CMarloAnimationsDlg::OnListCommand)
  ON_NOTIFY(LVN_ENDLABELEDITW, CMarloAnimationsDlg::kSetList, &CMarloAnimationsDlg::OnEndLabelEdit)
  // The in-place editor names itself in its notice.
  ON_NOTIFY(LVN_ENDLABELEDITW, CMarloAnimationsDlg::kInPlaceEditor, &CMarloAnimationsDlg::OnEndLabelEdit)
  ON_NOTIFY(LVN_ITEMCHANGED, CMarloAnimationsDlg::kSetList, &CMarloAnimationsDlg::OnListItemChanged)
  ON_NOTIFY(NM_CLICK, CMarloAnimationsDlg::kSetList, &CMarloAnimationsDlg::OnListClick)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()
// clang-format on

CMarloAnimationsDlg::CMarloAnimationsDlg(CWnd* parent) : CMarloDialog(kTemplateId, parent) {}

CMarloAnimationsDlg::~CMarloAnimationsDlg() {
  delete m_sets;
  m_sets = nullptr;
}

void CMarloAnimationsDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"animation_manager.htm#MarloAnimationSets_command");
}

void CMarloAnimationsDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kNewButton, m_newButton);
  DDX_Control(pDX, kRenameButton, m_renameButton);
  DDX_Control(pDX, kDeleteButton, m_deleteButton);
  DDX_Control(pDX, kDuplicateButton, m_duplicateButton);
  DDX_Control(pDX, kSetActiveButton, m_setActiveButton);
  DDX_Control(pDX, kSetList, m_list);
}

BOOL CMarloAnimationsDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  Sets();
  {
    // The switch is confined to this block: resources are looked up in the plug-in's module while
    // the icons load, and FillList below runs under the caller's state again.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Starts empty and grows by four; the marker added next becomes the first image, the one
    // FillList picks with state index 1.
    m_stateImages.Create(kMarkerSize, kMarkerSize, ILC_COLOR32, 0, 4);
    if (HICON marker = LoadModuleIcon(kActiveMarkerIcon, kMarkerSize, kMarkerSize))
      m_stateImages.Add(marker);
    m_list.SetImageList(&m_stateImages, LVSIL_STATE);

    const struct {
      CMarloThemeBitmapButton* button;
      int icon;
      int tip;
    } looks[] = {{&m_newButton, kNewIcon, kNewTip},
                 {&m_duplicateButton, kDuplicateIcon, kDuplicateTip},
                 {&m_deleteButton, kDeleteIcon, kDeleteTip},
                 {&m_renameButton, kRenameIcon, kRenameTip},
                 {&m_setActiveButton, kSetActiveIcon, kSetActiveTip}};
    for (const auto& look : looks) {
      look.button->SetIcon(look.icon);
      look.button->SetTooltipText(Text(look.tip).AsWide());
    }
  }
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
  FillList();
  return TRUE;
}

// Undoes through the sets object, so it must run while that object still exists; the base OnCancel
// is not called, as EndDialog closes the modal dialog directly.
void CMarloAnimationsDlg::OnCancel() {
  Sets().UndoModification();
  EndDialog(IDCANCEL);
}

// ---- The working copy and the list

CMarloAnimations& CMarloAnimationsDlg::Sets() {
  // Later calls return the same object, so each operation sees the changes made before it. The
  // undo record spans just the construction.
  if (m_sets == nullptr) {
    CMarloUndoRecordScope record(kUndoText);
    m_sets = new CMarloAnimations();
  }
  return *m_sets;
}

void CMarloAnimationsDlg::FillList() {
  m_list.DeleteAllItems();
  CMarloAnimations& sets = Sets();
  // Item data has room for a number but not for a 16-byte GUID, so rows store a 32-bit checksum
  // and the active set is found by comparing checksums.
  const DWORD activeCrc = ZVKUuidCrc(sets.ActiveAnimation());
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) {
    const int row = m_list.InsertItem(m_list.GetItemCount(), name.AsWide());
    if (row >= 0) m_list.SetItemData(row, ZVKUuidCrc(id));
  }
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (static_cast<DWORD>(m_list.GetItemData(row)) != activeCrc) continue;
    // State image numbers are one-based: 1 is the marker, and rows left at 0 show none. Because
    // the active row is selected here, an earlier selection is lost, and callers that want another
    // row must select it afterwards.
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(1),
                        LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
    break;
  }
  m_lastSelectedRow = SelectedRow();
  UpdateButtons();
}

void CMarloAnimationsDlg::UpdateButtons() {
  const int rows = m_list.GetItemCount();
  const BOOL selected = SelectedRow() >= 0 ? TRUE : FALSE;
  m_newButton.EnableWindow(TRUE);
  m_renameButton.EnableWindow(selected);
  m_duplicateButton.EnableWindow(selected);
  m_setActiveButton.EnableWindow(selected);
  // At least one set has to remain, so deleting needs two or more rows. The context menu keeps the
  // same rule by leaving out its delete entry.
  m_deleteButton.EnableWindow(selected && rows > 1 ? TRUE : FALSE);
}

int CMarloAnimationsDlg::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CMarloAnimationsDlg::SelectRow(int row) {
  if (row < 0 || row >= m_list.GetItemCount()) return;
  for (int other = 0; other < m_list.GetItemCount(); ++other) {
    if (other != row) m_list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(row, FALSE);
}

int CMarloAnimationsDlg::RowOfSet(const GUID& id) const {
  const DWORD crc = ZVKUuidCrc(id);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (static_cast<DWORD>(m_list.GetItemData(row)) == crc) return row;
  }
  return -1;
}

bool CMarloAnimationsDlg::IsActiveRow(int row) {
  return row >= 0 && row < m_list.GetItemCount() &&
         static_cast<DWORD>(m_list.GetItemData(row)) == ZVKUuidCrc(Sets().ActiveAnimation());
}

// Walks the sets until one has the checksum stored in the row. After a failed walk id and name may
// hold the values of some other set, so callers must use them only when this returns true.
bool CMarloAnimationsDlg::SetOfRow(int row, GUID& id, CZVKString& name) {
  if (row < 0 || row >= m_list.GetItemCount()) return false;
  const DWORD crc = static_cast<DWORD>(m_list.GetItemData(row));
  CMarloAnimations& sets = Sets();
  sets.ResetAnimationEnumerator();
  while (sets.GetNextAnimation(id, name)) {
    if (ZVKUuidCrc(id) == crc) return true;
  }
  return false;
}

// Unlike FindAnimationSetByName, this skips the set being renamed, so a change of case alone,
// "walk" to "Walk", is allowed.
bool CMarloAnimationsDlg::IsNameOfAnotherSet(const CZVKString& name, const GUID& id) {
  CMarloAnimations& sets = Sets();
  sets.ResetAnimationEnumerator();
  GUID each = GUID();
  CZVKString eachName;
  while (sets.GetNextAnimation(each, eachName)) {
    if (!IsEqualGUID(each, id) && eachName.EqualsNoCase(name.AsWide())) return true;
  }
  return false;
}

void CMarloAnimationsDlg::ShowMessage(int textId) {
  ::MessageBoxW(GetSafeHwnd(), Text(textId).AsWide(), L"Marlo", MB_OK);
}

// ---- Operations

void CMarloAnimationsDlg::OnNewButton() {
  int number = 0;
  {
    // The running counter lives with the UI's data of the active document.
    CMarloUiDocument uiDocument;
    number = uiDocument.NextAnimationSetNumber();
  }
  CMarloAnimations& sets = Sets();
  const CZVKString name = FreeDefaultAnimationSetName(sets, number);
  const GUID id = sets.AddAnimation(name.AsWide(), GUID());
  FillList();
  SelectRow(RowOfSet(id));
}

void CMarloAnimationsDlg::OnDuplicateButton() { DuplicateRow(SelectedRow()); }

void CMarloAnimationsDlg::DuplicateRow(int row) {
  GUID source = GUID();
  CZVKString base;
  if (!SetOfRow(row, source, base)) return;
  CMarloAnimations& sets = Sets();
  const CZVKString name = FreeCopyAnimationSetName(sets, base);
  // Opened before both calls, so adding the set and copying its contents fall into one undo
  // record.
  CMarloUndoRecordScope record(kUndoText);
  const GUID copy = sets.AddAnimation(name.AsWide(), GUID());
  sets.DuplicateAnimation(source, copy);
  FillList();
  const int copyRow = RowOfSet(copy);
  SelectRow(copyRow);
  m_lastSelectedRow = copyRow;
}

void CMarloAnimationsDlg::OnDeleteButton() { DeleteRow(SelectedRow()); }

void CMarloAnimationsDlg::DeleteRow(int row) {
  if (row < 0) return;
  CMarloUndoRecordScope record(kUndoText);
  GUID id = GUID();
  CZVKString name;
  if (SetOfRow(row, id, name)) Sets().DeleteAnimation(id);
  FillList();
}

void CMarloAnimationsDlg::OnSetActiveButton() { ActivateRow(SelectedRow()); }

void CMarloAnimationsDlg::ActivateRow(int row) {
  // For an already active set this returns before the undo record opens, so no record is made for
  // a change that does nothing.
  if (row < 0 || IsActiveRow(row)) return;
  CMarloUndoRecordScope record(kUndoText);
  GUID id = GUID();
  CZVKString name;
  if (SetOfRow(row, id, name)) Sets().SetActiveAnimation(id);
  FillList();
}

void CMarloAnimationsDlg::OnRenameButton() {
  const int row = SelectedRow();
  GUID id = GUID();
  CZVKString name;
  if (!SetOfRow(row, id, name)) return;
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  // Seeded with the current name and then with each refused entry, so the person corrects the text
  // instead of starting over.
  CZVKString typed = name;
  for (;;) {
    CMarloStringEditDlg edit(this);
    edit.SetCaption(Text(kRenameCaptionText));
    edit.SetPrompt(Text(kRenamePromptText));
    edit.SetText(typed);
    if (edit.DoModal() != IDOK) return;
    typed = edit.Text();
    if (typed.Length() == 0) {
      ShowMessage(kEmptyNameText);
    } else if (IsNameOfAnotherSet(typed, id)) {
      ShowMessage(kNameTakenText);
    } else {
      break;
    }
  }
  Sets().RenameAnimation(id, typed.AsWide());
  FillList();
  SelectRow(row);
}

// Places a one-line editor over the label; nothing is renamed here. The typed text comes back as
// an LVN_ENDLABELEDITW notice under the id kInPlaceEditor, which the message map sends to
// OnEndLabelEdit.
void CMarloAnimationsDlg::BeginInPlaceRename(int row) {
  if (row < 0 || row >= m_list.GetItemCount()) return;
  CRect label;
  m_list.GetItemRect(row, &label, LVIR_LABEL);
  CRect client;
  m_list.GetClientRect(&client);
  label.right = std::min(label.right, client.right);
  auto* editor = new CZVKListEditItem(row, 0, m_list.GetItemText(row, 0));
  // Once it has a window the editor deletes itself when the window goes.
  if (!editor->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, label, &m_list,
                      kInPlaceEditor))
    delete editor;
}

void CMarloAnimationsDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  // The list never takes the text itself: a rename refills it.
  *pResult = 0;
  const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR);
  // A null text means the edit was cancelled.
  if (info->item.pszText == nullptr) return;
  const int row = info->item.iItem;
  GUID id = GUID();
  CZVKString name;
  if (!SetOfRow(row, id, name)) return;
  const CZVKString typed(info->item.pszText);
  if (typed.Length() == 0) {
    ShowMessage(kEmptyNameText);
    return;
  }
  // The same name in any case ends the edit quietly. This also keeps the set's own name from being
  // reported as taken by the search below.
  if (typed.EqualsNoCase(name.AsWide())) return;
  GUID taken = GUID();
  if (FindAnimationSetByName(Sets(), typed.AsWide(), taken)) {
    ShowMessage(kNameTakenText);
    return;
  }
  Sets().RenameAnimation(id, typed.AsWide());
  FillList();
  SelectRow(row);
  m_lastSelectedRow = row;
}

// ---- The list's notices and the context menu

void CMarloAnimationsDlg::OnListItemChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  UpdateButtons();
}

// Two list commands on one row start an in-place rename: the first stores the row, the next finds
// it unchanged. Going from row 0 to row 2 stores 2, and only another command with row 2 selected
// opens the editor.
void CMarloAnimationsDlg::OnListCommand() {
  UpdateButtons();
  const int row = SelectedRow();
  if (row >= 0 && row == m_lastSelectedRow)
    BeginInPlaceRename(row);
  else
    m_lastSelectedRow = row;
}

void CMarloAnimationsDlg::OnListClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint point;
  ::GetCursorPos(&point);
  m_list.ScreenToClient(&point);
  UINT flags = 0;
  const int row = m_list.HitTest(point, &flags);
  // Only a hit on the state image activates the set; a click on the label does not.
  if (row >= 0 && (flags & LVHT_ONITEMSTATEICON) != 0) ActivateRow(row);
}

void CMarloAnimationsDlg::OnContextMenu(CWnd*, CPoint point) {
  CPoint client = point;
  m_list.ScreenToClient(&client);
  UINT flags = 0;
  const int row = m_list.HitTest(client, &flags);
  // The commands act on the row under the pointer, which need not be the selected one; off the
  // rows no menu opens.
  if (row < 0) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  if (!IsActiveRow(row)) menu.AppendMenu(MF_STRING, kMenuSetActive, Text(kSetActiveTip).AsWide());
  menu.AppendMenu(MF_STRING, kMenuRename, Text(kRenameMenuText).AsWide());
  menu.AppendMenu(MF_STRING, kMenuDuplicate, Text(kDuplicateTip).AsWide());
  if (m_list.GetItemCount() > 1) menu.AppendMenu(MF_STRING, kMenuDelete, Text(kDeleteTip).AsWide());
  // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 when the menu is dismissed,
  // so no WM_COMMAND handlers are needed; 0 falls to the default case.
  const int chosen = static_cast<int>(menu.TrackPopupMenu(
      TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, this));
  switch (chosen) {
    case kMenuSetActive:
      ActivateRow(row);
      break;
    case kMenuRename:
      BeginInPlaceRename(row);
      break;
    case kMenuDuplicate:
      DuplicateRow(row);
      break;
    case kMenuDelete:
      DeleteRow(row);
      break;
    default:
      break;
  }
}
