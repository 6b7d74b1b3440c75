/*
 * Checks the tick counts and Sleep under a virtual clock, which moves only when advanced or slept
 * on, and under the real one. A scope object sets the virtual start time and gives the real clock
 * back when it ends.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(ClockVirtual, StandsStillUntilAdvanced) {
  orvex::VirtualClockScope clock(1000);
  EXPECT_EQ(1000u, GetTickCount());
  EXPECT_EQ(1000u, GetTickCount());
  orvex::Clock::Advance(250);
  EXPECT_EQ(1250u, GetTickCount());
  EXPECT_EQ(1250u, GetTickCount64());
}

TEST(ClockVirtual, SleepAdvancesInsteadOfWaiting) {
  orvex::VirtualClockScope clock(0);
  // Ten seconds of retries pass in no real time.
  for (int i = 0; i < 100; ++i) Sleep(100);
  EXPECT_EQ(10'000u, GetTickCount64());
  Sleep(0);
  EXPECT_EQ(10'000u, GetTickCount64());
}

TEST(ClockVirtual, TickCountWrapsAt32Bits) {
  // Starts 16 ticks below the 32-bit limit: adding 0x20 gives 0x100000010, whose low 32 bits are
  // 0x10.
  orvex::VirtualClockScope clock(0xFFFFFFF0ull);
  EXPECT_EQ(0xFFFFFFF0u, GetTickCount());
  orvex::Clock::Advance(0x20);
  EXPECT_EQ(0x10u, GetTickCount());
  EXPECT_EQ(0x100000010ull, GetTickCount64());
  // Elapsed time measured with unsigned subtraction survives the wrap.
  EXPECT_EQ(0x20u, GetTickCount() - 0xFFFFFFF0u);
}

TEST(ClockReal, MovesForwardAndIsTheDefault) {
  EXPECT_FALSE(orvex::Clock::IsVirtual());
  const ULONGLONG before = GetTickCount64();
  Sleep(5);
  EXPECT_GE(GetTickCount64(), before + 5);
  {
    orvex::VirtualClockScope clock(7);
    EXPECT_TRUE(orvex::Clock::IsVirtual());
  }
  EXPECT_FALSE(orvex::Clock::IsVirtual());
  // The virtual start of 7 must not leak into the real count.
  EXPECT_GE(GetTickCount64(), before + 5);
}

TEST(ClockDeathTest, RealClockCannotBeAdvanced) {
  EXPECT_DEATH(orvex::Clock::Advance(1), "Advance");
}

}  // namespace
