/*
 * Models a camera with a view frustum and a screen port, and builds the transforms between world,
 * camera, clip and screen coordinates. The setters refuse bad values and leave the old ones in
 * place. GetCameraFrame turns the stored direction and up vectors into orthonormal axes, and the
 * camera queries and WorldToCamera rely on it. GetXform checks IsValid first and then chains the
 * three single-step matrices. Read passes archived values through the same checks before it
 * changes this object.
 */
#include "XG_Viewport.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Viewport, XG_Geometry, "0BB9E906-79A0-41FF-864F-A42AB2598201")

namespace {

constexpr int kVersion = 1;

// A zero vector has no direction and could not be normalised for the camera frame.
bool IsUsableVector(const XG_3dVector& v) { return v.IsValid() && !v.IsZero(); }

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

XG_Viewport::XG_Viewport() : m_id{} {}

// Copies the view, the port and both targets. m_id and m_name are left alone, so this viewport
// keeps its own identity.
void XG_Viewport::CopyCameraFrom(const XG_Viewport& source) {
  m_projection = source.m_projection;
  m_location = source.m_location;
  m_direction = source.m_direction;
  m_up = source.m_up;
  m_frustum_left = source.m_frustum_left;
  m_frustum_right = source.m_frustum_right;
  m_frustum_bottom = source.m_frustum_bottom;
  m_frustum_top = source.m_frustum_top;
  m_frustum_near = source.m_frustum_near;
  m_frustum_far = source.m_frustum_far;
  m_port_left = source.m_port_left;
  m_port_right = source.m_port_right;
  m_port_bottom = source.m_port_bottom;
  m_port_top = source.m_port_top;
  m_target = source.m_target;
  m_stored_target = source.m_stored_target;
}

bool XG_Viewport::SetProjection(XG_ViewProjection projection) {
  if (projection != XG_ParallelProjection && projection != XG_PerspectiveProjection) return false;
  // A perspective view needs a near distance above zero, so one is made up if necessary. Near -5
  // with far 100 becomes near 0.1; with far 0 it becomes near 0.001 and far 1. A valid near
  // distance is not changed.
  if (projection == XG_PerspectiveProjection && !(m_frustum_near > 0.0)) {
    const double near_distance = m_frustum_far > 0.0 ? m_frustum_far / 1000.0 : 0.001;
    if (!(m_frustum_far > near_distance)) m_frustum_far = near_distance * 1000.0;
    m_frustum_near = near_distance;
  }
  m_projection = projection;
  return true;
}

bool XG_Viewport::SetCameraLocation(const XG_3dPoint& location) {
  if (!location.IsValid()) return false;
  m_location = location;
  return true;
}

bool XG_Viewport::SetCameraDirection(const XG_3dVector& direction) {
  if (!IsUsableVector(direction)) return false;
  m_direction = direction;
  return true;
}

bool XG_Viewport::SetCameraUp(const XG_3dVector& up) {
  if (!IsUsableVector(up)) return false;
  m_up = up;
  return true;
}

// Builds right-handed axes: z points against the viewing direction, y is the part of up
// perpendicular to z, and x is y cross z. For direction (0,0,-1) and up (0,1,1) this gives z =
// (0,0,1), y = (0,1,0) and x = (1,0,0). The stored up vector therefore need not be perpendicular
// to the direction. The outputs are written only on success.
bool XG_Viewport::GetCameraFrame(XG_3dPoint& location, XG_3dVector& x, XG_3dVector& y,
                                 XG_3dVector& z) const {
  XG_3dVector zz = -m_direction;
  if (!zz.Unitize()) return false;
  XG_3dVector yy = m_up - XG_DotProduct(m_up, zz) * zz;
  // An up vector (nearly) along the viewing direction leaves no frame.
  if (yy.Length() <= 1.0e-12 * m_up.Length() || !yy.Unitize()) return false;
  XG_3dVector xx = XG_CrossProduct(yy, zz);
  if (!xx.Unitize()) return false;
  location = m_location;
  x = xx;
  y = yy;
  z = zz;
  return true;
}

// The location is tested separately because GetCameraFrame checks only the two vectors.
bool XG_Viewport::IsValidCamera() const {
  XG_3dPoint location;
  XG_3dVector x, y, z;
  return m_location.IsValid() && GetCameraFrame(location, x, y, z);
}

XG_3dVector XG_Viewport::CameraX() const {
  XG_3dPoint location;
  XG_3dVector x, y, z;
  // Without a valid frame the result is a default-constructed vector, so callers who must tell the
  // cases apart should use GetCameraFrame.
  return GetCameraFrame(location, x, y, z) ? x : XG_3dVector();
}

XG_3dVector XG_Viewport::CameraY() const {
  XG_3dPoint location;
  XG_3dVector x, y, z;
  return GetCameraFrame(location, x, y, z) ? y : XG_3dVector();
}

XG_3dVector XG_Viewport::CameraZ() const {
  XG_3dPoint location;
  XG_3dVector x, y, z;
  return GetCameraFrame(location, x, y, z) ? z : XG_3dVector();
}

bool XG_Viewport::GetCamera35mmLensLength(double& lens_length) const {
  if (!IsPerspectiveProjection()) return false;
  // The shorter side of the frustum decides the length. With near 1 and a shorter side of 0.5,
  // half is 0.25 and the result is 12 * 1 / 0.25 = 48.
  const double half =
      0.5 * std::fmin(m_frustum_right - m_frustum_left, m_frustum_top - m_frustum_bottom);
  if (!(half > 0.0) || !(m_frustum_near > 0.0)) return false;
  lens_length = 12.0 * m_frustum_near / half;
  return true;
}

bool XG_Viewport::SetCamera35mmLensLength(double lens_length) {
  double current = 0.0;
  if (!(lens_length > 0.0) || !Finite(lens_length) || !GetCamera35mmLensLength(current)) {
    return false;
  }
  // Lens length is inversely proportional to frustum size at a fixed near distance, so the sides
  // are scaled by current / wanted. Going from 50 to 100 gives s = 0.5.
  const double s = current / lens_length;
  // Scaling about the middle keeps an off-centre frustum off-centre by the same amount: left -1
  // and right 3 with s = 0.5 become 0 and 2.
  const double cx = 0.5 * (m_frustum_left + m_frustum_right);
  const double cy = 0.5 * (m_frustum_bottom + m_frustum_top);
  const double left = cx + (m_frustum_left - cx) * s;
  const double right = cx + (m_frustum_right - cx) * s;
  const double bottom = cy + (m_frustum_bottom - cy) * s;
  const double top = cy + (m_frustum_top - cy) * s;
  return SetFrustum(left, right, bottom, top, m_frustum_near, m_frustum_far);
}

// The projection is a parameter because only a perspective frustum needs near above zero; a
// parallel one may have its near plane at or behind the camera.
bool XG_Viewport::FrustumIsValid(XG_ViewProjection projection, double left, double right,
                                 double bottom, double top, double near_distance,
                                 double far_distance) const {
  if (!Finite(left) || !Finite(right) || !Finite(bottom) || !Finite(top) ||
      !Finite(near_distance) || !Finite(far_distance)) {
    return false;
  }
  if (!(left < right) || !(bottom < top) || !(near_distance < far_distance)) return false;
  return projection != XG_PerspectiveProjection || near_distance > 0.0;
}

bool XG_Viewport::GetFrustum(double& left, double& right, double& bottom, double& top,
                             double& near_distance, double& far_distance) const {
  // The stored values are handed out even when the result is false.
  left = m_frustum_left;
  right = m_frustum_right;
  bottom = m_frustum_bottom;
  top = m_frustum_top;
  near_distance = m_frustum_near;
  far_distance = m_frustum_far;
  return FrustumIsValid(m_projection, left, right, bottom, top, near_distance, far_distance);
}

bool XG_Viewport::SetFrustum(double left, double right, double bottom, double top,
                             double near_distance, double far_distance) {
  // The check uses the projection already stored, so callers changing both must call SetProjection
  // first.
  if (!FrustumIsValid(m_projection, left, right, bottom, top, near_distance, far_distance)) {
    return false;
  }
  m_frustum_left = left;
  m_frustum_right = right;
  m_frustum_bottom = bottom;
  m_frustum_top = top;
  m_frustum_near = near_distance;
  m_frustum_far = far_distance;
  return true;
}

bool XG_Viewport::GetScreenPort(int& left, int& right, int& bottom, int& top) const {
  left = m_port_left;
  right = m_port_right;
  bottom = m_port_bottom;
  top = m_port_top;
  // Only an empty side is refused. Left may exceed right and bottom may exceed top, as with
  // screens whose y axis runs down.
  return left != right && bottom != top;
}

bool XG_Viewport::SetScreenPort(int left, int right, int bottom, int top) {
  // Each side of the port (right - left, top - bottom) must be a pixel count
  // an int holds, so that sizes taken from it never overflow.
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{top} - bottom;
  // Left -2000000000 and right 2000000000 are both ints, but their width of 4000000000 is refused.
  // The lower limit is -INT_MAX, so that a negative side can also be negated.
  const auto fits = [](std::int64_t side) {
    return side != 0 && side >= -std::int64_t{INT_MAX} && side <= INT_MAX;
  };
  if (!fits(width) || !fits(height)) return false;
  m_port_left = left;
  m_port_right = right;
  m_port_bottom = bottom;
  m_port_top = top;
  return true;
}

// The rows are the camera axes, and the last column moves the camera location to the origin. For a
// camera at (0,0,5) looking along -z the world origin lands at z = -5, so points in front have
// negative z. A valid camera is required, which GetXform checks beforehand.
XG_Xform XG_Viewport::WorldToCamera() const {
  XG_3dPoint o;
  XG_3dVector x, y, z;
  // Only the first three rows are filled below; the last row comes from the default-constructed
  // matrix.
  XG_Xform m;
  GetCameraFrame(o, x, y, z);
  const XG_3dVector axes[3] = {x, y, z};
  const XG_3dVector to_origin = XG_3dPoint::Origin - o;
  for (int r = 0; r < 3; ++r) {
    m.m_xform[r][0] = axes[r].x;
    m.m_xform[r][1] = axes[r].y;
    m.m_xform[r][2] = axes[r].z;
    m.m_xform[r][3] = XG_DotProduct(axes[r], to_origin);
  }
  return m;
}

// The usual frustum and box projections onto the clip cube.
XG_Xform XG_Viewport::CameraToClip() const {
  // The near plane goes to z = -1 and the far plane to z = +1. The divisions need left < right,
  // bottom < top and near < far, which FrustumIsValid guarantees.
  const double l = m_frustum_left, r = m_frustum_right, b = m_frustum_bottom, t = m_frustum_top;
  const double n = m_frustum_near, f = m_frustum_far;
  XG_Xform m(0.0);
  if (IsPerspectiveProjection()) {
    m.m_xform[0][0] = 2.0 * n / (r - l);
    m.m_xform[0][2] = (r + l) / (r - l);
    m.m_xform[1][1] = 2.0 * n / (t - b);
    m.m_xform[1][2] = (t + b) / (t - b);
    // With near 1 and far 3 these entries are -2 and -3. A point at z = -1 gives -1 with w = 1,
    // and one at z = -3 gives 3 with w = 3, so after dividing they are -1 and +1.
    m.m_xform[2][2] = -(f + n) / (f - n);
    m.m_xform[2][3] = -2.0 * f * n / (f - n);
    // This makes w equal to -z, the depth in front of the camera, and dividing by it produces the
    // foreshortening.
    m.m_xform[3][2] = -1.0;
  } else {
    m.m_xform[0][0] = 2.0 / (r - l);
    m.m_xform[0][3] = -(r + l) / (r - l);
    m.m_xform[1][1] = 2.0 / (t - b);
    m.m_xform[1][3] = -(t + b) / (t - b);
    m.m_xform[2][2] = -2.0 / (f - n);
    m.m_xform[2][3] = -(f + n) / (f - n);
    m.m_xform[3][3] = 1.0;
  }
  return m;
}

// Maps -1 to left or bottom and +1 to right or top, and depth from -1..1 to 0..1. A port with left
// 0 and right 800 gives x * 400 + 400; bottom 600 and top 0 give y * -300 + 300, which flips the
// axis.
XG_Xform XG_Viewport::ClipToScreen() const {
  XG_Xform m;
  const double left = m_port_left, right = m_port_right;
  const double bottom = m_port_bottom, top = m_port_top;
  m.m_xform[0][0] = 0.5 * (right - left);
  m.m_xform[0][3] = 0.5 * (right + left);
  m.m_xform[1][1] = 0.5 * (top - bottom);
  m.m_xform[1][3] = 0.5 * (top + bottom);
  m.m_xform[2][2] = 0.5;
  m.m_xform[2][3] = 0.5;
  return m;
}

bool XG_Viewport::GetXform(XG_CoordinateSystem from, XG_CoordinateSystem to,
                           XG_Xform& xform) const {
  if (from < XG_WorldCS || from > XG_ScreenCS || to < XG_WorldCS || to > XG_ScreenCS) {
    return false;
  }
  if (!IsValid()) return false;
  // steps[i] leads from system i to system i + 1, so this relies on the enumerators being numbered
  // 0 to 3 in the order world, camera, clip, screen.
  const XG_Xform steps[3] = {WorldToCamera(), CameraToClip(), ClipToScreen()};
  const int lo = from < to ? from : to;
  const int hi = from < to ? to : from;
  XG_Xform m;
  // Each later step multiplies on the left because it acts last. Camera to screen gives
  // ClipToScreen * CameraToClip, and equal systems run no step.
  for (int i = lo; i < hi; ++i) m = steps[i] * m;
  if (from > to) {
    bool inverted = false;
    // The backward direction is the inverse of the forward chain. xform is not written if that
    // inverse cannot be found.
    m = m.Inverse(&inverted);
    if (!inverted) return false;
  }
  xform = m;
  return true;
}

bool XG_Viewport::IsValid() const {
  int l, r, b, t;
  return IsValidCamera() &&
         FrustumIsValid(m_projection, m_frustum_left, m_frustum_right, m_frustum_bottom,
                        m_frustum_top, m_frustum_near, m_frustum_far) &&
         GetScreenPort(l, r, b, t) &&
         (m_projection == XG_ParallelProjection || m_projection == XG_PerspectiveProjection);
}

// Covers only the camera location and the target, not the volume of the frustum.
XG_BoundingBox XG_Viewport::BoundingBox() const {
  XG_BoundingBox box;
  if (m_location.IsValid()) box.Grow(m_location);
  if (m_target.IsValid()) box.Grow(m_target);
  return box;
}

// The order of fields is the stored format and must match Read. A change in the layout needs a new
// kVersion, since Read accepts only that number.
bool XG_Viewport::Write(XG_BinaryArchive& archive) const {
  const double frustum[6] = {m_frustum_left, m_frustum_right, m_frustum_bottom,
                             m_frustum_top,  m_frustum_near,  m_frustum_far};
  const int port[4] = {m_port_left, m_port_right, m_port_bottom, m_port_top};
  return archive.WriteInt(kVersion) && archive.WriteUuid(m_id) && archive.WriteString(m_name) &&
         archive.WriteInt(static_cast<int>(m_projection)) && archive.WritePoint(m_location) &&
         archive.WriteVector(m_direction) && archive.WriteVector(m_up) &&
         archive.WriteDouble(6, frustum) && archive.WriteInt(4, port) &&
         archive.WritePoint(m_target) && archive.WritePoint(m_stored_target);
}

bool XG_Viewport::Read(XG_BinaryArchive& archive) {
  int version = 0;
  int projection = 0;
  double frustum[6];
  int port[4];
  // Everything is read into a temporary, so a short or refused record leaves this viewport
  // unchanged.
  XG_Viewport v;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  if (!archive.ReadUuid(v.m_id) || !archive.ReadString(v.m_name) || !archive.ReadInt(projection) ||
      !archive.ReadPoint(v.m_location) || !archive.ReadVector(v.m_direction) ||
      !archive.ReadVector(v.m_up) || !archive.ReadDouble(6, frustum) || !archive.ReadInt(4, port) ||
      !archive.ReadPoint(v.m_target) || !archive.ReadPoint(v.m_stored_target)) {
    return false;
  }
  // Stored values go through the setters' checks; a damaged record is refused
  // rather than giving a viewport whose transforms divide by zero.
  if (!v.SetProjection(static_cast<XG_ViewProjection>(projection)) ||
      !v.SetFrustum(frustum[0], frustum[1], frustum[2], frustum[3], frustum[4], frustum[5]) ||
      !v.SetScreenPort(port[0], port[1], port[2], port[3]) || !IsUsableVector(v.m_direction) ||
      !IsUsableVector(v.m_up) || !v.m_location.IsValid()) {
    return false;
  }
  // The projection was set before the frustum because SetFrustum tests near against the stored
  // projection. Any near or far distance SetProjection made up has since been replaced by the
  // archived ones.
  m_id = v.m_id;
  m_name = v.m_name;
  m_projection = v.m_projection;
  m_location = v.m_location;
  m_direction = v.m_direction;
  m_up = v.m_up;
  m_frustum_left = v.m_frustum_left;
  m_frustum_right = v.m_frustum_right;
  m_frustum_bottom = v.m_frustum_bottom;
  m_frustum_top = v.m_frustum_top;
  m_frustum_near = v.m_frustum_near;
  m_frustum_far = v.m_frustum_far;
  m_port_left = v.m_port_left;
  m_port_right = v.m_port_right;
  m_port_bottom = v.m_port_bottom;
  m_port_top = v.m_port_top;
  m_target = v.m_target;
  m_stored_target = v.m_stored_target;
  return true;
}

bool XG_Viewport::TransformGeometry(const XG_Xform& xform) {
  XG_3dVector direction = xform * m_direction;
  XG_3dVector up = xform * m_up;
  // Checked before any member changes, so a transform that collapses either vector, such as a zero
  // scale, leaves the viewport as it was. The frustum and the port are not transformed.
  if (!IsUsableVector(direction) || !IsUsableVector(up)) return false;
  m_location = xform * m_location;
  m_direction = direction;
  m_up = up;
  // An unset target is left alone, because transforming it could turn the marker into an
  // ordinary-looking point.
  if (m_target.IsValid()) m_target = xform * m_target;
  if (m_stored_target.IsValid()) m_stored_target = xform * m_stored_target;
  return true;
}
