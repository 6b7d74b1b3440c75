// The colours page under the product's options page: its rows and groups,
// what an apply writes and in which order, Defaults; and pictures of both
// option pages in the host's options dialog.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <string>
#include <vector>

#include "AppSettingsPageTestSupport.h"
#include "CMarloApp.h"
#include "CMarloEventSink.h"
#include "CQvVukColor.h"
#include "IMarloAppSettings.h"
#include "dialogs/CMarloAppSettingsDlg.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"

namespace {

using namespace settings_pages_testing;
using Marlo2SDK::IMarloAppSettings;
using Colors = CMarloAppSettingsColorsDlg;

// The colours live in two stores, and the table below reads both through these helpers. Tree
// selection and limit marker come from the UI settings, the other fifteen from the core. The
// pointers are dereferenced unchecked, so both settings objects must exist before a table function
// is called.
IMarloAppSettings& Core() { return *Marlo2SDK::MarloApp().AppSettings(); }
CMarloUiSettings& Ui() { return *MarloUI().Settings(); }

// The setters take a CQvVukColor, while the table, the rows and the comparisons work on plain
// COLORREF values. The second argument stays at 1.0f for every colour stored here.
CQvVukColor Opaque(COLORREF color) { return CQvVukColor(color, 1.0f); }

// Each colour row with its setting.
struct ColorCase {
  // Index handed to the page's Row() and also the number UnusualColor() works from, so it must
  // differ between entries for the test colours to differ.
  int row;
  // Goes into ColorRecorder::heard, where the apply test compares it as text. A renamed entry
  // needs the same change in that test's expected order.
  const char* name;
  // Reads the live setting on each call. The lambdas capture nothing, which is what lets them
  // convert to plain function pointers.
  COLORREF (*current)();
  void (*store)(COLORREF);
  // COLORREF keeps red in the low byte: 0xC0DFF9 is RGB(249, 223, 192), and 0x0000FF is pure red.
  COLORREF builtIn;
};
// The order here is neither the order in which an apply writes nor a statement about it.
// ColorRecorder does depend on it, as it pairs its saved colours with these entries by index.
const ColorCase kColors[] = {
    {Colors::kReticleDecoration, "reticle",
     [] { return Core().RecticleDecorationColor().ColorRef(); },
     [](COLORREF c) { Core().SetRecticleDecorationColor(Opaque(c)); }, 0xFFFFFF},
    {Colors::kTargetPath, "target path", [] { return Core().TargetPathColor().ColorRef(); },
     [](COLORREF c) { Core().SetTargetPathColor(Opaque(c)); }, 0xFAE6E6},
    {Colors::kTreeSelection, "tree selection", [] { return Ui().TreeSelectionColor().ColorRef(); },
     [](COLORREF c) { Ui().SetTreeSelectionColor(Opaque(c)); }, 0xC0DFF9},
    {Colors::kPivotPath, "pivot path", [] { return Core().PivotPathColor().ColorRef(); },
     [](COLORREF c) { Core().SetPivotPathColor(Opaque(c)); }, 0xFAE6E6},
    {Colors::kParentChildLinks, "parent-child links",
     [] { return Core().ParentChildLinksColor().ColorRef(); },
     [](COLORREF c) { Core().SetParentChildLinksColor(Opaque(c)); }, 0xFFF8F8},
    {Colors::kDotsOnPath, "dots on path", [] { return Core().DotsOnPathColor().ColorRef(); },
     [](COLORREF c) { Core().SetDotsOnPathColor(Opaque(c)); }, 0xFAE6E6},
    {Colors::kConstraintHeading, "constraint heading",
     [] { return Core().ConstraintHeadingColor().ColorRef(); },
     [](COLORREF c) { Core().SetConstraintHeadingColor(Opaque(c)); }, 0xFFE1CA},
    {Colors::kAnimationMode, "animation mode", [] { return Core().AnimationModeColor().ColorRef(); },
     [](COLORREF c) { Core().SetAnimationModeColor(Opaque(c)); }, 0x0000AD},
    {Colors::kCameraPath, "camera path", [] { return Core().CameraPathColor().ColorRef(); },
     [](COLORREF c) { Core().SetCameraPathColor(Opaque(c)); }, 0xFAE6E6},
    {Colors::kAnimationLimitMarker, "limit marker",
     [] { return Ui().AnimationLimitMarkerColor().ColorRef(); },
     [](COLORREF c) { Ui().SetAnimationLimitMarkerColor(Opaque(c)); }, 0xAA9A87},
    {Colors::kIkTextSymbols, "IK text symbols", [] { return Core().IkTextSymbolsColor().ColorRef(); },
     [](COLORREF c) { Core().SetIkTextSymbolsColor(Opaque(c)); }, 0xBFBFFF},
    {Colors::kObject, "object", [] { return Core().ObjectForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetObjectForUiDisplayColor(Opaque(c)); }, 0x0000FF},
    {Colors::kView, "view", [] { return Core().ViewForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetViewForUiDisplayColor(Opaque(c)); }, 0x00FFFF},
    {Colors::kLight, "light", [] { return Core().LightForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetLightForUiDisplayColor(Opaque(c)); }, 0xFFFF00},
    {Colors::kLayer, "layer", [] { return Core().LayerForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetLayerForUiDisplayColor(Opaque(c)); }, 0xFF0000},
    {Colors::kDocument, "document", [] { return Core().DocForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetDocForUiDisplayColor(Opaque(c)); }, 0x00FF00},
    {Colors::kContent, "content", [] { return Core().ContentForUiDisplayColor().ColorRef(); },
     [](COLORREF c) { Core().SetContentForUiDisplayColor(Opaque(c)); }, 0xFF00FF},
};

// A colour of its own for each row.
COLORREF UnusualColor(int row) { return RGB(10 + row, 20 + 2 * row, 30 + 3 * row); }

// The colours whose setters told their change, in order.
class ColorRecorder : public Marlo2SDK::CMarloEventSink, public CMarloUiEventSink {
 public:
  // The colours are saved before the sink is registered, so whatever a test stored earlier is part
  // of the baseline and is not reported as a change.
  ColorRecorder() {
    for (const ColorCase& c : kColors) m_before.push_back(c.current());
    RegisterSink(true);
  }
  // Unregistering in the destructor body means no event can arrive once the vectors are gone, as
  // members are destroyed after the body has run.
  ~ColorRecorder() override { RegisterSink(false); }

  // Both handlers compare the whole table and ignore the argument, so the same code serves changes
  // in either store.
  void OnAppSettingsChanged(const IMarloAppSettings&) override { NoteChanges(); }
  void OnUiSettingsChanged(const CMarloUiSettings&) override { NoteChanges(); }

  // Names in the order their events arrived. A colour changed twice appears twice, and an event
  // that leaves all the table's colours as they were adds nothing.
  std::vector<std::string> heard;

 private:
  // Each event carries one change: the colour that now differs from before.
  void NoteChanges() {
    // If one event did carry two changes, they would be noted in table order rather than in the
    // order written.
    for (std::size_t i = 0; i < std::size(kColors); ++i) {
      const COLORREF now = kColors[i].current();
      if (now != m_before[i]) heard.push_back(kColors[i].name);
      // Moving the baseline forward keeps a change from being noted again at the next event.
      m_before[i] = now;
    }
  }
  std::vector<COLORREF> m_before;
};

class AppSettingsPageColors : public marloui_testing::UiManagerTest {
 protected:
  // The colours page's window in the area, under its options page.
  Colors& OpenColors() {
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(m_page.OpenChild(m_page->ColorsPage()));
    return m_page->ColorsPage();
  }

  // Built with the fixture, before the test body runs, so its rows cannot show colours a test
  // stores first. Tests that need those make a page of their own.
  HostedPage<CMarloAppSettingsDlg> m_page;
};

TEST_F(AppSettingsPageColors, ShowsSeventeenColoursInThreeGroups) {
  for (const ColorCase& c : kColors) c.store(UnusualColor(c.row));
  // The rows hold the colours current when the pages are made.
  HostedPage<CMarloAppSettingsDlg> page;
  ASSERT_TRUE(page.OpenChild(page->ColorsPage()));
  Colors& colors = page->ColorsPage();
  COrvexUiOptionsListCtrl& list = colors.List();
  ASSERT_NE(nullptr, list.GetSafeHwnd());
  EXPECT_EQ(static_cast<int>(Colors::kPlaceholderId), list.GetDlgCtrlID());

  // Text, index of the parent entry (-1 for a heading) and level. The headings sit at 0, 9 and 11
  // with 8, 1 and 8 colours below them, which makes the seventeen.
  const std::vector<ListedRow> expected = {
      {UiText(9231), -1, 0}, {UiText(9200), 0, 1},  {UiText(9208), 0, 1},  {UiText(9203), 0, 1},
      {UiText(9212), 0, 1},  {UiText(9205), 0, 1},  {UiText(9207), 0, 1},  {UiText(9204), 0, 1},
      {UiText(9227), 0, 1},  {UiText(9232), -1, 0}, {UiText(9213), 9, 1},  {UiText(9233), -1, 0},
      {UiText(9202), 11, 1}, {UiText(9201), 11, 1}, {UiText(9234), 11, 1}, {UiText(9235), 11, 1},
      {UiText(9236), 11, 1}, {UiText(9237), 11, 1}, {UiText(9238), 11, 1}, {UiText(9239), 11, 1}};
  EXPECT_EQ(expected, ListedRows(list));
  for (const int group : {0, 9, 11}) EXPECT_TRUE(list.GetItem(group)->IsExpanded()) << group;
  EXPECT_EQ(40, list.FixedColumnWidth());
  EXPECT_EQ(DWORD{10}, list.ListStyle());
  EXPECT_TRUE(list.IndentItems());
  EXPECT_EQ(CRect(0, 0, 0, 0), list.Borders());

  // As no two rows share a test colour, a row tied to the wrong setting shows up here. Row 3, for
  // example, must show RGB(13, 26, 39).
  for (const ColorCase& c : kColors) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnusualColor(c.row), colors.Row(c.row)->GetColor());
  }
  EXPECT_TRUE(colors.ShowDefaultsButton());
  EXPECT_STREQ(L"Marlo Colors", colors.LocalPageTitle());
}

TEST_F(AppSettingsPageColors, ApplyWritesEveryShownColourInItsOrder) {
  Colors& colors = OpenColors();
  for (const ColorCase& c : kColors) colors.Row(c.row)->SetColor(UnusualColor(c.row));
  // Made after the rows are edited, so what it hears comes from the apply.
  const ColorRecorder recorder;
  EXPECT_TRUE(colors.OnApply());
  const std::vector<std::string> order = {
      "limit marker", "tree selection",     "animation mode",     "camera path",
      "target path",  "dots on path",       "constraint heading", "parent-child links",
      "pivot path",   "reticle",            "IK text symbols",    "object",
      "view",         "light",              "layer",              "document",
      "content"};
  EXPECT_EQ(order, recorder.heard);
  for (const ColorCase& c : kColors) EXPECT_EQ(UnusualColor(c.row), c.current()) << c.name;

  // Applied again unchanged: the setters hear no change.
  const ColorRecorder again;
  EXPECT_TRUE(colors.OnApply());
  EXPECT_TRUE(again.heard.empty());
}

TEST_F(AppSettingsPageColors, DefaultsPutTheBuiltInColoursInTheRowsOnly) {
  // Moves the settings away from their built-in values first, otherwise Defaults would leave
  // nothing to tell rows and settings apart.
  for (const ColorCase& c : kColors) c.store(UnusualColor(c.row));
  HostedPage<CMarloAppSettingsDlg> page;
  ASSERT_TRUE(page.OpenChild(page->ColorsPage()));
  Colors& colors = page->ColorsPage();
  const ColorRecorder recorder;
  colors.OnDefaults();
  EXPECT_TRUE(recorder.heard.empty());
  // Between Defaults and the apply the two sides differ: rows built-in, settings still the stored
  // test colours.
  for (const ColorCase& c : kColors) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.builtIn, colors.Row(c.row)->GetColor());
    EXPECT_EQ(UnusualColor(c.row), c.current());
  }
  EXPECT_TRUE(colors.OnApply());
  for (const ColorCase& c : kColors) EXPECT_EQ(c.builtIn, c.current()) << c.name;
}

TEST_F(AppSettingsPageColors, AColourPickedInTheOptionsDialogIsAppliedWithOk) {
  // Runs while the dialog is open, and the text it returns names the button that ends it.
  const auto pick = [&](HWND) {
    EXPECT_TRUE(COrvexOptionsDialogPage::ShowPage(1));
    Pump();
    Colors& colors = plugIn.OptionsPage()->ColorsPage();
    EXPECT_EQ(&colors, COrvexOptionsDialogPage::CurrentPage());
    // The answer has to be queued before the click that raises the question. Its numbers are red,
    // green and blue in decimal.
    orvex::QueueUserTextAnswer(L"10,20,30");
    ClickValue(colors.List(), *colors.Row(Colors::kLayer));
    orvex::QueueUserTextAnswer(L"1,2,3");
    ClickValue(colors.List(), *colors.Row(Colors::kTreeSelection));
    return std::wstring(L"OK");
  };
  EXPECT_EQ(IDOK, RunHostDialog(COrvexOptionsDialogPage::options_dialog, L"Marlo", pick));
  // One picked colour belongs to the core settings and the other to the UI settings, so OK is
  // checked for both stores.
  EXPECT_EQ(RGB(10, 20, 30), Core().LayerForUiDisplayColor().ColorRef());
  EXPECT_EQ(RGB(1, 2, 3), Ui().TreeSelectionColor().ColorRef());
  // The others stay.
  EXPECT_EQ(COLORREF{0x0000FF}, Core().ObjectForUiDisplayColor().ColorRef());
}

TEST_F(AppSettingsPageColors, PicturesOfBothPagesInTheOptionsDialog) {
  const std::filesystem::path folder = PictureFolder();
  const std::filesystem::path options = folder / "options-page.png";
  const std::filesystem::path colors = folder / "options-colors-page.png";
  // Pictures left from an earlier run would otherwise satisfy the check at the end. Removing a
  // file that does not exist is no error.
  std::filesystem::remove(options);
  std::filesystem::remove(colors);
  EXPECT_EQ(IDCANCEL, RunHostDialog(COrvexOptionsDialogPage::options_dialog, L"Marlo",
                                    [&](HWND dialog) {
                                      // Taken before the page is switched, while the dialog still
                                      // shows the page it opened with.
                                      EXPECT_TRUE(orvex::CaptureWindowToPng(dialog, options.wstring()));
                                      EXPECT_TRUE(COrvexOptionsDialogPage::ShowPage(1));
                                      Pump();
                                      EXPECT_TRUE(orvex::CaptureWindowToPng(dialog, colors.wstring()));
                                      return std::wstring(L"Cancel");
                                    }));
  for (const std::filesystem::path& file : {options, colors}) ExpectDialogPicture(file);
}

}  // namespace
