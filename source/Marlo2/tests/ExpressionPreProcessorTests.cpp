// The expression pre-processor on a small scene: frame segments and
// references as text tables, the values references read, how values are
// written into the text, reference cycles, and expressions that follow other
// objects when posed.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_SimpleArray.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "QvRcmInternalPropertyIds.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "motion/CMarloExpressionPreProcess.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using marlo_motion_testing::MotionTest;
using marlo_motion_testing::Rz;
using marlo_motion_testing::Tr;
using marlo_motion_testing::XformsNear;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using PreProcess = CMarloExpressionPreProcess;

// What Process made of a text: the text on success, else the code and the
// position.
struct Outcome {
  bool processed = false;
  std::wstring text;
  int code = 0;
  int position = -99;  // untouched
};

// The scene: "Box", a unit box animated about (1, 1, -1) and keyed at tick 0
// to move 1.5 along x, turn 30 degrees about z and stretch twice along y, so
// that its pivot stands at (2.5, 1, -1); "Left", animated about (-2, 0, 0);
// "Still", a box about (5, 6, 7) that is not animated; and "Sphere", the
// target of a constraint of Box whose parameter is keyed 0.25 at tick 0 and
// 0.75 at tick 10.
class PreProcessTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    box = Animated(1, 1, -1, L"Box");
    Key(box, 0, Ids::TranslationX, 1.5);
    Key(box, 0, Ids::RotationZ, 30);
    Key(box, 0, Ids::ScaleY, 2);
    left = Animated(-2, 0, 0, L"Left");
    still = Still(5, 6, 7, L"Still");
    sphere = Still(0, 0, 9, L"Sphere");
    Edit(box, [&](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloConstraint* constraint =
          handle.ObjectConstraints()->AddConstraint(sphere, kMarloConstraintToPivot);
      ASSERT_NE(nullptr, constraint);
      constraintId = constraint->Id();
      // Keyed, not steered: the constraint is only read.
      handle.ObjectProperties()->SetTransformType(
          Marlo2SDK::IMarloObjectProperties::TransformKeyframed);
    });
    KeyConstraint(0, 0.25);
    KeyConstraint(10, 0.75);
  }
  void TearDown() override {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    MotionTest::TearDown();
  }

  GUID Animated(double x, double y, double z, const wchar_t* name) {
    const GUID id = Still(x, y, z, name);
    Edit(id, [](CMarloSmartObject&) {});
    return id;
  }
  GUID Still(double x, double y, double z, const wchar_t* name) {
    const COrvexObject* object = host.AddBox(XG_3dPoint(x - 0.5, y - 0.5, z - 0.5),
                                             XG_3dPoint(x + 0.5, y + 0.5, z + 0.5), name);
    EXPECT_NE(nullptr, object);
    return object != nullptr ? object->ModelObjectId() : GUID();
  }
  void KeyConstraint(int tick, double param) {
    Edit(box, [&](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(tick);
      if (keyframe == nullptr) keyframe = handle.Keyframes()->AddKeyframe(tick);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe->AddConstraintParameter(constraintId);
      ASSERT_NE(nullptr, parameter);
      parameter->SetWeight(100);
      parameter->SetParam(param);
    });
  }
  // An expression of the entity's property; usage 1 with weight 100, its
  // value taken as it is (space 1) unless said otherwise.
  void Express(const GUID& id, const GUID& property, const wchar_t* equation, int space = 1) {
    Edit(id, [&](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloExpression* expression = handle.Expressions()->AddExpression(property);
      ASSERT_NE(nullptr, expression);
      expression->SetEquation(equation);
      expression->SetUsage(1);
      expression->SetWeight(100);
      expression->SetSpace(space);
    });
  }
  static void SetRange(int start, int stop) {
    CMarloDocumentWrapperRef document;
    auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
    ASSERT_NE(nullptr, settings);
    settings->AnimationProperties()->SetStartTick(start);
    settings->AnimationProperties()->SetStopTick(stop);
  }

  static Outcome Run(const wchar_t* text, double tick, bool checkMode = false,
                     const GUID& owner = GUID()) {
    PreProcess preProcess(owner);
    CZVKString processed(text);
    Outcome outcome;
    outcome.processed = preProcess.Process(processed, tick, &outcome.position, checkMode);
    outcome.text = processed.AsWide();
    outcome.code = preProcess.ErrorCode();
    return outcome;
  }
  // The text a reference is replaced by, read back as a number.
  static double Value(const wchar_t* reference, double tick, const GUID& owner = GUID()) {
    const Outcome outcome = Run(reference, tick, false, owner);
    EXPECT_TRUE(outcome.processed) << "code " << outcome.code;
    std::wstring number = outcome.text;
    if (number.size() > 1 && number.front() == L'(') number = number.substr(1, number.size() - 2);
    return std::wcstod(number.c_str(), nullptr);
  }
  const COrvexObject& Object(const GUID& id) const { return *host.Doc().LookupObject(id); }

  GUID box, left, still, sphere, constraintId;
};

TEST_F(PreProcessTest, FrameSegmentsAndTextsWithoutReferences) {
  const struct {
    const wchar_t* text;
    double tick;
    bool checkMode;
    const wchar_t* result;  // null: fails with the code at the position
    int code;
    int position;
  } kCases[] = {
      {L"2*t", 5, false, L"2*t", 0, 0},
      {L"t+[1]", 5, false, L"t+[1]", 0, 0},
      {L" \t2*t \n", 5, false, L"2*t", 0, 0},
      {L"[1-10]t[11-20]2*t", 12.4, false, L"2*t", 0, 0},
      {L"[1-10]t[11-20]2*t", 10.5, false, L"2*t", 0, 0},  // frame 11
      {L"[1-10]t[11-20]2*t", 10.4, false, L"t", 0, 0},
      {L"[ 1 - 3 , 7 ]t[11-20]2*t", 7, false, L"t", 0, 0},
      {L"[1-10]t[11-20]2*t", 30, false, nullptr, 23, -1},
      // Check mode: frame 0, and no segment holding it is no error.
      {L"[1-10]t[11-20]2*t", -1, true, nullptr, 0, -1},
      {L"[0-10]t", -1, true, L"t", 0, 0},
      // A real negative tick is a frame like any other.
      {L"[1-10]t", -1, false, nullptr, 23, -1},
      {L"[0-10]t", -0.6, false, L"t", 0, 0},  // trunc(-0.1) is frame 0
      {L"[1-10 t", 5, false, nullptr, 22, 0},
      {L"[5-2]t", 5, false, nullptr, 27, 0},
      {L"[]t", 5, false, nullptr, 28, 0},
      {L"[ ]t", 5, false, nullptr, 28, 0},
      {L"[a]t", 5, false, nullptr, 24, 0},
      {L"[-3]t", 5, false, nullptr, 25, 0},
      {L"[3-]t", 5, false, nullptr, 26, 0},
      {L"[99999999999]t", 5, false, nullptr, 28, 0},
      // Positions index the text as already cut by the segments before.
      {L"[1-10]t[x]2*t", 12, false, nullptr, 24, 1},
      {L"[1-10]t[11-20 2*t", 12, false, nullptr, 22, 1},
      // A segment's references are resolved only once it is chosen.
      {L"[1-10]#Nobody.X#[11-20]t", 12, false, L"t", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << CZVKString(c.text).MakeNarrow() << " at " << c.tick);
    const Outcome outcome = Run(c.text, c.tick, c.checkMode);
    if (c.result != nullptr) {
      EXPECT_TRUE(outcome.processed) << "code " << outcome.code;
      EXPECT_EQ(std::wstring(c.result), outcome.text);
      EXPECT_EQ(0, outcome.code);
    } else {
      EXPECT_FALSE(outcome.processed) << CZVKString(outcome.text.c_str()).MakeNarrow();
      EXPECT_EQ(c.code, outcome.code);
      EXPECT_EQ(c.position, outcome.position);
    }
  }
}

TEST_F(PreProcessTest, ReferencesAreReplacedOrFailAtTheirMark) {
  const struct {
    const wchar_t* text;
    const wchar_t* result;  // null: fails with the code at the position
    int code;
    int position;
  } kCases[] = {
      {L"#Box.WorldX#", L"2.5000000000000000", 0, 0},
      {L"#box. world x#", L"2.5000000000000000", 0, 0},
      {L"#BOX.WorldY#", L"1.0000000000000000", 0, 0},
      {L"#Box.WorldZ#*t", L"(-1.0000000000000000)*t", 0, 0},
      // Every occurrence by the one value; the scan goes on after it.
      {L"#Box.WorldX#+#Box.WorldX#*#Left.WorldX#",
       L"2.5000000000000000+2.5000000000000000*(-2.0000000000000000)", 0, 0},
      {L"#Box#", nullptr, 14, 0},
      {L"##", nullptr, 18, 0},
      {L"#Box.WorldX", nullptr, 13, 0},
      {L"#Nobody.WorldX#", nullptr, 19, 0},
      // Only animated objects can be named.
      {L"#Still.WorldX#", nullptr, 19, 0},
      {L"#Sphere.WorldX#", nullptr, 19, 0},
      {L"#Box.Colour#", nullptr, 20, 0},
      // The geometry is a property, but no number.
      {L"#Box.Geometry#", nullptr, 21, 0},
      // Positions index the text as already replaced.
      {L"1+#Box.WorldX#+#Box#", nullptr, 14, 21},
      {L"#Box.ConstraintParameter.Sphere#", L"0.2500000000000000", 0, 0},
      {L"#Box.ConstraintParameter.sPHERE#", L"0.2500000000000000", 0, 0},
      {L"#Box.ConstraintParameter#", nullptr, 15, 0},
      {L"#Box.ConstraintParameter.#", nullptr, 16, 0},
      {L"#Box.ConstraintParameter.Nobody#", nullptr, 17, 0},
      {L"#Left.ConstraintParameter.Sphere#", nullptr, 17, 0},
      {L"2*#Box.constraintparameter.Sphere#", nullptr, 20, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.text).MakeNarrow());
    const Outcome outcome = Run(c.text, 0);
    if (c.result != nullptr) {
      EXPECT_TRUE(outcome.processed) << "code " << outcome.code;
      EXPECT_EQ(std::wstring(c.result), outcome.text);
    } else {
      EXPECT_FALSE(outcome.processed) << CZVKString(outcome.text.c_str()).MakeNarrow();
      EXPECT_EQ(c.code, outcome.code);
      EXPECT_EQ(c.position, outcome.position);
    }
  }
}

TEST_F(PreProcessTest, CheckModeReadsReferencesAtTickOne) {
  // The constraint parameter runs from 0.25 at tick 0 to 0.75 at tick 10.
  const double atOne = Value(L"#Box.ConstraintParameter.Sphere#", 1);
  EXPECT_GT(atOne, 0.25);
  EXPECT_LT(atOne, 0.75);
  const Outcome checked = Run(L"#Box.ConstraintParameter.Sphere#", -1, true);
  ASSERT_TRUE(checked.processed);
  EXPECT_DOUBLE_EQ(atOne, std::wcstod(checked.text.c_str(), nullptr));
  EXPECT_DOUBLE_EQ(0.75, Value(L"#Box.ConstraintParameter.Sphere#", 10));
}

TEST_F(PreProcessTest, TransformValuesOfAnAnimatedObject) {
  const struct {
    const wchar_t* reference;
    double value;
  } kCases[] = {
      {L"#Box.WorldX#", 2.5},
      {L"#Box.WorldY#", 1},
      {L"#Box.WorldZ#", -1},
      {L"#Box.WorldAngleX#", 0},
      {L"#Box.WorldAngleZ#", 30},
      // The pivot frame is not turned: the angle relative to it is the same.
      {L"#Box.ObjectAngleZ#", 30},
      // The evaluator's components: the keyed offset, angle and factors.
      {L"#Box.Translation X#", 1.5},
      {L"#Box.TranslationY#", 0},
      {L"#Box.rotationz#", 30},
      {L"#Box.Scale Y#", 2},
      {L"#Box.ScaleX#", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.reference).MakeNarrow());
    EXPECT_NEAR(c.value, Value(c.reference, 0), 1e-12);
  }
}

TEST_F(PreProcessTest, AnObjectThatIsNotAnimatedStandsAtItsBoxCentre) {
  PreProcess preProcess(GUID{});
  const struct {
    const GUID* id;
    double value;
  } kCases[] = {
      {&PreProcess::kWorldX, 5},       {&PreProcess::kWorldY, 6},
      {&PreProcess::kWorldZ, 7},       {&PreProcess::kWorldAngleX, 0},
      {&PreProcess::kWorldAngleY, 0},  {&PreProcess::kWorldAngleZ, 0},
      {&PreProcess::kObjectAngleZ, 0},
  };
  for (const auto& c : kCases) {
    double value = -1.0;
    ASSERT_TRUE(preProcess.ParameterValue(Object(still), 3, *c.id, value));
    EXPECT_NEAR(c.value, value, 1e-12);
  }
  const XG_3dPoint position = preProcess.ObjectPosition(Object(still), 3);
  EXPECT_NEAR(5, position.x, 1e-12);
  EXPECT_NEAR(7, position.z, 1e-12);
  double value = 0.0;
  EXPECT_FALSE(
      preProcess.ParameterValue(Object(still), 3, PreProcess::kConstraintParameter, value));
  EXPECT_FALSE(preProcess.ParameterValue(Object(still), 3, Ids::Geometry, value));
}

TEST_F(PreProcessTest, ObjectAnglesAreMeasuredFromThePivotFrameWrappedOnce) {
  // Left's pivot frame turned 90 degrees about z, keyed a further 170: the
  // world angle is 260, read as -100, and -100 - 90 = -190 wraps to 170.
  Settings(left,
           [](Marlo2SDK::IMarloObjectProperties& p) { p.SetObjectXform(Tr(-2, 0, 0) * Rz(90)); });
  Key(left, 0, Ids::RotationZ, 170);
  EXPECT_NEAR(-100, Value(L"#Left.WorldAngleZ#", 0), 1e-9);
  EXPECT_NEAR(170, Value(L"#Left.ObjectAngleZ#", 0), 1e-9);
  // Differences of decomposed angles never reach 540; the wrap itself does.
  const struct {
    double angle, base, difference;
  } kCases[] = {{-100, 90, 170}, {540, 0, 180}, {190, 0, -170},
                {-180, 0, -180}, {180, 0, 180}, {10, -20, 30}};
  for (const auto& c : kCases) {
    EXPECT_DOUBLE_EQ(c.difference, PreProcess::AngleDifference(c.angle, c.base))
        << c.angle << " - " << c.base;
  }
}

TEST_F(PreProcessTest, RegisteredPropertiesReadTheirKeysOrTheirDefault) {
  const GUID transparency = QvRcmInternalPropertyIds::ObjectMaterialTransparency;
  const double defaultValue =
      Marlo2SDK::CMarloAnimatableProperty(transparency).DefaultValue().AsDouble();
  EXPECT_DOUBLE_EQ(defaultValue, Value(L"#Box.Transparency#", 4));
  Key(box, 0, transparency, 0.25);
  Key(box, 10, transparency, 0.75);
  EXPECT_DOUBLE_EQ(0.25, Value(L"#Box.transparency#", 0));
  EXPECT_DOUBLE_EQ(0.75, Value(L"#Box.Transparency#", 10));
}

TEST_F(PreProcessTest, AReferenceToItsOwnObjectIgnoresItsExpressions) {
  // Box's x follows itself: read without the expression, it stands at 2.5.
  Express(box, Ids::TranslationX, L"#Box.WorldX#+1");
  host.ClearPrinted();
  EXPECT_NEAR(2.5, Value(L"#Box.WorldX#", 0, box), 1e-12);
  EXPECT_NEAR(1.5, Value(L"#Box.TranslationX#", 0, box), 1e-12);
  // Another owner sees Box where its expression puts it.
  EXPECT_NEAR(3.5, Value(L"#Box.WorldX#", 0), 1e-9);
  EXPECT_EQ(std::wstring(), host.Printed());
}

TEST_F(PreProcessTest, TravelDistanceOfASteadyStraightMover) {
  // One unit per tick along x, from its rest point; keys at every whole tick
  // of the render range 12 down to 2.
  const GUID mover = Animated(0, 3, 0, L"Mover");
  Express(mover, Ids::TranslationX, L"t", 2);
  SetRange(12, 2);
  const struct {
    double tick, distance;
  } kCases[] = {{-5, 0}, {0, 0}, {2, 0}, {3, 1}, {7, 5}, {7.5, 5.5}, {12, 10}, {40, 10}};
  for (const auto& c : kCases) {
    EXPECT_NEAR(c.distance, Value(L"#Mover.TravelDistance#", c.tick), 1e-6) << c.tick;
  }
  // With its animation settings off it stands still.
  Settings(mover, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  EXPECT_NEAR(0, PreProcess(GUID{}).TravelDistance(Object(mover), 7), 1e-12);
}

TEST_F(PreProcessTest, TravelDistancesNestThroughTheObjectsTheyPose) {
  // The follower's x is offset by twice the mover's travelled distance:
  // every tick of the follower's path poses it, which reads the mover's whole
  // path while the follower's is being filled.
  const GUID mover = Animated(0, 3, 0, L"Mover");
  Express(mover, Ids::TranslationX, L"t", 2);
  const GUID follower = Animated(0, -3, 0, L"Follower");
  Express(follower, Ids::TranslationX, L"2*#Mover.TravelDistance#", 2);
  SetRange(2, 12);
  const struct {
    double tick, distance;
  } kCases[] = {{0, 0}, {2, 0}, {3, 1}, {7, 5}, {7.5, 5.5}, {12, 10}, {40, 10}};
  for (const auto& c : kCases) {
    EXPECT_NEAR(2 * c.distance, Value(L"#Follower.TravelDistance#", c.tick), 1e-6) << c.tick;
    EXPECT_NEAR(c.distance, Value(L"#Mover.TravelDistance#", c.tick), 1e-6) << c.tick;
  }
}

TEST_F(PreProcessTest, ValuesAreWrittenSoThatTheEvaluatorReadsThemWhole) {
  const struct {
    double value;
    const wchar_t* text;
  } kCases[] = {
      {2.5, L"2.5000000000000000"},
      {-2.5, L"(-2.5000000000000000)"},
      {0.1, L"0.1000000000000000"},
      {1e-20, L"1e-20"},
      {-1e-20, L"(-1e-20)"},
      {1.0 / 3.0, L"0.3333333333333333"},
      {1e-10 / 3.0, L"3.3333333333333335e-11"},
      {-0.0, L"(-0.0000000000000000)"},
  };
  for (const auto& c : kCases) {
    CZVKString text;
    ASSERT_TRUE(PreProcess::FormatValue(c.value, text)) << c.value;
    EXPECT_EQ(std::wstring(c.text), std::wstring(text.AsWide())) << c.value;
  }
  // No fixed buffer: 309 digits before the point.
  CZVKString huge;
  ASSERT_TRUE(PreProcess::FormatValue(1e308, huge));
  EXPECT_EQ(309 + 17, huge.Length());
  EXPECT_EQ(1e308, std::wcstod(huge.AsWide(), nullptr));
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    CZVKString text;
    EXPECT_FALSE(PreProcess::FormatValue(bad, text)) << bad;
  }
}

TEST_F(PreProcessTest, ReferencedValuesEvaluateAsNumbers) {
  // At x = -2 a power takes the value whole, on either side.
  Key(box, 0, QvRcmInternalPropertyIds::ObjectMaterialTransparency, 1e-20);
  CMarloSmartObject handle(box);
  Marlo2SDK::IMarloExpressions* expressions = handle.Expressions();
  ASSERT_NE(nullptr, expressions);
  const struct {
    const wchar_t* equation;
    double tick;
    double value;
  } kCases[] = {
      {L"2^#Left.WorldX#", 0, 0.25},
      {L"#Left.WorldX#^2", 0, 4},
      {L"-#Left.WorldX#", 0, 2},
      {L"#Box.Transparency#*1e20", 0, 1},
      {L"[0-5]#Box.WorldX#*t[6-10]t", 2, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.equation).MakeNarrow());
    double value = 0.0;
    EXPECT_EQ(0, expressions->EvaluateEquation(c.equation, c.tick, value));
    EXPECT_DOUBLE_EQ(c.value, value);
  }
}

TEST_F(PreProcessTest, TheExpressionListsUseThePreProcessor) {
  CMarloSmartObject handle(box);
  Marlo2SDK::IMarloExpressions* expressions = handle.Expressions();
  ASSERT_NE(nullptr, expressions);
  const struct {
    const wchar_t* equation;
    int checkCode;
    int checkPosition;  // -1: untouched
    double tick;
    int evaluateCode;
  } kCases[] = {
      {L"#Box#", 14, 0, 1, 14},
      {L"  (t", 11, 2, 1, 4},  // trimmed before the parse
      {L"[1-10]t[11-20]2*t", 0, -1, 30, 23},
      // A negative tick is evaluated at itself.
      {L"[1-10]t[11-20]2*t", 0, -1, -3, 23},
      {L"[0-10]t", 0, -1, -0.2, 0},
      {L"1+#Nobody.WorldX#", 19, 2, 1, 19},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.equation).MakeNarrow());
    int position = -1;
    EXPECT_EQ(c.checkCode, expressions->CheckEquation(c.equation, &position));
    EXPECT_EQ(c.checkPosition, position);
    double value = 0.0;
    EXPECT_EQ(c.evaluateCode, expressions->EvaluateEquation(c.equation, c.tick, value));
  }
  Marlo2SDK::IMarloExpression* expression = expressions->AddExpression(Ids::RotationX);
  ASSERT_NE(nullptr, expression);
  expression->SetEquation(L"[1-10]t");
  CQvVukVariant value(L"untouched");
  EXPECT_EQ(23, expression->Evaluate(-3, value));
  EXPECT_EQ(CQvVukVariant(L"untouched"), value);
  expression->SetEquation(L"[0-10]#Left.WorldX#*t");
  EXPECT_EQ(0, expression->Evaluate(-0.2, value));
  EXPECT_EQ(CQvVukVariant(0.4), value);
}

TEST_F(PreProcessTest, MutualReferencesEndAtTheRepeatedOwnerWithoutTheDepthText) {
  // Left's x reads Box's and Box's reads Left's, each one further along.
  Express(left, Ids::TranslationX, L"#Box.WorldX#+1");
  Express(box, Ids::TranslationX, L"#Left.WorldX#+1");
  host.ClearPrinted();
  // Posing Left runs Left's expression, which poses Box, whose expression
  // poses Left again: Left's expression, entered once more, fails with 21 at
  // once, so that inner Left stands without it at -2. Box is then at -1 and
  // Left at 0.
  EXPECT_TRUE(XformsNear(Tr(2, 0, 0), Evaluate(left, 0)));
  EXPECT_NEAR(0, Value(L"#Left.WorldX#", 0), 1e-9);
  // From Box's side: Box without its expression at 2.5, Left at 3.5, Box 4.5.
  EXPECT_NEAR(4.5, Value(L"#Box.WorldX#", 0), 1e-9);
  // Left's own list reads Box as Left's expression does.
  CMarloSmartObject handle(left);
  double value = 0.0;
  EXPECT_EQ(0, handle.Expressions()->EvaluateEquation(L"#Box.WorldX#", 0, value));
  EXPECT_NEAR(-1, value, 1e-9);
  // No evaluator was refused for depth on the way.
  EXPECT_EQ(std::wstring(), host.Printed());
  EXPECT_EQ(0, CMarloCalculateXform::LiveCount());
}

TEST_F(PreProcessTest, AnExpressionFollowsTheObjectItNamesWhenPosed) {
  Key(box, 10, Ids::TranslationX, 11.5);
  const GUID follower = Animated(0, 5, 0, L"Follower");
  Express(follower, Ids::TranslationX, L"#Box.WorldX#+1");
  for (double tick : {0.0, 10.0}) {
    SCOPED_TRACE(tick);
    ASSERT_TRUE(CMarloSmartObject(box).PoseAtTick(tick));
    ASSERT_TRUE(CMarloSmartObject(follower).PoseAtTick(tick));
    const double boxX = host.Doc().LookupObject(box)->BoundingBox().Center().x;
    const double followerX = host.Doc().LookupObject(follower)->BoundingBox().Center().x;
    EXPECT_NEAR(tick == 0 ? 2.5 : 12.5, boxX, 1e-9);
    EXPECT_NEAR(boxX + 1, followerX, 1e-9);
  }
}

TEST_F(PreProcessTest, ReferencedObjectsAreListedOnceUpToAnUnknownObject) {
  // Named after an unknown object: never listed.
  Animated(0, 3, 0, L"Mover");
  const PreProcess preProcess(GUID{});
  const wchar_t kText[] =
      L"  #Box.WorldX#+#Left.WorldY#*#box.WorldZ#+#Nobody.WorldX#+#Mover.WorldX#  ";
  XG_SimpleArray<GUID> ids;
  ids.Append(left);
  preProcess.ReferencedObjects(kText, ids);
  ASSERT_EQ(2, ids.Count());
  EXPECT_EQ(left, ids[0]);
  EXPECT_EQ(box, ids[1]);
  XG_SimpleArray<GUID> sameIds;
  preProcess.ReferencedObjectIds(kText, sameIds);
  ASSERT_EQ(2, sameIds.Count());
  EXPECT_EQ(box, sameIds[0]);
  EXPECT_EQ(left, sameIds[1]);
  const struct {
    const wchar_t* text;
    int count;
  } kStops[] = {{L"#Box.WorldX#+#Left.WorldX", 1},
                {L"#Box.WorldX#+##+#Left.X#", 1},
                {L"#Box.WorldX#+#Left#+#Mover.X#", 1},
                {L"[1-2]#Mover.X#[3]#Left.X#", 2},
                {L"#Mover.Anything#", 1}};
  for (const auto& c : kStops) {
    XG_SimpleArray<GUID> found;
    preProcess.ReferencedObjects(c.text, found);
    EXPECT_EQ(c.count, found.Count()) << CZVKString(c.text).MakeNarrow();
  }
}

}  // namespace
