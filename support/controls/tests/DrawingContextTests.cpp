#include <afx.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CZVKBitmapDC.h"
#include "CZVKMemDC.h"
#include "ControlsTestSupport.h"

namespace {

using controls_test::PixelOf;
using controls_test::ShownPixel;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// A window that paints a red background and a blue square in two steps, and
// looks at its own shown pixel (10, 10) after each step.
class CTwoStepPainter : public CWnd {
 public:
  bool m_offScreen = true;
  std::vector<COLORREF> m_seen;

 protected:
  afx_msg void OnPaint() {
    CPaintDC paint(this);
    std::unique_ptr<CZVKMemDC> mem;
    CDC* dc = &paint;
    if (m_offScreen) {
      mem = std::make_unique<CZVKMemDC>(&paint);
      dc = mem.get();
    }
    dc->FillSolidRect(CRect(0, 0, 100, 100), kRed);
    m_seen.push_back(ShownPixel(m_hWnd, 10, 10));
    dc->FillSolidRect(CRect(5, 5, 20, 20), kBlue);
    m_seen.push_back(ShownPixel(m_hWnd, 10, 10));
    mem.reset();
    m_seen.push_back(ShownPixel(m_hWnd, 10, 10));
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTwoStepPainter, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(CZVKMemDC, TheWindowChangesOncePerPaint) {
  struct Row {
    const char* what;
    bool offScreen;
    std::vector<COLORREF> seen;  // at (10, 10): after the fill, after the square, at the end
  };
  const Row rows[] = {
      // Straight onto the window the half-drawn red shows; that is the flicker.
      {"straight onto the paint context", false, {kRed, kBlue, kBlue}},
      {"through the off-screen context", true, {kGreen, kGreen, kBlue}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CTwoStepPainter painter;
    painter.m_offScreen = row.offScreen;
    ASSERT_TRUE(painter.CreateEx(0, AfxRegisterWndClass(0), L"Painter", WS_POPUP | WS_VISIBLE,
                                 CRect(0, 0, 100, 100), nullptr, 0));
    controls_test::Pump();
    {
      // What the window showed before this paint.
      CClientDC dc(&painter);
      dc.FillSolidRect(CRect(0, 0, 100, 100), kGreen);
    }
    painter.m_seen.clear();
    painter.Invalidate(FALSE);
    painter.UpdateWindow();
    EXPECT_EQ(painter.m_seen, row.seen);
    painter.DestroyWindow();
  }
}

// A window whose paint handler draws with a scaling mapping mode.
class CScaledPainter : public CWnd {
 public:
  bool m_offScreen = true;
  COLORREF m_background = kGreen;

 protected:
  afx_msg void OnPaint() {
    CPaintDC paint(this);
    paint.SetMapMode(MM_ANISOTROPIC);
    paint.SetWindowExt(1, 1);
    paint.SetViewportExt(2, 2);
    paint.SetBkColor(m_background);
    std::unique_ptr<CZVKMemDC> mem;
    CDC* dc = &paint;
    if (m_offScreen) {
      mem = std::make_unique<CZVKMemDC>(&paint);
      dc = mem.get();
    }
    // Logical 10..20 is device 20..40 at twice the scale.
    dc->FillSolidRect(CRect(10, 10, 20, 20), kBlue);
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScaledPainter, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(CZVKMemDC, DrawsInTheTargetsLogicalUnitsOnItsBackgroundColour) {
  CScaledPainter painter;
  ASSERT_TRUE(painter.CreateEx(0, AfxRegisterWndClass(0), L"Scaled", WS_POPUP | WS_VISIBLE,
                               CRect(0, 0, 100, 80), nullptr, 0));
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  const Probe probes[] = {
      {19, 19, kGreen}, {20, 20, kBlue}, {39, 39, kBlue}, {40, 40, kGreen},
      {99, 79, kGreen},  // the whole client area is covered, bottom-right corner included
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(PixelOf(painter, p.x, p.y), p.colour);
  }
  painter.DestroyWindow();
}

TEST(CZVKMemDC, OverAPrintingContextDrawsStraightOntoIt) {
  controls_test::CHostWnd host;
  CClientDC target(&host);
  target.m_bPrinting = TRUE;
  target.SetBkColor(kGreen);
  {
    CZVKMemDC mem(&target);
    EXPECT_EQ(mem.m_hDC, target.m_hDC);
    EXPECT_TRUE(mem.IsPrinting());
    mem.FillSolidRect(CRect(0, 0, 10, 10), kBlue);
    // Already on the target, before the object goes.
    EXPECT_EQ(target.GetPixel(5, 5), kBlue);
  }
  // Nothing copied at the end (the background fill would have covered the square),
  // and the target's handle still works.
  EXPECT_EQ(target.GetPixel(5, 5), kBlue);
  EXPECT_EQ(target.GetPixel(50, 50), kGreen);
  target.m_bPrinting = FALSE;
}

TEST(CZVKBitmapDC, HandsOverABitmapOfTheSizeFilledAndDrawnOn) {
  struct Row {
    const char* what;
    bool withReference;
  };
  const Row rows[] = {{"compatible with the screen", false},
                      {"compatible with a reference", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A window's context: a bare memory context would give a monochrome bitmap.
    controls_test::CHostWnd host;
    CClientDC reference(&host);
    std::unique_ptr<CZVKBitmap> bitmap;
    {
      CZVKBitmapDC dc(CSize(30, 20), row.withReference ? &reference : nullptr, kGreen);
      dc.FillSolidRect(CRect(0, 0, 5, 5), kBlue);
      bitmap.reset(dc.Close());
      EXPECT_EQ(dc.Close(), nullptr);
    }
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(bitmap->GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(info.bmHeight, 20);

    // The bitmap outlives its context and keeps what was drawn.
    CDC look;
    look.CreateCompatibleDC(nullptr);
    CBitmap* old = look.SelectObject(bitmap.get());
    EXPECT_EQ(look.GetPixel(2, 2), kBlue);
    EXPECT_EQ(look.GetPixel(29, 19), kGreen);
    look.SelectObject(old);
  }
}

TEST(CZVKBitmapDC, TakesTheReferencesMappingMode) {
  CDC reference;
  reference.CreateCompatibleDC(nullptr);
  reference.SetMapMode(MM_LOMETRIC);
  CZVKBitmapDC dc(CSize(8, 8), &reference, kGreen);
  EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
}

}  // namespace
