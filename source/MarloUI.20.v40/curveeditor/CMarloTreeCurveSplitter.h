#pragma once

// The bar between the curve editor's tree pane and its graph: a vertical
// splitter whose every move lays the window out again, so the graph follows
// the bar during a drag.

#include "CZVKSplitter.h"

class CMarloCurveEditorDlg;

class CMarloTreeCurveSplitter : public CZVKSplitter {
 public:
  // A vertical bar; the window stays its owner for the bar's whole life.
  explicit CMarloTreeCurveSplitter(CMarloCurveEditorDlg* window);
  ~CMarloTreeCurveSplitter() override = default;
  CMarloTreeCurveSplitter(const CMarloTreeCurveSplitter&) = delete;
  CMarloTreeCurveSplitter& operator=(const CMarloTreeCurveSplitter&) = delete;

 protected:
  // Lays the window out and allows the move.
  bool CanMoveBy(int delta, int position) override;
  void OnPositionChanged(int position) override;

 private:
  CMarloCurveEditorDlg* m_window;  // not owned
};
