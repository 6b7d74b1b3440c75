// Thin lines found ahead (orvex::gdiplus::ThinLines) and put on the pixels
// later leave the very pixels that DrawLines calls in the same order leave
// on a clipped DC; lines DrawLines would draw otherwise are refused.

#include <gdiplus.h>
#include <gdiplus/ThinLines.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// The width is also the row length, in pixels, that ThinLines is given for the buffer.
constexpr int kWidth = 80;
constexpr int kHeight = 50;

// A 32-bit top-down DIB section in a memory DC, as a paint buffer is made.
class ThinLinesOnDc : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    // A negative height puts the top row first, and 32-bit pixels leave no padding between rows,
    // so pixel (x, y) is bits_[y * kWidth + x].
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    bits_ = static_cast<std::uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    GdiplusShutdown(token_);
  }
  // Drops the clip before painting, since a clip left from the previous pass would keep old pixels
  // outside it. The three channels differ, so a mix-up of their order would show.
  void Fill() {
    SelectClipRgn(dc_, nullptr);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(RGB(250, 240, 230));
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    GdiFlush();
  }
  std::vector<std::uint32_t> Pixels() {
    // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read
    // directly.
    GdiFlush();
    return std::vector<std::uint32_t>(bits_, bits_ + kWidth * kHeight);
  }

  ULONG_PTR token_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  // Points into the memory of bitmap_ and is valid only as long as that bitmap exists.
  std::uint32_t* bits_ = nullptr;
};

struct Line {
  std::vector<PointF> points;
  ARGB color;
  REAL width;
};

// Each case runs twice from the same background: first through DrawLines on the clipped DC, then
// through ThinLines straight into the memory. The two copies must match pixel for pixel, with no
// tolerance.
TEST_F(ThinLinesOnDc, PutLeavesWhatDrawLinesLeaves) {
  std::vector<PointF> wave;
  for (int i = 0; i <= 70; ++i) wave.push_back(PointF(4.0f + i, 25.0f + 18.0f * std::sin(i * 0.3f)));
  std::vector<PointF> columns;  // the shape of a dense curve thinned to columns
  for (int i = 0; i < 35; ++i) {
    const float x = 5.0f + 2 * i;
    columns.push_back(PointF(x, 10.0f + (i * 7) % 30));
    columns.push_back(PointF(x, 14.0f + (i * 11) % 30));
  }
  // The cases cover what makes lines hard to reproduce: overlaps where order matters, a half-pixel
  // width, an almost reversed turn, coordinates a million pixels away, a repeated point, and a
  // line wholly outside the clip.
  const struct {
    const char* name;
    RECT clip;
    std::vector<Line> lines;
  } cases[] = {
      {"one wave", {0, 0, kWidth, kHeight}, {{wave, 0xFF804010, 1.0f}}},
      {"lines over each other, clipped",
       {7, 5, 61, 44},
       {{columns, 0xFF2050A0, 1.0f},
        {wave, 0xFFC03000, 1.0f},
        {{PointF(5, 45), PointF(40, 2), PointF(75, 45)}, 0xFF008000, 0.5f},
        {{PointF(6, 15), PointF(70, 21), PointF(6, 27)}, 0xFF000000, 1.0f}}},
      {"far off and steep",
       {0, 0, kWidth, kHeight},
       {{{PointF(-1e6f, 12.4f), PointF(1e6f, 31.6f), PointF(30, -1e6f)}, 0xFF405060, 1.0f},
        {{PointF(10.2f, 2.5f), PointF(17.7f, 47.0f)}, 0xFF906030, 1.0f},
        {{PointF(30, 20), PointF(30, 20), PointF(50, 20)}, 0xFF103070, 1.0f}}},
      {"outside the clip", {40, 0, kWidth, kHeight}, {{{PointF(2, 5), PointF(30, 45)}, 0xFF000000, 1.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fill();
    // Must follow Fill, which resets the clip.
    IntersectClipRect(dc_, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    {
      Graphics graphics(dc_);
      graphics.SetSmoothingMode(SmoothingModeHighQuality);
      for (const Line& line : c.lines) {
        Pen pen(Color(line.color), line.width);
        ASSERT_EQ(graphics.DrawLines(&pen, line.points.data(), static_cast<INT>(line.points.size())), Ok);
      }
    }
    const std::vector<std::uint32_t> drawn = Pixels();
    // Also takes the clip off the DC. ThinLines writes to memory and does not go through the DC,
    // so it gets the same rectangle in Begin.
    Fill();
    const std::vector<std::uint32_t> before = Pixels();
    orvex::gdiplus::ThinLines lines;
    lines.Begin(kWidth, c.clip);
    // Lines are added in the order they were drawn, as a later line covers or blends with the
    // earlier ones.
    for (const Line& line : c.lines) {
      ASSERT_TRUE(lines.Add(line.points.data(), static_cast<int>(line.points.size()), line.width, line.color));
    }
    lines.Put(bits_);
    const std::vector<std::uint32_t> put = Pixels();
    int differing = 0, changed = 0;
    for (std::size_t i = 0; i < put.size(); ++i) {
      differing += put[i] != drawn[i];
      // Guards against both passes matching merely because neither drew anything.
      changed += put[i] != before[i];
    }
    EXPECT_EQ(differing, 0);
    // This line ends at x = 30 and the clip begins at 40, so no changed pixels are expected here.
    if (std::string(c.name) != "outside the clip") {
      EXPECT_GT(changed, 50);
    }
  }
}

// Add returns false for a line it does not take, so a caller can tell which lines still have to go
// through DrawLines. Each case differs from an acceptable line in one respect.
TEST_F(ThinLinesOnDc, LinesDrawLinesDrawsOtherwiseAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<PointF> points;
    REAL width;
    ARGB color;
  } cases[] = {
      {"a wide pen", {PointF(5, 5), PointF(40, 30)}, 2.0f, 0xFF000000},
      {"a colour not opaque", {PointF(5, 5), PointF(40, 30)}, 1.0f, 0x80000000},
      {"a point not a number", {PointF(5, 5), PointF(nan, 30), PointF(50, 5)}, 1.0f, 0xFF000000},
      {"one point", {PointF(5, 5)}, 1.0f, 0xFF000000},
  };
  Fill();
  const std::vector<std::uint32_t> before = Pixels();
  orvex::gdiplus::ThinLines lines;
  lines.Begin(kWidth, RECT{0, 0, kWidth, kHeight});
  for (const auto& c : cases) {
    EXPECT_FALSE(lines.Add(c.points.data(), static_cast<int>(c.points.size()), c.width, c.color))
        << c.name;
  }
  // One object takes all the cases in turn, so this also shows that a refused line leaves no part
  // of itself behind. Put then has nothing to write and the background stays as it was.
  EXPECT_TRUE(lines.Empty());
  lines.Put(bits_);
  EXPECT_TRUE(Pixels() == before);
}

}  // namespace
