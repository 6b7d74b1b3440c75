#pragma once

// The table the IK solution cache keeps its chains in and the IK solver its
// goal targets: a 32-bit key (the CRC-32 of an object id, KeyOf) to a value
// the table owns. 256 buckets chosen by the low byte of the toolkit's CRC-16
// (seed 0) over the key's four bytes; 24-byte nodes (next, key, value
// pointer) from pages of 1024 on a free list (CMarloPooledMap).
//
// Owns its values: replacing, removing and emptying delete them. Host main
// thread only: no lock.

#include <windows.h>

#include <cstdint>

#include "ZVKCrcBuilder.h"
#include "shared/CMarloPooledMap.h"

template <class Value>
class CIKKeyedTable {
 public:
  CIKKeyedTable() = default;
  ~CIKKeyedTable() { RemoveAll(); }
  CIKKeyedTable(const CIKKeyedTable&) = delete;
  CIKKeyedTable& operator=(const CIKKeyedTable&) = delete;

  // The key of an object id: the CRC-32 of its 16 bytes, as the fingerprint
  // builder makes it (ZVKCrcBuilder::Crc is ZVKCrc32 of the bytes added).
  static DWORD KeyOf(const GUID& id);

  // Takes the value for the key; a value the key held before is deleted.
  // False only when no page could be allocated: the table is as it was and
  // the caller still owns the value.
  [[nodiscard]] bool SetAt(DWORD key, Value* value);
  // The key's value, null when absent; the table keeps it.
  Value* Lookup(DWORD key) const;
  // Deletes the key's value and gives its node back to the free list;
  // false when the key is absent.
  bool Remove(DWORD key);
  // Deletes every value and frees the pages.
  void RemoveAll();

  std::uint64_t Count() const { return m_map.Count(); }
  // Each value in bucket order, newest first within a bucket.
  template <class Visit>
  void ForEach(Visit visit) const;

 private:
  using Map = CMarloPooledMap<std::int32_t, Value*, CMarloIntKeyTraits>;
  static std::int32_t Stored(DWORD key) { return static_cast<std::int32_t>(key); }

  Map m_map;
};

template <class Value>
DWORD CIKKeyedTable<Value>::KeyOf(const GUID& id) {
  // The builder's checksum of the id's bytes, without its buffer: keys are
  // taken at every residual evaluation.
  return ZVKCrc32(&id, sizeof id);
}

template <class Value>
bool CIKKeyedTable<Value>::SetAt(DWORD key, Value* value) {
  Value* former = Lookup(key);
  if (!m_map.SetAt(Stored(key), value)) return false;
  if (former != value) delete former;
  return true;
}

template <class Value>
Value* CIKKeyedTable<Value>::Lookup(DWORD key) const {
  return m_map.Lookup(Stored(key));
}

template <class Value>
bool CIKKeyedTable<Value>::Remove(DWORD key) {
  Value* value = Lookup(key);
  if (!m_map.RemoveKey(Stored(key))) return false;
  delete value;
  return true;
}

template <class Value>
void CIKKeyedTable<Value>::RemoveAll() {
  ForEach([](Value* value) { delete value; });
  m_map.RemoveAll();
}

template <class Value>
template <class Visit>
void CIKKeyedTable<Value>::ForEach(Visit visit) const {
  for (int bucket = 0; bucket < Map::kBucketCount; ++bucket) {
    for (auto* node = m_map.Head(bucket); node != nullptr; node = node->next) visit(node->value);
  }
}
