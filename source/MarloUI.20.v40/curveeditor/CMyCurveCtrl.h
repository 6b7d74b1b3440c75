#pragma once

// The curve editor's graph: the support library's graph control with the
// plug-in's cursors and list texts, whose gestures go to the owning window.
// Keys can be moved but never added or deleted here (CanInsertPoint and
// CanDeletePoints keep the control's false).

#include "ZVKQvCurveGraphCtrl.h"

class CMarloCurveEditorDlg;

class CMyCurveCtrl : public ZVKQvCurveCtrl::CGraphCtrl {
 public:
  // Cursor resources of the plug-in.
  static constexpr UINT kPanCursor = 14064;
  static constexpr UINT kZoomHookCursor = 14066;
  // UI texts in place of the list's built-in formats, in the hooks' order.
  static constexpr UINT kListHeaderText = 8817;
  static constexpr UINT kListLinkText = 8818;
  static constexpr UINT kOnePointText = 8819;
  static constexpr UINT kOnePointSelectedText = 8820;
  static constexpr UINT kPointsText = 8821;
  static constexpr UINT kPointsSelectedText = 8822;

  // The window stays the control's owner for the control's whole life.
  explicit CMyCurveCtrl(CMarloCurveEditorDlg* window);
  ~CMyCurveCtrl() override = default;
  CMyCurveCtrl(const CMyCurveCtrl&) = delete;
  CMyCurveCtrl& operator=(const CMyCurveCtrl&) = delete;

  CMarloCurveEditorDlg* Window() const { return m_window; }

  // ---- The control's hooks
  HCURSOR GetPanCursor() override;
  HCURSOR GetZoomCursor() override;
  CZVKString GetListHeaderFormat() override;
  CZVKString GetListLinkText() override;
  CZVKString GetOnePointFormat() override;
  CZVKString GetOnePointSelectedFormat() override;
  CZVKString GetPointsFormat() override;
  CZVKString GetPointsSelectedFormat() override;
  void OnBeginPointDrag() override;
  void OnEndPointDrag() override;
  void OnBeginPositionDrag() override;
  void OnPositionChanged(double oldPosition, double newPosition) override;
  void OnEndPositionDrag(double position) override;
  void OnPointDoubleClicked(ZVKQvCurveCtrl::CBasePoint* point) override;
  void OnAfterDragStep() override;
  void OnContextClick(POINT* clientPoint) override;

  // ---- The graph's notifications
  void OnBeginViewChange() override;
  void OnRangeChanged() override;
  void OnEndViewChange() override;
  void OnPointMoved(ZVKQvCurveCtrl::CBasePoint* point, double oldX, double oldY,
                    int mask) override;

 private:
  CMarloCurveEditorDlg* m_window;  // not owned
};
