/*
 * Runs the path, folder, working-copy and numbered-file helpers on real files in scratch folders
 * and compares the results with tables of expected values. Paths are built as wide text, often
 * once with slashes and once with backslashes, and small helpers turn them into narrow names for
 * the standard streams. The working-copy tests redirect TMPDIR for their duration, so they can
 * tell files made in the temp folder from files left beside the original. Their main checks come
 * after the copy object is destroyed, because that is when the result is written back and the
 * working file removed.
 */
#include "ZVKFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "ScopedTempFolder.h"
#include "ZVKNumberedFileSequence.h"
#include "ZVKTempFileCopy.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

std::string Narrow(const wchar_t* wide) { return CZVKString(wide).AsNarrow(); }

void WriteFile(const wchar_t* path, const std::string& content) {
  std::ofstream(Narrow(path), std::ios::binary) << content;
}

// Gives nullopt for a file that cannot be opened, so a missing file never compares equal to an
// empty one.
std::optional<std::string> ReadFile(const wchar_t* path) {
  std::ifstream in(Narrow(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// The iterator lists entries in no fixed order, so callers check only for emptiness, a count or a
// single name.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ZVKFiles, FileAndFolderTests) {
  ScopedTempFolder folder;
  fs::create_directory(folder.Path() / "sub");
  WriteFile(folder.Wide("shot.png").c_str(), "x");

  const struct {
    std::wstring path;
    bool isFolder, isFile;
  } cases[] = {
      {folder.Wide("sub"), true, false},
      {folder.Wide("sub") + L"/", true, false},
      {WithBackslashes(folder.Wide("sub")), true, false},
      {folder.Wide("shot.png"), false, true},
      {WithBackslashes(folder.Wide("shot.png")), false, true},
      {folder.Wide("sh*.png"), false, true},  // wildcards match
      {folder.Wide("s*"), false, true},       // the first match, shot.png, is a file
      {folder.Wide("su?"), false, false},     // the first match is a folder
      {folder.Wide("missing.png"), false, false},
      {L"", false, false},
  };
  // The free functions and the CZVKString methods answer the same question and must agree in each
  // case. A path is never both folder and file, but it can be neither, as "su?" shows.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    EXPECT_EQ(ZVKPathIsDirectory(c.path.c_str()), c.isFolder);
    EXPECT_EQ(ZVKIsExistingFolder(c.path.c_str()), c.isFolder);
    EXPECT_EQ(CZVKString(c.path.c_str()).IsExistingFolder(), c.isFolder);
    EXPECT_EQ(ZVKFileExists(c.path.c_str()), c.isFile);
    EXPECT_EQ(ZVKIsExistingFile(c.path.c_str()), c.isFile);
    EXPECT_EQ(CZVKString(c.path.c_str()).IsExistingFile(), c.isFile);
  }
  EXPECT_FALSE(ZVKPathIsDirectory(nullptr));
  EXPECT_FALSE(ZVKFileExists(nullptr));
}

TEST(ZVKFiles, IsValidFileName) {
  const struct {
    const wchar_t* name;
    bool valid;
  } cases[] = {
      {L"a b.txt", true}, {L"bild-\u00fc.png", true},
      {L"a/b", false},    {L"a\\b", false},
      {L"a:b", false},    {L"a*", false},
      {L"a?", false},     {L"\"a\"", false},
      {L"<a", false},     {L"a>", false},
      {L"a|b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZVKIsValidFileName(c.name), c.valid) << testing::PrintToString(std::wstring(c.name));
  }
  EXPECT_FALSE(ZVKIsValidFileName(nullptr));
}

TEST(ZVKFiles, CreateDirectoryPathMakesMissingLevelsFromTheTop) {
  // Both entry points are held to the same results. The lambdas capture nothing, which lets them
  // convert to plain function pointers.
  const struct {
    const char* how;
    bool (*create)(const std::wstring&);
  } ways[] = {
      {"ZVKCreateDirectoryPath",
       [](const std::wstring& p) { return ZVKCreateDirectoryPath(p.c_str()); }},
      {"CZVKString::CreateFolderPath",
       [](const std::wstring& p) { return CZVKString(p.c_str()).CreateFolderPath(); }},
  };
  for (const auto& way : ways) {
    for (const bool backslashes : {false, true}) {
      SCOPED_TRACE(std::string(way.how) + (backslashes ? " with '\\'" : " with '/'"));
      ScopedTempFolder folder;
      const std::wstring given = folder.Wide() + L"/one/two";
      const std::wstring path = backslashes ? WithBackslashes(given) : given;
      EXPECT_TRUE(way.create(path));
      EXPECT_TRUE(fs::is_directory(folder.Path() / "one" / "two"));
      EXPECT_FALSE(way.create(path));  // exists already
      // False also means that there was nothing to create, so a caller cannot read it as "the
      // folder is missing".
      EXPECT_FALSE(way.create(folder.Wide()));
      EXPECT_FALSE(way.create(L""));
      EXPECT_TRUE(way.create(path + L"/three/"));
      EXPECT_TRUE(fs::is_directory(folder.Path() / "one" / "two" / "three"));
    }
  }
  EXPECT_FALSE(ZVKCreateDirectoryPath(nullptr));
}

// A regular file cannot hold a folder, so the missing level below it cannot be made and the call
// reports failure.
TEST(ZVKFiles, CreateDirectoryPathFailsUnderAFile) {
  ScopedTempFolder folder;
  WriteFile(folder.Wide("file").c_str(), "x");
  EXPECT_FALSE(ZVKCreateDirectoryPath(folder.Wide("file/sub").c_str()));
}

TEST(ZVKFiles, ExtensionAndFolderPart) {
  // The extension follows the last dot of the last path component, so "archive.tar.gz" gives "gz",
  // while the dot in "/images.v2/frame" belongs to the folder and gives none. The folder part
  // keeps the separators it was given and drops the one before the name, except when that
  // separator is the root itself.
  const struct {
    const wchar_t* path;
    const wchar_t* extension;
    const wchar_t* folder;
  } cases[] = {
      {L"/images/frame0042.png", L"png", L"/images"},
      {L"C:\\images\\frame0042.png", L"png", L"C:\\images"},
      {L"/images.v2/frame", L"", L"/images.v2"},
      {L"images\\archive.tar.gz", L"gz", L"images"},
      // A bare name is in the current folder, "/top" in the root.
      {L"name.", L"", L"."},
      {L"ball.xml", L"xml", L"."},
      {L"/top", L"", L"/"},
      {L"\\top.csv", L"csv", L"\\"},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_STREQ(ZVKGetFileExtension(c.path).GetString(), c.extension);
    EXPECT_STREQ(ZVKGetFolderPart(c.path).GetString(), c.folder);
  }
}

// Working copies go to a temp folder of the case's own. Non-ASCII names are
// joined as wide text: the test's "C" locale cannot convert them through
// std::filesystem.
class ZVKTempFileCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before setenv runs, since the pointer from getenv may no
    // longer be valid after the variable changes.
    if (const char* tmp = std::getenv("TMPDIR")) m_savedTmp = tmp;
    setenv("TMPDIR", m_temp.Path().c_str(), 1);
  }
  // An unset variable is removed again rather than set to empty, so later tests see the
  // environment they would have had without this fixture.
  void TearDown() override {
    if (m_savedTmp)
      setenv("TMPDIR", m_savedTmp->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // Working files land in m_temp and the files under test in m_files. Keeping the two apart shows
  // on which side something was left behind.
  ScopedTempFolder m_temp{"temp"};
  ScopedTempFolder m_files{"files"};

 private:
  // Holds no value when TMPDIR was not set before the test.
  std::optional<std::string> m_savedTmp;
};

// An ASCII path needs no detour: the working path is the given path, nothing is copied, and the
// temp folder stays empty.
TEST_F(ZVKTempFileCopyTest, PlainAsciiPathIsTheFileItself) {
  const std::wstring path = m_files.Wide("plain.png");
  WriteFile(path.c_str(), "original");
  {
    // Even when asked to delete the working file, the given file stays.
    ZVKTempFileCopy copy(path.c_str(), false, true);
    EXPECT_STREQ(copy.WorkingPath().AsWide(), path.c_str());
    EXPECT_FALSE(copy.IsWorkingCopy());
  }
  EXPECT_EQ(ReadFile(path.c_str()), "original");
  EXPECT_TRUE(NamesIn(m_temp.Path()).empty());
  EXPECT_EQ(NamesIn(m_files.Path()), std::vector<std::string>{"plain.png"});
}

TEST_F(ZVKTempFileCopyTest, NonAsciiNameWorksThroughATemporaryFile) {
  // With copyIn false the working file is meant for output, and its content replaces the original
  // when the copy ends. With copyIn true it starts with the original's content and later changes
  // to it are dropped. deleteWorking decides only whether the working file survives, not whether
  // it is copied back.
  const struct {
    const char* what;
    bool copyIn, deleteWorking;
    const char* originalAfter;
    bool workingRemains;
  } cases[] = {
      {"made for writing", false, true, "written", false},
      {"made for writing, working file kept", false, false, "written", true},
      {"made for reading", true, true, "original", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = m_files.Wide() + L"/bild-\u00fc\u20ac.png";
    WriteFile(path.c_str(), "original");
    std::wstring working;
    {
      ZVKTempFileCopy copy(path.c_str(), c.copyIn, c.deleteWorking);
      // Saved outside the scope because the path is still needed after the copy object is gone.
      working = copy.WorkingPath().AsWide();
      EXPECT_TRUE(copy.IsWorkingCopy());
      // A search that may match only at position 0 is a starts-with test.
      EXPECT_EQ(working.rfind(m_temp.Wide(), 0), 0u) << "in the temp folder";
      EXPECT_TRUE(working.ends_with(L".tmp.png"));
      EXPECT_STREQ(copy.WorkingPath().AsWide(), working.c_str()) << "kept once made";
      if (c.copyIn) {
        EXPECT_EQ(ReadFile(working.c_str()), "original");
      }
      // Also done in the reading case, where the original must still read "original" afterwards;
      // this proves that nothing is copied back.
      WriteFile(working.c_str(), "written");
    }
    EXPECT_EQ(ReadFile(path.c_str()), c.originalAfter);
    EXPECT_EQ(fs::exists(fs::path(Narrow(working.c_str()))), c.workingRemains);
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(NamesIn(m_files.Path()).size(), 1u);
    // Clears the file that the second case keeps. In the other cases it is already gone, and
    // remove then just returns false.
    fs::remove(Narrow(working.c_str()));
  }
}

// The system's empty placeholder must never pass for a written working file.
TEST_F(ZVKTempFileCopyTest, UnwrittenWorkingCopyLeavesTheOriginal) {
  // The working name ends in ".tmp." plus the original's extension, so a name without an extension
  // leaves a bare dot at the end.
  const struct {
    const wchar_t* name;
    const wchar_t* workingEnd;
  } cases[] = {
      {L"bild-\u00fc.png", L".tmp.png"},
      {L"bild-\u00fc", L".tmp."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    const std::wstring path = m_files.Wide() + L"/" + c.name;
    WriteFile(path.c_str(), "original");
    {
      // Nothing is written to the working path before the scope ends. If the end of the copy took
      // the file's mere existence as output, the original would be replaced by an empty file.
      ZVKTempFileCopy copy(path.c_str(), false, true);
      EXPECT_TRUE(std::wstring(copy.WorkingPath().AsWide()).ends_with(c.workingEnd));
    }
    EXPECT_EQ(ReadFile(path.c_str()), "original");
  }
}

TEST_F(ZVKTempFileCopyTest, CopyBackIntoAMissingFolderCreatesIt) {
  // Neither "new" nor "deeper" exists yet, and the original does not either; a copy made for
  // writing needs none of them beforehand.
  const std::wstring path = m_files.Wide() + L"/new/deeper/\u00e9t\u00e9.png";
  {
    ZVKTempFileCopy copy(path.c_str(), false, true);
    WriteFile(copy.WorkingPath().AsWide(), "written");
  }
  EXPECT_EQ(ReadFile(path.c_str()), "written");
}

// Writes beyond a few bytes fail for the life of the scope, as on a full disk.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // once ignored, an oversized write fails with an error instead. Only the soft limit is lowered,
  // so the destructor can raise it again without special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undoes the steps in reverse: the limit goes up first, so the default signal action is never
  // back in force while files are still capped.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }

 private:
  rlimit m_saved;
  void (*m_savedHandler)(int);
};

TEST_F(ZVKTempFileCopyTest, FailedCopyBackKeepsTheOriginal) {
  const std::wstring path = m_files.Wide() + L"/bild-\u00fc.png";
  WriteFile(path.c_str(), "original");
  // The optional lets the test run the copy's destructor at a chosen moment, inside the scope of
  // the size limit.
  std::optional<ZVKTempFileCopy> copy(std::in_place, path.c_str(), false, true);
  // Written before the limit applies, so the working file is complete. Its 4096 bytes are far
  // above the 64 allowed later, which makes the copy back fail partway.
  WriteFile(copy->WorkingPath().AsWide(), std::string(4096, 'w'));
  {
    FileSizeLimit limit(64);
    copy.reset();  // finishes the copy while no file can grow past 64 bytes
  }
  EXPECT_EQ(ReadFile(path.c_str()), "original");
  // No partial file may remain beside the original. The expected name is spelled as the UTF-8
  // bytes of the u-umlaut.
  EXPECT_EQ(NamesIn(m_files.Path()), std::vector<std::string>{"bild-\xC3\xBC.png"});
}

TEST(ZVKTrailingDigits, SplitsTheFileTitle) {
  // Only the digits directly before the extension count: "a1b2" gives 2 and keeps "a1b" as its
  // name. The digit text and count keep leading zeros, so "0042" has count 4 and number 42. A
  // number too large for int stops at 2147483647, while its digits stay complete.
  const struct {
    const wchar_t* path;
    const wchar_t* digits;
    int count;
    int number;
    const wchar_t* name;
  } cases[] = {
      {L"/images/frame0042.png", L"0042", 4, 42, L"frame"},
      {L"C:\\images\\shot_7.tif", L"7", 1, 7, L"shot_"},
      {L"a1b2", L"2", 1, 2, L"a1b"},
      {L"frame.png", L"", 0, 0, L"frame"},
      {L"2013.png", L"", 0, 0, L"2013"},  // only digits: no number
      {L"/v2.images/name", L"", 0, 0, L"name"},
      {L"x99999999999.png", L"99999999999", 11, 2147483647, L"x"},
      {L"", L"", 0, 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_STREQ(ZVKTrailingDigits(c.path).AsWide(), c.digits);
    EXPECT_EQ(ZVKTrailingDigitCount(c.path), c.count);
    EXPECT_EQ(ZVKTrailingNumber(c.path), c.number);
    EXPECT_STREQ(ZVKNameWithoutNumber(c.path).AsWide(), c.name);
  }
}

class ZVKNumberedFileSequenceTest : public testing::Test {
 protected:
  // The png files form a run from 40 to 45. Below it, 39 exists only as a jpg; above it, 46 is
  // missing, which leaves 47 on its own.
  void SetUp() override {
    for (const char* name :
         {"frame0039.jpg", "frame0040.png", "frame0041.png", "frame0042.png", "frame0043.png",
          "frame0044.png", "frame0045.png", "frame0047.png", "lone7.png"})
      WriteFile(m_folder.Wide(name).c_str(), "x");
  }
  ScopedTempFolder m_folder;
};

TEST_F(ZVKNumberedFileSequenceTest, FindsTheRunAroundTheNumber) {
  // Any member must lead to the same run, whether it lies in the middle or at either end. From 42
  // the range reaches down to 40, as 39 has another extension, and up to 45, as 46 does not exist.
  for (const std::wstring& path :
       {m_folder.Wide("frame0042.png"), WithBackslashes(m_folder.Wide("frame0042.png")),
        m_folder.Wide("frame0040.png"), m_folder.Wide("frame0045.png")}) {
    SCOPED_TRACE(testing::PrintToString(path));
    const ZVKNumberedFileSequence sequence(path.c_str());
    int first = 0, last = 0;
    ASSERT_TRUE(sequence.FindRange(first, last));
    EXPECT_EQ(first, 40);
    EXPECT_EQ(last, 45);
    EXPECT_TRUE(sequence.IsSequence());
  }

  // A lone file is a run of one, with first equal to last, and still counts as a sequence.
  // frame0046.png does not, although both its neighbours exist, because the named file itself is
  // missing.
  int first = -1, last = -1;
  EXPECT_TRUE(
      ZVKNumberedFileSequence(m_folder.Wide("frame0047.png").c_str()).FindRange(first, last));
  EXPECT_EQ(first, 47);
  EXPECT_EQ(last, 47);
  EXPECT_TRUE(ZVKNumberedFileSequence(m_folder.Wide("lone7.png").c_str()).IsSequence());
  EXPECT_FALSE(ZVKNumberedFileSequence(m_folder.Wide("frame0046.png").c_str()).IsSequence());
  EXPECT_FALSE(ZVKNumberedFileSequence(L"").IsSequence());
}

TEST_F(ZVKNumberedFileSequenceTest, BuildsMemberNames) {
  const std::wstring folder = m_folder.Wide();
  const std::wstring zeros40(40, L'0');
  // The number is padded to the digit count of the given name: with four digits, 7 becomes 0007,
  // while 12345 is wider and keeps all its digits. The folder is joined with a slash even when the
  // given path used a backslash before the name.
  const struct {
    std::wstring path;
    int number;
    std::wstring expected;
    bool exists;
  } cases[] = {
      {folder + L"/frame0042.png", 7, folder + L"/frame0007.png", false},
      {folder + L"/frame0042.png", 12345, folder + L"/frame12345.png", false},
      {folder + L"/frame0042.png", 44, folder + L"/frame0044.png", true},
      {WithBackslashes(folder) + L"\\frame0042.png", 41,
       WithBackslashes(folder) + L"/frame0041.png", true},
      {L"frame0042.png", 7, L"frame0007.png", false},
      {L"/frame0042.png", 7, L"/frame0007.png", false},
      {L"frame0042", 7, L"frame0007", false},
      // The padding never grows past 40 zeros.
      {L"f" + std::wstring(60, L'0') + L"1.png", 2, L"f" + zeros40 + L"2.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    CZVKString built;
    // The result tells only whether the file exists. The name is built either way, so a caller can
    // also use it for a file yet to be written.
    EXPECT_EQ(ZVKNumberedFileSequence(c.path.c_str()).GetExistingFileName(c.number, built),
              c.exists);
    EXPECT_STREQ(built.AsWide(), c.expected.c_str());
  }
  CZVKString untouched(L"before");
  EXPECT_FALSE(ZVKNumberedFileSequence(L"").GetExistingFileName(1, untouched));
}

}  // namespace
