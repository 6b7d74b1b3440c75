#include <gtest/gtest.h>

#include "ZVKImageSupport.h"
#include "win32/Dialogs.h"
#include "win32/UserInput.h"

namespace {

// What the Python test cannot see of the box: its kind and buttons, and that a
// scripted answer is what it takes, so it never waits for a person.
TEST(ZVKImageSupport, AFailedWriteAsksOnceWithAnOkOnlyBox) {
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_EQ(WriteToFile("/tmp/never-written.png", nullptr), 0);

  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  const orvex::UserQuestion& box = log[0].question;
  EXPECT_EQ(box.kind, orvex::UserQuestionKind::MessageBox);
  EXPECT_EQ(box.caption, L"ZVKImageSupprt");
  EXPECT_EQ(box.text, L"No bitmap was given");
  EXPECT_EQ(box.style, MB_OK);
  EXPECT_TRUE(log[0].answered);
  EXPECT_EQ(log[0].answer, IDOK);
  EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
}

TEST(ZVKImageSupport, AFailedReadAsksNothing) {
  orvex::ResetUserInput();
  HGLOBAL const untouched = reinterpret_cast<HGLOBAL>(0x5EED);
  HGLOBAL bitmap = untouched;
  EXPECT_EQ(ReadFromFile("/no/such/picture.png", &bitmap), 0);
  EXPECT_EQ(bitmap, untouched);
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

}  // namespace
