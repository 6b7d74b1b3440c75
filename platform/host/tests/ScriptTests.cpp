#include <CommaDecimalLocaleTest.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "EventLog.h"
#include "TestCommands.h"

namespace {

using host_test::TestCommand;

GUID CommandId(unsigned char n) {
  return GUID{0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0, 0, 0, 0, 0, 0, n}};
}

std::wstring Format(double number) {
  std::wostringstream out;
  out << number;
  return out.str();
}

// Commands that ask their getters and write what they got to one log.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  std::wstring Log() const {
    std::wstring text;
    for (const std::wstring& line : log_) text += (text.empty() ? L"" : L"|") + line;
    return text;
  }

  orvex::testing::OrvexHostFixture host_;
  std::vector<std::wstring> log_;

  TestCommand number_{CommandId(1), L"TestNumber",
                      [this](const COrvexCommandContext&) {
                        COrvexGetNumber get;
                        get.SetCommandPrompt(L"Count");
                        get.SetDefaultNumber(5);
                        get.SetLowerLimit(1);
                        get.SetUpperLimit(10, false);
                        if (get.GetNumber() != COrvexGet::number) {
                          log_.push_back(L"number cancel");
                          return COrvexCommand::cancel;
                        }
                        log_.push_back(L"number=" + Format(get.Number()));
                        return COrvexCommand::success;
                      },
                      L"Zahl"};
  TestCommand options_{
      CommandId(2), L"TestOptions", [this](const COrvexCommandContext&) {
        bool flag = false;
        int kind = 0;
        double size = 1;
        for (;;) {
          COrvexGetOption get;
          get.SetCommandPrompt(L"Options");
          get.AcceptNothing(true);
          get.AddCommandOptionToggle(COrvexCommandOptionName(L"Flag"),
                                     COrvexCommandOptionValue(L"Off"),
                                     COrvexCommandOptionValue(L"On"), flag, &flag);
          get.AddCommandOptionList(
              COrvexCommandOptionName(L"Kind"),
              {COrvexCommandOptionValue(L"Point"), COrvexCommandOptionValue(L"Spot")}, kind, &kind);
          get.AddCommandOptionNumber(COrvexCommandOptionName(L"Size"), &size, nullptr, 0, 100);
          const COrvexGet::result answer = get.GetOption();
          if (answer == COrvexGet::option) continue;
          if (answer != COrvexGet::nothing) {
            log_.push_back(L"options cancel");
            return COrvexCommand::cancel;
          }
          log_.push_back(L"flag=" + std::to_wstring(flag) + L" kind=" + std::to_wstring(kind) +
                         L" size=" + Format(size));
          return COrvexCommand::success;
        }
      }};
  TestCommand path_{CommandId(3), L"TestPath", [this](const COrvexCommandContext&) {
                      COrvexGetString get;
                      get.SetCommandPrompt(L"Path");
                      if (get.GetString() != COrvexGet::string) {
                        log_.push_back(L"path cancel");
                        return COrvexCommand::cancel;
                      }
                      log_.push_back(L"path=" + std::wstring(get.String()));
                      return COrvexCommand::success;
                    }};
  TestCommand form_{CommandId(4), L"TestForm", [this](const COrvexCommandContext& context) {
                      const wchar_t* const styles[] = {L"interactive", L"script", L"batch"};
                      log_.push_back(styles[context.m_style]);
                      if (context.IsInteractive() !=
                          (context.m_style == COrvexCommandContext::interactive))
                        log_.push_back(L"IsInteractive disagrees");
                      return COrvexCommand::success;
                    }};
  TestCommand fail_{CommandId(5), L"TestFail", [this](const COrvexCommandContext&) {
                      log_.push_back(L"fail");
                      return COrvexCommand::failure;
                    }};
  TestCommand point_{
      CommandId(6), L"TestPoint", [this](const COrvexCommandContext&) {
        COrvexGetPoint get;
        get.SetCommandPrompt(L"Point");
        if (get.GetPoint() != COrvexGet::point) {
          log_.push_back(L"point cancel");
          return COrvexCommand::cancel;
        }
        const XG_3dPoint p = get.Point();
        log_.push_back(L"point=" + Format(p.x) + L"," + Format(p.y) + L"," + Format(p.z));
        return COrvexCommand::success;
      }};
};

struct ScriptCase {
  const wchar_t* script;
  std::vector<std::wstring> answers;
  const wchar_t* log;
  COrvexApp::script_result result;
};

TEST_F(ScriptTest, RunsScriptsAsTyped) {
  const ScriptCase cases[] = {
      {L"_TestNumber 3", {}, L"number=3", COrvexApp::script_success},
      // Enter takes the default.
      {L"_TestNumber _Enter", {}, L"number=5", COrvexApp::script_success},
      // Under the lower limit: refused, and the next word answers.
      {L"_TestNumber 0 4", {}, L"number=4", COrvexApp::script_success},
      // The upper limit itself is refused too (equal not allowed).
      {L"_TestNumber 10 9.5", {}, L"number=9.5", COrvexApp::script_success},
      // Words run out: the user-input source answers, a refused answer asks again.
      {L"_TestNumber", {L"0", L"7"}, L"number=7", COrvexApp::script_success},
      // Nobody answers: cancel, and the script fails.
      {L"_TestNumber 0", {}, L"number cancel", COrvexApp::script_failed},
      {L"_TestOptions _Flag _Kind=_Spot _Size=2.5 _Enter",
       {},
       L"flag=1 kind=1 size=2.5",
       COrvexApp::script_success},
      // A list option without '=' takes its value from the next word.
      {L"_TestOptions _Kind _Spot _Flag=_On _Flag _Size=3 _Enter",
       {},
       L"flag=0 kind=1 size=3",
       COrvexApp::script_success},
      // A script's option that is refused cancels the command: a value out of
      // the limits, a value not among the list's, a misspelled name. The
      // script's next words were meant for it.
      {L"_TestOptions _Size=200 _Size=3 _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions _Size=big _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions _Kind=_Flood _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions _Kind _Flood _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions _Flag=_Maybe _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions _Sise=2 _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestOptions Sise _Enter", {}, L"options cancel", COrvexApp::script_failed},
      {L"_TestPoint _Widht=3 0,0,0 _TestPath x",
       {},
       L"point cancel",
       COrvexApp::script_failed},
      // A word written as an option is never the answer itself; quoted, it is.
      {L"_TestPath _Nmae _TestPath x", {}, L"path cancel", COrvexApp::script_failed},
      {L"_TestPath Name=x _TestPath x", {}, L"path cancel", COrvexApp::script_failed},
      {L"_TestPath \"_Nmae\"", {}, L"path=_Nmae", COrvexApp::script_success},
      // A typed answer that is refused is asked again.
      {L"_TestOptions", {L"_Sise=2", L"_Size=2", L"_Enter"}, L"flag=0 kind=0 size=2",
       COrvexApp::script_success},
      {L"_TestPoint", {L"_Widht=3 0,0,0"}, L"point cancel", COrvexApp::script_failed},
      {L"_TestPath \"/tmp/a b/c d.kmf\"", {}, L"path=/tmp/a b/c d.kmf", COrvexApp::script_success},
      // A quoted word is text, even when it looks like Enter.
      {L"_TestPath \"_Enter\"", {}, L"path=_Enter", COrvexApp::script_success},
      {L"_TestPoint 1,2.5,-3 _TestPoint 4,5",
       {},
       L"point=1,2.5,-3|point=4,5,0",
       COrvexApp::script_success},
      {L"_TestPoint 1,,2 1,2,3,4 6,7,8", {}, L"point=6,7,8", COrvexApp::script_success},
      {L"-_TestForm _TestForm _-TestForm",
       {},
       L"script|interactive|script",
       COrvexApp::script_success},
      // Local names are typed without '_'.
      {L"Zahl 2 TestPath x", {}, L"number=2|path=x", COrvexApp::script_success},
      {L"_Zahl 2", {}, L"", COrvexApp::script_unknown_command},
      {L"_NoSuchCommand _TestPath x", {}, L"", COrvexApp::script_unknown_command},
      {L"_TestFail _TestPath x", {}, L"fail", COrvexApp::script_failed},
      // '!' ends the running getter and the script goes on with its command.
      {L"_TestNumber !_TestPath x", {}, L"number cancel|path=x", COrvexApp::script_success},
      {L"_TestPath !", {}, L"path cancel", COrvexApp::script_success},
      // Enter with no command asking does nothing.
      {L"_Enter _TestPath y _Enter", {}, L"path=y", COrvexApp::script_success},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "script: " << std::string(c.script, c.script + wcslen(c.script)));
    orvex::ResetUserInput();
    log_.clear();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(OrvexApp().RunScriptEx(c.script, 0), c.result);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
    EXPECT_EQ(OrvexApp().InCommand(), 0);
  }
}

TEST_F(ScriptTest, RefusalsAndUnknownCommandsAreReportedOnTheCommandLine) {
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestNumber 0 12 3", 0));
  EXPECT_NE(host_.Printed().find(L"The number must be at least 1.\n"), std::wstring::npos);
  EXPECT_NE(host_.Printed().find(L"The number must be less than 10.\n"), std::wstring::npos);
  EXPECT_FALSE(OrvexApp().RunScript(L"_TestPath a _Nonsense _TestPath b", 0));
  EXPECT_NE(host_.Printed().find(L"Unknown command: Nonsense\n"), std::wstring::npos);
  EXPECT_EQ(Log(), L"number=3|path=a");
}

TEST_F(ScriptTest, EchoPrintsTheCommandsAndTheAnswers) {
  host_.ClearPrinted();
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestNumber 3", 1));
  EXPECT_EQ(host_.Printed(), L"_TestNumber\nCount: 3\n");
}

TEST_F(ScriptTest, AnUnansweredQuestionIsLoggedAsSuch) {
  EXPECT_FALSE(OrvexApp().RunScript(L"_TestPath", 0));
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::String);
  EXPECT_EQ(log[0].question.caption, L"TestPath");
  EXPECT_EQ(log[0].question.text, L"Path");
  EXPECT_FALSE(log[0].answered);
}

// An answer of the user-input source is one answer, whatever it holds: never
// split into words, and no part of it runs as a command.
TEST_F(ScriptTest, AnAnswerIsTakenWhole) {
  const ScriptCase cases[] = {
      {L"_TestPath", {L"DIR/a b.kmf"}, L"path=DIR/a b.kmf", COrvexApp::script_success},
      {L"_TestPath", {L"  DIR/a b.kmf \t"}, L"path=DIR/a b.kmf", COrvexApp::script_success},
      {L"_TestPath", {L"\"DIR/a b.kmf\""}, L"path=DIR/a b.kmf", COrvexApp::script_success},
      // A name that is a command's is a name.
      {L"_TestPath", {L"TestFail"}, L"path=TestFail", COrvexApp::script_success},
      {L"_TestPath", {L"Ball _Enter _TestFail"}, L"path=Ball _Enter _TestFail",
       COrvexApp::script_success},
      {L"_TestPath", {L"\"_Enter\""}, L"path=_Enter", COrvexApp::script_success},
      {L"_TestNumber", {L"_Enter"}, L"number=5", COrvexApp::script_success},
      // Refused as a whole and asked again; the next answer is the next one.
      {L"_TestNumber", {L"3 _TestFail", L"4"}, L"number=4", COrvexApp::script_success},
      {L"_TestOptions", {L"_Kind=_Spot _Enter", L"_Kind=_Spot", L"_Enter"},
       L"flag=0 kind=1 size=1", COrvexApp::script_success},
      {L"_TestNumber", {L"<pause 0>", L"6"}, L"number=6", COrvexApp::script_success},
      // '!' cancels the asking command, as Escape does; nothing after it runs.
      {L"_TestNumber", {L"!_TestFail"}, L"number cancel", COrvexApp::script_success},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    orvex::ResetUserInput();
    log_.clear();
    host_.ClearPrinted();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(OrvexApp().RunScriptEx(c.script, 0), c.result);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
    EXPECT_EQ(host_.Printed().find(L"Unknown command"), std::wstring::npos) << host_.Printed();
  }
}

// A script that arrives in pieces (a pipe read as it comes): each command runs
// as soon as its words are there, before the next piece is asked for; a
// getter that wants more words waits for the next piece, and at the script's
// end it is asked as with nothing scripted. A '!' that arrives later ends the
// waiting getter and the script goes on, as in a script given whole.
TEST_F(ScriptTest, AScriptInPiecesRunsEachCommandAsItsWordsArrive) {
  const struct {
    const char* what;
    std::vector<std::wstring> pieces;
    const wchar_t* log;
    // What had run whenever the next piece was asked for.
    std::vector<std::wstring> asked;
    COrvexApp::script_result result;
  } cases[] = {
      {"commands and answers in pieces",
       {L"_TestNumber 3\n", L"_TestPath\n", L"here\n", L"_TestNumber\n"},
       L"number=3|path=here|number cancel",
       {L"", L"number=3", L"number=3", L"number=3|path=here", L"number=3|path=here"},
       COrvexApp::script_failed},
      {"a '!' that comes later",
       {L"_TestNumber\n", L"!_TestPath x\n"},
       L"number cancel|path=x",
       {L"", L"", L"number cancel|path=x"},
       COrvexApp::script_success},
      {"nothing comes", {}, L"", {L""}, COrvexApp::script_success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    log_.clear();
    std::size_t given = 0;
    std::vector<std::wstring> asked;
    const COrvexApp::script_result result = OrvexApp().RunScriptFrom(
        [&](std::wstring& piece) {
          asked.push_back(Log());
          if (given == c.pieces.size()) return false;
          piece = c.pieces[given++];
          return true;
        },
        0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(OrvexApp().InCommand(), 0);
  }
}

class EventTest : public ScriptTest {
 protected:
  EventLog events_;
};

// The end-command event gets the result exactly as the run returned it, and
// the depth counts commands run by scripts from inside a command.
TEST_F(EventTest, EventsCarryTheRunsResultAndScriptsInsideACommandNest) {
  std::vector<std::wstring> depths;
  TestCommand depth(CommandId(20), L"TestDepth", [&](const COrvexCommandContext&) {
    depths.push_back(std::to_wstring(OrvexApp().InCommand()));
    return COrvexCommand::nothing;
  });
  TestCommand outer(CommandId(21), L"TestOuter", [&](const COrvexCommandContext&) {
    depths.push_back(L"outer " + std::to_wstring(OrvexApp().InCommand()));
    const bool ran = OrvexApp().RunScript(L"_TestDepth _TestFail", 0);
    depths.push_back(ran ? L"ran" : L"failed");
    return COrvexCommand::success;
  });
  std::vector<int> results;
  struct ResultWatcher : COrvexEventWatcher {
    std::vector<int>* results;
    void OnEndCommand(const COrvexCommand&, const COrvexCommandContext&, int result) override {
      results->push_back(result);
    }
  } watcher;
  watcher.results = &results;
  watcher.Register();
  watcher.Enable();

  EXPECT_TRUE(OrvexApp().RunScript(L"_TestOuter", 0));
  EXPECT_EQ(depths, (std::vector<std::wstring>{L"outer 1", L"2", L"failed"}));
  EXPECT_EQ(results, (std::vector<int>{COrvexCommand::nothing, COrvexCommand::failure,
                                       COrvexCommand::success}));
  // The nested commands fold into the outer command's undo record (undo 0, 1).
  const std::vector<std::wstring> expected{L"begin command TestOuter",
                                           L"undo 0",
                                           L"begin command TestDepth",
                                           L"end command TestDepth",
                                           L"begin command TestFail",
                                           L"end command TestFail",
                                           L"undo 1",
                                           L"end command TestOuter"};
  EXPECT_EQ(events_.lines, expected);
  EXPECT_EQ(OrvexApp().InCommand(), 0);
}

// '!' in a script run from inside a command cancels that command: its next
// getter answers cancel and the rest of its script is dropped.
TEST_F(ScriptTest, BangInANestedScriptCancelsTheRunningCommand) {
  TestCommand outer(CommandId(22), L"TestOuter", [&](const COrvexCommandContext&) {
    OrvexApp().RunScript(L"!_TestPath z", 0);
    COrvexGetNumber get;
    get.SetCommandPrompt(L"After");
    log_.push_back(get.GetNumber() == COrvexGet::cancel ? L"outer cancel" : L"outer number");
    return COrvexCommand::cancel;
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestOuter 5 _TestPath w", 0));
  EXPECT_EQ(Log(), L"path=z|outer cancel");
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

// The menu-script entry inside a command waits for the outermost command to
// end; outside any command it runs at once.
TEST_F(EventTest, MenuScriptsInsideACommandRunAfterIt) {
  TestCommand menu(CommandId(23), L"TestMenu", [&](const COrvexCommandContext&) {
    EXPECT_TRUE(OrvexApp().RunMenuScript(L"-_TestForm"));
    log_.push_back(L"menu done");
    return COrvexCommand::success;
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestMenu _TestPath p", 0));
  EXPECT_EQ(Log(), L"menu done|script|path=p");
  const std::vector<std::wstring> expected{
      L"begin command TestMenu", L"undo 0", L"undo 1", L"end command TestMenu",
      L"begin command TestForm", L"undo 0", L"undo 1", L"end command TestForm",
      L"begin command TestPath", L"undo 0", L"undo 1", L"end command TestPath"};
  EXPECT_EQ(events_.lines, expected);

  // A queued script that fails makes the script that ran the command fail.
  TestCommand failing(CommandId(24), L"TestMenuFail", [&](const COrvexCommandContext&) {
    OrvexApp().RunMenuScript(L"_NoSuchThing");
    return COrvexCommand::success;
  });
  EXPECT_EQ(OrvexApp().RunScriptEx(L"_TestMenuFail _TestPath q", 0), COrvexApp::script_failed);
  EXPECT_EQ(Log(), L"menu done|script|path=p");
}

TEST_F(EventTest, RunningACommandDirectlyAsksTheUserInputSource) {
  orvex::QueueUserTextAnswer(L"4");
  const COrvexCommandContext context(OrvexApp().ActiveDoc());
  EXPECT_EQ(OrvexApp().RunCommand(number_, context), COrvexCommand::success);
  EXPECT_EQ(OrvexApp().RunCommand(path_, context), COrvexCommand::cancel);
  EXPECT_EQ(Log(), L"number=4|path cancel");
  const std::vector<std::wstring> expected{
      L"begin command TestNumber", L"undo 0", L"undo 1", L"end command TestNumber",
      L"begin command TestPath",   L"undo 0", L"undo 1", L"end command TestPath"};
  EXPECT_EQ(events_.lines, expected);
  // The style the caller gives reaches the command as it is.
  EXPECT_EQ(OrvexApp().RunCommand(
                form_, COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::batch)),
            COrvexCommand::success);
  EXPECT_EQ(Log(), L"number=4|path cancel|batch");
}

TEST_F(ScriptTest, CommandsAreFoundByIdAndNameAndListedApart) {
  struct Diagnosis : COrvexTestCommand {
    GUID CommandGuid() override { return CommandId(30); }
    const wchar_t* EnglishCommandName() override { return L"TestDiagnosis"; }
    result Run(const COrvexCommandContext&) override { return success; }
  } diagnosis;
  COrvexCommandManager& commands = OrvexApp().CommandManager();
  EXPECT_EQ(commands.LookupCommand(CommandId(1)), &number_);
  EXPECT_EQ(commands.LookupEnglishCommandName(L"testpath"), &path_);
  EXPECT_EQ(commands.LookupLocalCommandName(L"Zahl"), &number_);
  EXPECT_EQ(commands.LookupEnglishCommandName(L"Zahl"), nullptr);
  const auto tests = commands.Commands(true);
  EXPECT_NE(std::find(tests.begin(), tests.end(), &diagnosis), tests.end());
  const auto ordinary = commands.Commands(false);
  EXPECT_EQ(std::find(ordinary.begin(), ordinary.end(), &diagnosis), ordinary.end());
  EXPECT_NE(std::find(ordinary.begin(), ordinary.end(), &number_), ordinary.end());
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestDiagnosis", 0));
}

TEST_F(ScriptTest, TheViewGetterTakesAViewNameOrTheActiveView) {
  COrvexView* active = OrvexApp().ActiveView();
  ASSERT_NE(active, nullptr);
  ASSERT_TRUE(host_.Doc().RenameView(active, L"Front"));
  COrvexView* seen = nullptr;
  TestCommand view(CommandId(33), L"TestView", [&](const COrvexCommandContext&) {
    COrvexGetView get;
    get.SetCommandPrompt(L"View");
    if (get.GetView() != COrvexGet::view) return COrvexCommand::cancel;
    seen = get.View();
    return COrvexCommand::success;
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestView front", 0));
  EXPECT_EQ(seen, active);
  seen = nullptr;
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestView _Enter", 0));
  EXPECT_EQ(seen, active);
  EXPECT_FALSE(OrvexApp().RunScript(L"_TestView Back", 0));
  EXPECT_NE(host_.Printed().find(L"No view is named Back.\n"), std::wstring::npos);
}

TEST_F(ScriptTest, TheHostsHooksOfACommandDoNothingByDefault) {
  std::vector<const COrvexObject*> objects{nullptr};
  COrvexCommand& command = form_;
  const COrvexCommandContext context(OrvexApp().ActiveDoc());
  EXPECT_FALSE(command.EditObjects(context, objects));
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_EQ(Log(), L"");
}

TEST_F(ScriptTest, NothingRunsAfterExit) {
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestPath a _Exit _TestPath b", 0));
  EXPECT_EQ(Log(), L"path=a");
  EXPECT_TRUE(OrvexApp().ExitRequested());
  OrvexApp().Shutdown();
  EXPECT_FALSE(OrvexApp().ExitRequested());
  ASSERT_TRUE(OrvexApp().Startup());
}

TEST_F(ScriptTest, ADestroyedCommandIsNoLongerKnown) {
  {
    TestCommand gone(CommandId(31), L"TestGone");
    EXPECT_TRUE(OrvexApp().RunScript(L"_TestGone", 0));
  }
  EXPECT_EQ(OrvexApp().CommandManager().LookupCommand(CommandId(31)), nullptr);
  EXPECT_EQ(OrvexApp().RunScriptEx(L"_TestGone", 0), COrvexApp::script_unknown_command);
}

// A toggle bound to a variable follows at once; the getter answers option.
TEST_F(ScriptTest, ABoundToggleFlipsAsSoonAsItIsPicked) {
  bool notify = false;
  std::vector<bool> seen;
  TestCommand vuno(CommandId(32), L"TestToggle", [&](const COrvexCommandContext&) {
    for (;;) {
      COrvexGetOption get;
      get.SetCommandPrompt(L"Notify bad geometry");
      get.AddCommandOptionToggle(COrvexCommandOptionName(L"Notify"),
                                 COrvexCommandOptionValue(L"Off"), COrvexCommandOptionValue(L"On"),
                                 notify, &notify);
      const COrvexGet::result answer = get.GetOption();
      if (answer != COrvexGet::option) return COrvexCommand::cancel;
      seen.push_back(notify);
    }
  });
  EXPECT_FALSE(OrvexApp().RunScript(L"_TestToggle _Notify _Notify _Notify=_On", 0));
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(notify);
}

// "_Name=value" picks a plain option or one that shows a value, as it sets
// every other kind, and leaves the value for the command (String()).
TEST_F(ScriptTest, APlainOptionGivenAValueLeavesItForTheCommand) {
  std::vector<std::wstring> given;
  TestCommand shown(CommandId(41), L"TestShown", [&](const COrvexCommandContext&) {
    for (;;) {
      COrvexGetOption get;
      get.SetCommandPrompt(L"Output");
      get.AcceptNothing(true);
      get.AddCommandOption(COrvexCommandOptionName(L"Folder"), COrvexCommandOptionValue(L"/old"));
      get.AddCommandOption(COrvexCommandOptionName(L"Go"));
      const COrvexGet::result answer = get.GetOption();
      if (answer == COrvexGet::nothing) return COrvexCommand::success;
      if (answer != COrvexGet::option) return COrvexCommand::cancel;
      given.push_back(std::wstring(get.OptionEnglishName()) + L":" + get.String());
    }
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestShown _Folder=\"/a b\" _Go=now _Folder _Go _Enter", 0));
  EXPECT_EQ(given, (std::vector<std::wstring>{L"Folder:/a b", L"Go:now", L"Folder:", L"Go:"}));
}

// The prompt's default shows in angle brackets before the options; it is
// only shown: Enter still answers nothing.
TEST_F(ScriptTest, APromptDefaultIsShownAfterThePromptAndAnswersNothing) {
  std::vector<COrvexGet::result> answers;
  TestCommand lock(CommandId(33), L"TestLock", [&](const COrvexCommandContext&) {
    COrvexGetOption get;
    get.SetCommandPrompt(L"Lock pivot");
    get.SetCommandPromptDefault(L"Varies");
    get.AcceptNothing(true);
    get.AddCommandOption(COrvexCommandOptionName(L"On"));
    get.AddCommandOption(COrvexCommandOptionName(L"Off"));
    answers.push_back(get.GetOption());
    EXPECT_STREQ(L"Varies", get.CommandPromptDefault());
    get.SetCommandPromptDefault(nullptr);
    answers.push_back(get.GetOption());
    return COrvexCommand::success;
  });
  orvex::QueueUserTextAnswer(L"_Enter");
  orvex::QueueUserTextAnswer(L"_Off");
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestLock", 0));
  EXPECT_EQ(answers, (std::vector<COrvexGet::result>{COrvexGet::nothing, COrvexGet::option}));
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].question.text, L"Lock pivot <Varies> On Off");
  EXPECT_EQ(log[1].question.text, L"Lock pivot On Off");
}

// Each option shows at the prompt as a person sees it, with its current
// value; a list without a current entry shows none.
TEST_F(ScriptTest, APromptShowsTheOptionsCurrentValues) {
  orvex::QueueUserTextAnswer(L"_Kind=_Spot");
  orvex::QueueUserTextAnswer(L"_Flag");
  orvex::QueueUserTextAnswer(L"_Enter");
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestOptions", 0));
  std::vector<std::wstring> prompts;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    prompts.push_back(record.question.text);
  EXPECT_EQ(prompts, (std::vector<std::wstring>{L"Options Flag=Off Kind=Point Size",
                                                L"Options Flag=Off Kind=Spot Size",
                                                L"Options Flag=On Kind=Spot Size"}));

  TestCommand varies(CommandId(34), L"TestVaries", [&](const COrvexCommandContext&) {
    COrvexGetOption get;
    get.SetCommandPrompt(L"Type");
    get.AddCommandOptionList(COrvexCommandOptionName(L"Kind"),
                             {COrvexCommandOptionValue(L"Point"), COrvexCommandOptionValue(L"Spot")},
                             -1);
    return get.GetOption() == COrvexGet::option ? COrvexCommand::success : COrvexCommand::cancel;
  });
  orvex::ResetUserInput();
  EXPECT_FALSE(OrvexApp().RunScript(L"_TestVaries", 0));
  ASSERT_EQ(orvex::UserInputLog().size(), 1u);
  EXPECT_EQ(orvex::UserInputLog()[0].question.text, L"Type Kind");
}

// A command run by another (by name, or in a script the other runs) reads on
// in the script that runs the other, as a command given in that script does;
// a menu script, which runs later, reads only its own words.
TEST_F(ScriptTest, ACommandRunByAnotherReadsTheRestOfTheScript) {
  TestCommand by_name(CommandId(35), L"TestByName", [&](const COrvexCommandContext& context) {
    const COrvexCommand::result nested = OrvexApp().RunCommand(number_, context);
    log_.push_back(L"nested " + std::to_wstring(nested));
    return path_.Run(context);
  });
  TestCommand by_script(CommandId(36), L"TestByScript", [&](const COrvexCommandContext& context) {
    log_.push_back(OrvexApp().RunScript(L"_TestNumber", 0) ? L"ran" : L"failed");
    return path_.Run(context);
  });
  TestCommand by_menu(CommandId(37), L"TestByMenu", [&](const COrvexCommandContext& context) {
    OrvexApp().RunMenuScript(L"_TestNumber");
    return path_.Run(context);
  });
  const ScriptCase cases[] = {
      {L"_TestByName 3 x _TestPath y", {}, L"number=3|nested 0|path=x|path=y",
       COrvexApp::script_success},
      // Its words run out: the user-input source answers, then the outer's.
      {L"_TestByName", {L"4", L"z"}, L"number=4|nested 0|path=z", COrvexApp::script_success},
      {L"_TestByName _Enter x", {}, L"number=5|nested 0|path=x", COrvexApp::script_success},
      {L"_TestByScript 6 x", {}, L"number=6|ran|path=x", COrvexApp::script_success},
      {L"_TestByMenu x _TestPath y", {L"7"}, L"path=x|number=7|path=y",
       COrvexApp::script_success},
      // A '!' the nested command reads cancels it and the command running it.
      {L"_TestByName !_TestPath w", {}, L"number cancel|nested 1|path cancel|path=w",
       COrvexApp::script_success},
      // Words left over by a nested command are the script's own.
      {L"_TestByName 3 x _TestFail", {}, L"number=3|nested 0|path=x|fail",
       COrvexApp::script_failed},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "script: " << std::string(c.script, c.script + wcslen(c.script)));
    orvex::ResetUserInput();
    log_.clear();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(OrvexApp().RunScriptEx(c.script, 0), c.result);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
  }
}

// An option a script's word sets wrongly (a value out of range, a misspelled
// name) cancels the whole command, even where the command itself would only
// leave an inner menu, and every command reading that script; the script
// fails. A person's answer is asked again instead.
TEST_F(ScriptTest, AnOptionRefusedInAScriptCancelsTheCommand) {
  int count = 1;
  // A top menu whose Size group, as a person would leave it, only ends itself.
  TestCommand groups(CommandId(38), L"TestGroups", [&](const COrvexCommandContext&) {
    int edited = count;
    for (;;) {
      COrvexGetOption top;
      top.SetCommandPrompt(L"Render");
      top.AcceptNothing(true);
      top.AddCommandOption(COrvexCommandOptionName(L"Size"));
      const COrvexGet::result answer = top.GetOption();
      if (answer == COrvexGet::nothing) break;
      if (answer != COrvexGet::option) {
        log_.push_back(L"groups cancel");
        return COrvexCommand::cancel;
      }
      for (;;) {
        COrvexGetOption size;
        size.SetCommandPrompt(L"Size");
        size.AcceptNothing(true);
        size.AddCommandOptionInteger(COrvexCommandOptionName(L"Count"), &edited, nullptr, 1, 100);
        if (size.GetOption() != COrvexGet::option) break;
      }
    }
    count = edited;
    log_.push_back(L"count=" + std::to_wstring(count));
    return COrvexCommand::success;
  });
  TestCommand runs_groups(CommandId(39), L"TestRunsGroups", [&](const COrvexCommandContext& c) {
    OrvexApp().RunCommand(groups, c);
    log_.push_back(L"after the groups");
    return COrvexCommand::success;
  });
  const ScriptCase cases[] = {
      {L"_TestGroups _Size _Count=7 _Enter _Enter", {}, L"count=7", COrvexApp::script_success},
      {L"_TestGroups _Size _Count=1000000000 _Enter _Enter _TestPath x", {}, L"groups cancel",
       COrvexApp::script_failed},
      {L"_TestGroups _Size _Count 0 _Enter _Enter", {}, L"groups cancel",
       COrvexApp::script_failed},
      {L"_TestGroups _Size _Cuont=3 _Enter _Enter", {}, L"groups cancel",
       COrvexApp::script_failed},
      {L"_TestRunsGroups _Size _Count=1000 _Enter _Enter _TestPath x", {},
       L"groups cancel|after the groups", COrvexApp::script_failed},
      // Typed: asked again.
      {L"_TestGroups _Size", {L"_Count=1000", L"_Count=9", L"_Enter", L"_Enter"}, L"count=9",
       COrvexApp::script_success},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "script: " << std::string(c.script, c.script + wcslen(c.script)));
    orvex::ResetUserInput();
    log_.clear();
    count = 1;
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(OrvexApp().RunScriptEx(c.script, 0), c.result);
    EXPECT_EQ(Log(), c.log);
    if (c.result != COrvexApp::script_success) {
      EXPECT_EQ(count, 1) << "the old value stays";
    }
    EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
    EXPECT_EQ(OrvexApp().InCommand(), 0);
  }
}

class ScriptLocaleTest : public orvex::testing::CommaDecimalLocaleTest {
 protected:
  orvex::testing::OrvexHostFixture host_;
};

// The command line reads and shows numbers in the "C" form whatever the
// process locale is.
TEST_F(ScriptLocaleTest, NumbersAndPointsAreInTheCForm) {
  std::vector<double> seen;
  TestCommand half(CommandId(40), L"TestHalf", [&](const COrvexCommandContext&) {
    COrvexGetNumber number;
    number.SetLowerLimit(0.5);
    if (number.GetNumber() != COrvexGet::number) return COrvexCommand::cancel;
    COrvexGetPoint point;
    if (point.GetPoint() != COrvexGet::point) return COrvexCommand::cancel;
    seen = {number.Number(), point.Point().x, point.Point().y};
    return COrvexCommand::success;
  });
  EXPECT_TRUE(OrvexApp().RunScript(L"_TestHalf 0,25 0.25 0.75 1.5,2,0", 0));
  EXPECT_EQ(seen, (std::vector<double>{0.75, 1.5, 2.0}));
  EXPECT_NE(host_.Printed().find(L"Not a number: 0,25\n"), std::wstring::npos);
  EXPECT_NE(host_.Printed().find(L"The number must be at least 0.5.\n"), std::wstring::npos);
}

}  // namespace
