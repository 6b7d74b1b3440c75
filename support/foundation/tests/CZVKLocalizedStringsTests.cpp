/*
 * Checks the string tables and the language look-up on top of them by writing small language files
 * into a temporary folder, looking texts up, and comparing both the answers and the message boxes
 * that were logged. A table reads its file at the first look-up, not when it is built, so the
 * checks of IsLoaded and of the boxes come after a look-up. The log of boxes is shared by the
 * whole process; it is reset around each test and again inside loops that build several tables.
 * The later tests put a local table and an English one behind a single object and follow how a
 * look-up falls back from one to the other.
 */
#include "CZVKLocalizedStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CZVKUnicodeStringTable.h"
#include "CZVK_XMLStringTable.h"
#include "ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;

// A language file as the tables read it: UTF-8 with its mark, CR LF line ends
// unless others are given.
void WriteUtf8Lines(const fs::path& path, const std::vector<std::string>& lines,
                    bool lastLineEnds = true, const char* lineEnd = "\r\n") {
  // Binary mode keeps the line ends as given; text mode could turn the LF of a CR LF into another
  // pair on some systems.
  std::ofstream out(path, std::ios::binary);
  out << "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out << lines[i];
    // With lastLineEnds false the final line stays open, which the tables treat differently from a
    // closed one. With no lines at all the file holds just the three bytes of the mark.
    if (i + 1 < lines.size() || lastLineEnds) out << lineEnd;
  }
}

// UTF-16 little-endian bytes of the text, as they stand (no mark, no line ends added).
void WriteUtf16(const fs::path& path, const std::u16string& text, bool mark) {
  std::ofstream out(path, std::ios::binary);
  if (mark) out << "\xFF\xFE";
  // Low byte first: U+00C9 is written as C9 00. Writing the bytes one by one makes the result
  // independent of the machine's own byte order.
  for (char16_t unit : text) out << static_cast<char>(unit & 0xFF) << static_cast<char>(unit >> 8);
}

std::wstring Text(const CZVKString& s) { return s.AsWide(); }

// The read system calls this process has made so far, as the kernel counts
// them; -1 where it does not say.
long long ReadCalls() {
  // The file holds pairs such as "syscr: 123", so the key is compared with its colon. Where the
  // file does not exist the first extraction fails and the loop is skipped. The count covers the
  // whole process, this read included, so callers compare two readings instead of using one alone.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

// Googletest builds a new fixture object for each test, so each test starts with its own folder_.
// The message box log outlives the fixture and therefore has to be reset by hand, before and
// after.
class StringTables : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  std::wstring File(const std::string& name) const { return folder_.Wide(name); }

  // The message boxes shown so far, as caption and text.
  static std::vector<std::pair<std::wstring, std::wstring>> Boxes() {
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    for (const auto& record : orvex::UserInputLog())
      boxes.emplace_back(record.question.caption, record.question.text);
    return boxes;
  }

  orvex::testing::ScopedTempFolder folder_{"string-tables"};
};

struct ScanCase {
  const char* line;
  int id;
  const wchar_t* text;  // null: the line adds nothing
};

TEST_F(StringTables, TheLanguageFileScannerReadsOneTextALine) {
  // Only the part up to the first "::" is dropped, so "A::B::C" keeps "B::C". An empty text still
  // counts as an entry, and an id is read up to its first non-digit, so "20abc" gives 20. The
  // literal for id 18 is split before its last "e" because a hex escape takes every hex digit that
  // follows it, and "\x9Fe" would be one escape.
  const ScanCase cases[] = {
      {R"(  <string id="12" localized="File::Open" />)", 12, L"Open"},
      {R"(<string id="13" localized="A::B::C"/>)", 13, L"B::C"},
      {R"(<string id="14" localized="Line\nTwo\rEnd"/>)", 14, L"Line\nTwo\rEnd"},
      {R"(<string id="15" localized="Fish &amp; Chips &lt;&gt; &quot;q&quot; &apos;a&apos;"/>)", 15,
       L"Fish & Chips <> \"q\" 'a'"},
      // An escaped entity reads back as the characters, not as a line end.
      {R"(<string id="16" localized="&amp;#10;"/>)", 16, L"&#10;"},
      {R"(<STRING ID="17" LOCALIZED="Any case"/>)", 17, L"Any case"},
      {"<string id=\"18\" localized=\"Gr\xC3\xBC\xC3\x9F"
       "e\"/>",
       18, L"Gr\u00fc\u00dfe"},
      {R"(<string id="19" localized=""/>)", 19, L""},
      {R"(<string id="20abc" localized="Digits first"/>)", 20, L"Digits first"},
      {R"(<string id="0" localized="Lowest"/>)", 0, L"Lowest"},
      {R"(<string id="100000" localized="Highest"/>)", 100000, L"Highest"},
      {R"(<string id="100001" localized="Too high"/>)", 100001, nullptr},
      {R"(<string id="-1" localized="Too low"/>)", -1, nullptr},
      {R"(<string id="21" text="no localized value"/>)", 21, nullptr},
      {R"(<string id="22" localized="unclosed />)", 22, nullptr},
      {R"(<string name="23" localized="no id"/>)", 23, nullptr},
  };
  std::vector<std::string> lines = {R"(<?xml version="1.0" encoding="utf-8"?>)", "<strings>"};
  // All cases share one file, so a line that adds nothing must also leave the texts of the other
  // lines intact.
  for (const ScanCase& c : cases) lines.push_back(c.line);
  lines.push_back("</strings>");
  WriteUtf8Lines(folder_.Path() / "scan.xml", lines);

  // The highest id comes before the lowest: the table takes 0 to 100000, both ends included.
  CZVK_XMLStringTable table(File("scan.xml").c_str(), 100000, 0);
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.text != nullptr) {
      EXPECT_TRUE(table.HasString(c.id));
      EXPECT_EQ(std::wstring(c.text), Text(table.GetString(c.id)));
    } else {
      EXPECT_FALSE(table.HasString(c.id));
    }
  }
  EXPECT_TRUE(table.IsLoaded());
  // Lines that are out of range or malformed are skipped without a message as long as the file
  // gives some text.
  EXPECT_TRUE(Boxes().empty());
}

// A line counts once its line end has been read, so a file cut off in the middle of a line cannot
// supply half a text.
TEST_F(StringTables, ALastLineWithoutItsLineEndIsNotUsed) {
  WriteUtf8Lines(folder_.Path() / "t.xml",
                 {R"(<string id="1" localized="One"/>)", R"(<string id="2" localized="Two"/>)"},
                 false);
  CZVK_XMLStringTable table(File("t.xml").c_str(), 100000, 0);
  EXPECT_TRUE(table.HasString(1));
  EXPECT_FALSE(table.HasString(2));
}

TEST_F(StringTables, UnicodeLanguageFilesAreReadToo) {
  WriteUtf16(folder_.Path() / "t.xml", u"<string id=\"7\" localized=\"\u00c9t\u00e9\"/>\r\n", true);
  CZVK_XMLStringTable table(File("t.xml").c_str(), 100000, 0);
  EXPECT_EQ(L"\u00c9t\u00e9", Text(table.GetString(7)));
}

TEST_F(StringTables, ADuplicateIdKeepsItsFirstTextAndIsReportedOnce) {
  WriteUtf8Lines(folder_.Path() / "t.xml", {R"(<string id="5" localized="First"/>)",
                                            R"(<string id="5" localized="Second"/>)"});
  CZVK_XMLStringTable table(File("t.xml").c_str(), 100000, 0);
  EXPECT_EQ(L"First", Text(table.GetString(5)));
  // The repeated look-up shows that the file is read once: a second reading would meet the
  // duplicate again and log another box.
  EXPECT_EQ(L"First", Text(table.GetString(5)));
  EXPECT_EQ(L"??? [6]", Text(table.GetString(6)));
  using Box = std::pair<std::wstring, std::wstring>;
  // The box carries the text that was kept, not the one that was refused.
  EXPECT_EQ((std::vector<Box>{{L"String already assigned", L"First"}}), Boxes());
}

TEST_F(StringTables, ATableThatCannotBeReadReportsOnceAndAnswersMissingTexts) {
  // Missing, and present without a byte-order mark.
  std::ofstream(folder_.Path() / "nomark.xml", std::ios::binary)
      << "<string id=\"1\" localized=\"One\"/>\r\n";
  for (const char* name : {"missing.xml", "nomark.xml"}) {
    SCOPED_TRACE(name);
    // Without this the box of the first file would still be in the log when the second one is
    // checked.
    orvex::ResetUserInput();
    CZVK_XMLStringTable table(File(name).c_str(), 100000, 0);
    EXPECT_EQ(L"??? [1]", Text(table.GetString(1)));
    EXPECT_FALSE(table.HasString(1));
    CZVKString text;
    EXPECT_FALSE(table.IsAssigned(1, text));
    EXPECT_EQ(L"??? [1]", Text(text));
    EXPECT_FALSE(table.IsLoaded());
    using Box = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ((std::vector<Box>{{L"String Table Error", L"Error populating string table"}}),
              Boxes());
    EXPECT_EQ(static_cast<unsigned>(MB_OK), orvex::UserInputLog()[0].question.style);
  }
}

TEST_F(StringTables, AnyLineEndGivesTheSameTable) {
  const std::vector<std::string> lines = {
      R"(<?xml version="1.0" encoding="utf-8"?>)", "<strings>",
      R"(<string id="1" localized="One"/>)",       R"(<string id="2" localized=""/>)",
      R"(<string id="3" localized="Three"/>)",     "</strings>"};
  const struct {
    const char* name;
    const char* end;
  } ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  for (const auto& e : ends) {
    for (bool utf16 : {false, true}) {
      SCOPED_TRACE(testing::Message() << e.name << (utf16 ? " UTF-16" : " UTF-8"));
      orvex::ResetUserInput();
      const fs::path path = folder_.Path() / "ends.xml";
      if (utf16) {
        std::u16string text;
        for (const std::string& line : lines) {
          // Widening byte by byte is correct here because these lines are plain ASCII; a UTF-8
          // sequence would be torn into separate characters.
          text += std::u16string(line.begin(), line.end());
          for (const char* c = e.end; *c != '\0'; ++c) text += static_cast<char16_t>(*c);
        }
        WriteUtf16(path, text, true);
      } else {
        WriteUtf8Lines(path, lines, true, e.end);
      }
      CZVK_XMLStringTable table(File("ends.xml").c_str(), 100000, 0);
      EXPECT_EQ(L"One", Text(table.GetString(1)));
      // The empty text of id 2 must survive each kind of line end, so presence is asked for
      // instead of comparing the text.
      EXPECT_TRUE(table.HasString(2));
      EXPECT_EQ(L"Three", Text(table.GetString(3)));
      EXPECT_TRUE(table.IsLoaded());
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

TEST_F(StringTables, AFileThatGivesNoTextIsReported) {
  // Each of these files opens and has its mark, yet yields no entry in range, and that is reported
  // just like a missing file. In the third case the only entry stands on a line that never ends,
  // so it is not used.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool lastLineEnds;
  } files[] = {
      {"no entries",
       {R"(<?xml version="1.0" encoding="utf-8"?>)", "<strings>", "</strings>"},
       true},
      {"ids out of range", {R"(<string id="100001" localized="Too high"/>)"}, true},
      {"one line without its end",
       {R"(<strings><string id="1" localized="One"/></strings>)"},
       false},
      {"mark only", {}, true},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    orvex::ResetUserInput();
    WriteUtf8Lines(folder_.Path() / "empty.xml", f.lines, f.lastLineEnds);
    CZVK_XMLStringTable table(File("empty.xml").c_str(), 100000, 0);
    EXPECT_EQ(L"??? [1]", Text(table.GetString(1)));
    EXPECT_FALSE(table.IsLoaded());
    using Box = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ((std::vector<Box>{{L"String Table Error", L"Error populating string table"}}),
              Boxes());
  }
}

TEST_F(StringTables, ALineWithBadUtf8IsReadByTheLaxRules) {
  WriteUtf8Lines(folder_.Path() / "t.xml",
                 {// A lead byte takes the bytes behind it, whatever they are.
                  "<string id=\"1\" localized=\"caf\xE9 au lait\"/>",
                  // What wide text cannot hold (a surrogate, beyond U+10FFFD) costs one character.
                  "<string id=\"2\" localized=\"x\xED\xA0\x80y\xF4\x90\x80\x80z\"/>",
                  "<string id=\"3\" localized=\"next\"/>"});
  CZVK_XMLStringTable table(File("t.xml").c_str(), 100000, 0);
  // E9 announces three bytes and so takes the space (20) and the "a" (61) as well. Their low six
  // bits give 9000 + 800 + 21 in hex, which is U+9821, and reading goes on at "u lait".
  EXPECT_EQ(L"caf\u9821u lait", Text(table.GetString(1)));
  // ED A0 80 decodes to the surrogate D800 and F4 90 80 80 to 110000. Each whole sequence becomes
  // one U+FFFD, and the letters around it are kept.
  EXPECT_EQ(L"x\uFFFDy\uFFFDz", Text(table.GetString(2)));
  EXPECT_EQ(L"next", Text(table.GetString(3)));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StringTables, LargeFilesAreReadInBlocks) {
  if (ReadCalls() < 0) GTEST_SKIP() << "the system does not count read calls";
  constexpr int kTexts = 40000;  // about 2 MB in UTF-8, 4 MB in UTF-16
  std::vector<std::string> lines;
  std::u16string plain;
  for (int id = 0; id < kTexts; ++id) {
    const std::string number = std::to_string(id);
    lines.push_back("<string id=\"" + number + "\" localized=\"Text number " + number + "\"/>");
    const std::string line = "[" + number + "] \"Text number " + number + "\"\r\n";
    plain += std::u16string(line.begin(), line.end());
  }
  WriteUtf8Lines(folder_.Path() / "large.xml", lines, true, "\n");
  WriteUtf16(folder_.Path() / "large.txt", plain, false);

  // Taken after the files are written and before the tables are built, so the difference covers
  // the two loads below, which the first look-ups set off.
  const long long before = ReadCalls();
  CZVK_XMLStringTable language(File("large.xml").c_str(), 100000, 0);
  EXPECT_EQ(L"Text number 12345", Text(language.GetString(12345)));
  CZVKUnicodeStringTable table(File("large.txt").c_str(), 100000, 0);
  EXPECT_EQ(L"Text number 39999", Text(table.GetString(39999)));
  // Blocks of tens of kilobytes, not a call per character.
  EXPECT_LT(ReadCalls() - before, 400);
  EXPECT_TRUE(language.HasString(0));
  EXPECT_TRUE(table.HasString(0));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StringTables, AddedTextsTurnEscapesIntoLineEndsAndKeepTheirRange) {
  // This table accepts ids 1 to 10. Its file does not exist, so the texts it holds can come from
  // AddString alone.
  CZVKUnicodeStringTable table(File("none.txt").c_str(), 10, 1);
  // The argument holds a backslash and a letter, two characters each time, which the table turns
  // into a real LF and CR.
  EXPECT_TRUE(table.AddString(1, L"a\\nb\\rc"));
  EXPECT_FALSE(table.AddString(0, L"below"));
  EXPECT_FALSE(table.AddString(11, L"above"));
  EXPECT_TRUE(table.AddString(10, L"top"));
  EXPECT_FALSE(table.AddString(1, L"again"));
  CZVKString text;
  // The first look-up reads the (missing) file; what was added stays.
  EXPECT_TRUE(table.IsAssigned(1, text));
  EXPECT_EQ(L"a\nb\rc", Text(text));
  EXPECT_EQ(L"top", Text(table.GetString(10)));
  EXPECT_EQ(L"??? [11]", Text(table.GetString(11)));
  const auto boxes = Boxes();
  // An assertion, because the lines below index into the list. The order also shows that adding
  // does not read the file: the duplicate is reported first, and the read error follows at the
  // first look-up.
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(L"String already assigned", boxes[0].first);
  EXPECT_EQ(L"a\nb\rc", boxes[0].second);
  EXPECT_EQ(L"String Table Error", boxes[1].first);
}

TEST_F(StringTables, ThePlainFormatReadsBracketedIdsAndQuotedTexts) {
  // No mark is needed in this format, and a line ends only at CR LF, so a lone LF or CR is dropped
  // from the text of id 10. Leading zeros are allowed in an id. A semicolon inside the quotes
  // costs the entry of id 8, and id 11 is lost because its line never ends.
  WriteUtf16(folder_.Path() / "plain.txt",
             u"; a comment line\r\n"
             u"[5] \"Five\" ; comment\r\n"
             u"[0] \"Zero\"\r\n"
             u"[007] \"Seven\"\r\n"
             u"[abc] \"no number\"\r\n"
             u"[8] \"semi;colon\"\r\n"
             u"[9] no quotes\r\n"
             u"[10] \"lone\nLF and\rCR\"\r\n"
             u"[11] \"last line without its end\"",
             false);
  CZVKUnicodeStringTable table(File("plain.txt").c_str(), 100000, 0);
  EXPECT_EQ(L"Five", Text(table.GetString(5)));
  EXPECT_EQ(L"Zero", Text(table.GetString(0)));
  EXPECT_EQ(L"Seven", Text(table.GetString(7)));
  EXPECT_EQ(L"loneLF andCR", Text(table.GetString(10)));
  for (int missing : {8, 9, 11}) EXPECT_FALSE(table.HasString(missing)) << missing;
  EXPECT_TRUE(Boxes().empty());

  int id = -1;
  int end = 0;
  EXPECT_FALSE(CZVKUnicodeStringTable::ParseId(L"[abc]", id, end));
  EXPECT_FALSE(CZVKUnicodeStringTable::ParseId(L"[] \"x\"", id, end));
  // The number does not fit an int, and it is refused instead of being wrapped into some other id.
  EXPECT_FALSE(CZVKUnicodeStringTable::ParseId(L"[99999999999] \"x\"", id, end));
  EXPECT_TRUE(CZVKUnicodeStringTable::ParseId(L"x[000]y", id, end));
  EXPECT_EQ(0, id);
  // The end is the index just past the closing bracket: in "x[000]y" the bracket stands at 5. The
  // id 0 is a valid result, so success has to be read from the return value and not from the id.
  EXPECT_EQ(6, end);
}

// English (1033) has ids 1 and 2 while 1031 has only id 1, so id 2 shows the fallback and id 1
// shows which table is asked first.
class LocalizedStrings : public StringTables {
 protected:
  void SetUp() override {
    // The base must run too, since it clears the message box log.
    StringTables::SetUp();
    WriteUtf8Lines(folder_.Path() / "Test_1033.xml",
                   {R"(<string id="1" localized="One"/>)", R"(<string id="2" localized="Two"/>)"});
    WriteUtf8Lines(folder_.Path() / "Test_1031.xml", {R"(<string id="1" localized="Eins"/>)"});
  }
  std::wstring Pattern() const { return File("Test_%u.xml"); }
};

TEST_F(LocalizedStrings, LocalTextsFirstThenEnglish) {
  CZVKLocalizedStrings strings(Pattern().c_str());
  EXPECT_FALSE(strings.IsLoaded());
  EXPECT_TRUE(strings.LoadLanguage(1031));
  EXPECT_TRUE(strings.IsLoaded());
  EXPECT_EQ(L"Eins", Text(strings.LookupString(1)));
  // The second argument asks for English even though a local text exists.
  EXPECT_EQ(L"One", Text(strings.LookupString(1, true)));
  EXPECT_EQ(L"Two", Text(strings.GetString(2)));
  EXPECT_TRUE(strings.LocalHasString(1));
  EXPECT_FALSE(strings.LocalHasString(2));
  // LocalString and LocalHasString do not fall back to English, unlike LookupString and GetString
  // above.
  EXPECT_EQ(L"??? [2]", Text(strings.LocalString(2)));
  EXPECT_EQ(L"One", Text(strings.EnglishString(1)));

  // A missing id gives English's missing text, and an earlier one stays as it was.
  const CZVKString first = strings.LookupString(77);
  const CZVKString second = strings.LookupString(78);
  EXPECT_EQ(L"??? [77]", Text(first));
  EXPECT_EQ(L"??? [78]", Text(second));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LocalizedStrings, OneFileServesBothTablesForEnglishOrAMissingLanguage) {
  for (UINT language : {1033u, 1036u}) {
    SCOPED_TRACE(language);
    CZVKLocalizedStrings strings(Pattern().c_str());
    // The result tells whether the requested language was found, not whether texts are available:
    // 1036 has no file, so it answers false while IsLoaded is true through English.
    EXPECT_EQ(language == 1033, strings.LoadLanguage(language));
    EXPECT_TRUE(strings.IsLoaded());
    EXPECT_EQ(L"One", Text(strings.LookupString(1)));
    EXPECT_TRUE(strings.LocalHasString(2));
    // One table object, so the English table holds the local texts.
    ASSERT_NE(nullptr, strings.EnglishTable());
    EXPECT_EQ(File("Test_1033.xml"), Text(strings.EnglishTable()->FilePath()));
  }
}

TEST_F(LocalizedStrings, WithoutTheEnglishFileEveryLookUpIsUnknown) {
  CZVKLocalizedStrings strings(File("Other_%u.xml").c_str());
  EXPECT_FALSE(strings.LoadLanguage(1031));
  EXPECT_FALSE(strings.IsLoaded());
  EXPECT_EQ(nullptr, strings.EnglishTable());
  // With no table to ask, the answer names no id: "[x]" stands where a table would put the number.
  EXPECT_EQ(L"??? [x]", Text(strings.LookupString(1)));
  EXPECT_EQ(L"??? [x]", Text(strings.LookupString(1, true)));
  EXPECT_EQ(L"??? [x]", Text(strings.LocalString(1)));
  EXPECT_FALSE(strings.LocalHasString(1));

  // An empty pattern fails in the same quiet way, without a message box.
  CZVKLocalizedStrings empty(L"");
  EXPECT_FALSE(empty.LoadLanguage(1033));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LocalizedStrings, TheTextWrittenIntoABufferIsTheLookedUpText) {
  CZVKLocalizedStrings loaded(Pattern().c_str());
  ASSERT_TRUE(loaded.LoadLanguage(1031));
  CZVKLocalizedStrings none(File("Other_%u.xml").c_str());
  EXPECT_FALSE(none.LoadLanguage(1031));
  // One buffer for every row, holding a longer text than any first.
  CZVKString buffer(L"what the previous look-up left, longer than the texts");
  for (CZVKLocalizedStrings* strings : {&loaded, &none}) {
    // Id 1 is in both tables, 2 in English only, 77 in neither, and the last two lie far outside
    // any range.
    for (int id : {1, 2, 77, -5, 2147483647}) {
      for (bool english : {false, true}) {
        SCOPED_TRACE(testing::Message() << id << (english ? " English" : " local")
                                        << (strings == &none ? " without tables" : ""));
        strings->LookupStringInto(id, buffer, english);
        // The buffer is never cleared between rows, so a shorter text that failed to replace all
        // of the previous one would show up here.
        EXPECT_EQ(Text(strings->LookupString(id, english)), Text(buffer));
      }
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LocalizedStrings, OnlyTheFileNamesPercentUIsFilled) {
  // Format directives in the install folder stay as they are.
  const fs::path odd = folder_.Path() / "100%s %d %n %u";
  fs::create_directories(odd);
  WriteUtf8Lines(odd / "Test_1033.xml", {R"(<string id="3" localized="Three"/>)"});
  const std::wstring pattern = (odd / "Test_%u.xml").wstring();
  CZVKLocalizedStrings strings(pattern.c_str());
  // There is no file for 1031 in this folder, so the call answers false, and id 3 below comes from
  // the English file.
  EXPECT_FALSE(strings.LoadLanguage(1031));
  EXPECT_TRUE(strings.IsLoaded());
  EXPECT_EQ(L"Three", Text(strings.LookupString(3)));
  EXPECT_EQ((odd / "Test_1031.xml").wstring(),
            Text(CZVKLocalizedStrings::FillPattern(pattern.c_str(), 1031)));
}

}  // namespace
