#include "CZVKFixAlloc.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <new>

#include "ZVKAllocator.h"
#include "ZVKFastLock.h"

namespace {

constexpr std::size_t kAlignment = 16;

struct Plex;

// Sits in front of every block handed out. Plex blocks keep their plex; heap
// blocks keep a null plex and the address of their raw allocation in `next`.
struct BlockHeader {
  BlockHeader* next;
  Plex* plex;
};

struct alignas(kAlignment) Plex {
  Plex* next;  // process-wide chain of every plex
  void* raw;   // what the allocator returned, before alignment
  std::uint32_t blockCount;
  std::uint32_t blockSize;
};

static_assert(sizeof(BlockHeader) == kAlignment, "blocks stay aligned behind their header");
static_assert(sizeof(Plex) % kAlignment == 0, "the first block stays aligned");

struct SizeEntry {
  BlockHeader* freeList;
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
constinit Plex* g_chain = nullptr;
constinit std::atomic<bool> g_freeAtExit{true};
// Set once the chain has been given back at process end; blocks freed after
// that point may lie in released plexes, so they are left alone.
constinit std::atomic<bool> g_chainReleased{false};

bool ChainReleased() { return g_chainReleased.load(std::memory_order_relaxed); }

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

bool InTable(std::size_t size) { return size >= 1 && size <= CZVKFixAlloc::kMaxBlockSize; }

void* AlignUp(void* raw) {
  auto address = reinterpret_cast<std::uintptr_t>(raw);
  return reinterpret_cast<void*>((address + kAlignment - 1) & ~(kAlignment - 1));
}

// Walks the plex chain once when the library's statics go away.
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
  while (g_chain != nullptr) {
    Plex* next = g_chain->next;
    ZVKFree(g_chain->raw);
    g_chain = next;
  }
  for (auto& entry : g_table.entries) entry.freeList = nullptr;
  g_chainReleased.store(true, std::memory_order_relaxed);
}

void* HeapAlloc(std::size_t size) {
  if (size > SIZE_MAX - sizeof(BlockHeader) - kAlignment) throw std::bad_alloc();
  void* raw = ZVKMalloc(sizeof(BlockHeader) + size + kAlignment - 1);
  if (raw == nullptr) throw std::bad_alloc();
  auto* header = static_cast<BlockHeader*>(AlignUp(raw));
  header->next = static_cast<BlockHeader*>(raw);
  header->plex = nullptr;
  return header + 1;
}

void NewPlex(std::size_t size, SizeEntry& entry) {
  const std::size_t count = entry.nextPlexBlocks;
  const std::size_t stride = sizeof(BlockHeader) + RoundUp(size);
  void* raw = ZVKMalloc(sizeof(Plex) + count * stride + kAlignment - 1);
  if (raw == nullptr) throw std::bad_alloc();
  auto* plex = static_cast<Plex*>(AlignUp(raw));
  plex->next = g_chain;
  plex->raw = raw;
  plex->blockCount = static_cast<std::uint32_t>(count);
  plex->blockSize = static_cast<std::uint32_t>(size);
  g_chain = plex;

  auto* first = reinterpret_cast<unsigned char*>(plex + 1);
  // Linked back to front so the first block of the plex is handed out first.
  for (std::size_t i = count; i-- > 0;) {
    auto* header = reinterpret_cast<BlockHeader*>(first + i * stride);
    header->plex = plex;
    header->next = entry.freeList;
    entry.freeList = header;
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
  const std::size_t blocks = kThreadKeepBytes / (sizeof(BlockHeader) + RoundUp(size));
  return static_cast<std::uint32_t>(std::max<std::size_t>(2 * kThreadRefillBlocks, blocks));
}

struct ThreadList {
  BlockHeader* head;
  BlockHeader* tail;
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
  BlockHeader* head = entry.freeList;
  BlockHeader* tail = head;
  std::uint32_t count = 1;
  while (count < kThreadRefillBlocks && tail->next != nullptr) {
    tail = tail->next;
    ++count;
  }
  entry.freeList = tail->next;
  tail->next = nullptr;
  list = ThreadList{head, tail, count};
}

BlockHeader* PopThreadBlock(ThreadList& list) {
  BlockHeader* header = list.head;
  list.head = header->next;
  if (list.head == nullptr) list.tail = nullptr;
  --list.count;
  header->next = nullptr;
  return header;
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
    BlockHeader* header = entry.freeList;
    entry.freeList = header->next;
    header->next = nullptr;
    return header + 1;
  }
  ThreadList& list = lists.lists[size];
  if (list.head == nullptr) RefillThreadList(size, list);
  return PopThreadBlock(list) + 1;
}

void FreeShared(BlockHeader* header, std::size_t size) {
  Scope lock(g_lock);
  if (ChainReleased()) return;
  SizeEntry& entry = g_table.entries[size];
  header->next = entry.freeList;
  entry.freeList = header;
}

}  // namespace

void* CZVKFixAlloc::Alloc(std::size_t size) {
  if (InTable(size) && !ChainReleased()) {
    ThreadList& list = t_lists.lists[size];
    // A list holds blocks only while its thread uses them.
    if (list.head != nullptr) return PopThreadBlock(list) + 1;
  }
  return AllocSlow(size);
}

void CZVKFixAlloc::Free(void* block) {
  // After the plexes were given back at process end, the block may lie in one.
  if (block == nullptr || ChainReleased()) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->plex == nullptr) {
    ZVKFree(header->next);
    return;
  }
  const std::size_t size = header->plex->blockSize;
  assert(InTable(size));
  if (!InTable(size)) return;
  ThreadLists& lists = t_lists;
  if (lists.state == ThreadState::kUnused) StartThreadLists();
  if (lists.state == ThreadState::kEnded) {
    FreeShared(header, size);
    return;
  }
  ThreadList& list = lists.lists[size];
  if (list.count >= 2 * kThreadRefillBlocks && list.count >= ThreadKeepBlocks(size)) {
    // More than the thread keeps: the shared list takes them all, in one go.
    Scope lock(g_lock);
    if (ChainReleased()) return;
    GiveBackToShared(size, list);
  }
  header->next = list.head;
  list.head = header;
  if (list.tail == nullptr) list.tail = header;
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
  auto* header = static_cast<BlockHeader*>(head);
  head = header->next;
  header->next = nullptr;
  return header + 1;
}

void CZVKFixAlloc::Batch::Free(void* block) {
  // After the plexes were given back at process end, the block may lie in one.
  if (block == nullptr || ChainReleased()) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->plex == nullptr) {
    CZVKFixAlloc::Free(block);
    return;
  }
  const std::size_t size = header->plex->blockSize;
  void*& head = Head(size);
  std::uint64_t& known = m_lastKnown[size / 64];
  const std::uint64_t bit = std::uint64_t{1} << (size % 64);
  if (head == nullptr) {
    header->next = nullptr;
    head = header;
    m_lasts[size] = header;
    known |= bit;
    return;
  }
  if ((known & bit) != 0) {
    // Appended, so that the chain keeps the order of the frees: a tree that
    // goes frees its blocks in the order they were made, and the next one
    // takes them in that order again, which the processor reads ahead.
    static_cast<BlockHeader*>(m_lasts[size])->next = header;
    header->next = nullptr;
    m_lasts[size] = header;
    return;
  }
  header->next = static_cast<BlockHeader*>(head);
  head = header;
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
  auto* rest = static_cast<BlockHeader*>(chain);
  if (last != nullptr) {
    static_cast<BlockHeader*>(last)->next = entry.freeList;
    entry.freeList = rest;
    return;
  }
  if (entry.freeList == nullptr) {
    entry.freeList = rest;
    return;
  }
  BlockHeader* end = entry.freeList;
  while (end->next != nullptr) end = end->next;
  end->next = rest;
}
