#pragma once

// Images and bitmaps. A bitmap keeps its pixels in a Cairo image surface:
// premultiplied 32-bit pixels for the formats with alpha, opaque 32-bit
// pixels for the others. It is made blank, from a file (BMP, PNG and the
// other formats OpenImageIO reads), or from the caller's pixels.
//
// A bitmap made from the caller's pixels in PixelFormat32bppPARGB or
// PixelFormat32bppRGB draws into that memory, as on Windows; in
// PixelFormat32bppARGB or PixelFormat24bppRGB the pixels are copied when the
// bitmap is made, so drawing does not reach the caller's memory. Other
// formats answer InvalidParameter.
//
// LockBits hands out the pixels of a rectangle in any of those four formats
// (converted both ways); UnlockBits writes them back when the lock was for
// writing. Bitmaps have 96 dots per inch, so DrawImage draws them one pixel
// for one at their natural size.

#include <memory>
#include <vector>

#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusTypes.h"

struct _cairo_surface;

namespace Gdiplus {

class BitmapData {
 public:
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;
  ::Gdiplus::PixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  UINT_PTR Reserved = 0;
};

class ORVEX_EXPORT Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  UINT GetWidth();
  UINT GetHeight();
  PixelFormat GetPixelFormat();
  ImageType GetType() const { return m_surface != nullptr ? ImageTypeBitmap : ImageTypeUnknown; }
  REAL GetHorizontalResolution() { return 96.0f; }
  REAL GetVerticalResolution() { return 96.0f; }
  Status GetLastStatus() const;

  // The pixels (null when the image failed to be made); owned by the image.
  _cairo_surface* Surface() const { return m_surface; }

 protected:
  Image() = default;
  Status SetStatus(Status status) const;

  _cairo_surface* m_surface = nullptr;
  PixelFormat m_format = PixelFormatUndefined;
  mutable Status m_lastStatus = Ok;
};

class ORVEX_EXPORT Bitmap : public Image {
 public:
  // A file that cannot be read makes a bitmap whose status is FileNotFound
  // (missing) or UnknownImageFormat (unreadable).
  explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  // Transparent black pixels.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  ~Bitmap() override;

  static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);

  Status GetPixel(INT x, INT y, Color* color);
  Status SetPixel(INT x, INT y, const Color& color);
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
  Status UnlockBits(BitmapData* lockedBitmapData);

 private:
  void Make(INT width, INT height, PixelFormat format);

  struct Lock {
    Rect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    std::vector<BYTE> buffer;
    bool active = false;
  };
  Lock m_lock;
};

}  // namespace Gdiplus
