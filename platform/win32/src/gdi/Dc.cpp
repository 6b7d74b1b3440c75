// Device contexts: creation, saved states, modes, mapping, clipping, regions,
// and the drawing target of a call.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "gdi/GdiInternal.h"
#include "gdi/GdiSurface.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

namespace {

// Stands for "no limit" where a clip region must be made from nothing.
constexpr int kHuge = 1 << 28;

// Gives a new DC its default pen, brush and font, and a memory DC its stock bitmap. Select takes
// the handle as well, so the DC must already be in the object table.
void InitDefaults(HDC hdc, Dc& dc) {
  Select(dc, hdc, GetStockObject(BLACK_PEN));
  Select(dc, hdc, GetStockObject(WHITE_BRUSH));
  Select(dc, hdc, GetStockObject(SYSTEM_FONT));
  if (dc.kind == DcKind::Memory) Select(dc, hdc, StockBitmap());
}

cairo_region_t* CopyRegion(const cairo_region_t* r) { return r ? cairo_region_copy(r) : nullptr; }

// Takes ownership of `clip` and frees the region held before, so `clip` must not be that same
// region. Null means that no clip region is set, which is not the same as an empty one, where
// nothing can be drawn.
void SetClip(DcState& s, cairo_region_t* clip) {
  if (s.clip) cairo_region_destroy(s.clip);
  s.clip = clip;
}

// Null and empty both count as NULLREGION. One rectangle is SIMPLEREGION, and an L shape, which
// needs two, is COMPLEXREGION.
int RegionType(const cairo_region_t* r) {
  if (!r || cairo_region_is_empty(r)) return NULLREGION;
  return cairo_region_num_rectangles(r) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// What the DC can touch, in device units, before its own clip region.
cairo_region_t* DeviceBounds(Dc& dc) {
  if (dc.kind == DcKind::Memory) {
    Bitmap* b = FindBitmap(dc.state.bitmap);
    // A memory DC without a bitmap gets an empty rectangle, so nothing can be touched.
    cairo_rectangle_int_t r{0, 0, b ? b->width : 0, b ? b->height : 0};
    return cairo_region_create_rectangle(&r);
  }
  if (dc.visible) return cairo_region_copy(dc.visible);
  // Device units are surface pixels less the origin. With origin (10, 20) on a 100 by 50 surface,
  // the bounds run from -10 to 90 across and from -20 to 30 down.
  cairo_rectangle_int_t r{-dc.origin.x, -dc.origin.y, cairo_image_surface_get_width(dc.surface),
                          cairo_image_surface_get_height(dc.surface)};
  return cairo_region_create_rectangle(&r);
}

// The effective region in device units.
cairo_region_t* EffectiveClip(Dc& dc) {
  // DeviceBounds returns a new region, so it can be cut down in place; the caller of this function
  // must destroy it.
  cairo_region_t* r = DeviceBounds(dc);
  if (dc.state.clip) cairo_region_intersect(r, dc.state.clip);
  return r;
}

void FixedExtents(DcState& s) {
  // Logical units per inch over device pixels per inch (96), y upwards.
  double perInch = 0;
  switch (s.mapMode) {
    case MM_LOMETRIC:
      perInch = 254;
      break;
    case MM_HIMETRIC:
      perInch = 2540;
      break;
    case MM_LOENGLISH:
      perInch = 100;
      break;
    case MM_HIENGLISH:
      perInch = 1000;
      break;
    case MM_TWIPS:
      perInch = 1440;
      break;
    default:
      return;
  }
  // In MM_LOMETRIC, 254 units make an inch and so cover 96 pixels. The negative viewport height
  // turns y upwards: logical y = 254 lands at device y = -96.
  s.windowExt = SIZE{static_cast<LONG>(perInch), static_cast<LONG>(perInch)};
  s.viewportExt = SIZE{96, -96};
}

// Makes both axes use the smaller of the two scales by shrinking the viewport extent. Window 100
// by 100 with viewport 200 by 100 has scales 2 and 1, so the viewport becomes 100 by 100. The
// signs are kept, so a flipped axis stays flipped. Modes other than MM_ISOTROPIC are left alone.
void AdjustIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC || !s.windowExt.cx || !s.windowExt.cy) return;
  const double sx = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
  const double sy = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
  const double scale = std::min(sx, sy);
  auto sign = [](LONG v) { return v < 0 ? -1.0 : 1.0; };
  s.viewportExt.cx =
      static_cast<LONG>(std::lround(sign(s.viewportExt.cx) * std::abs(s.windowExt.cx) * scale));
  s.viewportExt.cy =
      static_cast<LONG>(std::lround(sign(s.viewportExt.cy) * std::abs(s.windowExt.cy) * scale));
}

// The object table takes ownership first, because InitDefaults needs the handle; `raw` stays
// usable since the table now holds the same object.
HDC NewDc(std::unique_ptr<Dc> dc) {
  Dc* raw = dc.get();
  HDC h = static_cast<HDC>(AddObject(std::move(dc)));
  InitDefaults(h, *raw);
  return h;
}

}  // namespace

// Frees the clip regions of the current and the saved states, which DcState does not free by
// itself. The selection counts of pens, brushes and the like are not touched here; DeleteDC
// releases those beforehand.
Dc::~Dc() {
  for (DcState& s : saved) SetClip(s, nullptr);
  SetClip(state, nullptr);
  if (visible) cairo_region_destroy(visible);
  if (surface) cairo_surface_destroy(surface);
}

// ---- Coordinates

void ToDevice(const DcState& s, double& x, double& y) {
  // Multiplies before dividing, in double, so no fraction is lost early. With window origin 10,
  // extents 96 over 254 and viewport origin 5, x = 264 gives 254 * 96 / 254 + 5 = 101.
  x = (x - s.windowOrg.x) * s.viewportExt.cx / s.windowExt.cx + s.viewportOrg.x;
  y = (y - s.windowOrg.y) * s.viewportExt.cy / s.windowExt.cy + s.viewportOrg.y;
}

// The inverse of ToDevice, dividing by the viewport extents instead of the window extents.
void ToLogical(const DcState& s, double& x, double& y) {
  x = (x - s.viewportOrg.x) * s.windowExt.cx / s.viewportExt.cx + s.windowOrg.x;
  y = (y - s.viewportOrg.y) * s.windowExt.cy / s.viewportExt.cy + s.windowOrg.y;
}

POINT ToDevicePoint(const DcState& s, int x, int y) {
  double dx = x, dy = y;
  ToDevice(s, dx, dy);
  // Rounds to the nearest pixel, with halves going away from zero.
  return POINT{static_cast<LONG>(std::lround(dx)), static_cast<LONG>(std::lround(dy))};
}

RECT ToDeviceRect(const DcState& s, const RECT& r) {
  POINT a = ToDevicePoint(s, r.left, r.top);
  POINT b = ToDevicePoint(s, r.right, r.bottom);
  // The corners are sorted again because a negative extent swaps them: in MM_LOMETRIC, top 0 and
  // bottom 254 map to 0 and -96, which becomes top -96 and bottom 0.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Device pixels per logical unit without the sign, for lengths rather than positions: 96 / 254,
// about 0.38, in MM_LOMETRIC.
double ScaleX(const DcState& s) {
  return std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
}
double ScaleY(const DcState& s) {
  return std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
}

// ---- Targets

Target::Target(Dc& dc) {
  if (dc.kind == DcKind::Memory) {
    bitmap_ = FindBitmap(dc.state.bitmap);
    // No surface is set in this case, and the destructor has nothing to finish.
    if (!bitmap_) return;
    // Drawing must start from what the caller last wrote into a bottom-up DIB section.
    bitmap_->PullBits();
    surface_ = bitmap_->surface;
    mono_ = bitmap_->bitsPixel == 1;
  } else {
    surface_ = dc.surface;
    origin_ = dc.origin;
  }
  cairo_region_t* clip = EffectiveClip(dc);
  // The clip comes in device units and is moved by the origin to surface pixels. Cutting it to the
  // surface afterwards keeps a visible region that reaches past the edge from leading to pixels
  // that do not exist.
  cairo_region_translate(clip, origin_.x, origin_.y);
  cairo_rectangle_int_t whole{0, 0, cairo_image_surface_get_width(surface_),
                              cairo_image_surface_get_height(surface_)};
  cairo_region_intersect_rectangle(clip, &whole);
  clip_ = clip;
  cairo_surface_flush(surface_);
}

Target::~Target() {
  // The context goes first, so cairo has finished with the surface before its pixels are touched
  // directly.
  if (cr_) cairo_destroy(cr_);
  if (clip_) cairo_region_destroy(clip_);
  if (!surface_) return;
  if (dirty_) cairo_surface_mark_dirty(surface_);
  if (mono_ && dirty_) {
    // A monochrome bitmap holds black and white only.
    cairo_surface_flush(surface_);
    for (int y = 0; y < Height(); ++y) {
      uint32_t* row = Row(y);
      for (int x = 0; x < Width(); ++x) {
        const uint32_t p = row[x];
        // The weights add up to 100, so a grey keeps its value: 127 turns black and 128 turns
        // white.
        const int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        row[x] = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
    cairo_surface_mark_dirty(surface_);
  }
  // Comes last, so that the DIB section's buffer receives the finished pixels.
  if (bitmap_ && dirty_) bitmap_->PushBits();
}

// Returns one context for the Target's whole life, in device units and clipped. Each later call
// drops the caller's changes to the graphics state by restoring the state saved at the end of the
// first call and saving it again for the next time.
cairo_t* Target::Context() {
  if (cr_) {
    cairo_restore(cr_);
    cairo_save(cr_);
    return cr_;
  }
  cr_ = cairo_create(surface_);
  // The rectangles are in surface pixels, so they are added before the translation below. With an
  // empty region the path is empty, and cairo_clip then shuts out all drawing.
  const int n = cairo_region_num_rectangles(clip_);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip_, i, &r);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr_);
  cairo_translate(cr_, origin_.x, origin_.y);
  // Pixels are either painted or not, without blended edges.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_save(cr_);
  return cr_;
}

bool Target::ContainsDevice(int x, int y) const {
  return cairo_region_contains_point(clip_, x + origin_.x, y + origin_.y);
}

// Here y counts surface rows from the top. Neither the origin nor the clip is applied, so a caller
// starting from device units must add the origin and check the clip itself.
uint32_t* Target::Row(int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                     static_cast<ptrdiff_t>(y) *
                                         cairo_image_surface_get_stride(surface_));
}

int Target::Width() const { return cairo_image_surface_get_width(surface_); }
int Target::Height() const { return cairo_image_surface_get_height(surface_); }
void Target::MarkDirty() { dirty_ = true; }

// Fills a rectangle, given in device units, by writing pixels straight into a memory DC's bitmap.
// False means it was not handled and nothing was drawn, so the caller must fill it another way;
// true also covers a rectangle that lies wholly outside the bitmap.
bool FillSolidDirect(Dc& dc, const RECT& r, COLORREF color) {
  if (dc.kind != DcKind::Memory) return false;
  Bitmap* b = FindBitmap(dc.state.bitmap);
  // Monochrome bitmaps need the black and white step, and bottom-up DIB sections need their second
  // buffer kept in step. Target does both, so they are left to it.
  if (!b || !b->surface || b->bitsPixel != 32 || (b->dib && b->bottomUp)) return false;
  const RECT box{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0),
                 std::min<LONG>(r.right, b->width), std::min<LONG>(r.bottom, b->height)};
  if (box.right <= box.left || box.bottom <= box.top) return true;
  const uint32_t pixel = ToPixel(color);
  cairo_surface_flush(b->surface);
  unsigned char* data = cairo_image_surface_get_data(b->surface);
  const int stride = cairo_image_surface_get_stride(b->surface);
  // Fills the part of a rectangle that lies inside `box`; clip rectangles may reach beyond it.
  auto fill = [&](LONG left, LONG top, LONG right, LONG bottom) {
    left = std::max(left, box.left), top = std::max(top, box.top);
    right = std::min(right, box.right), bottom = std::min(bottom, box.bottom);
    for (LONG y = top; y < bottom; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      // The max keeps the range from running backwards when a clip rectangle misses the box: with
      // box 0 to 10 and clip 20 to 30, left is 20 and right is 10, so the range is 20 to 20 and
      // nothing is written.
      std::fill(row + left, row + std::max(left, right), pixel);
    }
  };
  if (!dc.state.clip) {
    fill(box.left, box.top, box.right, box.bottom);
  } else {
    // The rectangles of a cairo region do not overlap, so no pixel is filled twice.
    const int n = cairo_region_num_rectangles(dc.state.clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t c;
      cairo_region_get_rectangle(dc.state.clip, i, &c);
      fill(c.x, c.y, c.x + c.width, c.y + c.height);
    }
  }
  // The box encloses every rectangle filled above, so one call covers them.
  cairo_surface_mark_dirty_rectangle(b->surface, box.left, box.top, box.right - box.left,
                                     box.bottom - box.top);
  return true;
}

// ---- The seam for windows and GDI+

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const cairo_region_t* visible,
                    HWND window) {
  DrawingLock lock(DrawingMutex());
  if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    OrvexUnsupported("orvex::gdi::CreateSurfaceDC", "a surface that is not an ARGB32 image");
  auto dc = std::make_unique<Dc>(DcKind::Surface);
  // The DC holds its own reference, so the caller may drop its surface while the DC lives. The
  // visible region is copied for the same reason.
  dc->surface = cairo_surface_reference(surface);
  dc->origin = origin;
  dc->visible = CopyRegion(visible);
  dc->window = window;
  return NewDc(std::move(dc));
}

// Moves an existing DC to another place on the same surface. A null `visible` lets it reach the
// whole surface. The DC's own clip region is kept in device units, so it moves along with the
// origin.
void SetSurfaceDCPlacement(HDC hdc, POINT origin, const cairo_region_t* visible) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || dc->kind == DcKind::Memory) return;
  dc->origin = origin;
  if (dc->visible) cairo_region_destroy(dc->visible);
  dc->visible = CopyRegion(visible);
}

HWND WindowOfDC(HDC hdc) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  return dc ? dc->window : nullptr;
}

// Gives direct access to a DC's surface and holds the drawing mutex from here until the
// destructor. The early returns keep it locked too, because the destructor unlocks in every case.
SurfaceLock::SurfaceLock(HDC hdc) : hdc_(hdc) {
  DrawingMutex().lock();
  Dc* dc = FindDc(hdc);
  if (!dc) return;
  // Borrows Target for its PullBits and its clip calculation. The probe is never marked dirty, so
  // its end writes nothing back; it frees its region, which is why the clip is copied.
  Target probe(*dc);
  if (!probe.Ok()) return;
  surface_ = probe.Surface();
  origin_ = probe.Origin();
  clip_ = cairo_region_copy(probe.Clip());
  const DcState& s = dc->state;
  const double sx = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
  const double sy = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
  // Folds the logical to device mapping and the surface origin into one matrix. With scale 2,
  // window origin 10, viewport origin 5 and surface origin 100, the offset is 5 - 20 + 100 = 85,
  // so logical x = 10 lands on pixel 105.
  cairo_matrix_init(&matrix_, sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx + origin_.x,
                    s.viewportOrg.y - s.windowOrg.y * sy + origin_.y);
}

// Assumes the surface was drawn on and writes a memory DC's bitmap back to its DIB buffer. The
// mutex is released last, after the shared pixels are complete.
SurfaceLock::~SurfaceLock() {
  if (surface_) {
    cairo_surface_flush(surface_);
    cairo_surface_mark_dirty(surface_);
    if (Dc* dc = FindDc(hdc_); dc && dc->kind == DcKind::Memory) {
      if (Bitmap* b = FindBitmap(dc->state.bitmap)) b->PushBits();
    }
  }
  if (clip_) cairo_region_destroy(clip_);
  DrawingMutex().unlock();
}

}  // namespace orvex::gdi

using namespace orvex::gdi;

// ---- DCs

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  DrawingLock lock(DrawingMutex());
  // The given DC is only checked for being valid; the new one takes no settings from it. Null is
  // accepted.
  if (hdc && !FindDc(hdc)) return nullptr;
  return NewDc(std::make_unique<Dc>(DcKind::Memory));
}

HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const void* pdm) {
  DrawingLock lock(DrawingMutex());
  if (!pwszDriver || std::wcscmp(pwszDriver, L"DISPLAY") != 0 || pwszDevice || pszPort || pdm)
    OrvexUnsupported("CreateDCW", "devices other than the display");
  auto dc = std::make_unique<Dc>(DcKind::Display);
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  dc->surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                 GetSystemMetrics(SM_CYVIRTUALSCREEN));
  // Makes the virtual screen's top left corner pixel (0, 0). With a monitor to the left of the
  // main one and left = -1920, the origin is 1920 and device x = -1920 falls on pixel 0.
  dc->origin = POINT{-left, -top};
  return NewDc(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Must come before the erase, which destroys the Dc; its destructor does not release the
  // selected objects.
  ReleaseSelections(*dc);
  EraseObject(hdc);
  return TRUE;
}

HWND WINAPI WindowFromDC(HDC hDC) { return WindowOfDC(hDC); }

// Pushes a copy of the current state and returns the new depth, so the first save returns 1.
// RestoreDC takes that number.
int WINAPI SaveDC(HDC hdc) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  DcState copy = dc->state;
  // The plain copy shares the region pointer. Each state frees its own clip, so the saved one
  // needs its own copy.
  copy.clip = CopyRegion(dc->state.clip);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(copy.pen), static_cast<HGDIOBJ>(copy.brush),
                    static_cast<HGDIOBJ>(copy.font), static_cast<HGDIOBJ>(copy.bitmap)}) {
    // A saved state counts as one more selection of each object, so they remain in use even after
    // others are selected into the DC.
    if (GdiObject* o = FindObject(h)) ++o->selections;
  }
  dc->saved.push_back(copy);
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  const int count = static_cast<int>(dc->saved.size());
  // Negative numbers count back from the latest save: with 3 saved states, -1 gives level 3 and -2
  // gives level 2. Zero is below 1 and fails.
  const int level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > count) return FALSE;
  // States above the wanted level are dropped, giving back the selections and the clip region that
  // SaveDC took for them.
  while (static_cast<int>(dc->saved.size()) > level) {
    DcState& s = dc->saved.back();
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(s.pen), static_cast<HGDIOBJ>(s.brush),
                      static_cast<HGDIOBJ>(s.font), static_cast<HGDIOBJ>(s.bitmap)}) {
      if (GdiObject* o = FindObject(h)) --o->selections;
    }
    SetClip(s, nullptr);
    dc->saved.pop_back();
  }
  // The saved clip pointer moves into `restored` and from there into the DC's state, so it is not
  // freed here. The restored level itself is popped as well and cannot be restored twice.
  DcState restored = dc->saved.back();
  dc->saved.pop_back();
  // Select the saved objects through the usual path, then drop the saved
  // references.
  Select(*dc, hdc, restored.pen);
  Select(*dc, hdc, restored.brush);
  Select(*dc, hdc, restored.font);
  // Only memory DCs draw on a selected bitmap.
  if (dc->kind == DcKind::Memory) Select(*dc, hdc, restored.bitmap);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(restored.pen), static_cast<HGDIOBJ>(restored.brush),
                    static_cast<HGDIOBJ>(restored.font), static_cast<HGDIOBJ>(restored.bitmap)}) {
    if (GdiObject* o = FindObject(h)) --o->selections;
  }
  // The current clip must be freed before the assignment below overwrites its pointer.
  SetClip(dc->state, nullptr);
  dc->state = restored;
  return TRUE;
}

// Answers for the primary screen whatever the DC; only the bit depth depends on a memory DC's
// bitmap. Unknown indexes give 0, as does an unknown DC.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  int bits = 32;
  if (dc->kind == DcKind::Memory) {
    if (Bitmap* b = FindBitmap(dc->state.bitmap)) bits = b->bitsPixel;
  }
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Millimetres at 96 dots per inch: a width of 1920 gives 1920 * 25.4 / 96 = 508.
      return static_cast<int>(std::lround(width * 25.4 / 96));
    case VERTSIZE:
      return static_cast<int>(std::lround(height * 25.4 / 96));
    case HORZRES:
    case DESKTOPHORZRES:
      return width;
    case VERTRES:
    case DESKTOPVERTRES:
      return height;
    case BITSPIXEL:
      return bits;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case NUMFONTS:
      return 0;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the 36 by 36 pixel aspect: the root of 2592 is about 50.9, rounded to 51.
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    case VREFRESH:
      return 60;
    case SHADEBLENDCAPS:
      return 0;
    default:
      return 0;
  }
}

// ---- Colours and modes

namespace {

// Runs `fn` on the DC's state under the drawing lock and returns its result, or `failure` when the
// handle is unknown. It serves getters and setters alike. T comes from `failure`, and the result
// of `fn` is converted to it.
template <typename T, typename Fn>
T SetField(HDC hdc, T failure, Fn fn) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return failure;
  return fn(dc->state);
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  // Returns the colour that was set before. Masking off the top byte keeps a stored colour from
  // ever equalling CLR_INVALID, which is left to mean failure.
  return SetField(hdc, CLR_INVALID,
                  [&](DcState& s) { return std::exchange(s.textColor, color & 0xFFFFFF); });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
  return SetField(hdc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return SetField(hdc, CLR_INVALID,
                  [&](DcState& s) { return std::exchange(s.bkColor, color & 0xFFFFFF); });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
  return SetField(hdc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
int WINAPI SetBkMode(HDC hdc, int mode) {
  // A mode that is not accepted returns 0, the same as an unknown DC, and changes nothing.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SetField(hdc, 0, [&](DcState& s) { return std::exchange(s.bkMode, mode); });
}
int WINAPI GetBkMode(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.bkMode; });
}
int WINAPI SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return SetField(hdc, 0, [&](DcState& s) { return std::exchange(s.rop2, rop2); });
}
int WINAPI GetROP2(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.rop2; });
}
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return SetField(hdc, 0, [&](DcState& s) { return std::exchange(s.polyFillMode, mode); });
}
int WINAPI GetPolyFillMode(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.polyFillMode; });
}
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return SetField(hdc, 0, [&](DcState& s) { return std::exchange(s.stretchMode, mode); });
}
int WINAPI GetStretchBltMode(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.stretchMode; });
}
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  // The flags are stored unchecked; GDI_ERROR marks an unknown DC because 0 is a valid alignment.
  return SetField(hdc, GDI_ERROR, [&](DcState& s) { return std::exchange(s.textAlign, align); });
}
UINT WINAPI GetTextAlign(HDC hdc) {
  return SetField(hdc, GDI_ERROR, [](DcState& s) { return s.textAlign; });
}
int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
  if (iMode != GM_COMPATIBLE) OrvexUnsupported("SetGraphicsMode", "GM_ADVANCED (world transforms)");
  return SetField(hdc, 0, [&](DcState& s) { return std::exchange(s.graphicsMode, iMode); });
}
int WINAPI GetGraphicsMode(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.graphicsMode; });
}
COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color) {
  // With 24 bits of colour each one can be shown exactly, so the colour itself is the answer and
  // the DC is only checked.
  return SetField(hdc, CLR_INVALID, [&](DcState&) { return color & 0xFFFFFF; });
}
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
  return SetField(hdc, CLR_INVALID,
                  [&](DcState& s) { return std::exchange(s.dcBrushColor, color & 0xFFFFFF); });
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
  return SetField(hdc, CLR_INVALID,
                  [&](DcState& s) { return std::exchange(s.dcPenColor, color & 0xFFFFFF); });
}
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    // The old origin is handed out before it is overwritten.
    if (lppt) *lppt = s.brushOrg;
    s.brushOrg = POINT{x, y};
    return TRUE;
  });
}
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    if (lppt) *lppt = s.brushOrg;
    return TRUE;
  });
}

// ---- Mapping

int WINAPI SetMapMode(HDC hdc, int iMode) {
  if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  return SetField(hdc, 0, [&](DcState& s) {
    const int old = s.mapMode;
    s.mapMode = iMode;
    if (iMode == MM_TEXT) {
      s.windowExt = SIZE{1, 1};
      s.viewportExt = SIZE{1, 1};
    } else if (iMode != MM_ISOTROPIC && iMode != MM_ANISOTROPIC) {
      FixedExtents(s);
    } else {
      // Both free modes start from the extents of the mode before; only MM_ISOTROPIC evens them
      // out at once.
      AdjustIsotropic(s);
    }
    return old;
  });
}
int WINAPI GetMapMode(HDC hdc) {
  return SetField(hdc, 0, [](DcState& s) { return s.mapMode; });
}

// Makes a function that reports the old origin through lppt, if given, and then runs `assign`.
// Because the report comes first, the offset functions also hand out the value from before the
// move.
#define ORVEX_POINT_FIELD(Name, field, assign)            \
  BOOL WINAPI Name(HDC hdc, int x, int y, LPPOINT lppt) { \
    return SetField(hdc, FALSE, [&](DcState& s) {         \
      if (lppt) *lppt = s.field;                          \
      assign;                                             \
      return TRUE;                                        \
    });                                                   \
  }
// The outer parentheses keep the commas inside each assignment from being read as further macro
// arguments.
ORVEX_POINT_FIELD(SetWindowOrgEx, windowOrg, (s.windowOrg = POINT{x, y}))
ORVEX_POINT_FIELD(OffsetWindowOrgEx, windowOrg, (s.windowOrg.x += x, s.windowOrg.y += y))
ORVEX_POINT_FIELD(SetViewportOrgEx, viewportOrg, (s.viewportOrg = POINT{x, y}))
ORVEX_POINT_FIELD(OffsetViewportOrgEx, viewportOrg, (s.viewportOrg.x += x, s.viewportOrg.y += y))
#undef ORVEX_POINT_FIELD

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  return SetField(hdc, FALSE,
                  [&](DcState& s) { return lppoint ? (*lppoint = s.windowOrg, TRUE) : FALSE; });
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  return SetField(hdc, FALSE,
                  [&](DcState& s) { return lppoint ? (*lppoint = s.viewportOrg, TRUE) : FALSE; });
}
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    if (lpsz) *lpsz = s.windowExt;
    // The fixed modes own their extents: the call succeeds and reports them but changes nothing.
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return TRUE;
    // Refused because the coordinate conversions divide by the extents.
    if (x == 0 || y == 0) return FALSE;
    s.windowExt = SIZE{x, y};
    // In MM_ISOTROPIC this changes the viewport extent, so the order of calls matters. Starting
    // from 1 by 1 extents, window 200 by 100 and then viewport 200 by 100 keeps 200 by 100; the
    // other way round, the viewport shrinks first to 100 by 100 and then to 100 by 50.
    AdjustIsotropic(s);
    return TRUE;
  });
}
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
  return SetField(hdc, FALSE,
                  [&](DcState& s) { return lpsize ? (*lpsize = s.windowExt, TRUE) : FALSE; });
}
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    if (lpsz) *lpsz = s.viewportExt;
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    s.viewportExt = SIZE{x, y};
    AdjustIsotropic(s);
    return TRUE;
  });
}
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
  return SetField(hdc, FALSE,
                  [&](DcState& s) { return lpsize ? (*lpsize = s.viewportExt, TRUE) : FALSE; });
}
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    // Converts the points in place.
    for (int i = 0; i < c; ++i) lppt[i] = ToDevicePoint(s, lppt[i].x, lppt[i].y);
    return TRUE;
  });
}
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  return SetField(hdc, FALSE, [&](DcState& s) {
    for (int i = 0; i < c; ++i) {
      double x = lppt[i].x, y = lppt[i].y;
      ToLogical(s, x, y);
      // Rounding means a trip through LPtoDP and back need not return the same point where several
      // logical units share a pixel.
      lppt[i] = POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    return TRUE;
  });
}

// ---- Regions

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
  DrawingLock lock(DrawingMutex());
  auto region = std::make_unique<Region>();
  // A new Region already holds a cairo region, which must be freed before it is replaced.
  cairo_region_destroy(region->region);
  // Corners may come in either order: (10, 20) and (0, 5) give x 0, y 5, width 10, height 15. The
  // right and bottom edges are outside the region.
  cairo_rectangle_int_t r{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  region->region = cairo_region_create_rectangle(&r);
  return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) return nullptr;
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

// Replaces the shape but keeps the handle, so holders of the region see the new rectangle.
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  DrawingLock lock(DrawingMutex());
  Region* region = FindRegion(hrgn);
  if (!region) return FALSE;
  cairo_region_destroy(region->region);
  cairo_rectangle_int_t r{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                          std::abs(bottom - top)};
  region->region = cairo_region_create_rectangle(&r);
  return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  DrawingLock lock(DrawingMutex());
  Region* dst = FindRegion(hrgnDst);
  Region* a = FindRegion(hrgnSrc1);
  Region* b = FindRegion(hrgnSrc2);
  // RGN_COPY uses only the first source, so the second may then be missing.
  if (!dst || !a || (iMode != RGN_COPY && !b)) return ERROR;
  // Works on a copy, so the destination may be one of the sources, and an unknown mode leaves it
  // unchanged.
  cairo_region_t* result = cairo_region_copy(a->region);
  switch (iMode) {
    case RGN_AND:
      cairo_region_intersect(result, b->region);
      break;
    case RGN_OR:
      cairo_region_union(result, b->region);
      break;
    case RGN_XOR:
      cairo_region_xor(result, b->region);
      break;
    case RGN_DIFF:
      // Order matters in this mode: what remains is the first source without the second.
      cairo_region_subtract(result, b->region);
      break;
    case RGN_COPY:
      break;
    default:
      cairo_region_destroy(result);
      return ERROR;
  }
  cairo_region_destroy(dst->region);
  dst->region = result;
  return RegionType(result);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
  DrawingLock lock(DrawingMutex());
  Region* region = FindRegion(hrgn);
  if (!region) return ERROR;
  cairo_region_translate(region->region, x, y);
  return RegionType(region->region);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  DrawingLock lock(DrawingMutex());
  Region* region = FindRegion(hrgn);
  if (!region || !lprc) return ERROR;
  cairo_rectangle_int_t r;
  cairo_region_get_extents(region->region, &r);
  *lprc = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  return RegionType(region->region);
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  DrawingLock lock(DrawingMutex());
  Region* region = FindRegion(hrgn);
  return region && cairo_region_contains_point(region->region, x, y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
  DrawingLock lock(DrawingMutex());
  Region* region = FindRegion(hrgn);
  if (!region || !lprect) return FALSE;
  cairo_rectangle_int_t r{
      std::min(lprect->left, lprect->right), std::min(lprect->top, lprect->bottom),
      std::abs(lprect->right - lprect->left), std::abs(lprect->bottom - lprect->top)};
  // Partial overlap is enough; the rectangle need not lie wholly inside.
  return cairo_region_contains_rectangle(region->region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  DrawingLock lock(DrawingMutex());
  Region* a = FindRegion(hrgn1);
  Region* b = FindRegion(hrgn2);
  // Two unknown handles are not equal: both regions must exist.
  return a && b && cairo_region_equal(a->region, b->region);
}

// ---- Clipping

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

// Combines a region with the DC's clip region. The region is taken in device units and copied, so
// the caller may change or delete its own afterwards. The result describes what can really be
// drawn on, not just the clip region.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return ERROR;
  Region* region = FindRegion(hrgn);
  if (hrgn && !region) return ERROR;
  DcState& s = dc->state;
  if (mode == RGN_COPY) {
    // A null handle removes the clip region, leaving only the device bounds.
    SetClip(s, region ? cairo_region_copy(region->region) : nullptr);
  } else {
    if (!region) return ERROR;
    cairo_region_t* current = s.clip ? cairo_region_copy(s.clip) : nullptr;
    if (!current) {
      // With no clip set, the other modes start from a rectangle reaching 2^28 each way, which
      // stands for everything. Its width of 2^29 still fits an int.
      cairo_rectangle_int_t all{-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
      current = cairo_region_create_rectangle(&all);
    }
    switch (mode) {
      case RGN_AND:
        cairo_region_intersect(current, region->region);
        break;
      case RGN_OR:
        cairo_region_union(current, region->region);
        break;
      case RGN_XOR:
        cairo_region_xor(current, region->region);
        break;
      case RGN_DIFF:
        cairo_region_subtract(current, region->region);
        break;
      default:
        // Only the working copy is dropped, so the DC keeps its old clip after an unknown mode.
        cairo_region_destroy(current);
        return ERROR;
    }
    SetClip(s, current);
  }
  cairo_region_t* effective = EffectiveClip(*dc);
  const int type = RegionType(effective);
  cairo_region_destroy(effective);
  return type;
}

namespace {

// The shared part of ExcludeClipRect and IntersectClipRect. Unlike the region calls, it takes
// logical units and maps them to device units first.
int ClipRect(HDC hdc, int left, int top, int right, int bottom, bool exclude) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return ERROR;
  DcState& s = dc->state;
  RECT d = ToDeviceRect(s, RECT{left, top, right, bottom});
  cairo_rectangle_int_t r{d.left, d.top, d.right - d.left, d.bottom - d.top};
  if (!s.clip) {
    if (exclude) {
      // Taking a piece out needs something to take it from, so a missing clip starts as the huge
      // rectangle.
      cairo_rectangle_int_t all{-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
      s.clip = cairo_region_create_rectangle(&all);
    } else {
      // The intersection below then meets the same rectangle and changes nothing.
      s.clip = cairo_region_create_rectangle(&r);
    }
  }
  if (exclude)
    cairo_region_subtract_rectangle(s.clip, &r);
  else
    cairo_region_intersect_rectangle(s.clip, &r);
  cairo_region_t* effective = EffectiveClip(*dc);
  const int type = RegionType(effective);
  cairo_region_destroy(effective);
  return type;
}

}  // namespace

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipRect(hdc, left, top, right, bottom, true);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipRect(hdc, left, top, right, bottom, false);
}

int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (dc->state.clip) {
    // An offset is a distance, so it is scaled without the origins, but the sign counts: in
    // MM_LOMETRIC, y = 254 moves the clip by -96 pixels. Without a clip region there is nothing to
    // move.
    const double sx = static_cast<double>(dc->state.viewportExt.cx) / dc->state.windowExt.cx;
    const double sy = static_cast<double>(dc->state.viewportExt.cy) / dc->state.windowExt.cy;
    cairo_region_translate(dc->state.clip, static_cast<int>(std::lround(x * sx)),
                           static_cast<int>(std::lround(y * sy)));
  }
  cairo_region_t* effective = EffectiveClip(*dc);
  const int type = RegionType(effective);
  cairo_region_destroy(effective);
  return type;
}

// Returns the bounding box of the drawable area in logical units, together with the kind of region
// it encloses.
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || !lprect) return ERROR;
  cairo_region_t* effective = EffectiveClip(*dc);
  cairo_rectangle_int_t r;
  cairo_region_get_extents(effective, &r);
  const int type = RegionType(effective);
  cairo_region_destroy(effective);
  double x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
  ToLogical(dc->state, x1, y1);
  ToLogical(dc->state, x2, y2);
  *lprect = RECT{static_cast<LONG>(std::lround(std::min(x1, x2))),
                 static_cast<LONG>(std::lround(std::min(y1, y2))),
                 static_cast<LONG>(std::lround(std::max(x1, x2))),
                 static_cast<LONG>(std::lround(std::max(y1, y2)))};
  return type;
}

// Copies the DC's own clip region, in device units, into an existing region. It returns 1 when
// there is one, 0 when none is set, leaving hrgn untouched, and -1 for a bad handle. The visible
// region and the surface edges play no part.
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  Region* region = FindRegion(hrgn);
  if (!dc || !region) return -1;
  if (!dc->state.clip) return 0;
  cairo_region_destroy(region->region);
  region->region = cairo_region_copy(dc->state.clip);
  return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // The point is mapped to device units first, because the effective clip is kept in them.
  POINT p = ToDevicePoint(dc->state, x, y);
  cairo_region_t* effective = EffectiveClip(*dc);
  const bool in = cairo_region_contains_point(effective, p.x, p.y);
  cairo_region_destroy(effective);
  return in;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || !lprect) return FALSE;
  RECT d = ToDeviceRect(dc->state, *lprect);
  cairo_rectangle_int_t r{d.left, d.top, d.right - d.left, d.bottom - d.top};
  cairo_region_t* effective = EffectiveClip(*dc);
  // A rectangle that is partly inside the clip counts as visible.
  const bool in = cairo_region_contains_rectangle(effective, &r) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(effective);
  return in;
}
