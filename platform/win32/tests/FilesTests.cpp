/*
 * Checks the Win32 file calls against a real POSIX file system: temporary names, attributes,
 * copying, moving, finding, opening, sharing and reading, and the helpers that replace a file on
 * saving. Tests typically build their files with standard or POSIX calls, make the Win32 call, and
 * then compare its answer and last error with what the standard or POSIX calls find on disk. That
 * second view matters, since a wrong call could otherwise confirm itself. Tables of cases state
 * the rules, often with a fresh temporary folder for each case. The umask and TMPDIR belong to the
 * whole process, so tests that change them put the old value back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "win32/Errors.h"
#include "win32/Files.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

// The tables keep error codes as LONG while GetLastError returns a DWORD; the cast keeps both
// sides of a comparison unsigned.
DWORD Code(LONG error) { return static_cast<DWORD>(error); }

// An existing file is emptied first but keeps its permissions. The stream is a temporary, so the
// content is written and the file closed when the statement ends, before the next call looks at
// it.
void MakeFile(const fs::path& path, const std::string& content = "") {
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces all permission bits, so whatever the file had before is lost, not only its write bits.
void MakeReadOnly(const fs::path& path) { ::chmod(path.c_str(), 0444); }

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// leaves the zeroed structure, so a missing file shows as mode 0.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// One tick is 100 nanoseconds.
ULONGLONG Ticks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// 1970-01-01 in FILETIME ticks.
constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ULL;

// Gives the names directly in the folder, without "." and "..". Comparing the whole set also
// reveals a leftover temporary file, which a check of single names would miss.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Sets an environment variable for one case and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable for the case.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv may reuse the storage that getenv points into.
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  // Empty when the variable was not set at all, which is different from being set to "". The
  // destructor needs this to choose between unsetting and restoring.
  std::optional<std::string> old_;
};

// ----- Temp folder and temp file names ---------------------------------------

TEST(FilesTempPath, FollowsTmpdirWithTrailingSlash) {
  const struct {
    const char* tmpdir;
    const wchar_t* expected;
  } cases[] = {
      {"/var/scratch", L"/var/scratch/"},
      {"/var/scratch/", L"/var/scratch/"},
      {"", L"/tmp/"},
      {nullptr, L"/tmp/"},
  };
  // Exactly one slash ends the answer, whether or not TMPDIR has one, and an empty TMPDIR counts
  // as unset. The returned length leaves out the terminator.
  for (const auto& c : cases) {
    ScopedEnv env("TMPDIR", c.tmpdir);
    const std::wstring expected = c.expected;
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(expected.size(), GetTempPathW(MAX_PATH, buffer)) << c.expected;
    EXPECT_EQ(expected, buffer);
  }
}

TEST(FilesTempPath, SmallBufferGetsSizeNeededAndStaysUntouched) {
  ScopedEnv env("TMPDIR", "/var/scratch");
  const DWORD needed = 14;  // "/var/scratch/" and the terminator
  WCHAR buffer[needed];
  // Filled with a visible character so that even a partial write into the short buffer is noticed.
  std::fill(std::begin(buffer), std::end(buffer), L'x');
  // One character too few: the answer is 14, with the terminator counted. On success the same call
  // returns 13, without it, so a caller knows the path fitted when the result is below the size it
  // passed.
  EXPECT_EQ(needed, GetTempPathW(needed - 1, buffer));
  EXPECT_EQ(std::wstring(needed, L'x'), std::wstring(buffer, needed));
  EXPECT_EQ(needed, GetTempPathW(0, nullptr));
  EXPECT_EQ(needed - 1, GetTempPathW(needed, buffer));
  EXPECT_STREQ(L"/var/scratch/", buffer);
}

TEST(FilesTempFileName, GivenNumberOnlyBuildsTheName) {
  ScopedTempFolder folder("tempname");
  const std::wstring base = folder.Wide();
  const struct {
    std::wstring path;
    const wchar_t* prefix;
    UINT unique;
    std::wstring expected;
  } cases[] = {
      {base, L"pre", 0x1A2B, base + L"/pre1A2B.tmp"},
      {base + L"/", L"prefix", 0xF, base + L"/preF.tmp"},
      {base + L"\\", L"ab", 0x12345, base + L"\\ab2345.tmp"},
      {base, L"", 0xABCDE00F, base + L"/E00F.tmp"},
  };
  // The name takes at most three characters of the prefix and the low 16 bits of the number in
  // upper-case hex without leading zeros; a separator already at the end of the path is not
  // doubled.
  for (const auto& c : cases) {
    WCHAR name[MAX_PATH] = {};
    // The whole number is returned although the name holds only its low half: 0x12345 comes back
    // for "ab2345.tmp".
    EXPECT_EQ(c.unique, GetTempFileNameW(c.path.c_str(), c.prefix, c.unique, name)) << c.expected;
    EXPECT_EQ(c.expected, name);
  }
  // With a number given the name is only composed and no file is created.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(FilesTempFileName, UniqueNamesAreDistinctNewFiles) {
  ScopedTempFolder folder("tempname");
  std::set<UINT> numbers;
  for (int i = 0; i < 200; ++i) {
    WCHAR name[MAX_PATH] = {};
    // Zero asks the call to choose a number and to create the file, which reserves the name
    // against the next call.
    const UINT number = GetTempFileNameW(folder.Wide().c_str(), L"orvex", 0, name);
    ASSERT_NE(0u, number);
    EXPECT_LE(number, 0xFFFFu);
    EXPECT_TRUE(numbers.insert(number).second) << number;
    WCHAR expected[MAX_PATH] = {};
    // The returned number must lead back to the same name. It is not zero, so this second call
    // creates nothing, and "orv" is what remains of the longer prefix.
    GetTempFileNameW(folder.Wide().c_str(), L"orv", number, expected);
    EXPECT_STREQ(expected, name);
  }
  EXPECT_EQ(200u, Listing(folder.Path()).size());
  for (const auto& entry : fs::directory_iterator(folder.Path())) EXPECT_EQ(0u, entry.file_size());
}

TEST(FilesTempFileName, FailsWithoutAFolderOrRoomForTheName) {
  ScopedTempFolder folder("tempname");
  MakeFile(folder.Path() / "file");
  // 240 letters on top of the temporary folder's own path leave no room within MAX_PATH for the
  // file name.
  const std::wstring longFolder = folder.Wide() + L"/" + std::wstring(MAX_PATH - 20, L'd');
  const struct {
    std::wstring path;
    UINT unique;
    LONG error;
  } cases[] = {
      {folder.Wide("missing"), 0, ERROR_DIRECTORY},
      {folder.Wide("file"), 0, ERROR_DIRECTORY},
      {longFolder, 0, ERROR_FILENAME_EXCED_RANGE},
      {longFolder, 0xFFFF, ERROR_FILENAME_EXCED_RANGE},
  };
  // The long folder does not exist either, yet the length error is expected, so length is judged
  // before the folder. It also applies with a given number, where no file would be created.
  for (const auto& c : cases) {
    WCHAR name[MAX_PATH] = {};
    SetLastError(0);
    EXPECT_EQ(0u, GetTempFileNameW(c.path.c_str(), L"pre", c.unique, name));
    EXPECT_EQ(Code(c.error), GetLastError());
  }
  // None of the failed calls may leave a file behind.
  EXPECT_EQ(std::set<std::string>{"file"}, Listing(folder.Path()));
}

// ----- Attributes -------------------------------------------------------------

class FilesAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFile(folder_.Path() / "file", "content");
    MakeFile(folder_.Path() / ".hidden");
    MakeFile(folder_.Path() / "readonly");
    // Write access goes last, once the file has been created.
    MakeReadOnly(folder_.Path() / "readonly");
    fs::create_directory(folder_.Path() / "dir");
    fs::create_directory(folder_.Path() / ".hiddendir");
  }
  ScopedTempFolder folder_{"attributes"};
};

TEST_F(FilesAttributes, ReportsKindReadOnlyAndHidden) {
  const struct {
    const char* path;
    DWORD attributes;
    LONG error;
  } cases[] = {
      {"file", FILE_ATTRIBUTE_ARCHIVE, 0},
      {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0},
      {"readonly", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
      {"dir", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"dir/", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"dir\\.", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"dir/..", FILE_ATTRIBUTE_DIRECTORY, 0},
      {".hiddendir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0},
      {"missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"missing/file", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"file/inner", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  // A missing last part gives ERROR_FILE_NOT_FOUND, while a missing folder or a plain file on the
  // way gives ERROR_PATH_NOT_FOUND. A leading dot means hidden, except in "." and ".." themselves:
  // "dir\\." and "dir/.." are plain folders. Both separators work, and a slash at the end of a
  // folder does no harm.
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.attributes, GetFileAttributesW(folder_.Wide(c.path).c_str())) << c.path;
    EXPECT_EQ(Code(c.error), GetLastError()) << c.path;
  }
}

TEST_F(FilesAttributes, ExtendedDataSplitsSizeAndCarriesTimes) {
  const fs::path big = folder_.Path() / "big";
  MakeFile(big);
  // Four gigabytes and three bytes split into a high half of 1 and a low half of 3. Being sparse,
  // the file needs hardly any disk space.
  fs::resize_file(big, (1ULL << 32) + 3);                       // sparse
  const timespec times[2] = {{1600000000, 123456789}, {0, 0}};  // access, write
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, big.c_str(), times, 0));

  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(folder_.Wide("big").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, data.dwFileAttributes);
  EXPECT_EQ(1u, data.nFileSizeHigh);
  EXPECT_EQ(3u, data.nFileSizeLow);
  EXPECT_EQ(kUnixEpochTicks, Ticks(data.ftLastWriteTime));
  // The file was made just now, yet its creation time is expected to equal the write time set to
  // 1970.
  EXPECT_EQ(kUnixEpochTicks, Ticks(data.ftCreationTime));
  // The 123456789 nanoseconds become 1234567 ticks; the last 89 nanoseconds are cut off.
  EXPECT_EQ(kUnixEpochTicks + 1600000000ULL * 10000000ULL + 1234567ULL,
            Ticks(data.ftLastAccessTime));

  ASSERT_TRUE(GetFileAttributesExW(folder_.Wide("dir").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_DIRECTORY}, data.dwFileAttributes);
  // The structure still holds 1 and 3 from the big file, so a folder has to overwrite both halves
  // with zero.
  EXPECT_EQ(0u, data.nFileSizeHigh);
  EXPECT_EQ(0u, data.nFileSizeLow);

  EXPECT_FALSE(GetFileAttributesExW(folder_.Wide("missing").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(Code(ERROR_FILE_NOT_FOUND), GetLastError());
  // An unknown information level is refused even for a file that exists.
  EXPECT_FALSE(GetFileAttributesExW(folder_.Wide("big").c_str(), GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(FilesAttributes, ReadOnlyRoundTripFollowsUmask) {
  const struct {
    mode_t umask;
    mode_t writable;
  } cases[] = {{022, 0644}, {002, 0664}, {077, 0644}, {0, 0666}};
  const fs::path file = folder_.Path() / "file";
  const std::wstring wide = folder_.Wide("file");
  // Clearing the read-only attribute adds write permission only where the umask leaves it: 022
  // adds 0200 to 0444 and gives 0644, 002 adds 0220 and gives 0664. The read bits stay, so even
  // 077 ends at 0644 and not at 0600.
  for (const auto& c : cases) {
    ::chmod(file.c_str(), 0644);
    // The umask holds for the whole process and is put back at the end of each round.
    const mode_t old = ::umask(c.umask);
    EXPECT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(0444u, ModeOf(file));
    EXPECT_EQ(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesW(wide.c_str()));
    EXPECT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(c.writable, ModeOf(file)) << std::oct << c.umask;
    // FILE_ATTRIBUTE_NORMAL is a request to clear attributes; a plain file still reports the
    // archive attribute afterwards.
    EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, GetFileAttributesW(wide.c_str()));
    ::umask(old);
  }
  EXPECT_FALSE(SetFileAttributesW(folder_.Wide("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Code(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(FilesAttributes, ReadOnlyFileCannotBeDeletedReplacedOrWritten) {
  const fs::path locked = folder_.Path() / "readonly";
  MakeFile(folder_.Path() / "other", "other");
  ::chmod(locked.c_str(), 0644);
  // SetUp left this file read-only, so it is made writable for this line and locked again after
  // it.
  MakeFile(locked, "keep");
  MakeReadOnly(locked);
  const std::wstring lockedW = folder_.Wide("readonly");
  const std::wstring otherW = folder_.Wide("other");
  // The handle is closed at once, so no case leaves the file open and turns the next refusal into
  // a sharing violation.
  const auto open = [&](DWORD access, DWORD disposition) {
    HANDLE h = CreateFileW(lockedW.c_str(), access, 0, nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
  };
  const struct {
    const char* what;
    std::function<BOOL()> call;
  } denied[] = {
      {"DeleteFile", [&] { return DeleteFileW(lockedW.c_str()); }},
      {"CopyFile onto", [&] { return CopyFileW(otherW.c_str(), lockedW.c_str(), FALSE); }},
      {"MoveFileEx onto",
       [&] { return MoveFileExW(otherW.c_str(), lockedW.c_str(), MOVEFILE_REPLACE_EXISTING); }},
      {"open for writing", [&] { return open(GENERIC_WRITE, OPEN_EXISTING); }},
      {"open read-write", [&] { return open(GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS); }},
      {"CREATE_ALWAYS", [&] { return open(GENERIC_WRITE, CREATE_ALWAYS); }},
      {"TRUNCATE_EXISTING", [&] { return open(GENERIC_WRITE, TRUNCATE_EXISTING); }},
  };
  // The content is compared after every call because an error code alone is not enough:
  // CREATE_ALWAYS or TRUNCATE_EXISTING could empty the file first and refuse afterwards. The
  // source of a refused copy or move must survive as well.
  for (const auto& c : denied) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(Code(ERROR_ACCESS_DENIED), GetLastError()) << c.what;
    EXPECT_EQ("keep", ReadText(locked)) << c.what;
    EXPECT_EQ("other", ReadText(folder_.Path() / "other")) << c.what;
  }

  EXPECT_TRUE(open(GENERIC_READ, OPEN_EXISTING));
  // Renaming a read-only file is no change to it.
  const std::wstring movedW = folder_.Wide("moved");
  ASSERT_TRUE(MoveFileExW(lockedW.c_str(), movedW.c_str(), 0));
  EXPECT_TRUE(GetFileAttributesW(movedW.c_str()) & FILE_ATTRIBUTE_READONLY);
  // The attribute moved along with the file, so it has to be cleared before the delete can
  // succeed.
  ASSERT_TRUE(SetFileAttributesW(movedW.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(movedW.c_str()));
}

// ----- Folders and deleting ---------------------------------------------------

TEST(FilesFolders, CreateRemoveAndDeleteAsOnWindows) {
  enum Op { Create, Remove, Delete };
  const struct {
    Op op;
    const char* path;
    LONG error;
  } cases[] = {
      {Create, "new", 0},
      {Create, "dir", ERROR_ALREADY_EXISTS},
      {Create, "file", ERROR_ALREADY_EXISTS},
      {Create, "missing/new", ERROR_PATH_NOT_FOUND},
      {Create, "file/new", ERROR_PATH_NOT_FOUND},
      {Remove, "dir", 0},
      {Remove, "full", ERROR_DIR_NOT_EMPTY},
      {Remove, "missing", ERROR_FILE_NOT_FOUND},
      {Remove, "missing/dir", ERROR_PATH_NOT_FOUND},
      {Remove, "file", ERROR_DIRECTORY},
      {Delete, "file", 0},
      {Delete, "missing", ERROR_FILE_NOT_FOUND},
      {Delete, "missing/file", ERROR_PATH_NOT_FOUND},
      {Delete, "dir", ERROR_ACCESS_DENIED},
  };
  // Each case starts from the same fresh folder, since a successful one removes or adds an entry
  // that others rely on. Removing a file as a folder gives ERROR_DIRECTORY, deleting a folder as a
  // file gives ERROR_ACCESS_DENIED, and a plain file used as a parent counts as a missing path.
  for (const auto& c : cases) {
    ScopedTempFolder folder("folders");
    fs::create_directory(folder.Path() / "dir");
    fs::create_directory(folder.Path() / "full");
    MakeFile(folder.Path() / "full" / "inside");
    MakeFile(folder.Path() / "file");
    const std::wstring path = folder.Wide(c.path);
    SetLastError(0);
    const BOOL ok = c.op == Create   ? CreateDirectoryW(path.c_str(), nullptr)
                    : c.op == Remove ? RemoveDirectoryW(path.c_str())
                                     : DeleteFileW(path.c_str());
    EXPECT_EQ(c.error == 0, ok != FALSE) << c.op << " " << c.path;
    // Successful calls are expected to leave the last error at the 0 set above.
    EXPECT_EQ(Code(c.error), GetLastError()) << c.op << " " << c.path;
    if (c.error == 0) {
      // After a success the path is a folder if it was created and is gone otherwise; the two
      // checks together also catch an entry of the wrong kind.
      EXPECT_EQ(c.op == Create, fs::is_directory(folder.Path() / c.path)) << c.path;
      EXPECT_EQ(c.op == Create, fs::exists(folder.Path() / c.path)) << c.path;
    }
  }
}

// ----- Copying and moving -----------------------------------------------------

TEST(FilesCopy, CopiesBytesPermissionsAndWriteTime) {
  ScopedTempFolder folder("copy");
  std::string content;
  // 7 and 256 have no common factor, so all 256 byte values appear in every run of 256, null and
  // line ends included. Text conversion or stopping at a null would show.
  for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i * 7 % 256));
  const fs::path source = folder.Path() / "source";
  MakeFile(source, content);
  ::chmod(source.c_str(), 0640);
  // UTIME_OMIT leaves the access time alone; only the write time is set.
  const timespec times[2] = {{UTIME_OMIT, 0}, {1500000000, 987654321}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, source.c_str(), times, 0));

  ASSERT_TRUE(CopyFileW(folder.Wide("source").c_str(), folder.Wide("target").c_str(), TRUE));
  const fs::path target = folder.Path() / "target";
  EXPECT_EQ(content, ReadText(target));
  EXPECT_EQ(0640u, ModeOf(target));
  struct stat st {};
  ::stat(target.c_str(), &st);
  EXPECT_EQ(1500000000, st.st_mtim.tv_sec);
  // All nine digits must survive. Passing the time through 100 nanosecond ticks would end in 300
  // instead of 321.
  EXPECT_EQ(987654321, st.st_mtim.tv_nsec);

  // A read-only source gives a read-only copy.
  MakeReadOnly(source);
  ASSERT_TRUE(CopyFileW(folder.Wide("source").c_str(), folder.Wide("copy2").c_str(), TRUE));
  EXPECT_EQ(0444u, ModeOf(folder.Path() / "copy2"));
  // The listing shows that copying leaves no temporary file beside its targets.
  EXPECT_EQ((std::set<std::string>{"source", "target", "copy2"}), Listing(folder.Path()));
}

TEST(FilesCopy, ExistingTargetFailsOnlyWhenAsked) {
  ScopedTempFolder folder("copy");
  MakeFile(folder.Path() / "source", "new");
  MakeFile(folder.Path() / "target", "old");
  const std::wstring source = folder.Wide("source"), target = folder.Wide("target");
  // The last argument TRUE forbids replacing. The copy reports ERROR_FILE_EXISTS here, whereas a
  // move onto an existing file reports ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFileW(source.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(Code(ERROR_FILE_EXISTS), GetLastError());
  EXPECT_EQ("old", ReadText(folder.Path() / "target"));
  EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ("new", ReadText(folder.Path() / "target"));
  EXPECT_EQ((std::set<std::string>{"source", "target"}), Listing(folder.Path()));
}

TEST(FilesCopy, ErrorsLeaveNoTrace) {
  ScopedTempFolder folder("copy");
  MakeFile(folder.Path() / "source", "data");
  MakeFile(folder.Path() / "target", "old");
  fs::create_directory(folder.Path() / "dir");
  // With no process at its other end, an ordinary blocking open of this FIFO would hang the test.
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo").c_str(), 0600));
  const struct {
    std::wstring from;
    std::wstring to;
    LONG error;
  } cases[] = {
      {folder.Wide("missing"), folder.Wide("new"), ERROR_FILE_NOT_FOUND},
      // Not waited on for a writer.
      {folder.Wide("fifo"), folder.Wide("new"), ERROR_ACCESS_DENIED},
      {folder.Wide("missing/source"), folder.Wide("new"), ERROR_PATH_NOT_FOUND},
      {folder.Wide("source"), folder.Wide("missing/new"), ERROR_PATH_NOT_FOUND},
      {folder.Wide("dir"), folder.Wide("new"), ERROR_ACCESS_DENIED},
      {folder.Wide("source"), folder.Wide("dir"), ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    // Replacing is allowed in every case, so none of these refusals comes from the target merely
    // existing.
    EXPECT_FALSE(CopyFileW(c.from.c_str(), c.to.c_str(), FALSE));
    EXPECT_EQ(Code(c.error), GetLastError());
  }
  // Opens fine and fails on the first read, after the temporary exists: the
  // target must keep its content.
  EXPECT_FALSE(CopyFileW(L"/proc/self/mem", folder.Wide("target").c_str(), FALSE));
  EXPECT_EQ("old", ReadText(folder.Path() / "target"));
  // Neither the refused copies nor the one that broke off may add a name such as "new" or a
  // temporary.
  EXPECT_EQ((std::set<std::string>{"source", "target", "dir", "fifo"}), Listing(folder.Path()));
}

TEST(FilesMove, RenamesAndReplacesOnlyWhenAsked) {
  ScopedTempFolder folder("move");
  MakeFile(folder.Path() / "a", "a");
  MakeFile(folder.Path() / "b", "b");
  fs::create_directory(folder.Path() / "dir");
  const std::wstring a = folder.Wide("a"), b = folder.Wide("b"), dir = folder.Wide("dir");

  // Without the flag an existing target stops the move, and both files stay as they were.
  EXPECT_FALSE(MoveFileExW(a.c_str(), b.c_str(), 0));
  EXPECT_EQ(Code(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_EQ("b", ReadText(folder.Path() / "b"));
  // The replace flag covers files only; a folder is not replaced by a file.
  EXPECT_FALSE(MoveFileExW(a.c_str(), dir.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Code(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(MoveFileExW(folder.Wide("missing").c_str(), folder.Wide("c").c_str(), 0));
  EXPECT_EQ(Code(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_FALSE(MoveFileExW(a.c_str(), folder.Wide("missing/c").c_str(), 0));
  EXPECT_EQ(Code(ERROR_PATH_NOT_FOUND), GetLastError());
  // All four refused moves must leave the same three names before the successful ones begin.
  EXPECT_EQ((std::set<std::string>{"a", "b", "dir"}), Listing(folder.Path()));

  EXPECT_TRUE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ("a", ReadText(folder.Path() / "b"));
  EXPECT_TRUE(MoveFileExW(b.c_str(), folder.Wide("dir/c").c_str(), 0));
  EXPECT_EQ("a", ReadText(folder.Path() / "dir" / "c"));
  // Renaming the folder carries along the file that was just moved into it.
  EXPECT_TRUE(MoveFileExW(dir.c_str(), folder.Wide("renamed").c_str(), 0));
  EXPECT_EQ("a", ReadText(folder.Path() / "renamed" / "c"));
  EXPECT_EQ(std::set<std::string>{"renamed"}, Listing(folder.Path()));
}

// Write-through syncs on the way, and otherwise moves as a plain move does.
TEST(FilesMove, WriteThroughMovesFilesAndFoldersAlike) {
  // Both rounds expect identical results and errors, so the flag may change when data reaches the
  // disk but not what the move does.
  for (const DWORD flags : {DWORD(0), MOVEFILE_WRITE_THROUGH}) {
    SCOPED_TRACE(flags);
    ScopedTempFolder folder("move");
    MakeFile(folder.Path() / "new", "new");
    MakeFile(folder.Path() / "old", "old");
    fs::create_directory(folder.Path() / "dir");
    const std::wstring fresh = folder.Wide("new"), old = folder.Wide("old");

    EXPECT_FALSE(MoveFileExW(fresh.c_str(), old.c_str(), flags));
    EXPECT_EQ(Code(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_EQ("old", ReadText(folder.Path() / "old"));
    // The refused move above left both files in place, so this one acts on the same pair and
    // differs only by the replace flag.
    EXPECT_TRUE(MoveFileExW(fresh.c_str(), old.c_str(), flags | MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("new", ReadText(folder.Path() / "old"));
    EXPECT_TRUE(MoveFileExW(folder.Wide("dir").c_str(), folder.Wide("moved").c_str(), flags));
    EXPECT_EQ((std::set<std::string>{"moved", "old"}), Listing(folder.Path()));
  }
}

TEST(FilesMove, AcrossFileSystemsCopiesOnlyWhenAllowed) {
  ScopedTempFolder here("move");
  std::string there = "/dev/shm/orvex-move-XXXXXX";
  struct stat shm {
  }, tmp{};
  // mkdtemp comes last so that no folder is created when an earlier condition already skips the
  // test. It writes the final name over the X characters in the string.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(here.Path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || ::mkdtemp(there.data()) == nullptr)
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  // Removes the second folder on every way out of the test, also when an ASSERT returns early. The
  // overload with an error code keeps a failed removal from throwing out of the destructor.
  struct RemoveAfterwards {
    std::string path;
    ~RemoveAfterwards() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeThere{there};
  const fs::path source = here.Path() / "source";
  MakeFile(source, "payload");
  MakeReadOnly(source);
  const timespec times[2] = {{UTIME_OMIT, 0}, {1400000000, 5}};
  ::utimensat(AT_FDCWD, source.c_str(), times, 0);
  fs::create_directory(here.Path() / "dir");
  const std::wstring target = fs::path(there + "/target").wstring();

  // A rename cannot cross file systems, so without permission to copy the move fails.
  EXPECT_FALSE(MoveFileExW(here.Wide("source").c_str(), target.c_str(), 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SAME_DEVICE), GetLastError());
  // Permission to copy covers files only; a folder stays where it is.
  EXPECT_FALSE(MoveFileExW(here.Wide("dir").c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ((std::set<std::string>{"source", "dir"}), Listing(here.Path()));

  // Here the move is a copy followed by removing the source, which must work although the source
  // is read-only. The copy has to carry content, permissions and write time, since no rename keeps
  // them.
  EXPECT_TRUE(MoveFileExW(here.Wide("source").c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(std::set<std::string>{"dir"}, Listing(here.Path()));
  EXPECT_EQ("payload", ReadText(there + "/target"));
  EXPECT_EQ(0444u, ModeOf(there + "/target"));
  struct stat st {};
  ::stat((there + "/target").c_str(), &st);
  EXPECT_EQ(1400000000, st.st_mtim.tv_sec);
  // The target folder holds the finished file alone, with no temporary left from the copy.
  EXPECT_EQ(std::set<std::string>{"target"}, Listing(there));
}

TEST(FilesMove, UnsupportedFormsStopLoudly) {
  ScopedTempFolder folder("move");
  MakeFile(folder.Path() / "a");
  const std::wstring a = folder.Wide("a");
  // EXPECT_DEATH runs the call in a child process and looks for the function's name in its error
  // output, so these forms must end the process instead of returning FALSE.
  EXPECT_DEATH(MoveFileExW(a.c_str(), nullptr, 0), "MoveFileExW");
  EXPECT_DEATH(MoveFileExW(a.c_str(), folder.Wide("b").c_str(), 4 /* DELAY_UNTIL_REBOOT */),
               "MoveFileExW");
}

// ----- Finding files ----------------------------------------------------------

class FilesFind : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six files from frame0040.png to frame0045.png, each three bytes long. The size and the count
    // are checked further down.
    for (int i = 40; i <= 45; ++i)
      MakeFile(folder_.Path() / ("frame00" + std::to_string(i) + ".png"), "png");
    // The mix of upper and lower case shows whether matching and sorting depend on case.
    for (const char* name : {"a.txt", "b.TXT", "Z.txt", ".hidden"}) MakeFile(folder_.Path() / name);
    fs::create_directory(folder_.Path() / "sub");
  }

  // The names found for a path, or the error of FindFirstFile.
  struct Found {
    // Names and data run in parallel: the same index means the same entry.
    std::vector<std::wstring> names;
    std::vector<WIN32_FIND_DATAW> data;
    DWORD error = 0;
  };
  // Walks one search from start to end. The loop tests at its foot because FindFirstFileW already
  // delivers the first entry, and the handle is closed before returning.
  static Found Find(const std::wstring& path) {
    Found found;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(path.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
      // Read before any other call can replace it.
      found.error = GetLastError();
      return found;
    }
    do {
      found.names.push_back(data.cFileName);
      found.data.push_back(data);
    } while (FindNextFileW(h, &data));
    // FALSE from FindNextFileW may also mean a failure; only this error says that the listing came
    // to its proper end.
    EXPECT_EQ(Code(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(h));
    return found;
  }

  ScopedTempFolder folder_{"find"};
};

TEST_F(FilesFind, PatternsMatchAndSortAsOnWindows) {
  using Names = std::vector<std::wstring>;
  const Names frames = {L"frame0040.png", L"frame0041.png", L"frame0042.png",
                        L"frame0043.png", L"frame0044.png", L"frame0045.png"};
  // The order goes by character code: '.' before upper case, upper case before lower case.
  Names all = {L".", L"..", L".hidden", L"Z.txt", L"a.txt", L"b.TXT"};
  all.insert(all.end(), frames.begin(), frames.end());
  all.push_back(L"sub");
  const struct {
    const char* pattern;
    Names names;
    LONG error;
  } cases[] = {
      {"*", all, 0},
      {"*.*", all, 0},
      {"frame004?.png", frames, 0},
      {"frame*", frames, 0},
      {"*4?.p*g", frames, 0},
      {"*.txt", {L"Z.txt", L"a.txt"}, 0},
      {"?.txt", {L"Z.txt", L"a.txt"}, 0},
      {"*.TXT", {L"b.TXT"}, 0},
      {".*", {L".", L"..", L".hidden"}, 0},
      {"a.txt", {L"a.txt"}, 0},
      {"sub", {L"sub"}, 0},
      {"A.TXT", {}, ERROR_FILE_NOT_FOUND},
      {"frame004?", {}, ERROR_FILE_NOT_FOUND},
      {"nothing*", {}, ERROR_FILE_NOT_FOUND},
      {"missing/*", {}, ERROR_PATH_NOT_FOUND},
      {"a.txt/*", {}, ERROR_PATH_NOT_FOUND},
  };
  // "*.*" also matches names without a dot, such as "sub". Otherwise case counts, so "*.txt"
  // leaves out "b.TXT", and a pattern must cover the whole name: "frame004?" finds nothing because
  // ".png" remains. A folder that is missing, or is a file, gives a path error instead of a file
  // error.
  for (const auto& c : cases) {
    const Found found = Find(folder_.Wide(c.pattern));
    EXPECT_EQ(c.names, found.names) << c.pattern;
    EXPECT_EQ(Code(c.error), found.error) << c.pattern;
  }
}

TEST_F(FilesFind, BackslashesSeparateFoldersToo) {
  std::wstring path = folder_.Wide("frame*");
  std::replace(path.begin(), path.end(), L'/', L'\\');
  EXPECT_EQ(Find(folder_.Wide("frame*")).names, Find(path).names);
  // Guards the comparison above, which two empty results would also pass.
  EXPECT_EQ(6u, Find(path).names.size());
}

TEST_F(FilesFind, EntriesCarryAttributesSizeAndTimes) {
  const Found found = Find(folder_.Wide("*"));
  ASSERT_EQ(found.names.size(), found.data.size());
  for (std::size_t i = 0; i < found.data.size(); ++i) {
    const WIN32_FIND_DATAW& data = found.data[i];
    const std::wstring& name = found.names[i];
    if (name == L"..") continue;  // the shared temp folder may change meanwhile
    // The same entry is asked for by path, and both calls must agree on attributes, times and
    // size.
    WIN32_FILE_ATTRIBUTE_DATA expected{};
    ASSERT_TRUE(GetFileAttributesExW((folder_.Wide() + L"/" + name).c_str(), GetFileExInfoStandard,
                                     &expected));
    EXPECT_EQ(expected.dwFileAttributes, data.dwFileAttributes) << name;
    EXPECT_EQ(Ticks(expected.ftLastWriteTime), Ticks(data.ftLastWriteTime)) << name;
    EXPECT_EQ(Ticks(expected.ftCreationTime), Ticks(data.ftCreationTime)) << name;
    EXPECT_EQ(expected.nFileSizeLow, data.nFileSizeLow) << name;
    EXPECT_EQ(0u, data.nFileSizeHigh) << name;
    // No short 8.3 name is offered.
    EXPECT_EQ(L'\0', data.cAlternateFileName[0]) << name;
  }
  // The indexes follow the sorted list: 0 is ".", 1 is "..", 2 is ".hidden", 3 to 5 are the text
  // files, 6 is the first frame, and "sub" comes last.
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_DIRECTORY}, found.data[0].dwFileAttributes);  // "."
  EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, found.data[2].dwFileAttributes);
  EXPECT_EQ(3u, found.data[6].nFileSizeLow);  // frame0040.png
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_DIRECTORY}, found.data.back().dwFileAttributes);
}

TEST_F(FilesFind, RootFolderHasNoDotEntries) {
  // The machine's real root is listed and its content is unknown, so only the missing dot entries
  // and the order are checked.
  const Found found = Find(L"/*");
  ASSERT_FALSE(found.names.empty());
  for (const auto& name : found.names) {
    EXPECT_NE(L".", name);
    EXPECT_NE(L"..", name);
  }
  EXPECT_TRUE(std::is_sorted(found.names.begin(), found.names.end()));
}

TEST_F(FilesFind, FolderIsReadOnceAndHandlesAreChecked) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(folder_.Wide("*.txt").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // Matches the pattern and would sort after "a.txt". It must not turn up below, because the names
  // are fixed when the search starts.
  MakeFile(folder_.Path() / "late.txt");
  // A find handle is not a file handle.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  // The refused CloseHandle must leave the search usable; Z.txt came first, so a.txt is next.
  EXPECT_TRUE(FindNextFileW(h, &data));
  EXPECT_STREQ(L"a.txt", data.cFileName);
  // Asking again after the end gives the same answer and does not restart the search.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(FindNextFileW(h, &data));
    EXPECT_EQ(Code(ERROR_NO_MORE_FILES), GetLastError());
  }
  EXPECT_TRUE(FindClose(h));

  int local = 0;
  // The closed handle, the two special values and an address that no call gave out must all be
  // refused, without being followed as pointers.
  for (HANDLE bad : {h, INVALID_HANDLE_VALUE, HANDLE{nullptr}, static_cast<HANDLE>(&local)}) {
    SetLastError(0);
    EXPECT_FALSE(FindNextFileW(bad, &data));
    EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
    SetLastError(0);
    EXPECT_FALSE(FindClose(bad));
    EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  }
}

// ----- Opening files ----------------------------------------------------------

TEST(FilesCreate, DispositionsAsOnWindows) {
  // Differs from ERROR_SUCCESS, so a call that sets the last error to 0 can be told from one that
  // does not touch it.
  constexpr LONG kUntouched = 0x1234;  // the call leaves the last error alone
  const struct {
    DWORD disposition;
    bool exists;
    LONG error;           // the last error after the call; kUntouched for a success that sets none
    long long sizeAfter;  // -1: no file afterwards
  } cases[] = {
      {CREATE_NEW, false, kUntouched, 0},
      {CREATE_NEW, true, ERROR_FILE_EXISTS, 5},
      {CREATE_ALWAYS, false, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, 0},
      {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, -1},
      {OPEN_EXISTING, true, kUntouched, 5},
      {OPEN_ALWAYS, false, ERROR_SUCCESS, 0},
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 5},
      {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, -1},
      {TRUNCATE_EXISTING, true, kUntouched, 0},
  };
  for (const auto& c : cases) {
    ScopedTempFolder folder("create");
    if (c.exists) MakeFile(folder.Path() / "file", "12345");
    // ERROR_ALREADY_EXISTS accompanies a valid handle: CREATE_ALWAYS and OPEN_ALWAYS use it to
    // report that the file was there. Only CREATE_NEW treats an existing file as a failure, with
    // ERROR_FILE_EXISTS.
    const bool succeeds =
        c.error == kUntouched || c.error == ERROR_SUCCESS || c.error == ERROR_ALREADY_EXISTS;
    SetLastError(kUntouched);
    HANDLE h = CreateFileW(folder.Wide("file").c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string what = std::to_string(c.disposition) + (c.exists ? " existing" : " missing");
    EXPECT_EQ(Code(c.error), GetLastError()) << what;
    ASSERT_EQ(succeeds, h != INVALID_HANDLE_VALUE) << what;
    if (succeeds) {
      LARGE_INTEGER size{};
      EXPECT_TRUE(GetFileSizeEx(h, &size));
      // An existing file starts with 5 bytes, so 5 means that the content was kept and 0 that it
      // was cut or newly made.
      EXPECT_EQ(c.sizeAfter, size.QuadPart) << what;
      EXPECT_TRUE(CloseHandle(h));
    }
    if (c.sizeAfter < 0)
      EXPECT_FALSE(fs::exists(folder.Path() / "file")) << what;
    else
      EXPECT_EQ(static_cast<std::uintmax_t>(c.sizeAfter), fs::file_size(folder.Path() / "file"))
          << what;
  }
}

// Only regular files open, and the open never waits: a FIFO, with or without
// a reader at its other end, is refused at once like a folder or a device.
TEST(FilesCreate, RefusesWhatIsNoFileMissingFoldersAndBadArguments) {
  ScopedTempFolder folder("create");
  fs::create_directory(folder.Path() / "dir");
  MakeFile(folder.Path() / "file");
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo").c_str(), 0600));
  // A link to a device, so the check has to look at what the link names and not at the link.
  fs::create_symlink("/dev/null", folder.Path() / "device");
  const struct {
    const char* path;
    DWORD access;
    DWORD disposition;
    LONG error;
  } cases[] = {
      {"missing/file", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"missing/file", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"dir", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"fifo", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"fifo", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"fifo", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {"device", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"device", GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_ACCESS_DENIED},
      {"file", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {"file", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {"file", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
  };
  // Truncating needs write access, so with GENERIC_READ alone it is an invalid argument, as are 0
  // and 6, which lie outside the dispositions 1 to 5.
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(folder.Wide(c.path).c_str(), c.access, 0, nullptr,
                                                c.disposition, 0, nullptr))
        << c.path;
    EXPECT_EQ(Code(c.error), GetLastError()) << c.path << " " << c.disposition;
  }
  // The refused CREATE_ALWAYS must not have put a regular file in the place of the FIFO.
  EXPECT_TRUE(fs::is_fifo(folder.Path() / "fifo"));
  // A FIFO that a reader holds open is no file either.
  const int reader = ::open((folder.Path() / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  // Opening the reading end without blocking succeeds with no writer present. From here on a
  // non-blocking open for writing would succeed too, so only a check of the file's type can refuse
  // it.
  ASSERT_GE(reader, 0);
  SetLastError(0);
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(folder.Wide("fifo").c_str(), GENERIC_WRITE, 0,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(Code(ERROR_ACCESS_DENIED), GetLastError());
  ::close(reader);
  // A template file is not supported, and passing one ends the process with the function's name in
  // the output.
  EXPECT_DEATH(CreateFileW(folder.Wide("file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                           reinterpret_cast<HANDLE>(0x1000)),
               "CreateFileW");
}

TEST(FilesShare, OpensHonourTheShareModesOfOpenHandles) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
  const struct {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  } cases[] = {
      {R, SR, R, SR, true},     // readers that share reading
      {R, 0, R, SRW, false},    // the first shares nothing
      {R, SR, W, SRW, false},   // writing is not shared by the first
      {W, SRW, R, SR, false},   // the second does not share the first's writing
      {W, SRW, RW, SRW, true},  // both share everything
      {RW, SRW, R, SW, false},  // the first reads, the second does not share reading
      {0, 0, RW, 0, true},      // a handle without access conflicts with nothing
      {RW, 0, 0, 0, true},      // nor does an open without access
  };
  // Sharing is checked in both directions: each handle's access must be allowed by the other's
  // share mode. In the fourth case the second open asks only to read, which the first permits, but
  // it does not share the writing the first already has, so it is refused.
  for (const auto& c : cases) {
    ScopedTempFolder folder("share");
    MakeFile(folder.Path() / "file", "12345");
    const std::wstring path = folder.Wide("file");
    HANDLE first =
        CreateFileW(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    // A refused CREATE_ALWAYS must not have truncated the file.
    SetLastError(0);
    // Writers use CREATE_ALWAYS on purpose. If the file were cut before the sharing check, a
    // refused open would leave 0 bytes instead of 5.
    HANDLE second = CreateFileW(path.c_str(), c.secondAccess, c.secondShare, nullptr,
                                c.secondAccess & W ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
    // The distance from the start of the table is the index of the case.
    const std::string what = std::to_string(&c - cases);
    EXPECT_EQ(c.secondOpens, second != INVALID_HANDLE_VALUE) << "case " << what;
    if (second != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(second));
    } else {
      EXPECT_EQ(Code(ERROR_SHARING_VIOLATION), GetLastError()) << "case " << what;
      EXPECT_EQ(5u, fs::file_size(folder.Path() / "file")) << "case " << what;
    }
    EXPECT_TRUE(CloseHandle(first));
    // Once the first handle is closed, nothing stands in the way.
    second = CreateFileW(path.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, second) << "case " << what;
    CloseHandle(second);
  }
}

TEST(FilesShare, OpenFileIsDeletedOrMovedOnlyWhenItSharesDelete) {
  ScopedTempFolder folder("share");
  MakeFile(folder.Path() / "held");
  MakeFile(folder.Path() / "target");
  const std::wstring held = folder.Wide("held"), target = folder.Wide("target");

  // Shares reading only. Deleting the file, moving it away and replacing it by another all take
  // away the name under an open handle, so all three need FILE_SHARE_DELETE.
  HANDLE h =
      CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  SetLastError(0);
  EXPECT_FALSE(DeleteFileW(held.c_str()));
  EXPECT_EQ(Code(ERROR_SHARING_VIOLATION), GetLastError());
  EXPECT_FALSE(MoveFileExW(held.c_str(), folder.Wide("moved").c_str(), 0));
  EXPECT_EQ(Code(ERROR_SHARING_VIOLATION), GetLastError());
  EXPECT_FALSE(MoveFileExW(target.c_str(), held.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Code(ERROR_SHARING_VIOLATION), GetLastError());
  EXPECT_TRUE(fs::exists(folder.Path() / "held"));
  EXPECT_TRUE(fs::exists(folder.Path() / "target"));
  EXPECT_TRUE(CloseHandle(h));

  h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // With delete sharing the file may be renamed and then deleted while it is open. The handle
  // stays valid without a name and must still close normally.
  EXPECT_TRUE(MoveFileExW(held.c_str(), folder.Wide("moved").c_str(), 0));
  EXPECT_TRUE(DeleteFileW(folder.Wide("moved").c_str()));
  EXPECT_TRUE(CloseHandle(h));
}

TEST(FilesCreate, ReadOnlyAttributeMakesANewFileReadOnly) {
  ScopedTempFolder folder("create");
  const std::wstring path = folder.Wide("locked");
  // The creating call gets its write handle although the new file is read-only; the attribute is
  // looked up after the handle is closed.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, GetFileAttributesW(path.c_str()));
}

TEST(FilesCreate, HandlesAreCheckedOnUse) {
  ScopedTempFolder folder("create");
  MakeFile(folder.Path() / "file", std::string(12345, 'x'));
  HANDLE h = CreateFileW(folder.Wide("file").c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(12345, size.QuadPart);
  // A file handle is not a find handle.
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_TRUE(CloseHandle(h));

  int local = 0;
  // The handle just closed comes first: closing it a second time must fail as cleanly as using a
  // value that never was a handle.
  for (HANDLE bad : {h, INVALID_HANDLE_VALUE, HANDLE{nullptr}, static_cast<HANDLE>(&local)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
    SetLastError(0);
    EXPECT_FALSE(GetFileSizeEx(bad, &size));
    EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  }
}

TEST(FilesIo, ReadWriteSeekAndCutThroughAHandle) {
  ScopedTempFolder folder("io");
  HANDLE h = CreateFileW(folder.Wide("file").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(11u, done);

  LARGE_INTEGER position{};
  LARGE_INTEGER distance{};
  // Five back from the end at 11 is position 6, where "world" begins.
  distance.QuadPart = -5;
  ASSERT_TRUE(SetFilePointerEx(h, distance, &position, FILE_END));
  EXPECT_EQ(6, position.QuadPart);
  char buffer[32] = {};
  // The buffer is larger than what is left: the read still succeeds and reports 5 bytes.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ("world", std::string(buffer, done));
  // At the end a read succeeds with nothing.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(0u, done);

  distance.QuadPart = 5;
  ASSERT_TRUE(SetFilePointerEx(h, distance, nullptr, FILE_BEGIN));
  // The file is cut at the current position, so moving to 5 first leaves "hello".
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  // The handle is still open and shares nothing, but share modes bind only the Win32 calls, so the
  // stream can read the file.
  EXPECT_EQ("hello", ReadText(folder.Path() / "file"));

  // Before the start is refused and the position stays.
  distance.QuadPart = -6;
  SetLastError(0);
  EXPECT_FALSE(SetFilePointerEx(h, distance, nullptr, FILE_CURRENT));
  EXPECT_EQ(Code(ERROR_NEGATIVE_SEEK), GetLastError());
  distance.QuadPart = 0;
  // Moving by zero from the current position is the way to ask for it. It must still be 5, since 5
  // - 6 would lie before the start.
  ASSERT_TRUE(SetFilePointerEx(h, distance, &position, FILE_CURRENT));
  EXPECT_EQ(5, position.QuadPart);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(FilesIo, AccessIsCheckedPerHandle) {
  ScopedTempFolder folder("io");
  MakeFile(folder.Path() / "file", "data");
  // Both handles share reading and writing, otherwise the second open would already be refused.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE reader = CreateFileW(folder.Wide("file").c_str(), GENERIC_READ, share, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE writer = CreateFileW(folder.Wide("file").c_str(), GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  char buffer[4];
  // Starts at a value other than 0 so that the failed write can be seen to reset it.
  DWORD done = 7;
  SetLastError(0);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(Code(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_EQ(0u, done);
  // Changing the length counts as writing and needs GENERIC_WRITE as well.
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(Code(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(writer));
  EXPECT_EQ("data", ReadText(folder.Path() / "file"));
}

// ----- Names beyond ASCII -------------------------------------------------------

TEST(FilesUnicode, NamesReachTheFileSystemAsUtf8) {
  ScopedTempFolder folder("unicode");
  const std::wstring base = folder.Wide();
  ASSERT_TRUE(CreateDirectoryW((base + L"/Bilder").c_str(), nullptr));
  const std::wstring original = base + L"/Bilder/Straße ü €.png";
  HANDLE h = CreateFileW(original.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  // The target is written with backslashes, so separators and non-ASCII names are converted in the
  // same path.
  ASSERT_TRUE(CopyFileW(original.c_str(), (base + L"\\Bilder\\Kopie ü €.png").c_str(), TRUE));

  // Looks the names up by their UTF-8 bytes, independently of the wide-character calls that made
  // them.
  EXPECT_TRUE(fs::exists(folder.Path() / fs::path(u8"Bilder/Straße ü €.png")));
  EXPECT_TRUE(fs::exists(folder.Path() / fs::path(u8"Bilder/Kopie ü €.png")));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, GetFileAttributesW(original.c_str()));

  WIN32_FIND_DATAW data;
  // '*' and '?' together ask for at least one character before the common ending. Both files
  // match, and K sorts before S.
  HANDLE find = FindFirstFileW((base + L"/Bilder/*? ü €.png").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  EXPECT_STREQ(L"Kopie ü €.png", data.cFileName);
  ASSERT_TRUE(FindNextFileW(find, &data));
  EXPECT_STREQ(L"Straße ü €.png", data.cFileName);
  EXPECT_FALSE(FindNextFileW(find, &data));
  FindClose(find);
  // '?' stands for one character, however many bytes it takes.
  find = FindFirstFileW((base + L"/Bilder/Stra?e ? ?.png").c_str(), &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  // In UTF-8 ß and ü take two bytes and € takes three, so matching byte by byte would find nothing
  // here.
  EXPECT_STREQ(L"Straße ü €.png", data.cFileName);
  FindClose(find);
}

// ---------------------------------------------------------------------------
// Temporaries that interrupted writes left

// No process has this id: it is above the largest the kernel hands out.
constexpr long kGonePid = 4194304 + 1;

TEST(FilesStaleTemporaries, OnlyThoseOfProcessesThatNoLongerRunGo) {
  ScopedTempFolder folder("stale");
  const std::string gone = std::to_string(kGonePid);
  const std::string self = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  // A temporary is the prefix, a decimal process id, and then "-" with a number or ".tmp". A name
  // that departs from this form stays, even if it contains the id of a process that is gone. The
  // twenty nines do not fit into 64 bits, and such a number must not be taken for a dead process.
  const std::vector<Case> cases = {
      {"m.kmf.saving-" + gone + "-0", true},
      {"m.kmf.saving-" + gone + ".tmp", true},
      {"m.kmf.saving-" + self + "-1", false},    // this process: a save under way
      {"m.kmf.saving-" + parent + "-2", false},  // a running process
      {"m.kmf.saving-" + gone, false},           // not the form of a temporary
      {"m.kmf.saving-" + gone + "-", false},
      {"m.kmf.saving-x" + gone + "-0", false},
      {"m.kmf.saving--" + gone + "-0", false},
      {"m.kmf.saving-99999999999999999999-0", false},
      {"other.kmf.saving-" + gone + "-0", false},  // another file's
      {"m.kmf", false},
  };
  for (const Case& c : cases) MakeFile(folder.Path() / c.name, "x");
  fs::create_directory(folder.Path() / "sub");
  // Has the right form and a dead process, but lies one folder deeper, where the search must not
  // go.
  MakeFile(folder.Path() / "sub" / ("m.kmf.saving-" + gone + "-0"), "x");

  // The answer is the number of files removed: the first two cases.
  EXPECT_EQ(2, orvex::RemoveStaleTemporaryFiles(folder.Wide(), L"m.kmf.saving-"));
  for (const Case& c : cases) EXPECT_EQ(!c.removed, fs::exists(folder.Path() / c.name)) << c.name;
  EXPECT_TRUE(fs::exists(folder.Path() / "sub" / ("m.kmf.saving-" + gone + "-0")));
  // A missing folder simply means that nothing was removed.
  EXPECT_EQ(0, orvex::RemoveStaleTemporaryFiles(folder.Wide("missing"), L"m.kmf.saving-"));
}

// A save follows the symbolic links on its path's last component to the
// file they name; folders on the way stay as written.
TEST(FilesReplacement, FinalLinkTargetFollowsLinkByLink) {
  ScopedTempFolder folder("links");
  fs::create_directory(folder.Path() / "store");
  MakeFile(folder.Path() / "store" / "file", "x");
  const fs::path file = folder.Path() / "store" / "file";
  fs::create_symlink("store/file", folder.Path() / "relative");
  fs::create_symlink(file, folder.Path() / "absolute");
  // A relative link counts from the folder that holds it: "../relative" in store leads to
  // "store/../relative", and that link leads on to "store/../store/file". The result is not tidied
  // up, and the table expects it in this form.
  fs::create_symlink("../relative", folder.Path() / "store" / "chain");
  // The link's target does not exist, yet its path is the answer, just as a path that names
  // nothing is returned unchanged.
  fs::create_symlink("missing", folder.Path() / "store" / "dangling");
  fs::create_symlink("store", folder.Path() / "through");
  // Two links that name each other: following them has no end, so the call must give up with an
  // error.
  fs::create_symlink("loop-b", folder.Path() / "loop-a");
  fs::create_symlink("loop-a", folder.Path() / "loop-b");
  const struct {
    const char* path;
    fs::path target;
  } cases[] = {
      {"store/file", file},
      {"relative", folder.Path() / "store/file"},
      {"absolute", file},
      {"store/chain", folder.Path() / "store/../store/file"},
      {"store/dangling", folder.Path() / "store/missing"},
      {"new", folder.Path() / "new"},
      {"through/file", folder.Path() / "through/file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::wstring target;
    ASSERT_TRUE(orvex::FinalLinkTarget(folder.Wide(c.path), target));
    // Paths compare part by part without resolving "..", so this checks the exact route and not
    // just that both reach the same file.
    EXPECT_EQ(fs::path(target), c.target);
  }
  std::wstring target = L"untouched";
  SetLastError(0);
  EXPECT_FALSE(orvex::FinalLinkTarget(folder.Wide("loop-a"), target));
  EXPECT_EQ(Code(ERROR_CANT_RESOLVE_FILENAME), GetLastError());
  // On failure the caller's string keeps its old value.
  EXPECT_EQ(target, L"untouched");
}

// The temporary of a save carries the permissions of the file it is to
// replace from the moment it exists (the owner can always write it); one for
// a new file gets what any new file gets.
TEST(FilesReplacement, TemporaryTakesThePermissionsOfTheReplacedFile) {
  ScopedTempFolder folder("replacement");
  // Fixed so that the expected modes do not depend on who runs the test; a new file gets 0666
  // without 022, which is 0644.
  const mode_t umask = ::umask(022);
  const struct {
    const char* name;
    mode_t replaced;  // 0: there is no file to replace
    mode_t expected;
  } cases[] = {
      {"private", 0600, 0600},   {"group", 0640, 0640}, {"everyone", 0664, 0664},
      {"read-only", 0444, 0644}, {"new", 0, 0644},
  };
  // The replaced file's bits are taken over whole, so 0664 stays although the umask alone would
  // cut it to 0644. A file with 0444 gains the owner's write bit and becomes 0644, since the new
  // content still has to be written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path replaced = folder.Path() / c.name;
    if (c.replaced != 0) {
      MakeFile(replaced, "old");
      ::chmod(replaced.c_str(), c.replaced);
    }
    const std::wstring temporary = folder.Wide(std::string(c.name) + ".tmp");
    ASSERT_TRUE(orvex::CreateReplacementFile(temporary, replaced.wstring()));
    EXPECT_EQ(ModeOf(temporary), c.expected);
    EXPECT_EQ(ReadText(temporary), "");
    SetLastError(0);
    // A temporary that already exists is refused and not reused, so two saves cannot write into
    // the same one.
    EXPECT_FALSE(orvex::CreateReplacementFile(temporary, replaced.wstring()));
    EXPECT_EQ(Code(ERROR_FILE_EXISTS), GetLastError());
  }
  ::umask(umask);

  // The group goes with its permissions where this user may give it (root,
  // or a member); a group it may not give gets none of them.
  const fs::path shared = folder.Path() / "shared";
  MakeFile(shared, "old");
  // Picks a group other than the process's own.
  const gid_t other = ::getegid() == 1 ? 2 : 1;
  // A user id of -1 leaves the owner alone. Where the system does not let this user give the group
  // away, the whole check is left out.
  if (::chown(shared.c_str(), static_cast<uid_t>(-1), other) == 0) {
    ::chmod(shared.c_str(), 0660);
    ASSERT_TRUE(orvex::CreateReplacementFile(folder.Wide("shared.tmp"), shared.wstring()));
    struct stat made {};
    ASSERT_EQ(0, ::stat((folder.Path() / "shared.tmp").c_str(), &made));
    // If the group could be passed on, its read and write bits go with it. If not, the bits would
    // apply to a different group, so 0660 must shrink to 0600.
    if (made.st_gid == other) {
      EXPECT_EQ(made.st_mode & 07777, 0660u);
    } else {
      EXPECT_EQ(made.st_mode & 07777, 0600u);
    }
  }

  SetLastError(0);
  EXPECT_FALSE(orvex::CreateReplacementFile(folder.Wide("missing/file.tmp"), folder.Wide("file")));
  EXPECT_EQ(Code(ERROR_PATH_NOT_FOUND), GetLastError());
}

}  // namespace

namespace {

TEST(FilesDiskFreeSpace, AnswersTheFileSystemOfTheFolderAndFailsForAMissingOne) {
  ScopedTempFolder folder("diskfree");
  ULARGE_INTEGER available{}, total{}, totalFree{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(folder.Wide("").c_str(), &available, &total, &totalFree));
  // All free blocks, also those kept for the superuser, count as free.
  struct statvfs st {};
  ASSERT_EQ(0, statvfs(folder.Path().c_str(), &st));
  // Only the order is checked, because free space can change between the two queries. The total
  // stays put and is compared exactly.
  EXPECT_LE(available.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);
  // statvfs counts f_blocks in units of f_frsize, which can differ from the preferred transfer
  // size in f_bsize.
  EXPECT_EQ(static_cast<ULONGLONG>(st.f_blocks) * st.f_frsize, total.QuadPart);
  // Each answer is optional.
  EXPECT_TRUE(GetDiskFreeSpaceExW(folder.Wide("").c_str(), nullptr, nullptr, &totalFree));

  SetLastError(0);
  // A folder that does not exist is an error; the call does not fall back to the nearest parent
  // that does.
  EXPECT_FALSE(GetDiskFreeSpaceExW(folder.Wide("missing/deeper").c_str(), nullptr, nullptr,
                                   &totalFree));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

}  // namespace
