/*
 * Holds the stateless maths behind the motion core: weighted means of points, camera angles in
 * degrees, nearest points on geometry, and frame lists. The angle helpers build on one another:
 * AngleBetween is unsigned, SignedAngleBetween gives it a turning sense, TwistAngle measures an up
 * vector with that, and ViewDirectionAngle supplies the direction from keyed or current camera
 * points. The nearest-point functions choose by geometry type, keep the nearest candidate of
 * several faces, and leave the output point untouched when they return false. Only ParseFrameList
 * keeps anything between calls, a text buffer per thread.
 */
#include "base/MarloMotionMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexObject.h"
#include "COrvexViewport.h"
#include "CQvVukVariant.h"
#include "XG_BoundingBox.h"
#include "XG_Brep.h"
#include "XG_Curve.h"
#include "XG_Mesh.h"
#include "XG_PointCloud.h"
#include "XG_Surface.h"
#include "ZVKHelpers.h"
#include "ZVKNumbers.h"

namespace {

constexpr double kRadiansToDegrees = 180.0 / XG_PI;

// One unset coordinate is enough to make the whole point count as unset, so ViewportTargetPoint
// then moves on to its next source.
bool IsSetPoint(const XG_3dPoint& point) {
  return point.x != XG_UNSET_VALUE && point.y != XG_UNSET_VALUE && point.z != XG_UNSET_VALUE;
}

double TriangleArea(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c) {
  return 0.5 * XG_CrossProduct(b - a, c - a).Length();
}

// The point of the segment nearest to p; false for a segment of no length,
// which has no line to project on.
bool ClosestPointOnSegment(const XG_3dPoint& from, const XG_3dPoint& to, const XG_3dPoint& p,
                           XG_3dPoint& closest) {
  const XG_3dVector direction = to - from;
  const double lengthSquared = direction.LengthSquared();
  // Written as a negated comparison so that a NaN length is refused together with zero, before the
  // division below.
  if (!(lengthSquared > 0.0)) return false;
  // The clamp keeps the foot of the perpendicular on the segment. From (0,0,0) to (4,0,0) with p
  // at (6,1,0), the quotient is 24 / 16 = 1.5, which becomes 1 and yields the end point.
  const double t = std::clamp(XG_DotProduct(p - from, direction) / lengthSquared, 0.0, 1.0);
  closest = from + direction * t;
  return true;
}

// Keeps the candidate when it lies strictly nearer to p than the best so far.
void KeepNearer(const XG_3dPoint& candidate, const XG_3dPoint& p, bool& found, double& bestDistance,
                XG_3dPoint& best) {
  const double distance = candidate.DistanceTo(p);
  // The best distance has no meaning until found is set, so the first candidate is taken whatever
  // its distance. On a tie the earlier candidate stays.
  if (!found || distance < bestDistance) {
    found = true;
    bestDistance = distance;
    best = candidate;
  }
}

bool ClosestPointOnSurface(const XG_Surface& surface, const XG_3dPoint& p, XG_3dPoint& closest) {
  double s = 0.0;
  double t = 0.0;
  if (!surface.GetClosestPoint(p, &s, &t)) return false;
  closest = surface.PointAt(s, t);
  return true;
}

}  // namespace

void CMarloWeightedPointCollection::Add(const XG_3dPoint& point, double weight) {
  Record record;
  record.x = point.x;
  record.y = point.y;
  record.z = point.z;
  record.weight = weight;
  // The first records fill the array held in place and later ones go to m_more, so a small
  // collection does not touch the growing array.
  if (m_inlineCount < kInlineRecords) {
    m_inline[m_inlineCount++] = record;
  } else {
    m_more.Append(record);
  }
}

// Divides the weighted sum by the sum of the weights: x values 0 and 4 with weights 1 and 3 give
// 12 / 4 = 3. When every weight is negligible, or their sum is, each point counts with weight 1
// instead.
XG_3dPoint CMarloWeightedPointCollection::Value() const {
  bool allNegligible = true;
  double weightSum = 0.0;
  for (int i = 0; i < Count(); ++i) {
    if (!IsNegligibleWeight(At(i).weight)) allNegligible = false;
    weightSum += At(i).weight;
  }
  // Weights that cancel out (1 and -1) leave nothing to divide by: the points
  // then count alike, as the weighted values do.
  const bool plainMean = allNegligible || IsNegligibleWeight(weightSum);
  double x = 0.0, y = 0.0, z = 0.0, divisor = 0.0;
  for (int i = 0; i < Count(); ++i) {
    const Record& record = At(i);
    const double weight = plainMean ? 1.0 : record.weight;
    x += record.x * weight;
    y += record.y * weight;
    z += record.z * weight;
    divisor += weight;
  }
  // Only an empty collection is certain to arrive here with a zero divisor, since the plain mean
  // adds 1 per point; it yields the origin.
  if (divisor == 0.0) return XG_3dPoint(0.0, 0.0, 0.0);
  return XG_3dPoint(x / divisor, y / divisor, z / divisor);
}

// Both angles are in radians: polar is measured from the positive Z axis, azimuth from X towards
// Y. Radius 2 with both angles at a quarter turn gives (0, 2, 0) up to rounding; polar 0 gives (0,
// 0, 2) for any azimuth.
XG_3dPoint SphericalToCartesian(double radius, double polar, double azimuth) {
  return XG_3dPoint(radius * std::sin(polar) * std::cos(azimuth),
                    radius * std::sin(polar) * std::sin(azimuth), radius * std::cos(polar));
}

double DegreesToRadians(double degrees) { return degrees * XG_PI / 180.0; }

int CompareIntsAscending(const int* a, const int* b) { return ZVKIntCompare(a, b); }

bool IsEqualWithinDigits(double a, double b, int digits) {
  // The support library's test, except that a negative count is a power here
  // too (within 100 for -2), where the support library takes its default bound.
  if (digits >= 0) return ZVKDoubleEquals(a, b, digits);
  return std::fabs(a - b) < std::pow(10.0, -digits);
}

bool IsWholeTick(double tick) {
  // Truncation saturates, so a magnitude beyond the int range is no whole tick
  // and NaN is none either.
  const double magnitude = std::fabs(tick);
  // Only an excess above the truncated magnitude is tolerated, so a tick accepted here can be
  // truncated to get its integer, as ViewDirectionAngle does. Working on the magnitude treats -3.0
  // like 3.0.
  return magnitude - ZVKTruncateToInt(magnitude) <= 1e-9;
}

// Makes the matrix affine: with this row a transformed point keeps a homogeneous coordinate of 1,
// so no perspective division changes it. The upper three rows stay as they are.
void SetXformBottomRow(XG_Xform& xform) {
  xform[3][0] = 0.0;
  xform[3][1] = 0.0;
  xform[3][2] = 0.0;
  xform[3][3] = 1.0;
}

void ZeroTinyComponents(XG_3dPoint& point) {
  for (int i = 0; i < 3; ++i) {
    // The bound is absolute, not relative to the other coordinates: 5e-8 becomes 0 and 1e-6 stays.
    if (std::fabs(point[i]) < 1e-7) point[i] = 0.0;
  }
}

double DocumentAbsoluteTolerance() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // Without an active document there is no tolerance to ask for, so callers get a fixed 0.001
  // instead.
  return doc != nullptr ? doc->AbsoluteTolerance() : 0.001;
}

XG_3dPoint ViewportTargetPoint(const COrvexViewport& viewport) {
  return ViewportTargetPoint(viewport.VP());
}

// Tries the viewport's target, then its stored target, and last a point one camera direction ahead
// of the camera, so that callers always have a point to aim at.
XG_3dPoint ViewportTargetPoint(const XG_Viewport& vp) {
  if (IsSetPoint(vp.TargetPoint())) return vp.TargetPoint();
  if (IsSetPoint(vp.StoredTarget())) return vp.StoredTarget();
  return vp.CameraLocation() + vp.CameraDirection();
}

double ViewportLensLength(const XG_Viewport& viewport) {
  double lens = 35.0;
  // Set again on failure, because the call may have written to lens before it gave up.
  if (!viewport.GetCamera35mmLensLength(lens)) lens = 35.0;
  return lens;
}

// Returns the unsigned angle in degrees, from 0 to 180. The vectors need not be unit length, since
// the dot product is divided by both lengths before the arc cosine.
double AngleBetween(const XG_3dVector& u, const XG_3dVector& v) {
  if (std::fabs(u.x - v.x) < 1e-9 && std::fabs(u.y - v.y) < 1e-9 && std::fabs(u.z - v.z) < 1e-9) {
    return 0.0;
  }
  double c = XG_DotProduct(u, v);
  const XG_3dVector n = XG_CrossProduct(u, v).UnitVector();
  // A vanishing cross product means parallel, opposite or zero vectors. The two tests inside
  // settle unit vectors at once; other lengths go on to the division below.
  if (n.IsTiny(1e-6)) {
    if (std::fabs(c - 1.0) < 1e-6) return 0.0;
    if (std::fabs(c + 1.0) < 1e-6) return 180.0;
  }
  const double lengths = u.Length() * v.Length();
  // A zero vector has no direction: no angle rather than NaN.
  if (!(lengths > 0.0)) return 0.0;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
  c = std::clamp(c / lengths, -1.0, 1.0);
  if (std::fabs(c + 1.0) < 1e-6) return 180.0;
  return std::acos(c) * kRadiansToDegrees;
}

// Measures the turn from u to v as seen around the reference, so the result can pass 180. From X
// to Y around Z it is 90; around -Z the cross product points against the reference and the result
// is 360 - 90 = 270.
double SignedAngleBetween(const XG_3dVector& u, const XG_3dVector& v,
                          const XG_3dVector& reference) {
  const double angle = AngleBetween(u, v);
  const XG_3dVector n = XG_CrossProduct(u, v).UnitVector();
  const XG_3dVector r = reference.UnitVector();
  if (std::fabs(XG_DotProduct(n, r) + 1.0) < 1e-6) return 360.0 - angle;
  return angle;
}

// Builds the up vector an untwisted camera would have and measures the turn from it to the given
// one around the view direction. Looking along X, the untwisted up is Z; an up of -Y gives 90 and
// an up of Y gives 270.
double TwistAngle(const XG_3dVector& direction, const XG_3dVector& up) {
  const XG_3dVector f = direction.UnitVector();
  const double fz = XG_DotProduct(f, XG_3dVector::ZAxis);
  // Looking straight up or down, the direction is parallel to Z and their cross product would
  // vanish, so X takes over as the reference.
  const XG_3dVector reference = std::fabs(fz + 1.0) < 1e-9 || std::fabs(fz - 1.0) < 1e-9
                                    ? XG_3dVector::XAxis
                                    : XG_3dVector::ZAxis;
  const XG_3dVector right = XG_CrossProduct(f, reference).UnitVector();
  const XG_3dVector untwistedUp = XG_CrossProduct(right, f).UnitVector();
  XG_3dVector u = up.UnitVector();
  // The double cross product removes the part of up that lies along the view direction. Both
  // vectors compared then lie in the plane across f, so their cross product is parallel to f, as
  // the test in SignedAngleBetween needs.
  if (std::fabs(XG_DotProduct(u, f)) >= 1e-9) u = XG_CrossProduct(f, XG_CrossProduct(u, f));
  return SignedAngleBetween(untwistedUp, u, f);
}

double ViewDirectionAngle(const Marlo2SDK::CMarloEntity& view, const XG_Viewport& viewport,
                          const XG_3dVector& up, double tick) {
  XG_3dPoint target = ViewportTargetPoint(viewport);
  XG_3dPoint location = viewport.CameraLocation();
  // A fractional tick is not looked up among the keys; the viewport's own camera points serve
  // then.
  if (IsWholeTick(tick)) {
    // Both keyed, or neither counts: half a keyed camera is no direction.
    const int whole = static_cast<int>(std::trunc(tick));
    CQvVukVariant keyedTarget;
    CQvVukVariant keyedLocation;
    bool targetOk = false;
    bool locationOk = false;
    if (view.Parameter(Marlo2SDK::MarloPropertyIds::Target, whole, keyedTarget) &&
        view.Parameter(Marlo2SDK::MarloPropertyIds::CameraLocation, whole, keyedLocation)) {
      const XG_3dVector t = keyedTarget.AsVector3d(&targetOk);
      const XG_3dVector l = keyedLocation.AsVector3d(&locationOk);
      if (targetOk && locationOk) {
        target = XG_3dPoint(t.x, t.y, t.z);
        location = XG_3dPoint(l.x, l.y, l.z);
      }
    }
  }
  const XG_3dVector direction = target - location;
  // With target and camera at the same place there is no view direction to measure a twist around.
  if (direction.Length() < 1e-9) return 0.0;
  return TwistAngle(direction, up);
}

void StoreCameraKeyframe(Marlo2SDK::CMarloEntity& view, const XG_Viewport& viewport, int tick) {
  namespace Ids = Marlo2SDK::MarloPropertyIds;
  const XG_3dPoint target = ViewportTargetPoint(viewport);
  const XG_3dPoint& location = viewport.CameraLocation();
  const double lens = ViewportLensLength(viewport);
  view.SetParameter(Ids::CameraDirection, tick, CQvVukVariant(viewport.CameraDirection()), false);
  view.SetParameter(Ids::Target, tick, CQvVukVariant(XG_3dVector(target.x, target.y, target.z)),
                    false);
  view.SetParameter(Ids::CameraLocation, tick,
                    CQvVukVariant(XG_3dVector(location.x, location.y, location.z)), false);
  view.SetParameter(Ids::LensLength, tick, CQvVukVariant(lens), false);
  // Must come after Target and CameraLocation are set: ViewDirectionAngle reads both back at this
  // tick, and done earlier it could measure against the values of a previous key.
  view.SetParameter(Ids::CameraAngle, tick,
                    CQvVukVariant(ViewDirectionAngle(view, viewport, viewport.CameraUp(), tick)),
                    false);
}

bool PointInTriangle(const XG_3dPoint& p, const XG_3dPoint& a, const XG_3dPoint& b,
                     const XG_3dPoint& c) {
  // The three triangles that p forms with the edges add up to the whole area only when p lies
  // inside or on the border. For (0,0), (1,0), (0,1) and p at (1,1) they sum to 1.5 against 0.5,
  // so p is outside. The small margin absorbs rounding.
  const double parts = TriangleArea(p, a, b) + TriangleArea(p, b, c) + TriangleArea(p, c, a);
  return parts - TriangleArea(a, b, c) <= 1e-10;
}

bool ClosestPointOnTriangle(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c,
                            const XG_3dPoint& p, XG_3dPoint& closest) {
  // A triangle without area has no plane (and every point would pass the area
  // test): its edges alone answer.
  XG_3dPoint q = p;
  const XG_3dVector normal = XG_CrossProduct(b - a, c - a).UnitVector();
  if (!normal.IsZero()) {
    // Drops p perpendicularly onto the triangle's plane; when the foot lies inside, it is the
    // nearest point.
    q = p - normal * XG_DotProduct(p - a, normal);
    if (PointInTriangle(q, a, b, c)) {
      closest = q;
      return true;
    }
  }
  const XG_3dPoint edges[3][2] = {{a, b}, {b, c}, {c, a}};
  bool found = false;
  double bestDistance = 0.0;
  for (const auto& edge : edges) {
    XG_3dPoint onEdge;
    if (ClosestPointOnSegment(edge[0], edge[1], p, onEdge)) {
      // Measuring from the projection q ranks the edges as p would, because the offset from p to
      // the plane is the same for every point in it.
      KeepNearer(onEdge, q, found, bestDistance, closest);
    }
  }
  return found;
}

bool ClosestPointOnMesh(const XG_Mesh& mesh, const XG_3dPoint& p, XG_3dPoint& closest) {
  const int vertexCount = mesh.VertexCount();
  bool found = false;
  double bestDistance = 0.0;
  for (int i = 0; i < mesh.FaceCount(); ++i) {
    const XG_MeshFace& face = mesh.m_F[i];
    // Stored meshes come from files: a face that points outside the vertex
    // array is skipped like any other face that is no triangle or quad.
    bool inside = true;
    // All four indices are checked, even for a triangle, so the quad branch below can read the
    // fourth without a test of its own.
    for (int k = 0; k < 4; ++k) inside = inside && face.vi[k] >= 0 && face.vi[k] < vertexCount;
    if (!inside) continue;
    const XG_3dPoint a = mesh.Vertex(face.vi[0]);
    const XG_3dPoint b = mesh.Vertex(face.vi[1]);
    const XG_3dPoint c = mesh.Vertex(face.vi[2]);
    XG_3dPoint onFace;
    if (ClosestPointOnTriangle(a, b, c, p, onFace)) {
      KeepNearer(onFace, p, found, bestDistance, closest);
    }
    // A quad is treated as two triangles split along the diagonal from a to c, and the nearer of
    // their two points is kept.
    if (face.IsQuad() && ClosestPointOnTriangle(a, c, mesh.Vertex(face.vi[3]), p, onFace)) {
      KeepNearer(onFace, p, found, bestDistance, closest);
    }
  }
  return found;
}

bool ClosestPointOnBrepFaces(const XG_Brep& brep, const XG_3dPoint& p, XG_3dPoint& closest) {
  bool found = false;
  double bestDistance = 0.0;
  for (int i = 0; i < brep.FaceCount(); ++i) {
    const XG_BrepFace* face = brep.Face(i);
    const XG_Surface* surface = face != nullptr ? face->SurfaceOf() : nullptr;
    XG_3dPoint onFace;
    // Faces without a surface, or whose surface finds no point, are passed over; the result is
    // false only when no face gives one.
    if (surface != nullptr && ClosestPointOnSurface(*surface, p, onFace)) {
      KeepNearer(onFace, p, found, bestDistance, closest);
    }
  }
  return found;
}

// Tries the geometry types in turn, and the first cast that succeeds decides the answer: a failed
// search on that type returns false and does not fall back to the box centre.
bool ClosestPointOnObject(const COrvexObject* object, const XG_3dPoint& p, XG_3dPoint& closest) {
  if (object == nullptr) return false;
  const XG_Geometry* geometry = object->Geometry();
  if (const XG_Surface* surface = XG_Surface::Cast(geometry)) {
    return ClosestPointOnSurface(*surface, p, closest);
  }
  if (const XG_Curve* curve = XG_Curve::Cast(geometry)) {
    double t = 0.0;
    if (!curve->GetClosestPoint(p, &t)) return false;
    closest = curve->PointAt(t);
    return true;
  }
  if (const XG_PointCloud* cloud = XG_PointCloud::Cast(geometry)) {
    int index = -1;
    if (!cloud->GetClosestPoint(p, index) || index < 0 || index >= cloud->PointCount()) {
      return false;
    }
    closest = cloud->Points()[index];
    return true;
  }
  if (const XG_Brep* brep = XG_Brep::Cast(geometry)) {
    return ClosestPointOnBrepFaces(*brep, p, closest);
  }
  if (const XG_Mesh* mesh = XG_Mesh::Cast(geometry)) {
    return ClosestPointOnMesh(*mesh, p, closest);
  }
  // An object without geometry has an empty box, and an empty box no centre.
  const XG_BoundingBox box = object->BoundingBox();
  if (!box.IsValid()) return false;
  closest = box.Center();
  return true;
}

// Must list the same types as the casts in ClosestPointOnObject; a type added to only one of them
// would make the two disagree. It tells which branch applies, not whether the box is valid.
bool ClosestPointIsBoxCentre(const COrvexObject& object) {
  const XG_Geometry* geometry = object.Geometry();
  return XG_Surface::Cast(geometry) == nullptr && XG_Curve::Cast(geometry) == nullptr &&
         XG_PointCloud::Cast(geometry) == nullptr && XG_Brep::Cast(geometry) == nullptr &&
         XG_Mesh::Cast(geometry) == nullptr;
}

namespace {

// Reads the digits at pos; false when a number passes the int range.
bool ReadFrameNumber(const std::wstring& text, std::size_t& pos, bool& present, int& value) {
  present = false;
  std::int64_t number = 0;
  while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
    // Checking after each digit keeps the 64-bit number from overflowing: it is at most INT_MAX
    // before it is multiplied by ten.
    number = number * 10 + (text[pos] - L'0');
    if (number > INT_MAX) return false;
    present = true;
    ++pos;
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace

// Appends the listed frames in written order, duplicates included, without clearing the array:
// "1-3, 7" adds 1, 2, 3 and 7. On an error, frames of earlier items stay appended, so a caller
// must look at the result before using the array.
int ParseFrameList(const XG_wString& text, XG_SimpleArray<int>& frames) {
  // Lists are read at every evaluation of a segmented expression: the copy
  // without spaces goes into a buffer that keeps its room (the parse calls
  // nothing that parses again).
  thread_local std::wstring list;
  list.clear();
  for (int i = 0; i < text.Length(); ++i) {
    // Only the plain space is dropped; a tab stays in and is reported as a bad character.
    if (text[i] != L' ') list += text[i];
  }
  if (list.empty()) return kFrameListEmpty;
  if (list.find_first_not_of(L"0123456789,-") != std::wstring::npos) {
    return kFrameListBadCharacter;
  }
  std::int64_t appended = 0;
  std::size_t pos = 0;
  while (pos < list.size()) {
    // Commas are merely skipped, so doubled, leading or trailing ones do no harm, and a list of
    // commas alone parses to no frames.
    if (list[pos] == L',') {
      ++pos;
      continue;
    }
    bool hasFirst = false;
    int first = 0;
    if (!ReadFrameNumber(list, pos, hasFirst, first)) return kFrameListTooLarge;
    // A single number is a range of one frame, so the code below serves both forms.
    int last = first;
    if (pos < list.size() && list[pos] == L'-') {
      if (!hasFirst) return kFrameListNoRangeStart;
      ++pos;
      bool hasLast = false;
      if (!ReadFrameNumber(list, pos, hasLast, last)) return kFrameListTooLarge;
      if (!hasLast) return kFrameListNoRangeEnd;
      if (last < first) return kFrameListRangeReversed;
    }
    if (!hasFirst) return kFrameListNoRangeStart;
    // Checked before anything of the item is appended, so a list from a file
    // cannot make the array grow without bound.
    const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
    if (appended + count > kMaxFrameListFrames) return kFrameListTooLarge;
    // The 64-bit counter lets a range end at INT_MAX without overflowing on the last increment.
    for (std::int64_t frame = first; frame <= last; ++frame) {
      if (!frames.Append(static_cast<int>(frame))) return kFrameListTooLarge;
    }
    appended += count;
    // Whatever follows an item other than a comma starts with "-", a range
    // without a first number ("1-2-3").
    if (pos < list.size() && list[pos] != L',') return kFrameListNoRangeStart;
  }
  return kFrameListParsed;
}
