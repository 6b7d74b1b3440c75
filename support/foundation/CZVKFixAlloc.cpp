#include "CZVKFixAlloc.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>

#include "ZVKAllocator.h"
#include "ZVKFastLock.h"

namespace {

constexpr std::size_t kAlignment = 16;

// Plex blocks carry no header: while a block is free its first word links it
// to the next free block, and Free finds its size in the map of granules
// below. Only heap blocks (sizes outside the table) keep a header in front,
// holding the address of their raw allocation and a check of it.
struct FreeBlock {
  FreeBlock* next;
};

struct alignas(kAlignment) HeapHeader {
  void* raw;
  std::uintptr_t check;
};

// The check of a heap block's header: the raw address turned by this mark.
constexpr std::uintptr_t kHeapMark = 0x5a564b4669784d6bULL;

static_assert(sizeof(HeapHeader) == kAlignment, "heap blocks stay aligned behind their header");

// Plexes are carved from arenas in whole granules, so each granule belongs to
// at most one plex and the map of granules tells the block size of any
// address inside a plex (0 elsewhere): one map of 16-bit sizes per GiB of
// address space, made when a plex first lands in it.
constexpr unsigned kGranuleBits = 12;
constexpr std::size_t kGranule = std::size_t{1} << kGranuleBits;
constexpr unsigned kRegionBits = 30;
constexpr unsigned kAddressBits = 48;
constexpr std::size_t kRegions = std::size_t{1} << (kAddressBits - kRegionBits);
constexpr std::size_t kGranulesPerRegion = std::size_t{1} << (kRegionBits - kGranuleBits);
constexpr std::size_t kArenaBytes = std::size_t{1} << 20;

constinit std::atomic<std::uint16_t*> g_sizeMaps[kRegions] = {};

// An arena's record sits at the start of its raw allocation, in front of its
// first granule.
struct Arena {
  Arena* next;
};

struct SizeEntry {
  FreeBlock* freeList;
  std::uint32_t nextPlexBlocks;
  std::uint32_t plexCount;
};

struct Table {
  SizeEntry entries[CZVKFixAlloc::kMaxBlockSize + 1];
};

constexpr Table InitialTable() {
  Table table{};
  for (auto& entry : table.entries) {
    entry = SizeEntry{nullptr, static_cast<std::uint32_t>(CZVKFixAlloc::kFirstPlexBlocks), 0};
  }
  return table;
}

constinit Table g_table = InitialTable();
constinit Arena* g_arenas = nullptr;
// The room left in the newest arena (whole granules).
constinit char* g_arenaNext = nullptr;
constinit char* g_arenaEnd = nullptr;
constinit std::atomic<bool> g_freeAtExit{true};
// Set once the chain has been given back at process end; blocks freed after
// that point may lie in released plexes, so they are left alone.
constinit std::atomic<bool> g_chainReleased{false};

bool ChainReleased() { return g_chainReleased.load(std::memory_order_relaxed); }

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

bool InTable(std::size_t size) { return size >= 1 && size <= CZVKFixAlloc::kMaxBlockSize; }

void* AlignUp(void* raw, std::size_t alignment) {
  auto address = reinterpret_cast<std::uintptr_t>(raw);
  return reinterpret_cast<void*>((address + alignment - 1) & ~(alignment - 1));
}

// The size of the plex block at the address; 0 for a block from the heap.
// The map of a granule is written before any block of it is handed out, and
// never changes while the plexes live.
std::size_t PlexBlockSize(const void* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t region = address >> kRegionBits;
  if (region >= kRegions) return 0;
  const std::uint16_t* sizes = g_sizeMaps[region].load(std::memory_order_acquire);
  if (sizes == nullptr) return 0;
  return sizes[(address >> kGranuleBits) & (kGranulesPerRegion - 1)];
}

// Walks the arena chain once when the library's statics go away.
struct PlexChainCleanup {
  ~PlexChainCleanup();
};

// Never destroyed: objects released during static clean-up still take it.
constinit ZVKLock g_lock;

using Scope = ZVKLockScope<ZVKLock>;

void EnsureCleanupRegistered() {
  // Made on the first allocation, so it is destroyed after every static that
  // was built with blocks from here.
  static PlexChainCleanup cleanup;
}

PlexChainCleanup::~PlexChainCleanup() {
  Scope lock(g_lock);
  if (!g_freeAtExit.load()) {
    OutputDebugStringA(
        "************ ZVKFixedAllocator: NOT Destroying PlexChain - looks like a memory leak to "
        "the CRT, but it's not real\n");
    return;
  }
  OutputDebugStringA("************ ZVKFixedAllocator: Destroying PlexChain\n");
  while (g_arenas != nullptr) {
    Arena* next = g_arenas->next;
    ZVKFree(g_arenas);
    g_arenas = next;
  }
  g_arenaNext = g_arenaEnd = nullptr;
  for (auto& entry : g_table.entries) entry.freeList = nullptr;
  g_chainReleased.store(true, std::memory_order_relaxed);
}

void* HeapAlloc(std::size_t size) {
  if (size > SIZE_MAX - sizeof(HeapHeader) - kAlignment) throw std::bad_alloc();
  void* raw = ZVKMalloc(sizeof(HeapHeader) + size + kAlignment - 1);
  if (raw == nullptr) throw std::bad_alloc();
  auto* header = static_cast<HeapHeader*>(AlignUp(raw, kAlignment));
  header->raw = raw;
  header->check = reinterpret_cast<std::uintptr_t>(raw) ^ kHeapMark;
  return header + 1;
}

// Under the lock: `bytes` (whole granules) of arena room, granule aligned.
// What a new arena leaves of the last one stays unused.
char* TakeArenaRoom(std::size_t bytes) {
  if (static_cast<std::size_t>(g_arenaEnd - g_arenaNext) < bytes) {
    const std::size_t room = std::max(kArenaBytes, bytes);
    void* raw = ZVKMalloc(sizeof(Arena) + room + kGranule - 1);
    if (raw == nullptr) throw std::bad_alloc();
    auto* arena = static_cast<Arena*>(raw);
    arena->next = g_arenas;
    g_arenas = arena;
    g_arenaNext = static_cast<char*>(AlignUp(arena + 1, kGranule));
    g_arenaEnd = g_arenaNext + room;
  }
  char* first = g_arenaNext;
  g_arenaNext += bytes;
  return first;
}

// Under the lock: the granules of a new plex answer its block size.
void MapPlex(const char* first, std::size_t bytes, std::size_t size) {
  for (const char* granule = first; granule < first + bytes; granule += kGranule) {
    const auto address = reinterpret_cast<std::uintptr_t>(granule);
    const std::uintptr_t region = address >> kRegionBits;
    // Beyond the addresses the map covers: no block could be found again.
    if (region >= kRegions) throw std::bad_alloc();
    std::uint16_t* sizes = g_sizeMaps[region].load(std::memory_order_relaxed);
    if (sizes == nullptr) {
      sizes = static_cast<std::uint16_t*>(ZVKMalloc(kGranulesPerRegion * sizeof(std::uint16_t)));
      if (sizes == nullptr) throw std::bad_alloc();
      std::fill_n(sizes, kGranulesPerRegion, std::uint16_t{0});
      g_sizeMaps[region].store(sizes, std::memory_order_release);
    }
    sizes[(address >> kGranuleBits) & (kGranulesPerRegion - 1)] =
        static_cast<std::uint16_t>(size);
  }
}

void NewPlex(std::size_t size, SizeEntry& entry) {
  const std::size_t count = entry.nextPlexBlocks;
  const std::size_t stride = RoundUp(size);
  const std::size_t bytes = (count * stride + kGranule - 1) & ~(kGranule - 1);
  char* first = TakeArenaRoom(bytes);
  MapPlex(first, bytes, size);

  // Linked back to front so the first block of the plex is handed out first.
  for (std::size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(first + i * stride);
    block->next = entry.freeList;
    entry.freeList = block;
  }
  ++entry.plexCount;
  entry.nextPlexBlocks = static_cast<std::uint32_t>(std::min<std::size_t>(65536 / size, 2 * count));
}

// ---- Each thread's own free lists

// Most blocks are freed by the thread that took them and soon taken again
// (curves refilled at every evaluation, trees read and dropped): each thread
// keeps free blocks of every size for itself, taken and given back without
// the lock. The shared lists refill a thread's list some blocks at a time and
// take back what it keeps beyond its share, and all of it when it ends.
constexpr std::uint32_t kThreadRefillBlocks = 32;
constexpr std::size_t kThreadKeepBytes = 64 * 1024;

std::uint32_t ThreadKeepBlocks(std::size_t size) {
  const std::size_t blocks = kThreadKeepBytes / RoundUp(size);
  return static_cast<std::uint32_t>(std::max<std::size_t>(2 * kThreadRefillBlocks, blocks));
}

struct ThreadList {
  FreeBlock* head;
  FreeBlock* tail;
  std::uint32_t count;
};

enum class ThreadState : unsigned char {
  kUnused,  // nothing taken yet: the lists' return at thread end is not set up
  kInUse,
  kEnded,  // given back at thread end: the thread's last frees use the shared lists
};

struct ThreadLists {
  ThreadList lists[CZVKFixAlloc::kMaxBlockSize + 1];
  ThreadState state;
};

// Zero at start and trivially destroyed, so the fast paths reach it directly;
// ThreadListsReturn gives its blocks back.
constinit thread_local ThreadLists t_lists{};

// Under the lock. The chain goes in front of the shared list.
void GiveBackToShared(std::size_t size, ThreadList& list) {
  if (list.head == nullptr) return;
  SizeEntry& entry = g_table.entries[size];
  list.tail->next = entry.freeList;
  entry.freeList = list.head;
  list = ThreadList{};
}

struct ThreadListsReturn {
  ThreadListsReturn() = default;
  ThreadListsReturn(const ThreadListsReturn&) = delete;
  ThreadListsReturn& operator=(const ThreadListsReturn&) = delete;
  ~ThreadListsReturn() {
    ThreadLists& lists = t_lists;
    lists.state = ThreadState::kEnded;
    Scope lock(g_lock);
    // After the process's clean-up the blocks may lie in released plexes.
    if (ChainReleased()) return;
    for (std::size_t size = 1; size <= CZVKFixAlloc::kMaxBlockSize; ++size) {
      GiveBackToShared(size, lists.lists[size]);
    }
  }
};

void StartThreadLists() {
  // Made once per thread, on its first block: its destructor runs when the
  // thread ends.
  static thread_local ThreadListsReturn giveBack;
  (void)giveBack;
  t_lists.state = ThreadState::kInUse;
}

// Under the lock: blocks for a thread whose list of the size is empty.
void RefillThreadList(std::size_t size, ThreadList& list) {
  SizeEntry& entry = g_table.entries[size];
  if (entry.freeList == nullptr) NewPlex(size, entry);
  FreeBlock* head = entry.freeList;
  FreeBlock* tail = head;
  std::uint32_t count = 1;
  while (count < kThreadRefillBlocks && tail->next != nullptr) {
    tail = tail->next;
    ++count;
  }
  entry.freeList = tail->next;
  tail->next = nullptr;
  list = ThreadList{head, tail, count};
}

FreeBlock* PopThreadBlock(ThreadList& list) {
  FreeBlock* block = list.head;
  list.head = block->next;
  if (list.head == nullptr) list.tail = nullptr;
  --list.count;
  return block;
}

void* AllocSlow(std::size_t size) {
  EnsureCleanupRegistered();
  if (!InTable(size) || ChainReleased()) return HeapAlloc(size);
  ThreadLists& lists = t_lists;
  if (lists.state == ThreadState::kUnused) StartThreadLists();
  Scope lock(g_lock);
  if (ChainReleased()) return HeapAlloc(size);
  SizeEntry& entry = g_table.entries[size];
  if (lists.state == ThreadState::kEnded) {
    if (entry.freeList == nullptr) NewPlex(size, entry);
    FreeBlock* block = entry.freeList;
    entry.freeList = block->next;
    return block;
  }
  ThreadList& list = lists.lists[size];
  if (list.head == nullptr) RefillThreadList(size, list);
  return PopThreadBlock(list);
}

void FreeShared(FreeBlock* block, std::size_t size) {
  Scope lock(g_lock);
  if (ChainReleased()) return;
  SizeEntry& entry = g_table.entries[size];
  block->next = entry.freeList;
  entry.freeList = block;
}

// A block that no plex holds. Another copy of this library (each deliverable
// compiles in its own) does not know this one's plexes: a block it made and
// this one frees would be taken for a heap block, so the header's check
// stops that loudly instead of freeing what is not a raw allocation.
void FreeHeapBlock(void* block) {
  const HeapHeader* header = static_cast<HeapHeader*>(block) - 1;
  if ((reinterpret_cast<std::uintptr_t>(header->raw) ^ kHeapMark) != header->check) {
    OutputDebugStringA("ZVKFixedAllocator: freeing a block this allocator did not make\n");
    std::abort();
  }
  ZVKFree(header->raw);
}

}  // namespace

void* CZVKFixAlloc::Alloc(std::size_t size) {
  if (InTable(size) && !ChainReleased()) {
    ThreadList& list = t_lists.lists[size];
    // A list holds blocks only while its thread uses them.
    if (list.head != nullptr) return PopThreadBlock(list);
  }
  return AllocSlow(size);
}

void* CZVKFixAlloc::AllocFromHeap(std::size_t size) { return HeapAlloc(size); }

void CZVKFixAlloc::Free(void* block) {
  // After the plexes were given back at process end, the block may lie in one.
  if (block == nullptr || ChainReleased()) return;
  const std::size_t size = PlexBlockSize(block);
  if (size == 0) {
    FreeHeapBlock(block);
    return;
  }
  assert(InTable(size));
  auto* freed = static_cast<FreeBlock*>(block);
  ThreadLists& lists = t_lists;
  if (lists.state == ThreadState::kUnused) StartThreadLists();
  if (lists.state == ThreadState::kEnded) {
    FreeShared(freed, size);
    return;
  }
  ThreadList& list = lists.lists[size];
  if (list.count >= 2 * kThreadRefillBlocks && list.count >= ThreadKeepBlocks(size)) {
    // More than the thread keeps: the shared list takes them all, in one go.
    Scope lock(g_lock);
    if (ChainReleased()) return;
    GiveBackToShared(size, list);
  }
  freed->next = list.head;
  list.head = freed;
  if (list.tail == nullptr) list.tail = freed;
  ++list.count;
}

void CZVKFixAlloc::SetFreeAtExit(bool free_at_exit) { g_freeAtExit.store(free_at_exit); }

bool CZVKFixAlloc::FreeAtExit() { return g_freeAtExit.load(); }

int CZVKFixAlloc::PlexCount(std::size_t size) {
  if (!InTable(size)) return 0;
  Scope lock(g_lock);
  return static_cast<int>(g_table.entries[size].plexCount);
}

int CZVKFixAlloc::NextPlexBlocks(std::size_t size) {
  if (!InTable(size)) return 0;
  Scope lock(g_lock);
  return static_cast<int>(g_table.entries[size].nextPlexBlocks);
}

// Batches

void CZVKFixAlloc::Batch::Refill(std::size_t size) {
  EnsureCleanupRegistered();
  Scope lock(g_lock);
  if (ChainReleased()) return;
  // The whole free list at once: cutting off a part would walk it, block by
  // block, under the lock.
  SizeEntry& entry = g_table.entries[size];
  if (entry.freeList == nullptr) NewPlex(size, entry);
  Head(size) = entry.freeList;
  entry.freeList = nullptr;
  m_lastKnown[size / 64] &= ~(std::uint64_t{1} << (size % 64));
}

void* CZVKFixAlloc::Batch::AllocSlow(std::size_t size) {
  if (!InTable(size)) return CZVKFixAlloc::Alloc(size);
  Refill(size);
  void*& head = Head(size);
  if (head == nullptr) return CZVKFixAlloc::Alloc(size);
  auto* block = static_cast<FreeBlock*>(head);
  head = block->next;
  return block;
}

void CZVKFixAlloc::Batch::Free(void* block) {
  // After the plexes were given back at process end, the block may lie in one.
  if (block == nullptr || ChainReleased()) return;
  const std::size_t size = PlexBlockSize(block);
  if (size == 0) {
    FreeHeapBlock(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  void*& head = Head(size);
  std::uint64_t& known = m_lastKnown[size / 64];
  const std::uint64_t bit = std::uint64_t{1} << (size % 64);
  if (head == nullptr) {
    freed->next = nullptr;
    head = freed;
    m_lasts[size] = freed;
    known |= bit;
    return;
  }
  if ((known & bit) != 0) {
    // Appended, so that the chain keeps the order of the frees: a tree that
    // goes frees its blocks in the order they were made, and the next one
    // takes them in that order again, which the processor reads ahead.
    static_cast<FreeBlock*>(m_lasts[size])->next = freed;
    freed->next = nullptr;
    m_lasts[size] = freed;
    return;
  }
  freed->next = static_cast<FreeBlock*>(head);
  head = freed;
}

CZVKFixAlloc::Batch::~Batch() {
  bool any = false;
  for (const std::uint64_t word : m_used) any = any || word != 0;
  if (!any) return;
  Scope lock(g_lock);
  if (ChainReleased()) return;
  for (std::size_t word = 0; word < kWords; ++word) {
    for (std::uint64_t bits = m_used[word]; bits != 0; bits &= bits - 1) {
      const std::size_t size = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      const bool lastKnown = (m_lastKnown[word] >> (size % 64) & 1) != 0;
      GiveBack(size, m_heads[size], lastKnown ? m_lasts[size] : nullptr);
    }
  }
}

void CZVKFixAlloc::Batch::GiveBack(std::size_t size, void* chain, void* last) {
  if (chain == nullptr) return;
  SizeEntry& entry = g_table.entries[size];
  auto* rest = static_cast<FreeBlock*>(chain);
  if (last != nullptr) {
    static_cast<FreeBlock*>(last)->next = entry.freeList;
    entry.freeList = rest;
    return;
  }
  if (entry.freeList == nullptr) {
    entry.freeList = rest;
    return;
  }
  FreeBlock* end = entry.freeList;
  while (end->next != nullptr) end = end->next;
  end->next = rest;
}
