/*
 * Wraps an HIMAGELIST so that the inline image and drawing calls go straight to the ImageList_
 * functions with the stored handle, which has to be in place first. Dragging is split: BeginDrag
 * takes its image from this list, while the later steps are static, because the common controls
 * keep one current drag rather than one per list. The usual order is BeginDrag, DragEnter,
 * DragMove as the mouse moves, then DragLeave and EndDrag.
 */
#pragma once

// The framework's image list over the image lists of win32/CommCtrl.h: an
// object owning (or attached to) an HIMAGELIST, with the drag functions.

#include <windows.h>

#include "mfc/CDC.h"
#include "mfc/CRect.h"
#include "mfc/CWnd.h"
#include "win32/CommCtrl.h"

class ORVEX_EXPORT CImageList {
 public:
  CImageList() = default;
  // Destroys the list it owns.
  virtual ~CImageList();
  // A copied object would hold the same handle, and both destructors would then destroy one list.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL Create(CImageList* pImageList);  // a copy
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
  }

  // The number of images added follows from the bitmap's width: 64 pixels in a list of 16-pixel
  // images add four. The result is the index of the first, or -1 on failure.
  int Add(HBITMAP hbmImage, HBITMAP hbmMask) { return ImageList_Add(m_hImageList, hbmImage, hbmMask); }
  int Add(HBITMAP hbmImage, COLORREF crMask) {
    return ImageList_AddMasked(m_hImageList, hbmImage, crMask);
  }
  // Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing an image.
  int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
  // Later images move down by one, so indices kept elsewhere must be adjusted; -1 removes them
  // all.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  BOOL Replace(int nImage, HBITMAP hbmImage, HBITMAP hbmMask) {
    return ImageList_Replace(m_hImageList, nImage, hbmImage, hbmMask);
  }
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }

  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
  }
  BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
              UINT nStyle) {
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy,
                            clrBk, clrFg, nStyle);
  }
  BOOL SetOverlayImage(int nImage, int nOverlay) {
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
  }

  // ---- Dragging

  BOOL BeginDrag(int nImage, POINT ptHotSpot) {
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
  }
  static void EndDrag() { ImageList_EndDrag(); }
  static BOOL DragMove(POINT pt) { return ImageList_DragMove(pt.x, pt.y); }
  static BOOL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
  // The point is relative to the window's upper-left corner, not its client area; with a null
  // window it is in screen coordinates.
  static BOOL DragEnter(CWnd* pWndLock, POINT point) {
    return ImageList_DragEnter(pWndLock ? pWndLock->GetSafeHwnd() : nullptr, point.x, point.y);
  }
  static BOOL DragLeave(CWnd* pWndLock) {
    return ImageList_DragLeave(pWndLock ? pWndLock->GetSafeHwnd() : nullptr);
  }
};
