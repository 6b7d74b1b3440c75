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
  // and the videos that were not made.
  for (int id = 2500; id <= 2510; ++id) ids.push_back(id);
  // The product menu's items.
  for (int id = 2700; id <= 2730; ++id) {
    if (id != 2714 && id != 2717 && id != 2718) ids.push_back(id);
  }
  return ids;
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
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

}  // namespace
