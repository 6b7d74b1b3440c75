#pragma once

// The bar between the keyframe editor's tree and its right-hand panes: a
// vertical splitter whose every move lays the window's panes out again.

#include "CZVKSplitter.h"

class CMarloKeyframeEditorDlg;

class CMarloTreeKfEditorSplitter : public CZVKSplitter {
 public:
  // A vertical bar; the window stays its owner for the bar's whole life.
  explicit CMarloTreeKfEditorSplitter(CMarloKeyframeEditorDlg* window);
  CMarloTreeKfEditorSplitter(const CMarloTreeKfEditorSplitter&) = delete;
  CMarloTreeKfEditorSplitter& operator=(const CMarloTreeKfEditorSplitter&) = delete;
  ~CMarloTreeKfEditorSplitter() override = default;

 protected:
  // Lays the panes out and allows the move.
  bool CanMoveBy(int delta, int position) override;
  void OnPositionChanged(int position) override;
  // The west-east sizing cursor.
  HCURSOR GetBarCursor() override;

 private:
  CMarloKeyframeEditorDlg* m_window;  // not owned
};
