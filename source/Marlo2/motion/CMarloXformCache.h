#pragma once

// The process's memory of evaluated transforms: repeated evaluations of the
// same entity, with the same options, at the same tick (to 1/10000) and with
// the same incoming transform (to 1/10000 per entry) cost one hash lookup.
//
// An entry is found by the CRC-32 of its 128-byte key and then confirmed by
// the whole key, so two evaluations whose checksums collide never share an
// entry. The index is an open-addressed table of slots, each an entry's
// checksum and number, at most half of them taken: a lookup that finds
// nothing (every evaluation at a tick not seen before) reads one slot or a
// few beside it, mostly one memory access, and reads no entry; the entry's
// key is read only when the checksum in the slot agrees. The table starts
// with 512 slots and doubles as the cache fills; doubling moves slots, never
// an entry. Entries are never invalidated one by one: the cache goes stale
// with any change of animation data, host geometry or document, and
// ClearTransformCache empties it (new and opened documents, entity watcher
// changes, commits of solid entities, every evaluation made without the
// cache).
//
// Emptying keeps the storage: the pages of entries and the slot tables are
// filled again from the start, so that a cache emptied and refilled every
// refresh takes no memory from the system after its first fill. The
// process's cache holds at most kProcessMostEntries entries: playback and
// scrubbing store every tick they show and nothing else empties it then, so
// a full cache starts again from empty instead of growing without end; so
// does a cache whose table cannot grow (at its most slots, or when the
// larger table cannot be had).
//
// Host main thread only: no lock.

#include <windows.h>

#include <XG_Xform.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// What identifies one evaluation: its checksum and the bytes it was taken of.
struct CMarloXformCacheKey {
  static constexpr int kBytes = 128;
  DWORD crc = 0;
  unsigned char bytes[kBytes] = {};
};

class CMarloXformCache {
 public:
  // Slots of an empty cache, and the most it grows to.
  static constexpr int kFirstSlotCount = 512;
  static constexpr int kMostSlots = 1 << 25;
  // Small pages (16 KB) are mostly taken from memory the heap holds already:
  // a large one is fresh memory, and its first fill faults once per 4 KB.
  static constexpr int kNodesPerPage = 64;
  // What the process's cache holds at most: a few ticks of a scene of
  // 10,000 objects, some 17 MB with its slots.
  static constexpr int kProcessMostEntries = 1 << 16;

  // mostEntries: how many entries the cache holds before a new one empties
  // it first; 0 for no limit but its most slots.
  explicit CMarloXformCache(int mostEntries = 0);
  virtual ~CMarloXformCache();
  CMarloXformCache(const CMarloXformCache&) = delete;
  CMarloXformCache& operator=(const CMarloXformCache&) = delete;

  // The stored transform of the key; false (xform untouched) when absent.
  [[nodiscard]] bool Lookup(const CMarloXformCacheKey& key, XG_Xform& xform) const;
  // Adds the entry, or replaces the transform of an equal key. Filling takes
  // one page of kNodesPerPage entries at a time, from the pages kept or else
  // from the heap; a new entry that would fill more than half the slots
  // doubles them first (the entries stay where they are). A new entry that
  // would pass the most entries, or that finds the table full and unable to
  // grow, empties the cache first.
  void Store(const CMarloXformCacheKey& key, const XG_Xform& xform);
  // Forgets every entry and returns to kFirstSlotCount slots; the pages and
  // the larger slot tables are kept for the next fill.
  void Clear();
  // Clear, and gives the kept storage back to the heap.
  void Release();
  // Pages of entries the cache has, in use or kept.
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  int Count() const { return m_count; }
  int SlotCount() const { return m_slotCount; }
  // Where a checksum's probe starts, masked by the slot count less 1: the
  // upper half of the checksum times a 64-bit odd constant, in which every
  // low bit depends on all the checksum's bits.
  static DWORD SlotHash(DWORD crc) {
    return static_cast<DWORD>((static_cast<std::uint64_t>(crc) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  // The one cache of the process.
  static CMarloXformCache& Process();

 private:
  // Entries are numbered in the order they were taken; kNone marks an
  // empty slot.
  using Index = std::uint32_t;
  static constexpr Index kNone = 0xFFFFFFFFu;
  struct Slot {
    DWORD crc;
    Index entry;
  };
  struct Entry {
    unsigned char key[CMarloXformCacheKey::kBytes];
    double xform[4][4];
  };
  struct Page {
    Entry entries[kNodesPerPage];
  };
  // Tables of 2^(kFirstShift + 1) slots and more, by their shift.
  static constexpr int kFirstShift = 9;
  static constexpr int kMostShift = 25;
  static_assert(kFirstSlotCount == 1 << kFirstShift && kMostSlots == 1 << kMostShift);
  static constexpr int kSlotsPerFilterWord = 16;

  Entry& EntryAt(Index index) const {
    return m_pages[index / kNodesPerPage]->entries[index % kNodesPerPage];
  }
  // The slot holding the key, or else the empty slot that ends its probe.
  Slot& Probe(const CMarloXformCacheKey& key) const;
  // Spreads the slots over a table twice the size; false when that many
  // cannot be had.
  bool Grow();
  // Where a checksum's word lies in the filter, and its two bits there.
  std::size_t FilterWord(DWORD crc) const;
  static std::uint64_t FilterBits(DWORD crc);
  // Empties the filter for the slots in use and adds the checksum of each.
  void RefillFilter();

  const int m_mostEntries;
  // The first slots live in the object; larger tables on the heap, one per
  // size, kept once made.
  Slot m_firstSlots[kFirstSlotCount];
  Slot* m_tables[kMostShift + 1] = {};
  Slot* m_slots = m_firstSlots;
  int m_slotCount = kFirstSlotCount;
  // A word of filter for every 16 slots (8 bits for each entry the slots
  // hold at most), sized for the largest table made and used up to the
  // slots in use.
  std::vector<std::uint64_t> m_filter;
  // Every page in the order they were made; entry i lives in page
  // i / kNodesPerPage, and the first m_count entries are in use.
  std::vector<Page*> m_pages;
  int m_count = 0;
};

// Empties the process's cache, and the step cache below with it.
void ClearTransformCache();

// Whether evaluators may use the cache at all: the per-user registry value
// "UseTransformCache" is exactly 1. Read on first use; a missing value is
// written as 1.
bool TransformCacheSwitchedOn();
// Reads the value again (after the user changed it).
void ReadTransformCacheSwitch();

// ---- Steps of evaluations at the tick being posed -------------------------
//
// An evaluation's own steps (pivot frames, scaling, rotation, translation)
// are a short list of transforms left-multiplied onto the incoming one; its
// parent chain and axis lock follow. Posing evaluates a parent once for
// itself and again for each of its children, every time with the same own
// steps: the step cache keeps those lists, so that a parent is sampled once
// per tick and replayed, in the same order, for every child (a replay gives
// the evaluation's own answer bit for bit).
//
// Only evaluations whose own steps read nothing but their entity's user data
// (and, taking the pivot from a child, the child's) are kept: no active
// constraints, no expressions, not in an IK chain. An entry holds a stamp of
// each user data it was read from (the XML root's address, compared and
// never read through, its generation and the animation set shown) and
// serves only while both stamps are the same. The cache is emptied with the
// transform cache (edits, commits, undo, documents new and opened), when
// the outermost evaluation moves to another tick, another active document
// or another default tangent kind, but not by the uncached evaluations.
// Storage is kept when it is emptied: a warm cache allocates nothing.
//
// Host main thread only: no lock.

// The hash of a cache's key: FNV-1a over the runs of bytes that make it,
// folded once more so that the low bits pick slots well.
class CMarloKeyHash {
 public:
  void Mix(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      m_hash ^= bytes[i];
      m_hash *= 1099511628211ull;
    }
  }
  std::size_t Value() const { return static_cast<std::size_t>(m_hash ^ (m_hash >> 29)); }

 private:
  std::uint64_t m_hash = 1469598103934665603ull;
};

// What one entity's user data was when steps were read from it.
struct CMarloEntityStamp {
  const void* root = nullptr;  // compared, never read through
  std::uint64_t generation = 0;
  GUID animationId = GUID();
  bool operator==(const CMarloEntityStamp&) const = default;
};

// Identifies an evaluation's own steps: the entity, where its pivot frames
// came from, the tick after its loop remap and the flags that shape them.
struct CMarloStepKey {
  GUID entityId = GUID();
  GUID framesId = GUID();
  // The bits of the tick: 0 and -0 are not the same tick here.
  std::uint64_t remappedTickBits = 0;
  unsigned int flags = 0;
  bool operator==(const CMarloStepKey&) const = default;
};

// The own steps of one evaluation, in the order they are applied.
struct CMarloEvaluationSteps {
  static constexpr int kMostSteps = 10;
  int count = 0;
  double matrices[kMostSteps][4][4];
  GUID parentId = GUID();
  CMarloEntityStamp entity;
  CMarloEntityStamp frames;
};

class CMarloStepCache {
 public:
  CMarloStepCache() = default;
  CMarloStepCache(const CMarloStepCache&) = delete;
  CMarloStepCache& operator=(const CMarloStepCache&) = delete;

  // Called by each outermost evaluation: another tick, document or default
  // tangent kind than the last one empties the cache first.
  void Hold(double tick, const void* document, int tangentKind);
  // The steps stored under the key, null when there are none; the caller
  // checks their stamps. Valid until the next Store or Clear.
  const CMarloEvaluationSteps* Find(const CMarloStepKey& key) const;
  // Adds or replaces the entry of the key.
  void Store(const CMarloStepKey& key, const CMarloEvaluationSteps& steps);
  // Forgets every entry and the tick held; keeps the storage.
  void Clear();
  int Count() const { return static_cast<int>(m_entries.size()); }
  // How many evaluations replayed kept steps in this process so far.
  std::uint64_t Replays() const { return m_replays; }
  void CountReplay() { ++m_replays; }

  // The one cache of the process.
  static CMarloStepCache& Process();

 private:
  struct Entry {
    Entry(const CMarloStepKey& key, const CMarloEvaluationSteps& steps) : key(key) {
      CopySteps(steps, this->steps);
    }
    CMarloStepKey key;
    CMarloEvaluationSteps steps;
  };
  // The steps in use and what identifies them; the matrices beyond the
  // count are left as they are.
  static void CopySteps(const CMarloEvaluationSteps& from, CMarloEvaluationSteps& to);
  static std::size_t Hash(const CMarloStepKey& key);
  int Slot(const CMarloStepKey& key) const;
  void Reindex(std::size_t slots);

  std::vector<Entry> m_entries;
  // Open addressing over m_entries: -1 is an empty slot.
  std::vector<int> m_index;
  bool m_holding = false;
  double m_tick = 0.0;
  const void* m_document = nullptr;
  int m_tangentKind = 0;
  std::uint64_t m_replays = 0;
};

// Whether evaluations keep and replay their steps (on unless switched off,
// as the differential tests do to compare). Switching empties the cache.
bool StepCacheSwitchedOn();
void SwitchStepCache(bool on);

// ---- Constraint weights ----------------------------------------------------
//
// The weight of a constraint is tweened through the keyframes that hold it.
// The curve read from them is kept per entity, constraint and pass with the
// entity's "keyframes" element (address and generation, compared and never
// read through) and the keyframe list's binding generation, and read again
// when either has moved on; the kept curves go when posing moves to another
// document. A warm evaluation reads no keyframe and allocates nothing for
// its weights.

// Whether the weight curves are kept (on unless switched off, as the
// differential tests do to compare). Switching empties them.
bool ConstraintWeightCacheSwitchedOn();
void SwitchConstraintWeightCache(bool on);
