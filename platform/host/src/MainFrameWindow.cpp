#include "MainFrameWindow.h"

#include <win32/Unsupported.h>

#include "COrvexApp.h"

namespace {

constexpr wchar_t kClass[] = L"OrvexMainFrame";

LRESULT CALLBACK FrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A frame closed from outside is no longer the host's.
  if (message == WM_NCDESTROY && OrvexApp().MainWnd() == hwnd) OrvexApp().SetMainWnd(nullptr);
  if (HostMainFrame::HandleFrameMessage(hwnd, message, wParam, lParam)) return 0;
  // The person closes the main window (its close button, the desktop's):
  // the host ends as _Exit ends it, asking about unsaved changes first.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && OrvexApp().MainWnd() == hwnd) {
    OrvexApp().RunScriptEx(L"_Exit", 0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterFrameClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameProcedure;
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) OrvexUnsupported("COrvexApp::Startup", "a main frame without its window class");
}

}  // namespace

namespace HostMainFrame {

HWND Create() {
  RegisterFrameClass();
  return CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800,
                         nullptr, nullptr, nullptr, nullptr);
}

void Destroy(HWND frame) {
  // Only a frame made here: a window set from outside stays its maker's.
  if (frame != nullptr &&
      GetWindowLongPtrW(frame, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(FrameProcedure))
    DestroyWindow(frame);
}

}  // namespace HostMainFrame
