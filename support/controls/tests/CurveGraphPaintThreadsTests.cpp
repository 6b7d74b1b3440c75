// Long curves are laid on several threads and put on the pixels one curve
// after another: the control's pictures are byte for byte those that the
// painting thread alone makes. Each picture comes from a control made anew,
// so that nothing a paint left behind can stand in for a paint that drew
// nothing. The pictures are written as curve-graph-<case>.png (one thread)
// and curve-graph-<case>-threads.png into the folder ORVEX_TEST_PICTURES
// names (else into the test's temporary folder).

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "ControlsTestSupport.h"
#include "CurveGraphViewTestSupport.h"
#include "ZVKQvCurveModel.h"

namespace {

using curve_graph_test::CRecordingGraph;
using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::kSelect;

class CurveGraphPaintThreads : public curve_graph_test::CurveGraphWindowTest {
 protected:
  void TearDown() override {
    ZVKQvCurveCtrl::SetPaintThreads(0);
    CurveGraphWindowTest::TearDown();
  }

  // Six curves of 1,500 keys (random walks): one that cannot be edited, one
  // drawn with a pen 3 pixels wide, one with a single selected key (its
  // caption) and selected custom handles. Then the view as the case sets it.
  CRecordingGraph& MakeScene(void (*view)(CRecordingGraph&)) {
    CRecordingGraph& graph = Make(700, 360);
    graph.SetXLimits(0, ZVKQvCurveCtrl::kNoLimit);
    graph.SetYLimits(ZVKQvCurveCtrl::kNoLimit, ZVKQvCurveCtrl::kNoLimit);
    graph.SetXFitMode(0);
    std::mt19937 random(2718);
    std::normal_distribution<double> step(0.0, 1.0);
    for (int c = 0; c < 6; ++c) {
      CCurve* curve = graph.AddCurve();
      curve->SetColor(RGB(40 * c, 120, 200 - 25 * c));
      curve->BeginUpdate();
      double y = 6.0 * c;
      for (int i = 0; i < 1500; ++i) {
        curve->AddPoint(i, y, i % 97 == 0 ? ZVKQvCurveCtrl::kTangentCustom
                                          : ZVKQvCurveCtrl::kTangentCardinal);
        y += step(random);
      }
      curve->EndUpdate();
    }
    graph.GetCurve(1)->SetEditable(false);
    graph.GetCurve(2)->m_penWidth = 3;
    CCurve* selected = graph.GetCurve(4);
    selected->GetPoint(700)->SelectWithHandles(kSelect, true);
    for (int i = 0; i < 1500; i += 97) selected->GetPoint(i)->m_outHandle.Select(kSelect);
    graph.SetRange(0, 1499);
    graph.FitView(false, 3);
    view(graph);
    graph.Invalidate(FALSE);
    graph.UpdateWindow();
    return graph;
  }

  // The control's picture as a file's bytes.
  std::string Picture(CRecordingGraph& graph, const std::filesystem::path& path) {
    EXPECT_TRUE(orvex::CaptureWindowToPng(graph.GetSafeHwnd(), path.wstring())) << path;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(CurveGraphPaintThreads, PicturesAreTheSameOnOneThreadAndOnSeveral) {
  const struct {
    const char* name;
    void (*view)(CRecordingGraph&);
    // After the whole paint: a change that paints again only some columns.
    void (*change)(CRecordingGraph&);
  } cases[] = {
      {"long", [](CRecordingGraph&) {}, nullptr},
      // Lines leave the plot and come back: several runs a curve.
      {"zoomed",
       [](CRecordingGraph& g) { g.ZoomToWorldRect(XG_2dPoint(600, -4), XG_2dPoint(800, 12)); },
       nullptr},
      {"columns", [](CRecordingGraph&) {},
       [](CRecordingGraph& g) {
         g.GetCurve(3)->GetPoint(400)->MoveBy(0.0, 9.0, false);
         const POINT at = g.WorldToPixel(400, 0);
         const RECT band{at.x - 150, 0, at.x + 150, 360};
         g.InvalidateRect(&band, FALSE);
         g.UpdateWindow();
       }},
  };
  const std::filesystem::path folder = curve_graph_test::PictureFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pictures[2];
    for (int threads : {1, 4}) {
      ZVKQvCurveCtrl::SetPaintThreads(threads);
      CRecordingGraph& graph = MakeScene(c.view);
      if (c.change != nullptr) c.change(graph);
      const std::string file = "curve-graph-" + std::string(c.name) +
                               (threads == 1 ? "" : "-threads") + ".png";
      pictures[threads == 1 ? 0 : 1] = Picture(graph, folder / file);
      if (threads == 1) std::cout << file << ": " << (folder / file).string() << std::endl;
      control_.reset();
      parent_.DestroyWindow();
    }
    EXPECT_GT(pictures[0].size(), 1000u);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ";
  }
}

}  // namespace
