// The timeline control with a window: its rows and row height, the sizes it
// asks for, where its markers lie, the label boxes and scroll bar of
// horizontal-scroll mode, the selection rectangle, and its pictures in normal
// and compact rows, probed at chosen pixels and written as
// timeline-normal.png and timeline-compact.png into the folder
// ORVEX_TEST_PICTURES names (else into the test's temporary folder).

#include <afx.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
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

// ---- Pictures

// Where the pictures go: the folder ORVEX_TEST_PICTURES names (a relative
// one from the source tree's root, where the person runs ctest), kept for a
// person to look at, else the test's temporary folder.
std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "timeline";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  std::filesystem::create_directories(folder);
  return folder;
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Channels of a picture differ from those expected by at most this much:
// blending rounds each channel once per layer.
constexpr int kBlendTolerance = 3;

::testing::AssertionResult Near(COLORREF actual, int r, int g, int b) {
  const int dr = GetRValue(actual) - r, dg = GetGValue(actual) - g, db = GetBValue(actual) - b;
  if (std::abs(dr) <= kBlendTolerance && std::abs(dg) <= kBlendTolerance &&
      std::abs(db) <= kBlendTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << int(GetRValue(actual)) << ", " << int(GetGValue(actual)) << ", "
         << int(GetBValue(actual)) << ") is not near (" << r << ", " << g << ", " << b << ")";
}

// A channel blended over another with an alpha of 0..255.
int Over(int below, int above, int alpha) { return below + (above - below) * alpha / 255; }

// A colour's hue as the eye names it: one or two channels well above the rest.
enum class Hue { kRed, kYellow, kBlue };
::testing::AssertionResult HasHue(COLORREF c, Hue hue) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  bool ok = false;
  switch (hue) {
    case Hue::kRed:
      ok = r > 200 && g < 150 && b < 150;
      break;
    case Hue::kYellow:
      ok = r > 200 && g > 200 && b < 150;
      break;
    case Hue::kBlue:
      ok = b > 200 && r < 150 && g < 150;
      break;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r << ", " << g << ", " << b << ")";
}

// The control as the next issue's window will show it: object (red), view
// (yellow) and layer (blue) strips with markers, two selected view markers,
// the layer strip's limit markers, the animation limits 10..90 and the
// current tick at 55, at its ideal height for 800 pixels.
class TimelinePictures : public TimelineWithWindow {
 protected:
  static constexpr COLORREF kObjectColor = 0x0000FF;
  static constexpr COLORREF kViewColor = 0x00FFFF;
  static constexpr COLORREF kLayerColor = 0xFF0000;
  static constexpr int kBackground = 0xD2;  // each channel of 0xD2D2D2

  void Build() {
    CRecordingTimeline& control = Make(800, 120);
    parent_.ShowWindow(SW_SHOW);
    object_ = Strip(1, {0, 10, 25, 40});
    object_->SetColor(kObjectColor);
    view_ = Strip(2, {15, 70, 80});
    view_->SetColor(kViewColor);
    layer_ = Strip(3, {5, 35, 90});
    layer_->SetColor(kLayerColor);
    layer_->ShowLimitMarkers(true);
    layer_->SetLimits(20, 60);
    control.SetLimits(10, 90);
    control.SetCurrentTick(55, false);
    view_->FindTickMarker(70)->Select(true);
    view_->FindTickMarker(80)->Select(true);
    FitHeight();
  }

  void FitHeight() {
    const int height = control_->GetIdealHeight(800);
    parent_.MoveWindow(0, 0, 800, height);
    control_->MoveWindow(0, 0, 800, height);
    Pump();
  }

  COLORREF Pixel(int x, int y) {
    Pump();
    control_->UpdateWindow();
    HDC dc = GetDC(control_->GetSafeHwnd());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(control_->GetSafeHwnd(), dc);
    return colour;
  }

  void Write(const char* name) {
    control_->RedrawWindow();
    const std::filesystem::path file = PictureFolder() / name;
    ASSERT_TRUE(orvex::CaptureWindowToPng(control_->GetSafeHwnd(), file.wstring())) << file;
    EXPECT_GT(std::filesystem::file_size(file), 0u);
  }

  // The middle of a tick marker's left half, clear of the grid line at its tick.
  COLORREF MarkerPixel(CStrip* strip, int tick) {
    CRect rect;
    strip->FindTickMarker(tick)->GetRect(rect);
    return Pixel(rect.left + 2, (rect.top + rect.bottom) / 2);
  }

  CStrip* object_ = nullptr;
  CStrip* view_ = nullptr;
  CStrip* layer_ = nullptr;
};

TEST_F(TimelinePictures, NormalRows) {
  Build();
  CRecordingTimeline& control = *control_;
  ASSERT_EQ(control.GetIdealHeight(800), kBands + 3 * 13 + 17);
  Write("timeline-normal.png");
  const CRect area = control.GetMarkerAreaRect();
  ASSERT_EQ(area.top, kBands);

  // The limits bar: eight rows of the ruler colour, each shaded by its factor.
  const int rulerTop = 19;
  const int barX = control.TickToX(30);
  for (int row = 0; row < ZVKQvTimeline::Layout::kRulerBarRows; ++row) {
    SCOPED_TRACE("ruler row " + std::to_string(row));
    const COLORREF expected = ZVKQvTimeline::Layout::RulerRowColor(control.m_rulerColor, row);
    EXPECT_EQ(Pixel(barX, rulerTop + 2 + row), expected);
  }
  EXPECT_NE(Pixel(barX, rulerTop + 1),
            ZVKQvTimeline::Layout::RulerRowColor(control.m_rulerColor, 0));

  // Each strip's markers in its colour.
  EXPECT_TRUE(HasHue(MarkerPixel(object_, 25), Hue::kRed));
  EXPECT_TRUE(HasHue(MarkerPixel(view_, 15), Hue::kYellow));
  EXPECT_TRUE(HasHue(MarkerPixel(layer_, 35), Hue::kBlue));

  // The current-tick indicator's fill, 4 pixels right of where the tick's x
  // would be counted from; background beside it.
  const int indicatorX =
      ZVKQvTimeline::Layout::CurrentTickIndicatorX(55.0, control.GetDisplayRangeOfLayout(), area);
  ASSERT_EQ(indicatorX, (788 * 55) / 99 + 4);
  const int y = area.top + 24;  // below the grid's ticks, beside row 1's markers
  EXPECT_TRUE(Near(Pixel(indicatorX + 1, y), Over(kBackground, 180, 120),
                   Over(kBackground, 200, 120), Over(kBackground, 210, 120)));
  EXPECT_TRUE(Near(Pixel(indicatorX + 8, y), kBackground, kBackground, kBackground));

  // The selection's fill over the background between the two selected markers.
  const CRect selection = control.SelectionRect();
  CRect seventy;
  view_->FindTickMarker(70)->GetRect(seventy);
  EXPECT_EQ(selection.left, seventy.left - 3);
  const int between = control.TickToX(75) + 3;
  EXPECT_TRUE(Near(Pixel(between, selection.top + 1), Over(kBackground, 120, 110),
                   Over(kBackground, 150, 110), Over(kBackground, 180, 110)));
  // The selected markers lie under the selection's fill.
  const COLORREF selected = MarkerPixel(view_, 70);
  const COLORREF plain = MarkerPixel(view_, 15);
  EXPECT_LT(GetRValue(selected), GetRValue(plain));
  EXPECT_GT(GetBValue(selected), GetBValue(plain));
}

// The range 0..99 puts tick 100, a major tick, just beyond the right edge:
// neither its line nor a piece of its number shows there.
TEST_F(TimelinePictures, NoPieceOfANumberBeyondTheEdgeShows) {
  Build();
  CRecordingTimeline& control = *control_;
  ASSERT_GE(control.TickToX(100), 800);
  CRect client;
  control.GetClientRect(&client);
  for (int x = control.TickToX(90) + 20; x < client.right; ++x) {
    for (int y = client.bottom - 12; y < client.bottom; ++y) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      ASSERT_TRUE(Near(Pixel(x, y), kBackground, kBackground, kBackground));
    }
  }
}

// The first and the last selected tick are labelled over the slider band,
// the first label ending at its tick, the last one starting at it; one
// selected tick gets one label centred on it.
TEST_F(TimelinePictures, TheSelectionsTicksAreLabelledOverTheSliderBand) {
  Build();
  CRecordingTimeline& control = *control_;
  const COLORREF infoBk = ::GetSysColor(COLOR_INFOBK);
  const COLORREF infoText = ::GetSysColor(COLOR_INFOTEXT);
  ASSERT_NE(infoBk, RGB(kBackground, kBackground, kBackground));
  const int x70 = control.TickToX(70);
  const int x80 = control.TickToX(80);
  // Inside each box, beside its number; the frame at the tick's side.
  EXPECT_EQ(Pixel(x70 - 1, 3), infoBk);
  EXPECT_EQ(Pixel(x70, 3), infoText);
  EXPECT_EQ(Pixel(x80 + 1, 3), infoBk);
  EXPECT_EQ(Pixel(x80, 3), infoText);
  EXPECT_EQ(Pixel(control.TickToX(75), 3), RGB(kBackground, kBackground, kBackground));

  view_->FindTickMarker(80)->Select(false);
  EXPECT_EQ(Pixel(x70, 3), infoBk);
  EXPECT_EQ(Pixel(x80 + 1, 3), RGB(kBackground, kBackground, kBackground));

  control.SetShowSelectionTicks(false);
  EXPECT_EQ(Pixel(x70, 3), RGB(kBackground, kBackground, kBackground));
}

TEST_F(TimelinePictures, CompactRows) {
  Build();
  CRecordingTimeline& control = *control_;
  control.SetCompactMode(true);
  FitHeight();
  ASSERT_EQ(control.GetIdealHeight(800), kBands + 3 * 6 + 17);
  Write("timeline-compact.png");

  // Rows 5 pixels apart, markers 4 high, each in its strip's colour.
  CRect rect;
  layer_->FindTickMarker(35)->GetRect(rect);
  EXPECT_EQ(rect.top, kBands + 2 * 5 + 4);
  EXPECT_EQ(rect.Height(), 4);
  EXPECT_TRUE(HasHue(Pixel(rect.left + 2, rect.top + 2), Hue::kBlue));
  object_->FindTickMarker(25)->GetRect(rect);
  EXPECT_TRUE(HasHue(Pixel(rect.left + 2, rect.top + 2), Hue::kRed));
  view_->FindTickMarker(15)->GetRect(rect);
  EXPECT_TRUE(HasHue(Pixel(rect.left + 2, rect.top + 2), Hue::kYellow));
}

// While playing, the slider band is striped: lighter bands (× 1.2) every 16
// pixels; otherwise it is one colour.
TEST_F(TimelinePictures, TheSliderBandIsHatchedWhilePlaying) {
  Build();
  CRecordingTimeline& control = *control_;
  const int stripe = std::min(255, kBackground * 12 / 10);
  auto count = [&](int shade) {
    int n = 0;
    for (int x = 0; x < 300; ++x) {  // left of the slider and the selection labels
      const COLORREF c = Pixel(x, 10);
      n += GetRValue(c) == shade && GetGValue(c) == shade && GetBValue(c) == shade ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(count(kBackground), 300);
  EXPECT_EQ(count(stripe), 0);

  control.m_playing = true;
  control.Invalidate();
  const int plain = count(kBackground);
  const int light = count(stripe);
  EXPECT_GT(light, 100) << "stripes 8 of every 16 pixels";
  EXPECT_GT(plain, 100);
  EXPECT_EQ(plain + light, 300);
  // The pattern repeats every 16 pixels along a row.
  for (int x = 0; x < 200; x += 37) EXPECT_EQ(Pixel(x, 10), Pixel(x + 16, 10)) << x;
}

// The scroll bar's notifications move the boxes by pixels, pages or to the
// ends, never past the last page.
TEST_F(TimelineScrollMode, TheScrollBarMovesTheBoxes) {
  CRecordingTimeline& control = Make(100, 60);
  control.SetScrollMode(true);
  CStrip* strip = control.AddStrip(Uuid(1));
  strip->ShowLimitMarkers(false);
  for (int tick = 0; tick < 30; ++tick) strip->AddTickMarker(tick);
  control.Relayout();
  ASSERT_TRUE(control.UpdateScrollBar(100));
  CRect content;
  control.GetContentRect(content);
  ASSERT_GT(content.Width(), 250);
  const int last = content.Width() - 100 + 1;
  auto* bar = static_cast<CScrollBar*>(control.GetDlgItem(CRecordingTimeline::kScrollBarId));
  ASSERT_NE(bar, nullptr);

  struct Row {
    UINT code;
    int thumb;
    int offset;
  };
  const Row rows[] = {
      {SB_LINERIGHT, 0, 1},
      {SB_LINERIGHT, 0, 2},
      {SB_LINELEFT, 0, 1},
      {SB_PAGERIGHT, 0, 101},
      {SB_PAGELEFT, 0, 1},
      {SB_LINELEFT, 0, 0},
      {SB_LINELEFT, 0, 0},
      {SB_RIGHT, 0, last},
      {SB_LINERIGHT, 0, last},
      {SB_LEFT, 0, 0},
      {SB_THUMBTRACK, 40, 40},
      {SB_ENDSCROLL, 0, 40},
      {SB_THUMBPOSITION, 9999, last},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("code " + std::to_string(row.code));
    control.SendMessage(WM_HSCROLL, MAKEWPARAM(row.code, row.thumb),
                        reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
    EXPECT_EQ(control.ScrollOffset(), row.offset);
    EXPECT_EQ(bar->GetScrollPos(), row.offset);
    CRect zero;
    strip->FindTickMarker(0)->GetRect(zero);
    EXPECT_EQ(zero.left, -row.offset);
  }
}

// Each box shows its number, black, white when selected.
TEST_F(TimelineScrollMode, BoxesShowTheirNumbers) {
  CRecordingTimeline& control = Make(400, 60);
  parent_.ShowWindow(SW_SHOW);
  control.SetScrollMode(true);
  CStrip* strip = Strip(1, {100, 200});
  strip->SetColor(0xFF0000);  // blue
  strip->FindTickMarker(200)->Select(true);
  control.Relayout();
  auto count = [&](int tick, bool (*ink)(COLORREF)) {
    CRect box;
    strip->FindTickMarker(tick)->GetRect(box);
    control.RedrawWindow();
    HDC dc = GetDC(control.GetSafeHwnd());
    int n = 0;
    for (int y = box.top + 1; y < box.bottom; ++y)
      for (int x = box.left + 1; x < box.right; ++x) n += ink(GetPixel(dc, x, y)) ? 1 : 0;
    ReleaseDC(control.GetSafeHwnd(), dc);
    return n;
  };
  auto black = [](COLORREF c) { return GetBValue(c) < 100; };
  auto white = [](COLORREF c) { return GetRValue(c) > 220 && GetGValue(c) > 220; };
  EXPECT_GT(count(100, black), 5);
  EXPECT_EQ(count(100, white), 0);
  EXPECT_GT(count(200, white), 5);
  EXPECT_EQ(count(200, black), 0);
}

// A tick marker dragged from tick 0 by an owner that copies markers there:
// the copy left behind outlined red, the marker at its drawn tick, the grid
// line under it down the whole strips area, and the copy badge at the
// selection's top-right corner.
TEST_F(TimelinePictures, ADraggedMarkerThatLeavesACopy) {
  Build();
  CRecordingTimeline& control = *control_;
  control.DeselectAllMarkers();
  const int lineY = control.GetMarkerAreaRect().top + 24;  // row 1, no marker at tick 5
  const int x5 = control.TickToX(5);
  EXPECT_TRUE(Near(Pixel(x5, lineY), kBackground, kBackground, kBackground));

  ZVKQvTimeline::CTickMarker* zero = object_->FindTickMarker(0);
  zero->Select(true);
  zero->SyncPosition();
  zero->SetMoving(true);
  zero->MoveBy(5.0);
  control.m_copyMarkersAtTickZero = true;
  control.UpdateSelectionRect();

  // Outside the limits 10..90 the grid takes the outside pen, background − 20.
  EXPECT_EQ(Pixel(x5, lineY), RGB(kBackground - 20, kBackground - 20, kBackground - 20));
  CRect left;
  zero->GetRectAt(left, 0);
  const COLORREF copyOutline = Pixel(left.left + 1, left.top);
  EXPECT_GT(GetRValue(copyOutline), 150);
  EXPECT_LT(GetGValue(copyOutline), 40);
  CRect moved;
  zero->GetRectAt(moved, zero->DrawnTick());
  EXPECT_EQ(moved.left, x5 - 3);
  // Under the selection's fill: red shows through, the black outline turns
  // the fill's colour darkened.
  const COLORREF inside = Pixel(moved.left + 2, moved.top + 5);
  EXPECT_GT(GetRValue(inside), GetGValue(inside) + 50);
  EXPECT_TRUE(Near(Pixel(moved.left + 1, moved.top), Over(0, 120, 110), Over(0, 150, 110),
                   Over(0, 180, 110)));

  const CRect selection = control.SelectionRect();
  EXPECT_EQ(selection, CRect(moved.left - 3, moved.top - 3, moved.right + 3, moved.bottom + 3));
  EXPECT_EQ(Pixel(selection.right + 1, selection.top + 1), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(selection.right, selection.top), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(selection.right + 4, selection.top + 4), RGB(0, 0, 0)) << "the plus";

  // Without the owner's flag (and no Ctrl) nothing is left behind.
  control.m_copyMarkersAtTickZero = false;
  control.Invalidate();
  EXPECT_NE(Pixel(selection.right + 1, selection.top + 1), RGB(255, 255, 255));
  EXPECT_TRUE(Near(Pixel(left.left + 1, left.top), kBackground, kBackground, kBackground));
}

// An owner that keeps each strip's own tick shows it as an indicator in the
// strips whose limit markers show.
class CVirtualSliderTimeline : public CRecordingTimeline {
 public:
  double VirtualSliderPosition(ZVKQvTimeline::CStrip*, double tick) override { return tick + 10; }
};

TEST_F(TimelinePictures, AStripShowsItsOwnTickWhereTheOwnerMovesIt) {
  parent_.CreateEx(0, AfxRegisterWndClass(0), L"Timeline parent", WS_POPUP | WS_VISIBLE,
                   CRect(0, 0, 412, 80), nullptr, 0);
  control_ = std::make_unique<CVirtualSliderTimeline>();
  ASSERT_TRUE(control_->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 412, 80), &parent_, 1));
  CRecordingTimeline& control = *control_;
  control.SetDisplayRange(0.0, 100.0);
  CStrip* shown = control.AddStrip(Uuid(1));  // limit markers show
  shown->SetColor(kObjectColor);
  shown->SetLimits(80, 90);
  CStrip* hidden = Strip(2, {50});
  hidden->SetColor(kObjectColor);
  control.SetCurrentTick(20, false);
  control.Relayout();
  const CRect area = control.GetMarkerAreaRect();
  const int x = control.TickToX(30);  // 20 + 10
  const int rowTop0 = area.top;
  const int rowTop1 = area.top + static_cast<int>(control.RowHeight() + 0.5);
  const COLORREF inRow0 = Pixel(x - 1, rowTop0 + 10);
  EXPECT_GT(GetRValue(inRow0), GetGValue(inRow0) + 50) << "a reddish indicator";
  EXPECT_TRUE(Near(Pixel(x - 1, rowTop1 + 10), kBackground, kBackground, kBackground));
}

}  // namespace
