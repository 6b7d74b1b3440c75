#pragma once

// A growable byte array on the support library's allocator, for collecting
// bytes before they are converted or fingerprinted.

#include <cstddef>

class CZVKSimpleByteArray {
 public:
  // Allocates the initial capacity at once.
  explicit CZVKSimpleByteArray(std::size_t initialCapacity);
  ~CZVKSimpleByteArray();
  CZVKSimpleByteArray(const CZVKSimpleByteArray&) = delete;
  CZVKSimpleByteArray& operator=(const CZVKSimpleByteArray&) = delete;

  // Makes room for n bytes. Without the exact option the capacity grows ahead
  // of the request (32 below 32, 4n up to 100000, n + 10000 above), so that
  // appending byte by byte stays cheap. The buffer always keeps one spare byte
  // behind the capacity, so the bytes can be terminated in place. False when
  // the memory cannot be had; the array is then unchanged.
  bool Reserve(std::size_t n, bool exact = false);
  // Appends count bytes; false (and nothing appended) when the room cannot be had.
  bool Append(const void* bytes, std::size_t count);
  // Forgets the bytes, keeping the buffer.
  void Empty() { m_count = 0; }

  unsigned char* Data() { return m_data; }
  const unsigned char* Data() const { return m_data; }
  std::size_t Count() const { return m_count; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  unsigned char* m_data = nullptr;
  std::size_t m_count = 0;
  std::size_t m_capacity = 0;
};
