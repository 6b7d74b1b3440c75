// The timeline control with a window: its rows and row height, the sizes it
// asks for, where its markers lie, the label boxes and scroll bar of
// horizontal-scroll mode, and the selection rectangle.

#include <afx.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "TimelineTestSupport.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineLayout.h"

// Printed rectangles, so a failed comparison shows both sides.
static std::ostream& operator<<(std::ostream& out, const CRect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using timeline_test::CRecordingTimeline;
using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTickMarker;

constexpr UUID Uuid(unsigned char n) { return {0x10000000u + n, 0, 0, {n, 0, 0, 0, 0, 0, 0, 0}}; }

// Bands over the strips area in timeline mode: 19 + 11.
constexpr int kBands = 30;

class TimelineWithWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token_, &input, nullptr));
  }
  void TearDown() override {
    control_.reset();
    if (parent_.GetSafeHwnd() != nullptr) parent_.DestroyWindow();
    Gdiplus::GdiplusShutdown(token_);
  }

  // A control of the client size in a pop-up of the same size.
  CRecordingTimeline& Make(int width, int height) {
    parent_.CreateEx(0, AfxRegisterWndClass(0), L"Timeline parent", WS_POPUP,
                     CRect(0, 0, width, height), nullptr, 0);
    control_ = std::make_unique<CRecordingTimeline>();
    EXPECT_TRUE(control_->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent_, 1));
    control_->TakeLog();
    return *control_;
  }

  // A strip whose limit markers are hidden, with tick markers at the ticks.
  CStrip* Strip(unsigned char n, std::initializer_list<int> ticks) {
    CStrip* strip = control_->AddStrip(Uuid(n));
    strip->ShowLimitMarkers(false);
    for (int tick : ticks) strip->AddTickMarker(tick);
    return strip;
  }

  ULONG_PTR token_ = 0;
  CWnd parent_;
  std::unique_ptr<CRecordingTimeline> control_;
};

// Strips of one row key share a row; a strip with nothing to draw takes none.
TEST_F(TimelineWithWindow, RowsFollowTheStripsThatHaveSomethingToDraw) {
  CRecordingTimeline& control = Make(800, 120);
  CStrip* a = Strip(1, {5});
  CStrip* empty = Strip(2, {});
  CStrip* b = Strip(3, {7});
  CStrip* sharing = Strip(4, {9});
  sharing->SetRowKey(b->RowKey());
  CStrip* limits = control.AddStrip(Uuid(5));  // limit markers only
  control.Relayout();

  EXPECT_EQ(a->RowIndex(), 0);
  EXPECT_EQ(b->RowIndex(), 1);
  EXPECT_EQ(sharing->RowIndex(), 1);
  EXPECT_EQ(limits->RowIndex(), 2);
  EXPECT_EQ(empty->RowIndex(), 0);  // kept
  // (strips area − 13 − 4) / rows
  EXPECT_DOUBLE_EQ(control.RowHeight(), (120.0 - kBands - 13 - 4) / 3);

  // The ideal height at the control's own width, in each layout.
  struct Row {
    const char* layout;
    bool compact;
    bool slider;
    bool ruler;
    int height;
  };
  const Row rows[] = {
      {"normal", false, true, true, kBands + 3 * 13 + 17},
      {"compact", true, true, true, kBands + 3 * 6 + 17},
      {"no slider", false, false, true, 11 + 3 * 13 + 17},
      {"no bands", false, false, false, 3 * 13 + 17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    control.SetCompactMode(row.compact);
    control.SetShowSlider(row.slider);
    control.SetShowRuler(row.ruler);
    EXPECT_EQ(control.GetIdealHeight(800), row.height);
  }
}

TEST_F(TimelineWithWindow, NoStripStillLaysOutOneRow) {
  CRecordingTimeline& control = Make(800, 120);
  EXPECT_DOUBLE_EQ(control.RowHeight(), 120.0 - kBands - 13 - 4);
  EXPECT_EQ(control.GetIdealHeight(800), kBands + 13 + 17);
  control.SetCompactMode(true);
  EXPECT_EQ(control.GetIdealHeight(800), kBands + 6 + 17);
}

// Client 412 (W = 400) over 0..100: tick 25 at x = 106.
TEST_F(TimelineWithWindow, MarkersStandAtTheirTicksInTheirRows) {
  CRecordingTimeline& control = Make(412, 120);
  control.SetDisplayRange(0.0, 100.0);
  CStrip* first = Strip(1, {25});
  CStrip* second = Strip(2, {25});
  second->ShowLimitMarkers(true);
  second->SetLimits(25, 50);
  control.Relayout();
  const double h = control.RowHeight();
  const int row1 = kBands + static_cast<int>(h + 0.5);

  struct Row {
    const char* marker;
    const ZVKQvTimeline::CMarker* it;
    CRect rect;     // GetRect
    CRect compact;  // GetRect with compact rows
  };
  const Row rows[] = {
      {"tick in row 0", first->FindTickMarker(25), CRect(103, kBands + 4, 109, kBands + 15),
       CRect(103, kBands + 4, 109, kBands + 8)},
      {"tick in row 1", second->FindTickMarker(25), CRect(103, row1 + 4, 109, row1 + 15),
       CRect(103, kBands + 5 + 4, 109, kBands + 5 + 8)},
      // A limit marker's GetRect is one wider on both sides, one taller on top.
      {"start limit", second->StartLimitMarker(), CRect(99, row1 + 1, 107, row1 + 20),
       CRect(99, kBands + 5 + 1, 107, kBands + 5 + 6)},
      {"end limit", second->EndLimitMarker(), CRect(205, row1 + 1, 213, row1 + 20),
       CRect(205, kBands + 5 + 1, 213, kBands + 5 + 6)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.marker);
    CRect rect;
    row.it->GetRect(rect);
    EXPECT_EQ(rect, row.rect);
  }
  control.SetCompactMode(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.marker) + ", compact");
    CRect rect;
    row.it->GetRect(rect);
    EXPECT_EQ(rect, row.compact);
  }

  // GetRectAt takes any tick, fractions truncated in pixels.
  control.SetCompactMode(false);
  CRect at;
  first->FindTickMarker(25)->GetRectAt(at, 50.5);
  EXPECT_EQ(at, CRect(205, kBands + 4, 211, kBands + 15));

  // Without the bands the rows begin at the top.
  control.SetShowSlider(false);
  control.SetShowRuler(false);
  first->FindTickMarker(25)->GetRect(at);
  EXPECT_EQ(at.top, 4);
}

TEST_F(TimelineWithWindow, TheSelectionRectangleFollowsTheSelectedMarkers) {
  CRecordingTimeline& control = Make(412, 120);
  control.SetDisplayRange(0.0, 100.0);
  CStrip* strip = Strip(1, {25, 50, 75});
  EXPECT_TRUE(control.SelectionRect().IsRectNull());

  strip->FindTickMarker(25)->Select(true);
  EXPECT_EQ(control.SelectionRect(), CRect(100, kBands + 1, 112, kBands + 18));
  strip->FindTickMarker(50)->Select(true);
  EXPECT_EQ(control.SelectionRect(), CRect(100, kBands + 1, 212, kBands + 18));

  // A moving marker counts where it is drawn.
  CTickMarker* fifty = strip->FindTickMarker(50);
  fifty->SyncPosition();
  fifty->SetMoving(true);
  fifty->MoveBy(25.0);
  control.UpdateSelectionRect();
  EXPECT_EQ(control.SelectionRect(), CRect(100, kBands + 1, 312, kBands + 18));
  fifty->SetMoving(false);

  // Zooming moves it with the markers.
  control.SetDisplayRange(0.0, 50.0);
  EXPECT_EQ(control.SelectionRect(), CRect(200, kBands + 1, 412, kBands + 18));

  control.DeselectAllMarkers();
  EXPECT_TRUE(control.SelectionRect().IsRectNull());
}

class TimelineScrollMode : public TimelineWithWindow {
 protected:
  double LabelWidth(int tick) {
    double width = 0.0, height = 0.0;
    EXPECT_TRUE(
        ZVKQvTimeline::Layout::MeasureLabelText(std::to_wstring(tick).c_str(), width, height));
    return width;
  }
  int LabelHeight() {
    double width = 0.0, height = 0.0;
    EXPECT_TRUE(ZVKQvTimeline::Layout::MeasureLabelText(ZVKQvTimeline::Layout::kLabelHeightText,
                                                        width, height));
    return static_cast<int>(height);
  }
};

// Tick markers 100, 3, 10 made in that order stand as boxes 3, 10, 100.
TEST_F(TimelineScrollMode, TickMarkersStandSideBySideAsBoxesOfTheirNumbers) {
  CRecordingTimeline& control = Make(800, 60);
  control.SetScrollMode(true);
  CStrip* strip = Strip(1, {100, 3, 10});
  control.Relayout();
  CRect r3, r10, r100;
  strip->FindTickMarker(3)->GetRect(r3);
  strip->FindTickMarker(10)->GetRect(r10);
  strip->FindTickMarker(100)->GetRect(r100);
  EXPECT_FALSE(strip->LabelsStale());
  EXPECT_EQ(strip->LabelHeight(), LabelHeight());

  EXPECT_EQ(r3.left, 0);
  EXPECT_EQ(r3.Width(), static_cast<int>(LabelWidth(3) + 0.5));
  EXPECT_EQ(r10.left, r3.right);
  EXPECT_EQ(r100.left, r10.right);
  EXPECT_GT(r100.Width(), r3.Width());
  EXPECT_EQ(r3.top, 4);  // no bands in horizontal-scroll mode
  EXPECT_EQ(r3.Height(), LabelHeight());

  // The row fits: no scroll bar, position 0.
  EXPECT_FALSE(control.UpdateScrollBar(800));
  EXPECT_EQ(control.ScrollOffset(), 0);
  CWnd* bar = control.GetDlgItem(CRecordingTimeline::kScrollBarId);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(control.GetIdealHeight(800), 1 * (LabelHeight() + 2) + 7);

  // A page narrower than the row shows the bar along the bottom.
  EXPECT_TRUE(control.UpdateScrollBar(r3.Width()));
  EXPECT_NE(bar->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(control.GetIdealHeight(r3.Width()),
            (LabelHeight() + 2) + 7 + ::GetSystemMetrics(SM_CYHSCROLL));

  // The scroll offset moves the boxes left; a new marker re-measures.
  control.SetScrollOffset(5);
  strip->FindTickMarker(3)->GetRect(r3);
  EXPECT_EQ(r3.left, -5);
  strip->AddTickMarker(1);
  EXPECT_TRUE(strip->LabelsStale());
  CRect r1;
  strip->FindTickMarker(1)->GetRect(r1);
  EXPECT_EQ(r1.left, -5);
  strip->FindTickMarker(3)->GetRect(r3);
  EXPECT_EQ(r3.left, r1.right);

  // Compact rows keep the boxes' widths, 4 pixels high.
  control.SetCompactMode(true);
  strip->FindTickMarker(3)->GetRect(r3);
  EXPECT_EQ(r3.Height(), 4);
}

}  // namespace
