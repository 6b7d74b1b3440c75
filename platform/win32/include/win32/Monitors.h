#pragma once

// Monitors of the virtual screen. There is no display: the monitors are a
// list of rectangles in screen coordinates, one 1920x1080 monitor at 0,0
// unless a test or the host sets others. The first is the primary monitor.
// The work area is the whole monitor (there is no task bar).

#include <vector>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

ORVEX_DECLARE_HANDLE(HMONITOR);
struct HDC__;
typedef struct HDC__* HDC;

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr int CCHDEVICENAME = 32;

typedef struct tagMONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagMONITORINFOEXW : public tagMONITORINFO {
  WCHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXW, *LPMONITORINFOEXW;

typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR hMonitor, HDC hdcMonitor, LPRECT lprcMonitor,
                                        LPARAM dwData);

extern "C" {

// Each monitor that meets the clip rectangle (screen coordinates; null: all),
// with the part of it inside the rectangle. A DC stops the process, naming
// the call: the system never asks for it.
ORVEX_EXPORT BOOL WINAPI EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum,
                                             LPARAM dwData);
// The monitor that holds the most of the window's rectangle.
ORVEX_EXPORT HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags);
ORVEX_EXPORT HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags);
ORVEX_EXPORT HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
// cbSize says whether lpmi is a MONITORINFO or a MONITORINFOEXW; the device
// names are "\\.\DISPLAY1" and on.
ORVEX_EXPORT BOOL WINAPI GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);

}  // extern "C"

inline BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  return GetMonitorInfoW(hMonitor, lpmi);
}

namespace orvex {

// Replaces the monitors; the first is the primary one. An empty list puts
// back the single 1920x1080 monitor.
ORVEX_EXPORT void SetVirtualScreen(const std::vector<RECT>& monitors);
ORVEX_EXPORT std::vector<RECT> VirtualScreen();

}  // namespace orvex
