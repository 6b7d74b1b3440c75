/*
 * Checks NURBS surfaces, and the breps that hold them, against two shapes with known equations: a
 * paraboloid patch and a rational quarter cylinder. Evaluation comes first, since the
 * closest-point, transform and brep tests all judge their results through PointAt. The brep tests
 * then follow faces through creation, adding, copying and reading from an archive, checking that
 * indices stay put and that each copy has surfaces of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "XG_BinaryMemoryArchive.h"
#include "XG_Brep.h"
#include "XG_NurbsSurface.h"
#include "XG_TestSurfaces.h"
#include "XG_Xform.h"

namespace {

void ExpectNear(const XG_3dVector& a, const XG_3dVector& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A quarter of the cylinder x^2 + y^2 = r^2 (x, y >= 0) from z = 0 to z = h:
// rational quadratic around, linear along.
XG_NurbsSurface QuarterCylinder(double r, double h) {
  XG_NurbsSurface s(3, true, 3, 2, 3, 2);
  // The cosine of 45 degrees, half the arc's angle. With this weight on the middle control point
  // the quadratic is an exact circular arc; with weight 1 it would be a parabola.
  const double w = std::sqrt(0.5);
  const XG_3dPoint ring[3] = {{r, 0, 0}, {r, r, 0}, {0, r, 0}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double wi = i == 1 ? w : 1.0;
      const XG_3dPoint p = ring[i] + XG_3dVector(0, 0, j * h);
      // Control points are stored with their coordinates already multiplied by the weight. For r =
      // 2 the middle point (2, 2, 0) is stored as about (1.414, 1.414, 0, 0.707).
      s.SetCV(i, j, XG_4dPoint(p.x * wi, p.y * wi, p.z * wi, wi));
    }
  }
  // Both directions need knots before the surface can be evaluated; here each parameter runs from
  // 0 to 1.
  s.MakeClampedUniformKnotVector(0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}

TEST(XG_NurbsSurface, EvaluatesThePointAndItsPartialDerivatives) {
  const XG_NurbsSurface s = Paraboloid();
  ASSERT_TRUE(s.IsValid());
  const double params[][2] = {{0, 0}, {0.5, 0.5}, {0.25, 0.9}, {1, 0.3}, {1, 1}};
  for (const auto& uv : params) {
    SCOPED_TRACE(uv[0] * 10 + uv[1]);
    const double x = 2 * uv[0] - 1, y = 2 * uv[1] - 1;
    // Derivatives up to order two make six vectors of three numbers, packed with a stride of 3.
    double v[18];
    ASSERT_TRUE(s.Evaluate(uv[0], uv[1], 2, 3, v));
    // S, Su, Sv, Suu, Suv, Svv
    const XG_3dVector expected[6] = {
        {x, y, x * x + y * y}, {2, 0, 4 * x}, {0, 2, 4 * y}, {0, 0, 8}, {0, 0, 0}, {0, 0, 8}};
    // The expected values follow from the chain rule with dx/du = 2: z = x^2 gives 2x * 2 = 4x,
    // then 8. At u = 0.25, x is -0.5 and the z part of Su is -2.
    for (int k = 0; k < 6; ++k)
      ExpectNear({v[3 * k], v[3 * k + 1], v[3 * k + 2]}, expected[k], 1e-13);
  }

  const XG_NurbsSurface cylinder = QuarterCylinder(2.0, 3.0);
  ASSERT_TRUE(cylinder.IsValid());
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 4; ++j) {
      const XG_3dPoint p = cylinder.PointAt(i / 20.0, j / 4.0);
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
      // The height 3 is split into four steps of 0.75.
      EXPECT_NEAR(p.z, 0.75 * j, 1e-12);
      // The normal points away from the axis.
      const XG_3dVector n = cylinder.NormalAt(i / 20.0, j / 4.0);
      // Dividing by the radius 2 makes (x, y, 0) a unit vector, so the product has size 1 only
      // when the normal lies along the radius.
      EXPECT_NEAR(std::fabs(XG_DotProduct(n, XG_3dVector(p.x, p.y, 0) / 2.0)), 1.0, 1e-12);
    }
  }
}

TEST(XG_NurbsSurface, ClosestPoints) {
  const XG_NurbsSurface cylinder = QuarterCylinder(2.0, 3.0);
  const XG_NurbsSurface paraboloid = Paraboloid();
  struct Case {
    const char* what;
    const XG_NurbsSurface* surface;
    XG_3dPoint point;
    XG_3dPoint expected;
  };
  // Direction of the point (5, 1) seen from the axis. The nearest point of the cylinder lies at
  // this angle, with z = 10 cut back to the top edge at 3.
  const double a = std::atan2(1.0, 5.0);
  const Case cases[] = {
      {"cylinder, outside", &cylinder, {3, 3, 1.5}, {std::sqrt(2.0), std::sqrt(2.0), 1.5}},
      {"cylinder, inside", &cylinder, {0.5, 0.5, 2}, {std::sqrt(2.0), std::sqrt(2.0), 2}},
      {"cylinder, above its top", &cylinder, {5, 1, 10}, {2 * std::cos(a), 2 * std::sin(a), 3}},
      {"paraboloid, below the vertex", &paraboloid, {0, 0, -1}, {0, 0, 0}},
      {"paraboloid, beyond a corner", &paraboloid, {3, 3, 2}, {1, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double s = -1, t = -1;
    ASSERT_TRUE(k.surface->GetClosestPoint(k.point, &s, &t));
    // The points are compared rather than the parameters, so the table needs no parameter values.
    EXPECT_LT(k.surface->PointAt(s, t).DistanceTo(k.expected), 1e-8);
  }
  // Off the axes: no dense sample is nearer.
  const XG_3dPoint p(0.3, -0.7, 1.4);
  double s = 0, t = 0;
  ASSERT_TRUE(paraboloid.GetClosestPoint(p, &s, &t));
  const double d = paraboloid.PointAt(s, t).DistanceTo(p);
  // A grid of 201 by 201 samples checks that the minimum is global and not just a local one. The
  // small margin allows for rounding, and ASSERT stops at the first nearer sample.
  for (int i = 0; i <= 200; ++i) {
    for (int j = 0; j <= 200; ++j)
      ASSERT_GE(paraboloid.PointAt(i / 200.0, j / 200.0).DistanceTo(p), d - 1e-12);
  }
  // The last argument limits the search distance. The point is about 14.1 from the axis, so 12.1
  // from the surface, far beyond 1.0.
  EXPECT_FALSE(cylinder.GetClosestPoint(XG_3dPoint(10, 10, 1), &s, &t, 1.0));
}

TEST(XG_NurbsSurface, ValidityDuplicateAndTransform) {
  XG_NurbsSurface bad = Paraboloid();
  bad.SetKnot(1, 1, -1.0);  // decreasing in t
  EXPECT_FALSE(bad.IsValid());
  XG_NurbsSurface zero_weight = QuarterCylinder(1, 1);
  // Entry 3 is the weight. Evaluation divides by the blended weights, so a zero one makes the
  // surface invalid.
  zero_weight.CV(1, 1)[3] = 0.0;
  EXPECT_FALSE(zero_weight.IsValid());
  XG_NurbsSurface empty;
  EXPECT_FALSE(empty.IsValid());
  // Order 3 needs at least three control points, and the first direction has only two.
  EXPECT_FALSE(empty.Create(3, false, 3, 2, 2, 2));

  const XG_NurbsSurface cylinder = QuarterCylinder(2.0, 3.0);
  XG_Xform xform;
  // The axis is oblique and misses the origin, so the test covers both the turn and the shift in
  // the matrix.
  xform.Rotation(0.4, XG_3dVector(1, 0, 1), XG_3dPoint(1, 1, 1));
  std::unique_ptr<XG_NurbsSurface> moved(cylinder.Duplicate());
  ASSERT_NE(moved, nullptr);
  ASSERT_TRUE(moved->Transform(xform));
  // Steps of 0.25 and 0.5 are exact in binary, so both loops do reach the far edge at 1.0.
  for (double u = 0; u <= 1.0; u += 0.25) {
    for (double v = 0; v <= 1.0; v += 0.5)
      EXPECT_LT(moved->PointAt(u, v).DistanceTo(xform * cylinder.PointAt(u, v)), 1e-12);
  }
}

TEST(XG_Brep, FromOneSurfaceAndWithTwoFaces) {
  const XG_NurbsSurface cylinder = QuarterCylinder(2.0, 3.0);
  XG_Brep brep;
  EXPECT_FALSE(brep.IsValid());
  ASSERT_TRUE(brep.Create(cylinder));
  ASSERT_TRUE(brep.IsValid());
  EXPECT_EQ(brep.ObjectType(), XG_PolysurfaceObject);
  EXPECT_EQ(brep.FaceCount(), 1);
  EXPECT_TRUE(brep.IsSurface());
  ASSERT_NE(brep.Face(0), nullptr);
  EXPECT_EQ(brep.Face(1), nullptr);
  // The caller owns the returned surface.
  std::unique_ptr<XG_NurbsSurface> face_nurbs(brep.Face(0)->NurbsSurface());
  ASSERT_NE(face_nurbs, nullptr);
  EXPECT_EQ(face_nurbs->CVCount(0), 3);
  EXPECT_LT(face_nurbs->PointAt(0.3, 0.6).DistanceTo(cylinder.PointAt(0.3, 0.6)), 1e-15);

  // A second face further out: the closest point moves to whichever is nearer.
  XG_Xform shift;
  shift.Translation(10, 0, 0);
  XG_NurbsSurface other = Paraboloid();
  other.Transform(shift);
  // AddFace returns the new face's index.
  ASSERT_EQ(brep.AddFace(other), 1);
  EXPECT_FALSE(brep.IsSurface());
  XG_3dPoint closest;
  int face = -1;
  double s = 0, t = 0;
  // The point is about 2.2 from the cylinder, while the shifted paraboloid starts at x = 9, at
  // least 6 away.
  ASSERT_TRUE(brep.GetClosestPoint(XG_3dPoint(3, 3, 1.5), &closest, &face, &s, &t));
  EXPECT_EQ(face, 0);
  EXPECT_LT(closest.DistanceTo(XG_3dPoint(std::sqrt(2.0), std::sqrt(2.0), 1.5)), 1e-8);
  ASSERT_TRUE(brep.GetClosestPoint(XG_3dPoint(10, 0, -1), &closest, &face, &s, &t));
  EXPECT_EQ(face, 1);
  EXPECT_LT(closest.DistanceTo(XG_3dPoint(10, 0, 0)), 1e-8);

  // Copies own their surfaces.
  std::unique_ptr<XG_Brep> copy(brep.Duplicate());
  // Both faces of the copy move by 10 in x. The original's corner must stay at (2, 0, 0), which
  // fails if the two breps share a surface.
  ASSERT_TRUE(copy->Transform(shift));
  EXPECT_EQ(copy->FaceCount(), 2);
  EXPECT_LT(copy->Face(0)->SurfaceOf()->PointAt(0, 0).DistanceTo(XG_3dPoint(12, 0, 0)), 1e-12);
  EXPECT_LT(brep.Face(0)->SurfaceOf()->PointAt(0, 0).DistanceTo(XG_3dPoint(2, 0, 0)), 1e-12);

  XG_NurbsSurface bad = Paraboloid();
  bad.SetKnot(0, 0, 5.0);
  // The brep still holds two faces here. A refused Create must leave it empty, not with its old
  // content.
  EXPECT_FALSE(brep.Create(bad));
  EXPECT_EQ(brep.FaceCount(), 0);
}

// A brep from a model file may carry a face whose surface is not valid. Its
// copies must keep that face: dropping it would turn a two-face polysurface
// into a single-face one and shift the face indices.
TEST(XG_Brep, CopiesKeepFacesWhoseSurfaceIsNotValid) {
  XG_NurbsSurface bad = Paraboloid();
  bad.SetKnot(0, 0, 5.0);
  ASSERT_FALSE(bad.IsValid());
  XG_BinaryMemoryArchive out(XG_ArchiveWrite);
  // Create refuses an invalid surface, so the record is written by hand and read back. The second
  // integer is the number of faces, followed by the surfaces in face order.
  ASSERT_TRUE(out.WriteInt(1) && out.WriteInt(2) && out.WriteObject(bad) &&
              out.WriteObject(QuarterCylinder(2.0, 3.0)));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_Brep brep;
  ASSERT_TRUE(brep.Read(in));
  ASSERT_EQ(brep.FaceCount(), 2);
  ASSERT_FALSE(brep.IsValid());

  std::unique_ptr<XG_Brep> duplicate(brep.Duplicate());
  // Duplicate and assignment are both checked, since either could lose the face.
  XG_Brep assigned;
  assigned = brep;
  for (const XG_Brep* copy :
       {static_cast<const XG_Brep*>(duplicate.get()), &std::as_const(assigned)}) {
    // ASSERT leaves the test before Face(1) is used on a copy that lost a face.
    ASSERT_EQ(copy->FaceCount(), 2);
    EXPECT_FALSE(copy->IsSurface());
    EXPECT_FALSE(copy->IsValid());
    EXPECT_EQ(copy->Face(1)->m_face_index, 1);
    EXPECT_NE(copy->Face(0)->SurfaceOf(), brep.Face(0)->SurfaceOf());
    // The cylinder starts at (2, 0, 0), so this shows that it is still the second face.
    EXPECT_LT(copy->Face(1)->SurfaceOf()->PointAt(0, 0).DistanceTo(XG_3dPoint(2, 0, 0)), 1e-12);
  }
}

}  // namespace
