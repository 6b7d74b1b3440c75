#pragma once

// Windows that paint: invalid regions, WM_PAINT, and the device contexts of
// windows.
//
// Each top-level window keeps an image of its window rectangle (a Cairo image
// surface); a child window paints into its top-level window's image at its
// own place, clipped to what of it shows: its parent's client area, and the
// siblings above it (WS_CLIPSIBLINGS) and its children (WS_CLIPCHILDREN) left
// out. Nothing else is a screen: a window that is hidden keeps its image.
//
// - Each window has an invalid region (client coordinates). InvalidateRect
//   and the like add to it, ValidateRect and BeginPaint take from it. A
//   window whose region is not empty gets WM_PAINT when its thread's queue has
//   no posted message left (GetMessageW, PeekMessageW): WM_PAINT is never
//   queued, so several invalidations make one WM_PAINT. Parents are offered
//   before their children.
// - BeginPaint sends WM_NCPAINT when the frame was invalidated and
//   WM_ERASEBKGND when the erase flag was set (DefWindowProcW fills the update
//   region with the class brush); its DC clips to the update region, which it
//   validates. DefWindowProcW answers WM_PAINT with BeginPaint and EndPaint.
// - UpdateWindow sends WM_PAINT at once when the region is not empty.
// - GetDC draws on the client area without a clip to an update region;
//   GetWindowDC on the whole window, frame included. Each is given back with
//   ReleaseDC.
//
// Windows that differ: there is no screen to copy from, so ScrollWindow moves
// the pixels inside the window's own image and invalidates what was uncovered.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Window.h"

// The drawing handles; win32/Gdi.h completes them.
struct HDC__;
typedef struct HDC__* HDC;
struct HRGN__;
typedef struct HRGN__* HRGN;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still has to be erased
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// ScrollWindowEx.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// GetDCEx.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;

// What WM_PRINT and WM_PRINTCLIENT ask for.
constexpr LPARAM PRF_CHECKVISIBLE = 0x00000001;
constexpr LPARAM PRF_NONCLIENT = 0x00000002;
constexpr LPARAM PRF_CLIENT = 0x00000004;
constexpr LPARAM PRF_ERASEBKGND = 0x00000008;
constexpr LPARAM PRF_CHILDREN = 0x00000010;

extern "C" {

// Null when the window is no window of the calling thread.
ORVEX_EXPORT HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
ORVEX_EXPORT BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

ORVEX_EXPORT HDC WINAPI GetDC(HWND hWnd);
ORVEX_EXPORT HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
ORVEX_EXPORT HDC WINAPI GetWindowDC(HWND hWnd);
// 1 when the DC was given back, 0 when it was none of the window's.
ORVEX_EXPORT int WINAPI ReleaseDC(HWND hWnd, HDC hDC);

// A null rectangle names the whole client area. A null window invalidates
// every top-level window (as the desktop does).
ORVEX_EXPORT BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
ORVEX_EXPORT BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
ORVEX_EXPORT BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
ORVEX_EXPORT BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn);
// The bounds of the invalid region (empty when there is none); whether there
// is one. bErase sends WM_ERASEBKGND when the region still needs erasing.
ORVEX_EXPORT BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// The region kind as GetRgnBox answers it (NULLREGION, SIMPLEREGION,
// COMPLEXREGION) or ERROR.
ORVEX_EXPORT int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
ORVEX_EXPORT BOOL WINAPI UpdateWindow(HWND hWnd);
ORVEX_EXPORT BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate,
                                      UINT flags);
ORVEX_EXPORT BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect,
                                      const RECT* lpClipRect);
ORVEX_EXPORT int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll,
                                       const RECT* prcClip, HRGN hrgnUpdate, LPRECT prcUpdate,
                                       UINT flags);
// Leaves the window's invalid region out of the DC's clip region.
ORVEX_EXPORT int WINAPI ExcludeUpdateRgn(HDC hDC, HWND hWnd);

}  // extern "C"
