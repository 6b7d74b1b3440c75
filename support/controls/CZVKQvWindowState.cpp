/*
 * Keeps a window's position and size in a registry key of the current user. The bits in
 * m_storedValues choose which of the four values take part, for reading and writing alike. Restore
 * settles the size first, because centring and limiting the position depend on it, then keeps the
 * result in the fields and moves the window if asked. Save writes the current rectangle back.
 */
#include "CZVKQvWindowState.h"

#include <COrvexApp.h>
#include <afx.h>
#include <windows.h>

#include <algorithm>

#include "ZVKRegistryKey.h"

namespace {

BOOL CALLBACK UniteMonitor(HMONITOR, HDC, LPRECT monitor, LPARAM data) {
  RECT& screen = *reinterpret_cast<RECT*>(data);
  // UnionRect ignores an empty rectangle, so the zeroed start value does not pull the origin into
  // the result.
  UnionRect(&screen, &screen, monitor);
  return TRUE;
}

// The union of all monitors; the desktop when there is none to be had.
RECT ScreenRect(const RECT& desktop) {
  RECT screen{};
  // The union can start at negative coordinates when a monitor lies left of or above the primary
  // one.
  if (!EnumDisplayMonitors(nullptr, nullptr, UniteMonitor, reinterpret_cast<LPARAM>(&screen)) ||
      IsRectEmpty(&screen))
    return desktop;
  return screen;
}

// The work area of the monitor that holds the host's main window.
RECT WorkArea(const RECT& desktop) {
  const HMONITOR monitor = MonitorFromWindow(OrvexApp().MainWnd(), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  // GetMonitorInfoW requires the size to be set beforehand.
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return desktop;
  return info.rcWork;
}

bool IsWindowObject(const CWnd* window) {
  return window != nullptr && window->GetSafeHwnd() != nullptr && IsWindow(window->GetSafeHwnd());
}

}  // namespace

CZVKQvWindowState::CZVKQvWindowState(const wchar_t* keyPath) : m_keyPath(keyPath) {
  RECT main{};
  const HWND host = OrvexApp().MainWnd();
  if (host == nullptr || !GetWindowRect(host, &main)) GetWindowRect(GetDesktopWindow(), &main);
  // Half the size of the host's main window, or of the desktop when there is none, for use when no
  // usable size is stored.
  m_defaultWidth = (main.right - main.left) / 2;
  m_defaultHeight = (main.bottom - main.top) / 2;
}

int CZVKQvWindowState::ReadValue(int bit, const wchar_t* valueName, int fallback) {
  // Two different answers: a value that is not kept gives the caller's fallback, while a kept
  // value that cannot be read gives kUnset, which makes Restore use its defaults.
  if ((m_storedValues & bit) == 0) return fallback;
  int value = kUnset;
  if (!ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, m_keyPath.AsWide(), valueName, value))
    return kUnset;
  return value;
}

void CZVKQvWindowState::WriteValue(int bit, const wchar_t* valueName, int value) {
  if ((m_storedValues & bit) == 0) return;
  // Negative coordinates are stored as their 32-bit pattern: -1920 becomes 4294965376.
  ZVKRegistryKey::WriteDwordW(HKEY_CURRENT_USER, m_keyPath.AsWide(), valueName,
                              static_cast<DWORD>(value));
}

bool CZVKQvWindowState::Restore(CWnd* window, bool move) {
  if (!IsWindowObject(window)) return false;

  RECT current{};
  window->GetWindowRect(&current);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const RECT screen = ScreenRect(desktop);
  const RECT work = WorkArea(desktop);

  int width = ReadValue(kWidth, L"Width", current.right - current.left);
  // A missing or non-positive width becomes the default, then the width of all monitors caps it. A
  // fixed width is applied last and is not capped.
  if (width == kUnset || width < 1) width = m_defaultWidth;
  width = std::min(width, static_cast<int>(screen.right - screen.left));
  if (m_fixedWidth != kUnset) width = m_fixedWidth;

  int height = ReadValue(kHeight, L"Height", current.bottom - current.top);
  if (height == kUnset || height < 1) height = m_defaultHeight;
  height = std::min(height, static_cast<int>(screen.bottom - screen.top));
  if (m_fixedHeight != kUnset) height = m_fixedHeight;

  // Centres in the work area with the final width: for 0 to 1920 and width 800 the left edge is
  // 960 - 400 = 560.
  const int fallbackLeft =
      m_preferredLeft != kUnset ? m_preferredLeft : (work.left + work.right) / 2 - width / 2;
  const int fallbackTop =
      m_preferredTop != kUnset ? m_preferredTop : (work.top + work.bottom) / 2 - height / 2;

  int left = ReadValue(kLeft, L"Left", current.left);
  if (left == kUnset) left = fallbackLeft;
  // On a screen from 0 to 1920, a stored left of 1500 with width 800 is pulled back to 1120. The
  // right limit is applied last, so a window wider than the screen starts left of it.
  left = std::min(std::max(left, static_cast<int>(screen.left)),
                  static_cast<int>(screen.right) - width);

  int top = ReadValue(kTop, L"Top", current.top);
  if (top == kUnset) top = fallbackTop;
  top = std::min(std::max(top, static_cast<int>(screen.top)),
                 static_cast<int>(screen.bottom) - height);

  // Set even when `move` is false, so the placement can be computed without touching the window.
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
  if (move) window->MoveWindow(left, top, width, height, TRUE);
  return true;
}

bool CZVKQvWindowState::Save(CWnd* window) {
  if (!IsWindowObject(window)) return false;
  // A minimised window's rectangle is not its normal place, so the stored values stay as they are
  // and the call still succeeds.
  if (window->IsIconic()) return true;
  RECT rect{};
  window->GetWindowRect(&rect);
  WriteValue(kLeft, L"Left", rect.left);
  WriteValue(kTop, L"Top", rect.top);
  WriteValue(kWidth, L"Width", rect.right - rect.left);
  WriteValue(kHeight, L"Height", rect.bottom - rect.top);
  return true;
}
