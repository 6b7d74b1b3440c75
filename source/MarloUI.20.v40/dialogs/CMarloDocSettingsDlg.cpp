/*
 * Shows the active document's animation settings as option rows and writes them back on apply.
 * Static tables tie each check or number row to its label, getter and setter, so ReadValues and
 * OnApply are mostly loops over the same tables; the two radio columns are handled by hand.
 * FillList adds the rows first, then reads the values and records in m_valuesRead whether that
 * worked, which OnApply tests before it writes. Adding a check or edit row means extending its
 * enum, its settings table and its member table together, as well as AddRows and, for a check, the
 * apply order.
 */
#include "dialogs/CMarloDocSettingsDlg.h"

#include <initializer_list>
#include <vector>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::IMarloDocumentProperties;
using Page = CMarloDocSettingsDlg;

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// The check rows by position (eCheckRow): label, value, and whether the row
// shows the value's inverse.
struct CheckSetting {
  UINT label;
  bool (IMarloDocumentProperties::*current)() const;
  void (IMarloDocumentProperties::*store)(bool);
  // Applied on reading and again on applying, so the two cancel out: a stored true shows as
  // unchecked, and an unchecked row writes true back.
  bool inverted;
};
// Indexed by eCheckRow, so the entries must stand in the enum's order, as must those of
// kCheckMembers. Nothing checks this at compile time: two swapped entries would show one setting
// under the other's row and store it there. Position 8, for example, is the constraint heading in
// all three places.
const CheckSetting kChecks[Page::kCheckRowCount] = {
    {8600, &IMarloDocumentProperties::AnimateInsideBlocks,
     &IMarloDocumentProperties::SetAnimateInsideBlocks, false},
    {8601, &IMarloDocumentProperties::UseProxyForObjectAnimation,
     &IMarloDocumentProperties::SetUseProxyForObjectAnimation, false},
    {8627, &IMarloDocumentProperties::UseSmartObjectDragging,
     &IMarloDocumentProperties::SetUseSmartObjectDragging, false},
    {8602, &IMarloDocumentProperties::ShowReticleInAnimatedViewport,
     &IMarloDocumentProperties::SetShowReticleInAnimatedViewport, false},
    {8604, &IMarloDocumentProperties::ShowParentChildLinks,
     &IMarloDocumentProperties::SetShowParentChildLinks, false},
    {8605, &IMarloDocumentProperties::ShowPivot, &IMarloDocumentProperties::SetShowPivot, false},
    {8606, &IMarloDocumentProperties::ShowPivotsForAllObjects,
     &IMarloDocumentProperties::SetShowPivotsForAllObjects, false},
    {8607, &IMarloDocumentProperties::ShowPivotAndViewPath,
     &IMarloDocumentProperties::SetShowPivotAndViewPath, true},
    {8628, &IMarloDocumentProperties::ShowConstraintHeading,
     &IMarloDocumentProperties::SetShowConstraintHeading, false},
    {8632, &IMarloDocumentProperties::ShowHiddenDeco, &IMarloDocumentProperties::SetShowHiddenDeco,
     false},
    {8633, &IMarloDocumentProperties::AnimationContinuous,
     &IMarloDocumentProperties::SetAnimationContinuous, false},
    {8608, &IMarloDocumentProperties::PrecalculateIk, &IMarloDocumentProperties::SetPrecalculateIk,
     false},
    {8603, &IMarloDocumentProperties::ShowIkTag, &IMarloDocumentProperties::SetShowIkTag, false},
    {8625, &IMarloDocumentProperties::IkEnabled, &IMarloDocumentProperties::SetIkEnabled, false},
};

// The order in which an apply writes the checks.
constexpr int kCheckApplyOrder[Page::kCheckRowCount] = {
    Page::kAnimateInsideBlocks, Page::kUseProxy,         Page::kSmartObjectDragging,
    Page::kReticle,             Page::kParentChildLinks, Page::kPivot,
    Page::kHiddenDecorations,   Page::kPivotsForAllObjects, Page::kHidePivotAndViewPath,
    Page::kPrecalculateIk,      Page::kIkTag,            Page::kIkEnabled,
    Page::kConstraintHeading,   Page::kContinuous};

// The integer edits by position (eEditRow), with their range (a maximum of 0
// leaves it open above) and what an unreadable text gives.
struct IntegerSetting {
  // The entry names its eEditRow position itself because the table stands in write order, not enum
  // order: kSamples is position 3 but comes first.
  int row;
  UINT label;
  int (IMarloDocumentProperties::*current)() const;
  void (IMarloDocumentProperties::*store)(int);
  int minimum;
  // The samples entry, with minimum 2 and maximum 0, therefore accepts 2 and above, while the
  // pivot size is held to 1 to 10000.
  int maximum;
  // OnApply stores what ReadInteger returns without a range test of its own, so a fallback should
  // lie within its row's range, as the present ones do: 5 for the pivot size lies in 1 to 10000.
  int unread;
};
// In the order an apply writes them.
const IntegerSetting kIntegers[] = {
    {Page::kSamples, 8626, &IMarloDocumentProperties::IkPrecalcSamples,
     &IMarloDocumentProperties::SetIkPrecalcSamples, 2, 0, Page::kUnreadSamples},
    {Page::kPivotSize, 8609, &IMarloDocumentProperties::PivotSize,
     &IMarloDocumentProperties::SetPivotSize, 1, 10000, Page::kUnreadPivotSize},
    {Page::kAnimationLength, 8610, &IMarloDocumentProperties::AnimationLength,
     &IMarloDocumentProperties::SetAnimationLength, 1, 86400, Page::kUnreadAnimationLength},
    {Page::kMarkerGap, 8611, &IMarloDocumentProperties::PathMarkerGap,
     &IMarloDocumentProperties::SetPathMarkerGap, 1, 10000, Page::kUnreadMarkerGap},
};

// The tolerances, in the order an apply writes them.
struct RealSetting {
  // There is no fallback field here, since OnApply skips a tolerance it can't read, and no range,
  // since the three tolerances share kMinTolerance and kMaxTolerance.
  int row;
  UINT label;
  double (IMarloDocumentProperties::*current)() const;
  void (IMarloDocumentProperties::*store)(double);
};
const RealSetting kReals[] = {
    {Page::kTranslationError, 8629, &IMarloDocumentProperties::IkTransError,
     &IMarloDocumentProperties::SetIkTransError},
    {Page::kRotationError, 8630, &IMarloDocumentProperties::IkRotError,
     &IMarloDocumentProperties::SetIkRotError},
    {Page::kScalingError, 8631, &IMarloDocumentProperties::IkScaleError,
     &IMarloDocumentProperties::SetIkScaleError},
};
constexpr double kMinTolerance = 0.0001;
constexpr double kMaxTolerance = 1.0;

// Searches both tables by row, since neither is indexed by eEditRow. kRotationError matches
// nothing among the integers and is then found among the tolerances as 8630; a row in neither
// table gives 0. The constructor uses this for the edits' labels.
UINT EditLabel(int row) {
  for (const IntegerSetting& setting : kIntegers) {
    if (setting.row == row) return setting.label;
  }
  for (const RealSetting& setting : kReals) {
    if (setting.row == row) return setting.label;
  }
  return 0;
}

// Groups.
constexpr UINT kAnimationGroupText = 8619;
constexpr UINT kIkGroupText = 8624;
constexpr UINT kDecorationsGroupText = 8620;
constexpr UINT kPlaybackGroupText = 8621;
constexpr UINT kPathsGroupText = 8622;
// Captions and the radio buttons.
constexpr UINT kMarkerCaptionText = 8612;
constexpr UINT kToleranceCaptionText = 8634;
// The order of these texts is part of the stored data's meaning: the buttons are added in this
// order, and the selected button's number is stored unchanged as the animation mode. Reordering
// them would put existing documents' values under other labels. The same holds for kMarkerTexts
// and the path marker type.
constexpr UINT kModeTexts[] = {8614, 8615, 8616};
constexpr UINT kMarkerTexts[] = {8617, 8618};

}  // namespace

const wchar_t CMarloDocSettingsDlg::kHelpTopic[] =
    L"document_properties.htm#Marlo_Document_Properties";

// Pointers to members rather than to objects, so one static table serves each page instance;
// CheckRow binds an entry to its own page with this->*. The order must follow eCheckRow.
COrvexUiOptionsListCtrlCheckBox CMarloDocSettingsDlg::* const
    CMarloDocSettingsDlg::kCheckMembers[kCheckRowCount] = {
        &Page::m_animateInsideBlocks, &Page::m_useProxy,         &Page::m_smartObjectDragging,
        &Page::m_reticle,             &Page::m_parentChildLinks, &Page::m_pivot,
        &Page::m_pivotsForAllObjects, &Page::m_hidePivotAndViewPath, &Page::m_constraintHeading,
        &Page::m_hiddenDecorations,   &Page::m_continuous,       &Page::m_precalculateIk,
        &Page::m_ikTag,               &Page::m_ikEnabled};

// Must follow eEditRow, which differs from the write order of kIntegers; those entries reach their
// edit through their row field and this table.
COrvexUiOptionsListCtrlEditBox CMarloDocSettingsDlg::* const
    CMarloDocSettingsDlg::kEditMembers[kEditRowCount] = {
        &Page::m_pivotSize, &Page::m_animationLength,  &Page::m_markerGap,
        &Page::m_samples,   &Page::m_translationError, &Page::m_rotationError,
        &Page::m_scalingError};

IMPLEMENT_DYNAMIC(CMarloDocSettingsDlg, CMarloOptionsListPage)

BEGIN_MESSAGE_MAP(CMarloDocSettingsDlg, CMarloOptionsListPage)
  ON_REGISTERED_MESSAGE(COrvexUiOptionsListCtrl::m_custom_win_msg_id,
                        &CMarloDocSettingsDlg::OnListNotification)
END_MESSAGE_MAP()

CMarloDocSettingsDlg::CMarloDocSettingsDlg(CWnd* pParent)
    : CMarloOptionsListPage(kTemplateId, kPlaceholderId, kTitleText, kHelpTopic, pParent),
      m_animateInsideBlocks(Text(kChecks[kAnimateInsideBlocks].label).AsWide(), L"", kRowIndent),
      m_useProxy(Text(kChecks[kUseProxy].label).AsWide(), L"", kRowIndent),
      m_smartObjectDragging(Text(kChecks[kSmartObjectDragging].label).AsWide(), L"", kRowIndent),
      m_reticle(Text(kChecks[kReticle].label).AsWide(), L"", kRowIndent),
      m_parentChildLinks(Text(kChecks[kParentChildLinks].label).AsWide(), L"", kRowIndent),
      m_pivot(Text(kChecks[kPivot].label).AsWide(), L"", kRowIndent),
      m_pivotsForAllObjects(Text(kChecks[kPivotsForAllObjects].label).AsWide(), L"", kRowIndent),
      m_hidePivotAndViewPath(Text(kChecks[kHidePivotAndViewPath].label).AsWide(), L"",
                             kRowIndent),
      m_constraintHeading(Text(kChecks[kConstraintHeading].label).AsWide(), L"", kRowIndent),
      m_hiddenDecorations(Text(kChecks[kHiddenDecorations].label).AsWide(), L"", kRowIndent),
      m_pivotSize(Text(EditLabel(kPivotSize)).AsWide(), L"", kRowIndent),
      m_animationLength(Text(EditLabel(kAnimationLength)).AsWide(), L"", kRowIndent),
      m_markerGap(Text(EditLabel(kMarkerGap)).AsWide(), L"", kRowIndent),
      m_continuous(Text(kChecks[kContinuous].label).AsWide(), L"", kRowIndent),
      m_animationMode(L"", L"", kRowIndent),
      m_pathMarker(L"", L"", kRowIndent),
      m_precalculateIk(Text(kChecks[kPrecalculateIk].label).AsWide(), L"", kRowIndent),
      m_ikTag(Text(kChecks[kIkTag].label).AsWide(), L"", kRowIndent),
      m_ikEnabled(Text(kChecks[kIkEnabled].label).AsWide(), L"", kRowIndent),
      m_samples(Text(EditLabel(kSamples)).AsWide(), L"", kCaptionedIndent),
      m_translationError(Text(EditLabel(kTranslationError)).AsWide(), L"", kCaptionedIndent),
      m_rotationError(Text(EditLabel(kRotationError)).AsWide(), L"", kCaptionedIndent),
      m_scalingError(Text(EditLabel(kScalingError)).AsWide(), L"", kCaptionedIndent),
      m_markerCaption(Text(kMarkerCaptionText).AsWide(), L"", kRowIndent),
      m_toleranceCaption(Text(kToleranceCaptionText).AsWide(), L"", kRowIndent) {
  // The rows are members of the page, so the list must not delete them. The flag is set on all of
  // them here, before AddRows hands any to the list; a new row member needs it too, or it would be
  // freed twice.
  for (auto member : kCheckMembers) (this->*member).SetDoNotDelete(true);
  for (auto member : kEditMembers) (this->*member).SetDoNotDelete(true);
  for (COrvexUiOptionsListCtrlItem* row :
       std::initializer_list<COrvexUiOptionsListCtrlItem*>{&m_animationMode, &m_pathMarker,
        &m_markerCaption, &m_toleranceCaption}) {
    row->SetDoNotDelete(true);
  }
}

// The list goes with the window; the rows are members.
CMarloDocSettingsDlg::~CMarloDocSettingsDlg() = default;

COrvexUiOptionsListCtrlCheckBox* CMarloDocSettingsDlg::CheckRow(int row) {
  // The test precedes the indexing, so -1 and kCheckRowCount both give null. ReadValues and
  // OnApply use the result without a null test, which holds as long as their loops and tables
  // carry valid positions only.
  return row >= 0 && row < kCheckRowCount ? &(this->*kCheckMembers[row]) : nullptr;
}

COrvexUiOptionsListCtrlEditBox* CMarloDocSettingsDlg::EditRow(int row) {
  return row >= 0 && row < kEditRowCount ? &(this->*kEditMembers[row]) : nullptr;
}

void CMarloDocSettingsDlg::SetUpList() { SetUpOptionsList(m_list, kColumnWidth); }

void CMarloDocSettingsDlg::FillList() {
  // The rows go in before the values are read, because FollowPrecalculation, called from
  // ReadValues, redraws the samples row by its index in the list.
  AddRows();
  m_valuesRead = ReadValues();
}

void CMarloDocSettingsDlg::AddRows() {
  using Item = COrvexUiOptionsListCtrlItem;
  struct Group {
    UINT label;
    std::vector<Item*> rows;
  };
  const Group groups[] = {
      {kAnimationGroupText,
       {&m_animateInsideBlocks, &m_useProxy, &m_smartObjectDragging, &m_reticle}},
      {kIkGroupText,
       {&m_ikEnabled, &m_precalculateIk, &m_samples, &m_ikTag, &m_toleranceCaption,
        &m_translationError, &m_rotationError, &m_scalingError}},
      {kDecorationsGroupText,
       {&m_constraintHeading, &m_parentChildLinks, &m_pivot, &m_pivotsForAllObjects,
        &m_hiddenDecorations, &m_pivotSize}},
      {kPlaybackGroupText, {&m_continuous, &m_animationMode, &m_animationLength}},
      {kPathsGroupText, {&m_hidePivotAndViewPath, &m_markerCaption, &m_pathMarker, &m_markerGap}},
  };
  for (const Group& group : groups) {
    // The separators are the only rows made with new, and they are not marked with SetDoNotDelete,
    // which leaves them to the list. The result less one serves as the group's index, both as the
    // parent of its rows and for expanding it.
    const int groupId =
        m_list.AddItem(new COrvexUiOptionsListCtrlSeparator(Text(group.label).AsWide()));
    for (Item* row : group.rows) m_list.AddItem(row, groupId - 1);
    m_list.ExpandItem(groupId - 1);
  }
}

bool CMarloDocSettingsDlg::ReadValues() {
  Marlo2SDK::CMarloDocument document;
  const IMarloDocumentProperties* properties = document.DocumentProperties();
  if (properties == nullptr) return false;

  for (int row = 0; row < kCheckRowCount; ++row) {
    // The member is read into a local first: gcc's undefined-behaviour checks
    // warn of an uninitialised index in a call through an indexed member.
    const auto current = kChecks[row].current;
    const bool value = (properties->*current)();
    // For the one inverted row, path display stored as true leaves "hide" unchecked.
    SetUpCheckRow(*CheckRow(row), kChecks[row].inverted ? !value : value);
  }
  for (const IntegerSetting& setting : kIntegers) {
    SetUpIntegerEdit(*EditRow(setting.row), setting.minimum, setting.maximum,
                     (properties->*setting.current)());
  }
  // Must follow both loops above: it reads the pre-calculation check that the first has just set,
  // and enables the samples edit that the second has set up.
  FollowPrecalculation();
  for (const RealSetting& setting : kReals) {
    COrvexUiOptionsListCtrlEditBox& edit = *EditRow(setting.row);
    edit.SetEditType(COrvexUiOptionsListCtrlEditBox::real_edit);
    edit.SetRange(kMinTolerance, kMaxTolerance);
    edit.SetRealValue((properties->*setting.current)());
  }

  // Clearing first keeps the buttons from doubling should the values be read again; the selection
  // is set last, once there are buttons to select.
  m_animationMode.RemoveAllButtons();
  for (const UINT text : kModeTexts) m_animationMode.AddButton(Text(text).AsWide());
  m_animationMode.SetSelectedButton(properties->AnimationMode());
  m_pathMarker.SetIndentLevel(kMarkerColumnIndent);
  m_pathMarker.RemoveAllButtons();
  for (const UINT text : kMarkerTexts) m_pathMarker.AddButton(Text(text).AsWide());
  m_pathMarker.SetSelectedButton(properties->PathMarkerType());

  // The captions read as labels, on the labels' background.
  for (COrvexUiOptionsListCtrlStaticText* caption : {&m_markerCaption, &m_toleranceCaption}) {
    caption->SetFullRowItem(true);
    caption->SetDrawInLabelColors(true);
  }
  return true;
}

void CMarloDocSettingsDlg::FollowPrecalculation() {
  m_samples.SetEnabled(m_precalculateIk.GetCheck() == 1);
  // The row is redrawn only when it is in this page's list and that list has a window; otherwise
  // just the enabled state is set, and there is nothing on screen to update.
  if (m_samples.List() == &m_list && m_list.GetSafeHwnd() != nullptr) {
    m_list.RedrawItem(m_samples.ItemIndex());
  }
}

LRESULT CMarloDocSettingsDlg::OnListNotification(WPARAM wParam, LPARAM lParam) {
  // The code is tested before lParam is taken as a row, since other notifications need not carry
  // one. The row is recognised by its address, which works because the list holds the member
  // itself and not a copy.
  if (static_cast<int>(wParam) == COrvexUiOptionsListCtrl::check_changed &&
      reinterpret_cast<COrvexUiOptionsListCtrlItem*>(lParam) == &m_precalculateIk) {
    FollowPrecalculation();
  }
  return 0;
}

BOOL CMarloDocSettingsDlg::OnApply() {
  // Only what the page showed is written.
  if (!m_valuesRead) return TRUE;
  // Opened before the document handle, so that the changes made through the handle fall inside the
  // record.
  CMarloUndoRecordScope record(kUndoRecordText);
  {
    // The handle commits the document data as it goes.
    Marlo2SDK::CMarloDocument document;
    IMarloDocumentProperties* properties = document.DocumentProperties();
    if (properties == nullptr) return TRUE;
    // Each check row appears exactly once in the order table. A row added to the enum but left out
    // there would leave a trailing 0, so kAnimateInsideBlocks would be written twice and the new
    // row not at all.
    for (const int row : kCheckApplyOrder) {
      const bool checked = CheckRow(row)->GetCheck() == 1;
      (properties->*kChecks[row].store)(kChecks[row].inverted ? !checked : checked);
    }
    for (const IntegerSetting& setting : kIntegers) {
      (properties->*setting.store)(ReadInteger(*EditRow(setting.row), setting.unread));
    }
    // A tolerance that is no number keeps the stored one.
    for (const RealSetting& setting : kReals) {
      double value = 0.0;
      if (EditRow(setting.row)->GetRealValue(value)) (properties->*setting.store)(value);
    }
    // A column without a selection reports a negative number, which must not be stored as a type;
    // the mode below is guarded the same way.
    if (m_pathMarker.SelectedButton() >= 0) {
      properties->SetPathMarkerType(m_pathMarker.SelectedButton());
    }
    if (m_animationMode.SelectedButton() >= 0) {
      properties->SetAnimationMode(m_animationMode.SelectedButton());
    }
  }
  // The inner block has closed by now, so the handle is gone and its commit done before the record
  // ends. Moving this call into the block would end the record ahead of the commit.
  record.End();
  return TRUE;
}
