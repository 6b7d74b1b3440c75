// Drawing, checked as small pictures probed at chosen pixels.

#include <windows.h>

#include "win32/CThemeHelperST.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so kRed is 0x0000FF and kBlue is 0xFF0000. Pixels in
// 32-bit DIB memory run the other way, 0x00RRGGBB, which is why the tests that touch raw bits
// spell out numbers instead of using these constants.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 32-bit memory DC of the given size, filled white.
class Canvas {
 public:
  // The order matters: Clear draws through dc_, so the bitmap has to be selected first, otherwise
  // the fill would land on the 1x1 bitmap a new memory DC starts with. Tests that take the default
  // 64 by 48 size write those numbers into their whole-picture rectangles.
  explicit Canvas(int w = 64, int h = 48) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(nullptr);
    // Null asks for the screen's format (a fresh memory DC's is monochrome).
    bitmap_ = CreateCompatibleBitmap(nullptr, w, h);
    old_ = SelectObject(dc_, bitmap_);
    Clear(kWhite);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while a DC holds it, so the original one goes back before
    // DeleteObject. The same rule makes the tests put back the old pen, brush or font before
    // deleting their own.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // The fill obeys the DC's clip region and mapping mode. A test that has changed either must
  // reset it before clearing, or part of the old picture stays. The rectangle is half open, so 0
  // to w_ reaches the last column, w_ - 1.
  void Clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  // Coordinates are logical, as GetPixel takes them, so a shifted origin or a scaled mode moves
  // the probe too. A point outside the clip region or the bitmap gives CLR_INVALID, which equals
  // no real colour.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of the colour within a rectangle.
  int Count(RECT r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }
  // Counts whatever is not exactly white, including opaque text backgrounds and CLR_INVALID
  // results, so the rectangle must stay inside the bitmap and the clip for the number to mean
  // drawn pixels.
  int Ink(RECT r) const { return (r.right - r.left) * (r.bottom - r.top) - Count(r, kWhite); }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(GdiLines, LeaveOutTheLastPointAndFollowTheirPenStyle) {
  Canvas c;
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(c.dc(), red);
  MoveToEx(c.dc(), 2, 2, nullptr);
  // Paints x = 2 to 9 and still moves the current position to 10. The next line of a chain
  // therefore starts on the pixel this one left out, and joints are drawn once.
  LineTo(c.dc(), 10, 2);
  EXPECT_EQ(c.At(2, 2), kRed);
  EXPECT_EQ(c.At(9, 2), kRed);
  EXPECT_EQ(c.At(10, 2), kWhite) << "the last point is not drawn";
  POINT cp;
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 10);

  // A dotted pen: runs of three drawn, three left, along the line.
  HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(c.dc(), dotted);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveToEx(c.dc(), 0, 10, nullptr);
  LineTo(c.dc(), 30, 10);
  // Dividing by 3 numbers the runs: x = 0 to 2 gives 0 (black), 3 to 5 gives 1 (a gap), 6 to 8
  // gives 2 (black again). Below, x = 4 falls in a gap for the same reason.
  for (int x = 0; x < 30; ++x) EXPECT_EQ(c.At(x, 10), (x / 3) % 2 == 0 ? kBlack : kWhite) << x;
  // With an opaque background the gaps take the background colour.
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kBlue);
  MoveToEx(c.dc(), 0, 12, nullptr);
  LineTo(c.dc(), 12, 12);
  EXPECT_EQ(c.At(1, 12), kBlack);
  EXPECT_EQ(c.At(4, 12), kBlue);

  // A wide pen covers its width across the line.
  HPEN wide = CreatePen(PS_SOLID, 5, kRed);
  // Width 5 is centred on the line at y = 30, so it covers y = 28 to 32, two pixels to either
  // side. The probes take both outer rows and one row well clear of them.
  SelectObject(c.dc(), wide);
  MoveToEx(c.dc(), 10, 30, nullptr);
  LineTo(c.dc(), 40, 30);
  EXPECT_EQ(c.At(25, 28), kRed);
  EXPECT_EQ(c.At(25, 32), kRed);
  EXPECT_EQ(c.At(25, 35), kWhite);

  // With the first pen back in the DC, none of the three is selected any more, which the
  // successful deletions below depend on.
  SelectObject(c.dc(), old);
  for (HPEN p : {red, dotted, wide}) EXPECT_TRUE(DeleteObject(p));
}

TEST(GdiLines, NotDrawnTwiceLeavesThePictureAsItWas) {
  Canvas c;
  RECT half{0, 0, 32, 48};
  FillRect(c.dc(), &half, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // R2_NOT ignores the pen's colour and inverts what is under it. The left half is black and the
  // right half white, so the outline shows over both, and a second pass undoes the first.
  SetROP2(c.dc(), R2_NOT);
  EXPECT_EQ(GetROP2(c.dc()), R2_NOT);
  HGDIOBJ old = SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  // Covers columns 20 to 43 and rows 10 to 29. Its left edge lies in the black half, which ends at
  // column 31, and its right edge in the white half.
  Rectangle(c.dc(), 20, 10, 44, 30);
  EXPECT_EQ(c.At(20, 15), kWhite) << "inverted black";
  EXPECT_EQ(c.At(43, 15), kBlack) << "inverted white";
  EXPECT_EQ(c.At(30, 20), kBlack) << "the hollow brush fills nothing";
  EXPECT_EQ(c.At(34, 20), kWhite);
  Rectangle(c.dc(), 20, 10, 44, 30);
  EXPECT_EQ(c.At(20, 15), kBlack);
  EXPECT_EQ(c.At(43, 15), kWhite);
  SelectObject(c.dc(), old);
}

TEST(GdiShapes, RectanglesFillAndFrameOnTheirPixels) {
  Canvas c;
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ oldPen = SelectObject(c.dc(), pen);
  HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
  // The right and bottom coordinates are excluded and the pen draws inside that limit: the frame
  // runs along columns 2 and 11 and rows 2 and 9, and the brush fills what lies between.
  Rectangle(c.dc(), 2, 2, 12, 10);
  EXPECT_EQ(c.At(2, 2), kRed);
  EXPECT_EQ(c.At(11, 9), kRed);
  EXPECT_EQ(c.At(12, 9), kWhite);
  EXPECT_EQ(c.At(6, 5), kBlue);
  // Without a pen the filled area is one pixel smaller each way.
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  // The null pen still takes up its place on the right and bottom, so the fill covers columns 20
  // to 28 and rows 2 to 8, one short of what the same box shows with a frame.
  Rectangle(c.dc(), 20, 2, 30, 10);
  EXPECT_EQ(c.At(20, 2), kBlue);
  EXPECT_EQ(c.At(28, 8), kBlue);
  EXPECT_EQ(c.At(29, 9), kWhite);

  // FillRect leaves out the right and bottom edges; FrameRect is one pixel.
  RECT r{40, 2, 50, 12};
  FillRect(c.dc(), &r, brush);
  EXPECT_EQ(c.At(49, 11), kBlue);
  EXPECT_EQ(c.At(50, 11), kWhite);
  EXPECT_EQ(c.At(49, 12), kWhite);
  RECT f{40, 20, 50, 30};
  FrameRect(c.dc(), &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.At(40, 25), kBlack);
  EXPECT_EQ(c.At(49, 25), kBlack);
  EXPECT_EQ(c.At(45, 25), kWhite);

  // A system colour index + 1 stands for its brush.
  RECT s{0, 40, 4, 44};
  // The added 1 keeps colour index 0 distinct from a null brush handle. Such a value is no GDI
  // object, so there is nothing to select or delete.
  FillRect(c.dc(), &s, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(c.At(1, 41), GetSysColor(COLOR_BTNFACE));

  SelectObject(c.dc(), oldPen);
  SelectObject(c.dc(), oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(GdiShapes, EllipsesAndPolygonsFillInsideTheirOutline) {
  Canvas c;
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
  // The box covers pixels 0 to 20, which puts the centre on (10, 10). The corner probe at (1, 1)
  // is about 12.7 pixels from it, beyond the radius of 10.
  Ellipse(c.dc(), 0, 0, 21, 21);
  EXPECT_EQ(c.At(10, 10), kBlue);
  EXPECT_EQ(c.At(10, 0), kBlack) << "the outline at the top";
  EXPECT_EQ(c.At(1, 1), kWhite) << "outside the curve in the corner";
  POINT tri[] = {{30, 2}, {50, 2}, {30, 22}};
  // Polygon joins the last point to the first itself. The slanted side is the line x + y = 52, so
  // (34, 6) with sum 40 is inside and (48, 20) with sum 68 is outside. The outline is black
  // because the DC still has its default pen.
  Polygon(c.dc(), tri, 3);
  EXPECT_EQ(c.At(34, 6), kBlue);
  EXPECT_EQ(c.At(48, 20), kWhite);
  EXPECT_EQ(c.At(40, 2), kBlack);
  SelectObject(c.dc(), oldBrush);
  DeleteObject(brush);
}

TEST(GdiBrushes, HatchesAndPatternsRepeatFromTheBrushOrigin) {
  Canvas c;
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  RECT r{0, 0, 16, 16};
  SetBkColor(c.dc(), kBlue);
  FillRect(c.dc(), &r, hatch);
  EXPECT_EQ(c.Count(r, kRed) + c.Count(r, kBlue), 256);
  // In one 8x8 cell the crossing lines cover 8 + 8 - 1 = 15 pixels, the shared one counted once.
  // The 16x16 area holds four cells, so 60 pixels are red and the other 196 take the background
  // colour.
  EXPECT_EQ(c.Count(r, kRed), 4 * 15) << "two lines each way in every 8x8 cell";
  // Transparent: the gaps keep what was there.
  SetBkMode(c.dc(), TRANSPARENT);
  RECT r2{20, 0, 36, 16};
  FillRect(c.dc(), &r2, hatch);
  EXPECT_EQ(c.Count(r2, kWhite), 256 - 60);

  // The halftone brush: alternate pixels, PATINVERT twice restores.
  const WORD bits[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
  // Rows of a CreateBitmap image are padded to 16 bits, so each 8-pixel row takes one WORD. 0x55
  // and 0xAA are the same stripes moved by one pixel, which makes a checkerboard.
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH halftone = CreatePatternBrush(pattern);
  // The brush keeps its own copy of the pattern, so the bitmap can go before the brush is used.
  DeleteObject(pattern);
  // A monochrome pattern is coloured by the DC: 0 bits take the text colour and 1 bits the
  // background colour. With black and white, PATINVERT leaves the pixels under 0 bits alone and
  // inverts those under 1 bits.
  SetTextColor(c.dc(), kBlack);
  SetBkColor(c.dc(), kWhite);
  HGDIOBJ old = SelectObject(c.dc(), halftone);
  PatBlt(c.dc(), 40, 0, 8, 8, PATINVERT);
  EXPECT_NE(c.At(40, 0), c.At(41, 0));
  EXPECT_EQ(c.At(40, 0), c.At(41, 1));
  PatBlt(c.dc(), 40, 0, 8, 8, PATINVERT);
  EXPECT_EQ(c.Ink(RECT{40, 0, 48, 8}), 0);
  SelectObject(c.dc(), old);
  DeleteObject(halftone);
  DeleteObject(hatch);
}

TEST(GdiClipping, ExcludedAndIntersectedRectanglesBoundDrawing) {
  Canvas c;
  // A DC without a clip region is treated as clipped to its whole surface, so this leaves
  // everything but a 10 by 10 hole at columns and rows 10 to 19.
  ExcludeClipRect(c.dc(), 10, 10, 20, 20);
  RECT all{0, 0, 64, 48};
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(c.dc(), 15, 15), CLR_INVALID) << "outside the clip region";
  RECT box;
  // The clip box is the bounding rectangle. A hole in the middle makes the region complex but does
  // not shrink the box, so its right edge is still 64.
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 64);
  // The clip must go before the hole is probed, because a pixel outside it reads as CLR_INVALID,
  // and before Clear, which would otherwise leave the clipped part untouched.
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.At(9, 9), kBlack);
  EXPECT_EQ(c.At(10, 10), kWhite);
  EXPECT_EQ(c.At(19, 19), kWhite);
  EXPECT_EQ(c.At(20, 20), kBlack);
  c.Clear(kWhite);
  EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 15, 15), SIMPLEREGION);
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.Ink(all), 100);

  // A region selected as the clip: a ring.
  HRGN outer = CreateRectRgn(30, 10, 50, 30);
  HRGN inner = CreateRectRgn(35, 15, 45, 25);
  // The destination may also be one of the sources, so outer turns into the ring in place. The
  // canvas is not cleared first: the earlier square ends at column and row 14, away from both
  // probes below.
  EXPECT_EQ(CombineRgn(outer, outer, inner, RGN_DIFF), COMPLEXREGION);
  SelectClipRgn(c.dc(), outer);
  DeleteObject(outer);  // the DC keeps its own copy
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.At(31, 11), kBlack);
  EXPECT_EQ(c.At(40, 20), kWhite);
  DeleteObject(inner);
}

TEST(GdiRegions, CombineAsSetsOfRectangles) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into a region that must already exist, so an empty one is made to receive
  // the results.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // The point in must lie in the combined region and out must not. The squares overlap in 5 to 9
  // both ways, so (7, 7) is in both, (2, 2) in a alone, and (12, 2) in neither, although it is
  // inside the bounding box of the union.
  struct Case {
    int mode, type;
    POINT in, out;
  } cases[] = {{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
               {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
               {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},
               {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}}};
  for (const Case& k : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.type) << k.mode;
    EXPECT_TRUE(PtInRegion(r, k.in.x, k.in.y)) << k.mode;
    EXPECT_FALSE(PtInRegion(r, k.out.x, k.out.y)) << k.mode;
  }
  RECT box;
  CombineRgn(r, a, b, RGN_OR);
  EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
  // std::data gives EqualRect a pointer to an unnamed RECT. That temporary lives until the end of
  // the full expression, so the pointer must not be kept beyond this statement.
  EXPECT_TRUE(EqualRect(&box, std::data({RECT{0, 0, 15, 15}})));
  // Moves a itself to columns 100 to 109, where it no longer meets b. The intersection below is
  // then empty, reported as NULLREGION, which is a success and distinct from ERROR.
  EXPECT_EQ(OffsetRgn(a, 100, 0), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 105, 5));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), NULLREGION);
  for (HRGN h : {a, b, r}) DeleteObject(h);
}

TEST(GdiRegions, FillFrameAndInvertTheirRectangles) {
  Canvas c;
  HRGN r = CreateRectRgn(10, 10, 20, 20);
  HRGN other = CreateRectRgn(30, 10, 40, 20);
  CombineRgn(r, r, other, RGN_OR);
  HBRUSH red = CreateSolidBrush(kRed);
  EXPECT_TRUE(FillRgn(c.dc(), r, red));
  EXPECT_EQ(c.Count(RECT{0, 0, 64, 48}, kRed), 200);
  c.Clear(kWhite);
  EXPECT_TRUE(FrameRgn(c.dc(), r, red, 1, 1));
  EXPECT_EQ(c.At(10, 15), kRed);
  EXPECT_EQ(c.At(39, 19), kRed);
  EXPECT_EQ(c.At(15, 15), kWhite);
  // A one-pixel frame of a 10 by 10 square covers 100 - 64 = 36 pixels. The two squares do not
  // touch, so each is framed by itself.
  EXPECT_EQ(c.Count(RECT{0, 0, 64, 48}, kRed), 2 * 36);
  // Inverts the whole region, frame included: white inside turns black, and the red frame (255, 0,
  // 0) turns into (0, 255, 255).
  EXPECT_TRUE(InvertRgn(c.dc(), r));
  EXPECT_EQ(c.At(15, 15), kBlack);
  EXPECT_EQ(c.At(10, 15), RGB(0, 255, 255));
  DeleteObject(red);
  DeleteObject(r);
  DeleteObject(other);
}

TEST(GdiBlits, RasterOperationsCombinePatternSourceAndDestination) {
  // The red bytes 0xF0 and 0xCC hold all four pairings of a source bit with a destination bit, so
  // a mixed-up operation shows. For them SRCAND gives 0xC0, SRCPAINT 0xFC and SRCINVERT 0x3C.
  const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0xCC, 0xAA, 0x55),
                 pat = RGB(0x81, 0x42, 0x24);
  // Inverting a COLORREF also sets its top byte, which is zero in the pixels read back, so the
  // mask cuts the value to its 24 colour bits.
  auto mix = [](COLORREF v) { return v & 0xFFFFFF; };
  struct Case {
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {SRCCOPY, src},         {SRCAND, src & dst},     {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst}, {NOTSRCCOPY, mix(~src)}, {DSTINVERT, mix(~dst)},
      {BLACKNESS, kBlack},    {WHITENESS, kWhite},     {PATCOPY, pat},
      {PATINVERT, pat ^ dst}, {MERGECOPY, pat & src},  {SRCERASE, src & mix(~dst)},
  };
  Canvas source(4, 4), target(4, 4);
  for (const Case& k : cases) {
    // Both pictures are refilled on each pass, since the previous operation has changed the target
    // and DSTINVERT, for one, depends on what is there.
    source.Clear(src);
    target.Clear(dst);
    HBRUSH brush = CreateSolidBrush(pat);
    // The pattern operand of a raster operation is the brush selected into the destination DC, so
    // it belongs in target and not in source.
    HGDIOBJ old = SelectObject(target.dc(), brush);
    EXPECT_TRUE(BitBlt(target.dc(), 1, 1, 2, 2, source.dc(), 0, 0, k.rop));
    EXPECT_EQ(target.At(1, 1), k.expected) << std::hex << k.rop;
    EXPECT_EQ(target.At(0, 0), dst) << "outside the rectangle";
    SelectObject(target.dc(), old);
    DeleteObject(brush);
  }
}

TEST(GdiBlits, MonochromeAndColourConvertThroughTheDcColours) {
  // Colour to monochrome: the source's background colour becomes white.
  Canvas colour(8, 8);
  colour.Clear(kRed);
  SetPixel(colour.dc(), 2, 2, kBlue);
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, mask);
  // The colour to match is read from the source DC, so it is set there and not on mono. Pixels
  // equal to it become 1, and the blue one becomes 0.
  SetBkColor(colour.dc(), kRed);
  BitBlt(mono, 0, 0, 8, 8, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 2, 2), kBlack);
  // Monochrome to colour: 0 takes the text colour, 1 the background colour.
  Canvas back(8, 8);
  // In this direction the two colours come from the destination DC instead, so back carries them
  // and the colours of mono play no part.
  SetTextColor(back.dc(), kBlue);
  SetBkColor(back.dc(), RGB(0, 255, 0));
  BitBlt(back.dc(), 0, 0, 8, 8, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(back.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(back.At(2, 2), kBlue);
  // A fresh memory DC makes monochrome bitmaps, as on Windows.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP m = CreateCompatibleBitmap(fresh, 4, 4);
  BITMAP bm{};
  ASSERT_EQ(GetObject(m, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(m);
  DeleteDC(fresh);
  SelectObject(mono, old);
  DeleteObject(mask);
  DeleteDC(mono);
}

TEST(GdiBlits, PlainCopiesKeepTheClipTheOriginsAndWhatLiesBeyondTheSource) {
  // Each source pixel its own colour, so a shifted copy shows.
  Canvas source(4, 4), target(8, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(source.dc(), x, y, RGB(10 * x, 10 * y, 200));
  // Column 3 of the target is clipped away; the window origin shifts the
  // destination by (1, 1).
  HRGN left = CreateRectRgn(0, 0, 3, 8);
  // The two pieces cover columns 0 to 2 and 4 to 7. The gap falls inside the copied area, so the
  // copy has to resume on the far side of it.
  HRGN right = CreateRectRgn(4, 0, 8, 8);
  CombineRgn(left, left, right, RGN_OR);
  SelectClipRgn(target.dc(), left);
  // With the window origin at -1, logical 0 lands on device pixel 1. The clip region is in device
  // units and does not move. Since the source is read from (1, 1) as well, target pixel (x, y)
  // receives source pixel (x, y).
  SetWindowOrgEx(target.dc(), -1, -1, nullptr);
  // Four columns and rows from (1, 1) of the source: the last of each lies
  // beyond it.
  EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 4, 4, source.dc(), 1, 1, SRCCOPY));
  // Origin and clip are reset before probing, so that At takes device pixels and can read the
  // clipped column.
  SetWindowOrgEx(target.dc(), 0, 0, nullptr);
  SelectClipRgn(target.dc(), nullptr);
  EXPECT_EQ(target.At(1, 1), RGB(10, 10, 200));
  EXPECT_EQ(target.At(2, 2), RGB(20, 20, 200));
  EXPECT_EQ(target.At(3, 2), kWhite) << "clipped";
  EXPECT_EQ(target.At(2, 3), RGB(20, 30, 200));
  EXPECT_EQ(target.At(4, 2), kWhite) << "beyond the source's last column";
  EXPECT_EQ(target.At(2, 4), kWhite) << "beyond the source's last row";
  EXPECT_EQ(target.At(0, 0), kWhite) << "outside the rectangle";
  DeleteObject(left);
  DeleteObject(right);
}

TEST(GdiBlits, StretchingScalesAndMirrors) {
  Canvas source(2, 1), target(8, 4);
  SetPixel(source.dc(), 0, 0, kRed);
  SetPixel(source.dc(), 1, 0, kBlue);
  // Each source pixel spreads over four columns, so red ends at column 3 and blue starts at column
  // 4.
  StretchBlt(target.dc(), 0, 0, 8, 4, source.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(target.At(3, 3), kRed);
  EXPECT_EQ(target.At(4, 0), kBlue);
  // A negative width draws leftwards from column 7 to column 0, which puts the source's first
  // pixel at the right end.
  StretchBlt(target.dc(), 7, 0, -8, 4, source.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(target.At(0, 0), kBlue);
  EXPECT_EQ(target.At(7, 0), kRed);
}

TEST(GdiText, ExtentsGrowWithTheStringAndMatchTheMetrics) {
  Canvas c;
  HFONT font =
      CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
  HGDIOBJ old = SelectObject(c.dc(), font);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << "a negative height is the character height";
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  SIZE a{}, ab{}, abc{};
  GetTextExtentPoint32(c.dc(), L"W", 1, &a);
  GetTextExtentPoint32(c.dc(), L"WW", 2, &ab);
  GetTextExtentPoint32(c.dc(), L"WWW", 3, &abc);
  EXPECT_GT(a.cx, 0);
  EXPECT_EQ(ab.cx, 2 * a.cx);
  EXPECT_EQ(abc.cx, 3 * a.cx);
  EXPECT_EQ(a.cy, tm.tmHeight);
  INT fit = 0;
  INT dx[3];
  // The limit is inclusive: two letters are exactly 2 * a.cx wide and both fit. The limit affects
  // fit alone here, as the third partial width and the returned extent are still expected to
  // describe the whole string.
  GetTextExtentExPoint(c.dc(), L"WWW", 3, 2 * a.cx, &fit, dx, &abc);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[2], abc.cx);
  WCHAR face[LF_FACESIZE];
  GetTextFace(c.dc(), LF_FACESIZE, face);
  EXPECT_EQ(std::wstring(face), L"MS Shell Dlg");
  SelectObject(c.dc(), old);
  DeleteObject(font);

  // Face names map to families: a fixed pitch for "Courier New" only; a
  // positive height is the whole cell.
  struct Case {
    const wchar_t* face;
    bool fixed;
  } faces[] = {
      {L"Courier New", true}, {L"Arial", false}, {L"Tahoma", false}, {L"Times New Roman", false}};
  for (const Case& k : faces) {
    HFONT f = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, k.face);
    SelectObject(c.dc(), f);
    SIZE i{}, w{};
    GetTextExtentPoint32(c.dc(), L"i", 1, &i);
    GetTextExtentPoint32(c.dc(), L"W", 1, &w);
    // A narrow and a wide letter have equal widths exactly when the pitch is fixed, so a single
    // comparison serves both kinds of face.
    EXPECT_EQ(i.cx == w.cx, k.fixed) << std::wstring(k.face).c_str();
    TEXTMETRIC m{};
    GetTextMetrics(c.dc(), &m);
    EXPECT_NEAR(m.tmHeight, 20, 1);
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
}

TEST(GdiText, DrawTextMeasuresWrapsAlignsAndDraws) {
  Canvas c(200, 100);
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc(), &tm);
  const wchar_t* text = L"one two three four five six";
  RECT wide{0, 0, 1000, 0};
  // When measuring a single line, DrawText replaces the right edge with the text's own width, so
  // the 1000 passed in shrinks to the extent. The return value is the height of the line.
  EXPECT_EQ(DrawText(c.dc(), text, -1, &wide, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  SIZE extent{};
  GetTextExtentPoint32(c.dc(), text, static_cast<int>(wcslen(text)), &extent);
  EXPECT_EQ(wide.right, extent.cx);
  EXPECT_EQ(c.Ink(RECT{0, 0, 200, 100}), 0) << "DT_CALCRECT draws nothing";
  // A narrow box wraps into several lines and reports their height.
  RECT narrow{0, 0, extent.cx / 3, 0};
  // Here the width is a limit to wrap at and the bottom edge is computed. A word wider than the
  // box would push the right edge out, so the check on narrow.right relies on the text being made
  // of short words.
  const int height = DrawText(c.dc(), text, -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(height, 3 * tm.tmHeight);
  EXPECT_EQ(narrow.bottom, height);
  EXPECT_LE(narrow.right, extent.cx / 3);
  // Single line, centred both ways: the ink sits around the middle.
  RECT box{0, 0, 200, 100};
  SetTextColor(c.dc(), kBlack);
  DrawText(c.dc(), L"Hg", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_GT(c.Ink(RECT{80, 40, 120, 60}), 0);
  EXPECT_EQ(c.Ink(RECT{0, 0, 200, 35}), 0);
  EXPECT_EQ(c.Ink(RECT{0, 0, 80, 100}), 0);
  // An ellipsis keeps the text inside its box.
  c.Clear(kWhite);
  RECT cut{0, 0, 40, 20};
  // DT_NOCLIP lets ink leave the box, so the empty area to its right shows that the string was
  // shortened and not just cut off by clipping.
  DrawText(c.dc(), text, -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_EQ(c.Ink(RECT{41, 0, 200, 20}), 0);
  EXPECT_GT(c.Ink(RECT{0, 0, 40, 20}), 0);
  // Prefixes: "&&" draws one ampersand; DT_NOPREFIX keeps both.
  RECT p1{0, 0, 0, 0}, p2{0, 0, 0, 0};
  DrawText(c.dc(), L"a&&b", -1, &p1, DT_CALCRECT | DT_SINGLELINE);
  DrawText(c.dc(), L"a&&b", -1, &p2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_LT(p1.right, p2.right);
  // DrawTextEx's margins widen the measured rectangle on both sides.
  wchar_t copy[] = L"a&&b";
  RECT p3{0, 0, 0, 0};
  // The margins are 5 on the left and 7 on the right, so the measured width grows by 12. The last
  // field is an output: it counts the characters consumed, 4 here, although "&&" draws as one.
  DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 5, 7, 0};
  DrawTextEx(c.dc(), copy, -1, &p3, DT_CALCRECT | DT_SINGLELINE, &params);
  EXPECT_EQ(p3.right, p1.right + 12);
  EXPECT_EQ(params.uiLengthDrawn, 4u);
}

TEST(GdiText, TextOutInkIsInTheTextColourWithinTheExtent) {
  Canvas c(100, 30);
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), kBlue);
  SetBkMode(c.dc(), OPAQUE);
  TextOut(c.dc(), 10, 5, L"Mm", 2);
  SIZE s{};
  GetTextExtentPoint32(c.dc(), L"Mm", 2, &s);
  EXPECT_GT(c.Count(RECT{10, 5, 10 + s.cx, 5 + s.cy}, kRed), 0);
  // The text cell covers columns 10 to 10 + s.cx - 1. Its top right pixel is expected to be free
  // of letter ink, so it shows the background colour.
  EXPECT_EQ(c.At(10 + s.cx - 1, 5), kBlue) << "the opaque background covers the cell";
  EXPECT_EQ(c.At(10 + s.cx + 1, 5), kWhite);
  EXPECT_EQ(c.At(9, 5), kWhite);
}

TEST(GdiMapping, ModesAndOriginsMapLogicalToDevice) {
  Canvas c;
  // The mode comes first because extents set while in MM_TEXT are ignored. The scale is then
  // 50/100 across and -50/100 down from row 40: x = 20 gives 10, and y = 20 gives 40 - 10 = 30.
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(c.dc(), 100, 100, nullptr);
  SetViewportExtEx(c.dc(), 50, -50, nullptr);
  SetViewportOrgEx(c.dc(), 0, 40, nullptr);
  POINT p[] = {{20, 20}};
  LPtoDP(c.dc(), p, 1);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 30);
  DPtoLP(c.dc(), p, 1);
  EXPECT_EQ(p[0].x, 20);
  EXPECT_EQ(p[0].y, 20);
  RECT r{0, 0, 20, 20};
  // Logical 0 to 20 becomes device columns 0 to 9 and rows about 30 to 40. The logical probes (10,
  // 10) and (10, 30) are device pixels (5, 35) and (5, 25), which are read again further down once
  // MM_TEXT is back.
  FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(c.dc(), 10, 10), kBlack) << "probed in logical units";
  EXPECT_EQ(GetPixel(c.dc(), 10, 30), kWhite);
  // Fixed modes: a tenth of a millimetre per unit, y upwards.
  SetMapMode(c.dc(), MM_LOMETRIC);
  // The viewport origin outlives a change of mapping mode, so the 40 set above has to be cleared
  // or it would be added to the results.
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  // 254 tenths of a millimetre are one inch, which is 96 pixels at 96 dots per inch. The y is
  // negative because this mode counts upwards while device rows count downwards.
  POINT q[] = {{254, -254}};
  LPtoDP(c.dc(), q, 1);
  EXPECT_EQ(q[0].x, 96);
  EXPECT_EQ(q[0].y, 96);
  // In MM_TEXT the window origin shifts what is drawn.
  SetMapMode(c.dc(), MM_TEXT);
  EXPECT_EQ(c.At(5, 35), kBlack);
  EXPECT_EQ(c.At(5, 25), kWhite);
  c.Clear(kWhite);
  // Logical 10 now lands on device 0, so the pixel set at (12, 12) appears at (2, 2) once the
  // origin is put back.
  SetWindowOrgEx(c.dc(), 10, 10, nullptr);
  SetPixel(c.dc(), 12, 12, kRed);
  SetWindowOrgEx(c.dc(), 0, 0, nullptr);
  EXPECT_EQ(c.At(2, 2), kRed);
}

TEST(GdiState, SaveAndRestoreKeepObjectsColoursAndClip) {
  Canvas c;
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  const int level = SaveDC(c.dc());
  EXPECT_EQ(level, 1);
  SelectObject(c.dc(), pen);
  SetTextColor(c.dc(), kRed);
  IntersectClipRect(c.dc(), 0, 0, 1, 1);
  EXPECT_FALSE(DeleteObject(pen)) << "selected into a DC";
  // -1 means the most recently saved state. Restoring it also takes the red pen out of the DC,
  // which is what lets the second DeleteObject succeed where the first one failed.
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetTextColor(c.dc()), kBlack);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  RECT box;
  GetClipBox(c.dc(), &box);
  EXPECT_EQ(box.right, 64);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u) << "a deleted handle is dead";
  // Deleting a stock object reports success and does nothing, so the handle still names a brush
  // afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(c.dc(), BITSPIXEL), 32);
}

TEST(GdiBitmaps, DibSectionsShareTheirBitsWithTheDc) {
  // A positive height stores the rows bottom-up and a negative one top-down. GDI coordinates are
  // the same for both; what changes is which row of memory they reach.
  for (int sign : {1, -1}) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 3 * sign;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 1, 0, kRed);
    // GDI may batch its drawing, so it has to be flushed before the pixels are read straight from
    // memory.
    GdiFlush();
    auto* px = static_cast<DWORD*>(bits);
    // The top row is the last in memory for bottom-up bits.
    const int row = sign > 0 ? 2 : 0;
    // Four 32-bit pixels fill a row without padding, so the index is row * 4 + x: 9 for bottom-up
    // bits and 1 for top-down. The mask drops the unused top byte.
    EXPECT_EQ(px[row * 4 + 1] & 0xFFFFFF, 0xFF0000u) << sign;
    px[(sign > 0 ? 0 : 2) * 4 + 3] = 0x0000FF;  // bottom row, blue
    EXPECT_EQ(GetPixel(dc, 3, 2), kBlue) << sign;
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 3 * sign);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The memory behind bits belongs to the DIB section and goes with it, so px must not be used
    // after this.
    DeleteObject(dib);
  }
}

TEST(GdiBitmaps, DibBitsRoundTrip) {
  Canvas c(3, 2);
  SetPixel(c.dc(), 0, 0, kRed);
  SetPixel(c.dc(), 2, 1, kBlue);
  HBITMAP copy = CreateCompatibleBitmap(nullptr, 3, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, copy);
  BitBlt(dc, 0, 0, 3, 2, c.dc(), 0, 0, SRCCOPY);
  // GetDIBits and SetDIBits need a bitmap that is not selected into a DC, so the copy is taken out
  // first, and back is selected only after it has been filled.
  SelectObject(dc, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Three 24-bit pixels take 9 bytes, padded to 12, for two rows.
  std::vector<BYTE> bits(2 * 12);
  EXPECT_EQ(GetDIBits(dc, copy, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  // Row 0 of the bits is the bottom row; 24-bit rows are padded to 4 bytes.
  EXPECT_EQ(bits[12 + 2], 255) << "red of the top-left pixel";
  // Bytes run blue, green, red. The third pixel of the bottom row starts at 2 * 3 = 6 with its
  // blue. The top row starts at 12, so the red of its first pixel is byte 14.
  EXPECT_EQ(bits[6], 255) << "blue of the bottom-right pixel";
  HBITMAP back = CreateCompatibleBitmap(nullptr, 3, 2);
  EXPECT_EQ(SetDIBits(dc, back, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 2, 1), kBlue);
  EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(copy);
  DeleteObject(back);
}

TEST(GdiFrames, EdgesUseTheClassicThreeDColours) {
  Canvas c(40, 40);
  // The fields are system colour indices for the two one-pixel rings of an edge. For the 5 to 25
  // box the outer ring lies on 5 and 24 and the inner one on 6 and 23.
  struct Case {
    UINT edge;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  } cases[] = {
      {EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
      {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {EDGE_ETCHED, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
  };
  for (const Case& k : cases) {
    c.Clear(RGB(1, 2, 3));
    // The rectangle is made anew on each pass because BF_ADJUST shrinks it by both rings, to 7 to
    // 23. BF_MIDDLE fills that inside with the button face colour.
    RECT r{5, 5, 25, 25};
    EXPECT_TRUE(DrawEdge(c.dc(), &r, k.edge, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(c.At(10, 5), GetSysColor(k.outerTopLeft)) << k.edge;
    EXPECT_EQ(c.At(5, 10), GetSysColor(k.outerTopLeft)) << k.edge;
    EXPECT_EQ(c.At(10, 24), GetSysColor(k.outerBottomRight)) << k.edge;
    EXPECT_EQ(c.At(24, 10), GetSysColor(k.outerBottomRight)) << k.edge;
    EXPECT_EQ(c.At(10, 6), GetSysColor(k.innerTopLeft)) << k.edge;
    EXPECT_EQ(c.At(10, 23), GetSysColor(k.innerBottomRight)) << k.edge;
    EXPECT_EQ(c.At(15, 15), GetSysColor(COLOR_BTNFACE)) << k.edge;
    EXPECT_EQ(c.At(4, 4), RGB(1, 2, 3));
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{7, 7, 23, 23}})));
  }
}

TEST(GdiFrames, CheckBoxesShowTheirMarkOnlyWhenChecked) {
  Canvas c(40, 20);
  RECT off{0, 0, 13, 13}, on{20, 0, 33, 13};
  DrawFrameControl(c.dc(), &off, DFC_BUTTON, DFCS_BUTTONCHECK);
  DrawFrameControl(c.dc(), &on, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  // Two pixels are left out on every side for the sunken border, leaving 9 by 9 = 81 pixels. The
  // second rectangle is the first moved 20 columns to the right.
  const RECT insideOff{2, 2, 11, 11}, insideOn{22, 2, 31, 11};
  EXPECT_EQ(c.Count(insideOff, GetSysColor(COLOR_WINDOW)), 81);
  EXPECT_EQ(c.Count(insideOn, GetSysColor(COLOR_WINDOWTEXT)), 21) << "seven columns of three";
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNSHADOW)) << "sunken box";
}

TEST(GdiFrames, DisabledStatesAreEmbossedAndMonoStatesTakeTheBrush) {
  Canvas c(120, 30);
  c.Clear(GetSysColor(COLOR_BTNFACE));
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  const wchar_t* text = L"Disabled";
  // The zero after the string pointer asks for its length to be worked out, and the zero width and
  // height for its size.
  EXPECT_TRUE(DrawState(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 2, 2, 0, 0,
                        DST_TEXT | DSS_DISABLED));
  const RECT all{0, 0, 120, 30};
  EXPECT_GT(c.Count(all, GetSysColor(COLOR_BTNHIGHLIGHT)), 10);
  EXPECT_GT(c.Count(all, GetSysColor(COLOR_BTNSHADOW)), 10);
  EXPECT_EQ(c.Count(all, kBlack), 0);
  c.Clear(kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  DrawState(c.dc(), red, nullptr, reinterpret_cast<LPARAM>(text), 0, 2, 2, 0, 0,
            DST_TEXT | DSS_MONO);
  EXPECT_GT(c.Count(all, kRed), 10);
  // Red and white add up to all 3600 pixels, so no shadow, highlight or blended shade was drawn.
  EXPECT_EQ(c.Count(all, kRed) + c.Count(all, kWhite), 120 * 30) << "one colour, no shades";
  DeleteObject(red);
}

TEST(GdiFrames, FocusRectanglesAndInversionUndoThemselves) {
  Canvas c;
  RECT r{4, 4, 20, 14};
  // The focus rectangle is drawn by XOR, so drawing it again at the same place removes it. It must
  // be repeated with an unchanged rectangle.
  DrawFocusRect(c.dc(), &r);
  EXPECT_GT(c.Ink(RECT{0, 0, 64, 48}), 10);
  EXPECT_NE(c.At(4, 4), c.At(5, 4)) << "dotted";
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(c.Ink(RECT{0, 0, 64, 48}), 0);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.Count(RECT{0, 0, 64, 48}, kBlack), 16 * 10);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.Ink(RECT{0, 0, 64, 48}), 0);
}

TEST(GdiIcons, MaskAndColourDrawThroughTheMask) {
  // A 2x1 icon: the left pixel opaque red, the right one transparent.
  const BYTE maskBits[2] = {0x40, 0x00};  // bits 0 1: left drawn, right kept
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  // These pixels are 0x00RRGGBB, so 0x00FF0000 is red. The transparent pixel is black, which
  // leaves the destination unchanged when it is combined by XOR.
  const DWORD colourBits[2] = {0x00FF0000, 0x00000000};
  HBITMAP colour = CreateBitmap(2, 1, 1, 32, colourBits);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the caller still owns these and can delete them
  // before the icon is drawn.
  DeleteObject(mask);
  DeleteObject(colour);
  ASSERT_NE(icon, nullptr);
  Canvas c(4, 4);
  c.Clear(kBlue);
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so it covers just (1,
  // 1) and (2, 1).
  EXPECT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.At(1, 1), kRed);
  EXPECT_EQ(c.At(2, 1), kBlue);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST(GdiSystem, ClassicColoursMetricsAndNoTheme) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
  LOGBRUSH lb{};
  GetObject(GetSysColorBrush(COLOR_3DSHADOW), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
  EXPECT_FALSE(IsAppThemed());
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, L"BUTTON"), nullptr);
  EXPECT_EQ(DrawThemeBackground(nullptr, nullptr, 1, 1, nullptr, nullptr), E_HANDLE);
}

// The owner-drawn controls' helper answers "no theme" for every class, so
// they draw their classic looks.
TEST(GdiSystem, ThemeHelperAnswersNoTheme) {
  const CThemeHelperST theme;
  EXPECT_FALSE(theme.IsAppThemed());
  for (const wchar_t* classList : {L"edit", L"spin", L"button"})
    EXPECT_EQ(theme.OpenThemeData(nullptr, classList), nullptr) << classList;
  const RECT rect{0, 0, 10, 10};
  EXPECT_EQ(theme.DrawThemeBackground(nullptr, nullptr, 1, 1, &rect, nullptr), E_HANDLE);
  COLORREF colour = RGB(1, 2, 3);
  // On failure the output colour keeps its value, so a caller can load its classic colour
  // beforehand and ignore the result.
  EXPECT_EQ(theme.GetThemeColor(nullptr, 1, 1, 0, &colour), E_HANDLE);
  EXPECT_EQ(colour, RGB(1, 2, 3));
}

// The fonts of window frames and status bars make real fonts, for callers
// that build theirs from these metrics; both sizes of the structure work.
TEST(GdiSystem, NonClientMetricsGiveTheClassicFontsForEitherStructureSize) {
  // The size of the structure without its last field, iPaddedBorderWidth. Callers may pass it in
  // cbSize in place of the full size.
  constexpr UINT kOlder = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  for (const UINT size : {static_cast<UINT>(sizeof(NONCLIENTMETRICSW)), kOlder}) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = size;
    // 77 is a marker: with the full size it must be overwritten by 0, and with the older size it
    // must survive, since the field then lies beyond the size the caller stated.
    metrics.iPaddedBorderWidth = 77;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, size, &metrics, 0));
    EXPECT_EQ(metrics.cbSize, size);
    EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(metrics.iCaptionHeight + 1, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
    EXPECT_EQ(metrics.lfStatusFont.lfHeight, -11);
    EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, L"Tahoma");
    EXPECT_EQ(metrics.iPaddedBorderWidth, size == kOlder ? 77 : 0) << "written past its size";
    HFONT status = CreateFontIndirectW(&metrics.lfStatusFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, status);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(status);
  }
  NONCLIENTMETRICSW wrong{};
  // 12 matches neither accepted size. The last error is cleared first, so the code read afterwards
  // comes from this call.
  wrong.cbSize = 12;
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 12, &wrong, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The work area follows the primary monitor the screen was configured with,
// wherever that monitor sits on the virtual screen.
TEST(GdiSystem, WorkAreaIsThePrimaryMonitorsWorkArea) {
  // The virtual screen starts at -1280 because a second monitor stands to the left of the primary
  // one. The expected work area begins at 0 and ends 40 rows above the bottom of the primary.
  const RECT virtualScreen{-1280, 0, 1920, 1080};
  const RECT primary{0, 0, 1920, 1080};
  const RECT work{0, 0, 1920, 1040};
  orvex::SetScreenMetrics(virtualScreen, primary, work, 2);
  // Starts with values that differ from the expected ones in all four fields, so a call that
  // writes nothing cannot pass.
  RECT got{1, 2, 3, 4};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &got, 0));
  EXPECT_TRUE(EqualRect(&got, &work));
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const RECT single{0, 0, 1920, 1080};
  // The screen setup is not tied to an object in this test and would carry over, so a single 1920
  // by 1080 screen is put back for the tests that follow.
  orvex::SetScreenMetrics(single, single, single, 1);
}

TEST(GdiRects, HelpersFollowTheHalfOpenRule) {
  RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{5, 5, 10, 10}})));
  // The right edge 10 is excluded from a and is the first column of the other rectangle, so they
  // share no pixel. The result is then set to empty, not left at its previous value.
  EXPECT_FALSE(IntersectRect(&out, &a, std::data({RECT{10, 0, 20, 10}}))) << "edges touch only";
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out.right, 15);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  // SubtractRect can cut only when the remainder is still a rectangle. The strip spans the full
  // width of a, so taking rows 0 to 3 leaves rows 4 to 9.
  EXPECT_TRUE(SubtractRect(&out, &a, std::data({RECT{0, 0, 10, 4}})));
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{0, 4, 10, 10}})));
}

}  // namespace
