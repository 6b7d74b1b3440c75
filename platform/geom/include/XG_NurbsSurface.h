#pragma once

// A non-uniform rational B-spline surface: a grid of CVCount(0) x CVCount(1)
// control vertices, each CVSize() doubles (homogeneous (x*w, y*w, z*w, w) when
// rational), and one knot vector per direction with Order(dir) + CVCount(dir) - 2
// knots (as for XG_NurbsCurve).

#include <vector>

#include <win32/OrvexExport.h>

#include "XG_4dPoint.h"
#include "XG_Surface.h"

class ORVEX_EXPORT XG_NurbsSurface : public XG_Surface {
  XG_OBJECT_DECLARE(XG_NurbsSurface);

 public:
  XG_NurbsSurface() = default;
  // See Create; a failed create leaves an empty surface.
  XG_NurbsSurface(int dimension, bool is_rational, int order0, int order1, int cv_count0,
                  int cv_count1);
  XG_NurbsSurface(const XG_NurbsSurface&) = default;
  XG_NurbsSurface& operator=(const XG_NurbsSurface&) = default;
  ~XG_NurbsSurface() override = default;

  // Dimension 2 or 3, orders >= 2, counts >= orders. Vertices start at the origin
  // (weight 1) and knots at 0.
  bool Create(int dimension, bool is_rational, int order0, int order1, int cv_count0,
              int cv_count1);
  void Destroy();

  // XG_Object / XG_Geometry
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

  // XG_Surface
  XG_Interval Domain(int dir) const override;
  int Dimension() const override { return m_dim; }
  bool GetSpanVector(int dir, XG_SimpleArray<double>& span_parameters) const override;
  bool Evaluate(double s, double t, int der_count, int stride, double* v) const override;
  int GetNurbForm(XG_NurbsSurface& nurbs) const override;

  bool IsRational() const { return m_is_rat; }
  int Order(int dir) const { return (dir == 0 || dir == 1) ? m_order[dir] : 0; }
  int Degree(int dir) const { return Order(dir) - 1; }
  int CVCount(int dir) const { return (dir == 0 || dir == 1) ? m_cv_count[dir] : 0; }
  // All control vertices.
  int CVCount() const { return m_cv_count[0] * m_cv_count[1]; }
  int CVSize() const { return m_dim + (m_is_rat ? 1 : 0); }
  int KnotCount(int dir) const;

  // Null outside the grid.
  double* CV(int i, int j);
  const double* CV(int i, int j) const;
  bool GetCV(int i, int j, XG_3dPoint& point) const;
  bool GetCV(int i, int j, XG_4dPoint& point) const;
  // A rational surface keeps the vertex's weight.
  bool SetCV(int i, int j, const XG_3dPoint& point);
  // A non-rational surface fails for a weight other than 1.
  bool SetCV(int i, int j, const XG_4dPoint& point);
  double Weight(int i, int j) const;
  bool MakeRational();

  double Knot(int dir, int i) const;
  bool SetKnot(int dir, int i, double value);
  bool MakeClampedUniformKnotVector(int dir, double t0 = 0.0, double t1 = 1.0);

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  int m_dim = 0;
  bool m_is_rat = false;
  int m_order[2] = {0, 0};
  int m_cv_count[2] = {0, 0};
  std::vector<double> m_cv;  // vertex (i, j) at (i * CVCount(1) + j) * CVSize()
  std::vector<double> m_knot[2];
};
