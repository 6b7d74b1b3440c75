/*
 * Turns a list of named views into keyframes on one chosen view. OnInitDialog fills the view combo
 * from the active document and gives each entry a heap-allocated GUID, which OnOK reads and
 * OnDestroy frees. The sequence list is itself the data: names and holds are read back from its
 * cells, with no separate model. OnOK first has LastTick walk the rows to find the highest tick,
 * then has WriteKeyframes walk them again to write, so both loops must skip and step by the same
 * rules.
 */
#include "dialogs/CMarloNamedViewAnimationDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexView.h>
#include <XG_SimpleArray.h>
#include <XG_kmfView.h>
#include <mfc/AfxModuleState.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloView.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "controls/CMarloFocusPreserver.h"
#include "dialogs/CMarloChooseNamedViewsDlg.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloTextTests.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframes;
namespace MarloPropertyIds = Marlo2SDK::MarloPropertyIds;

// The pictures and tooltips of the small buttons.
constexpr int kAddIcon = 421;
constexpr int kRemoveIcon = 422;
constexpr int kUpIcon = 14074;
constexpr int kDownIcon = 14072;
constexpr UINT kAddTip = 7801;
constexpr UINT kRemoveTip = 7802;
constexpr UINT kUpTip = 7803;
constexpr UINT kDownTip = 7804;
// The sequence's columns: the named view and its hold.
constexpr UINT kNameColumnText = 7800;
constexpr UINT kHoldColumnText = 7805;
constexpr int kNameColumnWidth = 200;
constexpr int kHoldColumnWidth = 100;
constexpr int kHoldColumn = 1;
// The ticks between keyframes at opening.
constexpr int kDefaultTicks = 10;
// The last tick a keyframe can take.
constexpr long long kLastTick = INT_MAX;

// A whole number typed in a cell, read in the C locale, kept wide: a cell
// may hold more than an int takes (wcstoll stops at its own limits).
long long CellNumber(const CString& text) { return std::wcstoll(text, nullptr, 10); }

// Adds a keyframe at the tick holding the named view's name.
void KeyNamedView(IMarloKeyframes& keyframes, int tick, const CString& name) {
  // A null from either call drops this keyframe's name without a message, and the caller carries
  // on.
  IMarloKeyframe* keyframe = keyframes.AddKeyframe(tick);
  if (keyframe == nullptr) return;
  IMarloKeyframeParameter* parameter = keyframe->AddParameter(MarloPropertyIds::NamedView);
  if (parameter != nullptr) parameter->SetValue(CQvVukVariant(static_cast<const wchar_t*>(name)));
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMarloNamedViewAnimationDlg, CMarloDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kAddButton, &CMarloNamedViewAnimationDlg::OnAdd)
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kRemoveButton, &CMarloNamedViewAnimationDlg::OnRemove)
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kUpButton, &CMarloNamedViewAnimationDlg::OnUp)
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kDownButton, &CMarloNamedViewAnimationDlg::OnDown)
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kNewSetRadio, &CMarloNamedViewAnimationDlg::OnNewSet)
  ON_BN_CLICKED(CMarloNamedViewAnimationDlg::kCurrentSetRadio, &CMarloNamedViewAnimationDlg::OnCurrentSet)
  ON_NOTIFY(LVN_ITEMCHANGED, CMarloNamedViewAnimationDlg::kSequenceList, &CMarloNamedViewAnimationDlg::OnSequenceItemChanged)
  ON_MESSAGE(CMarloListCtrlX::kValidateEditMessage, &CMarloNamedViewAnimationDlg::OnValidateEdit)
END_MESSAGE_MAP()
// clang-format on

CMarloNamedViewAnimationDlg::CMarloNamedViewAnimationDlg(COrvexDoc* document, CWnd* parent)
    : CMarloDialog(kTemplateId, parent), m_document(document) {}

CMarloNamedViewAnimationDlg::~CMarloNamedViewAnimationDlg() = default;

void CMarloNamedViewAnimationDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"view_animation_properties.htm#Named_Views_Animation");
}

void CMarloNamedViewAnimationDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kViewCombo, m_viewCombo);
  DDX_Control(pDX, kSequenceList, m_sequence);
  DDX_Control(pDX, kAddButton, m_addButton);
  DDX_Control(pDX, kRemoveButton, m_removeButton);
  DDX_Control(pDX, kUpButton, m_upButton);
  DDX_Control(pDX, kDownButton, m_downButton);
  DDX_Control(pDX, kTicksLabel, m_ticksLabel);
  DDX_Control(pDX, kTicksEdit, m_ticksEdit);
  DDX_Control(pDX, kNewSetRadio, m_newSetRadio);
  DDX_Control(pDX, kCurrentSetRadio, m_currentSetRadio);
  DDX_Control(pDX, kRemoveKeyframesCheck, m_removeKeyframesCheck);
}

BOOL CMarloNamedViewAnimationDlg::OnInitDialog() {
  // The base call leads to DoDataExchange, which binds the control members; using one earlier
  // would reach no window.
  CMarloDialog::OnInitDialog();
  m_ticksEdit.SetStep(1);
  // A step of 0 would put every row on tick 0 and leave no hold that OnValidateEdit accepts, as a
  // hold must be below the step.
  m_ticksEdit.SetMinimum(1);
  m_ticksEdit.SetValue(kDefaultTicks);

  const struct {
    CMarloThemeBitmapButton* button;
    int icon;
    UINT tip;
  } looks[] = {{&m_addButton, kAddIcon, kAddTip},
               {&m_removeButton, kRemoveIcon, kRemoveTip},
               {&m_upButton, kUpIcon, kUpTip},
               {&m_downButton, kDownIcon, kDownTip}};
  for (const auto& look : looks) {
    look.button->SetIcon(look.icon);
    look.button->SetTooltipText(MarloUI().LocalizedString(look.tip).AsWide());
  }

  COrvexDoc* active = OrvexApp().ActiveDoc();
  const COrvexView* activeView = OrvexApp().ActiveView();
  // Without an active document or view the combo stays empty, GetCurSel then gives -1 in OnOK, and
  // nothing is written.
  if (active != nullptr && activeView != nullptr) {
    XG_SimpleArray<COrvexView*> views;
    active->GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i) {
      const COrvexViewport& viewport = views[i]->MainViewport();
      const int item = m_viewCombo.AddString(viewport.Name().Array());
      // The item owns this copy of the id. Keeping an id instead of the view pointer lets OnOK
      // look the view up again and notice when it no longer exists.
      m_viewCombo.SetItemDataPtr(item, new GUID(viewport.ViewportId()));
    }
    // The selection waits until all names are in: in a combo that sorts, a later name can move an
    // index found earlier. Ids are compared because two viewports may bear the same name.
    for (int item = 0; item < m_viewCombo.GetCount(); ++item) {
      const auto* id = static_cast<const GUID*>(m_viewCombo.GetItemDataPtr(item));
      if (IsEqualGUID(*id, activeView->MainViewport().ViewportId())) m_viewCombo.SetCurSel(item);
    }
  }

  m_newSetRadio.SetCheck(BST_UNCHECKED);
  m_currentSetRadio.SetCheck(BST_CHECKED);
  m_removeKeyframesCheck.SetCheck(BST_UNCHECKED);

  m_sequence.SetExtendedStyle(m_sequence.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_sequence.InsertColumn(0, MarloUI().LocalizedString(kNameColumnText).AsWide(), LVCFMT_LEFT,
                          kNameColumnWidth);
  m_sequence.InsertColumn(1, MarloUI().LocalizedString(kHoldColumnText).AsWide(), LVCFMT_LEFT,
                          kHoldColumnWidth);
  m_sequence.DeleteAllItems();

  UpdateButtons();
  m_sequence.EnableDrag(true);
  return TRUE;
}

// Frees the ids here because a parent gets WM_DESTROY while its child windows still exist; by the
// time the destructor runs, the combo and its item pointers are gone.
void CMarloNamedViewAnimationDlg::OnDestroy() {
  for (int item = 0; item < m_viewCombo.GetCount(); ++item)
    delete static_cast<GUID*>(m_viewCombo.GetItemDataPtr(item));
  CMarloDialog::OnDestroy();
}

// Calls CDialog directly, so an OnCancel in CMarloDialog would not run.
void CMarloNamedViewAnimationDlg::OnCancel() { CDialog::OnCancel(); }

void CMarloNamedViewAnimationDlg::UpdateButtons() {
  // Its scope covers all the EnableWindow calls below: after OnUp brings a row to the top, the Up
  // button that was just clicked and may have the focus is disabled.
  CMarloFocusPreserver focus;
  const int selected = m_sequence.GetNextItem(-1, LVNI_SELECTED);
  const int last = m_sequence.GetItemCount() - 1;
  // With no selection GetNextItem gives -1, which disables all three buttons. In a list of three
  // rows, row 0 can go down, row 1 both ways and row 2 up.
  m_upButton.EnableWindow(selected > 0);
  m_downButton.EnableWindow(selected >= 0 && selected < last);
  m_removeButton.EnableWindow(selected >= 0);
  m_removeKeyframesCheck.EnableWindow(m_newSetRadio.GetCheck() != BST_CHECKED);
}

void CMarloNamedViewAnimationDlg::OnNewSet() {
  // Both radios are set by hand so that they stay opposite, and before UpdateButtons, which reads
  // the new-set one.
  m_newSetRadio.SetCheck(BST_CHECKED);
  m_currentSetRadio.SetCheck(BST_UNCHECKED);
  UpdateButtons();
}

void CMarloNamedViewAnimationDlg::OnCurrentSet() {
  m_currentSetRadio.SetCheck(BST_CHECKED);
  m_newSetRadio.SetCheck(BST_UNCHECKED);
  UpdateButtons();
}

void CMarloNamedViewAnimationDlg::OnSequenceItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if ((change->uChanged & LVIF_STATE) != 0 && (change->uNewState & LVIS_SELECTED) != 0)
    UpdateButtons();
}

void CMarloNamedViewAnimationDlg::OnAdd() {
  CMarloChooseNamedViewsDlg chooser(CWnd::FromHandle(OrvexApp().MainWnd()));
  if (chooser.DoModal() != IDOK) return;
  const COrvexDoc* document = OrvexApp().ActiveDoc();
  if (document == nullptr) return;
  for (const XG_kmfView* view = chooser.FirstView(); view != nullptr; view = chooser.NextView()) {
    const int row = m_sequence.InsertItem(m_sequence.GetItemCount(), view->Name().Array());
    // The index is stored with the row, but LastTick and WriteKeyframes look the named view up by
    // the text in column 0, so that text must stay the exact name.
    m_sequence.SetItemData(
        row, static_cast<DWORD_PTR>(document->Properties().NamedViewIndex(view->Name().Array())));
    m_sequence.SetItemText(row, kHoldColumn, L"0");
    // The hold cell is opened for editing row by row; its starting 0 means one keyframe with no
    // second one after it.
    m_sequence.AddEditableCell(row, kHoldColumn);
  }
}

void CMarloNamedViewAnimationDlg::OnRemove() {
  // Goes from the bottom up because DeleteItem shifts the rows below: deleting row 1 while
  // counting upwards would move the old row 2 into its place and skip it.
  for (int row = m_sequence.GetItemCount() - 1; row >= 0; --row) {
    if (m_sequence.GetItemState(row, LVIS_SELECTED) != 0) m_sequence.DeleteItem(row);
  }
  UpdateButtons();
}

// Expects row + 1 to exist, which both callers check; selected tells which of the pair to follow.
// OnUp on row 3 calls (2, 3) and selects 2; OnDown on row 3 calls (3, 3) and selects 4.
void CMarloNamedViewAnimationDlg::SwapWithNext(int row, int selected) {
  // The lower row goes above the upper one.
  m_sequence.MoveRow(row + 1, row);
  const int moved = selected == row ? row + 1 : row;
  m_sequence.SetItemState(moved, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CMarloNamedViewAnimationDlg::OnUp() {
  const int selected = m_sequence.GetNextItem(-1, LVNI_SELECTED);
  if (selected > 0) SwapWithNext(selected - 1, selected);
  UpdateButtons();
}

void CMarloNamedViewAnimationDlg::OnDown() {
  const int selected = m_sequence.GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0 && selected < m_sequence.GetItemCount() - 1) SwapWithNext(selected, selected);
  UpdateButtons();
}

LRESULT CMarloNamedViewAnimationDlg::OnValidateEdit(WPARAM wParam, LPARAM) {
  const auto* edit = reinterpret_cast<const NMLVDISPINFOW*>(wParam);
  // A message without data, or for another column, is accepted unchecked.
  if (edit == nullptr || edit->item.iSubItem != kHoldColumn) return 0;
  const wchar_t* text = edit->item.pszText != nullptr ? edit->item.pszText : L"";
  // The text test comes first because wcstoll gives 0 for letters, which would pass as a valid
  // hold.
  if (!IsNumberText(text)) return -1;
  const long long hold = CellNumber(text);
  // Staying below the step puts the held keyframe before the next row's: with 10 ticks, 0 to 9
  // pass, while 10 would fall on the next row's tick. The step is the one in the edit at this
  // moment.
  return hold >= 0 && hold < m_ticksEdit.GetIntegerValue() ? 0 : -1;
}

void CMarloNamedViewAnimationDlg::OnOK() {
  const int selected = m_viewCombo.GetCurSel();
  if (!m_ticksEdit.IsUndefined() && m_sequence.GetItemCount() > 0 && selected >= 0) {
    const auto* viewportId = static_cast<const GUID*>(m_viewCombo.GetItemDataPtr(selected));
    if (viewportId != nullptr && OrvexApp().LookupView(*viewportId) != nullptr) {
      // Ticks are whole numbers of an int: a sequence that would pass the
      // last one writes nothing, and the person may shorten it.
      const long long lastTick = LastTick();
      if (lastTick > kLastTick) {
        const std::wstring message =
            L"The keyframes would reach tick " + std::to_wstring(lastTick) +
            L", past the last tick " + std::to_wstring(kLastTick) +
            L". Use fewer named views, shorter holds or fewer ticks between keyframes.";
        MarloMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
        // Leaves before the base OnOK, which would close the dialog.
        return;
      }
      WriteKeyframes(*viewportId);
    }
  }
  CMarloDialog::OnOK();
}

// With a step of 10 and holds of 0, 5 and 3, the rows start at ticks 0, 10 and 20 and the result
// is 23.
long long CMarloNamedViewAnimationDlg::LastTick() const {
  // The steps WriteKeyframes takes, counted wide.
  const long long step = m_ticksEdit.GetIntegerValue();
  long long tick = 0;
  long long last = 0;
  for (int row = 0; row < m_sequence.GetItemCount(); ++row) {
    // A missing named view must not advance the tick, just as in WriteKeyframes; otherwise the
    // checked and the written ticks would differ.
    if (m_document == nullptr ||
        m_document->Properties().NamedView(m_sequence.GetItemText(row, 0)) == nullptr)
      continue;
    const long long hold = CellNumber(m_sequence.GetItemText(row, kHoldColumn));
    // The last row need not reach furthest if the step was lowered after a hold was typed: holds
    // of 9 and 0 with a step of 2 give ticks 0, 9 and 2, so the result is 9.
    last = std::max(last, hold > 0 ? tick + hold : tick);
    tick += step;
  }
  return last;
}

// The order matters: choose the set, open the view on it, clear old keyframes if asked, write the
// rows, and then disable the competing parameters, which needs the new keyframes in place.
void CMarloNamedViewAnimationDlg::WriteKeyframes(const GUID& viewportId) {
  const bool newSet = m_newSetRadio.GetCheck() == BST_CHECKED;
  if (newSet) {
    // Destroyed at once: the new set is active before the keyframes come.
    Marlo2SDK::CMarloAnimations sets;
    sets.SetActiveAnimation(sets.AddAnimation(kNewSetName, GUID()));
  }
  // Made after the sets changed, so that it holds the active set's data; it
  // commits the view's changes when it goes.
  Marlo2SDK::CMarloView view(OrvexApp().LookupView(viewportId));
  if (!newSet && m_removeKeyframesCheck.GetCheck() == BST_CHECKED) {
    if (IMarloKeyframes* keyframes = view.Keyframes()) {
      // The ticks are copied out first, so that deleting does not disturb the list being walked.
      XG_SimpleArray<int> ticks;
      keyframes->KeyframeTicks(GUID(), ticks, false);
      for (int i = 0; i < ticks.Count(); ++i) keyframes->DeleteKeyframe(ticks[i]);
    }
  }
  IMarloKeyframes* keyframes = view.Keyframes();
  if (keyframes == nullptr || m_document == nullptr) return;

  // OK has checked that every tick below stays within an int (LastTick).
  const long long step = m_ticksEdit.GetIntegerValue();
  // Kept wide because the step after the final row may pass the int's limit: from tick 2147483640
  // a step of 10 gives 2147483650, which is never cast or written.
  long long tick = 0;
  for (int row = 0; row < m_sequence.GetItemCount(); ++row) {
    const CString name = m_sequence.GetItemText(row, 0);
    const long long hold = CellNumber(m_sequence.GetItemText(row, kHoldColumn));
    if (m_document->Properties().NamedView(name) == nullptr) continue;
    KeyNamedView(*keyframes, static_cast<int>(tick), name);
    // A hold of 0 must not key the same tick twice. With a step of 10 and a hold of 4, the first
    // row gives ticks 0 and 4 and the second starts at 10.
    if (hold > 0) KeyNamedView(*keyframes, static_cast<int>(tick + hold), name);
    tick += step;
  }

  // Named views take over their keyframes from the view's other parameters.
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloAnimatableProperties().Properties(ids, Marlo2SDK::CMarloEntity::View,
                                                      Marlo2SDK::CMarloAnimatableProperty::BuiltIn,
                                                      true, true);
  // The walk is not limited to the keyframes just written: ones kept in the current set are
  // treated too if they carry an enabled named view.
  keyframes->ResetKeyframeEnumerator();
  for (IMarloKeyframe* keyframe = keyframes->NextKeyframe(); keyframe != nullptr;
       keyframe = keyframes->NextKeyframe()) {
    const IMarloKeyframeParameter* named = keyframe->Parameter(MarloPropertyIds::NamedView);
    if (named == nullptr || !named->Enabled()) continue;
    for (int i = 0; i < ids.Count(); ++i) {
      // The named-view parameter itself must stay enabled, so its id is passed over if the list
      // has it.
      if (IsEqualGUID(ids[i], MarloPropertyIds::NamedView)) continue;
      if (IMarloKeyframeParameter* other = keyframe->Parameter(ids[i])) other->SetEnabled(false);
    }
  }
}
