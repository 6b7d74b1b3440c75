// Drawing calls that are declared but not built yet stop the process.

#include "win32/Gdi.h"
#include "win32/Unsupported.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"


// Gives linkable definitions to a wide set of GDI and user32 drawing calls and to the library's
// own surface functions, so callers build and fail only when one is reached. Apart from the empty
// SurfaceLock destructor, each body does one thing: it passes its own name and the word "drawing"
// to OrvexUnsupported. Arguments are not examined, no state is kept and no function forwards to
// another. Functions with a result have no return statement, so they depend on that call not
// returning. A function that gets a definition elsewhere must lose the one here, or the program
// has two definitions of one symbol.
HDC WINAPI CreateCompatibleDC(HDC hdc) { OrvexUnsupported("CreateCompatibleDC", "drawing"); }
// The name is a literal typed by hand, not taken from the function, so it must be changed together
// with the signature. It keeps the W suffix, which makes the reported name the real entry point
// and not the macro that callers usually write.
HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const void* pdm) { OrvexUnsupported("CreateDCW", "drawing"); }
BOOL WINAPI DeleteDC(HDC hdc) { OrvexUnsupported("DeleteDC", "drawing"); }
int WINAPI SaveDC(HDC hdc) { OrvexUnsupported("SaveDC", "drawing"); }
// nSavedDC is not looked at: a relative level such as -1 for the latest save and a positive level
// from SaveDC end the same way, and no saved state is popped.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) { OrvexUnsupported("RestoreDC", "drawing"); }
// Even a pure query does not come back. A caller cannot probe for a capability and take 0 as "not
// available", because no value is ever handed to it.
int WINAPI GetDeviceCaps(HDC hdc, int index) { OrvexUnsupported("GetDeviceCaps", "drawing"); }
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) { OrvexUnsupported("GetCurrentObject", "drawing"); }
// Takes no handle and draws nothing itself, yet it stops like the others, so a harmless-looking
// flush at the end of a paint routine is enough to get here.
BOOL WINAPI GdiFlush(void) { OrvexUnsupported("GdiFlush", "drawing"); }
HWND WINAPI WindowFromDC(HDC hDC) { OrvexUnsupported("WindowFromDC", "drawing"); }
// Needs no DC, so a program can arrive here before it has made one, for instance when it picks a
// stock brush as the background of a window class.
HGDIOBJ WINAPI GetStockObject(int i) { OrvexUnsupported("GetStockObject", "drawing"); }
// Callers normally keep the result to select the old object back later. No such handle is produced
// and no selection count changes, so code after the call must not be assumed to run.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) { OrvexUnsupported("SelectObject", "drawing"); }
// Clean-up paths stop too: the handle is not looked up first, so a null handle or a stock object
// gets no gentler treatment than a live pen or brush.
BOOL WINAPI DeleteObject(HGDIOBJ ho) { OrvexUnsupported("DeleteObject", "drawing"); }
DWORD WINAPI GetObjectType(HGDIOBJ h) { OrvexUnsupported("GetObjectType", "drawing"); }
// The usual two-step use, first with a null buffer to learn the size and then with a real one,
// ends at the first step. Nothing is written to pv.
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) { OrvexUnsupported("GetObjectW", "drawing"); }
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) { OrvexUnsupported("CreatePen", "drawing"); }
// Does not unpack plpen and pass it on to CreatePen, so the name given to OrvexUnsupported tells
// which of the pen functions the caller used.
HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) { OrvexUnsupported("CreatePenIndirect", "drawing"); }
HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) { OrvexUnsupported("ExtCreatePen", "drawing"); }
HBRUSH WINAPI CreateSolidBrush(COLORREF color) { OrvexUnsupported("CreateSolidBrush", "drawing"); }
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) { OrvexUnsupported("CreateHatchBrush", "drawing"); }
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) { OrvexUnsupported("CreatePatternBrush", "drawing"); }
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) { OrvexUnsupported("CreateBrushIndirect", "drawing"); }
// Stops before any colour is stored, so the dcBrushColor of a DcState keeps its value, which
// starts as white, RGB(255, 255, 255).
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) { OrvexUnsupported("SetDCBrushColor", "drawing"); }
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) { OrvexUnsupported("SetDCPenColor", "drawing"); }
// lppt, through which callers may ask for the previous origin, is not written and not tested for
// null.
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("SetBrushOrgEx", "drawing"); }
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) { OrvexUnsupported("GetBrushOrgEx", "drawing"); }
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) { OrvexUnsupported("SetTextColor", "drawing"); }
COLORREF WINAPI GetTextColor(HDC hdc) { OrvexUnsupported("GetTextColor", "drawing"); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) { OrvexUnsupported("SetBkColor", "drawing"); }
COLORREF WINAPI GetBkColor(HDC hdc) { OrvexUnsupported("GetBkColor", "drawing"); }
// The setters from here on return the previous value in the Win32 contract, and callers save it to
// restore it afterwards. That save-and-restore pattern ends at its first call, before anything has
// been drawn.
int WINAPI SetBkMode(HDC hdc, int mode) { OrvexUnsupported("SetBkMode", "drawing"); }
int WINAPI GetBkMode(HDC hdc) { OrvexUnsupported("GetBkMode", "drawing"); }
int WINAPI SetROP2(HDC hdc, int rop2) { OrvexUnsupported("SetROP2", "drawing"); }
int WINAPI GetROP2(HDC hdc) { OrvexUnsupported("GetROP2", "drawing"); }
int WINAPI SetPolyFillMode(HDC hdc, int mode) { OrvexUnsupported("SetPolyFillMode", "drawing"); }
int WINAPI GetPolyFillMode(HDC hdc) { OrvexUnsupported("GetPolyFillMode", "drawing"); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) { OrvexUnsupported("SetStretchBltMode", "drawing"); }
int WINAPI GetStretchBltMode(HDC hdc) { OrvexUnsupported("GetStretchBltMode", "drawing"); }
UINT WINAPI SetTextAlign(HDC hdc, UINT align) { OrvexUnsupported("SetTextAlign", "drawing"); }
UINT WINAPI GetTextAlign(HDC hdc) { OrvexUnsupported("GetTextAlign", "drawing"); }
int WINAPI SetGraphicsMode(HDC hdc, int iMode) { OrvexUnsupported("SetGraphicsMode", "drawing"); }
int WINAPI GetGraphicsMode(HDC hdc) { OrvexUnsupported("GetGraphicsMode", "drawing"); }
// Stops although the question involves no drawing: the colour is not handed back unchanged as an
// approximation, which would let a caller carry on with a result nobody computed.
COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color) { OrvexUnsupported("GetNearestColor", "drawing"); }
int WINAPI SetMapMode(HDC hdc, int iMode) { OrvexUnsupported("SetMapMode", "drawing"); }
int WINAPI GetMapMode(HDC hdc) { OrvexUnsupported("GetMapMode", "drawing"); }
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("SetWindowOrgEx", "drawing"); }
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { OrvexUnsupported("GetWindowOrgEx", "drawing"); }
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("OffsetWindowOrgEx", "drawing"); }
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("SetViewportOrgEx", "drawing"); }
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) { OrvexUnsupported("GetViewportOrgEx", "drawing"); }
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("OffsetViewportOrgEx", "drawing"); }
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { OrvexUnsupported("SetWindowExtEx", "drawing"); }
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) { OrvexUnsupported("GetWindowExtEx", "drawing"); }
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { OrvexUnsupported("SetViewportExtEx", "drawing"); }
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) { OrvexUnsupported("GetViewportExtEx", "drawing"); }
// The points would be converted in place, so the array is both input and output. It is left as it
// was, and a count of zero does not turn the call into a no-op.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) { OrvexUnsupported("LPtoDP", "drawing"); }
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) { OrvexUnsupported("DPtoLP", "drawing"); }
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) { OrvexUnsupported("MoveToEx", "drawing"); }
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) { OrvexUnsupported("GetCurrentPositionEx", "drawing"); }
BOOL WINAPI LineTo(HDC hdc, int x, int y) { OrvexUnsupported("LineTo", "drawing"); }
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) { OrvexUnsupported("Polyline", "drawing"); }
BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) { OrvexUnsupported("PolylineTo", "drawing"); }
// The counts are DWORD, with a DWORD total, while PolyPolygon takes INT counts and an int total.
// The two signatures look alike but must not be made uniform, since each has to match its own
// declaration.
BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) { OrvexUnsupported("PolyPolyline", "drawing"); }
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) { OrvexUnsupported("Polygon", "drawing"); }
BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) { OrvexUnsupported("PolyPolygon", "drawing"); }
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) { OrvexUnsupported("Rectangle", "drawing"); }
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) { OrvexUnsupported("RoundRect", "drawing"); }
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) { OrvexUnsupported("Ellipse", "drawing"); }
BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { OrvexUnsupported("Arc", "drawing"); }
BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) { OrvexUnsupported("Pie", "drawing"); }
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) { OrvexUnsupported("SetPixel", "drawing"); }
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) { OrvexUnsupported("SetPixelV", "drawing"); }
COLORREF WINAPI GetPixel(HDC hdc, int x, int y) { OrvexUnsupported("GetPixel", "drawing"); }
// hbr may be a system colour index plus one in place of a handle, for example COLOR_WINDOW, which
// is 5, passed as 6. Neither form is resolved before the stop, so both end alike.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) { OrvexUnsupported("FillRect", "drawing"); }
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) { OrvexUnsupported("FrameRect", "drawing"); }
BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) { OrvexUnsupported("InvertRect", "drawing"); }
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) { OrvexUnsupported("DrawFocusRect", "drawing"); }
// Regions are plain geometry and need no DC, but they count as drawing here: code that only does
// hit testing or rectangle arithmetic through an HRGN stops as soon as it creates one.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) { OrvexUnsupported("CreateRectRgn", "drawing"); }
HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) { OrvexUnsupported("CreateRectRgnIndirect", "drawing"); }
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) { OrvexUnsupported("SetRectRgn", "drawing"); }
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) { OrvexUnsupported("CombineRgn", "drawing"); }
int WINAPI OffsetRgn(HRGN hrgn, int x, int y) { OrvexUnsupported("OffsetRgn", "drawing"); }
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) { OrvexUnsupported("GetRgnBox", "drawing"); }
BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) { OrvexUnsupported("PtInRegion", "drawing"); }
BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) { OrvexUnsupported("RectInRegion", "drawing"); }
BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) { OrvexUnsupported("EqualRgn", "drawing"); }
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) { OrvexUnsupported("FillRgn", "drawing"); }
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) { OrvexUnsupported("FrameRgn", "drawing"); }
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) { OrvexUnsupported("InvertRgn", "drawing"); }
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) { OrvexUnsupported("PaintRgn", "drawing"); }
// A null hrgn, the usual way to remove a clip region, is not singled out, so resetting the clip
// stops just as setting one does.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { OrvexUnsupported("SelectClipRgn", "drawing"); }
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) { OrvexUnsupported("ExtSelectClipRgn", "drawing"); }
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) { OrvexUnsupported("ExcludeClipRect", "drawing"); }
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) { OrvexUnsupported("IntersectClipRect", "drawing"); }
int WINAPI OffsetClipRgn(HDC hdc, int x, int y) { OrvexUnsupported("OffsetClipRgn", "drawing"); }
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) { OrvexUnsupported("GetClipBox", "drawing"); }
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) { OrvexUnsupported("GetClipRgn", "drawing"); }
BOOL WINAPI PtVisible(HDC hdc, int x, int y) { OrvexUnsupported("PtVisible", "drawing"); }
BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect) { OrvexUnsupported("RectVisible", "drawing"); }
// The long parameter list is not gathered into a LOGFONTW for CreateFontIndirectW; both stop on
// their own, each under its own name.
HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) { OrvexUnsupported("CreateFontW", "drawing"); }
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) { OrvexUnsupported("CreateFontIndirectW", "drawing"); }
int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) { OrvexUnsupported("GetTextFaceW", "drawing"); }
BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) { OrvexUnsupported("GetTextMetricsW", "drawing"); }
// Measuring stops as well as drawing, so layout code that only wants a text size arrives here
// before any TextOutW. psizl is left unwritten.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) { OrvexUnsupported("GetTextExtentPoint32W", "drawing"); }
BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize) { OrvexUnsupported("GetTextExtentExPointW", "drawing"); }
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) { OrvexUnsupported("TextOutW", "drawing"); }
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) { OrvexUnsupported("ExtTextOutW", "drawing"); }
// format is not inspected, so a DT_CALCRECT call, which only measures and draws nothing, stops too
// and lprc keeps the rectangle the caller put in.
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) { OrvexUnsupported("DrawTextW", "drawing"); }
int WINAPI DrawTextExW(HDC hdc, LPWSTR lpchText, int cchText, LPRECT lprc, UINT format, LPDRAWTEXTPARAMS lpdtp) { OrvexUnsupported("DrawTextExW", "drawing"); }
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) { OrvexUnsupported("CreateBitmap", "drawing"); }
HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm) { OrvexUnsupported("CreateBitmapIndirect", "drawing"); }
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) { OrvexUnsupported("CreateCompatibleBitmap", "drawing"); }
// ppvBits is not set, not even to null. A caller must not read the pointer on any path that could
// follow this call.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset) { OrvexUnsupported("CreateDIBSection", "drawing"); }
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits, const BITMAPINFO* pbmi, UINT iUsage) { OrvexUnsupported("CreateDIBitmap", "drawing"); }
// A null lpvBits, used to have only the header in lpbmi filled in, is treated like a full read: no
// header field and no pixel row is written.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) { OrvexUnsupported("GetDIBits", "drawing"); }
int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse) { OrvexUnsupported("SetDIBits", "drawing"); }
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) { OrvexUnsupported("StretchDIBits", "drawing"); }
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) { OrvexUnsupported("SetDIBitsToDevice", "drawing"); }
// hdcSrc is not checked, so an operation that needs no source, such as BLACKNESS with a null
// source DC, stops as well. It does not fall through to PatBlt or StretchBlt.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) { OrvexUnsupported("BitBlt", "drawing"); }
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) { OrvexUnsupported("StretchBlt", "drawing"); }
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) { OrvexUnsupported("PatBlt", "drawing"); }
BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) { OrvexUnsupported("TransparentBlt", "drawing"); }
// Icons have their own create and destroy calls, separate from DeleteObject. The mask and colour
// bitmaps named in piconinfo are neither copied nor released, so they remain the caller's.
HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) { OrvexUnsupported("CreateIconIndirect", "drawing"); }
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) { OrvexUnsupported("GetIconInfo", "drawing"); }
HICON WINAPI CopyIcon(HICON hIcon) { OrvexUnsupported("CopyIcon", "drawing"); }
BOOL WINAPI DestroyIcon(HICON hIcon) { OrvexUnsupported("DestroyIcon", "drawing"); }
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { OrvexUnsupported("DrawIcon", "drawing"); }
BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) { OrvexUnsupported("DrawIconEx", "drawing"); }
BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) { OrvexUnsupported("DrawEdge", "drawing"); }
BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) { OrvexUnsupported("DrawFrameControl", "drawing"); }
// The callback in qfnCallBack is not invoked, so none of the caller's own drawing code runs from
// inside this call.
BOOL WINAPI DrawStateW(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy, UINT uFlags) { OrvexUnsupported("DrawStateW", "drawing"); }

#include "win32/SystemMetrics.h"
#include "gdi/GdiSurface.h"

HBRUSH WINAPI GetSysColorBrush(int nIndex) { OrvexUnsupported("GetSysColorBrush", "drawing"); }

namespace orvex::gdi {

HDC CreateSurfaceDC(cairo_surface_t*, POINT, const cairo_region_t*, HWND) {
  OrvexUnsupported("orvex::gdi::CreateSurfaceDC", "drawing");
}
// Returns void, so unlike its neighbours it would be well formed even if OrvexUnsupported came
// back; the caller would then go on with the placement unchanged.
void SetSurfaceDCPlacement(HDC, POINT, const cairo_region_t*) {
  OrvexUnsupported("orvex::gdi::SetSurfaceDCPlacement", "drawing");
}
// Separate from the global WindowFromDC despite the similar name, and neither calls the other. The
// qualified name in the literal keeps the two apart in a report.
HWND WindowOfDC(HDC) { OrvexUnsupported("orvex::gdi::WindowOfDC", "drawing"); }
// hdc_ is set in the initialiser list, before the body runs. Since the body does not complete, no
// SurfaceLock is ever fully constructed, and code after the declaration of a lock cannot run
// believing that it holds the surface.
SurfaceLock::SurfaceLock(HDC hdc) : hdc_(hdc) {
  OrvexUnsupported("orvex::gdi::SurfaceLock", "drawing");
}
// Has nothing to undo, because C++ runs a destructor only for an object whose constructor
// finished. It must still be defined, since code that declares a SurfaceLock refers to it and
// would not link otherwise.
SurfaceLock::~SurfaceLock() {}
// The surface is neither referenced nor destroyed, so whatever ownership the caller had before the
// call is unchanged.
HBITMAP CreateBitmapFromSurface(cairo_surface_t*) {
  OrvexUnsupported("orvex::gdi::CreateBitmapFromSurface", "drawing");
}
// Gives back no surface, not even a null one, so a null check at the call site does not act as a
// fallback.
cairo_surface_t* CopyBitmapSurface(HBITMAP) {
  OrvexUnsupported("orvex::gdi::CopyBitmapSurface", "drawing");
}

}  // namespace orvex::gdi
