/*
 * Passes both splitter hooks to the owning window's layout; the move amounts are ignored and no
 * move is refused.
 */
#include "curveeditor/CMarloTreeCurveSplitter.h"

#include "curveeditor/CMarloCurveEditorDlg.h"

CMarloTreeCurveSplitter::CMarloTreeCurveSplitter(CMarloCurveEditorDlg* window)
    : CZVKSplitter(1), m_window(window) {}

bool CMarloTreeCurveSplitter::CanMoveBy(int, int) {
  m_window->ArrangeControls();
  return true;
}

void CMarloTreeCurveSplitter::OnPositionChanged(int) { m_window->ArrangeControls(); }
