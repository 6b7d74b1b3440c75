#pragma once

// The process's memory of evaluated transforms: repeated evaluations of the
// same entity, with the same options, at the same tick (to 1/10000) and with
// the same incoming transform (to 1/10000 per entry) cost one hash lookup.
//
// An entry is found by the CRC-32 of its 128-byte key and then confirmed by
// the whole key, so two evaluations whose checksums collide never share an
// entry. The table starts with 256 buckets and doubles them whenever it
// holds more entries than buckets, so that a lookup stays one short chain
// however many objects a scene poses at however many ticks. Entries are never invalidated one by one: the cache goes stale with
// any change of animation data, host geometry or document, and ClearTransform-
// Cache empties it (new and opened documents, entity watcher changes, commits
// of solid entities, every evaluation made without the cache).
//
// Host main thread only: no lock.

#include <windows.h>

#include <XG_Xform.h>

#include <cstddef>

// What identifies one evaluation: its checksum and the bytes it was taken of.
struct CMarloXformCacheKey {
  static constexpr int kBytes = 128;
  DWORD crc = 0;
  unsigned char bytes[kBytes] = {};
};

class CMarloXformCache {
 public:
  // Buckets of an empty cache, and the most it grows to.
  static constexpr int kFirstBucketCount = 256;
  static constexpr int kMostBuckets = 1 << 24;
  static constexpr int kNodesPerPage = 1024;

  CMarloXformCache() = default;
  virtual ~CMarloXformCache();
  CMarloXformCache(const CMarloXformCache&) = delete;
  CMarloXformCache& operator=(const CMarloXformCache&) = delete;

  // The stored transform of the key; false (xform untouched) when absent.
  [[nodiscard]] bool Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const;
  // Adds the entry, or replaces the transform of an equal key. Filling takes
  // one page of kNodesPerPage nodes at a time from the heap; a new entry
  // beyond one per bucket doubles the buckets (the nodes stay where they
  // are). When the larger table cannot be had, the cache goes on with the
  // buckets it has.
  void Store(const CMarloXformCacheKey& key, const XG_Xform& xform);
  // Frees every page and returns to kFirstBucketCount buckets.
  void Clear();
  int Count() const { return m_count; }
  int BucketCount() const { return m_bucketCount; }
  // What picks a checksum's bucket, masked by the bucket count less 1: the
  // CRC-16 of its 4 bytes in the low 16 bits (so the first 256 buckets go by
  // its low 8 bits), the checksum's own high 16 bits above them.
  static DWORD BucketHash(DWORD crc);

  // The one cache of the process.
  static CMarloXformCache& Process();

 private:
  struct Node {
    Node* next;
    CMarloXformCacheKey key;
    double xform[4][4];
  };
  struct Page {
    Page* previous;
    Node nodes[kNodesPerPage];
  };
  Node* TakeNode();
  Node*& BucketHead(DWORD crc) const;
  // Spreads the nodes over twice the buckets; nothing when that many cannot
  // be had.
  void Grow();

  // The first buckets live in the object; larger tables on the heap.
  Node* m_firstBuckets[kFirstBucketCount] = {};
  Node** m_buckets = m_firstBuckets;
  int m_bucketCount = kFirstBucketCount;
  Node* m_free = nullptr;
  Page* m_pages = nullptr;
  int m_count = 0;
};

// Empties the process's cache.
void ClearTransformCache();

// Whether evaluators may use the cache at all: the per-user registry value
// "UseTransformCache" is exactly 1. Read on first use; a missing value is
// written as 1.
bool TransformCacheSwitchedOn();
// Reads the value again (after the user changed it).
void ReadTransformCacheSwitch();
