#pragma once

// What the list and common controls share: their C++ state hung on the
// window's extra bytes, notifications to the parent, the font they draw with,
// the colours the parent gives and class registration.

#include <windows.h>

namespace orvex::controls {

// Every control class keeps one pointer in its extra bytes.
constexpr int kStateSlot = 0;
constexpr int kExtraBytes = static_cast<int>(sizeof(LONG_PTR));

template <typename State>
State* StateOf(HWND hwnd) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, kStateSlot));
}
template <typename State>
void SetStateOf(HWND hwnd, State* state) {
  SetWindowLongPtrW(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(state));
}

// Registers a class of this library for every module: global, with the extra
// bytes above. Registering again is harmless.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background);

// WM_COMMAND to `to` (the parent by default) with the control's id and code.
void NotifyCommand(HWND control, int code, HWND to = nullptr);
// WM_NOTIFY to the parent with hwndFrom, idFrom and code filled in.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);

// The font the control draws with: the one given by WM_SETFONT, else the
// default GUI font.
HFONT ControlFont(HFONT given);
// The height of a line of the font (its tmHeight).
int FontHeight(HFONT font);

// Asks the parent for the control's colours (WM_CTLCOLOR*); the parent's
// brush, or the system colour's brush when the parent gives none.
HBRUSH ControlBrush(HWND control, UINT ctlColorMessage, HDC hdc, int defaultColour);

// Mouse coordinates of a message's lParam.
inline POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
}

inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace orvex::controls
