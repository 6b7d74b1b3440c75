#pragma once

// Image files for the platform layer: reading (BMP, PNG) for LoadImage,
// resources and GDI+ bitmaps, and writing the host's pictures (view captures,
// renders). The work is done by a module loaded beside this library on first
// use (liborvex_imagefiles.so); when it cannot be loaded, every read and write
// fails with a message that names it.

#include <cstddef>
#include <string>
#include <vector>

#include "win32/OrvexExport.h"

namespace orvex {

// The most pixels a picture may have. Every reader of pictures (these, the
// image libraries, the image support library, quellmux) refuses a larger one
// from its header, before anything is allocated: a few bytes of header can
// claim gigabytes. It is well above the largest frame the render makes
// (10000 pixels a side); such a picture in RGBA takes 512 MiB.
inline constexpr long long kMostImagePixels = 1LL << 27;  // 134217728

// Rows top-down, 8 bits per channel, alpha not premultiplied; channels 1 (grey),
// 2 (grey, alpha), 3 (RGB) or 4 (RGBA).
struct DecodedImage {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<unsigned char> pixels;
};

// False with the reason in *error (when given) for a file or bytes that are
// no readable image, a picture of more than kMostImagePixels pixels, or a path
// that names no regular file (a FIFO is refused at once, never waited on).
ORVEX_EXPORT bool ReadImageFile(const std::string& path, DecodedImage& image, std::string* error);
// nameHint names the format of the bytes ("image.png", "image.bmp").
ORVEX_EXPORT bool DecodeImageData(const void* data, std::size_t size, const char* nameHint,
                                  DecodedImage& image, std::string* error);

// Writes image in the format the path's extension names: .bmp, .jpg, .tif,
// .tga or .png, in any case. False with the reason in *error (when given) for
// another extension, an image without pixels or a file that cannot be written.
// The file is written beside the target and renamed when complete, so a failed
// write leaves an existing file of that name as it was. JPG keeps no alpha.
ORVEX_EXPORT bool WriteImageFile(const std::string& path, const DecodedImage& image,
                                 std::string* error);

// True for the extensions WriteImageFile writes ("png", ".PNG", "Tif").
ORVEX_EXPORT bool IsWritableImageExtension(const std::string& extension);

}  // namespace orvex
