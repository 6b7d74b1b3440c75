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

#include "UniqueFd.h"
#include "Utf.h"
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

}  // namespace orvex
