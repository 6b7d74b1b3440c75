/*
 * Supplies the graph with cursors and texts from the plug-in and hands its gestures to the owning
 * window. This class keeps no drag or view state of its own. Drags and view changes arrive as
 * begin and end calls with steps between them, and each hook makes at most one call on the window.
 */
#include "curveeditor/CMyCurveCtrl.h"

#include <mfc/AfxModuleState.h>

#include "curveeditor/CMarloCurveEditorDlg.h"
#include "shell/CMarloUI.h"

namespace {

// AfxGetResourceHandle follows the current MFC module state, so the switch must come first;
// without it the id could be looked up in another module's resources.
HCURSOR PlugInCursor(UINT id) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

}  // namespace

CMyCurveCtrl::CMyCurveCtrl(CMarloCurveEditorDlg* window) : m_window(window) {}

HCURSOR CMyCurveCtrl::GetPanCursor() { return PlugInCursor(kPanCursor); }

HCURSOR CMyCurveCtrl::GetZoomCursor() { return PlugInCursor(kZoomHookCursor); }

CZVKString CMyCurveCtrl::GetListHeaderFormat() { return Text(kListHeaderText); }

CZVKString CMyCurveCtrl::GetListLinkText() { return Text(kListLinkText); }

CZVKString CMyCurveCtrl::GetOnePointFormat() { return Text(kOnePointText); }

CZVKString CMyCurveCtrl::GetOnePointSelectedFormat() { return Text(kOnePointSelectedText); }

CZVKString CMyCurveCtrl::GetPointsFormat() { return Text(kPointsText); }

CZVKString CMyCurveCtrl::GetPointsSelectedFormat() { return Text(kPointsSelectedText); }

void CMyCurveCtrl::OnBeginPointDrag() { m_window->BeginPointDrag(); }

void CMyCurveCtrl::OnEndPointDrag() { m_window->EndPointDrag(); }

void CMyCurveCtrl::OnBeginPositionDrag() { m_window->BeginPositionDrag(); }

void CMyCurveCtrl::OnPositionChanged(double, double newPosition) {
  m_window->ScrubToPosition(newPosition);
}

void CMyCurveCtrl::OnEndPositionDrag(double position) { m_window->EndPositionDrag(position); }

void CMyCurveCtrl::OnPointDoubleClicked(ZVKQvCurveCtrl::CBasePoint*) {
  m_window->OpenInKeyframeEditor();
}

// Takes no point: OnPointMoved is the hook that hands the window the moved points, one per call.
void CMyCurveCtrl::OnAfterDragStep() { m_window->ApplyMovedCurves(); }

void CMyCurveCtrl::OnContextClick(POINT* clientPoint) {
  // A null point is dropped, since the call dereferences it; no menu is asked for then.
  if (clientPoint != nullptr) m_window->ShowContextMenu(*clientPoint);
}

void CMyCurveCtrl::OnBeginViewChange() { m_window->BeginViewUndoRecord(); }

void CMyCurveCtrl::OnRangeChanged() { m_window->WriteTimelineRange(); }

void CMyCurveCtrl::OnEndViewChange() { m_window->EndViewUndoRecord(); }

void CMyCurveCtrl::OnPointMoved(ZVKQvCurveCtrl::CBasePoint* point, double, double, int) {
  m_window->NoteMovedCurve(point);
}
