#pragma once

// What the library's handles point to.

#include <string>
#include <vector>

#include "PxmCodecTable.h"
#include "libpxm.h"

struct PxmInstance {
  std::string fileName;
  int format = PXM_NO_FORMAT;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  double frameRate = 0;
  PxmCodecOptions options;
};

// Rows top-down, red, green, blue.
struct PxmImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

struct PxmList {
  struct Frame {
    std::string path;
    int flags;
    int first;
    int last;
  };
  std::vector<Frame> frames;
};

struct PxmCodecs {
  std::vector<PxmCodecInfo> records;
};

// The text shown for an English one, as PxmTranslate set it.
std::string PxmText(const std::string& english);
