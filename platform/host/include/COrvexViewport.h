#pragma once

// A viewport of a view: the toolkit's camera record with its user data, which
// the host changes only through SetVP and SetTarget. Its drawing operations
// draw into the frame its view's display pipeline is drawing (see
// COrvexDisplayConduit.h): depth-tested, unlit, in the draw colour. Outside a
// frame of its view they draw nothing.

#include <XG_2dPoint.h>
#include <XG_3dPoint.h>
#include <XG_Color.h>
#include <XG_Plane.h>
#include <XG_Viewport.h>
#include <win32/OrvexExport.h>

class COrvexView;
class XG_Arc;
class XG_Circle;
class XG_Cone;
class XG_Cylinder;
class XG_Sphere;

class ORVEX_EXPORT COrvexViewport {
 public:
  // A standard perspective camera: at (100, -100, 100) looking at the origin,
  // +Z up, 50 mm lens, near 0.1, far 10000, an 800 x 600 pixel port, named
  // "Perspective", with a new id.
  COrvexViewport();
  ~COrvexViewport();
  COrvexViewport(const COrvexViewport&) = delete;
  COrvexViewport& operator=(const COrvexViewport&) = delete;

  // The camera values every new default viewport gets.
  static XG_Viewport DefaultViewport();

  COrvexView* ParentView() const { return m_view; }

  const XG_Viewport& VP() const { return m_vp; }
  // Access for the viewport's user data; camera changes go through SetVP.
  // Whatever is changed through it while an undo record is open is undone
  // with the record.
  XG_Viewport& ModifiableVP();
  const GUID& ViewportId() const { return m_vp.ViewportId(); }
  const XG_wString& Name() const { return m_vp.Name(); }

  // Takes the camera, projection, frustum, port and target of vp; the
  // viewport's id, name and user data stay. With keep_target false the target
  // follows vp. False (nothing changed) for an invalid vp.
  bool SetVP(const XG_Viewport& vp, bool keep_target = false);
  // Sets the target point; with move_camera the camera keeps its distance and
  // turns to look at it.
  bool SetTarget(const XG_3dPoint& target, bool move_camera = false);

  // Where mouse points land when a getter asks for one; world XY unless set.
  // Not part of the camera: setting it counts no change.
  const XG_Plane& ConstructionPlane() const { return m_cplane; }
  void SetConstructionPlane(const XG_Plane& plane) { m_cplane = plane; }

  // Counts every SetVP and SetTarget, so callers can tell the camera changed.
  unsigned int ChangeCounter() const { return m_change_counter; }

  // ---- Drawing
  // Black until set; kept between frames.
  const XG_Color& DrawColor() const { return m_draw_color; }
  void SetDrawColor(const XG_Color& color) { m_draw_color = color; }
  void DrawLine(const XG_3dPoint& from, const XG_3dPoint& to);
  // Dots of two pixels on, two off.
  void DrawDottedLine(const XG_3dPoint& from, const XG_3dPoint& to);
  // Wires in the draw colour; invalid shapes draw nothing.
  void DrawArc(const XG_Arc& arc);
  void DrawCircle(const XG_Circle& circle);
  // Filled.
  void DrawTriangle(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c);
  // Filled surfaces, closed by their base circles; invalid shapes draw nothing.
  void DrawCone(const XG_Cone& cone);
  void DrawCylinder(const XG_Cylinder& cylinder);
  void DrawSphere(const XG_Sphere& sphere);
  // Text with its lower left corner at a screen point (pixels, y down), on
  // top of everything drawn so far; height in pixels, face by name.
  void DrawString(const wchar_t* text, const XG_2dPoint& screen_point, int height = 12,
                  const wchar_t* font_face = L"Arial");

  // Points between world and screen coordinates of the viewport's port (x
  // right, y down, depth 0 at the near plane to 1 at the far plane). Unset
  // points for a viewport whose camera or port cannot map.
  XG_3dPoint WorldToScreen(const XG_3dPoint& world) const;
  XG_3dPoint ScreenToWorld(const XG_3dPoint& screen) const;

 private:
  friend class COrvexView;
  friend class COrvexDocUndo;
  // The pipeline sizes the camera to a frame while it draws one.
  friend class HostFrame;
  // Undo notes the change about to be made.
  void Changing();
  COrvexView* m_view = nullptr;
  XG_Viewport m_vp;
  unsigned int m_change_counter = 0;
  XG_Color m_draw_color{0, 0, 0};
  XG_Plane m_cplane{XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0)};
};
