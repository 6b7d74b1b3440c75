// The handle table, stock objects, pens, brushes, fonts, and selecting and
// deleting objects.

#include <cstring>
#include <unordered_map>

#include "gdi/GdiInternal.h"
#include "gdi/GdiSurface.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

// Guards the handle table and the objects in it. It is recursive, so a function that holds the
// lock can call another that takes it again. The mutex is allocated once and not destroyed, so it
// can still be locked while static objects are being torn down at exit.
std::recursive_mutex& DrawingMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

namespace {

// Owns each GDI object through its handle. Handles start above 0x10000, well clear of the small
// numbers 1 to COLOR_MENUBAR + 1 that ResolveBrush reads as system colours, so the two cannot be
// confused.
struct Table {
  std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
  // Handles are never given twice, so a stale handle stays invalid.
  uintptr_t next = 0x10000;
  // Indexed by the stock object number. Slots that MakeStock does not fill, such as 9 and
  // DEFAULT_PALETTE, stay null.
  HGDIOBJ stock[DC_PEN + 1] = {};
  // Doubles as the sign that the stock objects exist: Stocked runs MakeStock as long as this is
  // null.
  HBITMAP stockBitmap = nullptr;
  HBRUSH sysColorBrushes[COLOR_MENUBAR + 1] = {};
};

// Gives the table without filling in the stock objects. AddObject uses this and not Stocked,
// because MakeStock itself adds objects and would otherwise start over without end.
Table& TheTable() {
  static auto* table = new Table;
  return *table;
}

// The stock mark makes DeleteObject report success without removing the object, so shared handles
// stay valid.
HGDIOBJ AddStock(std::unique_ptr<GdiObject> object) {
  object->stock = true;
  return AddObject(std::move(object));
}

// Negative widths become 0, and the top byte of the colour is dropped. A pen wider than 1 turns
// solid unless it is PS_NULL or PS_INSIDEFRAME: PS_DASH with width 5 becomes PS_SOLID, while with
// width 1 it stays PS_DASH.
std::unique_ptr<Pen> MakePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<Pen>();
  pen->style = style & PS_STYLE_MASK;
  pen->width = width < 0 ? 0 : width;
  pen->color = color & 0x00FFFFFF;
  // A wide pen is geometric; dashes only exist for one-pixel pens there.
  pen->geometric = pen->width > 1;
  if (pen->geometric && pen->style != PS_NULL && pen->style != PS_INSIDEFRAME)
    pen->style = PS_SOLID;
  return pen;
}

std::unique_ptr<Brush> MakeSolid(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->style = BS_SOLID;
  brush->color = color & 0x00FFFFFF;
  return brush;
}

// The face names passed here are far shorter than LF_FACESIZE - 1, so the zero padding of wcsncpy
// ends them. A positive height is a cell height, a negative one a character height.
std::unique_ptr<Font> MakeFont(const wchar_t* face, LONG height, LONG weight, BYTE pitch) {
  auto font = std::make_unique<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = weight;
  font->log.lfCharSet = DEFAULT_CHARSET;
  font->log.lfPitchAndFamily = pitch;
  std::wcsncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// Runs once, from Stocked. Until stockBitmap is set, nothing called here may look up a handle
// through FindObject, since that would enter Stocked and start MakeStock again.
void MakeStock(Table& t) {
  t.stock[WHITE_BRUSH] = AddStock(MakeSolid(RGB(255, 255, 255)));
  t.stock[LTGRAY_BRUSH] = AddStock(MakeSolid(RGB(192, 192, 192)));
  t.stock[GRAY_BRUSH] = AddStock(MakeSolid(RGB(128, 128, 128)));
  t.stock[DKGRAY_BRUSH] = AddStock(MakeSolid(RGB(64, 64, 64)));
  t.stock[BLACK_BRUSH] = AddStock(MakeSolid(RGB(0, 0, 0)));
  auto hollow = std::make_unique<Brush>();
  hollow->style = BS_NULL;
  t.stock[NULL_BRUSH] = AddStock(std::move(hollow));
  t.stock[WHITE_PEN] = AddStock(MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
  t.stock[BLACK_PEN] = AddStock(MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
  t.stock[NULL_PEN] = AddStock(MakePen(PS_NULL, 0, 0));
  t.stock[OEM_FIXED_FONT] = AddStock(MakeFont(L"Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  t.stock[ANSI_FIXED_FONT] = AddStock(MakeFont(L"Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  t.stock[ANSI_VAR_FONT] = AddStock(MakeFont(L"MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
  t.stock[SYSTEM_FONT] = AddStock(MakeFont(L"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
  t.stock[DEVICE_DEFAULT_FONT] = AddStock(MakeFont(L"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
  t.stock[SYSTEM_FIXED_FONT] = AddStock(MakeFont(L"Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  t.stock[DEFAULT_GUI_FONT] = AddStock(MakeFont(L"MS Shell Dlg", -11, FW_NORMAL, DEFAULT_PITCH | FF_SWISS));
  auto dcBrush = MakeSolid(RGB(255, 255, 255));
  // Marks the brush whose colour belongs to the DC; the white given here is only the colour of the
  // shared object. The pen below is marked in the same way.
  dcBrush->dcBrush = true;
  t.stock[DC_BRUSH] = AddStock(std::move(dcBrush));
  auto dcPen = MakePen(PS_SOLID, 0, 0);
  dcPen->dcPen = true;
  t.stock[DC_PEN] = AddStock(std::move(dcPen));
  auto mono = NewBitmap(1, 1, 1);
  mono->stock = true;
  t.stockBitmap = static_cast<HBITMAP>(AddObject(std::move(mono)));
  for (int i = 0; i <= COLOR_MENUBAR; ++i) {
    // The colour is read once, when the stock is made, and kept in the brush.
    t.sysColorBrushes[i] = static_cast<HBRUSH>(AddStock(MakeSolid(GetSysColor(i))));
  }
}

Table& Stocked() {
  Table& t = TheTable();
  if (!t.stockBitmap) MakeStock(t);
  return t;
}

template <typename T>
HGDIOBJ Add(std::unique_ptr<T> object) {
  return AddObject(std::unique_ptr<GdiObject>(std::move(object)));
}

}  // namespace

// Takes ownership and returns a fresh handle. The counter moves by 4 before use, so the first
// handle is 0x10004. It takes no lock itself, so the caller must hold DrawingMutex.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  Table& t = TheTable();
  t.next += 4;
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(t.next);
  t.objects.emplace(h, std::move(object));
  return h;
}

// Removes the object whether or not it is stock or selected; DeleteObject makes those checks
// first. Moving the owner into a local lets the destructor run after the erase, when it can change
// the table again without disturbing an erase in progress. An unknown handle is ignored.
void EraseObject(HGDIOBJ h) {
  // Destroyed after it leaves the table: an icon deletes its bitmaps then.
  auto& objects = TheTable().objects;
  auto it = objects.find(h);
  if (it == objects.end()) return;
  std::unique_ptr<GdiObject> doomed = std::move(it->second);
  objects.erase(it);
}

// Null and stale handles give null. The pointer stays owned by the table and is valid until
// EraseObject; adding other objects does not move it, as the map holds pointers.
GdiObject* FindObject(HGDIOBJ h) {
  if (!h) return nullptr;
  Table& t = Stocked();
  auto it = t.objects.find(h);
  return it == t.objects.end() ? nullptr : it->second.get();
}

Dc* FindDc(HDC h) {
  GdiObject* o = FindObject(h);
  return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC) ? static_cast<Dc*>(o) : nullptr;
}

HBITMAP StockBitmap() { return Stocked().stockBitmap; }

// Window classes may give a colour index plus one in place of a brush handle. For example,
// COLOR_WINDOW + 1 is 6 and yields GetSysColorBrush(5). Null and real handles pass through
// unchanged.
HBRUSH ResolveBrush(HBRUSH hbr) {
  const auto value = reinterpret_cast<uintptr_t>(hbr);
  if (value >= 1 && value <= COLOR_MENUBAR + 1) return GetSysColorBrush(static_cast<int>(value - 1));
  return hbr;
}

// Puts the object in the DC's slot for its type and returns the handle that was there, or null
// when the object cannot be selected. The selections counts it moves are what keep DeleteObject
// from destroying an object still in use.
HGDIOBJ Select(Dc& dc, HDC hdc, HGDIOBJ h) {
  GdiObject* o = FindObject(h);
  if (!o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN: slot = reinterpret_cast<HGDIOBJ*>(&dc.state.pen); break;
    case OBJ_BRUSH: slot = reinterpret_cast<HGDIOBJ*>(&dc.state.brush); break;
    case OBJ_FONT: slot = reinterpret_cast<HGDIOBJ*>(&dc.state.font); break;
    case OBJ_BITMAP: {
      if (dc.kind != DcKind::Memory) return nullptr;
      auto* bitmap = static_cast<Bitmap*>(o);
      // An ordinary bitmap can be in only one DC at a time. The stock bitmap is exempt and never
      // records a DC, so many memory DCs can hold it at once.
      if (bitmap->selectedInto && bitmap->selectedInto != hdc && !bitmap->stock) return nullptr;
      slot = reinterpret_cast<HGDIOBJ*>(&dc.state.bitmap);
      // The old bitmap must be let go before the new one is claimed. When the same bitmap is
      // selected again, both are one object, and the reverse order would leave selectedInto null.
      if (Bitmap* old = FindBitmap(*slot); old && old->selectedInto == hdc) old->selectedInto = nullptr;
      if (!bitmap->stock) bitmap->selectedInto = hdc;
      break;
    }
    default: return nullptr;
  }
  HGDIOBJ old = *slot;
  // Selecting the current object again must not change the counts.
  if (old == h) return old;
  if (GdiObject* previous = FindObject(old)) --previous->selections;
  ++o->selections;
  *slot = h;
  return old;
}

// Gives back one selection for each slot of the current state and of every saved state, so a saved
// state must hold counts of its own. Call it before the DC goes away; otherwise its objects could
// never be deleted.
void ReleaseSelections(Dc& dc) {
  auto drop = [](HGDIOBJ h) {
    if (GdiObject* o = FindObject(h)) --o->selections;
  };
  drop(dc.state.pen);
  drop(dc.state.brush);
  drop(dc.state.font);
  drop(dc.state.bitmap);
  for (DcState& s : dc.saved) {
    drop(s.pen);
    drop(s.brush);
    drop(s.font);
    drop(s.bitmap);
  }
  if (Bitmap* b = FindBitmap(dc.state.bitmap)) b->selectedInto = nullptr;
}

}  // namespace orvex::gdi

using namespace orvex::gdi;

HGDIOBJ WINAPI GetStockObject(int i) {
  DrawingLock lock(DrawingMutex());
  // 9 is a gap in the stock numbering.
  if (i < 0 || i > DC_PEN || i == 9) return nullptr;
  if (i == DEFAULT_PALETTE) OrvexUnsupported("GetStockObject", "DEFAULT_PALETTE (no palettes)");
  return Stocked().stock[i];
}

// The result is a stock brush, so callers may pass it to DeleteObject without effect. An index out
// of range gives null.
HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  DrawingLock lock(DrawingMutex());
  if (nIndex < 0 || nIndex > COLOR_MENUBAR) return nullptr;
  return Stocked().sysColorBrushes[nIndex];
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  GdiObject* o = FindObject(h);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A region becomes the clip region and takes no slot. The value returned is then the region code
  // from SelectClipRgn cast to a handle, not an object to select back later.
  if (o->type == OBJ_REGION) {
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
  }
  return Select(*dc, hdc, h);
}

// DCs and icons are refused here. Stock objects are tested before the selection count, so deleting
// one returns TRUE even while it is selected. Any other selected object gives FALSE and stays
// alive.
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  DrawingLock lock(DrawingMutex());
  GdiObject* o = FindObject(ho);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == kIconObject) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  EraseObject(ho);
  return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  DrawingLock lock(DrawingMutex());
  GdiObject* o = FindObject(h);
  // Icons share the table but are not GDI objects to callers, so they report 0 like an unknown
  // handle.
  return o && o->type != kIconObject ? o->type : 0;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
  }
}

int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  DrawingLock lock(DrawingMutex());
  GdiObject* o = FindObject(h);
  if (!o) return 0;
  // With a null buffer the result is the size needed. Otherwise at most c bytes are written and
  // counted, so a short buffer gets a truncated structure, and a c of zero or less gives 0.
  auto copy = [&](const void* data, int size) {
    if (!pv) return size;
    const int n = c < size ? c : size;
    if (n <= 0) return 0;
    std::memcpy(pv, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto* pen = static_cast<Pen*>(o);
      // Reports the pen as stored, after MakePen's changes: a dashed pen created with width 5
      // reads back as PS_SOLID.
      LOGPEN lp{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color};
      return copy(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* brush = static_cast<Brush*>(o);
      LOGBRUSH lb{brush->style, brush->color, static_cast<ULONG_PTR>(brush->hatch)};
      return copy(&lb, sizeof lb);
    }
    case OBJ_FONT: return copy(&static_cast<Font*>(o)->log, sizeof(LOGFONTW));
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      // Monochrome rows are rounded up to whole 16-bit words: a width of 17 gives (32 / 16) * 2 =
      // 4 bytes. Other depths count four bytes per pixel.
      ds.dsBm.bmWidthBytes = b->bitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
      if (b->dib) {
        ds.dsBm.bmBits = b->bits;
        ds.dsBmih = b->header;
        // A DIB section gives the full DIBSECTION only when the buffer can hold it. With a smaller
        // c, including a size query with c of 0, it answers as a plain BITMAP, though bmBits is
        // still set.
        if (c >= static_cast<int>(sizeof(DIBSECTION))) return copy(&ds, sizeof ds);
      }
      return copy(&ds.dsBm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  DrawingLock lock(DrawingMutex());
  const int style = iStyle & PS_STYLE_MASK;
  if (style == PS_USERSTYLE || style > PS_ALTERNATE) OrvexUnsupported("CreatePen", "this pen style");
  return static_cast<HPEN>(Add(MakePen(iStyle, cWidth, color)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                         const DWORD* pstyle) {
  DrawingLock lock(DrawingMutex());
  if (!plbrush) return nullptr;
  const int style = static_cast<int>(iPenStyle) & PS_STYLE_MASK;
  if (style == PS_USERSTYLE || cStyle || pstyle) OrvexUnsupported("ExtCreatePen", "user styles");
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL)
    OrvexUnsupported("ExtCreatePen", "pens with a pattern brush");
  const bool geometric = (iPenStyle & PS_TYPE_MASK) == static_cast<DWORD>(PS_GEOMETRIC);
  // Cosmetic pens exist only at width 1.
  if (!geometric && cWidth != 1) return nullptr;
  auto pen = MakePen(plbrush->lbStyle == BS_NULL ? PS_NULL : style, static_cast<int>(cWidth),
                     plbrush->lbColor);
  pen->geometric = geometric;
  // Sets the style and type again because MakePen judges by width alone: it would make a geometric
  // PS_DASH pen of width 5 solid, and call one of width 1 not geometric.
  pen->style = plbrush->lbStyle == BS_NULL ? PS_NULL : style;
  pen->endCap = static_cast<int>(iPenStyle) & PS_ENDCAP_MASK;
  pen->join = static_cast<int>(iPenStyle) & PS_JOIN_MASK;
  return static_cast<HPEN>(Add(std::move(pen)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  DrawingLock lock(DrawingMutex());
  return static_cast<HBRUSH>(Add(MakeSolid(color)));
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
  DrawingLock lock(DrawingMutex());
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  auto brush = MakeSolid(color);
  brush->style = BS_HATCHED;
  brush->hatch = iHatch;
  return static_cast<HBRUSH>(Add(std::move(brush)));
}

// The brush gets its own copy of the pixels, so later drawing on the bitmap does not change it.
// The copy is ARGB32 and no longer shows the source depth, hence the separate monoPattern flag.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  DrawingLock lock(DrawingMutex());
  Bitmap* b = FindBitmap(hbm);
  if (!b) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->style = BS_PATTERN;
  brush->pattern = CopyBitmapSurface(hbm);
  brush->monoPattern = b->bitsPixel == 1;
  return static_cast<HBRUSH>(Add(std::move(brush)));
}

// The meaning of lbHatch depends on the style: a hatch index for BS_HATCHED, a bitmap handle for
// BS_PATTERN. BS_NULL creates nothing and returns the shared stock brush.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) return nullptr;
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    default: OrvexUnsupported("CreateBrushIndirect", "DIB pattern brushes");
  }
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  DrawingLock lock(DrawingMutex());
  if (!lplf) return nullptr;
  auto font = std::make_unique<Font>();
  font->log = *lplf;
  // The caller's array may fill all its characters without a terminator, so the last one is forced
  // to zero.
  font->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Add(std::move(font)));
}

HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic);
  lf.lfUnderline = static_cast<BYTE>(bUnderline);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
  // always ends in a zero. A null name leaves it empty.
  if (pszFaceName) std::wcsncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

BOOL WINAPI GdiFlush(void) { return TRUE; }
