// The timeline's layout arithmetic: areas, both tick mappings and their
// degenerate ranges, the slider's parts and the hit codes, grid steps, the
// painting's colours and shapes, the slider's tick text, rows and ideal
// heights, marker rectangles with FindAt's margins, the selection and band
// rectangles, and the side-by-side labels of horizontal-scroll mode measured
// in the real label font.

#include "ZVKQvTimelineLayout.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ZVKQvTimeline;
using namespace ZVKQvTimeline::Layout;

// Printed rectangles, so a failed comparison shows both sides.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// Ticks that come back from pixels are exact up to the double division.
constexpr double kTickTolerance = 1e-9;

constexpr RECT kClient412 = {0, 0, 412, 120};  // W = 400
constexpr DisplayRange kRange0To100 = {0.0, 100.0};

LayoutFlags Timeline() { return LayoutFlags{}; }
LayoutFlags Flags(bool slider, bool ruler, bool scroll, bool compact) {
  return LayoutFlags{slider, ruler, scroll, compact};
}

TEST(TimelineLayout, BandsAndStripsAreaFollowTheFlags) {
  struct Row {
    const char* what;
    LayoutFlags flags;
    RECT slider;
    RECT ruler;
    int areaTop;
  };
  const Row rows[] = {
      {"both bands", Timeline(), {0, 1, 412, 19}, {0, 19, 412, 30}, 30},
      {"no slider", Flags(false, true, false, false), {}, {0, 0, 412, 11}, 11},
      {"no ruler", Flags(true, false, false, false), {0, 1, 412, 19}, {}, 19},
      {"no bands", Flags(false, false, false, false), {}, {}, 0},
      {"horizontal scroll drops both", Flags(true, true, true, false), {}, {}, 0},
      {"compact keeps the bands",
       Flags(true, true, false, true),
       {0, 1, 412, 19},
       {0, 19, 412, 30},
       30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.slider, GetSliderBandRect(kClient412, row.flags));
    EXPECT_EQ(row.ruler, GetRulerBandRect(kClient412, row.flags));
    EXPECT_EQ((RECT{0, row.areaTop, 412, 120}), GetMarkerAreaRect(kClient412, row.flags));
  }
}

TEST(TimelineLayout, TicksAndPixelsMapBothWays) {
  EXPECT_EQ(400, MarkerAreaWidth(412));
  struct Row {
    double tick;
    DisplayRange range;
    int x;
  };
  const Row rows[] = {
      {25.0, kRange0To100, 106},   // a quarter of 400 plus the margin
      {0.0, kRange0To100, 6},      // start at the margin
      {100.0, kRange0To100, 406},  // end W further
      {30.0, {10.0, 50.0}, 206},   // a shifted range
      {50.0, {0.0, 200.0}, 106},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick);
    EXPECT_EQ(row.x, TickToX(row.tick, row.range, 412));
    EXPECT_NEAR(row.tick, XToTick(row.x, row.range, 412), kTickTolerance);
  }
  // Truncation toward zero, on both sides of the start.
  EXPECT_EQ(7, TickToX(0.3, kRange0To100, 412));
  EXPECT_EQ(5, TickToX(-0.3, kRange0To100, 412));
  EXPECT_EQ(4, TickToX(-0.5, kRange0To100, 412));
  // Pixels left of the margin give ticks before the start.
  EXPECT_NEAR(-1.5, XToTick(0, kRange0To100, 412), kTickTolerance);
  // A tick far outside a narrow range lies far off, on its own side.
  constexpr int kFar = 1 << 28;
  const DisplayRange narrow = {0.0, 1e-9};
  EXPECT_EQ(kFar + 6, TickToX(1e9, narrow, 412));
  EXPECT_EQ(-kFar + 6, TickToX(-1e9, narrow, 412));
  EXPECT_EQ(kFar + 4, CurrentTickIndicatorX(1e9, narrow, {0, 30, 412, 120}));
  EXPECT_EQ(62 + kFar, SliderCentreX(1e9, narrow, kClient412));
}

// The displayed width below 1e-10, or fewer than 13 columns, leaves no scale:
// every tick goes to the strips area's left edge, every x to the start.
TEST(TimelineLayout, ADegenerateRangeOrAreaMapsToTheLeftEdge) {
  struct Row {
    const char* what;
    DisplayRange range;
    int clientWidth;
  };
  const Row rows[] = {
      {"no displayed width", {40.0, 40.0}, 412}, {"width below 1e-10", {40.0, 40.0 + 5e-11}, 412},
      {"end before start", {40.0, 30.0}, 412},   {"12 columns", kRange0To100, 12},
      {"no columns", kRange0To100, 0},           {"negative width", kRange0To100, -20},
  };
  const RECT area = {10, 30, 10 + 412, 120};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (double tick : {-5.0, 0.0, 40.0, 1e6}) {
      EXPECT_EQ(0, TickToX(tick, row.range, row.clientWidth));
    }
    EXPECT_EQ(row.range.start, XToTick(6, row.range, row.clientWidth));
    EXPECT_EQ(row.range.start, XToTick(300, row.range, row.clientWidth));
    const RECT narrow = {10, 30, 10 + row.clientWidth, 120};
    EXPECT_EQ(10, CurrentTickIndicatorX(40.0, row.range, row.clientWidth == 412 ? area : narrow));
  }
  // Just inside the rules the scale is back.
  EXPECT_EQ(7, TickToX(41.0, {40.0, 41.0}, 13));
  EXPECT_EQ(406, TickToX(40.0 + 1e-10, {40.0, 40.0 + 1e-10}, 412));
}

TEST(TimelineLayout, TheCurrentTickIndicatorStandsAtPlusFour) {
  const RECT area = {0, 30, 412, 120};
  EXPECT_EQ(104, CurrentTickIndicatorX(25.0, kRange0To100, area));
  EXPECT_EQ(4, CurrentTickIndicatorX(-5.0, kRange0To100, area));  // a negative tick as 0
  EXPECT_EQ(TickToX(25.0, kRange0To100, 412) - 2, CurrentTickIndicatorX(25.0, kRange0To100, area));
}

// Client 412: the slider's track runs from 62 to 350 (288 columns).
TEST(TimelineLayout, TheSliderMapsOverTheBandNarrowedBy62) {
  EXPECT_EQ((RECT{62, 0, 350, 19}), GetSliderTrackRect(kClient412));
  struct Row {
    double tick;
    int centre;
  };
  const Row rows[] = {{0.0, 62}, {50.0, 206}, {100.0, 350}, {25.0, 134}, {0.2, 63}, {0.1, 62}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick);
    EXPECT_EQ(row.centre, SliderCentreX(row.tick, kRange0To100, kClient412));
  }
  EXPECT_NEAR(50.0, SliderXToTick(206, kRange0To100, kClient412, false), kTickTolerance);
  // Outside the track: kept in the displayed range unless asked otherwise.
  EXPECT_EQ(0.0, SliderXToTick(10, kRange0To100, kClient412, false));
  EXPECT_EQ(100.0, SliderXToTick(400, kRange0To100, kClient412, false));
  EXPECT_NEAR(-52.0 / 288.0 * 100.0, SliderXToTick(10, kRange0To100, kClient412, true),
              kTickTolerance);
  EXPECT_NEAR(50.0 / 288.0 * 100.0 + 100.0, SliderXToTick(400, kRange0To100, kClient412, true),
              kTickTolerance);
  // A client too narrow for the track, or no displayed width: the track's left.
  const RECT narrow = {0, 0, 124, 60};
  EXPECT_EQ(62, SliderCentreX(50.0, kRange0To100, narrow));
  EXPECT_EQ(0.0, SliderXToTick(70, kRange0To100, narrow, true));
  EXPECT_EQ(62, SliderCentreX(50.0, {50.0, 50.0}, kClient412));
}

TEST(TimelineLayout, TheSliderHasFivePartsFromCentreMinus62) {
  const SliderRects parts = GetSliderRects(206, kClient412);  // a = 144
  EXPECT_EQ((RECT{144, 0, 155, 19}), parts.leftEnd);
  EXPECT_EQ((RECT{155, 0, 175, 19}), parts.leftButton);
  EXPECT_EQ((RECT{175, 0, 237, 19}), parts.centre);
  EXPECT_EQ((RECT{237, 0, 257, 19}), parts.rightButton);
  EXPECT_EQ((RECT{257, 0, 268, 19}), parts.rightEnd);
}

TEST(TimelineLayout, HitCodesInTheirOrder) {
  struct Row {
    const char* what;
    LayoutFlags flags;
    POINT point;
    unsigned int code;
  };
  // Current tick 50: the slider spans 144 .. 268.
  const Row rows[] = {
      {"left end, first column", Timeline(), {144, 5}, 16},
      {"left end, last column", Timeline(), {154, 18}, 16},
      {"left button", Timeline(), {155, 5}, 64},
      {"centre, top row", Timeline(), {175, 0}, 1},
      {"centre, last column", Timeline(), {236, 18}, 1},
      {"right button", Timeline(), {237, 5}, 128},
      {"right end", Timeline(), {257, 5}, 32},
      {"right end, last column", Timeline(), {267, 5}, 32},
      {"band left of the slider", Timeline(), {143, 5}, 256},
      {"band at the client's corner", Timeline(), {0, 0}, 256},
      {"band right of the slider", Timeline(), {268, 5}, 512},
      {"ruler below the slider", Timeline(), {175, 19}, 0x10000000},
      {"ruler, last row", Timeline(), {5, 29}, 0x10000000},
      {"strips area", Timeline(), {5, 30}, 0x80000000},
      {"strips area, corner", Timeline(), {411, 119}, 0x80000000},
      {"right of the client", Timeline(), {412, 5}, 0},
      {"left of the client", Timeline(), {-1, 50}, 0},
      {"below the client", Timeline(), {5, 120}, 0},
      {"no slider: the ruler at the top", Flags(false, true, false, false), {175, 0}, 0x10000000},
      {"no slider: strips below 11", Flags(false, true, false, false), {175, 11}, 0x80000000},
      {"no ruler: strips below 19", Flags(true, false, false, false), {175, 19}, 0x80000000},
      {"horizontal scroll: all strips", Flags(true, true, true, false), {175, 0}, 0x80000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const HitTestInput input{kClient412, row.flags, kRange0To100, 50.0};
    EXPECT_EQ(row.code, HitTest(row.point, input));
  }
}

// Limits 10 .. 20 over 0 .. 100 at client 412: x 46 and 86, the range 32 .. 100.
TEST(TimelineLayout, LimitHandlesAre14Wide) {
  const HitTestInput input{kClient412, Timeline(), kRange0To100, 50.0};
  struct Row {
    POINT point;
    int code;
  };
  const Row rows[] = {
      {{31, 20}, 0},   {{32, 20}, 64},  {{45, 20}, 64}, {{46, 20}, 192}, {{85, 29}, 192},
      {{86, 19}, 128}, {{99, 20}, 128}, {{100, 20}, 0}, {{50, 18}, 0},   {{50, 30}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "x " << row.point.x << ", y " << row.point.y);
    EXPECT_EQ(row.code, HitTestLimits(row.point, input, 10, 20));
  }
  // Without a ruler band there is nothing to hit.
  const HitTestInput noRuler{kClient412, Flags(true, false, false, false), kRange0To100, 50.0};
  EXPECT_EQ(0, HitTestLimits({50, 20}, noRuler, 10, 20));
}

TEST(TimelineLayout, LabelStepsFromThePixelsPerTick) {
  struct Row {
    int clientWidth;
    DisplayRange range;
    int major;
    int minor;
  };
  const Row rows[] = {
      {600, {0.0, 99.0}, 10, 1},           // 594 / 101 = 5.88 per tick
      {600, {0.0, 10000.0}, 1000, 100},    // 0.059
      {600, {0.0, 100000.0}, 5000, 1000},  // 0.0059: no major candidate
      {106, {0.0, 98.0}, 50, 5},           // exactly 1 per tick: 50 and 5 just pass
      {600, {0.0, 2e7}, 5000, 5000},       // neither passes
      {600, {10.0, 7.0}, 5000, 5000},      // an inverted range has no pixels per tick
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.clientWidth << " over " << row.range.start << ".." << row.range.end);
    int major = -1;
    int minor = -1;
    GetLabelSteps(row.clientWidth, row.range, major, minor);
    EXPECT_EQ(row.major, major);
    EXPECT_EQ(row.minor, minor);
  }
}

TEST(TimelineLayout, GridTicksStartBeforeTheRangeAndEndAStepAfterIt) {
  const GridTicks whole = GetGridTicks(600, {0.0, 99.0});
  EXPECT_EQ(10, whole.major);
  EXPECT_EQ(1, whole.minor);
  EXPECT_EQ(-9, whole.firstMinor);
  EXPECT_EQ(0, whole.firstMajor);
  EXPECT_EQ(109, whole.lastTick);

  // A start before 0: the quotients truncate toward zero.
  const GridTicks early = GetGridTicks(600, {-3.5, 95.5});
  EXPECT_EQ(-12, early.firstMinor);  // 1 × (truncate(-11.5) - 1)
  EXPECT_EQ(-10, early.firstMajor);  // 10 × (truncate(0.65) - 1)
  EXPECT_EQ(105, early.lastTick);

  const GridTicks part = GetGridTicks(600, {23.5, 80.0});  // 10.15 per tick
  EXPECT_EQ(5, part.major);
  EXPECT_EQ(1, part.minor);
  EXPECT_EQ(19, part.firstMinor);
  EXPECT_EQ(20, part.firstMajor);
  EXPECT_EQ(85, part.lastTick);
}

// A range far wider than the steps reach (set from outside: a file, a
// caller) walks no more steps a paint than the client has pixels, and its
// walk never passes the int ticks.
TEST(TimelineLayout, GridWalksNoMoreStepsThanPixels) {
  struct Row {
    int clientWidth;
    DisplayRange range;
  };
  const Row rows[] = {
      {600, {-2147483648.0, 100000.0}},
      {600, {-1e300, 1e5}},
      {1, {-1e12, 100.0}},
      {600, {0.0, 2e7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.clientWidth << " over " << row.range.start << ".."
                                    << row.range.end);
    const GridTicks grid = GetGridTicks(row.clientWidth, row.range);
    ASSERT_GT(grid.minorStride, 0);
    ASSERT_GT(grid.majorStride, 0);
    EXPECT_EQ(0, grid.minorStride % grid.minor);
    EXPECT_EQ(0, grid.majorStride % grid.major);
    const double budget = row.clientWidth + 2.0;
    EXPECT_LE((static_cast<double>(grid.lastTick) - grid.firstMinor) / grid.minorStride, budget);
    EXPECT_LE((static_cast<double>(grid.lastTick) - grid.firstMajor) / grid.majorStride, budget);
  }
  // Within reach the strides are the steps.
  const GridTicks whole = GetGridTicks(600, {0.0, 99.0});
  EXPECT_EQ(whole.minor, whole.minorStride);
  EXPECT_EQ(whole.major, whole.majorStride);
}

// A frame number is seen whole or not at all: moved into the client at its
// edges, left out when its tick's column is outside.
TEST(TimelineLayout, AFrameNumberIsSeenWholeOrNotAtAll) {
  const RECT client{0, 0, 800, 60};
  const SIZE size{19, 12};
  struct Row {
    const char* what;
    int x;
    bool shown;
    LONG left;
  };
  const Row rows[] = {
      {"in the middle: centred", 400, true, 391},
      {"at the right edge: moved in", 794, true, 781},
      {"at the left edge: moved in", 3, true, 0},
      {"the last column", 799, true, 781},
      {"just beyond the right edge", 800, false, 0},
      {"left of the client", -1, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RECT place{-7, -7, -7, -7};
    ASSERT_EQ(row.shown, FrameNumberRect(row.x, size, client, place));
    if (!row.shown) continue;
    EXPECT_EQ(row.left, place.left);
    EXPECT_EQ(row.left + 19, place.right);
    EXPECT_EQ(48, place.top);
    EXPECT_EQ(60, place.bottom);
  }
}

TEST(TimelineLayout, ColoursTurnFromBgrIntoArgb) {
  EXPECT_EQ(0xFFFF0000u, ToArgb(255, 0x0000FF));  // object strips: red
  EXPECT_EQ(0x800000FFu, ToArgb(128, 0xFF0000));  // layer strips: blue
  EXPECT_EQ(0x6E7896B4u, ToArgb(110, RGB(120, 150, 180)));
  EXPECT_EQ(RGB(255, 120, 0), ScaleColor(RGB(230, 100, 0), 1.2));  // capped, truncated
  EXPECT_EQ(RGB(252, 252, 252), HatchStripeColor(RGB(210, 210, 210)));
  EXPECT_EQ(RGB(168, 168, 168), NegativeFrameNumberColor(RGB(210, 210, 210)));

  COLORREF inside = 0;
  COLORREF outside = 0;
  GetGridPenColors(RGB(210, 89, 10), inside, outside);
  EXPECT_EQ(RGB(120, (89 + 180) % 256, 190), inside);
  EXPECT_EQ(RGB(190, 69, 50), outside);

  // The ruler colour 0xAA9A87 (RGB 135, 154, 170), row by row.
  const COLORREF ruler = 0xAA9A87;
  struct Row {
    int row;
    COLORREF color;
  };
  const Row rows[] = {
      {0, RGB(175, 200, 221)},  // × 1.3
      {1, RGB(147, 168, 185)},  // × 1.092
      {6, RGB(124, 142, 156)},  // × 0.923
      {7, RGB(89, 102, 112)},   // × 0.663
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << row.row);
    EXPECT_EQ(row.color, RulerRowColor(ruler, row.row));
  }
  // 170 × 0.7 is 118.99999999999999 in doubles: truncated, 118.
  EXPECT_EQ(ToArgb(160, RGB(94, 107, 118)), LimitHandleFillArgb(ruler));
  EXPECT_EQ(ToArgb(150, RGB(81, 92, 102)), LimitHandleOutlineArgb(ruler));
}

TEST(TimelineLayout, RulerBarHandlesAndHatching) {
  // Limits at x 46 and 86, the ruler band at 19.
  EXPECT_EQ((RECT{37, 21, 96, 29}), RulerBarRect(46, 86, 19));
  HandlePoint start[6];
  GetLimitHandlePoints(false, 46, 19, start);
  const HandlePoint startWant[6] = {{36, 29}, {43.5f, 29 + 3.63f}, {46, 40}, {46, 29}, {46, 20},
                                    {36, 21}};
  HandlePoint end[6];
  GetLimitHandlePoints(true, 86, 19, end);
  const HandlePoint endWant[6] = {{96, 29}, {88.5f, 29 + 3.63f}, {86, 40}, {86, 29}, {86, 20},
                                  {96, 21}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    EXPECT_FLOAT_EQ(startWant[i].x, start[i].x);
    EXPECT_FLOAT_EQ(startWant[i].y, start[i].y);
    EXPECT_FLOAT_EQ(endWant[i].x, end[i].x);
    EXPECT_FLOAT_EQ(endWant[i].y, end[i].y);
  }

  // The slider band of a 100-pixel control: x0 from -18 while below 136.
  const std::vector<HatchStripe> stripes = GetHatchStripes({0, 1, 100, 19});
  ASSERT_EQ(10u, stripes.size());
  const POINT first[4] = {{-18, 1}, {0, 19}, {8, 19}, {-10, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(first[i].x, stripes[0].points[i].x);
    EXPECT_EQ(first[i].y, stripes[0].points[i].y);
  }
  EXPECT_EQ(126, stripes.back().points[0].x);
}

TEST(TimelineLayout, LabelsOverTheBandsStayInTheClient) {
  struct Row {
    const char* what;
    int tickX;
    int width;
    int alignment;
    int left;
  };
  const Row rows[] = {
      {"centred", 106, 20, 0, 96},
      {"ending at the tick", 106, 20, -1, 87},
      {"starting at the tick", 106, 20, 1, 106},
      {"held at the left edge", 4, 20, 0, 0},
      {"held at the right edge", 405, 20, 1, 392},
      {"wider than the client", 100, 500, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.left, TickLabelLeft(row.tickX, row.width, row.alignment, 412));
  }
  EXPECT_EQ(200, CopyBadgeOrigin({100, 50, 200, 80}, 412).x);
  EXPECT_EQ(50, CopyBadgeOrigin({100, 50, 200, 80}, 412).y);
  EXPECT_EQ(403, CopyBadgeOrigin({100, 50, 403, 80}, 412).x);
  EXPECT_EQ(403, CopyBadgeOrigin({100, 50, 404, 80}, 412).x);  // 404 + 8 reaches the edge
}

TEST(TimelineLayout, TheSliderTextNeverRoundsUpToTheNextTick) {
  struct Row {
    double tick;
    const wchar_t* text;
  };
  const Row rows[] = {
      {12.96, L"12.9"}, {12.5, L"12.5"},   {12.0, L"12"},  {-3.0, L"0"},          {-0.5, L"0"},
      {12.94, L"12.9"}, {99.999, L"99.9"}, {0.04, L"0.0"}, {100000.0, L"100000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick);
    EXPECT_EQ(std::wstring(row.text), std::wstring(CurrentTickText(row.tick).AsWide()));
  }
}

TEST(TimelineLayout, ADraggedLimitKeepsOneTickFromTheOther) {
  EXPECT_EQ(11, LimitDragValue(0, 10.6, 20.2));
  EXPECT_EQ(20, LimitDragValue(1, 10.6, 20.2));
  // The start dragged past the end stops one before it; the end then one after
  // the start as dragged.
  EXPECT_EQ(19, LimitDragValue(0, 30.4, 20.0));
  EXPECT_EQ(31, LimitDragValue(1, 30.4, 20.0));
  // Rounded, not truncated: 9.5 and 19.5 go up.
  EXPECT_EQ(10, LimitDragValue(0, 9.5, 19.5));
  EXPECT_EQ(20, LimitDragValue(1, 9.5, 19.5));
}

TEST(TimelineLayout, RowsFollowRowKeysOfTheStripsThatTakePart) {
  struct Row {
    const char* what;
    std::vector<RowSlot> slots;
    std::vector<int> indices;
    int count;
  };
  const Row rows[] = {
      {"no strip still has one row", {}, {}, 1},
      {"keys in order", {{0, true, 9}, {1, true, 9}, {2, true, 9}}, {0, 1, 2}, 3},
      {"keys out of creation order", {{2, true, 9}, {0, true, 9}, {1, true, 9}}, {2, 0, 1}, 3},
      {"a shared key shares the row", {{0, true, 9}, {0, true, 9}, {1, true, 9}}, {0, 0, 1}, 2},
      {"a strip left out keeps its row", {{0, true, 9}, {1, false, 7}, {2, true, 9}}, {0, 7, 1}, 2},
      {"keys with gaps", {{5, true, 9}, {40, true, 9}}, {0, 1}, 2},
      {"nobody takes part", {{0, false, 3}, {1, false, 4}}, {3, 4}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<RowSlot> slots = row.slots;
    EXPECT_EQ(row.count, AssignRows(slots));
    std::vector<int> indices;
    for (const RowSlot& slot : slots) indices.push_back(slot.rowIndex);
    EXPECT_EQ(row.indices, indices);
  }
}

// Strips area 90 high (client 120 below both bands); a scroll bar of 17.
TEST(TimelineLayout, RowHeightsAndIdealHeights) {
  struct Row {
    const char* what;
    LayoutFlags flags;
    int areaHeight;
    int rows;
    int scrollBar;
    double rowHeight;
    int labelHeight;
    int ideal;
  };
  const Row rows[] = {
      {"normal, three rows", Timeline(), 90, 3, 0, (90 - 13 - 4) / 3.0, 0, 30 + 3 * 13 + 17},
      {"compact, three rows", Flags(true, true, false, true), 90, 3, 0, (90 - 13 - 4) / 3.0, 0,
       30 + 3 * 6 + 17},
      {"no strip: one row", Timeline(), 90, 1, 0, 90 - 13 - 4, 0, 30 + 13 + 17},
      {"no ruler", Flags(true, false, false, false), 101, 2, 0, (101 - 17) / 2.0, 0,
       19 + 2 * 13 + 17},
      {"horizontal scroll with its bar", Flags(true, true, true, false), 120, 3, 17,
       (120 - 3 - 17 - 4) / 3.0, 13, 17 + 3 * 15 + 7},
      {"horizontal scroll, bar hidden", Flags(true, true, true, false), 120, 1, 0, 120 - 3 - 4, 13,
       1 * 15 + 7},
      {"horizontal scroll, compact: no room for the bar", Flags(true, true, true, true), 120, 2, 17,
       (120 - 3 - 4) / 2.0, 13, 2 * 6 + 7},
      {"timeline mode ignores a scroll bar", Timeline(), 90, 1, 17, 90 - 13 - 4, 0, 30 + 13 + 17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_DOUBLE_EQ(row.rowHeight, RowHeight(row.areaHeight, row.rows, row.flags, row.scrollBar));
    EXPECT_EQ(row.ideal, IdealHeight(row.rows, row.flags, row.labelHeight, row.scrollBar));
  }
}

TEST(TimelineLayout, MarkerRectanglesInTheirRow) {
  const RECT area = {0, 30, 412, 120};
  const double rowHeight = 73.0 / 3.0;  // three rows
  EXPECT_EQ(30, RowTop(area, 0, rowHeight, false));
  EXPECT_EQ(79, RowTop(area, 2, rowHeight, false));  // 48.67 rounds to 49
  EXPECT_EQ(40, RowTop(area, 2, rowHeight, true));   // 5-pixel rows: 10 + 0.5 truncates to 10
  const int y0 = 79;
  const int x = TickToX(25.0, kRange0To100, 412);  // 106
  EXPECT_EQ((RECT{103, 83, 109, 94}), TickMarkerRect(area, y0, x, false));
  EXPECT_EQ((RECT{103, 83, 109, 87}), TickMarkerRect(area, y0, x, true));
  EXPECT_EQ((RECT{100, 81, 106, 99}), StartLimitMarkerRect(area, y0, x, false));
  EXPECT_EQ((RECT{106, 81, 112, 99}), EndLimitMarkerRect(area, y0, x, false));
  EXPECT_EQ((RECT{106, 81, 112, 85}), EndLimitMarkerRect(area, y0, x, true));
  EXPECT_EQ((RECT{99, 80, 107, 99}), LimitMarkerGetRect(StartLimitMarkerRect(area, y0, x, false)));
  // An area not at the client's left moves every marker with it.
  const RECT shifted = {20, 30, 432, 120};
  EXPECT_EQ((RECT{123, 83, 129, 94}), TickMarkerRect(shifted, y0, x, false));
  // Horizontal-scroll mode: the label box, less the scroll offset.
  EXPECT_EQ((RECT{15, 83, 37, 96}), TickMarkerLabelRect(area, y0, 25, 22, 13, 10, false));
  EXPECT_EQ((RECT{15, 83, 37, 87}), TickMarkerLabelRect(area, y0, 25, 22, 13, 10, true));
}

// A 6-pixel tick marker is found from 1 pixel left of it to 2 pixels right of
// it, and from 1 above to 2 below.
TEST(TimelineLayout, FindAtGrowsOneLeftAndTopTwoRightAndBottom) {
  const RECT marker = {103, 83, 109, 94};
  EXPECT_EQ((RECT{102, 82, 111, 96}), FindAtRect(marker));
  struct Row {
    POINT point;
    bool hit;
  };
  const Row rows[] = {
      {{101, 88}, false}, {{102, 88}, true}, {{110, 88}, true}, {{111, 88}, false},
      {{105, 81}, false}, {{105, 82}, true}, {{105, 95}, true}, {{105, 96}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.point.x << ", " << row.point.y);
    EXPECT_EQ(row.hit, FindAtHits(marker, row.point));
  }
}

TEST(TimelineLayout, SelectionAndBandRectangles) {
  EXPECT_EQ((RECT{}), SelectionRect({}));
  const RECT one[] = {{103, 83, 109, 94}};
  EXPECT_EQ((RECT{100, 80, 112, 97}), SelectionRect(one));
  const RECT several[] = {{103, 83, 109, 94}, {}, {200, 40, 206, 51}};
  EXPECT_EQ((RECT{100, 37, 209, 97}), SelectionRect(several));

  const RECT area = {0, 30, 412, 120};
  EXPECT_EQ((RECT{19, 39, 51, 81}), GetBandRect({50, 80}, {20, 40}, area));
  EXPECT_EQ((RECT{19, 39, 51, 81}), GetBandRect({20, 40}, {50, 80}, area));
  // Clipped to the strips area: a pointer above it and beyond its right.
  EXPECT_EQ((RECT{49, 30, 412, 81}), GetBandRect({50, 80}, {600, 5}, area));
}

// GDI+ for the label measurements, as the host starts it.
class TimelineLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token_, &input, nullptr));
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

  double Width(int tick) {
    double width = -1.0;
    double height = -1.0;
    EXPECT_TRUE(MeasureLabelText(std::to_wstring(tick).c_str(), width, height)) << tick;
    return width;
  }

  ULONG_PTR token_ = 0;
};

TEST_F(TimelineLabels, StandSideBySideInTickOrder) {
  // Created as 100, 3, 10: laid out as 3, 10, 100.
  std::vector<LabelSlot> slots = {{100, true, Width(100), -1, -1},
                                  {3, true, Width(3), -1, -1},
                                  {10, true, Width(10), -1, -1},
                                  {50, false, Width(50), 77, 88}};
  PlaceLabels(slots);
  const LabelSlot& l100 = slots[0];
  const LabelSlot& l3 = slots[1];
  const LabelSlot& l10 = slots[2];
  EXPECT_EQ(0, l3.labelX);
  EXPECT_EQ(l3.labelWidth, l10.labelX);
  EXPECT_EQ(l10.labelX + l10.labelWidth, l100.labelX);
  EXPECT_GT(l100.labelWidth, l3.labelWidth);
  EXPECT_GT(l3.labelWidth, 0);
  // Each box is its measured width, rounded.
  EXPECT_EQ(static_cast<int>(Width(3) + 0.5), l3.labelWidth);
  // A disabled marker keeps what it had and takes no room.
  EXPECT_EQ(77, slots[3].labelX);
  EXPECT_EQ(88, slots[3].labelWidth);

  double width = 0.0;
  double labelHeight = 0.0;
  ASSERT_TRUE(MeasureLabelText(kLabelHeightText, width, labelHeight));
  EXPECT_GT(labelHeight, 8.0);

  // The row fits a 412-pixel page: no scroll bar. A page narrower than the
  // content needs one.
  const RECT area = {0, 0, 412, 60};
  std::vector<RECT> boxes;
  for (const LabelSlot& slot : slots) {
    if (!slot.enabled) continue;
    boxes.push_back(TickMarkerLabelRect(area, 0, slot.labelX, slot.labelWidth,
                                        static_cast<int>(labelHeight), 0, false));
  }
  RECT content = boxes[0];
  for (const RECT& box : boxes) {
    content.left = std::min(content.left, box.left);
    content.right = std::max(content.right, box.right);
  }
  EXPECT_EQ(0, content.left);
  EXPECT_FALSE(NeedsScrollBar(412, content));
  EXPECT_FALSE(NeedsScrollBar(content.right, content));
  EXPECT_TRUE(NeedsScrollBar(content.right - 1, content));
}

TEST_F(TimelineLabels, ATextThatCannotBeMeasuredLeavesTheOutputs) {
  double width = -7.0;
  double height = -7.0;
  EXPECT_FALSE(MeasureLabelText(nullptr, width, height));
  EXPECT_EQ(-7.0, width);
  EXPECT_EQ(-7.0, height);
}

}  // namespace
