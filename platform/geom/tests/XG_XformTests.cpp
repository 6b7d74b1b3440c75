/*
 * Checks the transform class through its algebra and through images worked out by hand, so the
 * expected values do not depend on the code under test. The builders in the unnamed namespace give
 * transforms of growing generality, from a rigid motion to a projective map, and the inversion
 * tests run over them. The comparison helpers work entry by entry with an absolute tolerance, and
 * the rotation tests share one check of the matrix itself. Refused input is tested for its answer
 * and for what the transform holds afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "XG_Plane.h"
#include "XG_Xform.h"

namespace {

void ExpectNear(const XG_Xform& a, const XG_Xform& b, double tolerance) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << i << "," << j;
  }
}

void ExpectNear(const XG_3dPoint& a, const XG_3dPoint& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const XG_3dVector& a, const XG_3dVector& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Orthonormal with determinant +1.
void ExpectRotation(const XG_Xform& r) {
  // A turn about a center off the origin carries a translation, which is cleared here because only
  // the linear part is orthonormal. The bottom row stays, so a matrix that is not affine fails the
  // product below.
  XG_Xform linear = r;
  linear[0][3] = linear[1][3] = linear[2][3] = 0.0;
  XG_Xform transposed = linear;
  transposed.Transpose();
  ExpectNear(transposed * linear, XG_Xform::IdentityTransformation, 1e-14);
  // The product test above also accepts a mirror, whose determinant is -1; this line rules it out.
  EXPECT_NEAR(linear.Determinant(), 1.0, 1e-14);
}

XG_Xform Rigid() {
  XG_Xform r, t;
  r.Rotation(0.7, XG_3dVector(1, 2, 3), XG_3dPoint(4, -5, 6));
  t.Translation(1, -2, 3);
  return t * r;
}

// Uneven factors with one mirror: the linear determinant is 0.01 * 25 * -3.5 = -0.875, so
// inversion must cope with a negative one.
XG_Xform Scaled() {
  XG_Xform s;
  s.Scale(XG_3dPoint(1, 2, 3), 0.01, 25.0, -3.5);
  return s * Rigid();
}

XG_Xform Sheared() {
  const double m[4][4] = {{1, 0.8, -0.3, 5}, {0, 1, 1.7, -2}, {0.4, 0, 1, 7}, {0, 0, 0, 1}};
  return XG_Xform(m) * Rigid();
}

// The bottom row makes w depend on the point: w = 0.1x + 0.2y - 0.05z + 1. The determinant is 6.9,
// so the map still has an inverse.
XG_Xform Projective() {
  const double m[4][4] = {{2, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 1, 4}, {0.1, 0.2, -0.05, 1}};
  return XG_Xform(m);
}

TEST(XG_Xform, InverseTimesTransformIsTheIdentity) {
  const struct {
    const char* name;
    XG_Xform xform;
  } cases[] = {{"identity", XG_Xform()},
               {"rigid", Rigid()},
               {"scaled", Scaled()},
               {"sheared", Sheared()},
               {"projective", Projective()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at the opposite of the expected answer, so the test fails if Inverse leaves the flag
    // unwritten.
    bool ok = false;
    const XG_Xform inverse = c.xform.Inverse(&ok);
    ASSERT_TRUE(ok);
    ExpectNear(inverse * c.xform, XG_Xform::IdentityTransformation, 1e-12);
    ExpectNear(c.xform * inverse, XG_Xform::IdentityTransformation, 1e-12);
  }
}

TEST(XG_Xform, SingularOrInvalidTransformsDoNotInvert) {
  XG_Xform flat;
  flat.Scale(1.0, 1.0, 0.0);
  double nan[16] = {};
  // Entry 5 of the row-major array is [1][1], on the diagonal.
  nan[5] = std::nan("");
  const XG_Xform cases[] = {XG_Xform::ZeroTransformation, flat, XG_Xform(nan)};
  for (const XG_Xform& c : cases) {
    bool ok = true;
    EXPECT_TRUE(c.Inverse(&ok).IsZero());
    EXPECT_FALSE(ok);
    XG_Xform copy = c;
    EXPECT_FALSE(copy.Invert());
  }
  // A tiny scale far from the origin is not singular.
  XG_Xform far;
  // The linear determinant is only 1e-18 while the translation is close to 1e9. A singularity test
  // against a fixed threshold, or against the largest entry, would wrongly refuse this transform.
  far.Scale(XG_3dPoint(1e9, -1e9, 1e9), 1e-6);
  bool ok = false;
  const XG_Xform back = far.Inverse(&ok);
  ASSERT_TRUE(ok);
  const XG_3dPoint p(1e9 + 3, -1e9, 1e9 - 5);
  const XG_3dPoint round = back * (far * p);
  EXPECT_NEAR(round.x, p.x, 1e-3);
  EXPECT_NEAR(round.z, p.z, 1e-3);

  // Rank 3 only through rounding noise: the pivots must not pass as usable.
  const double rank3[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 1}};
  // The third row is twice the second minus the first (7 = 2 * 4 - 1), so the exact determinant is
  // 0, but elimination in doubles can leave a tiny pivot in its place.
  XG_Xform r(rank3);
  EXPECT_FALSE(r.Invert());
}

TEST(XG_Xform, RotationAboutAnAxisThroughAPoint) {
  // Positive angles turn counterclockwise seen from the axis tip. In the first case the offset
  // from the center, (1,0,0), becomes (0,1,0), giving (1,1,0). The axis of length 5 shows that its
  // length does not matter.
  const double q = XG_PI / 2;
  const struct {
    double angle;
    XG_3dVector axis;
    XG_3dPoint center, point, expected;
  } cases[] = {
      {q, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
      {q, {0, 0, 5}, {1, 1, 7}, {2, 1, -3}, {1, 2, -3}},
      {-q, {1, 0, 0}, {0, 2, 2}, {0, 3, 2}, {0, 2, 1}},
      {XG_PI, {0, 1, 0}, {1, 0, 1}, {2, 5, 1}, {0, 5, 1}},
      // A third of a turn about the diagonal permutes the axes.
      {2 * XG_PI / 3, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {2 * XG_PI / 3, {1, 1, 1}, {3, 3, 3}, {4, 3, 3}, {3, 4, 3}},
  };
  for (const auto& c : cases) {
    XG_Xform r;
    ASSERT_TRUE(r.Rotation(c.angle, c.axis, c.center));
    ExpectNear(r * c.point, c.expected, 1e-14);
    ExpectNear(r * c.center, c.center, 1e-14);
    ExpectRotation(r);
  }
  XG_Xform r;
  EXPECT_FALSE(r.Rotation(1.0, XG_3dVector::ZeroVector, XG_3dPoint::Origin));
  EXPECT_TRUE(r.IsIdentity());
}

TEST(XG_Xform, RotationTurnsOneVectorIntoAnother) {
  const XG_3dVector diagonal = XG_3dVector(1, -2, 3).UnitVector();
  // The cosine rounds to -1 here, so a formula that divides by 1 + cosine would break down
  // although the vectors are not exactly opposite.
  const XG_3dVector nearlyOpposite = XG_3dVector(-1, 1e-9, 0).UnitVector();
  const struct {
    XG_3dVector from, to;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {1, 0, 0}},  {{1, 0, 0}, {1, 0, 0}},
      {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{0, 0, 1}, {0, 0, -1}},
      {diagonal, -diagonal},   {diagonal, {0, 0, 1}},   {{1, 0, 0}, nearlyOpposite},
      {{0, 0, 2}, {0, 3, 0}},  // not unit: unitized first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " -> "
                                    << c.to.x << "," << c.to.y << "," << c.to.z);
    XG_Xform r;
    ASSERT_TRUE(r.Rotation(c.from, c.to));
    // A rotation keeps lengths, so the pair that is not unit can only match once both sides are
    // unitized.
    ExpectNear(r * c.from.UnitVector(), c.to.UnitVector(), 1e-14);
    ExpectRotation(r);
    // The smallest such turn: about a x b, which stays where it is.
    const XG_3dVector axis = XG_CrossProduct(c.from, c.to);
    // For equal or exactly opposite vectors the cross product is zero and this holds trivially:
    // with opposite vectors, a half turn about any perpendicular axis will do.
    ExpectNear(r * axis, axis, 1e-14);
    // A pure rotation about the origin.
    ExpectNear(r * XG_3dPoint::Origin, XG_3dPoint::Origin, 0.0);
  }
  XG_Xform r;
  EXPECT_FALSE(r.Rotation(XG_3dVector::ZeroVector, XG_3dVector::XAxis));
  EXPECT_TRUE(r.IsIdentity());
}

TEST(XG_Xform, PlaneToPlaneMapsFrameOntoFrame) {
  const XG_Plane from(XG_3dPoint(1, 2, 3), XG_3dVector(1, 1, 0), XG_3dVector(-1, 1, 1));
  const XG_Plane to(XG_3dPoint(-4, 0, 9), XG_3dVector(0, 0, 1), XG_3dVector(1, 0, 0));
  ASSERT_TRUE(from.IsValid());
  ASSERT_TRUE(to.IsValid());
  XG_Xform m;
  ASSERT_TRUE(m.PlaneToPlane(from, to));
  ExpectRotation(m);
  // The origin and one step along each axis fix an affine map completely; the last point adds
  // mixed, negative and fractional coordinates.
  const double coords[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2.5, -3, 0.75}};
  for (const auto& c : coords) {
    ExpectNear(m * from.PointAt(c[0], c[1], c[2]), to.PointAt(c[0], c[1], c[2]), 1e-13);
  }
  ExpectNear(m * from.zaxis, to.zaxis, 1e-15);
  // There and back again.
  XG_Xform back;
  ASSERT_TRUE(back.PlaneToPlane(to, from));
  ExpectNear(back * m, XG_Xform::IdentityTransformation, 1e-14);

  XG_Plane broken = from;
  // An axis of length 2 means the frame is no longer orthonormal.
  broken.xaxis = XG_3dVector(2, 0, 0);
  EXPECT_FALSE(m.PlaneToPlane(broken, to));
  // The transform still held the map from the successful call, so this shows that a refusal resets
  // it to the identity.
  EXPECT_TRUE(m.IsIdentity());
}

TEST(XG_Xform, PointsGetTheHomogeneousDivideAndVectorsNoTranslation) {
  XG_Xform t;
  t.Translation(XG_3dVector(1, 2, 3));
  EXPECT_EQ(t * XG_3dPoint(1, 1, 1), XG_3dPoint(2, 3, 4));
  EXPECT_EQ(t * XG_3dVector(1, 1, 1), XG_3dVector(1, 1, 1));

  // w = 2 for every point: the image is halved.
  XG_Xform p;
  p[3][3] = 2.0;
  EXPECT_EQ(p * XG_3dPoint(2, 4, 6), XG_3dPoint(1, 2, 3));
  // A 4d point keeps its w of 2 undivided, and the vector below is not divided either.
  EXPECT_EQ(p * XG_4dPoint(2, 4, 6, 1), XG_4dPoint(2, 4, 6, 2));
  EXPECT_EQ(p * XG_3dVector(2, 4, 6), XG_3dVector(2, 4, 6));

  const XG_Xform proj = Projective();
  const XG_3dPoint q(0.5, -1, 2);
  // Here h is (2, -3, 6, 0.75), so the divided image is about (2.667, -4, 8).
  const XG_4dPoint h = proj * XG_4dPoint(q);
  ExpectNear(proj * q, XG_3dPoint(h.x / h.w, h.y / h.w, h.z / h.w), 1e-15);
}

TEST(XG_Xform, ScaleKeepsItsFixedPointAndComposesInOrder) {
  const XG_3dPoint fixed(3, -1, 2);
  XG_Xform s;
  s.Scale(fixed, 2.0, 3.0, 4.0);
  EXPECT_EQ(s * fixed, fixed);
  // The offset from the fixed point is (1,1,1), which scales to (2,3,4); added to (3,-1,2) that
  // gives (5,2,6). Small whole numbers are exact in doubles, so equality can be tested.
  EXPECT_EQ(s * XG_3dPoint(4, 0, 3), XG_3dPoint(5, 2, 6));
  XG_Xform u;
  u.Scale(fixed, 2.0);
  EXPECT_EQ(u * XG_3dPoint(4, 0, 3), XG_3dPoint(5, 1, 4));

  // A * B applies B first.
  XG_Xform t, r;
  t.Translation(1, 0, 0);
  r.Rotation(XG_PI / 2, XG_3dVector::ZAxis, XG_3dPoint::Origin);
  // The turn takes (1,0,0) to (0,1,0) and the shift then gives (1,1,0). In the other order the
  // shift gives (2,0,0), which turns to (0,2,0).
  ExpectNear((t * r) * XG_3dPoint(1, 0, 0), XG_3dPoint(1, 1, 0), 1e-15);
  ExpectNear((r * t) * XG_3dPoint(1, 0, 0), XG_3dPoint(0, 2, 0), 1e-15);
}

TEST(XG_Xform, IdentityTestsAndValidity) {
  XG_Xform x;
  EXPECT_TRUE(x.IsIdentity());
  // Without an argument the identity test already refuses a difference of 1e-12; the tolerance has
  // to be asked for.
  x[1][3] = 1e-12;
  EXPECT_FALSE(x.IsIdentity());
  EXPECT_TRUE(x.IsIdentity(1e-11));
  EXPECT_TRUE(x.IsValid());
  x[2][2] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(x.IsValid());
  // Every entry is finite here, so validity asks for more than finite numbers.
  EXPECT_FALSE(XG_Xform::ZeroTransformation.IsValid());
  EXPECT_TRUE(XG_Xform::ZeroTransformation.IsZero());
  const double rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  XG_Xform m(rows);
  EXPECT_EQ(m[0][3], 4.0);  // row-major
  m.Transpose();
  EXPECT_EQ(m[3][0], 4.0);
  // 13 came from [3][0] and 4 went there; checking both catches a transpose that overwrites one
  // entry before reading it.
  EXPECT_EQ(m[0][3], 13.0);
}

}  // namespace
