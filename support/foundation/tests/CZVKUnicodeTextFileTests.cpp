/*
 * Checks CZVKUnicodeTextFile, which reads lines from files that start with a UTF-8 or UTF-16LE
 * mark and writes such a mark when it creates a file. Most tests put raw bytes into a temporary
 * file, open it, and compare the lines, the position or the final bytes. The kind given to the
 * constructor counts for new files, while an existing file is read by its mark. Line reading can
 * be mixed with Read, Write and Seek, which go on from the end of the last line returned. Waiting
 * for a file that is in use is measured on a virtual clock.
 */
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
    // The buffer has room for a surrogate pair, and the return value says how many of its bytes to
    // append.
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
  // ReadLine returns false for text that no line end closes, so the list always finishes with such
  // an entry. A file holding "x" and a line end gives "x" with true, then an empty text with
  // false.
  for (;;) {
    CZVKString text;
    const bool ended = file.ReadLine(text);
    lines.push_back({text.AsWide(), ended});
    if (!ended) return lines;
  }
}

class UnicodeTextFile : public ::testing::Test {
 protected:
  // Must stay declared before path_, whose initializer uses it.
  ScopedTempFolder folder_;
  std::wstring path_ = folder_.Wide("text.txt");
};

TEST_F(UnicodeTextFile, ReadsMarkedFilesLineByLine) {
  // In the line end cases, the LF, CR and CR LF after "z" and its own CR LF give the three empty
  // lines. In the lax case, E9 announces three bytes and so takes the space and the "a" with it:
  // 9, 20 and 21 (hex) as 4, 6 and 6 bits make U+9821. A sequence cut short by the line end, as E2
  // 82 is, becomes U+FFFD and leaves the line end alone.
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
      // LF, CR and CR LF each end a line.
      {"UTF-8 any line end",
       kUtf8Mark + "x\ny\rz\r\n\n\r\r\nw",
       true,
       {{L"x", true},
        {L"y", true},
        {L"z", true},
        {L"", true},
        {L"", true},
        {L"", true},
        {L"w", false}}},
      {"UTF-16 any line end",
       kUtf16Mark + Utf16(L"x\ny\rz\r\n\n\r\r\nw"),
       false,
       {{L"x", true},
        {L"y", true},
        {L"z", true},
        {L"", true},
        {L"", true},
        {L"", true},
        {L"w", false}}},
      {"UTF-8 beyond the BMP",
       kUtf8Mark + "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n",
       true,
       {{L"A\u00E9\u20AC\U0001F600", true}, {L"", false}}},
      {"UTF-16 unit FFFE skipped", kUtf16Mark + Utf16(L"p\xFFFEq"), false, {{L"pq", false}}},
      // Bad UTF-8 costs a character, not the line: the lead byte gives the
      // length, continuation bytes are not checked, overlong forms are read,
      // and what wide text cannot hold becomes U+FFFD.
      {"UTF-8 read laxly",
       kUtf8Mark + "caf\xE9 au\r\n\xC1\xBF|\xED\xA0\x80|\xF4\x90\x80\x80|\xFF\r\nab\xE2\x82\r\n",
       true,
       {{L"caf\u9821u", true},
        {L"\x7F|\uFFFD|\uFFFD|\uFFFD", true},
        {L"ab\uFFFD", true},
        {L"", false}}},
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
    // The inner scope closes the file before its bytes are read back.
    CZVKUnicodeTextFile file(false);
    ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeCreate | CFile::modeWrite));
    const std::string line = Utf16(text + L"\r\n");
    file.Write(line.data(), static_cast<UINT>(line.size()));
  }
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00, each stored low byte first. The length 14 is passed because the text contains zero
  // bytes.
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
  // D800 is followed by "A" instead of a low surrogate, and DC00 stands alone at the end, so
  // neither forms a pair.
  WriteFileBytes(path_, kUtf16Mark + std::string("\x00\xD8\x41\x00\x00\xDC", 6));
  CZVKUnicodeTextFile file;
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
  CZVKString line;
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(std::wstring(line.AsWide()), (std::wstring{wchar_t(0xD800), L'A', wchar_t(0xDC00)}));
}

TEST_F(UnicodeTextFile, LinesAcrossBlockBoundariesReadWhole) {
  // First lines of about 64 KB put a character beyond the basic plane (a
  // 4-byte sequence, a surrogate pair) and the CR LF behind it across the end
  // of the first block read, at every offset.
  for (bool utf8 : {true, false}) {
    const int around = utf8 ? 65536 : 32768;  // the block in bytes or in units
    for (int length = around - 8; length <= around + 2; ++length) {
      SCOPED_TRACE(testing::Message() << (utf8 ? "UTF-8 " : "UTF-16 ") << length);
      // The length counts the whole first line without mark and line end, so room is left for the
      // last character. With UTF-8 and length 65534, that character takes the file bytes 65533 to
      // 65536 counted from 0, and its last byte falls behind the first 65536.
      std::wstring first(static_cast<std::size_t>(length - (utf8 ? 4 : 2)), L'a');
      first += L"\U0001F600";
      const std::wstring text = first + L"\r\nb\rc\n";
      std::string bytes;
      if (utf8) {
        CZVK_UTF utf;
        utf.SetWide(text.c_str());
        bytes = kUtf8Mark + utf.GetUtf8();
      } else {
        bytes = kUtf16Mark + Utf16(text);
      }
      WriteFileBytes(path_, bytes);
      CZVKUnicodeTextFile file;
      ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
      EXPECT_EQ(ReadAllLines(file),
                (std::vector<Line>{{first, true}, {L"b", true}, {L"c", true}, {L"", false}}));
    }
  }
}

TEST_F(UnicodeTextFile, OtherOperationsStandWhereTheLinesStop) {
  WriteFileBytes(path_, kUtf8Mark + "one\r\ntwo\r\nthree\r\n");
  CZVKUnicodeTextFile file;
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeReadWrite));
  CZVKString line;
  ASSERT_TRUE(file.ReadLine(line));
  // The position is 3 bytes of mark plus 5 of "one" and its line end, however far a block read has
  // gone ahead.
  EXPECT_EQ(file.GetPosition(), 3u + 5u);
  char bytes[3] = {};
  EXPECT_EQ(file.Read(bytes, 3), 3u);
  EXPECT_EQ(std::string(bytes, 3), "two");
  // The Read ended at 11, so going back 3 gives 8 again, the start of "two".
  EXPECT_EQ(file.Seek(-3, CFile::current), 3u + 5u);
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.AsWide(), L"two");
  // Replaces "three" with text of the same length, so the line end behind it stays in place.
  file.Write("THREE", 5);
  EXPECT_EQ(file.GetPosition(), 3u + 10u + 5u);
  // Reading again from the start must not return the mark as text, and must show the written bytes
  // instead of a block buffered earlier.
  file.SeekToBegin();
  EXPECT_EQ(ReadAllLines(file),
            (std::vector<Line>{{L"one", true}, {L"two", true}, {L"THREE", true}, {L"", false}}));
  file.Close();
  EXPECT_EQ(ReadFileBytes(path_), kUtf8Mark + "one\r\ntwo\r\nTHREE\r\n");
}

TEST_F(UnicodeTextFile, FileWithoutMarkIsRefusedAndLeftClosed) {
  // An empty file and a UTF-8 mark cut off after two of its three bytes count as unmarked too.
  for (const std::string& bytes :
       {std::string("plain\r\n"), std::string(), std::string("\xEF\xBB")}) {
    WriteFileBytes(path_, bytes);
    CZVKUnicodeTextFile file;
    EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead | CFile::shareExclusive));
    // The mark can only be judged once the file is open, so the refusal has to give up the handle
    // again.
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
    // Lengths are in bytes and include the mark, so "1234" is cut to "12".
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
  // Asks for UTF-16 on purpose: the UTF-8 mark already in the file must win, and no second mark
  // may be written.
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
  // A wait between tries would move this clock, so a reading of 0 shows that Open gave up at once.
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
  // Share mode 0 denies every other open, which makes each try fail with a sharing violation.
  const HANDLE holder =
      CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  // Seeding twice with the same value makes the first number known. If Open drew from rand, the
  // check after it would get a later number of the sequence.
  std::srand(4711);
  const int expected = std::rand();
  std::srand(4711);
  {
    // The sleeps pass on this clock, not in real time. The bounds below come to 9405 and 10395 ms.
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
  // With the holder gone, the same path opens, so the failure came from the sharing alone.
  CZVKUnicodeTextFile file;
  EXPECT_TRUE(file.Open(path_.c_str(), CFile::modeRead));
}

TEST_F(UnicodeTextFile, NullPathIsAnInvalidArgument) {
  CZVKUnicodeTextFile file;
  // The path can be set and read back with no file open.
  file.SetFilePath(L"some/where.txt");
  EXPECT_STREQ(file.GetFilePath(), L"some/where.txt");
  // Null must also be refused when the caller knows only the base class.
  CFile& base = file;
  try {
    base.SetFilePath(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    // MFC exceptions caught by pointer are released through Delete, which frees the object only if
    // it was allocated on the heap.
    e->Delete();
  }
}

}  // namespace
