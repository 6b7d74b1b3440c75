#pragma once

// Small maths shared by the motion solver, camera evaluation, inverse
// kinematics and the keyframe code: weighted means, angles between vectors,
// closest points on geometry, tick tests and frame lists. Tolerances and
// fall-backs are part of each function's contract.

#include <windows.h>

#include <cmath>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_SimpleArray.h"
#include "XG_Xform.h"
#include "XG_wString.h"

class COrvexObject;
class COrvexViewport;
class XG_Brep;
class XG_Mesh;
class XG_Viewport;
namespace Marlo2SDK {
class CMarloEntity;
}

// A weight, or a sum of weights, within 1e-8 of 0: the weighted means treat it
// as none, since dividing by it would blow rounding noise up into the result.
inline bool IsNegligibleWeight(double weight) { return std::fabs(weight) < 1e-8; }

// A weighted mean of values. When the weights sum to within 1e-8 of 0 (all 0,
// or weights that cancel, such as 1 and -1 or 0.1, 0.2 and -0.3), each value
// counts with weight 1: the plain mean. Ask for the value only when the list
// holds a pair.
template <class T>
class CMarloWeightedValue {
 public:
  void Add(const T& value, double weight) {
    Pair pair;
    pair.value = value;
    pair.weight = weight;
    if (m_inlineCount < kInlinePairs) {
      m_inline[m_inlineCount++] = pair;
    } else {
      m_more.Append(pair);
    }
  }
  int Count() const { return m_inlineCount + m_more.Count(); }
  T Value() const {
    double weightSum = 0.0;
    for (int i = 0; i < Count(); ++i) weightSum += At(i).weight;
    const bool plainMean = IsNegligibleWeight(weightSum);
    T sum = T();
    double divisor = 0.0;
    for (int i = 0; i < Count(); ++i) {
      const Pair& pair = At(i);
      const double weight = plainMean ? 1.0 : pair.weight;
      sum += pair.value * weight;
      divisor += weight;
    }
    return divisor == 0.0 ? sum : sum / divisor;
  }

 private:
  struct Pair {
    T value;
    double weight;
  };
  // The motion solver blends a few values per component at every
  // evaluation: those stay off the heap.
  static constexpr int kInlinePairs = 4;
  const Pair& At(int i) const { return i < kInlinePairs ? m_inline[i] : m_more[i - kInlinePairs]; }
  Pair m_inline[kInlinePairs] = {};
  int m_inlineCount = 0;
  XG_SimpleArray<Pair> m_more;
};

// A weighted mean of points. When every weight, or the weights' sum, is
// within 1e-8 of 0, each point counts with weight 1: the plain mean. The
// origin for an empty collection.
class CMarloWeightedPointCollection {
 public:
  void Add(const XG_3dPoint& point, double weight);
  int Count() const { return m_inlineCount + m_more.Count(); }
  XG_3dPoint Value() const;

 private:
  struct Record {
    double x, y, z, weight;
  };
  // An orientation blends a few headings at every evaluation: those stay off
  // the heap.
  static constexpr int kInlineRecords = 4;
  const Record& At(int i) const {
    return i < kInlineRecords ? m_inline[i] : m_more[i - kInlineRecords];
  }
  Record m_inline[kInlineRecords] = {};
  int m_inlineCount = 0;
  XG_SimpleArray<Record> m_more;
};

// (r sin p cos a, r sin p sin a, r cos p).
XG_3dPoint SphericalToCartesian(double radius, double polar, double azimuth);
double DegreesToRadians(double degrees);
// 1, -1 or 0 as *a is above, below or equal to *b (a sort callback of tick
// lists).
int CompareIntsAscending(const int* a, const int* b);
// |a - b| < 10^-digits.
bool IsEqualWithinDigits(double a, double b, int digits);
// |x| - trunc(|x|) <= 1e-9: one-sided, so 10.0000000005 is whole and
// 9.9999999995 is not.
bool IsWholeTick(double tick);
// The last row becomes 0, 0, 0, 1; the other twelve entries stay.
void SetXformBottomRow(XG_Xform& xform);
// Every coordinate below 1e-7 in size becomes 0.
void ZeroTinyComponents(XG_3dPoint& point);
// The active document's absolute tolerance; 0.001 without a document.
double DocumentAbsoluteTolerance();
// The viewport's target point; when unset, the target its toolkit record
// stores; when that is unset too, the camera location plus its direction.
XG_3dPoint ViewportTargetPoint(const COrvexViewport& viewport);
// The same for a toolkit viewport (a copy, or a named view's).
XG_3dPoint ViewportTargetPoint(const XG_Viewport& viewport);

// The viewport's 35 mm lens length; 35 for a viewport that has none (a
// parallel one).
double ViewportLensLength(const XG_Viewport& viewport);

// The angle between two vectors in degrees, 0 to 180.
double AngleBetween(const XG_3dVector& u, const XG_3dVector& v);
// The same angle under the name the keyframe and expression code use.
inline double VectorAngleDegrees(const XG_3dVector& u, const XG_3dVector& v) {
  return AngleBetween(u, v);
}
// 0 to 360: the angle, or 360 minus it when u x v points against the
// reference.
double SignedAngleBetween(const XG_3dVector& u, const XG_3dVector& v, const XG_3dVector& reference);
// The twist of a camera looking along the direction with the up vector, in
// degrees.
double TwistAngle(const XG_3dVector& direction, const XG_3dVector& up);
// The twist of a view's camera at a tick, in degrees, about the direction
// from the view's keyed camera location to its keyed target at a whole tick;
// from the viewport's camera and target (ViewportTargetPoint) when either is
// not keyed there, and at a fraction of a tick. 0 when they lie within 1e-9
// of each other.
double ViewDirectionAngle(const Marlo2SDK::CMarloEntity& view, const XG_Viewport& viewport,
                          const XG_3dVector& up, double tick);
// Keys the viewport's camera into the view's keyframe at the tick: camera
// direction, target (ViewportTargetPoint), camera location, 35 mm lens length
// (35 for a viewport that has none, a parallel one) and the twist
// (ViewDirectionAngle with the camera's up).
void StoreCameraKeyframe(Marlo2SDK::CMarloEntity& view, const XG_Viewport& viewport, int tick);

bool PointInTriangle(const XG_3dPoint& p, const XG_3dPoint& a, const XG_3dPoint& b,
                     const XG_3dPoint& c);
bool ClosestPointOnTriangle(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c,
                            const XG_3dPoint& p, XG_3dPoint& closest);
bool ClosestPointOnMesh(const XG_Mesh& mesh, const XG_3dPoint& p, XG_3dPoint& closest);
bool ClosestPointOnBrepFaces(const XG_Brep& brep, const XG_3dPoint& p, XG_3dPoint& closest);
// By the object's geometry; the centre of its bounding box for geometry
// without a closest-point rule. False for no object.
bool ClosestPointOnObject(const COrvexObject* object, const XG_3dPoint& p, XG_3dPoint& closest);
// Whether ClosestPointOnObject answers the centre of the object's box,
// whatever the point: its geometry has no closest-point rule.
bool ClosestPointIsBoxCentre(const COrvexObject& object);

// Results of ParseFrameList.
enum MarloFrameListResult {
  kFrameListEmpty = 1,
  kFrameListBadCharacter = 2,
  kFrameListNoRangeStart = 3,
  kFrameListNoRangeEnd = 4,
  kFrameListRangeReversed = 5,
  kFrameListParsed = 6,
  // A number beyond the int range, or more frames than kMaxFrameListFrames.
  kFrameListTooLarge = 7,
};
// Stored frame lists come from files, so one call appends at most this many
// frames.
constexpr int kMaxFrameListFrames = 1000000;
// Appends the frames of a list such as "1-5,8,10-12" in the order written
// (duplicates kept, spaces ignored, empty items skipped). Frames appended
// before an error stay in the array.
int ParseFrameList(const XG_wString& text, XG_SimpleArray<int>& frames);
