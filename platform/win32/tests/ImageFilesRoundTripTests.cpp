// Written images read back with exactly the pixels they were written with:
// every channel count at awkward widths, alpha below 255 kept straight, and
// PNG written with the fast deflate level that frame renders use.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "win32/ImageFiles.h"

namespace {

using orvex::testing::ScopedTempFolder;

// Noise, with runs of one colour between, as a frame's flat background and
// shaded shapes give; every value of every channel occurs, alpha included.
orvex::DecodedImage Picture(int width, int height, int channels, unsigned seed) {
  orvex::DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const bool run = (i / channels / 5) % 3 == 0;
    image.pixels[i] = run ? static_cast<unsigned char>(160 + i % channels)
                          : static_cast<unsigned char>(random() & 0xFF);
  }
  return image;
}

struct Shape {
  const char* name;
  int width;
  int height;
  int channels;
};

// Odd widths make rows whose length is no multiple of 2, 4 or 8 bytes.
const Shape kShapes[] = {
    {"grey 1x1", 1, 1, 1},       {"grey alpha 7x3", 7, 3, 2}, {"rgb 1x5", 1, 5, 3},
    {"rgb 333x17", 333, 17, 3},  {"rgba 1x1", 1, 1, 4},       {"rgba 3x2", 3, 2, 4},
    {"rgba 641x9", 641, 9, 4},   {"rgb 1281x4", 1281, 4, 3},
};

TEST(WriteImageFile, PngGivesBackEveryPixelAtAnyWidthAndChannelCount) {
  ScopedTempFolder folder("pngroundtrip");
  unsigned seed = 1;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const orvex::DecodedImage image = Picture(shape.width, shape.height, shape.channels, seed++);
    const std::string path = (folder.Path() / "frame.png").string();
    std::string error;
    ASSERT_TRUE(orvex::WriteImageFile(path, image, &error)) << error;
    orvex::DecodedImage back;
    ASSERT_TRUE(orvex::ReadImageFile(path, back, &error)) << error;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    ASSERT_EQ(back.channels, image.channels);
    EXPECT_TRUE(back.pixels == image.pixels);
  }
}

// Straight alpha was once divided out a second time by the PNG and TGA
// writers: a colour at alpha 128 came back twice as bright.
TEST(WriteImageFile, StraightAlphaIsStoredAsGivenInEveryFormatWithAlpha) {
  ScopedTempFolder folder("straightalpha");
  orvex::DecodedImage image;
  image.width = 3;
  image.height = 1;
  image.channels = 4;
  image.pixels = {100, 50, 25, 128, 10, 200, 30, 1, 90, 80, 70, 255};
  for (const char* name : {"a.png", "b.tga", "c.tif", "d.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder.Path() / name).string();
    std::string error;
    ASSERT_TRUE(orvex::WriteImageFile(path, image, &error)) << error;
    orvex::DecodedImage back;
    ASSERT_TRUE(orvex::ReadImageFile(path, back, &error)) << error;
    ASSERT_EQ(back.channels, 4);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

// The first IDAT chunk's bytes, after its length and type.
std::vector<unsigned char> FirstImageData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // Chunks follow the 8-byte signature: length (4, big-endian), type (4),
  // data, CRC (4).
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t length = (std::uint32_t{file[at]} << 24) | (file[at + 1] << 16) |
                                 (file[at + 2] << 8) | file[at + 3];
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    if (at + 12 + length > file.size()) break;
    if (type == "IDAT") {
      return {file.begin() + at + 8, file.begin() + at + 8 + length};
    }
    at += 12 + length;
  }
  return {};
}

TEST(WriteImageFile, PngIsDeflatedAtAFastLevel) {
  ScopedTempFolder folder("pnglevel");
  const orvex::DecodedImage image = Picture(64, 4, 4, 7);
  const std::string path = (folder.Path() / "frame.png").string();
  std::string error;
  ASSERT_TRUE(orvex::WriteImageFile(path, image, &error)) << error;
  const std::vector<unsigned char> data = FirstImageData(path);
  ASSERT_GE(data.size(), 2u);
  // The zlib header: method 8 (deflate) in the low bits of the first byte,
  // and the level class in the top two bits of the second, 0 for the
  // fastest levels (the default level gives 2).
  EXPECT_EQ(data[0] & 0x0F, 8);
  EXPECT_EQ(data[1] >> 6, 0) << "level class of the second byte " << int{data[1]};
}

}  // namespace
