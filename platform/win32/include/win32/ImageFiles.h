#pragma once

// Image files (BMP, PNG) for the platform layer's own readers: LoadImage,
// resources and GDI+ bitmaps. The reading is done by a module loaded beside
// this library on first use (liborvex_imagefiles.so); when it cannot be
// loaded, every read fails with a message that names it.

#include <cstddef>
#include <string>
#include <vector>

#include "win32/OrvexExport.h"

namespace orvex {

// Rows top-down, 8 bits per channel, alpha not premultiplied; channels 1 (grey),
// 2 (grey, alpha), 3 (RGB) or 4 (RGBA).
struct DecodedImage {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<unsigned char> pixels;
};

// False with the reason in *error (when given) for a file or bytes that are
// no readable image.
ORVEX_EXPORT bool ReadImageFile(const std::string& path, DecodedImage& image, std::string* error);
// nameHint names the format of the bytes ("image.png", "image.bmp").
ORVEX_EXPORT bool DecodeImageData(const void* data, std::size_t size, const char* nameHint,
                                  DecodedImage& image, std::string* error);

}  // namespace orvex
