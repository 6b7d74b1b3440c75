/*
 * Joins seventeen colour rows to the settings behind them, with the position in eColorRow as the
 * one key. Labels, core accessors and row members are tables indexed by that position, while the
 * group and apply tables hold positions as values, so adding or moving a colour means changing
 * them together. A colour goes from CurrentColor into its row in the constructor, takes the user's
 * edits there, and returns through StoreColor on an apply. OnApply depends on FillList having run,
 * since it skips a row that is not in the list.
 */
#include "dialogs/CMarloAppSettingsColorsDlg.h"

#include "CMarloApp.h"
#include "CQvVukColor.h"
#include "IMarloAppSettings.h"
#include "dialogs/CMarloAppSettingsDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Page = CMarloAppSettingsColorsDlg;
using Marlo2SDK::IMarloAppSettings;

// Labels by position.
constexpr UINT kLabels[Page::kColorRowCount] = {9200, 9212, 9213, 9208, 9207, 9205,
                                                9204, 9202, 9203, 9201, 9227, 9234,
                                                9235, 9236, 9237, 9238, 9239};

// The core's colour settings by position; the tree selection and the limit
// marker are the UI's (all three members null).
struct CoreColor {
  // A row whose entry is null has to be handled by name before the table is used, because a call
  // through a null member pointer is undefined.
  CQvVukColor (IMarloAppSettings::*current)() const;
  CQvVukColor (IMarloAppSettings::*builtIn)() const;
  void (IMarloAppSettings::*store)(const CQvVukColor&);
};
// The position is implied by the order of the entries, so an entry in the wrong place still
// compiles and ties a row to another colour. Entries 2 (kTreeSelection) and 9
// (kAnimationLimitMarker) are the null ones.
const CoreColor kCoreColors[Page::kColorRowCount] = {
    {&IMarloAppSettings::RecticleDecorationColor, &IMarloAppSettings::DefaultRecticleDecorationColor,
     &IMarloAppSettings::SetRecticleDecorationColor},
    {&IMarloAppSettings::TargetPathColor, &IMarloAppSettings::DefaultTargetPathColor,
     &IMarloAppSettings::SetTargetPathColor},
    {nullptr, nullptr, nullptr},
    {&IMarloAppSettings::PivotPathColor, &IMarloAppSettings::DefaultPivotPathColor,
     &IMarloAppSettings::SetPivotPathColor},
    {&IMarloAppSettings::ParentChildLinksColor, &IMarloAppSettings::DefaultParentChildLinksColor,
     &IMarloAppSettings::SetParentChildLinksColor},
    {&IMarloAppSettings::DotsOnPathColor, &IMarloAppSettings::DefaultDotsOnPathColor,
     &IMarloAppSettings::SetDotsOnPathColor},
    {&IMarloAppSettings::ConstraintHeadingColor, &IMarloAppSettings::DefaultConstraintHeadingColor,
     &IMarloAppSettings::SetConstraintHeadingColor},
    {&IMarloAppSettings::AnimationModeColor, &IMarloAppSettings::DefaultAnimationModeColor,
     &IMarloAppSettings::SetAnimationModeColor},
    {&IMarloAppSettings::CameraPathColor, &IMarloAppSettings::DefaultCameraPathColor,
     &IMarloAppSettings::SetCameraPathColor},
    {nullptr, nullptr, nullptr},
    {&IMarloAppSettings::IkTextSymbolsColor, &IMarloAppSettings::DefaultIkTextSymbolsColor,
     &IMarloAppSettings::SetIkTextSymbolsColor},
    {&IMarloAppSettings::ObjectForUiDisplayColor, &IMarloAppSettings::DefaultObjectForUiDisplayColor,
     &IMarloAppSettings::SetObjectForUiDisplayColor},
    {&IMarloAppSettings::ViewForUiDisplayColor, &IMarloAppSettings::DefaultViewForUiDisplayColor,
     &IMarloAppSettings::SetViewForUiDisplayColor},
    {&IMarloAppSettings::LightForUiDisplayColor, &IMarloAppSettings::DefaultLightForUiDisplayColor,
     &IMarloAppSettings::SetLightForUiDisplayColor},
    {&IMarloAppSettings::LayerForUiDisplayColor, &IMarloAppSettings::DefaultLayerForUiDisplayColor,
     &IMarloAppSettings::SetLayerForUiDisplayColor},
    {&IMarloAppSettings::DocForUiDisplayColor, &IMarloAppSettings::DefaultDocForUiDisplayColor,
     &IMarloAppSettings::SetDocForUiDisplayColor},
    {&IMarloAppSettings::ContentForUiDisplayColor,
     &IMarloAppSettings::DefaultContentForUiDisplayColor,
     &IMarloAppSettings::SetContentForUiDisplayColor},
};

// The groups of the list, in list order, with their rows.
struct ColorGroup {
  UINT label;
  // Places of rows that a group leaves unset are zero, which is also the value of
  // kReticleDecoration. The count keeps the one-row group from adding that colour seven more
  // times.
  int rowCount;
  int rows[8];
};
// The counts 8, 1 and 8 add up to the seventeen colours. A colour left out here would have no
// place in the list, and OnApply would then skip it.
constexpr ColorGroup kGroups[] = {
    {9231,
     8,
     {Page::kReticleDecoration, Page::kPivotPath, Page::kCameraPath, Page::kTargetPath,
      Page::kDotsOnPath, Page::kParentChildLinks, Page::kConstraintHeading,
      Page::kIkTextSymbols}},
    {9232, 1, {Page::kTreeSelection}},
    {9233,
     8,
     {Page::kAnimationMode, Page::kAnimationLimitMarker, Page::kObject, Page::kView, Page::kLight,
      Page::kLayer, Page::kDocument, Page::kContent}},
};

// The order in which an apply writes the rows: the UI's two first.
constexpr int kApplyOrder[Page::kColorRowCount] = {
    Page::kAnimationLimitMarker, Page::kTreeSelection,    Page::kAnimationMode,
    Page::kCameraPath,           Page::kTargetPath,       Page::kDotsOnPath,
    Page::kConstraintHeading,    Page::kParentChildLinks, Page::kPivotPath,
    Page::kReticleDecoration,    Page::kIkTextSymbols,    Page::kObject,
    Page::kView,                 Page::kLight,            Page::kLayer,
    Page::kDocument,             Page::kContent};

// Both accessors dereference the pointer they get, so the settings objects must exist before the
// page is made: its constructor already reads through them.
IMarloAppSettings& CoreSettings() { return *Marlo2SDK::MarloApp().AppSettings(); }
CMarloUiSettings& UiSettings() { return *MarloUI().Settings(); }

// The settings pass colours as render-kit colours made from and read as
// colour references.
COLORREF AsColorRef(const CQvVukColor& color) { return color.ColorRef(); }
// A COLORREF holds only red, green and blue, so the second argument is supplied here as a
// constant.
CQvVukColor AsSettingsColor(COLORREF color) { return CQvVukColor(color, 1.0f); }

// The UI's two rows are answered first because their table entries are null. The row must be a
// position from 0 to 16; the range is left to the caller.
COLORREF CurrentColor(int row) {
  if (row == Page::kTreeSelection) return AsColorRef(UiSettings().TreeSelectionColor());
  if (row == Page::kAnimationLimitMarker) {
    return AsColorRef(UiSettings().AnimationLimitMarkerColor());
  }
  // The member is read into a local first: gcc's undefined-behaviour checks
  // warn of an uninitialised index in a call through an indexed member.
  const auto current = kCoreColors[row].current;
  // A call binds tighter than .*, so the parentheses around the member access are required.
  return AsColorRef((CoreSettings().*current)());
}

// The UI's built-in colours come from static functions, the core's from the settings object
// itself, so Defaults needs the core's object too.
COLORREF BuiltInColor(int row) {
  if (row == Page::kTreeSelection) return AsColorRef(CMarloUiSettings::DefaultTreeSelectionColor());
  if (row == Page::kAnimationLimitMarker) {
    return AsColorRef(CMarloUiSettings::DefaultAnimationLimitMarkerColor());
  }
  const auto builtIn = kCoreColors[row].builtIn;
  return AsColorRef((CoreSettings().*builtIn)());
}

// Splits the rows between UI and core exactly as CurrentColor does. The two have to agree, or a
// row would show one setting and write another.
void StoreColor(int row, COLORREF color) {
  if (row == Page::kTreeSelection) {
    UiSettings().SetTreeSelectionColor(AsSettingsColor(color));
  } else if (row == Page::kAnimationLimitMarker) {
    UiSettings().SetAnimationLimitMarkerColor(AsSettingsColor(color));
  } else {
    const auto store = kCoreColors[row].store;
    (CoreSettings().*store)(AsSettingsColor(color));
  }
}

// The string is returned by value, so a pointer taken from it with AsWide ends with the full
// expression. Use it inside the same call and do not keep it.
CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

}  // namespace

// Being a static member, the table may name the private row members in its initialiser, which the
// helpers above could not. Its order must follow eColorRow: position 3 is kPivotPath and so has to
// be m_pivotPath.
COrvexUiOptionsListCtrlColorButton CMarloAppSettingsColorsDlg::* const
    CMarloAppSettingsColorsDlg::kRowMembers[kColorRowCount] = {
        &Page::m_reticleDecoration,    &Page::m_targetPath,        &Page::m_treeSelection,
        &Page::m_pivotPath,            &Page::m_parentChildLinks,  &Page::m_dotsOnPath,
        &Page::m_constraintHeading,    &Page::m_animationMode,     &Page::m_cameraPath,
        &Page::m_animationLimitMarker, &Page::m_ikTextSymbols,     &Page::m_object,
        &Page::m_view,                 &Page::m_light,             &Page::m_layer,
        &Page::m_document,             &Page::m_content};

IMPLEMENT_DYNAMIC(CMarloAppSettingsColorsDlg, CMarloOptionsListPage)

CMarloAppSettingsColorsDlg::CMarloAppSettingsColorsDlg(CWnd* pParent)
    : CMarloOptionsListPage(kTemplateId, kPlaceholderId, kTitleText,
                            CMarloAppSettingsDlg::kHelpTopic, pParent),
      m_reticleDecoration(Text(kLabels[kReticleDecoration]).AsWide(), L"", kRowIndent),
      m_targetPath(Text(kLabels[kTargetPath]).AsWide(), L"", kRowIndent),
      m_treeSelection(Text(kLabels[kTreeSelection]).AsWide(), L"", kRowIndent),
      m_pivotPath(Text(kLabels[kPivotPath]).AsWide(), L"", kRowIndent),
      m_parentChildLinks(Text(kLabels[kParentChildLinks]).AsWide(), L"", kRowIndent),
      m_dotsOnPath(Text(kLabels[kDotsOnPath]).AsWide(), L"", kRowIndent),
      m_constraintHeading(Text(kLabels[kConstraintHeading]).AsWide(), L"", kRowIndent),
      m_animationMode(Text(kLabels[kAnimationMode]).AsWide(), L"", kRowIndent),
      m_cameraPath(Text(kLabels[kCameraPath]).AsWide(), L"", kRowIndent),
      m_animationLimitMarker(Text(kLabels[kAnimationLimitMarker]).AsWide(), L"", kRowIndent),
      m_ikTextSymbols(Text(kLabels[kIkTextSymbols]).AsWide(), L"", kRowIndent),
      m_object(Text(kLabels[kObject]).AsWide(), L"", kRowIndent),
      m_view(Text(kLabels[kView]).AsWide(), L"", kRowIndent),
      m_light(Text(kLabels[kLight]).AsWide(), L"", kRowIndent),
      m_layer(Text(kLabels[kLayer]).AsWide(), L"", kRowIndent),
      m_document(Text(kLabels[kDocument]).AsWide(), L"", kRowIndent),
      m_content(Text(kLabels[kContent]).AsWide(), L"", kRowIndent) {
  for (int row = 0; row < kColorRowCount; ++row) {
    COrvexUiOptionsListCtrlColorButton& item = this->*kRowMembers[row];
    // The rows are members of the page, so the list must not delete them when it goes.
    item.SetDoNotDelete(true);
    // This is the only place the current colours are read; FillList adds the rows as they stand.
    item.SetColor(CurrentColor(row));
  }
}

// The list goes with the window; the rows are members.
CMarloAppSettingsColorsDlg::~CMarloAppSettingsColorsDlg() = default;

// The range test comes first because indexing the table outside it is undefined. Row(16) gives the
// content row, Row(17) and Row(-1) give null. The page keeps ownership of the row.
COrvexUiOptionsListCtrlColorButton* CMarloAppSettingsColorsDlg::Row(int row) {
  return row >= 0 && row < kColorRowCount ? &(this->*kRowMembers[row]) : nullptr;
}

void CMarloAppSettingsColorsDlg::SetUpList() {
  m_list.SetBorders(0, 0, 0, 0);
  m_list.SetFixedColumnWidth(kColumnWidth);
  m_list.SetListStyle(kListStyle);
  m_list.SetIndentItems(true);
}

void CMarloAppSettingsColorsDlg::FillList() {
  for (const ColorGroup& group : kGroups) {
    // The separator is made here and no pointer to it is kept, so it is left to the list, unlike
    // the colour rows.
    const int groupId = m_list.AddItem(new COrvexUiOptionsListCtrlSeparator(Text(group.label).AsWide()));
    // The number AddItem returns is one above the index that is passed as parent and to
    // ExpandItem, hence groupId - 1 in both calls.
    for (int i = 0; i < group.rowCount; ++i) m_list.AddItem(Row(group.rows[i]), groupId - 1);
    m_list.ExpandItem(groupId - 1);
  }
}

// There is no failure path: the result is TRUE even when no row is in the list and nothing is
// written.
BOOL CMarloAppSettingsColorsDlg::OnApply() {
  for (const int row : kApplyOrder) {
    const COrvexUiOptionsListCtrlColorButton& item = this->*kRowMembers[row];
    // Only the rows the user could see and change.
    if (item.List() != &m_list) continue;
    StoreColor(row, item.GetColor());
  }
  return TRUE;
}

void CMarloAppSettingsColorsDlg::OnDefaults() {
  // Plain position order is enough here, as no setting is written. Rows outside the list change
  // too, without effect, since OnApply passes over them.
  for (int row = 0; row < kColorRowCount; ++row) (this->*kRowMembers[row]).SetColor(BuiltInColor(row));
  RedrawPage();
}
