// The product's options page: the rows it shows for the core's and the UI's
// settings, the tangent drop-down it serves, what an apply writes and in which
// order, Defaults, and the page as the plug-in gives it to the host's options
// dialog.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "AppSettingsPageTestSupport.h"
#include "CMarloApp.h"
#include "CMarloEventSink.h"
#include "IMarloAppSettings.h"
#include "dialogs/CMarloAppSettingsDlg.h"
#include "model/CMarloAppSettings.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"

// The settings slot of the application object, to put a stand-in in.
namespace Marlo2SDK {
struct CMarloAppTestAccess {
  static IMarloAppSettings** Slot(const CMarloApp& app) { return app.m_settingsSlot; }
};
}  // namespace Marlo2SDK

namespace {

using namespace settings_pages_testing;
using Marlo2SDK::IMarloAppSettings;
using Page = CMarloAppSettingsDlg;
using List = COrvexUiOptionsListCtrl;

// Both helpers ask the application again at each call and keep no reference, so a check after an
// apply reads the object in use at that moment.
IMarloAppSettings& Core() { return *Marlo2SDK::MarloApp().AppSettings(); }
CMarloUiSettings& Ui() { return *MarloUI().Settings(); }

// What the page writes, heard as the settings' events tell it: the name of
// each setting that changed, in order, and "message" where the user was told
// something.
class ApplyRecorder : public Marlo2SDK::CMarloEventSink, public CMarloUiEventSink {
 public:
  // Listening starts here, so what is changed before a recorder exists leaves no trace in heard.
  ApplyRecorder() {
    RegisterSink(true);
    // The reader holds this object's address, so it must not outlast the recorder. It ignores what
    // is asked and notes the bare word "message", which puts questions into the same sequence as
    // the writes.
    orvex::SetUserInputReader([this](const orvex::UserQuestion&, std::wstring&) {
      heard.push_back("message");
      return false;
    });
  }
  // The reader is replaced by an empty one first, since a later question would otherwise push into
  // a vector that is gone.
  ~ApplyRecorder() override {
    orvex::SetUserInputReader({});
    RegisterSink(false);
  }

  // Compares the values before the event with the current ones, so a setting written with the
  // value it already had adds nothing. Changes that arrive in one event are noted in the order of
  // these lines; the order in heard tells the order of writing where the writes raise separate
  // events.
  void OnAppSettingsChanged(const IMarloAppSettings& old) override {
    const IMarloAppSettings& now = Core();
    Note(old.CloseEncoder() != now.CloseEncoder(), "close encoder");
    Note(old.ActiveViewRedrawOnly() != now.ActiveViewRedrawOnly(), "active view redraw only");
    Note(old.ScalePivotToViewport() != now.ScalePivotToViewport(), "scale pivot");
    Note(old.CameraDefaultWeight() != now.CameraDefaultWeight(), "camera weight");
    Note(old.ObjectDefaultWeight() != now.ObjectDefaultWeight(), "object weight");
    Note(old.AnimationLengthInTicks() != now.AnimationLengthInTicks(), "animation length");
    Note(old.TweenTangentType() != now.TweenTangentType(), "tangent type");
  }
  // Pushes into the same vector as the core's handler, which is what lets a case see a UI write
  // such as "splash screen" fall between two core writes.
  void OnUiSettingsChanged(const CMarloUiSettings& previous) override {
    const CMarloUiSettings& now = Ui();
    Note(previous.ShowSplashScreen() != now.ShowSplashScreen(), "splash screen");
    Note(previous.SmoothTracking() != now.SmoothTracking(), "smooth tracking");
    Note(previous.RenderContentSelection() != now.RenderContentSelection(),
         "render content selection");
    Note(previous.EditBoxDigits() != now.EditBoxDigits(), "edit box digits");
  }

  // Grows from construction on and is never cleared here, so a case that applies twice sees the
  // notes of both applies together.
  std::vector<std::string> heard;

 private:
  void Note(bool changed, const char* name) {
    if (changed) heard.push_back(name);
  }
};

// The application settings with another tangent type than the core would
// keep (it accepts 1 to 3 only).
class TangentTypeStandIn : public CMarloAppSettings {
 public:
  explicit TangentTypeStandIn(int type) : m_type(type) {}
  // Nothing in this class changes m_type, so the page reads the same number however often it asks.
  int TweenTangentType() const override { return m_type; }

 private:
  int m_type;
};

// Puts a stand-in in the application's settings slot for the scope's life.
class SettingsInSlot {
 public:
  explicit SettingsInSlot(IMarloAppSettings& standIn)
      : m_slot(Marlo2SDK::CMarloAppTestAccess::Slot(Marlo2SDK::MarloApp())), m_held(*m_slot) {
    *m_slot = &standIn;
  }
  // Puts back the pointer itself, so scopes that nest must end in reverse order, as locals do.
  ~SettingsInSlot() { *m_slot = m_held; }
  SettingsInSlot(const SettingsInSlot&) = delete;
  SettingsInSlot& operator=(const SettingsInSlot&) = delete;

 private:
  // Must stay declared before m_held: members are initialised in declaration order, and m_held is
  // read through this pointer.
  IMarloAppSettings** m_slot;
  IMarloAppSettings* m_held;
};

class AppSettingsPage : public marloui_testing::UiManagerTest {
 protected:
  // Settings unlike the built-in ones, so that a row showing a default
  // shows it by mistake.
  static void SetUnusualSettings() {
    // The four core and UI groups of values go straight to the setters, without a page. Each flag
    // is the opposite of what Defaults shows: the checks read 0, 1, 0, 0, 1, 1 here and 1, 0, 1,
    // 1, 0, 0 after Defaults.
    Core().SetCloseEncoder(false);
    Core().SetActiveViewRedrawOnly(true);
    Core().SetScalePivotToViewport(true);
    // The two weights differ from each other as well as from 100, so rows that were swapped would
    // show 60 and 40 in the wrong places.
    Core().SetCameraDefaultWeight(40);
    Core().SetObjectDefaultWeight(60);
    Core().SetAnimationLengthInTicks(250);
    Core().SetTweenTangentType(3);
    Ui().SetShowSplashScreen(false);
    Ui().SetSmoothTracking(false);
    Ui().SetRenderContentSelection(true);
    Ui().SetEditBoxDigits(5);
  }

  // The check rows in list order.
  static std::vector<COrvexUiOptionsListCtrlCheckBox*> Checks(Page& page) {
    // Core and UI settings are mixed here, and the expected vectors in the cases rely on these
    // positions: index 1 is the active view row, index 4 the pivot row. A row added in the middle
    // shifts them all.
    return {&page.CloseEncoderRow(),        &page.ActiveViewRedrawOnlyRow(),
            &page.ShowSplashScreenRow(),    &page.SmoothTrackingRow(),
            &page.ScalePivotToViewportRow(), &page.RenderContentSelectionRow()};
  }
  static std::vector<int> CheckStates(Page& page) {
    std::vector<int> states;
    for (const COrvexUiOptionsListCtrlCheckBox* row : Checks(page)) states.push_back(row->GetCheck());
    return states;
  }
  // Object weight, camera weight, length, digits: the edits' texts.
  static std::vector<std::wstring> EditTexts(Page& page) {
    // Object weight stands before camera weight, so 60 and 40 read as L"60", L"40". An apply
    // writes the two the other way round.
    return {page.ObjectWeightRow().Text(), page.CameraWeightRow().Text(),
            page.AnimationLengthRow().Text(), page.EditBoxDigitsRow().Text()};
  }
};

TEST_F(AppSettingsPage, ShowsTheSettingsInTwoExpandedGroups) {
  SetUnusualSettings();
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  List& list = page->List();
  ASSERT_NE(nullptr, list.GetSafeHwnd());
  // The list took the placeholder's place and id.
  EXPECT_EQ(list.GetSafeHwnd(), ::GetDlgItem(page->GetSafeHwnd(), Page::kPlaceholderId));
  EXPECT_EQ(static_cast<int>(Page::kPlaceholderId), list.GetDlgCtrlID());

  // Parents are indexes into the flat list, with -1 for a group. The first group is row 0 and its
  // six rows are 1 to 6, so the second group is row 7 and its rows name 7 as their parent.
  const std::vector<ListedRow> expected = {
      {UiText(9224), -1, 0}, {UiText(9217), 0, 1}, {UiText(9218), 0, 1}, {UiText(9219), 0, 1},
      {UiText(9221), 0, 1},  {UiText(9222), 0, 1}, {UiText(9241), 0, 1}, {UiText(9225), -1, 0},
      {UiText(9216), 7, 1},  {UiText(9215), 7, 1}, {UiText(9228), 7, 1}, {UiText(9230), 7, 1},
      {UiText(9240), 7, 1}};
  EXPECT_EQ(expected, ListedRows(list));
  EXPECT_TRUE(list.GetItem(0)->IsExpanded());
  EXPECT_TRUE(list.GetItem(7)->IsExpanded());

  // The list as the page sets it up.
  EXPECT_EQ(120, list.FixedColumnWidth());
  EXPECT_EQ(2, list.IndentSpacing());
  EXPECT_TRUE(list.IndentItems());
  EXPECT_EQ(DWORD{138}, list.ListStyle());
  EXPECT_EQ(CRect(0, 0, 0, 0), list.Borders());
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), list.LabelBackgroundColor());

  // Checks: full rows showing their labels, in label colours.
  EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 1, 1}), CheckStates(*page));
  for (const COrvexUiOptionsListCtrlCheckBox* row : Checks(*page)) {
    SCOPED_TRACE(testing::Message() << row->Label());
    EXPECT_TRUE(row->IsFullRowItem());
    EXPECT_TRUE(row->DrawInLabelColors());
    // The text drawn beside the box must equal the label, because a full row has no separate label
    // column to show it in.
    EXPECT_STREQ(row->Label(), row->CheckText());
  }

  // Edits: integer numbers with a spinner, within their ranges.
  EXPECT_EQ((std::vector<std::wstring>{L"60", L"40", L"250", L"5"}), EditTexts(*page));
  struct Range {
    COrvexUiOptionsListCtrlEditBox* row;
    bool hasMaximum;
    double minimum;
    double maximum;
  };
  for (const Range& range : {Range{&page->ObjectWeightRow(), true, 0, 1000},
                             Range{&page->CameraWeightRow(), true, 0, 1000},
                             Range{&page->AnimationLengthRow(), false, 2, 0},
                             Range{&page->EditBoxDigitsRow(), true, 1, 7}}) {
    SCOPED_TRACE(testing::Message() << range.minimum << " to " << range.maximum);
    EXPECT_TRUE(range.row->HasSpinner());
    EXPECT_EQ(COrvexUiOptionsListCtrlEditBox::integer_edit, range.row->EditType());
    EXPECT_TRUE(range.row->HasMinimum());
    EXPECT_EQ(range.minimum, range.row->Minimum());
    EXPECT_EQ(range.hasMaximum, range.row->HasMaximum());
    // The length row has no maximum, so the 0 in its table entry is a filler and is not compared.
    if (range.hasMaximum) {
      EXPECT_EQ(range.maximum, range.row->Maximum());
    }
  }

  // Kochanek-Bartels is the third choice.
  EXPECT_EQ(2, page->TangentChoice());
  EXPECT_EQ(UiText(8004), page->TangentTypeRow().Text());
  EXPECT_TRUE(page->TangentTypeRow().ShowDropDownOnBeginEdit());
}

TEST_F(AppSettingsPage, EditsKeepTheirLimits) {
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  // The typed number goes through KeptText, which answers the text the row would keep: the nearest
  // limit for a number outside the range, the number itself inside it. Digits 0 becomes 1 and 8
  // becomes 7, while a length of 9000000 stays, as that row has no upper limit.
  struct Case {
    COrvexUiOptionsListCtrlEditBox* row;
    int typed;
    int kept;
  };
  const Case cases[] = {
      {&page->EditBoxDigitsRow(), 0, 1},        {&page->EditBoxDigitsRow(), 8, 7},
      {&page->EditBoxDigitsRow(), 4, 4},        {&page->AnimationLengthRow(), 1, 2},
      {&page->AnimationLengthRow(), 2, 2},      {&page->AnimationLengthRow(), 9000000, 9000000},
      {&page->CameraWeightRow(), -1, 0},        {&page->ObjectWeightRow(), 1001, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row->Label() << " typed " << c.typed);
    EXPECT_EQ(std::to_wstring(c.kept), c.row->KeptText(std::to_wstring(c.typed)));
  }
  // What an apply writes is what the rows kept.
  page->EditBoxDigitsRow().SetText(page->EditBoxDigitsRow().KeptText(L"9").c_str());
  // The case itself puts KeptText's answer into the row, since the apply reads the row's text: "9"
  // goes in as "7" and "1" as "2".
  page->AnimationLengthRow().SetText(page->AnimationLengthRow().KeptText(L"1").c_str());
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(7, Ui().EditBoxDigits());
  EXPECT_EQ(2, Core().AnimationLengthInTicks());
}

TEST_F(AppSettingsPage, TangentDropDownIsFilledShownAndChosenByThePage) {
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  List& list = page->List();
  COrvexUiOptionsListCtrlComboBox& row = page->TangentTypeRow();
  // Cardinal, the built-in type, is the second choice.
  ASSERT_EQ(1, page->TangentChoice());
  EXPECT_EQ(UiText(8003), row.Text());

  // The list's own strings are replaced by the three choices.
  row.AddString(L"left over");
  // An answer of 1 says the page dealt with the event; 0 leaves it to the list. The count of 3
  // below, not 4, shows that the fill cleared the row before adding.
  EXPECT_EQ(1, Notify(list, List::fill, row));
  ASSERT_EQ(3, row.GetCount());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UiText(8002 + i), row.GetString(i)) << i;
  // Filling and selecting are two events: the strings must be there before the page can mark its
  // current choice among them.
  EXPECT_EQ(1, Notify(list, List::show_current, row));
  EXPECT_EQ(1, row.GetCurSel());

  // Dropped down and closed without a choice: the setting stays.
  row.SetCurSel(0);
  // SetCurSel moves the row's selection but not the page's choice. The two meet when choice_made
  // arrives, which is why closing without a choice loses nothing.
  EXPECT_EQ(1, page->TangentChoice());
  // A choice made is kept.
  row.SetCurSel(2);
  EXPECT_EQ(1, Notify(list, List::choice_made, row));
  EXPECT_EQ(2, page->TangentChoice());

  // Other events, and events of other rows, are the list's.
  EXPECT_EQ(0, Notify(list, List::check_changed, row));
  EXPECT_EQ(0, Notify(list, List::fill, page->CloseEncoderRow()));
  // An event the page does handle, but sent for another row: the page has to look at the row as
  // well as at the event.
  EXPECT_EQ(0, Notify(list, List::choice_made, page->EditBoxDigitsRow()));
  EXPECT_EQ(2, page->TangentChoice());

  EXPECT_TRUE(page->OnApply());
  // Choice 2 is written as type 3, the reverse of the step made when the page opened.
  EXPECT_EQ(3, Core().TweenTangentType());
}

TEST_F(AppSettingsPage, TangentTypesOpenAsTheKeyframeEditorsChoices) {
  struct Case {
    int type;
    int choice;
    UINT text;
  };
  // Step (5) and custom (4) swap places; neither is offered by the drop-down.
  const Case cases[] = {{1, 0, 8002}, {2, 1, 8003}, {3, 2, 8004}, {4, 4, 8006}, {5, 3, 8005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    TangentTypeStandIn standIn(c.type);
    const SettingsInSlot inSlot(standIn);
    HostedPage<Page> page;
    ASSERT_TRUE(page.Open());
    EXPECT_EQ(c.choice, page->TangentChoice());
    EXPECT_EQ(UiText(c.text), page->TangentTypeRow().Text());
    // Shown as the current choice when it drops down: none of the three.
    EXPECT_EQ(1, Notify(page->List(), List::fill, page->TangentTypeRow()));
    EXPECT_EQ(1, Notify(page->List(), List::show_current, page->TangentTypeRow()));
    // The drop-down has indexes 0 to 2. Type 2 selects index 1, while type 5, with choice 3, lies
    // past the end and reads as -1, though the row still shows its text 8005.
    EXPECT_EQ(c.choice < 3 ? c.choice : -1, page->TangentTypeRow().GetCurSel());
  }
}

TEST_F(AppSettingsPage, ChangedAnimationLengthIsAnnouncedOnceBeforeItIsWritten) {
  // Fixes the starting length, so that 240 below is certain to be a change.
  Core().SetAnimationLengthInTicks(100);
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  const ApplyRecorder recorder;
  page->AnimationLengthRow().SetIntValue(240);
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ((std::vector<std::wstring>{UiText(9229)}), MessageBoxTexts());
  // One vector holds both entries, so this proves the user is told while the old length is still
  // in force.
  EXPECT_EQ((std::vector<std::string>{"message", "animation length"}), recorder.heard);
  EXPECT_EQ(240, Core().AnimationLengthInTicks());

  // Applied again unchanged: nothing to tell.
  EXPECT_TRUE(page->OnApply());
  // The log still holds the first box, so a count of 1 means that the second apply asked nothing.
  EXPECT_EQ(1u, MessageBoxTexts().size());
  // The box is the product's: caption "Marlo", an OK button.
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"Marlo", log[0].question.caption);
  // The low four bits of a message box style hold its set of buttons; the mask drops icon and
  // other flags before the comparison with MB_OK.
  EXPECT_EQ(UINT{MB_OK}, log[0].question.style & 0xF);
}

TEST_F(AppSettingsPage, ApplyWritesEveryRowInItsOrder) {
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  // The recorder hears changes alone, so each row must end up different from its setting or its
  // name would be missing from the order. The checks go from 1, 0, 1, 1, 0, 0 to their opposites.
  for (COrvexUiOptionsListCtrlCheckBox* row : Checks(*page)) row->SetCheck(row->GetCheck() == 1 ? 0 : 1);
  page->CameraWeightRow().SetIntValue(30);
  page->ObjectWeightRow().SetIntValue(70);
  page->AnimationLengthRow().SetIntValue(500);
  page->EditBoxDigitsRow().SetIntValue(6);
  // The row is filled first so that index 0 exists to be selected; choice_made then hands the
  // selection to the page.
  ASSERT_EQ(1, Notify(page->List(), List::fill, page->TangentTypeRow()));
  page->TangentTypeRow().SetCurSel(0);
  ASSERT_EQ(1, Notify(page->List(), List::choice_made, page->TangentTypeRow()));

  const ApplyRecorder recorder;
  EXPECT_TRUE(page->OnApply());
  const std::vector<std::string> order = {
      "close encoder", "active view redraw only", "splash screen",   "smooth tracking",
      "scale pivot",   "render content selection", "camera weight",  "object weight",
      "message",       "edit box digits",          "animation length", "tangent type"};
  // The note about the length comes before the digits are written, not directly before the length,
  // so moving either write past it breaks this order.
  EXPECT_EQ(order, recorder.heard);
  EXPECT_FALSE(Core().CloseEncoder());
  EXPECT_TRUE(Core().ActiveViewRedrawOnly());
  EXPECT_FALSE(Ui().ShowSplashScreen());
  EXPECT_FALSE(Ui().SmoothTracking());
  EXPECT_TRUE(Core().ScalePivotToViewport());
  EXPECT_TRUE(Ui().RenderContentSelection());
  EXPECT_EQ(30, Core().CameraDefaultWeight());
  EXPECT_EQ(70, Core().ObjectDefaultWeight());
  EXPECT_EQ(500, Core().AnimationLengthInTicks());
  EXPECT_EQ(6, Ui().EditBoxDigits());
  // Choice 0 is written as type 1.
  EXPECT_EQ(1, Core().TweenTangentType());
}

TEST_F(AppSettingsPage, UnreadableEditsGiveTheirFallbacks) {
  // The four texts are what is typed, the four numbers what the settings must hold after the
  // apply.
  struct Case {
    const wchar_t* camera;
    const wchar_t* object;
    const wchar_t* length;
    const wchar_t* digits;
    int cameraWritten;
    int objectWritten;
    int lengthWritten;
    int digitsWritten;
  };
  // An unreadable weight takes the number read before it, 100 at first.
  const Case cases[] = {{L"x", L"y", L"z", L"?", 100, 100, 100, 3},
                        {L"40", L"y", L"80", L"5", 40, 40, 80, 5},
                        {L"x", L"70", L"z", L"2", 100, 70, 100, 2}};
  // In the second case the camera's 40 is read, so the object's "y" becomes 40 too. In the third
  // the camera falls back to 100 and the object reads 70, yet the length's "z" gives 100, not 70:
  // length and digits have fixed fallbacks, 100 and 3, and do not carry a number over.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.camera << " " << c.object << " " << c.length << " "
                                    << c.digits);
    // 11, 12, 13 and 4 occur nowhere among the expected results, so a row that kept its old
    // setting instead of its fallback would be noticed.
    Core().SetCameraDefaultWeight(11);
    Core().SetObjectDefaultWeight(12);
    Core().SetAnimationLengthInTicks(13);
    Ui().SetEditBoxDigits(4);
    // A new page for each case, so no number read in one case can serve as the fallback in the
    // next.
    HostedPage<Page> page;
    ASSERT_TRUE(page.Open());
    page->CameraWeightRow().SetText(c.camera);
    page->ObjectWeightRow().SetText(c.object);
    page->AnimationLengthRow().SetText(c.length);
    page->EditBoxDigitsRow().SetText(c.digits);
    EXPECT_TRUE(page->OnApply());
    EXPECT_EQ(c.cameraWritten, Core().CameraDefaultWeight());
    EXPECT_EQ(c.objectWritten, Core().ObjectDefaultWeight());
    EXPECT_EQ(c.lengthWritten, Core().AnimationLengthInTicks());
    EXPECT_EQ(c.digitsWritten, Ui().EditBoxDigits());
  }
}

TEST_F(AppSettingsPage, DefaultsFillTheRowsAndWriteNothing) {
  SetUnusualSettings();
  HostedPage<Page> page;
  ASSERT_TRUE(page.Open());
  EXPECT_TRUE(page->ShowDefaultsButton());
  const ApplyRecorder recorder;
  page->OnDefaults();
  // Defaults touch the rows alone; an early write of even one setting would be heard, because the
  // unusual settings differ from all the built-in ones.
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ((std::vector<int>{1, 0, 1, 1, 0, 0}), CheckStates(*page));
  EXPECT_EQ((std::vector<std::wstring>{L"100", L"100", L"100", L"3"}), EditTexts(*page));
  EXPECT_EQ(1, page->TangentChoice());
  EXPECT_EQ(UiText(8003), page->TangentTypeRow().Text());
  EXPECT_FALSE(Core().CloseEncoder());
  EXPECT_EQ(250, Core().AnimationLengthInTicks());
  EXPECT_EQ(5, Ui().EditBoxDigits());

  // Applied, the built-in values are the settings.
  EXPECT_TRUE(page->OnApply());
  // The same rows, now written: only the apply carries the built-in values into the settings.
  EXPECT_TRUE(Core().CloseEncoder());
  EXPECT_FALSE(Core().ActiveViewRedrawOnly());
  EXPECT_TRUE(Ui().ShowSplashScreen());
  EXPECT_TRUE(Ui().SmoothTracking());
  EXPECT_FALSE(Core().ScalePivotToViewport());
  EXPECT_FALSE(Ui().RenderContentSelection());
  EXPECT_EQ(100, Core().CameraDefaultWeight());
  EXPECT_EQ(100, Core().ObjectDefaultWeight());
  EXPECT_EQ(100, Core().AnimationLengthInTicks());
  EXPECT_EQ(3, Ui().EditBoxDigits());
  EXPECT_EQ(2, Core().TweenTangentType());
}

TEST_F(AppSettingsPage, AnEmptyPageAppliesNothing) {
  SetUnusualSettings();
  HostedPage<Page> page;
  // No window made: the page never showed its rows.
  const ApplyRecorder recorder;
  // Succeeds without writing. The unusual settings make this telling: an apply that took built-in
  // or blank values from rows never filled would be heard as changes.
  EXPECT_TRUE(page->OnApply());
  // The colours page is a child with an apply of its own, and it too has no window here.
  EXPECT_TRUE(page->ColorsPage().OnApply());
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_FALSE(Core().CloseEncoder());
}

TEST_F(AppSettingsPage, PlugInMakesANewPageWithItsColoursPageAtEachOpening) {
  XG_SimpleArray<COrvexOptionsDialogPage*> pages;
  PageArea dialog;
  plugIn.AddPagesToOptionsDialog(dialog.GetSafeHwnd(), pages);
  ASSERT_EQ(1, pages.Count());
  // The plug-in answers with the page of the latest opening, which must be the very object it put
  // in the dialog's array.
  Page* first = plugIn.OptionsPage();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, pages[0]);
  EXPECT_STREQ(L"Marlo", first->EnglishPageTitle());
  ASSERT_EQ(1, first->ChildPageCount());
  EXPECT_EQ(&first->ColorsPage(), first->ChildPage(0));
  EXPECT_STREQ(L"Marlo Colors", first->ColorsPage().EnglishPageTitle());
  EXPECT_EQ(Page::kTemplateId, first->PageTemplateId());
  EXPECT_EQ(CMarloAppSettingsColorsDlg::kTemplateId, first->ColorsPage().PageTemplateId());

  // The next opening gets a page of its own.
  XG_SimpleArray<COrvexOptionsDialogPage*> again;
  // After this call the case asks OptionsPage() again instead of using first, since the plug-in
  // now answers with the second opening's page.
  plugIn.AddPagesToOptionsDialog(dialog.GetSafeHwnd(), again);
  ASSERT_EQ(1, again.Count());
  EXPECT_EQ(plugIn.OptionsPage(), again[0]);
  // Still one child: the colours page belongs to its own parent and does not pile up from one
  // opening to the next.
  EXPECT_EQ(1, plugIn.OptionsPage()->ChildPageCount());
}

TEST_F(AppSettingsPage, DefaultsThenCancelInTheOptionsDialogChangesNothing) {
  SetUnusualSettings();
  const ApplyRecorder recorder;
  // Sends what a clicked button sends its dialog: the id and BN_CLICKED in one parameter, the
  // button's window in the other. SendMessage returns after the dialog has handled it, so the rows
  // can be read on the next line.
  const auto pressDefaults = [](HWND dialog) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(COrvexOptionsDialogPage::kDefaultsButtonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, COrvexOptionsDialogPage::kDefaultsButtonId)));
  };
  EXPECT_EQ(IDCANCEL, RunHostDialog(COrvexOptionsDialogPage::options_dialog, L"Marlo",
                                    [&](HWND dialog) {
                                      pressDefaults(dialog);
                                      // The page is asked for inside the action because opening
                                      // the dialog is what makes it; one fetched beforehand would
                                      // not be the page on show.
                                      EXPECT_EQ(L"100", std::wstring(plugIn.OptionsPage()->AnimationLengthRow().Text()));
                                      return std::wstring(L"Cancel");
                                    }));
  // Must be checked before the second dialog, as the same recorder goes on to hear what OK writes.
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_FALSE(Core().CloseEncoder());
  EXPECT_EQ(250, Core().AnimationLengthInTicks());
  EXPECT_EQ(5, Ui().EditBoxDigits());

  // With OK the built-in values are written.
  EXPECT_EQ(IDOK, RunHostDialog(COrvexOptionsDialogPage::options_dialog, L"Marlo",
                                [&](HWND dialog) {
                                  pressDefaults(dialog);
                                  return std::wstring(L"OK");
                                }));
  EXPECT_TRUE(Core().CloseEncoder());
  EXPECT_EQ(100, Core().AnimationLengthInTicks());
  EXPECT_EQ(3, Ui().EditBoxDigits());
}

TEST_F(AppSettingsPage, APersonsClicksInTheOptionsDialogAreAppliedWithOk) {
  const auto choose = [&](HWND) {
    Page& page = *plugIn.OptionsPage();
    List& list = page.List();
    // The setting starts as on, so a single click turns the row to 0.
    ClickValue(list, page.SmoothTrackingRow());
    EXPECT_EQ(0, page.SmoothTrackingRow().GetCheck());
    // The drop-down opens at the current choice; Escape closes it unchosen.
    ClickValue(list, page.TangentTypeRow());
    // The cast is unchecked and holds because the row just clicked is a drop-down; for an edit row
    // the window would be of another class.
    auto* combo = static_cast<CComboBox*>(list.EditWindow());
    EXPECT_NE(nullptr, combo);
    // The action has to return a button's name, so an ASSERT, which returns nothing, cannot be
    // used here. Cancel closes the dialog and lets the case fail instead of leaving it open.
    if (combo == nullptr) return std::wstring(L"Cancel");
    EXPECT_EQ(3, combo->GetCount());
    EXPECT_EQ(1, combo->GetCurSel());
    // Moves the highlight from index 1 to 0. Escape then drops it, and the page still answers 1.
    orvex::input::TypeKey(VK_UP);
    orvex::input::TypeKey(VK_ESCAPE);
    // Lets the list handle the keys before the page's choice is read.
    Pump();
    EXPECT_EQ(1, page.TangentChoice());
    // Linear chosen.
    ClickValue(list, page.TangentTypeRow());
    // The second opening starts at index 1 again, as the first left the choice alone, so one step
    // up reaches 0 and Return makes it the choice.
    orvex::input::TypeKey(VK_UP);
    orvex::input::TypeKey(VK_RETURN);
    Pump();
    EXPECT_EQ(0, page.TangentChoice());
    EXPECT_EQ(UiText(8002), page.TangentTypeRow().Text());
    return std::wstring(L"OK");
  };
  EXPECT_EQ(IDOK, RunHostDialog(COrvexOptionsDialogPage::options_dialog, L"Marlo", choose));
  EXPECT_FALSE(Ui().SmoothTracking());
  // The choice made by keyboard, 0, arrives in the core as type 1.
  EXPECT_EQ(1, Core().TweenTangentType());
  // Nothing else changed: no note about the length.
  EXPECT_TRUE(MessageBoxTexts().empty());
}

}  // namespace
