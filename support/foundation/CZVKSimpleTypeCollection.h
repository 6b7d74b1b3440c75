#pragma once

// A small collection of values of one simple type (bool, int, double or the
// render kit's variant), used to reduce the values of several entities to the
// one value a prompt or a control shows: the common value when all agree,
// else a default marked as varying.
//
// Values are kept in the order added. Equality is the type's own ==; for the
// render kit's variant that is exact (type, varies mark and value). Largest
// and Smallest exist only for ordered types: a variant has no order.

#include <cassert>
#include <concepts>
#include <type_traits>
#include <vector>

template <class T>
class CZVKSimpleTypeCollection {
 public:
  CZVKSimpleTypeCollection() { m_values.reserve(kInitialCapacity); }

  void Add(const T& value) { m_values.push_back(static_cast<Stored>(value)); }
  int Count() const { return static_cast<int>(m_values.size()); }
  bool IsEmpty() const { return m_values.empty(); }
  // index from 0 to Count() - 1.
  T Element(int index) const;

  // The first value added; false (value untouched) when empty.
  [[nodiscard]] bool First(T& value) const;
  // Every value equals the first; false when empty.
  bool AllSame() const;
  // false (value untouched) when empty.
  [[nodiscard]] bool Largest(T& value) const requires std::totally_ordered<T>;
  [[nodiscard]] bool Smallest(T& value) const requires std::totally_ordered<T>;

 private:
  static constexpr int kInitialCapacity = 10;
  // Bools are kept as bytes: the packed vector of bools hands out no
  // references.
  using Stored = std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>;
  std::vector<Stored> m_values;
};

template <class T>
T CZVKSimpleTypeCollection<T>::Element(int index) const {
  assert(index >= 0 && index < Count() && "collection index out of range");
  return static_cast<T>(m_values[static_cast<std::size_t>(index)]);
}

template <class T>
bool CZVKSimpleTypeCollection<T>::First(T& value) const {
  if (m_values.empty()) return false;
  value = static_cast<T>(m_values.front());
  return true;
}

template <class T>
bool CZVKSimpleTypeCollection<T>::AllSame() const {
  if (m_values.empty()) return false;
  for (const Stored& value : m_values) {
    if (!(value == m_values.front())) return false;
  }
  return true;
}

template <class T>
bool CZVKSimpleTypeCollection<T>::Largest(T& value) const requires std::totally_ordered<T> {
  if (m_values.empty()) return false;
  const Stored* largest = &m_values.front();
  for (const Stored& candidate : m_values) {
    if (*largest < candidate) largest = &candidate;
  }
  value = static_cast<T>(*largest);
  return true;
}

template <class T>
bool CZVKSimpleTypeCollection<T>::Smallest(T& value) const requires std::totally_ordered<T> {
  if (m_values.empty()) return false;
  const Stored* smallest = &m_values.front();
  for (const Stored& candidate : m_values) {
    if (candidate < *smallest) smallest = &candidate;
  }
  value = static_cast<T>(*smallest);
  return true;
}
