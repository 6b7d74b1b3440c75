/*
 * Reads the file names out of a dropped-files memory block and hands them to the program. Each
 * query parses the whole block again through ReadNames, so no state is kept between calls. Queries
 * must come before DragFinish, which frees the block. Whether a window takes drops is held only as
 * a bit in its extended style.
 */
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "Utf.h"
#include "win32/DroppedFiles.h"
#include "win32/GlobalMemory.h"
#include "win32/Shell.h"
#include "win32/Window.h"

namespace {

// The names of a dropped-files block; false for a handle that is no live block.
bool ReadNames(HDROP hDrop, std::vector<std::wstring>& names) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(hDrop);
  const SIZE_T size = GlobalSize(block);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  if (bytes == nullptr || size < sizeof(DROPFILES)) {
    if (bytes != nullptr) GlobalUnlock(block);
    return false;
  }
  const auto* header = reinterpret_cast<const DROPFILES*>(bytes);
  // Names that run past the block's end are cut there: a block made by hand
  // must not make the reader go beyond it.
  SIZE_T at = header->pFiles;
  if (header->fWide) {
    while (at + sizeof(wchar_t) <= size) {
      std::wstring name;
      for (; at + sizeof(wchar_t) <= size; at += sizeof(wchar_t)) {
        wchar_t c;
        std::memcpy(&c, bytes + at, sizeof c);
        if (c == L'\0') break;
        name += c;
      }
      // Steps over the terminator; an empty name ends the list, so "a", 0, "b", 0, 0 gives two
      // names.
      at += sizeof(wchar_t);
      if (name.empty()) break;
      names.push_back(std::move(name));
    }
  } else {
    while (at < size) {
      std::string name;
      for (; at < size && bytes[at] != 0; ++at) name += static_cast<char>(bytes[at]);
      ++at;
      if (name.empty()) break;
      names.push_back(orvex::win32::DecodeUtf8(name));
    }
  }
  GlobalUnlock(block);
  return true;
}

}  // namespace

extern "C" {

// Index 0xFFFFFFFF asks for the number of names, and a null or zero-sized buffer asks for a name's
// length. Lengths leave out the terminator: a 5-unit name with cch 4 is cut to 3 units and returns
// 3.
UINT WINAPI DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  std::vector<std::wstring> names;
  if (!ReadNames(hDrop, names)) return 0;
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (iFile >= names.size()) return 0;
  const std::wstring& name = names[iFile];
  if (lpszFile == nullptr || cch == 0) return static_cast<UINT>(name.size());
  const std::size_t count = std::min<std::size_t>(name.size(), cch - 1);
  std::wmemcpy(lpszFile, name.data(), count);
  lpszFile[count] = L'\0';
  return static_cast<UINT>(count);
}

void WINAPI DragFinish(HDROP hDrop) { GlobalFree(reinterpret_cast<HGLOBAL>(hDrop)); }

void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  if (!IsWindow(hWnd)) return;
  const LONG_PTR style = GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
  const LONG_PTR flag = WS_EX_ACCEPTFILES;
  const LONG_PTR wanted = fAccept ? (style | flag) : (style & ~flag);
  // Written only when the bit really changes.
  if (wanted != style) SetWindowLongPtrW(hWnd, GWL_EXSTYLE, wanted);
}

}  // extern "C"
