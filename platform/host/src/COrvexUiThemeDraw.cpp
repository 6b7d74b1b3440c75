#include "COrvexUiThemeDraw.h"

COrvexUiThemeDraw::COrvexUiThemeDraw(HWND window, const wchar_t* themeClass) {
  Open(window, themeClass);
}

COrvexUiThemeDraw::~COrvexUiThemeDraw() { Close(); }

bool COrvexUiThemeDraw::Open(HWND window, const wchar_t* themeClass) {
  (void)window;
  (void)themeClass;
  // The host paints without visual styles: there is no theme data to open.
  m_initialized = false;
  return false;
}

void COrvexUiThemeDraw::Close() { m_initialized = false; }

HRESULT COrvexUiThemeDraw::GetThemeColor(int part, int state, int property,
                                         COLORREF* color) const {
  (void)part;
  (void)state;
  (void)property;
  (void)color;
  return E_FAIL;
}
