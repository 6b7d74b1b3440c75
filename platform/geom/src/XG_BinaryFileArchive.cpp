/*
 * Moves archive bytes through a C stdio stream and keeps its own 64-bit position and size beside
 * it. The constructor does the opening and reports no error itself: a failure leaves m_file null,
 * after which reads and writes move 0 bytes and seeks, Flush and Close return false. Reads and
 * writes advance m_position by the bytes really moved, and seeks are held within m_size.
 */
#include "XG_BinaryFileArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// The path as the file system takes it: UTF-8, with backslashes separating folders too.
std::string NativePath(const wchar_t* path) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string native(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, native.data(), size, nullptr, nullptr);
  // The length of -1 makes the size count the terminating null, so a two-letter ASCII path gives 3
  // and is cut back to 2.
  native.resize(static_cast<std::size_t>(size - 1));
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace

XG_BinaryFileArchive::XG_BinaryFileArchive(const wchar_t* path, XG_ArchiveMode mode)
    : XG_BinaryArchive(mode) {
  if (path == nullptr || *path == 0) return;
  const std::string name = NativePath(path);
  if (mode == XG_ArchiveWrite) {
    m_file = std::fopen(name.c_str(), "wb");
    return;
  }
  // Opened without waiting: a FIFO or a device where a file is expected would
  // otherwise hold the open until something writes to it. Only a regular file
  // is read.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  // Asking the descriptor, not the path, ties the answer to what was really opened. O_NONBLOCK is
  // cleared once the file is known to be regular.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return;
  }
  m_file = ::fdopen(fd, "rb");
  // The stream takes over the descriptor only if fdopen succeeds, so a failure has to close it
  // here.
  if (m_file == nullptr) {
    ::close(fd);
    return;
  }
  m_size = static_cast<std::uint64_t>(info.st_size);
}

XG_BinaryFileArchive::~XG_BinaryFileArchive() { Close(); }

bool XG_BinaryFileArchive::Close() {
  if (m_file == nullptr) return false;
  const bool flushed = std::fflush(m_file) == 0;
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  return flushed && closed;
}

bool XG_BinaryFileArchive::SeekFromCurrentPosition(int offset) {
  if (offset < 0) {
    // Widened before negating, since the lowest int has no positive int counterpart.
    const std::uint64_t back = static_cast<std::uint64_t>(-static_cast<std::int64_t>(offset));
    // Position 3 with offset -5 would wrap round in unsigned arithmetic.
    if (back > m_position) return false;
    return SeekFromStart(m_position - back);
  }
  return SeekFromStart(m_position + static_cast<std::uint64_t>(offset));
}

bool XG_BinaryFileArchive::SeekFromStart(std::uint64_t offset) {
  if (m_file == nullptr || offset > m_size) return false;
  if (::fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  m_position = offset;
  return true;
}

std::size_t XG_BinaryFileArchive::Read(std::size_t count, void* buffer) {
  if (m_file == nullptr || buffer == nullptr || !ReadMode()) return 0;
  const std::size_t n = std::fread(buffer, 1, count, m_file);
  m_position += n;
  return n;
}

std::size_t XG_BinaryFileArchive::Write(std::size_t count, const void* buffer) {
  if (m_file == nullptr || buffer == nullptr || !WriteMode()) return 0;
  const std::size_t n = std::fwrite(buffer, 1, count, m_file);
  m_position += n;
  // Overwriting earlier bytes leaves the size alone; going past the end raises it.
  if (m_position > m_size) m_size = m_position;
  return n;
}

bool XG_BinaryFileArchive::Flush() { return m_file != nullptr && std::fflush(m_file) == 0; }
