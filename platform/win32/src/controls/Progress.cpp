// The progress bar ("msctls_progress32").

#include <algorithm>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"

namespace orvex::controls {
namespace {

// Classic blocks: as wide as two thirds of the bar's height, with a gap of
// two pixels.
constexpr int kBlockGap = 2;

// One instance belongs to each progress window, from WM_NCCREATE to WM_NCDESTROY. SetRange and
// MoveTo keep low <= pos <= high, and the painting and clamping code relies on that order.
struct Progress {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  // CLR_DEFAULT selects a system colour when painting; other values get a brush of their own.
  COLORREF barColour = CLR_DEFAULT;
  COLORREF backColour = CLR_DEFAULT;
};

// Each limit is cut to its low 16 bits, so a high of 70000 is reported as 4464. PBM_GETRANGE gives
// the full values.
LRESULT PackRange(const Progress& p) {
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p.low), static_cast<WORD>(p.high)));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The position moves and stays in range; the former position.
LRESULT MoveTo(HWND hwnd, Progress& p, long long pos) {
  const int before = p.pos;
  // Clamping in 64 bits before narrowing lets callers pass a sum that would not fit in an int.
  p.pos = static_cast<int>(std::clamp<long long>(pos, p.low, p.high));
  if (p.pos != before) Redraw(hwnd);
  return before;
}

void SetRange(HWND hwnd, Progress& p, int low, int high) {
  p.low = low;
  p.high = high;
  // An inverted range collapses onto its low end: 50 to 10 becomes 50 to 50. This must come before
  // the clamp below, because std::clamp requires ordered bounds.
  if (p.high < p.low) p.high = p.low;
  p.pos = std::clamp(p.pos, p.low, p.high);
  Redraw(hwnd);
}

void Paint(HWND hwnd, const Progress& p) {
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const bool vertical = (style & PBS_VERTICAL) != 0;
  const bool smooth = (style & PBS_SMOOTH) != 0;
  // System brushes belong to the system, while CreateSolidBrush gives one that Paint must delete.
  // The two checks before EndPaint repeat this condition for that reason.
  HBRUSH back = p.backColour == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE)
                                            : CreateSolidBrush(p.backColour);
  HBRUSH bar = p.barColour == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT)
                                          : CreateSolidBrush(p.barColour);
  FillRect(hdc, &client, back);
  const int span = p.high - p.low;
  // An empty range would divide by zero, so it is drawn as an empty bar.
  const double fraction = span > 0 ? static_cast<double>(p.pos - p.low) / span : 0.0;
  RECT inner = client;
  InflateRect(&inner, -1, -1);
  const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
  const int filled = static_cast<int>(length * fraction);
  if (smooth) {
    RECT part = inner;
    if (vertical) {
      // A vertical bar grows upwards from the bottom edge.
      part.top = inner.bottom - filled;
    } else {
      part.right = inner.left + filled;
    }
    if (filled > 0) FillRect(hdc, &part, bar);
  } else {
    const int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    const int block = std::max(2, thickness * 2 / 3);
    // Blocks are drawn whole, so the last may reach past the filled length. With an inner area of
    // 200 by 18 and half the range done, filled is 100, a block is 12 and the last one runs from
    // 98 to 110. Only the bar's own length cuts a block short.
    for (int at = 0; at < filled; at += block + kBlockGap) {
      const int end = std::min(at + block, length);
      RECT part = inner;
      if (vertical) {
        part.bottom = inner.bottom - at;
        part.top = inner.bottom - end;
      } else {
        part.left = inner.left + at;
        part.right = inner.left + end;
      }
      FillRect(hdc, &part, bar);
    }
  }
  if (p.backColour != CLR_DEFAULT) DeleteObject(back);
  if (p.barColour != CLR_DEFAULT) DeleteObject(bar);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Progress* p = StateOf<Progress>(hwnd);
  // Messages before WM_NCCREATE or after the state is cleared find no Progress and take the
  // default path.
  if (p == nullptr) {
    if (message == WM_NCCREATE) {
      SetStateOf(hwnd, new Progress);
      // The classic bar sits in a thin sunken border.
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_NCDESTROY:
      // The pointer is cleared before the delete so that a later message cannot reach freed state.
      SetStateOf<Progress>(hwnd, nullptr);
      delete p;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd, *p);
      return 0;
    case PBM_SETRANGE: {
      const LRESULT before = PackRange(*p);
      // The words are unsigned, so this form covers 0 to 65535; negative limits need
      // PBM_SETRANGE32.
      SetRange(hwnd, *p, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
      return before;
    }
    case PBM_SETRANGE32: {
      const LRESULT before = PackRange(*p);
      SetRange(hwnd, *p, static_cast<int>(wParam), static_cast<int>(lParam));
      return before;
    }
    case PBM_GETRANGE:
      if (lParam != 0) {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        range->iLow = p->low;
        range->iHigh = p->high;
      }
      return wParam ? p->low : p->high;
    case PBM_SETPOS:
      return MoveTo(hwnd, *p, static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return MoveTo(hwnd, *p, static_cast<long long>(p->pos) + static_cast<int>(wParam));
    case PBM_GETPOS:
      return p->pos;
    case PBM_SETSTEP: {
      const int before = p->step;
      p->step = static_cast<int>(wParam);
      return before;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning.
      long long next = static_cast<long long>(p->pos) + p->step;
      const int span = p->high - p->low;
      if (span > 0 && (next > p->high || next < p->low)) {
        // The remainder takes the sign of its left operand, hence the added span. In a range of 0
        // to 100, 105 wraps to 5 and -5 wraps to 95, while exactly 100 stays at the end.
        next = p->low + ((next - p->low) % span + span) % span;
      }
      return MoveTo(hwnd, *p, next);
    }
    case PBM_SETBARCOLOR: {
      const COLORREF before = p->barColour;
      p->barColour = static_cast<COLORREF>(lParam);
      Redraw(hwnd);
      return static_cast<LRESULT>(before);
    }
    case PBM_SETBKCOLOR: {
      const COLORREF before = p->backColour;
      p->backColour = static_cast<COLORREF>(lParam);
      Redraw(hwnd);
      return static_cast<LRESULT>(before);
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterProgressClass() {
  // Block size and filled length depend on the client size, so a resize in either direction
  // repaints the whole bar.
  RegisterControlClass(PROGRESS_CLASSW, ProgressProc, CS_HREDRAW | CS_VREDRAW, nullptr);
}

}  // namespace orvex::controls
