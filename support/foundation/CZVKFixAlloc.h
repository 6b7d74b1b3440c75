#pragma once

// Process-wide allocator of small fixed-size blocks. Variants, XML nodes,
// properties, curve points and tangent generators are made and dropped in
// large numbers; taking them from per-size free lists costs a list pop or push
// instead of a trip to the general heap. Each thread keeps free blocks of its
// own (up to 64 KiB a size), taken and given back without a lock; the shared
// lists behind them refill and take back in runs, under one lock, and take
// all of a thread's blocks back when it ends.
//
// Sizes 1 to 1024 come from plexes (runs of many blocks of one size, carved
// from larger arenas); a block there takes its size rounded up to 16 bytes and
// nothing more, since Free reads its size from a map of the arenas. Any other
// size, 0 included, goes to the general heap behind a header, which Free
// handles as well. Every block is 16-byte aligned.

#include <cstddef>
#include <cstdint>

class CZVKFixAlloc {
 public:
  static constexpr std::size_t kMaxBlockSize = 1024;
  static constexpr std::size_t kFirstPlexBlocks = 32;

  static void* Alloc(std::size_t size);
  // A block of the general heap (behind the header that Free knows), for
  // objects made on request that may go long before their neighbours: its
  // room serves any size once it is freed, where a plex block serves only
  // its own size again.
  static void* AllocFromHeap(std::size_t size);
  // Null is ignored.
  static void Free(void* block);

  static void* operator new(std::size_t size) { return Alloc(size); }
  static void operator delete(void* block) { Free(block); }

  // Whether the plexes are given back when the process ends (on at start).
  // Leaving them keeps blocks valid for objects that outlive the library's
  // static clean-up.
  static void SetFreeAtExit(bool free_at_exit);
  static bool FreeAtExit();

  // Bookkeeping of one block size (0 for sizes outside 1..1024).
  static int PlexCount(std::size_t size);
  static int NextPlexBlocks(std::size_t size);

  // Takes the free list of a size whole, under one lock, for one thread that
  // makes many objects in a row (the XML reader, deep copies); the blocks it
  // has not handed out go back when it ends. Meanwhile other threads find
  // that list empty and take new plexes. Its blocks are freed with Free like
  // any others.
  class Batch {
   public:
    Batch() = default;
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void* Alloc(std::size_t size) {
      if (size - 1 < kMaxBlockSize) {
        void*& head = Head(size);
        if (head != nullptr) {
          // A free block's first word is the next free block.
          void** block = static_cast<void**>(head);
          head = block[0];
          // The next block is read on the next call; fetch it meanwhile.
          if (head != nullptr) {
            __builtin_prefetch(head, 1);
            __builtin_prefetch(static_cast<char*>(head) + 64, 1);
          }
          return block;
        }
      }
      return AllocSlow(size);
    }
    // Keeps a block for the next Alloc of its size (any block of this
    // allocator; null is ignored).
    void Free(void* block);

   private:
    // The chain of block headers of a size; null when empty.
    void*& Head(std::size_t size) {
      std::uint64_t& word = m_used[size / 64];
      const std::uint64_t bit = std::uint64_t{1} << (size % 64);
      if ((word & bit) == 0) {
        word |= bit;
        m_heads[size] = nullptr;
      }
      return m_heads[size];
    }
    void Refill(std::size_t size);
    void* AllocSlow(std::size_t size);
    // Under the allocator's lock. A chain whose last block is not known is
    // put behind the free list (blocks freed meanwhile: few, as a rule).
    static void GiveBack(std::size_t size, void* chain, void* last);
    static constexpr std::size_t kWords = kMaxBlockSize / 64 + 1;
    // Valid where the bit of the size is set in m_used (so a batch that
    // takes a few sizes clears and returns only those).
    void* m_heads[kMaxBlockSize + 1];
    std::uint64_t m_used[kWords] = {};
    // The last block of a chain that Free built, where its bit is set.
    void* m_lasts[kMaxBlockSize + 1];
    std::uint64_t m_lastKnown[kWords] = {};
  };
};
