/*
 * Lists the current view's constraints and lets the user add, remove and edit them. FillList
 * creates one row per constraint whose target is found and attaches a heap copy of the
 * constraint's id; RowConstraint reads that id back for editing and removal, and OnListDeleteItem
 * frees it. Cell edits arrive as item-changed notifications and go to ApplyCellText. The list
 * sends the same notifications when the code itself writes cells, so m_filling has to be set
 * during such writes. Adding goes through scripted commands that work on the active view.
 */
#include "panels/CMarloViewPropertiesConstraintSection.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <COrvexView.h>
#include <XG_Viewport.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "panels/CMarloExpandingSection.h"
#include "panels/CMarloViewDockBarCustomSectionManager.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloViewConstraint;
using Marlo2SDK::IMarloViewConstraints;
using Section = CMarloViewPropertiesConstraintSection;

constexpr int kButtonIconSize = 16;
// The header: help only.
constexpr int kHeaderButtons = 1;

// A length as the list shows it: "%.3f" in the classic number format.
CString LengthText(double length) {
  std::wostringstream text;
  // The classic locale fixes the decimal point whatever the user's regional settings, so 2.5 is
  // shown as 2.500 and ParseLength can read it back.
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(3) << length;
  return text.str().c_str();
}

// The text as a number in the classic format; 0 when it starts with none.
double ParseLength(const wchar_t* text) {
  std::wistringstream in(text != nullptr ? text : L"");
  in.imbue(std::locale::classic());
  double value = 0.0;
  // Reading stops at the first character that does not fit a number: "12.5 mm" gives 12.5, while
  // "abc", an empty text and null give 0.
  if (!(in >> value)) return 0.0;
  return value;
}

}  // namespace

const GUID CMarloViewPropertiesConstraintSection::kLookAlongType = kMarloViewLookAlongPath;

// The order is that of the Add menu: entry n stands for row n - 1 here. The separator in
// OnAddClicked is placed by index, so inserting a row shifts what it divides.
const Section::Kind CMarloViewPropertiesConstraintSection::kKinds[kKindCount] = {
    {kMarloViewLookAlongPath, 2504, L"! _MarloConstrainViewportLookAlong"},
    {kMarloViewCameraToPivot, 2503, L"! _MarloConstrainViewportCameraToObjectPivot"},
    {kMarloViewCameraToPath, 2505, L"! _MarloConstrainViewportCameraToPath"},
    {kMarloViewTargetToPivot, 2507, L"! _MarloConstrainViewportTargetToObjectPivot"},
    {kMarloViewTargetToPath, 2506, L"! _MarloConstrainViewportTargetToPath"},
};

const wchar_t CMarloViewPropertiesConstraintSection::kHelpTopic[] =
    L"view_animation_properties.htm#Constrain_views";

IMPLEMENT_DYNAMIC(CMarloViewPropertiesConstraintSection, CQvVukViewDockBarCustomSection)

BEGIN_MESSAGE_MAP(CMarloViewPropertiesConstraintSection, CQvVukViewDockBarCustomSection)
  ON_BN_CLICKED(CMarloViewPropertiesConstraintSection::kAddButton,
                &CMarloViewPropertiesConstraintSection::OnAddClicked)
  ON_BN_CLICKED(CMarloViewPropertiesConstraintSection::kRemoveButton,
                &CMarloViewPropertiesConstraintSection::OnRemoveClicked)
  ON_NOTIFY(NM_CUSTOMDRAW, CMarloViewPropertiesConstraintSection::kList,
            &CMarloViewPropertiesConstraintSection::OnListCustomDraw)
  ON_NOTIFY(LVN_ITEMCHANGED, CMarloViewPropertiesConstraintSection::kList,
            &CMarloViewPropertiesConstraintSection::OnListItemChanged)
  ON_NOTIFY(LVN_DELETEITEM, CMarloViewPropertiesConstraintSection::kList,
            &CMarloViewPropertiesConstraintSection::OnListDeleteItem)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

UINT CMarloViewPropertiesConstraintSection::KindText(const GUID& type) {
  for (const Kind& kind : kKinds)
    if (IsEqualGUID(kind.type, type)) return kind.text;
  // No text has the id 0 here; FillList takes it as an unknown type and leaves the kind cell
  // empty.
  return 0;
}

void CMarloViewPropertiesConstraintSection::SectionUuid(UUID& id) {
  // {DD9C334F-471D-4F2A-8308-18FC941D9370}
  id = {0xDD9C334F, 0x471D, 0x4F2A, {0x83, 0x08, 0x18, 0xFC, 0x94, 0x1D, 0x93, 0x70}};
}

CMarloViewPropertiesConstraintSection::CMarloViewPropertiesConstraintSection()
    : CQvVukViewDockBarCustomSection(kTemplateId) {}

CMarloViewPropertiesConstraintSection::~CMarloViewPropertiesConstraintSection() = default;

AFX_MODULE_STATE* CMarloViewPropertiesConstraintSection::GetModuleState() {
  return AfxGetStaticModuleState();
}

CString CMarloViewPropertiesConstraintSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void* CMarloViewPropertiesConstraintSection::EVF(const wchar_t* name, void* data) {
  bool handled = false;
  void* answer = CMarloViewDockBarCustomSectionManager::SectionExtension(
      name, data, kCaptionText, kIcon, m_englishCaption, handled);
  // The caption goes into m_englishCaption, a member, so the returned pointer outlives this call.
  return handled ? answer : CQvVukViewDockBarCustomSection::EVF(name, data);
}

// Copies the id out of the row's data, so the caller's copy stays usable after the list is
// refilled and the row's own is freed. False for a row out of range or one without data.
bool CMarloViewPropertiesConstraintSection::RowConstraint(int row, GUID& id) const {
  if (m_list.GetSafeHwnd() == nullptr || row < 0 || row >= m_list.GetItemCount()) return false;
  const auto* data = reinterpret_cast<const GUID*>(m_list.GetItemData(row));
  if (data == nullptr) return false;
  id = *data;
  return true;
}

// ---- Showing

void CMarloViewPropertiesConstraintSection::DisplayData() { FillList(); }

// Deleting the items makes the list send a delete notification for each row, through which
// OnListDeleteItem frees the ids. m_filling silences only OnListItemChanged, so the freeing still
// takes place.
void CMarloViewPropertiesConstraintSection::EmptyList() {
  m_filling = true;
  m_list.DeleteAllItems();
  m_list.DeleteEditableCells();
  m_filling = false;
}

// Without the flag, setting the text would raise an item-changed notification, and
// OnListItemChanged would pass the code's own text to ApplyCellText as if the user had typed it.
void CMarloViewPropertiesConstraintSection::SetCellQuietly(int row, int column,
                                                          const wchar_t* text) {
  m_filling = true;
  m_list.SetItemText(row, column, text);
  m_filling = false;
}

void CMarloViewPropertiesConstraintSection::FillList() {
  if (m_list.GetSafeHwnd() == nullptr) return;
  // The list is emptied before the checks below, so without a view or its constraints it stays
  // empty instead of showing the rows of the previous view.
  EmptyList();
  const XG_Viewport* viewport = GetCurrentView();
  if (viewport == nullptr) return;
  // Remembered for OnListCustomDraw, which colors the rows of a parallel view differently.
  m_parallel = viewport->IsParallelProjection();
  CMarloView view(viewport);
  IMarloViewConstraints* constraints = view.ViewConstraints();
  if (constraints == nullptr) return;
  // Has to follow EmptyList, which clears the flag when it ends. Set earlier, it would be off
  // while the rows are written, and each text would be taken for an edit.
  m_filling = true;
  // The position of the enumeration is kept in the constraints object, so the loop must reset it
  // to start at the first constraint.
  constraints->ResetConstraintEnumerator();
  while (IMarloViewConstraint* constraint = constraints->NextViewConstraint()) {
    const COrvexObject* target = LookupObjectById(constraint->Target());
    // A constraint whose target is not found gets no row. Row numbers can therefore differ from
    // constraint positions, which is why rows are matched by id.
    if (target == nullptr) continue;
    CString name = target->Attributes().Name().Array();
    if (name.IsEmpty()) name = MarloUI().LocalizedString(kNoNameText).AsWide();
    const int row = m_list.InsertItem(m_list.GetItemCount(), name);
    // The row owns this copy of the id from here on; OnListDeleteItem deletes it together with the
    // row.
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(new GUID(constraint->Id())));
    m_list.AddEditableCell(row, kTargetColumn);
    const UINT kind = KindText(constraint->Type());
    m_list.SetItemText(row, kKindColumn, kind != 0 ? MarloUI().LocalizedString(kind).AsWide() : L"");
    // Only this type has a length, so for other types the cell stays empty and cannot be edited.
    if (IsEqualGUID(constraint->Type(), kLookAlongType)) {
      m_list.SetItemText(row, kLengthColumn, LengthText(constraint->LookAlongLength()));
      m_list.AddEditableCell(row, kLengthColumn);
    }
  }
  m_filling = false;
}

void CMarloViewPropertiesConstraintSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  const bool view = GetCurrentView() != nullptr;
  m_addButton.EnableWindow(view ? TRUE : FALSE);
  m_list.EnableWindow(view ? TRUE : FALSE);
  // Removing needs a view and at least one selected row. OnListItemChanged calls this method when
  // a row's selection changes.
  m_removeButton.EnableWindow(view && m_list.GetSelectedCount() > 0 ? TRUE : FALSE);
}

// ---- Editing

bool CMarloViewPropertiesConstraintSection::AddConstraint(int menuPosition) {
  // Positions start at 1, as in the menu: 2 runs the script of kKinds[1]. The value 0, a dismissed
  // menu, is refused.
  if (menuPosition < 1 || menuPosition > kKindCount) return false;
  const XG_Viewport* viewport = GetCurrentView();
  if (OrvexApp().ActiveDoc() == nullptr || viewport == nullptr) return false;
  // The id is copied because it is needed after the script has run, when the viewport and view
  // pointers may no longer hold.
  const GUID viewId = viewport->ViewportId();
  COrvexView* view = OrvexApp().LookupView(viewId);
  if (view == nullptr) return false;
  // The command works on the active view.
  OrvexApp().SetActiveView(view);
  OrvexApp().RunScript(kKinds[menuPosition - 1].script, 0);
  Marlo2SDK::CMarloDocument().RefreshScene();
  // The script may have changed the active view, so the view is looked up afresh by its id and
  // made active again if it still exists.
  if (COrvexView* again = OrvexApp().LookupView(viewId)) OrvexApp().SetActiveView(again);
  // Says that the command was started, not that a constraint was added; the result of RunScript is
  // not examined.
  return true;
}

void CMarloViewPropertiesConstraintSection::RemoveSelectedRows() {
  const XG_Viewport* viewport = GetCurrentView();
  if (viewport == nullptr || m_list.GetSafeHwnd() == nullptr || m_list.GetSelectedCount() == 0)
    return;
  // The ids are gathered before anything is removed, so the loop below does not depend on rows or
  // on the selection.
  std::vector<GUID> ids;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list.GetNextItem(row, LVNI_SELECTED)) {
    GUID id;
    if (RowConstraint(row, id)) ids.push_back(id);
  }
  {
    CMarloUndoRecordScope undo(kUndoRecordText);
    for (const GUID& id : ids) {
      CMarloView view(viewport);
      IMarloViewConstraints* constraints = view.ViewConstraints();
      if (constraints == nullptr) continue;
      constraints->RemoveConstraint(id);
      // The keyframes are considered only once the last constraint is gone. With two constraints,
      // both selected, the first removal leaves a count of 1 and moves on; the second leaves 0 and
      // reaches the check below.
      if (constraints->ConstraintCount() != 0) continue;
      // Keyframes that only carried the constraints go with them.
      Marlo2SDK::IMarloKeyframes* keyframes = view.Keyframes();
      if (keyframes == nullptr || AnyKeyframeHoldsAParameter(*keyframes)) continue;
      DeleteAllKeyframes(*keyframes);
    }
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
  // Runs after the undo record's block has closed, so showing the remaining constraints is not
  // part of the record.
  Refresh();
}

bool CMarloViewPropertiesConstraintSection::ApplyCellText(int row, int column,
                                                         const wchar_t* text) {
  GUID id;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  const XG_Viewport* viewport = GetCurrentView();
  if (!RowConstraint(row, id) || doc == nullptr || viewport == nullptr) return false;
  // An edit in the target column renames the target object itself; the constraint is unchanged.
  if (column == kTargetColumn) {
    GUID target{};
    {
      // The inner block limits the view handle to the look-up. Only the target's id leaves it, so
      // the handle is gone before the document is modified.
      CMarloView view(viewport);
      IMarloViewConstraints* constraints = view.ViewConstraints();
      IMarloViewConstraint* constraint =
          constraints != nullptr ? constraints->FindViewConstraint(id) : nullptr;
      if (constraint == nullptr) return false;
      target = constraint->Target();
    }
    const COrvexObject* object = LookupLiveObject(*doc, target);
    if (object == nullptr) return false;
    // The name is set on a copy of the attributes, which is then handed to the document to apply
    // to the object.
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetName(text != nullptr ? text : L"");
    doc->ModifyObjectAttributes(object, attributes);
    return true;
  }
  if (column != kLengthColumn) return false;
  {
    CMarloView view(viewport);
    IMarloViewConstraints* constraints = view.ViewConstraints();
    IMarloViewConstraint* constraint =
        constraints != nullptr ? constraints->FindViewConstraint(id) : nullptr;
    if (constraint == nullptr) return false;
    const double length = ParseLength(text);
    // A length below the minimum is not stored. The cell goes back to the stored length instead,
    // so a stored 2.5 reads 2.500 again, and the method still returns true.
    if (length >= kMinimumLength)
      constraint->SetLookAlongLength(length);
    else
      SetCellQuietly(row, kLengthColumn, LengthText(constraint->LookAlongLength()));
  }
  // Placed after the block so that the view handle is released before the scene is refreshed.
  Marlo2SDK::CMarloDocument().RefreshScene();
  return true;
}

BOOL CMarloViewPropertiesConstraintSection::DestroyWindow() {
  // The rows go while the window can still receive the list's notifications, so that
  // OnListDeleteItem frees their ids.
  if (m_list.GetSafeHwnd() != nullptr) EmptyList();
  return CQvVukViewDockBarCustomSection::DestroyWindow();
}

// ---- Header button

void CMarloViewPropertiesConstraintSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

bool CMarloViewPropertiesConstraintSection::GetButtonInfo(int index, HICON& icon,
                                                          CString& tooltip) {
  // This class does not derive from CMarloExpandingSection, so it borrows that class's static
  // header functions. The same button count goes to all three calls, which keeps description,
  // click and placement in step.
  return CMarloExpandingSection::DescribeHeaderButton(kHeaderButtons, index, icon, tooltip);
}

bool CMarloViewPropertiesConstraintSection::OnButtonClicked(int index) {
  return CMarloExpandingSection::ClickHeaderButton(*this, kHeaderButtons, index);
}

void CMarloViewPropertiesConstraintSection::GetButtonRect(int index, const RECT& header,
                                                          RECT& button) {
  CMarloExpandingSection::PlaceHeaderButton(kHeaderButtons, index, header, button);
}

// ---- Window

BOOL CMarloViewPropertiesConstraintSection::OnInitDialog() {
  // No remembered placement may move a section: the holder places it.
  const UUID id = m_dialogId;
  m_dialogId = UUID{};
  CQvVukViewDockBarCustomSection::OnInitDialog();
  // The id is blank only during the base call and comes back at once, so no return may be added in
  // between.
  m_dialogId = id;
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect list;
  m_list.GetClientRect(&list);
  // Half the width goes to the target and a quarter to each of the others. Integer division rounds
  // down: a width of 201 gives 100, 50 and 50, so the columns do not exceed the list.
  const int half = list.Width() / 2;
  const int quarter = (list.Width() - half) / 2;
  m_list.InsertColumn(kTargetColumn, MarloUI().LocalizedString(kTargetColumnText).AsWide(),
                      LVCFMT_LEFT, half);
  m_list.InsertColumn(kKindColumn, MarloUI().LocalizedString(kKindColumnText).AsWide(),
                      LVCFMT_LEFT, quarter);
  m_list.InsertColumn(kLengthColumn, MarloUI().LocalizedString(kLengthColumnText).AsWide(),
                      LVCFMT_LEFT, quarter);
  m_addButton.SetTooltipText(MarloUI().LocalizedString(kAddTooltip).AsWide());
  m_addButton.SetIcon(LoadModuleIcon(kAddIcon, kButtonIconSize, kButtonIconSize));
  m_removeButton.SetTooltipText(MarloUI().LocalizedString(kRemoveTooltip).AsWide());
  m_removeButton.SetIcon(LoadModuleIcon(kRemoveIcon, kButtonIconSize, kButtonIconSize));
  m_spareButton.ShowWindow(SW_HIDE);
  // Comes last because filling the rows needs the columns, and their cells, to exist.
  Refresh();
  return TRUE;
}

void CMarloViewPropertiesConstraintSection::DoDataExchange(CDataExchange* pDX) {
  CQvVukViewDockBarCustomSection::DoDataExchange(pDX);
  DDX_Control(pDX, kAddButton, m_addButton);
  DDX_Control(pDX, kRemoveButton, m_removeButton);
  DDX_Control(pDX, kSpareButton, m_spareButton);
  DDX_Control(pDX, kList, m_list);
}

void CMarloViewPropertiesConstraintSection::RepositionControls(bool firstTime) {
  if (firstTime)
    InitControl(kList, BandEdge, BandEdge, BandEdge, 0, 0, 0);
  else
    SizeControl(kList, BandEdge, BandEdge, BandEdge, 0, 0, 0);
}

void CMarloViewPropertiesConstraintSection::OnAddClicked() {
  const XG_Viewport* viewport = GetCurrentView();
  // AddConstraint repeats these checks, because the view or document could change while the menu
  // is open.
  if (OrvexApp().ActiveDoc() == nullptr || viewport == nullptr) return;
  COrvexView* view = OrvexApp().LookupView(viewport->ViewportId());
  if (view == nullptr) return;
  OrvexApp().SetActiveView(view);
  CMenu menu;
  menu.CreatePopupMenu();
  for (int i = 0; i < kKindCount; ++i) {
    // Entry ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed without a
    // choice.
    menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1),
                    MarloUI().LocalizedString(kKinds[i].text).AsWide());
    // Divides the first three kinds from the two that constrain the target.
    if (i == 2) menu.AppendMenu(MF_SEPARATOR, 0, static_cast<const wchar_t*>(nullptr));
  }
  CRect button;
  m_addButton.GetWindowRect(&button);
  // With TPM_RETURNCMD the chosen id is the return value, and TPM_NONOTIFY keeps menu messages
  // from the section, so the choice is handled only below.
  const int chosen = static_cast<int>(menu.TrackPopupMenu(
      TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom,
      this));
  if (chosen != 0) AddConstraint(chosen);
}

void CMarloViewPropertiesConstraintSection::OnRemoveClicked() { RemoveSelectedRows(); }

void CMarloViewPropertiesConstraintSection::OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  // The list sends the per-item stage only if the first stage asks for it; without this answer the
  // text color below would not be applied.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *pResult = CDRF_NOTIFYITEMDRAW;
  } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && m_parallel) {
    draw->clrText = kParallelColor;
  }
}

void CMarloViewPropertiesConstraintSection::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* changed = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  // Changes made by the code itself stop here; otherwise filling the list would rename targets and
  // set lengths.
  if (m_filling) return;
  // Comparing old and new state picks out real selection changes: from 1 to 3 the selected bit, 2,
  // differs and the buttons are updated, while a change of the focus bit alone is ignored.
  if ((changed->uChanged & LVIF_STATE) != 0 &&
      ((changed->uNewState ^ changed->uOldState) & LVIS_SELECTED) != 0)
    EnableDisableControls();
  if ((changed->uChanged & LVIF_TEXT) != 0 && changed->iItem >= 0 &&
      (changed->iSubItem == kTargetColumn || changed->iSubItem == kLengthColumn))
    ApplyCellText(changed->iItem, changed->iSubItem,
                  m_list.GetItemText(changed->iItem, changed->iSubItem));
}

// Frees the id that FillList attached to the row. It does not test m_filling, because EmptyList
// deletes the rows with that flag set. A row without data holds null, which delete accepts.
void CMarloViewPropertiesConstraintSection::OnListDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* deleted = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  delete reinterpret_cast<GUID*>(deleted->lParam);
  *pResult = 0;
}

BOOL CMarloViewPropertiesConstraintSection::OnHelpInfo(HELPINFO* /*pHelpInfo*/) {
  OnHelpButton();
  // Reports the help request as handled, so it is not passed on for a second answer.
  return TRUE;
}
