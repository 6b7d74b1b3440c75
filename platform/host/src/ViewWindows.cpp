#include "ViewWindows.h"

#include <win32/ImageFiles.h>
#include <win32/Unsupported.h>

#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexView.h"
#include "HostDisplay.h"

namespace {

constexpr wchar_t kClass[] = L"OrvexViewWindow";

HostViewWindows::MouseSink* g_sink = nullptr;

// The view a window shows: looked up again on each message, since views go
// with their documents while the windows stay children of the frame.
struct Shown {
  HWND window;
  COrvexView* view;
};

std::vector<Shown>& Windows() {
  static std::vector<Shown> windows;
  return windows;
}

COrvexView* ViewOf(HWND window) {
  for (const Shown& shown : Windows()) {
    if (shown.window != window) continue;
    // Still a view of an open document?
    COrvexDoc* doc = OrvexApp().ActiveDoc();
    if (doc == nullptr) return nullptr;
    XG_SimpleArray<COrvexView*> views;
    doc->GetViewList(views, true, false);
    for (int i = 0; i < views.Count(); ++i) {
      if (views[i] == shown.view) return shown.view;
    }
    return nullptr;
  }
  return nullptr;
}

void Paint(HWND window, COrvexView* view) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  orvex::DecodedImage image;
  if (view != nullptr && width > 0 && height > 0 &&
      HostDisplay::DrawView(*view, width, height, HostDisplay::FrameOptions{}, image, nullptr)) {
    // The frame's RGBA rows, top-down, as the BGRA a DIB holds.
    std::vector<unsigned char> bgra(image.pixels.begin(), image.pixels.end());
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height),
                      0, 0, 0, static_cast<UINT>(image.height), bgra.data(), &info,
                      DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window, ViewOf(window));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (COrvexView* view = ViewOf(window); view != nullptr && g_sink != nullptr) {
        g_sink->OnViewMouse(*view, message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                            static_cast<UINT>(wParam));
      }
      return 0;
    case WM_NCDESTROY: {
      auto& windows = Windows();
      for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->window == window) {
          windows.erase(it);
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterViewClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ViewProcedure;
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

namespace HostViewWindows {

HWND WindowFor(COrvexView& view) {
  HWND frame = OrvexApp().MainWnd();
  if (frame == nullptr || !IsWindow(frame) || view.IsPageView() || !RegisterViewClass())
    return nullptr;
  HWND found = nullptr;
  for (const Shown& shown : Windows()) {
    if (shown.view == &view && IsWindow(shown.window)) found = shown.window;
  }
  RECT port{};
  view.GetClientRect(port);
  if (found == nullptr) {
    found = CreateWindowExW(0, kClass, view.MainViewport().Name().Array(), WS_CHILD, 0, 0,
                            port.right - port.left, port.bottom - port.top, frame, nullptr,
                            nullptr, nullptr);
    if (found == nullptr) return nullptr;
    Windows().push_back(Shown{found, &view});
  } else {
    MoveWindow(found, 0, 0, port.right - port.left, port.bottom - port.top, FALSE);
  }
  // The active view's window is the one shown, on top of the frame's children.
  for (const Shown& shown : Windows()) {
    if (shown.window != found) ShowWindow(shown.window, SW_HIDE);
  }
  SetWindowPos(found, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return found;
}

MouseSink* SetMouseSink(MouseSink* sink) {
  MouseSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

}  // namespace HostViewWindows
