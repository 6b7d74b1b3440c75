// The object getter's prompt: one given by the command is asked as it is;
// without one the getter says what it asks for.

#include <COrvexApp.h>
#include <COrvexGet.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

constexpr GUID kObjectCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x01, 0, 0, 0, 0, 0, 0x62}};

TEST(ObjectGetter, AsksWithItsPromptOrSaysWhatItAsksFor) {
  orvex::testing::OrvexHostFixture host;
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Crate");
  struct Case {
    const wchar_t* prompt;
    int maximum;
    std::wstring asked;
  };
  const Case cases[] = {
      {L"Object to key", 1, L"Object to key"},
      {nullptr, 1, L"Select object"},
      {nullptr, 0, L"Select objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked.c_str());
    orvex::ResetUserInput();
    COrvexGet::result answer = COrvexGet::no_result;
    TestCommand command(kObjectCommandId, L"TestPickObject", [&](const COrvexCommandContext&) {
      COrvexGetObject get;
      if (c.prompt != nullptr) get.SetCommandPrompt(c.prompt);
      answer = get.GetObjects(1, c.maximum);
      return COrvexCommand::success;
    });
    // The answers come from the person, whose questions the log keeps.
    orvex::QueueUserTextAnswer(L"Crate");
    orvex::QueueUserTextAnswer(L"");
    OrvexApp().RunScript(L"_TestPickObject", 0);
    EXPECT_EQ(COrvexGet::object, answer);
    ASSERT_FALSE(orvex::UserInputLog().empty());
    EXPECT_EQ(c.asked, orvex::UserInputLog().front().question.text);
  }
  orvex::ResetUserInput();
}

}  // namespace
