/*
 * Keeps the scroll state of windows in one table, keyed by window and bar, and implements the
 * Win32 scroll bar functions on top of it. The setters take a copy of the state, change it and
 * store it back. SetScrollPos and SetScrollRange go through SetScrollInfo, which limits page and
 * position, stores the result, shows or hides the bar and then redraws if asked. The mutex covers
 * a single lookup or store and is free again before any window call, since those calls can send
 * messages whose handlers come back here.
 */
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "ScrollState.h"
#include "ScrollBarDrawing.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"
#include "win32/Window.h"

namespace orvex::controls {
namespace {

constexpr DWORD kHScrollStyle = 0x00100000;  // WS_HSCROLL
constexpr DWORD kVScrollStyle = 0x00200000;  // WS_VSCROLL

struct Store {
  std::mutex mutex;
  std::map<std::pair<HWND, int>, ScrollState> bars;
};

// The store is created on first use and deliberately has no destructor call, so it stays usable
// while other statics are destroyed at exit.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

// SB_BOTH is refused here; functions that accept it handle it themselves.
bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// A window's own bar shows when the range allows scrolling.
// With SIF_DISABLENOSCROLL it stays shown (and drawn disabled) instead.
void FollowRange(HWND hwnd, int bar, const ScrollState& state, UINT mask) {
  if (bar == SB_CTL) return;
  // Both ends count, and the sum is done in 64 bits so a full int range does not overflow. A range
  // of 0 to 100 scrolls with a page of 100 but not with 101.
  const bool scrolls = state.max > state.min &&
                       static_cast<long long>(state.max) - state.min + 1 > state.page;
  // With the flag set and nothing to scroll, the style is left alone, so a bar that was hidden
  // stays hidden.
  if (scrolls || (mask & SIF_DISABLENOSCROLL) == 0) ShowScrollBar(hwnd, bar, scrolls);
}

}  // namespace

// The last position is the one whose page ends at max: 0 to 100 with a page of 11 gives 90. A page
// of 0 allows max itself, and the result is never below min.
int MaxScrollPos(const ScrollState& state) {
  const int pageLess = state.page > 0 ? static_cast<int>(state.page) - 1 : 0;
  return std::max(state.min, state.max - pageLess);
}

// Returns a copy, and a lookup adds no entry. Until something is stored, a window's own bar has a
// max of 100, while a control keeps the ScrollState defaults.
ScrollState GetScrollState(HWND hwnd, int bar) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  const auto found = store.bars.find({hwnd, bar});
  if (found != store.bars.end()) return found->second;
  ScrollState state;
  if (bar != SB_CTL) state.max = 100;
  return state;
}

// Replaces the whole entry, so callers start from GetScrollState to keep the fields they do not
// change, such as a running drag.
void SetScrollState(HWND hwnd, int bar, const ScrollState& state) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.bars[{hwnd, bar}] = state;
}

}  // namespace orvex::controls

using orvex::controls::GetScrollState;
using orvex::controls::MaxScrollPos;
using orvex::controls::ScrollState;
using orvex::controls::SetScrollState;

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL fRedraw) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpsi == nullptr || !orvex::controls::ValidBar(nBar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ScrollState state = GetScrollState(hwnd, nBar);
  if (lpsi->fMask & SIF_RANGE) {
    state.min = lpsi->nMin;
    state.max = lpsi->nMax;
  }
  if (lpsi->fMask & SIF_PAGE) {
    // The range is applied first because the page is limited by the new one: 0 to 9 with a page of
    // 50 stores 10. An inverted range gives a page of 0.
    const long long span = static_cast<long long>(state.max) - state.min + 1;
    state.page = static_cast<UINT>(std::clamp<long long>(lpsi->nPage, 0, std::max(span, 0LL)));
  }
  if (lpsi->fMask & SIF_POS) state.pos = lpsi->nPos;
  // This runs without SIF_POS too, as a smaller range or larger page can leave the old position
  // outside.
  state.pos = std::clamp(state.pos, state.min, MaxScrollPos(state));
  // Stored before the bar is shown or hidden, because a resulting WM_SIZE handler may read the
  // state.
  SetScrollState(hwnd, nBar, state);
  orvex::controls::FollowRange(hwnd, nBar, state, lpsi->fMask);
  if (fRedraw) orvex::controls::RedrawScrollBar(hwnd, nBar);
  return state.pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (lpsi == nullptr || !orvex::controls::ValidBar(nBar) || (lpsi->fMask & SIF_ALL) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ScrollState state = GetScrollState(hwnd, nBar);
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = state.min;
    lpsi->nMax = state.max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = state.page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = state.pos;
  // Outside a thumb drag the track position is simply the current position.
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = state.tracking ? state.trackPos : state.pos;
  return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  if (!IsWindow(hWnd) || !orvex::controls::ValidBar(nBar)) return 0;
  const int before = GetScrollState(hWnd, nBar).pos;
  // Only SIF_POS is set, so the zero range and page in this structure are ignored.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &info, bRedraw);
  return before;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
  if (!IsWindow(hWnd) || !orvex::controls::ValidBar(nBar)) return 0;
  return GetScrollState(hWnd, nBar).pos;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (!IsWindow(hWnd) || !orvex::controls::ValidBar(nBar)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &info, bRedraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
  if (!IsWindow(hWnd) || !orvex::controls::ValidBar(nBar) || lpMinPos == nullptr ||
      lpMaxPos == nullptr) {
    return FALSE;
  }
  const ScrollState state = GetScrollState(hWnd, nBar);
  *lpMinPos = state.min;
  *lpMaxPos = state.max;
  return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) return FALSE;
  // A control is a window of its own, so it is shown or hidden as one.
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = 0;
  if (wBar == SB_HORZ || wBar == SB_BOTH) bits |= orvex::controls::kHScrollStyle;
  if (wBar == SB_VERT || wBar == SB_BOTH) bits |= orvex::controls::kVScrollStyle;
  if (bits == 0) return FALSE;
  const DWORD style = orvex::controls::StyleOf(hWnd);
  const DWORD wanted = bShow ? (style | bits) : (style & ~bits);
  // SetScrollInfo can come here on every call; an unchanged style must not cause another frame
  // calculation.
  if (wanted != style) {
    SetWindowLongPtrW(hWnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
    // The bar takes its room from the client area: the frame is measured
    // again, and a changed client size reaches the window as WM_SIZE.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  if (!IsWindow(hWnd)) return FALSE;
  const int bar = static_cast<int>(wSBflags);
  if (bar == SB_BOTH) {
    return EnableScrollBar(hWnd, SB_HORZ, wArrows) && EnableScrollBar(hWnd, SB_VERT, wArrows);
  }
  if (!orvex::controls::ValidBar(bar)) return FALSE;
  ScrollState state = GetScrollState(hWnd, bar);
  // FALSE also means that the arrows already were in the requested state.
  if (state.disabledArrows == wArrows) return FALSE;
  state.disabledArrows = wArrows;
  SetScrollState(hWnd, bar, state);
  orvex::controls::RedrawScrollBar(hWnd, bar);
  return TRUE;
}
