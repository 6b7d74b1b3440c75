#pragma once

// Cameras evaluated per (view, tick), so that preview playback, which asks
// for the same views at the same fractional ticks many times a second, finds
// a camera with one lookup instead of rebuilding the interpolators.
//
// An entry is keyed on the CRC-32 (as zlib computes it) of 20 bytes: the
// view id's 16 bytes as laid out in memory, then the 4 little-endian bytes of
// the quantised tick truncate((tick + 1e-10) * 10000 + 0.5); ticks nearest
// to the same multiple of 1/10000 so share an entry. The bucket is the low 8
// bits of the toolkit's CRC-16 (seed 0) over the key's 4 bytes. A node also
// keeps the view id and the quantised tick and compares them on a hit, so
// two pairs whose checksums collide never hand each other their cameras. A
// tick without a 4-byte quantised form (not a number, or beyond the int
// range) is never cached.
//
// The key holds neither the document nor the animation set: the cache is
// emptied wholesale (ClearViewportCache) by whoever changes what cameras are
// made of (view commits, undo and redo, new and opened documents, scene
// refreshes, preview switches). Host main thread only.

#include <windows.h>

#include <cstdint>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class XG_Viewport;

class CMarloViewportCache {
 public:
  CMarloViewportCache();
  ~CMarloViewportCache();
  CMarloViewportCache(const CMarloViewportCache&) = delete;
  CMarloViewportCache& operator=(const CMarloViewportCache&) = delete;

  // Keeps the viewport's target point, camera location, 35 mm lens length,
  // camera direction and camera up for the pair, replacing what the pair
  // had.
  void Store(const GUID& viewId, double tick, const XG_Viewport& viewport);
  // Sets the pair's camera on the viewport (target point, camera location,
  // camera up, lens length, camera direction, in this order); false, with
  // the viewport untouched, when the pair has none.
  bool Restore(const GUID& viewId, double tick, XG_Viewport& viewport) const;
  // Forgets every entry and frees the node pools.
  void Clear();
  int Count() const { return m_count; }

  // The pair's 4-byte quantised tick; false for a tick without one.
  static bool QuantisedTick(double tick, std::int32_t& quantised);
  // The pair's key; false for a tick without a quantised form.
  static bool Key(const GUID& viewId, double tick, std::uint32_t& key);
  static int Bucket(std::uint32_t key);

 private:
  // A parallel viewport has no lens length: then none is restored.
  struct Camera {
    XG_3dPoint target;
    XG_3dPoint location;
    double lensLength = 0.0;
    bool hasLensLength = false;
    XG_3dVector direction;
    XG_3dVector up;
  };
  // The camera is kept in the node itself: storing allocates nothing once
  // a pool has room.
  struct Node {
    Node* next = nullptr;
    std::uint32_t key = 0;
    GUID viewId{};
    std::int32_t quantisedTick = 0;
    Camera camera;
  };
  struct Pool;
  static constexpr int kBuckets = 256;
  static constexpr int kPoolNodes = 1024;

  Node* Find(const GUID& viewId, std::int32_t quantisedTick, std::uint32_t key) const;
  Node* TakeNode();

  Node* m_buckets[kBuckets] = {};
  Pool* m_pools = nullptr;
  Node* m_free = nullptr;
  int m_count = 0;
};

// Empties the core context's viewport cache (nothing when it was never
// made).
void ClearViewportCache();
