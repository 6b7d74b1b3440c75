// The viewport overlay: its layout in pixels of a screen port (letterbox
// bars, centre marks, tick counter, animate-mode border), and what the main
// display conduit draws of it into frames of animated views.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "shell/MarloOverlayLayout.h"

inline std::ostream& operator<<(std::ostream& out, const MarloScreenRect& r) {
  return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}
inline std::ostream& operator<<(std::ostream& out, const MarloScreenPoint& p) {
  return out << '(' << p.x << ", " << p.y << ')';
}

namespace {

// ---- Layout

struct LetterboxCase {
  const char* name;
  int viewWidth, viewHeight, renderWidth, renderHeight;
  bool drawBars;
  int bar;
};

TEST(MarloOverlayLayout, LetterboxBarsShowWhatAWiderRenderCovers) {
  const LetterboxCase cases[] = {
      // trunc((1000 - trunc(1000 * 1 / (16 / 9))) / 2) = trunc((1000 - 562) / 2)
      {"wide render in a square view", 1000, 1000, 1280, 720, true, 219},
      {"render of the view's size", 640, 480, 640, 480, false, 0},
      {"portrait render in a landscape view", 640, 480, 480, 640, false, 0},
      {"same proportions at another size", 320, 180, 1280, 720, false, 0},
      {"wide render in a small frame", 320, 180, 320, 100, true, 40},
      {"a pixel wider: bars of no height", 1000, 1000, 1001, 1000, false, 0},
      {"no render size", 640, 480, 0, 0, false, 0},
      {"negative render height", 640, 480, 640, -480, false, 0},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MarloLetterbox box =
        MarloLetterboxBars(c.viewWidth, c.viewHeight, c.renderWidth, c.renderHeight);
    EXPECT_EQ(c.drawBars, box.drawBars);
    if (!c.drawBars) continue;
    EXPECT_EQ((MarloScreenRect{0, 0, c.viewWidth, c.bar}), box.topBar);
    EXPECT_EQ((MarloScreenRect{0, c.viewHeight - c.bar, c.viewWidth, c.viewHeight}),
              box.bottomBar);
  }
}

TEST(MarloOverlayLayout, TickCounterPadsTheTruncatedTickToSixCharacters) {
  const struct {
    double tick;
    const wchar_t* text;
  } cases[] = {
      {42.9, L"000042"},
      {0.0, L"000000"},
      {123456.0, L"123456"},
      {1234567.0, L"1234567"},
      {-0.5, L"000000"},
      // Beyond an int's range the limits show, never an undefined conversion.
      {1e12, L"2147483647"},
      {-1e12, L"-2147483648"},
      {std::numeric_limits<double>::quiet_NaN(), L"000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    EXPECT_EQ(std::wstring(c.text), MarloTickCounterText(c.tick));
  }
  EXPECT_EQ((MarloScreenPoint{568, 450}), MarloTickCounterPoint(640, 480));
}

TEST(MarloOverlayLayout, CentreMarksSitAroundTheIntegerCentre) {
  EXPECT_EQ((MarloScreenRect{305, 225, 335, 255}), MarloCentreMarksBox(640, 480));
  EXPECT_EQ((MarloScreenRect{145, 75, 175, 105}), MarloCentreMarksBox(321, 181));

  // Each corner: the end of one arm, the corner, the end of the other, the
  // arms running along the box's sides.
  const auto marks = MarloCornerMarks(MarloScreenRect{305, 225, 335, 255}, kMarloCentreMarkArm);
  const MarloCornerMarkStrip expected[4] = {
      {{{305, 235}, {305, 225}, {315, 225}}},
      {{{325, 225}, {335, 225}, {335, 235}}},
      {{{305, 245}, {305, 255}, {315, 255}}},
      {{{325, 255}, {335, 255}, {335, 245}}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(expected[i][k], marks[i][k]);
  }
}

TEST(MarloOverlayLayout, AnimateModeBorderFollowsThePortWhereverItStarts) {
  const struct {
    const char* name;
    int left, right, bottom, top;
    MarloScreenRect first;
  } cases[] = {
      {"port at 0, 0", 0, 320, 180, 0, {1, 0, 320, 179}},
      // Sizes taken for corners would give (101, 70, 320, 179).
      {"port away from 0, 0", 100, 420, 250, 70, {101, 70, 420, 249}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rects = MarloAnimateModeBorder(c.left, c.right, c.bottom, c.top);
    // Four outlines, each one pixel inside the one before: a border four
    // pixels wide.
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ((MarloScreenRect{c.first.left + i, c.first.top + i, c.first.right - i,
                                 c.first.bottom - i}),
                rects[i]);
    }
  }
}

}  // namespace
