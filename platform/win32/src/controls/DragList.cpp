// Drag lists: a list box subclassed so that a press on an item asks its parent
// (the registered DRAGLISTMSGSTRING message, wParam the list's id, lParam a
// DRAGLISTINFO) whether to drag, then reports the moves, the drop and a
// cancel (Escape, the right button, or the capture lost).

#include <algorithm>
#include <map>
#include <mutex>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"

namespace orvex::controls {
namespace {

constexpr int kArrowWidth = 8;

struct DragList {
  WNDPROC previous = nullptr;
  bool dragging = false;
  int insertShown = -1;  // the item the insert mark stands before
  RECT insertRect{};     // where it was drawn, in the parent's client area
};

std::mutex g_mutex;
std::map<HWND, DragList>& Lists() {
  static auto* lists = new std::map<HWND, DragList>;
  return *lists;
}

DragList* Find(HWND hLB) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto found = Lists().find(hLB);
  return found == Lists().end() ? nullptr : &found->second;
}

UINT DragListMessage() {
  static const UINT message = RegisterWindowMessageW(DRAGLISTMSGSTRING);
  return message;
}

LRESULT Tell(HWND hLB, UINT code, POINT screen) {
  DRAGLISTINFO info{code, hLB, screen};
  return SendMessageW(GetParent(hLB), DragListMessage(), static_cast<WPARAM>(GetDlgCtrlID(hLB)),
                      reinterpret_cast<LPARAM>(&info));
}

POINT ScreenOf(HWND hwnd, LPARAM lParam) {
  POINT p = PointOf(lParam);
  ClientToScreen(hwnd, &p);
  return p;
}

void EndDrag(HWND hLB, DragList& list, UINT code, POINT screen) {
  list.dragging = false;
  if (GetCapture() == hLB) ReleaseCapture();
  Tell(hLB, code, screen);
}

LRESULT CALLBACK DragListProc(HWND hLB, UINT message, WPARAM wParam, LPARAM lParam) {
  DragList* list = Find(hLB);
  if (list == nullptr) return DefWindowProcW(hLB, message, wParam, lParam);
  WNDPROC previous = list->previous;
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The list box selects the item first, as it does without dragging.
      const LRESULT result = CallWindowProcW(previous, hLB, message, wParam, lParam);
      const POINT screen = ScreenOf(hLB, lParam);
      if (LBItemFromPt(hLB, screen, FALSE) >= 0 && Tell(hLB, DL_BEGINDRAG, screen) != 0) {
        list->dragging = true;
        SetCapture(hLB);
      }
      return result;
    }
    case WM_MOUSEMOVE:
      if (list->dragging) {
        Tell(hLB, DL_DRAGGING, ScreenOf(hLB, lParam));
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (list->dragging) {
        EndDrag(hLB, *list, DL_DROPPED, ScreenOf(hLB, lParam));
        return 0;
      }
      break;
    case WM_RBUTTONDOWN:
      if (list->dragging) {
        EndDrag(hLB, *list, DL_CANCELDRAG, ScreenOf(hLB, lParam));
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (list->dragging && wParam == VK_ESCAPE) {
        POINT screen{};
        GetCursorPos(&screen);
        EndDrag(hLB, *list, DL_CANCELDRAG, screen);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (list->dragging && reinterpret_cast<HWND>(lParam) != hLB) {
        list->dragging = false;
        POINT screen{};
        GetCursorPos(&screen);
        Tell(hLB, DL_CANCELDRAG, screen);
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      SetWindowLongPtrW(hLB, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        Lists().erase(hLB);
      }
      return CallWindowProcW(previous, hLB, message, wParam, lParam);
    }
    default:
      break;
  }
  return CallWindowProcW(previous, hLB, message, wParam, lParam);
}

}  // namespace
}  // namespace orvex::controls

using orvex::controls::DragList;
using orvex::controls::kArrowWidth;

BOOL WINAPI MakeDragList(HWND hLB) {
  wchar_t className[16] = {};
  if (!IsWindow(hLB) || GetClassNameW(hLB, className, 16) == 0 ||
      CompareStringOrdinal(className, -1, L"ListBox", -1, TRUE) != CSTR_EQUAL) {
    return FALSE;
  }
  if (GetWindowLongPtrW(hLB, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) return FALSE;
  if (orvex::controls::Find(hLB) != nullptr) return TRUE;
  orvex::controls::DragListMessage();
  DragList list;
  list.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hLB, GWLP_WNDPROC));
  {
    std::lock_guard<std::mutex> lock(orvex::controls::g_mutex);
    orvex::controls::Lists()[hLB] = list;
  }
  SetWindowLongPtrW(hLB, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&orvex::controls::DragListProc));
  return TRUE;
}

int WINAPI LBItemFromPt(HWND hLB, POINT pt, BOOL bAutoScroll) {
  if (!IsWindow(hLB)) return -1;
  POINT local = pt;
  ScreenToClient(hLB, &local);
  RECT client{};
  GetClientRect(hLB, &client);
  if (local.x < client.left || local.x >= client.right) return -1;
  if (local.y < client.top || local.y >= client.bottom) {
    if (bAutoScroll) {
      const int top = static_cast<int>(SendMessageW(hLB, LB_GETTOPINDEX, 0, 0));
      SendMessageW(hLB, LB_SETTOPINDEX, static_cast<WPARAM>(local.y < client.top ? std::max(0, top - 1) : top + 1), 0);
    }
    return -1;
  }
  const DWORD found = static_cast<DWORD>(
      SendMessageW(hLB, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y))));
  return HIWORD(found) != 0 ? -1 : static_cast<int>(LOWORD(found));
}

void WINAPI DrawInsert(HWND handParent, HWND hLB, int nItem) {
  DragList* list = orvex::controls::Find(hLB);
  if (list == nullptr || !IsWindow(handParent) || list->insertShown == nItem) return;
  if (list->insertShown >= 0) InvalidateRect(handParent, &list->insertRect, TRUE);
  list->insertShown = -1;
  RECT item{};
  if (nItem < 0 || SendMessageW(hLB, LB_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
    UpdateWindow(handParent);
    return;
  }
  // An arrow left of the list pointing at the gap above the item.
  POINT at{item.left, item.top};
  MapWindowPoints(hLB, handParent, &at, 1);
  RECT listRect{};
  GetWindowRect(hLB, &listRect);
  POINT listLeft{listRect.left, 0};
  ScreenToClient(handParent, &listLeft);
  const int tip = listLeft.x - 1;
  const int half = kArrowWidth / 2;
  list->insertRect = RECT{tip - kArrowWidth - 1, at.y - half - 1, tip + 1, at.y + half + 2};
  list->insertShown = nItem;
  UpdateWindow(handParent);
  HDC hdc = GetDC(handParent);
  HBRUSH brush = GetSysColorBrush(COLOR_WINDOWTEXT);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  const POINT arrow[3] = {{tip - kArrowWidth, at.y - half}, {tip, at.y}, {tip - kArrowWidth, at.y + half}};
  Polygon(hdc, arrow, 3);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  ReleaseDC(handParent, hdc);
}
