#pragma once

// A splitter bar: a thin child window between two panes of its parent that
// the user drags to move the border between them. It does not move the panes:
// it keeps a position, places its own window there and tells a subclass
// through the hooks below when the position changes. While the mouse is over
// it, the bar fades towards a highlight.
//
// Position: the bar's left edge (vertical bar) or top edge (horizontal bar)
// in the parent's client coordinates. During a drag the stored position
// follows the mouse past the limits while the bar stops at them, so the bar
// moves again only once the mouse has come back to the limit; the release
// stores the clamped position, and so does the loss of the mouse capture,
// which ends the drag as well. SetPosition never calls OnPositionChanged:
// owners lay their panes out themselves after their own SetPosition calls.

#include <afx.h>

class CZVKSplitter : public CWnd {
 public:
  // orientation not 0: a vertical bar that moves in x between a left and a right
  // pane; 0: a horizontal bar that moves in y between a top and a bottom pane.
  explicit CZVKSplitter(int orientation);
  ~CZVKSplitter() override;

  // ---- Creation

  // Creates the visible child window with the id, in a window class of its
  // own (double clicks, redrawn on any resize, arrow cursor), then places it
  // (RecalcLayout). FALSE without a parent or when the window was not made.
  BOOL Create(CWnd* parent, UINT id);

  // ---- Position and limits

  // The stored position clamped to the limits (the minimum wins should the
  // limits cross).
  int GetPosition() const;
  // The bar's thickness in pixels (6 at first).
  int GetBarWidth() const;
  // Stores the clamped p and places the bar when that differs from the stored
  // position. Does not call OnPositionChanged.
  void SetPosition(int p);
  // The limits (0 and 99999 at first); negative values count as 0. The stored
  // position is clamped to the new limits at once and the bar placed.
  void SetMinPosition(int v);
  void SetMaxPosition(int v);
  void SetBarWidth(int w);
  // Stores the clamped position, ending any run past the limits.
  void CommitPosition();
  // Places the window at the position: over the parent's full client height
  // (vertical bar) or width (horizontal bar), barWidth thick. Nothing while
  // the window or its parent is missing or the parent's client area is empty.
  void RecalcLayout();

  // ---- Colours

  // 1-pixel lines along the bar's left or top edge (leading) and right or
  // bottom edge (trailing); 0 (the default) draws no line.
  void SetLeadingEdgeColor(COLORREF color);
  void SetTrailingEdgeColor(COLORREF color);

 protected:
  // ---- Hooks for subclasses

  // Fills the client rectangle with the bar colour, shifted by the hover
  // level (darker on a light bar, lighter on a dark one), and draws the edge
  // lines.
  virtual void DrawBar(CDC* dc, const CRect& client);
  // Asked before a drag step of delta pixels from the stored position;
  // false keeps the bar still. True by default.
  virtual bool CanMoveBy(int delta, int position);
  // The effective position changed during a drag. Nothing by default.
  virtual void OnPositionChanged(int position);
  // The hover highlight has reached its full strength. Nothing by default.
  virtual void OnHoverAnimationDone();
  // The cursor over the bar; null (the default) leaves the cursor alone.
  virtual HCURSOR GetBarCursor();
  // The bar's base colour: the button face by default.
  virtual COLORREF GetBarColor();

  // ---- Messages

  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseLeave();
  // Losing the capture ends a drag as the release does.
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  DECLARE_MESSAGE_MAP()

  // ---- State (subclasses read it; only the operations above change it)

  int m_orientation;              // not 0: vertical bar
  POINT m_lastCursor{0, 0};       // screen point of the previous drag message
  COLORREF m_leadingEdgeColor = 0;
  COLORREF m_trailingEdgeColor = 0;
  int m_hoverLevel = 0;           // highlight strength; below 0 draws as 0
  int m_barWidth = 6;
  int m_position = 0;             // may run past the limits during a drag
  int m_lastNotified = 0;         // the position last given to OnPositionChanged
  int m_minPosition = 0;
  int m_maxPosition = 99999;
  bool m_dragging = false;
  bool m_hovering = false;

 private:
  // Clears the drag and stores the clamped position.
  void EndDrag();
};
