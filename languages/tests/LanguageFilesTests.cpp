#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CZVKLocalizedStrings.h"

namespace {

// The text ids that the code looks up.
std::vector<int> CoreIds() {
  std::vector<int> ids = {100, 101, 102,  300,  301,  302,  305,  306,  400,  401,  403,
                          500, 501, 1400, 1500, 1501, 1600, 1800, 2100, 2200, 2400, 2401};
  for (int id = 104; id <= 119; ++id) ids.push_back(id);
  for (int id = 2000; id <= 2009; ++id) ids.push_back(id);
  for (int id = 2600; id <= 2629; ++id) ids.push_back(id);
  // Rendering: the frames' undo record and messages, the refused settings
  // and the videos that were not made, with why an encoder did not start.
  for (int id = 2500; id <= 2516; ++id) ids.push_back(id);
  // The product menu's items.
  for (int id = 2700; id <= 2730; ++id) {
    if (id != 2714 && id != 2717 && id != 2718) ids.push_back(id);
  }
  return ids;
}

// The name ids of the UI plug-in's commands.
std::vector<int> UiCommandNameIds() {
  return {0,     200,   300,   400,   500,   600,   700,   800,   1200,  1400,  1500,  1600,
          1700,  1900,  2000,  2103,  2204,  2308,  2705,  3001,  3101,  3301,  3401,  3501,
          4203,  4305,  4803,  4902,  5003,  5329,  5404,  5511,  5707,  5805,  5904,  6009,
          6505,  6706,  6800,  6905,  7202,  7303,  7402,  7605,  7705,  9700,  9800,  9900,
          10000, 10100, 10400, 10600, 10900, 11000, 11100, 11200, 11300, 11400, 11500, 11600,
          11700, 11800, 12100, 12200, 12500, 12700, 12900, 13600, 13700, 13800, 13900, 14200};
}

std::wstring Pattern(const char* file) {
  return CZVKString((std::string(ORVEX_LANGUAGES_DIR) + "/" + file).c_str()).AsWide();
}

class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
};

TEST_F(LanguageFiles, TheCoreTableHoldsEveryIdInEnglish) {
  CZVKLocalizedStrings strings(Pattern("Marlo.20.v40_%u.xml").c_str());
  EXPECT_TRUE(strings.LoadLanguage(1033));
  for (int id : CoreIds()) {
    EXPECT_TRUE(strings.LocalHasString(id)) << id;
    EXPECT_NE(0, strings.LookupString(id).Length()) << id;
  }
  // Escapes and entities come through the scanner.
  EXPECT_STREQ(L"Pre-calculating %d inverse kinematics chains...\n",
               strings.LookupString(301).AsWide());
  EXPECT_STREQ(L"\")\" without \"(\".", strings.LookupString(2603).AsWide());
  // A language without a file falls back to English.
  CZVKLocalizedStrings french(Pattern("Marlo.20.v40_%u.xml").c_str());
  EXPECT_FALSE(french.LoadLanguage(1036));
  EXPECT_STREQ(L"Rotation", french.LookupString(100).AsWide());
  // Read without a duplicate or an unreadable file.
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

TEST_F(LanguageFiles, TheUiTableHoldsEveryIdInEnglish) {
  CZVKLocalizedStrings strings(Pattern("MarloUI.20.v40_%u.xml").c_str());
  EXPECT_TRUE(strings.LoadLanguage(1033));
  // The manager's texts: the render's undo record, the default animation-set
  // name.
  for (int id : {4108, 9309}) {
    EXPECT_TRUE(strings.LocalHasString(id)) << id;
    EXPECT_NE(0, strings.LookupString(id).Length()) << id;
  }
  // The web page command's prompt and option.
  for (int id : {2100, 2101}) {
    EXPECT_TRUE(strings.LocalHasString(id)) << id;
    EXPECT_NE(0, strings.LookupString(id).Length()) << id;
  }
  // The commands' name ids read as their English names, "Marlo..." (the UI
  // tests hold each against its command).
  for (int id : UiCommandNameIds()) {
    EXPECT_TRUE(strings.LocalHasString(id)) << id;
    EXPECT_EQ(0, std::wstring(strings.LookupString(id).AsWide()).rfind(L"Marlo", 0)) << id;
  }
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

}  // namespace
