#pragma once

// CRC-32 fingerprints: the standard CRC-32 (as zlib's crc32) of a byte range,
// and a builder that collects bytes and texts to fingerprint them together.

#include <windows.h>

#include <cstddef>

#include "CZVKSimpleByteArray.h"

DWORD ZVKCrc32(const void* bytes, size_t count);

class ZVKCrcBuilder {
 public:
  explicit ZVKCrcBuilder(size_t initialCapacity);

  void AddBytes(const void* bytes, size_t count);
  // Adds the text as UTF-16LE code units without terminator; an empty or
  // missing text adds one zero byte, so that it still changes the fingerprint.
  void AddString(const wchar_t* text);
  // One byte, and the bytes of an ANSI text without its end mark (report
  // program's library only).
  void AddChar(char c);
  void AddAnsiText(const char* text);
  DWORD Crc() const;

  // The factor by which callers scale a double before they truncate it into
  // the bytes of a key, truncate((value + 1e-10) * Precision() + 0.5), so that
  // values nearest to the same multiple of its inverse give the same key.
  double Precision() const { return m_precision; }

 private:
  CZVKSimpleByteArray m_bytes;
  double m_precision = 10000.0;
};
