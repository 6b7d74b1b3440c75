// The product's document properties page: the rows it shows for the active
// document's settings, the samples row following the pre-calculation check,
// what an apply writes (in one undo record), the page from the host's
// command, help of the three pages, and a picture of the page.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Help.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppSettingsPageTestSupport.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloIkCmds.h"
#include "dialogs/CMarloAppSettingsDlg.h"
#include "dialogs/CMarloDocSettingsDlg.h"

namespace {

using namespace settings_pages_testing;
using Marlo2SDK::IMarloDocumentProperties;
using Page = CMarloDocSettingsDlg;
using List = COrvexUiOptionsListCtrl;

// The stored settings the page shows, read or written through a document
// handle that commits when it goes.
struct Stored {
  // Read and kUnusual fill this struct by position, so the order of the fields is a contract:
  // fourteen flags, then six whole numbers, then three tolerances. Two flags swapped in one place
  // still compile and would only show as wrong values in a test. A new field has to go into Read,
  // Write, kUnusual and ExpectStored at matching places.
  bool blocks, proxy, smartDragging, reticle, ikEnabled, precalculate, ikTag, heading, links, pivot,
      allPivots, hiddenDeco, continuous, pivotAndViewPath;
  // The mode and markerType values are zero-based button indexes of the two radio columns: the
  // tests hand them straight to SetSelectedButton, and 2 stands for the last of three modes, 1 for
  // the second of two markers.
  int samples, pivotSize, length, gap, mode, markerType;
  // These are the three tolerances; the page's edits hold them between 0.0001 and 1, so test
  // values have to stay in that range to survive an apply unchanged.
  double trans, rot, scale;
};

// Takes a snapshot through a handle of its own. The values are copied into the result before the
// handle goes, so a Stored read earlier keeps the old state and can be compared after an apply or
// an undo.
Stored Read() {
  Marlo2SDK::CMarloDocument document;
  const IMarloDocumentProperties& p = *document.DocumentProperties();
  return {p.AnimateInsideBlocks(),   p.UseProxyForObjectAnimation(),
          p.UseSmartObjectDragging(), p.ShowReticleInAnimatedViewport(),
          p.IkEnabled(),             p.PrecalculateIk(),
          p.ShowIkTag(),             p.ShowConstraintHeading(),
          p.ShowParentChildLinks(),  p.ShowPivot(),
          p.ShowPivotsForAllObjects(), p.ShowHiddenDeco(),
          p.AnimationContinuous(),   p.ShowPivotAndViewPath(),
          p.IkPrecalcSamples(),      p.PivotSize(),
          p.AnimationLength(),       p.PathMarkerGap(),
          p.AnimationMode(),         p.PathMarkerType(),
          p.IkTransError(),          p.IkRotError(),
          p.IkScaleError()};
}

// The handle commits at the closing brace, so the values are in the document once this returns.
// The tests therefore call it before they open a page, which picks its rows' values up on opening.
void Write(const Stored& s) {
  Marlo2SDK::CMarloDocument document;
  IMarloDocumentProperties& p = *document.DocumentProperties();
  p.SetAnimateInsideBlocks(s.blocks);
  p.SetUseProxyForObjectAnimation(s.proxy);
  p.SetUseSmartObjectDragging(s.smartDragging);
  p.SetShowReticleInAnimatedViewport(s.reticle);
  p.SetIkEnabled(s.ikEnabled);
  p.SetPrecalculateIk(s.precalculate);
  p.SetShowIkTag(s.ikTag);
  p.SetShowConstraintHeading(s.heading);
  p.SetShowParentChildLinks(s.links);
  p.SetShowPivot(s.pivot);
  p.SetShowPivotsForAllObjects(s.allPivots);
  p.SetShowHiddenDeco(s.hiddenDeco);
  p.SetAnimationContinuous(s.continuous);
  p.SetShowPivotAndViewPath(s.pivotAndViewPath);
  p.SetIkPrecalcSamples(s.samples);
  p.SetPivotSize(s.pivotSize);
  p.SetAnimationLength(s.length);
  p.SetPathMarkerGap(s.gap);
  p.SetAnimationMode(s.mode);
  p.SetPathMarkerType(s.markerType);
  p.SetIkTransError(s.trans);
  p.SetIkRotError(s.rot);
  p.SetIkScaleError(s.scale);
}

// Every stored value unlike the core's default.
constexpr Stored kUnusual = {true,  true, false, false, false, false, false, false, false, false,
                             true,  false, false, false, 37,  12,    600,   25,    2,     1,
                             0.25,  0.5,  0.125};

// Compares field by field with EXPECT, so one run reports all the differences instead of stopping
// at the first. The flags are lined up in two arrays in the order of Stored and a failure names
// the index: "flag 5" is precalculate, "flag 13" is pivotAndViewPath. Both arrays must keep the
// same order.
void ExpectStored(const Stored& expected, const Stored& actual) {
  const bool flagsExpected[] = {expected.blocks,    expected.proxy,     expected.smartDragging,
                                expected.reticle,   expected.ikEnabled, expected.precalculate,
                                expected.ikTag,     expected.heading,   expected.links,
                                expected.pivot,     expected.allPivots, expected.hiddenDeco,
                                expected.continuous, expected.pivotAndViewPath};
  const bool flagsActual[] = {actual.blocks,     actual.proxy,     actual.smartDragging,
                              actual.reticle,    actual.ikEnabled, actual.precalculate,
                              actual.ikTag,      actual.heading,   actual.links,
                              actual.pivot,      actual.allPivots, actual.hiddenDeco,
                              actual.continuous, actual.pivotAndViewPath};
  for (std::size_t i = 0; i < std::size(flagsExpected); ++i) {
    EXPECT_EQ(flagsExpected[i], flagsActual[i]) << "flag " << i;
  }
  EXPECT_EQ(expected.samples, actual.samples);
  EXPECT_EQ(expected.pivotSize, actual.pivotSize);
  EXPECT_EQ(expected.length, actual.length);
  EXPECT_EQ(expected.gap, actual.gap);
  EXPECT_EQ(expected.mode, actual.mode);
  EXPECT_EQ(expected.markerType, actual.markerType);
  EXPECT_DOUBLE_EQ(expected.trans, actual.trans);
  EXPECT_DOUBLE_EQ(expected.rot, actual.rot);
  EXPECT_DOUBLE_EQ(expected.scale, actual.scale);
}

class DocSettingsPage : public marloui_testing::UiManagerTest {
 protected:
  COrvexDoc& Doc() { return host.Doc(); }

  // The check rows' states in the order of Page::eCheckRow.
  static std::vector<int> CheckStates(Page& page) {
    // Reads the states from the rows and not from the document, so the result tells what the page
    // displays, including changes that have not been applied.
    std::vector<int> states;
    for (int row = 0; row < Page::kCheckRowCount; ++row) states.push_back(page.CheckRow(row)->GetCheck());
    return states;
  }
};

TEST_F(DocSettingsPage, ShowsTheDocumentsSettingsInFiveExpandedGroups) {
  // The stored values differ from the defaults before the page opens, so a row that was left at
  // its default instead of being loaded shows up in the checks below.
  Write(kUnusual);
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  List& list = page->List();
  ASSERT_NE(nullptr, list.GetSafeHwnd());
  EXPECT_EQ(static_cast<int>(Page::kPlaceholderId), list.GetDlgCtrlID());

  // The radio columns have no label; the edits under a caption and the
  // marker column sit deeper.
  const std::vector<ListedRow> expected = {
      {UiText(8619), -1, 0}, {UiText(8600), 0, 1},   {UiText(8601), 0, 1},   {UiText(8627), 0, 1},
      {UiText(8602), 0, 1},  {UiText(8624), -1, 0},  {UiText(8625), 5, 1},   {UiText(8608), 5, 1},
      {UiText(8626), 5, 4},  {UiText(8603), 5, 1},   {UiText(8634), 5, 1},   {UiText(8629), 5, 4},
      {UiText(8630), 5, 4},  {UiText(8631), 5, 4},   {UiText(8620), -1, 0},  {UiText(8628), 14, 1},
      {UiText(8604), 14, 1}, {UiText(8605), 14, 1},  {UiText(8606), 14, 1},  {UiText(8632), 14, 1},
      {UiText(8609), 14, 1}, {UiText(8621), -1, 0},  {UiText(8633), 21, 1},  {L"", 21, 1},
      {UiText(8610), 21, 1}, {UiText(8622), -1, 0},  {UiText(8607), 25, 1},  {UiText(8612), 25, 1},
      {L"", 25, 3},          {UiText(8611), 25, 1}};
  // The second number of an expected row is the index of its group's row in this same list, -1 for
  // a group itself: rows 1 to 4 belong to group 0 and rows 6 to 13 to group 5. A row added in the
  // middle moves the groups after it, so their children's numbers, the group indexes in the next
  // line and the caption indexes 10 and 27 further down have to move too.
  EXPECT_EQ(expected, ListedRows(list));
  for (const int group : {0, 5, 14, 21, 25}) EXPECT_TRUE(list.GetItem(group)->IsExpanded()) << group;
  EXPECT_EQ(80, list.FixedColumnWidth());
  EXPECT_EQ(2, list.IndentSpacing());
  EXPECT_TRUE(list.IndentItems());
  EXPECT_EQ(DWORD{138}, list.ListStyle());
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), list.LabelBackgroundColor());

  // Order of eCheckRow; "hide pivot and view paths" shows the inverse.
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}), CheckStates(*page));
  // A check row draws its own text across the full row, so the text beside the box has to be the
  // row's label; the comparison catches a row whose two texts differ.
  for (int row = 0; row < Page::kCheckRowCount; ++row) {
    const COrvexUiOptionsListCtrlCheckBox& check = *page->CheckRow(row);
    EXPECT_TRUE(check.IsFullRowItem()) << row;
    EXPECT_TRUE(check.DrawInLabelColors()) << row;
    EXPECT_STREQ(check.Label(), check.CheckText()) << row;
  }

  // One expectation for an edit row. The maximum is compared only where hasMaximum is true, so the
  // 0 given for the samples row is a filler and no limit.
  struct Edit {
    int row;
    const wchar_t* text;
    COrvexUiOptionsListCtrlEditBox::edit_type type;
    bool spinner;
    double minimum;
    bool hasMaximum;
    double maximum;
  };
  constexpr auto kInteger = COrvexUiOptionsListCtrlEditBox::integer_edit;
  constexpr auto kReal = COrvexUiOptionsListCtrlEditBox::real_edit;
  // The texts are kUnusual's values as the rows print them. The fractions 0.25, 0.5 and 0.125 have
  // exact binary forms, so no rounding digits can creep into the text. The whole-number rows have
  // a spinner, the three tolerances do not.
  const Edit edits[] = {{Page::kPivotSize, L"12", kInteger, true, 1, true, 10000},
                        {Page::kAnimationLength, L"600", kInteger, true, 1, true, 86400},
                        {Page::kMarkerGap, L"25", kInteger, true, 1, true, 10000},
                        {Page::kSamples, L"37", kInteger, true, 2, false, 0},
                        {Page::kTranslationError, L"0.25", kReal, false, 0.0001, true, 1},
                        {Page::kRotationError, L"0.5", kReal, false, 0.0001, true, 1},
                        {Page::kScalingError, L"0.125", kReal, false, 0.0001, true, 1}};
  for (const Edit& edit : edits) {
    SCOPED_TRACE(testing::Message() << "edit " << edit.row);
    const COrvexUiOptionsListCtrlEditBox& row = *page->EditRow(edit.row);
    EXPECT_STREQ(edit.text, row.Text());
    EXPECT_EQ(edit.type, row.EditType());
    EXPECT_EQ(edit.spinner, row.HasSpinner());
    EXPECT_TRUE(row.HasMinimum());
    EXPECT_DOUBLE_EQ(edit.minimum, row.Minimum());
    EXPECT_EQ(edit.hasMaximum, row.HasMaximum());
    if (edit.hasMaximum) {
      EXPECT_DOUBLE_EQ(edit.maximum, row.Maximum());
    }
  }
  // Pre-calculation is off: no samples to edit.
  EXPECT_FALSE(page->EditRow(Page::kSamples)->IsEnabled());

  // The button captions are consecutive string ids, 8614 to 8616 for the mode and 8617 to 8618 for
  // the marker, in the order of the stored value. The selected indexes 2 and 1 are kUnusual's mode
  // and markerType.
  COrvexUiOptionsListCtrlRadioButtonColumn& mode = page->AnimationModeColumn();
  ASSERT_EQ(3, mode.ButtonCount());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UiText(8614 + i), mode.ButtonText(i)) << i;
  EXPECT_EQ(2, mode.SelectedButton());
  COrvexUiOptionsListCtrlRadioButtonColumn& marker = page->PathMarkerColumn();
  ASSERT_EQ(2, marker.ButtonCount());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(UiText(8617 + i), marker.ButtonText(i)) << i;
  EXPECT_EQ(1, marker.SelectedButton());

  // Rows 10 and 27 are plain captions: the first stands above the three tolerance edits at 11 to
  // 13, the second above the marker column at 28, which has no label of its own.
  for (const int caption : {10, 27}) EXPECT_TRUE(list.GetItem(caption)->IsFullRowItem()) << caption;
  EXPECT_FALSE(page->ShowDefaultsButton());
  EXPECT_STREQ(L"Marlo", page->EnglishPageTitle());
}

TEST_F(DocSettingsPage, SamplesRowFollowsThePreCalculationCheckAtOnce) {
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  COrvexUiOptionsListCtrlCheckBox& precalculate = *page->CheckRow(Page::kPrecalculateIk);
  COrvexUiOptionsListCtrlEditBox& samples = *page->EditRow(Page::kSamples);
  // The steps below start from a document whose pre-calculation is on, so this is asserted and not
  // assumed; with it off, the first step to "disabled" would prove nothing.
  ASSERT_EQ(1, precalculate.GetCheck());
  EXPECT_TRUE(samples.IsEnabled());
  struct Step {
    int check;
    bool enabled;
  };
  // Goes off, on and off again, so both directions are seen. The last step leaves the samples row
  // disabled, which the check after the loop needs as its starting state.
  for (const Step step : {Step{0, false}, Step{1, true}, Step{0, false}}) {
    precalculate.SetCheck(step.check);
    // The page hears it and leaves the event to the list.
    EXPECT_EQ(0, Notify(page->List(), List::check_changed, precalculate));
    EXPECT_EQ(step.enabled, samples.IsEnabled()) << step.check;
  }
  // Another check's change leaves the samples row alone.
  COrvexUiOptionsListCtrlCheckBox& tag = *page->CheckRow(Page::kIkTag);
  // The box is now ticked while the samples row is still disabled, since SetCheck by itself does
  // not tell the page. If the page refreshed the samples row on a change of any check, the notice
  // about the tag row would enable it here.
  precalculate.SetCheck(1);
  EXPECT_EQ(0, Notify(page->List(), List::check_changed, tag));
  EXPECT_FALSE(samples.IsEnabled());
}

TEST_F(DocSettingsPage, AClickOnPreCalculationInTheDialogDisablesSamplesAtOnce) {
  // These actions run while the host's dialog is open, so the page is fetched from the plug-in
  // inside them: it is made for the dialog and does not exist when the test starts. The returned
  // text closes the dialog with its OK button.
  const auto click = [&](HWND) {
    Page& page = *plugIn.DocumentPropertiesPage();
    COrvexUiOptionsListCtrlEditBox& samples = *page.EditRow(Page::kSamples);
    EXPECT_TRUE(samples.IsEnabled());
    ClickValue(page.List(), *page.CheckRow(Page::kPrecalculateIk));
    EXPECT_FALSE(samples.IsEnabled());
    // A disabled row does not edit.
    ClickValue(page.List(), samples);
    // An item index of -1 means that no row is being edited, so the click on the disabled row had
    // no effect.
    EXPECT_EQ(-1, page.List().EditingItem());
    return std::wstring(L"OK");
  };
  // The change made by the click goes through the dialog's OK into the document, which the fresh
  // Read then shows. The disabled samples row does not keep the page from applying.
  EXPECT_EQ(IDOK, RunHostDialog(COrvexOptionsDialogPage::document_properties_dialog, L"Marlo", click));
  EXPECT_FALSE(Read().precalculate);
}

// Opens and applies the page without touching it, once for each stored value. The row has to
// invert twice, on loading and on writing: a stored true shows as 0 and is written back as true.
// With one of the two inversions lost, each plain OK would flip the setting.
TEST_F(DocSettingsPage, HiddenPathsRowShowsTheInverseAndKeepsTheValue) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    // Starts from the current settings and changes one flag, so the other fields written back are
    // the ones already there.
    Stored stored = Read();
    stored.pivotAndViewPath = shown;
    Write(stored);
    HostedPage<Page> page;
    ASSERT_TRUE(page.Open());
    EXPECT_EQ(shown ? 0 : 1, page->CheckRow(Page::kHidePivotAndViewPath)->GetCheck());
    EXPECT_TRUE(page->OnApply());
    EXPECT_EQ(shown, Read().pivotAndViewPath);
  }
}

// Asks each row what it would keep of a typed text, without applying. A number outside the range
// goes to the nearer limit: 86401 becomes 86400 and 0 becomes 1. The limits themselves belong to
// the range, so 86400 and 0.0001 stay as typed.
TEST_F(DocSettingsPage, EditsKeepTheirLimits) {
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  struct Case {
    int row;
    const wchar_t* typed;
    const wchar_t* kept;
  };
  const Case cases[] = {{Page::kAnimationLength, L"0", L"1"},
                        {Page::kAnimationLength, L"86400", L"86400"},
                        {Page::kAnimationLength, L"86401", L"86400"},
                        {Page::kSamples, L"1", L"2"},
                        {Page::kPivotSize, L"20000", L"10000"},
                        {Page::kMarkerGap, L"0", L"1"},
                        {Page::kTranslationError, L"0.00001", L"0.0001"},
                        {Page::kRotationError, L"0.0001", L"0.0001"},
                        {Page::kScalingError, L"2", L"1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " typed " << c.typed);
    EXPECT_EQ(std::wstring(c.kept), page->EditRow(c.row)->KeptText(c.typed));
  }
}

TEST_F(DocSettingsPage, ApplyWritesEveryRowInOneUndoRecord) {
  // Taken before the page opens: it is the state that the single undo at the end has to restore.
  const Stored before = Read();
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  // Every row turned to the unusual values.
  const bool checks[Page::kCheckRowCount] = {
      kUnusual.blocks,    kUnusual.proxy,      kUnusual.smartDragging,      kUnusual.reticle,
      kUnusual.links,     kUnusual.pivot,      kUnusual.allPivots,          !kUnusual.pivotAndViewPath,
      kUnusual.heading,   kUnusual.hiddenDeco, kUnusual.continuous,         kUnusual.precalculate,
      kUnusual.ikTag,     kUnusual.ikEnabled};
  // The array follows the order of the page's rows, which is not the order of Stored: index 4 is
  // links here but ikEnabled there. Index 7 is negated because that row hides what the stored flag
  // shows.
  for (int row = 0; row < Page::kCheckRowCount; ++row) page->CheckRow(row)->SetCheck(checks[row] ? 1 : 0);
  page->EditRow(Page::kSamples)->SetIntValue(kUnusual.samples);
  page->EditRow(Page::kPivotSize)->SetIntValue(kUnusual.pivotSize);
  page->EditRow(Page::kAnimationLength)->SetIntValue(kUnusual.length);
  page->EditRow(Page::kMarkerGap)->SetIntValue(kUnusual.gap);
  page->EditRow(Page::kTranslationError)->SetRealValue(kUnusual.trans);
  page->EditRow(Page::kRotationError)->SetRealValue(kUnusual.rot);
  page->EditRow(Page::kScalingError)->SetRealValue(kUnusual.scale);
  page->AnimationModeColumn().SetSelectedButton(kUnusual.mode);
  page->PathMarkerColumn().SetSelectedButton(kUnusual.markerType);

  // The count is taken after the rows have been changed and before the apply, so the one record
  // expected below comes from OnApply alone, however many values it writes.
  const int records = Doc().UndoRecordCount();
  EXPECT_TRUE(page->OnApply());
  ExpectStored(kUnusual, Read());
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(8623), Doc().NewestUndoRecordName());

  // One undo takes it all back.
  ASSERT_TRUE(Doc().Undo());
  // The comparison covers every field of Stored, so a value written outside the undo record would
  // stay at its unusual value and fail here.
  ExpectStored(before, Read());
}

TEST_F(DocSettingsPage, UnreadableEditsGiveTheirFallbacks) {
  Write(kUnusual);
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  // A lone letter is no number for any of the seven rows, so every one of them has to take its
  // fallback in the same apply.
  for (int row = 0; row < Page::kEditRowCount; ++row) page->EditRow(row)->SetText(L"x");
  EXPECT_TRUE(page->OnApply());
  const Stored after = Read();
  // The whole-number rows fall back to fixed values, 100, 5, 10 and 10, although 37, 12, 600 and
  // 25 were stored. The tolerances behave differently, as the next checks show.
  EXPECT_EQ(100, after.samples);
  EXPECT_EQ(5, after.pivotSize);
  EXPECT_EQ(10, after.length);
  EXPECT_EQ(10, after.gap);
  // A tolerance that is no number keeps the stored one.
  EXPECT_DOUBLE_EQ(kUnusual.trans, after.trans);
  EXPECT_DOUBLE_EQ(kUnusual.rot, after.rot);
  EXPECT_DOUBLE_EQ(kUnusual.scale, after.scale);
}

TEST_F(DocSettingsPage, RadioColumnsWithoutASelectionAreNotWritten) {
  Write(kUnusual);
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  // An index of -1 leaves the column with no button selected. The apply has to skip the value
  // then, so the stored 2 and 1 remain instead of an index that names no button.
  page->AnimationModeColumn().SetSelectedButton(-1);
  page->PathMarkerColumn().SetSelectedButton(-1);
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(kUnusual.mode, Read().mode);
  EXPECT_EQ(kUnusual.markerType, Read().markerType);
}

TEST_F(DocSettingsPage, CommandOpensThePageAndOkWritesTheValuesUnchanged) {
  Write(kUnusual);
  // Counted after Write, so a record that Write may have added is not mistaken for the command's.
  const int records = Doc().UndoRecordCount();
  // The page as it opens, and scrolled to its end.
  const std::filesystem::path top = PictureFolder() / "document-properties-page.png";
  const std::filesystem::path end = PictureFolder() / "document-properties-page-end.png";
  // Pictures of an earlier run are removed first; otherwise an old file could pass the check at
  // the end although nothing was captured this time.
  std::filesystem::remove(top);
  std::filesystem::remove(end);
  orvex::QueueUserDialogActions([&](HWND dialog) {
    EXPECT_TRUE(orvex::CaptureWindowToPng(dialog, top.wstring()));
    // The lambda returns a string, so an ASSERT, which returns without a value, cannot be used in
    // it. The null check after the EXPECT takes its place and lets the dialog still be closed.
    Page* page = plugIn.DocumentPropertiesPage();
    EXPECT_NE(nullptr, page);
    if (page != nullptr) page->List().SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // Lets the pending messages of the scroll be handled before the second picture is taken, so
    // that it shows the end of the list.
    Pump();
    EXPECT_TRUE(orvex::CaptureWindowToPng(dialog, end.wstring()));
    return std::wstring(L"OK");
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"-_DocumentPropertiesPage _Marlo", 0));
  ASSERT_NE(nullptr, plugIn.DocumentPropertiesPage());
  // OK on an untouched page writes the loaded values back. Any row that rounds, clamps or inverts
  // wrongly between loading and writing would change its field here.
  ExpectStored(kUnusual, Read());
  // The page's record is part of the command's.
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());

  for (const std::filesystem::path& file : {top, end}) ExpectDialogPicture(file);
}

TEST_F(DocSettingsPage, IkPropertiesCommandOpensThisPage) {
  CMarloIkPropertiesCmd documentIk;
  const COrvexCommandContext interactive(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive);
  bool shown = false;
  orvex::QueueUserDialogActions([&](HWND) {
    // Both parts are needed: were there no page at all, two null pointers would compare as equal
    // and the second part alone could pass.
    shown = plugIn.DocumentPropertiesPage() != nullptr &&
            COrvexOptionsDialogPage::CurrentPage() == plugIn.DocumentPropertiesPage();
    return std::wstring(L"OK");
  });
  EXPECT_EQ(COrvexCommand::success, documentIk.Run(interactive));
  EXPECT_TRUE(shown);
  // Cancelled, the command says so.
  orvex::QueueUserTextAnswer(L"Cancel");
  EXPECT_EQ(COrvexCommand::cancel, documentIk.Run(interactive));
}

TEST_F(DocSettingsPage, PlugInMakesANewPageAtEachOpening) {
  // Stands in for the host's dialog as the parent window. It is declared before the arrays and
  // lives through both calls that make pages for it.
  PageArea dialog;
  XG_SimpleArray<COrvexOptionsDialogPage*> pages;
  plugIn.AddPagesToDocumentPropertiesDialog(Doc(), dialog.GetSafeHwnd(), pages);
  ASSERT_EQ(1, pages.Count());
  EXPECT_EQ(plugIn.DocumentPropertiesPage(), pages[0]);
  EXPECT_EQ(Page::kTemplateId, pages[0]->PageTemplateId());
  XG_SimpleArray<COrvexOptionsDialogPage*> again;
  plugIn.AddPagesToDocumentPropertiesDialog(Doc(), dialog.GetSafeHwnd(), again);
  ASSERT_EQ(1, again.Count());
  // The plug-in's pointer follows the latest call. Code that holds a page from an earlier opening
  // must not expect DocumentPropertiesPage to return it.
  EXPECT_EQ(plugIn.DocumentPropertiesPage(), again[0]);
}

TEST_F(DocSettingsPage, HelpOpensEachPagesTopic) {
  // The help file where the install folder of the case's own has it.
  MarloUI().LocalizedString(1);
  const orvex::testing::ScopedTempFolder install("settings-pages-help");
  ASSERT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  // Help is shown on the command line here.
  static std::wstring printed;
  // The writer captures nothing because the string it appends to is static, and so it can be
  // passed where a plain function is expected.
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  HostedPage<CMarloAppSettingsDlg> options;
  HostedPage<Page> document;
  ASSERT_TRUE(options.Open());
  // The colors page is a child of the options page, so it gets its window only after the options
  // page has one. WM_HELP is sent to windows, so all three have to be open before the loop.
  ASSERT_TRUE(options.OpenChild(options->ColorsPage()));
  ASSERT_TRUE(document.Open());
  struct Case {
    CWnd* page;
    const wchar_t* topic;
  };
  const Case cases[] = {{&*options, L"::/options.htm#Marlo_Options\n"},
                        {&options->ColorsPage(), L"::/options.htm#Marlo_Options\n"},
                        {&*document, L"::/document_properties.htm#Marlo_Document_Properties\n"}};
  for (const Case& c : cases) {
    printed.clear();
    HELPINFO info{};
    // The structure carries its size and is otherwise zero: no control is named, so the topic has
    // to come from the page that receives the message.
    info.cbSize = sizeof(info);
    EXPECT_EQ(TRUE, c.page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    const std::wstring topic = c.topic;
    // Guards the subtraction in the next line. The sizes are unsigned, so a shorter printed text
    // would wrap to a huge start position and substr would throw.
    ASSERT_GE(printed.size(), topic.size()) << printed;
    // Only the end is compared, because what stands before "::" depends on the temporary install
    // folder of this run.
    EXPECT_EQ(topic, printed.substr(printed.size() - topic.size())) << printed;
  }
  // Takes the writer out again, so that text printed by later tests does not end up in this test's
  // string.
  orvex::SetCommandLineWriter(nullptr);
}

}  // namespace
