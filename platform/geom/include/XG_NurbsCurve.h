#pragma once

// A non-uniform rational B-spline curve.
//
// Control vertices: CVCount() of them, each CVSize() doubles: the coordinates,
// then for a rational curve the weight. A rational curve keeps its vertices in
// homogeneous form (x*w, y*w, z*w, w).
//
// Knots: Order() + CVCount() - 2 of them, non-decreasing. The two outermost
// knots of the textbook form never change an evaluation and are not stored;
// the domain is [Knot(Order() - 2), Knot(CVCount() - 1)].

#include <vector>

#include <win32/OrvexExport.h>

#include "XG_4dPoint.h"
#include "XG_Curve.h"

class ORVEX_EXPORT XG_NurbsCurve : public XG_Curve {
  XG_OBJECT_DECLARE(XG_NurbsCurve);

 public:
  XG_NurbsCurve() = default;
  // See Create; a failed create leaves an empty curve.
  XG_NurbsCurve(int dimension, bool is_rational, int order, int cv_count);
  XG_NurbsCurve(const XG_NurbsCurve&) = default;
  XG_NurbsCurve& operator=(const XG_NurbsCurve&) = default;
  ~XG_NurbsCurve() override = default;

  // Sizes the curve: dimension 2 or 3, order >= 2, cv_count >= order. Control
  // vertices start at the origin (weight 1) and knots at 0; the caller sets both.
  bool Create(int dimension, bool is_rational, int order, int cv_count);
  // Back to the empty curve.
  void Destroy();

  // XG_Object / XG_Geometry
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

  // XG_Curve
  XG_Interval Domain() const override;
  int Dimension() const override { return m_dim; }
  bool GetSpanVector(XG_SimpleArray<double>& span_parameters) const override;
  bool Evaluate(double t, int der_count, int stride, double* v, int side = 0) const override;
  bool Trim(const XG_Interval& sub_domain) override;
  bool Reverse() override;
  int GetNurbForm(XG_NurbsCurve& nurbs) const override;

  bool IsRational() const { return m_is_rat; }
  int Order() const { return m_order; }
  int Degree() const { return m_order - 1; }
  int CVCount() const { return m_cv_count; }
  // Doubles per control vertex: the dimension, plus one for a rational curve.
  int CVSize() const { return m_dim + (m_is_rat ? 1 : 0); }
  int KnotCount() const { return m_order > 0 ? m_order + m_cv_count - 2 : 0; }

  // The stored doubles of vertex i (homogeneous for a rational curve); null
  // outside 0 .. CVCount() - 1.
  double* CV(int i);
  const double* CV(int i) const;
  // Euclidean form (z 0 for a 2-D curve).
  bool GetCV(int i, XG_3dPoint& point) const;
  // Homogeneous form (weight 1 for a non-rational curve).
  bool GetCV(int i, XG_4dPoint& point) const;
  // A Euclidean point; a rational curve keeps the vertex's weight.
  bool SetCV(int i, const XG_3dPoint& point);
  // A homogeneous point; a non-rational curve takes its Euclidean point and fails
  // for a weight other than 1.
  bool SetCV(int i, const XG_4dPoint& point);
  double Weight(int i) const;
  // Keeps the Euclidean point; makes the curve rational when the weight is not 1.
  bool SetWeight(int i, double weight);
  bool MakeRational();
  // False when the weights are not all equal.
  bool MakeNonRational();

  double Knot(int i) const;
  bool SetKnot(int i, double value);
  const double* Knots() const { return m_knot.data(); }
  // Clamped uniform knots over [t0, t1].
  bool MakeClampedUniformKnotVector(double t0 = 0.0, double t1 = 1.0);

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  int m_dim = 0;
  bool m_is_rat = false;
  int m_order = 0;
  int m_cv_count = 0;
  std::vector<double> m_cv;
  std::vector<double> m_knot;
};
