// MarloAnimate: the document's animate mode as a toggle option; Enter
// writes it, cancel leaves it, any other answer asks again.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "AnimationSetsTestSupport.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloAnimationCmds.h"

namespace {

using marloui_testing::CommandIdentity;

// Runs the command on the document's real animate mode. Mode and SetMode each open the document
// for a single call, so the tests keep no handle to it while the command runs.
class AnimateCommand : public marloui_testing::AnimationSetsTest {
 protected:
  static bool Mode() { return Marlo2SDK::CMarloDocument().DocumentProperties()->AnimateMode(); }
  static void SetMode(bool on) {
    Marlo2SDK::CMarloDocument().DocumentProperties()->SetAnimateMode(on);
  }

  CMarloAnimateButtonCmd command;
};

TEST_F(AnimateCommand, IsTheTablesCommandWithItsIdTextTopicAndEnglishNames) {
  marloui_testing::ExpectCommandIdentity(CommandIdentity{
      &command,
      L"MarloAnimate",
      500,
      L"animation_overview.htm",
      {0x28A6510A, 0x84EE, 0x45A4, {0x8E, 0x8B, 0x26, 0xDD, 0x6F, 0x16, 0xBB, 0xF2}}});
  // These names are what scripts type, so they are compared exactly. The prompt, text 504, is only
  // checked for not being empty.
  EXPECT_STREQ(L"AnimateMode", MarloUI().LocalizedString(505, true).AsWide());
  EXPECT_STREQ(L"Off", MarloUI().LocalizedString(502, true).AsWide());
  EXPECT_STREQ(L"On", MarloUI().LocalizedString(501, true).AsWide());
  EXPECT_NE(0, MarloUI().LocalizedString(504).Length());
}

TEST_F(AnimateCommand, EnterWritesTheToggledModeAndCancelLeavesIt) {
  struct Case {
    bool before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    bool after;
    // The menus shown, by the toggle's value.
    std::vector<std::wstring> shown;
  };
  // Each answer consumes one menu, so shown has as many entries as words. From On, two toggles
  // show On, Off, On and Enter writes On again. In the last case the menu already shows On when
  // cancel comes, yet the stored mode stays off.
  const Case cases[] = {
      {false, {L"_AnimateMode", L"_Enter"}, COrvexCommand::success, true, {L"Off", L"On"}},
      {true,
       {L"_AnimateMode", L"_AnimateMode", L"_Enter"},
       COrvexCommand::success,
       true,
       {L"On", L"Off", L"On"}},
      {false, {L"_AnimateMode=_On", L"_Enter"}, COrvexCommand::success, true, {L"Off", L"On"}},
      {true, {L"_Enter"}, COrvexCommand::success, true, {L"On"}},
      {true, {L"_AnimateMode=_Off", L"_Enter"}, COrvexCommand::success, false, {L"On", L"Off"}},
      {false, {L"_AnimateMode", L"!"}, COrvexCommand::cancel, false, {L"Off", L"On"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    // Set for each case, because a case that succeeds leaves its own mode in the document.
    SetMode(c.before);
    EXPECT_EQ(c.result, RunScripted(command, c.words));
    EXPECT_EQ(c.after, Mode());
    std::vector<std::wstring> shown;
    // The expected question is rebuilt from the localized prompt, so the test holds in whatever
    // language that prompt is shown.
    for (const std::wstring& value : c.shown) shown.push_back(Text(504) + L" AnimateMode=" + value);
    EXPECT_EQ(shown, Asked(orvex::UserQuestionKind::Option));
  }
}

TEST_F(AnimateCommand, TheHostRunsItAsAPersonTypesIt) {
  // Starting from off, the mode can be on afterwards only if the script's Enter wrote it.
  SetMode(false);
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"_MarloAnimate _AnimateMode=_On _Enter", 0));
  EXPECT_TRUE(Mode());
}

}  // namespace
