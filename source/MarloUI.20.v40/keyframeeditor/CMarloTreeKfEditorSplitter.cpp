/*
 * Passes both the bar's move query and its position change on to the window's LayoutPanes, so the
 * panes follow the bar and no move is refused.
 */
#include "keyframeeditor/CMarloTreeKfEditorSplitter.h"

#include "keyframeeditor/CMarloKeyframeEditorDlg.h"

CMarloTreeKfEditorSplitter::CMarloTreeKfEditorSplitter(CMarloKeyframeEditorDlg* window)
    : CZVKSplitter(1), m_window(window) {}

bool CMarloTreeKfEditorSplitter::CanMoveBy(int, int) {
  m_window->LayoutPanes();
  return true;
}

void CMarloTreeKfEditorSplitter::OnPositionChanged(int) { m_window->LayoutPanes(); }

HCURSOR CMarloTreeKfEditorSplitter::GetBarCursor() { return ::LoadCursorW(nullptr, IDC_SIZEWE); }
