// The scroll bar control ("ScrollBar") and the windows' own bars: their
// parts, painting and the presses and drags on them.
//
// A press on an arrow or on the track sends one line or page step; the
// bar does not repeat while the button is held. A thumb drag sends
// SB_THUMBTRACK on each move and SB_THUMBPOSITION at the release; every press
// ends with SB_ENDSCROLL.

#include <algorithm>
#include <map>
#include <mutex>

#include "ControlSupport.h"
#include "ListBoxInternal.h"
#include "ScrollBarDrawing.h"
#include "WindowScrollBars.h"

namespace orvex::controls {

// Works along the bar's axis and turns the distances into rectangles at the end, so one
// calculation serves both directions. The parts come out in the coordinates of rect: client for
// the control, screen for a followed window bar.
ScrollBarParts LayOutScrollBar(const RECT& rect, bool vertical, const ScrollState& state) {
  ScrollBarParts parts;
  parts.vertical = vertical;
  const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  const int thickness = vertical ? rect.right - rect.left : rect.bottom - rect.top;
  // Half the length is the upper limit, so the two arrows shrink on a short bar instead of
  // overlapping.
  const int arrow = std::min(std::min(thickness, GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL)),
                             length / 2);
  const auto span = [&](int from, int to) {
    return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + to}
                    : RECT{rect.left + from, rect.top, rect.left + to, rect.bottom};
  };
  parts.arrowBefore = span(0, arrow);
  parts.arrowAfter = span(length - arrow, length);
  parts.track = span(arrow, length - arrow);
  const long long range = static_cast<long long>(state.max) - state.min + 1;
  parts.enabled = state.max > state.min && range > static_cast<long long>(state.page) &&
                  state.disabledArrows != ESB_DISABLE_BOTH;
  const int track = length - 2 * arrow;
  const int minimum = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  // A disabled bar or a track shorter than the smallest thumb gets no thumb. The test also
  // guarantees minimum <= track for the clamp below.
  if (!parts.enabled || track < minimum) return parts;
  // The thumb takes the page's share of the track: a track of 200, a range of 0 to 99 and a page
  // of 25 give 50. Without a page it has the minimum size.
  int thumb = state.page > 0 ? static_cast<int>(track * static_cast<long long>(state.page) / range)
                             : minimum;
  thumb = std::clamp(thumb, minimum, track);
  const int maxPos = MaxScrollPos(state);
  // During a drag the thumb follows the mouse through trackPos while pos keeps its old value.
  const int pos = state.tracking ? state.trackPos : state.pos;
  // The free track is spread over the reachable positions. With the same numbers the last position
  // is 75, so position 30 lies at 30 * 150 / 75 = 60. The 64-bit product avoids overflow for large
  // ranges.
  const int offset = maxPos > state.min ? static_cast<int>(static_cast<long long>(pos - state.min) *
                                                           (track - thumb) / (maxPos - state.min))
                                        : 0;
  parts.thumb = span(arrow + offset, arrow + offset + thumb);
  return parts;
}

// The reverse of the thumb placement in LayOutScrollBar: edge is where the thumb's leading edge
// should be, and the result is the nearest position.
int ScrollPosForThumb(const ScrollBarParts& parts, const ScrollState& state, int edge) {
  const int trackStart = parts.vertical ? parts.track.top : parts.track.left;
  const int track = parts.vertical ? parts.track.bottom - parts.track.top
                                   : parts.track.right - parts.track.left;
  const int thumb = parts.vertical ? parts.thumb.bottom - parts.thumb.top
                                   : parts.thumb.right - parts.thumb.left;
  // A thumb that fills the track leaves no free room, and the 1 avoids a division by zero.
  const int free = std::max(1, track - thumb);
  const int maxPos = MaxScrollPos(state);
  const long long offset = std::clamp(edge - trackStart, 0, free);
  // Adding half the divisor rounds to nearest: an offset of 61 in 150 free pixels, with positions
  // 0 to 75, is 30.5 and gives 31.
  return state.min + static_cast<int>((offset * (maxPos - state.min) + free / 2) / free);
}

// Gives the scroll code for a point, or -1 for a disabled bar or a miss. The up codes serve
// horizontal bars too, since SB_LINELEFT and SB_PAGELEFT have the same values.
int ScrollCodeAt(const ScrollBarParts& parts, POINT p) {
  if (!parts.enabled) return -1;
  if (Contains(parts.arrowBefore, p)) return SB_LINEUP;
  if (Contains(parts.arrowAfter, p)) return SB_LINEDOWN;
  // The thumb lies inside the track, so it must be tested first.
  if (Contains(parts.thumb, p)) return SB_THUMBTRACK;
  if (!Contains(parts.track, p)) return -1;
  const int along = parts.vertical ? p.y : p.x;
  const int thumbStart = parts.vertical ? parts.thumb.top : parts.thumb.left;
  return along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
}

// A pressedCode of -1 means no press. Only the arrows have a pushed look; page and thumb codes
// change nothing here.
void DrawScrollBarParts(HDC hdc, const ScrollBarParts& parts, int pressedCode) {
  const UINT inactive = parts.enabled ? 0 : DFCS_INACTIVE;
  RECT before = parts.arrowBefore;
  RECT after = parts.arrowAfter;
  DrawFrameControl(hdc, &before, DFC_SCROLL,
                   (parts.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive |
                       (pressedCode == SB_LINEUP ? DFCS_PUSHED | DFCS_FLAT : 0));
  DrawFrameControl(hdc, &after, DFC_SCROLL,
                   (parts.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive |
                       (pressedCode == SB_LINEDOWN ? DFCS_PUSHED | DFCS_FLAT : 0));
  // The track is filled before the thumb, which is drawn on top of it.
  FillRect(hdc, &parts.track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (!IsRectEmpty(&parts.thumb)) {
    RECT thumb = parts.thumb;
    FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

void RedrawScrollBar(HWND hwnd, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    // A window's own bar is outside the client area, so only a frame redraw reaches it.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

namespace {

// A press being followed: on a control, or on a window's own bar.
struct Tracking {
  HWND hwnd = nullptr;
  int bar = SB_CTL;
  int code = -1;
  int grab = 0;       // from the thumb's leading edge to the press
  RECT rect{};        // the bar, in the coordinates of the mouse messages
  WNDPROC previous = nullptr;  // a window's procedure while its bar is followed
};

// Guards the table and is not recursive. Scroll messages are sent with it released, because a
// handler may repaint the bar and DrawWindowScrollBar takes the same lock.
std::mutex g_trackingMutex;
std::map<HWND, Tracking>& TrackingTable() {
  static auto* table = new std::map<HWND, Tracking>;
  return *table;
}

bool Vertical(HWND hwnd, int bar) {
  if (bar == SB_VERT) return true;
  if (bar == SB_HORZ) return false;
  return (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// Where the messages go: a control's parent, or the window itself.
void Send(HWND hwnd, int bar, int code, int pos) {
  const bool vertical = Vertical(hwnd, bar);
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The message carries only 16 bits of the position: 70000 arrives as 4464. During a drag a
  // handler can get the full value from GetScrollInfo with SIF_TRACKPOS.
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos));
  if (bar == SB_CTL) {
    SendMessageW(GetParent(hwnd), message, wParam, reinterpret_cast<LPARAM>(hwnd));
  } else {
    SendMessageW(hwnd, message, wParam, 0);
  }
}

// Needs hwnd, bar and rect filled in, and p in the same coordinates as rect. Leaves code at -1
// when nothing usable was hit.
void Press(Tracking& t, POINT p) {
  ScrollState state = GetScrollState(t.hwnd, t.bar);
  const ScrollBarParts parts = LayOutScrollBar(t.rect, Vertical(t.hwnd, t.bar), state);
  t.code = ScrollCodeAt(parts, p);
  if (t.code < 0) return;
  if (t.code == SB_THUMBTRACK) {
    // Remembering where the thumb was gripped keeps it from jumping to the mouse on the first
    // move.
    t.grab = parts.vertical ? p.y - parts.thumb.top : p.x - parts.thumb.left;
    state.tracking = true;
    // A thumb press sends nothing yet; the drag starts from the current position.
    state.trackPos = state.pos;
    SetScrollState(t.hwnd, t.bar, state);
    return;
  }
  Send(t.hwnd, t.bar, t.code, 0);
}

void Move(Tracking& t, POINT p) {
  if (t.code != SB_THUMBTRACK) return;
  ScrollState state = GetScrollState(t.hwnd, t.bar);
  const ScrollBarParts parts = LayOutScrollBar(t.rect, Vertical(t.hwnd, t.bar), state);
  const int edge = (parts.vertical ? p.y : p.x) - t.grab;
  const int pos = ScrollPosForThumb(parts, state, edge);
  // Several pixels can map to one position, and those moves send no repeated message.
  if (pos == state.trackPos) return;
  state.trackPos = pos;
  // Stored before the redraw and the message, so both the painting and the handler see the new
  // track position.
  SetScrollState(t.hwnd, t.bar, state);
  RedrawScrollBar(t.hwnd, t.bar);
  Send(t.hwnd, t.bar, SB_THUMBTRACK, pos);
}

// Ends the press. The bar does not change pos itself: unless the owner sets it in a handler, the
// thumb returns to its old place.
void Release(Tracking& t) {
  if (t.code == SB_THUMBTRACK) {
    ScrollState state = GetScrollState(t.hwnd, t.bar);
    state.tracking = false;
    const int pos = state.trackPos;
    // The drag state is stored before SB_THUMBPOSITION goes out; storing it afterwards would
    // overwrite a position set by the handler.
    SetScrollState(t.hwnd, t.bar, state);
    Send(t.hwnd, t.bar, SB_THUMBPOSITION, pos);
  }
  // With code reset to -1 below, a second call sends nothing and only redraws.
  if (t.code >= 0) Send(t.hwnd, t.bar, SB_ENDSCROLL, 0);
  t.code = -1;
  RedrawScrollBar(t.hwnd, t.bar);
}

// While a window's own bar is followed, its mouse messages come here first.
LRESULT CALLBACK FollowWindowBar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tracking t;
  {
    std::lock_guard<std::mutex> lock(g_trackingMutex);
    t = TrackingTable()[hwnd];
  }
  // The order matters. The old procedure is back and the entry is gone before the capture is
  // released, so the resulting WM_CAPTURECHANGED does not end the press twice. The final messages
  // go out last, when the window is in its normal state again.
  const auto end = [&] {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t.previous));
    {
      std::lock_guard<std::mutex> lock(g_trackingMutex);
      TrackingTable().erase(hwnd);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    Release(t);
  };
  switch (message) {
    case WM_MOUSEMOVE: {
      POINT p = PointOf(lParam);
      // The bar's rectangle was given in screen coordinates, while mouse messages carry client
      // ones.
      ClientToScreen(hwnd, &p);
      Move(t, p);
      std::lock_guard<std::mutex> lock(g_trackingMutex);
      TrackingTable()[hwnd] = t;
      return 0;
    }
    case WM_LBUTTONUP:
      end();
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; taking it again for the same window does not end
      // the press.
      if (reinterpret_cast<HWND>(lParam) != hwnd) end();
      return 0;
    default:
      // Everything else still reaches the window's own procedure during the press.
      return CallWindowProcW(t.previous, hwnd, message, wParam, lParam);
  }
}

// ---- The control

struct Control {
  Tracking tracking;
  bool focused = false;
};

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Control* c = StateOf<Control>(hwnd);
  if (c == nullptr) {
    if (message == WM_NCCREATE) {
      auto* made = new Control;
      made->tracking.hwnd = hwnd;
      SetStateOf(hwnd, made);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  const bool vertical = Vertical(hwnd, SB_CTL);
  switch (message) {
    case WM_NCDESTROY:
      // Cleared before the delete, so messages that arrive later take the path without state.
      SetStateOf<Control>(hwnd, nullptr);
      delete c;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      // A size box has no arrows, track or thumb and is painted as a plain face.
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_SIZEBOX) {
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
      } else {
        const ScrollBarParts parts = LayOutScrollBar(client, vertical, GetScrollState(hwnd, SB_CTL));
        DrawScrollBarParts(hdc, parts, c->tracking.code);
        if (c->focused && !IsRectEmpty(&parts.thumb)) DrawFocusRect(hdc, &parts.thumb);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick clicks arrives as a double click; it must count as a
    // press or every other step would be lost.
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      // Taken anew at each press, as the control may have been resized since the last one.
      c->tracking.rect = client;
      c->tracking.bar = SB_CTL;
      SetCapture(hwnd);
      // The capture is already held here, since Press can send to the parent at once. If the
      // parent's handler takes the capture away, WM_CAPTURECHANGED finds the code set and ends the
      // press.
      Press(c->tracking, PointOf(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (c->tracking.code >= 0) Move(c->tracking, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      // Releasing the capture sends WM_CAPTURECHANGED at once, which normally runs Release
      // already. The call below then finds code -1 and only redraws.
      if (GetCapture() == hwnd) ReleaseCapture();
      Release(c->tracking);
      return 0;
    case WM_CAPTURECHANGED:
      if (c->tracking.code >= 0) Release(c->tracking);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      c->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      int code = -1;
      switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code < 0) return DefWindowProcW(hwnd, message, wParam, lParam);
      // A key sends its code and the end message as a complete press. The position changes only if
      // the parent sets it.
      Send(hwnd, SB_CTL, code, 0);
      Send(hwnd, SB_CTL, SB_ENDSCROLL, 0);
      return 0;
    }
    case SBM_SETPOS:
      return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read first, because a new range can move the position and the caller gets the former one.
      const int before = GetScrollPos(hwnd, SB_CTL);
      SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                     message == SBM_SETRANGEREDRAW);
      return before;
    }
    case SBM_GETRANGE:
      return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case SBM_ENABLE_ARROWS:
      return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is what makes the double-click case in ScrollBarProc arrive; the redraw styles
// repaint the parts after a resize.
void RegisterScrollBarClass() {
  RegisterControlClass(L"ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
}

void DrawWindowScrollBar(HWND hwnd, int bar, HDC hdc, const RECT& rect) {
  int pressed = -1;
  {
    std::lock_guard<std::mutex> lock(g_trackingMutex);
    const auto found = TrackingTable().find(hwnd);
    // One entry serves both bars of a window, so the bar must match or the other one's arrow would
    // look pushed too. Using find keeps painting from adding entries.
    if (found != TrackingTable().end() && found->second.bar == bar) pressed = found->second.code;
  }
  DrawScrollBarParts(hdc, LayOutScrollBar(rect, bar == SB_VERT, GetScrollState(hwnd, bar)), pressed);
}

// Starts following a press on a window's own bar. Both the rectangle and the point are in screen
// coordinates.
void TrackWindowScrollBar(HWND hwnd, int bar, const RECT& screenRect, POINT screenPoint) {
  Tracking t;
  t.hwnd = hwnd;
  t.bar = bar;
  t.rect = screenRect;
  Press(t, screenPoint);
  // A press that hits nothing usable leaves the window's procedure and the table untouched.
  if (t.code < 0) return;
  t.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FollowWindowBar)));
  {
    std::lock_guard<std::mutex> lock(g_trackingMutex);
    // FollowWindowBar takes the previous procedure from this entry, so it must be in place before
    // further messages reach the window.
    TrackingTable()[hwnd] = t;
  }
  SetCapture(hwnd);
  RedrawScrollBar(hwnd, bar);
}

}  // namespace orvex::controls
