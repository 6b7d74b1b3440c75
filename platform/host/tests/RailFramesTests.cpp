#include <gtest/gtest.h>

#include <XG_ArcCurve.h>
#include <XG_LineCurve.h>

#include "OrvexRailFrames.h"

namespace {

const XG_3dVector kUnset(XG_UNSET_VALUE, XG_UNSET_VALUE, XG_UNSET_VALUE);

XG_SimpleArray<double> Parameters(std::initializer_list<double> values) {
  XG_SimpleArray<double> parameters;
  for (double t : values) parameters.Append(t);
  return parameters;
}

TEST(OrvexGet1RailFrames, StartAlongTheCurvatureOrTheGivenDirectionAndNeverTwist) {
  // Radius 2 about the origin in the xy plane, from (2, 0, 0) anticlockwise.
  const XG_ArcCurve circle(XG_Circle(XG_3dPoint(0, 0, 0), 2.0));
  const XG_SimpleArray<double> t = Parameters({0.0, 0.5 * XG_PI, XG_PI});
  XG_SimpleArray<XG_Plane> frames;

  // Unset: the first normal is the curvature direction, towards the centre,
  // and in the plane it stays so.
  ASSERT_TRUE(OrvexGet1RailFrames(circle, t, kUnset, frames));
  ASSERT_EQ(3, frames.Count());
  const XG_3dVector towardsCentre[3] = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  const XG_3dVector tangent[3] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(frames[i].origin.DistanceTo(circle.PointAt(t[i])), 1e-12);
    EXPECT_LT((frames[i].xaxis - tangent[i]).Length(), 1e-9);
    EXPECT_LT((frames[i].yaxis - towardsCentre[i]).Length(), 1e-8);
  }

  // A start direction off the tangent is made perpendicular to it; a normal
  // along the plane's normal stays there round the circle.
  ASSERT_TRUE(OrvexGet1RailFrames(circle, t, XG_3dVector(0, 1, 3), frames));
  for (int i = 0; i < 3; ++i) EXPECT_LT((frames[i].yaxis - XG_3dVector::ZAxis).Length(), 1e-8);
}

TEST(OrvexGet1RailFrames, RefusesParametersOutsideTheDomainOrOutOfOrder) {
  const XG_LineCurve line(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0));
  XG_SimpleArray<XG_Plane> frames;
  EXPECT_FALSE(OrvexGet1RailFrames(line, Parameters({0.0, 1.5}), kUnset, frames));
  EXPECT_FALSE(OrvexGet1RailFrames(line, Parameters({0.8, 0.2}), kUnset, frames));
  EXPECT_FALSE(OrvexGet1RailFrames(line, Parameters({}), kUnset, frames));
  EXPECT_EQ(0, frames.Count());
}

}  // namespace
