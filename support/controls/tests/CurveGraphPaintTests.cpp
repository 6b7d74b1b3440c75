// The curve graph's painting probed at pixels: the face alone on a plot too
// small, the shade left of an x limit of 0 only, a curve that cannot be
// edited faded and beneath the editable one, a selected key green with its
// caption kept inside the plot, the position cursor band, a curve of one key
// drawing nothing; and the two pictures curve-graph.png (legend strip) and
// curve-graph-list.png (curve list open), written into the folder
// ORVEX_TEST_PICTURES names (else into the test's temporary folder).

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "CurveGraphViewTestSupport.h"
#include "ZVKQvCurveModel.h"
#include "ZVKWindowHelpers.h"

namespace {

using controls_test::CountOtherThan;
using controls_test::CountPixels;
using controls_test::PixelOf;
using curve_graph_test::CRecordingGraph;
using curve_graph_test::CurveGraphWindowTest;
using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CCurvePoint;
using ZVKQvCurveCtrl::kNoLimit;

std::string Rgb(COLORREF c) {
  return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
         std::to_string(GetBValue(c)) + ")";
}

// A channel-wise mean, as the limit shade is made.
COLORREF Mean(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
             (GetBValue(a) + GetBValue(b)) / 2);
}

// c + (128 - c) * 0.7 per channel, truncated.
COLORREF Faded(COLORREF c) {
  auto f = [](int v) { return static_cast<int>(v + (128 - v) * 0.7); };
  return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

// A colour over another at an alpha (0..255), as compositing gives it, each
// channel within one of the exact value.
bool Over(COLORREF shown, COLORREF top, int alpha, COLORREF below) {
  auto near = [alpha](int s, int t, int b) {
    return std::abs(s - (t * alpha + b * (255 - alpha)) / 255) <= 1;
  };
  return near(GetRValue(shown), GetRValue(top), GetRValue(below)) &&
         near(GetGValue(shown), GetGValue(top), GetGValue(below)) &&
         near(GetBValue(shown), GetBValue(top), GetBValue(below));
}

class CurveGraphPaint : public CurveGraphWindowTest {
 protected:
  HWND Hwnd() { return control_->GetSafeHwnd(); }
  int Count(const RECT& area, COLORREF colour) {
    return CountPixels(Hwnd(), area, [colour](COLORREF c) { return c == colour; });
  }
  COLORREF Background() { return ::GetSysColor(COLOR_WINDOW); }
  COLORREF Face() { return ::GetSysColor(COLOR_BTNFACE); }
};

// An x number is seen whole or not at all: moved into the plot at its
// edges, left out when its column is outside the plot.
TEST(CurveGraphAxisNumbers, AnXNumberIsSeenWholeOrNotAtAll) {
  const RECT plot{10, 0, 410, 300};
  const SIZE size{19, 12};
  struct Row {
    const char* what;
    int x;
    bool shown;
    LONG left;
  };
  const Row rows[] = {
      {"in the middle: centred", 200, true, 191},
      {"at the right edge: moved in", 405, true, 391},
      {"at the left edge: moved in", 12, true, 10},
      {"the plot's last column", 409, true, 391},
      {"just beyond the right edge", 410, false, 0},
      {"left of the plot", 9, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RECT box{-7, -7, -7, -7};
    ASSERT_EQ(row.shown, ZVKQvCurveCtrl::CGraph::XNumberBox(row.x, size, plot, 290, box));
    if (!row.shown) continue;
    EXPECT_EQ(row.left, box.left);
    EXPECT_EQ(row.left + 19, box.right);
    EXPECT_EQ(278, box.top);
    EXPECT_EQ(290, box.bottom);
  }
}

// Below 32 by 32 pixels inside the margins: the face colour, nothing else
// (no legend either); at 32 the plot is drawn.
TEST_F(CurveGraphPaint, SmallInnerRectangleShowsOnlyTheFace) {
  CRecordingGraph& graph = Make(300, 200);
  AddCurve({{0, 0}, {1, 1}}, 0x804000, L"A");
  graph.ShowAxisLabels(true);
  graph.ShowPositionCursor(true);
  CRect client;
  graph.GetClientRect(&client);
  const int legend = graph.GetLegendHeight();
  for (const int inner : {31, 32}) {
    SCOPED_TRACE("inner height " + std::to_string(inner));
    graph.SetMargins(20, client.Height() - 20 - inner, 20, 20);
    graph.FitView(false, 3);
    const int others = CountPixels(Hwnd(), client, [this](COLORREF c) { return c != Face(); });
    if (inner == 31) {
      EXPECT_EQ(0, others);
    } else {
      EXPECT_GT(others, 32 * 200);
      EXPECT_GT(Count(CRect(0, client.bottom - legend, 300, client.bottom), Face()), 0);
    }
  }
}

// x limits 0 and none: the inner rectangle is shaded left of x = 0 only.
TEST_F(CurveGraphPaint, LimitShadeLiesLeftOfZeroOnly) {
  CRecordingGraph& graph = Make(400, 300);
  ShowWorld(-10, 10, -1, 1);
  graph.SetXLimits(0, kNoLimit);
  graph.SetYLimits(kNoLimit, kNoLimit);
  graph.OnRedraw(false);
  const COLORREF shade = Mean(Background(), Face());
  const POINT zero = graph.WorldToPixel(0, 0);
  const RECT inner = graph.GetInnerRect();
  const int y = (inner.top + inner.bottom) / 2 + 7;  // clear of grid lines by luck of the step
  EXPECT_EQ(Rgb(shade), Rgb(PixelOf(Hwnd(), inner.left + 5, y)));
  EXPECT_EQ(Rgb(shade), Rgb(PixelOf(Hwnd(), zero.x - 3, y)));
  const RECT right{zero.x + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  EXPECT_EQ(0, Count(right, shade)) << "nothing right of x = 0 is shaded";
  const RECT left{inner.left + 1, inner.top + 1, zero.x - 1, inner.bottom - 1};
  EXPECT_EQ(0, Count(left, Background())) << "everything left of x = 0 is";
}

// A curve that cannot be edited is faded and drawn first, whatever its place
// in the array; where they cross the editable one lies on top. (Lines 5
// pixels wide, so that their middle pixels show their colour unblended.)
TEST_F(CurveGraphPaint, CurveThatCannotBeEditedIsFadedAndBeneath) {
  CRecordingGraph& graph = Make(400, 300);
  graph.SetTangentScale(0.01);  // handle lines stay by their keys
  ShowWorld(0, 10, -1, 1);
  const COLORREF editable = RGB(200, 40, 0), locked = RGB(0, 0, 200);
  CCurve* over = AddCurve({{-5, 0.5}, {15, 0.5}}, editable, L"over");  // flat at 0.5
  CCurve* under = AddCurve({{-5, -1.5}, {15, 2.5}}, locked, L"under");  // through (7.5, 0.5)
  over->m_penWidth = 5;
  under->m_penWidth = 5;
  under->SetEditable(false);
  EXPECT_EQ(Faded(locked), under->GetDisplayColor());

  const POINT cross = graph.WorldToPixel(7.5, 0.5);
  EXPECT_EQ(Rgb(editable), Rgb(PixelOf(Hwnd(), cross.x, cross.y)));
  const POINT alone = graph.WorldToPixel(2.5, 0);
  EXPECT_EQ(Rgb(Faded(locked)), Rgb(PixelOf(Hwnd(), alone.x, alone.y)));
  CRect client;
  graph.GetClientRect(&client);
  EXPECT_EQ(0, Count(client, locked));
}

// A selected key is green with its caption; near the top edge the caption
// moves down inside the plot. A curve of a single key draws nothing.
TEST_F(CurveGraphPaint, SelectedKeyIsGreenWithACaptionInsideThePlot) {
  CRecordingGraph& graph = Make(400, 300);
  ShowWorld(0, 10, 0, 10);
  CCurve* curve = AddCurve({{2, 2}, {5, 10.5}, {8, 4}});
  CCurve* single = AddCurve({{6, 6}}, RGB(255, 0, 255));
  CCurvePoint* top = curve->GetPoint(1);
  top->Select(ZVKQvCurveCtrl::kSelect);
  RECT r;
  top->GetRect(&r);
  EXPECT_EQ(Rgb(RGB(0, 255, 0)), Rgb(PixelOf(Hwnd(), r.left + 1, r.top + 1)));

  // The caption "(5.00, 10.50)" in 0x804040 (blue over equal red and green)
  // would begin above the plot's top: it is moved down into the plot, right
  // of the key.
  CRect client;
  graph.GetClientRect(&client);
  const CSize text = ZVKTextExtent(L"(5.00, 10.50)", static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  ASSERT_LT(r.top - 2 - text.cy, 0);
  auto captionInk = [](COLORREF c) {
    return GetBValue(c) > GetRValue(c) + 30 && std::abs(GetGValue(c) - GetRValue(c)) < 12;
  };
  EXPECT_GT(CountPixels(Hwnd(), CRect(r.right + 2, 0, r.right + 2 + text.cx, text.cy), captionInk),
            10);
  EXPECT_EQ(0, CountPixels(Hwnd(), CRect(r.right + 2, text.cy + 1, client.right, r.bottom + 30),
                           captionInk));

  // Nothing of the single key: no key square, no line.
  RECT lone;
  single->GetPoint(0)->GetRect(&lone);
  EXPECT_EQ(0, Count(CRect(lone.left - 3, lone.top - 3, lone.right + 3, lone.bottom + 3),
                     graph.GetKeyColor()));
  EXPECT_EQ(0, Count(client, RGB(255, 0, 255)));
}

// A curve denser than pixels (keys every 0.02 between 0 and 1, 2.5 a pixel
// column) still reaches its highest and its lowest value in every column,
// and its keys cover the same band of squares.
TEST_F(CurveGraphPaint, CurveDenserThanPixelsKeepsItsExtremes) {
  CRecordingGraph& graph = Make(544, 444);  // inner 500 x 400
  graph.SetTangentScale(0.0001);
  ShowWorld(0, 10, -1, 2);
  CCurve* curve = graph.AddCurve();
  curve->SetColor(RGB(0, 0, 255));
  curve->m_penWidth = 3;
  curve->BeginUpdate();
  for (int i = 0; i <= 500; ++i) curve->AddPoint(i * 0.02, i % 2, ZVKQvCurveCtrl::kTangentLinear);
  curve->EndUpdate();
  auto blue = [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 60; };
  const int high = graph.WorldToPixel(0, 1).y, low = graph.WorldToPixel(0, 0).y;
  // Columns away from the keys' squares: the squares lie at the two rows.
  int columns = 0, reached = 0;
  for (int x = graph.WorldToPixel(1, 0).x; x < graph.WorldToPixel(9, 0).x; x += 7) {
    ++columns;
    const int mid = CountPixels(Hwnd(), CRect(x, high + 5, x + 1, low - 5), blue);
    if (mid >= (low - high - 10) - 2) ++reached;
  }
  EXPECT_EQ(columns, reached) << "the line runs the whole height in every column";
}

// Keys denser than pixels, some with framed custom handles: the paint leaves
// out what later squares cover, so drawing every key again, in order, over
// the painted plot changes no pixel.
TEST_F(CurveGraphPaint, DenseKeysShowAsIfEveryKeyWereDrawn) {
  CRecordingGraph& graph = Make(344, 244);  // inner 300 x 200
  ShowWorld(-1, 31, -3, 3);
  CCurve* curve = graph.AddCurve();
  curve->BeginUpdate();
  for (int i = 0; i < 1200; ++i) {
    const double x = i * 0.025;
    curve->AddPoint(x, std::sin(x * 1.7) + std::sin(x * 23.0) * 0.4,
                    i % 37 == 0 ? ZVKQvCurveCtrl::kTangentCustom : ZVKQvCurveCtrl::kTangentCardinal);
  }
  curve->EndUpdate();
  for (int i = 0; i < 1200; i += 37) curve->GetPoint(i)->m_outHandle.Select(ZVKQvCurveCtrl::kSelect);
  const RECT inner = graph.GetInnerRect();
  std::vector<COLORREF> painted, redrawn;
  auto record = [](std::vector<COLORREF>& out) {
    return [&out](COLORREF c) {
      out.push_back(c);
      return true;
    };
  };
  CountPixels(Hwnd(), inner, record(painted));
  {
    CClientDC dc(&graph);
    dc.IntersectClipRect(&inner);
    for (int i = 0; i < curve->PointCount(); ++i) curve->GetPoint(i)->Draw(&dc);
  }
  CountPixels(Hwnd(), inner, record(redrawn));
  ASSERT_EQ(painted.size(), redrawn.size());
  int differing = 0;
  for (std::size_t i = 0; i < painted.size(); ++i) differing += painted[i] != redrawn[i];
  EXPECT_EQ(differing, 0);
}

// After a change made through the model, and after zooming in on dense keys,
// a paint still shows what drawing every key in order shows: the paint's copy
// of the keys' places follows the keys, and keys left out of a zoomed paint
// could not have shown. Keys in x order, then a key out of that order.
TEST_F(CurveGraphPaint, DenseKeysShowTheirChangesAsIfEveryKeyWereDrawn) {
  using ZVKQvCurveCtrl::kSelect;
  using ZVKQvCurveCtrl::kTangentCustom;
  const struct {
    const char* name;
    void (*change)(CRecordingGraph& graph, CCurve* curve);
  } rows[] = {
      // Two, so that no caption shows (the redrawing here would draw it again).
      {"keys and handles selected",
       [](CRecordingGraph&, CCurve* c) {
         c->GetPoint(592)->SelectWithHandles(kSelect, true);
         c->GetPoint(296)->SelectWithHandles(kSelect, true);
       }},
      {"handle made custom",
       [](CRecordingGraph&, CCurve* c) { c->GetPoint(300)->m_outHandle.SetTangentType(kTangentCustom); }},
      {"key moved", [](CRecordingGraph&, CCurve* c) { c->GetPoint(500)->MoveBy(0.3, 1.0, false); }},
      {"handle offset set", [](CRecordingGraph&, CCurve* c) { c->GetPoint(407)->m_inHandle.SetY(0.8); }},
      {"key removed",
       [](CRecordingGraph&, CCurve* c) {
         c->RemovePoint(c->GetPoint(700));
         c->Rebuild();
       }},
      {"zoomed in",
       [](CRecordingGraph& g, CCurve*) { g.ZoomToWorldRect(XG_2dPoint(10, -3), XG_2dPoint(12, 3)); }},
      {"zoomed in, a key out of order",
       [](CRecordingGraph& g, CCurve* c) {
         c->AddPoint(11, 2, kTangentCustom);
         g.ZoomToWorldRect(XG_2dPoint(10, -3), XG_2dPoint(12, 3));
       }},
  };
  CRecordingGraph& graph = Make(344, 244);  // inner 300 x 200
  const RECT inner = graph.GetInnerRect();
  auto record = [&](std::vector<COLORREF>& out) {
    out.clear();
    CountPixels(Hwnd(), inner, [&out](COLORREF c) {
      out.push_back(c);
      return true;
    });
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    graph.RemoveAllCurves();
    ShowWorld(-1, 31, -3, 3);
    CCurve* curve = graph.AddCurve();
    curve->BeginUpdate();
    for (int i = 0; i < 1200; ++i) {
      const double x = i * 0.025;
      curve->AddPoint(x, std::sin(x * 1.7) + std::sin(x * 23.0) * 0.4,
                      i % 37 == 0 ? kTangentCustom : ZVKQvCurveCtrl::kTangentCardinal);
    }
    curve->EndUpdate();
    std::vector<COLORREF> painted, redrawn;
    record(painted);
    row.change(graph, curve);
    graph.Invalidate(FALSE);
    record(painted);
    {
      CClientDC dc(&graph);
      dc.IntersectClipRect(&inner);
      for (int i = 0; i < curve->PointCount(); ++i) curve->GetPoint(i)->Draw(&dc);
    }
    record(redrawn);
    ASSERT_EQ(painted.size(), redrawn.size());
    int differing = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) differing += painted[i] != redrawn[i];
    EXPECT_EQ(differing, 0);
  }
}

// A child window inside the plot leaves its clip more than one rectangle:
// the squares then go through the drawing context, and every pixel around
// the child shows what it showed without it.
TEST_F(CurveGraphPaint, DenseKeysShowTheSameAroundAChildInThePlot) {
  CRecordingGraph& graph = Make(344, 244);  // inner 300 x 200
  ShowWorld(-1, 31, -3, 3);
  CCurve* curve = graph.AddCurve();
  curve->BeginUpdate();
  for (int i = 0; i < 1200; ++i) {
    const double x = i * 0.025;
    curve->AddPoint(x, std::sin(x * 1.7) + std::sin(x * 23.0) * 0.4,
                    i % 37 == 0 ? ZVKQvCurveCtrl::kTangentCustom : ZVKQvCurveCtrl::kTangentCardinal);
  }
  curve->EndUpdate();
  for (int i = 0; i < 1200; i += 37) curve->GetPoint(i)->m_outHandle.Select(ZVKQvCurveCtrl::kSelect);
  const RECT inner = graph.GetInnerRect();
  const RECT cut{inner.left + 100, inner.top + 80, inner.left + 140, inner.top + 120};
  const RECT around[] = {{inner.left, inner.top, inner.right, cut.top},
                         {inner.left, cut.bottom, inner.right, inner.bottom},
                         {inner.left, cut.top, cut.left, cut.bottom},
                         {cut.right, cut.top, inner.right, cut.bottom}};
  auto record = [&](std::vector<COLORREF>& out) {
    for (const RECT& area : around) {
      CountPixels(Hwnd(), area, [&out](COLORREF c) {
        out.push_back(c);
        return true;
      });
    }
  };
  std::vector<COLORREF> whole, withChild;
  record(whole);
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(cut),
                             &graph, 4242));
  graph.Invalidate(FALSE);
  record(withChild);
  child.DestroyWindow();
  ASSERT_EQ(whole.size(), withChild.size());
  int differing = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != withChild[i];
  EXPECT_EQ(differing, 0);
  EXPECT_GT(CountOtherThan(Hwnd(), cut, Background()), 0) << "keys under the child's place";
}

// A drag step draws again only the columns it changes: after each step the
// control shows what a paint of the whole control shows. Cases: one key with
// its caption on a curve denser than pixels, a run of keys across a faded
// curve, a custom handle, a key with wide segments pulled far, and a key next
// to the curve's end.
TEST_F(CurveGraphPaint, DragStepsShowWhatAWholePaintShows) {
  namespace input = orvex::input;
  struct Case {
    const char* name;
    int firstKey;  // of the dense curve, or -1: the sparse one
    int keys;      // selected from firstKey on
    bool handle;   // the first key's out handle, custom, rather than the keys
    std::vector<POINT> moves;
  };
  const Case cases[] = {
      {"one key with its caption", 300, 1, false, {{0, -9}, {4, 6}, {-2, -20}, {1, 1}}},
      {"a run of keys", 200, 12, false, {{3, 12}, {-5, -30}, {1, 2}}},
      {"a custom handle", 250, 1, true, {{6, -8}, {10, 15}}},
      {"wide segments pulled far", -1, 1, false, {{0, -60}, {25, 90}, {-40, 10}}},
      {"next to the end", 598, 1, false, {{0, -10}, {-3, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingGraph& graph = Make(544, 344);  // inner 500 x 300
    ShowWorld(-1, 31, -3, 3);
    CCurve* sparse = AddCurve({{1, -2}, {5, 2}, {9, -1}, {13, 1.5}, {17, -2.5}, {21, 0}, {25, 2}},
                              RGB(200, 60, 0));
    CCurve* dense = graph.AddCurve();
    dense->SetColor(0x804000);
    dense->BeginUpdate();
    for (int i = 0; i < 600; ++i) {
      const double x = i * 0.05;
      dense->AddPoint(x, std::sin(x * 0.9) * 1.5 + std::sin(x * 11.0) * 0.3,
                      ZVKQvCurveCtrl::kTangentCardinal);
    }
    dense->EndUpdate();
    CCurve* faded = AddCurve({{0, 2.5}, {10, -2.5}, {20, 2.5}, {30, -2.5}}, RGB(0, 120, 40));
    faded->SetEditable(false);

    CCurvePoint* grabbed = c.firstKey < 0 ? sparse->GetPoint(3) : dense->GetPoint(c.firstKey);
    POINT at;
    if (c.handle) {
      grabbed->m_outHandle.SetTangentType(ZVKQvCurveCtrl::kTangentCustom);
      grabbed->m_outHandle.SetX(0.6);
      grabbed->m_outHandle.SetY(0.8);
      grabbed->m_outHandle.Select(ZVKQvCurveCtrl::kSelect);
      at = ScreenOf(grabbed->m_x + 0.6, grabbed->m_y + 0.8);
    } else {
      for (int i = 0; i < c.keys; ++i) {
        (c.firstKey < 0 ? grabbed : dense->GetPoint(c.firstKey + i))
            ->SelectWithHandles(ZVKQvCurveCtrl::kSelect, false);
      }
      at = ScreenOf(grabbed->m_x, grabbed->m_y);
    }
    controls_test::Pump();
    input::MoveMouse(at);
    input::PressMouse(input::MouseButton::Left, at);
    controls_test::Pump();
    const RECT plot{0, 0, 540, 340};
    auto record = [&](std::vector<COLORREF>& out) {
      out.clear();
      CountPixels(Hwnd(), plot, [&out](COLORREF colour) {
        out.push_back(colour);
        return true;
      });
    };
    std::vector<COLORREF> stepped, whole;
    for (std::size_t m = 0; m < c.moves.size(); ++m) {
      at = POINT{at.x + c.moves[m].x, at.y + c.moves[m].y};
      input::MoveMouse(at);
      controls_test::Pump();
      record(stepped);
      graph.Invalidate(FALSE);
      record(whole);
      ASSERT_EQ(stepped.size(), whole.size());
      int differing = 0;
      for (std::size_t i = 0; i < stepped.size(); ++i) differing += stepped[i] != whole[i];
      EXPECT_EQ(differing, 0) << "after move " << m;
    }
    EXPECT_GT(graph.CountSelected(true), 0);
    input::ReleaseMouse(input::MouseButton::Left, at);
    controls_test::Pump();
    control_.reset();
    parent_.DestroyWindow();
  }
}

// The position cursor: a band 6 pixels wide from the position's pixel - 3,
// ARGB(120, 180, 200, 210) over the plot, with its darker line.
TEST_F(CurveGraphPaint, PositionCursorBand) {
  CRecordingGraph& graph = Make(400, 300);
  ShowWorld(0, 10, 0, 10);
  graph.SetCurrentPosition(4);
  graph.ShowPositionCursor(true);
  const RECT band = graph.GetPositionCursorRect();
  const int x = graph.WorldToPixel(4, 0).x;
  EXPECT_EQ(x - 3, band.left);
  const int y = (band.top + band.bottom) / 2 + 3;
  const COLORREF fillOver = PixelOf(Hwnd(), band.left + 1, y);
  const COLORREF below = PixelOf(Hwnd(), band.left - 4, y);
  EXPECT_TRUE(Over(fillOver, RGB(180, 200, 210), 120, below))
      << Rgb(fillOver) << " over " << Rgb(below);
  EXPECT_NE(fillOver, PixelOf(Hwnd(), x, y)) << "the line at the position itself";
  EXPECT_EQ(Rgb(below), Rgb(PixelOf(Hwnd(), band.right + 2, y)));
}

// The control as the curve editor will show it: three curves, one of which
// cannot be edited, a selected key with its caption, custom handles, x limits
// 0 and none, axis numbers, the position cursor; once with the legend strip
// and once with the curve list open.
TEST_F(CurveGraphPaint, PicturesWithLegendAndWithList) {
  CRecordingGraph& graph = Make(900, 400);
  graph.SetTangentScale(0.3);
  graph.SetXLimits(0, kNoLimit);
  graph.SetYLimits(kNoLimit, kNoLimit);
  graph.SetRange(0, 100);
  graph.ZoomToWorldRect(XG_2dPoint(-14, -1.6), XG_2dPoint(108, 1.6));
  graph.SetRange(0, 100);
  graph.ShowAxisLabels(true);
  graph.ShowPositionCursor(true);
  graph.SetCurrentPosition(37);

  CCurve* faded = AddCurve({{0, -0.6}, {30, -1.1}, {55, 0.2}, {80, -0.4}, {100, -0.9}},
                           RGB(40, 150, 60), L"Rotation Z");
  faded->SetEditable(false);
  AddCurve({{0, 0}, {20, 1}, {40, 0.3}, {60, 1.3}, {80, -0.5}, {100, 0.6}}, 0x804000,
           L"Position X");
  CCurve* second = AddCurve({{0, 0.9}, {25, 0.1}, {50, -1.2}, {75, -0.2}, {100, 0.4}},
                            RGB(200, 90, 20), L"Position Y");
  CCurvePoint* custom = second->GetPoint(2);
  custom->m_inHandle.SetTangentType(ZVKQvCurveCtrl::kTangentCustom);
  custom->m_outHandle.SetTangentType(ZVKQvCurveCtrl::kTangentCustom);
  custom->m_inHandle.SetWorldX(custom->m_x - 6);
  custom->m_inHandle.SetWorldY(custom->m_y - 0.5);
  custom->m_outHandle.SetWorldX(custom->m_x + 9);
  custom->m_outHandle.SetWorldY(custom->m_y + 0.75);
  second->Rebuild();
  custom->SelectWithHandles(ZVKQvCurveCtrl::kSelect, false);
  custom->m_outHandle.Select(ZVKQvCurveCtrl::kSelect);

  const std::filesystem::path folder = curve_graph_test::PictureFolder();
  const std::filesystem::path legend = folder / "curve-graph.png";
  controls_test::Pump();
  graph.UpdateWindow();
  ASSERT_TRUE(orvex::CaptureWindowToPng(Hwnd(), legend.wstring())) << legend;
  std::cout << "curve-graph.png: " << legend.string() << std::endl;

  // The shade left of 0, the green key and its caption, the legend's link.
  const POINT zero = graph.WorldToPixel(0, 0);
  const RECT inner = graph.GetInnerRect();
  EXPECT_GT(Count(CRect(inner.left + 1, inner.top + 1, zero.x - 1, inner.bottom - 1),
                  Mean(Background(), Face())),
            100);
  RECT key;
  custom->GetRect(&key);
  EXPECT_EQ(Rgb(RGB(0, 255, 0)), Rgb(PixelOf(Hwnd(), key.left + 1, key.top + 1)));
  EXPECT_GT(graph.GetLinkRect().right, graph.GetLinkRect().left);

  graph.ShowList(true);
  const std::filesystem::path list = folder / "curve-graph-list.png";
  controls_test::Pump();
  graph.UpdateWindow();
  ASSERT_TRUE(orvex::CaptureWindowToPng(Hwnd(), list.wstring())) << list;
  std::cout << "curve-graph-list.png: " << list.string() << std::endl;
  const CRect pane = graph.GetListPaneRect();
  EXPECT_EQ(graph.GetListSplitter().GetPosition() + 6, pane.left);
  EXPECT_EQ(Rgb(ZVKQvCurveCtrl::BlendColor(Face(), 0.4)),
            Rgb(PixelOf(Hwnd(), pane.left + 1, pane.top + 1)));
}

}  // namespace
