#include <CQvVukColorButton.h>
#include <gtest/gtest.h>

namespace {

TEST(CQvVukColorButtonTest, ChangedMessageIsARegisteredMessageOfItsOwn) {
  const UINT number = CQvVukColorButton::ChangedMessageNumber();
  // Registered messages lie from 0xC000 to 0xFFFF.
  EXPECT_GE(number, 0xC000u);
  EXPECT_LE(number, 0xFFFFu);
  EXPECT_EQ(CQvVukColorButton::ChangedMessageNumber(), number);
  EXPECT_NE(::RegisterWindowMessageW(L"SomeOtherMessage"), number);
}

}  // namespace
