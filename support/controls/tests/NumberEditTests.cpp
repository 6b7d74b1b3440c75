// The number edits as a person uses them: typing, keys, spin clicks on the
// virtual clock, drags, the wheel and the right-click, and what the owner
// hears of each; then the real and integer formats and drag rules.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>

#include <cmath>
#include <string>

#include "CZVKIntegerNumberEdit.h"
#include "CZVKRealNumberEdit.h"
#include "NumberEditTestSupport.h"

namespace {

using numedit_test::COwnerWnd;
using numedit_test::FocusEdit;
using numedit_test::Pump;
using numedit_test::TextOf;
using numedit_test::TypeAndEnter;
namespace input = orvex::input;

// The edit sits at (10, 10), 120 x 24: its spin column is the right 17
// pixels (the classic look), upper half above y = 12, lower half below.
const CRect kPlace(10, 10, 130, 34);

class NumberEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    input::ResetInput();
    owner_.Attach(real_, kPlace);
  }
  void TearDown() override { input::ResetInput(); }

  // Screen points on the edit's spin buttons and text.
  POINT OnUpper() const { return input::OnWindow(real_, 110, 5); }
  POINT OnLower() const { return input::OnWindow(real_, 110, 17); }

  orvex::VirtualClockScope clock_{1000};
  COwnerWnd owner_;
  CZVKRealNumberEdit real_;
};

// ---- Typing

struct TypedCase {
  const wchar_t* typed;
  double before;
  double after;
  int messages;  // changed messages, each with code 0
};

TEST_F(NumberEdit, TypedTextsCommitAtEnterAndTellTheOwnerOnce) {
  const TypedCase cases[] = {
      {L"+=2", 5, 7, 1}, {L"-=2", 5, 3, 1},   {L"*=3", 5, 15, 1},  {L"/=2", 5, 2.5, 1},
      {L"/=0", 5, 5, 0}, {L"1,5", 5, 1.5, 1}, {L"1.5", 5, 1.5, 1}, {L"  -4 ", 5, -4, 1},
      {L"abc", 5, 0, 1}, {L"5", 5, 5, 0},     {L"2e2", 5, 200, 1},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << std::wstring(c.typed).c_str() << "\"");
    real_.SetValue(c.before);
    FocusEdit(real_);
    owner_.Clear();
    TypeAndEnter(c.typed);
    EXPECT_DOUBLE_EQ(real_.GetValue(), c.after);
    ASSERT_EQ(static_cast<int>(owner_.changed.size()), c.messages);
    for (const numedit_test::Changed& m : owner_.changed) {
      EXPECT_EQ(m.code, 0);
      EXPECT_DOUBLE_EQ(m.value, c.after);
    }
    // The typed text stays selected for the next entry.
    int start = -1, end = -1;
    ASSERT_NE(real_.InnerEdit(), nullptr);
    real_.InnerEdit()->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, TextOf(real_).GetLength());
  }
}

// A number that reads as infinity ("1e999"), or an operation whose result
// is not finite, is refused: the old value stays and shows, the owner hears
// of no change, and the box flashes.
TEST_F(NumberEdit, ANumberOrResultThatIsNotFiniteIsRefusedAndTheOldValueKept) {
  struct Case {
    const wchar_t* typed;
    double before;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"*=1e999", 0, L"0"},       {L"+=1e999", 5, L"5"},     {L"-=1e999", 5, L"5"},
      {L"/=1e999", 5, L"5"},       {L"1e999", 5, L"5"},       {L"-1e999", 5, L"5"},
      {L"*=1e300", 1e300, L"1e+300"}, {L"/=1e-19", 1e300, L"1e+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << std::wstring(c.typed).c_str() << "\"");
    real_.SetValue(c.before);
    FocusEdit(real_);
    owner_.Clear();
    const DWORD before = GetTickCount();
    TypeAndEnter(c.typed);
    EXPECT_EQ(real_.GetValue(), c.before);
    EXPECT_TRUE(owner_.changed.empty());
    EXPECT_EQ(TextOf(real_), c.shown);
    EXPECT_EQ(GetTickCount() - before, 100u) << "the flash";
  }

  // An integer edit reads a number of 400 digits as infinity too (put in
  // whole: typed, its keys would outrun one pump).
  CZVKIntegerNumberEdit edit;
  owner_.Attach(edit, CRect(10, 50, 130, 74));
  edit.SetValue(7);
  FocusEdit(edit);
  owner_.Clear();
  ASSERT_NE(edit.InnerEdit(), nullptr);
  edit.InnerEdit()->SetWindowText(std::wstring(400, L'9').c_str());
  TypeAndEnter(L"");
  EXPECT_EQ(edit.GetValue(), 7.0);
  EXPECT_TRUE(owner_.changed.empty());
  EXPECT_EQ(TextOf(edit), L"7");

  // While undefined, no such operand goes to the owner.
  real_.SetUndefined(true);
  FocusEdit(real_);
  owner_.Clear();
  TypeAndEnter(L"*=1e999");
  EXPECT_TRUE(owner_.changed.empty());
  EXPECT_TRUE(real_.IsUndefined());
  EXPECT_EQ(TextOf(real_), L"");
}

TEST_F(NumberEdit, AnOperationTypedWhileUndefinedGoesToTheOwnerAndFlashesWhenRefused) {
  real_.SetValue(5.0);
  real_.SetUndefined(true);
  EXPECT_EQ(TextOf(real_), L"");
  FocusEdit(real_);
  owner_.Clear();
  owner_.answer = 0;  // the owner could not apply it
  const DWORD before = GetTickCount();
  TypeAndEnter(L"*=3");
  ASSERT_EQ(owner_.changed.size(), 1u);
  EXPECT_EQ(owner_.changed[0].code, CZVKNumberEdit::kMultiply);
  EXPECT_DOUBLE_EQ(owner_.changed[0].operand, 3.0);
  EXPECT_TRUE(owner_.changed[0].undefined);
  // The value is the owner's business: the box stays undefined and empty.
  EXPECT_TRUE(real_.IsUndefined());
  EXPECT_DOUBLE_EQ(real_.GetValue(), 5.0);
  EXPECT_EQ(TextOf(real_), L"");
  // The flash: two 50 ms waits, which the virtual clock passes at once.
  EXPECT_EQ(GetTickCount() - before, 100u);
  EXPECT_FALSE(real_.IsFlashing());

  // An accepted operation does not flash; the next plain entry has code 0.
  owner_.answer = 1;
  const DWORD second = GetTickCount();
  TypeAndEnter(L"+=1");
  ASSERT_EQ(owner_.changed.size(), 2u);
  EXPECT_EQ(owner_.changed[1].code, 1);
  EXPECT_EQ(GetTickCount() - second, 0u);
  TypeAndEnter(L"4");
  ASSERT_EQ(owner_.changed.size(), 3u);
  EXPECT_EQ(owner_.changed[2].code, 0);
  EXPECT_DOUBLE_EQ(real_.GetValue(), 4.0);
  EXPECT_FALSE(real_.IsUndefined());
}

TEST_F(NumberEdit, AnEmptyEntryWhileUndefinedChangesNothing) {
  real_.SetUndefined(true);
  FocusEdit(real_);
  owner_.Clear();
  TypeAndEnter(L"");
  EXPECT_TRUE(real_.IsUndefined());
  EXPECT_TRUE(owner_.changed.empty());
}

TEST_F(NumberEdit, LeavingTheBoxCommitsWhatWasTypedAndTheBoxDrawsItsTextAgain) {
  real_.SetValue(1.0);
  FocusEdit(real_);
  owner_.Clear();
  input::TypeText(L"12");
  Pump();
  EXPECT_TRUE(owner_.changed.empty()) << "nothing before the commit";
  owner_.SetFocus();
  Pump();
  ASSERT_EQ(owner_.changed.size(), 1u);
  EXPECT_DOUBLE_EQ(real_.GetValue(), 12.0);
  EXPECT_EQ(real_.InnerEdit(), nullptr) << "the inner edit goes once the focus left";
  // The owner heard EN_CHANGE for each character (and the commit's new
  // text), then the commit's EN_KILLFOCUS after the changed message.
  ASSERT_FALSE(owner_.commandCodes.empty());
  EXPECT_EQ(owner_.commandCodes.back(), static_cast<UINT>(EN_KILLFOCUS));
  int changes = 0;
  for (UINT code : owner_.commandCodes) changes += code == EN_CHANGE ? 1 : 0;
  EXPECT_GE(changes, 2);
}

TEST_F(NumberEdit, AProgramSetValueIsNeverReported) {
  FocusEdit(real_);
  owner_.Clear();
  real_.SetValue(42.0);
  Pump();
  // Not at once, not at a commit without typing, not when the same number
  // is typed again.
  owner_.SetFocus();
  Pump();
  FocusEdit(real_);
  TypeAndEnter(L"42");
  EXPECT_TRUE(owner_.changed.empty());
  EXPECT_DOUBLE_EQ(real_.GetValue(), 42.0);
  // A set value outside the limits is clamped and answers false.
  real_.SetLimits(0, 10);
  EXPECT_FALSE(real_.SetValue(42.0));
  EXPECT_DOUBLE_EQ(real_.GetValue(), 10.0);
  EXPECT_TRUE(real_.SetValue(3.0));
  EXPECT_TRUE(owner_.changed.empty());
}

TEST_F(NumberEdit, ATypedValueOutsideTheLimitsIsClampedAndTheOwnerReadsTheClampedValue) {
  real_.SetLimits(0, 10);
  real_.SetValue(5.0);
  FocusEdit(real_);
  owner_.Clear();
  TypeAndEnter(L"25");
  ASSERT_EQ(owner_.changed.size(), 1u);
  EXPECT_DOUBLE_EQ(owner_.changed[0].value, 10.0);
  EXPECT_EQ(TextOf(real_), L"10");
}

// ---- Keys

struct KeyCase {
  int key;
  bool shift;
  bool control;
  double change;
};

TEST_F(NumberEdit, ArrowAndPageKeysStepWithShiftCoarseAndCtrlFine) {
  real_.SetStep(1.0);
  const KeyCase cases[] = {
      {VK_UP, false, false, 1},     {VK_DOWN, false, false, -1}, {VK_PRIOR, false, false, 10},
      {VK_NEXT, false, false, -10}, {VK_UP, true, false, 5},     {VK_DOWN, false, true, -0.2},
      {VK_PRIOR, true, true, 10},   {VK_NEXT, true, false, -50},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "key " << c.key << " shift " << c.shift << " ctrl " << c.control);
    real_.SetValue(100.0);
    FocusEdit(real_);
    owner_.Clear();
    input::TypeKey(c.key, c.shift, c.control);
    Pump();
    EXPECT_NEAR(real_.GetValue(), 100.0 + c.change, 1e-9);
    ASSERT_EQ(owner_.changed.size(), 1u);
    EXPECT_EQ(owner_.changed[0].code, 0);
  }
  // Other keys go to the text.
  owner_.Clear();
  input::TypeKey(VK_LEFT);
  Pump();
  EXPECT_TRUE(owner_.changed.empty());
}

// Tab and Shift+Tab leave the box for the dialog's next and previous
// controls, through the dialog's WM_NEXTDLGCTL.
TEST_F(NumberEdit, TabMovesOnThroughTheDialog) {
  // An empty dialog template (no menu, class or title); the controls follow.
  struct alignas(4) {
    DLGTEMPLATE head{WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 200, 100};
    WORD strings[3] = {0, 0, 0};
  } empty;
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &empty.head, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  SetActiveWindow(dialog);
  const auto child = [&](DWORD style, int id, int y) {
    return CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | style,
                           10, y, 120, 24, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  const HWND before = child(0, 1, 10);
  CZVKRealNumberEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(child(0, 2, 40)));
  const HWND after = child(0, 3, 70);
  edit.SetValue(2.0);
  FocusEdit(edit);
  ASSERT_EQ(GetFocus(), edit.InnerEdit()->GetSafeHwnd());
  input::TypeText(L"5");
  input::TypeKey(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), after);
  EXPECT_DOUBLE_EQ(edit.GetValue(), 5.0) << "leaving commits";
  FocusEdit(edit);
  input::TypeKey(VK_TAB, true);
  Pump();
  EXPECT_EQ(GetFocus(), before);
  edit.DestroyWindow();
  DestroyWindow(dialog);
}

// ---- Spin buttons on the virtual clock

TEST_F(NumberEdit, AClickAddsOneStepAtTheReleaseAndAHoldRepeatsAtShrinkingIntervals) {
  real_.SetStep(1.0);
  real_.SetValue(0.0);
  FocusEdit(real_);
  owner_.Clear();

  input::PressMouse(input::MouseButton::Left, OnUpper());
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), 0.0) << "nothing at the press";
  input::ReleaseMouse(input::MouseButton::Left, OnUpper());
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), 1.0);
  EXPECT_EQ(owner_.changed.size(), 1u);

  // Held: the first step after 500 ms, then 200, 196, 192 ms apart.
  input::PressMouse(input::MouseButton::Left, OnLower());
  Pump();
  const struct {
    ULONGLONG advance;
    double value;
  } steps[] = {{499, 1}, {1, 0}, {199, 0}, {1, -1}, {195, -1}, {1, -2}, {192, -3}};
  for (const auto& step : steps) {
    orvex::Clock::Advance(step.advance);
    Pump();
    EXPECT_DOUBLE_EQ(real_.GetValue(), step.value) << "at +" << step.advance;
  }
  owner_.Clear();
  input::ReleaseMouse(input::MouseButton::Left, OnLower());
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), -3.0) << "the release adds nothing more";
  EXPECT_TRUE(owner_.changed.empty()) << "each step was reported as it came";
  orvex::Clock::Advance(1000);
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), -3.0) << "the repeat stopped";
}

TEST_F(NumberEdit, ADragStartsAtSixPixelsVerticallyAndCommitsAtTheRelease) {
  real_.SetDragStep(0.1);
  const struct {
    int dx, dy;
    bool drag;
    double value;  // after the move; a press that never dragged is a click at the release
  } moves[] = {{0, 5, false, 1.0}, {30, 0, false, 1.0}, {0, 6, true, 0.85}, {0, -6, true, 1.15}};
  for (const auto& move : moves) {
    SCOPED_TRACE(testing::Message() << "moved " << move.dx << ", " << move.dy);
    real_.SetValue(1.0);
    FocusEdit(real_);
    owner_.Clear();
    const POINT from = OnUpper();
    const POINT to{from.x + move.dx, from.y + move.dy};
    input::PressMouse(input::MouseButton::Left, from);
    Pump();
    input::MoveMouse(to);
    Pump();
    EXPECT_NEAR(real_.GetValue(), move.value, 1e-12);
    EXPECT_EQ(owner_.changed.size(), move.drag ? 1u : 0u) << "a live drag tells at each step";
    input::ReleaseMouse(input::MouseButton::Left, to);
    Pump();
    EXPECT_NEAR(real_.GetValue(), move.drag ? move.value : 1.1, 1e-12);
    ASSERT_EQ(owner_.changed.size(), 1u);
  }
}

TEST_F(NumberEdit, TheWheelMovesByTheDragStepPerNotchAndEndsARunAfterHalfASecond) {
  struct Begun : CZVKRealNumberEdit {
    int begun = 0, ended = 0;
    void OnBeginContinuousChange() override { ++begun; }
    void OnEndContinuousChange() override { ++ended; }
  } edit;
  owner_.Attach(edit, CRect(10, 50, 130, 74));
  edit.SetDragStep(0.1);
  edit.SetLiveNotify(false);
  edit.SetValue(1.0);
  FocusEdit(edit);
  owner_.Clear();
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  input::TurnWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_NEAR(edit.GetValue(), 1.1, 1e-12);
  EXPECT_EQ(edit.begun, 1);
  EXPECT_TRUE(owner_.changed.empty()) << "not live: nothing during the run";
  orvex::Clock::Advance(499);
  Pump();
  EXPECT_EQ(edit.ended, 0);
  orvex::Clock::Advance(1);
  Pump();
  EXPECT_EQ(edit.ended, 1);
  ASSERT_EQ(owner_.changed.size(), 1u);
  EXPECT_NEAR(owner_.changed[0].value, 1.1, 1e-12);
}

TEST_F(NumberEdit, ARightClickJumpsToALimitOfItsOwnOnly) {
  real_.SetLimits(-10, 10);
  real_.SetValue(3.0);
  FocusEdit(real_);
  owner_.Clear();
  input::Click(OnUpper(), input::MouseButton::Right);
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), 10.0);
  input::Click(OnLower(), input::MouseButton::Right);
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), -10.0);
  EXPECT_EQ(owner_.changed.size(), 2u);
  // A minimum below -999999990 is the type's bound: no target there.
  real_.SetMinimum(-2e9);
  EXPECT_DOUBLE_EQ(real_.GetMinimum(), -1e300);
  real_.SetValue(3.0);
  input::Click(OnLower(), input::MouseButton::Right);
  Pump();
  EXPECT_DOUBLE_EQ(real_.GetValue(), 3.0);
}

TEST_F(NumberEdit, APressWhileUndefinedIsIgnored) {
  real_.SetStep(1.0);
  real_.SetUndefined(true);
  owner_.Clear();
  input::Click(OnUpper());
  Pump();
  orvex::Clock::Advance(1000);
  Pump();
  EXPECT_TRUE(real_.IsUndefined());
  EXPECT_TRUE(owner_.changed.empty());
}

// ---- Formats

struct FormatCase {
  int decimals;
  bool zeroBelowPrecision;
  bool percent;
  double value;
  const wchar_t* shown;
};

TEST_F(NumberEdit, RealValuesShowWithTheirDecimalsPercentAndWithoutANegativeZero) {
  const FormatCase cases[] = {
      {-1, false, false, 1e-11, L"0"},   {-1, false, false, 0.5, L"0.5"},
      {3, false, false, 0.5, L"0.500"},  {2, true, false, 0.004, L"0.00"},
      {2, true, false, -0.004, L"0.00"}, {2, false, false, -0.0, L"0.00"},
      {-1, false, true, 0.29, L"29%"},   {1, false, false, 1234.56, L"1234.6"},
      {-1, false, false, -2.5, L"-2.5"},
      // Percentages show no trace of the nudge that carries near-misses over.
      {-1, false, true, 0.5, L"50%"},    {7, false, true, 0.5, L"50.0000000%"},
      {0, false, true, 0.285, L"29%"},   {-1, false, true, 0.123456, L"12.3456%"},
  };
  for (const FormatCase& c : cases) {
    CZVKRealNumberEdit edit;
    owner_.Attach(edit, CRect(10, 50, 130, 74));
    edit.SetDecimals(c.decimals);
    edit.SetZeroBelowPrecision(c.zeroBelowPrecision);
    edit.SetPercentMode(c.percent);
    edit.SetValue(c.value);
    EXPECT_EQ(TextOf(edit), c.shown) << c.value << " with " << c.decimals << " decimals";
    edit.DestroyWindow();
  }
}

TEST_F(NumberEdit, PercentModeReadsTypedNumbersAsPercentages) {
  real_.SetPercentMode(true);
  real_.SetDecimals(1);
  real_.SetValue(0.29);
  EXPECT_EQ(TextOf(real_), L"29.0%");
  FocusEdit(real_);
  owner_.Clear();
  TypeAndEnter(L"50");
  EXPECT_DOUBLE_EQ(real_.GetValue(), 0.5);
  EXPECT_EQ(TextOf(real_), L"50.0%");
  ASSERT_EQ(owner_.changed.size(), 1u);
  // Turning it off keeps the suffix.
  real_.SetPercentMode(false);
  EXPECT_EQ(TextOf(real_), L"0.5%");
}

TEST_F(NumberEdit, IntegerValuesShowRoundedHalfAwayFromZeroAndReadTheLeadingWholeNumber) {
  CZVKIntegerNumberEdit edit;
  owner_.Attach(edit, CRect(10, 50, 130, 74));
  const struct {
    double value;
    const wchar_t* shown;
    int integer;
  } cases[] = {{2.5, L"3", 3}, {-2.5, L"-3", -3}, {2.4999, L"2", 2}, {-0.4, L"0", 0}, {7, L"7", 7}};
  for (const auto& c : cases) {
    edit.SetValue(c.value);
    EXPECT_EQ(TextOf(edit), c.shown) << c.value;
    EXPECT_EQ(edit.GetIntegerValue(), c.integer) << c.value;
  }
  FocusEdit(edit);
  TypeAndEnter(L"7.9");
  EXPECT_DOUBLE_EQ(edit.GetValue(), 7.0);
  EXPECT_EQ(edit.GetStep(), 1.0);
}

TEST_F(NumberEdit, LimitsBeyondTheThresholdsWidenToTheTypesBounds) {
  CZVKIntegerNumberEdit integer;
  const struct {
    CZVKNumberEdit* edit;
    double minimum, maximum, shownMinimum, shownMaximum;
  } cases[] = {
      {&real_, -999999990, 999999990, -999999990, 999999990},
      {&real_, -999999991, 999999991, -1e300, 1e300},
      {&integer, -99999990, 99999990, -99999990, 99999990},
      {&integer, -99999991, 99999991, -99999999, 99999999},
  };
  for (const auto& c : cases) {
    c.edit->SetLimits(c.minimum, c.maximum);
    EXPECT_EQ(c.edit->GetMinimum(), c.shownMinimum);
    EXPECT_EQ(c.edit->GetMaximum(), c.shownMaximum);
  }
}

// ---- Drag rules

TEST(NumberEditDragRules, RealAndIntegerEditsStepByDistanceOrByFactors) {
  orvex::input::ResetInput();
  CZVKRealNumberEdit real;
  CZVKIntegerNumberEdit integer;
  const struct {
    CZVKNumberEdit* edit;
    double dragStep;
    double value;
    int distance;
    double expected;
  } cases[] = {
      // A drag step moves by the distance (real) or by one step (integer).
      {&real, 0.1, 1.0, 6, 1.0 - 0.15},
      {&real, 0.1, 1.0, -4, 1.1},
      {&integer, 2, 10, 25, 8},
      {&integer, 2, 10, -1, 12},
      // By factors: up grows a positive value and shrinks a negative one.
      {&real, 0, 10, -1, 11},
      {&real, 0, 10, 7, 10 / 1.1},
      {&real, 0, -10, -1, -10 / 1.1},
      {&real, 0, 0, -1, 0.1 * 1.1},  // a zero first takes one step
      {&integer, 0, 10, -3, 11},
      {&integer, 0, 10, 3, 10 * 0.9090909090909091},
      {&integer, 0, 0, -1, 1.1},
  };
  for (const auto& c : cases) {
    c.edit->SetDragStep(c.dragStep);
    c.edit->SetValue(c.value);
    c.edit->StepByDelta(c.distance);
    EXPECT_NEAR(c.edit->GetValue(), c.expected, 1e-12) << c.value << " by " << c.distance;
  }
}

TEST_F(NumberEdit, TheWheelTakesShiftCoarseAndCtrlFine) {
  real_.SetDragStep(0.1);
  const struct {
    int key;
    double change;
  } cases[] = {{0, 0.1}, {VK_SHIFT, 0.5}, {VK_CONTROL, 0.02}};
  for (const auto& c : cases) {
    real_.SetValue(1.0);
    FocusEdit(real_);
    if (c.key != 0) input::PressKey(c.key);
    input::TurnWheel(WHEEL_DELTA);
    Pump();
    if (c.key != 0) input::ReleaseKey(c.key);
    Pump();
    EXPECT_NEAR(real_.GetValue(), 1.0 + c.change, 1e-12) << "key " << c.key;
  }
}

}  // namespace
