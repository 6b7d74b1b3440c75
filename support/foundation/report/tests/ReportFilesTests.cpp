/*
 * Checks the file helpers: name matching and naming, tree search, conditional and shell copies,
 * access probes, file signatures, file collections and shell item lists. Tests that need files lay
 * them out in a temporary folder of their own, so they do not depend on each other. Within a test
 * the order often matters, because a later check uses files that an earlier step wrote, moved or
 * made read-only.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"
#include "report/CZVKFileCollection.h"
#include "report/ZVKItemLists.h"
#include "report/ZVKReportFiles.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ReadFileBytes;
using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;

TEST(ReportFiles, WildcardMatch) {
  // The pattern has to cover the whole text, ignoring case. '*' may stand for nothing, but '?'
  // needs one character and does not accept a dot, so "report?txt" fails on "report.txt". In
  // "a*b*c" against "aXbYbc" the stars can take "X" and "Yb". "*.*" needs a real dot, unlike the
  // DOS habit of matching all names.
  const struct {
    const wchar_t* pattern;
    const wchar_t* text;
    bool match;
  } cases[] = {
      {L"*.txt", L"report.txt", true},   {L"*.txt", L"REPORT.TXT", true},
      {L"*.txt", L"report.txt1", false}, {L"report?txt", L"report.txt", false},
      {L"rep??t.*", L"report.txt", true}, {L"*", L"", true},
      {L"?", L"", false},                {L"a*b*c", L"aXbYbc", true},
      {L"a*b*c", L"aXbYbd", false},      {L"*.*", L"noext", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZVKWildcardMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

TEST(ReportFiles, UniqueNames) {
  ScopedTempFolder folder;
  for (const char* name : {"a.txt", "a (1).txt", "b (3).txt", "c", "d 12.log"})
    WriteFileBytes(folder.Wide(name), "x");
  // A number at the end of the stem is dropped, in brackets or bare, and counting starts again at
  // 1. "b (3).txt" therefore becomes "b (1).txt", which is free, while "a (1).txt" goes to "a" and
  // finds 1 taken, so 2 is used.
  const struct {
    const char* path;
    const char* unique;
  } cases[] = {
      {"a.txt", "a (2).txt"},       // "a (1).txt" is taken
      {"a (1).txt", "a (2).txt"},   // the number is trimmed first
      {"b (3).txt", "b (1).txt"},
      {"c", "c (1)"},               // no extension
      {"d 12.log", "d (1).log"},
      {"missing.txt", "missing.txt"},  // no such file: unchanged
  };
  for (const auto& c : cases) {
    // Both variants must give the same name in turn, which also shows that neither creates the
    // file: if the first did, the second would move on to the next number.
    const std::wstring expected = folder.Wide(c.unique);
    EXPECT_STREQ(ZVKMakeUniqueFileName(folder.Wide(c.path).c_str()).GetString(), expected.c_str());
    EXPECT_STREQ(ZVKUniqueFileName(folder.Wide(c.path).c_str()).AsWide(), expected.c_str());
  }
}

TEST(ReportFiles, NamesAndPaths) {
  EXPECT_STREQ(ZVKDriveLetter(L"C:\\x").AsWide(), L"C");
  EXPECT_STREQ(ZVKDriveLetter(L"/x").AsWide(), L"");
  EXPECT_STREQ(ZVKDriveLetter(L"").AsWide(), L"");
  // Each of the nine characters Windows forbids in names turns into one underscore, so the length
  // stays the same.
  EXPECT_STREQ(ZVKMakeValidFileName(L"a\\b:c*d?e\"f<g>h|i/j").AsWide(), L"a_b_c_d_e_f_g_h_i_j");
  EXPECT_STREQ(ZVKMakeValidFileNameCString(L"ok.txt").GetString(), L"ok.txt");
  EXPECT_TRUE(ZVKPathIsUNC(L"\\\\server\\share"));
  EXPECT_FALSE(ZVKPathIsUNC(L"/home/x"));
  // A trailing '/' is removed as well, despite the name.
  EXPECT_STREQ(ZVKPathWithoutTrailingBackslashCString(L"/tmp/x/").GetString(), L"/tmp/x");
}

TEST(ReportFiles, FindFileInTree) {
  ScopedTempFolder folder;
  fs::create_directories(folder.Path() / "one" / "two");
  fs::create_directories(folder.Path() / ".hidden");
  WriteFileBytes(folder.Wide("one/two/deep.txt"), "x");
  WriteFileBytes(folder.Wide(".hidden/secret.txt"), "x");
  WriteFileBytes(folder.Wide("one/pic.png"), "x");
  CZVKSemicolonDelimitedString extensions;
  extensions.SetText(L"jpg;png");
  const struct {
    const wchar_t* name;
    const CZVKDelimitedString* extensions;
    int depth;
    int found;
    const char* at;
  } cases[] = {
      {L"deep.txt", nullptr, 2, 1, "one/two/deep.txt"},
      {L"deep.txt", nullptr, 1, 0, nullptr},  // two levels down
      {L"deep.txt", nullptr, -1, 0, nullptr},
      {L"secret.txt", nullptr, 5, 0, nullptr},  // folders starting with '.' are skipped
      {L"pic.bmp", &extensions, 1, 1, "one/pic.png"},
      {L"pic.bmp", nullptr, 1, 0, nullptr},
  };
  const std::wstring root = folder.Path().wstring();
  for (const auto& c : cases) {
    CZVKString out;
    EXPECT_EQ(ZVKFindFileInTree(root.c_str(), c.name, out, c.extensions, c.depth), c.found)
        << c.name << " " << c.depth;
    out.ReplaceChar(L'\\', L'/');  // the platform reads either separator
    if (c.found) {
      // Compares the files themselves, so a different spelling of the same path still passes.
      EXPECT_TRUE(fs::equivalent(fs::path(out.AsNarrow()), folder.Path() / c.at));
    }
  }
}

TEST(ReportFiles, CopyIfNewerAndShellCopies) {
  ScopedTempFolder folder;
  const std::wstring source = folder.Wide("source.txt");
  const std::wstring target = folder.Wide("target.txt");
  EXPECT_FALSE(ZVKCopyIfNewer(source.c_str(), target.c_str()));  // no source
  WriteFileBytes(source, "new");
  EXPECT_TRUE(ZVKCopyIfNewer(source.c_str(), target.c_str()));  // no target
  EXPECT_EQ(ReadFileBytes(target), "new");
  // Different contents show whether a copy took place. The times are set by hand because two quick
  // writes may get the same time, and equal times must not cause a copy.
  WriteFileBytes(target, "kept");
  fs::last_write_time(fs::path(target), fs::last_write_time(fs::path(source)));
  EXPECT_FALSE(ZVKCopyIfNewer(source.c_str(), target.c_str()));  // not later
  fs::last_write_time(fs::path(source), fs::last_write_time(fs::path(target)) + std::chrono::seconds(5));
  EXPECT_TRUE(ZVKCopyIfNewer(source.c_str(), target.c_str()));
  EXPECT_EQ(ReadFileBytes(target), "new");

  // The folder "sub" does not exist yet; the copy has to create it.
  EXPECT_TRUE(ZVKShellCopyFile(source.c_str(), folder.Wide("sub/copy.txt").c_str()));
  EXPECT_EQ(ReadFileBytes(folder.Wide("sub/copy.txt")), "new");
  // The move removes the source, which the failing copy below depends on.
  EXPECT_TRUE(ZVKShellMoveFile(source.c_str(), folder.Wide("moved.txt").c_str()));
  EXPECT_FALSE(fs::exists(fs::path(source)));
  EXPECT_FALSE(ZVKShellCopyFile(source.c_str(), target.c_str()));  // source gone
  EXPECT_FALSE(ZVKShellMoveFile(folder.Wide("sub").c_str(), target.c_str()));  // a folder
}

TEST(ReportFiles, ReadOnlyFoldersAndLockedFiles) {
  ScopedTempFolder folder;
  fs::create_directories(folder.Path() / "ro");
  WriteFileBytes(folder.Wide("file.txt"), "x");
  // 0 means a file can be written in the folder. 1 covers all else tried here, including a missing
  // folder, a path to a file and an empty path.
  EXPECT_EQ(ZVKIsFolderReadOnly(folder.Wide().c_str()), 0);
  EXPECT_EQ(ZVKIsFolderReadOnly((folder.Wide() + L"//").c_str()), 0);
  // The probe leaves nothing behind, and a file of any name, one the probe
  // once used among them, stays as it was.
  WriteFileBytes(folder.Wide("ZVK_test_write_file_name.testingtesting"), "the user's");
  EXPECT_EQ(ZVKIsFolderReadOnly(folder.Wide().c_str()), 0);
  EXPECT_EQ(ReadFileBytes(folder.Wide("ZVK_test_write_file_name.testingtesting")), "the user's");
  // The three entries are "ro", "file.txt" and the file written just above.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
  EXPECT_EQ(ZVKIsFolderReadOnly(folder.Wide("missing").c_str()), 1);
  EXPECT_EQ(ZVKIsFolderReadOnly(folder.Wide("file.txt").c_str()), 1);
  EXPECT_EQ(ZVKIsFolderReadOnly(L""), 1);
  // Without the owner's write bit an ordinary user cannot create files in the folder.
  fs::permissions(folder.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(ZVKIsFolderReadOnly(folder.Wide("ro").c_str()), 1);
    fs::permissions(folder.Path() / "file.txt", fs::perms::owner_read);
    // With true the file is tested for writing, so read-only counts as locked; with false, below,
    // the same file gives 0.
    EXPECT_EQ(ZVKIsFileLocked(folder.Wide("file.txt").c_str(), true), 1);
  }
  EXPECT_EQ(ZVKIsFileLocked(folder.Wide("file.txt").c_str(), false), 0);
  EXPECT_EQ(ZVKIsFileLocked(folder.Wide("missing").c_str(), false), 0);
}

TEST(ReportFiles, FileSignatures) {
  ScopedTempFolder folder;
  // The explicit length is needed because the text holds a zero byte, where the string would
  // otherwise end. The segment length 0x0004 counts its own two bytes and "xx", so the next marker
  // starts at offset 8, where the rows append theirs.
  const std::string jfif = std::string("\xFF\xD8\xFF\xE0\x00\x04xx", 8);
  // The signature has ten characters: after 39 spaces it ends at byte 49 and is found, after 41 it
  // would end at 51 and is not.
  const struct {
    std::string bytes;
    bool radiance;
    bool jpeg;
    bool flag;
  } cases[] = {
      {"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", true, false, false},
      {std::string(39, ' ') + "#?RADIANCE", true, false, false},
      {std::string(41, ' ') + "#?RADIANCE", false, false, false},  // past the first 50 bytes
      {jfif + "\xFF\xEE", false, true, true},
      {jfif + "\xFF\xDB", false, false, false},
      {jfif + "\xFF\xC0", false, true, false},
      {std::string("\xFF\xD8\xFF\xE1\x00\x04xx\xFF\xEE", 10), false, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::wstring path = folder.Wide("f" + std::to_string(n++));
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ZVKIsRadianceFile(path.c_str()), c.radiance) << n;
    // Starting from the opposite value makes a flag that was never set fail the check. It is
    // compared only when the test succeeds.
    bool flag = !c.flag;
    EXPECT_EQ(ZVKJpegSegmentTest(path.c_str(), flag), c.jpeg) << n;
    if (c.jpeg) {
      EXPECT_EQ(flag, c.flag) << n;
    }
  }
}

TEST(ReportFiles, CollectionsOfFiles) {
  ScopedTempFolder folder;
  fs::create_directories(folder.Path() / "sub");
  WriteFileBytes(folder.Wide("a.txt"), std::string(1024 * 1024, 'x'));
  WriteFileBytes(folder.Wide("b.log"), "x");
  WriteFileBytes(folder.Wide("sub/A.TXT"), std::string(1024 * 1024, 'y'));
  // An hour's difference makes the oldest file certain, whatever order the two were written in.
  fs::last_write_time(folder.Path() / "sub" / "A.TXT",
                      fs::last_write_time(folder.Path() / "a.txt") - std::chrono::hours(1));

  CZVKFileCollection flat(folder.Wide().c_str(), L"*.txt", true, false);
  EXPECT_EQ(flat.Count(), 1);
  CZVKFileCollection deep(folder.Wide().c_str(), L"*.txt", true, true);
  EXPECT_EQ(deep.Count(), 2);
  // Two files of 1024 x 1024 bytes each give 2.0.
  EXPECT_NEAR(deep.TotalSizeMiB(), 2.0, 1e-9);
  CString oldest;
  ASSERT_TRUE(deep.Oldest(oldest));
  EXPECT_NE(std::wstring(oldest.GetString()).find(L"A.TXT"), std::wstring::npos);
  deep.RemoveDuplicates();  // a.txt and A.TXT share a name ignoring case
  EXPECT_EQ(deep.Count(), 1);

  CZVKFileCollection list;
  EXPECT_FALSE(list.Oldest(oldest));
  EXPECT_TRUE(list.Add(L"/no/such/file"));  // without the keep-data flag: no test
  EXPECT_TRUE(list.Add(folder.Wide("b.log").c_str()));
  // Paths are compared ignoring case. The second call fails because the entry has already gone.
  EXPECT_TRUE(list.Remove(L"/NO/SUCH/FILE"));
  EXPECT_FALSE(list.Remove(L"/no/such/file"));
  // No file matches this pattern, so the collection starts empty and a refused Add leaves the
  // count at 0.
  CZVKFileCollection keeping(folder.Wide().c_str(), L"none", true, false);
  EXPECT_FALSE(keeping.Add(L"/no/such/file"));
  EXPECT_EQ(keeping.Count(), 0);

  // Dropped names, wide and ANSI, walked from the last added back.
  for (bool wide : {true, false}) {
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES header{};
    // The names start this many bytes from the beginning of the block, directly behind the header.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = wide;
    std::memcpy(block.data(), &header, sizeof header);
    // Each name ends with a zero character, and the empty last one adds the extra zero that closes
    // the list.
    for (const wchar_t* name : {L"/x/one", L"/x/two", L""}) {
      if (wide) {
        std::wstring text(name);
        text.push_back(L'\0');
        block.append(reinterpret_cast<const char*>(text.c_str()), text.size() * sizeof(wchar_t));
      } else {
        block.append(CZVKString(name).AsNarrow());
        block.push_back('\0');
      }
    }
    CZVKFileCollection dropped(reinterpret_cast<const DROPFILES*>(block.data()));
    EXPECT_EQ(dropped.Count(), 2);
    CString path;
    // The overloads of Next share one position: the call with a char buffer goes on to "/x/one",
    // and after that each kind of buffer gets false.
    EXPECT_TRUE(dropped.Next(path));
    EXPECT_STREQ(path.GetString(), L"/x/two");
    char narrow[MAX_PATH];
    EXPECT_TRUE(dropped.Next(narrow));
    EXPECT_STREQ(narrow, "/x/one");
    wchar_t buffer[MAX_PATH];
    EXPECT_FALSE(dropped.Next(buffer));
    EXPECT_FALSE(dropped.Next(path));
    EXPECT_TRUE(path.IsEmpty());
  }
}

// A null list, or one without a path, gives "<null>", so a failed comparison prints something
// readable instead of crashing.
std::wstring PathOf(PCIDLIST_ABSOLUTE list) {
  wchar_t path[MAX_PATH] = {};
  return list != nullptr && SHGetPathFromIDListW(list, path) ? path : L"<null>";
}

TEST(ReportFiles, ItemLists) {
  ScopedTempFolder folder;
  fs::create_directories(folder.Path() / "one" / "two");
  const std::wstring path = folder.Wide("one/two");
  PIDLIST_ABSOLUTE list = ZVKParseDisplayName(path.c_str());
  ASSERT_NE(list, nullptr);
  // An absolute path gives one item per component, so the slashes count the items: "/a/one/two"
  // would have 3.
  const int count = static_cast<int>(std::count(path.begin(), path.end(), L'/'));
  EXPECT_EQ(ZVKItemListCount(list), count);
  // The parent is a list of its own: the original still yields "two" as its last item afterwards.
  PIDLIST_ABSOLUTE parent = ZVKItemListParent(list);
  EXPECT_EQ(PathOf(parent), folder.Wide("one"));
  PIDLIST_ABSOLUTE last = ZVKItemListItem(list, count - 1);
  EXPECT_EQ(PathOf(last), L"two");
  PIDLIST_ABSOLUTE middle = ZVKItemListItem(list, count - 2);
  EXPECT_EQ(PathOf(middle), L"one");
  // Indexes run from 0 to count - 1; one past the end gives null.
  EXPECT_EQ(ZVKItemListItem(list, count), nullptr);
  EXPECT_EQ(ZVKItemListAttributes(list), SFGAO_FILESYSTEM | SFGAO_FOLDER);
  EXPECT_FALSE(ZVKIsDesktopItemList(list));
  PIDLIST_ABSOLUTE desktop = ZVKDesktopItemList();
  EXPECT_TRUE(ZVKIsDesktopItemList(desktop));
  // The desktop is the empty list, whereas "/" below is a list of one item.
  EXPECT_EQ(ZVKItemListCount(desktop), 0);
  PIDLIST_ABSOLUTE root = ZVKParseDisplayName(L"/");
  EXPECT_EQ(ZVKItemListCount(root), 1);
  PIDLIST_ABSOLUTE top = ZVKParseDisplayName(L"/tmp");
  PIDLIST_ABSOLUTE above = ZVKItemListParent(top);  // "/tmp" is one item: the desktop
  EXPECT_TRUE(ZVKIsDesktopItemList(above));
  EXPECT_EQ(ZVKParseDisplayName(folder.Wide("missing").c_str()), nullptr);
  // The test owns each list it was given, including parents and single items, and frees them one
  // by one.
  for (PIDLIST_ABSOLUTE each : {list, parent, last, middle, desktop, root, top, above}) ZVKFreeItemList(each);
}

}  // namespace
