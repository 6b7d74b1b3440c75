// A picture of the curve editor window for a person to look at: Ball's
// translation row selected in the tree pane, its X, Y and Z curves through
// the keys at 0, 33, 66 and 99 in the grid colours, the travel curve faded
// beneath, the buttons in their column.

#include <afx.h>

#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "CurveEditorTestSupport.h"
#include "curveeditor/CMarloCurveEditorDockBar.h"

namespace {

using marloui_testing::Ids::Translation;

class CurveEditorWindowPicture : public marloui_testing::CurveEditorWindowTest {};

TEST_F(CurveEditorWindowPicture, BallsTranslationRowSelected) {
  const GUID ball = KeyedBall();
  Open();
  // Floating on its own, at the size of a bar along a wide main window.
  auto* bar = dynamic_cast<CMarloCurveEditorDockBar*>(
      OrvexDockBarManager().FindDockBar(CMarloUI::kCurveEditorDockBarId)->UiDockBar());
  ASSERT_NE(nullptr, bar);
  bar->SetInitialSizeFloating(CSize(1000, 280));
  bar->ToggleDocking();
  ASSERT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT), bar->DockLocation());
  ShowRow(ball, Translation);
  ASSERT_EQ(4, Graph().CurveCount());
  EXPECT_FALSE(Graph().GetCurve(3)->IsEditable());
  EXPECT_TRUE(Tree().GetItemState(RowItem(ball, Translation), TVIS_SELECTED) != 0);

  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  const std::filesystem::path folder =
      named != nullptr && *named != '\0'
          ? std::filesystem::absolute(named)
          : std::filesystem::path(::testing::TempDir()) / "curve-editor";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "curve-editor.png";
  orvex::PumpPendingMessages();
  window->UpdateWindow();
  ASSERT_TRUE(orvex::CaptureWindowToPng(bar->GetSafeHwnd(), path.wstring()));
  std::cout << "curve-editor.png: " << path.string() << std::endl;

  // Every key lies inside the plot.
  const RECT inner = Graph().GetInnerRect();
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << c << " " << k);
      const ZVKQvCurveCtrl::CCurvePoint* key = Graph().GetCurve(c)->GetPoint(k);
      const POINT p = Graph().WorldToPixel(key->m_x, key->m_y);
      EXPECT_TRUE(p.x >= inner.left && p.x <= inner.right && p.y >= inner.top &&
                  p.y <= inner.bottom);
    }
  }
}

}  // namespace
