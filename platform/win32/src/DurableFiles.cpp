#include "DurableFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "ErrnoMapping.h"
#include "UniqueFd.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Files.h"

namespace orvex::win32 {

int RenameInto(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str());
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // The file system cannot refuse to replace; check first instead.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

int SyncParentFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return -1;
  // Some file systems cannot sync a folder at all; their renames are as
  // durable as they get.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) return -1;
  return 0;
}

int RenameDurably(int fd, const std::string& from, const std::string& to, bool replace) {
  if (::fsync(fd) != 0) return -1;
  if (RenameInto(from, to, replace) != 0) return -1;
  return SyncParentFolder(to);
}

bool ProcessMayBeRunning(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace orvex::win32

namespace orvex {

int RemoveStaleTemporaryFiles(const std::wstring& folder, const std::wstring& prefix) {
  const std::string native = win32::NativePath(folder.empty() ? L"." : folder);
  const std::string start = win32::NativePath(prefix);
  if (start.empty() || start.find('/') != std::string::npos) return 0;
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return 0;
  const long self = static_cast<long>(::getpid());
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, start.size(), start) != 0) continue;
    // <prefix><pid><separator><anything>
    const char* digits = name.c_str() + start.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *digits < '0' || *digits > '9' || errno != 0) continue;
    if ((*end != '-' && *end != '.') || end[1] == '\0') continue;
    // This process's own are writes under way.
    if (pid == self || win32::ProcessMayBeRunning(pid)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool FinalLinkTarget(const std::wstring& path, std::wstring& target) {
  // As many links as the kernel follows before it calls a chain a loop.
  constexpr int kMostLinks = 40;
  std::string current = win32::NativePath(path);
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = win32::WidePath(current);
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) == link.size()) {
      win32::SetLastErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    if (link.empty() || link.front() != '/') {
      const auto slash = current.rfind('/');
      if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
    }
    current = link;
  }
  SetLastError(ERROR_CANT_RESOLVE_FILENAME);
  return false;
}

bool CreateReplacementFile(const std::wstring& temporary, const std::wstring& replaced) {
  const std::string name = win32::NativePath(temporary);
  struct stat old;
  const bool carried =
      ::stat(win32::NativePath(replaced).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // Private from the start; the old file's permissions are given only once
  // its group is settled, so no one outside it can open the file in between.
  win32::UniqueFd file(
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, carried ? 0600 : 0666));
  if (!file) {
    // With O_CREAT only a folder on the way can be missing.
    SetLastError(errno == EEXIST   ? ERROR_FILE_EXISTS
                 : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : win32::ErrorFromErrno(errno));
    return false;
  }
  if (!carried) return true;
  mode_t mode = (old.st_mode & 0777) | S_IRUSR | S_IWUSR;
  struct stat made;
  const bool sameGroup = ::fstat(file.Get(), &made) == 0 && made.st_gid == old.st_gid;
  if (!sameGroup && ::fchown(file.Get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The group's permissions were meant for that group, not for this one.
    mode &= ~static_cast<mode_t>(S_IRWXG);
  }
  if (::fchmod(file.Get(), mode) != 0) {
    const DWORD error = win32::ErrorFromErrno(errno);
    ::unlink(name.c_str());
    SetLastError(error);
    return false;
  }
  return true;
}

}  // namespace orvex
