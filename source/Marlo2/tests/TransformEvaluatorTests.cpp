// The transform of an animated object at a tick: a catalogue of small scenes
// checked against matrices worked out by hand (rotation orders, scaling and
// rotating in world axes, the pivot frame, the loop, parents and what they
// pass on, the axis lock, expressions), and the refusal of evaluations that
// nest too deeply.

#include <gtest/gtest.h>

#include <COrvexApp.h>

#include <cmath>
#include <limits>
#include <vector>

#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "StoredParentLink.h"
#include "base/LocalizedStrings.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::IMarloObjectProperties;

using TransformEvaluatorTest = MotionTest;

// Names no object.
constexpr GUID kMissing = {
    0x3F2A8C41, 0x6B0D, 0x4E7A, {0x9C, 0x15, 0xD2, 0xE8, 0x4B, 0x7A, 0x0F, 0x36}};

TEST_F(TransformEvaluatorTest, UnkeyedAnimatedObjectStaysWhereItIs) {
  // Off the origin, so that a pivot-frame slip would show.
  const GUID box = BoxAt(3, 1, 1);
  EXPECT_TRUE(XformsNear(XG_Xform(), Evaluate(box, 0)));
  EXPECT_TRUE(XformsNear(XG_Xform(), Evaluate(box, 17.25)));
  // The incoming transform is left-multiplied: it comes back unchanged.
  XG_Xform incoming = Tr(1, 2, 3) * Rz(40);
  const XG_Xform before = incoming;
  CMarloCalculateXform evaluator(box, false, false);
  ASSERT_TRUE(evaluator.Calculate(5, incoming));
  EXPECT_TRUE(XformsNear(before, incoming));
}

TEST_F(TransformEvaluatorTest, RotationOrdersApplyTheAxesInTheirRowsOrder) {
  // Rows of the order table; the axis applied first stands rightmost.
  const struct {
    int order;
    XG_Xform expected;
  } kCases[] = {
      {0, Rz(30) * Ry(20) * Rx(10)}, {1, Ry(20) * Rz(30) * Rx(10)}, {2, Rz(30) * Rx(10) * Ry(20)},
      {3, Rx(10) * Rz(30) * Ry(20)}, {4, Ry(20) * Rx(10) * Rz(30)}, {5, Rx(10) * Ry(20) * Rz(30)},
  };
  const GUID box = BoxAt(0, 0, 0);
  KeyRotation(box, 0, 10, 20, 30);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.order);
    Settings(box, [&](IMarloObjectProperties& p) { p.SetRotationOrder(c.order); });
    EXPECT_TRUE(XformsNear(c.expected, Evaluate(box, 4)));
  }
}

TEST_F(TransformEvaluatorTest, RotationAndScalingActAboutThePivot) {
  const GUID box = BoxAt(3, 1, 1);
  KeyRotation(box, 0, 0, 0, 90);
  KeyScale(box, 0, 2, 3, 4);
  KeyPosition(box, 0, 5, 0, -1);
  // Scaled, then turned about the pivot (3, 1, 1), then moved by the keyed
  // offset.
  const XG_Xform expected = Tr(5, 0, -1) * Tr(3, 1, 1) * Rz(90) * Sc(2, 3, 4) * Tr(-3, -1, -1);
  EXPECT_TRUE(XformsNear(expected, Evaluate(box, 0)));
}

TEST_F(TransformEvaluatorTest, ScaleInWcsScalesAboutTheWorldOrigin) {
  const GUID box = BoxAt(3, 1, 1);
  KeyScale(box, 0, 2, 3, 4);
  EXPECT_TRUE(XformsNear(Tr(3, 1, 1) * Sc(2, 3, 4) * Tr(-3, -1, -1), Evaluate(box, 0)));
  Settings(box, [](IMarloObjectProperties& p) { p.SetScaleInWcs(true); });
  EXPECT_TRUE(XformsNear(Sc(2, 3, 4), Evaluate(box, 0)));
}

TEST_F(TransformEvaluatorTest, RotateInWcsTurnsAboutWorldAxesThroughThePivot) {
  const GUID box = BoxAt(0, 0, 0);
  // A pivot frame at (3, 1, 1) whose x axis points along world y.
  const XG_Xform frame = Tr(3, 1, 1) * Rz(90);
  Settings(box, [&](IMarloObjectProperties& p) {
    p.SetObjectXform(frame);
    p.SetRotateInWcs(false);
  });
  KeyRotation(box, 0, 90, 0, 0);
  // About the frame's own x axis, which is world y.
  EXPECT_TRUE(XformsNear(Tr(3, 1, 1) * Ry(90) * Tr(-3, -1, -1), Evaluate(box, 0)));
  Settings(box, [](IMarloObjectProperties& p) { p.SetRotateInWcs(true); });
  EXPECT_TRUE(XformsNear(Tr(3, 1, 1) * Rx(90) * Tr(-3, -1, -1), Evaluate(box, 0)));
}

TEST_F(TransformEvaluatorTest, AMovedObjectIsEvaluatedFromItsRestPlace) {
  // The host geometry already carries an animation transform A; the pivot
  // frame moved with it. The result is absolute, not relative to A.
  const GUID box = BoxAt(0, 0, 0);
  const XG_Xform a = Tr(10, 0, 0) * Rz(45);
  Settings(box, [&](IMarloObjectProperties& p) {
    p.SetAnimationXform(a);
    p.SetObjectXform(a);
  });
  EXPECT_TRUE(XformsNear(XG_Xform(), Evaluate(box, 0)));
  KeyRotation(box, 0, 0, 0, 30);
  KeyPosition(box, 0, 0, 2, 0);
  EXPECT_TRUE(XformsNear(Tr(0, 2, 0) * Rz(30), Evaluate(box, 0)));
}

TEST_F(TransformEvaluatorTest, TheLoopMapsLaterTicksBackIntoIt) {
  const GUID box = BoxAt(0, 0, 0);
  Key(box, 0, Ids::TranslationX, 0);
  Key(box, 10, Ids::TranslationX, 100);
  const XG_Xform atFive = Evaluate(box, 5);
  ASSERT_FALSE(XformsNear(Tr(100, 0, 0), atFive));
  EXPECT_TRUE(XformsNear(Tr(100, 0, 0), Evaluate(box, 25)));
  Settings(box, [](IMarloObjectProperties& p) {
    p.SetLoopEnabled(true);
    p.SetLoopStartTick(0);
    p.SetLoopStopTick(10);
    p.SetLoops(0);
  });
  EXPECT_TRUE(XformsNear(atFive, Evaluate(box, 25)));
  EXPECT_TRUE(XformsNear(atFive, Evaluate(box, 35)));
}

TEST_F(TransformEvaluatorTest, ChildrenPlayInTheLoopTheyInherit) {
  const GUID grandparent = BoxAt(0, 0, 0);
  const GUID parent = BoxAt(5, 0, 0);
  const GUID child = BoxAt(9, 0, 0);
  Link(child, parent);
  Link(parent, grandparent);
  auto loop = [&](const GUID& id, int start, int stop) {
    Settings(id, [&](IMarloObjectProperties& p) {
      p.SetLoopEnabled(true);
      p.SetLoopStartTick(start);
      p.SetLoopStopTick(stop);
      p.SetLoops(0);
    });
  };
  auto sliderPos = [&](double tick) {
    return Marlo2SDK::CMarloSmartObject(child).VirtualSliderPos(tick);
  };
  loop(parent, 0, 10);
  EXPECT_DOUBLE_EQ(25.0 - 20.0, sliderPos(25));
  // The highest looping ancestor reached through inheriting objects wins.
  loop(grandparent, 0, 8);
  EXPECT_DOUBLE_EQ(25.0 - 24.0, sliderPos(25));
  // Neither inheriting nor controlled: unlooped.
  Settings(child, [](IMarloObjectProperties& p) {
    p.SetInheritedFromParent(false);
    p.SetControlsLooping(false);
  });
  EXPECT_DOUBLE_EQ(25.0, sliderPos(25));
  // Controlled looping alone is enough.
  Settings(child, [](IMarloObjectProperties& p) { p.SetControlsLooping(true); });
  EXPECT_DOUBLE_EQ(1.0, sliderPos(25));
}

TEST_F(TransformEvaluatorTest, ParentLoopsThatNameEachOtherEnd) {
  const GUID a = BoxAt(0, 0, 0);
  const GUID b = BoxAt(3, 0, 0);
  const GUID child = BoxAt(6, 0, 0);
  Link(child, a);
  Link(a, b);
  Link(b, a);
  Settings(a, [](IMarloObjectProperties& p) {
    p.SetLoopEnabled(true);
    p.SetLoopStartTick(0);
    p.SetLoopStopTick(10);
  });
  EXPECT_DOUBLE_EQ(5.0, Marlo2SDK::CMarloSmartObject(child).VirtualSliderPos(25));
}

// A parent turning 90 degrees about z at its pivot (5, 0, 0), scaled by 2 and
// moved by (0, 10, 0); a child whose own offset is (1, 0, 0).
class ParentTest : public TransformEvaluatorTest {
 protected:
  void SetUp() override {
    TransformEvaluatorTest::SetUp();
    parent = BoxAt(5, 0, 0);
    child = BoxAt(8, 0, 0);
    KeyRotation(parent, 0, 0, 0, 90);
    KeyScale(parent, 0, 2, 2, 2);
    KeyPosition(parent, 0, 0, 10, 0);
    KeyPosition(child, 0, 1, 0, 0);
    Link(child, parent);
  }
  XG_Xform ParentRotationAndScale() const {
    return Tr(5, 0, 0) * Rz(90) * Sc(2, 2, 2) * Tr(-5, 0, 0);
  }
  // The parent's own transform.
  XG_Xform ParentMove() const { return Tr(0, 10, 0); }
  const XG_Xform childOwn = Tr(1, 0, 0);
  GUID parent;
  GUID child;
};

TEST_F(ParentTest, AParentPassesWhatItControls) {
  const XG_Xform full = ParentMove() * ParentRotationAndScale();
  const struct {
    const char* name;
    bool motion, rotation, scaling;
    XG_Xform expected;
  } kCases[] = {
      {"everything", true, true, true, full * childOwn},
      // Without motion the parent turns and scales the child about the
      // parent's animated pivot, but does not move it.
      {"no motion", false, true, true,
       ParentMove() * ParentRotationAndScale() * ParentMove().Inverse() * childOwn},
      {"no rotation", true, false, true,
       ParentMove() * Tr(5, 0, 0) * Sc(2, 2, 2) * Tr(-5, 0, 0) * childOwn},
      {"no scaling", true, true, false,
       ParentMove() * Tr(5, 0, 0) * Rz(90) * Tr(-5, 0, 0) * childOwn},
      {"nothing", false, false, false, childOwn},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings(parent, [&](IMarloObjectProperties& p) {
      p.SetInheritedFromParent(false);
      p.SetControlsMotion(c.motion);
      p.SetControlsRotation(c.rotation);
      p.SetControlsScaling(c.scaling);
    });
    EXPECT_TRUE(XformsNear(c.expected, Evaluate(child, 0)));
    // Inherited settings take the document's, which pass everything.
    Settings(parent, [](IMarloObjectProperties& p) { p.SetInheritedFromParent(true); });
    EXPECT_TRUE(XformsNear(full * childOwn, Evaluate(child, 0)));
  }
}

TEST_F(ParentTest, AGrandparentDoesNotStopItsGrandchildsParent) {
  const GUID grandparent = BoxAt(-5, 0, 0);
  Link(parent, grandparent);
  Settings(grandparent, [](IMarloObjectProperties& p) {
    p.SetInheritedFromParent(false);
    p.SetControlsMotion(false);
  });
  // The parent inherits: the grandparent's own "no motion" is above it.
  EXPECT_TRUE(XformsNear(ParentMove() * ParentRotationAndScale() * childOwn, Evaluate(child, 0)));
}

TEST_F(ParentTest, DisabledOrUnanimatedParentsContributeNothing) {
  Settings(parent, [](IMarloObjectProperties& p) { p.SetEnabled(false); });
  EXPECT_TRUE(XformsNear(childOwn, Evaluate(child, 0)));
  // noParent leaves the chain out as well.
  Settings(parent, [](IMarloObjectProperties& p) { p.SetEnabled(true); });
  XG_Xform alone;
  CMarloCalculateXform evaluator(child, false, true);
  ASSERT_TRUE(evaluator.Calculate(0, alone));
  EXPECT_TRUE(XformsNear(childOwn, alone));
}

TEST_F(ParentTest, ActingOnTheChildsPivotTurnsTheChildAboutItsOwnPivot) {
  Settings(parent, [](IMarloObjectProperties& p) {
    p.SetInheritedFromParent(false);
    p.SetActsOnChildsPivot(true);
  });
  // The parent's frames are the child's (pivot (8, 0, 0)); the parent's keyed
  // offset still moves it.
  const XG_Xform expected =
      ParentMove() * Tr(8, 0, 0) * Rz(90) * Sc(2, 2, 2) * Tr(-8, 0, 0) * childOwn;
  EXPECT_TRUE(XformsNear(expected, Evaluate(child, 0)));
}

TEST_F(TransformEvaluatorTest, TheGlobalAxisLockKeepsOnlyTheFlaggedAxes) {
  const GUID box = BoxAt(0, 0, 0);
  KeyPosition(box, 0, 1, 2, 3);
  KeyRotation(box, 0, 10, 20, 30);
  const XG_Xform free = Tr(1, 2, 3) * Rz(30) * Ry(20) * Rx(10);
  const struct {
    const char* name;
    bool translation[3];
    bool rotation[3];
    XG_Xform expected;
  } kCases[] = {
      {"no flags", {false, false, false}, {false, false, false}, free},
      {"translation z",
       {false, false, true},
       {false, false, false},
       Tr(0, 0, 3) * Rz(30) * Ry(20) * Rx(10)},
      {"rotation x and y",
       {false, false, false},
       {true, true, false},
       Tr(1, 2, 3) * Ry(20) * Rx(10)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Edit(box, [&](Marlo2SDK::CMarloSmartObject& h) {
      Marlo2SDK::IMarloObjectConstraints* constraints = h.ObjectConstraints();
      // Stored, so that the switch below does not make the box an IK goal,
      // which is a chain of its own and left alone by the lock.
      h.ObjectProperties()->SetTransformType(IMarloObjectProperties::TransformKeyframed);
      constraints->SetGlobalConstraintEnabled(true);
      // Keeping only the location would free every rotation axis.
      constraints->SetGlobalConstraintTargetType(
          Marlo2SDK::IMarloObjectConstraints::KeepPivotPlacement);
      constraints->SetGlobalConstraintTranslation(c.translation[0], c.translation[1],
                                                  c.translation[2]);
      constraints->SetGlobalConstraintRotation(c.rotation[0], c.rotation[1], c.rotation[2]);
    });
    EXPECT_TRUE(XformsNear(c.expected, Evaluate(box, 0)));
  }
  Edit(box, [](Marlo2SDK::CMarloSmartObject& h) {
    h.ObjectConstraints()->SetGlobalConstraintEnabled(false);
    h.ObjectConstraints()->SetGlobalConstraintTranslation(false, false, true);
  });
  EXPECT_TRUE(XformsNear(free, Evaluate(box, 0)));
}

class ExpressionTest : public TransformEvaluatorTest {
 protected:
  static constexpr int kAsIs = 1;
  static constexpr int kOnBase = 2;
  // Space 1 gives the value as it is, 2 on top of the base value.
  void Express(const GUID& id, const GUID& property, const wchar_t* equation, int usage, int weight,
               int space = kOnBase) {
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& h) {
      Marlo2SDK::IMarloExpression* expression = h.Expressions()->Expression(property);
      if (expression == nullptr) expression = h.Expressions()->AddExpression(property);
      expression->SetEquation(equation);
      expression->SetUsage(usage);
      expression->SetWeight(weight);
      expression->SetSpace(space);
    });
  }
};

TEST_F(ExpressionTest, ExpressionsAddToOrBlendWithTheKeyedAngle) {
  const GUID box = BoxAt(0, 0, 0);
  const struct {
    const char* name;
    int usage;
    int expressionWeight;
    int keyWeighting;
    double angle;
  } kCases[] = {
      {"usage 2 adds", 2, 1, 0, 35},
      // The keyed weighting 0 gives way to any non-zero weight.
      {"usage 1 replaces a key of weighting 0", 1, 1, 0, 5},
      {"usage 1 blends with a key of weighting 1", 1, 1, 1, 17.5},
      // All weights 0: each counts equally.
      {"usage 1 with weight 0", 1, 0, 0, 17.5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Key(box, 0, Ids::RotationZ, 30, c.keyWeighting);
    Express(box, Ids::RotationZ, L"5", c.usage, c.expressionWeight);
    EXPECT_TRUE(XformsNear(Rz(c.angle), Evaluate(box, 0)));
  }
  // Skipped expressions leave the keyed angle.
  CMarloCalculateXform evaluator(box, false, false);
  evaluator.SetSkipExpressions(true);
  XG_Xform skipped;
  ASSERT_TRUE(evaluator.Calculate(0, skipped));
  EXPECT_TRUE(XformsNear(Rz(30), skipped));
}

TEST_F(ExpressionTest, PositionExpressionsAreOffsetsOrWorldCoordinates) {
  const GUID box = BoxAt(3, 1, 1);
  // Object space: an offset of the pivot from where it rests.
  Express(box, Ids::TranslationX, L"10", 1, 1);
  Express(box, Ids::TranslationY, L"2", 2, 1);
  EXPECT_TRUE(XformsNear(Tr(10, 2, 0), Evaluate(box, 0)));
  // World space: the pivot goes to x = 10.
  Express(box, Ids::TranslationX, L"10", 1, 1, kAsIs);
  EXPECT_TRUE(XformsNear(Tr(7, 2, 0), Evaluate(box, 0)));
  // The component queries of the expression built-ins agree.
  CMarloCalculateXform evaluator(box, false, false);
  ASSERT_TRUE(evaluator.PrepareAtTick(0));
  EXPECT_NEAR(7.0, evaluator.PositionComponent(0), 1e-12);
  EXPECT_NEAR(2.0, evaluator.PositionComponent(1), 1e-12);
  EXPECT_NEAR(1.0, evaluator.ScaleComponent(2), 1e-12);
}

class DepthTest : public TransformEvaluatorTest {
 protected:
  std::wstring TooDeepText() {
    return LocalizedStrings().LookupString(CMarloCalculateXform::kTooDeepTextId).AsWide();
  }
  int Occurrences(const std::wstring& text, const std::wstring& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(DepthTest, TheFiftyFirstNestedEvaluationIsRefused) {
  ASSERT_FALSE(TooDeepText().empty());
  // objects[0] is the child; each next object is the parent of the one
  // before, and every one moves by (1, 0, 0).
  std::vector<GUID> objects;
  for (int i = 0; i < 52; ++i) {
    objects.push_back(BoxAt(0, 0, 2.0 * i));
    KeyPosition(objects.back(), 0, 1, 0, 0);
  }
  for (int i = 0; i + 1 < 52; ++i) Link(objects[i], objects[i + 1]);
  host.ClearPrinted();
  // Fifty evaluations live at once contribute; the 51st parent is refused
  // with its own ancestors.
  EXPECT_TRUE(XformsNear(Tr(50, 0, 0), Evaluate(objects[0], 0)));
  EXPECT_EQ(1, Occurrences(host.Printed(), TooDeepText()));
  EXPECT_EQ(0, CMarloCalculateXform::LiveCount());
  host.ClearPrinted();
  EXPECT_TRUE(XformsNear(Tr(50, 0, 0), Evaluate(objects[1], 0)));
  EXPECT_EQ(1, Occurrences(host.Printed(), TooDeepText()));
  // A chain of fifty is evaluated whole.
  host.ClearPrinted();
  EXPECT_TRUE(XformsNear(Tr(50, 0, 0), Evaluate(objects[2], 0)));
  EXPECT_EQ(std::wstring(), host.Printed());
}

TEST_F(DepthTest, AParentLoopFromAFileIsCutWithoutTheText) {
  const GUID a = BoxAt(0, 0, 0);
  const GUID b = BoxAt(3, 0, 0);
  KeyPosition(a, 0, 1, 0, 0);
  KeyPosition(b, 0, 10, 0, 0);
  Link(a, b);
  marlo_testing::StoreParentLink(host.Doc(), b, a);
  host.ClearPrinted();
  XG_Xform xform;
  CMarloCalculateXform evaluator(a, false, false);
  EXPECT_TRUE(evaluator.Calculate(0, xform));
  // b applies once, and a not again above it.
  EXPECT_TRUE(XformsNear(Tr(11, 0, 0), xform));
  EXPECT_EQ(0, Occurrences(host.Printed(), TooDeepText()));
  EXPECT_EQ(1, CMarloCalculateXform::LiveCount());
}

TEST_F(TransformEvaluatorTest, RefusesWhatItCannotEvaluate) {
  XG_Xform untouched = Tr(1, 2, 3);
  const XG_Xform before = untouched;
  {
    SCOPED_TRACE("no host object");
    CMarloCalculateXform evaluator(kMissing, false, false);
    EXPECT_FALSE(evaluator.Calculate(0, untouched));
  }
  {
    SCOPED_TRACE("not animated");
    const GUID plain = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
    CMarloCalculateXform evaluator(plain, false, false);
    EXPECT_FALSE(evaluator.Calculate(0, untouched));
  }
  const GUID box = BoxAt(0, 0, 0);
  for (double tick :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(tick);
    CMarloCalculateXform evaluator(box, true, false);
    EXPECT_FALSE(evaluator.Calculate(tick, untouched));
  }
  {
    SCOPED_TRACE("a result that is not finite");
    // Scaling by 1e308 about the pivot (3, 1, 1) moves the origin by -3e308.
    const GUID huge = BoxAt(3, 1, 1);
    KeyScale(huge, 0, 1e308, 1e308, 1e308);
    CMarloCalculateXform evaluator(huge, true, false);
    EXPECT_FALSE(evaluator.Calculate(0, untouched));
  }
  EXPECT_TRUE(XformsNear(before, untouched, 0.0));
  EXPECT_EQ(0, CMarloXformCache::Process().Count());
}

}  // namespace
