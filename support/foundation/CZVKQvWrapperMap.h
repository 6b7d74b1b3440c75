#pragma once

// One wrapper per host thing: a map from the thing's id to its wrapper, so
// that every handle of the thing shares one wrapper. T is a wrapper class
// with an Id() that gives a GUID and a destructor that the map may call.
//
// 256 buckets chosen by the id's first byte, each a singly linked chain.
// Nodes come from pages of 1,024 taken from the geometry toolkit's allocator
// and go back to a free list; pages are freed only with the map. A guard of
// the map's own serialises every operation.

#include <windows.h>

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
  static constexpr int kBucketCount = 256;
  static constexpr int kNodesPerPage = 1024;

  CZVKQvWrapperMap() = default;
  CZVKQvWrapperMap(const CZVKQvWrapperMap&) = delete;
  CZVKQvWrapperMap& operator=(const CZVKQvWrapperMap&) = delete;
  // Frees the node pages; the wrappers still listed are not deleted.
  ~CZVKQvWrapperMap() override;

  bool Add(T* wrapper) override;
  bool Remove(const GUID& id) override;
  T* Find(const GUID& id) const override;
  int Count() const;

 private:
  struct Node {
    Node* next;
    std::uint64_t key[2];
    T* value;
  };
  struct Page {
    Page* next;
    Node nodes[kNodesPerPage];
  };

  static void KeyOf(const GUID& id, std::uint64_t key[2]);
  static int BucketOf(const GUID& id);
  Node* NewNode();

  mutable std::mutex m_guard;
  Node* m_buckets[kBucketCount] = {};
  Node* m_free = nullptr;
  Page* m_pages = nullptr;
  int m_count = 0;
};

template <class T>
CZVKQvWrapperMap<T>::~CZVKQvWrapperMap() {
  while (m_pages != nullptr) {
    Page* next = m_pages->next;
    onfree(m_pages);
    m_pages = next;
  }
}

template <class T>
void CZVKQvWrapperMap<T>::KeyOf(const GUID& id, std::uint64_t key[2]) {
  static_assert(sizeof(GUID) == 2 * sizeof(std::uint64_t));
  std::memcpy(key, &id, sizeof(GUID));
}

template <class T>
int CZVKQvWrapperMap<T>::BucketOf(const GUID& id) {
  return *reinterpret_cast<const unsigned char*>(&id);
}

template <class T>
typename CZVKQvWrapperMap<T>::Node* CZVKQvWrapperMap<T>::NewNode() {
  if (m_free == nullptr) {
    auto* page = static_cast<Page*>(oncalloc(1, sizeof(Page)));
    if (page == nullptr) return nullptr;
    page->next = m_pages;
    m_pages = page;
    for (int i = kNodesPerPage - 1; i >= 0; --i) {
      page->nodes[i].next = m_free;
      m_free = &page->nodes[i];
    }
  }
  Node* node = m_free;
  m_free = node->next;
  return node;
}

template <class T>
bool CZVKQvWrapperMap<T>::Add(T* wrapper) {
  const GUID id = wrapper->Id();
  std::uint64_t key[2];
  KeyOf(id, key);
  std::lock_guard<std::mutex> lock(m_guard);
  Node*& head = m_buckets[BucketOf(id)];
  for (Node* node = head; node != nullptr; node = node->next) {
    if (node->key[0] == key[0] && node->key[1] == key[1]) {
      node->value = wrapper;
      return true;
    }
  }
  Node* node = NewNode();
  if (node == nullptr) return false;
  node->key[0] = key[0];
  node->key[1] = key[1];
  node->value = wrapper;
  node->next = head;
  head = node;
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
    Node** link = &m_buckets[BucketOf(id)];
    while (*link != nullptr && ((*link)->key[0] != key[0] || (*link)->key[1] != key[1]))
      link = &(*link)->next;
    if (*link == nullptr) return false;
    Node* node = *link;
    doomed = node->value;
    *link = node->next;
    node->next = m_free;
    node->value = nullptr;
    m_free = node;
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
  for (Node* node = m_buckets[BucketOf(id)]; node != nullptr; node = node->next) {
    if (node->key[0] == key[0] && node->key[1] == key[1]) return node->value;
  }
  return nullptr;
}

template <class T>
int CZVKQvWrapperMap<T>::Count() const {
  std::lock_guard<std::mutex> lock(m_guard);
  return m_count;
}
