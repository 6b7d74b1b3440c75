/*
 * Gives control tests a parent window that logs what its children report, with helpers to drain
 * the message queue and to read a pixel. The constructor stores the object's pointer in the
 * window's extra bytes; Proc reads it back, turns messages into Heard records and returns the
 * answers registered with Answer. Tests queue input, call Pump and then look at the records.
 */
#include "ControlTestSupport.h"

#include <algorithm>

namespace controls_test {

Host::Host() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Host::Proc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"ControlTestHost";
  RegisterClassExW(&wc);
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&init);
  orvex::input::ResetInput();
  hwnd_ = CreateWindowExW(0, L"ControlTestHost", L"Control test", WS_POPUP | WS_VISIBLE, 100, 100,
                          400, 300, nullptr, nullptr, nullptr, this);
  // Stored after creation, so Proc finds null during the creation messages and hands them to
  // DefWindowProcW.
  SetWindowLongPtrW(hwnd_, 0, reinterpret_cast<LONG_PTR>(this));
  Pump();
}

Host::~Host() {
  DestroyWindow(hwnd_);
  orvex::input::ResetInput();
  Pump();
}

HWND Host::Child(LPCWSTR cls, DWORD style, int x, int y, int cx, int cy, int id, LPCWSTR text,
                 DWORD exStyle) {
  HWND child = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  Pump();
  return child;
}

int Host::Count(UINT message, UINT code) const {
  return static_cast<int>(std::count_if(heard_.begin(), heard_.end(), [&](const Heard& h) {
    return h.message == message && h.code == code;
  }));
}

LRESULT CALLBACK Host::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, 0));
  if (host == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      host->heard_.push_back({message, LOWORD(wParam), HIWORD(wParam), 0, 0, 0, 0, 0});
      return 0;
    case WM_CONTEXTMENU:
      host->heard_.push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(wParam)), 0, 0, 0, 0, 0, 0});
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A null lParam means the window's own scroll bar, logged with id 0. The position is a
      // signed 16-bit value.
      host->heard_.push_back({message, lParam != 0 ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0,
                              LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), 0, 0, 0, 0});
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The item stays -1 for codes whose structure is not read below, such as NM_RDBLCLK.
      Heard heard{message, static_cast<int>(header->idFrom), header->code, -1, 0, 0, 0, 0};
      const UINT code = header->code;
      if (code == LVN_ITEMCHANGED || code == LVN_ITEMCHANGING || code == LVN_BEGINDRAG ||
          code == LVN_COLUMNCLICK || code == LVN_INSERTITEM || code == LVN_DELETEITEM) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        heard.item = nm->iItem;
        heard.subItem = nm->iSubItem;
        heard.newState = nm->uNewState;
        heard.oldState = nm->uOldState;
        heard.changed = nm->uChanged;
      } else if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK) {
        const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        heard.item = nm->iItem;
        heard.subItem = nm->iSubItem;
      } else if (code == LVN_BEGINLABELEDITW || code == LVN_ENDLABELEDITW) {
        const auto* nm = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
        heard.item = nm->item.iItem;
        heard.newState = nm->item.pszText != nullptr ? 1 : 0;
      } else if (code == NM_CUSTOMDRAW) {
        return CDRF_DODEFAULT;  // not recorded: painting asks it often
      }
      host->heard_.push_back(heard);
      // The first answer registered for a code wins; a later one for the same code has no effect.
      for (const auto& [answerCode, answer] : host->answers_) {
        if (answerCode == code) return answer;
      }
      return 0;
    }
    default:
      // This message gets its number at run time, so it cannot be a case label.
      if (message == RegisterWindowMessageW(DRAGLISTMSGSTRING)) {
        const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
        host->heard_.push_back({message, static_cast<int>(wParam), info->uNotification,
                                LBItemFromPt(info->hWnd, info->ptCursor, FALSE), 0, 0, 0, 0});
        // TRUE lets the drag begin.
        return info->uNotification == DL_BEGINDRAG ? TRUE : 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void Pump() {
  // Handling a message can post more, so it repeats until nothing was pending. The limit of eight
  // rounds keeps windows that post without end from hanging the test.
  for (int round = 0; round < 8; ++round) {
    if (orvex::PumpPendingMessages() == 0) break;
  }
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
  // Paints what is still invalid first, or the pixel could show the state before the change.
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return colour;
}

}  // namespace controls_test
