#pragma once

// An archive held in memory: written into a growing buffer, or read from a
// copy of a block of bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <win32/OrvexExport.h>

#include "XG_BinaryArchive.h"

class ORVEX_EXPORT XG_BinaryMemoryArchive : public XG_BinaryArchive {
 public:
  // An empty archive in the given mode.
  explicit XG_BinaryMemoryArchive(XG_ArchiveMode mode = XG_ArchiveWrite);
  // A read-mode archive over a copy of the bytes, positioned at the start.
  XG_BinaryMemoryArchive(const void* bytes, std::size_t count);

  // The data (size bytes: the furthest any write reached).
  const unsigned char* Buffer() const { return m_buffer.data(); }
  std::size_t Size() const { return m_buffer.size(); }

  std::uint64_t CurrentPosition() const override { return m_position; }
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::uint64_t offset) override;
  bool AtEnd() const override { return m_position >= m_buffer.size(); }
  std::uint64_t StreamBytesLeft() const override {
    return AtEnd() ? 0 : m_buffer.size() - m_position;
  }
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override { return true; }

 private:
  std::vector<unsigned char> m_buffer;
  std::uint64_t m_position = 0;
};
