// The framework's drawing objects over GDI.

#include <afx.h>

#include <gtest/gtest.h>

namespace {

// Gives the cases a white 32 x 24 surface in memory. A new memory context holds only a 1 x 1
// monochrome bitmap, so one of real size must be selected before drawing. TearDown puts the old
// one back because the bitmap is destroyed before dc and must not be selected then.
class MemoryDc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateBitmap(32, 24, 1, 32, nullptr));
    oldBitmap = dc.SelectObject(&bitmap)->m_hObject;
    dc.FillSolidRect(0, 0, 32, 24, RGB(255, 255, 255));
  }
  void TearDown() override { dc.SelectObject(oldBitmap); }

  CDC dc;
  CBitmap bitmap;
  // The handle, not the temporary object: a case may empty the temporary map.
  HGDIOBJ oldBitmap = nullptr;
};

TEST_F(MemoryDc, SelectingAnswersThePreviousObjectForRestoring) {
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush brush(RGB(0, 0, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  ASSERT_NE(oldPen, nullptr);
  EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, pen.m_hObject);
  dc.Rectangle(2, 2, 10, 10);
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
  // Restored before DeleteTempMap, which frees the temporary objects that oldPen and oldBrush
  // point to, and before the pen is deleted.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  // A temporary object for a handle is the same object within a thread.
  EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(pen.m_hObject)),
            CPen::FromHandle(static_cast<HPEN>(pen.m_hObject)));
  CGdiObject::DeleteTempMap();
  // The objects delete their handles when they go.
  HGDIOBJ handle = pen.m_hObject;
  pen.DeleteObject();
  // GetObjectType answers 0 for a handle that is no longer valid.
  EXPECT_EQ(GetObjectType(handle), 0u);
}

TEST_F(MemoryDc, SolidRectanglesAndThreeDFrames) {
  // Right and bottom are exclusive: the right edge is column 13 and the bottom edge row 11. The
  // corners (13, 4) and (4, 11) take the second colour.
  dc.Draw3dRect(CRect(4, 4, 14, 12), RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(4, 10), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(13, 4), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(4, 11), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 255)) << "FillSolidRect leaves the background colour";
  // The halftone brush inverts alternate pixels.
  CBrush* oldBrush = dc.SelectObject(CDC::GetHalftoneBrush());
  dc.PatBlt(20, 0, 4, 4, PATINVERT);
  EXPECT_NE(dc.GetPixel(20, 0), dc.GetPixel(21, 0));
  dc.SelectObject(oldBrush);
}

TEST_F(MemoryDc, TextAndFontsInLogicalUnits) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, L"MS Shell Dlg", &dc));
  LOGFONT lf{};
  font.GetLogFont(&lf);
  // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height, not cell
  // height.
  EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 dots per inch";
  CFont* old = dc.SelectObject(&font);
  const CSize one = dc.GetTextExtent(CString(L"ab"));
  const CSize two = dc.GetTextExtent(CString(L"abab"));
  EXPECT_EQ(two.cx, 2 * one.cx);
  CString face;
  dc.GetTextFace(face);
  EXPECT_EQ(face, CString(L"MS Shell Dlg"));
  dc.SelectObject(old);
}

// The module's bitmap (tests/resources/Dialogs.orc) draws like any bitmap.
TEST_F(MemoryDc, ALoadedBitmapIsTheResourcesPicture) {
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(210u));
  BITMAP info{};
  ASSERT_TRUE(strip.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_FALSE(strip.LoadBitmap(210u)) << "the object holds one already";
  CDC source;
  ASSERT_TRUE(source.CreateCompatibleDC(&dc));
  CBitmap* old = source.SelectObject(&strip);
  ASSERT_TRUE(dc.BitBlt(10, 10, 4, 2, &source, 0, 0, SRCCOPY));
  source.SelectObject(old);
  // The copy starts at (10, 10), so (13, 11) shows source pixel (3, 1), the last of the 4 x 2
  // picture.
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(13, 11), RGB(255, 255, 255));
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(299u));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

TEST(CRectTest, ArithmeticFollowsTheStructs) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
  r.OffsetRect(5, -5);
  EXPECT_EQ(r, CRect(15, 15, 35, 55));
  // Each side moves in by 5: (15, 15, 35, 55) becomes (20, 20, 30, 50).
  r.DeflateRect(5, 5);
  EXPECT_EQ(r.TopLeft(), CPoint(20, 20));
  EXPECT_EQ(CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20), CRect(5, 5, 10, 10));
  EXPECT_EQ(CRect(0, 0, 10, 10) | CRect(5, 5, 20, 20), CRect(0, 0, 20, 20));
  CRect flipped(10, 10, 0, 0);
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
  EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());
  // The low word is x and the high word y, each read as signed 16 bits: 0xFFFD comes back as -3,
  // not 65533.
  EXPECT_EQ(CPoint(static_cast<DWORD_PTR>((7u << 16) | static_cast<WORD>(-3))), CPoint(-3, 7));
}

TEST(CRgnTest, CombinesAndHitTests) {
  CRgn a, b, c;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so c is created first, though empty.
  c.CreateRectRgn(0, 0, 0, 0);
  // The two overlap from x = 5 to 10 and share top and bottom, so their union is one rectangle and
  // the result is simple, not complex.
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(c.PtInRegion(14, 5));
  CRect box;
  c.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 15, 10));
}

}  // namespace
