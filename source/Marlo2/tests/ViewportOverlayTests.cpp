// The viewport overlay: its layout in pixels of a screen port (letterbox
// bars, centre marks, tick counter, animate-mode border), and what the main
// display conduit draws of it into frames of animated views.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <OrvexDrawLog.h>
#include <XG_Color.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "CMarloView.h"
#include "CQvVukColor.h"
#include "DisplayConduitFixture.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloProperties.h"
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
    EXPECT_EQ((MarloScreenRect{0, c.viewHeight - c.bar, c.viewWidth, c.viewHeight}), box.bottomBar);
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

// ---- Frames

using marlo_conduit_testing::CapturedFrame;
using orvex::OrvexDrawRecord;

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;
// A render of 320 x 100 in the 320 x 180 frame: bars of 40 pixels.
constexpr int kBar = 40;

const XG_Color kBarGrey(0x80, 0x80, 0x80);
const XG_Color kBackground(160, 160, 160);
const XG_Color kReticleColor(40, 220, 60);
const XG_Color kBorderColor(200, 30, 220);

// Screen points come back from world points through the camera's
// projection; a thousandth of a pixel leaves room for that and still tells
// neighbouring pixels apart.
constexpr double kScreenTolerance = 1e-3;
// Blending in 8-bit channels rounds.
constexpr int kBlendTolerance = 2;

// Makes another view active while a frame is drawn: capture draws the active
// view, so this gives a frame of a view that is not the active one.
class ActivateAtFrameStart : public COrvexDisplayConduit {
 public:
  explicit ActivateAtFrameStart(COrvexView* view)
      : COrvexDisplayConduit(frame_start), m_view(view) {
    Register();
    Enable();
  }
  ~ActivateAtFrameStart() override { Unregister(); }
  bool ExecConduit(COrvexDisplayPipeline&, unsigned int, bool&) override {
    OrvexApp().SetActiveView(m_view);
    return true;
  }

 private:
  COrvexView* m_view;
};

class ViewportOverlayTest : public marlo_conduit_testing::DisplayConduitTest {
 protected:
  ViewportOverlayTest() {
    // An animated box keeps the conduit on; it lies outside the frame and
    // shows no decorations of its own.
    AnimatedBox(XG_3dPoint(500, 0, 0));
    DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetShowPivot(false);
      p.SetShowPivotAndViewPath(false);
      p.SetShowIkTag(false);
      p.SetShowParentChildLinks(false);
      p.SetShowConstraintHeading(false);
      p.SetShowReticleInAnimatedViewport(true);
      p.SetCurrentTickAsDouble(42.9);
      p.AnimationProperties()->SetWidth(kFrameWidth);
      p.AnimationProperties()->SetHeight(100);
    });
    AppSettings().SetRecticleDecorationColor(CQvVukColor(kReticleColor));
    AppSettings().SetAnimationModeColor(CQvVukColor(kBorderColor));
    LookAt(XG_3dPoint(0, -20, 0), XG_3dPoint(0, 0, 0));
    AnimateView(View(), true);
  }
  ~ViewportOverlayTest() override { DisplaySettings().m_draw_mode = 0; }

  static COrvexDisplaySettings& DisplaySettings() {
    return OrvexApp().AppSettings().DisplaySettings();
  }

  static void AnimateView(COrvexView* view, bool enabled) {
    Marlo2SDK::CMarloView handle(view);
    ASSERT_TRUE(handle.Animate());
    handle.Properties()->SetEnabled(enabled);
  }

  // The overlay-channel records of a frame.
  std::vector<OrvexDrawRecord> LoggedFrame(CapturedFrame* picture = nullptr) {
    CapturedFrame frame = DrawFrame(kFrameWidth, kFrameHeight);
    std::vector<OrvexDrawRecord> records = frame.InChannel(COrvexDisplayConduit::overlay);
    if (picture != nullptr) *picture = std::move(frame);
    return records;
  }

  static std::vector<OrvexDrawRecord> Only(const std::vector<OrvexDrawRecord>& records,
                                           OrvexDrawRecord::Kind kind, const XG_Color& color) {
    std::vector<OrvexDrawRecord> kept;
    for (const OrvexDrawRecord& r : records)
      if (r.kind == kind && r.color.Red() == color.Red() && r.color.Green() == color.Green() &&
          r.color.Blue() == color.Blue())
        kept.push_back(r);
    return kept;
  }

  // The screen points of a record, rounded, after checking that they lie on
  // whole pixels at the overlay's depth.
  static std::vector<MarloScreenPoint> Pixels(const OrvexDrawRecord& record) {
    std::vector<MarloScreenPoint> points;
    for (const XG_3dPoint& p : record.screen) {
      const MarloScreenPoint rounded{static_cast<int>(std::lround(p.x)),
                                     static_cast<int>(std::lround(p.y))};
      EXPECT_NEAR(rounded.x, p.x, kScreenTolerance);
      EXPECT_NEAR(rounded.y, p.y, kScreenTolerance);
      EXPECT_NEAR(0.999, p.z, 1e-6);
      points.push_back(rounded);
    }
    return points;
  }

  // The rectangle four outline lines go round.
  static MarloScreenRect Outline(const std::vector<OrvexDrawRecord>& lines, std::size_t first) {
    constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
    MarloScreenRect r{kMost, kMost, kLeast, kLeast};
    for (std::size_t i = first; i < first + 4 && i < lines.size(); ++i) {
      for (const MarloScreenPoint& p : Pixels(lines[i])) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
      }
    }
    return r;
  }

  // Whether a pixel of the 3 x 3 neighbourhood has the colour, each channel
  // within the tolerance.
  static bool Near(const CapturedFrame& frame, int x, int y, const XG_Color& color,
                   int tolerance = 0) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= frame.picture.width || py >= frame.picture.height) continue;
        const std::vector<int> c = frame.Pixel(px, py);
        if (std::abs(c[0] - color.Red()) <= tolerance &&
            std::abs(c[1] - color.Green()) <= tolerance &&
            std::abs(c[2] - color.Blue()) <= tolerance)
          return true;
      }
    }
    return false;
  }
};

TEST_F(ViewportOverlayTest, AnAnimatedViewShowsBarsCentreMarksAndTheCounter) {
  const std::vector<OrvexDrawRecord> records = LoggedFrame();

  // Each bar: an outline and two triangles in grey.
  const std::vector<OrvexDrawRecord> triangles = Only(records, OrvexDrawRecord::triangle, kBarGrey);
  ASSERT_EQ(4u, triangles.size());
  const std::vector<MarloScreenPoint> expectedCorners[4] = {
      {{0, 0}, {kFrameWidth, 0}, {0, kBar}},
      {{0, kBar}, {kFrameWidth, kBar}, {kFrameWidth, 0}},
      {{0, kFrameHeight - kBar}, {kFrameWidth, kFrameHeight - kBar}, {0, kFrameHeight}},
      {{0, kFrameHeight}, {kFrameWidth, kFrameHeight}, {kFrameWidth, kFrameHeight - kBar}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expectedCorners[i], Pixels(triangles[i]));
  }
  const std::vector<OrvexDrawRecord> barLines = Only(records, OrvexDrawRecord::line, kBarGrey);
  ASSERT_EQ(8u, barLines.size());
  EXPECT_EQ((MarloScreenRect{0, 0, kFrameWidth, kBar}), Outline(barLines, 0));
  EXPECT_EQ((MarloScreenRect{0, kFrameHeight - kBar, kFrameWidth, kFrameHeight}),
            Outline(barLines, 4));

  // Two arms at each corner of the centre box.
  const std::vector<OrvexDrawRecord> marks = Only(records, OrvexDrawRecord::line, kReticleColor);
  ASSERT_EQ(8u, marks.size());
  const auto strips = MarloCornerMarks(MarloScreenRect{145, 75, 175, 105}, 10);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::vector<MarloScreenPoint> first{strips[i][0], strips[i][1]};
    const std::vector<MarloScreenPoint> second{strips[i][1], strips[i][2]};
    EXPECT_EQ(first, Pixels(marks[2 * i]));
    EXPECT_EQ(second, Pixels(marks[2 * i + 1]));
  }

  const std::vector<OrvexDrawRecord> texts = Only(records, OrvexDrawRecord::string, kReticleColor);
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(L"000042", texts[0].text);
  EXPECT_EQ(20, texts[0].height);
  EXPECT_EQ(L"MS Sans Serif", texts[0].font);
  ASSERT_EQ(1u, texts[0].screen.size());
  EXPECT_NEAR(kFrameWidth - 72, texts[0].screen[0].x, kScreenTolerance);
  EXPECT_NEAR(kFrameHeight - 30, texts[0].screen[0].y, kScreenTolerance);

  // Animate mode is off: no border.
  EXPECT_TRUE(Only(records, OrvexDrawRecord::line, kBorderColor).empty());
}

TEST_F(ViewportOverlayTest, BarsOnlyWhenTheRenderSizeDiffersFromTheFrame) {
  DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
    p.AnimationProperties()->SetWidth(kFrameWidth);
    p.AnimationProperties()->SetHeight(kFrameHeight);
  });
  const std::vector<OrvexDrawRecord> records = LoggedFrame();
  EXPECT_TRUE(Only(records, OrvexDrawRecord::triangle, kBarGrey).empty());
  EXPECT_TRUE(Only(records, OrvexDrawRecord::line, kBarGrey).empty());
  EXPECT_EQ(8u, Only(records, OrvexDrawRecord::line, kReticleColor).size());
}

TEST_F(ViewportOverlayTest, TheBorderGoesRoundTheActiveViewInAnimateMode) {
  COrvexView* drawn = View();
  COrvexView* other = Doc().NewView();
  ASSERT_NE(nullptr, other);
  ASSERT_TRUE(OrvexApp().SetActiveView(drawn));
  const struct {
    const char* name;
    bool showReticle, viewAnimated, animateMode, drawnIsActive;
    bool reticle, border;
  } cases[] = {
      {"animate mode in the active view", true, true, true, true, true, true},
      {"animate mode off", true, true, false, true, true, false},
      {"animate mode in another view than the active one", true, true, true, false, true, false},
      // The border belongs to the view, animated or not.
      {"animate mode in a view without animation", true, false, true, true, false, true},
      {"reticle hidden", false, true, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetShowReticleInAnimatedViewport(c.showReticle);
      p.SetAnimateMode(c.animateMode);
    });
    AnimateView(drawn, c.viewAnimated);
    std::vector<OrvexDrawRecord> records;
    {
      ActivateAtFrameStart activate(c.drawnIsActive ? drawn : other);
      records = LoggedFrame();
    }
    ASSERT_TRUE(OrvexApp().SetActiveView(drawn));

    EXPECT_EQ(c.reticle, !Only(records, OrvexDrawRecord::string, kReticleColor).empty());
    const std::vector<OrvexDrawRecord> lines = Only(records, OrvexDrawRecord::line, kBorderColor);
    if (!c.border) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Four outlines, each a pixel inside the one before.
    ASSERT_EQ(16u, lines.size());
    const auto expected = MarloAnimateModeBorder(0, kFrameWidth, kFrameHeight, 0);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(expected[i], Outline(lines, 4 * i));
    }
  }
}

TEST_F(ViewportOverlayTest, CapturedFrameShowsGreyBarsAndTheBorder) {
  DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) { p.SetAnimateMode(true); });
  const CapturedFrame frame = DrawFrame(kFrameWidth, kFrameHeight);
  const struct {
    const char* name;
    int x, y;
    XG_Color color;
  } probes[] = {
      {"top bar", 160, kBar / 2, kBarGrey},
      {"bottom bar", 160, kFrameHeight - kBar / 2, kBarGrey},
      {"between bar and marks", 160, 55, kBackground},
      {"left border", 2, 90, kBorderColor},
      {"right border", kFrameWidth - 3, 90, kBorderColor},
      {"inside the border", 12, 90, kBackground},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(Near(frame, p.x, p.y, p.color));
  }
  EXPECT_FALSE(Near(frame, 12, 90, kBorderColor));
  EXPECT_FALSE(Near(frame, 160, 55, kBarGrey));
}

TEST_F(ViewportOverlayTest, DirectDrawingDarkensUnderTheBarsAndInvertsUnderTheMarks) {
  DisplaySettings().m_draw_mode = 1;
  CapturedFrame frame;
  const std::vector<OrvexDrawRecord> records = LoggedFrame(&frame);

  // Black at alpha 0.3 over the background; the marks subtract it from white.
  const XG_Color darkened(112, 112, 112);
  const XG_Color inverted(255 - 160, 255 - 160, 255 - 160);
  EXPECT_TRUE(Near(frame, 160, kBar / 2, darkened, kBlendTolerance));
  EXPECT_TRUE(Near(frame, 160, kFrameHeight - kBar / 2, darkened, kBlendTolerance));
  EXPECT_TRUE(Near(frame, 150, 75, inverted, kBlendTolerance));
  EXPECT_TRUE(Near(frame, 150, 105, inverted, kBlendTolerance));
  EXPECT_TRUE(Near(frame, 160, 55, kBackground));

  // Drawn with OpenGL directly, so only the counter reaches the log.
  EXPECT_TRUE(Only(records, OrvexDrawRecord::triangle, kBarGrey).empty());
  EXPECT_TRUE(Only(records, OrvexDrawRecord::line, kReticleColor).empty());
  EXPECT_EQ(1u, Only(records, OrvexDrawRecord::string, kReticleColor).size());
}

}  // namespace
