#pragma once

// The base of the toolkit's curves: a map from an increasing parameter
// interval (the domain) into 2-D or 3-D space. Derived classes supply the
// evaluation; lengths, arc-length parameters, closest points and tangents are
// computed here from it.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Geometry.h"
#include "XG_Interval.h"
#include "XG_SimpleArray.h"

class XG_NurbsCurve;

class ORVEX_EXPORT XG_Curve : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Curve);

 public:
  XG_Curve() = default;
  XG_Curve(const XG_Curve&) = default;
  XG_Curve& operator=(const XG_Curve&) = default;
  ~XG_Curve() override = default;

  XG_ObjectType ObjectType() const override { return XG_CurveObject; }

  virtual XG_Interval Domain() const = 0;
  // 2 or 3.
  virtual int Dimension() const = 0;
  // The parameters where the curve may lose smoothness (the domain ends included),
  // increasing. Lengths and frames are computed span by span.
  virtual bool GetSpanVector(XG_SimpleArray<double>& span_parameters) const;
  // Start and end meet (and the curve is not a single point).
  virtual bool IsClosed() const;

  // The point and der_count derivatives at t: row k (stride doubles apart, Dimension()
  // used) holds the k-th derivative. side < 0 takes derivatives from the left at a
  // parameter where the curve is not smooth. False for a parameter that is not a number
  // or a curve that cannot be evaluated.
  virtual bool Evaluate(double t, int der_count, int stride, double* v, int side = 0) const = 0;

  XG_3dPoint PointAt(double t) const;
  XG_3dPoint PointAtStart() const { return PointAt(Domain()[0]); }
  XG_3dPoint PointAtEnd() const { return PointAt(Domain()[1]); }
  // First derivative.
  XG_3dVector DerivativeAt(double t) const;
  // Unit tangent; where the first derivative vanishes, the direction of the second.
  // The zero vector when neither gives a direction.
  XG_3dVector TangentAt(double t) const;
  bool Ev1Der(double t, XG_3dPoint& point, XG_3dVector& d1, int side = 0) const;
  bool Ev2Der(double t, XG_3dPoint& point, XG_3dVector& d1, XG_3dVector& d2, int side = 0) const;

  // The parameter of the curve point nearest to the point. With a positive
  // maximum_distance, false when no curve point lies that close.
  bool GetClosestPoint(const XG_3dPoint& point, double* t, double maximum_distance = 0.0) const;

  // Arc length over the domain; the result is within fractional_tolerance of the
  // true length.
  bool GetLength(double* length, double fractional_tolerance = 1.0e-8) const;
  // The parameter t at which the length from the domain start is s times the whole
  // length (0 <= s <= 1), found within fractional_tolerance of the length.
  bool GetNormalizedArcLengthPoint(double s, double* t, double fractional_tolerance = 1.0e-8) const;

  // Keeps the part over the sub-interval (increasing, inside the domain); the
  // parameters of the kept part do not change. A trimmed copy is Duplicate + Trim.
  virtual bool Trim(const XG_Interval& sub_domain) = 0;
  // Reverses the direction; the domain becomes [-t1, -t0].
  virtual bool Reverse() = 0;

  // The NURBS form with the same domain; 0 on failure, 1 when exact.
  virtual int GetNurbForm(XG_NurbsCurve& nurbs) const = 0;
  // A new NURBS form (the caller deletes it), or null.
  XG_NurbsCurve* NurbsCurve() const;

 protected:
  // Fills an evaluation result for a straight piece through p with derivative
  // d: the point, then d, then zeros for the higher derivatives.
  static void StoreLinearEvaluation(const XG_3dPoint& p, const XG_3dVector& d, int der_count,
                                    int stride, double* v);
};
