/*
 * Wraps GDI device contexts and the fonts and bitmaps that need one. A CDC holds two handles, one
 * for output and one for attributes, which are usually the same. Setters apply to both when they
 * differ, drawing goes to the output handle, and most queries read the attribute handle. The
 * object deletes its output handle when destroyed, so a borrowed handle must be detached first.
 * Wrappers made for foreign handles live in a map per thread until that map is emptied.
 */
#include "mfc/CDC.h"

#include <cmath>
#include <map>
#include <memory>

#include "mfc/CWnd.h"

namespace {

// One map per thread, so wrappers need no lock, and a wrapper made on one thread is not found from
// another.
std::map<HDC, std::unique_ptr<CDC>>& Temporaries() {
  thread_local std::map<HDC, std::unique_ptr<CDC>> temporaries;
  return temporaries;
}

// The selection in the output DC; the attribute DC, when another, follows.
HGDIOBJ SelectBoth(const CDC& dc, HGDIOBJ h) {
  // A null handle changes nothing, which is how the SelectObject overloads treat a null object.
  if (!h) return nullptr;
  HGDIOBJ old = nullptr;
  if (dc.m_hDC) old = ::SelectObject(dc.m_hDC, h);
  // Selecting only in the output DC would leave text measured with another font than the one
  // drawn. When both DCs exist, the returned object is the one the attribute DC held.
  if (dc.m_hAttribDC && dc.m_hAttribDC != dc.m_hDC) old = ::SelectObject(dc.m_hAttribDC, h);
  return old;
}

}  // namespace

// ---- Fonts and bitmaps that need a DC

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
  return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCWSTR lpszFacename) {
  return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                              bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                              nQuality, nPitchAndFamily, lpszFacename));
}

// The size is in tenths of a point: 120 means 12 points. It travels in lfHeight until
// CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  if (lpszFaceName) {
    // Stopping one short of LF_FACESIZE keeps the terminator, since lf starts zeroed. Longer names
    // are cut.
    for (int i = 0; i < LF_FACESIZE - 1 && lpszFaceName[i]; ++i) lf.lfFaceName[i] = lpszFaceName[i];
  }
  return CreatePointFontIndirect(&lf, pDC);
}

// The height in tenths of a point becomes a cell height in logical units
// of the DC, as the framework computes it.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  // Without a DC, a temporary memory DC compatible with the screen supplies the resolution. It is
  // deleted below, while a caller's DC is left alone.
  HDC hdc = pDC ? pDC->m_hAttribDC : ::CreateCompatibleDC(nullptr);
  LOGFONT lf = *lpLogFont;
  // An inch has 72 points, so 720 tenths. A size of 120 at 96 pixels per inch gives 96 * 120 / 720
  // = 16 device pixels.
  POINT pt{0, static_cast<LONG>(std::lround(::GetDeviceCaps(hdc, LOGPIXELSY) * lf.lfHeight / 720.0))};
  // Converting the origin too and subtracting it removes any shift of the window or viewport
  // origin, leaving only the scale.
  POINT origin{0, 0};
  ::DPtoLP(hdc, &pt, 1);
  ::DPtoLP(hdc, &origin, 1);
  // A negative height makes GDI match the character height without internal leading. With one
  // logical unit per pixel, the 16 above becomes -16.
  lf.lfHeight = -std::abs(pt.y - origin.y);
  if (!pDC) ::DeleteDC(hdc);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
  // Returns the number of bytes stored, so 0 means failure.
  return ::GetObjectW(m_hObject, sizeof(LOGFONT), pLogFont);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  // For a memory DC, GDI takes the format from the bitmap selected in it. A fresh memory DC holds
  // a monochrome one, so pass the DC of the screen or window to get colour.
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

// ---- The DC object

CDC::~CDC() {
  // Only the output handle is deleted. A separate attribute handle remains its owner's business.
  if (m_hDC) ::DeleteDC(Detach());
}

// Repeated calls for one handle on a thread give the same wrapper until DeleteTempMap runs. The
// map owns it, so callers must neither delete it nor keep it beyond that point.
CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  auto& slot = Temporaries()[hDC];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = hDC;
  }
  return slot.get();
}

void CDC::DeleteTempMap() {
  auto& temporaries = Temporaries();
  // The wrappers only borrow their handles. Without this Detach, clearing the map would run ~CDC
  // on each and delete DCs that belong to others.
  for (auto& entry : temporaries) entry.second->Detach();
  temporaries.clear();
}

// Refuses a null handle, and refuses to replace a handle already held; Detach or DeleteDC must
// come first. On success both roles share the one handle.
BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !hDC) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

// The caller takes over the output handle. A different attribute handle is merely forgotten, so
// whoever set it must still hold it.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
// Drops the reference without deleting the DC. Until another is set, queries that read the
// attribute DC have none to ask.
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

// Finds only windows that have a permanent CWnd object. A memory DC belongs to no window and gives
// null.
CWnd* CDC::GetWindow() const {
  HWND hwnd = ::WindowFromDC(m_hDC);
  return hwnd ? CWnd::FromHandlePermanent(hwnd) : nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // A null pDC asks GDI for a memory DC compatible with the screen.
  return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput,
                   const void* lpInitData) {
  return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach clears the members before the handle dies, so the destructor finds nothing left to
  // delete.
  return ::DeleteDC(Detach());
}

// The level returned is the output DC's when there is one. RestoreDC gives a single number to both
// DCs, so a positive level fits both only while their save stacks have equal depth; -1 undoes the
// latest save in each.
int CDC::SaveDC() {
  int level = 0;
  if (m_hAttribDC && m_hAttribDC != m_hDC) level = ::SaveDC(m_hAttribDC);
  if (m_hDC) level = ::SaveDC(m_hDC);
  return level;
}

BOOL CDC::RestoreDC(int nSavedDC) {
  BOOL ok = TRUE;
  if (m_hAttribDC && m_hAttribDC != m_hDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC);
  // The call stands before "&& ok" so that the output DC is restored even when the attribute DC
  // failed.
  if (m_hDC) ok = ::RestoreDC(m_hDC, nSavedDC) && ok;
  return ok;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// ---- Objects

CPen* CDC::SelectObject(CPen* pPen) {
  // The former pen comes back wrapped, so the caller can select it again before deleting its own.
  // A null pPen leaves the current pen in place.
  return CPen::FromHandle(static_cast<HPEN>(SelectBoth(*this, pPen ? pPen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(
      static_cast<HBRUSH>(SelectBoth(*this, pBrush ? pBrush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(
      static_cast<HFONT>(SelectBoth(*this, pFont ? pFont->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(
      static_cast<HBITMAP>(SelectBoth(*this, pBitmap ? pBitmap->m_hObject : nullptr)));
}

// Regions go through clipping, so the result is a region complexity code and not a former object.
// Here null is not ignored: it removes the clip region.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(SelectBoth(*this, pObject ? pObject->m_hObject : nullptr));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return SelectBoth(*this, hObject); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(SelectBoth(*this, ::GetStockObject(nIndex)));
}

// The current objects are read from the output DC, unlike colours and modes.
CPen* CDC::GetCurrentPen() const {
  return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// ---- Colours and modes (set in both DCs, read from the attribute DC)

#define ORVEX_CDC_SET_BOTH(call, ...)                                                 \
  do {                                                                                \
    if (m_hAttribDC && m_hAttribDC != m_hDC) result = ::call(m_hAttribDC, __VA_ARGS__); \
    if (m_hDC) result = ::call(m_hDC, __VA_ARGS__);                                   \
  } while (0)

// The macro assigns to a local that must be named result. The output DC is set last, so its former
// colour is the one returned; CLR_INVALID remains when there is no DC at all.
COLORREF CDC::SetBkColor(COLORREF crColor) {
  COLORREF result = CLR_INVALID;
  ORVEX_CDC_SET_BOTH(SetBkColor, crColor);
  return result;
}
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) {
  int result = 0;
  ORVEX_CDC_SET_BOTH(SetBkMode, nBkMode);
  return result;
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) {
  COLORREF result = CLR_INVALID;
  ORVEX_CDC_SET_BOTH(SetTextColor, crColor);
  return result;
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
int CDC::SetROP2(int nDrawMode) {
  int result = 0;
  ORVEX_CDC_SET_BOTH(SetROP2, nDrawMode);
  return result;
}
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetPolyFillMode(int nPolyFillMode) {
  int result = 0;
  ORVEX_CDC_SET_BOTH(SetPolyFillMode, nPolyFillMode);
  return result;
}
int CDC::SetStretchBltMode(int nStretchMode) {
  int result = 0;
  ORVEX_CDC_SET_BOTH(SetStretchBltMode, nStretchMode);
  return result;
}
UINT CDC::SetTextAlign(UINT nFlags) {
  UINT result = GDI_ERROR;
  ORVEX_CDC_SET_BOTH(SetTextAlign, nFlags);
  return result;
}
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
CPoint CDC::SetBrushOrg(int x, int y) {
  // The brush origin is kept in the output DC alone, for setting as well as reading.
  CPoint old;
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
CPoint CDC::GetBrushOrg() const {
  CPoint p;
  ::GetBrushOrgEx(m_hDC, &p);
  return p;
}
COLORREF CDC::GetNearestColor(COLORREF crColor) const {
  return ::GetNearestColor(m_hAttribDC, crColor);
}

// ---- Mapping

int CDC::SetMapMode(int nMapMode) {
  int result = 0;
  ORVEX_CDC_SET_BOTH(SetMapMode, nMapMode);
  return result;
}
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

// Declares old and ends with a return, so it must be the whole body of its function. The output DC
// is called last and its former point replaces the one from the attribute DC.
#define ORVEX_CDC_SET_POINT(call, x, y)                                                    \
  CPoint old;                                                                              \
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::call(m_hAttribDC, x, y, &old);                \
  if (m_hDC) ::call(m_hDC, x, y, &old);                                                    \
  return old

// The same pattern as ORVEX_CDC_SET_POINT for calls that report a former size. Both DCs must get
// the same extents, or conversions read from one would not match drawing in the other.
#define ORVEX_CDC_SET_SIZE(call, x, y)                                      \
  CSize old;                                                                \
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::call(m_hAttribDC, x, y, &old); \
  if (m_hDC) ::call(m_hDC, x, y, &old);                                     \
  return old

CPoint CDC::SetViewportOrg(int x, int y) { ORVEX_CDC_SET_POINT(SetViewportOrgEx, x, y); }
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
// Moves relative to the present origin in each DC, so the two stay equal only if they were equal
// before.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  ORVEX_CDC_SET_POINT(OffsetViewportOrgEx, nWidth, nHeight);
}
CPoint CDC::GetViewportOrg() const {
  CPoint p;
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}
// GDI ignores extents in the fixed mapping modes, so SetMapMode with MM_ISOTROPIC or
// MM_ANISOTROPIC has to come first.
CSize CDC::SetViewportExt(int cx, int cy) { ORVEX_CDC_SET_SIZE(SetViewportExtEx, cx, cy); }
CSize CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
CSize CDC::GetViewportExt() const {
  CSize s;
  ::GetViewportExtEx(m_hAttribDC, &s);
  return s;
}
CPoint CDC::SetWindowOrg(int x, int y) { ORVEX_CDC_SET_POINT(SetWindowOrgEx, x, y); }
CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  ORVEX_CDC_SET_POINT(OffsetWindowOrgEx, nWidth, nHeight);
}
CPoint CDC::GetWindowOrg() const {
  CPoint p;
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}
CSize CDC::SetWindowExt(int cx, int cy) { ORVEX_CDC_SET_SIZE(SetWindowExtEx, cx, cy); }
CSize CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
CSize CDC::GetWindowExt() const {
  CSize s;
  ::GetWindowExtEx(m_hAttribDC, &s);
  return s;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
// The rectangle is converted as its two corner points and is not normalized. Where the mapping
// flips an axis, top can end up greater than bottom.
void CDC::LPtoDP(LPRECT lpRect) const {
  ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}
// A size converts as the difference of two points.
void CDC::LPtoDP(LPSIZE lpSize) const {
  // The origin shift cancels out in the difference. With a window origin of (100, 0) and a scale
  // of 2, the size (10, 5) gives the points (-200, 0) and (-180, 10), hence (20, 10).
  POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::LPtoDP(m_hAttribDC, p, 2);
  lpSize->cx = std::abs(p[1].x - p[0].x);
  lpSize->cy = std::abs(p[1].y - p[0].y);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
void CDC::DPtoLP(LPRECT lpRect) const {
  ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CDC::DPtoLP(LPSIZE lpSize) const {
  POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::DPtoLP(m_hAttribDC, p, 2);
  // An axis that runs the other way gives a negative difference, but a size must stay positive.
  lpSize->cx = std::abs(p[1].x - p[0].x);
  lpSize->cy = std::abs(p[1].y - p[0].y);
}

// ---- Clipping

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
// GDI works with a copy of the region, so the caller keeps pRgn and may delete it afterwards. A
// null pRgn removes the clip region.
int CDC::SelectClipRgn(CRgn* pRgn) {
  int result = ERROR;
  HRGN h = pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr;
  ORVEX_CDC_SET_BOTH(SelectClipRgn, h);
  return result;
}
// The mode combines the region with the present clipping. GDI accepts a null region only with
// RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  int result = ERROR;
  HRGN h = pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr;
  ORVEX_CDC_SET_BOTH(ExtSelectClipRgn, h, nMode);
  return result;
}
// ERROR is the starting value, so a CDC without any handle reports failure. The coordinates are
// logical units, converted by each DC with its own mapping.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  int result = ERROR;
  ORVEX_CDC_SET_BOTH(ExcludeClipRect, x1, y1, x2, y2);
  return result;
}
int CDC::ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  int result = ERROR;
  ORVEX_CDC_SET_BOTH(IntersectClipRect, x1, y1, x2, y2);
  return result;
}
int CDC::IntersectClipRect(LPCRECT r) {
  return IntersectClipRect(r->left, r->top, r->right, r->bottom);
}
int CDC::OffsetClipRgn(int x, int y) {
  int result = ERROR;
  ORVEX_CDC_SET_BOTH(OffsetClipRgn, x, y);
  return result;
}
int CDC::OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// ---- Lines and shapes

CPoint CDC::MoveTo(int x, int y) {
  // Both DCs move, because GetCurrentPosition reads the attribute DC while LineTo draws from the
  // position in the output DC.
  CPoint old;
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, &old);
  if (m_hDC) ::MoveToEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
CPoint CDC::GetCurrentPosition() const {
  CPoint p;
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return p;
}
BOOL CDC::LineTo(int x, int y) {
  // The attribute DC only moves to the end point and draws nothing. This keeps its position equal
  // to the one the output DC reaches after its line.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
  return ::Polyline(m_hDC, lpPoints, nCount);
}
BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) {
  return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
// Filled with the current brush and outlined with the current pen. GDI leaves out the right and
// bottom edges in its default graphics mode.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT point) {
  return RoundRect(r->left, r->top, r->right, r->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT ptStart, POINT ptEnd) {
  return Arc(r->left, r->top, r->right, r->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
// Reports only success, while SetPixel returns the colour that was really set.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
// Opaque text output with no characters paints just the rectangle in the background colour, so no
// brush is needed. The output DC keeps clr as its background colour afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns a size into edges: x = 10 with cx = 5 gives right = 15. A negative cx puts right to the
  // left of x, which Draw3dRect relies on.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft,
             clrBottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  // The top and left lines stop one unit short, leaving the top right and bottom left corners to
  // the second colour.
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // The width of -1 reaches back inside from the outer edge. For x = 0 and cx = 10 the rectangle
  // runs from 10 to 9 and covers column 9; the bottom line works the same way.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
  return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
  // Each DrawState overload adds the type flag for its own kind of data, so nFlags should carry
  // state flags such as DSS_DISABLED and no other type.
  return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y,
                      size.cx, size.cy, nFlags | DST_BITMAP);
}
BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
  return DrawState(pt, size, pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr,
                   nFlags, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
  return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y,
                      size.cx, size.cy, nFlags | DST_ICON);
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCWSTR lpszText, UINT nFlags, BOOL bPrefixText,
                    int nTextLen, HBRUSH hBrush) {
  // With a length of 0, DrawStateW takes the text as null-terminated and counts it. DST_PREFIXTEXT
  // turns an ampersand into an underline for the next letter, while DST_TEXT draws it as it is.
  return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(lpszText),
                      static_cast<WPARAM>(nTextLen), pt.x, pt.y, size.cx, size.cy,
                      nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}
BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC lpDrawProc, LPARAM lData, UINT nFlags,
                    HBRUSH hBrush) {
  // DST_COMPLEX makes DrawStateW call lpDrawProc for the picture and hand it lData.
  return ::DrawStateW(m_hDC, hBrush, lpDrawProc, lData, 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_COMPLEX);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  // A missing region or brush gives FALSE before GDI is reached, and also keeps the null pointers
  // from being dereferenced.
  return pRgn && pBrush && ::FillRgn(m_hDC, *pRgn, *pBrush);
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  return pRgn && pBrush && ::FrameRgn(m_hDC, *pRgn, *pBrush, nWidth, nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) { return pRgn && ::InvertRgn(m_hDC, *pRgn); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return pRgn && ::PaintRgn(m_hDC, *pRgn); }

// ---- Text

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) {
  return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::TextOut(int x, int y, const CString& str) {
  // The length comes from the string object, so the text is not cut at an embedded null.
  return TextOut(x, y, str, str.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString,
                     UINT nCount, LPINT lpDxWidths) {
  return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str,
                     LPINT lpDxWidths) {
  return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}
int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  // An nCount of -1 means null-terminated text. With DT_CALCRECT nothing is drawn and lpRect
  // receives the size needed.
  return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}
// Measures with the font of the attribute DC, in logical units. GetOutputTextExtent asks the
// output DC instead; the answers can differ when the handles do.
CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
  CSize s;
  ::GetTextExtentPoint32W(m_hAttribDC, lpszString, nCount, &s);
  return s;
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
CSize CDC::GetOutputTextExtent(LPCWSTR lpszString, int nCount) const {
  CSize s;
  ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &s);
  return s;
}
CSize CDC::GetOutputTextExtent(const CString& str) const {
  return GetOutputTextExtent(str, str.GetLength());
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
  return ::GetTextMetricsW(m_hAttribDC, lpMetrics);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const {
  return ::GetTextMetricsW(m_hDC, lpMetrics);
}
int CDC::GetTextFace(int nCount, LPWSTR lpszFacename) const {
  return ::GetTextFaceW(m_hAttribDC, nCount, lpszFacename);
}
int CDC::GetTextFace(CString& rString) const {
  // Zeroed first, so rString becomes empty if GDI writes nothing.
  WCHAR face[LF_FACESIZE] = {};
  int n = ::GetTextFaceW(m_hAttribDC, LF_FACESIZE, face);
  rString = face;
  return n;
}

// ---- Bitmaps

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
  // Pixels are read from the source's output DC. A null source suits only raster operations that
  // use no source, such as PATCOPY or BLACKNESS.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                  dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop) {
  // Source and destination sizes with opposite signs mirror the picture along that axis. The
  // stretch mode set in the output DC decides how pixels are merged when shrinking.
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                      nSrcWidth, nSrcHeight, dwRop);
}
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  // Combines the current brush with the destination, so dwRop must be an operation without a
  // source.
  return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                         int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
  // Source pixels of the colour clrTransparent are skipped, leaving the destination visible there.
  return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight,
                          pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth, nSrcHeight,
                          clrTransparent);
}
