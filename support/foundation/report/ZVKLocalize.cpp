/*
 * Replaces "[n]" placeholders with texts of a string table in strings, windows, menus and files.
 * The window, menu and file functions each fetch one text at a time, pass it to ZVKLocalizeText
 * and put the result back. One call handles a single id, that of the first bracket pair, so a text
 * with two different ids keeps the second.
 */
#include "report/ZVKLocalize.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mfc/CMenu.h"

namespace {

// The id of the first placeholder, false when the text has none that counts.
bool FirstPlaceholder(const CZVKString& text, CZVKString& idText, int& id) {
  // "[12ab]" gives id 12 with "12ab" as its text, and "[0]" gives id 0. "[ab]" also parses to 0
  // but is refused by the zero check below. A first pair that does not count hides later ones:
  // "[x] [5]" gives false.
  const int open = text.FindChar(L'[', 0);
  if (open < 0) return false;
  const int close = text.FindChar(L']', open + 1);
  if (close < 0) return false;
  idText = text.Mid(open + 1, close - open - 1);
  const int length = idText.Length();
  if (length == 0) return false;
  id = static_cast<int>(std::wcstol(idText.AsWide(), nullptr, 10));
  if (id != 0) return true;
  for (int i = 0; i < length; ++i)
    if (idText.GetAt(i) != L'0') return false;
  return true;
}

}  // namespace

bool ZVKLocalizeText(CZVKUnicodeStringTable& table, CZVKString& text) {
  CZVKString idText;
  int id = 0;
  if (!FirstPlaceholder(text, idText, id)) return false;
  // Built from the text between the brackets and not from the number, so that "[007]" is found as
  // it was written.
  const CZVKString placeholder = L"[" + idText + L"]";
  const CZVKString replacement = table.GetString(id);
  text.Replace(placeholder.AsWide(), replacement.AsWide());
  return true;
}

bool ZVKLocalizeWindow(CZVKUnicodeStringTable& table, HWND window) {
  if (window == nullptr) return false;
  // The handles are gathered first, so no window text changes while the enumeration runs.
  std::vector<HWND> windows{window};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  for (HWND each : windows) {
    wchar_t buffer[300] = {};
    GetWindowTextW(each, buffer, 299);
    CZVKString text(buffer);
    if (ZVKLocalizeText(table, text)) SetWindowTextW(each, text.AsWide());
  }
  return true;
}

bool ZVKLocalizeMenuHandle(CZVKUnicodeStringTable& table, HMENU menu) {
  if (menu == nullptr || !IsMenu(menu)) return false;
  for (int position = 0;; ++position) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    // A position without an item does not end the walk until it is past 99.
    if (state == static_cast<UINT>(-1)) {
      if (position > 99) break;
      continue;
    }
    const HMENU sub = GetSubMenu(menu, position);
    // For a sub-menu the high byte of the state is its item count, so 8 items give 0x800, the same
    // bit as MF_SEPARATOR. The handle test keeps such a sub-menu from being skipped.
    if (!(state & MF_SEPARATOR) || sub != nullptr) {
      wchar_t buffer[300] = {};
      GetMenuStringW(menu, static_cast<UINT>(position), buffer, 300, MF_BYPOSITION);
      CZVKString text(buffer);
      if (ZVKLocalizeText(table, text)) {
        // A sub-menu is handed back with its item, or the change would destroy it.
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        const UINT_PTR id = sub != nullptr ? reinterpret_cast<UINT_PTR>(sub)
                                           : GetMenuItemID(menu, position);
        ModifyMenuW(menu, static_cast<UINT>(position),
                    MF_BYPOSITION | keep | (sub != nullptr ? MF_POPUP : MF_STRING), id,
                    text.AsWide());
      }
    }
    if (sub != nullptr) ZVKLocalizeMenuHandle(table, sub);
  }
  return true;
}

bool ZVKLocalizeMenu(CZVKUnicodeStringTable& table, CMenu* menu) {
  return menu != nullptr && ZVKLocalizeMenuHandle(table, menu->GetSafeHmenu());
}

bool ZVKLocalizeTextFile(CZVKUnicodeStringTable& table, const wchar_t* path) {
  const CZVKString source(path != nullptr ? path : L"");
  const CZVKString target = source + L"c";
  // Only a file is read: the open of a FIFO would wait until something wrote
  // to it, and CreateFileW refuses one at once.
  const HANDLE file = CreateFileW(source.AsWide(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  // The source is opened before the target, so a source that cannot be read leaves an existing
  // target as it was.
  std::FILE* in = std::fopen(source.MakeNarrow(), "rb");
  if (in == nullptr) return false;
  std::FILE* out = std::fopen(target.MakeNarrow(), "wb");
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  std::string line;
  bool sawCr = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\r') {
      sawCr = true;
    } else if (c == '\n') {
      // An LF ends a line only after a CR; alone it is dropped.
      if (!sawCr) continue;
      // CRs are left out of the line: "ab", LF, "cd", CR, LF is written as "abcd" with one CR LF.
      // Bytes after the last CR LF are not written.
      sawCr = false;
      CZVKString text;
      text.SetAnsi(line.c_str());
      ZVKLocalizeText(table, text);
      std::fputs(text.MakeNarrow(), out);
      std::fputs("\r\n", out);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  std::fclose(in);
  // Closing flushes what is still buffered, so a failure to write it shows only here.
  const bool written = std::fclose(out) == 0;
  return written;
}
