// No visual style is active: every theme call answers as Windows does with
// the classic look.

#include "win32/Theme.h"

BOOL WINAPI IsAppThemed(void) { return FALSE; }

BOOL WINAPI IsThemeActive(void) { return FALSE; }

HTHEME WINAPI OpenThemeData(HWND, LPCWSTR) { return nullptr; }

HRESULT WINAPI CloseThemeData(HTHEME hTheme) { return hTheme ? E_HANDLE : S_OK; }

HRESULT WINAPI DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) {
  return E_HANDLE;
}

HRESULT WINAPI DrawThemeText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) {
  return E_HANDLE;
}

HRESULT WINAPI GetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_HANDLE; }

BOOL WINAPI IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return FALSE; }

HRESULT WINAPI EnableThemeDialogTexture(HWND, DWORD) { return S_OK; }

HRESULT WINAPI SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return S_OK; }
