/*
 * Exercises the global memory calls through a block's whole life: allocation, size, locking,
 * unlocking and freeing, together with the last-error codes they leave. The first test runs one
 * sequence over a table of flag combinations, and the others build their own blocks for lock
 * counts, empty blocks, refused handles and refused flags. No test leaves state that another
 * reads, so they can run in any order.
 */
#include "win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ScopedTempFolder.h"
#include "win32/Files.h"

namespace {

struct BlockKind {
  const char* name;
  UINT flags;
  // The expected answer to whether the handle differs from the address that GlobalLock gives.
  bool moveable;
};

const BlockKind kKinds[] = {
    {"fixed", GMEM_FIXED, false},
    {"fixed, zeroed (GPTR)", GPTR, false},
    {"moveable", GMEM_MOVEABLE, true},
    {"moveable, zeroed (GHND)", GHND, true},
};

TEST(GlobalMemory, BlocksKeepTheirSizeAndBytesUntilFreed) {
  for (const BlockKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    HGLOBAL block = GlobalAlloc(kind.flags, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // GPTR and GHND both contain GMEM_ZEROINIT, so only those two rows are checked for zeros; the
    // bytes of the others are unspecified.
    if (kind.flags & GMEM_ZEROINIT) {
      for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    // A fixed block's handle is its address; a moveable one's is not.
    EXPECT_EQ(bytes == block, !kind.moveable);
    std::memset(bytes, 0xA5, 100);
    // The same address each time: blocks never move here.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(block))[99], 0xA5);
    // Three locks are still outstanding here, and the free must succeed all the same: null is its
    // success value.
    EXPECT_EQ(GlobalFree(block), nullptr);
  }
}

TEST(GlobalMemory, MoveableBlocksCountTheirLocks) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(GlobalLock(block), nullptr);
  ASSERT_NE(GlobalLock(block), nullptr);
  // Two locks are held. The first unlock leaves one and returns TRUE, the second leaves none and
  // returns FALSE with ERROR_SUCCESS, and the third finds nothing to release and returns FALSE
  // with ERROR_NOT_LOCKED.
  EXPECT_TRUE(GlobalUnlock(block));
  // A nonzero error is planted so that ERROR_SUCCESS below can only come from the unlock itself.
  SetLastError(ERROR_INVALID_FUNCTION);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, AnEmptyBlockHasAnAddressOfItsOwn) {
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_NE(GlobalLock(first), nullptr);
  // Both blocks must be live for this comparison; if the first were freed earlier, its address
  // could be used again.
  EXPECT_NE(GlobalLock(first), GlobalLock(second));
  GlobalFree(first);
  GlobalFree(second);
}

TEST(GlobalMemory, HandlesThatAreNoLiveBlockAreRefused) {
  HGLOBAL freedMoveable = GlobalAlloc(GHND, 4);
  HGLOBAL freedFixed = GlobalAlloc(GPTR, 4);
  ASSERT_EQ(GlobalFree(freedMoveable), nullptr);
  ASSERT_EQ(GlobalFree(freedFixed), nullptr);
  int onTheStack = 0;
  // A live handle of another kind: a file.
  orvex::testing::ScopedTempFolder folder;
  HANDLE file =
      CreateFileW(folder.Wide("file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  const struct {
    const char* name;
    HGLOBAL handle;
  } cases[] = {
      {"freed moveable block", freedMoveable},
      {"freed fixed block", freedFixed},
      {"an address that is no block", &onTheStack},
      {"a file handle", file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(GlobalLock(c.handle), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(c.handle), 0u);
    EXPECT_FALSE(GlobalUnlock(c.handle));
    // Cleared again, or the code left by the calls above would satisfy the check after GlobalFree.
    SetLastError(0);
    // GlobalFree reports failure by handing the handle back, so a null handle, checked after the
    // loop, reads as success.
    EXPECT_EQ(GlobalFree(c.handle), c.handle);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  // The file was not taken for a block.
  EXPECT_TRUE(CloseHandle(file));
}

TEST(GlobalMemory, CloseHandleDoesNotReleaseABlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(CloseHandle(block));
  // A successful lock shows that the refused close left the block alive.
  EXPECT_NE(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, UnknownFlagsAreRefused) {
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
