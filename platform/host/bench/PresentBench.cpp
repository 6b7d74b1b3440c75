// What showing a window on an X display costs (Xvfb of the benchmark's own,
// with shared memory): a 1280 x 720 window painted whole and sent to the
// server, and one control's repaint of it. Only the presenting is timed; the
// painting happens with the clock stopped. The round trip that waits until
// the server has the picture is part of each iteration.

#include <win32/Display.h>
#include <windows.h>

#include <XvfbServer.h>
#include <benchmark/benchmark.h>

namespace {

LRESULT CALLBACK FillProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(30, 90, 160));
    FillRect(hdc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Present(benchmark::State& state, int width, int height) {
  orvex::testing::XvfbServer server;
  if (!server.Start()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string why;
  if (!orvex::OpenDisplay(server.Name(), &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FillProc;
  wc.lpszClassName = L"PresentBenchWindow";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Present", WS_POPUP | WS_VISIBLE, 0, 0, 1280,
                              720, nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(hwnd);
  orvex::FlushDisplay();
  const RECT part =
      width >= 1280 ? RECT{0, 0, 1280, 720} : RECT{100, 100, 100 + width, 100 + height};
  for (auto _ : state) {
    state.PauseTiming();
    InvalidateRect(hwnd, &part, FALSE);
    UpdateWindow(hwnd);
    state.ResumeTiming();
    orvex::FlushDisplay();
  }
  state.SetItemsProcessed(state.iterations());
  DestroyWindow(hwnd);
  UnregisterClassW(wc.lpszClassName, nullptr);
  orvex::CloseDisplay();
}

// The whole window, then a control of 120 x 24.
BENCHMARK_CAPTURE(Present, full_1280x720, 1280, 720)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Present, control_120x24, 120, 24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
