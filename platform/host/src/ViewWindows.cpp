// The windows of the standard views, children of the main frame, one class
// and one set of windows for both uses:
// - on a display, the active document's views tiled in the room the docked
//   bars leave, each viewport's port made the window's client area, drawn by
//   the display pipeline whenever the host redraws;
// - for a point getter (on a display or not), the active view's window, which
//   hears the mouse and hands it to the getter's sink.
// Headless, no window exists until a getter asks for one: views are drawn
// only when captured, as before.

#include "ViewWindows.h"

#include "MainFrameWindow.h"

#include <win32/Display.h>
#include <win32/ImageFiles.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexView.h"
#include "HostDisplay.h"

namespace {

constexpr wchar_t kViewClass[] = L"OrvexViewWindow";
// Posted to the frame: the deferred redraws of the active document.
constexpr UINT kDeferredRedraw = WM_APP + 0x60;

HostViewWindows::MouseSink* g_sink = nullptr;
// The HeldViewPaints living.
int g_held_paints = 0;

struct ScreenView {
  HWND hwnd = nullptr;
  bool stale = true;
  orvex::DecodedImage frame;
};

// By view; the views of the active document only.
std::map<COrvexView*, ScreenView>& Views() {
  static auto* views = new std::map<COrvexView*, ScreenView>;
  return *views;
}

bool IsViewWindow(HWND hwnd) {
  for (auto& [view, screen] : Views()) {
    if (screen.hwnd == hwnd) return true;
  }
  return false;
}

// The view a window shows, while that view is still one of the active
// document's: views go with their documents, the windows stay.
COrvexView* ViewOfWindow(HWND hwnd) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return nullptr;
  for (auto& [view, screen] : Views()) {
    if (screen.hwnd != hwnd) continue;
    XG_SimpleArray<COrvexView*> list;
    doc->GetViewList(list, true, false);
    for (int i = 0; i < list.Count(); ++i) {
      if (list[i] == view) return view;
    }
    return nullptr;
  }
  return nullptr;
}

// The view's frame at the window's size, into the window.
void PaintView(HWND hwnd, HDC hdc) {
  RECT client;
  GetClientRect(hwnd, &client);
  COrvexView* view = ViewOfWindow(hwnd);
  auto it = view != nullptr ? Views().find(view) : Views().end();
  const int width = client.right, height = client.bottom;
  if (it == Views().end() || width < 1 || height < 1) return;
  ScreenView& screen = it->second;
  std::string error;
  if (screen.stale || screen.frame.width != width || screen.frame.height != height) {
    HostDisplay::FrameOptions options;
    options.draw_grid = true;
    options.draw_world_axes = true;
    if (!HostDisplay::DrawView(*view, width, height, options, screen.frame, &error)) {
      FillRect(hdc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
      return;
    }
    screen.stale = false;
    // The device takes blue, green, red.
    for (std::size_t i = 0; i + 3 < screen.frame.pixels.size(); i += 4)
      std::swap(screen.frame.pixels[i], screen.frame.pixels[i + 2]);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), screen.frame.pixels.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK ViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC hdc = BeginPaint(hwnd, &ps)) PaintView(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the frame covers it all
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (COrvexView* view = ViewOfWindow(hwnd); view != nullptr && g_sink != nullptr) {
        g_sink->OnViewMouse(*view, message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                            static_cast<UINT>(wParam));
      }
      return 0;
    case WM_NCDESTROY:
      for (auto it = Views().begin(); it != Views().end(); ++it) {
        if (it->second.hwnd == hwnd) {
          Views().erase(it);
          break;
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterViewClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ViewProcedure;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kViewClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

// The frame's client area less the bars docked along its top and bottom
// edges (children as wide as it, at an edge).
RECT FreeRoom(HWND frame) {
  RECT room;
  GetClientRect(frame, &room);
  for (bool moved = true; moved;) {
    moved = false;
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child) || IsViewWindow(child)) continue;
      RECT r;
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
      if (r.left > room.left || r.right < room.right || r.bottom <= r.top) continue;
      if (r.top <= room.top && r.bottom > room.top && r.bottom < room.bottom) {
        room.top = r.bottom;
        moved = true;
      } else if (r.bottom >= room.bottom && r.top < room.bottom && r.top > room.top) {
        room.bottom = r.top;
        moved = true;
      }
    }
  }
  return room;
}

void FitPort(COrvexView& view, int width, int height) {
  RECT port;
  view.GetClientRect(port);
  if (width < 1 || height < 1 || (port.right == width && port.bottom == height)) return;
  XG_Viewport fitted;
  if (HostDisplay::FrameCamera(view.MainViewport().VP(), width, height, fitted))
    view.MainViewport().SetVP(fitted, true);
}

// One window per standard view of the active document, tiled in the room
// left: one view fills it, more share it in a grid.
void LayOut(HWND frame, COrvexDoc& doc) {
  RegisterViewClass();
  XG_SimpleArray<COrvexView*> list;
  doc.GetViewList(list, true, false);
  std::vector<COrvexView*> views;
  for (int i = 0; i < list.Count(); ++i) views.push_back(list[i]);
  // Windows of views that went (or of another document) go too.
  std::vector<HWND> gone;
  for (auto& [view, screen] : Views()) {
    if (std::find(views.begin(), views.end(), view) == views.end()) gone.push_back(screen.hwnd);
  }
  for (HWND hwnd : gone) DestroyWindow(hwnd);
  if (views.empty()) return;
  const RECT room = FreeRoom(frame);
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(views.size()))));
  const int rows = static_cast<int>((views.size() + columns - 1) / columns);
  const int width = std::max<int>(0, room.right - room.left);
  const int height = std::max<int>(0, room.bottom - room.top);
  for (std::size_t i = 0; i < views.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const RECT cell{room.left + width * column / columns, room.top + height * row / rows,
                    room.left + width * (column + 1) / columns,
                    room.top + height * (row + 1) / rows};
    // The window's client area is the viewport's port, so that a pixel of
    // the window picks what it shows.
    FitPort(*views[i], cell.right - cell.left, cell.bottom - cell.top);
    ScreenView& screen = Views()[views[i]];
    if (screen.hwnd == nullptr) {
      // Last in z-order, below the bars.
      screen.hwnd = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                    cell.left, cell.top, cell.right - cell.left,
                                    cell.bottom - cell.top, frame, nullptr, nullptr, nullptr);
      SetWindowPos(screen.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      continue;
    }
    SetWindowPos(screen.hwnd, nullptr, cell.left, cell.top, cell.right - cell.left,
                 cell.bottom - cell.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

COrvexDoc* ShownDocument() {
  COrvexView* active = OrvexApp().ActiveView();
  return active != nullptr ? active->Document() : nullptr;
}

}  // namespace

namespace HostMainFrame {

void ViewRedrawn(COrvexView& view) {
  const HWND frame = OrvexApp().MainWnd();
  if (frame == nullptr || !IsWindow(frame)) return;
  if (!orvex::DisplayIsOpen()) {
    // Headless only a point getter's window exists. Nobody looks at it, so
    // it is not repainted for each redraw; its next paint draws afresh.
    auto it = Views().find(&view);
    if (it != Views().end()) it->second.stale = true;
    return;
  }
  COrvexDoc* doc = view.Document();
  if (doc == nullptr || doc != ShownDocument()) return;
  LayOut(frame, *doc);
  auto it = Views().find(&view);
  if (it == Views().end()) return;
  it->second.stale = true;
  InvalidateRect(it->second.hwnd, nullptr, FALSE);
  if (g_held_paints > 0) return;
  // Each frame the host draws shows: playback and scrubbing redraw from
  // loops of their own.
  UpdateWindow(it->second.hwnd);
  orvex::FlushDisplay();
}

HeldViewPaints::HeldViewPaints() { ++g_held_paints; }
HeldViewPaints::~HeldViewPaints() { --g_held_paints; }

void DeferredRedraw(COrvexDoc& doc) {
  const HWND frame = OrvexApp().MainWnd();
  if (!orvex::DisplayIsOpen() || frame == nullptr || &doc != ShownDocument()) return;
  PostMessageW(frame, kDeferredRedraw, 0, 0);
}

bool HandleFrameMessage(HWND frame, UINT message, WPARAM, LPARAM) {
  if (message == kDeferredRedraw) {
    MSG later;
    // Many asked: one redraw.
    while (PeekMessageW(&later, frame, kDeferredRedraw, kDeferredRedraw, PM_REMOVE)) {
    }
    if (COrvexDoc* doc = ShownDocument()) doc->Redraw();
    return true;
  }
  if (message == WM_SIZE && !Views().empty()) {
    if (COrvexDoc* doc = ShownDocument()) {
      LayOut(frame, *doc);
      for (auto& [view, screen] : Views()) screen.stale = true;
    }
  }
  return false;
}

}  // namespace HostMainFrame

namespace HostViewWindows {

HWND WindowFor(COrvexView& view) {
  const HWND frame = OrvexApp().MainWnd();
  if (frame == nullptr || !IsWindow(frame) || view.IsPageView()) return nullptr;
  COrvexDoc* doc = view.Document();
  if (orvex::DisplayIsOpen() && doc != nullptr && doc == ShownDocument()) {
    // The tiled window the person sees.
    LayOut(frame, *doc);
    auto it = Views().find(&view);
    if (it != Views().end()) return it->second.hwnd;
  }
  RegisterViewClass();
  RECT port{};
  view.GetClientRect(port);
  ScreenView& screen = Views()[&view];
  if (screen.hwnd == nullptr || !IsWindow(screen.hwnd)) {
    screen.hwnd = CreateWindowExW(0, kViewClass, view.MainViewport().Name().Array(), WS_CHILD, 0,
                                  0, port.right, port.bottom, frame, nullptr, nullptr, nullptr);
    if (screen.hwnd == nullptr) {
      Views().erase(&view);
      return nullptr;
    }
  } else {
    MoveWindow(screen.hwnd, 0, 0, port.right, port.bottom, FALSE);
  }
  screen.stale = true;
  // The active view's window is the one shown, on top of the frame's children.
  for (auto& [other, shown] : Views()) {
    if (shown.hwnd != screen.hwnd) ShowWindow(shown.hwnd, SW_HIDE);
  }
  SetWindowPos(screen.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return screen.hwnd;
}

MouseSink* SetMouseSink(MouseSink* sink) {
  MouseSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

}  // namespace HostViewWindows
