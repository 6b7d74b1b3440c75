/*
 * Keeps one process-wide list of monitor rectangles and answers the Win32 monitor queries from it.
 * The first rectangle is the primary monitor, and a handle carries nothing but a place in the
 * list. SetVirtualScreen replaces the list and then hands its bounding box to the screen metrics.
 * Queries work on a copy taken under the mutex, so no lock is held while a callback runs. The
 * lookups by window, point and rectangle share one search, by overlap first and by distance after
 * that.
 */
#include "win32/Monitors.h"

#include "win32/Errors.h"
#include "win32/SystemMetrics.h"
#include "win32/Unsupported.h"
#include "win32/Window.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <mutex>

namespace {

// Monitor handles are their place in the list plus this, so a handle kept
// across SetVirtualScreen names the monitor in that place (or none).
constexpr UINT_PTR kFirstMonitor = 0x30000;

// The list is never empty: SetVirtualScreen puts the same default in place of an empty one.
// FromRect and the fallbacks to HandleOf(0) rely on that.
struct Screen {
  std::mutex mutex;
  std::vector<RECT> monitors{RECT{0, 0, 1920, 1080}};
};

// Allocated once and not freed, so it stays usable while other statics are being destroyed.
Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

std::vector<RECT> Monitors() {
  Screen& screen = TheScreen();
  std::lock_guard<std::mutex> lock(screen.mutex);
  return screen.monitors;
}

HMONITOR HandleOf(std::size_t index) {
  return reinterpret_cast<HMONITOR>(kFirstMonitor + index);
}

// Both sides are tested before multiplying, because two negative ones would give a positive area.
// Rectangles that only share an edge give 0.
LONG Overlap(const RECT& a, const RECT& b) {
  const LONG w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const LONG h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// How far the rectangle lies from the monitor (0 when they touch or meet).
long long Distance(const RECT& r, const RECT& m) {
  // The result is a squared distance, which is enough for comparing. A rectangle ending 10 to the
  // left of a monitor and 20 above it gives 100 + 400 = 500.
  const long long dx = std::max<long long>({0, m.left - r.right, r.left - m.right});
  const long long dy = std::max<long long>({0, m.top - r.bottom, r.top - m.bottom});
  return dx * dx + dy * dy;
}

HMONITOR FromRect(const RECT& rect, DWORD flags) {
  const std::vector<RECT> monitors = Monitors();
  std::size_t best = 0;
  LONG bestArea = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const LONG area = Overlap(rect, monitors[i]);
    // The strict comparison gives a tie to the monitor that comes first in the list.
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  if (bestArea > 0) return HandleOf(best);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  // Nothing overlapped, so best is still 0 and the search can start at the second monitor.
  for (std::size_t i = 1; i < monitors.size(); ++i)
    if (Distance(rect, monitors[i]) < Distance(rect, monitors[best])) best = i;
  return HandleOf(best);
}

}  // namespace

BOOL WINAPI EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum,
                                LPARAM dwData) {
  if (hdc != nullptr)
    OrvexUnsupported("EnumDisplayMonitors", "monitors of a device context");
  if (lpfnEnum == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<RECT> monitors = Monitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    RECT part = monitors[i];
    if (lprcClip != nullptr) {
      // With two 1920-wide monitors side by side, a clip from x = 1900 to 2000 reports a part 20
      // wide on the first and one 80 wide on the second.
      if (Overlap(*lprcClip, part) == 0) continue;
      part = RECT{std::max(part.left, lprcClip->left), std::max(part.top, lprcClip->top),
                  std::min(part.right, lprcClip->right), std::min(part.bottom, lprcClip->bottom)};
    }
    if (!lpfnEnum(HandleOf(i), nullptr, &part, dwData)) break;
  }
  return TRUE;
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT rect;
  if (!GetWindowRect(hwnd, &rect)) return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
  // A window with no size still sits somewhere.
  if (rect.right <= rect.left) rect.right = rect.left + 1;
  if (rect.bottom <= rect.top) rect.bottom = rect.top + 1;
  return FromRect(rect, dwFlags);
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags) {
  // The point becomes one pixel, since an empty rectangle overlaps nothing. Right edges are
  // exclusive: x = 1920 is off a monitor that spans 0 to 1920.
  return FromRect(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, dwFlags);
}

HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (lprc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RECT rect = *lprc;
  if (rect.right <= rect.left) rect.right = rect.left + 1;
  if (rect.bottom <= rect.top) rect.bottom = rect.top + 1;
  return FromRect(rect, dwFlags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (lpmi == nullptr ||
      (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXW))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<RECT> monitors = Monitors();
  const UINT_PTR key = reinterpret_cast<UINT_PTR>(hMonitor);
  // The lower bound is tested first because the unsigned subtraction would wrap for smaller keys.
  if (key < kFirstMonitor || key - kFirstMonitor >= monitors.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::size_t index = key - kFirstMonitor;
  lpmi->rcMonitor = monitors[index];
  lpmi->rcWork = monitors[index];
  lpmi->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  if (lpmi->cbSize == sizeof(MONITORINFOEXW)) {
    auto* ex = static_cast<LPMONITORINFOEXW>(lpmi);
    // Device names count from 1, so index 0 becomes DISPLAY1.
    std::swprintf(ex->szDevice, CCHDEVICENAME, L"\\\\.\\DISPLAY%zu", index + 1);
  }
  return TRUE;
}

namespace orvex {

void SetVirtualScreen(const std::vector<RECT>& monitors) {
  const std::vector<RECT> kept =
      monitors.empty() ? std::vector<RECT>{RECT{0, 0, 1920, 1080}} : monitors;
  {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> lock(screen.mutex);
    screen.monitors = kept;
  }
  // Monitors {0, 0, 1920, 1080} and {-1280, 0, 0, 1024} give bounds of {-1280, 0, 1920, 1080}.
  RECT bounds = kept.front();
  for (const RECT& monitor : kept) {
    bounds.left = std::min(bounds.left, monitor.left);
    bounds.top = std::min(bounds.top, monitor.top);
    bounds.right = std::max(bounds.right, monitor.right);
    bounds.bottom = std::max(bounds.bottom, monitor.bottom);
  }
  SetScreenMetrics(bounds, kept.front(), kept.front(), static_cast<int>(kept.size()));
}

std::vector<RECT> VirtualScreen() { return Monitors(); }

}  // namespace orvex
