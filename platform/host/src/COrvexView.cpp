/*
 * Keeps a perspective camera and the view that holds it, and passes changes on to undo, conduits
 * and the main frame. SetVP and SetTarget work in a fixed order: reject invalid input, call
 * NoteViewport while m_vp is still unchanged, alter m_vp, raise m_change_counter, then notify
 * HostConduits. The viewport reaches the document through its view's back pointer.
 */
#include "COrvexView.h"

#include <XG_UUID.h>

#include <XG_UserData.h>

#include <cstdlib>
#include <vector>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "HostConduits.h"
#include "MainFrameWindow.h"

COrvexViewport::COrvexViewport() : m_vp(DefaultViewport()) {
  GUID id;
  XG_CreateUuid(id);
  m_vp.SetViewportId(id);
}

COrvexViewport::~COrvexViewport() = default;

XG_Viewport COrvexViewport::DefaultViewport() {
  XG_Viewport vp;
  vp.SetProjection(XG_PerspectiveProjection);
  vp.SetCameraLocation(XG_3dPoint(100.0, -100.0, 100.0));
  // Location plus direction gives (0, 0, 0), the target point set below.
  vp.SetCameraDirection(XG_3dVector(-100.0, 100.0, -100.0));
  vp.SetCameraUp(XG_3dVector(0.0, 0.0, 1.0));
  // Frustum for a 50 mm lens on an 800 x 600 port: half the smaller side is
  // 12 * near / 50.
  const double near_distance = 0.1;
  // 12 * 0.1 / 50 = 0.024, so half_width is 0.032.
  const double half_height = 12.0 * near_distance / 50.0;
  const double half_width = half_height * 800.0 / 600.0;
  vp.SetFrustum(-half_width, half_width, -half_height, half_height, near_distance, 10000.0);
  vp.SetScreenPort(0, 800, 600, 0);
  vp.SetTargetPoint(XG_3dPoint(0.0, 0.0, 0.0));
  vp.SetName(L"Perspective");
  return vp;
}

// Edits made through the returned reference neither raise m_change_counter nor notify
// HostConduits.
XG_Viewport& COrvexViewport::ModifiableVP() {
  Changing();
  return m_vp;
}

void COrvexViewport::Changing() {
  // A viewport without a view or document skips undo.
  if (m_view != nullptr && m_view->Document() != nullptr) {
    m_view->Document()->m_undo->NoteViewport(*m_view);
  }
}

bool COrvexViewport::SetVP(const XG_Viewport& vp, bool keep_target) {
  if (!vp.IsValid()) return false;
  Changing();
  const XG_3dPoint target = m_vp.TargetPoint();
  // The viewport keeps its own id, name and user data, whatever vp carries:
  // only the camera moves, so nothing is copied or allocated.
  m_vp.CopyCameraFrom(vp);
  if (keep_target) m_vp.SetTargetPoint(target);
  ++m_change_counter;
  HostConduits::CameraChanged(*this);
  return true;
}

bool COrvexViewport::SetTarget(const XG_3dPoint& target, bool move_camera) {
  if (!target.IsValid()) return false;
  Changing();
  if (move_camera) {
    const XG_3dPoint location = m_vp.CameraLocation();
    const XG_3dVector direction = target - location;
    // A target at the camera location gives no direction to look along, so the old target and
    // counter stay.
    if (direction.IsZero() || !m_vp.SetCameraDirection(direction)) return false;
  }
  m_vp.SetTargetPoint(target);
  ++m_change_counter;
  HostConduits::CameraChanged(*this);
  return true;
}

COrvexView::COrvexView(COrvexDoc& document, bool page_view)
    : m_document(&document), m_page_view(page_view) {
  m_viewport.m_view = this;
}

COrvexView::~COrvexView() = default;

void COrvexView::GetClientRect(RECT& rect) const {
  int left = 0, right = 0, bottom = 0, top = 0;
  m_viewport.VP().GetScreenPort(left, right, bottom, top);
  rect.left = 0;
  rect.top = 0;
  // Screen ports may run either way: the default has bottom 600 and top 0, and swapping them still
  // gives height 600.
  rect.right = std::abs(right - left);
  rect.bottom = std::abs(bottom - top);
}

void COrvexView::Redraw() {
  ++m_redraw_count;
  HostMainFrame::ViewRedrawn(*this);
}
