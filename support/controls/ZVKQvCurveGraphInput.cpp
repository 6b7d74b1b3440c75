// The curve graph's mouse, wheel and keys: selecting keys and custom
// handles, dragging them, rubber-band selection or zoom, dragging the
// position cursor, panning and zooming with the right button, wheel zoom,
// inserting and deleting keys, and the cursor shapes.

#include <afx.h>

#include <algorithm>
#include <cmath>

#include "ZVKQvCurveGraphCtrl.h"
#include "ZVKQvCurveModel.h"

namespace ZVKQvCurveCtrl {

namespace {

// Pan zoom: pixels moved times this give the zoom's argument.
constexpr double kPanZoomPerPixelX = 0.002;
// Negative because client y grows downwards: moving 50 pixels up gives -50 * -0.002 = 0.1 and so a
// factor of 1.1, while 50 pixels down gives 1 / 1.1.
constexpr double kPanZoomPerPixelY = -0.002;
// One wheel notch zooms by this.
constexpr double kWheelZoom = 1.2;
// A rubber band must be wider and higher than this to act.
constexpr int kMinBand = 4;
// Positions closer than this are the same.
constexpr double kSamePosition = 1e-10;

// Moving right or up zooms in: 1 + v for v > 0, else 1 / (1 - v).
double PanZoomFactor(double v) { return v > 0 ? 1.0 + v : 1.0 / (1.0 - v); }

bool ControlHeld(UINT flags) { return (flags & MK_CONTROL) != 0; }

}  // namespace

// ---- Left button

void CGraphCtrl::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  // Panning and left drags share m_lastMouse and the mouse capture, so only one of them runs at a
  // time; OnRButtonDown refuses in the same way.
  if (m_panActive) return;
  SetFocus();
  m_linkPressed = false;
  if (m_listShown) {
    if (GetListCloseRect().PtInRect(point)) {
      ShowList(false);
      return;
    }
    if (GetListPaneRect().PtInRect(point)) return;
  } else if (::PtInRect(&m_linkRect, point)) {
    m_linkPressed = true;
  }
  // Presses in the bottom margin start nothing, except on the link.
  if (!m_linkPressed && point.y >= m_clientRect.bottom - GetMargins().bottom) return;

  SetCapture();
  m_leftDragActive = true;
  m_lastMouse = point;
  // The link acts on release: OnLButtonUp shows the list wherever the button comes up, and the
  // capture brings that message here.
  if (m_linkPressed) return;

  // A key drag never changes this empty band, so the release finds nothing to select or zoom to.
  m_band = CRect(point, point);
  m_dragPoint = nullptr;
  m_pointDrag = false;
  XG_SimpleArray<CBasePoint*> hits;
  HitTestAll(point, hits);
  CBasePoint* hit = hits.Count() > 0 ? hits[0] : nullptr;
  if (hit == nullptr) {
    const RECT band = GetPositionCursorRect();
    if (::PtInRect(&band, point)) {
      // Keeps the cursor line at its distance from the pointer: with the line at pixel 103 and the
      // press at 100 the offset is 3, and moving to 120 puts the line at 123.
      m_positionGrabOffset = WorldToPixel(m_currentPosition, 0).x - point.x;
      m_positionDragLast = point;
      m_positionDragArmed = true;
      return;
    }
    // With Ctrl the selection stays, so that the band can toggle keys within it.
    if (!m_zoomMode && !ControlHeld(flags)) DeselectAll();
    return;
  }

  // OnBeginPointDrag waits for the first real movement, so a mere click begins no drag.
  m_dragBeginPending = true;
  m_pointDrag = true;
  if (ControlHeld(flags)) {
    hit->Select(kToggle);
    // A press that toggles the point off leaves no drag point; m_pointDrag stays set, so moving
    // then neither drags nor draws a band.
    if (hit->IsSelected()) m_dragPoint = hit;
  } else {
    // A press on a selected point keeps the selection, which moves together.
    if (!hit->IsSelected()) {
      DeselectAll();
      hit->Select(kSelect);
    }
    m_dragPoint = hit;
  }
}

void CGraphCtrl::OnMouseMove(UINT flags, CPoint point) {
  CWnd::OnMouseMove(flags, point);
  if (!m_linkHot) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
  }
  UpdateLinkHover(point);
  if (m_linkPressed) return;

  if (m_panActive) {
    // The view change begins with the first move; a right click without one is a context click in
    // OnRButtonUp.
    if (!m_panMoved) {
      BeginViewChange();
      m_panMoved = true;
    }
    int x1 = 0, x2 = 0;
    // Read before the view changes and handed back after it, so that the range keeps its pixels
    // while its world values follow the view.
    GetRangePixels(x1, x2);
    if (ControlHeld(flags)) {
      const double fx = PanZoomFactor((point.x - m_lastMouse.x) * kPanZoomPerPixelX);
      const double fy = PanZoomFactor((point.y - m_lastMouse.y) * kPanZoomPerPixelY);
      // The centre is kept in world coordinates, so its pixel is worked out afresh for each step.
      ZoomAt(fx, fy, WorldToPixel(m_zoomCentreX, m_zoomCentreY));
    } else {
      // Both points must be converted under the same view, before the origin moves. If the pointer
      // went from world x 10 to 12, the origin goes back by 2 and the grabbed place stays under
      // the pointer.
      const XG_2dPoint last = ClientToWorld(m_lastMouse.x, m_lastMouse.y);
      const XG_2dPoint now = ClientToWorld(point.x, point.y);
      SetViewOrigin(m_viewX - (now.x - last.x), m_viewY - (now.y - last.y));
    }
    // Must come before WrapCursor, which shifts m_lastMouse by the cursor's jump.
    m_lastMouse = point;
    WrapCursor(point);
    OnRedraw(false);
    SetRangeFromPixels(x1, x2);
    return;
  }
  if (!m_leftDragActive) return;

  const CPoint delta(point.x - m_lastMouse.x, point.y - m_lastMouse.y);
  // m_lastMouse stays at the press during a position drag, so delta.x counts from there; vertical
  // movement alone does not start the drag.
  if (m_positionDragArmed && delta.x != 0 && !m_positionDragStarted) {
    m_positionDragStarted = true;
    OnBeginPositionDrag();
  }
  if (m_positionDragStarted) {
    if (point.x != m_positionDragLast.x) {
      double position = ClientToWorld(point.x + m_positionGrabOffset, 0).x;
      position = std::max(position, 0.0);
      position = std::max(position, m_rangeStart);
      // The end is applied last: in a range of 2 to 8, 9.5 becomes 8 and 1 becomes 2, and if the
      // start lay beyond the end, the end would win.
      position = std::min(position, m_rangeEnd);
      const double old = m_currentPosition;
      if (std::fabs(position - old) >= kSamePosition) {
        m_currentPosition = position;
        // RDW_UPDATENOW paints at once, so the cursor is on screen in its new place before
        // OnPositionChanged runs.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        OnPositionChanged(old, position);
      }
    }
    m_positionDragLast = point;
    return;
  }
  if (m_pointDrag) {
    // Without a drag point (its key was removed) the drag moves nothing.
    if (m_dragPoint == nullptr || (delta.x == 0 && delta.y == 0)) return;
    if (m_dragBeginPending) {
      m_dragBeginPending = false;
      OnBeginPointDrag();
    }
    OnBeforeDragStep();
    DragStep(delta.x, delta.y);
    m_lastMouse = point;
    // Curves are rebuilt before OnAfterDragStep, so that it finds them up to date.
    for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->RebuildIfChanged();
    OnAfterDragStep();
    return;
  }
  // The first call erases the old outline by inverting it again, the second draws the new one; the
  // band may change only between them.
  InvertBand();
  m_band.right = point.x;
  m_band.bottom = point.y;
  InvertBand();
}

void CGraphCtrl::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  m_dragPoint = nullptr;
  m_pointDrag = false;
  if (!m_leftDragActive) return;
  ::ReleaseCapture();
  m_leftDragActive = false;
  if (m_linkPressed) {
    ShowList(true);
    m_linkPressed = false;
    return;
  }
  if (m_positionDragArmed) {
    m_positionDragArmed = false;
    if (m_positionDragStarted) {
      OnEndPositionDrag(m_currentPosition);
      m_positionDragStarted = false;
    }
  }
  CRect band(m_band);
  // A drag to the left or upwards leaves right below left or bottom below top.
  band.NormalizeRect();
  m_band = CRect(point, point);
  // Both sides must exceed the minimum: 5 by 5 acts, 4 by 50 does not.
  if (band.Width() > kMinBand && band.Height() > kMinBand) {
    if (m_zoomMode) {
      ZoomToPixelRect(band);
    } else {
      // After a plain press nothing is selected, so toggling selects; after a Ctrl press it
      // inverts what the band holds.
      SelectInRect(band, kToggle);
    }
  }
  if (m_pointsMoved) {
    m_pointsMoved = false;
    ResetAnchors();
    OnEndPointDrag();
  }
  OnRedraw(false);
}

void CGraphCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  XG_SimpleArray<CBasePoint*> hits;
  HitTestAll(point, hits);
  CBasePoint* hit = hits.Count() > 0 ? hits[0] : nullptr;
  if (hit == nullptr) {
    if (CanInsertPoint()) InsertPointAtCursor();
  } else if (hit->IsSelected()) {
    // The first press of the double click went through OnLButtonDown, which selects the point
    // unless Ctrl toggled it off.
    OnPointDoubleClicked(hit);
  }
  CWnd::OnLButtonDblClk(flags, point);
}

// ---- Right button

void CGraphCtrl::OnRButtonDown(UINT flags, CPoint point) {
  CWnd::OnRButtonDown(flags, point);
  if (m_leftDragActive) return;
  if (m_listShown && GetListPaneRect().PtInRect(point)) return;
  SetFocus();
  m_panActive = true;
  m_lastMouse = point;
  const XG_2dPoint centre = ClientToWorld(point.x, point.y);
  m_zoomCentreX = centre.x;
  m_zoomCentreY = centre.y;
  SetCapture();
  UpdateCursor();
}

void CGraphCtrl::OnRButtonUp(UINT flags, CPoint point) {
  CWnd::OnRButtonUp(flags, point);
  if (!m_panActive) return;
  ::ReleaseCapture();
  m_panActive = false;
  if (m_panMoved) {
    EndViewChange();
    m_panMoved = false;
  } else {
    POINT at = point;
    OnContextClick(&at);
  }
  UpdateCursor();
  Invalidate();
}

void CGraphCtrl::WrapCursor(CPoint& clientPoint) {
  CRect window;
  GetWindowRect(&window);
  CPoint screen = clientPoint;
  ClientToScreen(&screen);
  CPoint moved = screen;
  if (screen.x < window.left) {
    moved.x += window.Width();
  } else if (screen.x >= window.right) {
    moved.x -= window.Width();
  }
  if (screen.y < window.top) {
    moved.y += window.Height();
  } else if (screen.y >= window.bottom) {
    moved.y -= window.Height();
  }
  if (moved.x == screen.x && moved.y == screen.y) return;
  // The last position jumps along with the cursor, so the next move measures only real motion. In
  // a window from 100 to 500, a pointer at 510 goes to 110 and m_lastMouse.x also drops by 400.
  m_lastMouse.x += moved.x - screen.x;
  m_lastMouse.y += moved.y - screen.y;
  ::SetCursorPos(moved.x, moved.y);
}

// ---- Wheel

BOOL CGraphCtrl::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  CRect window;
  GetWindowRect(&window);
  if ((flags & (MK_LBUTTON | MK_RBUTTON)) != 0 || !window.PtInRect(screenPoint)) {
    return CWnd::OnMouseWheel(flags, delta, screenPoint);
  }
  CPoint client = screenPoint;
  ScreenToClient(&client);
  if (WheelOverList(delta, client)) return TRUE;
  // A zero delta would make the division below divide by zero.
  if (delta == 0) return TRUE;
  int x1 = 0, x2 = 0;
  GetRangePixels(x1, x2);
  double f = delta * kWheelZoom / WHEEL_DELTA;
  // One notch up (120) gives 1.2; one down gives -1.2, which becomes 1 / 1.2, so the two cancel
  // out.
  if (f <= 0) f = -1.0 / f;
  // Ctrl leaves the x scale alone and zooms only y.
  ZoomAt(ControlHeld(flags) ? 1.0 : f, f, client);
  OnRedraw(false);
  SetRangeFromPixels(x1, x2);
  return TRUE;
}

// ---- Keys

void CGraphCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CWnd::OnKeyDown(key, repeat, flags);
  if (key == VK_INSERT && CanInsertPoint()) {
    InsertPointAtCursor();
  } else if (key == VK_DELETE && CanDeletePoints()) {
    DeleteSelected();
  }
  // Pressing or releasing Ctrl during a pan swaps the pan and zoom cursors without any mouse
  // movement.
  UpdateCursor();
}

void CGraphCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  CWnd::OnKeyUp(key, repeat, flags);
  UpdateCursor();
}

bool CGraphCtrl::InsertPointAtCursor() {
  // With several curves there would be no telling which one gets the key.
  if (m_curves.Count() != 1 || !m_curves[0]->IsEditable()) return false;
  DeselectAll();
  // The pointer is asked for because the Insert key brings no mouse position.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const XG_2dPoint at = ClientToWorld(cursor.x, cursor.y);
  CCurvePoint* key = m_curves[0]->AddPoint(at.x, at.y, kTangentCardinal);
  // When no key is added, the earlier selection is already gone.
  if (key == nullptr) return false;
  key->SelectWithHandles(kSelect, false);
  return true;
}

// ---- Cursor

BOOL CGraphCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // The list's scroll bar and splitter keep their own cursors.
  if (window != this || hitTest != HTCLIENT) return CWnd::OnSetCursor(window, hitTest, message);
  // False comes back only when the pan or zoom cursor is missing; the default handling then
  // chooses one.
  if (UpdateCursor()) return TRUE;
  return CWnd::OnSetCursor(window, hitTest, message);
}

bool CGraphCtrl::UpdateCursor() {
  if (m_panActive) {
    const HCURSOR cursor = (::GetKeyState(VK_CONTROL) & 0x8000) != 0 ? GetZoomCursor()
                                                                      : GetPanCursor();
    if (cursor == nullptr) return false;
    ::SetCursor(cursor);
    return true;
  }
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  XG_SimpleArray<CBasePoint*> hits;
  HitTestAll(point, hits);
  const RECT band = GetPositionCursorRect();
  const bool overLink = !m_listShown && ::PtInRect(&m_linkRect, point) != FALSE;
  HCURSOR cursor;
  if (hits.Count() > 0 || ::PtInRect(&band, point) != FALSE || overLink) {
    cursor = ::LoadCursorW(nullptr, IDC_HAND);
  } else if (m_zoomMode && m_zoomCursor != nullptr) {
    cursor = m_zoomCursor;
  } else {
    cursor = ::LoadCursorW(nullptr, IDC_ARROW);
  }
  ::SetCursor(cursor);
  return true;
}

// ---- Rubber band

void CGraphCtrl::InvertBand() {
  CRect band(m_band);
  band.NormalizeRect();
  // An empty band draws nothing, so the erasing call before a drag's first move leaves no trace.
  if (band.IsRectEmpty()) return;
  CClientDC dc(this);
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  dc.IntersectClipRect(&plot);
  // R2_NOT inverts the pixels, so drawing the same outline twice restores them; the hollow brush
  // keeps the inside untouched.
  const int oldRop = dc.SetROP2(R2_NOT);
  CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Rectangle(&band);
  dc.SelectObject(oldBrush);
  dc.SetROP2(oldRop);
}

}  // namespace ZVKQvCurveCtrl
