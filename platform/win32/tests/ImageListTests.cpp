/*
 * Exercises the common controls image list API by drawing into memory bitmaps and reading single
 * pixels back. MakeBitmap paints the source images, the fixture loads them into a fresh two-image
 * list for each test, and Canvas supplies a green target, so a pixel that is still green was not
 * drawn on. Tests that need other contents add to the fixture's list or build one of their own,
 * and they destroy what they build.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A 32-bit bitmap with rectangles painted on it.
struct Painted {
  // The right and bottom edges are exclusive, as FillRect treats them: {0, 0, 8, 8} covers pixels
  // 0 to 7 in both directions.
  RECT rect;
  COLORREF colour;
};

// Paints the parts in order, so a later one covers an earlier one where they overlap. With no
// initial bits the contents are undefined until painted, so the parts have to cover whatever a
// test will look at. The caller owns the returned bitmap.
HBITMAP MakeBitmap(int width, int height, const std::vector<Painted>& parts) {
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const Painted& part : parts) {
    HBRUSH brush = CreateSolidBrush(part.colour);
    FillRect(dc, &part.rect, brush);
    DeleteObject(brush);
  }
  // A bitmap can be selected into only one DC at a time, so it has to leave this one before the
  // caller selects it elsewhere.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// A memory DC over a 32-bit bitmap filled with one colour, to draw on.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) {
    bitmap_ = MakeBitmap(width, height, {{RECT{0, 0, width, height}, fill}});
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  // Order matters here: GDI does not delete a bitmap that is still selected into a DC, so the old
  // one goes back first.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  // GetPixel answers a COLORREF without alpha, so the result compares directly with the RGB
  // constants.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Compares channel by channel. The BYTE values are promoted to int before the subtraction, so a
// difference can go negative and std::abs works as intended: 127 against 128 gives 1.
bool Near(COLORREF a, COLORREF b, int tolerance = 3) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Two 16x16 images in a strip: a red one with a magenta hole in its top-left
// quarter, and a blue one.
class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list_, nullptr);
    // The magenta square is painted after the red one and replaces its top-left quarter; the blue
    // image starts at x = 16.
    HBITMAP strip = MakeBitmap(32, 16, {{RECT{0, 0, 16, 16}, kRed},
                                        {RECT{0, 0, 8, 8}, kMagenta},
                                        {RECT{16, 0, 32, 16}, kBlue}});
    // The answer is the index of the first image added, 0 in an empty list. The 32-pixel strip is
    // cut into 32 / 16 = 2 images.
    ASSERT_EQ(ImageList_AddMasked(list_, strip, kMagenta), 0);
    // The list keeps its own copy of the pixels, so the strip is no longer needed.
    DeleteObject(strip);
  }
  void TearDown() override { ImageList_Destroy(list_); }

  HIMAGELIST list_ = nullptr;
};

TEST_F(ImageListTest, AStripAddsOneImagePerWidth) {
  EXPECT_EQ(ImageList_GetImageCount(list_), 2);
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list_, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
}

TEST_F(ImageListTest, DrawingShowsTheImageAndLetsTheMaskedColourThrough) {
  struct Case {
    const char* name;
    int image;
    UINT style;
    POINT probe;  // relative to the drawing place (10, 10)
    COLORREF expected;
  };
  const Case cases[] = {
      {"image", 0, ILD_NORMAL, {12, 12}, kRed},
      {"masked hole, transparent", 0, ILD_TRANSPARENT, {2, 2}, kGreen},
      {"second image", 1, ILD_NORMAL, {2, 2}, kBlue},
      {"mask: the image is black", 0, ILD_MASK, {12, 12}, kBlack},
      {"mask: the hole is white", 0, ILD_MASK, {2, 2}, kWhite},
  };
  for (const Case& c : cases) {
    // A new canvas for each case keeps one case's drawing from satisfying the next one's
    // expectation.
    Canvas canvas(40, 40, kGreen);
    ASSERT_TRUE(ImageList_Draw(list_, c.image, canvas.dc(), 10, 10, c.style)) << c.name;
    EXPECT_EQ(canvas.At(10 + c.probe.x, 10 + c.probe.y), c.expected) << c.name;
    // The image covers 10 to 25 in both directions, so (9, 9) and (26, 26) are the nearest
    // diagonal pixels outside it.
    EXPECT_EQ(canvas.At(9, 9), kGreen) << c.name << ": outside the image";
    EXPECT_EQ(canvas.At(26, 26), kGreen) << c.name << ": outside the image";
  }
}

TEST_F(ImageListTest, ABackgroundColourFillsTheMaskedPixels) {
  Canvas canvas(40, 40, kGreen);
  // A width and height of 0 ask for the whole image. An explicit background colour makes even
  // ILD_NORMAL paint the hole at (2, 2), which would otherwise stay green.
  ASSERT_TRUE(ImageList_DrawEx(list_, 0, canvas.dc(), 0, 0, 0, 0, kWhite, CLR_DEFAULT, ILD_NORMAL));
  EXPECT_EQ(canvas.At(2, 2), kWhite);
  EXPECT_EQ(canvas.At(12, 12), kRed);
}

TEST_F(ImageListTest, DrawExDrawsOnlyThePartAsked) {
  Canvas canvas(40, 40, kGreen);
  // With a 4x4 extent pixels 0 to 3 are drawn, so (3, 3) is the last one inside and (5, 5) is
  // outside.
  ASSERT_TRUE(ImageList_DrawEx(list_, 1, canvas.dc(), 0, 0, 4, 4, CLR_NONE, CLR_DEFAULT, ILD_NORMAL));
  EXPECT_EQ(canvas.At(3, 3), kBlue);
  EXPECT_EQ(canvas.At(5, 5), kGreen);
}

TEST_F(ImageListTest, SelectedImagesBlendWithTheForegroundColour) {
  Canvas canvas(40, 40, kGreen);
  ASSERT_TRUE(ImageList_DrawEx(list_, 0, canvas.dc(), 0, 0, 0, 0, CLR_NONE, kWhite, ILD_BLEND50));
  // Half red and half white gives 255 for red and 127.5 for green and blue; the tolerance admits
  // either rounding.
  EXPECT_TRUE(Near(canvas.At(12, 12), RGB(255, 128, 128))) << std::hex << canvas.At(12, 12);
  // The masked pixels stay untouched by the blend.
  EXPECT_EQ(canvas.At(2, 2), kGreen);
}

TEST_F(ImageListTest, AnOverlayDrawsItsImageOverTheImage) {
  // A small overlay: blue in the top-left quarter only.
  HBITMAP mark = MakeBitmap(16, 16, {{RECT{0, 0, 16, 16}, kMagenta}, {RECT{0, 0, 8, 8}, kBlue}});
  const int markIndex = ImageList_AddMasked(list_, mark, kMagenta);
  DeleteObject(mark);
  // The fixture holds images 0 and 1, so the mark becomes image 2.
  ASSERT_EQ(markIndex, 2);
  ASSERT_TRUE(ImageList_SetOverlayImage(list_, markIndex, 1));
  // Overlay slots are numbered from 1 to 15, so 16 is the first one too high.
  EXPECT_FALSE(ImageList_SetOverlayImage(list_, markIndex, 16));

  Canvas canvas(40, 40, kGreen);
  // The overlay slot travels in the draw style, and the list looks up image 2 through slot 1.
  ASSERT_TRUE(ImageList_Draw(list_, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1)));
  EXPECT_EQ(canvas.At(2, 2), kBlue);     // the overlay covers the hole
  EXPECT_EQ(canvas.At(12, 12), kRed);    // the image shows where the overlay is masked
}

TEST_F(ImageListTest, AMaskBitmapMarksTransparentPixelsWithSetBits) {
  // One 8x8 image: the mask's left half is set (transparent).
  // Rows of 16 bits, the leftmost pixel in the high bit of the first byte.
  std::vector<BYTE> maskRows;
  // 0xF0 sets the bits for x = 0 to 3. The second byte is padding, because CreateBitmap expects
  // rows aligned to 16 bits even when the image needs just 8.
  for (int row = 0; row < 8; ++row) maskRows.insert(maskRows.end(), {0xF0, 0x00});
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, maskRows.data());
  HBITMAP image = MakeBitmap(8, 8, {{RECT{0, 0, 8, 8}, kRed}});
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_EQ(ImageList_Add(list, image, mask), 0);
  Canvas canvas(8, 8, kGreen);
  ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  // x = 1 lies in the set half and x = 6 in the clear half, so the canvas shows through only at
  // the first.
  EXPECT_EQ(canvas.At(1, 4), kGreen);
  EXPECT_EQ(canvas.At(6, 4), kRed);
  ImageList_Destroy(list);
  DeleteObject(mask);
  DeleteObject(image);
}

TEST_F(ImageListTest, BadListsAndIndexesFail) {
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
  Canvas canvas(4, 4, kGreen);
  // The valid indexes are 0 and 1, so 2 is one past the end. The canvas is checked afterwards to
  // show that the failed calls drew nothing.
  EXPECT_FALSE(ImageList_Draw(list_, 2, canvas.dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list_, -1, canvas.dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  EXPECT_FALSE(ImageList_Remove(list_, 5));
  EXPECT_EQ(ImageList_GetImageCount(nullptr), 0);
}

TEST_F(ImageListTest, RemovingAndResizingDropImages) {
  ASSERT_TRUE(ImageList_Remove(list_, 0));
  EXPECT_EQ(ImageList_GetImageCount(list_), 1);
  Canvas canvas(16, 16, kGreen);
  ImageList_Draw(list_, 0, canvas.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(4, 4), kBlue) << "the blue image moved up";
  // Changing the image size empties the list, since the stored images no longer fit the new size.
  ASSERT_TRUE(ImageList_SetIconSize(list_, 24, 24));
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
}

TEST_F(ImageListTest, ADuplicateIsIndependent) {
  HIMAGELIST copy = ImageList_Duplicate(list_);
  ASSERT_NE(copy, nullptr);
  // Index -1 removes all images, which leaves the copy as the only holder of the pixels.
  ImageList_Remove(list_, -1);
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
  EXPECT_EQ(ImageList_GetImageCount(copy), 2);
  Canvas canvas(16, 16, kGreen);
  ImageList_Draw(copy, 0, canvas.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(12, 12), kRed);
  ImageList_Destroy(copy);
}

}  // namespace

TEST_F(ImageListTest, ImageInfoGivesTheListsBitmapsAndTheImagesPlace) {
  IMAGEINFO info{};
  // The bitmaps in the answer still belong to the list, so the test selects them but does not
  // delete them.
  ASSERT_TRUE(ImageList_GetImageInfo(list_, 1, &info));
  EXPECT_EQ(info.rcImage.left, 16);
  EXPECT_EQ(info.rcImage.top, 0);
  EXPECT_EQ(info.rcImage.right, 32);
  EXPECT_EQ(info.rcImage.bottom, 16);
  BITMAP bitmap{};
  ASSERT_EQ(GetObjectW(info.hbmImage, sizeof(bitmap), &bitmap), static_cast<int>(sizeof(bitmap)));
  EXPECT_EQ(bitmap.bmWidth, 32);
  EXPECT_EQ(bitmap.bmHeight, 16);
  // The colour bitmap is black where the image is transparent; the mask is
  // set there and clear elsewhere.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmImage);
  EXPECT_EQ(GetPixel(dc, 2, 2), kBlack);
  EXPECT_EQ(GetPixel(dc, 12, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 20, 4), kBlue);
  ASSERT_NE(info.hbmMask, nullptr);
  // This replaces the colour bitmap in the DC; `old` still names the DC's first bitmap, the one to
  // restore at the end.
  SelectObject(dc, info.hbmMask);
  // The mask has one bit per pixel, and GetPixel reports a set bit as white and a clear one as
  // black.
  EXPECT_EQ(GetPixel(dc, 2, 2), kWhite);
  EXPECT_EQ(GetPixel(dc, 12, 12), kBlack);
  EXPECT_EQ(GetPixel(dc, 20, 4), kBlack);
  SelectObject(dc, old);
  DeleteDC(dc);

  // An unmasked list has no mask; bad indexes and lists answer FALSE.
  HIMAGELIST plain = ImageList_Create(8, 4, ILC_COLOR24, 1, 1);
  // Setting the count makes room for an image without adding a bitmap, which is enough to ask for
  // its place.
  ImageList_SetImageCount(plain, 1);
  ASSERT_TRUE(ImageList_GetImageInfo(plain, 0, &info));
  EXPECT_EQ(info.hbmMask, nullptr);
  EXPECT_EQ(info.rcImage.right, 8);
  EXPECT_EQ(info.rcImage.bottom, 4);
  EXPECT_FALSE(ImageList_GetImageInfo(plain, 1, &info));
  EXPECT_FALSE(ImageList_GetImageInfo(plain, 0, nullptr));
  EXPECT_FALSE(ImageList_GetImageInfo(nullptr, 0, &info));
  ImageList_Destroy(plain);
}
