// Bitmaps: device-dependent ones (monochrome or 32-bit), 32-bit DIB
// sections, and reading and writing DIB bits.

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/GdiInternal.h"
#include "gdi/GdiSurface.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

namespace {

// Keeps a bitmap's pixels in a 32-bit cairo image surface, whatever depth the bitmap reports, and
// converts DIB rows to and from that layout. A bottom-up DIB section also has a caller-visible
// buffer with its rows in reverse, so its bits are pulled into the surface before the pixels are
// used and pushed back after they change. The creation calls build a Bitmap and hand it to the
// object table for a handle. The entry points that look up or build a Bitmap themselves take the
// drawing lock first; the stretching calls work through a temporary bitmap and StretchBlt.
int MonoStride(int width) { return ((width + 15) / 16) * 2; }

// The colour table entry as a pixel.
uint32_t Palette(const BITMAPINFO* info, int index) {
  const RGBQUAD q = info->bmiColors[index];
  return 0xFF000000u | (static_cast<uint32_t>(q.rgbRed) << 16) |
         (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// DIB rows are padded to 4 bytes, where CreateBitmap's monochrome rows are padded to 2. Five
// pixels of 24 bits are 120 bits, so (120 + 31) / 32 = 4 and the stride is 16 bytes, one more than
// the pixels fill.
int DibStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// One row of DIB bits to ARGB pixels (alpha kept for 32 bits).
void DecodeRow(const BYTE* src, int width, int bits, const BITMAPINFO* info, uint32_t* out) {
  for (int x = 0; x < width; ++x) {
    switch (bits) {
      case 32: {
        uint32_t v;
        // Copied with memcpy because the caller's bits need not be aligned for a uint32_t.
        std::memcpy(&v, src + x * 4, 4);
        out[x] = v;
        break;
      }
      case 24:
        // The bytes lie blue, green, red, and the depth has no alpha, so the pixel is made opaque.
        out[x] = 0xFF000000u | (static_cast<uint32_t>(src[x * 3 + 2]) << 16) |
                 (static_cast<uint32_t>(src[x * 3 + 1]) << 8) | src[x * 3];
        break;
      case 8:
        out[x] = Palette(info, src[x]);
        break;
      case 4:
        // The high nibble is the left pixel: for a byte 0x2F, an even x takes entry 2 and the odd
        // x after it takes entry 15.
        out[x] = Palette(info, (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4));
        break;
      case 1:
        // The top bit is the leftmost pixel: x = 0 shifts by 7 and x = 7 by 0.
        out[x] = Palette(info, (src[x / 8] >> (7 - (x & 7))) & 1);
        break;
      default:
        OrvexUnsupported("DIB bits", "this depth");
    }
  }
}

void CheckInfo(const char* call, const BITMAPINFO* info) {
  // The next check reads through info, so this counts on OrvexUnsupported not returning.
  if (!info) OrvexUnsupported(call, "a missing BITMAPINFO");
  if (info->bmiHeader.biCompression != BI_RGB)
    OrvexUnsupported(call, "compressed or bit-field DIBs");
}

}  // namespace

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
  // Only a bottom-up DIB section owns its bits. A top-down one points into the surface's memory,
  // which goes with the surface.
  if (dib && bottomUp) delete[] bits;
}

// Brings what the caller wrote through the DIB section's pointer into the surface. Nothing tells
// when the caller writes there, so the whole picture is copied on each call. Bitmaps with a single
// store of pixels return at once.
void Bitmap::PullBits() {
  if (!dib || !bottomUp || !surface) return;
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  BYTE* data = cairo_image_surface_get_data(surface);
  // The row order is reversed: with a height of 3, surface row 0 comes from buffer row 2. Buffer
  // rows are width * 4 bytes with no padding, while surface rows follow cairo's stride.
  for (int y = 0; y < height; ++y)
    std::memcpy(data + y * stride, bits + static_cast<size_t>(height - 1 - y) * width * 4,
                static_cast<size_t>(width) * 4);
  // Cairo has to be told when its pixels were changed behind its back, or it may go on using what
  // it had cached.
  cairo_surface_mark_dirty(surface);
}

// The way back from PullBits: drawing done on the surface becomes visible through the caller's
// pointer. It overwrites the whole buffer, so caller writes that were not pulled first are lost.
void Bitmap::PushBits() {
  if (!dib || !bottomUp || !surface) return;
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const BYTE* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y)
    std::memcpy(bits + static_cast<size_t>(height - 1 - y) * width * 4, data + y * stride,
                static_cast<size_t>(width) * 4);
}

// Makes a bitmap that is not in the object table yet; the caller passes it to AddObject for a
// handle. The surface is 32-bit even when bitsPixel is 1.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bitsPixel) {
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  b->bitsPixel = bitsPixel;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Black and opaque, as a new bitmap is.
  cairo_t* cr = cairo_create(b->surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return b;
}

// Copies the picture into a new 32-bit bitmap, so the caller keeps its own surface and may change
// it afterwards. A null surface or another pixel format gives null.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface) {
  DrawingLock lock(DrawingMutex());
  if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return nullptr;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  auto b = NewBitmap(w, h, 32);
  cairo_t* cr = cairo_create(b->surface);
  // SOURCE replaces the pixels together with their alpha; the default operator would blend a
  // translucent picture over the black that NewBitmap painted.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

// Returns a new surface that the caller must destroy, or null for an unknown handle. A monochrome
// bitmap also comes back as ARGB32.
cairo_surface_t* CopyBitmapSurface(HBITMAP hbm) {
  DrawingLock lock(DrawingMutex());
  Bitmap* b = FindBitmap(hbm);
  if (!b) return nullptr;
  // Without this, a bottom-up DIB section would be copied without the caller's latest writes.
  b->PullBits();
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->width, b->height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, b->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy);
  return copy;
}

}  // namespace orvex::gdi

using namespace orvex::gdi;

// Takes rows from the top down. Without lpBits the bitmap stays black.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void* lpBits) {
  DrawingLock lock(DrawingMutex());
  if (nWidth <= 0 || nHeight <= 0 || nPlanes != 1) return nullptr;
  if (nBitCount != 1 && nBitCount != 32)
    OrvexUnsupported("CreateBitmap", "depths other than 1 and 32 bits");
  auto b = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
  if (lpBits) {
    const BYTE* src = static_cast<const BYTE*>(lpBits);
    cairo_surface_flush(b->surface);
    const int stride = cairo_image_surface_get_stride(b->surface);
    BYTE* data = cairo_image_surface_get_data(b->surface);
    for (int y = 0; y < nHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      if (nBitCount == 1) {
        // Each row starts on a 2-byte boundary: a width of 17 takes (17 + 15) / 16 * 2 = 4 bytes.
        const BYTE* line = src + y * MonoStride(nWidth);
        for (int x = 0; x < nWidth; ++x)
          row[x] = ((line[x / 8] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
      } else {
        const BYTE* line = src + y * nWidth * 4;
        for (int x = 0; x < nWidth; ++x) {
          uint32_t v;
          std::memcpy(&v, line + x * 4, 4);
          // The top byte of the source is often 0, which cairo would take as fully transparent, so
          // the pixel is forced opaque.
          row[x] = v | 0xFF000000u;
        }
      }
    }
    cairo_surface_mark_dirty(b->surface);
  }
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm) {
  if (!pbm) return nullptr;
  return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (hdc && !dc) return nullptr;
  // Depth is 32 unless a memory DC holds a bitmap of another depth. A fresh memory DC has the
  // monochrome stock bitmap selected, so a bitmap made compatible with it is monochrome too.
  int bits = 32;
  if (dc && dc->kind == DcKind::Memory) {
    if (Bitmap* b = FindBitmap(dc->state.bitmap)) bits = b->bitsPixel;
  }
  // A zero size gives the 1x1 monochrome stock bitmap, as on Windows.
  if (cx <= 0 || cy <= 0) return StockBitmap();
  return static_cast<HBITMAP>(AddObject(NewBitmap(cx, cy, bits)));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD) {
  DrawingLock lock(DrawingMutex());
  CheckInfo("CreateDIBSection", pbmi);
  if (hSection) OrvexUnsupported("CreateDIBSection", "file-mapping sections");
  if (usage != DIB_RGB_COLORS) OrvexUnsupported("CreateDIBSection", "palette indexes");
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (h.biBitCount != 32) OrvexUnsupported("CreateDIBSection", "depths other than 32 bits");
  const int width = h.biWidth;
  // A negative height marks top-down rows; the bitmap keeps the size without the sign.
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (width <= 0 || height <= 0) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  b->bitsPixel = 32;
  b->dib = true;
  b->header = h;
  b->header.biSizeImage = static_cast<DWORD>(width * height * 4);
  b->bottomUp = h.biHeight > 0;
  if (b->bottomUp) {
    // Cairo surfaces run from the top down, so bottom-up bits need a zeroed buffer of their own,
    // kept in step by PullBits and PushBits.
    b->bits = new BYTE[static_cast<size_t>(width) * height * 4]();
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  } else {
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Top-down rows match the surface's layout, so the caller gets the surface's own memory. It is
    // valid only as long as the bitmap.
    b->bits = cairo_image_surface_get_data(b->surface);
    std::memset(b->bits, 0, static_cast<size_t>(width) * height * 4);
    cairo_surface_mark_dirty(b->surface);
  }
  if (ppvBits) *ppvBits = b->bits;
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

int WINAPI SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                     const BITMAPINFO* lpbmi, UINT ColorUse) {
  DrawingLock lock(DrawingMutex());
  CheckInfo("SetDIBits", lpbmi);
  if (ColorUse != DIB_RGB_COLORS) OrvexUnsupported("SetDIBits", "palette indexes");
  Bitmap* b = FindBitmap(hbm);
  if (!b || !lpBits) return 0;
  const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const int stride = DibStride(width, h.biBitCount);
  // PushBits at the end rewrites the whole DIB buffer from the surface, so lines not set here must
  // be brought in first to survive.
  b->PullBits();
  cairo_surface_flush(b->surface);
  BYTE* data = cairo_image_surface_get_data(b->surface);
  const int surfaceStride = cairo_image_surface_get_stride(b->surface);
  // 32-bit rows into a colour bitmap are the surface's own pixels: copied a
  // row at a time, as a frame shown in a window is, each one a picture's worth.
  const bool straight = h.biBitCount == 32 && b->bitsPixel != 1;
  const int copied = std::min(width, b->width);
  std::vector<uint32_t> row(straight ? 0 : static_cast<size_t>(width));
  int done = 0;
  for (UINT line = start; line < start + cLines && static_cast<int>(line) < height; ++line) {
    // DIB scan line numbers count from the bottom for bottom-up bits.
    const int y = bottomUp ? height - 1 - static_cast<int>(line) : static_cast<int>(line);
    if (y < 0 || y >= b->height) continue;
    const BYTE* in = static_cast<const BYTE*>(lpBits) + static_cast<size_t>(line - start) * stride;
    auto* out = reinterpret_cast<uint32_t*>(data + y * surfaceStride);
    if (straight) {
      std::memcpy(out, in, static_cast<size_t>(std::max(copied, 0)) * 4);
      // A DIB section keeps the alpha it was given; other bitmaps are held opaque.
      if (!b->dib) {
        for (int x = 0; x < copied; ++x) out[x] |= 0xFF000000u;
      }
      ++done;
      continue;
    }
    DecodeRow(in, width, h.biBitCount, lpbmi, row.data());
    for (int x = 0; x < width && x < b->width; ++x) {
      uint32_t p = row[static_cast<size_t>(x)];
      if (!b->dib) p |= 0xFF000000u;
      if (b->bitsPixel == 1) {
        // Weighted brightness in whole numbers: pure red gives 255 * 30 / 100 = 76 and turns
        // black, pure green gives 150 and turns white.
        const int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        p = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
      out[x] = p;
    }
    ++done;
  }
  cairo_surface_mark_dirty(b->surface);
  b->PushBits();
  return done;
}

int WINAPI GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                     UINT usage) {
  DrawingLock lock(DrawingMutex());
  if (!lpbmi) return 0;
  if (usage != DIB_RGB_COLORS) OrvexUnsupported("GetDIBits", "palette indexes");
  Bitmap* b = FindBitmap(hbm);
  // A bitmap that is selected into a DC is refused.
  if (!b || b->selectedInto) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  // With no buffer and a bit count of 0, the call only asks for the format: the header is filled
  // in with the bitmap's own size and depth.
  if (!lpvBits && h.biBitCount == 0) {
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bitsPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(b->width, b->bitsPixel) * b->height);
    if (b->bitsPixel == 1) {
      lpbmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
      // The second entry sits right after the first in the caller's table.
      (&lpbmi->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
    }
    return b->height;
  }
  if (h.biCompression != BI_RGB || (h.biBitCount != 32 && h.biBitCount != 24 && h.biBitCount != 1))
    OrvexUnsupported("GetDIBits", "depths other than 32, 24 and 1 bits");
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const int stride = DibStride(width, h.biBitCount);
  // The size is filled in before the buffer is looked at, so a call without a buffer can learn how
  // much to allocate.
  h.biSizeImage = static_cast<DWORD>(stride * height);
  if (h.biBitCount == 1) {
    lpbmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&lpbmi->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
  }
  if (!lpvBits) return b->height;
  b->PullBits();
  cairo_surface_flush(b->surface);
  const BYTE* data = cairo_image_surface_get_data(b->surface);
  const int surfaceStride = cairo_image_surface_get_stride(b->surface);
  int done = 0;
  for (UINT line = start; line < start + cLines && static_cast<int>(line) < height; ++line) {
    const int y = bottomUp ? height - 1 - static_cast<int>(line) : static_cast<int>(line);
    if (y < 0 || y >= b->height) continue;
    const auto* in = reinterpret_cast<const uint32_t*>(data + y * surfaceStride);
    BYTE* out = static_cast<BYTE*>(lpvBits) + static_cast<size_t>(line - start) * stride;
    // Clears the padding and the pixels to the right of a narrower bitmap, and lets the 1-bit case
    // below set only the white bits.
    std::memset(out, 0, static_cast<size_t>(stride));
    for (int x = 0; x < width && x < b->width; ++x) {
      const uint32_t p = in[x];
      if (h.biBitCount == 32) {
        // The alpha of an ordinary bitmap is only this code's opaque filler, so it is returned as
        // 0; a DIB section's alpha is the caller's data.
        const uint32_t v = b->dib ? p : (p & 0x00FFFFFFu);
        std::memcpy(out + x * 4, &v, 4);
      } else if (h.biBitCount == 24) {
        out[x * 3] = static_cast<BYTE>(p);
        out[x * 3 + 1] = static_cast<BYTE>(p >> 8);
        out[x * 3 + 2] = static_cast<BYTE>(p >> 16);
      } else if ((p & 0x00FFFFFFu) == 0x00FFFFFFu) {
        out[x / 8] = static_cast<BYTE>(out[x / 8] | (0x80 >> (x & 7)));
      }
    }
    ++done;
  }
  return done;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit,
                              const void* pjBits, const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih) return nullptr;
  const int height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  HBITMAP hbm = CreateCompatibleBitmap(hdc, pbmih->biWidth, height);
  // Without CBM_INIT or bits, the new bitmap stays as CreateCompatibleBitmap made it.
  if (hbm && (flInit & CBM_INIT) && pjBits)
    SetDIBits(hdc, hbm, 0, static_cast<UINT>(height), pjBits, pbmi, iUsage);
  return hbm;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                         int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                         const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  CheckInfo("StretchDIBits", lpbmi);
  const int width = lpbmi->bmiHeader.biWidth;
  const int height =
      lpbmi->bmiHeader.biHeight < 0 ? -lpbmi->bmiHeader.biHeight : lpbmi->bmiHeader.biHeight;
  // The bits go into a temporary bitmap selected into a memory DC, so StretchBlt does the scaling,
  // the clipping and the raster operation.
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP hbm = CreateCompatibleBitmap(hdc, width, height);
  SetDIBits(hdc, hbm, 0, static_cast<UINT>(height), lpBits, lpbmi, iUsage);
  HGDIOBJ old = SelectObject(mem, hbm);
  // DIB source rows count from the bottom for bottom-up bits.
  const int top = lpbmi->bmiHeader.biHeight > 0 ? height - ySrc - SrcHeight : ySrc;
  const BOOL ok = StretchBlt(hdc, xDest, yDest, DestWidth, DestHeight, mem, xSrc, top, SrcWidth,
                             SrcHeight, rop);
  // The bitmap has to be out of the DC before it is deleted.
  SelectObject(mem, old);
  DeleteObject(hbm);
  DeleteDC(mem);
  return ok ? SrcHeight : 0;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT StartScan, UINT cLines, const void* lpvBits,
                             const BITMAPINFO* lpbmi, UINT ColorUse) {
  if (StartScan != 0) OrvexUnsupported("SetDIBitsToDevice", "bands of scan lines");
  // Missing info counts as height 0 here, so the band check passes and StretchDIBits reports it.
  const int height = lpbmi && lpbmi->bmiHeader.biHeight < 0
                         ? -lpbmi->bmiHeader.biHeight
                         : (lpbmi ? lpbmi->bmiHeader.biHeight : 0);
  if (static_cast<int>(cLines) < height)
    OrvexUnsupported("SetDIBitsToDevice", "bands of scan lines");
  // Source and destination sizes are the same, so nothing is scaled.
  const int done =
      StretchDIBits(hdc, xDest, yDest, static_cast<int>(w), static_cast<int>(h), xSrc, ySrc,
                    static_cast<int>(w), static_cast<int>(h), lpvBits, lpbmi, ColorUse, SRCCOPY);
  return done ? static_cast<int>(cLines) : 0;
}
