/*
 * Turns image bytes, image files and small built-in drawings into pictures of premultiplied ARGB
 * pixels, and makes GDI icons, cursors and bitmaps of them. Decoding, scaling and recolouring work
 * on the plain picture; MakeIcon then builds the handle and files the picture under it in one
 * process-wide table. DescribeIcon, IsSharedPicture and DestroyPicture look the handle up there,
 * so they know the picture only of handles that went through MakeIcon. The table's mutex guards
 * its three maps and is not recursive, so no caller may hold it while calling MakeIcon, which
 * takes it itself. A picture of width 0 stands for failure throughout.
 */
#include "ResourceImages.h"

#include "Utf.h"
#include "win32/Gdi.h"
#include "win32/SystemMetrics.h"
#include "win32/Unsupported.h"

#include "win32/ImageFiles.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace orvex::win32 {

namespace {

// What is remembered beside a GDI icon handle. The picture stays premultiplied here, while the GDI
// icon gets straight alpha, so DescribeIcon can hand out the pixels without converting them back.
struct IconEntry {
  Picture picture;
  POINT hotSpot{0, 0};
  bool shared = false;
};

struct IconTable {
  std::mutex mutex;
  std::map<HICON, std::unique_ptr<IconEntry>> icons;
  // Separate maps, because one id can name both an icon and a cursor: 32513 is a red sign in one
  // set and the beam in the other.
  std::map<int, HICON> stockIcons;
  std::map<int, HICON> stockCursors;
};

// Allocated once and never deleted, so the table can still be used while static objects are
// destroyed at exit.
IconTable& TheIcons() {
  static IconTable* table = new IconTable;
  return *table;
}

// Packs straight channels of 0 to 1 into a premultiplied ARGB word, rounding to nearest. Full red
// with alpha 128/255 gives 0x80800000: the red is scaled down to the alpha.
std::uint32_t Premultiplied(float r, float g, float b, float a) {
  auto channel = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  const std::uint32_t alpha = channel(a);
  return (alpha << 24) | (channel(r * a) << 16) | (channel(g * a) << 8) | channel(b * a);
}

Picture FromDecoded(const DecodedImage& image) {
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  // One channel is grey, two are grey and alpha, three are RGB, four are RGBA. Grey is copied to
  // all three colours, and without an alpha channel the pixel is opaque.
  const int n = image.channels;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const unsigned char* v = &image.pixels[i * n];
    const float r = v[0] / 255.0f;
    const float g = (n >= 3 ? v[1] : v[0]) / 255.0f;
    const float b = (n >= 3 ? v[2] : v[0]) / 255.0f;
    const float a = (n == 4 ? v[3] : n == 2 ? v[1] : 255) / 255.0f;
    picture.pixels[i] = Premultiplied(r, g, b, a);
  }
  return picture;
}

// A picture of the stock set: drawn from a mask of rows ('#' black, '.' white).
Picture FromRows(std::initializer_list<const char*> rows) {
  // Always 32 by 32 and transparent to begin with: short or absent rows and any other character,
  // such as a space, leave pixels clear, and whatever goes beyond 32 is ignored.
  Picture picture;
  picture.width = 32;
  picture.height = 32;
  picture.pixels.assign(32 * 32, 0);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; row[x] != 0 && x < 32; ++x) {
      if (row[x] == '#') picture.pixels[y * 32 + x] = 0xFF000000u;
      if (row[x] == '.') picture.pixels[y * 32 + x] = 0xFFFFFFFFu;
    }
    if (++y == 32) break;
  }
  return picture;
}

Picture ArrowPicture() {
  return FromRows({"#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#",
                   "#.......#", "#........#", "#.....#####", "#..#..#", "#.# #..#", "##  #..#",
                   "#    #..#", "     #..#", "      ##"});
}

Picture BeamPicture() {
  return FromRows({"###.###", "   #", "   #", "   #", "   #", "   #", "   #", "   #", "   #",
                   "   #", "   #", "   #", "   #", "   #", "   #", "###.###"});
}

Picture CrossPicture() {
  return FromRows({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "###############################", "", "", "", ""});
}

// A round sign of the colour (0xRRGGBB) with a white mark in the middle.
Picture SignPicture(std::uint32_t rgb) {
  Picture picture;
  picture.width = picture.height = 32;
  picture.pixels.assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy <= 15 * 15) picture.pixels[y * 32 + x] = 0xFF000000u | rgb;
      // The mark spans x 14 to 17 and y 7 to 24 with a gap at y 19 to 21, so it reads as a bar
      // above a dot. It is drawn after the disc so that it overwrites it.
      if (dx >= -2 && dx <= 1 && dy >= -9 && dy <= 8 && (dy < 3 || dy > 5))
        picture.pixels[y * 32 + x] = 0xFFFFFFFFu;
    }
  return picture;
}

// Returns the cached handle or draws and caches a new one; an unknown id gives null and is not
// cached. The cache must be one of the maps in TheIcons(), since that table's mutex is what guards
// it.
HICON Stock(std::map<int, HICON>& cache, int id, bool cursor) {
  {
    IconTable& table = TheIcons();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
  }
  Picture picture;
  POINT hotSpot{0, 0};
  if (cursor) {
    switch (id) {
      case 32512: case 32514: case 32516: case 32648: case 32649: case 32650:
        picture = ArrowPicture();
        break;
      case 32513:
        picture = BeamPicture();
        // On the stem, which is column 3, at the middle of the sixteen rows.
        hotSpot = POINT{3, 8};
        break;
      case 32515: case 32642: case 32643: case 32644: case 32645: case 32646:
        picture = CrossPicture();
        hotSpot = POINT{15, 15};
        break;
      default:
        return nullptr;
    }
  } else {
    switch (id) {
      case 32512: picture = SignPicture(0x808080); break;
      case 32513: picture = SignPicture(0xC00000); break;
      case 32514: case 32516: picture = SignPicture(0x0000C0); break;
      case 32515: picture = SignPicture(0xC0C000); break;
      default: return nullptr;
    }
  }
  // Made with the lock released, since MakeIcon locks the same mutex. Shared, so that
  // DestroyPicture leaves it alone and the cached handle stays valid.
  HICON handle = MakeIcon(std::move(picture), hotSpot, true);
  IconTable& table = TheIcons();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Another thread may have cached this id in the meantime; emplace then keeps the first handle,
  // and every caller gets that one.
  auto [it, added] = cache.emplace(id, handle);
  return it->second;
}

// A PNG picture read by Cairo, which draws everything anyway: reading it
// through the image-file library would load that library, and all it pulls
// in, at the first dialog or icon, about a second at a program's start.
// False when Cairo cannot read the bytes.
bool DecodePng(const BYTE* data, std::size_t size, Picture& picture) {
  struct Source {
    const BYTE* data;
    std::size_t left;
  } source{data, size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        Source& from = *static_cast<Source*>(closure);
        // Cairo needs exactly the length it asks for, so data that ends early is an error rather
        // than a short read.
        if (length > from.left) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, from.data, length);
        from.data += length;
        from.left -= length;
        return CAIRO_STATUS_SUCCESS;
      },
      &source);
  // On failure Cairo returns an error surface, not null, so the format, status and destroy calls
  // below need no null check.
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  // Any other pixel format counts as unread, which sends DecodeImage on to the general decoder.
  // The picture is left untouched in that case.
  const bool read = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24);
  if (read) {
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    // Both forms are premultiplied ARGB words; RGB24 leaves alpha undefined.
    const std::uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0u;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      // The stride is in bytes and may be more than four times the width, so each row's start is
      // computed from it.
      const auto* row = reinterpret_cast<const std::uint32_t*>(rows + std::size_t(y) * stride);
      for (int x = 0; x < picture.width; ++x) {
        picture.pixels[std::size_t(y) * picture.width + x] = row[x] | opaque;
      }
    }
  }
  cairo_surface_destroy(surface);
  return read;
}

}  // namespace

// Tries Cairo first for a PNG and the general decoder for anything else, or for a PNG that Cairo
// refuses. The text in what is only used in the error message.
Picture DecodeImage(const BYTE* data, std::size_t size, const char* what) {
  // The signature test below reads the first two bytes.
  if (data == nullptr || size < 4) return Picture{};
  const bool png = data[0] == 0x89 && data[1] == 'P';
  if (Picture picture; png && DecodePng(data, size, picture)) return picture;
  DecodedImage image;
  std::string error;
  // The name passed along tells the decoder which format to expect: whatever lacks the PNG
  // signature is offered as a BMP.
  if (!DecodeImageData(data, size, png ? "image.png" : "image.bmp", image, &error)) {
    std::fprintf(stderr, "orvex platform: cannot read the image of %s: %s\n", what,
                 error.c_str());
    return Picture{};
  }
  return FromDecoded(image);
}

Picture ReadImageFile(LPCWSTR path) {
  DecodedImage image;
  if (!orvex::ReadImageFile(NativePath(path), image, nullptr)) return Picture{};
  return FromDecoded(image);
}

Picture ScalePicture(const Picture& picture, int width, int height) {
  Picture scaled;
  // An empty source gives an empty result. Otherwise each target index maps down by integer
  // division: from 16 to 32 pixels wide, x = 31 reads column 31 * 16 / 32 = 15, so the source is
  // never overrun.
  if (width <= 0 || height <= 0 || picture.width == 0) return scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.pixels.resize(static_cast<std::size_t>(width) * height);
  // Nearest pixel, as a stretch with colour-on-colour does.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      scaled.pixels[static_cast<std::size_t>(y) * width + x] =
          picture.pixels[static_cast<std::size_t>(y * picture.height / height) * picture.width +
                         x * picture.width / width];
  return scaled;
}

// Compares whole words, so only fully opaque pixels of exactly these greys change; blended edge
// pixels keep their colour.
void MapThreeDColours(Picture* picture) {
  // Pictures are drawn in the classic greys; each opaque one becomes the
  // system's colour of its part.
  const struct {
    std::uint32_t grey;
    int colour;
  } kGreys[] = {{0xFF808080u, COLOR_3DSHADOW}, {0xFFC0C0C0u, COLOR_3DFACE},
                {0xFFDFDFDFu, COLOR_3DLIGHT}};
  for (std::uint32_t& pixel : picture->pixels) {
    for (const auto& grey : kGreys) {
      if (pixel != grey.grey) continue;
      const COLORREF c = GetSysColor(grey.colour);
      // A COLORREF holds red in its low byte, the reverse of the picture's words, so the channels
      // are repacked one by one.
      pixel = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
              (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
      // Stops here so that a system colour equal to a later grey in the list is not mapped a
      // second time.
      break;
    }
  }
}

// Takes over the picture and returns a handle registered in the table, or null for an empty
// picture or when the icon cannot be created.
HICON MakeIcon(Picture picture, POINT hotSpot, bool shared) {
  if (picture.width == 0) return nullptr;
  // A GDI icon: a 32-bit colour picture with straight alpha, and an AND mask
  // that leaves the picture whole.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes the bitmap top-down, so its rows run in the same order as the
  // picture's.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The AND mask marks the transparent pixels, for drawing without alpha.
  const int maskStride = (picture.width + 15) / 16 * 2;
  std::vector<BYTE> maskBits(static_cast<std::size_t>(maskStride) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if ((picture.pixels[static_cast<std::size_t>(y) * picture.width + x] >> 24) < 128)
        maskBits[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, maskBits.data());
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    const std::uint32_t a = p >> 24;
    // Undoes the premultiplying, rounded: colour 64 at alpha 128 becomes (64 * 255 + 64) / 128 =
    // 128. Alpha 0 would divide by zero and gives 0; the cap keeps a colour above its alpha from
    // spilling into the next channel.
    auto straight = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    out[i] = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
             straight(p & 0xFF);
  }
  GdiFlush();
  ICONINFO iconInfo{hotSpot.x == 0 && hotSpot.y == 0 ? TRUE : FALSE,
                    static_cast<DWORD>(hotSpot.x), static_cast<DWORD>(hotSpot.y), mask, colour};
  HICON handle = CreateIconIndirect(&iconInfo);
  // CreateIconIndirect copies both bitmaps, so these are freed whether or not it succeeded.
  DeleteObject(colour);
  DeleteObject(mask);
  if (handle == nullptr) return nullptr;
  auto entry = std::make_unique<IconEntry>();
  entry->picture = std::move(picture);
  entry->hotSpot = hotSpot;
  entry->shared = shared;
  IconTable& table = TheIcons();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Assignment rather than insertion: if the system hands out a handle value again after its icon
  // was destroyed elsewhere, the new picture replaces the stale entry.
  table.icons[handle] = std::move(entry);
  return handle;
}

// Returns true for a shared picture without destroying it. Handles that are not in the table go
// straight to DestroyIcon.
bool DestroyPicture(HICON icon) {
  {
    IconTable& table = TheIcons();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.icons.find(icon);
    if (it != table.icons.end()) {
      if (it->second->shared) return true;  // shared pictures stay, as on Windows
      // Erased before the icon is destroyed: once destroyed, its handle value could be given to a
      // new icon on another thread, whose entry would then be the one removed.
      table.icons.erase(it);
    }
  }
  return DestroyIcon(icon) != FALSE;
}

bool IsSharedPicture(HICON icon) {
  IconTable& table = TheIcons();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.icons.find(icon);
  return it != table.icons.end() && it->second->shared;
}

bool DescribeIcon(HICON icon, IconPicture* picture) {
  // Only a live icon: DestroyIcon may have ended it.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  // GetIconInfo creates new bitmaps that the caller must delete; only the call's success matters
  // here. A monochrome icon has no colour bitmap.
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  IconTable& table = TheIcons();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.icons.find(icon);
  if (it == table.icons.end() || picture == nullptr) return false;
  picture->width = it->second->picture.width;
  picture->height = it->second->picture.height;
  picture->hotSpot = it->second->hotSpot;
  // Borrowed from the table entry, not copied: the pointer is good only until the icon's entry is
  // erased or replaced.
  picture->pixels = it->second->picture.pixels.data();
  return true;
}

HICON StockIcon(int id) { return Stock(TheIcons().stockIcons, id, false); }
HCURSOR StockCursor(int id) { return Stock(TheIcons().stockCursors, id, true); }

HBITMAP MakeBitmap(const Picture& picture) {
  if (picture.width == 0) return nullptr;
  // The pixels go in still premultiplied, unlike the colour bitmap in MakeIcon. Rows of 32-bit
  // pixels need no padding, so the picture's data fits as it is.
  return CreateBitmap(picture.width, picture.height, 1, 32, picture.pixels.data());
}

}  // namespace orvex::win32
