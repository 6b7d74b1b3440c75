#pragma once

// One wrapper per host thing: a map from the thing's id to its wrapper, so
// that every handle of the thing shares one wrapper. T is a wrapper class
// with an Id() that gives a GUID and a destructor that the map may call.
//
// An open table keyed by the whole id (linear probing, at most half full,
// removal by shifting the entries after back), so that a lookup, which every
// handle and every parent read makes, touches one entry rather than walking
// a chain of cold nodes. The table comes from the geometry toolkit's
// allocator and doubles as it fills; it never shrinks. A guard of the map's
// own serialises every operation.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "XG_Memory.h"

template <class T>
class IZVKQvWrapperMap {
 public:
  virtual ~IZVKQvWrapperMap() = default;
  // Stores the wrapper under its own id, replacing what was stored there.
  virtual bool Add(T* wrapper) = 0;
  // Deletes the wrapper stored under the id and drops the entry; false when
  // there is none.
  virtual bool Remove(const GUID& id) = 0;
  // The wrapper stored under the id; null when there is none.
  virtual T* Find(const GUID& id) const = 0;
};

template <class T>
class CZVKQvWrapperMap : public IZVKQvWrapperMap<T> {
 public:
  // The table's first size; a power of two.
  static constexpr int kFirstCapacity = 64;

  CZVKQvWrapperMap() = default;
  CZVKQvWrapperMap(const CZVKQvWrapperMap&) = delete;
  CZVKQvWrapperMap& operator=(const CZVKQvWrapperMap&) = delete;
  // Frees the table; the wrappers still listed are not deleted.
  ~CZVKQvWrapperMap() override { onfree(m_entries); }

  bool Add(T* wrapper) override;
  bool Remove(const GUID& id) override;
  T* Find(const GUID& id) const override;
  int Count() const;

 private:
  // A null value marks a free entry.
  struct Entry {
    std::uint64_t key[2];
    T* value;
  };

  static void KeyOf(const GUID& id, std::uint64_t key[2]);
  // Ids may be counted up rather than random: both halves are mixed.
  static std::size_t HashOf(const std::uint64_t key[2]);
  // The entry holding the key, or the free entry that ends its run; null
  // while there is no table.
  Entry* Slot(const std::uint64_t key[2]) const;
  bool Grow();

  mutable std::mutex m_guard;
  Entry* m_entries = nullptr;
  std::size_t m_capacity = 0;
  int m_count = 0;
};

template <class T>
void CZVKQvWrapperMap<T>::KeyOf(const GUID& id, std::uint64_t key[2]) {
  static_assert(sizeof(GUID) == 2 * sizeof(std::uint64_t));
  std::memcpy(key, &id, sizeof(GUID));
}

template <class T>
std::size_t CZVKQvWrapperMap<T>::HashOf(const std::uint64_t key[2]) {
  std::uint64_t mixed = key[0] ^ (key[1] * 0x9E3779B97F4A7C15ull);
  mixed ^= mixed >> 32;
  mixed *= 0xD6E8FEB86659FD93ull;
  mixed ^= mixed >> 32;
  return static_cast<std::size_t>(mixed);
}

template <class T>
typename CZVKQvWrapperMap<T>::Entry* CZVKQvWrapperMap<T>::Slot(const std::uint64_t key[2]) const {
  if (m_entries == nullptr) return nullptr;
  const std::size_t mask = m_capacity - 1;
  for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
    Entry& entry = m_entries[i];
    if (entry.value == nullptr || (entry.key[0] == key[0] && entry.key[1] == key[1])) {
      return &entry;
    }
  }
}

template <class T>
bool CZVKQvWrapperMap<T>::Grow() {
  const std::size_t capacity =
      m_capacity == 0 ? static_cast<std::size_t>(kFirstCapacity) : m_capacity * 2;
  auto* entries = static_cast<Entry*>(oncalloc(capacity, sizeof(Entry)));
  if (entries == nullptr) return false;
  Entry* old = m_entries;
  const std::size_t oldCapacity = m_capacity;
  m_entries = entries;
  m_capacity = capacity;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (old[i].value != nullptr) *Slot(old[i].key) = old[i];
  }
  onfree(old);
  return true;
}

template <class T>
bool CZVKQvWrapperMap<T>::Add(T* wrapper) {
  if (wrapper == nullptr) return false;
  const GUID id = wrapper->Id();
  std::uint64_t key[2];
  KeyOf(id, key);
  std::lock_guard<std::mutex> lock(m_guard);
  Entry* entry = Slot(key);
  if (entry != nullptr && entry->value != nullptr) {
    entry->value = wrapper;
    return true;
  }
  if (2 * (static_cast<std::size_t>(m_count) + 1) > m_capacity) {
    if (!Grow()) return false;
    entry = Slot(key);
  }
  entry->key[0] = key[0];
  entry->key[1] = key[1];
  entry->value = wrapper;
  ++m_count;
  return true;
}

template <class T>
bool CZVKQvWrapperMap<T>::Remove(const GUID& id) {
  std::uint64_t key[2];
  KeyOf(id, key);
  T* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_guard);
    Entry* entry = Slot(key);
    if (entry == nullptr || entry->value == nullptr) return false;
    doomed = entry->value;
    // The entries after it in its run move back where their own start
    // allows, so that no run has a hole a lookup would stop at.
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = static_cast<std::size_t>(entry - m_entries);
    for (std::size_t next = (hole + 1) & mask; m_entries[next].value != nullptr;
         next = (next + 1) & mask) {
      const std::size_t home = HashOf(m_entries[next].key) & mask;
      // Stays when its start lies after the hole, up to where it stands.
      if (((next - home) & mask) < ((next - hole) & mask)) continue;
      m_entries[hole] = m_entries[next];
      hole = next;
    }
    m_entries[hole] = Entry{};
    --m_count;
  }
  // Deleted outside the guard: a wrapper's destructor commits, and the
  // commit may reach this map again.
  delete doomed;
  return true;
}

template <class T>
T* CZVKQvWrapperMap<T>::Find(const GUID& id) const {
  std::uint64_t key[2];
  KeyOf(id, key);
  std::lock_guard<std::mutex> lock(m_guard);
  const Entry* entry = Slot(key);
  return entry != nullptr ? entry->value : nullptr;
}

template <class T>
int CZVKQvWrapperMap<T>::Count() const {
  std::lock_guard<std::mutex> lock(m_guard);
  return m_count;
}
