#include "win32/Paint.h"

#include "win32/Unsupported.h"

namespace {

[[noreturn]] void NotYet(const char* call) {
  OrvexUnsupported(call, "window painting before the drawing surfaces exist");
}

}  // namespace

HDC WINAPI BeginPaint(HWND, LPPAINTSTRUCT) { NotYet("BeginPaint"); }
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT*) { NotYet("EndPaint"); }
HDC WINAPI GetDC(HWND) { NotYet("GetDC"); }
HDC WINAPI GetDCEx(HWND, HRGN, DWORD) { NotYet("GetDCEx"); }
HDC WINAPI GetWindowDC(HWND) { NotYet("GetWindowDC"); }
int WINAPI ReleaseDC(HWND, HDC) { NotYet("ReleaseDC"); }
BOOL WINAPI InvalidateRect(HWND, const RECT*, BOOL) { NotYet("InvalidateRect"); }
BOOL WINAPI InvalidateRgn(HWND, HRGN, BOOL) { NotYet("InvalidateRgn"); }
BOOL WINAPI ValidateRect(HWND, const RECT*) { NotYet("ValidateRect"); }
BOOL WINAPI ValidateRgn(HWND, HRGN) { NotYet("ValidateRgn"); }
BOOL WINAPI GetUpdateRect(HWND, LPRECT, BOOL) { NotYet("GetUpdateRect"); }
int WINAPI GetUpdateRgn(HWND, HRGN, BOOL) { NotYet("GetUpdateRgn"); }
BOOL WINAPI UpdateWindow(HWND) { NotYet("UpdateWindow"); }
BOOL WINAPI RedrawWindow(HWND, const RECT*, HRGN, UINT) { NotYet("RedrawWindow"); }
BOOL WINAPI ScrollWindow(HWND, int, int, const RECT*, const RECT*) { NotYet("ScrollWindow"); }
int WINAPI ScrollWindowEx(HWND, int, int, const RECT*, const RECT*, HRGN, LPRECT, UINT) {
  NotYet("ScrollWindowEx");
}
int WINAPI ExcludeUpdateRgn(HDC, HWND) { NotYet("ExcludeUpdateRgn"); }
