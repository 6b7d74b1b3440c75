// An icon resource of several images: each load takes the image of the size
// it asks for.

#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct SizeCase {
  const char* name;
  int cx;
  UINT flags;
  int width;
};

TEST(IconSizes, EachLoadTakesTheImageOfItsSize) {
  orvex::IconPicture picture;
  // LoadIconW asks for the system's icon size (32): no image has it and none
  // is wider, so the widest.
  ASSERT_TRUE(orvex::GetIconPicture(LoadIconW(nullptr, MAKEINTRESOURCEW(303)), &picture));
  EXPECT_EQ(16, picture.width);

  const SizeCase cases[] = {
      {"exact small", 4, 0, 4},
      {"exact large", 16, 0, 16},
      {"the smallest wider one", 10, 0, 10},
      {"no size: the first image", 0, 0, 4},
      {"the default size", 0, LR_DEFAULTSIZE, 32},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto icon = static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(303), IMAGE_ICON, c.cx, 0, c.flags));
    ASSERT_TRUE(orvex::GetIconPicture(icon, &picture));
    EXPECT_EQ(c.width, picture.width);
    DestroyIcon(icon);
  }
  // The smallest wider image is the one scaled down to 10: the mark's 16
  // rows, not the strip's 2.
  auto icon =
      static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(303), IMAGE_ICON, 10, 0, 0));
  ASSERT_TRUE(orvex::GetIconPicture(icon, &picture));
  EXPECT_EQ(16, picture.height);
  DestroyIcon(icon);
}

}  // namespace
