/*
 * Keeps an archive in a growable byte buffer with one position shared by reads, writes and seeks.
 * The position stays between 0 and the buffer's size, which the unsigned subtractions in Read and
 * Write rely on.
 */
#include "XG_BinaryMemoryArchive.h"

#include <algorithm>
#include <cstring>
#include <new>

XG_BinaryMemoryArchive::XG_BinaryMemoryArchive(XG_ArchiveMode mode) : XG_BinaryArchive(mode) {}

XG_BinaryMemoryArchive::XG_BinaryMemoryArchive(const void* bytes, std::size_t count)
    : XG_BinaryArchive(XG_ArchiveRead) {
  if (bytes != nullptr && count > 0) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    // The bytes are copied, so the caller's block need not outlive the archive.
    m_buffer.assign(b, b + count);
  }
}

bool XG_BinaryMemoryArchive::SeekFromCurrentPosition(int offset) {
  if (offset < 0) {
    const std::uint64_t back = static_cast<std::uint64_t>(-static_cast<std::int64_t>(offset));
    if (back > m_position) return false;
    m_position -= back;
    return true;
  }
  return SeekFromStart(m_position + static_cast<std::uint64_t>(offset));
}

bool XG_BinaryMemoryArchive::SeekFromStart(std::uint64_t offset) {
  if (offset > m_buffer.size()) return false;
  m_position = offset;
  return true;
}

std::size_t XG_BinaryMemoryArchive::Read(std::size_t count, void* buffer) {
  if (buffer == nullptr || m_position >= m_buffer.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(count, m_buffer.size() - m_position);
  std::memcpy(buffer, m_buffer.data() + m_position, n);
  m_position += n;
  return n;
}

std::size_t XG_BinaryMemoryArchive::Write(std::size_t count, const void* buffer) {
  if (buffer == nullptr || count == 0) return 0;
  if (count > m_buffer.max_size() - m_position) return 0;
  const std::size_t end = static_cast<std::size_t>(m_position) + count;
  try {
    // Grows just for the part past the end: at position 8 of 10 bytes, writing 4 resizes to 12,
    // while writing 1 at position 2 keeps 10. If memory runs out, buffer and position stay as they
    // were.
    if (end > m_buffer.size()) m_buffer.resize(end);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(m_buffer.data() + m_position, buffer, count);
  m_position = end;
  return count;
}
