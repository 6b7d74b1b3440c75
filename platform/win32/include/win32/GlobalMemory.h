#pragma once

// Global memory blocks: what a program hands to another module that frees it
// (device-independent bitmaps, clipboard data). A moveable block is a handle
// of this layer that GlobalLock turns into the block's address; a fixed block's
// handle is its address. The blocks are plain heap memory that never moves, so
// a pointer from GlobalLock stays valid until GlobalFree whatever the lock
// count. A handle that is not a live block (freed, made up, another kind of
// handle) is refused with ERROR_INVALID_HANDLE, never followed.

#include "win32/BaseTypes.h"
#include "win32/Errors.h"
#include "win32/OrvexExport.h"
#include "win32/Resources.h"  // HGLOBAL

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// GlobalUnlock of a block that holds no lock.
constexpr LONG ERROR_NOT_LOCKED = 158;

extern "C" {

// A block of dwBytes (0 allowed); null with ERROR_NOT_ENOUGH_MEMORY, or with
// ERROR_INVALID_PARAMETER for flags other than the GMEM_ ones above. Without
// GMEM_ZEROINIT the bytes are undefined. GMEM_NOCOMPACT, GMEM_NODISCARD,
// GMEM_DISCARDABLE and GMEM_DDESHARE change nothing here, as on 32-bit Windows.
ORVEX_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's address, and one more lock on a moveable block; null for a
// handle that is no live block.
ORVEX_EXPORT LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// One lock less. TRUE while the block stays locked; FALSE with ERROR_SUCCESS
// once it is unlocked, with ERROR_NOT_LOCKED for a block
// that was not locked, and with ERROR_INVALID_HANDLE for no live block.
ORVEX_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
// The size asked for at GlobalAlloc; 0 with ERROR_INVALID_HANDLE for a handle
// that is no live block.
ORVEX_EXPORT SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
// Null once the block is released, locked or not; the handle itself with
// ERROR_INVALID_HANDLE when it is no live block. A null handle is nothing to
// free: null.
ORVEX_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

}  // extern "C"
