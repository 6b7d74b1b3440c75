#pragma once

// The host's theme drawing: the visual-style data of a theme class ("TAB",
// "BUTTON", ...) for a window. This host draws without visual styles, so a
// theme drawing never initialises: IsInitialized is false and a caller keeps
// its classic colours. Asking an uninitialised drawing for theme data fails
// (E_FAIL) and leaves the output alone.

#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexUiThemeDraw {
 public:
  COrvexUiThemeDraw() = default;
  // Opens the theme class for the window (see Open).
  COrvexUiThemeDraw(HWND window, const wchar_t* themeClass);
  ~COrvexUiThemeDraw();
  COrvexUiThemeDraw(const COrvexUiThemeDraw&) = delete;
  COrvexUiThemeDraw& operator=(const COrvexUiThemeDraw&) = delete;

  // Opens the theme class for the window; false here, as no theme is active.
  bool Open(HWND window, const wchar_t* themeClass);
  void Close();
  bool IsInitialized() const { return m_initialized; }

  // The colour property of a part in a state; E_FAIL, color untouched, while
  // the drawing is not initialised.
  HRESULT GetThemeColor(int part, int state, int property, COLORREF* color) const;

 private:
  bool m_initialized = false;
};
