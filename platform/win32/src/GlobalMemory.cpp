#include "win32/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "HandleTable.h"

namespace {

using orvex::win32::HandleObject;
using orvex::win32::Handles;

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT |
                             GMEM_DISCARDABLE | GMEM_DDESHARE;

struct Block {
  explicit Block(SIZE_T bytes) : size(bytes) {}
  ~Block() { std::free(memory); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  void* memory = nullptr;
  SIZE_T size = 0;
  int locks = 0;
};

// A moveable block lives in the kernel handle table, so its handle is never
// reused and CloseHandle does not take it.
struct MoveableBlock : HandleObject {
  explicit MoveableBlock(std::unique_ptr<Block> b) : block(std::move(b)) {}
  bool ClosesWithCloseHandle() const override { return false; }
  std::unique_ptr<Block> block;
};

// Fixed blocks by address, and the lock counts of every block.
std::mutex& Mutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::unordered_map<UINT_PTR, std::unique_ptr<Block>>& FixedBlocks() {
  static auto* blocks = new std::unordered_map<UINT_PTR, std::unique_ptr<Block>>;
  return *blocks;
}

// The live block of a handle; null when there is none. Called under Mutex().
Block* Find(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  if (auto moveable = Handles().Get<MoveableBlock>(handle)) return moveable->block.get();
  const auto it = FixedBlocks().find(reinterpret_cast<UINT_PTR>(handle));
  return it == FixedBlocks().end() ? nullptr : it->second.get();
}

bool IsMoveable(HGLOBAL handle) { return Handles().Get<MoveableBlock>(handle) != nullptr; }

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if ((uFlags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto block = std::make_unique<Block>(dwBytes);
  // At least one byte, so that every block has an address of its own.
  const SIZE_T bytes = dwBytes == 0 ? 1 : dwBytes;
  block->memory = (uFlags & GMEM_ZEROINIT) != 0 ? std::calloc(1, bytes) : std::malloc(bytes);
  if (block->memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  if ((uFlags & GMEM_MOVEABLE) != 0) {
    return Handles().Add(std::make_shared<MoveableBlock>(std::move(block)));
  }
  const auto address = reinterpret_cast<UINT_PTR>(block->memory);
  FixedBlocks().emplace(address, std::move(block));
  return reinterpret_cast<HGLOBAL>(address);
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(Mutex());
  Block* block = Find(hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Windows counts the locks of moveable blocks only.
  if (IsMoveable(hMem)) ++block->locks;
  return block->memory;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(Mutex());
  Block* block = Find(hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(Mutex());
  const Block* block = Find(hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  if (Handles().Remove<MoveableBlock>(hMem) != nullptr) return nullptr;
  if (FixedBlocks().erase(reinterpret_cast<UINT_PTR>(hMem)) != 0) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return hMem;
}

}  // extern "C"
