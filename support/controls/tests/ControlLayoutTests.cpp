// The row layout manager: how a width text reads into records, and where
// an arrangement puts the row's windows for fixed widths, fills, percentages
// with their bounds, right anchors, separators, a short width text, a
// destroyed window, a row wider than its section, a section of no width, and
// the negative gap of the monitor's rows.

#include <afx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CZVKQvControlLayoutManager.h"
#include "ControlsTestSupport.h"
#include "ZVKWindowHelpers.h"

namespace {

// Dialog units in pixels, as the manager converts them.
int D(int units) { return ZVKDialogUnitsToPixelsX(units, true); }

// ---- Parsing

struct ParsedRecord {
  int anchor;
  int fixedWidth;
  int minimum;
  int maximum;
  int percent;
  int gapAfter;  // pixels
};

TEST(ControlLayoutParse, ReadsTokensAnchorsBoundsAndSeparators) {
  using A = CZVKQvControlLayout;
  const ParsedRecord untouched{A::kAnchorLeft, 0, 0, 99999, -1, 0};
  struct Case {
    const char* widths;
    std::vector<ParsedRecord> records;  // one per window, three windows
  };
  const std::vector<Case> cases = {
      {"26 Fill", {{A::kAnchorLeft, 26, 0, 99999, -1, 0}, {A::kAnchorFill, 0, 0, 99999, -1, 0},
                   untouched}},
      {"12, 33%", {{A::kAnchorLeft, 12, 0, 99999, -1, D(1)}, {A::kAnchorLeft, 0, 0, 99999, 33, 0},
                   untouched}},
      {"20<30%<80", {{A::kAnchorLeft, 0, 20, 80, 30, 0}, untouched, untouched}},
      {"30%<80 R40 l7", {{A::kAnchorLeft, 0, 0, 80, 30, 0}, {A::kAnchorRight, 40, 0, 99999, -1, 0},
                         {A::kAnchorLeft, 7, 0, 99999, -1, 0}}},
      // Each comma one dialog unit, each apostrophe one pixel, spaces nothing.
      {"16,,, fill,' r20<5%''",
       {{A::kAnchorLeft, 16, 0, 99999, -1, 3 * D(1)}, {A::kAnchorFill, 0, 0, 99999, -1, D(1) + 1},
        {A::kAnchorRight, 0, 20, 99999, 5, 2}}},
      // Trailing blanks go; what cannot be read is 0; a missing token leaves
      // the record as it was.
      {"  x5  ,   ", {{A::kAnchorLeft, 0, 0, 99999, -1, D(1)}, untouched, untouched}},
      {"", {untouched, untouched, untouched}},
  };
  controls_test::CHostWnd host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widths);
    CZVKQvControlLayoutManager manager(&host, &host, 0, 0);
    CStatic windows[3];
    for (CStatic& w : windows) manager.AddControl(&w);
    CZVKQvControlLayout* layout = manager.AddLayout(c.widths);
    ASSERT_EQ(layout->ControlCount(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const CZVKQvControlLayout::CControl& r = layout->Control(i);
      const ParsedRecord& e = c.records[i];
      EXPECT_EQ(r.m_anchor, e.anchor);
      EXPECT_EQ(r.m_fixedWidth, e.fixedWidth);
      EXPECT_EQ(r.m_minimum, e.minimum);
      EXPECT_EQ(r.m_maximum, e.maximum);
      EXPECT_EQ(r.m_percent, e.percent);
      EXPECT_EQ(r.m_gapAfter, e.gapAfter);
      EXPECT_EQ(r.m_window, &windows[i]);
    }
  }
}

TEST(ControlLayoutParse, LayoutTakesOnlyWindowsAddedBeforeIt) {
  controls_test::CHostWnd host;
  CZVKQvControlLayoutManager manager(&host, &host, 0, 0);
  CStatic a, b;
  manager.AddControl(&a);
  CZVKQvControlLayout* first = manager.AddLayout("10 20");
  manager.AddControl(&b);
  CZVKQvControlLayout* second = manager.AddLayout("10 20");
  EXPECT_EQ(first->ControlCount(), 1);
  EXPECT_EQ(second->ControlCount(), 2);
  EXPECT_EQ(manager.LayoutCount(), 2);
  EXPECT_EQ(manager.Layout(1), second);
}

// ---- Arranging

// A section of a chosen client width inside the host, with a reference
// window that gives the row's top and bottom, and the row's windows.
class ControlLayoutArrange : public ::testing::Test {
 protected:
  static constexpr int kRowTop = 30;
  static constexpr int kRowBottom = 51;

  void MakeSection(int width, int windows) {
    ASSERT_TRUE(m_section.Create(L"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 5 + width, 105), &m_host,
                                 100));
    ASSERT_TRUE(m_reference.Create(L"", WS_CHILD, CRect(0, kRowTop, 10, kRowBottom), &m_section,
                                   101));
    for (int i = 0; i < windows; ++i) {
      auto window = std::make_unique<CStatic>();
      // Somewhere no arrangement puts a window, to see which ones moved.
      ASSERT_TRUE(window->Create(L"", WS_CHILD | WS_VISIBLE, CRect(1, 80, 3, 90), &m_section,
                                 200 + i));
      m_windows.push_back(std::move(window));
    }
  }
  // The window's rectangle in the section's client coordinates.
  CRect Placed(int i) const {
    CRect r;
    m_windows[i]->GetWindowRect(&r);
    m_section.ScreenToClient(&r);
    return r;
  }

  controls_test::CHostWnd m_host;
  CStatic m_section;
  CStatic m_reference;
  std::vector<std::unique_ptr<CStatic>> m_windows;
};

TEST_F(ControlLayoutArrange, PlacesRowsAsSpecified) {
  struct Span {
    int left;
    int right;
  };
  struct Case {
    std::string name;
    const char* widths;
    int width;  // the section's client width
    int leftMargin;
    int rightMargin;
    int gap;  // dialog units
    std::vector<Span> spans;
  };
  // The row of the monitor: three label and value pairs, with a gap of -37
  // that the percentages are taken of; the last value ends at the right bound
  // or before.
  const int monitorLeft = D(20);
  const int monitorRight = 400 - D(7);
  const int monitorW = monitorRight - monitorLeft + D(-37);
  const int third = 33 * monitorW / 100;
  std::vector<Span> monitor;
  for (int i = 0, x = monitorLeft; i < 6; ++i) {
    const int w = i % 2 == 0 ? D(12) : third;
    monitor.push_back({x, std::min(x + w, monitorRight)});
    x += w + (i < 5 ? D(1) : 0);
  }
  // The joint rows: label, fill, three right-anchored percentage boxes.
  const int jointL = D(12), jointR = 300 - D(10);
  const int box = std::max(5 * (jointR - jointL) / 100, D(20));
  const int box3 = jointR - box, box2 = box3 - D(1) - box, box1 = box2 - D(1) - box;
  const int fillLeft = jointL + D(16) + 3 * D(1);

  const std::vector<Case> cases = {
      {"fixed then fill", "26 Fill", 300, 7, 7, 0,
       {{D(7), D(7) + D(26)}, {D(7) + D(26), 300 - D(7)}}},
      {"two fills, odd pixel to the second", "Fill Fill", 301, 0, 0, 0, {{0, 150}, {150, 301}}},
      {"fixed after the last fill", "Fill 30", 300, 0, 0, 0, {{0, 300 - D(30)}, {300 - D(30), 300}}},
      {"percentage raised to its minimum", "20<30%<80", D(20), 0, 0, 0, {{0, D(20)}}},
      {"percentage lowered to its maximum", "20<30%<80", 2000, 0, 0, 0, {{0, D(80)}}},
      {"percentage within its bounds", "20<30%<80", D(200), 0, 0, 0,
       {{0, 30 * D(200) / 100}}},
      {"maximum wins a conflict", "50<30%<40", 2000, 0, 0, 0, {{0, D(40)}}},
      {"right anchor", "10 R40", 300, 7, 7, 0,
       {{D(7), D(7) + D(10)}, {300 - D(7) - D(40), 300 - D(7)}}},
      {"commas and apostrophes leave gaps", "12,,' 20", 300, 0, 0, 0,
       {{0, D(12)}, {D(12) + 2 * D(1) + 1, D(12) + 2 * D(1) + 1 + D(20)}}},
      {"short width text leaves zero widths", "30", 300, 0, 0, 0,
       {{0, D(30)}, {D(30), D(30)}, {D(30), D(30)}}},
      {"row cut at the right bound", "100 100 100", D(150), 0, 0, 0,
       {{0, D(100)}, {D(100), D(150)}, {D(150), D(150)}}},
      {"nothing left of the left bound", "R500", 200, 0, 0, 0, {{0, 200}}},
      {"monitor row with a negative gap", "12, 33%, 12, 33%, 12, 33%", 400, 20, 7, -37, monitor},
      {"joint row", "16,,, Fill, R20<5%, R20<5%, R20<5%", 300, 12, 10, 0,
       {{jointL, jointL + D(16)},
        {fillLeft, box1 - D(1)},
        {box1, box1 + box},
        {box2, box2 + box},
        {box3, box3 + box}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_windows.clear();
    if (m_section.GetSafeHwnd() != nullptr) m_section.DestroyWindow();
    MakeSection(c.width, static_cast<int>(c.spans.size()));
    CZVKQvControlLayoutManager manager(&m_section, &m_reference, c.leftMargin, c.rightMargin);
    manager.SetGap(c.gap);
    for (auto& w : m_windows) manager.AddControl(w.get());
    manager.AddLayout(c.widths);
    manager.ArrangeLayout(0);
    for (size_t i = 0; i < c.spans.size(); ++i) {
      SCOPED_TRACE(i);
      const CRect placed = Placed(static_cast<int>(i));
      EXPECT_EQ(placed.left, c.spans[i].left);
      EXPECT_EQ(placed.right, c.spans[i].right);
      EXPECT_EQ(placed.top, kRowTop);
      EXPECT_EQ(placed.bottom, kRowBottom);
      EXPECT_EQ(CRect(manager.ControlRect(static_cast<int>(i))), placed);
    }
  }
}

TEST_F(ControlLayoutArrange, DestroyedWindowIsSkipped) {
  MakeSection(300, 3);
  CZVKQvControlLayoutManager manager(&m_section, &m_reference, 0, 0);
  for (auto& w : m_windows) manager.AddControl(w.get());
  manager.AddLayout("10 10 10");
  m_windows[1]->DestroyWindow();
  manager.ArrangeLayout(0);
  EXPECT_EQ(Placed(0), CRect(0, kRowTop, D(10), kRowBottom));
  EXPECT_EQ(Placed(2), CRect(2 * D(10), kRowTop, 3 * D(10), kRowBottom));
  EXPECT_TRUE(CRect(manager.ControlRect(1)).IsRectNull());
}

TEST_F(ControlLayoutArrange, MovesNothingWithoutPlaceOrLayout) {
  MakeSection(300, 2);
  CZVKQvControlLayoutManager manager(&m_section, &m_reference, 7, 7);
  for (auto& w : m_windows) manager.AddControl(w.get());
  manager.AddLayout("26 Fill");
  const CRect before = Placed(0);

  manager.ArrangeLayout(1);  // no such layout
  manager.ArrangeLayout(-1);
  EXPECT_EQ(Placed(0), before);

  m_section.SetWindowPos(nullptr, 0, 0, 0, 100, SWP_NOMOVE | SWP_NOZORDER);
  manager.ArrangeLayout(0);  // a section of no width
  EXPECT_EQ(Placed(0), before);

  m_section.SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  m_reference.DestroyWindow();
  manager.ArrangeLayout(0);  // no reference window
  EXPECT_EQ(Placed(0), before);
  EXPECT_TRUE(CRect(manager.ControlRect(0)).IsRectNull());
}

TEST_F(ControlLayoutArrange, FollowsEverySizeChange) {
  MakeSection(300, 2);
  CZVKQvControlLayoutManager manager(&m_section, &m_reference, 7, 7);
  for (auto& w : m_windows) manager.AddControl(w.get());
  manager.AddLayout("26 Fill");
  for (int width : {300, 180, 420}) {
    SCOPED_TRACE(width);
    m_section.SetWindowPos(nullptr, 0, 0, width, 100, SWP_NOMOVE | SWP_NOZORDER);
    manager.ArrangeLayout(0);
    EXPECT_EQ(Placed(1), CRect(D(7) + D(26), kRowTop, width - D(7), kRowBottom));
  }
}

}  // namespace
