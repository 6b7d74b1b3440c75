/*
 * Gives a GDI region an object for creating, combining, moving and hit testing it, with the handle
 * kept in the base class.
 */
#pragma once

#include "mfc/CGdiObject.h"

class ORVEX_EXPORT CRgn : public CGdiObject {
 public:
  static CRgn* PASCAL FromHandle(HRGN hRgn);
  // The inherited handle is not typed as a region, so the cast holds only while one is attached.
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }

  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  void SetRectRgn(int x1, int y1, int x2, int y2);
  void SetRectRgn(LPCRECT lpRect);
  // This region becomes the combination of the two; the region's type.
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
  int CopyRgn(const CRgn* pRgnSrc);
  BOOL EqualRgn(const CRgn* pRgn) const;
  int OffsetRgn(int x, int y);
  int OffsetRgn(POINT point);
  int GetRgnBox(LPRECT lpRect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const;
  BOOL RectInRegion(LPCRECT lpRect) const;
};
