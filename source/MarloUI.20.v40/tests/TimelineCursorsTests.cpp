// The timeline's three cursors in the plug-in's resources: 32 x 32, each with
// its hot spot, and drawn where the hot spot says (the arrow's tip, the palm,
// the lens).

#include <gtest/gtest.h>

#include "UiManagerFixture.h"

namespace {

using marloui_testing::UiManagerTest;

class TimelineCursors : public UiManagerTest {
 protected:
  TimelineCursors() : UiManagerTest(false) {}
};

// The colour of a pixel of a cursor's colour bitmap.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST_F(TimelineCursors, LoadWithTheirHotSpotsAndShapes) {
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  struct Row {
    const char* what;
    UINT id;
    DWORD hotX;
    DWORD hotY;
    POINT inked;  // a pixel of the black shape
    POINT pale;   // a white detail inside it
  };
  const Row rows[] = {
      {"arrow with a bin", 14063, 15, 9, {16, 16}, {5, 24}},
      {"open hand", 14064, 17, 17, {10, 8}, {17, 17}},
      {"magnifier", 14065, 11, 21, {11, 13}, {11, 15}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HCURSOR cursor = LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(row.id));
    ASSERT_NE(nullptr, cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(row.hotX, info.xHotspot);
    EXPECT_EQ(row.hotY, info.yHotspot);
    ASSERT_NE(nullptr, info.hbmColor);
    BITMAP bitmap{};
    ASSERT_NE(0, GetObjectW(info.hbmColor, sizeof bitmap, &bitmap));
    EXPECT_EQ(32, bitmap.bmWidth);
    EXPECT_EQ(32, bitmap.bmHeight);
    EXPECT_EQ(kBlack, PixelOf(info.hbmColor, row.inked.x, row.inked.y));
    EXPECT_EQ(kWhite, PixelOf(info.hbmColor, row.pale.x, row.pale.y));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

}  // namespace
