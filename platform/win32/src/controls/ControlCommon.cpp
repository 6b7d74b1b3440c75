/*
 * Supplies controls with brush, text and font, falling back to system defaults where none is
 * given.
 */
#include "controls/ControlCommon.h"

namespace orvex::win32 {

HBRUSH ControlColours(HWND hwnd, HDC dc, UINT message) {
  // Set before the parent is asked, so its own colours overwrite these, and a parent that sets
  // none leaves the defaults standing.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  HWND parent = GetParent(hwnd);
  HBRUSH brush = nullptr;
  if (parent != nullptr)
    brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (brush == nullptr) brush = GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE);
  return brush;
}

std::wstring TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // Makes room for the terminator; resize then keeps just the characters copied.
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

HFONT FontOrDefault(HFONT font) {
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace orvex::win32
