#pragma once

// Packed device-independent bitmaps (libpxm3.h) to and from decoded images.

#include <string>

#include "win32/GlobalMemory.h"
#include "win32/ImageFiles.h"

namespace orvex::pxm3 {

// A new moveable block: 24 bits a pixel for images without alpha, 32 with it;
// grey expanded. Null when the memory cannot be had.
HGLOBAL MakePackedDib(const DecodedImage& image);

// The bitmap's picture as RGB or RGBA rows, top-down. False with the reason for
// a bitmap the library does not take (libpxm3.h, PxmDIBToImg); image is then
// left as it was.
bool ReadPackedDib(HGLOBAL bitmap, DecodedImage& image, std::string& reason);

}  // namespace orvex::pxm3
