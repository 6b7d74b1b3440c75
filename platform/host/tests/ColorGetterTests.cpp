// The colour getter: "R,G,B" with whole channels from 0 to 255, Enter as
// nothing or as the default, and every other answer refused on the command
// line and asked again.

#include <COrvexApp.h>
#include <COrvexGet.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

constexpr GUID kColorCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x01, 0, 0, 0, 0, 0, 0x61}};

class ColorGetter : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  // Runs one getter with the settings given; the answer and colour land in
  // answer_ and color_.
  void Run(const wchar_t* script, bool acceptNothing, bool withDefault) {
    TestCommand command(kColorCommandId, L"TestColor", [&](const COrvexCommandContext&) {
      COrvexGetColor get;
      get.SetCommandPrompt(L"Colour");
      get.AcceptNothing(acceptNothing);
      if (withDefault) get.SetDefaultColor(XG_Color(10, 20, 30));
      answer_ = get.GetColor();
      color_ = get.Color();
      return answer_ == COrvexGet::color ? COrvexCommand::success : COrvexCommand::cancel;
    });
    OrvexApp().RunScript(script, 0);
  }

  orvex::testing::OrvexHostFixture host_;
  COrvexGet::result answer_ = COrvexGet::no_result;
  XG_Color color_;
};

TEST_F(ColorGetter, TakesThreeWholeChannelsFromZeroTo255) {
  Run(L"_TestColor 255,128,0", false, false);
  EXPECT_EQ(COrvexGet::color, answer_);
  EXPECT_EQ(XG_Color(255, 128, 0), color_);
  EXPECT_EQ(255, color_.Alpha());
}

TEST_F(ColorGetter, EnterGivesNothingOrTheDefault) {
  struct Case {
    bool acceptNothing;
    bool withDefault;
    COrvexGet::result answer;
  };
  const Case cases[] = {
      {true, true, COrvexGet::nothing},
      {false, true, COrvexGet::color},
      // No default and nothing not accepted: Enter is refused; the script has
      // no more words, so the question goes unanswered: cancel.
      {false, false, COrvexGet::cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "accept nothing " << c.acceptNothing << ", default " << c.withDefault);
    Run(L"_TestColor _Enter", c.acceptNothing, c.withDefault);
    EXPECT_EQ(c.answer, answer_);
    if (c.answer == COrvexGet::color) {
      EXPECT_EQ(XG_Color(10, 20, 30), color_);
    }
  }
}

TEST_F(ColorGetter, RefusesAnythingButThreeChannelsAndAsksAgain) {
  const wchar_t* const refused[] = {L"256,0,0", L"-1,0,0", L"1,2",  L"1,2,3,4",
                                    L"1.5,2,3", L"red",    L"1,,3", L"1,2,3,"};
  for (const wchar_t* word : refused) {
    SCOPED_TRACE(testing::Message() << word);
    host_.ClearPrinted();
    orvex::ResetUserInput();
    // The refused word comes from the user-input source, so the getter asks again.
    orvex::QueueUserTextAnswer(word);
    orvex::QueueUserTextAnswer(L"1,2,3");
    Run(L"_TestColor", false, false);
    EXPECT_EQ(COrvexGet::color, answer_);
    EXPECT_EQ(XG_Color(1, 2, 3), color_);
    EXPECT_NE(std::wstring::npos,
              host_.Printed().find(std::wstring(L"Not a colour (R,G,B with each from 0 to 255): ") +
                                   word + L"\n"));
  }
}

TEST_F(ColorGetter, CancelIsCancel) {
  Run(L"_TestColor !", true, true);
  EXPECT_EQ(COrvexGet::cancel, answer_);
}

}  // namespace
