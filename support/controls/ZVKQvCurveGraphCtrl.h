#pragma once

// The curve graph's window: an MFC window that is also the graph
// (ZVKQvCurveModel.h). It paints the plot (ZVKQvCurveGraphPaint.cpp), turns
// the mouse, the wheel and the keys into selections, drags, pans and zooms
// (ZVKQvCurveGraphInput.cpp), and names its curves in a legend strip along the
// plot's bottom or in a curve list pane on its right behind a splitter
// (ZVKQvCurveList.cpp).
//
// The owner subclasses it: the hooks below tell it about gestures, the texts
// below may be localised, and the graph's own notifications (OnPointChanged,
// OnPointMoved, ...) come as for any graph. Everything runs on the window's
// thread.

#include <afx.h>

#include "CZVKSplitter.h"
#include "CZVKString.h"
#include "ZVKQvCurveModel.h"

namespace ZVKQvCurveCtrl {

class CGraphCtrl;

// The bar between the plot and the curve list; its position is the x where
// the list pane begins.
class CSplitter : public CZVKSplitter {
 public:
  explicit CSplitter(CGraphCtrl* owner);

 protected:
  // Lays the list out again and repaints plot and list.
  void OnPositionChanged(int position) override;
  // The owner's GetSplitterCursor.
  HCURSOR GetBarCursor() override;

 private:
  CGraphCtrl* m_owner;
};

class CGraphCtrl : public CWnd, public CGraph {
 public:
  // Child ids of the list's scroll bar and splitter.
  static constexpr UINT kScrollBarId = 100;
  static constexpr UINT kSplitterId = 101;
  // The timer that carries stale list metrics to the list while it shows.
  static constexpr UINT_PTR kListTimerId = 1973;
  static constexpr UINT kListTimerPeriod = 100;

  CGraphCtrl();
  // Destroys the window parts, then the graph deletes its curves.
  ~CGraphCtrl() override;
  CGraphCtrl(const CGraphCtrl&) = delete;
  CGraphCtrl& operator=(const CGraphCtrl&) = delete;

  // ---- Creation

  // Makes the window (its class has double clicks and the arrow cursor), the
  // list's scroll bar, the two fonts and the hidden list splitter. FALSE when
  // the window cannot be made.
  BOOL Create(CWnd* parent, DWORD style, DWORD exStyle, const RECT& rect, UINT id);

  // ---- Interaction

  // The cursor over the plot in zoom mode; null keeps the arrow.
  void SetZoomCursor(HCURSOR cursor) { m_zoomCursor = cursor; }
  // With exactly one editable curve: deselects everything and adds a
  // cardinal key at the cursor, selected without its handles. False otherwise.
  bool InsertPointAtCursor();
  // Sets the cursor the pointer's place asks for; false when none was set.
  bool UpdateCursor();

  // ---- Curve list

  // Shows or hides the curve list pane. The first call places the splitter
  // at 80 % of the client width; later ones keep where the user left it.
  void ShowList(bool show);
  bool IsListShown() const { return m_listShown; }
  // Client rectangles of the list pane, its close box, its items and its
  // header; only meaningful while the list shows.
  CRect GetListPaneRect();
  CRect GetListCloseRect();
  CRect GetListItemsRect();
  CRect GetListHeaderRect();
  // Where the legend's link was last drawn.
  const RECT& GetLinkRect() const { return m_linkRect; }
  CScrollBar& GetListScrollBar() { return m_scrollBar; }
  CSplitter& GetListSplitter() { return m_listSplitter; }

  // ---- The graph's notifications, as the window answers them

  void OnRedraw(bool pumpMessages) override;
  void OnCurvesChanged() override;
  void OnContentChanged() override;
  int GetLegendHeight() const override;
  void GetPlotRect(RECT* rect) const override;
  CBasePoint* GetDragPoint() const override;
  bool SetRangeFromPixels(int x1, int x2) override;
  bool HasWindow() const override;
  // A key about to go: a drag point that is the key or one of its handles is
  // let go (the drag then moves nothing until the button is released).
  void OnPointRemoving(CCurvePoint* key) override;

  // ---- Hooks and texts for the owner (in this order after CWnd's)

  virtual HCURSOR GetPanCursor();
  virtual HCURSOR GetZoomCursor();
  virtual HCURSOR GetSplitterCursor();
  // The list texts: "%S" takes the curve's name, "%u" the counts in the
  // order the defaults show. A text whose conversions differ from those is
  // not used; the default stands in for it.
  virtual CZVKString GetListHeaderFormat();
  virtual CZVKString GetListLinkText();
  virtual CZVKString GetOnePointFormat();
  virtual CZVKString GetOnePointSelectedFormat();
  virtual CZVKString GetPointsFormat();
  virtual CZVKString GetPointsSelectedFormat();
  virtual void OnBeginPointDrag();
  virtual void OnEndPointDrag();
  virtual void OnBeginPositionDrag();
  virtual void OnPositionChanged(double oldPosition, double newPosition);
  virtual void OnEndPositionDrag(double position);
  virtual void OnPointDoubleClicked(CBasePoint* point);
  virtual void OnBeforeDragStep();
  virtual void OnAfterDragStep();
  virtual void OnContextClick(POINT* clientPoint);
  virtual bool CanInsertPoint();
  virtual bool CanDeletePoints();

 protected:
  // ---- Painting (ZVKQvCurveGraphPaint.cpp)

  void DrawGridLines(CDC* dc, const CRect& inner, COLORREF color, double stepX, double stepY);
  void DrawAxes(CDC* dc, const CRect& inner);
  void DrawAxisLabels(CDC* dc, const CRect& inner, double start, double end, double step,
                      bool horizontal);
  void DrawPositionCursor(CDC* dc);
  void DrawZoomMarker(CDC* dc);

  // ---- List (ZVKQvCurveList.cpp)

  void UpdateListMetrics();
  void LayoutList();
  void InvalidateListPane();
  void DrawLegend(CDC* dc);
  void DrawListPane(CDC* dc);
  void DrawCurveList(CDC* dc, int left, int top);
  void UpdateLinkHover(CPoint point);
  // Scrolls the list three lines a notch when the point lies over its
  // items; false otherwise.
  bool WheelOverList(short delta, CPoint client);
  // The list text of a curve, with its counts.
  CZVKString ListLineText(CCurve* curve);

  // ---- Messages

  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

  friend class CSplitter;
  // The list splitter moved during a drag: the list is laid out again and
  // plot and list repainted.
  void ListSplitterMoved();

  // The rubber band on the window's DC, inverted (drawing it twice erases it).
  void InvertBand();
  // While panning: puts a cursor that left the window's screen rectangle
  // back by the window's width or height on the other side.
  void WrapCursor(CPoint& clientPoint);

  // ---- State

  CBasePoint* m_dragPoint = nullptr;  // the point a left drag moves; null otherwise
  CFont m_normalFont;                 // DEFAULT_GUI_FONT
  CFont m_boldFont;                   // the same, weight 600
  CScrollBar m_scrollBar;             // the list's, id 100
  HCURSOR m_zoomCursor = nullptr;
  CSplitter m_listSplitter;  // id 101, between plot and list
  POINT m_lastMouse{0, 0};         // last mouse point of a drag
  POINT m_positionDragLast{0, 0};  // last mouse point of a position-cursor drag
  RECT m_band{0, 0, 0, 0};         // the rubber band, from the press point
  RECT m_linkRect{0, 0, 0, 0};     // the legend's link as last drawn
  double m_zoomCentreX = 0.0;      // the world point under the right press
  double m_zoomCentreY = 0.0;
  int m_lastClientWidth = 0;
  int m_listContentHeight = 0;
  int m_listLineHeight = 0;
  bool m_listMetricsStale = false;
  bool m_linkPressed = false;
  bool m_linkHot = false;
  bool m_firstListShow = true;
  bool m_listShown = false;
  // The left drag began on a point (the drag point may go with its key).
  bool m_pointDrag = false;
  // Kept from the last WM_SIZE and measured once at creation, since every
  // transform asks for the plot rectangle and the margins.
  CRect m_clientRect{0, 0, 0, 0};
  int m_legendTextHeight = 0;

 private:
  // The off-screen picture paints draw on and copy to the window in one
  // piece: a top-down 32-bit DIB section of the client size, whose pixels
  // the curves' key squares are written into straight. Kept while the size
  // stays, so that a paint allocates nothing.
  CDC& PaintBuffer(CDC* target, int width, int height);
  // What of the plot the buffer's clip lets through whole, as pixels a
  // paint may write: false when the clip is not one rectangle there.
  bool PlotPixels(CDC& dc, const RECT& plot, PaintPixels& pixels);
  CDC m_paintDc;
  HBITMAP m_paintBitmap = nullptr;
  HGDIOBJ m_paintOldBitmap = nullptr;
  std::uint32_t* m_paintBits = nullptr;
  HRGN m_paintClip = nullptr;  // the buffer's clip, then its part in the plot
  HRGN m_paintArea = nullptr;  // the plot within the buffer
  int m_paintWidth = 0;
  int m_paintHeight = 0;
};

}  // namespace ZVKQvCurveCtrl
