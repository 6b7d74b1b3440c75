#pragma once

// The base of the toolkit's surfaces: a map from a rectangle of parameters
// (s, t) into space. Derived classes supply the evaluation; points, normals and
// closest points are computed here from it.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Geometry.h"
#include "XG_Interval.h"
#include "XG_SimpleArray.h"

class XG_NurbsSurface;

class ORVEX_EXPORT XG_Surface : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Surface);

 public:
  XG_Surface() = default;
  XG_Surface(const XG_Surface&) = default;
  XG_Surface& operator=(const XG_Surface&) = default;
  ~XG_Surface() override = default;

  XG_ObjectType ObjectType() const override { return XG_SurfaceObject; }

  // dir 0 is s, 1 is t.
  virtual XG_Interval Domain(int dir) const = 0;
  virtual int Dimension() const = 0;
  // The parameters of dir where the surface may lose smoothness, ends included.
  virtual bool GetSpanVector(int dir, XG_SimpleArray<double>& span_parameters) const;

  // The point and its partial derivatives up to der_count: rows (stride doubles
  // apart) S, Ss, St, Sss, Sst, Stt, ... (by total order, then s before t).
  virtual bool Evaluate(double s, double t, int der_count, int stride, double* v) const = 0;

  XG_3dPoint PointAt(double s, double t) const;
  // Unit normal Ss x St; the zero vector where the surface is degenerate.
  XG_3dVector NormalAt(double s, double t) const;
  bool Ev1Der(double s, double t, XG_3dPoint& point, XG_3dVector& ds, XG_3dVector& dt) const;

  // The parameters of the surface point nearest to the point. With a positive
  // maximum_distance, false when no surface point lies that close.
  bool GetClosestPoint(const XG_3dPoint& point, double* s, double* t,
                       double maximum_distance = 0.0) const;

  // The NURBS form with the same domain; 0 on failure, 1 when exact.
  virtual int GetNurbForm(XG_NurbsSurface& nurbs) const = 0;
  // A new NURBS form (the caller deletes it), or null.
  XG_NurbsSurface* NurbsSurface() const;
};
