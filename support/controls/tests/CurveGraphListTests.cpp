// The legend strip and the curve list pane: the scroll bar only for more
// curves than fit, curves without a name counted but not listed, the legend
// ending at the first name that does not fit, three lines a wheel notch, a
// selection reaching the list with the next tick of its timer (in the
// "(%u selected)" form, bold), and the splitter kept through closing,
// reopening and resizing.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "CurveGraphViewTestSupport.h"
#include "ZVKQvCurveModel.h"
#include "ZVKWindowHelpers.h"

namespace {

using controls_test::CountPixels;
using controls_test::PixelOf;
using controls_test::Pump;
using curve_graph_test::CRecordingGraph;
using curve_graph_test::CurveGraphWindowTest;
using ZVKQvCurveCtrl::CCurve;
namespace input = orvex::input;

// The width of a legend name in the control's normal font (a copy of the
// default GUI font), measured on the window's own context.
int NameWidth(CWnd& window, const wchar_t* name) {
  LOGFONT description{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  CFont font;
  font.CreateFontIndirect(&description);
  CClientDC dc(&window);
  CFont* old = dc.SelectObject(&font);
  const int width = dc.GetTextExtent(name, static_cast<int>(std::wcslen(name))).cx;
  dc.SelectObject(old);
  return width;
}

class CurveGraphList : public CurveGraphWindowTest {
 protected:
  HWND Hwnd() { return control_->GetSafeHwnd(); }
  // n curves of two keys each, named "Curve i" (or as given), each its own colour.
  void AddCurves(int n, const std::vector<const wchar_t*>& names = {}) {
    for (int i = 0; i < n; ++i) {
      const std::wstring name = L"Curve " + std::to_wstring(i);
      AddCurve({{0, 0.1 * i}, {1, 0.5}}, ColourOf(i),
               i < static_cast<int>(names.size()) ? names[i] : name.c_str());
    }
  }
  static COLORREF ColourOf(int i) { return RGB(10 + i, 200 - i, 90); }
  int CountColour(const RECT& area, COLORREF colour) {
    return CountPixels(Hwnd(), area, [colour](COLORREF c) { return c == colour; });
  }
  void ClickAt(int x, int y) {
    const POINT p = input::OnWindow(Hwnd(), x, y);
    input::MoveMouse(p);
    input::PressMouse(input::MouseButton::Left, p);
    input::ReleaseMouse(input::MouseButton::Left, p);
    Pump();
    orvex::Clock::Advance(1000);  // the next click is not a double click
  }
  void ClickLink() {
    const RECT link = control_->GetLinkRect();
    ClickAt((link.left + link.right) / 2, (link.top + link.bottom) / 2);
  }
  int ScrollPos() { return control_->GetListScrollBar().GetScrollPos(); }
  // Which of the first three curves' swatches show in the area: "101" for
  // the first and the third.
  std::string Swatches(const RECT& area) {
    std::string shown;
    for (int i = 0; i < 3; ++i) shown += CountColour(area, ColourOf(i)) > 0 ? '1' : '0';
    return shown;
  }
  // The legend strip: the bottom 20 pixels of the client area.
  CRect LegendStrip() {
    CRect client;
    control_->GetClientRect(&client);
    return CRect(0, client.bottom - 20, client.right, client.bottom);
  }
  // The pixels of the list's first line of text, as the window shows them.
  std::vector<COLORREF> ShownFirstLine(int width, int height) {
    Pump();
    control_->UpdateWindow();
    const CRect items = control_->GetListItemsRect();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels.push_back(controls_test::ShownPixel(Hwnd(), items.left + 13 + x, items.top + y));
    return pixels;
  }
};

// 30 curves do not fit a short control: the scroll bar shows and the items
// end left of it; 2 curves fit: no bar, the items reach the right edge.
TEST_F(CurveGraphList, ScrollBarShowsOnlyForMoreCurvesThanFit) {
  struct Row {
    int curves;
    bool bar;
  };
  for (const Row& row : {Row{30, true}, Row{2, false}}) {
    SCOPED_TRACE(std::to_string(row.curves) + " curves");
    CRecordingGraph& graph = Make(500, 200);
    AddCurves(row.curves);
    graph.ShowList(true);
    Pump();
    CRect client;
    graph.GetClientRect(&client);
    EXPECT_EQ(row.bar, graph.GetListScrollBar().IsWindowVisible() != FALSE);
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(client.right - (row.bar ? barWidth : 0), graph.GetListItemsRect().right);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    graph.GetListScrollBar().GetScrollInfo(&info);
    EXPECT_EQ(row.curves * graph.ListLineHeight(), info.nMax);
    control_.reset();
    parent_.DestroyWindow();
  }
}

// A curve with an empty name has no legend entry and no list line, but
// counts in the list's range.
TEST_F(CurveGraphList, UnnamedCurveCountsButIsNotShown) {
  CRecordingGraph& graph = Make(600, 300);
  AddCurves(3, {L"First", L"", L"Third"});
  Pump();
  // The legend: swatches of the named curves, the link after "Third".
  EXPECT_EQ("101", Swatches(LegendStrip()));
  const int first = NameWidth(graph, L"First"), third = NameWidth(graph, L"Third");
  EXPECT_EQ(2 + first + 14 + 9 + third + 4, graph.GetLinkRect().left);

  graph.ShowList(true);
  Pump();
  const CRect items = graph.GetListItemsRect();
  EXPECT_EQ("101", Swatches(items));
  // The second line is "Third": its swatch lies one line below the first's.
  const int line = graph.ListLineHeight();
  EXPECT_GT(CountColour(CRect(items.left, items.top + line, items.right, items.top + 2 * line),
                        ColourOf(2)),
            0);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  graph.GetListScrollBar().GetScrollInfo(&info);
  EXPECT_EQ(3 * line, info.nMax);
}

// The legend ends at the first name that does not fit before the link, even
// when a later one would; the link stays inside the plot.
TEST_F(CurveGraphList, LegendStopsAtTheFirstNameThatDoesNotFit) {
  CRecordingGraph& graph = Make(400, 200);
  AddCurves(3, {L"Alpha", L"A name far too long to share the strip with the link", L"Gamma"});
  Pump();
  EXPECT_EQ("100", Swatches(LegendStrip()));
  const RECT link = graph.GetLinkRect();
  CRect client;
  graph.GetClientRect(&client);
  EXPECT_EQ(2 + 9 + NameWidth(graph, L"Alpha") + 4, link.left);
  EXPECT_LE(link.right, client.right);
  EXPECT_GT(link.right, link.left);
}

// One notch over the list's items scrolls three lines; over the plot the
// wheel zooms and the list stays.
TEST_F(CurveGraphList, WheelNotchScrollsThreeLines) {
  CRecordingGraph& graph = Make(500, 200);
  AddCurves(30);
  graph.ShowList(true);
  graph.SetFocus();
  Pump();
  const CRect items = graph.GetListItemsRect();
  input::MoveMouse(input::OnWindow(Hwnd(), items.left + 20, items.top + 20));
  input::TurnWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(3 * graph.ListLineHeight(), ScrollPos());
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  EXPECT_EQ(0, ScrollPos());

  const double scale = graph.m_scaleX;
  input::MoveMouse(input::OnWindow(Hwnd(), 100, 80));
  input::TurnWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(0, ScrollPos());
  EXPECT_NE(scale, graph.m_scaleX);
}

// Counts the texts the list asks for while it paints its lines.
class CCountingGraph : public CRecordingGraph {
 public:
  int m_selectedForms = 0;
  CZVKString GetPointsSelectedFormat() override {
    ++m_selectedForms;
    return CRecordingGraph::GetPointsSelectedFormat();
  }
};

// The pixels of a list line: the text in the list's colours, bold or not,
// drawn as the list draws it.
std::vector<COLORREF> LinePixels(const wchar_t* text, bool bold, int width, int height) {
  LOGFONT description{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  if (bold) description.lfWeight = FW_SEMIBOLD;
  CFont font;
  font.CreateFontIndirect(&description);
  CDC screen;
  screen.Attach(::GetDC(nullptr));
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, width, height);
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, width, height, ::GetSysColor(COLOR_WINDOW));
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  CRect box(0, 0, width, height);
  dc.DrawText(text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(dc.GetPixel(x, y));
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  ::ReleaseDC(nullptr, screen.Detach());
  return pixels;
}

// Selecting a key reaches the list at the next tick of its 100 ms timer:
// the line then reads "Curve 0, 2 points (1 selected)" in bold.
TEST_F(CurveGraphList, SelectionReachesTheListWithinATimerTick) {
  parent_.CreateEx(0, AfxRegisterWndClass(0), L"Curve graph parent", WS_POPUP | WS_VISIBLE,
                   CRect(0, 0, 700, 200), nullptr, 0);
  auto* graph = new CCountingGraph;
  control_.reset(graph);
  ASSERT_TRUE(graph->Create(&parent_, WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 700, 200), 1));
  AddCurves(1);
  graph->ShowList(true);
  graph->GetListSplitter().SetPosition(300);
  orvex::Clock::Advance(100);
  Pump();
  graph->UpdateWindow();
  const int width = graph->GetListItemsRect().Width() - 13, height = graph->ListLineHeight() - 2;
  auto shown = [&] { return ShownFirstLine(width, height); };
  EXPECT_EQ(LinePixels(L"Curve 0, 2 points", false, width, height), shown());

  graph->GetCurve(0)->GetPoint(0)->Select(ZVKQvCurveCtrl::kSelect);
  orvex::Clock::Advance(99);
  EXPECT_EQ(LinePixels(L"Curve 0, 2 points", false, width, height), shown())
      << "not before the timer";
  orvex::Clock::Advance(1);
  EXPECT_EQ(LinePixels(L"Curve 0, 2 points (1 selected)", true, width, height), shown());
  EXPECT_GT(graph->m_selectedForms, 0);
  EXPECT_EQ(1, graph->GetCurve(0)->CountSelected(false));
}

// An owner's list text whose conversions are not the default's ("%S" and
// "%u" in that order) is not used: the default stands in, so a translation
// cannot make the line read what was never passed.
class CMistranslatedGraph : public CRecordingGraph {
 public:
  CZVKString GetPointsFormat() override { return CZVKString(L"%S, %S, %s points %n"); }
};

TEST_F(CurveGraphList, OwnerTextWithOtherConversionsFallsBackToTheDefault) {
  parent_.CreateEx(0, AfxRegisterWndClass(0), L"Curve graph parent", WS_POPUP | WS_VISIBLE,
                   CRect(0, 0, 700, 200), nullptr, 0);
  auto* graph = new CMistranslatedGraph;
  control_.reset(graph);
  ASSERT_TRUE(graph->Create(&parent_, WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 700, 200), 1));
  AddCurves(1);
  graph->ShowList(true);
  graph->GetListSplitter().SetPosition(300);
  graph->Invalidate();
  const int width = graph->GetListItemsRect().Width() - 13, height = graph->ListLineHeight() - 2;
  EXPECT_EQ(LinePixels(L"Curve 0, 2 points", false, width, height), ShownFirstLine(width, height));
}

// The first opening puts the splitter at 80 % of the width; the user's
// place survives closing with the close box, reopening with the link, and
// resizing (the list keeps its width).
TEST_F(CurveGraphList, ClosingAndReopeningKeepsTheSplitter) {
  CRecordingGraph& graph = Make(604, 304);  // client 600 x 300
  AddCurves(2);
  Pump();
  ClickLink();
  ASSERT_TRUE(graph.IsListShown());
  EXPECT_EQ(480, graph.GetListSplitter().GetPosition());

  const POINT bar = input::OnWindow(Hwnd(), 483, 150);
  input::MoveMouse(bar);
  input::PressMouse(input::MouseButton::Left, bar);
  input::MoveMouse(POINT{bar.x - 60, bar.y});
  Pump();
  input::ReleaseMouse(input::MouseButton::Left, POINT{bar.x - 60, bar.y});
  Pump();
  orvex::Clock::Advance(1000);
  EXPECT_EQ(420, graph.GetListSplitter().GetPosition());
  RECT plot;
  graph.GetPlotRect(&plot);
  EXPECT_EQ(420, plot.right);

  const CRect close = graph.GetListCloseRect();
  EXPECT_EQ(CRect(585, 2, 598, 15), close);
  ClickAt(close.CenterPoint().x, close.CenterPoint().y);
  EXPECT_FALSE(graph.IsListShown());
  EXPECT_FALSE(graph.GetListSplitter().IsWindowVisible());
  ClickLink();
  EXPECT_TRUE(graph.IsListShown());
  EXPECT_EQ(420, graph.GetListSplitter().GetPosition());

  parent_.MoveWindow(0, 0, 704, 304);
  graph.MoveWindow(0, 0, 704, 304);
  Pump();
  EXPECT_EQ(520, graph.GetListSplitter().GetPosition());
}

}  // namespace
