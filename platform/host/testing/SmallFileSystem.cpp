/*
 * Runs one case of this test binary again inside a private namespace with a small tmpfs, and fills
 * a file system down to a given number of free blocks. The outer process builds a shell script
 * that mounts the tmpfs, sets an environment variable and starts the binary filtered to that case.
 * The inner process finds the folder through the variable.
 */
#include "SmallFileSystem.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "win32/Registry.h"

namespace orvex::testing {

namespace {

constexpr char kFolderVariable[] = "ORVEX_SMALL_FILE_SYSTEM";
constexpr char kUnshare[] = "/usr/bin/unshare";

// The text in single quotes for sh, any quote in it closed and reopened.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<std::string> MountNamespacesRefused(const std::filesystem::path& work) {
  std::filesystem::create_directories(work);
  const ProgramRun probe =
      RunProgram(kUnshare, {"-rm", "/bin/true"}, work, orvex::RegistryFolder().string());
  if (probe.status == 0) return std::nullopt;
  return "private mount namespaces are refused here (unshare -rm: " + probe.err + ")";
}

ProgramRun RunCaseOnSmallFileSystem(const std::string& caseName, const std::filesystem::path& work,
                                    const std::string& size) {
  const std::filesystem::path disk = work / "disk";
  std::filesystem::create_directories(disk);
  // The link names the running binary itself, whatever the current folder is.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  // A failed mount stops the script at the &&, so the case never runs on the real disk. With exec
  // the shell is replaced, and the exit status is the test program's own.
  const std::string script = "mount -t tmpfs -o size=" + Quoted(size) + " tmpfs " +
                             Quoted(disk.string()) + " && " + kFolderVariable + "=" +
                             Quoted(disk.string()) + " exec " + Quoted(program.string()) +
                             " --gtest_filter=" + Quoted(caseName);
  return RunProgram(kUnshare, {"-rm", "/bin/sh", "-c", script}, work,
                    orvex::RegistryFolder().string());
}

std::filesystem::path SmallFileSystemFolder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

bool LeaveFreePages(const std::filesystem::path& folder, unsigned long long pages) {
  struct statvfs facts {};
  if (::statvfs(folder.c_str(), &facts) != 0) return false;
  const unsigned long long free = facts.f_bavail;
  if (free < pages) return false;
  const std::vector<char> block(facts.f_bsize, 'f');
  const int file =
      ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  bool written = true;
  // With 16 blocks free and pages 2, 14 blocks are written; a short write ends the loop.
  for (unsigned long long i = 0; written && i < free - pages; ++i)
    written = ::write(file, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  // The close comes first so that it happens after a failed write too, and its own error counts.
  return ::close(file) == 0 && written;
}

}  // namespace orvex::testing
