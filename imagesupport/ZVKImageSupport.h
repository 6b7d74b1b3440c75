#pragma once

// ZVKImageSupport.so: reads image files into device-independent bitmaps and
// writes such bitmaps to image files, through libpxm-3.1.3 (libpxm3.h names
// the formats and the bitmap's form). Its only exports. A bitmap is an HGLOBAL
// holding a packed DIB; the caller owns the bitmaps it receives and frees them
// with GlobalFree. Meant for one calling thread at a time.

#include "win32/GlobalMemory.h"

extern "C" {

// 1 when the file was read and its bitmap stored through bitmap; 0, with
// *bitmap untouched and no message, for a file that cannot be read or a null
// bitmap.
__attribute__((visibility("default"))) int ReadFromFile(const char* path, HGLOBAL* bitmap);

// 1 when the file was written; 0 after one message box with the image
// library's text (caption "ZVKImageSupprt", OK only, no owner) when it was not:
// a null or malformed bitmap, an extension of no known format, a file that
// cannot be written. The bitmap stays the caller's.
__attribute__((visibility("default"))) int WriteToFile(const char* path, HGLOBAL bitmap);

}  // extern "C"
