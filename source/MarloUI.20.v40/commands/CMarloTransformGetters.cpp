/*
 * Turns mouse positions into edits of animation data while a point is being picked, and draws the
 * feedback. On a move, a getter measures the point against its base point and reference, as a
 * swept angle, a distance ratio or an aim direction, then writes keyframe parameters at one tick
 * or replaces a pivot transform. Keyframe edits build on what earlier moves stored, so they apply
 * just the change since the last accepted point; pivot edits start again from a saved transform.
 * The base point, reference and plane or axis must therefore be set before picking starts.
 */
#include "commands/CMarloTransformGetters.h"

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexViewport.h>

#include <algorithm>
#include <cmath>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;

// AxisIndex picks the entry that receives the rotation step, so the order of this table must match
// its return values.
const GUID kMarloRotationIds[3] = {
    {0x7921E881, 0x6664, 0x4D7A, {0xAA, 0xE4, 0x2E, 0xCD, 0x8B, 0x8E, 0xF6, 0x0C}},
    {0xEF4AAEAE, 0x5A7C, 0x46BE, {0xAC, 0x14, 0xA9, 0xEA, 0x0D, 0xA6, 0x2D, 0xE5}},
    {0x671E9D60, 0xA037, 0x40C3, {0xB4, 0xEC, 0x77, 0x79, 0xF6, 0x8B, 0x3D, 0x7F}},
};
const GUID kMarloScaleIds[3] = {
    {0x0DBC0647, 0xEFE0, 0x4C40, {0x86, 0x7E, 0xD2, 0x29, 0xB2, 0x8D, 0x11, 0xD9}},
    {0xEFE3BB9A, 0x8A96, 0x4AEB, {0xB1, 0xB0, 0x6F, 0xD9, 0xA5, 0xF1, 0x6A, 0x5D}},
    {0x103155FE, 0xDA92, 0x4D38, {0x9A, 0x30, 0x55, 0x80, 0x1A, 0xC2, 0x62, 0x58}},
};

namespace {

constexpr double kOnPlane = 1e-6;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kFullTurn = 6.283185307179586;
// The rotation axis snaps to a world axis within one degree.
constexpr double kAxisTolerance = 0.017453292519943295;
// Directions the same within 0.001 degree need no turn.
constexpr double kSameDirection = 1.7453292519943296e-05;
// Also keeps ComputeRatio from dividing by a distance near zero.
constexpr double kShortestDistance = 1e-6;

XG_Color TrackingColor() {
  const COLORREF c = OrvexApp().AppSettings().DisplaySettings().m_tracking_color;
  return XG_Color(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Sets the viewport's draw colour to the tracking colour for a scope.
class TrackingColorScope {
 public:
  // The old colour is read in the initialiser list, before the body changes it, so nested scopes
  // unwind in the right order.
  explicit TrackingColorScope(COrvexViewport& viewport)
      : m_viewport(viewport), m_saved(viewport.DrawColor()) {
    viewport.SetDrawColor(TrackingColor());
  }
  ~TrackingColorScope() { m_viewport.SetDrawColor(m_saved); }
  // A copy would restore the saved colour a second time, at the wrong moment.
  TrackingColorScope(const TrackingColorScope&) = delete;
  TrackingColorScope& operator=(const TrackingColorScope&) = delete;

 private:
  COrvexViewport& m_viewport;
  XG_Color m_saved;
};

// The absolute value makes an axis and its opposite count as the same: a dot product of -1 gives
// acos(1) = 0. The cap at 1 keeps rounding from pushing acos out of its domain, which would give
// NaN and fail the comparison.
bool WithinAngle(const XG_3dVector& unit, const XG_3dVector& axis, double tolerance) {
  const double c = std::min(1.0, std::fabs(XG_DotProduct(unit, axis)));
  return std::acos(c) <= tolerance;
}

}  // namespace

// A keyframe whose value does not convert to a number is treated like a missing one: the lookup
// goes on to the tweened value, and that second conversion overwrites ok.
double MarloParameterAtTick(CMarloSmartObject& object, const GUID& id, int tick, double fallback) {
  CQvVukVariant value;
  bool ok = false;
  if (object.Parameter(id, tick, value)) {
    const double keyed = value.AsDouble(&ok);
    if (ok) return keyed;
  }
  // Between keys the object stands at its tweened value: a step applies to
  // that, not to a rest pose the keyframe at the tick does not hold.
  const double tweened = object.TweenedValue(tick, id).AsDouble(&ok);
  return ok && std::isfinite(tweened) ? tweened : fallback;
}

// ---- CMarloGetXform

CMarloGetXform::CMarloGetXform(CMarloObjectList& list, int tick) : m_list(&list), m_tick(tick) {
  // Entries without a host object are skipped, so m_drawing can be shorter than the list and its
  // indexes need not match the list's.
  for (int i = 0; i < list.Count(); ++i) {
    if (const COrvexObject* object = list.HostObject(i))
      m_drawing.Append(new CMarloSmartObject(object));
  }
}

// The handles were allocated in the constructor and belong to this getter; the list itself is not
// deleted.
CMarloGetXform::~CMarloGetXform() {
  for (int i = 0; i < m_drawing.Count(); ++i) delete m_drawing[i];
}

XG_Plane CMarloGetXform::GetCS(const COrvexViewport& viewport) const {
  return COrvexGetPoint::GetCS(viewport);
}

void CMarloGetXform::OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                                 const POINT* window_point) {
  COrvexGetPoint::OnMouseMove(viewport, flags, point, window_point);
}

void CMarloGetXform::OnMouseDown(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                                 const POINT* window_point) {
  COrvexGetPoint::OnMouseDown(viewport, flags, point, window_point);
}

void CMarloGetXform::DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) {
  if (OrvexApp().ActiveDoc() == nullptr) return;
  DrawPreview(viewport);
  COrvexGetPoint::DynamicDraw(dc, viewport, point);
}

// Objects are looked up by id on each draw, so one that is no longer found in the document is left
// out. The transform restarts at identity for each object, so nothing carries over from the one
// before.
void CMarloGetXform::DrawPreview(COrvexViewport& viewport) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  COrvexDisplayPipeline pipeline(viewport);
  for (int i = 0; i < m_drawing.Count(); ++i) {
    XG_Xform xform = XG_Xform::IdentityTransformation;
    m_drawing[i]->TransformAtTick(m_tick, xform, false);
    if (const COrvexObject* object = doc->LookupObject(m_drawing[i]->EntityId()))
      pipeline.DrawObject(*object, xform);
  }
}

COrvexGet::result CMarloGetXform::GetXform(COrvexHistoryRecord* history) {
  return GetPoint(history, false);
}

// BasePoint() of this class returns the copy kept here, which the derived getters measure from,
// while the host needs its own for the rubber band. Both have to be set together.
void CMarloGetXform::SetBasePoint(const XG_3dPoint& point, bool show_distance) {
  m_basePoint = point;
  COrvexGetPoint::SetBasePoint(point, show_distance);
}

// ---- CMarloGetRotationXform

CMarloGetRotationXform::CMarloGetRotationXform(CMarloDocument& document, CMarloObjectList& list)
    : CMarloGetXform(list, document.DocumentProperties()->CurrentTick()), m_document(&document) {
  document.DocumentProperties()->SetPreviewMode(true);
  document.SetSourceOfChange(kMarloTransformSourceOfChange);
}

// Preview mode goes off before the refresh, so the final scene is built outside preview.
CMarloGetRotationXform::~CMarloGetRotationXform() {
  m_document->DocumentProperties()->SetPreviewMode(false);
  m_document->RefreshScene();
  OrvexApp().ClearStatusBarNumberPane();
}

// The arc cosine gives the unsigned angle between reference and point, the side of the reference
// line extends it to a full turn, and the difference from the previous angle becomes the step.
// Current angle, total, last step and arc change just when the point is accepted.
bool CMarloGetRotationXform::UpdateAngle(const XG_3dPoint& point) {
  const XG_3dPoint& base = BasePoint();
  if (std::fabs(m_plane.ValueAt(base)) > kOnPlane ||
      std::fabs(m_plane.ValueAt(m_reference)) > kOnPlane ||
      std::fabs(m_plane.ValueAt(point)) > kOnPlane)
    return false;
  if (point.DistanceTo(base) == 0.0 || m_reference.DistanceTo(base) == 0.0) return false;
  const XG_3dVector d = (point - base).UnitVector();
  XG_3dVector r = m_reference - base;
  const double radius = r.Length();
  r = r.UnitVector();
  double c = XG_DotProduct(r, d);
  // A dot product that is not finite counts as 1, an angle of 0; the clamps keep acos within its
  // domain.
  if (!std::isfinite(c) || c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  double angle = std::acos(c);
  const XG_3dVector n = XG_CrossProduct(m_plane.Xaxis(), m_plane.Yaxis()).UnitVector();
  // s lies in the plane, a quarter turn counter-clockwise from the reference direction r.
  const XG_3dVector s = XG_CrossProduct(n, r).UnitVector();
  // The side of the reference line the point lies on: past pi on the far side.
  const XG_Plane side(base, s);
  // With the point at 270 degrees, acos gives 90 and the point lies on the negative side of s, so
  // the angle becomes 360 - 90 = 270.
  if (side.ValueAt(point) < 0.0) angle = kFullTurn - angle;
  double step = angle * kDegreesPerRadian - m_currentAngle * 180.0 / M_PI;
  // Going from 350 to 10 degrees gives -340, which becomes -340 + 360 = 20; going from 10 to 350
  // gives 340 - 360 = -20. A real move of more than half a turn between two mouse events is
  // therefore read as the shorter way round.
  if (std::fabs(step) > 180.0) {
    // Crossing the reference direction is a small step, not a turn back.
    step = (angle - m_currentAngle) * kDegreesPerRadian + 360.0 * (angle > m_currentAngle ? -1 : 1);
  }
  m_lastStep = step;
  m_totalAngle += step;
  m_currentAngle = angle;
  // With r as the X axis the arc starts at the reference direction and sweeps towards s.
  const XG_Plane arcPlane(m_plane.Origin(), r, s);
  m_arcValid = m_arc.Create(arcPlane, radius, m_currentAngle);
  return true;
}

int CMarloGetRotationXform::AxisIndex() const {
  const XG_3dVector n = XG_CrossProduct(m_plane.Xaxis(), m_plane.Yaxis()).UnitVector();
  if (WithinAngle(n, XG_3dVector(1, 0, 0), kAxisTolerance)) return 0;
  if (WithinAngle(n, XG_3dVector(0, 1, 0), kAxisTolerance)) return 1;
  return 2;
}

// The step is added, not the total, because the parameter already holds the earlier steps: from
// 30, moves to 10 and then 25 degrees add 10 and 15, giving 40 and 55. All three parameters are
// read before the first is written, so no read sees a value from this step, and all three are then
// written at the tick.
bool CMarloGetRotationXform::ApplyRotation(const XG_3dPoint& point) {
  if (!UpdateAngle(point)) return false;
  const int axis = AxisIndex();
  CMarloObjectList& list = *ObjectList();
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    double values[3];
    for (int k = 0; k < 3; ++k)
      values[k] = MarloParameterAtTick(*object, kMarloRotationIds[k], Tick(), 0.0);
    values[axis] += m_lastStep;
    for (int k = 0; k < 3; ++k)
      object->SetParameter(kMarloRotationIds[k], Tick(), CQvVukVariant(values[k]), true);
    object->SetSourceOfChange(kMarloTransformSourceOfChange);
  }
  return true;
}

void CMarloGetRotationXform::OnMouseMove(COrvexViewport& viewport, UINT flags,
                                         const XG_3dPoint& point, const POINT* window_point) {
  // The result is not checked: for a rejected point no parameter changes, but the cache is still
  // dropped, the scene refreshed and the unchanged total shown. The cache must go before the
  // refresh for the new values to be used.
  ApplyRotation(point);
  m_document->HosePreviewCache();
  m_document->RefreshScene();
  CMarloGetXform::OnMouseMove(viewport, flags, point, window_point);
  OrvexApp().SetStatusBarNumberPane(m_totalAngle);
}

void CMarloGetRotationXform::DynamicDraw(HDC, COrvexViewport& viewport, const XG_3dPoint& point) {
  if (!m_arcValid) return;
  TrackingColorScope colour(viewport);
  const XG_3dPoint centre = m_arc.Center();
  const XG_3dVector start = m_arc.StartPoint() - centre;
  const XG_3dVector end = m_arc.EndPoint() - centre;
  viewport.DrawArc(m_arc);
  viewport.DrawLine(centre, centre + start * 1.5);
  // The end radius reaches at least 1.5 times the arc's radius: with radius 10 it is 15 long, and
  // a mouse 20 away from the centre draws the line out to the mouse.
  const XG_3dPoint endReach = centre + end * 1.5;
  viewport.DrawLine(centre, point.DistanceTo(centre) > endReach.DistanceTo(centre) ? point : endReach);
  COrvexDisplayPipeline pipeline(viewport);
  pipeline.DrawPoint(centre, 4, 100, TrackingColor());
  pipeline.DrawPoint(m_arc.StartPoint(), 4, 100, TrackingColor());
}

// ---- CMarloGetRotationPiviotXform

CMarloGetRotationPiviotXform::CMarloGetRotationPiviotXform(CMarloDocument& document,
                                                           CMarloObjectList& list)
    : CMarloGetRotationXform(document, list) {}

CMarloGetRotationPiviotXform::~CMarloGetRotationPiviotXform() = default;

// Uses the whole current angle on the starting transforms rather than the last step, so repeated
// moves do not pile up rounding errors. Neither the base getter's nor the host's mouse handling is
// called.
void CMarloGetRotationPiviotXform::OnMouseMove(COrvexViewport&, UINT, const XG_3dPoint& point,
                                               const POINT*) {
  if (!UpdateAngle(point) || m_start == nullptr) return;
  const XG_3dVector normal = RotationNormal().UnitVector();
  CMarloObjectList& list = *ObjectList();
  // The three lists are filled separately, so the shortest one bounds the index.
  const int count = std::min({list.Count(), m_start->Count(), m_pivots.Count()});
  for (int i = 0; i < count; ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr || object->ObjectProperties() == nullptr) continue;
    XG_Xform rotation;
    if (!rotation.Rotation(CurrentAngle(), normal, m_pivots[i])) continue;
    object->ObjectProperties()->SetObjectXform(rotation * (*m_start)[i]);
  }
}

void CMarloGetRotationPiviotXform::DynamicDraw(HDC, COrvexViewport& viewport, const XG_3dPoint&) {
  DrawPreview(viewport);
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->Redraw();
}

// ---- CGetScaleXform

CGetScaleXform::CGetScaleXform(CMarloObjectList& list, int tick) : CMarloGetXform(list, tick) {}

CGetScaleXform::~CGetScaleXform() = default;

bool CGetScaleXform::ComputeRatio(const XG_3dPoint& point) {
  const double a = point.DistanceTo(BasePoint());
  const double b = m_reference.DistanceTo(BasePoint());
  if (std::fabs(a) < kShortestDistance || std::fabs(b) < kShortestDistance) return false;
  m_currentRatio = a / b;
  return true;
}

// Scaling multiplies, so an object whose value is 0 stays at 0, and one never keyed starts from
// the fallback 1.
bool CGetScaleXform::ApplyScale(double factor) {
  CMarloObjectList& list = *ObjectList();
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* object = list.SmartObject(i);
    if (object == nullptr) continue;
    for (const GUID& id : kMarloScaleIds) {
      const double value = MarloParameterAtTick(*object, id, Tick(), 1.0);
      object->SetParameter(id, Tick(), CQvVukVariant(value * factor), true);
    }
    object->SetSourceOfChange(kMarloTransformSourceOfChange);
  }
  return true;
}

void CGetScaleXform::OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                                 const POINT* window_point) {
  if (ComputeRatio(point)) {
    // The factor of this step: the net factor since the start is the ratio.
    const double factor = m_currentRatio / m_previousRatio;
    m_previousRatio = m_currentRatio;
    ApplyScale(factor);
  }
  CMarloGetXform::OnMouseMove(viewport, flags, point, window_point);
}

void CGetScaleXform::DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) {
  {
    // The inner block ends this scope, restoring the colour before the base class draws the
    // objects.
    TrackingColorScope colour(viewport);
    viewport.DrawLine(BasePoint(), m_reference);
    COrvexDisplayPipeline(viewport).DrawPoint(m_reference, 4, 100, TrackingColor());
  }
  CMarloGetXform::DynamicDraw(dc, viewport, point);
}

// ---- CMarloGetRotationPoint

CMarloGetRotationPoint::CMarloGetRotationPoint() = default;
CMarloGetRotationPoint::~CMarloGetRotationPoint() = default;

void CMarloGetRotationPoint::OnMouseMove(COrvexViewport& viewport, UINT, const XG_3dPoint& point,
                                         const POINT*) {
  // Works on a copy, so moving the origin to the base point leaves the viewport's construction
  // plane alone.
  XG_Plane plane = viewport.ConstructionPlane();
  plane.SetOrigin(COrvexGetPoint::BasePoint());
  m_circleValid = m_circle.Create(plane, point.DistanceTo(COrvexGetPoint::BasePoint()));
}

void CMarloGetRotationPoint::DynamicDraw(HDC dc, COrvexViewport& viewport,
                                         const XG_3dPoint& point) {
  if (m_circleValid) {
    TrackingColorScope colour(viewport);
    viewport.DrawCircle(m_circle);
  }
  COrvexGetPoint::DynamicDraw(dc, viewport, point);
}

COrvexGet::result CMarloGetRotationPoint::GetPoint(COrvexHistoryRecord* history) {
  DrawLineFromPoint(COrvexGetPoint::BasePoint(), true);
  return COrvexGetPoint::GetPoint(history, false);
}

// ---- CGetOrientXform

CGetOrientXform::~CGetOrientXform() = default;

// m_aimLine.from must already be the base point, which GetXform sets. For an axis from (0,0,0) to
// (1,0,0), base point (5,0,0) and mouse at (5,3,0), the turn is 90 degrees about Z and the shift
// is (5,0,0), so the axis end goes to (0,1,0) and then (5,1,0).
bool CGetOrientXform::ComputeXform(COrvexViewport&, const XG_3dPoint& point, XG_Xform& xform) {
  m_aimLine.to = point;
  xform = XG_Xform::IdentityTransformation;
  XG_Xform move = XG_Xform::IdentityTransformation;
  const XG_3dVector shift = BasePoint() - m_axisLine.from;
  if (shift.Length() >= kShortestDistance) move.Translation(shift);
  const XG_3dVector a = m_axisLine.Direction().UnitVector();
  const XG_3dVector b = m_aimLine.Direction().UnitVector();
  if (a.Length() == 0.0 || b.Length() == 0.0) return false;
  XG_Xform turn = XG_Xform::IdentityTransformation;
  const double c = std::clamp(XG_DotProduct(a, b), -1.0, 1.0);
  const double angle = std::acos(c);
  if (angle > kSameDirection) {
    XG_3dVector axis = XG_CrossProduct(a, b);
    // Parallel vectors have no usable cross product. The helper axis is X unless the direction is
    // itself close to X: for (1,0,0), Y is taken and the turn axis is (0,0,1).
    if (axis.Length() < 1e-12) {
      // Opposite: any axis across the direction turns it round.
      axis = XG_CrossProduct(a, std::fabs(a.x) < 0.9 ? XG_3dVector(1, 0, 0) : XG_3dVector(0, 1, 0));
    }
    if (!turn.Rotation(angle, axis.UnitVector(), m_axisLine.from)) return false;
  }
  xform = move * turn;
  return xform.IsValid();
}

void CGetOrientXform::OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                                  const POINT* window_point) {
  m_have_xform = ComputeXform(viewport, point, m_xform);
  // Without a usable transform the object goes back to its starting pivot transform instead of
  // keeping the last one.
  if (!m_have_xform) m_xform = XG_Xform::IdentityTransformation;
  if (m_object != nullptr && m_object->ObjectProperties() != nullptr)
    m_object->ObjectProperties()->SetObjectXform(m_xform * m_start);
  COrvexGetPoint::OnMouseMove(viewport, flags, point, window_point);
}

void CGetOrientXform::DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) {
  COrvexGetXform::DynamicDraw(dc, viewport, point);
  if (m_doc != nullptr) m_doc->Redraw();
}

// The aim line's start is fixed here for the whole pick, so the base point must be set before this
// call.
COrvexGet::result CGetOrientXform::GetXform(COrvexHistoryRecord* history) {
  m_aimLine.from = BasePoint();
  return COrvexGetXform::GetXform(history);
}
