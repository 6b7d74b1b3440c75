/*
 * Keeps an image's pixels in a cairo image surface and converts between its 32-bit words and the
 * formats callers ask for. A constructor either wraps the caller's memory or allocates through
 * Make; one that stops early leaves the surface null and records a status, which later pixel calls
 * return again. LockBits hands out a buffer and UnlockBits copies it back, with m_lock carrying
 * the area, flags and format from one to the other, so the calls come in pairs. Code that reads
 * the pixels directly flushes cairo first, and code that writes them marks the surface dirty
 * afterwards.
 */
#include "gdiplus/GdiplusBitmap.h"

#include "Internal.h"

#include <win32/ImageFiles.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace Gdiplus {

using internal::Premultiply;
using internal::Unpremultiply;

namespace {

// Tests the alpha bit within the format value itself, so it holds for both the premultiplied and
// the plain 32-bit ARGB formats.
bool HasAlpha(PixelFormat format) { return (format & PixelFormatAlpha) != 0; }

// The formats the conversion loops below handle. Those loops treat whatever is not 24-bit as four
// bytes a pixel, so a format added here needs a branch in both LockBits and UnlockBits.
bool Supported(PixelFormat format) {
  return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ||
         format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
}

// Turns backslashes into slashes, so that L"art\\a.png" names a.png inside art on systems where a
// backslash is an ordinary character. The filename must not be null; the file constructor checks
// that before calling.
std::string PathOf(const WCHAR* filename) {
  std::wstring path = filename;
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return std::filesystem::path(path).string();
}

// A pixel of the surface as ARGB (not premultiplied).
ARGB ReadPixel(cairo_format_t format, uint32_t pixel) {
  // The top byte of an RGB24 pixel is unused by cairo and may hold anything, so it is replaced
  // with full opacity.
  if (format == CAIRO_FORMAT_RGB24) return 0xFF000000u | (pixel & 0xFFFFFFu);
  return Unpremultiply(pixel);
}

// The inverse of ReadPixel. On an RGB24 surface the alpha is dropped and not blended: 0x80FF0000
// is stored as 0xFFFF0000, full red.
uint32_t WritePixel(cairo_format_t format, ARGB argb) {
  if (format == CAIRO_FORMAT_RGB24) return 0xFF000000u | (argb & 0xFFFFFFu);
  return Premultiply(argb);
}

}  // namespace

// ---- Image

Image::~Image() {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

UINT Image::GetWidth() {
  return m_surface != nullptr ? static_cast<UINT>(cairo_image_surface_get_width(m_surface)) : 0;
}

UINT Image::GetHeight() {
  return m_surface != nullptr ? static_cast<UINT>(cairo_image_surface_get_height(m_surface)) : 0;
}

PixelFormat Image::GetPixelFormat() { return m_format; }

// Reading the status also resets it to Ok, so a second call in a row returns Ok. The method is
// const, which works because m_lastStatus can change in a const object.
Status Image::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

// Records failures only, so a later success does not hide an earlier error that nobody has read
// yet. It returns its argument so that callers can record and return in one statement.
Status Image::SetStatus(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

// ---- Bitmap

void Bitmap::Make(INT width, INT height, PixelFormat format) {
  // Nothing is assigned before this check, so a refused size or format leaves the surface null,
  // which the constructors and pixel methods test for.
  if (width <= 0 || height <= 0 || !Supported(format)) {
    SetStatus(InvalidParameter);
    return;
  }
  m_format = format;
  // A 24-bit bitmap also takes four bytes a pixel here, since cairo's RGB24 is a 32-bit layout;
  // the three-byte form exists only in lock buffers and caller memory.
  m_surface = cairo_image_surface_create(HasAlpha(format) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                         width, height);
  // On failure cairo returns an error surface and not null. It is released and replaced by null so
  // that the null tests elsewhere catch this case too.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    SetStatus(OutOfMemory);
  }
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  if (SetStatus(internal::StateForNewObject("bitmap")) != Ok) return;
  Make(width, height, format);
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
  if (SetStatus(internal::StateForNewObject("bitmap")) != Ok) return;
  if (scan0 == nullptr) {
    Make(width, height, format);
    return;
  }
  // Smallest stride that holds a row. Three pixels at 24 bits need 9 bytes, and as the stride must
  // also be a multiple of 4, the least one accepted is 12.
  const INT rowBytes = width * static_cast<INT>(GetPixelFormatSize(format)) / 8;
  if (width <= 0 || height <= 0 || !Supported(format) || stride < rowBytes || stride % 4 != 0) {
    SetStatus(InvalidParameter);
    return;
  }
  if (format == PixelFormat32bppPARGB || format == PixelFormat32bppRGB) {
    // Drawing reaches the caller's pixels.
    m_format = format;
    // The surface uses scan0 in place and does not own it, so the caller must keep that memory
    // alive as long as the bitmap. These two formats qualify because their layout is already
    // cairo's.
    m_surface = cairo_image_surface_create_for_data(
        scan0, format == PixelFormat32bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width,
        height, stride);
    return;
  }
  // The other two formats differ from cairo's layout, so the pixels are copied once and later
  // drawing does not reach the caller's memory.
  Make(width, height, format);
  if (m_surface == nullptr) return;
  BitmapData data;
  data.Width = static_cast<UINT>(width);
  data.Height = static_cast<UINT>(height);
  data.Stride = stride;
  data.PixelFormat = format;
  data.Scan0 = scan0;
  Rect all(0, 0, width, height);
  // A write-only lock on the caller's own buffer copies nothing out; UnlockBits then does the
  // whole import, converting each pixel from the given format.
  LockBits(&all, ImageLockModeWrite | ImageLockModeUserInputBuf, format, &data);
  UnlockBits(&data);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  if (SetStatus(internal::StateForNewObject("bitmap")) != Ok) return;
  if (filename == nullptr) {
    SetStatus(InvalidParameter);
    return;
  }
  const std::string path = PathOf(filename);
  std::error_code error;
  // The error_code overload reports trouble by returning false and does not throw, so a path that
  // cannot be examined also ends as FileNotFound.
  if (!std::filesystem::is_regular_file(path, error)) {
    SetStatus(FileNotFound);
    return;
  }
  orvex::DecodedImage image;
  if (!orvex::ReadImageFile(path, image, nullptr)) {
    SetStatus(UnknownImageFormat);
    return;
  }
  const int channels = image.channels;
  const std::vector<unsigned char>& pixels = image.pixels;
  // Two channels are grey with alpha and four are colour with alpha; in both the alpha comes last,
  // hence p[channels - 1] below.
  const bool alpha = channels == 2 || channels == 4;
  Make(image.width, image.height, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
  if (m_surface == nullptr) return;
  const cairo_format_t format = cairo_image_surface_get_format(m_surface);
  unsigned char* data = cairo_image_surface_get_data(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < image.width; ++x) {
      // Rows are packed without padding. In an image 10 wide with 3 channels, pixel (2, 1) starts
      // at (1 * 10 + 2) * 3 = 36. The cast to size_t comes first so that the product is not
      // computed in int.
      const unsigned char* p = &pixels[(static_cast<size_t>(y) * image.width + x) * channels];
      const bool grey = channels < 3;
      const BYTE r = p[0];
      const BYTE g = grey ? p[0] : p[1];
      const BYTE b = grey ? p[0] : p[2];
      const BYTE a = alpha ? p[channels - 1] : 255;
      row[x] = WritePixel(format, Color::MakeARGB(a, r, g, b));
    }
  }
  cairo_surface_mark_dirty(m_surface);
}

Bitmap::~Bitmap() = default;

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
  return new Bitmap(filename, useEmbeddedColorManagement);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
  // Without a surface, the reason the constructor failed is returned if it is still unread; once
  // GetLastStatus has cleared it, the answer is InvalidParameter.
  if (m_surface == nullptr) return SetStatus(m_lastStatus != Ok ? m_lastStatus : InvalidParameter);
  if (color == nullptr || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) ||
      y >= static_cast<INT>(GetHeight()))
    return SetStatus(InvalidParameter);
  cairo_surface_flush(m_surface);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                                      y * cairo_image_surface_get_stride(m_surface));
  color->SetValue(ReadPixel(cairo_image_surface_get_format(m_surface), row[x]));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (m_surface == nullptr) return SetStatus(m_lastStatus != Ok ? m_lastStatus : InvalidParameter);
  if (x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) || y >= static_cast<INT>(GetHeight()))
    return SetStatus(InvalidParameter);
  cairo_surface_flush(m_surface);
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                          y * cairo_image_surface_get_stride(m_surface));
  row[x] = WritePixel(cairo_image_surface_get_format(m_surface), color.GetValue());
  // Tells cairo that this one pixel changed behind its back, so that it does not go on using a
  // cached copy.
  cairo_surface_mark_dirty_rectangle(m_surface, x, y, 1, 1);
  return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* locked) {
  if (m_surface == nullptr) return SetStatus(m_lastStatus != Ok ? m_lastStatus : InvalidParameter);
  if (locked == nullptr || !Supported(format)) return SetStatus(InvalidParameter);
  // There is a single m_lock, so a second lock would overwrite the area and buffer of the first,
  // even if the two areas do not overlap.
  if (m_lock.active) return SetStatus(WrongState);
  const Rect area = rect != nullptr ? *rect : Rect(0, 0, GetWidth(), GetHeight());
  if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 ||
      area.GetRight() > static_cast<INT>(GetWidth()) ||
      area.GetBottom() > static_cast<INT>(GetHeight()))
    return SetStatus(InvalidParameter);
  const INT bytesPerPixel = static_cast<INT>(GetPixelFormatSize(format)) / 8;
  BYTE* scan0 = nullptr;
  INT stride = 0;
  m_lock.buffer.clear();
  if ((flags & ImageLockModeUserInputBuf) != 0) {
    // A negative stride is accepted for bottom-up buffers: Scan0 then points at the top row and
    // each following row lies at a lower address.
    if (locked->Scan0 == nullptr || std::abs(locked->Stride) < area.Width * bytesPerPixel)
      return SetStatus(InvalidParameter);
    scan0 = static_cast<BYTE*>(locked->Scan0);
    stride = locked->Stride;
  } else {
    // Rounds the row up to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    stride = (area.Width * bytesPerPixel + 3) & ~3;
    m_lock.buffer.assign(static_cast<size_t>(stride) * area.Height, 0);
    scan0 = m_lock.buffer.data();
  }
  // Without the read flag the surface is not copied out: an internal buffer holds zeros, and the
  // caller's buffer keeps what it had. If such a lock is for writing, pixels left unset are still
  // copied back.
  if ((flags & ImageLockModeRead) != 0) {
    cairo_surface_flush(m_surface);
    const cairo_format_t surfaceFormat = cairo_image_surface_get_format(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int surfaceStride = cairo_image_surface_get_stride(m_surface);
    for (INT y = 0; y < area.Height; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(data + (area.Y + y) * surfaceStride) + area.X;
      BYTE* to = scan0 + static_cast<ptrdiff_t>(y) * stride;
      for (INT x = 0; x < area.Width; ++x) {
        if (format == PixelFormat32bppPARGB && surfaceFormat == CAIRO_FORMAT_ARGB32) {
          std::memcpy(to + x * 4, &from[x], 4);  // the same layout: no rounding
          continue;
        }
        const ARGB argb = ReadPixel(surfaceFormat, from[x]);
        if (format == PixelFormat24bppRGB) {
          // The 24-bit layout stores blue first, then green, then red. Alpha is lost.
          to[x * 3] = static_cast<BYTE>(argb);
          to[x * 3 + 1] = static_cast<BYTE>(argb >> 8);
          to[x * 3 + 2] = static_cast<BYTE>(argb >> 16);
        } else {
          const uint32_t value = format == PixelFormat32bppPARGB ? Premultiply(argb)
                                 : format == PixelFormat32bppRGB  ? (argb | 0xFF000000u)
                                                                  : argb;
          std::memcpy(to + x * 4, &value, 4);
        }
      }
    }
  }
  // Saved only after every check has passed, so a refused lock leaves the bitmap unlocked.
  m_lock.rect = area;
  m_lock.flags = flags;
  m_lock.format = format;
  m_lock.active = true;
  locked->Width = static_cast<UINT>(area.Width);
  locked->Height = static_cast<UINT>(area.Height);
  locked->Stride = stride;
  locked->PixelFormat = format;
  locked->Scan0 = scan0;
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* locked) {
  if (locked == nullptr || !m_lock.active) return SetStatus(InvalidParameter);
  // Cleared before the copy and whatever the flags, so a read-only lock ends here too, without
  // touching the surface.
  m_lock.active = false;
  if ((m_lock.flags & ImageLockModeWrite) != 0) {
    cairo_surface_flush(m_surface);
    const cairo_format_t surfaceFormat = cairo_image_surface_get_format(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int surfaceStride = cairo_image_surface_get_stride(m_surface);
    const Rect& area = m_lock.rect;
    // The buffer address and stride come from the caller's structure, while area and format come
    // from m_lock. The structure filled in by LockBits must therefore be passed back with Scan0
    // and Stride intact.
    const auto* scan0 = static_cast<const BYTE*>(locked->Scan0);
    for (INT y = 0; y < area.Height; ++y) {
      auto* to = reinterpret_cast<uint32_t*>(data + (area.Y + y) * surfaceStride) + area.X;
      const BYTE* from = scan0 + static_cast<ptrdiff_t>(y) * locked->Stride;
      for (INT x = 0; x < area.Width; ++x) {
        if (m_lock.format == PixelFormat32bppPARGB && surfaceFormat == CAIRO_FORMAT_ARGB32) {
          std::memcpy(&to[x], from + x * 4, 4);
          continue;
        }
        ARGB argb = 0;
        if (m_lock.format == PixelFormat24bppRGB) {
          argb = Color::MakeARGB(255, from[x * 3 + 2], from[x * 3 + 1], from[x * 3]);
        } else {
          uint32_t value = 0;
          std::memcpy(&value, from + x * 4, 4);
          argb = m_lock.format == PixelFormat32bppPARGB ? Unpremultiply(value)
                 : m_lock.format == PixelFormat32bppRGB ? (value | 0xFF000000u)
                                                        : value;
        }
        to[x] = WritePixel(surfaceFormat, argb);
      }
    }
    cairo_surface_mark_dirty_rectangle(m_surface, area.X, area.Y, area.Width, area.Height);
  }
  // Empties the internal buffer, so the Scan0 handed out by LockBits must not be used after this
  // call unless it was the caller's own.
  m_lock.buffer.clear();
  return Ok;
}

}  // namespace Gdiplus
