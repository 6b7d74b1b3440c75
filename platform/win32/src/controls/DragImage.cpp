// The image-list drag: one drag image per process, shown as a top-most
// pop-up window ("OrvexDragImage") of the image's size. Where the image is
// transparent the window shows the window background colour: what lies under
// the drag image is not blended in.

#include <mutex>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"

namespace orvex::controls {
namespace {

constexpr wchar_t kDragClass[] = L"OrvexDragImage";

// ImageList_BeginDrag fills image, hotspot and window, ImageList_EndDrag frees them and resets the
// whole struct. In between, the enter, leave, move and show calls change the other fields and let
// Place carry them over to the window.
struct Drag {
  HIMAGELIST image = nullptr;  // owned copy of the dragged image
  POINT hotspot{};
  HWND lock = nullptr;
  POINT position{};  // relative to the lock window's rectangle
  bool entered = false;
  bool shown = false;
  HWND window = nullptr;
};

Drag& TheDrag() {
  // Allocated once and never deleted, so it outlives static destruction and late calls still find
  // it.
  static auto* drag = new Drag;
  return *drag;
}

// Top-left corner of the drag window on the screen. With the lock window at (100, 50), position
// (20, 10) and hotspot (5, 5) it is (115, 55); without a lock window the position already counts
// from the screen's origin.
POINT ScreenPoint(const Drag& drag) {
  POINT p = drag.position;
  if (drag.lock != nullptr) {
    RECT r{};
    GetWindowRect(drag.lock, &r);
    p.x += r.left;
    p.y += r.top;
  }
  return POINT{p.x - drag.hotspot.x, p.y - drag.hotspot.y};
}

LRESULT CALLBACK DragImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the erase as done, because WM_PAINT fills the whole client area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
      const Drag& drag = TheDrag();
      if (drag.image != nullptr) DrawImage(drag.image, 0, hdc, 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      // Lets mouse hits fall through to the window below, which would otherwise be hidden by the
      // image under the pointer.
      return HTTRANSPARENT;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Place(Drag& drag) {
  if (drag.window == nullptr) return;
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(drag.image, &cx, &cy);
  const POINT at = ScreenPoint(drag);
  // The window is created at 1 by 1 and gets the image's size here. SWP_NOACTIVATE leaves the
  // active window as it is during the drag.
  SetWindowPos(drag.window, HWND_TOPMOST, at.x, at.y, cx, cy,
               SWP_NOACTIVATE | (drag.shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

void RegisterDragImageClass() {
  RegisterControlClass(kDragClass, DragImageProc, 0, nullptr);
}

}  // namespace orvex::controls

using orvex::controls::TheDrag;

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  cairo_surface_t* surface = orvex::controls::ImageSurface(himlTrack, iTrack);
  // A bad list or index returns before ImageList_EndDrag, so a drag already running goes on.
  if (surface == nullptr) return FALSE;
  ImageList_EndDrag();
  orvex::controls::Drag& drag = TheDrag();
  drag.image = orvex::controls::ImageListFromSurface(surface, ILC_COLOR32 | ILC_MASK);
  drag.hotspot = POINT{dxHotspot, dyHotspot};
  orvex::controls::RegisterDragImageClass();
  drag.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, L"OrvexDragImage",
                                L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  return drag.image != nullptr && drag.window != nullptr;
}

void WINAPI ImageList_EndDrag(void) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.window != nullptr) DestroyWindow(drag.window);
  if (drag.image != nullptr) ImageList_Destroy(drag.image);
  drag = orvex::controls::Drag{};
}

BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.image == nullptr) return FALSE;
  drag.lock = hwndLock;
  drag.position = POINT{x, y};
  drag.entered = true;
  drag.shown = true;
  orvex::controls::Place(drag);
  return TRUE;
}

BOOL WINAPI ImageList_DragLeave(HWND) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.image == nullptr) return FALSE;
  drag.entered = false;
  drag.shown = false;
  orvex::controls::Place(drag);
  return TRUE;
}

BOOL WINAPI ImageList_DragMove(int x, int y) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.image == nullptr) return FALSE;
  // Stored while hidden too, so the image reappears at the latest position.
  drag.position = POINT{x, y};
  orvex::controls::Place(drag);
  return TRUE;
}

BOOL WINAPI ImageList_DragShowNolock(BOOL fShow) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.image == nullptr) return FALSE;
  // Showing takes effect only between ImageList_DragEnter and ImageList_DragLeave; hiding works at
  // once.
  drag.shown = fShow && drag.entered;
  orvex::controls::Place(drag);
  return TRUE;
}

HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  orvex::controls::Drag& drag = TheDrag();
  if (drag.image == nullptr) return nullptr;
  if (ppt != nullptr) *ppt = drag.position;
  if (pptHotspot != nullptr) *pptHotspot = drag.hotspot;
  // The drag keeps ownership: ImageList_EndDrag destroys this list, so the caller must not.
  return drag.image;
}
