#pragma once

// A viewport: a camera (location, direction, up), a projection, a view
// frustum in camera coordinates and a screen port in pixels.
//
// Coordinate systems: world; camera (the camera at the origin looking down
// -Z with +Y up); clip (the frustum mapped to the cube -1 ... 1, -1 at the
// near plane); screen (pixels of the screen port, x from left to right, y from
// bottom to top as the port gives them, so y grows downwards for the usual
// port, and depth 0 at the near plane to 1 at the far plane).
//
// The 35 mm lens length of a perspective viewport is the one whose 24 mm side
// of the film fits the smaller side of the frustum: lens = 12 * near / (half
// the smaller frustum side).

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Geometry.h"
#include "XG_Xform.h"
#include "XG_wString.h"

enum XG_ViewProjection : int {
  XG_UnknownProjection = 0,
  XG_ParallelProjection = 1,
  XG_PerspectiveProjection = 2,
};

enum XG_CoordinateSystem : int {
  XG_WorldCS = 0,
  XG_CameraCS = 1,
  XG_ClipCS = 2,
  XG_ScreenCS = 3,
};

class ORVEX_EXPORT XG_Viewport : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Viewport);

 public:
  // A perspective camera at (0, 0, 100) looking down -Z with +Y up, a 50 mm
  // lens, near 1 and far 1000, a 1000 x 1000 pixel port, target and stored
  // target unset, nil id, no name.
  XG_Viewport();
  XG_Viewport(const XG_Viewport&) = default;
  XG_Viewport& operator=(const XG_Viewport&) = default;
  ~XG_Viewport() override = default;

  // Everything but the id, the name and the user data: projection, camera,
  // frustum, port and both targets. Never allocates, so a camera can be
  // worked on in a spare viewport without copying what the viewport carries.
  void CopyCameraFrom(const XG_Viewport& source);

  const GUID& ViewportId() const { return m_id; }
  void SetViewportId(const GUID& id) { m_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }

  XG_ViewProjection Projection() const { return m_projection; }
  bool IsParallelProjection() const { return m_projection == XG_ParallelProjection; }
  bool IsPerspectiveProjection() const { return m_projection == XG_PerspectiveProjection; }
  // Keeps the frustum; a perspective projection needs a near distance above 0,
  // so switching to it moves a near plane at or behind the camera to
  // 1/1000 of the far distance. False for an unknown projection.
  bool SetProjection(XG_ViewProjection projection);

  // Camera moves. Locations must be valid points and vectors non-zero and
  // valid, else nothing changes and the answer is false.
  const XG_3dPoint& CameraLocation() const { return m_location; }
  bool SetCameraLocation(const XG_3dPoint& location);
  const XG_3dVector& CameraDirection() const { return m_direction; }
  bool SetCameraDirection(const XG_3dVector& direction);
  const XG_3dVector& CameraUp() const { return m_up; }
  bool SetCameraUp(const XG_3dVector& up);

  // The camera frame: Z points against the direction, Y is the up vector made
  // perpendicular to it, X = Y x Z; all unit vectors. False when the up vector
  // is parallel to the direction.
  bool GetCameraFrame(XG_3dPoint& location, XG_3dVector& x, XG_3dVector& y, XG_3dVector& z) const;
  bool IsValidCamera() const;
  // The frame's axes; zero vectors when the frame is not defined.
  XG_3dVector CameraX() const;
  XG_3dVector CameraY() const;
  XG_3dVector CameraZ() const;

  // Perspective viewports only (false for parallel ones). Setting scales the
  // frustum about its centre, keeping its proportions and near distance.
  bool GetCamera35mmLensLength(double& lens_length) const;
  bool SetCamera35mmLensLength(double lens_length);

  // The target point, and the target point the viewport stores for the host;
  // both are XG_3dPoint::UnsetPoint until set.
  const XG_3dPoint& TargetPoint() const { return m_target; }
  void SetTargetPoint(const XG_3dPoint& target) { m_target = target; }
  const XG_3dPoint& StoredTarget() const { return m_stored_target; }
  void SetStoredTarget(const XG_3dPoint& target) { m_stored_target = target; }

  // The frustum in camera coordinates: left < right, bottom < top at the near
  // plane; near < far, and 0 < near for perspective projections.
  bool GetFrustum(double& left, double& right, double& bottom, double& top, double& near_distance,
                  double& far_distance) const;
  bool SetFrustum(double left, double right, double bottom, double top, double near_distance,
                  double far_distance);

  // The screen port in pixels; left != right and top != bottom, and neither
  // side (|right - left|, |top - bottom|) above INT_MAX. Read refuses a stored
  // port that breaks these too.
  bool GetScreenPort(int& left, int& right, int& bottom, int& top) const;
  bool SetScreenPort(int left, int right, int bottom, int top);

  // The transform from one coordinate system to another; world to screen and
  // back include the projection, so apply them to points (homogeneous divide).
  bool GetXform(XG_CoordinateSystem from, XG_CoordinateSystem to, XG_Xform& xform) const;

  // A valid camera, frustum and screen port.
  bool IsValid() const override;
  // The camera location and, when set, the target point.
  XG_BoundingBox BoundingBox() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 protected:
  // Moves the camera (location, direction, up) and the target points.
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  bool FrustumIsValid(XG_ViewProjection projection, double left, double right, double bottom,
                      double top, double near_distance, double far_distance) const;
  XG_Xform WorldToCamera() const;
  XG_Xform CameraToClip() const;
  XG_Xform ClipToScreen() const;

  GUID m_id;
  XG_wString m_name;
  XG_ViewProjection m_projection = XG_PerspectiveProjection;
  XG_3dPoint m_location{0.0, 0.0, 100.0};
  XG_3dVector m_direction{0.0, 0.0, -1.0};
  XG_3dVector m_up{0.0, 1.0, 0.0};
  double m_frustum_left = -0.24;
  double m_frustum_right = 0.24;
  double m_frustum_bottom = -0.24;
  double m_frustum_top = 0.24;
  double m_frustum_near = 1.0;
  double m_frustum_far = 1000.0;
  int m_port_left = 0;
  int m_port_right = 1000;
  int m_port_bottom = 1000;
  int m_port_top = 0;
  XG_3dPoint m_target = XG_3dPoint::UnsetPoint;
  XG_3dPoint m_stored_target = XG_3dPoint::UnsetPoint;
};
