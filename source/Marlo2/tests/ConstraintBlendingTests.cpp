// Objects steered by their constraints: path and pivot constraints blended
// into the position by keyed weights, look-at and look-along constraints
// turning the heading and twisting the up direction, travel along closed
// and open target curves, records that steer nothing, and weights that
// cancel out.

#include <gtest/gtest.h>

#include <XG_ArcCurve.h>
#include <XG_LineCurve.h>

#include <cmath>
#include <initializer_list>

#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewConstraint.h"
#include "MotionFixture.h"
#include "model/MarloPreviewState.h"
#include "motion/CMarloCurveCaches.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;

// The object constraint types (stored ids).
constexpr GUID kToPath = kMarloConstraintToPath;
constexpr GUID kLookAlong = kMarloConstraintLookAlong;
constexpr GUID kToPivot = kMarloConstraintToPivot;
constexpr GUID kLookAt = kMarloConstraintLookAt;
constexpr GUID kLookAlongNormal = kMarloConstraintLookAlongNormal;
// A view's camera on a path: no meaning for an object.
constexpr GUID kViewCameraToPath = kMarloViewCameraToPath;

// Points on curves come from an arc-length inversion within 1e-8 of the
// length, and rail-frame normals from a stepped integration.
constexpr double kCurveTolerance = 1e-7;

const double kRoot2 = std::sqrt(2.0);

// The rotation with the three images of the axes as columns.
XG_Xform Columns(const XG_3dVector& x, const XG_3dVector& y, const XG_3dVector& z) {
  const double m[4][4] = {{x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0}, {0, 0, 0, 1}};
  return XG_Xform(m);
}

double Degrees(double y, double x) { return std::atan2(y, x) * 180.0 / kPi; }

class ConstraintTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ClearCurveCaches();
    // Steered objects are unit boxes about the origin: their pivot frame is
    // the identity, so their transform places the origin.
    object = BoxAt(0, 0, 0);
  }
  void TearDown() override {
    ClearCurveCaches();
    EndAllPreviews();
    MotionTest::TearDown();
  }

  GUID Curve(XG_Curve* curve) {
    const COrvexObject* object = host.Doc().AddObject(curve);
    EXPECT_NE(nullptr, object);
    return object != nullptr ? object->ModelObjectId() : GUID();
  }
  GUID Line(const XG_3dPoint& from, const XG_3dPoint& to) {
    return Curve(new XG_LineCurve(from, to));
  }
  // Radius 2 about the origin in the xy plane, from (2, 0, 0) anticlockwise.
  GUID Circle() { return Curve(new XG_ArcCurve(XG_Circle(XG_3dPoint(0, 0, 0), 2.0))); }
  // An object that is no animated entity: constraints measure its box.
  GUID StillBox(double x, double y, double z) {
    const COrvexObject* box =
        host.AddBox(XG_3dPoint(x - 0.5, y - 0.5, z - 0.5), XG_3dPoint(x + 0.5, y + 0.5, z + 0.5));
    EXPECT_NE(nullptr, box);
    return box != nullptr ? box->ModelObjectId() : GUID();
  }

  // A record on the object, which is then steered by its constraints.
  GUID Constrain(const GUID& target, const GUID& type, const GUID& id = GUID()) {
    const GUID steered = id == GUID() ? object : id;
    GUID constraintId = GUID();
    Edit(steered, [&](CMarloSmartObject& handle) {
      handle.ObjectProperties()->SetTransformType(
          Marlo2SDK::IMarloObjectProperties::TransformConstrained);
      Marlo2SDK::IMarloConstraint* record = handle.ObjectConstraints()->AddConstraint(target, type);
      ASSERT_NE(nullptr, record);
      constraintId = record->Id();
    });
    return constraintId;
  }
  void KeyConstraint(int tick, const GUID& constraintId, int weight, double param = 0.0) {
    Edit(object, [&](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
      if (keyframe == nullptr) keyframe = keyframes->AddKeyframe(tick);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe->ConstraintParameter(constraintId);
      if (parameter == nullptr) parameter = keyframe->AddConstraintParameter(constraintId);
      ASSERT_NE(nullptr, parameter);
      parameter->SetWeight(weight);
      parameter->SetParam(param);
    });
  }

  GUID object;
};

TEST_F(ConstraintTest, PathConstraintsBlendTheirPointsByKeyedWeights) {
  const GUID first = Constrain(Line({0, 0, 0}, {10, 0, 0}), kToPath);
  const GUID second = Constrain(Line({0, 10, 0}, {10, 10, 0}), kToPath);
  // 30/70 at tick 0, turned round to 70/30 at tick 10; halfway along both.
  KeyConstraint(0, first, 30, 0.5);
  KeyConstraint(0, second, 70, 0.5);
  KeyConstraint(10, first, 70, 0.5);
  KeyConstraint(10, second, 30, 0.5);
  const struct {
    double tick;
    XG_Xform expected;
  } cases[] = {
      // 0.3 (5, 0, 0) + 0.7 (5, 10, 0): the unkeyed position weighs 0.
      {0, Tr(5, 7, 0)},
      // Weights are tweened linearly.
      {2.5, Tr(5, 6, 0)},
      {5, Tr(5, 5, 0)},
      {10, Tr(5, 3, 0)},
      // Before the first key and after the last they hold.
      {-4, Tr(5, 7, 0)},
      {30, Tr(5, 3, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    EXPECT_TRUE(XformsNear(c.expected, Evaluate(object, c.tick), kCurveTolerance));
  }
}

TEST_F(ConstraintTest, PivotConstraintsBlendTheTargetsPivotsAtTheTick) {
  // One target is no animated entity (the centre of its box counts), the
  // other is keyed 4 up from where it rests.
  const GUID still = StillBox(10, 0, 0);
  const GUID moving = BoxAt(0, 10, 0);
  KeyPosition(moving, 0, 0, 0, 4);
  const GUID first = Constrain(still, kToPivot);
  const GUID second = Constrain(moving, kToPivot);
  KeyConstraint(0, first, 30);
  KeyConstraint(0, second, 70);
  KeyConstraint(10, first, 70);
  KeyConstraint(10, second, 30);
  EXPECT_TRUE(XformsNear(Tr(3, 7, 2.8), Evaluate(object, 0)));
  EXPECT_TRUE(XformsNear(Tr(5, 5, 2), Evaluate(object, 5)));
  EXPECT_TRUE(XformsNear(Tr(7, 3, 1.2), Evaluate(object, 10)));

  // A keyed x of weighting 1 joins weights 30 and 70: (101 + 300) / 101.
  // The other components, keyed along with it, weigh 0.
  Settings(object, [](Marlo2SDK::IMarloObjectProperties& properties) {
    properties.SetTweening3dEnabled(false);
  });
  Key(object, 0, Ids::TranslationX, 101, 1);
  EXPECT_TRUE(XformsNear(Tr(401.0 / 101, 7, 2.8), Evaluate(object, 0)));
}

TEST_F(ConstraintTest, PathTargetsThatMoveAreFollowedToTheirPose) {
  const GUID line = Line({0, 0, 0}, {10, 0, 0});
  KeyPosition(line, 0, 0, 0, 3);
  KeyConstraint(0, Constrain(line, kToPath), 100, 0.5);
  EXPECT_TRUE(XformsNear(Tr(5, 0, 3), Evaluate(object, 0), kCurveTolerance));
}

TEST_F(ConstraintTest, PathTravelGoesRoundClosedCurvesAndStopsAtTheEndOfOpenOnes) {
  const GUID circle = Circle();
  const GUID line = Line({0, 0, 0}, {10, 0, 0});
  const struct {
    const char* what;
    GUID curve;
    double param;
    XG_3dPoint expected;
  } cases[] = {
      {"closed, 1.25 is a quarter of the way round", circle, 1.25, {0, 2, 0}},
      {"closed, -0.5 is half way", circle, -0.5, {-2, 0, 0}},
      {"closed, 3 is the end", circle, 3.0, {2, 0, 0}},
      {"open, 1.25 is the end", line, 1.25, {10, 0, 0}},
      {"open, 0.3", line, 0.3, {3, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID constraintId = Constrain(c.curve, kToPath);
    KeyConstraint(0, constraintId, 100, c.param);
    EXPECT_TRUE(XformsNear(Tr(c.expected.x, c.expected.y, c.expected.z), Evaluate(object, 7),
                           kCurveTolerance));
    Edit(object, [&](CMarloSmartObject& handle) {
      handle.ObjectConstraints()->RemoveConstraint(constraintId);
      handle.Keyframes()->DeleteKeyframe(0);
    });
  }
}

TEST_F(ConstraintTest, CommittingAnEntitysChangesEmptiesTheCurveCaches) {
  const GUID circle = Circle();
  KeyConstraint(0, Constrain(circle, kLookAlongNormal), 100, 0.125);
  Evaluate(object, 0);
  ASSERT_EQ(1, CurveParameterCacheCount());
  ASSERT_EQ(1, CurveNormalCacheCount());
  // A handle that changed nothing commits nothing and keeps them.
  { CMarloSmartObject reader(object); }
  EXPECT_EQ(1, CurveParameterCacheCount());
  // Any entity's change may move a path target: both are emptied.
  KeyPosition(BoxAt(5, 5, 5), 0, 1, 1, 1);
  EXPECT_EQ(0, CurveParameterCacheCount());
  EXPECT_EQ(0, CurveNormalCacheCount());
}

TEST_F(ConstraintTest, TheKeyedPathParameterTravelsInTheObjectsLoop) {
  // The parameter runs from 0 at tick 0 to 1 at tick 10 along a line; the
  // object loops over [0, 10], so tick 12.5 travels as tick 2.5 does.
  const GUID path = Constrain(Line({0, 0, 0}, {10, 0, 0}), kToPath);
  KeyConstraint(0, path, 100, 0.0);
  KeyConstraint(10, path, 100, 1.0);
  Settings(object, [](Marlo2SDK::IMarloObjectProperties& properties) {
    properties.SetLoopEnabled(true);
    properties.SetLoopStartTick(0);
    properties.SetLoopStopTick(10);
    properties.SetLoops(0);
  });
  EXPECT_TRUE(XformsNear(Tr(0, 0, 0), Evaluate(object, 0), kCurveTolerance));
  EXPECT_TRUE(XformsNear(Tr(10, 0, 0), Evaluate(object, 10), kCurveTolerance));
  const XG_Xform early = Evaluate(object, 2.5);
  EXPECT_GT(early[0][3], 0.1);
  EXPECT_LT(early[0][3], 9.9);
  EXPECT_TRUE(XformsNear(early, Evaluate(object, 12.5), kCurveTolerance));
}

TEST_F(ConstraintTest, LookAtConstraintsTurnTheHeadingTowardsTheBlendOfTheirTargets) {
  // The heading is x; the targets lie along y and along the diagonal.
  // The later keyframe is made first: keyframes are stored in the order
  // they were made.
  const GUID alongY = Constrain(StillBox(0, 10, 0), kLookAt);
  const GUID diagonal = Constrain(StillBox(10, 10, 0), kLookAt);
  KeyConstraint(10, alongY, 70);
  KeyConstraint(10, diagonal, 30);
  KeyConstraint(0, alongY, 30);
  KeyConstraint(0, diagonal, 70);
  const double d = 1.0 / kRoot2;
  const struct {
    double tick;
    double weightAlongY;
  } cases[] = {{0, 0.3}, {5, 0.5}, {10, 0.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    // The mean of the unit headings; up stays z, so no twist.
    const double x = (1 - c.weightAlongY) * d;
    const double y = c.weightAlongY + (1 - c.weightAlongY) * d;
    EXPECT_TRUE(XformsNear(Rz(Degrees(y, x)), Evaluate(object, c.tick)));
  }
}

TEST_F(ConstraintTest, LookAtFollowsAMovingTargetInAndOutOfPreview) {
  // The target rests at (10, 0, 0) and is keyed 10 along y; keyed the
  // other way, the object itself moves 10 along x. In preview the target's
  // pose is measured from its evaluated place rather than the host's: the
  // same point.
  const GUID target = BoxAt(10, 0, 0);
  KeyPosition(target, 0, 0, 10, 0);
  KeyPosition(target, 10, 0, 20, 0);
  KeyConstraint(0, Constrain(target, kLookAt), 100);
  KeyPosition(object, 0, 0, 0, 0);
  KeyPosition(object, 10, 10, 0, 0);
  for (int preview : {0, 1}) {
    SCOPED_TRACE(preview);
    PreviewState().count = preview;
    EXPECT_TRUE(XformsNear(Rz(45), Evaluate(object, 0)));
    // At tick 10 the object stands at (10, 0, 0), the target at (10, 20, 0).
    EXPECT_TRUE(XformsNear(Tr(10, 0, 0) * Rz(90), Evaluate(object, 10)));
  }
}

TEST_F(ConstraintTest, LookAtTargetsBehindTurnAboutTheUpAxis) {
  // Straight behind a heading of +x: the aim is half a turn about
  // z x h = y, which turns up to -z; the twist turns it back to z, half a
  // turn about the heading. Together half a turn about z.
  KeyConstraint(0, Constrain(StillBox(-10, 0, 0), kLookAt), 100);
  EXPECT_TRUE(XformsNear(Rz(180), Evaluate(object, 0)));
}

TEST_F(ConstraintTest, LookAlongHeadsAlongTheCurveAndItsNormalTwistsTheUp) {
  const GUID circle = Circle();
  // An eighth of the way round, at (sqrt 2, sqrt 2, 0): the curve heads
  // along (-1, 1, 0) / sqrt 2 and its rail normal points at the centre.
  const XG_3dVector tangent(-1 / kRoot2, 1 / kRoot2, 0);
  const XG_3dVector normal(-1 / kRoot2, -1 / kRoot2, 0);
  const XG_Xform place = Tr(kRoot2, kRoot2, 0);

  // Up from the heading: the aim alone, about z.
  const GUID along = Constrain(circle, kLookAlong);
  KeyConstraint(0, along, 100, 0.125);
  EXPECT_TRUE(XformsNear(place * Rz(135), Evaluate(object, 0), kCurveTolerance));

  // Up along the normal: the object's z turns to the normal, its y to -z.
  Edit(object, [&](CMarloSmartObject& handle) {
    handle.ObjectConstraints()->RemoveConstraint(along);
    handle.Keyframes()->DeleteKeyframe(0);
  });
  KeyConstraint(0, Constrain(circle, kLookAlongNormal), 100, 0.125);
  const XG_Xform twisted = place * Columns(tangent, XG_3dVector(0, 0, -1), normal);
  EXPECT_TRUE(XformsNear(twisted, Evaluate(object, 0), kCurveTolerance));
}

TEST_F(ConstraintTest, LookAlongConstraintsBlendTheirHeadingsByKeyedWeights) {
  // Two lines from the origin, along x and along y, both taken at their
  // start: the object stays at the origin and heads along the blend.
  const GUID alongX = Constrain(Line({0, 0, 0}, {10, 0, 0}), kLookAlong);
  const GUID alongY = Constrain(Line({0, 0, 0}, {0, 10, 0}), kLookAlong);
  KeyConstraint(0, alongX, 30, 0.0);
  KeyConstraint(0, alongY, 70, 0.0);
  KeyConstraint(10, alongX, 70, 0.0);
  KeyConstraint(10, alongY, 30, 0.0);
  EXPECT_TRUE(XformsNear(Rz(Degrees(0.7, 0.3)), Evaluate(object, 0), kCurveTolerance));
  EXPECT_TRUE(XformsNear(Rz(45), Evaluate(object, 5), kCurveTolerance));
  EXPECT_TRUE(XformsNear(Rz(Degrees(0.3, 0.7)), Evaluate(object, 10), kCurveTolerance));
}

TEST_F(ConstraintTest, LookAtAndLookAlongOfEqualWeightAimAlongTheMeanHeading) {
  // Look along a line heading y (placed on it at its start) and at a target
  // along x from there.
  const GUID along = Constrain(Line({0, 0, 0}, {0, 10, 0}), kLookAlong);
  const GUID at = Constrain(StillBox(10, 0, 0), kLookAt);
  KeyConstraint(0, along, 50, 0.0);
  KeyConstraint(0, at, 50);
  EXPECT_TRUE(XformsNear(Rz(45), Evaluate(object, 0), kCurveTolerance));
}

TEST_F(ConstraintTest, AnimatedLookAlongCurvesAreFollowedOnlyInPreview) {
  // A line along x turned a quarter about z by its keys: in preview the
  // object heads along y, where the curve stands at the tick; otherwise along
  // the curve as the host holds it.
  const GUID line = Line({-5, 0, 0}, {5, 0, 0});
  KeyRotation(line, 0, 0, 0, 90);
  KeyConstraint(0, Constrain(line, kLookAlong), 100, 0.5);
  const XG_Xform plain = Evaluate(object, 0);
  EXPECT_TRUE(XformsNear(XG_Xform::IdentityTransformation, plain, kCurveTolerance));
  PreviewState().count = 1;
  EXPECT_TRUE(XformsNear(Rz(90), Evaluate(object, 0), kCurveTolerance));
}

TEST_F(ConstraintTest, RecordsThatSteerNothing) {
  const GUID target = StillBox(0, 10, 0);
  const struct {
    const char* what;
    GUID type;
    int transformType;
    bool keyed;
    int weight;
  } cases[] = {
      {"without keyframes", kLookAt, 2, false, 100},
      {"weight 0", kLookAt, 2, true, 0},
      {"a view's constraint type", kViewCameraToPath, 2, true, 100},
      {"transform type keyframed", kLookAt, 1, true, 100},
      {"transform type joint", kToPivot, 4, true, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID steered = BoxAt(0, 0, 0);
    GUID constraintId = GUID();
    Edit(steered, [&](CMarloSmartObject& handle) {
      handle.ObjectProperties()->SetTransformType(c.transformType);
      Marlo2SDK::IMarloConstraint* record =
          handle.ObjectConstraints()->AddConstraint(target, c.type);
      ASSERT_NE(nullptr, record);
      constraintId = record->Id();
      if (c.keyed) {
        handle.Keyframes()
            ->AddKeyframe(0)
            ->AddConstraintParameter(constraintId)
            ->SetWeight(c.weight);
      }
    });
    EXPECT_TRUE(XformsNear(XG_Xform::IdentityTransformation, Evaluate(steered, 3)));
  }

  // A single keyframe without a parameter for a look-at record skips it; a
  // pivot record of weight 0 still adds its point, which then counts alike
  // with the unkeyed position.
  KeyConstraint(0, Constrain(StillBox(10, 0, 0), kToPivot), 0);
  Constrain(target, kLookAt);
  EXPECT_TRUE(XformsNear(Tr(5, 0, 0), Evaluate(object, 0)));
}

TEST_F(ConstraintTest, WeightsThatCancelOutTakeThePlainMean) {
  // Positions: (0, 0, 0) unkeyed, (5, 0, 0) weighing 100 and (5, 10, 0)
  // weighing -100 sum to 0: each counts alike.
  const GUID first = Constrain(Line({0, 0, 0}, {10, 0, 0}), kToPath);
  const GUID second = Constrain(Line({0, 10, 0}, {10, 10, 0}), kToPath);
  KeyConstraint(0, first, 100, 0.5);
  KeyConstraint(0, second, -100, 0.5);
  EXPECT_TRUE(XformsNear(Tr(10.0 / 3, 10.0 / 3, 0), Evaluate(object, 0), kCurveTolerance));

  // Headings: y weighing 1 and x weighing -1 aim along their plain mean.
  const GUID steered = BoxAt(0, 0, 0);
  object = steered;
  KeyConstraint(0, Constrain(StillBox(0, 10, 0), kLookAt), 1);
  KeyConstraint(0, Constrain(StillBox(10, 0, 0), kLookAt), -1);
  EXPECT_TRUE(XformsNear(Rz(45), Evaluate(steered, 0)));
}

TEST_F(ConstraintTest, AimsWithoutAnAxisKeepTheOrientation) {
  // A heading along z and a target straight below: no axis across both
  // comes out of the heading, and the object keeps its orientation.
  Settings(object, [](Marlo2SDK::IMarloObjectProperties& properties) {
    properties.SetConstraintHeading(XG_3dVector(0, 0, 1));
  });
  const GUID below = Constrain(StillBox(0, 0, -10), kLookAt);
  KeyConstraint(0, below, 100);
  EXPECT_TRUE(XformsNear(XG_Xform::IdentityTransformation, Evaluate(object, 0)));

  // A target whose pivot is the object's own gives no direction at all.
  const GUID steered = BoxAt(0, 0, 0);
  object = steered;
  KeyConstraint(0, Constrain(StillBox(0, 0, 0), kLookAt), 100);
  EXPECT_TRUE(XformsNear(XG_Xform::IdentityTransformation, Evaluate(steered, 0)));
}

}  // namespace
