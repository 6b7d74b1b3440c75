/*
 * Collects bytes in one buffer that grows ahead of need: Append asks Reserve for the new total and
 * copies only once the room is there.
 */
#include "CZVKSimpleByteArray.h"

#include <cstring>

#include "ZVKAllocator.h"

CZVKSimpleByteArray::CZVKSimpleByteArray(std::size_t initialCapacity) {
  Reserve(initialCapacity, true);
}

CZVKSimpleByteArray::~CZVKSimpleByteArray() { ZVKFree(m_data); }

bool CZVKSimpleByteArray::Reserve(std::size_t n, bool exact) {
  if (n < m_capacity) return true;
  if (!exact) {
    if (n < 32) {
      n = 32;
    } else if (n <= 100000) {
      n *= 4;
    } else {
      n += 10000;
    }
  }
  // Catches a request equal to the capacity; the null test still lets zero capacity allocate its
  // spare byte.
  if (m_data != nullptr && m_capacity >= n) return true;
  void* grown = ZVKRealloc(m_data, n + 1);
  if (grown == nullptr) return false;
  m_data = static_cast<unsigned char*>(grown);
  m_capacity = n;
  return true;
}

bool CZVKSimpleByteArray::Append(const void* bytes, std::size_t count) {
  if (count == 0) return true;
  if (!Reserve(m_count + count)) return false;
  std::memcpy(m_data + m_count, bytes, count);
  m_count += count;
  return true;
}
