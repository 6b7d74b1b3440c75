#pragma once

// The pictures behind icons, cursors and loaded bitmaps: decoding BMP and PNG
// (OpenImageIO), scaling, and the handle table of icons and cursors.

#include "win32/Resources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex::win32 {

// 32-bit premultiplied BGRA, top row first (Cairo's ARGB32 in memory).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// An empty picture (width 0) when the bytes are no readable image; `what`
// names them in the process's error output.
Picture DecodeImage(const BYTE* data, std::size_t size, const char* what);
Picture ReadImageFile(LPCWSTR path);
Picture ScalePicture(const Picture& picture, int width, int height);
// Maps the classic button greys to the system's 3-D colours.
void MapThreeDColours(Picture* picture);

// A new icon handle; a shared one is never destroyed (DestroyIcon does nothing
// to it, as on Windows).
HICON MakeIcon(Picture picture, POINT hotSpot, bool shared);
bool DestroyPicture(HICON icon);
// Whether the icon is one the layer shares (LoadIcon, LoadCursor, LoadImage
// with LR_SHARED): destroying it leaves it alive for its other users.
bool IsSharedPicture(HICON icon);
bool DescribeIcon(HICON icon, IconPicture* picture);
// Null when the id names no stock picture.
HICON StockIcon(int id);
HCURSOR StockCursor(int id);

// A GDI bitmap holding the picture.
HBITMAP MakeBitmap(const Picture& picture);

}  // namespace orvex::win32
