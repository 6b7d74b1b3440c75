#include "win32/ImageFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(IsWritableImageExtension, TakesTheFiveFormatsInAnyCase) {
  for (const char* yes : {"bmp", ".JPG", "Tif", ".tga", "PNG"}) {
    EXPECT_TRUE(orvex::IsWritableImageExtension(yes)) << yes;
  }
  for (const char* no : {"", ".", "jpeg", "tiff", "cpp", "png.", "x.png"}) {
    EXPECT_FALSE(orvex::IsWritableImageExtension(no)) << no;
  }
}

}  // namespace
