// MarloAnimationLimits: the animation's start and stop tick and the loop
// flag, through the Loop, Start and Stop options when scripted (their limits
// taken from the values shown) and through the limits dialog when run by a
// person; nothing is written before Enter or OK.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <win32/UserInput.h>

#include <ostream>
#include <string>
#include <vector>

#include "AnimationSetsTestSupport.h"
#include "CMarloDocument.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloAnimationCmds.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"

namespace {

using Limits = CMarloAnimationLimitsDlg;
using marloui_testing::CommandIdentity;

// The three stored values as one, so a test can compare them in a single check. The defaulted
// comparison covers each field, and the stream operator below lets a failure print the values.
struct Range {
  int start = 0;
  int stop = 0;
  bool loop = false;
  bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& range) {
  return out << "{" << range.start << ", " << range.stop << ", " << range.loop << "}";
}

// FromHandlePermanent returns the C++ object already attached to the window. FromHandle could make
// a temporary plain CWnd instead, and the cast would then fail. The id must name a number edit of
// the dialog, as the result is a reference.
CZVKNumberEdit& NumberEdit(HWND dialog, int id) {
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

// Reads up to 127 characters; longer text is cut. A window without text gives an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// The values live in two places: the ticks in the animation properties and the loop flag in the
// document properties. Read and Write join them into one Range.
class AnimationLimitsCommand : public marloui_testing::AnimationSetsTest {
 protected:
  static Range Read() {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
    return {properties->AnimationProperties()->StartTick(),
            properties->AnimationProperties()->StopTick(), properties->LoopEnabled()};
  }
  // Stores the values directly, without the command's limits, so a start below the stop is up to
  // the caller.
  static void Write(const Range& range) {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
    properties->AnimationProperties()->SetStartTick(range.start);
    properties->AnimationProperties()->SetStopTick(range.stop);
    properties->SetLoopEnabled(range.loop);
  }

  CMarloAnimationLimitsCmd command;
};

TEST_F(AnimationLimitsCommand, IsTheTablesCommandWithItsIdTextTopicAndEnglishNames) {
  marloui_testing::ExpectCommandIdentity(CommandIdentity{
      &command,
      L"MarloAnimationLimits",
      700,
      L"timeline_overview.htm#MarloSetTimelineDisplayRange_command",
      {0xCD9FEFD7, 0x611B, 0x4B74, {0xB4, 0x33, 0xF1, 0x7B, 0xFB, 0xCE, 0x69, 0x8C}}});
  const std::pair<int, const wchar_t*> names[] = {
      {706, L"Loop"}, {705, L"No"}, {704, L"Yes"}, {702, L"Start"}, {703, L"Stop"}};
  for (const auto& [id, english] : names)
    EXPECT_STREQ(english, MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide()) << id;
  // 701 is the prompt of the option menu and 707 the caption of the dialog. Both are localized, so
  // they are only checked for not being empty.
  for (int id : {701, 707}) EXPECT_NE(0, MarloUI().LocalizedString(id).Length()) << id;
}

TEST_F(AnimationLimitsCommand, TheOptionsWriteOnEnterWithinTheLimitsOfTheValuesShown) {
  struct Case {
    const char* name;
    Range before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    Range after;
  };
  // A start may go up to the stop minus 1 and a stop down to the start plus 1, so with a stop of
  // 99, 98 is accepted and 99 refused. The limits follow the values in the menu, not the stored
  // ones: after _Start=40 a stop of 41 passes and 40 is refused. A refused value with no further
  // answer ends in cancel, and the document keeps 0 to 99.
  const Case cases[] = {
      {"all three",
       {0, 99, false},
       {L"_Loop", L"_Start=10", L"_Stop=50", L"_Enter"},
       COrvexCommand::success,
       {10, 50, true}},
      {"loop by value",
       {5, 60, true},
       {L"_Loop=_No", L"_Enter"},
       COrvexCommand::success,
       {5, 60, false}},
      {"Enter alone writes the same",
       {5, 60, true},
       {L"_Enter"},
       COrvexCommand::success,
       {5, 60, true}},
      {"start up to stop - 1",
       {0, 99, false},
       {L"_Start=98", L"_Enter"},
       COrvexCommand::success,
       {98, 99, false}},
      {"a start at the stop is refused",
       {0, 99, false},
       {L"_Start=99"},
       COrvexCommand::cancel,
       {0, 99, false}},
      {"a stop at the start is refused",
       {10, 99, false},
       {L"_Stop=10"},
       COrvexCommand::cancel,
       {10, 99, false}},
      {"the stop has no upper limit",
       {0, 99, false},
       {L"_Stop=500000", L"_Enter"},
       COrvexCommand::success,
       {0, 500000, false}},
      {"the stop's limit follows a new start",
       {0, 99, false},
       {L"_Start=40", L"_Stop=41", L"_Stop=40"},
       COrvexCommand::cancel,
       {0, 99, false}},
      {"cancel writes nothing",
       {0, 99, false},
       {L"_Start=20", L"_Loop", L"!"},
       COrvexCommand::cancel,
       {0, 99, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.before);
    // Counted after Write, so only refreshes made by the command itself are compared.
    const int refreshes = Refreshes();
    EXPECT_EQ(c.result, RunScripted(command, c.words));
    EXPECT_EQ(c.after, Read());
    // Holds in both directions: a success must refresh, even when Enter writes the same values,
    // and a cancel must not.
    EXPECT_EQ(c.result == COrvexCommand::success, Refreshes() > refreshes);
  }
  // The menu shows the loop flag's value.
  Write({0, 99, false});
  RunScripted(command, {L"_Loop", L"_Enter"});
  // Only Loop carries its value in the menu; Start and Stop appear as bare names.
  EXPECT_EQ((std::vector<std::wstring>{Text(701) + L" Loop=No Start Stop",
                                       Text(701) + L" Loop=Yes Start Stop"}),
            Asked(orvex::UserQuestionKind::Option));
}

TEST_F(AnimationLimitsCommand, TheDialogShowsTheLimitsAndOkWritesThem) {
  Write({10, 80, true});
  std::wstring caption;
  std::wstring group;
  // The starting values are the opposite of what is expected, so the checks fail if the dialog
  // callback never runs.
  bool repeatsShown = true;
  bool checkShown = false;
  int checked = -1;
  std::vector<double> startEdit;
  std::vector<double> stopEdit;
  // The callback works on the open dialog and returns the name of the button to press. What it
  // reads goes into the locals above and is checked once the dialog has closed.
  EXPECT_EQ(COrvexCommand::success, RunInteractive(command, [&](HWND dialog) {
              caption = TextOf(dialog);
              group = TextOf(GetDlgItem(dialog, Limits::kGroupBox));
              // IsWindowVisible is true only if the parents are visible too, so the check box
              // result also shows that the dialog itself was on screen.
              repeatsShown = IsWindowVisible(GetDlgItem(dialog, Limits::kRepeatsEdit)) != FALSE;
              checkShown = IsWindowVisible(GetDlgItem(dialog, Limits::kEnableCheck)) != FALSE;
              checked = static_cast<int>(
                  SendMessageW(GetDlgItem(dialog, Limits::kEnableCheck), BM_GETCHECK, 0, 0));
              CZVKNumberEdit& start = NumberEdit(dialog, Limits::kStartEdit);
              CZVKNumberEdit& stop = NumberEdit(dialog, Limits::kStopEdit);
              startEdit = {static_cast<double>(start.GetIntegerValue()), start.GetMinimum(),
                           start.GetMaximum()};
              stopEdit = {static_cast<double>(stop.GetIntegerValue()), stop.GetMinimum(),
                          stop.GetMaximum()};
              stop.SetValue(300);
              start.SetValue(25);
              // The box starts checked because the loop is on, so one click clears it and OK
              // writes false.
              SendMessageW(GetDlgItem(dialog, Limits::kEnableCheck), BM_CLICK, 0, 0);
              return L"OK";
            }));
  EXPECT_EQ(Text(707), caption);
  EXPECT_EQ(Text(707), group);
  EXPECT_FALSE(repeatsShown);
  EXPECT_TRUE(checkShown);
  EXPECT_EQ(BST_CHECKED, checked);
  // Value, minimum and maximum. The start may go from 0 to 80, the stop that was stored; the stop
  // begins at 11, one above the start of 10.
  EXPECT_EQ((std::vector<double>{10, 0, 80}), startEdit);
  EXPECT_EQ((std::vector<double>{80, 11, 99999999}), stopEdit);
  EXPECT_EQ((Range{25, 300, false}), Read());

  // Cancel writes nothing and gives 1.
  const int refreshes = Refreshes();
  EXPECT_EQ(COrvexCommand::cancel, RunInteractive(command, [](HWND dialog) {
              NumberEdit(dialog, Limits::kStartEdit).SetValue(3);
              return L"Cancel";
            }));
  // The 3 typed into the start edit is dropped, and the values that OK wrote before are still
  // there.
  EXPECT_EQ((Range{25, 300, false}), Read());
  EXPECT_EQ(refreshes, Refreshes());
}

TEST_F(AnimationLimitsCommand, TheHostRunsTheScriptedFormAndTheDialog) {
  Write({0, 99, false});
  // The leading dash asks for the scripted form, which takes the options from the line and opens
  // no dialog.
  EXPECT_EQ(
      COrvexApp::script_success,
      OrvexApp().RunScriptEx(L"-_MarloAnimationLimits _Start=12 _Stop=34 _Loop=_Yes _Enter", 0));
  EXPECT_EQ((Range{12, 34, true}), Read());
  // Clears the log of the scripted run, so the last entry checked below comes from the dialog.
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloAnimationLimits", 0));
  // OK in an untouched dialog writes back the values it showed, so the range from the scripted run
  // stays.
  EXPECT_EQ((Range{12, 34, true}), Read());
  // The kind of the last question proves that the name without a dash opened the dialog and not
  // the option menu.
  EXPECT_EQ(orvex::UserQuestionKind::Dialog, orvex::UserInputLog().back().question.kind);
}

}  // namespace
