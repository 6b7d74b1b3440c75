/*
 * Checks which texts count as a time stamp, how times and texts convert both ways, and what comes
 * back when a conversion fails. Conversion depends on the local zone, so those tests use a fixture
 * that swaps the process-wide TZ variable and restores it after each test. The plain text check
 * needs no zone and runs without the fixture.
 */
#include "ZVKTimeStamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(ZVKTimeStamp, CheckTable) {
  const struct {
    const wchar_t* text;
    bool valid;
  } cases[] = {
      {L"2013.08.30_14:05:09", true},
      {L"2013.02.31_00:00:00", true},  // the day is not checked against the month
      {L"1900.01.01_00:00:00", true},
      {L"2500.12.31_23:59:59", true},
      {L"2013.8.30_14:05:09", false},
      {L"2013.08.30_14:05:09 ", false},
      {L"2013-08-30_14:05:09", false},
      {L"2013.08.30 14:05:09", false},
      {L"2013.08.30_14.05.09", false},
      {L"2013.13.01_00:00:00", false},
      {L"2013.00.01_00:00:00", false},
      {L"2013.08.00_00:00:00", false},
      {L"2013.08.32_00:00:00", false},
      {L"2013.08.30_24:00:00", false},
      {L"2013.08.30_23:60:00", false},
      {L"2013.08.30_23:59:60", false},
      {L"1899.12.31_23:59:59", false},
      {L"2501.01.01_00:00:00", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    const std::wstring text = c.text;
    EXPECT_EQ(ZVKIsTimeStamp(c.text), c.valid) << testing::PrintToString(text);
    EXPECT_EQ(CZVKString(c.text).IsTimeStamp(), c.valid) << testing::PrintToString(text);
  }
  // Null stands outside the table because the loop builds a std::wstring from each text, which
  // needs a real pointer.
  EXPECT_FALSE(ZVKIsTimeStamp(nullptr));
}

// Pins the local time zone for one case and puts the old one back after it.
class ZVKTimeStampInZone : public testing::Test {
 protected:
  void SetUp() override {
    // Copied because a later setenv may invalidate the pointer from getenv. An unset TZ leaves
    // m_saved empty, and TearDown then removes the variable.
    if (const char* tz = std::getenv("TZ")) m_saved = tz;
  }
  void TearDown() override {
    if (m_saved)
      setenv("TZ", m_saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::optional<std::string> m_saved;
};

TEST_F(ZVKTimeStampInZone, TextRoundTripsInLocalTime) {
  const struct {
    const char* zone;
    std::int64_t time;
    const wchar_t* text;
  } cases[] = {
      {"UTC0", 0, L"1970.01.01_00:00:00"},
      {"UTC0", 1377864309, L"2013.08.30_12:05:09"},
      // Central European time, summer and winter: the offset comes from the date.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1377864309, L"2013.08.30_14:05:09"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1358244000, L"2013.01.15_11:00:00"},
      {"EST5EDT,M3.2.0,M11.1.0", 1377864309, L"2013.08.30_08:05:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    UseZone(c.zone);
    EXPECT_STREQ(ZVKTimeToString(c.time).AsWide(), c.text);
    CZVKString out(L"old");
    ZVKTimeToString(c.time, out);
    EXPECT_STREQ(out.AsWide(), c.text);
    EXPECT_EQ(ZVKTimeFromString(c.text), c.time);
    // No case expects -7, so a parse that reports success without writing is caught; 0 would hide
    // that for the epoch case.
    std::int64_t parsed = -7;
    EXPECT_TRUE(ZVKParseTimeStamp(c.text, parsed));
    EXPECT_EQ(parsed, c.time);
  }
}

TEST_F(ZVKTimeStampInZone, InvalidTextGivesZeroAndUnconvertibleTimeGivesNoStamp) {
  UseZone("UTC0");
  // Zero is also the valid time of 1970.01.01_00:00:00 in this zone, so only the result of
  // ZVKParseTimeStamp tells the two apart.
  for (const wchar_t* text : {L"2013.13.01_00:00:00", L"yesterday", L""}) {
    EXPECT_EQ(ZVKTimeFromString(text), 0);
    std::int64_t untouched = 42;
    EXPECT_FALSE(ZVKParseTimeStamp(text, untouched));
    EXPECT_EQ(untouched, 42);
  }
  EXPECT_EQ(ZVKTimeFromString(nullptr), 0);

  const CZVKString failed = ZVKTimeToString(-1);
  // The date fields are zero and each clock field is -1 shown as an unsigned 32-bit number, 2^32 -
  // 1.
  EXPECT_STREQ(failed.AsWide(), L"0000.00.00_4294967295:4294967295:4294967295");
  EXPECT_FALSE(ZVKIsTimeStamp(failed.AsWide()));
}

}  // namespace
