#pragma once

// A growable array of objects with constructors and destructors. Storage comes
// from the toolkit's allocator; elements are built in place, moved with their
// move constructor when the array grows or shifts, and destroyed exactly once.

#include <cassert>
#include <new>
#include <utility>

#include "XG_Memory.h"
#include "XG_SimpleArray.h"

template <class T>
class XG_ClassArray {
 public:
  XG_ClassArray() = default;
  explicit XG_ClassArray(int initialCapacity) { Reserve(initialCapacity); }
  XG_ClassArray(const XG_ClassArray& other) { *this = other; }
  XG_ClassArray(XG_ClassArray&& other) noexcept
      : m_a(other.m_a), m_count(other.m_count), m_capacity(other.m_capacity) {
    other.m_a = nullptr;
    other.m_count = other.m_capacity = 0;
  }
  ~XG_ClassArray() {
    Empty();
    onfree(m_a);
  }

  XG_ClassArray& operator=(const XG_ClassArray& other) {
    if (this != &other) {
      Empty();
      if (Reserve(other.m_count)) {
        for (int i = 0; i < other.m_count; ++i) new (m_a + i) T(other.m_a[i]);
        m_count = other.m_count;
      }
    }
    return *this;
  }
  XG_ClassArray& operator=(XG_ClassArray&& other) noexcept {
    if (this != &other) {
      Empty();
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
    T* grown = static_cast<T*>(onmalloc(sizeof(T) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) return false;
    for (int i = 0; i < m_count; ++i) {
      new (grown + i) T(std::move(m_a[i]));
      m_a[i].~T();
    }
    onfree(m_a);
    m_a = grown;
    m_capacity = capacity;
    return true;
  }

  // Destroys every element and keeps the memory.
  void Empty() {
    while (m_count > 0) m_a[--m_count].~T();
  }

  bool Append(const T& item) {
    if (m_count == m_capacity) {
      T copy(item);  // the item may lie in this array
      if (!Reserve(xg_detail::GrownCapacity(m_capacity, m_count + 1))) return false;
      new (m_a + m_count) T(std::move(copy));
    } else {
      new (m_a + m_count) T(item);
    }
    ++m_count;
    return true;
  }
  // Inserts before `index` (0 ... Count()); false for an index outside that range.
  bool Insert(int index, const T& item) {
    if (index < 0 || index > m_count) return false;
    T copy(item);
    if (m_count == m_capacity && !Reserve(xg_detail::GrownCapacity(m_capacity, m_count + 1))) {
      return false;
    }
    if (index == m_count) {
      new (m_a + m_count) T(std::move(copy));
    } else {
      new (m_a + m_count) T(std::move(m_a[m_count - 1]));
      for (int i = m_count - 1; i > index; --i) m_a[i] = std::move(m_a[i - 1]);
      m_a[index] = std::move(copy);
    }
    ++m_count;
    return true;
  }
  // Removes the element at `index`, keeping the order of the rest; false outside the array.
  bool Remove(int index) {
    if (index < 0 || index >= m_count) return false;
    for (int i = index; i + 1 < m_count; ++i) m_a[i] = std::move(m_a[i + 1]);
    m_a[--m_count].~T();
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
