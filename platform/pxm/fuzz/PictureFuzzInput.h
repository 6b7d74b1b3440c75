#pragma once

// The form of the picture readers' fuzz inputs, which their targets share
// with their corpus: the first byte picks the file's extension (bits 0-2)
// and the way in (bits 3-4); the rest is the file.

#include <cstddef>
#include <cstdint>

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

}  // namespace orvex_fuzz
