#pragma once

// A growable array of plain values (numbers, pointers, GUIDs, points, records of
// those). Its memory comes from the toolkit's allocator and elements are moved
// bitwise, so the element type must be trivially copyable; XG_ClassArray holds
// elements with constructors and destructors.

#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>

#include "XG_Memory.h"

namespace xg_detail {

// Quick sort on [first, last) with a compare function that answers <0, 0, >0.
// Partitions only ever index inside the range, so a compare function that is not
// a consistent order gives some order of the elements, never a stray access.
template <class T>
void QuickSortRange(T* a, int first, int last, int (*compare)(const T*, const T*)) {
  using std::swap;
  while (last - first > 12) {
    // Median of three as the pivot, parked at the end of the range.
    const int mid = first + (last - first) / 2;
    const int hi = last - 1;
    if (compare(&a[mid], &a[first]) < 0) swap(a[mid], a[first]);
    if (compare(&a[hi], &a[first]) < 0) swap(a[hi], a[first]);
    if (compare(&a[hi], &a[mid]) < 0) swap(a[hi], a[mid]);
    swap(a[mid], a[hi]);
    int store = first;
    for (int i = first; i < hi; ++i) {
      if (compare(&a[i], &a[hi]) < 0) {
        if (i != store) swap(a[i], a[store]);
        ++store;
      }
    }
    swap(a[store], a[hi]);
    // Recurse into the smaller side so that the stack stays logarithmic.
    if (store - first < last - store - 1) {
      QuickSortRange(a, first, store, compare);
      first = store + 1;
    } else {
      QuickSortRange(a, store + 1, last, compare);
      last = store;
    }
  }
  for (int i = first + 1; i < last; ++i) {
    for (int j = i; j > first && compare(&a[j], &a[j - 1]) < 0; --j) swap(a[j], a[j - 1]);
  }
}

// The capacity to grow to when `needed` elements must fit.
inline int GrownCapacity(int capacity, int needed) {
  int grown = capacity < 4 ? 4 : (capacity <= (1 << 29) ? capacity * 2 : capacity + (1 << 28));
  return grown < needed ? needed : grown;
}

}  // namespace xg_detail

template <class T>
class XG_SimpleArray {
  static_assert(std::is_trivially_copyable_v<T>,
                "XG_SimpleArray moves its elements bitwise; use XG_ClassArray for this type");

 public:
  XG_SimpleArray() = default;
  explicit XG_SimpleArray(int initialCapacity) { Reserve(initialCapacity); }
  XG_SimpleArray(const XG_SimpleArray& other) { *this = other; }
  XG_SimpleArray(XG_SimpleArray&& other) noexcept
      : m_a(other.m_a), m_count(other.m_count), m_capacity(other.m_capacity) {
    other.m_a = nullptr;
    other.m_count = other.m_capacity = 0;
  }
  ~XG_SimpleArray() { onfree(m_a); }

  XG_SimpleArray& operator=(const XG_SimpleArray& other) {
    if (this != &other) {
      m_count = 0;
      if (Reserve(other.m_count)) {
        if (other.m_count > 0) std::memcpy(m_a, other.m_a, sizeof(T) * other.m_count);
        m_count = other.m_count;
      }
    }
    return *this;
  }
  XG_SimpleArray& operator=(XG_SimpleArray&& other) noexcept {
    if (this != &other) {
      onfree(m_a);
      m_a = other.m_a;
      m_count = other.m_count;
      m_capacity = other.m_capacity;
      other.m_a = nullptr;
      other.m_count = other.m_capacity = 0;
    }
    return *this;
  }

  int Count() const { return m_count; }
  int Capacity() const { return m_capacity; }
  bool IsEmpty() const { return m_count == 0; }

  // Room for at least `capacity` elements; false when memory runs out (nothing changes).
  bool Reserve(int capacity) {
    if (capacity <= m_capacity) return true;
    void* grown = onrealloc(m_a, sizeof(T) * static_cast<std::size_t>(capacity));
    if (grown == nullptr) return false;
    m_a = static_cast<T*>(grown);
    m_capacity = capacity;
    return true;
  }

  // Sets the count to 0 and keeps the memory.
  void Empty() { m_count = 0; }

  // The element is copied before the array grows, so it may lie in this array.
  bool Append(const T& item) {
    if (m_count == m_capacity) {
      const T copy = item;
      if (!Reserve(xg_detail::GrownCapacity(m_capacity, m_count + 1))) return false;
      m_a[m_count++] = copy;
      return true;
    }
    m_a[m_count++] = item;
    return true;
  }
  bool Append(int count, const T* items) {
    if (count <= 0) return count == 0;
    if (items == nullptr) return false;
    if (m_count + count > m_capacity) {
      XG_SimpleArray copy;  // the items may lie in this array
      if (items >= m_a && items < m_a + m_count) {
        copy = *this;
        items = copy.m_a + (items - m_a);
      }
      if (!Reserve(xg_detail::GrownCapacity(m_capacity, m_count + count))) return false;
      std::memcpy(m_a + m_count, items, sizeof(T) * count);
    } else {
      std::memmove(m_a + m_count, items, sizeof(T) * count);
    }
    m_count += count;
    return true;
  }
  // Inserts before `index` (0 ... Count()); false for an index outside that range.
  bool Insert(int index, const T& item) {
    if (index < 0 || index > m_count) return false;
    const T copy = item;
    if (m_count == m_capacity && !Reserve(xg_detail::GrownCapacity(m_capacity, m_count + 1))) {
      return false;
    }
    std::memmove(m_a + index + 1, m_a + index, sizeof(T) * (m_count - index));
    m_a[index] = copy;
    ++m_count;
    return true;
  }
  // Removes the element at `index`, keeping the order of the rest; false outside the array.
  bool Remove(int index) {
    if (index < 0 || index >= m_count) return false;
    std::memmove(m_a + index, m_a + index + 1, sizeof(T) * (m_count - index - 1));
    --m_count;
    return true;
  }

  T& operator[](int index) {
    assert(index >= 0 && index < m_count);
    return m_a[index];
  }
  const T& operator[](int index) const {
    assert(index >= 0 && index < m_count);
    return m_a[index];
  }
  // Null when empty.
  T* Last() { return m_count > 0 ? m_a + m_count - 1 : nullptr; }
  const T* Last() const { return m_count > 0 ? m_a + m_count - 1 : nullptr; }
  T* Array() { return m_a; }
  const T* Array() const { return m_a; }

  // Sorts with the compare function (<0, 0, >0); false without one. Not stable.
  bool QuickSort(int (*compare)(const T*, const T*)) {
    if (compare == nullptr) return false;
    xg_detail::QuickSortRange(m_a, 0, m_count, compare);
    return true;
  }

 private:
  T* m_a = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};
