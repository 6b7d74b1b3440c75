// The trackbar ("msctls_trackbar32").

#include <algorithm>
#include <vector>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"

namespace orvex::controls {
namespace {

constexpr int kThumbWidth = 11;  // along the channel
constexpr int kMargin = 8;       // between the client edge and the channel's ends
constexpr int kChannelThickness = 4;

struct Trackbar {
  HWND hwnd = nullptr;
  int min = 0;
  int max = 100;
  // A program's TBM_SETPOS, the keys and the mouse all change it through SetPos, which clamps it
  // to the range.
  int pos = 0;
  int line = 1;
  // A fifth of the default range 0..100, the same share that TBM_SETRANGE works out for a new
  // range.
  int page = 20;
  int ticFreq = 1;
  // Tics set one by one with TBM_SETTIC, kept in ascending order. The two ends are not stored
  // here: TicPositions adds them. The list is passed over while TBS_AUTOTICKS is set with a
  // positive ticFreq.
  std::vector<int> tics;
  int selStart = 0;
  int selEnd = 0;
  // A press sets either this or paging, never both; the release or a lost capture clears them.
  bool dragging = false;
  int dragOffset = 0;  // from the thumb's start to the press, along the channel
  bool paging = false;
  bool focused = false;

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
  bool Vertical() const { return (Style() & TBS_VERT) != 0; }

  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  int Across() const {
    const RECT c = Client();
    return Vertical() ? c.right - c.left : c.bottom - c.top;
  }
  int Along() const {
    const RECT c = Client();
    return Vertical() ? c.bottom - c.top : c.right - c.left;
  }
  // Leaves 8 pixels across for margins and tics, within 6 to 21: a control 40 across gives 21, one
  // 20 across gives 12, one 10 across gives 6.
  int ThumbLength() const { return std::max(6, std::min(Across() - 8, 21)); }

  // The channel, running along the control, in its client coordinates.
  RECT Channel() const {
    const int start = kMargin;
    // A control too short for its margins still gets a channel one thumb long, so the rectangle
    // never turns inside out.
    const int end = std::max(start + kThumbWidth, Along() - kMargin);
    const int centre = (Style() & TBS_TOP) ? Across() - 4 - ThumbLength() / 2
                                           : 4 + ThumbLength() / 2;
    const int near = (Style() & TBS_BOTH) ? Across() / 2 - kChannelThickness / 2
                                          : centre - kChannelThickness / 2;
    return Orient(start, near, end, near + kChannelThickness);
  }
  // Turns along/across values into x/y, so the rest of the geometry is written once for both
  // directions.
  RECT Orient(int alongStart, int acrossStart, int alongEnd, int acrossEnd) const {
    if (Vertical()) return RECT{acrossStart, alongStart, acrossEnd, alongEnd};
    return RECT{alongStart, acrossStart, alongEnd, acrossEnd};
  }
  int ChannelStart() const { return kMargin; }
  // How far the thumb's start can travel: a control 200 long gives 200 - 16 - 11 = 173. At least
  // 1, because PosForThumbStart divides by it.
  int Usable() const { return std::max(1, Along() - 2 * kMargin - kThumbWidth); }
  // The thumb's start along the channel for a position.
  int ThumbStartFor(int p) const {
    // An empty range counts as 1 here to avoid dividing by zero. The product is taken in 64 bits,
    // since a wide range times the pixels can exceed an int. With 0..100 and 173 usable pixels,
    // position 50 starts at 8 + 8650 / 100 = 94.
    const int span = std::max(1, max - min);
    return ChannelStart() + static_cast<int>(static_cast<long long>(p - min) * Usable() / span);
  }
  RECT Thumb() const {
    const RECT channel = Channel();
    const int start = ThumbStartFor(pos);
    const int centre = Vertical() ? (channel.left + channel.right) / 2
                                  : (channel.top + channel.bottom) / 2;
    const int half = ThumbLength() / 2;
    // The far side is measured from the near one, not as centre + half, so an odd length keeps its
    // last pixel: 21 runs from centre - 10 to centre + 11.
    return Orient(start, centre - half, start + kThumbWidth, centre - half + ThumbLength());
  }
  int AlongOf(POINT p) const { return Vertical() ? p.y : p.x; }
  // The position whose thumb starts at `start`, rounded to the nearest.
  int PosForThumbStart(int start) const {
    const int span = max - min;
    const long long offset = static_cast<long long>(start - ChannelStart()) * span;
    // Half the divisor is added away from zero, so a pointer before the channel rounds the same
    // way as one inside it. Start 94 in 0..100 with 173 usable pixels gives (8600 + 86) / 173 =
    // 50, undoing ThumbStartFor.
    const int value = min + static_cast<int>((offset + (offset >= 0 ? Usable() / 2 : -Usable() / 2)) / Usable());
    return std::clamp(value, min, max);
  }

  void Invalidate() { InvalidateRect(hwnd, nullptr, TRUE); }

  // Moves without telling the parent; the callers that act for the user call Notify themselves.
  // False means the position was already there and no repaint was asked for.
  bool SetPos(int p) {
    // The upper bound is never below min, as std::clamp requires; a reversed range therefore
    // yields min.
    p = std::clamp(p, min, std::max(min, max));
    if (p == pos) return false;
    pos = p;
    Invalidate();
    return true;
  }

  // The message is sent, not posted, so the parent has handled it before the caller goes on. The
  // position travels in 16 bits and just with the two thumb codes; for the others the parent asks
  // with TBM_GETPOS.
  void Notify(int code) {
    const bool thumb = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessageW(GetParent(hwnd), Vertical() ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(static_cast<WORD>(code), thumb ? static_cast<WORD>(pos) : 0),
                 reinterpret_cast<LPARAM>(hwnd));
  }

  // A key or a page click: moves and tells the parent.
  void Step(int code) {
    switch (code) {
      case TB_LINEUP: SetPos(pos - line); break;
      case TB_LINEDOWN: SetPos(pos + line); break;
      case TB_PAGEUP: SetPos(pos - page); break;
      case TB_PAGEDOWN: SetPos(pos + page); break;
      case TB_TOP: SetPos(min); break;
      case TB_BOTTOM: SetPos(max); break;
      default: break;
    }
    Notify(code);
  }

  // The first entry is min and the last is max, which TBM_GETTIC relies on to leave out the ends.
  // Range 0..100 with a frequency of 30 gives 0, 30, 60, 90, 100; the loop stops before max so
  // that it is not listed twice.
  std::vector<int> TicPositions() const {
    std::vector<int> all;
    if (Style() & TBS_NOTICKS) return all;
    all.push_back(min);
    if ((Style() & TBS_AUTOTICKS) && ticFreq > 0) {
      for (int t = min + ticFreq; t < max; t += ticFreq) all.push_back(t);
    } else {
      all.insert(all.end(), tics.begin(), tics.end());
    }
    all.push_back(max);
    return all;
  }

  void Paint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client = Client();
    // WM_ERASEBKGND paints nothing, so the whole client area has to be filled here.
    FillRect(hdc, &client, ControlBrush(hwnd, WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE));
    RECT channel = Channel();
    DrawEdge(hdc, &channel, EDGE_SUNKEN, BF_RECT);
    if ((Style() & TBS_ENABLESELRANGE) && selEnd > selStart) {
      RECT sel = channel;
      InflateRect(&sel, Vertical() ? -2 : 0, Vertical() ? 0 : -2);
      // A position is marked at the thumb's centre, so the selection's ends line up with the tics
      // drawn below.
      const int a = ThumbStartFor(selStart) + kThumbWidth / 2;
      const int b = ThumbStartFor(selEnd) + kThumbWidth / 2;
      if (Vertical()) {
        sel.top = a;
        sel.bottom = b;
      } else {
        sel.left = a;
        sel.right = b;
      }
      FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    const RECT thumb = Thumb();
    for (int t : TicPositions()) {
      const int at = ThumbStartFor(t) + kThumbWidth / 2;
      // Tics stand beside the thumb's box: TBS_TOP puts them before it, above or to the left,
      // otherwise they follow it.
      const int tip = (Style() & TBS_TOP) ? (Vertical() ? thumb.left : thumb.top) - 4
                                          : (Vertical() ? thumb.right : thumb.bottom) + 1;
      const int length = (t == min || t == max) ? 4 : 3;
      if (Vertical()) {
        MoveToEx(hdc, tip, at, nullptr);
        LineTo(hdc, tip + length, at);
      } else {
        MoveToEx(hdc, at, tip, nullptr);
        LineTo(hdc, at, tip + length);
      }
    }
    // The pen must be out of the DC before it is deleted.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    if ((Style() & TBS_NOTHUMB) == 0) {
      RECT face = thumb;
      FillRect(hdc, &face, GetSysColorBrush(dragging ? COLOR_3DLIGHT : COLOR_BTNFACE));
      DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    if (focused) DrawFocusRect(hdc, &client);
    EndPaint(hwnd, &ps);
  }
};

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Trackbar* t = StateOf<Trackbar>(hwnd);
  // The state is made at WM_NCCREATE; any message before that, or after WM_NCDESTROY, goes to the
  // default procedure.
  if (t == nullptr) {
    if (message == WM_NCCREATE) {
      auto* made = new Trackbar;
      made->hwnd = hwnd;
      SetStateOf(hwnd, made);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  const auto redrawIf = [&](WPARAM redraw) {
    if (redraw) t->Invalidate();
  };
  switch (message) {
    case WM_NCDESTROY:
      // The window lets go of the state before it is deleted, so a later message finds null and
      // not freed memory.
      SetStateOf<Trackbar>(hwnd, nullptr);
      delete t;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      t->Paint();
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move between its controls.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      t->focused = message == WM_SETFOCUS;
      t->Invalidate();
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const POINT p = PointOf(lParam);
      const RECT thumb = t->Thumb();
      SetCapture(hwnd);
      if (Contains(thumb, p)) {
        t->dragging = true;
        // Keeps the grabbed point under the pointer: with the thumb at 94 and a press at 98 the
        // offset is 4, and a move to 120 asks for a thumb start of 116.
        t->dragOffset = t->AlongOf(p) - (t->Vertical() ? thumb.top : thumb.left);
        t->Invalidate();
      } else {
        t->paging = true;
        const int thumbStart = t->Vertical() ? thumb.top : thumb.left;
        t->Step(t->AlongOf(p) < thumbStart ? TB_PAGEUP : TB_PAGEDOWN);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging) {
        const int p = t->PosForThumbStart(t->AlongOf(PointOf(lParam)) - t->dragOffset);
        t->SetPos(p);
        t->Notify(TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (t->dragging) {
        t->dragging = false;
        t->Notify(TB_THUMBPOSITION);
        t->Notify(TB_ENDTRACK);
        t->Invalidate();
      } else if (t->paging) {
        t->paging = false;
        t->Notify(TB_ENDTRACK);
      }
      // The flags are cleared by now, so the WM_CAPTURECHANGED that releasing brings finds nothing
      // left to end.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      if (t->dragging || t->paging) {
        t->dragging = t->paging = false;
        t->Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: t->Step(TB_LINEUP); return 0;
        case VK_RIGHT:
        case VK_DOWN: t->Step(TB_LINEDOWN); return 0;
        case VK_PRIOR: t->Step(TB_PAGEUP); return 0;
        case VK_NEXT: t->Step(TB_PAGEDOWN); return 0;
        case VK_HOME: t->Step(TB_TOP); return 0;
        case VK_END: t->Step(TB_BOTTOM); return 0;
        default: break;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      switch (wParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          t->Notify(TB_ENDTRACK);
          return 0;
        default:
          return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    case TBM_GETPOS: return t->pos;
    case TBM_SETPOS:
      t->SetPos(static_cast<int>(lParam));
      return 0;
    case TBM_GETRANGEMIN: return t->min;
    case TBM_GETRANGEMAX: return t->max;
    case TBM_SETRANGE:
      // Both halves are signed 16-bit values: a low word of 0xFFF6 is -10. With a high word of 100
      // the page becomes 110 / 5 = 22, and it is never less than 1.
      t->min = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      t->max = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      t->page = std::max(1, (t->max - t->min) / 5);
      t->pos = std::clamp(t->pos, t->min, std::max(t->min, t->max));
      redrawIf(wParam);
      return 0;
    case TBM_SETRANGEMIN:
      t->min = static_cast<int>(lParam);
      t->pos = std::max(t->pos, t->min);
      redrawIf(wParam);
      return 0;
    case TBM_SETRANGEMAX:
      t->max = static_cast<int>(lParam);
      t->pos = std::min(t->pos, std::max(t->min, t->max));
      redrawIf(wParam);
      return 0;
    case TBM_SETPAGESIZE: {
      const int before = t->page;
      t->page = static_cast<int>(lParam);
      return before;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
      const int before = t->line;
      t->line = static_cast<int>(lParam);
      return before;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_SETTICFREQ:
      t->ticFreq = static_cast<int>(wParam);
      t->Invalidate();
      return 0;
    case TBM_SETTIC: {
      const int at = static_cast<int>(lParam);
      if (at < t->min || at > t->max) return FALSE;
      // Inserting after equal values keeps the list sorted; a tic set twice is stored and counted
      // twice.
      t->tics.insert(std::upper_bound(t->tics.begin(), t->tics.end(), at), at);
      t->Invalidate();
      return TRUE;
    }
    case TBM_CLEARTICS:
      t->tics.clear();
      redrawIf(wParam);
      return 0;
    case TBM_GETNUMTICS:
      return static_cast<LRESULT>(t->TicPositions().size());
    case TBM_GETTIC: {
      // The tics between the ends, as set (or made by TBS_AUTOTICKS).
      const std::vector<int> all = t->TicPositions();
      // Index 0 is the first tic after min. With 0, 30, 60, 90, 100, wParam 2 gives 90 and wParam
      // 3 would reach the end tic, so it gives -1, as does an empty list under TBS_NOTICKS.
      const int index = static_cast<int>(wParam) + 1;
      if (index <= 0 || index >= static_cast<int>(all.size()) - 1) return -1;
      return all[static_cast<std::size_t>(index)];
    }
    case TBM_SETSEL:
      t->selStart = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      t->selEnd = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      redrawIf(wParam);
      return 0;
    case TBM_SETSELSTART:
      t->selStart = static_cast<int>(lParam);
      redrawIf(wParam);
      return 0;
    case TBM_SETSELEND:
      t->selEnd = static_cast<int>(lParam);
      redrawIf(wParam);
      return 0;
    case TBM_GETSELSTART: return t->selStart;
    case TBM_GETSELEND: return t->selEnd;
    case TBM_CLEARSEL:
      t->selStart = t->selEnd = 0;
      redrawIf(wParam);
      return 0;
    case TBM_GETTHUMBRECT:
      if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = t->Thumb();
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = t->Channel();
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterTrackbarClass() {
  // The geometry follows from the client size, so a change of either dimension must repaint the
  // whole control.
  RegisterControlClass(TRACKBAR_CLASSW, TrackbarProc, CS_HREDRAW | CS_VREDRAW, nullptr);
}

}  // namespace orvex::controls
