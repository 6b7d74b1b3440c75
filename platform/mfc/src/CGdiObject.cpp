/*
 * Wraps GDI handles in C++ objects that delete their handle when they die. Creation methods call
 * the GDI function of the same purpose and pass the result to Attach, so a null result comes back
 * as FALSE. FromHandle takes another way: it returns an object from a per-thread map that only
 * borrows the handle, and DeleteTempMap later drops them all. The pen, brush, bitmap and region
 * classes add typed calls on the shared m_hObject.
 */
#include "mfc/CGdiObject.h"

#include <map>
#include <memory>
#include <utility>

#include "mfc/CBitmap.h"
#include "mfc/CBrush.h"
#include "mfc/CFont.h"
#include "mfc/CPen.h"
#include "mfc/CRgn.h"
#include "mfc/AfxModuleState.h"
#include "win32/Unsupported.h"

namespace {

// Temporary objects of the calling thread, by handle and kind of object.
using TemporaryKey = std::pair<HGDIOBJ, CGdiObject* (*)()>;

std::map<TemporaryKey, std::unique_ptr<CGdiObject>>& Temporaries() {
  thread_local std::map<TemporaryKey, std::unique_ptr<CGdiObject>> temporaries;
  return temporaries;
}

// The address of each maker is part of the map key as well as the means to build the object, so
// each kind needs a function of its own.
CGdiObject* MakePlain() { return new CGdiObject; }
CGdiObject* MakePen() { return new CPen; }
CGdiObject* MakeBrush() { return new CBrush; }
CGdiObject* MakeFont() { return new CFont; }
CGdiObject* MakeBitmap() { return new CBitmap; }
CGdiObject* MakeRgn() { return new CRgn; }

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

// Gives the same object for the same handle and maker until DeleteTempMap runs. A handle asked for
// both as a plain object and as a pen gets two entries, which is why the casts in the typed
// FromHandle methods hold. A null handle gives null and adds no entry.
CGdiObject* CGdiObject::TemporaryFor(HGDIOBJ hObject, CGdiObject* (*make)()) {
  if (!hObject) return nullptr;
  auto& temporaries = Temporaries();
  auto& slot = temporaries[{hObject, make}];
  if (!slot) {
    slot.reset(make());
    slot->m_hObject = hObject;
  }
  return slot.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryFor(hObject, &MakePlain); }

// Pointers obtained from FromHandle on this thread are dead after this call. The handles are
// cleared first because the destructor would otherwise delete GDI objects that belong to someone
// else.
void CGdiObject::DeleteTempMap() {
  auto& temporaries = Temporaries();
  // Temporaries never own their handles.
  for (auto& entry : temporaries) entry.second->m_hObject = nullptr;
  temporaries.clear();
}

// Takes over the handle, which the destructor will then delete. It refuses a null handle and an
// object that already holds one, so a handle is not replaced unnoticed.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (m_hObject || !hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

// The caller now owns the handle and must delete it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

// Detaching first leaves the object empty even if the system refuses the deletion, so the
// destructor does not try again. An empty object gives FALSE.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return ::GetObjectW(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

// The destructor will pass the stock handle to the system's DeleteObject, which leaves stock
// objects alone.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// Nothing is reset; the result only tells whether a handle is held.
BOOL CGdiObject::UnrealizeObject() { return m_hObject != nullptr; }

// ---- Pens

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  // A constructor has no return value, so a pen that can't be made is reported here instead.
  if (!CreatePen(nPenStyle, nWidth, crColor)) OrvexUnsupported("CPen::CPen", "this pen");
}

CPen* CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(TemporaryFor(hPen, &MakePen)); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

// The style array counts only for a user-defined pen style; otherwise the count must be 0 and the
// pointer null.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
                     const DWORD* lpStyle) {
  return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                               static_cast<DWORD>(nStyleCount), lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

int CPen::GetLogPen(LOGPEN* pLogPen) const {
  return ::GetObjectW(m_hObject, sizeof(LOGPEN), pLogPen);
}

// ---- Brushes

CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) OrvexUnsupported("CBrush::CBrush", "this brush");
}

CBrush::CBrush(int nIndex, COLORREF crColor) {
  if (!CreateHatchBrush(nIndex, crColor)) OrvexUnsupported("CBrush::CBrush", "this hatch");
}

CBrush::CBrush(CBitmap* pBitmap) {
  if (!CreatePatternBrush(pBitmap)) OrvexUnsupported("CBrush::CBrush", "this pattern");
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
  return static_cast<CBrush*>(TemporaryFor(hBrush, &MakeBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
  return Attach(::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  // The null test comes first because the bitmap is dereferenced to get its handle. The brush
  // takes its own copy of the pattern, so the bitmap may be deleted afterwards.
  return pBitmap && Attach(::CreatePatternBrush(*pBitmap));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  return Attach(::CreateBrushIndirect(lpLogBrush));
}

// This brush belongs to the system, which keeps it even when DeleteObject is called on it.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const {
  return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

CFont* CFont::FromHandle(HFONT hFont) {
  return static_cast<CFont*>(TemporaryFor(hFont, &MakeFont));
}

// ---- Bitmaps

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
  return static_cast<CBitmap*>(TemporaryFor(hBitmap, &MakeBitmap));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) {
  // Tested before loading, so that no bitmap is loaded which Attach would then refuse.
  if (m_hObject != nullptr) return FALSE;
  return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) {
  return Attach(::CreateBitmapIndirect(lpBitmap));
}

// Returns the number of bytes written, 0 on failure. For a device-dependent bitmap bmBits comes
// back null, as GetObject gives no access to its pixels.
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
  return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitMap);
}

CSize CBitmap::GetBitmapDimension() const { return CSize(0, 0); }

// ---- Regions

CRgn* CRgn::FromHandle(HRGN hRgn) { return static_cast<CRgn*>(TemporaryFor(hRgn, &MakeRgn)); }

// The right and bottom edges are outside the region: from 0, 0 to 10, 10 it holds the points 0 to
// 9 each way.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }

// Reshapes the region already held and creates none, so one of the create methods must have
// succeeded before.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect) {
  SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The result replaces the region held here, which must already exist, even if only as an empty
// rectangle. It may also be one of the sources. The return value tells the kind of region, or
// ERROR.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgn1 ? HRGN(*pRgn1) : nullptr,
                      pRgn2 ? HRGN(*pRgn2) : nullptr, nCombineMode);
}

// RGN_COPY uses only the first source, hence the null second one. Here too the target region must
// exist.
int CRgn::CopyRgn(const CRgn* pRgnSrc) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgnSrc ? HRGN(*pRgnSrc) : nullptr, nullptr,
                      RGN_COPY);
}

// A null argument compares as not equal.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  return pRgn && ::EqualRgn(static_cast<HRGN>(m_hObject), *pRgn);
}

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }

int CRgn::OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }

int CRgn::GetRgnBox(LPRECT lpRect) const {
  return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }

// An overlap of any part is enough; the rectangle need not lie wholly inside.
BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
  return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect);
}
