/*
 * Keeps one Unicode text block for the whole process and offers it through the Win32 clipboard
 * calls and two direct text helpers. The Win32 path is open, empty or set or get, then close;
 * changing or fetching data while closed fails with ERROR_CLIPBOARD_NOT_OPEN. The helpers at the
 * end work on the same block without looking at the open state. One mutex guards all of it, and
 * the store owns the block it holds.
 */
#include "win32/Clipboard.h"

#include <cstring>
#include <cwchar>
#include <mutex>

#include "win32/Errors.h"
#include "win32/GlobalMemory.h"
#include "win32/Unsupported.h"

namespace {

// `open` records no thread, so a second OpenClipboard fails even from the thread that opened it.
// `text` is null while the clipboard is empty.
struct Store {
  std::mutex mutex;
  bool open = false;
  HWND owner = nullptr;
  HGLOBAL text = nullptr;
};

Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

void CheckFormat(const char* call, UINT format) {
  if (format != CF_UNICODETEXT) OrvexUnsupported(call, "clipboard formats other than CF_UNICODETEXT");
}

// The text of a block, up to its null or its end.
std::wstring TextOf(HGLOBAL block) {
  // The size is in bytes and bounds the search, so a block without a terminator is not read past
  // its end.
  const SIZE_T size = GlobalSize(block);
  const auto* text = static_cast<const wchar_t*>(GlobalLock(block));
  if (text == nullptr) return std::wstring();
  const std::size_t units = size / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < units && text[length] != L'\0') ++length;
  std::wstring result(text, length);
  GlobalUnlock(block);
  return result;
}

}  // namespace

extern "C" {

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (store.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  store.open = true;
  store.owner = hWndNewOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!store.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // Closing drops the window but keeps the text for later readers.
  store.open = false;
  store.owner = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!store.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  GlobalFree(store.text);
  store.text = nullptr;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  CheckFormat("SetClipboardData", uFormat);
  if (hMem == nullptr) OrvexUnsupported("SetClipboardData", "delayed rendering (a null block)");
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!store.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // GlobalSize answers 0 for an empty block as well as for a bad handle; clearing the error first
  // tells the two apart.
  SetLastError(ERROR_SUCCESS);
  if (GlobalSize(hMem) == 0 && GetLastError() == ERROR_INVALID_HANDLE) return nullptr;
  // Setting the block already held must not free it. From here the store owns hMem; after a failed
  // call it is still the caller's.
  if (store.text != hMem) GlobalFree(store.text);
  store.text = hMem;
  return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  CheckFormat("GetClipboardData", uFormat);
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!store.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // The handle stays the store's: the caller must not free it, and it lasts only until the text is
  // replaced or emptied.
  return store.text;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  if (format != CF_UNICODETEXT) return FALSE;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.text != nullptr ? TRUE : FALSE;
}

HWND WINAPI GetOpenClipboardWindow() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.open ? store.owner : nullptr;
}

}  // extern "C"

namespace orvex {

std::wstring ClipboardText() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  // The text is copied under the lock, so no other clipboard call can free the block meanwhile.
  return store.text != nullptr ? TextOf(store.text) : std::wstring();
}

void SetClipboardText(const std::wstring& text) {
  // The extra unit carries the terminator that c_str() supplies.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return;  // out of memory: the clipboard keeps what it had
  auto* out = static_cast<wchar_t*>(GlobalLock(block));
  std::memcpy(out, text.c_str(), bytes);
  GlobalUnlock(block);
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  GlobalFree(store.text);
  store.text = block;
}

}  // namespace orvex
