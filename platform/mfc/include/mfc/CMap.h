#pragma once

// The framework's hash map: KEY stored, ARG_KEY the type keys are passed as,
// VALUE stored, ARG_VALUE the type values are passed as. Chained buckets
// whose count InitHashTable sets (17 until then); the buckets are made on
// the first insertion unless InitHashTable makes them at once. Keys are
// hashed with HashKey and compared with CompareElements, both overloadable
// for a key type; text keys hash and compare by their characters, exactly
// (case counts). Enumeration order is the buckets' order, and within a
// bucket the newest first; it is undefined to change the map while
// enumerating it.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "mfc/CObject.h"
#include "mfc/CString.h"

// An opaque enumeration position; null after the last.
struct OrvexEnumerationPosition;
using POSITION = OrvexEnumerationPosition*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)))

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  // Integral keys: their value.
  return static_cast<UINT>(key);
}

template <>
inline UINT HashKey<LPCWSTR>(LPCWSTR key) {
  UINT hash = 0;
  if (key != nullptr)
    while (*key != L'\0') hash = (hash << 5) + hash + static_cast<UINT>(*key++);
  return hash;
}

template <>
inline UINT HashKey<const CString&>(const CString& key) {
  return HashKey<LPCWSTR>(key.GetString());
}

template <>
inline UINT HashKey<const GUID&>(const GUID& key) {
  const auto* words = reinterpret_cast<const std::uint32_t*>(&key);
  return words[0] ^ words[1] ^ words[2] ^ words[3];
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2) {
  return *element1 == *element2;
}

template <>
inline BOOL CompareElements<CString, LPCWSTR>(const CString* element1, const LPCWSTR* element2) {
  return element1->Compare(*element2 != nullptr ? *element2 : L"") == 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  static constexpr UINT kDefaultHashTableSize = 17;

  // Nodes are taken from blocks of this many (the framework's block size).
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CMap() override { RemoveAll(); }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }
  UINT GetHashTableSize() const { return m_hashTableSize; }

  // The bucket count for the next table: only while the map is empty
  // (otherwise nothing changes). bAllocNow makes the buckets at once.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    if (m_count != 0 || hashSize == 0) return;
    delete[] m_buckets;
    m_buckets = nullptr;
    m_hashTableSize = hashSize;
    if (bAllocNow) m_buckets = new CAssoc*[m_hashTableSize]();
  }

  // False, rValue untouched, for a key not in the map.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* assoc = Find(key);
    if (assoc == nullptr) return FALSE;
    rValue = assoc->value;
    return TRUE;
  }
  BOOL PLookup(ARG_KEY key) const { return Find(key) != nullptr; }

  // The key's value, added with a value-initialised VALUE when missing.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* assoc = Find(key)) return assoc->value;
    if (m_buckets == nullptr) m_buckets = new CAssoc*[m_hashTableSize]();
    const UINT bucket = HashKey<ARG_KEY>(key) % m_hashTableSize;
    auto* assoc = new CAssoc{m_buckets[bucket], KEY(key), VALUE()};
    m_buckets[bucket] = assoc;
    ++m_count;
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  // False when the key was not in the map.
  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets == nullptr) return FALSE;
    CAssoc** link = &m_buckets[HashKey<ARG_KEY>(key) % m_hashTableSize];
    for (; *link != nullptr; link = &(*link)->next) {
      if (CompareElements(&(*link)->key, &key)) {
        CAssoc* gone = *link;
        *link = gone->next;
        delete gone;
        --m_count;
        return TRUE;
      }
    }
    return FALSE;
  }
  // Empties the map and frees the buckets; the bucket count stays.
  void RemoveAll() {
    if (m_buckets != nullptr) {
      for (UINT b = 0; b < m_hashTableSize; ++b) {
        for (CAssoc* assoc = m_buckets[b]; assoc != nullptr;) {
          CAssoc* next = assoc->next;
          delete assoc;
          assoc = next;
        }
      }
    }
    delete[] m_buckets;
    m_buckets = nullptr;
    m_count = 0;
  }

  // The first entry's position; null for an empty map.
  POSITION GetStartPosition() const {
    return m_count == 0 ? nullptr : BEFORE_START_POSITION;
  }
  // The entry at the position, and the next position (null after the last).
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    const CAssoc* assoc = reinterpret_cast<const CAssoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) assoc = FirstFrom(0);
    if (assoc == nullptr) {
      rNextPosition = nullptr;
      return;
    }
    rKey = assoc->key;
    rValue = assoc->value;
    const CAssoc* next = assoc->next;
    if (next == nullptr) next = FirstFrom(HashKey<ARG_KEY>(assoc->key) % m_hashTableSize + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
  }

 private:
  struct CAssoc {
    CAssoc* next;
    KEY key;
    VALUE value;
  };

  CAssoc* Find(ARG_KEY key) const {
    if (m_buckets == nullptr) return nullptr;
    for (CAssoc* assoc = m_buckets[HashKey<ARG_KEY>(key) % m_hashTableSize]; assoc != nullptr;
         assoc = assoc->next) {
      if (CompareElements(&assoc->key, &key)) return assoc;
    }
    return nullptr;
  }
  const CAssoc* FirstFrom(UINT bucket) const {
    if (m_buckets == nullptr) return nullptr;
    for (; bucket < m_hashTableSize; ++bucket)
      if (m_buckets[bucket] != nullptr) return m_buckets[bucket];
    return nullptr;
  }

  CAssoc** m_buckets = nullptr;
  UINT m_hashTableSize = kDefaultHashTableSize;
  INT_PTR m_count = 0;
};
