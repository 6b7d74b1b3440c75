// The host-bound helpers: documents found again by serial number, the image
// files the host reads, and transparent DIBs flattened onto a checkerboard.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDib.h>
#include <OrvexHostFixture.h>
#include <gtest/gtest.h>

#include "ZVKQvHostHelpers.h"

namespace {

class HostHelpers : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host_;
};

TEST_F(HostHelpers, ADocumentIsFoundBySerialNumberUntilItCloses) {
  COrvexDoc& first = host_.Doc();
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, second);
  const unsigned int firstSerial = DocRuntimeSerialNumber(first);
  const unsigned int secondSerial = DocRuntimeSerialNumber(*second);
  EXPECT_NE(0u, firstSerial);
  EXPECT_NE(firstSerial, secondSerial);
  EXPECT_EQ(&first, DocFromRuntimeSerialNumber(firstSerial));
  EXPECT_EQ(second, DocFromRuntimeSerialNumber(secondSerial));

  ASSERT_TRUE(OrvexApp().CloseDocument(second));
  EXPECT_EQ(nullptr, DocFromRuntimeSerialNumber(secondSerial));
  EXPECT_EQ(&first, DocFromRuntimeSerialNumber(firstSerial));
  EXPECT_EQ(nullptr, DocFromRuntimeSerialNumber(0));
  // Numbers past 32 bits name no document either.
  EXPECT_EQ(nullptr, DocFromRuntimeSerialNumber((1ULL << 32) + firstSerial));
}

TEST_F(HostHelpers, SupportedImageFilesByExtensionAndHostVersion) {
  struct Case {
    const wchar_t* path;
    bool version5;
    bool version4;
  } cases[] = {
      {L"Image.PNG", true, true},
      {L"a.Tiff", true, true},
      {L"/maps/wood.bmp", true, true},
      {L"photo.jpg", true, true},
      {L"photo.JPEG", true, true},
      {L"scan.tif", true, true},
      {L"sky.tga", true, true},
      {L"x.dds", true, false},
      {L"x.DDS", true, false},
      {L"noextension", false, false},
      {L"folder.png/readme", false, false},
      {L"archive.png.zip", false, false},
      {L"picture.gif", false, false},
      {L"trailing.", false, false},
      {L"", false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OrvexApp().SetExeVersion(5));
    EXPECT_EQ(c.version5, ZVKQvIsSupportedImageFile(c.path)) << "version 5: " << c.path;
    ASSERT_TRUE(OrvexApp().SetExeVersion(4));
    EXPECT_EQ(c.version4, ZVKQvIsSupportedImageFile(c.path)) << "version 4: " << c.path;
  }
  EXPECT_FALSE(ZVKQvIsSupportedImageFile(nullptr));
}

TEST(FlattenDibOnChecker, TransparentPixelsBlendOntoTenByTenCells) {
  // 20 x 20: cells of 2 x 2 pixels; cell (row, column) is grey when one of
  // the two is odd and the other even.
  struct Case {
    const char* name;
    int x, y;
    COLORREF colour;
    int alpha;
    COLORREF flat;
  } cases[] = {
      {"transparent, even-even cell: white", 0, 0, RGB(10, 200, 30), 0, RGB(255, 255, 255)},
      {"transparent, even-odd cell: grey", 2, 0, RGB(10, 200, 30), 0, RGB(191, 191, 191)},
      {"transparent, odd-even cell: grey", 1, 3, RGB(0, 0, 0), 0, RGB(191, 191, 191)},
      {"transparent, odd-odd cell: white", 3, 3, RGB(0, 0, 0), 0, RGB(255, 255, 255)},
      {"half, white cell", 19, 19, RGB(0, 0, 0), 128, RGB(127, 127, 127)},
      // 250 + (191 - 250) * 127 / 255 truncates toward zero: 250 - 29.
      {"half, grey cell, above the checker", 3, 1, RGB(250, 100, 191), 128, RGB(221, 145, 191)},
      {"almost opaque", 0, 0, RGB(0, 0, 0), 254, RGB(1, 1, 1)},
      {"opaque stays", 2, 0, RGB(10, 200, 30), 255, RGB(10, 200, 30)},
  };
  for (const Case& c : cases) {
    COrvexUiDib dib;
    ASSERT_TRUE(dib.CreateDib(20, 20, 32, 0, nullptr));
    dib.SetPixel(c.x, c.y, c.colour, c.alpha);
    ZVKQvFlattenDibOnChecker(dib);
    int alpha = -1;
    EXPECT_EQ(c.flat, dib.GetPixel(c.x, c.y, alpha)) << c.name;
    EXPECT_EQ(255, alpha) << c.name;
  }
}

TEST(FlattenDibOnChecker, CellsFollowThePicturesSize) {
  // 30 x 5: cells 3 pixels wide and half a pixel high, so every row is a new
  // cell row.
  COrvexUiDib dib;
  ASSERT_TRUE(dib.CreateDib(30, 5, 32, 0, nullptr));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 30; ++x) dib.SetPixel(x, y, RGB(0, 0, 0), 0);
  ZVKQvFlattenDibOnChecker(dib);
  // Row y is cell row 2y, always even: columns alternate every 3 pixels.
  EXPECT_EQ(RGB(255, 255, 255), dib.GetPixel(2, 4));
  EXPECT_EQ(RGB(191, 191, 191), dib.GetPixel(3, 4));
  EXPECT_EQ(RGB(191, 191, 191), dib.GetPixel(5, 0));
  EXPECT_EQ(RGB(255, 255, 255), dib.GetPixel(6, 0));
}

TEST(FlattenDibOnChecker, ATwentyFourBitDibIsLeftAlone) {
  COrvexUiDib dib;
  ASSERT_TRUE(dib.CreateDib(4, 4, 24, 0, nullptr));
  dib.SetPixel(1, 1, RGB(10, 20, 30), 0);
  ZVKQvFlattenDibOnChecker(dib);
  EXPECT_EQ(RGB(10, 20, 30), dib.GetPixel(1, 1));
  EXPECT_EQ(RGB(255, 255, 255), dib.GetPixel(0, 0));
  // And an empty one is no fault.
  COrvexUiDib empty;
  ZVKQvFlattenDibOnChecker(empty);
  EXPECT_EQ(0, empty.ColorDepth());
}

}  // namespace
