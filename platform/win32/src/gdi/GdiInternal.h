#pragma once

// The drawing objects behind the handles, and what the drawing files share.
// Every drawing call holds the one drawing lock for its whole length: the
// objects are shared by the threads of the process, and drawing is short.

#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/Gdi.h"
#include "win32/SystemMetrics.h"

namespace orvex::gdi {

std::recursive_mutex& DrawingMutex();
using DrawingLock = std::lock_guard<std::recursive_mutex>;

// The type of icons in the handle table (no GDI object type).
constexpr DWORD kIconObject = 0x1000;

struct GdiObject {
  explicit GdiObject(DWORD t) : type(t) {}
  virtual ~GdiObject() = default;
  DWORD type;
  bool stock = false;
  // How many DCs have it selected; such an object is not deleted.
  int selections = 0;
};

struct Pen : GdiObject {
  Pen() : GdiObject(OBJ_PEN) {}
  int style = PS_SOLID;  // PS_STYLE_MASK part
  int width = 0;         // logical units; 0 and 1 draw one pixel
  bool geometric = false;
  int endCap = PS_ENDCAP_ROUND;
  int join = PS_JOIN_ROUND;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the DC's pen colour
};

struct Bitmap;

struct Brush : GdiObject {
  Brush() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // BS_PATTERN: a copy of the pixels, and whether they were monochrome.
  cairo_surface_t* pattern = nullptr;
  bool monoPattern = false;
  bool dcBrush = false;  // DC_BRUSH: the DC's brush colour
  ~Brush() override {
    if (pattern) cairo_surface_destroy(pattern);
  }
};

struct FontFace;

struct Font : GdiObject {
  Font() : GdiObject(OBJ_FONT) {}
  LOGFONTW log{};
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(OBJ_BITMAP) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  int bitsPixel = 32;                  // 1 or 32
  cairo_surface_t* surface = nullptr;  // ARGB32, top-down
  // A DIB section: the caller's view of the pixels.
  bool dib = false;
  bool bottomUp = false;  // bits kept apart from the surface, rows reversed
  BYTE* bits = nullptr;   // DIB bits (the surface's data when top-down)
  BITMAPINFOHEADER header{};
  // The DC it is selected into (a bitmap is in one DC at a time).
  HDC selectedInto = nullptr;

  // Bring the surface up to date with the DIB bits, and back.
  void PullBits();
  void PushBits();
};

struct Region : GdiObject {
  Region() : GdiObject(OBJ_REGION), region(cairo_region_create()) {}
  ~Region() override { cairo_region_destroy(region); }
  cairo_region_t* region;
};

// What SaveDC keeps.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int graphicsMode = GM_COMPATIBLE;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  POINT brushOrg{0, 0};
  POINT position{0, 0};
  // Device units; null: no clip region.
  cairo_region_t* clip = nullptr;
};

enum class DcKind { Memory, Surface, Display };

struct Dc : GdiObject {
  explicit Dc(DcKind k) : GdiObject(k == DcKind::Memory ? OBJ_MEMDC : OBJ_DC), kind(k) {}
  ~Dc() override;
  DcKind kind;
  DcState state;
  std::vector<DcState> saved;
  // Surface and display DCs.
  cairo_surface_t* surface = nullptr;
  POINT origin{0, 0};
  cairo_region_t* visible = nullptr;  // device units; null: the whole surface
  HWND window = nullptr;
};

// ---- The handle table

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// Destroys the object and forgets its handle.
void EraseObject(HGDIOBJ h);
GdiObject* FindObject(HGDIOBJ h);
template <typename T>
T* Find(HGDIOBJ h, DWORD type) {
  GdiObject* o = FindObject(h);
  return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline Pen* FindPen(HGDIOBJ h) { return Find<Pen>(h, OBJ_PEN); }
inline Brush* FindBrush(HGDIOBJ h) { return Find<Brush>(h, OBJ_BRUSH); }
inline Font* FindFont(HGDIOBJ h) { return Find<Font>(h, OBJ_FONT); }
inline Bitmap* FindBitmap(HGDIOBJ h) { return Find<Bitmap>(h, OBJ_BITMAP); }
inline Region* FindRegion(HGDIOBJ h) { return Find<Region>(h, OBJ_REGION); }
Dc* FindDc(HDC h);
// The 1x1 monochrome bitmap of a fresh memory DC.
HBITMAP StockBitmap();
// Selects a pen, brush, font or bitmap; the one it replaces, or null.
HGDIOBJ Select(Dc& dc, HDC hdc, HGDIOBJ h);
// Drops a DC's selections (before it is deleted).
void ReleaseSelections(Dc& dc);

std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bitsPixel);

// ---- Colours and pixels

inline uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
         (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromPixel(uint32_t p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
// A system colour index + 1 in place of a brush, as user32 takes it.
HBRUSH ResolveBrush(HBRUSH hbr);

// ---- Coordinates

void ToDevice(const DcState& s, double& x, double& y);
void ToLogical(const DcState& s, double& x, double& y);
POINT ToDevicePoint(const DcState& s, int x, int y);
// A logical rectangle in device units, normalised.
RECT ToDeviceRect(const DcState& s, const RECT& r);
// Device units per logical unit (absolute), for widths and font heights.
double ScaleX(const DcState& s);
double ScaleY(const DcState& s);

// ---- Drawing targets

// What a DC draws on for the length of one call: the surface, where device
// (0, 0) is on it, and the region it may touch, in surface pixels.
class Target {
 public:
  explicit Target(Dc& dc);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool Ok() const { return surface_ != nullptr; }
  cairo_surface_t* Surface() const { return surface_; }
  POINT Origin() const { return origin_; }
  const cairo_region_t* Clip() const { return clip_; }
  bool Mono() const { return mono_; }
  // A context on the surface clipped to Clip(), device units, no
  // anti-aliasing.
  cairo_t* Context();
  // Pixel access (surface coordinates); ContainsDevice checks the clip.
  bool ContainsDevice(int x, int y) const;
  uint32_t* Row(int y);
  int Width() const;
  int Height() const;
  void MarkDirty();

 private:
  Bitmap* bitmap_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  POINT origin_{0, 0};
  cairo_region_t* clip_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool mono_ = false;
  bool dirty_ = false;
};

// Fills a device rectangle with an opaque colour straight into the pixels of
// a memory DC's colour bitmap, within the DC's clip: the commonest drawing
// call, made without a drawing context (the same pixels as filling through
// one). False where it does not apply (other DCs, monochrome or bottom-up
// bitmaps); the caller then draws the usual way.
bool FillSolidDirect(Dc& dc, const RECT& deviceRect, COLORREF color);

// Runs `draw` with the DC's binary raster operation: straight onto the
// surface for R2_COPYPEN, otherwise onto a scratch surface whose drawn
// pixels are then combined with what is there. `draw` sets its own sources
// (opaque colours); the context is in device units.
template <typename Draw>
void PaintWithRop2(Dc& dc, Target& target, Draw draw);
void CombineRop2(Target& target, cairo_surface_t* scratch, int rop2, int x0, int y0);

uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);

// A pen's or brush's colour on the target (black or white on monochrome).
uint32_t OnTarget(const Target& t, COLORREF c);
void SetSourceColor(cairo_t* cr, uint32_t pixel);
// Sets the brush as the context's source; false for a hollow brush.
bool SetBrushSource(cairo_t* cr, Dc& dc, const Target& t, HBRUSH hbr);
COLORREF PenColor(const Dc& dc, const Pen& pen);

// ---- Fonts (Fonts.cpp)

struct TextMetricsPx {
  double ascent = 0, descent = 0;
};
// The DC's font as a Cairo scaled font for the DC's mapping (device pixels).
cairo_scaled_font_t* DeviceFont(Dc& dc);
void DeviceTextMetrics(Dc& dc, TEXTMETRICW& tm);
// Width in device pixels of a run of text.
double DeviceTextWidth(Dc& dc, const std::wstring& text);
// Draws a run at a device point (top-left of the cell), in the text colour,
// with the background when the mode is OPAQUE.
void DrawTextRun(Dc& dc, Target& target, double x, double y, const std::wstring& text,
                 const INT* dx, bool underlineAll);
std::string ToUtf8(const std::wstring& text);

template <typename Draw>
void PaintWithRop2(Dc& dc, Target& target, Draw draw) {
  const int rop2 = dc.state.rop2;
  if (rop2 == R2_NOP) return;
  if (rop2 == R2_COPYPEN) {
    cairo_t* cr = target.Context();
    draw(cr);
    target.MarkDirty();
    return;
  }
  cairo_rectangle_int_t box;
  cairo_region_get_extents(target.Clip(), &box);
  if (box.width <= 0 || box.height <= 0) return;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, target.Origin().x - box.x, target.Origin().y - box.y);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scratch);
  CombineRop2(target, scratch, rop2, box.x, box.y);
  cairo_surface_destroy(scratch);
  target.MarkDirty();
}

}  // namespace orvex::gdi
