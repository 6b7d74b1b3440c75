/*
 * Unit tests for the small 2D, 3D and homogeneous point and vector types: unitizing, products and
 * arithmetic, angle tests, perpendicular construction and the divide by the fourth coordinate. The
 * tests are independent and need no common setup. Many compare with exact equality, so rewriting a
 * formula in a way that rounds differently can fail them even when the result is close.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "XG_2dPoint.h"
#include "XG_2dVector.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"

namespace {

TEST(XG_3dVector, UnitizeFailsOnZeroAndInvalidVectorsAndLeavesThem) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const XG_3dVector bad[] = {{0, 0, 0}, {-0.0, 0, 0}, {nan, 1, 0}, {inf, 0, 0}};
  for (const XG_3dVector& v : bad) {
    XG_3dVector u = v;
    EXPECT_FALSE(u.Unitize());
    // NaN never equals itself, so the unchanged NaN vector has to be let through separately.
    EXPECT_TRUE(u == v || std::isnan(v.x));
    EXPECT_TRUE(v.UnitVector().IsZero());
  }
  XG_2dVector zero2;
  EXPECT_FALSE(zero2.Unitize());

  // Tiny and huge components unitize without underflow or overflow.
  const XG_3dVector good[] = {{3, 4, 0}, {1e-300, 0, 1e-300}, {1e300, 1e300, 0}};
  for (const XG_3dVector& v : good) {
    XG_3dVector u = v;
    ASSERT_TRUE(u.Unitize());
    EXPECT_NEAR(u.Length(), 1.0, 1e-15);
    EXPECT_TRUE(u.IsParallelTo(v, 1e-12) == 1);
  }
}

TEST(XG_3dVector, DotCrossAndArithmetic) {
  // Small integers and halves keep every product exact, so no tolerance is needed. The cross
  // product is (-14, -12.5, 13), and its dot product with a is -14 - 25 + 39 = 0.
  const XG_3dVector a(1, 2, 3), b(-4, 5, 0.5);
  EXPECT_EQ(XG_DotProduct(a, b), -4 + 10 + 1.5);
  const XG_3dVector c = XG_CrossProduct(a, b);
  EXPECT_EQ(c, XG_3dVector(2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4));
  EXPECT_EQ(XG_DotProduct(c, a), 0.0);
  EXPECT_EQ(XG_CrossProduct(XG_3dVector::XAxis, XG_3dVector::YAxis), XG_3dVector::ZAxis);
  EXPECT_EQ(a + b - b, a);
  EXPECT_EQ(2.0 * a, a * 2.0);
  EXPECT_EQ(-a / 2.0, XG_3dVector(-0.5, -1, -1.5));

  const XG_3dPoint p(1, 1, 1), q(4, 5, 1);
  EXPECT_EQ(q - p, XG_3dVector(3, 4, 0));
  EXPECT_EQ(p + (q - p), q);
  EXPECT_EQ(p.DistanceTo(q), 5.0);
  EXPECT_EQ((p + q) * 0.5, XG_3dPoint(2.5, 3, 1));
  EXPECT_FALSE(XG_3dPoint::UnsetPoint.IsValid());
}

TEST(XG_3dVector, ParallelAndPerpendicularWithinAnAngle) {
  const double degree = XG_PI / 180.0;
  const struct {
    XG_3dVector a, b;
    double tolerance;
    // 1 for the same direction, -1 for opposite directions, 0 for not parallel.
    int parallel;
    bool perpendicular;
  } cases[] = {
      {{1, 0, 0}, {5, 0, 0}, degree, 1, false},
      {{1, 0, 0}, {-2, 0, 0}, degree, -1, false},
      {{1, 0, 0}, {1, std::tan(0.5 * degree), 0}, degree, 1, false},
      {{1, 0, 0}, {1, std::tan(2 * degree), 0}, degree, 0, false},
      {{1, 0, 0}, {0, 3, 4}, degree, 0, true},
      {{1, 0, 0}, {std::tan(0.5 * degree), 1, 0}, degree, 0, true},
      {{1, 0, 0}, {std::tan(2 * degree), 1, 0}, degree, 0, false},
      {{0, 0, 0}, {1, 0, 0}, degree, 0, false},  // a zero vector is neither
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.IsParallelTo(c.b, c.tolerance), c.parallel);
    EXPECT_EQ(c.a.IsPerpendicularTo(c.b, c.tolerance), c.perpendicular);
  }
  EXPECT_EQ(XG_2dVector(1, 1).IsParallelTo(XG_2dVector(-3, -3)), -1);
  EXPECT_TRUE(XG_2dVector(1, 1).IsPerpendicularTo(XG_2dVector(-3, 3)));
}

TEST(XG_3dVector, PerpendicularToGivesAPerpendicular) {
  const XG_3dVector cases[] = {{1, 0, 0}, {0, 0, -2}, {1, 2, 3}, {1e-200, 5, 1}, {-7, 7, 7}};
  for (const XG_3dVector& v : cases) {
    XG_3dVector p;
    ASSERT_TRUE(p.PerpendicularTo(v));
    EXPECT_EQ(XG_DotProduct(p, v), 0.0);
    // Guards against building the result from tiny components. For (1e-200, 5, 1), swapping x and
    // z with one sign flipped is exactly perpendicular, but its length of 1 is below half of 5.1.
    EXPECT_GT(p.Length(), 0.5 * v.Length());
  }
  XG_3dVector p(1, 2, 3);
  EXPECT_FALSE(p.PerpendicularTo(XG_3dVector::ZeroVector));
  XG_2dVector q;
  ASSERT_TRUE(q.PerpendicularTo(XG_2dVector(2, 1)));
  EXPECT_EQ(q, XG_2dVector(-1, 2));
}

TEST(XG_4dPoint, HomogeneousDivide) {
  EXPECT_EQ(XG_3dPoint(XG_4dPoint(2, 4, -6, 2)), XG_3dPoint(1, 2, -3));
  EXPECT_EQ(XG_3dPoint(XG_4dPoint(XG_3dPoint(1, 2, 3))), XG_3dPoint(1, 2, 3));
  // A point at infinity keeps its direction rather than dividing by zero.
  EXPECT_EQ(XG_3dPoint(XG_4dPoint(1, 2, 3, 0)), XG_3dPoint(1, 2, 3));
  // Scaling includes the fourth coordinate, so the result still stands for the Euclidean point (1,
  // 2, 3).
  EXPECT_EQ(XG_4dPoint(1, 2, 3, 1) * 2.0, XG_4dPoint(2, 4, 6, 2));
}

}  // namespace
