/*
 * Creates a Static window and exchanges its picture by message. The setters answer the handle
 * shown before, which the caller needs in order to dispose of it or put it back.
 */
#pragma once

// The Static control (win32/Controls.h) as the framework wraps it.

#include "mfc/CWnd.h"

class ORVEX_EXPORT CStatic : public CWnd {
 public:
  CStatic() = default;
  BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF) {
    return CreateEx(0, WC_STATICW, lpszText, dwStyle, rect, pParentWnd, nID);
  }
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessageW(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_GETICON, 0, 0)); }
  // IMAGE_BITMAP tells the control what kind of handle lParam holds; STM_SETICON needs no such
  // type.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        ::SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
  }
  // Owner-drawn statics draw themselves here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};
