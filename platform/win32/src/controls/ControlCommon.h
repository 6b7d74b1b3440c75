#pragma once

// What the standard controls share: their state kept in the window's extra
// bytes, notifications to the parent, colours asked of the parent, fonts and
// window texts.

#include "win32/Controls.h"
#include "win32/DialogBox.h"
#include "win32/Gdi.h"
#include "win32/Paint.h"
#include "win32/SystemMetrics.h"
#include "win32/Window.h"

#include <string>

namespace orvex::win32 {

// The control's state object, made at WM_NCCREATE and deleted at WM_NCDESTROY.
template <typename State>
State* StateOf(HWND hwnd) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
}
template <typename State>
State* MakeState(HWND hwnd) {
  auto* state = new State;
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
  return state;
}
template <typename State>
void DeleteState(HWND hwnd) {
  delete StateOf<State>(hwnd);
  SetWindowLongPtrW(hwnd, 0, 0);
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// WM_COMMAND to the parent: the id in the low word, the code in the high.
inline void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  const WPARAM wParam = static_cast<WPARAM>(static_cast<WORD>(GetDlgCtrlID(hwnd))) |
                        (static_cast<WPARAM>(code) << 16);
  SendMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(hwnd));
}

// The brush the parent answers WM_CTLCOLOR* with, having set the DC's
// colours; the system's default for the message when it answers none.
HBRUSH ControlColours(HWND hwnd, HDC dc, UINT message);

std::wstring TextOf(HWND hwnd);

// The control's font or, without one, the system font.
HFONT FontOrDefault(HFONT font);

// Prefix and tab handling as the controls draw texts.
constexpr UINT kNoFlags = 0;

}  // namespace orvex::win32
