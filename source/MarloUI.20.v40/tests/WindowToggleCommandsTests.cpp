// The window toggle commands: scripted, the Visible list shows, hides or
// toggles at once until Enter or cancel; otherwise the window is brought up
// (the keyframe editor's flipped); a window that is not there fails the
// command with a message.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexUiDockBarManager.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "UiCommandFixture.h"
#include "commands/CMarloWindowToggleCmds.h"
#include "commands/MarloCommandTable.h"

namespace {

using Result = COrvexCommand::result;

// The host's tabbed dock bar that holds the animation manager's page in
// these cases, and another plug-in's page in it.
constexpr GUID kTabbedBar = {0x7A3B1C11, 0x2222, 0x4333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from the bar's id only in the last digit of the first field (11 against 12), so page and
// bar are told apart by that digit alone.
constexpr GUID kOtherPage = {0x7A3B1C12, 0x2222, 0x4333, {1, 2, 3, 4, 5, 6, 7, 8}};

// Each test gets a fresh fixture and so fresh command objects, but the dock bars live in the
// manager that Bars() reaches. A loop that makes bars more than once in a test therefore has to
// clear them itself.
class WindowToggle : public marloui_testing::UiCommandTest {
 protected:
  // Runs the command's body in the style with the answers queued as a script
  // would give them; answers its result.
  static Result Run(COrvexCommand& command, COrvexCommandContext::COMMAND_STYLE style,
                    const std::vector<std::wstring>& answers = {}) {
    // The answers must be in the queue before the command runs, since the command takes them while
    // it runs.
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    const Result result = command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), style));
    // An answer left over means the command ended sooner than the case expects, and the next Run
    // in the same test would pick it up. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  static COrvexUiDockBarManager& Bars() { return OrvexDockBarManager(); }

  // The animation manager's page in the tabbed bar, after another page.
  static void AddAnimationManagerPage() {
    // A failed ASSERT leaves only this helper, not the test that called it. The bar comes first
    // because both pages are added to it by its id.
    ASSERT_TRUE(Bars().CreateDockBar(kTabbedBar, L"Tabs"));
    ASSERT_TRUE(Bars().AddTab(kTabbedBar, kOtherPage));
    ASSERT_TRUE(Bars().AddTab(kTabbedBar, CMarloAnimationManagerCmd::kTabId));
  }

 public:
  // Public because the lambdas in Families() reach these through a WindowToggle reference, which
  // protected access from the derived fixture would not allow.
  CMarloAnimationManagerCmd animationManager;
  CMarloCurveEditorCmd curveEditor;
  CMarloKeyframeEditorCmd keyframeEditor;
  CMarloTimelineCmd timeline;
};

// One of the commands whose window a case can make: how, and how its state
// reads.
struct Family {
  const char* name;
  // Takes the running fixture and answers a reference, so the case runs that test's own command.
  std::function<COrvexCommand&(WindowToggle&)> command;
  // Makes the window's bar in a hidden state; the cases count on that when they start from hidden.
  std::function<void()> make;
  std::function<bool()> shown;
};

class WindowToggleFamily : public WindowToggle {
 protected:
  // The keyframe editor has no entry here, as its window is not made through the dock bar manager
  // in these tests.
  std::vector<Family> Families() {
    return {
        {"animation manager", [](WindowToggle& t) -> COrvexCommand& { return t.animationManager; },
         [] { AddAnimationManagerPage(); },
         [] { return Bars().IsTabVisible(CMarloAnimationManagerCmd::kTabId); }},
        {"curve editor", [](WindowToggle& t) -> COrvexCommand& { return t.curveEditor; },
         [] { ASSERT_TRUE(Bars().CreateDockBar(CMarloUI::kCurveEditorDockBarId, L"Curves")); },
         [] { return Bars().IsDockBarVisible(CMarloUI::kCurveEditorDockBarId); }},
        {"timeline", [](WindowToggle& t) -> COrvexCommand& { return t.timeline; },
         [] {
           if (Bars().FindDockBar(CMarloUI::kTimelineDockBarId) == nullptr) {
             ASSERT_TRUE(Bars().CreateDockBar(CMarloUI::kTimelineDockBarId, L"Timeline"));
           }
         },
         [] { return Bars().IsDockBarVisible(CMarloUI::kTimelineDockBarId); }},
    };
  }
};

TEST_F(WindowToggle, EachCommandHasItsConstantsAndItsTableRow) {
  // The expected names, numbers, help topics and ids are written out instead of being read from
  // the commands, so a change to one of them fails here.
  const marloui_testing::CommandIdentity cases[] = {
      {&animationManager,
       L"MarloAnimationManager",
       800,
       L"animation_manager.htm",
       {0xAFF14997, 0x0DDB, 0x405C, {0xBE, 0x6D, 0x2D, 0x79, 0xCE, 0x47, 0x6A, 0xD6}}},
      {&curveEditor,
       L"MarloCurveEditor",
       1200,
       L"keyframes.htm#MarloCurveEditor_command",
       {0x32222902, 0xAFBE, 0x4D28, {0x81, 0xF6, 0x59, 0x7B, 0x3E, 0x71, 0xDB, 0x8D}}},
      {&keyframeEditor,
       L"MarloKeyframeEditor",
       1500,
       L"keyframeeditor.htm",
       {0x700B9BD3, 0x44FA, 0x4FBC, {0x97, 0xC1, 0xCD, 0x34, 0x5C, 0x4B, 0x05, 0x51}}},
      {&timeline,
       L"MarloTimeline",
       4305,
       L"timeline_overview.htm",
       {0x4A9904C1, 0x9CC7, 0x43F4, {0x96, 0xC5, 0xCE, 0xEB, 0xFF, 0x0B, 0x0E, 0x76}}},
  };
  for (const marloui_testing::CommandIdentity& c : cases) {
    marloui_testing::ExpectCommandIdentity(c);
  }
}

TEST_F(WindowToggle, ScriptsGiveTheListVisibleWithYesNoAndToggle) {
  // Each number is the text id of the list's name, with its entries in the next three: 802 is
  // Visible, 803 Yes, 804 No and 805 Toggle. The timeline's list, 4301, lies below the 4305 of its
  // identity row, while the other three lie two above theirs.
  for (int list : {802, 1202, 1502, 4301}) {
    SCOPED_TRACE(list);
    EXPECT_STREQ(L"Visible", MarloUI().LocalizedString(static_cast<UINT>(list), true).AsWide());
    const wchar_t* entries[] = {L"Yes", L"No", L"Toggle"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(entries[i],
                   MarloUI().LocalizedString(static_cast<UINT>(list + 1 + i), true).AsWide());
    }
    // The text just before the list, 801 for the first, only has to exist; its wording is not
    // checked.
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(list - 1), true).Length());
  }
}

TEST_F(WindowToggle, AWindowThatIsNotThereFailsTheCommandWithAMessage) {
  struct Case {
    COrvexCommand* command;
    const wchar_t* missing;
  };
  const Case cases[] = {
      {&animationManager, L"the animation manager's page of the tabbed dock bar is not there"},
      {&curveEditor, L"the curve editor's dock bar is not there"},
      {&keyframeEditor, L"the keyframe editor window is not there"},
      {&timeline, L"the timeline's dock bar is not there"},
  };
  // Another bar and page do not stand in for them.
  ASSERT_TRUE(Bars().CreateDockBar(kTabbedBar, L"Tabs"));
  ASSERT_TRUE(Bars().AddTab(kTabbedBar, kOtherPage));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command->EnglishCommandName());
    for (const auto style : {COrvexCommandContext::script, COrvexCommandContext::interactive}) {
      // Printed text is compared whole below, so what the previous style printed has to go first.
      host.ClearPrinted();
      EXPECT_EQ(COrvexCommand::failure, Run(*c.command, style));
      // For the timeline the full line reads "MarloTimeline: the timeline's dock bar is not
      // there." and a line break.
      EXPECT_EQ(std::wstring(c.command->EnglishCommandName()) + L": " + c.missing + L".\n",
                host.Printed());
    }
    // The missing window is found before the command asks for anything, in both styles.
    EXPECT_TRUE(orvex::UserInputLog().empty());
  }
}

TEST_F(WindowToggleFamily, ScriptedChoicesActAtOnceAndToggleTwiceReturnsToTheStart) {
  for (const Family& f : Families()) {
    for (const bool startShown : {false, true}) {
      SCOPED_TRACE(testing::Message() << f.name << (startShown ? " shown" : " hidden"));
      // Made anew for each start state, because the round ends by clearing all bars.
      f.make();
      COrvexCommand& command = f.command(*this);
      // Through a non-scripted run when it is to start shown.
      if (startShown) {
        EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::batch));
      }
      // Fatal, since the toggle results below are all measured against this start state.
      ASSERT_EQ(startShown, f.shown());
      // Two toggles in one run: from hidden the window goes shown, then hidden again.
      EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::script,
                                            {L"_Visible=_Toggle", L"_Visible=_Toggle", L"_Enter"}));
      EXPECT_EQ(startShown, f.shown());
      // The core's menu form: the list's name, then its value.
      EXPECT_EQ(COrvexCommand::success,
                Run(command, COrvexCommandContext::script, {L"_Visible", L"_Toggle", L"_Enter"}));
      // A single toggle ends opposite to the start, which also shows that the two-part answer is
      // understood.
      EXPECT_EQ(!startShown, f.shown());
      // Yes given twice must leave the window shown; an entry that flipped the state would not
      // pass from both starts.
      EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::script,
                                            {L"_Visible=_Yes", L"_Visible=_Yes", L"_Enter"}));
      EXPECT_TRUE(f.shown());
      // Enter at once changes nothing.
      EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::script, {L"_Enter"}));
      EXPECT_TRUE(f.shown());
      // Without this the next round would meet a bar that already exists and the visibility left
      // on it.
      Bars().Clear();
    }
  }
}

TEST_F(WindowToggleFamily, CancelAfterHideLeavesTheWindowHidden) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    f.make();
    COrvexCommand& command = f.command(*this);
    // Brings the window up first, so that the hiding below is a real change.
    EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::interactive));
    ASSERT_TRUE(f.shown());
    EXPECT_EQ(COrvexCommand::cancel,
              Run(command, COrvexCommandContext::script, {L"_Visible=_No", L"!"}));
    // The choice took effect when it was given, and cancel does not undo it.
    EXPECT_FALSE(f.shown());
    Bars().Clear();
  }
}

TEST_F(WindowToggleFamily, RunTwiceWithoutAScriptTheWindowStaysShown) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    f.make();
    COrvexCommand& command = f.command(*this);
    // The second run is the one that matters: a command that flipped the window would hide it
    // there.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(COrvexCommand::success, Run(command, COrvexCommandContext::interactive));
      EXPECT_TRUE(f.shown());
    }
    Bars().Clear();
  }
}

TEST_F(WindowToggle, TheAnimationManagerShowsItsOwnPageAndHidesOnlyThat) {
  AddAnimationManagerPage();
  // With the bar up, the page added first is the one showing, which is the other plug-in's.
  ASSERT_TRUE(Bars().ShowDockBar(kTabbedBar, true));
  ASSERT_TRUE(Bars().IsTabVisible(kOtherPage));
  // Hiding a page that does not show leaves the other plug-in's page up.
  EXPECT_EQ(COrvexCommand::success,
            Run(animationManager, COrvexCommandContext::script, {L"_Visible=_No", L"_Enter"}));
  EXPECT_TRUE(Bars().IsTabVisible(kOtherPage));
  EXPECT_EQ(COrvexCommand::success, Run(animationManager, COrvexCommandContext::interactive));
  EXPECT_TRUE(Bars().IsTabVisible(CMarloAnimationManagerCmd::kTabId));
  // The bar shows one page at a time, so bringing up the animation manager's page puts the other
  // one behind it.
  EXPECT_FALSE(Bars().IsTabVisible(kOtherPage));
}

}  // namespace
