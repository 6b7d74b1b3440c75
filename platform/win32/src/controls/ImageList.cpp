// Image lists: each image is kept as its own premultiplied ARGB32 Cairo
// surface of the list's size; the mask is the surface's alpha (0 where the
// mask bitmap is set or the masking colour was). Lists without ILC_MASK keep
// their images opaque, except 32-bit lists whose bitmaps carry alpha.

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <cairo.h>

#include "CommonControlsInternal.h"
#include "gdi/GdiSurface.h"
#include "win32/Gdi.h"
#include "win32/SystemMetrics.h"
#include "win32/Unsupported.h"

// Keeps lists of equally sized images and implements the ImageList_* calls that create, fill,
// draw, query and free them. A handle is a pointer to this struct, entered in a global set on
// creation; the public calls that take a handle look it up there through Known before touching the
// list. Bitmaps and icons go through Cut, which turns them into separate surfaces that the list
// then owns. Drawing composites one of those surfaces onto a locked DC, and ImageList_GetImageInfo
// goes the other way, joining the surfaces back into one strip bitmap.
struct _IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // CLR_NONE means no fill behind an image; DrawImage uses this value when its caller passes
  // CLR_DEFAULT.
  COLORREF background = CLR_NONE;
  // Owned by the list: whatever takes a surface out of here must destroy it. Each one measures cx
  // by cy, which the pixel loop in ImageList_GetImageInfo relies on.
  std::vector<cairo_surface_t*> images;
  std::array<int, 16> overlays{};  // overlay n (1..15) -> image index, -1 unset
  // The bitmaps ImageList_GetImageInfo answers with, kept until the next
  // call or the list's end.
  HBITMAP infoImage = nullptr;
  HBITMAP infoMask = nullptr;

  bool Masked() const { return (flags & ILC_MASK) != 0; }
  // Also turns down -1, so an unset overlay slot can be passed in directly.
  bool Valid(int i) const { return i >= 0 && i < static_cast<int>(images.size()); }
};

namespace orvex::controls {
namespace {

// Guards the set of live handles, not the contents of a list. It is not recursive, so code holding
// it must not call Known or ImageList_Create.
std::mutex g_listsMutex;
std::set<HIMAGELIST>& Lists() {
  // Allocated once and never deleted, so the set still exists for lists that are destroyed during
  // program exit.
  static auto* lists = new std::set<HIMAGELIST>;
  return *lists;
}

// Only compares the pointer value and never reads through it, so a null, foreign or already
// destroyed handle can be tested.
bool Known(HIMAGELIST himl) {
  std::lock_guard<std::mutex> lock(g_listsMutex);
  return himl != nullptr && Lists().count(himl) != 0;
}

// Cairo clears a new image surface, so it starts fully transparent. The caller owns the result.
cairo_surface_t* NewImage(int cx, int cy) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
}

// Resetting both to null lets this run again on the same list without deleting a bitmap twice.
void FreeInfoBitmaps(HIMAGELIST himl) {
  if (himl->infoImage != nullptr) DeleteObject(himl->infoImage);
  if (himl->infoMask != nullptr) DeleteObject(himl->infoMask);
  himl->infoImage = himl->infoMask = nullptr;
}

void FreeImages(HIMAGELIST himl) {
  for (cairo_surface_t* image : himl->images) cairo_surface_destroy(image);
  himl->images.clear();
}

// Whether any pixel of a 32-bit bitmap carries alpha: a bitmap drawn with
// GDI has none, and then counts as opaque.
bool HasAlpha(cairo_surface_t* surface) {
  // Cairo needs a flush before its pixels are read directly, so that pending drawing has reached
  // memory.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) != 0) return true;
    }
  }
  return false;
}

// Sets alpha to 255 and leaves the colour bits alone: 0x00102030 becomes 0xFF102030. The result is
// valid premultiplied data, since no channel can exceed 255.
void ForceOpaque(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  cairo_surface_mark_dirty(surface);
}

// Pixels are transparent where `transparent` says so.
template <typename Predicate>
void ClearWhere(cairo_surface_t* image, Predicate transparent) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      // The whole pixel is zeroed, not just its alpha, because a premultiplied pixel with alpha 0
      // must have no colour left.
      if (transparent(x, y, row[x])) row[x] = 0;
    }
  }
  cairo_surface_mark_dirty(image);
}

// Checks no bounds and does not flush; callers keep x and y inside the surface and flush it
// beforehand.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
}

// The images of a strip: as many cx-wide images as the colour bitmap holds,
// scaled to the list's height when the strip is not that tall.
std::vector<cairo_surface_t*> Cut(HIMAGELIST himl, cairo_surface_t* colour,
                                  cairo_surface_t* mask, int forceCount) {
  std::vector<cairo_surface_t*> cut;
  const int width = cairo_image_surface_get_width(colour);
  const int height = cairo_image_surface_get_height(colour);
  // Integer division drops a partial image at the right: a 40-pixel strip in a 16-pixel list gives
  // 2 images, and one narrower than cx gives none.
  const int count = forceCount > 0 ? forceCount : width / himl->cx;
  const double sx = forceCount > 0 ? static_cast<double>(himl->cx) / width : 1.0;
  const double sy = forceCount > 0 ? static_cast<double>(himl->cy) / height : 1.0;
  // 0xFE leaves out the ILC_MASK bit, so only the colour depth is compared. Alpha from the bitmap
  // survives only in an unmasked 32-bit list; otherwise transparency has to come from the mask or
  // the key.
  const bool colourAlpha = !himl->Masked() && (himl->flags & 0xFE) == ILC_COLOR32 && HasAlpha(colour);
  if (!colourAlpha) ForceOpaque(colour);
  if (mask != nullptr) cairo_surface_flush(mask);
  for (int i = 0; i < count; ++i) {
    cairo_surface_t* image = NewImage(himl->cx, himl->cy);
    cairo_t* cr = cairo_create(image);
    cairo_scale(cr, sx, sy);
    // Shifts the strip left so that image i lands at 0. The offset is in scaled user space, hence
    // the division by sx; for image 2 of a 16-pixel list at scale 1 it is -32.
    cairo_set_source_surface(cr, colour, -i * himl->cx / sx, 0);
    // Nearest keeps scaled pixels at exact source colours instead of blending neighbours, and
    // matches the way the mask is sampled below.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (himl->Masked() && mask != nullptr) {
      const int mw = cairo_image_surface_get_width(mask);
      const int mh = cairo_image_surface_get_height(mask);
      ClearWhere(image, [&](int x, int y, std::uint32_t) {
        // Maps the finished pixel back to the mask's own coordinates: with a 32-pixel icon in a
        // 16-pixel list, sx is 0.5 and x = 5 reads mask column 10.
        const int mx = static_cast<int>((i * himl->cx + x) / sx);
        const int my = static_cast<int>(y / sy);
        // Pixels beyond the mask's edge stay visible, and PixelAt is never asked for them.
        if (mx >= mw || my >= mh) return false;
        return (PixelAt(mask, mx, my) & 0x00FFFFFFu) != 0;  // set (white) bits are transparent
      });
    }
    cut.push_back(image);
  }
  return cut;
}

// Takes over the surfaces and returns the index of the first one, or -1 when there are none.
// Adding 3 images to a list of 4 returns 4.
int AddImages(HIMAGELIST himl, std::vector<cairo_surface_t*> images) {
  if (images.empty()) return -1;
  const int first = static_cast<int>(himl->images.size());
  himl->images.insert(himl->images.end(), images.begin(), images.end());
  return first;
}

// Only CLR_DEFAULT is replaced; CLR_NONE passes through, and callers test for it afterwards.
COLORREF Resolve(COLORREF colour, COLORREF fallback) {
  return colour == CLR_DEFAULT ? fallback : colour;
}

void SetSource(cairo_t* cr, COLORREF colour, double alpha) {
  cairo_set_source_rgba(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                        GetBValue(colour) / 255.0, alpha);
}

}  // namespace

// Expects a live list and a valid index; ImageList_DrawEx checks both before calling.
void DrawImage(HIMAGELIST himl, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF rgbBk,
               COLORREF rgbFg, UINT fStyle) {
  orvex::gdi::SurfaceLock lock(hdc);
  if (lock.Surface() == nullptr) return;
  cairo_t* cr = cairo_create(lock.Surface());
  // Only the region the DC may touch.
  const cairo_region_t* clip = lock.Clip();
  // The clip rectangles are in surface coordinates, so they must be applied before the logical
  // matrix is set. A region without rectangles leaves an empty path, which clips everything away.
  for (int r = 0; r < cairo_region_num_rectangles(clip); ++r) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(clip, r, &rect);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_clip(cr);
  const cairo_matrix_t matrix = lock.LogicalToSurface();
  cairo_set_matrix(cr, &matrix);
  // Zero or less means the full size, and larger values are capped, never stretched: in a 16-pixel
  // list dx = 8 draws 8 columns and dx = 40 draws 16.
  const int width = dx > 0 ? std::min(dx, himl->cx) : himl->cx;
  const int height = dy > 0 ? std::min(dy, himl->cy) : himl->cy;
  cairo_rectangle(cr, x, y, width, height);
  // Intersects with the DC's clip above, so the full paints below stay within both.
  cairo_clip(cr);
  cairo_surface_t* image = himl->images[static_cast<std::size_t>(i)];
  if (fStyle & ILD_MASK) {
    // The mask: black where the image shows, white where it is transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Paints black through the image's alpha, so partly transparent pixels come out grey.
    // Background, blend and overlay are skipped in this mode.
    cairo_mask_surface(cr, image, x, y);
    cairo_destroy(cr);
    return;
  }
  const COLORREF background = Resolve(rgbBk, himl->background);
  const bool transparent = (fStyle & ILD_TRANSPARENT) != 0 || background == CLR_NONE;
  // A masked list is filled only when a background colour applies and ILD_TRANSPARENT is absent.
  // An unmasked list is filled whenever there is a background colour, even with ILD_TRANSPARENT.
  if (!transparent || !himl->Masked()) {
    if (himl->Masked() || background != CLR_NONE) {
      SetSource(cr, background == CLR_NONE ? RGB(0, 0, 0) : background, 1.0);
      cairo_paint(cr);
    }
  }
  cairo_set_source_surface(cr, image, x, y);
  cairo_paint(cr);
  const UINT blend = fStyle & (ILD_BLEND25 | ILD_BLEND50);
  if (blend != 0) {
    const COLORREF foreground = Resolve(rgbFg, GetSysColor(COLOR_HIGHLIGHT));
    if (foreground != CLR_NONE) {
      // Tints through the image's alpha, so transparent parts stay untouched. With both blend bits
      // set, 50 wins. An opaque channel of 200 under a foreground of 100 becomes 150 at 0.5 and
      // 175 at 0.25.
      SetSource(cr, foreground, (blend & ILD_BLEND50) ? 0.5 : 0.25);
      cairo_mask_surface(cr, image, x, y);
    }
  }
  // Bits 8 to 11 hold the overlay number, so 0x200 selects overlay 2 and 0 means none. It is drawn
  // after the blend and therefore keeps its own colours.
  const int overlay = static_cast<int>((fStyle & ILD_OVERLAYMASK) >> 8);
  if (overlay > 0 && himl->Valid(himl->overlays[static_cast<std::size_t>(overlay)])) {
    cairo_set_source_surface(cr, himl->images[static_cast<std::size_t>(himl->overlays[static_cast<std::size_t>(overlay)])], x, y);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
}

bool IsImageList(HIMAGELIST himl) { return Known(himl); }

// The surface still belongs to the list: callers must not destroy it, and it can go away once the
// image is replaced or removed.
cairo_surface_t* ImageSurface(HIMAGELIST himl, int i) {
  if (!Known(himl) || !himl->Valid(i)) return nullptr;
  return himl->images[static_cast<std::size_t>(i)];
}

// Makes a one-image list of the surface's size. The pixels are copied with their alpha whatever
// the flags say, and the caller keeps its surface. Returns null when the surface has no width or
// height.
HIMAGELIST ImageListFromSurface(cairo_surface_t* surface, UINT flags) {
  HIMAGELIST himl = ImageList_Create(cairo_image_surface_get_width(surface),
                                     cairo_image_surface_get_height(surface), flags, 1, 0);
  if (himl == nullptr) return nullptr;
  cairo_surface_t* copy = NewImage(himl->cx, himl->cy);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  himl->images.push_back(copy);
  return himl;
}

}  // namespace orvex::controls

using orvex::controls::Known;

// The last two parameters, initial size and growth, are ignored because the vector grows by
// itself. A new list holds no images.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* himl = new _IMAGELIST;
  himl->cx = cx;
  himl->cy = cy;
  himl->flags = flags;
  // The array starts as zeros, and 0 is a real image index, so unset slots need -1.
  himl->overlays.fill(-1);
  std::lock_guard<std::mutex> lock(orvex::controls::g_listsMutex);
  orvex::controls::Lists().insert(himl);
  return himl;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
  {
    std::lock_guard<std::mutex> lock(orvex::controls::g_listsMutex);
    // Erasing under the lock makes the handle unknown before anything is freed, and a second
    // destroy of the same handle gets FALSE.
    if (himl == nullptr || orvex::controls::Lists().erase(himl) == 0) return FALSE;
  }
  orvex::controls::FreeImages(himl);
  // Bitmaps handed out by ImageList_GetImageInfo die with the list.
  orvex::controls::FreeInfoBitmaps(himl);
  delete himl;
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
  return Known(himl) ? static_cast<int>(himl->images.size()) : 0;
}

// Shrinking drops images from the end; growing appends fully transparent ones, which
// ImageList_Replace can fill later.
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  if (!Known(himl)) return FALSE;
  while (himl->images.size() > uNewCount) {
    cairo_surface_destroy(himl->images.back());
    himl->images.pop_back();
  }
  while (himl->images.size() < uNewCount) {
    himl->images.push_back(orvex::controls::NewImage(himl->cx, himl->cy));
  }
  return TRUE;
}

// Returns the index of the first new image, or -1. A 48-pixel strip added to a 16-pixel list that
// holds 3 images returns 3 and leaves 6.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  if (!Known(himl)) return -1;
  cairo_surface_t* colour = orvex::gdi::CopyBitmapSurface(hbmImage);
  if (colour == nullptr) return -1;
  cairo_surface_t* mask = hbmMask != nullptr ? orvex::gdi::CopyBitmapSurface(hbmMask) : nullptr;
  const int first = orvex::controls::AddImages(himl, orvex::controls::Cut(himl, colour, mask, 0));
  cairo_surface_destroy(colour);
  if (mask != nullptr) cairo_surface_destroy(mask);
  return first;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  if (!Known(himl)) return -1;
  cairo_surface_t* colour = orvex::gdi::CopyBitmapSurface(hbmImage);
  if (colour == nullptr) return -1;
  // Done before Cut so that an unmasked 32-bit list ends up with opaque images too, whatever alpha
  // the bitmap had.
  orvex::controls::ForceOpaque(colour);
  std::vector<cairo_surface_t*> images = orvex::controls::Cut(himl, colour, nullptr, 0);
  cairo_surface_destroy(colour);
  // COLORREF keeps red in the low byte while ARGB32 has it above green and blue, so the channels
  // are swapped: RGB(255, 128, 0) gives 0xFFFF8000. The alpha of 0xFF matches the opaque pixels,
  // and only exact matches are cleared.
  const std::uint32_t key = 0xFF000000u | (GetRValue(crMask) << 16) | (GetGValue(crMask) << 8) |
                            GetBValue(crMask);
  for (cairo_surface_t* image : images) {
    if (himl->Masked()) {
      orvex::controls::ClearWhere(image, [&](int, int, std::uint32_t p) { return p == key; });
    }
  }
  return orvex::controls::AddImages(himl, std::move(images));
}

// An index of -1 appends; any other replaces that image. Returns the index used, or -1 on failure.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  if (!Known(himl) || (i != -1 && !himl->Valid(i))) return -1;
  ICONINFO info{};
  if (!GetIconInfo(hicon, &info)) return -1;
  cairo_surface_t* colour = orvex::gdi::CopyBitmapSurface(info.hbmColor);
  cairo_surface_t* mask = orvex::gdi::CopyBitmapSurface(info.hbmMask);
  int result = -1;
  if (colour != nullptr) {
    // An icon is one image whatever its size: scaled to the list's.
    const UINT flags = himl->flags;
    // Set only while Cut runs, so that the icon's mask is applied even in a list created without
    // ILC_MASK. Transparency then comes from the mask, not from alpha in the colour bitmap.
    himl->flags |= ILC_MASK;
    std::vector<cairo_surface_t*> images = orvex::controls::Cut(himl, colour, mask, 1);
    himl->flags = flags;
    if (i == -1) {
      result = orvex::controls::AddImages(himl, std::move(images));
    } else {
      cairo_surface_destroy(himl->images[static_cast<std::size_t>(i)]);
      // A forced count of 1 makes Cut return exactly one image, so front() exists.
      himl->images[static_cast<std::size_t>(i)] = images.front();
      result = i;
    }
    cairo_surface_destroy(colour);
  }
  if (mask != nullptr) cairo_surface_destroy(mask);
  // GetIconInfo creates these bitmaps for the caller, so they are deleted whether or not the image
  // was stored.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return result;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  if (!Known(himl) || !himl->Valid(i)) return FALSE;
  cairo_surface_t* colour = orvex::gdi::CopyBitmapSurface(hbmImage);
  if (colour == nullptr) return FALSE;
  cairo_surface_t* mask = hbmMask != nullptr ? orvex::gdi::CopyBitmapSurface(hbmMask) : nullptr;
  std::vector<cairo_surface_t*> images = orvex::controls::Cut(himl, colour, mask, 0);
  cairo_surface_destroy(colour);
  if (mask != nullptr) cairo_surface_destroy(mask);
  // Checked before the old image is destroyed, so a bitmap narrower than one image leaves the list
  // as it was.
  if (images.empty()) return FALSE;
  cairo_surface_destroy(himl->images[static_cast<std::size_t>(i)]);
  himl->images[static_cast<std::size_t>(i)] = images.front();
  // Only the first image of a wider strip is used; the rest have no owner and are freed here.
  for (std::size_t extra = 1; extra < images.size(); ++extra) cairo_surface_destroy(images[extra]);
  return TRUE;
}

// An index of -1 empties the list but keeps its size and flags. Otherwise later images move down
// by one: after removing 1, the old 2 is found at 1.
BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
  if (!Known(himl)) return FALSE;
  if (i == -1) {
    orvex::controls::FreeImages(himl);
    return TRUE;
  }
  if (!himl->Valid(i)) return FALSE;
  cairo_surface_destroy(himl->images[static_cast<std::size_t>(i)]);
  himl->images.erase(himl->images.begin() + i);
  return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  // The zeros ask for the full image size, and CLR_DEFAULT picks the list's background and the
  // system highlight colour.
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                             COLORREF rgbBk, COLORREF rgbFg, UINT fStyle) {
  if (!Known(himl) || !himl->Valid(i)) return FALSE;
  orvex::controls::DrawImage(himl, i, hdcDst, x, y, dx, dy, rgbBk, rgbFg, fStyle);
  return TRUE;
}

BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  // Slot 0 is refused because DrawImage reads overlay number 0 as no overlay.
  if (!Known(himl) || iOverlay < 1 || iOverlay > 15 || !himl->Valid(iImage)) return FALSE;
  himl->overlays[static_cast<std::size_t>(iOverlay)] = iImage;
  return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (!Known(himl) || cx == nullptr || cy == nullptr) return FALSE;
  *cx = himl->cx;
  *cy = himl->cy;
  return TRUE;
}

BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  if (!Known(himl) || cx <= 0 || cy <= 0) return FALSE;
  // Existing surfaces have the old size and would no longer match cx and cy, so all images are
  // dropped, even when the new size equals the old.
  orvex::controls::FreeImages(himl);
  himl->cx = cx;
  himl->cy = cy;
  return TRUE;
}

// Returns the previous colour. CLR_NONE can mean an unknown handle or simply that no background
// was set.
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  if (!Known(himl)) return CLR_NONE;
  const COLORREF before = himl->background;
  himl->background = clrBk;
  return before;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
  return Known(himl) ? himl->background : CLR_NONE;
}

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  if (!Known(himl) || !himl->Valid(i) || pImageInfo == nullptr) return FALSE;
  // Bitmaps from the previous call are deleted here, so callers must not keep those handles past
  // the next call, nor delete them themselves. The mask handle stays null for an unmasked list.
  orvex::controls::FreeInfoBitmaps(himl);
  // Every image side by side, as Windows keeps them: colour opaque, black
  // where the image is transparent; the mask white (set) there.
  const int count = static_cast<int>(himl->images.size());
  cairo_surface_t* strip = orvex::controls::NewImage(himl->cx * count, himl->cy);
  cairo_t* cr = cairo_create(strip);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  for (int n = 0; n < count; ++n) {
    cairo_set_source_surface(cr, himl->images[n], n * himl->cx, 0);
    // The default operator blends over the black base, so transparent areas stay black and partly
    // transparent pixels darken.
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  himl->infoImage = orvex::gdi::CreateBitmapFromSurface(strip);
  cairo_surface_destroy(strip);
  if (himl->Masked()) {
    const int width = himl->cx * count;
    // CreateBitmap expects each row padded to 16 bits: a width of 20 needs 4 bytes and a width of
    // 48 needs 6.
    const int stride = ((width + 15) / 16) * 2;  // rows of whole WORDs
    std::vector<BYTE> bits(static_cast<size_t>(stride) * himl->cy, 0);
    for (int n = 0; n < count; ++n) {
      cairo_surface_flush(himl->images[n]);
      for (int y = 0; y < himl->cy; ++y) {
        for (int x = 0; x < himl->cx; ++x) {
          // Only alpha 0 counts as transparent; a faintly visible pixel is part of the image in
          // this one-bit mask.
          if ((orvex::controls::PixelAt(himl->images[n], x, y) >> 24) != 0) continue;
          const int column = n * himl->cx + x;
          const size_t at = static_cast<size_t>(y) * stride + column / 8;
          // The leftmost pixel is the highest bit: column 19 is byte 2 of the row, bit 0x10.
          bits[at] |= static_cast<BYTE>(0x80 >> (column % 8));
        }
      }
    }
    himl->infoMask = CreateBitmap(width, himl->cy, 1, 1, bits.data());
  }
  pImageInfo->hbmImage = himl->infoImage;
  pImageInfo->hbmMask = himl->infoMask;
  pImageInfo->Unused1 = 0;
  pImageInfo->Unused2 = 0;
  // Locates image i within the strip: in a 16-pixel list image 2 spans x from 32 to 48.
  pImageInfo->rcImage = RECT{i * himl->cx, 0, (i + 1) * himl->cx, himl->cy};
  return TRUE;
}

// The copy owns its own surfaces, so either list can be changed or destroyed without affecting the
// other. Bitmaps from ImageList_GetImageInfo are not carried over.
HIMAGELIST WINAPI ImageList_Duplicate(HIMAGELIST himl) {
  if (!Known(himl)) return nullptr;
  HIMAGELIST copy = ImageList_Create(himl->cx, himl->cy, himl->flags, 0, 0);
  copy->background = himl->background;
  copy->overlays = himl->overlays;
  for (cairo_surface_t* image : himl->images) {
    cairo_surface_t* duplicate = orvex::controls::NewImage(himl->cx, himl->cy);
    cairo_t* cr = cairo_create(duplicate);
    cairo_set_source_surface(cr, image, 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them with the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    copy->images.push_back(duplicate);
  }
  return copy;
}
