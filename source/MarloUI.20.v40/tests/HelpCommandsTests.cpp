// The help and web page commands: the page of the UI language handed to the
// host's _Run as one quoted argument, the help topics.

#include <gtest/gtest.h>

#include <string>

#include "UiCommandFixture.h"
#include "commands/CMarloHelpCommands.h"

namespace {

using HelpCommands = marloui_testing::UiCommandTest;

TEST_F(HelpCommands, WebPageOpensThePageOfTheUiLanguageElseTheMainPage) {
  struct Case {
    int uiLanguage;
    const wchar_t* opened;
  };
  const Case cases[] = {
      {1033, L"https://tarrow.invalid/marlo"},
      // Languages without a page of their own.
      {2052, L"https://tarrow.invalid/marlo"},
      {1049, L"https://tarrow.invalid/marlo"},
      // The core shows Czech texts in English, so the English page opens.
      {1029, L"https://tarrow.invalid/marlo"},
      {1031, L"https://de.tarrow.invalid/marlo"},
      {1034, L"https://es.tarrow.invalid/marlo"},
      {1036, L"https://fr.tarrow.invalid/marlo"},
      {1040, L"https://it.tarrow.invalid/marlo"},
      {1041, L"https://ja.tarrow.invalid/marlo"},
  };
  CMarloWebPageCmd webPage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uiLanguage);
    OrvexApp().AppSettings().SetLanguageId(c.uiLanguage);
    host.ClearPrinted();
    EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloWebPage _Open", 0));
    // The host's _Run took the whole address as its one argument, and
    // printed nothing else: the script ran without echo.
    EXPECT_EQ(std::wstring(L"Open: ") + c.opened + L"\n", host.Printed());
  }
  OrvexApp().AppSettings().SetLanguageId(1033);
}

TEST_F(HelpCommands, WebPageWithoutTheOptionIsCancelled) {
  CMarloWebPageCmd webPage;
  for (const wchar_t* script : {L"_MarloWebPage", L"_MarloWebPage _Enter"}) {
    SCOPED_TRACE(script);
    host.ClearPrinted();
    EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(script, 0));
    EXPECT_EQ(std::wstring::npos, host.Printed().find(L"Open:"));
  }
}

TEST_F(HelpCommands, HelpOpensTheWelcomePageAndEachCommandKnowsItsTopic) {
  CMarloHelpCmd help;
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloHelp", 0));
  CMarloPlayDeadCmd playDead;
  CMarloWebPageCmd webPage;
  EXPECT_STREQ(L"command_list.htm", help.HelpTopic().AsWide());
  EXPECT_STREQ(L"animation_overview.htm#MarloPlayDead_command", playDead.HelpTopic().AsWide());
  EXPECT_STREQ(L"command_list.htm#Command_List", webPage.HelpTopic().AsWide());
}

}  // namespace
