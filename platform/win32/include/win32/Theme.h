#pragma once

// Visual styles: no theme is ever active, as with the classic Windows look.
// OpenThemeData answers null, IsAppThemed and IsThemeActive FALSE, and the
// calls that need a theme handle answer E_HANDLE, so controls and the
// system's code take their classic drawing paths. The same functions are
// reachable by name through LoadLibrary("uxtheme.dll").

#include "win32/BaseTypes.h"
#include "win32/Gdi.h"
#include "win32/OrvexExport.h"

typedef HANDLE HTHEME;

constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

// EnableThemeDialogTexture flags.
constexpr DWORD ETDT_DISABLE = 0x00000001;
constexpr DWORD ETDT_ENABLE = 0x00000002;
constexpr DWORD ETDT_USETABTEXTURE = 0x00000004;
constexpr DWORD ETDT_ENABLETAB = ETDT_ENABLE | ETDT_USETABTEXTURE;

extern "C" {

ORVEX_EXPORT BOOL WINAPI IsAppThemed(void);
ORVEX_EXPORT BOOL WINAPI IsThemeActive(void);
// Always null: no theme is open for any class list.
ORVEX_EXPORT HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
// E_HANDLE for anything but null (S_OK).
ORVEX_EXPORT HRESULT WINAPI CloseThemeData(HTHEME hTheme);
ORVEX_EXPORT HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                                const RECT* pRect, const RECT* pClipRect);
ORVEX_EXPORT HRESULT WINAPI DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                          LPCWSTR pszText, int cchText, DWORD dwTextFlags,
                                          DWORD dwTextFlags2, const RECT* pRect);
ORVEX_EXPORT HRESULT WINAPI GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                                          COLORREF* pColor);
ORVEX_EXPORT BOOL WINAPI IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId,
                                                                int iStateId);
// Accepted and without effect: the dialog keeps its classic background.
ORVEX_EXPORT HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags);
// Accepted and without effect.
ORVEX_EXPORT HRESULT WINAPI SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName,
                                           LPCWSTR pszSubIdList);

}  // extern "C"
