// MarloAnimationSets run from a script: the menu of sub-commands on one
// working copy of the sets (Delete only with two sets or more), the names
// Add and Duplicate make, the refusals of empty and taken names, names no
// set has, how the menu ends, and the scene posed again afterwards.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "AnimationSetsTestSupport.h"
#include "commands/CMarloAnimationCmds.h"

namespace {

using marloui_testing::CommandIdentity;

// Fixture for the scripted form of the command. The helpers that make sets and read back names,
// prompts and refreshes come from the base class. gtest builds a new fixture for each case, but
// the rows of a table inside one case share this command object and the document.
class AnimationSetsCommand : public marloui_testing::AnimationSetsTest {
 protected:
  CMarloAnimationCmd command;
};

TEST_F(AnimationSetsCommand, IsTheTablesCommandWithItsIdTextAndTopic) {
  marloui_testing::ExpectCommandIdentity(CommandIdentity{
      &command,
      L"MarloAnimationSets",
      600,
      L"animation_manager.htm#MarloAnimationSets_command",
      {0xFA92FBE5, 0xBCF1, 0x49D7, {0xB0, 0x4F, 0x01, 0x7B, 0xDD, 0x82, 0x2C, 0xA5}}});
}

// The English names are what script words such as _Add and _Duplicate are matched against, so a
// changed text here would break scripts in each language.
TEST_F(AnimationSetsCommand, ScriptsGiveTheEnglishOptionNames) {
  struct Case {
    int id;
    const wchar_t* english;
  };
  const Case cases[] = {{607, L"List"},      {602, L"Add"},        {603, L"Duplicate"},
                        {604, L"Delete"},    {605, L"Rename"},     {606, L"Activate"},
                        {609, L"Animation"}, {9309, L"Animation"}, {9310, L"Copy"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.english, MarloUI().LocalizedString(static_cast<UINT>(c.id), true).AsWide())
        << c.id;
  }
  // These texts may differ by language, so the case asks only that they are not empty.
  for (int id : {601, 608, 610, 611, 612, 613, 614, 615, 9303, 9304})
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id)).Length()) << id;
}

TEST_F(AnimationSetsCommand, SubCommandsChangeTheSetsAsScripted) {
  // Built from the localized texts, so the expected names hold in whatever language the tests run.
  // In English the second copy of walk is "walk - Copy (2)".
  const std::wstring animation = Text(9309);
  const std::wstring copy = L" - " + Text(9310);
  struct Case {
    const char* name;
    std::vector<std::wstring> sets;
    // How often the running counter is taken before the run.
    int counterTaken;
    // The answers in the order they are asked for. _Enter takes the default at a name question and
    // leaves the menu at the menu itself, so "add the default" needs it twice. An exclamation mark
    // cancels the current question, and a pair of quotes types an empty name.
    std::vector<std::wstring> words;
    std::vector<std::wstring> after;
    // The set expected to be active at the end. A rename must carry it along: when Walk is active
    // and becomes Stroll, Stroll is active.
    std::wstring active;
    // Texts printed on the command line, in order, each on a line.
    std::vector<std::wstring> printed;
  };
  // Set names are looked up without regard to letter case, yet a copy is named after the typed
  // word: walk finds Walk and gives a name starting with "walk". The check for taken names counts
  // the set being renamed too, so Run to RUN is refused; the first _Enter then ends that question
  // with the old name and no second refusal, and the last one leaves the menu. An unknown name
  // prints text 612, except under Delete, which prints nothing.
  const Case cases[] = {
      {"list",
       {L"Walk", L"Run"},
       0,
       {L"_List", L"_Enter"},
       {L"Walk", L"Run"},
       L"Walk",
       {L"Walk", L"Run"}},
      {"add the default",
       {L"Walk"},
       0,
       {L"_Add", L"_Enter", L"_Enter"},
       {L"Walk", animation + L" 1"},
       L"Walk",
       {}},
      {"the default skips used numbers",
       {L"Walk", animation + L" 3", animation + L" 4"},
       2,
       {L"_Add", L"_Enter", L"_Enter"},
       {L"Walk", animation + L" 3", animation + L" 4", animation + L" 5"},
       L"Walk",
       {}},
      {"add a typed name",
       {L"Walk"},
       0,
       {L"_Add", L"Hop", L"_Enter"},
       {L"Walk", L"Hop"},
       L"Walk",
       {}},
      {"a taken or empty name is asked again",
       {L"Walk"},
       0,
       {L"_Add", L"WALK", L"\"\"", L"Hop", L"_Enter"},
       {L"Walk", L"Hop"},
       L"Walk",
       {Text(9304), Text(9303)}},
      {"cancel adds nothing", {L"Walk"}, 0, {L"_Add", L"!", L"_Enter"}, {L"Walk"}, L"Walk", {}},
      {"duplicate twice",
       {L"Walk", L"Run"},
       0,
       {L"_Duplicate", L"walk", L"_Duplicate", L"walk", L"_Enter"},
       {L"Walk", L"Run", L"walk" + copy, L"walk" + copy + L" (2)"},
       L"Walk",
       {}},
      {"duplicate a name no set has",
       {L"Walk"},
       0,
       {L"_Duplicate", L"Hop", L"_Enter"},
       {L"Walk"},
       L"Walk",
       {Text(612)}},
      {"delete", {L"Walk", L"Run"}, 0, {L"_Delete", L"RUN", L"_Enter"}, {L"Walk"}, L"Walk", {}},
      {"delete a name no set has",
       {L"Walk", L"Run"},
       0,
       {L"_Delete", L"Hop", L"_Enter"},
       {L"Walk", L"Run"},
       L"Walk",
       {}},
      // The host refuses the option, which ends the script's run.
      {"no delete with one set",
       {L"Walk"},
       0,
       {L"_Delete"},
       {L"Walk"},
       L"Walk",
       {L"Unknown option: Delete"}},
      {"rename",
       {L"Walk", L"Run"},
       0,
       {L"_Rename", L"walk", L"Stroll", L"_Enter"},
       {L"Stroll", L"Run"},
       L"Stroll",
       {}},
      {"rename in letter case only is refused",
       {L"Walk", L"Run"},
       0,
       {L"_Rename", L"Run", L"RUN", L"_Enter", L"_Enter"},
       {L"Walk", L"Run"},
       L"Walk",
       {Text(9304)}},
      {"rename to another set's name is refused",
       {L"Walk", L"Run"},
       0,
       {L"_Rename", L"Run", L"walk", L"Jog", L"_Enter"},
       {L"Walk", L"Jog"},
       L"Walk",
       {Text(9304)}},
      {"rename a name no set has",
       {L"Walk"},
       0,
       {L"_Rename", L"Hop", L"_Enter"},
       {L"Walk"},
       L"Walk",
       {Text(612)}},
      {"activate",
       {L"Walk", L"Run"},
       0,
       {L"_Activate", L"run", L"_Enter"},
       {L"Walk", L"Run"},
       L"Run",
       {}},
      {"activate a name no set has",
       {L"Walk"},
       0,
       {L"_Activate", L"Hop", L"_Enter"},
       {L"Walk"},
       L"Walk",
       {Text(612)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSets(c.sets);
    // With the counter starting at 1, two calls use up 1 and 2. Add then meets 3 and 4, both
    // taken, and settles on 5.
    for (int i = 0; i < c.counterTaken; ++i) NextAnimationSetNumber();
    host.ClearPrinted();
    // Read after the sets are made, so that only refreshes caused by the run itself are counted.
    const int refreshes = Refreshes();
    // Success is expected from each row, even where the name is unknown or the host refuses the
    // option.
    EXPECT_EQ(COrvexCommand::success, RunScripted(command, c.words));
    EXPECT_EQ(c.after, Names());
    EXPECT_EQ(c.active, ActiveName());
    std::wstring printed;
    for (const std::wstring& line : c.printed) printed += line + L"\n";
    // The whole output is compared, so a row with no texts also proves that the run printed
    // nothing.
    EXPECT_EQ(printed, host.Printed());
    // The refresh is due even when no set changed, as after List or a cancelled Add.
    EXPECT_GT(Refreshes(), refreshes);
  }
}

TEST_F(AnimationSetsCommand, TheMenuOffersDeleteOnlyWithTwoSetsOrMore) {
  MakeSets({L"Walk"});
  // Delete has to follow the working copy while the menu is still open: one set hides it, adding
  // Run brings it in, and deleting Run takes it out again.
  RunScripted(command, {L"_Add", L"Run", L"_Delete", L"Run", L"_Enter"});
  const std::wstring prompt = Text(601);
  EXPECT_EQ((std::vector<std::wstring>{prompt + L" List Add Duplicate Rename Activate",
                                       prompt + L" List Add Duplicate Delete Rename Activate",
                                       prompt + L" List Add Duplicate Rename Activate"}),
            Asked(orvex::UserQuestionKind::Option));
  EXPECT_EQ(std::vector<std::wstring>{L"Walk"}, Names());
}

TEST_F(AnimationSetsCommand, AddShowsTheDefaultNameAndNamesAreAskedWithTheirPrompts) {
  MakeSets({L"Walk"});
  RunScripted(command, {L"_Add", L"_Enter", L"_Rename", L"Walk", L"Stroll", L"_Duplicate",
                        L"Stroll", L"_Activate", L"Stroll", L"_Delete", L"Stroll", L"_Enter"});
  // Rename asks twice, first for the set and then for the new name with the old one as default.
  // That makes six questions from five sub-commands.
  EXPECT_EQ((std::vector<std::wstring>{Text(608) + L" <" + Text(9309) + L" 1>", Text(613),
                                       Text(615) + L" <Walk>", Text(611), Text(614), Text(610)}),
            Asked(orvex::UserQuestionKind::String));
}

TEST_F(AnimationSetsCommand, EnterEndsTheMenuWithFalseAndCancelWithTrue) {
  MakeSets({L"Walk"});
  const COrvexCommandContext context(OrvexApp().ActiveDoc(), COrvexCommandContext::script);
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"_Enter");
  // The result tells only how the menu was left, not whether a set changed.
  EXPECT_FALSE(CMarloAnimationCmd::EditAnimationSets(context));
  orvex::QueueUserTextAnswer(L"!");
  EXPECT_TRUE(CMarloAnimationCmd::EditAnimationSets(context));
  // Cancelled, the run still keeps what it did.
  orvex::QueueUserTextAnswer(L"_Add");
  orvex::QueueUserTextAnswer(L"Hop");
  // Hop has already answered the name question, so this cancel reaches the menu and the added set
  // stays. Given at the name question instead, it would add nothing.
  orvex::QueueUserTextAnswer(L"!");
  EXPECT_TRUE(CMarloAnimationCmd::EditAnimationSets(context));
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Hop"}), Names());
}

TEST_F(AnimationSetsCommand, TheHostRunsTheScriptedFormAndTheDialog) {
  MakeSets({L"Walk"});
  host.ClearPrinted();
  // The leading hyphen picks the scripted form. Each _Add _Enter pair accepts a default name,
  // giving numbers 1 and 2, then _List prints the three sets and the last _Enter leaves the menu.
  EXPECT_EQ(
      COrvexApp::script_success,
      OrvexApp().RunScriptEx(L"-_MarloAnimationSets _Add _Enter _Add _Enter _List _Enter", 0));
  const std::wstring animation = Text(9309);
  // Searched for rather than compared whole, since only the three names in a row matter here.
  EXPECT_NE(std::wstring::npos,
            host.Printed().find(L"Walk\n" + animation + L" 1\n" + animation + L" 2\n"))
      << host.Printed();
  // Interactive, it opens the dialog (nobody answers: it is cancelled).
  orvex::ResetUserInput();
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloAnimationSets", 0));
  const std::vector<orvex::UserAnswerRecord> asked = orvex::UserInputLog();
  // A single question, the dialog, shows that the interactive form never falls into the
  // command-line menu.
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(orvex::UserQuestionKind::Dialog, asked[0].question.kind);
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", animation + L" 1", animation + L" 2"}), Names());
}

}  // namespace
