#pragma once

// An archive on a file: read mode opens an existing regular file (anything
// else, a FIFO say, is refused at once, never waited for), write mode creates
// the file or empties an existing one.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <win32/OrvexExport.h>

#include "XG_BinaryArchive.h"

class ORVEX_EXPORT XG_BinaryFileArchive : public XG_BinaryArchive {
 public:
  XG_BinaryFileArchive(const wchar_t* path, XG_ArchiveMode mode);
  // Closes the file (see Close).
  ~XG_BinaryFileArchive() override;

  bool IsOpen() const { return m_file != nullptr; }
  // Flushes and closes; false when the file was not open or data could not be
  // written out.
  bool Close();

  std::uint64_t CurrentPosition() const override { return m_position; }
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::uint64_t offset) override;
  bool AtEnd() const override { return m_position >= m_size; }
  std::uint64_t StreamBytesLeft() const override { return AtEnd() ? 0 : m_size - m_position; }
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override;

 private:
  std::FILE* m_file = nullptr;
  std::uint64_t m_position = 0;
  std::uint64_t m_size = 0;
};
