#pragma once

// The family of small id maps that editors and core keep (ids to tree items,
// item keys to states, ids to child lists, the entity cache's id table): 256
// bucket chains, nodes taken from pages of 1024 through a free list, so that
// filling a map allocates once per 1024 entries and emptying it frees pages,
// not nodes. Removing a single key puts its node back on the free list.
//
// Keys and values are plain data (ids, ints, pointers): pages come zero-filled
// from the toolkit's allocator and are given back without running any
// destructor. A map whose values are owned deletes them itself before it
// empties (CMarloChildListMap does).
//
// Members: CMarloUuidMap, CMarloIntPtrMap, CMarloIntIntMap, each in its own
// header, and CMarloChildListMap.

#include <windows.h>

#include <XG_CRC.h>
#include <XG_Memory.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "shared/ZVKUuidBucket.h"

// GUID keys: the bucket is the first byte; keys compare as two 64-bit words.
struct CMarloUuidKeyTraits {
  static int Bucket(const GUID& key) { return ZVKUuidBucket(key); }
  static bool Equal(const GUID& a, const GUID& b) {
    static_assert(sizeof(GUID) == 2 * sizeof(std::uint64_t));
    std::uint64_t wordsA[2], wordsB[2];
    std::memcpy(wordsA, &a, sizeof wordsA);
    std::memcpy(wordsB, &b, sizeof wordsB);
    return wordsA[0] == wordsB[0] && wordsA[1] == wordsB[1];
  }
};

// 32-bit int keys: the bucket is the low byte of the toolkit's CRC-16 (seed
// 0) over the key's four bytes, which spreads small consecutive keys.
struct CMarloIntKeyTraits {
  static int Bucket(std::int32_t key) {
    return static_cast<int>(XG_CRC16(0, sizeof key, &key) & 0xFFu);
  }
  static bool Equal(std::int32_t a, std::int32_t b) { return a == b; }
};

template <class Key, class Value, class KeyTraits>
class CMarloPooledMap {
  static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_destructible_v<Key>);
  static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);

 public:
  struct Node {
    // The next node of the bucket chain, or of the free list.
    Node* next;
    Key key;
    Value value;
  };
  static constexpr int kBucketCount = 256;
  static constexpr int kNodesPerPage = 1024;

  CMarloPooledMap() = default;
  // Frees the pages; owned values must have been deleted by the owner.
  ~CMarloPooledMap() { RemoveAll(); }
  CMarloPooledMap(const CMarloPooledMap&) = delete;
  CMarloPooledMap& operator=(const CMarloPooledMap&) = delete;

  // Sets the value of the key: an existing entry takes the new value, a new
  // key gets a node at the head of its bucket chain. False only when a page
  // could not be allocated; the map is then as it was.
  bool SetAt(const Key& key, const Value& value);
  // The key's node; null when absent. The node lives until its key is
  // removed or the map is emptied.
  const Node* Find(const Key& key) const;
  Node* Find(const Key& key);
  // The key's value; false, value untouched, when the key is absent.
  [[nodiscard]] bool Lookup(const Key& key, Value& value) const;
  // Pointer maps: the key's value, null when the key is absent.
  Value Lookup(const Key& key) const
    requires std::is_pointer_v<Value>;

  // Unlinks the key's node and puts it back on the free list; false when the
  // key is absent. An owned value must have been deleted by the owner.
  bool RemoveKey(const Key& key);
  // Empties the map and frees its pages; the next insertion allocates anew.
  void RemoveAll();

  std::uint64_t Count() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  // Bucket order: bucket 0 to 255, each chain from its newest node.
  const Node* Head(int bucket) const { return m_buckets[bucket]; }
  static int Bucket(const Key& key) { return KeyTraits::Bucket(key); }
  // Pages allocated since the map was last emptied.
  int PageCount() const;

 private:
  struct Page {
    Page* next;
    Node nodes[kNodesPerPage];
  };

  // Puts a new page's nodes on the free list, in address order.
  bool AddPage();

  Node* m_buckets[kBucketCount] = {};
  Node* m_free = nullptr;
  Page* m_pages = nullptr;
  std::uint64_t m_count = 0;
};

template <class Key, class Value, class KeyTraits>
bool CMarloPooledMap<Key, Value, KeyTraits>::SetAt(const Key& key, const Value& value) {
  Node*& head = m_buckets[Bucket(key)];
  for (Node* node = head; node != nullptr; node = node->next) {
    if (KeyTraits::Equal(node->key, key)) {
      node->value = value;
      return true;
    }
  }
  if (m_free == nullptr && !AddPage()) return false;
  Node* node = m_free;
  m_free = node->next;
  node->key = key;
  node->value = value;
  node->next = head;
  head = node;
  ++m_count;
  return true;
}

template <class Key, class Value, class KeyTraits>
auto CMarloPooledMap<Key, Value, KeyTraits>::Find(const Key& key) const -> const Node* {
  for (const Node* node = m_buckets[Bucket(key)]; node != nullptr; node = node->next) {
    if (KeyTraits::Equal(node->key, key)) return node;
  }
  return nullptr;
}

template <class Key, class Value, class KeyTraits>
auto CMarloPooledMap<Key, Value, KeyTraits>::Find(const Key& key) -> Node* {
  return const_cast<Node*>(static_cast<const CMarloPooledMap&>(*this).Find(key));
}

template <class Key, class Value, class KeyTraits>
bool CMarloPooledMap<Key, Value, KeyTraits>::Lookup(const Key& key, Value& value) const {
  const Node* node = Find(key);
  if (node == nullptr) return false;
  value = node->value;
  return true;
}

template <class Key, class Value, class KeyTraits>
Value CMarloPooledMap<Key, Value, KeyTraits>::Lookup(const Key& key) const
  requires std::is_pointer_v<Value>
{
  const Node* node = Find(key);
  return node != nullptr ? node->value : nullptr;
}

template <class Key, class Value, class KeyTraits>
bool CMarloPooledMap<Key, Value, KeyTraits>::RemoveKey(const Key& key) {
  for (Node** link = &m_buckets[Bucket(key)]; *link != nullptr; link = &(*link)->next) {
    Node* node = *link;
    if (!KeyTraits::Equal(node->key, key)) continue;
    *link = node->next;
    node->next = m_free;
    m_free = node;
    --m_count;
    return true;
  }
  return false;
}

template <class Key, class Value, class KeyTraits>
void CMarloPooledMap<Key, Value, KeyTraits>::RemoveAll() {
  while (m_pages != nullptr) {
    Page* next = m_pages->next;
    onfree(m_pages);
    m_pages = next;
  }
  m_free = nullptr;
  for (Node*& head : m_buckets) head = nullptr;
  m_count = 0;
}

template <class Key, class Value, class KeyTraits>
int CMarloPooledMap<Key, Value, KeyTraits>::PageCount() const {
  int pages = 0;
  for (const Page* page = m_pages; page != nullptr; page = page->next) ++pages;
  return pages;
}

template <class Key, class Value, class KeyTraits>
bool CMarloPooledMap<Key, Value, KeyTraits>::AddPage() {
  void* memory = oncalloc(1, sizeof(Page));
  if (memory == nullptr) return false;
  // Zero-filled plain data: the nodes need no construction.
  Page* page = new (memory) Page;
  for (int i = 0; i + 1 < kNodesPerPage; ++i) page->nodes[i].next = &page->nodes[i + 1];
  page->nodes[kNodesPerPage - 1].next = nullptr;
  page->next = m_pages;
  m_pages = page;
  m_free = &page->nodes[0];
  return true;
}
