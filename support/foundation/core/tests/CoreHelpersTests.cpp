// Numbers, dates, ids, files, the host helper and the check-box message box.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "CZVKFixAlloc.h"
#include "CZVKFixAllocPlexChain.h"
#include "CZVKMessageBoxCheck.h"
#include "CZVKString.h"
#include "OrvexHostFixture.h"
#include "ScopedTempFolder.h"
#include "ZVKBuildDate.h"
#include "ZVKFileDelete.h"
#include "ZVKHelpers.h"
#include "ZVKHostHelpers.h"
#include "ZVKNumbers.h"
#include "ZVKRegistryKey.h"
#include "ZVKUuidFromName.h"
#include "win32/UserInput.h"

#include <COrvexDoc.h>

namespace {

using orvex::testing::ScopedTempFolder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WrapToRangeTest, WrapsByWholePeriodsAndEndsOnBadInput) {
  struct Case {
    double value, low, high, wrapped;
  };
  const Case cases[] = {
      {360, 0, 360, 0},        {-90, 0, 360, 270},
      {720, 0, 360, 0},        {45, 0, 360, 45},
      {0, 0, 360, 0},          {-360, 0, 360, 0},
      {-720.5, 0, 360, 359.5}, {190, -180, 180, -170},
      {180, -180, 180, -180},  {-540, -180, 180, -180},
      {1.75, 0, 0.5, 0.25},    {3.6e17, 0, 360, 0},  // a billion billion steps one period at a time
      {5, 10, 10, 10},                               // empty range
      {5, 10, 0, 10},                                // high below low
      {kNaN, 0, 360, 0},       {kInf, 0, 360, 0},
      {-kInf, 0, 360, 0},      {5, 0, kNaN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapToRange(c.value, c.low, c.high), c.wrapped)
        << c.value << " in [" << c.low << ", " << c.high << ")";
  }
  const double huge = WrapToRange(1e300, -180, 180);
  EXPECT_TRUE(huge >= -180 && huge < 180) << huge;
}

TEST(ToleranceTest, EntriesMustAgreeWithin1eMinus10) {
  struct Case {
    double offset;
    bool equal;
  };
  const Case cases[] = {{0, true}, {5e-11, true}, {-5e-11, true}, {2e-10, false}, {kNaN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    XG_Xform moved(1.0);
    moved[2][3] += c.offset;
    EXPECT_EQ(XformsEqualWithinTolerance(XG_Xform(1.0), moved), c.equal);
    EXPECT_EQ(PointsEqualWithinTolerance(XG_3dPoint(1, 2, 3), XG_3dPoint(1, 2, 3 + c.offset)),
              c.equal);
    EXPECT_EQ(VectorsEqualWithinTolerance(XG_3dVector(1, 2, 3), XG_3dVector(1 + c.offset, 2, 3)),
              c.equal);
  }
}

TEST(IntCompareTest, OrdersInts) {
  struct Case {
    int a, b, result;
  };
  const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {INT_MIN, INT_MAX, -1}, {INT_MAX, -1, 1}};
  for (const Case& c : cases) EXPECT_EQ(ZVKIntCompare(&c.a, &c.b), c.result) << c.a << " " << c.b;
}

// Expected ids worked out by hand from the rule: up to 16 bytes, the hex of
// the name padded with '0' characters; from 17 bytes, the hex of the first 12
// bytes and the CRC-32 of the whole name in hex without leading zeros; the
// last 12 digits close the text.
TEST(UuidFromNameTest, PadsShortNamesAndFingerprintsLongOnes) {
  struct Case {
    const char* name;
    const wchar_t* uuid;
  };
  const Case cases[] = {
      {nullptr, L"30303030-3030-3030-3030-303030303030"},
      {"", L"30303030-3030-3030-3030-303030303030"},
      {"abc", L"61626330-3030-3030-3030-303030303030"},
      {"Named View 1", L"4E616D65-6420-5669-6577-203130303030"},
      {"0123456789abXYZ", L"30313233-3435-3637-3839-616258595A30"},
      {"0123456789abcdef", L"30313233-3435-3637-3839-616263646566"},
      {"0123456789abXYZ!", L"30313233-3435-3637-3839-616258595A21"},
      // From 17 bytes the CRC-32 closes the id: names that share their first
      // sixteen characters still differ.
      {"0123456789abcdefg", L"30313233-3435-3637-3839-6162BE6CBE90"},
      {"0123456789abXYZ!?", L"30313233-3435-3637-3839-61629F63B5D2"},
      {"0123456789abXYZ!!", L"30313233-3435-3637-3839-6162656C88B1"},
      {"A camera path along the bridge", L"41206361-6D65-7261-2070-6174E9524CCE"},
      // The CRC-32 0135B5DB has a leading zero, which the text leaves out: the
      // last group then overlaps the one before it.
      {"name3-and-some-more", L"6E616D65-332D-616E-642D-D736F135B5DB"},
      // Bytes, not characters, count: the UTF-8 form of the name.
      {"Vue cam\xC3\xA9ra", L"56756520-6361-6DC3-A972-613030303030"},
      {"Vue cam\xC3\xA9ra de la fa\xC3\xA7"
       "ade",
       L"56756520-6361-6DC3-A972-6120F09744D3"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ZVKUuidToString(ZVKUuidFromName(c.name)).AsWide(), c.uuid)
        << (c.name != nullptr ? c.name : "(null)");
  }
  // The text is read as a UUID the usual way: the first three groups as
  // numbers, the last two as bytes in order.
  const UUID id = ZVKUuidFromName("0123456789abcdefg");
  EXPECT_EQ(id.Data1, 0x30313233u);
  EXPECT_EQ(id.Data2, 0x3435u);
  EXPECT_EQ(id.Data3, 0x3637u);
  const unsigned char tail[8] = {0x38, 0x39, 0x61, 0x62, 0xBE, 0x6C, 0xBE, 0x90};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(id.Data4[i], tail[i]) << i;
}

TEST(BuildDateTest, MonthAbbreviations) {
  struct Case {
    const char* text;
    int month;
  };
  const Case cases[] = {{"Jan", 1}, {"feb", 2}, {"DEC", 12}, {"Nov", 11}, {"Foo", 1}, {"", 1}};
  for (const Case& c : cases) EXPECT_EQ(ZVKMonthFromAbbreviation(c.text), c.month) << c.text;
}

TEST(BuildDateTest, ParsesToLocalMidnight) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  const Case cases[] = {
      {"Nov 14 2014", 2014, 11, 14},
      {"Feb  3 2021", 2021, 2, 3},  // the compiler pads a one-digit day with a space
      {"jul 31 1999", 1999, 7, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const __time64_t time = ZVKParseBuildDate(c.text);
    struct tm local = {};
    ASSERT_EQ(_localtime64_s(&local, &time), 0);
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
  }
  EXPECT_NO_THROW(ZVKParseBuildDate(__DATE__));
}

TEST(BuildDateTest, BadDatesThrowEFail) {
  const char* const texts[] = {
      nullptr,       "", "Nov 14", "Nov 00 2014", "Nov 32 2014", "Nov 14 1899", "Nov xx 2014",
      "Nov 14 abcd",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text != nullptr ? text : "null");
    try {
      ZVKParseBuildDate(text);
      ADD_FAILURE() << "no exception";
    } catch (HRESULT result) {
      EXPECT_EQ(result, E_FAIL);
    }
  }
}

TEST(FileDeleteTest, DeletesExistingFilesEvenReadOnly) {
  struct Case {
    const char* name;
    bool create;
    bool readOnly;
    bool deleted;
  };
  const Case cases[] = {
      {"plain.txt", true, false, true},
      {"locked.txt", true, true, true},
      {"missing.txt", false, false, false},
      // Legal in a file name here, and no pattern when the file exists.
      {"frame?*.png", true, false, true},
  };
  ScopedTempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = folder.Wide(c.name);
    if (c.create) std::ofstream(std::filesystem::path(path)) << "x";
    if (c.readOnly) {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    EXPECT_EQ(ZVKDeleteFile(path.c_str()), c.deleted);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / c.name));
  }
  // A folder is not a file.
  EXPECT_FALSE(ZVKDeleteFile(folder.Wide().c_str()));
  EXPECT_TRUE(std::filesystem::exists(folder.Path()));

  const std::wstring path = folder.Wide("named.txt");
  std::ofstream(std::filesystem::path(path)) << "x";
  EXPECT_TRUE(CZVKString(path.c_str()).DeleteNamedFile());
  EXPECT_FALSE(CZVKString(path.c_str()).DeleteNamedFile());
}

TEST(FileDeleteTest, ClearReadOnlyKeepsTheFile) {
  ScopedTempFolder folder;
  const std::wstring path = folder.Wide("a.txt");
  std::ofstream(std::filesystem::path(path)) << "x";
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(ZVKClearReadOnly(path.c_str()));
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(ZVKClearReadOnly(folder.Wide("missing").c_str()));
}

TEST(HostHelpersTest, ObjectDocRuntimeSerialNumber) {
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ZVKObjectDocRuntimeSerialNumber(box), host.Doc().RuntimeSerialNumber());
  EXPECT_EQ(ZVKObjectDocRuntimeSerialNumber(nullptr), 0u);
}

TEST(FixAllocPlexChainTest, DestroyAtExitIsTheAllocatorsSwitch) {
  CZVKFixAllocPlexChain::SetDestroyAtExit(false);
  EXPECT_FALSE(CZVKFixAlloc::FreeAtExit());
  CZVKFixAllocPlexChain::SetDestroyAtExit(true);
  EXPECT_TRUE(CZVKFixAlloc::FreeAtExit());
  ZVKFixedAllocatorFreeAtExit(false);
  EXPECT_FALSE(CZVKFixAlloc::FreeAtExit());
  ZVKFixedAllocatorFreeAtExit(true);
  EXPECT_TRUE(CZVKFixAlloc::FreeAtExit());
}

// Each case gets a registry folder of its own: remembered answers must not
// carry over from one run to the next.
class MessageBoxCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_.Path());
    orvex::ResetUserInput();
  }
  void TearDown() override {
    orvex::ResetUserInput();
    orvex::SetRegistryFolder(previous_);
  }

 private:
  ScopedTempFolder registry_{"message-box-check"};
  std::filesystem::path previous_;
};

// The shell's check-box box answers, through the user-input source. Any answer
// but cancel is remembered; a ticked one also stops the shell from asking.
TEST_F(MessageBoxCheckTest, RemembersTheAnswerAndAsksNoMoreOnceTicked) {
  constexpr int kChecked = orvex::kUserAnswerChecked;
  const struct {
    const wchar_t* name;
    int stored;  // -2: no value before
    UINT type;
    int queued;  // 0: nothing queued
    int answer;
    int remembered;  // the number value "<name>_default" afterwards
    bool asksAgain;
  } cases[] = {
      {L"marlo.Ticked", -2, MB_YESNO, IDYES | kChecked, IDYES, IDYES, false},
      {L"marlo.NotTicked", -2, MB_YESNO, IDNO, IDNO, IDNO, true},
      {L"marlo.Remembered", IDNO, MB_YESNO, IDYES, IDYES, IDYES, true},
      {L"marlo.Cancelled", IDOK, MB_OKCANCEL, 0, IDCANCEL, IDOK, true},
      {L"marlo.TickedCancel", -2, MB_OKCANCEL, IDCANCEL | kChecked, IDCANCEL, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    orvex::ResetUserInput();
    const CZVKString value = CZVKString(c.name) + L"_default";
    if (c.stored != -2) {
      ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, CZVKMessageBoxCheck::kRegistryKey,
                                             value, static_cast<DWORD>(c.stored)));
    }
    if (c.queued != 0) orvex::QueueUserAnswer(c.queued);
    {
      CZVKMessageBoxCheck box(c.name);
      EXPECT_EQ(box.Show(nullptr, L"Stop the pre-calculation?", L"Marlo", c.type), c.answer);
    }
    const auto log = orvex::UserInputLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBoxCheck);
    EXPECT_EQ(log[0].question.text, L"Stop the pre-calculation?");
    EXPECT_EQ(log[0].question.caption, L"Marlo");
    DWORD stored = 0;
    ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, CZVKMessageBoxCheck::kRegistryKey,
                                          value, stored));
    EXPECT_EQ(static_cast<int>(stored), c.remembered);

    // A new box of the same name, with nothing queued.
    CZVKMessageBoxCheck again(c.name);
    const int answer = again.Show(nullptr, L"Stop the pre-calculation?", L"Marlo", c.type);
    EXPECT_EQ(orvex::UserInputLog().size(), c.asksAgain ? 2u : 1u);
    if (!c.asksAgain) {
      EXPECT_EQ(answer, c.answer);
    }
  }
}

}  // namespace
