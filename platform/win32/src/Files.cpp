/*
 * Implements the Win32 file, folder and search calls on top of POSIX ones. Paths go through
 * NativePath, and failures end as a Win32 code in the thread's last error. CreateFileW registers
 * each open in a process-wide share table and wraps the descriptor in a FileObject, which the
 * read, write and seek calls look up by handle. Deleting and moving consult the same table first.
 * A search reads its whole folder into a FindObject, so FindNextFileW only steps through a stored
 * list. Copies, and moves between file systems, are written to a temporary and renamed into place.
 */
#include "win32/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DurableFiles.h"
#include "ErrnoMapping.h"
#include "FileTimes.h"
#include "HandleTable.h"
#include "UniqueFd.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

using orvex::win32::ErrorFromErrno;
using orvex::win32::FileTimeFromTimespec;
using orvex::win32::NativePath;
using orvex::win32::RenameDurably;
using orvex::win32::RenameInto;
using orvex::win32::UniqueFd;
using orvex::win32::WidePath;
using orvex::win32::WriteAll;

namespace {

// Setting the read-only attribute clears all three bits; reading it back looks at the owner's bit
// alone.
constexpr DWORD kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Lets a BOOL function store the error and return FALSE in one statement.
BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// "/a/b//" becomes "/a/b", while the root "/" is kept, since an empty path would name nothing.
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder that holds the path's last component ("." for a bare name).
std::string ParentFolder(const std::string& path) {
  const std::string trimmed = StripTrailingSlashes(path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  // The prefix before the slash would be empty here, so "/b" needs its own answer.
  if (slash == 0) return "/";
  return trimmed.substr(0, slash);
}

// Empty for the root, which therefore never counts as a hidden name.
std::string LastComponent(const std::string& path) {
  const std::string trimmed = StripTrailingSlashes(path);
  if (trimmed == "/") return {};
  const auto slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Windows tells a missing name (ERROR_FILE_NOT_FOUND) from a missing folder on
// the way to it (ERROR_PATH_NOT_FOUND); errno says ENOENT for both.
DWORD ErrorForPath(int err, const std::string& path) {
  // The caller passes errno by value because the stat below may change it. For a missing "/a/b",
  // the answer is file-not-found if "/a" is a folder and path-not-found otherwise.
  if (err != ENOENT) return ErrorFromErrno(err);
  struct stat st;
  const std::string parent = ParentFolder(path);
  if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

// The leading dot stands for the hidden attribute, but "." and ".." are folder links, not hidden
// entries.
bool IsHiddenName(std::string_view name) {
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Every file carries ARCHIVE, as a file just written does on Windows, so
// FILE_ATTRIBUTE_NORMAL (no other bit) is never reported.
DWORD AttributesOf(const struct stat& st, std::string_view name) {
  // The name is passed separately because stat data does not hold one, and the hidden bit depends
  // on it.
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (IsHiddenName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

struct FileFacts {
  DWORD attributes = 0;
  FILETIME creation{};
  FILETIME access{};
  FILETIME write{};
  ULONGLONG size = 0;
};

FileFacts FactsOf(const struct stat& st, std::string_view name) {
  FileFacts facts;
  facts.attributes = AttributesOf(st, name);
  // No birth time here: the modification time stands in for the creation time.
  facts.creation = FileTimeFromTimespec(st.st_mtim);
  facts.access = FileTimeFromTimespec(st.st_atim);
  facts.write = FileTimeFromTimespec(st.st_mtim);
  // A folder's st_size describes its own storage, so it is reported as 0.
  facts.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  return facts;
}

// The write bits that a new file would get under the process's umask.
mode_t WriteBitsAllowedByUmask() {
  // umask() can only be read by changing it, which races with other threads
  // creating files; the kernel reports it in /proc instead.
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      // The value is octal text, so "0022" is read as octal 022. Lines that do not match are
      // passed over, and 022 remains if none does.
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  // The owner's bit is added whatever the umask says; otherwise clearing the read-only attribute
  // could leave a file that still counts as read-only.
  return (kWriteBits & ~mask) | S_IWUSR;
}

// ----- Handles --------------------------------------------------------------

using orvex::win32::HandleObject;
using orvex::win32::Handles;

// The share modes of the open file handles of this process, by file. An open
// is refused when it asks for access that an open handle does not share, or
// does not share access that an open handle has, as on Windows; deleting or
// renaming a file needs every open handle to share delete.
class ShareTable {
 public:
  // Device and inode identify the file itself, so two spellings of a path, or two hard links, meet
  // in the same entries.
  struct Key {
    dev_t device;
    ino_t inode;
    bool operator==(const Key&) const = default;
  };

  // Records an open with the access and share mode given, or refuses it.
  bool TryOpen(const Key& file, DWORD access, DWORD share, std::uint64_t* id) {
    // The lock covers both the check and the insertion, so two threads cannot both pass the check
    // with opens that conflict.
    std::lock_guard<std::mutex> lock(mutex_);
    // A handle without read or write access (attributes only) takes no part.
    for (const Open& open : opens_) {
      if (!(open.file == file) || !HasData(access) || !HasData(open.access)) continue;
      // Both directions must agree. If the first handle reads and shares only reading, a second
      // open for writing is refused, even when the second shares everything.
      if (!Shares(open.share, access) || !Shares(share, open.access)) return false;
    }
    *id = ++nextId_;
    // The id names this one open, since several opens of a file may have the same access and share
    // mode.
    opens_.push_back({file, access, share, *id});
    return true;
  }

  void Close(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(opens_, [id](const Open& open) { return open.id == id; });
  }

  // Every handle on the file counts here, even one without data access. True when the file has no
  // open handle in this process.
  bool SharesDelete(const Key& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::all_of(opens_.begin(), opens_.end(), [&](const Open& open) {
      return !(open.file == file) || (open.share & FILE_SHARE_DELETE) != 0;
    });
  }

 private:
  struct Open {
    Key file;
    DWORD access;
    DWORD share;
    std::uint64_t id;
  };

  static bool HasData(DWORD access) { return (access & (GENERIC_READ | GENERIC_WRITE)) != 0; }

  // An access right that is not requested needs no matching share bit.
  static bool Shares(DWORD share, DWORD access) {
    return (!(access & GENERIC_READ) || (share & FILE_SHARE_READ)) &&
           (!(access & GENERIC_WRITE) || (share & FILE_SHARE_WRITE));
  }

  std::mutex mutex_;
  std::vector<Open> opens_;
  std::uint64_t nextId_ = 0;
};

ShareTable& Sharing() {
  // Never destroyed: handles may still be closed while the process exits.
  static auto* table = new ShareTable;
  return *table;
}

ShareTable::Key ShareKeyOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Owns the descriptor and the share entry, and gives both back when the last reference to the
// object goes.
struct FileObject final : HandleObject {
  FileObject(int descriptor, DWORD desiredAccess, std::uint64_t shareId)
      : fd(descriptor), access(desiredAccess), shareId(shareId) {}
  ~FileObject() override {
    // Removed while the descriptor still holds the inode. After the close a deleted file's inode
    // number can be used again, and a leftover entry would then match an unrelated file.
    Sharing().Close(shareId);
    ::close(fd);
  }
  int fd;
  // What the caller asked for; the descriptor may allow more, since
  // truncating needs write access even for a handle opened to read.
  DWORD access;
  std::uint64_t shareId;
};

struct FindEntry {
  std::string native;  // sort key
  std::wstring name;
  FileFacts facts;
};

// Holds a search's results as they were when the search began. Later changes in the folder do not
// show.
struct FindObject final : HandleObject {
  // Makes CloseHandle refuse a search handle, which FindClose must close.
  bool ClosesWithCloseHandle() const override { return false; }
  std::vector<FindEntry> entries;
  std::size_t next = 0;
};

// ----- Copying --------------------------------------------------------------

// Copies content, permissions and modification time through a temporary in
// the target folder, so the target name only ever holds a complete copy.
// Returns the Win32 error, or ERROR_SUCCESS.
DWORD CopyFileContents(const std::string& from, const std::string& to, bool failIfExists,
                       bool flush) {
  // Only a file is copied, and the open never waits on a FIFO for a writer.
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.Get() < 0) return ErrorForPath(errno, from);
  struct stat source;
  if (::fstat(in.Get(), &source) != 0) return ErrorFromErrno(errno);
  // Tested on the open descriptor, so the file that is checked is the file that is read.
  if (!S_ISREG(source.st_mode)) return ERROR_ACCESS_DENIED;
  // O_NONBLOCK was wanted only for the open; the reads that follow should wait for data as usual.
  if (::fcntl(in.Get(), F_SETFL, ::fcntl(in.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
    return ErrorFromErrno(errno);

  struct stat target;
  // An early refusal, before anything is written. The rename at the end applies failIfExists
  // again, in case the target appears in the meantime.
  if (::stat(to.c_str(), &target) == 0) {
    if (failIfExists) return ERROR_FILE_EXISTS;
    if (S_ISDIR(target.st_mode) || IsReadOnly(target)) return ERROR_ACCESS_DENIED;
  } else if (errno != ENOENT) {
    return ErrorForPath(errno, to);
  }

  // Made beside the target because a rename works only within one file system. mkostemp replaces
  // the X letters in place, so the string then holds the real name.
  std::string temporary = ParentFolder(to) + "/.orvex-copy-XXXXXX";
  UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.Get() < 0) return ErrorForPath(errno, to);

  DWORD error = ERROR_SUCCESS;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
    // A signal interrupted the read before it took any data, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 ||
        !WriteAll(out.Get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      error = ErrorFromErrno(errno);
      break;
    }
    // At the end of the source, the write above got zero bytes and the loop stops with error still
    // clear.
    if (got == 0) break;
  }
  if (error == ERROR_SUCCESS) {
    // Last access is the copy's own; the last write is the source's.
    const timespec times[2] = {{0, UTIME_NOW}, source.st_mtim};
    // The temporary starts out private to its owner, so the source's permissions are set before it
    // takes the target name. The times come after the last write, which would otherwise change
    // them.
    if (::fchmod(out.Get(), source.st_mode & 0777) != 0 || ::futimens(out.Get(), times) != 0)
      error = ErrorFromErrno(errno);
  }
  // With flush, content and folder entry are synced around the rename. EEXIST can only mean that
  // failIfExists was asked for and the target has appeared since the first check.
  if (error == ERROR_SUCCESS && (flush ? RenameDurably(out.Get(), temporary, to, !failIfExists)
                                       : RenameInto(temporary, to, !failIfExists)) != 0)
    error = errno == EEXIST ? ERROR_FILE_EXISTS : ErrorForPath(errno, to);
  // Release hands the descriptor over so that it is closed once, here, where a late write error
  // can still be seen. An earlier error is kept.
  if (::close(out.Release()) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno);
  // Once the rename is done, the temporary's name is gone and this finds nothing to remove.
  if (error != ERROR_SUCCESS) ::unlink(temporary.c_str());
  return error;
}

// ----- Finding --------------------------------------------------------------

// '*' matches any run of characters, '?' exactly one.
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name) {
  // Remembers only the latest '*', and on a mismatch lets it take one more character. With "a*b"
  // and "acbb", the star first takes "c", then "cb" when a "b" is left over, and the match
  // succeeds.
  std::size_t p = 0, n = 0;
  std::size_t star = std::wstring_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      // The star is first tried with an empty run; resume marks where in the name that run ends.
      star = p++;
      resume = n;
    } else if (star != std::wstring_view::npos) {
      // Goes back to just after the star and moves the restart point on by one, so the loop cannot
      // repeat itself.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // The name is used up; what is left of the pattern may only have been stars, which match nothing
  // as well.
  return p == pattern.size();
}

// As on Windows, a trailing ".*" also matches a name without that extension,
// which makes "*.*" match every name.
bool NameMatches(std::wstring_view pattern, std::wstring_view name) {
  if (WildcardMatch(pattern, name)) return true;
  // "notes.*" is tried again as "notes", so the bare name "notes" is found too.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
         WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

// Compares device and inode, so the root is recognised under any spelling, such as "/tmp/..".
bool IsRootFolder(int dirFd) {
  struct stat folder, root;
  return ::fstat(dirFd, &folder) == 0 && ::stat("/", &root) == 0 && folder.st_dev == root.st_dev &&
         folder.st_ino == root.st_ino;
}

// Puts "." and ".." ahead of names such as "!a", which plain byte order would sort before them.
int DotRank(const std::string& name) {
  if (name == ".") return 0;
  if (name == "..") return 1;
  return 2;
}

void FillFindData(const FindEntry& entry, LPWIN32_FIND_DATAW data) {
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = entry.facts.attributes;
  data->ftCreationTime = entry.facts.creation;
  data->ftLastAccessTime = entry.facts.access;
  data->ftLastWriteTime = entry.facts.write;
  // The size is split into two 32-bit halves: 0x140000000 bytes give high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(entry.facts.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.facts.size & 0xFFFFFFFFULL);
  // The structure was zeroed above and longer names were left out of the search, so the name ends
  // with a terminator.
  std::copy(entry.name.begin(), entry.name.end(), data->cFileName);
}

// ----- Temp file names ------------------------------------------------------

std::wstring HexNumber(UINT value) {
  // Digits are put in front, lowest first, without padding: 0x1A3 gives "1A3". The do loop makes 0
  // give "0" and not an empty text.
  std::wstring digits;
  do {
    digits.insert(digits.begin(), L"0123456789ABCDEF"[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return digits;
}

UINT NextUniqueStart() {
  // Seeded from the clock and the process id so that processes sharing a
  // folder start far apart; within the process calls continue the sequence.
  static std::atomic<UINT> next{[] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<UINT>(now.tv_nsec / 1000) ^ static_cast<UINT>(now.tv_sec) ^
           (static_cast<UINT>(::getpid()) << 4);
  }()};
  // Only 16 bits go into the name. Zero is avoided because GetTempFileNameW returns 0 for failure.
  const UINT number = next.fetch_add(1) & 0xFFFF;
  return number == 0 ? 1 : number;
}

}  // namespace

extern "C" {

// Uses TMPDIR when it is set and not empty. The two results count differently: for "/tmp/", a
// buffer that is too small gives 6, with the terminator, and success gives 5, without it.
DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::wstring path = WidePath(tmpdir && *tmpdir ? tmpdir : "/tmp");
  if (path.back() != L'/') path.push_back(L'/');
  const auto needed = static_cast<DWORD>(path.size() + 1);
  if (lpBuffer == nullptr || nBufferLength < needed) return needed;
  std::copy(path.begin(), path.end(), lpBuffer);
  lpBuffer[path.size()] = L'\0';
  return static_cast<DWORD>(path.size());
}

// With a number given, only the name is built; with 0, numbers are tried until a file can be
// created, and that empty file is left in place to reserve the name. The output buffer must hold
// MAX_PATH units.
UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                             LPWSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring folder = lpPathName;
  if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder.push_back(L'/');
  // At most three units of the prefix are used, and a null prefix counts as empty.
  const std::wstring prefix = std::wstring(lpPrefixString ? lpPrefixString : L"").substr(0, 3);
  const auto nameFor = [&](UINT number) {
    return folder + prefix + HexNumber(number & 0xFFFF) + L".tmp";
  };
  const auto store = [&](const std::wstring& name) {
    std::copy(name.begin(), name.end(), lpTempFileName);
    lpTempFileName[name.size()] = L'\0';
  };

  if (uUnique != 0) {
    // Only builds the name, as on Windows: nothing is created or checked.
    const std::wstring name = nameFor(uUnique);
    if (name.size() > MAX_PATH - 1) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    store(name);
    return uUnique;
  }

  // The number is not known yet, so the longest one must fit.
  if (nameFor(0xFFFF).size() > MAX_PATH - 1) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  struct stat st;
  // An empty folder means the current one, which stat can only be asked about as ".".
  const std::string nativeFolder = NativePath(folder.empty() ? L"." : folder);
  if (::stat(nativeFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  UINT number = NextUniqueStart();
  // Visits each number from 1 to 0xFFFF once, wrapping from 0xFFFF to 1, so 0 is never tried.
  for (UINT tries = 0; tries < 0xFFFF; ++tries, number = number % 0xFFFF + 1) {
    const std::wstring name = nameFor(number);
    // O_EXCL makes the check and the creation one step, so two processes cannot both be given the
    // same name.
    const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      store(name);
      return number;
    }
    if (errno == EEXIST) continue;
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno));
    return 0;
  }
  // Reached only when every one of the numbers was taken.
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = NativePath(lpFileName);
  struct stat st;
  // Follows links, so a link reports its target's attributes; the hidden bit still comes from the
  // name in the path.
  if (::stat(path.c_str(), &st) != 0) {
    SetLastError(ErrorForPath(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st, LastComponent(path));
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                 LPVOID lpFileInformation) {
  // Only the standard level is known, and it fixes the layout the buffer is written in.
  if (lpFileName == nullptr || fInfoLevelId != GetFileExInfoStandard ||
      lpFileInformation == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = NativePath(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Fail(ErrorForPath(errno, path));
  const FileFacts facts = FactsOf(st, LastComponent(path));
  auto* data = static_cast<LPWIN32_FILE_ATTRIBUTE_DATA>(lpFileInformation);
  data->dwFileAttributes = facts.attributes;
  data->ftCreationTime = facts.creation;
  data->ftLastAccessTime = facts.access;
  data->ftLastWriteTime = facts.write;
  data->nFileSizeHigh = static_cast<DWORD>(facts.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(facts.size & 0xFFFFFFFFULL);
  return TRUE;
}

// Only the read-only attribute has an effect; the other bits are accepted and change nothing.
BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = NativePath(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Fail(ErrorForPath(errno, path));
  const mode_t permissions = st.st_mode & 07777;
  // Read-only turns 0644 into 0444; clearing it under umask 022 gives 0644 again. A file the owner
  // can already write keeps its exact bits, so a group's missing write bit is not added.
  const mode_t wanted =
      (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          ? (permissions & ~kWriteBits)
          : (IsReadOnly(st) ? permissions | WriteBitsAllowedByUmask() : permissions);
  // No chmod when nothing changes, so a file that belongs to someone else does not fail
  // needlessly.
  if (wanted != permissions && ::chmod(path.c_str(), wanted) != 0)
    return Fail(ErrorForPath(errno, path));
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (lpSecurityAttributes && lpSecurityAttributes->lpSecurityDescriptor)
    OrvexUnsupported("CreateDirectoryW", "a security descriptor");
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = NativePath(lpPathName);
  if (::mkdir(path.c_str(), 0777) != 0) {
    // Only the parent can be missing: the new folder's own name is no error.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorForPath(errno, path));
  }
  return TRUE;
}

// Only an empty folder can be removed. The errno value is kept because the calls below may change
// it.
BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = NativePath(lpPathName);
  if (::rmdir(path.c_str()) == 0) return TRUE;
  const int err = errno;
  // POSIX lets rmdir report a folder that is not empty with either value.
  if (err == ENOTEMPTY || err == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  if (err == ENOTDIR) {
    // The name itself is a file, or a file stands where a folder on the way should.
    struct stat st;
    // Trailing slashes are dropped because "file/" would fail in lstat itself and hide that the
    // last name is a file.
    const bool isFile =
        ::lstat(StripTrailingSlashes(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    return Fail(isFile ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
  }
  return Fail(ErrorForPath(err, path));
}

// A null folder name means the current folder, and each output may be null when its figure is not
// wanted.
BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName,
                                PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes,
                                PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  const std::string path = lpDirectoryName != nullptr ? NativePath(lpDirectoryName) : ".";
  struct statvfs st;
  if (::statvfs(path.c_str(), &st) != 0) return Fail(ErrorForPath(errno, path));
  // The block counts are in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. The figure
  // for the caller leaves out blocks reserved for privileged users.
  const ULONGLONG unit = st.f_frsize;
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = st.f_bavail * unit;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = st.f_blocks * unit;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = st.f_bfree * unit;
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = NativePath(lpFileName);
  struct stat st;
  // Looks at the link itself, since unlink removes the link and not its target.
  if (::lstat(path.c_str(), &st) != 0) return Fail(ErrorForPath(errno, path));
  // unlink needs rights on the folder, not on the file, so the read-only rule has to be enforced
  // here. Links are left out because their own permission bits mean nothing.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st)))
    return Fail(ERROR_ACCESS_DENIED);
  if (!Sharing().SharesDelete(ShareKeyOf(st))) return Fail(ERROR_SHARING_VIOLATION);
  if (::unlink(path.c_str()) != 0) return Fail(ErrorForPath(errno, path));
  return TRUE;
}

// Copies without forcing the data to disk; only a write-through move asks CopyFileContents for
// that.
BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  const DWORD error = CopyFileContents(NativePath(lpExistingFileName), NativePath(lpNewFileName),
                                       bFailIfExists != FALSE, false);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

// Checks source and target first, then tries a rename, and copies and deletes only when the two
// names lie on different file systems. The early checks give the precise error; without replace,
// RenameInto still guards against a target that appears later.
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (lpNewFileName == nullptr) OrvexUnsupported("MoveFileExW", "deleting at reboot (no new name)");
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)
    OrvexUnsupported("MoveFileExW", "MOVEFILE_DELAY_UNTIL_REBOOT");
  if (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    OrvexUnsupported("MoveFileExW",
                     "flags other than REPLACE_EXISTING, COPY_ALLOWED and WRITE_THROUGH");
  if (lpExistingFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  const std::string from = NativePath(lpExistingFileName);
  const std::string to = NativePath(lpNewFileName);

  struct stat source;
  if (::lstat(from.c_str(), &source) != 0) return Fail(ErrorForPath(errno, from));
  // Needed because a POSIX rename succeeds even while the file is open.
  if (!Sharing().SharesDelete(ShareKeyOf(source))) return Fail(ERROR_SHARING_VIOLATION);
  struct stat target;
  if (::lstat(to.c_str(), &target) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    // Windows never replaces a folder, and a read-only file only after its
    // attribute is cleared.
    if (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && IsReadOnly(target)))
      return Fail(ERROR_ACCESS_DENIED);
    if (!Sharing().SharesDelete(ShareKeyOf(target))) return Fail(ERROR_SHARING_VIOLATION);
  } else if (errno != ENOENT) {
    return Fail(ErrorForPath(errno, to));
  }

  // Write-through: the content reaches the disk before the name moves, and the
  // move before the call returns.
  int renamed = -1;
  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    // Only a regular file has content to sync; anything else gets no descriptor and is renamed
    // without that step.
    UniqueFd file(S_ISREG(source.st_mode) ? ::open(from.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    renamed = file ? RenameDurably(file.Get(), from, to, replace) : RenameInto(from, to, replace);
  } else {
    renamed = RenameInto(from, to, replace);
  }
  if (renamed == 0) return TRUE;
  const int err = errno;
  if (err == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  // EXDEV alone leads on to the copy: the rename cannot cross file systems, but a copy can.
  if (err != EXDEV) return Fail(ErrorForPath(err, to));
  // A folder is not copied even when copying is allowed, since CopyFileContents handles regular
  // files only.
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(source.st_mode))
    return Fail(ERROR_NOT_SAME_DEVICE);
  const DWORD error = CopyFileContents(from, to, !replace, (dwFlags & MOVEFILE_WRITE_THROUGH) != 0);
  if (error != ERROR_SUCCESS) return Fail(error);
  // The source goes even when read-only: it was moved, not deleted.
  if (::unlink(from.c_str()) != 0) return Fail(ErrorForPath(errno, from));
  return TRUE;
}

// Splits the path at its last slash into a folder and a pattern, collects the matching entries,
// sorts them and returns the first. Wildcards therefore work only in the last component. An empty
// result is an error, so a valid search handle has at least one entry.
HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = NativePath(lpFileName);
  const auto slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::wstring pattern = WidePath(slash == std::string::npos ? path : path.substr(slash + 1));

  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // On success the directory stream owns dirFd and closedir closes it, so everything that uses
  // dirFd comes before that. On failure the descriptor must be closed here.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(dirFd);
    SetLastError(ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  // A root folder has no "." and ".." entries on Windows.
  const bool root = IsRootFolder(dirFd);

  auto find = std::make_shared<FindObject>();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string native = entry->d_name;
    if (root && DotRank(native) < 2) continue;
    std::wstring name = WidePath(native);
    // Longer names could not be stored in cFileName together with the terminator.
    if (name.size() > MAX_PATH - 1 || !NameMatches(pattern, name)) continue;
    struct stat st;
    // A dangling link still shows, as the link itself; a name gone since the
    // folder was read does not.
    if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 &&
        ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    find->entries.push_back({native, std::move(name), FactsOf(st, native)});
  }
  ::closedir(dir);

  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives no particular order. Sorting by the native bytes makes the sequence repeatable,
  // with "." and ".." in front.
  std::sort(find->entries.begin(), find->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    const int rankA = DotRank(a.native), rankB = DotRank(b.native);
    return rankA != rankB ? rankA < rankB : a.native < b.native;
  });
  FillFindData(find->entries[0], lpFindFileData);
  // Entry 0 has just been handed out, so FindNextFileW goes on with entry 1.
  find->next = 1;
  return Handles().Add(std::move(find));
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  const auto find = Handles().Get<FindObject>(hFindFile);
  if (!find) return Fail(ERROR_INVALID_HANDLE);
  if (lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The normal end of a search: FALSE with ERROR_NO_MORE_FILES, which callers tell apart from a
  // real failure. The handle stays open until FindClose.
  if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  FillFindData(find->entries[find->next++], lpFindFileData);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  return Handles().Remove<FindObject>(hFindFile) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

// Opens or creates the file, checks it, registers the sharing, and only then truncates or changes
// attributes. The order matters: until the share table agrees, an existing file must stay
// untouched, which is why O_TRUNC is not passed to open.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  if (hTemplateFile != nullptr) OrvexUnsupported("CreateFileW", "a template file");
  if (lpSecurityAttributes && lpSecurityAttributes->lpSecurityDescriptor)
    OrvexUnsupported("CreateFileW", "a security descriptor");
  if (dwDesiredAccess & ~(GENERIC_READ | GENERIC_WRITE))
    OrvexUnsupported("CreateFileW", "access rights other than GENERIC_READ and GENERIC_WRITE");
  if (dwFlagsAndAttributes & 0xFFFF0000u) OrvexUnsupported("CreateFileW", "FILE_FLAG_ options");
  const auto fail = [](DWORD code) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
  };
  if (lpFileName == nullptr || dwCreationDisposition < CREATE_NEW ||
      dwCreationDisposition > TRUNCATE_EXISTING)
    return fail(ERROR_INVALID_PARAMETER);
  const bool write = (dwDesiredAccess & GENERIC_WRITE) != 0;
  const bool read = (dwDesiredAccess & GENERIC_READ) != 0;
  const bool truncate =
      dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
  if (dwCreationDisposition == TRUNCATE_EXISTING && !write) return fail(ERROR_INVALID_PARAMETER);

  // Truncation needs a writable descriptor even when the caller asked to read only.
  const int accessMode = (write || truncate) ? (read || !write ? O_RDWR : O_WRONLY) : O_RDONLY;
  const bool readOnlyAttribute = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  const mode_t newMode = readOnlyAttribute ? 0444 : 0666;
  const std::string path = NativePath(lpFileName);

  // Open first and create only when missing, so that the caller learns
  // whether the file was there; retry if another process races us. The open
  // never waits: a FIFO would hold it until its other end opens.
  UniqueFd fd;
  bool existed = false;
  // A round is repeated when the file was missing at the open but present at the creation.
  // CREATE_NEW skips the open and is settled in its first round.
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (dwCreationDisposition != CREATE_NEW) {
      fd.Reset(::open(path.c_str(), accessMode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (fd.Get() >= 0) {
        existed = true;
        break;
      }
      // A FIFO that nobody reads, or a device without its driver.
      if (errno == ENXIO) return fail(ERROR_ACCESS_DENIED);
      if (errno != ENOENT || dwCreationDisposition == OPEN_EXISTING ||
          dwCreationDisposition == TRUNCATE_EXISTING)
        return fail(ErrorForPath(errno, path));
    }
    // O_EXCL guarantees that success here means this call made the file, so existed stays false.
    fd.Reset(::open(path.c_str(), accessMode | O_CREAT | O_EXCL | O_CLOEXEC, newMode));
    if (fd.Get() >= 0) break;
    if (errno != EEXIST) return fail(ErrorForPath(errno, path));
    if (dwCreationDisposition == CREATE_NEW) return fail(ERROR_FILE_EXISTS);
  }
  // No descriptor after 16 rounds means that the file kept appearing and vanishing between the two
  // steps.
  if (fd.Get() < 0) return fail(ERROR_SHARING_VIOLATION);

  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return fail(ErrorFromErrno(errno));
  if (existed) {
    // Only files are opened: a folder, a FIFO, a socket or a device is no
    // file that a reader could finish or a writer could replace.
    if (!S_ISREG(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    // A privileged process can open a file without write bits, so the attribute is tested and not
    // left to open.
    if ((write || truncate) && IsReadOnly(st)) return fail(ERROR_ACCESS_DENIED);
    // The flag served only to keep the open from waiting; later reads and writes should block as
    // usual.
    if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
      return fail(ErrorFromErrno(errno));
  }
  // Checked before anything changes, so a refused open leaves the file as it was.
  std::uint64_t shareId = 0;
  if (!Sharing().TryOpen(ShareKeyOf(st), dwDesiredAccess, dwShareMode, &shareId))
    return fail(ERROR_SHARING_VIOLATION);
  // From here the object owns the descriptor and the share entry, so the error returns below
  // release both.
  auto file = std::make_shared<FileObject>(fd.Release(), dwDesiredAccess, shareId);
  if (existed) {
    if (truncate && ::ftruncate(file->fd, 0) != 0) return fail(ErrorFromErrno(errno));
    // Overwriting gives the file the attributes asked for, as on Windows.
    if (dwCreationDisposition == CREATE_ALWAYS && readOnlyAttribute &&
        ::fchmod(file->fd, st.st_mode & 07777 & ~kWriteBits) != 0)
      return fail(ErrorFromErrno(errno));
  }
  // A successful call also sets the last error here: it is how the caller learns whether the file
  // was already there.
  if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return Handles().Add(std::move(file));
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (lpFileSize == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (::fstat(file->fd, &st) != 0) return Fail(ErrorFromErrno(errno));
  lpFileSize->QuadPart = static_cast<LONGLONG>(st.st_size);
  return TRUE;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // Reads at the file's current position and moves it on by the bytes read.
  if (lpOverlapped != nullptr) OrvexUnsupported("ReadFile", "overlapped input");
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  // Tests what the caller asked for, since a descriptor opened for truncation may allow more than
  // the handle does.
  if ((file->access & GENERIC_READ) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (lpNumberOfBytesRead == nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  auto* bytes = static_cast<char*>(lpBuffer);
  // read may return less than was asked, so the loop goes on until the buffer is full or the file
  // ends.
  while (total < nNumberOfBytesToRead) {
    const ssize_t n = ::read(file->fd, bytes + total, nNumberOfBytesToRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrorFromErrno(errno));
    }
    // End of file is no error: the call succeeds with a smaller count, or with 0 when the position
    // was already at the end.
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  *lpNumberOfBytesRead = total;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpOverlapped != nullptr) OrvexUnsupported("WriteFile", "overlapped output");
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  // Refuses a handle opened to read, even if its descriptor is writable because CREATE_ALWAYS had
  // to truncate the file.
  if ((file->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (lpNumberOfBytesWritten == nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(lpBuffer);
  // A short write goes on with the remaining bytes. When a later part fails, the count still
  // reports what was already written.
  while (total < nNumberOfBytesToWrite) {
    const ssize_t n = ::write(file->fd, bytes + total, nNumberOfBytesToWrite - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      *lpNumberOfBytesWritten = total;
      return Fail(ErrorFromErrno(errno));
    }
    total += static_cast<DWORD>(n);
  }
  *lpNumberOfBytesWritten = total;
  return TRUE;
}

// Turns the three move methods into an absolute position. In a 100-byte file, FILE_END with -30
// gives 70, while -101 is refused as a negative seek.
BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                             PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod) {
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  off_t base = 0;
  switch (dwMoveMethod) {
    case FILE_BEGIN:
      break;
    case FILE_CURRENT:
      base = ::lseek(file->fd, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      // A failed fstat gives -1, which the check after the switch turns into an error while errno
      // still holds the cause.
      base = ::fstat(file->fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  if (base < 0) return Fail(ErrorFromErrno(errno));
  // Checked before adding, so a huge distance cannot overflow the sum.
  const LONGLONG distance = liDistanceToMove.QuadPart;
  // The base is negated and not the distance, because the smallest LONGLONG has no positive
  // counterpart.
  if (distance < 0 ? distance < -static_cast<LONGLONG>(base)
                   : distance > std::numeric_limits<off_t>::max() - base)
    return Fail(distance < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
  // A position past the end is allowed and does not change the file's size by itself.
  const off_t position = ::lseek(file->fd, base + distance, SEEK_SET);
  if (position < 0) return Fail(ErrorFromErrno(errno));
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

// The current position becomes the size, so callers move the pointer first. A position before the
// end cuts the file, and one beyond it extends the file with zero bytes.
BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if ((file->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
  const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file->fd, position) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

// Waits until the file's data has been handed to the disk; it needs a handle opened for writing,
// as WriteFile does.
BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  const auto file = Handles().Get<FileObject>(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if ((file->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
  return ::fsync(file->fd) == 0 ? TRUE : Fail(ErrorFromErrno(errno));
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  // Find handles are not closed here, as on Windows: they need FindClose.
  return Handles().Close(hObject) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

}  // extern "C"
