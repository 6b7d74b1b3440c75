// The owner-drawn tree's painting, probed at pixels: the empty text, box and
// triangle buttons, the selection band focused, unfocused and absent, item
// images with the overlay, colours from the hook, a disabled window, how many
// rows a paint draws; and tree-ctrl.png written into the folder
// ORVEX_TEST_PICTURES names (else into the test's temporary folder).

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "TreeCtrlTestSupport.h"
#include "ZVKHelpers.h"
#include "ZVKWindowHelpers.h"

namespace {

using controls_test::CountPixels;
using controls_test::PixelOf;
using controls_test::Pump;
using tree_test::CTestTree;

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kRed = RGB(200, 0, 0);

// Channels within a few steps of each other: blending rounds once per layer.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance = 3) {
  const int dr = GetRValue(actual) - GetRValue(expected);
  const int dg = GetGValue(actual) - GetGValue(expected);
  const int db = GetBValue(actual) - GetBValue(expected);
  if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << int(GetRValue(actual)) << ", " << int(GetGValue(actual)) << ", "
         << int(GetBValue(actual)) << ") is not near (" << int(GetRValue(expected)) << ", "
         << int(GetGValue(expected)) << ", " << int(GetBValue(expected)) << ")";
}

// A colour painted with an alpha of 0..1 over another.
COLORREF Over(COLORREF below, COLORREF above, double alpha) {
  const int a = static_cast<int>(alpha * 255.5) & 0xFF;
  auto channel = [a](int b, int c) { return b + (c - b) * a / 255; };
  return RGB(channel(GetRValue(below), GetRValue(above)),
             channel(GetGValue(below), GetGValue(above)),
             channel(GetBValue(below), GetBValue(above)));
}

COLORREF Grey(COLORREF c) {
  const int g =
      static_cast<int>(0.299 * GetRValue(c) + 0.586 * GetGValue(c) + 0.114 * GetBValue(c) + 0.5);
  return RGB(g, g, g);
}

// Where the pictures go: the folder ORVEX_TEST_PICTURES names (a relative
// one from the source tree's root), kept for a person to look at, else the
// test's temporary folder.
std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "tree";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  std::filesystem::create_directories(folder);
  return folder;
}

class TreeCtrlPaint : public tree_test::TreeFixture {
 protected:
  CTestTree tree_;
  CImageList images_;

  void TearDown() override {
    if (tree_.GetSafeHwnd() != nullptr) tree_.DestroyWindow();
    images_.DeleteImageList();
    TreeFixture::TearDown();
  }
  COLORREF Window() { return ::GetSysColor(COLOR_WINDOW); }
  COLORREF Pixel(int x, int y) { return PixelOf(tree_, x, y); }

  // Image 0 blue, image 1 red in its top-left 8 x 8 only (the rest masked
  // out), named overlay 1.
  void MakeImages() {
    images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    for (COLORREF colour : {kBlue, kRed}) {
      HDC screen = ::GetDC(nullptr);
      HDC dc = ::CreateCompatibleDC(screen);
      HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
      ::ReleaseDC(nullptr, screen);
      HGDIOBJ old = ::SelectObject(dc, bitmap);
      CDC* cdc = CDC::FromHandle(dc);
      cdc->FillSolidRect(0, 0, 16, 16, kMagenta);
      cdc->FillSolidRect(0, 0, colour == kRed ? 8 : 16, colour == kRed ? 8 : 16, colour);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      images_.Add(bitmap, kMagenta);
      ::DeleteObject(bitmap);
    }
    images_.SetOverlayImage(1, 1);
  }
};

TEST_F(TreeCtrlPaint, EmptyTextIsGreyCentredAndTwentyFourPixelsDown) {
  Make(tree_, TVS_HASBUTTONS, CRect(0, 0, 200, 150));
  const CSize text =
      ZVKTextExtent(L"Nothing here", static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  const int left = (200 - text.cx) / 2;
  auto inked = [this](COLORREF c) { return c != Window(); };
  EXPECT_EQ(CountPixels(tree_, CRect(0, 0, 200, 24), inked), 0);
  EXPECT_GT(CountPixels(tree_, CRect(left, 24, left + text.cx, 24 + text.cy), inked), 20);
  EXPECT_EQ(CountPixels(tree_, CRect(0, 24, left - 2, 150), inked), 0);
  EXPECT_EQ(CountPixels(tree_, CRect(left + text.cx + 2, 24, 200, 150), inked), 0);
  // The darkest ink is the grey text colour.
  int darkest = 255;
  for (int y = 24; y < 24 + text.cy; ++y)
    for (int x = left; x < left + text.cx; ++x)
      darkest = std::min<int>(darkest, GetRValue(Pixel(x, y)));
  EXPECT_NEAR(darkest, GetRValue(::GetSysColor(COLOR_GRAYTEXT)), 8);
}

TEST_F(TreeCtrlPaint, BoxButtonsAreNineByNineThreePixelsIn) {
  const COLORREF glyph = ::GetSysColor(COLOR_WINDOWTEXT);
  for (bool withImages : {false, true}) {
    SCOPED_TRACE(withImages ? "16-pixel images" : "no images");
    Make(tree_, TVS_HASBUTTONS);
    if (withImages) {
      MakeImages();
      tree_.SetImageList(&images_, TVSIL_NORMAL);
    }
    HTREEITEM closed = tree_.InsertItem(L"closed");
    tree_.InsertItem(L"child", closed);
    HTREEITEM open = tree_.InsertItem(L"open");
    tree_.InsertItem(L"child", open);
    tree_.Expand(open, TVE_EXPAND, FALSE);
    // Rows from y 2, 18 high: the middles are 11 and 29.
    for (int m : {11, 29}) {
      const bool collapsed = m == 11;
      SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
      EXPECT_EQ(Pixel(3, m - 4), glyph);  // frame corners
      EXPECT_EQ(Pixel(11, m + 4), glyph);
      EXPECT_EQ(Pixel(2, m), Window());  // outside
      EXPECT_EQ(Pixel(12, m), Window());
      EXPECT_EQ(Pixel(4, m - 3), Window());                             // inside
      for (int x = 5; x < 10; ++x) EXPECT_EQ(Pixel(x, m), glyph) << x;  // minus
      EXPECT_EQ(Pixel(7, m - 2), collapsed ? glyph : Window());         // plus
      EXPECT_EQ(Pixel(7, m + 2), collapsed ? glyph : Window());
    }
    tree_.DestroyWindow();
    images_.DeleteImageList();
  }
}

TEST_F(TreeCtrlPaint, TriangleButtons) {
  Make(tree_, TVS_HASBUTTONS);
  tree_.SetTriangleButtons(TRUE);
  HTREEITEM closed = tree_.InsertItem(L"closed");
  tree_.InsertItem(L"child", closed);
  HTREEITEM open = tree_.InsertItem(L"open");
  tree_.InsertItem(L"child", open);
  tree_.Expand(open, TVE_EXPAND, FALSE);
  // Collapsed (middle 11): an outline from x 6 to 10.5 of 0x5A5A5A; its inside stays clear.
  auto dark = [](COLORREF c) { return GetRValue(c) < 0xC0; };
  EXPECT_GT(CountPixels(tree_, CRect(5, 6, 8, 17), dark), 8);
  EXPECT_EQ(Pixel(7, 11), Window());
  EXPECT_EQ(CountPixels(tree_, CRect(0, 2, 4, 20), dark), 0);
  EXPECT_TRUE(Near(Pixel(6, 11), RGB(0x5A, 0x5A, 0x5A), 0x50));
  // Expanded (bottom 38): filled from (11.5, 23) down to 30.5 and left to 4.5, 0x3C3C3C.
  EXPECT_TRUE(Near(Pixel(10, 29), RGB(0x3C, 0x3C, 0x3C)));
  EXPECT_TRUE(Near(Pixel(8, 29), RGB(0x3C, 0x3C, 0x3C)));
  EXPECT_EQ(Pixel(5, 24), Window());  // above the slope
  EXPECT_EQ(Pixel(3, 29), Window());
}

TEST_F(TreeCtrlPaint, LinesJoinSiblingsAndChildren) {
  // Lines at root with buttons: x = left + 7; a horizontal stroke to x + 12
  // at each row's middle, a vertical one down to the next sibling's middle.
  Make(tree_, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  HTREEITEM a = tree_.InsertItem(L"a");
  tree_.InsertItem(L"a1", a);
  tree_.InsertItem(L"b");
  tree_.Expand(a, TVE_EXPAND, FALSE);
  const COLORREF line =
      ZVKBlendColor(::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), 0.8);
  // Rows: a 2..20 (middle 11), a1 20..38 (29), b 38..56 (47).
  EXPECT_EQ(Pixel(15, 11), line);       // a's stroke, right of its box
  EXPECT_EQ(Pixel(7, 40), line);        // a down to b
  EXPECT_EQ(Pixel(24 + 10, 29), line);  // a1's stroke from x 17 + 7
  EXPECT_EQ(Pixel(10, 47), line);       // b, a leaf: no box over its stroke
  EXPECT_EQ(Pixel(3, 47), Window());
  EXPECT_EQ(Pixel(7, 52), Window());  // nothing below the last sibling
}

TEST_F(TreeCtrlPaint, SelectionBand) {
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF focusedFill = Over(Window(), highlight, 0.8);
  const COLORREF faded = ZVKBlendColor(Grey(highlight), RGB(255, 255, 255), 0.6);
  const COLORREF unfocusedFill = Over(Window(), faded, 0.8);
  struct Case {
    const char* name;
    DWORD style;
    bool focused;
    COLORREF fill;
  };
  const Case cases[] = {
      {"focused", 0, true, focusedFill},
      {"unfocused, show selection always", TVS_SHOWSELALWAYS, false, unfocusedFill},
      {"unfocused", 0, false, Window()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(tree_, TVS_HASBUTTONS | c.style);
    HTREEITEM item = tree_.InsertItem(L"selected");
    tree_.InsertItem(L"plain");
    tree_.SelectItem(item, FALSE);
    if (c.focused) {
      tree_.SetFocus();
    } else {
      host_.SetFocus();
    }
    CRect r;
    tree_.GetItemRect(item, &r, FALSE);
    // Inside the band, right of the text, clear of the outlines.
    const COLORREF inside = Pixel(r.right - 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(Near(inside, c.fill));
    if (c.fill == unfocusedFill) {
      EXPECT_EQ(GetRValue(inside), GetGValue(inside));
      EXPECT_EQ(GetGValue(inside), GetBValue(inside));
    }
    // The band starts at the buttons' width less 2 (12 - 2).
    EXPECT_EQ(Pixel(9, (r.top + r.bottom) / 2), Window());
    if (c.fill != Window()) {
      // Outlined at its left edge and along the row's last pixel row.
      EXPECT_NE(Pixel(10, (r.top + r.bottom) / 2), Window());
      EXPECT_NE(Pixel(r.right - 2, r.bottom - 1), Window());
    }
    EXPECT_EQ(Pixel(r.right - 2, r.bottom + 1), Window());
    tree_.DestroyWindow();
  }
}

TEST_F(TreeCtrlPaint, ImagesWithOverlayAndColoursFromTheHook) {
  class CColouredTree : public CTestTree {
   public:
    void GetItemColors(HTREEITEM item, COLORREF& background, COLORREF&, COLORREF&,
                       COLORREF&) override {
      if (GetItemText(item) == L"marked") background = RGB(255, 255, 0);
    }
  } tree;
  Make(tree, TVS_HASBUTTONS);
  MakeImages();
  tree.SetImageList(&images_, TVSIL_NORMAL);
  HTREEITEM plain = tree.InsertItem(L"plain", 0, 0);
  HTREEITEM disabled = tree.InsertItem(L"disabled", 0, 0);
  HTREEITEM marked = tree.InsertItem(L"marked", -1, -1);
  tree.SetItemState(disabled, INDEXTOOVERLAYMASK(1), TVIS_OVERLAYMASK);
  // Buttons are 17 wide; the 16 x 16 image sits at x 17, y row top + 1.
  CRect r;
  tree.GetItemRect(plain, &r, FALSE);
  EXPECT_EQ(PixelOf(tree, 17 + 2, r.top + 3), kBlue);
  EXPECT_EQ(PixelOf(tree, 17 + 12, r.top + 12), kBlue);
  tree.GetItemRect(disabled, &r, FALSE);
  EXPECT_EQ(PixelOf(tree, 17 + 2, r.top + 3), kRed);     // the overlay's corner
  EXPECT_EQ(PixelOf(tree, 17 + 12, r.top + 12), kBlue);  // the image beneath
  CRect text;
  tree.GetItemRect(marked, &text, TRUE);
  EXPECT_EQ(PixelOf(tree, text.right - 1, text.top + 1), RGB(255, 255, 0));
  EXPECT_EQ(PixelOf(tree, text.left - 1, text.top + 1), Window());
  tree.DestroyWindow();
}

TEST_F(TreeCtrlPaint, DisabledWindow) {
  Make(tree_, TVS_HASBUTTONS);
  tree_.InsertItem(L"item");
  tree_.EnableWindow(FALSE);
  EXPECT_EQ(Pixel(150, 100), ::GetSysColor(COLOR_BTNFACE));
  CRect text;
  tree_.GetItemRect(tree_.GetRootItem(), &text, TRUE);
  int darkest = 255;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = text.left; x < text.right; ++x)
      darkest = std::min<int>(darkest, GetRValue(Pixel(x, y)));
  EXPECT_NEAR(darkest, GetRValue(::GetSysColor(COLOR_GRAYTEXT)), 8);
}

TEST_F(TreeCtrlPaint, APaintDrawsTheRowsThatShowAndTellsOfFirstDrawings) {
  class CCountingTree : public CTestTree {
   public:
    int m_drawn = 0;
    int m_firstDrawn = 0;
    void OnItemDrawn(CDC*, HTREEITEM) override { ++m_drawn; }
    void OnItemFirstDrawn(HTREEITEM) override { ++m_firstDrawn; }
  } tree;
  Make(tree, TVS_HASBUTTONS);  // 150 high: 8 whole rows
  for (int i = 0; i < 100; ++i) tree.InsertItem(L"row");
  Pump();
  tree.UpdateWindow();
  tree.m_drawn = 0;
  tree.RedrawWindow();
  EXPECT_EQ(tree.m_drawn, 9) << "the rows meeting the area, at most the visible count + 2";
  EXPECT_EQ(tree.m_firstDrawn, 9);
  // Scrolled by 900: rows 49 (its last two pixels) to 58 meet the area.
  tree.SetScrollPos(SB_VERT, 18 * 50, TRUE);
  tree.m_drawn = 0;
  tree.RedrawWindow();
  EXPECT_EQ(tree.m_drawn, 10);
  EXPECT_EQ(tree.m_firstDrawn, 19);
  tree.DestroyWindow();
}

// The picture a person looks at: rows with box and triangle buttons, a
// focused selection band, an image with the disabled overlay.
TEST_F(TreeCtrlPaint, WritesTreeCtrlPicture) {
  Make(tree_, TVS_HASBUTTONS | TVS_SHOWSELALWAYS, CRect(0, 0, 240, 200));
  MakeImages();
  tree_.SetImageList(&images_, TVSIL_NORMAL);
  tree_.SetTriangleButtons(TRUE);
  HTREEITEM root = tree_.InsertItem(L"Animation set", 0, 0);
  HTREEITEM objects = tree_.InsertItem(L"Objects", 0, 0, root);
  tree_.InsertItem(L"Ball", 0, 0, objects, TVI_SORT);
  HTREEITEM box = tree_.InsertItem(L"Box (disabled)", 0, 0, objects, TVI_SORT);
  tree_.SetItemState(box, INDEXTOOVERLAYMASK(1), TVIS_OVERLAYMASK);
  HTREEITEM lights = tree_.InsertItem(L"Lights", 0, 0, root);
  tree_.InsertItem(L"Sun", 0, 0, lights);
  tree_.InsertItem(L"Views", -1, -1, root);
  tree_.ExpandAll(TVE_EXPAND);
  tree_.Expand(lights, TVE_COLLAPSE, FALSE);
  tree_.SelectItem(Find(tree_, L"Animation set/Objects/Ball"), FALSE);
  tree_.SetFocus();
  Pump();
  tree_.RedrawWindow();
  const std::filesystem::path file = PictureFolder() / "tree-ctrl.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(tree_.GetSafeHwnd(), file.wstring())) << file;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::cout << "tree-ctrl.png: " << file.string() << std::endl;
  CRect ball;
  tree_.GetItemRect(Find(tree_, L"Animation set/Objects/Ball"), &ball, FALSE);
  EXPECT_TRUE(Near(Pixel(ball.right - 2, (ball.top + ball.bottom) / 2),
                   Over(Window(), ::GetSysColor(COLOR_HIGHLIGHT), 0.8)));
}

}  // namespace
