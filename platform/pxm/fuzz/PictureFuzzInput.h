#pragma once

// The form of the picture readers' fuzz inputs, which their targets share
// with their corpus: the first byte picks the file's extension (bits 0-2)
// and the way in (bits 3-4); the rest is the file.

#include <win32/ImageFiles.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace orvex_fuzz {

struct PictureInput {
  const char* extension;
  int way;
  const std::uint8_t* file;
  std::size_t size;
};

// False for an input too short to hold its first byte.
inline bool ReadPictureInput(const std::uint8_t* data, std::size_t size, PictureInput& input) {
  // The formats the host's pictures come in, in both letter cases, and a
  // name the readers know no format by.
  static const char* const kExtensions[] = {".bmp", ".png", ".jpg", ".tif",
                                            ".tga", ".PNG", ".BMP", ".txt"};
  if (size < 1) return false;
  input.extension = kExtensions[data[0] & 7];
  input.way = (data[0] >> 3) & 3;
  input.file = data + 1;
  input.size = size - 1;
  return true;
}

// Loads the image module and lets the image library list its formats, which
// the first read would otherwise pay for: seconds under the sanitizers,
// counted against the first input's time limit. Aborts when the module reads
// no picture at all: nothing could be fuzzed.
inline void WarmUpPictureReaders() {
  // A BMP of 1 by 1 pixel, 24 bits: the headers, then one row padded to 4 bytes.
  static const std::uint8_t kBmp[] = {
      'B', 'M', 58,  0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file: size, pixels' offset
      40,  0,   0,   0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0,        // header size, width, height, planes
      24,  0,   0,   0, 0, 0, 4, 0, 0, 0,                     // bits, no compression, pixel bytes
      0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  // resolution, colours
      0,   0,   255, 0};                                      // one red pixel
  static_assert(sizeof kBmp == 58);
  orvex::DecodedImage image;
  if (!orvex::DecodeImageData(kBmp, sizeof kBmp, "warm-up.bmp", image, nullptr)) std::abort();
}

}  // namespace orvex_fuzz
