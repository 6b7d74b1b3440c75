#pragma once

// The entry points of the image-file reader module (liborvex_imagefiles.so),
// which the Win32 base loads on first use: the image library it reads with
// brings a large tree of libraries and threads of its own, which only a
// process that reads image files should pay for.

#include <cstddef>

extern "C" {

// Rows top-down, 8 bits per channel, alpha not premultiplied; channels 1 (grey),
// 2 (grey, alpha), 3 (RGB) or 4 (RGBA).
struct OrvexDecodedImage {
  int width;
  int height;
  int channels;
  unsigned char* pixels;
};

// 1 on success; 0 with a message in error (always terminated) otherwise.
// nameHint tells the format of bytes in memory ("image.png", "image.bmp"). A
// picture of more than mostPixels pixels is refused from its header, before
// its pixels are allocated. A path that names no regular file (a FIFO, a
// device, a folder) is refused without waiting on it.
typedef int (*OrvexDecodeImageFileFn)(const char* path, long long mostPixels,
                                      OrvexDecodedImage* image, char* error, std::size_t errorSize);
typedef int (*OrvexDecodeImageMemoryFn)(const void* data, std::size_t size, const char* nameHint,
                                        long long mostPixels, OrvexDecodedImage* image, char* error,
                                        std::size_t errorSize);
// 1 on success; 0 with a message in error otherwise. format is the extension
// that picks the writer ("png"); the file at path is written whatever its name.
typedef int (*OrvexEncodeImageFileFn)(const char* path, const char* format,
                                      const OrvexDecodedImage* image, char* error,
                                      std::size_t errorSize);
typedef void (*OrvexFreeDecodedImageFn)(OrvexDecodedImage* image);
}
