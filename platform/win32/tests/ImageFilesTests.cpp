#include "win32/ImageFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

constexpr int kW = 16;
constexpr int kH = 12;

// A 16 x 12 RGB picture: a green band of four rows on top, below it a red
// left half and a blue right half (bands wide enough for JPEG's 8 x 8 blocks).
orvex::DecodedImage Halves() {
  orvex::DecodedImage image;
  image.width = kW;
  image.height = kH;
  image.channels = 3;
  image.pixels.resize(kW * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = &image.pixels[(y * kW + x) * 3];
      p[0] = y >= 4 && x < kW / 2 ? 220 : 0;
      p[1] = y < 4 ? 200 : 0;
      p[2] = y >= 4 && x >= kW / 2 ? 210 : 0;
    }
  }
  return image;
}

// JPG is lossy; the others give the pixels back as written.
constexpr int kJpegTolerance = 40;

TEST(WriteImageFile, EveryFormatReadsBackWithItsPixels) {
  ScopedTempFolder folder("imagewrite");
  const orvex::DecodedImage image = Halves();
  for (const char* name : {"a.bmp", "b.JPG", "c.tif", "d.Tga", "e.png", "f.PNG"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder.Path() / name).string();
    std::string error;
    ASSERT_TRUE(orvex::WriteImageFile(path, image, &error)) << error;
    orvex::DecodedImage back;
    ASSERT_TRUE(orvex::ReadImageFile(path, back, &error)) << error;
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    ASSERT_GE(back.channels, 3);
    const int tolerance = fs::path(name).extension() == ".JPG" ? kJpegTolerance : 0;
    // Top-left green, bottom-left red, bottom-right blue: rows stay top-down.
    auto at = [&](int x, int y, int c) { return back.pixels[(y * kW + x) * back.channels + c]; };
    EXPECT_NEAR(at(1, 1, 1), 200, tolerance);
    EXPECT_NEAR(at(2, 10, 0), 220, tolerance);
    EXPECT_NEAR(at(2, 10, 2), 0, tolerance);
    EXPECT_NEAR(at(13, 10, 2), 210, tolerance);
    EXPECT_NEAR(at(13, 10, 0), 0, tolerance);
  }
  // Nothing of the writing is left beside the pictures.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 6);
}

TEST(WriteImageFile, AlphaIsKeptWhereTheFormatHasItAndDroppedForJpeg) {
  ScopedTempFolder folder("imagealpha");
  orvex::DecodedImage image;
  image.width = 2;
  image.height = 2;
  image.channels = 4;
  image.pixels = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
  std::string error;
  const std::string png = (folder.Path() / "alpha.png").string();
  ASSERT_TRUE(orvex::WriteImageFile(png, image, &error)) << error;
  orvex::DecodedImage back;
  ASSERT_TRUE(orvex::ReadImageFile(png, back, &error)) << error;
  ASSERT_EQ(back.channels, 4);
  EXPECT_EQ(back.pixels[3], 128);
  EXPECT_EQ(back.pixels[0], 255);

  const std::string jpg = (folder.Path() / "alpha.jpg").string();
  ASSERT_TRUE(orvex::WriteImageFile(jpg, image, &error)) << error;
  ASSERT_TRUE(orvex::ReadImageFile(jpg, back, &error)) << error;
  EXPECT_EQ(back.channels, 3);
}

TEST(WriteImageFile, RefusalsSayWhyAndLeaveNoFile) {
  ScopedTempFolder folder("imagerefuse");
  const orvex::DecodedImage good = Halves();
  orvex::DecodedImage empty;
  struct Case {
    const char* label;
    std::string path;
    const orvex::DecodedImage* image;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown extension", (folder.Path() / "a.cpp").string(), &good, ".cpp"},
      {"no extension", (folder.Path() / "a").string(), &good, "extension"},
      {"no pixels", (folder.Path() / "a.png").string(), &empty, "no pixels"},
      {"missing folder", (folder.Path() / "none" / "a.png").string(), &good, "none/a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_FALSE(orvex::WriteImageFile(c.path, *c.image, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(WriteImageFile, AFailedWriteKeepsTheFileThatWasThere) {
  ScopedTempFolder folder("imagekeep");
  const std::string path = (folder.Path() / "keep.png").string();
  std::string error;
  ASSERT_TRUE(orvex::WriteImageFile(path, Halves(), &error)) << error;
  const auto size = fs::file_size(path);
  // A folder where the writer puts its partial file makes the write fail
  // (read-only folders do not stop root).
  fs::create_directory(path + ".partial-" + std::to_string(::getpid()));
  orvex::DecodedImage other = Halves();
  other.height = 2;
  other.pixels.resize(kW * 2 * 3);
  EXPECT_FALSE(orvex::WriteImageFile(path, other, &error));
  EXPECT_NE(error.find("keep.png"), std::string::npos) << error;
  EXPECT_EQ(fs::file_size(path), size);
}

// ---- Pictures whose header claims too much

void PutU16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PNG chunk with its length and CRC-32.
std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string covered = type + data;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : covered) {
    crc ^= static_cast<unsigned char>(byte);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return BigEndian(static_cast<std::uint32_t>(data.size())) + covered + BigEndian(~crc);
}

// A 54-byte BMP: the headers, no pixels.
std::string BmpHeader(std::int32_t width, std::int32_t height) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutU32(bytes, 2, 54);
  PutU32(bytes, 10, 54);
  PutU32(bytes, 14, 40);
  PutU32(bytes, 18, static_cast<std::uint32_t>(width));
  PutU32(bytes, 22, static_cast<std::uint32_t>(height));
  PutU16(bytes, 26, 1);
  PutU16(bytes, 28, 24);
  return bytes;
}

// A grey PNG of the size given whose few pixel bytes stop short.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\0\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", std::string("\x78\x01", 2)) + PngChunk("IEND", "");
}

// An 18-byte TGA header of an RGB picture, no pixels.
std::string TgaHeader(unsigned width, unsigned height) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  PutU16(bytes, 12, width);
  PutU16(bytes, 14, height);
  bytes[16] = 24;
  return bytes;
}

// A picture whose header claims more pixels than a picture may have is
// refused from the header alone, before its pixels are allocated: from a file
// and from bytes in memory alike.
TEST(ReadImageFile, PicturesOverThePixelLimitAreRefusedFromTheirHeader) {
  static_assert(orvex::kMostImagePixels >= 10000LL * 10000LL,
                "the largest frame the render makes is a picture that can be read");
  ScopedTempFolder folder("imagelimit");
  const struct {
    const char* name;
    std::string bytes;
    const char* size;
  } cases[] = {
      {"a.bmp", BmpHeader(60000, 60000), "60000 x 60000"},
      // 1 MB of zero pixels in the file would be 2.8 GB once read.
      {"a.png", PngHeader(16384, 16384), "16384 x 16384"},
      {"b.png", PngHeader(200000, 700), "200000 x 700"},
      {"a.tga", TgaHeader(65535, 65535), "65535 x 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = std::string("the picture is ") + c.size +
                                 " pixels, more than the 134217728 a picture may have";
    const std::string path = (folder.Path() / c.name).string();
    orvex::testing::WriteFileBytes(folder.Wide(c.name), c.bytes);
    orvex::DecodedImage image;
    image.width = 7;
    std::string error;
    EXPECT_FALSE(orvex::ReadImageFile(path, image, &error));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(image.width, 7);
    error.clear();
    EXPECT_FALSE(orvex::DecodeImageData(c.bytes.data(), c.bytes.size(), c.name, image, &error));
    EXPECT_EQ(error, expected);
  }
}

// Within the pixel limit, a picture two rows high and millions wide is still
// refused: the decoder reads strips of many rows, gigabytes for this one.
TEST(ReadImageFile, PicturesOverTheSideLimitAreRefusedFromTheirHeader) {
  ScopedTempFolder folder("imageside");
  const std::string bytes = BmpHeader(14876675, 2);
  const std::string expected =
      "the picture is 14876675 x 2 pixels, more than the 65536 a side may have";
  orvex::testing::WriteFileBytes(folder.Wide("wide.bmp"), bytes);
  orvex::DecodedImage image;
  std::string error;
  EXPECT_FALSE(orvex::ReadImageFile((folder.Path() / "wide.bmp").string(), image, &error));
  EXPECT_EQ(error, expected);
  error.clear();
  EXPECT_FALSE(orvex::DecodeImageData(bytes.data(), bytes.size(), "wide.bmp", image, &error));
  EXPECT_EQ(error, expected);
}

// A FIFO, a folder or a device where a picture is expected is refused at
// once: a FIFO is not waited on until something writes to it.
TEST(ReadImageFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  ScopedTempFolder folder("imagefifo");
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.png").c_str(), 0600));
  fs::create_directory(folder.Path() / "folder.png");
  fs::create_symlink("/dev/zero", folder.Path() / "device.png");
  for (const char* name : {"fifo.png", "folder.png", "device.png"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder.Path() / name).string();
    orvex::DecodedImage image;
    std::string error;
    EXPECT_FALSE(orvex::ReadImageFile(path, image, &error));
    EXPECT_EQ(error, "\"" + path + "\" is not a regular file");
  }
}

TEST(IsWritableImageExtension, TakesTheFiveFormatsInAnyCase) {
  for (const char* yes : {"bmp", ".JPG", "Tif", ".tga", "PNG"}) {
    EXPECT_TRUE(orvex::IsWritableImageExtension(yes)) << yes;
  }
  for (const char* no : {"", ".", "jpeg", "tiff", "cpp", "png.", "x.png"}) {
    EXPECT_FALSE(orvex::IsWritableImageExtension(no)) << no;
  }
}

}  // namespace
