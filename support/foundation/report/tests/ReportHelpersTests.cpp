/*
 * Checks free helper functions against worked values: number conversion and rounding, colour
 * conversion, UUID text, exact archive reads, bitmap row sizes, checksums and the folder dialog.
 * Many cases sit in small tables. The helpers answer through return values or reference arguments,
 * so some tests look at both. The archive test needs a real file, and the dialog test queues the
 * user's answer before the call that consumes it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "ScopedTempFolder.h"
#include "ZVKCrcBuilder.h"
#include "win32/UserInput.h"
#include "mfc/CArchive.h"
#include "report/ZVKReportHelpers.h"

namespace {

// A step gives seed * 16807 modulo 2147483647. 127773 is the largest seed whose product stays
// below the modulus, and 2147483646 counts as -1, so it gives 2147483647 - 16807 = 2147466840; a
// plain 32-bit product would overflow there.
TEST(ReportHelpers, ParkMillerSteps) {
  const struct {
    int seed;
    int next;
  } cases[] = {{1, 16807}, {16807, 282475249}, {127773, 2147480811}, {2147483646, 2147466840}};
  for (const auto& c : cases) EXPECT_EQ(ZVKParkMillerRandom(c.seed), c.next) << c.seed;
}

TEST(ReportHelpers, Numbers) {
  EXPECT_DOUBLE_EQ(ZVKPowInt(2.0, 10), 1024.0);
  EXPECT_DOUBLE_EQ(ZVKPowInt(2.0, -2), 0.25);
  EXPECT_DOUBLE_EQ(ZVKPowInt(5.0, 0), 1.0);
  double holder = 0;
  for (int n : {0, 3, 6, 7, -2}) {
    // The holder keeps the former pass's value, so the power must replace it and not multiply into
    // it.
    ZVKPowerOfTen(holder, n);
    EXPECT_DOUBLE_EQ(holder, std::pow(10.0, n)) << n;
  }
  // Halves go away from zero: -2.5 gives -3, where floor(x + 0.5) would give -2.
  const struct {
    double x;
    int rounded;
  } rounding[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-2.5, -3}, {2.4999, 2}};
  for (const auto& r : rounding) EXPECT_EQ(ZVKRound(r.x), r.rounded) << r.x;
  EXPECT_EQ(ZVKHexToInt("ff"), 255u);
  EXPECT_EQ(ZVKHexToInt("1A2b"), 0x1A2Bu);
  EXPECT_EQ(ZVKWideToInt(L"42abc"), 42);
  EXPECT_EQ(ZVKAnsiToInt("-7"), -7);
  const WORD list[] = {3, 9, 12};
  EXPECT_TRUE(ZVKIsInList(12, list, 3));
  EXPECT_FALSE(ZVKIsInList(12, list, 2));
  EXPECT_TRUE(ZVKFloatEquals(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(ZVKFloatEquals(1.0f, 1.00001f));
  EXPECT_EQ(ZVKPointDistanceSquared(POINT{1, 2}, POINT{4, 6}), 25);
  EXPECT_EQ(ZVKBuildDateNumber("Dec 17 2026"), 20261217);
  EXPECT_EQ(ZVKBuildDateNumber("Feb  3 2024"), 20240203);
  EXPECT_EQ(ZVKBuildDateNumber("Xyz 05 2020"), 20200105);  // unknown month counts as 1
}

TEST(ReportHelpers, HsvAndRgb) {
  // Hue is in degrees, the rest run from 0 to 1. Grey has no hue and is expected to report 0; in
  // the last row the lowest channel is v * (1 - s) = 0.5.
  const struct {
    double h, s, v, r, g, b;
  } cases[] = {{0, 1, 1, 1, 0, 0},     {120, 1, 1, 0, 1, 0},  {240, 1, 1, 0, 0, 1},
               {60, 1, 1, 1, 1, 0},    {0, 0, 0.5, 0.5, 0.5, 0.5}, {300, 0.5, 1, 1, 0.5, 1}};
  for (const auto& c : cases) {
    double r, g, b;
    ZVKHsvToRgb(c.h, c.s, c.v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-9);
    EXPECT_NEAR(g, c.g, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
    double h, s, v;
    ZVKRgbToHsv(c.r, c.g, c.b, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_NEAR(s, c.s, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
  }
  double black[3] = {0, 0, 0};
  // The array form works in place. With a maximum of 0 the saturation would be 0 / 0, so black
  // needs a defined result of zeros.
  ZVKRgbToHsv(black);
  EXPECT_EQ(black[0], 0.0);
  EXPECT_EQ(black[1], 0.0);
}

TEST(ReportHelpers, UuidText) {
  const struct {
    const wchar_t* text;
    bool uuid;
  } cases[] = {
      {L"6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
      {L"6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
      {L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", false},
      {L"6F9619FF-8B86-D011-B42D-00C04FC964F", false},
      {L"6F9619FF08B86-D011-B42D-00C04FC964FF", false},
      {L"6F9619FG-8B86-D011-B42D-00C04FC964FF", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ZVKIsUuidText(c.text), c.uuid) << c.text;
  UUID uuid{};
  EXPECT_TRUE(ZVKUuidFromAnsiString("6F9619FF-8B86-D011-B42D-00C04FC964FF", uuid));
  EXPECT_EQ(uuid.Data1, 0x6F9619FFu);
}

TEST(ReportHelpers, ArchiveReadsExactlyOrThrows) {
  orvex::testing::ScopedTempFolder folder;
  const std::wstring path = folder.Wide("a.bin");
  orvex::testing::WriteFileBytes(path, "abc");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive archive(&file, CArchive::load);
  char buffer[4] = {};
  ZVKArchiveReadExact(archive, buffer, 2);
  EXPECT_STREQ(buffer, "ab");
  int cause = -1;
  try {
    // One byte of the three is left, so a request for two must throw instead of returning short.
    ZVKArchiveReadExact(archive, buffer, 2);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    // MFC throws exceptions by pointer, and the catcher has to delete them.
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(ReportHelpers, DibStrideUuidsAndCrc) {
  // Rows are padded to whole 32-bit units: 33 pixels of 1 bit need 2 units, so 8 bytes.
  const struct {
    LONG width;
    WORD bits;
    LONG stride;
  } cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 8, 8}, {7, 1, 4}, {33, 1, 8}, {10, 32, 40}};
  for (const auto& c : cases) {
    BITMAP bitmap{};
    bitmap.bmWidth = c.width;
    bitmap.bmBitsPixel = c.bits;
    EXPECT_EQ(ZVKDibStride(bitmap), c.stride);
    EXPECT_EQ(bitmap.bmWidthBytes, c.stride);
  }

  UUID made{};
  EXPECT_TRUE(ZVKIsUuidNil(made));
  ZVKUuidCreate(made);
  EXPECT_FALSE(ZVKIsUuidNil(made));
  UUID known{};
  ASSERT_TRUE(ZVKUuidFromAnsiString("00000000-0000-0000-0000-000000000001", known));
  EXPECT_EQ(ZVKUuidCompare(known, known), 0);
  EXPECT_EQ(ZVKUuidCompare(known, UUID{}), 1);
  EXPECT_EQ(ZVKUuidCompare(UUID{}, known), -1);
  EXPECT_EQ(ZVKUuidCompare(known, "00000000-0000-0000-0000-000000000001"), 0);
  EXPECT_EQ(ZVKUuidCompare(known, L"00000000-0000-0000-0000-000000000001"), 0);
  // Text that does not parse compares as the nil UUID, so a match with nil does not prove that the
  // text was valid.
  EXPECT_EQ(ZVKUuidCompare(UUID{}, "not a uuid"), 0);

  ZVKCrcBuilder bytes(16), text(16);
  bytes.AddChar('a');
  bytes.AddChar('b');
  text.AddAnsiText("ab");
  EXPECT_EQ(bytes.Crc(), text.Crc());
}

TEST(ReportHelpers, BrowsingForAFolder) {
  orvex::testing::ScopedTempFolder folder;
  CString path = folder.Wide().c_str();
  orvex::QueueUserTextAnswer(folder.Wide());
  EXPECT_TRUE(ZVKBrowseForFolder(nullptr, L"Where", path, true));
  EXPECT_STREQ(path.GetString(), folder.Wide().c_str());
  orvex::QueueUserAnswer(IDCANCEL);
  CString kept = L"/kept";
  EXPECT_FALSE(ZVKBrowseForFolder(nullptr, L"Where", kept, false));
  EXPECT_STREQ(kept.GetString(), L"/kept");
}

}  // namespace
