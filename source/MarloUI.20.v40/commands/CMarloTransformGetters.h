#pragma once

// The point getters of the interactive transform commands. They do not move
// host geometry: every mouse move changes animation data of the picked
// objects at one tick (rotation or scale keyframe parameters, or pivot
// transforms) and the scene refresh shows it. Nothing is committed here: the
// commands keep the changes (the object list's handles commit when it goes)
// or drop them (ObjectListUndoModification).
//
//   CMarloGetXform               base: keeps the object list, tick, base point;
//                                draws the objects at their transform at the tick
//   CMarloGetRotationXform       adds the swept angle to one rotation parameter
//   CMarloGetRotationPiviotXform turns every pivot transform by the swept angle
//   CGetScaleXform               multiplies the three scale parameters
//   CMarloGetRotationPoint       circle round the base point while the
//                                reference point is picked
//   CGetOrientXform              turns one pivot axis of one object to the mouse
//
// Angles: the rotation getters keep the current angle in radians (0 to 2 pi,
// counter-clockwise about the plane's normal from the reference direction)
// and the total in degrees, which crosses the reference direction smoothly.

#include <COrvexGet.h>
#include <XG_Arc.h>
#include <XG_Circle.h>
#include <XG_ClassArray.h>
#include <XG_Line.h>
#include <XG_Plane.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>

class CMarloObjectList;
class COrvexDoc;
namespace Marlo2SDK {
class CMarloDocument;
class CMarloSmartObject;
}  // namespace Marlo2SDK

// The rotation parameters (degrees) about X, Y, Z and the scale parameters
// along X, Y, Z, each table in axis order.
extern const GUID kMarloRotationIds[3];
extern const GUID kMarloScaleIds[3];
// Source-of-change code of the rotate, scale and rotation getters' commits.
inline constexpr DWORD kMarloTransformSourceOfChange = 256;

// The value the object has for the parameter at the tick: the keyframe's at
// the tick, else the tweened value, else fallback (a parameter never keyed).
double MarloParameterAtTick(Marlo2SDK::CMarloSmartObject& object, const GUID& id, int tick,
                            double fallback);

class CMarloGetXform : public COrvexGetPoint {
 public:
  // The list is the command's; the drawing list holds one handle per object
  // of it.
  CMarloGetXform(CMarloObjectList& list, int tick);
  ~CMarloGetXform() override;

  XG_Plane GetCS(const COrvexViewport& viewport) const override;
  using COrvexGetPoint::OnMouseMove;
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  void OnMouseDown(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  // The objects at their transform at the tick, then the host's rubber band.
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;
  // The host's GetPoint; its result.
  virtual result GetXform(COrvexHistoryRecord* history);
  virtual void SetBasePoint(const XG_3dPoint& point, bool show_distance);

  const XG_3dPoint& BasePoint() const { return m_basePoint; }
  int Tick() const { return m_tick; }
  CMarloObjectList* ObjectList() const { return m_list; }

 protected:
  // The objects of the drawing list at their transform at the tick.
  void DrawPreview(COrvexViewport& viewport);

 private:
  CMarloObjectList* m_list;
  XG_SimpleArray<Marlo2SDK::CMarloSmartObject*> m_drawing;
  XG_3dPoint m_basePoint;
  int m_tick;
};

class CMarloGetRotationXform : public CMarloGetXform {
 public:
  // Tick: the document's current one. Preview mode is on while the getter
  // lives; its end switches it off and refreshes the scene.
  CMarloGetRotationXform(Marlo2SDK::CMarloDocument& document, CMarloObjectList& list);
  ~CMarloGetRotationXform() override;

  void SetRotationNormal(const XG_3dVector& normal) { m_normal = normal; }
  void SetRotationPlane(const XG_Plane& plane) { m_plane = plane; }
  void SetReferencePoint(const XG_3dPoint& point) { m_reference = point; }
  const XG_3dVector& RotationNormal() const { return m_normal; }
  const XG_Plane& RotationPlane() const { return m_plane; }

  // Applies the swept angle, refreshes the scene, shows the total (degrees)
  // in the status bar's number pane.
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  // The arc and its radii.
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;

  // Tracks the angle of the point; false, nothing changed, for a point off
  // the plane (by more than 1e-6) or at the base point, or a reference point
  // at the base point.
  bool UpdateAngle(const XG_3dPoint& point);
  // UpdateAngle, then the step added to the rotation parameter of the axis
  // nearest the plane's normal, for every object at the tick.
  bool ApplyRotation(const XG_3dPoint& point);
  // 0 (X) or 1 (Y) when the normal lies within one degree of that world
  // axis, either way; else 2 (Z).
  int AxisIndex() const;

  double CurrentAngle() const { return m_currentAngle; }
  double TotalAngle() const { return m_totalAngle; }
  double LastStep() const { return m_lastStep; }
  bool ArcValid() const { return m_arcValid; }
  const XG_Arc& Arc() const { return m_arc; }

 protected:
  Marlo2SDK::CMarloDocument* Document() const { return m_document; }

 private:
  XG_3dVector m_normal{0, 0, 1};
  XG_Plane m_plane;
  XG_3dPoint m_reference;
  XG_Arc m_arc;
  Marlo2SDK::CMarloDocument* m_document;
  bool m_arcValid = false;
  double m_currentAngle = 0.0;
  double m_totalAngle = 0.0;
  double m_lastStep = 0.0;
};

class CMarloGetRotationPiviotXform : public CMarloGetRotationXform {
 public:
  CMarloGetRotationPiviotXform(Marlo2SDK::CMarloDocument& document, CMarloObjectList& list);
  ~CMarloGetRotationPiviotXform() override;

  // Each object's pivot transform before the command, in list order; the
  // command's.
  void SetStartingTransforms(const XG_ClassArray<XG_Xform>* transforms) { m_start = transforms; }
  void AppendPivot(const XG_3dPoint& pivot) { m_pivots.Append(pivot); }

  // Pivot transform i = rotation by the current angle about the normal
  // through pivot i x starting transform i; no keyframe changes.
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;

 private:
  const XG_ClassArray<XG_Xform>* m_start = nullptr;
  XG_ClassArray<XG_3dPoint> m_pivots;
};

class CGetScaleXform : public CMarloGetXform {
 public:
  CGetScaleXform(CMarloObjectList& list, int tick);
  ~CGetScaleXform() override;

  // The point at which the factor is 1.
  void SetReferencePoint(const XG_3dPoint& point) { m_reference = point; }

  // current ratio = |point - base| / |reference - base|; false, nothing
  // changed, when either distance is below 1e-6.
  bool ComputeRatio(const XG_3dPoint& point);
  // Every object's three scale parameters times the factor at the tick.
  bool ApplyScale(double factor);

  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;

  double CurrentRatio() const { return m_currentRatio; }

 private:
  XG_3dPoint m_reference;
  double m_currentRatio = 1.0;
  double m_previousRatio = 1.0;
};

class CMarloGetRotationPoint : public COrvexGetPoint {
 public:
  CMarloGetRotationPoint();
  ~CMarloGetRotationPoint() override;

  // A circle round the base point through the mouse, in the construction
  // plane; the host's mouse handling is not called.
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;
  // The host's GetPoint with a rubber-band line from the base point.
  result GetPoint(COrvexHistoryRecord* history);

  bool CircleValid() const { return m_circleValid; }

 private:
  XG_Circle m_circle;
  bool m_circleValid = false;
};

class CGetOrientXform : public COrvexGetXform {
 public:
  CGetOrientXform() = default;
  ~CGetOrientXform() override;

  void SetAxisLine(const XG_Line& line) { m_axisLine = line; }
  void SetSmartObject(Marlo2SDK::CMarloSmartObject* object) { m_object = object; }
  void SetStartingPivotTransform(const XG_Xform& xform) { m_start = xform; }
  void SetDocument(COrvexDoc* doc) { m_doc = doc; }
  const XG_Xform& StartingPivotTransform() const { return m_start; }

  // T x R: R turns the axis towards the point about the axis line's start
  // (identity within 0.001 degree), T moves the axis start to the base point.
  bool ComputeXform(COrvexViewport& viewport, const XG_3dPoint& point, XG_Xform& xform) override;
  // The pivot transform becomes the transform x the starting one.
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;
  result GetXform(COrvexHistoryRecord* history);

 private:
  XG_Line m_axisLine;
  XG_Line m_aimLine;
  Marlo2SDK::CMarloSmartObject* m_object = nullptr;
  XG_Xform m_start = XG_Xform::IdentityTransformation;
  COrvexDoc* m_doc = nullptr;
};
