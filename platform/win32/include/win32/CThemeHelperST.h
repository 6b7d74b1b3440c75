#pragma once

// The owner-drawn controls' access to visual styles. This platform has no
// visual styles (win32/Theme.h), so every answer is "no theme": IsAppThemed
// is FALSE, OpenThemeData null, and the drawing calls fail with E_HANDLE, so
// the controls take their classic drawing paths.

#include "win32/Theme.h"

class CThemeHelperST {
 public:
  CThemeHelperST() = default;

  BOOL IsAppThemed() const { return ::IsAppThemed(); }
  HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList) const {
    return ::OpenThemeData(hwnd, classList);
  }
  HRESULT CloseThemeData(HTHEME theme) const { return ::CloseThemeData(theme); }
  HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                              const RECT* clip) const {
    return ::DrawThemeBackground(theme, dc, part, state, rect, clip);
  }
  HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                        DWORD flags, DWORD flags2, const RECT* rect) const {
    return ::DrawThemeText(theme, dc, part, state, text, count, flags, flags2, rect);
  }
  HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* colour) const {
    return ::GetThemeColor(theme, part, state, property, colour);
  }
  BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) const {
    return ::IsThemeBackgroundPartiallyTransparent(theme, part, state);
  }
};
