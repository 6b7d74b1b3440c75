// The generated rows' extra requirements, against a recording requirements
// object: the enable box and the value control it gates, the box's click
// told to the object, the combo of named items whose index is the value,
// fixed decimals, percent and suffix in shown and typed numbers, simple
// arithmetic, and the steps of Up, Down and the wheel.

#include <CQvVukExpandingSection.h>
#include <CQvVukParamBlock.h>
#include <IQvVukAutomaticUI.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>
#include <win32/ListControls.h>
#include <win32/WindowCapture.h>

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AutomaticUiTestSupport.h"
#include "DialogPump.h"

namespace {

using namespace autoui_test;
namespace input = orvex::input;

// Show adds the section under this key and Section() asks for it with the same one, so the two
// must agree.
constexpr int kKey = 3;

// The buffer starts as zeros, so a window that is gone gives an empty name, which equals no class
// name the tests look for.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  return name;
}

// Reads at most 255 characters, far more than the texts compared here; a longer text would come
// back cut.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

// Marks its own copy, so a table can write a varying value inline. The flag is set on top of a
// value: a varying 0 is not the same case as a plain 0.
CQvVukVariant Varying(CQvVukVariant value) {
  value.SetVaries();
  return value;
}

// A row's controls: the enable box (if any), the label, the value controls.
struct RowControls {
  // Null when no button stands before the label, which is how the tests see that a row has no
  // enable box.
  HWND box = nullptr;
  HWND label = nullptr;
  // One window for a number or a combo, three for a vector.
  std::vector<HWND> values;
};

// A test first puts answers into m_requirements, then Show builds the one-row section from them.
// Row() hands out its windows, the input helpers act on them and PumpKeys lets the section handle
// that input. The outcome is read from m_log for values, from m_requirements for questions and
// settings, and from the windows for what is shown.
class AutomaticUIRequirements : public AutomaticUiFixture {
 protected:
  void SetUp() override {
    AutomaticUiFixture::SetUp();
    input::ResetInput();
  }
  void TearDown() override {
    // The UI was created on the fixture's m_parent, so it goes before the base class tears down.
    Release();
    input::ResetInput();
    AutomaticUiFixture::TearDown();
  }

  // Does no harm without a UI or when called twice, because the pointer is cleared. Show calls it
  // between table cases and TearDown calls it at the end.
  void Release() {
    if (m_ui != nullptr) m_ui->Release();
    m_ui = nullptr;
    Pump();
  }

  // A section of one row "size" of `value`, naming `requirements`, answered
  // by the recording object (none with withObject false); the logs start
  // empty, the answers stay.
  void Show(const CQvVukVariant& value, const wchar_t* requirements, bool withObject = true,
            const CQvVukVariant& minimum = {}, const CQvVukVariant& maximum = {}) {
    // The former UI goes before the logs are emptied, so nothing it records on its way out counts
    // for the new case.
    Release();
    m_requirements.asked.clear();
    m_requirements.sets.clear();
    // The log is assigned to, not replaced, so it keeps its address. Emptying it here is what lets
    // Applied() expect a single call per case.
    m_log = TransportLog();
    TestParameter parameter = TestParameter::Make(L"size", L"Size", value, minimum, maximum);
    parameter.requirements = requirements;
    // m_object is a member of the fixture, so the raw pointer holds until after TearDown has
    // released the UI.
    parameter.requirementsObject = withObject ? &m_object : nullptr;
    m_log.parameters = {parameter};
    m_ui = QvVukNewAutomaticUI(&m_parent, 2);
    // ASSERT macros return from the function they stand in, so Show has to be void.
    ASSERT_NE(m_ui, nullptr);
    m_ui->GetWnd()->MoveWindow(0, 0, 400, 300);
    // The test keeps no pointer to the transport; what it is given to apply is read from m_log.
    ASSERT_TRUE(m_ui->AddSection(kKey, new TestTransport(m_log), true));
    Pump();
  }

  HWND Section() {
    // EVF takes the key by address, so a local variable holds a copy of the constant.
    int key = kKey;
    auto* section = static_cast<CQvVukExpandingSection*>(m_ui->EVF(L"GetSection", &key));
    // An unknown key gives a null window. Row() then finds no children and returns an empty row,
    // which the size checks in the tests report.
    return section != nullptr ? section->GetSafeHwnd() : nullptr;
  }

  // The one row's controls, in the order the row made them.
  RowControls Row() {
    RowControls row;
    for (HWND child = ::GetWindow(Section(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      // The label divides the row: a button before it is the enable box, the first other window is
      // the label, and whatever follows is a value. Button, Static, Edit, Edit, Edit gives a box,
      // a label and three values, and a button after the label would count as a value.
      if (row.label == nullptr && ClassOf(child) == L"Button") row.box = child;
      else if (row.label == nullptr) row.label = child;
      else row.values.push_back(child);
    }
    return row;
  }

  // The section itself is passed as the dialog, so Enter is handled by the window that owns the
  // row.
  void PumpKeys() { orvex::testing::PumpDialogMessages(Section()); }

  // Types the text into the edit and presses Enter.
  void Type(HWND edit, const wchar_t* text) {
    ::SetFocus(edit);
    ::SetWindowTextW(edit, text);
    // The key goes to the window with the focus, so the focus is set first. The text was replaced
    // as a whole, so nothing of the old one is left in front of it.
    input::TypeKey(VK_RETURN);
    PumpKeys();
  }

  // The value applied by the only ApplyParameterValues so far, if any.
  std::optional<CQvVukVariant> Applied() const {
    // No call at all is a valid outcome, which callers compare with an empty expectation. More
    // than one call fails the test without ending it, since ASSERT cannot be used in a function
    // that returns a value.
    if (m_log.applied.empty()) return std::nullopt;
    EXPECT_EQ(m_log.applied.size(), 1u);
    EXPECT_EQ(m_log.applied[0].size(), 1u);
    EXPECT_EQ(m_log.applied[0][0].first, CString(L"size"));
    return m_log.applied[0][0].second;
  }

  // Declared before m_object, whose initializer binds to it; members are built in the order of
  // their declaration.
  RequirementsLog m_requirements;
  RecordingRequirements m_object{m_requirements};
  TransportLog m_log;
  IQvVukAutomaticUI* m_ui = nullptr;
};

TEST_F(AutomaticUIRequirements, TheEnableBoxShowsTheAnswerAndGatesTheValueControl) {
  struct Case {
    const char* what;
    const wchar_t* requirements;
    bool withObject;
    std::optional<CQvVukVariant> enableOn;  // unanswered when empty
    bool box;
    LRESULT check;
    bool valueEnabled;
  };
  // A box needs both the requirement's name and an object. The value is enabled unless an answered
  // box is cleared or in its third state. The varying answer carries a 0 and must still show the
  // third state, so the flag counts before the value.
  const Case cases[] = {
      {"ticked", L"enable-disable", true, CQvVukVariant(1), true, BST_CHECKED, true},
      {"cleared", L"enable-disable", true, CQvVukVariant(0), true, BST_UNCHECKED, false},
      {"varying", L"enable-disable", true, Varying(CQvVukVariant(0)), true, BST_INDETERMINATE, false},
      {"names in any case, blanks around them", L"Fixed-Decimal-Places ; ENABLE-DISABLE", true,
       CQvVukVariant(1), true, BST_CHECKED, true},
      {"unanswered: a box that gates nothing", L"enable-disable", true, std::nullopt, true,
       BST_UNCHECKED, true},
      {"no object: no box", L"enable-disable", false, CQvVukVariant(0), false, 0, true},
      {"not named: no box", L"fixed-decimal-places", true, CQvVukVariant(0), false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Show keeps the answers, so each case clears them itself. Otherwise the unanswered case would
    // still find the 1 of the case before it.
    m_requirements.answers.clear();
    if (c.enableOn) m_requirements.Answer(L"enable-on", *c.enableOn);
    Show(CQvVukVariant(2.5), c.requirements, c.withObject);
    const RowControls row = Row();
    ASSERT_EQ(row.box != nullptr, c.box);
    // Ends the test on a wrong count, as values[0] is read right after.
    ASSERT_EQ(row.values.size(), 1u);
    EXPECT_EQ(::IsWindowEnabled(row.values[0]) != FALSE, c.valueEnabled);
    EXPECT_EQ(TextOf(row.values[0]), L"2.5") << "the value shows whatever the box";
    // The remaining checks look at the box's window, so cases without one stop here.
    if (!c.box) continue;
    EXPECT_EQ(::SendMessageW(row.box, BM_GETCHECK, 0, 0), c.check);
    CRect box, label;
    ::GetWindowRect(row.box, &box);
    ::GetWindowRect(row.label, &label);
    EXPECT_LT(box.right, label.left) << "the box starts the row";
    // How often the row asks is left open, but at least one question must exist before asked[0] is
    // read.
    ASSERT_GE(m_requirements.AskedFor(L"enable-on"), 1);
    EXPECT_EQ(m_requirements.asked[0].parameter, CString(L"size"));
  }
}

TEST_F(AutomaticUIRequirements, AClickOnTheBoxTellsTheObjectAndShowsItsNewAnswer) {
  struct Case {
    const char* what;
    CQvVukVariant before;
    // With false the object is told of the click but goes on giving its old answer.
    bool followSets;
    int told;
    LRESULT checkAfter;
  };
  // A click asks for the opposite of a plain tick and for 1 from the third state. In the refused
  // case the object is told 1 while its answer stays 0, so the box must end unticked: it shows the
  // answer, not the click.
  const Case cases[] = {
      {"clear to ticked", CQvVukVariant(0), true, 1, BST_CHECKED},
      {"ticked to clear", CQvVukVariant(1), true, 0, BST_UNCHECKED},
      {"third state to ticked", Varying(CQvVukVariant(0)), true, 1, BST_CHECKED},
      {"refused: the old answer stays", CQvVukVariant(0), false, 1, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_requirements.answers.clear();
    m_requirements.Answer(L"enable-on", c.before);
    // Show does not reset this switch, so each case sets it.
    m_requirements.followSets = c.followSets;
    Show(CQvVukVariant(2.5), L"enable-disable");
    const RowControls row = Row();
    ASSERT_NE(row.box, nullptr);
    input::Click(input::CentreOf(row.box));
    PumpKeys();
    // One click makes exactly one setting; a second one would mean that showing the new answer
    // again counts as a click.
    ASSERT_EQ(m_requirements.sets.size(), 1u);
    const RequirementsLog::Setting& set = m_requirements.sets[0];
    EXPECT_EQ(set.parameter, CString(L"size"));
    EXPECT_EQ(set.requirement, CString(L"enable-on"));
    EXPECT_EQ(set.value, CQvVukVariant(c.told));
    EXPECT_EQ(set.context, 0);
    EXPECT_EQ(::SendMessageW(row.box, BM_GETCHECK, 0, 0), c.checkAfter);
    // The gate follows the answer shown after the click. In the refused case the box is clear
    // again and the edit stays disabled.
    EXPECT_EQ(::IsWindowEnabled(row.values[0]) != FALSE, c.checkAfter == BST_CHECKED);
    EXPECT_TRUE(m_log.applied.empty()) << "the box applies no value";
  }
}

TEST_F(AutomaticUIRequirements, AComboShowsTheNamedItemsAndCommitsTheChosenIndex) {
  struct Case {
    const char* what;
    std::optional<CQvVukVariant> contents;
    CQvVukVariant value;
    int items;
    LRESULT selected;
  };
  // A ';' ends an item, so "Top;Front;Right;" makes three items and no empty fourth, and the value
  // 1 selects Front. A varying 0 selects nothing although an item 0 exists, and 4 with one item is
  // not moved to the last one.
  const Case cases[] = {
      {"the value is the item's index", CQvVukVariant(L"Top;Front;Right;"), CQvVukVariant(1), 3, 1},
      {"no last ';'", CQvVukVariant(L"Top;Front"), CQvVukVariant(0), 2, 0},
      {"a varying value chooses nothing", CQvVukVariant(L"Top;Front;"), Varying(CQvVukVariant(0)), 2,
       CB_ERR},
      {"an index past the items chooses nothing", CQvVukVariant(L"Top;"), CQvVukVariant(4), 1, CB_ERR},
      {"no contents answered: no items", std::nullopt, CQvVukVariant(0), 0, CB_ERR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_requirements.answers.clear();
    if (c.contents) m_requirements.Answer(L"combo-box-contents", *c.contents);
    // Written in capitals here and in small letters below; both spellings must make a combo.
    Show(c.value, L"COMBO-BOX");
    const RowControls row = Row();
    ASSERT_EQ(row.values.size(), 1u);
    const HWND combo = row.values[0];
    ASSERT_EQ(ClassOf(combo), L"ComboBox");
    EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), c.items);
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selected);
  }

  // A person opens the list and picks the third item.
  m_requirements.Answer(L"combo-box-contents", CQvVukVariant(L"Top;Front;Right;"));
  // The answer is given before Show, because the row is built there. The value 0 starts the combo
  // on Top.
  Show(CQvVukVariant(0), L"combo-box");
  const HWND combo = Row().values[0];
  wchar_t text[32] = {};
  ::SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Right");
  ::SetFocus(combo);
  // From Top, two presses go over index 1 to index 2, and each step commits. That makes two
  // applied calls, the last of them holding 2, so Applied(), which expects one, is not used here.
  input::TypeKey(VK_DOWN);
  input::TypeKey(VK_DOWN);
  PumpKeys();
  ASSERT_EQ(m_log.applied.size(), 2u) << "each new choice commits";
  EXPECT_EQ(m_log.applied[1][0].first, CString(L"size"));
  EXPECT_EQ(m_log.applied[1][0].second, CQvVukVariant(2));
}

TEST_F(AutomaticUIRequirements, NumbersShowTheirDecimalsPercentAndSuffix) {
  struct Case {
    const char* what;
    CQvVukVariant value;
    // Empty leaves the question unanswered, and the number then appears in its shortest form.
    std::optional<int> decimals;
    bool percentile;
    std::optional<CQvVukVariant> suffix;  // a null answer leaves the given text
    std::vector<std::wstring> shown;
  };
  // A percentile shows the value times 100. For 0.07 that product is 7.000000000000001 in doubles,
  // yet the edit must read 7. The integer 5 ignores both its two decimals and the percentile, and
  // 0.1f must not show the digits it gains when widened to a double.
  const Case cases[] = {
      {"two decimals", CQvVukVariant(1.23456), 2, false, std::nullopt, {L"1.23"}},
      {"decimals added", CQvVukVariant(2.0), 3, false, std::nullopt, {L"2.000"}},
      {"percent of a float, no decimals", CQvVukVariant(0.25f), 0, true, std::nullopt, {L"25"}},
      {"percent without the last bits' noise", CQvVukVariant(0.07), std::nullopt, true, std::nullopt,
       {L"7"}},
      {"a suffix after the number", CQvVukVariant(1.5), 1, false, CQvVukVariant(L"\u00B0"), {L"1.5\u00B0"}},
      {"a suffix left as given", CQvVukVariant(1.5), std::nullopt, false, CQvVukVariant(), {L"1.5"}},
      {"whole numbers stay whole", CQvVukVariant(5), 2, true, std::nullopt, {L"5"}},
      {"a float in its own shortest form", CQvVukVariant(0.1f), std::nullopt, false, std::nullopt,
       {L"0.1"}},
      {"a vector's components", CQvVukVariant(XG_3dVector(1, 2.5, -3)), 1, false, std::nullopt,
       {L"1.0", L"2.5", L"-3.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_requirements.answers.clear();
    if (c.decimals) m_requirements.Answer(L"fixed-decimal-places-amount", CQvVukVariant(*c.decimals));
    m_requirements.Answer(L"percentile", CQvVukVariant(c.percentile));
    if (c.suffix) m_requirements.Answer(L"suffix-string", *c.suffix);
    // Both requirements are named in each case, so the cases differ only in the value and the
    // answers.
    Show(c.value, L"fixed-decimal-places;number-edit-tweaks");
    const RowControls row = Row();
    // One text is expected per value control, so a vector needs three; the loop below indexes both
    // lists.
    ASSERT_EQ(row.values.size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(TextOf(row.values[i]), c.shown[i]);
  }
  // The suffix question hands in the empty text for the object to keep.
  for (const RequirementsLog::Question& q : m_requirements.asked) {
    if (q.requirement == CString(L"suffix-string")) {
      EXPECT_EQ(q.given, CQvVukVariant(L""));
    }
  }
}

TEST_F(AutomaticUIRequirements, TypedNumbersAreReadInTheShownUnitsWithTheirArithmetic) {
  struct Case {
    const char* what;
    CQvVukVariant value;
    const wchar_t* requirements;
    bool percentile;
    const wchar_t* suffix;
    const wchar_t* typed;
    std::optional<CQvVukVariant> applied;  // nothing applied when empty
    const wchar_t* shownAfter;
    // A null variant, the default, sets no upper limit.
    CQvVukVariant maximum = {};
  };
  const wchar_t* const all = L"number-edit-tweaks;simple-arithmetic";
  // Arithmetic works on the number as shown: 0.5 as a percentile reads 50, "+=10" makes it 60, and
  // 0.6 is applied. With a maximum of 50, 10 plus 100 is applied as 50. The result keeps the kind
  // of the old value, so a float stays a float and 7 times 2 is the integer 14. A varying edit has
  // no number to start from.
  const Case cases[] = {
      {"percent typed", CQvVukVariant(0.25), all, true, L"", L"50", CQvVukVariant(0.5), L"50"},
      {"percent of a float", CQvVukVariant(0.25f), all, true, L"", L"12.5", CQvVukVariant(0.125f), L"12.5"},
      {"the suffix typed too", CQvVukVariant(10.0), all, false, L"\u00B0", L" 30 \u00B0 ", CQvVukVariant(30.0),
       L"30\u00B0"},
      {"+=", CQvVukVariant(10.0), all, false, L"", L"+=5", CQvVukVariant(15.0), L"15"},
      {"-=", CQvVukVariant(10.0), all, false, L"", L"-= 2.5", CQvVukVariant(7.5), L"7.5"},
      {"*=", CQvVukVariant(10.0), all, false, L"", L"*=3", CQvVukVariant(30.0), L"30"},
      {"/=", CQvVukVariant(10.0), all, false, L"", L"/=4", CQvVukVariant(2.5), L"2.5"},
      {"on the shown percent", CQvVukVariant(0.5), all, true, L"", L"+=10", CQvVukVariant(0.6), L"60"},
      {"kept within the maximum", CQvVukVariant(10.0), all, false, L"", L"+=100", CQvVukVariant(50.0),
       L"50", CQvVukVariant(50.0)},
      {"on a whole number", CQvVukVariant(7), all, false, L"", L"*=2", CQvVukVariant(14), L"14"},
      {"a division by 0", CQvVukVariant(10.0), all, false, L"", L"/=0", std::nullopt, L"10"},
      {"on a varying value", Varying(CQvVukVariant(10.0)), all, false, L"", L"+=5", std::nullopt, L""},
      {"not asked for", CQvVukVariant(10.0), L"number-edit-tweaks", false, L"", L"+=5", std::nullopt,
       L"10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_requirements.answers.clear();
    m_requirements.Answer(L"percentile", CQvVukVariant(c.percentile));
    m_requirements.Answer(L"suffix-string", CQvVukVariant(c.suffix));
    // Answered true in every case, so the "not asked for" case is refused only because its
    // requirements text does not name simple-arithmetic.
    m_requirements.Answer(L"simple-arithmetic", CQvVukVariant(true));
    Show(c.value, c.requirements, true, CQvVukVariant(), c.maximum);
    // at() throws on an empty row, which gtest reports as a failure of this test.
    const HWND edit = Row().values.at(0);
    Type(edit, c.typed);
    const std::optional<CQvVukVariant> applied = Applied();
    // Both sides must agree on whether anything was applied before either optional is read.
    ASSERT_EQ(applied.has_value(), c.applied.has_value());
    if (applied) {
      EXPECT_EQ(*applied, *c.applied) << std::wstring(applied->AsString());
    }
    // The edit is rewritten after refused input too: "/=0" leaves no trace and the edit reads 10
    // again.
    EXPECT_EQ(TextOf(edit), c.shownAfter);
  }
}

TEST_F(AutomaticUIRequirements, UpDownAndTheWheelStepByTheAnsweredDeltas) {
  // WheelTowardTwice is a single turn of two notches, not two turns, so it too must end in one
  // applied value.
  enum class Action { Up, Down, ControlUp, WheelAway, WheelTowardTwice, ControlWheel };
  struct Case {
    const char* what;
    CQvVukVariant value;
    bool answered;
    const wchar_t* requirements;
    Action action;
    std::optional<double> applied;
    bool percentile = false;
  };
  const wchar_t* const tweaks = L"number-edit-tweaks";
  // The answered steps are 1 for a key, 0.1 for a wheel notch and a factor of 0.1 for Ctrl. So
  // Ctrl with Up adds 1 * 0.1 and gives 10.1, two notches back take off 0.2 and give 9.8, and Ctrl
  // with a notch adds 0.1 * 0.1 and gives 10.01. In percent, 50 goes to 51 and 0.51 is applied.
  const Case cases[] = {
      {"Up", CQvVukVariant(10.0), true, tweaks, Action::Up, 11.0},
      {"Down", CQvVukVariant(10.0), true, tweaks, Action::Down, 9.0},
      {"Ctrl scales the step", CQvVukVariant(10.0), true, tweaks, Action::ControlUp, 10.1},
      {"a wheel notch", CQvVukVariant(10.0), true, tweaks, Action::WheelAway, 10.1},
      {"two notches back", CQvVukVariant(10.0), true, tweaks, Action::WheelTowardTwice, 9.8},
      {"Ctrl scales the wheel", CQvVukVariant(10.0), true, tweaks, Action::ControlWheel, 10.01},
      {"steps in the shown percent", CQvVukVariant(0.5), true, tweaks, Action::Up, 0.51, true},
      {"unanswered deltas step by 1", CQvVukVariant(10.0), false, tweaks, Action::WheelAway, 11.0},
      {"no tweaks asked for", CQvVukVariant(10.0), true, L"fixed-decimal-places", Action::Up,
       std::nullopt},
      {"a varying empty edit", Varying(CQvVukVariant(10.0)), true, tweaks, Action::Up, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_requirements.answers.clear();
    if (c.answered) {
      m_requirements.Answer(L"fixed-spinner-delta", CQvVukVariant(1.0));
      m_requirements.Answer(L"control-key-scaling", CQvVukVariant(0.1));
      m_requirements.Answer(L"linear-rolling-delta", CQvVukVariant(0.1));
    }
    m_requirements.Answer(L"percentile", CQvVukVariant(c.percentile));
    Show(c.value, c.requirements);
    const HWND edit = Row().values.at(0);
    ::SetFocus(edit);
    switch (c.action) {
      case Action::Up: input::TypeKey(VK_UP); break;
      case Action::Down: input::TypeKey(VK_DOWN); break;
      // The last argument holds Ctrl during the key press.
      case Action::ControlUp: input::TypeKey(VK_UP, false, true); break;
      case Action::WheelAway: input::TurnWheel(WHEEL_DELTA); break;
      case Action::WheelTowardTwice: input::TurnWheel(-2 * WHEEL_DELTA); break;
      case Action::ControlWheel:
        // Ctrl goes down before the wheel turns and up after it; left down, it would scale the
        // steps of later input.
        input::PressKey(VK_CONTROL);
        input::TurnWheel(WHEEL_DELTA);
        input::ReleaseKey(VK_CONTROL);
        break;
    }
    PumpKeys();
    const std::optional<CQvVukVariant> applied = Applied();
    ASSERT_EQ(applied.has_value(), c.applied.has_value());
    if (applied) {
      // Compares with a tolerance of a few last bits, since sums such as 10 + 0.1 * 0.1 need not
      // equal the literal 10.01 exactly.
      EXPECT_DOUBLE_EQ(applied->AsDouble(), *c.applied);
    }
  }
}

TEST_F(AutomaticUIRequirements, PictureOfRowsWithTheirRequirements) {
  const wchar_t* const all = L"enable-disable;fixed-decimal-places;number-edit-tweaks;simple-arithmetic";
  // This local type hides the fixture's Row() inside this test.
  struct Row {
    const wchar_t* label;
    CQvVukVariant value;
    const wchar_t* requirements;
    std::vector<std::pair<const wchar_t*, CQvVukVariant>> answers;
  };
  const Row rows[] = {
      {L"Angle (0..180\u00B0)", CQvVukVariant(45.0), all,
       {{L"enable-on", CQvVukVariant(1)}, {L"fixed-decimal-places-amount", CQvVukVariant(2)},
        {L"suffix-string", CQvVukVariant(L"\u00B0")}}},
      {L"Mix (0..100%)", CQvVukVariant(0.25), all,
       {{L"enable-on", CQvVukVariant(0)}, {L"fixed-decimal-places-amount", CQvVukVariant(0)},
        {L"percentile", CQvVukVariant(true)}}},
      {L"Scale (varies)", Varying(CQvVukVariant(1.0)), all, {{L"enable-on", Varying(CQvVukVariant(0))}}},
      {L"Named view", CQvVukVariant(1), L"combo-box;enable-disable",
       {{L"enable-on", CQvVukVariant(1)}, {L"combo-box-contents", CQvVukVariant(L"Top;Front;Right;")}}},
      {L"Target", CQvVukVariant(XG_3dVector(1, 2.5, -3)), all,
       {{L"enable-on", CQvVukVariant(1)}, {L"fixed-decimal-places-amount", CQvVukVariant(1)}}},
  };
  // An array of fixed size, so the logs never move while the recording objects refer to them.
  std::array<RequirementsLog, std::size(rows)> logs;
  // The parameters keep raw pointers to these objects. Holding each by unique_ptr keeps its
  // address the same when the vector grows.
  std::vector<std::unique_ptr<RecordingRequirements>> objects;
  m_log.caption = L"Rows with requirements";
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    for (const auto& answer : rows[i].answers) logs[i].Answer(answer.first, answer.second);
    objects.push_back(std::make_unique<RecordingRequirements>(logs[i]));
    // The names p0 to p4 tell the rows apart.
    TestParameter parameter = TestParameter::Make((L"p" + std::to_wstring(i)).c_str(), rows[i].label,
                                                  rows[i].value);
    parameter.requirements = rows[i].requirements;
    parameter.requirementsObject = objects.back().get();
    m_log.parameters.push_back(parameter);
  }
  // Built by hand because Show makes one row only and empties the log that was just filled.
  m_ui = QvVukNewAutomaticUI(&m_parent, 2);
  ASSERT_NE(m_ui, nullptr);
  m_ui->GetWnd()->MoveWindow(0, 0, 400, 300);
  ASSERT_TRUE(m_ui->AddSection(kKey, new TestTransport(m_log), true));
  Pump();
  const std::filesystem::path path = PictureFolder() / "automatic-ui-requirements.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(m_parent.GetSafeHwnd(), path.wstring()));
  std::cout << "picture: " << path.string() << std::endl;
  // The objects and logs are locals of this test and are gone before TearDown runs, so the UI that
  // points to them is released here.
  Release();
}

}  // namespace
