#include "CZVKUnicodeTextFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "CZVK_UTF.h"
#include "ScopedTempFolder.h"

namespace {

using orvex::testing::ReadFileBytes;
using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16Mark = "\xFF\xFE";

// Wide text as UTF-16LE bytes.
std::string Utf16(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) {
    unsigned char unit[4];
    bytes.append(reinterpret_cast<char*>(unit), ZVKWideCharToUtf16LE(c, unit));
  }
  return bytes;
}

struct Line {
  std::wstring text;
  bool ended;
  bool operator==(const Line&) const = default;
};

std::vector<Line> ReadAllLines(CZVKUnicodeTextFile& file) {
  std::vector<Line> lines;
  for (;;) {
    CZVKString text;
    const bool ended = file.ReadLine(text);
    lines.push_back({text.AsWide(), ended});
    if (!ended) return lines;
  }
}

class UnicodeTextFile : public ::testing::Test {
 protected:
  ScopedTempFolder folder_;
  std::wstring path_ = folder_.Wide("text.txt");
};

TEST_F(UnicodeTextFile, ReadsMarkedFilesLineByLine) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::vector<Line> lines;
  } const cases[] = {
      {"UTF-8", kUtf8Mark + "a\r\nb\r\nc", true, {{L"a", true}, {L"b", true}, {L"c", false}}},
      {"UTF-16LE",
       kUtf16Mark + Utf16(L"a\r\nb\r\nc"),
       false,
       {{L"a", true}, {L"b", true}, {L"c", false}}},
      // CR is always dropped; LF ends a line only after a CR.
      {"UTF-8 lone ends", kUtf8Mark + "x\ny\rz\r\n", true, {{L"x\nyz", true}, {L"", false}}},
      {"UTF-16 lone ends",
       kUtf16Mark + Utf16(L"x\ny\rz\r\n"),
       false,
       {{L"x\nyz", true}, {L"", false}}},
      {"UTF-8 beyond the BMP",
       kUtf8Mark + "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n",
       true,
       {{L"A\u00E9\u20AC\U0001F600", true}, {L"", false}}},
      {"UTF-16 unit FFFE skipped", kUtf16Mark + Utf16(L"p\xFFFEq"), false, {{L"pq", false}}},
      {"mark only", kUtf8Mark, true, {{L"", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path_, c.bytes);
    CZVKUnicodeTextFile file(!c.utf8);  // the kind comes from the mark
    ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(file.IsUtf8(), c.utf8);
    EXPECT_EQ(ReadAllLines(file), c.lines);
  }
}

TEST_F(UnicodeTextFile, Utf16RoundTripBeyondTheBasicPlane) {
  const std::wstring text = L"A\u00E9\u20AC\U0001F600";
  {
    CZVKUnicodeTextFile file(false);
    ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeCreate | CFile::modeWrite));
    const std::string line = Utf16(text + L"\r\n");
    file.Write(line.data(), static_cast<UINT>(line.size()));
  }
  EXPECT_EQ(ReadFileBytes(path_),
            kUtf16Mark + std::string("\x41\x00\xE9\x00\xAC\x20\x3D\xD8\x00\xDE"
                                     "\x0D\x00\x0A\x00",
                                     14));
  CZVKUnicodeTextFile file;
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
  CZVKString line;
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(std::wstring(line.AsWide()), text);
}

TEST_F(UnicodeTextFile, UnpairedSurrogateUnitsAreKept) {
  WriteFileBytes(path_, kUtf16Mark + std::string("\x00\xD8\x41\x00\x00\xDC", 6));
  CZVKUnicodeTextFile file;
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
  CZVKString line;
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(std::wstring(line.AsWide()), (std::wstring{wchar_t(0xD800), L'A', wchar_t(0xDC00)}));
}

TEST_F(UnicodeTextFile, FileWithoutMarkIsRefusedAndLeftClosed) {
  for (const std::string& bytes :
       {std::string("plain\r\n"), std::string(), std::string("\xEF\xBB")}) {
    WriteFileBytes(path_, bytes);
    CZVKUnicodeTextFile file;
    EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  }
}

TEST_F(UnicodeTextFile, CreateWritesTheMarkOfItsKind) {
  for (bool utf8 : {true, false}) {
    const std::string mark = utf8 ? kUtf8Mark : kUtf16Mark;
    CZVKUnicodeTextFile file(utf8);
    ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetPosition(), mark.size());
    file.Write("1234", 4);
    file.SetLength(mark.size() + 2);
    EXPECT_EQ(file.GetLength(), mark.size() + 2);
    // Shorter than the mark: emptied, and the mark is written again at the start.
    file.SetLength(1);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path_), mark);
  }
}

TEST_F(UnicodeTextFile, CreateWithoutTruncateKeepsAnExistingFile) {
  WriteFileBytes(path_, kUtf8Mark + "kept\r\n");
  CZVKUnicodeTextFile file(false);
  ASSERT_TRUE(
      file.Open(path_.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
  EXPECT_TRUE(file.IsUtf8());
  CZVKString line;
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.AsWide(), L"kept");
  file.Close();
  EXPECT_EQ(ReadFileBytes(path_), kUtf8Mark + "kept\r\n");
}

TEST_F(UnicodeTextFile, MissingFileFailsAtOnce) {
  orvex::VirtualClockScope clock;
  CZVKUnicodeTextFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(orvex::Clock::Now(), 0u);
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);

  // Nor is an object that is open already tried again.
  WriteFileBytes(path_, kUtf8Mark + "x");
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
  EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(orvex::Clock::Now(), 0u);
}

TEST_F(UnicodeTextFile, HeldFileIsTriedForAboutTenSecondsWithoutTouchingRand) {
  WriteFileBytes(path_, kUtf8Mark + "x");
  const HANDLE holder =
      CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  std::srand(4711);
  const int expected = std::rand();
  std::srand(4711);
  {
    orvex::VirtualClockScope clock;
    CZVKUnicodeTextFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead, &error));
    // 99 sleeps of 95 to 105 ms between 100 tries.
    EXPECT_GE(orvex::Clock::Now(), 99u * 95);
    EXPECT_LE(orvex::Clock::Now(), 99u * 105);
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  }
  EXPECT_EQ(std::rand(), expected);

  CloseHandle(holder);
  CZVKUnicodeTextFile file;
  EXPECT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
}

TEST_F(UnicodeTextFile, NullPathIsAnInvalidArgument) {
  CZVKUnicodeTextFile file;
  file.SetFilePath(L"some/where.txt");
  EXPECT_STREQ(file.GetFilePath(), L"some/where.txt");
  CFile& base = file;
  try {
    base.SetFilePath(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}

}  // namespace
