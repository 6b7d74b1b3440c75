// The value and weighting of a property at a real tick, over a real keyframe
// list: each value type's tweening, steps, the one-sided key test, keys that
// give no value, and times across midnight and summer time in pinned zones.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CQvVukColor.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CZVK_XMLNode.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using marlo_testing::AnimationXmlBinding;
namespace Ids = Marlo2SDK::MarloPropertyIds;

using marlo_testing::Uuid;

// Render-kit properties of the types that no built-in property has.
const GUID kBool = Uuid(L"7E57AB1E-0000-0000-0000-000000000001");
const GUID kInt = Uuid(L"7E57AB1E-0000-0000-0000-000000000002");
const GUID kFloat = Uuid(L"7E57AB1E-0000-0000-0000-000000000003");
const GUID kColor = Uuid(L"7E57AB1E-0000-0000-0000-000000000005");
const GUID kUuid = Uuid(L"7E57AB1E-0000-0000-0000-00000000000A");
const GUID kTime = Uuid(L"7E57AB1E-0000-0000-0000-00000000000C");
// These two are values kept under the uuid property, not property ids, so they need no
// registration.
const GUID kValueA = Uuid(L"AAAAAAAA-0000-0000-0000-000000000001");
const GUID kValueB = Uuid(L"BBBBBBBB-0000-0000-0000-000000000002");

// Tangent kinds as the settings' setters take them. With linear ones the expected values can be
// worked out by simple proportion, which is why AddKey defaults to this kind.
constexpr int kLinear = 1;
constexpr int kCardinal = 2;

CQvVukVariant Vector(double x, double y, double z) { return CQvVukVariant(XG_3dVector(x, y, z)); }
CQvVukVariant Color(float r, float g, float b, float a) {
  return CQvVukVariant(CQvVukColor(r, g, b, a));
}
// The seconds go in through SetTime so that the variant carries a time rather than a plain number;
// the time tests check for that type in what comes back.
CQvVukVariant Time(std::int64_t seconds) {
  CQvVukVariant value;
  value.SetTime(seconds);
  return value;
}

// A parameter whose property has no tweening settings, as a key of a property
// that the system cannot tween would have.
class ParameterWithoutSettings : public CMarloKeyframeParameter {
 public:
  using CMarloKeyframeParameter::CMarloKeyframeParameter;
  Marlo2SDK::IMarloKeyframeParameterTweening* Tweening() override { return nullptr; }
  // Both accessors have to answer null. If this one still gave settings, code that only reads them
  // would treat the key as an ordinary one.
  Marlo2SDK::IMarloKeyframeParameterTweening* TweeningToRead(
      std::unique_ptr<CMarloUserDataXmlImpl>&) override {
    return nullptr;
  }
};

// The weighting comes last and defaults to 100, so a test that is only about values can write a
// key as {tick, value}.
struct StoredKey {
  int tick;
  CQvVukVariant value;
  int weighting = 100;
};

// Holds a real keyframe list bound to an animation element. A test fills it through AddKeys, may
// strip a key's settings with DropSettings, and asks through Tween, which returns the value and
// leaves the weighting in a field. Tests that run a table of cases call Load with an empty
// keyframes element for each case, so that keys of the case before do not take part.
class TweenedValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registered value type is what decides how a property is tweened, so each type under test
    // needs its own id. A failed registration is fatal in SetUp, and googletest then skips the
    // test body.
    for (const auto& [id, type] : {std::pair{kBool, CQvVukVariant::vtBool},
                                   {kInt, CQvVukVariant::vtInteger},
                                   {kFloat, CQvVukVariant::vtFloat},
                                   {kColor, CQvVukVariant::vtColor},
                                   {kUuid, CQvVukVariant::vtUuid},
                                   {kTime, CQvVukVariant::vtTime}}) {
      CQvVukRegisteredPropertyInfo info;
      info.id = id;
      info.category = CQvVukRegisteredProperty::catObject;
      info.valueType = type;
      info.name = L"Test property";
      ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
    }
    // The element has to be in place before MakeList, because the list reads it on construction.
    top.Animation().NodeAtPath(L"keyframes", true);
    MakeList();
  }

  // The manager is reached through a global function and outlives the fixture. Resetting it keeps
  // the ids of one test out of the next, which registers the same ones again.
  void TearDown() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // The list reads the animation element when it is made: after a Load.
  void MakeList() {
    list = new CMarloKeyframes(&top);
    top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
  }

  void Load(const wchar_t* xml) {
    // The old list was made from the old XML, so it goes first and a new one is made after the
    // load. Between the two steps the list field is stale, and keyframe or parameter pointers
    // fetched before a Load must not be used after it.
    top.RemoveChildRecord(CQvVukVariant(L"keyframes"), 0);
    top.Load(xml);
    MakeList();
  }

  // A key of the property with the tangent kind on both sides of its value
  // curve, or of its path and travel.
  IMarloKeyframeParameter* AddKey(const GUID& id, const StoredKey& key, int kind = kLinear) {
    // This has to work for a tick that already has a keyframe too: the step test adds boolean keys
    // at 0 and 10 and then uuid keys at the same ticks.
    IMarloKeyframe* keyframe = list->AddKeyframe(key.tick);
    // EXPECT with an early return stands in for ASSERT here, because googletest's ASSERT macros
    // only compile in functions that return void.
    EXPECT_NE(nullptr, keyframe);
    if (keyframe == nullptr) return nullptr;
    IMarloKeyframeParameter* parameter = keyframe->AddParameter(id);
    EXPECT_NE(nullptr, parameter);
    if (parameter == nullptr) return nullptr;
    parameter->SetValue(key.value);
    parameter->SetWeighting(key.weighting);
    // The interface that the settings offer tells which setters apply: a number has one curve, a
    // 3D point has a path and a travel along it. Settings with neither interface, or none at all,
    // fail both casts, and the key is left with just its value and weighting.
    if (auto* number =
            dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening())) {
      number->SetIncomingTangentType(kind);
    } else if (auto* point =
                   dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening())) {
      point->SetIncomingCurvePathTangentType(kind);
      point->SetIncomingTravelTangentType(kind);
    }
    return parameter;
  }

  void AddKeys(const GUID& id, const std::vector<StoredKey>& keys, int kind = kLinear) {
    for (const StoredKey& key : keys) AddKey(id, key, kind);
  }

  // Gives the key's parameter settings no more, leaving its value and
  // weighting in place.
  void DropSettings(const GUID& id, int tick) {
    // The cast to the concrete class is needed for ReplaceChildObject, which swaps the child
    // record filed under the property id. The key must have been added before. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    auto* keyframe = dynamic_cast<CMarloKeyframe*>(list->Keyframe(tick));
    ASSERT_NE(nullptr, keyframe);
    ASSERT_TRUE(keyframe->ReplaceChildObject(CQvVukVariant(id),
                                             new ParameterWithoutSettings(keyframe, id), 0));
    // Proves that the swap took effect. Otherwise the key would still have its settings, and a
    // test about their absence would be checking the ordinary case.
    ASSERT_EQ(nullptr, keyframe->Parameter(id)->Tweening());
  }

  // The value at the tick, or nothing when the list answers false.
  std::optional<CQvVukVariant> Tween(const GUID& id, double tick) {
    // Both outputs start from marker values that the tests do not expect as answers. When the list
    // answers false they must come back unchanged, so a write made before the failure shows up
    // here, for whichever test made the call.
    CQvVukVariant out(-12345);
    weighting = -1.0;
    if (list->TweenedValueAndWeighting(tick, id, out, weighting)) return out;
    EXPECT_EQ(CQvVukVariant(-12345), out) << "a false answer touched the value";
    EXPECT_EQ(-1.0, weighting) << "a false answer touched the weighting";
    return std::nullopt;
  }

  AnimationXmlBinding top;
  CMarloKeyframes* list = nullptr;  // owned by top
  // The weighting from the latest Tween call, to be checked before the next call overwrites it.
  // After an answer of false it holds the marker -1.
  double weighting = 0.0;
};

// A wrong type returns early, before AsVector3d would read the variant as something it is not.
// That ends this helper only, not the test.
void ExpectVectorNear(const XG_3dVector& expected, const CQvVukVariant& actual, double tolerance) {
  ASSERT_EQ(CQvVukVariant::vtVector3d, actual.Type());
  const XG_3dVector v = actual.AsVector3d();
  EXPECT_NEAR(expected.x, v.x, tolerance);
  EXPECT_NEAR(expected.y, v.y, tolerance);
  EXPECT_NEAR(expected.z, v.z, tolerance);
}

// Between keys the result follows the tick's share of the gap: at tick 15, between 10.0 at 10 and
// 30.0 at 20, it is 20.0. Ints drop the fraction, so 2.7 becomes 2 and -2.7 becomes -2, where
// rounding down would give -3. Outside the keys the nearest end key's value holds. The saturating
// float is asked for at 12 and not at 10, since a tick on a key follows the separate rule of
// handing out the stored value.
TEST_F(TweenedValueTest, NumbersTweenByTheirType) {
  const struct {
    const char* name;
    GUID id;
    std::vector<StoredKey> keys;
    double tick;
    CQvVukVariant expected;
  } cases[] = {
      {"double between keys",
       Ids::LensLength,
       {{0, CQvVukVariant(0.0)}, {10, CQvVukVariant(10.0)}},
       5,
       CQvVukVariant(5.0)},
      {"double after the last key",
       Ids::LensLength,
       {{0, CQvVukVariant(0.0)}, {10, CQvVukVariant(10.0)}},
       12,
       CQvVukVariant(10.0)},
      {"double before the first key",
       Ids::LensLength,
       {{0, CQvVukVariant(0.0)}, {10, CQvVukVariant(10.0)}},
       -3,
       CQvVukVariant(0.0)},
      {"keys added out of tick order",
       Ids::LensLength,
       {{10, CQvVukVariant(10.0)}, {0, CQvVukVariant(0.0)}, {20, CQvVukVariant(30.0)}},
       15,
       CQvVukVariant(20.0)},
      {"int truncates up",
       kInt,
       {{0, CQvVukVariant(0)}, {10, CQvVukVariant(27)}},
       1,
       CQvVukVariant(2)},
      {"int truncates towards zero",
       kInt,
       {{0, CQvVukVariant(0)}, {10, CQvVukVariant(-27)}},
       1,
       CQvVukVariant(-2)},
      {"float is narrowed",
       kFloat,
       {{0, CQvVukVariant(0.0f)}, {10, CQvVukVariant(1.0f)}},
       1,
       CQvVukVariant(static_cast<float>(0.1))},
      {"float beyond its range saturates",
       kFloat,
       {{0, CQvVukVariant(0.0f)}, {10, CQvVukVariant(1e300)}},
       12,
       CQvVukVariant(FLT_MAX)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"<animation><keyframes/></animation>");
    AddKeys(c.id, c.keys);
    const std::optional<CQvVukVariant> value = Tween(c.id, c.tick);
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(c.expected.Type(), value->Type());
    // Only doubles get a tolerance. Ints and floats must match exactly, because truncation and
    // narrowing are the very things being tested.
    if (c.expected.Type() == CQvVukVariant::vtDouble) {
      EXPECT_NEAR(c.expected.AsDouble(), value->AsDouble(), 1e-9);
    } else {
      EXPECT_TRUE(c.expected == *value) << value->AsDouble();
    }
  }
}

TEST_F(TweenedValueTest, WeightingRunsLinearlyBetweenKeysAndLevelBeyond) {
  // The value curve is a spline here; the weighting stays linear whatever it is.
  AddKeys(
      Ids::LensLength,
      {{0, CQvVukVariant(0.0), 100}, {10, CQvVukVariant(10.0), 0}, {20, CQvVukVariant(0.0), 50}},
      kCardinal);
  // From 100 at tick 0 to 0 at tick 10 the weighting loses 10 a tick, so 2.5 gives 75. From 0 at
  // 10 to 50 at 20 it gains 5 a tick, so 15 gives 25. Ticks -3 and 25 lie outside the keys and
  // keep the end weightings.
  const struct {
    double tick;
    double weighting;
  } cases[] = {{5, 50}, {2.5, 75}, {15, 25}, {-3, 100}, {25, 50}, {10, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Tween(Ids::LensLength, c.tick).has_value()) << c.tick;
    EXPECT_NEAR(c.weighting, weighting, 1e-9) << c.tick;
  }
}

// A step takes value and weighting together from the last key at or before the tick, so 9.9 still
// has true with 100 and nothing is mixed. Before the first key there is no such key and the answer
// is false, unlike numbers, which take the first key's value there. A tick that is not a number
// matches no key either.
TEST_F(TweenedValueTest, BooleansAndUuidsStepWithTheirKeysWeighting) {
  AddKeys(kBool, {{0, CQvVukVariant(true), 100}, {10, CQvVukVariant(false), 0}});
  AddKeys(kUuid, {{0, CQvVukVariant(kValueA), 100}, {10, CQvVukVariant(kValueB), 0}});
  const struct {
    GUID id;
    double tick;
    std::optional<CQvVukVariant> expected;
    double weighting;
  } cases[] = {
      {kBool, 9.9, CQvVukVariant(true), 100},
      {kBool, 10.5, CQvVukVariant(false), 0},
      {kBool, 10, CQvVukVariant(false), 0},
      {kBool, -1, std::nullopt, 0},
      {kBool, std::nan(""), std::nullopt, 0},
      {kUuid, 9.9999999995, CQvVukVariant(kValueA), 100},
      {kUuid, 10.0000000005, CQvVukVariant(kValueB), 0},
      {kUuid, 25, CQvVukVariant(kValueB), 0},
      {kUuid, -0.5, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    const std::optional<CQvVukVariant> value = Tween(c.id, c.tick);
    ASSERT_EQ(c.expected.has_value(), value.has_value());
    // Rows without an expected value end here, so the 0 in their weighting column is only a
    // filler. Tween has already checked that the outputs were left alone.
    if (!value.has_value()) continue;
    EXPECT_TRUE(*c.expected == *value);
    EXPECT_EQ(c.weighting, weighting);
  }
}

// At its tick a key hands out its value as stored, of whatever type that
// is; a step hands out the property's type from the key's tick on. Keys of
// one stored type and of mixed types alike.
TEST_F(TweenedValueTest, KeysHandOutTheirValueAsStoredWhateverItsType) {
  // The stored value written past the handles, which keep to the type.
  auto store = [&](const GUID& id, int tick, const CZVKVariant& stored) {
    // Goes to the concrete parameter to reach the XML node that holds the value, since SetValue on
    // the handle would bring it to the property's type. The keyframe is used without a null check,
    // so the key must exist before store is called.
    auto* parameter = dynamic_cast<CMarloKeyframeParameter*>(list->Keyframe(tick)->Parameter(id));
    ASSERT_NE(nullptr, parameter);
    parameter->ChildNode(0)->GetNamedProperty(L"value")->SetValue(stored);
  };
  // The tweened ints show which type the sum is done in: 3 + (7 - 3) * 0.55 is 5.2, while int
  // arithmetic would give 5. In the step rows the same stored int 1 comes out as an int at tick 10
  // and as the boolean true at 10.5.
  const struct {
    const char* name;
    GUID id;
    std::vector<std::pair<int, CZVKVariant>> stored;
    double tick;
    CQvVukVariant expected;
  } cases[] = {
      {"a double among doubles", Ids::LensLength, {}, 10, CQvVukVariant(10.0)},
      {"an int among doubles", Ids::LensLength, {{10, CZVKVariant(7)}}, 10, CQvVukVariant(7)},
      {"a double beside the int", Ids::LensLength, {{10, CZVKVariant(7)}}, 0, CQvVukVariant(1.0)},
      {"ints only, at a key",
       Ids::LensLength,
       {{0, CZVKVariant(3)}, {10, CZVKVariant(7)}},
       10,
       CQvVukVariant(7)},
      {"ints only, tweened as the property's doubles",
       Ids::LensLength,
       {{0, CZVKVariant(3)}, {10, CZVKVariant(7)}},
       5.5,
       CQvVukVariant(5.2)},
      {"a stored int step, at its key", kBool, {{10, CZVKVariant(1)}}, 10, CQvVukVariant(1)},
      {"a stored int step, after its key",
       kBool,
       {{10, CZVKVariant(1)}},
       10.5,
       CQvVukVariant(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"<animation><keyframes/></animation>");
    if (c.id == kBool) {
      AddKeys(kBool, {{0, CQvVukVariant(false)}, {10, CQvVukVariant(false)}});
    } else {
      AddKeys(c.id, {{0, CQvVukVariant(1.0)}, {10, CQvVukVariant(10.0)}});
    }
    // Overwrites keys that AddKeys has just made with well-typed values. Keys that a row does not
    // name keep those, which is how the mixed lists come about.
    for (const auto& [tick, stored] : c.stored) store(c.id, tick, stored);
    const std::optional<CQvVukVariant> value = Tween(c.id, c.tick);
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(c.expected.Type(), value->Type());
    if (c.expected.Type() == CQvVukVariant::vtDouble) {
      EXPECT_NEAR(c.expected.AsDouble(), value->AsDouble(), 1e-9);
    } else {
      EXPECT_TRUE(c.expected == *value) << CString(value->AsString()).GetString();
    }
  }
}

TEST_F(TweenedValueTest, AKeyCountsFromItsTickUpOnly) {
  // An int truncates, so a value tweened near the peak key reads 9, while the
  // key's own value is 10.
  AddKeys(kInt,
          {{0, CQvVukVariant(0), 100}, {10, CQvVukVariant(10), 40}, {20, CQvVukVariant(0), 100}});
  // The tolerance for meeting a key reaches upwards only. 5e-10 above tick 10 still counts as the
  // key and reads 10, while 5e-10 below it is tweened to 9.9999999995 and truncated to 9. At
  // 10.00001 the tick is out of reach on the upper side too, and 9.99999 becomes 9.
  const struct {
    double tick;
    int value;
    double weighting;
  } cases[] = {
      {10, 10, 40},
      {10.0000000005, 10, 40},  // the key at 10
      {9.9999999995, 9, 40},    // tweened
      {10.00001, 9, 40},        // tweened
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    const std::optional<CQvVukVariant> value = Tween(kInt, c.tick);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(c.value, value->AsInteger());
    // The tolerance is wide because the tweened rows are slightly off the key: at 10.00001 the
    // weighting is already 40.00006 on its way from 40 to 100.
    EXPECT_NEAR(c.weighting, weighting, 1e-3);
  }
}

TEST_F(TweenedValueTest, AWholeTickWithoutAKeyIsTweened) {
  AddKeys(Ids::LensLength, {{0, CQvVukVariant(0.0)}, {10, CQvVukVariant(10.0)}});
  // A key of another property at 5 gives the lens no value there.
  AddKey(Ids::CameraAngle, {5, CQvVukVariant(99.0)});
  // A keyframe does stand at tick 5, so the lookup has to ask whether it holds this property and
  // not just whether the tick is taken.
  const std::optional<CQvVukVariant> value = Tween(Ids::LensLength, 5.0);
  ASSERT_TRUE(value.has_value());
  EXPECT_NEAR(5.0, value->AsDouble(), 1e-9);
}

// The middle key plays two parts at tick 2.5. The weighting runs from 100 at 0 to its 0 at 5,
// which gives 50; with the key skipped altogether it would be 100. The value ignores the key and
// runs from tick 0 to tick 10, so a quarter of the way to 10.0 is 2.5. The middle values lie far
// off that line, so that any share of them would show.
TEST_F(TweenedValueTest, KeysWithoutSettingsGiveTheirWeightingButNoValue) {
  const struct {
    const char* name;
    GUID id;
    CQvVukVariant first, middle, last;
    CQvVukVariant expected;  // at 2.5, as if the middle key were not there
  } cases[] = {
      {"number", Ids::LensLength, CQvVukVariant(0.0), CQvVukVariant(500.0), CQvVukVariant(10.0),
       CQvVukVariant(2.5)},
      {"vector", Ids::Translation, Vector(0, 0, 0), Vector(0, 500, 0), Vector(10, 0, 0),
       Vector(2.5, 0, 0)},
      {"colour", kColor, Color(0, 0, 0, 0), Color(1, 1, 1, 1), Color(1, 0, 0, 1),
       Color(0.25f, 0, 0, 0.25f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"<animation><keyframes/></animation>");
    AddKeys(c.id, {{0, c.first, 100}, {5, c.middle, 0}, {10, c.last, 100}});
    DropSettings(c.id, 5);
    const std::optional<CQvVukVariant> value = Tween(c.id, 2.5);
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(50.0, weighting, 1e-9);
    if (c.expected.Type() == CQvVukVariant::vtDouble) {
      EXPECT_NEAR(c.expected.AsDouble(), value->AsDouble(), 1e-9);
    } else if (c.expected.Type() == CQvVukVariant::vtVector3d) {
      ExpectVectorNear(c.expected.AsVector3d(), *value, 1e-6);
    } else {
      EXPECT_TRUE(c.expected.AsVukColor() == value->AsVukColor());
    }
  }
}

// With linear tangents the path is the two straight legs between the keys and the corner at tick
// 10 stays sharp: tick 15 is halfway up the second leg, at (10, 5, 0). Ticks before and after the
// keys rest on the end points.
TEST_F(TweenedValueTest, VectorsTravelAlongThePathThroughTheirKeys) {
  AddKeys(Ids::Translation,
          {{0, Vector(0, 0, 0)}, {10, Vector(10, 0, 0)}, {20, Vector(10, 10, 0)}});
  const struct {
    double tick;
    XG_3dVector expected;
  } cases[] = {
      {5, {5, 0, 0}}, {15, {10, 5, 0}}, {-1, {0, 0, 0}}, {30, {10, 10, 0}}, {10, {10, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    const std::optional<CQvVukVariant> value = Tween(Ids::Translation, c.tick);
    ASSERT_TRUE(value.has_value());
    ExpectVectorNear(c.expected, *value, 1e-6);
  }
}

TEST_F(TweenedValueTest, ColoursTravelInColourSpaceWithAlphaLinear) {
  // Spline tangents bend the colour's path; alpha runs straight regardless.
  AddKeys(kColor, {{0, Color(0, 0, 0, 0)}, {10, Color(1, 0.5f, 0, 1)}, {20, Color(0, 1, 0, 0)}},
          kCardinal);
  for (const double tick : {2.5, 5.0, 15.0}) {
    SCOPED_TRACE(tick);
    const std::optional<CQvVukVariant> value = Tween(kColor, tick);
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(CQvVukVariant::vtColor, value->Type());
    // Alpha climbs from 0 to 1 by tick 10 and falls back to 0 by tick 20, so 2.5 gives 0.25 and 15
    // gives 0.5. The other channels follow the spline and are not checked in this part.
    const double alpha = tick <= 10 ? tick / 10 : (20 - tick) / 10;
    EXPECT_NEAR(alpha, value->AsVukColor().FAlpha(), 1e-6);
  }

  // Again with linear tangents, where all four channels can be worked out: halfway they are half
  // of the second key's.
  Load(L"<animation><keyframes/></animation>");
  AddKeys(kColor, {{0, Color(0, 0, 0, 0)}, {10, Color(1, 0.5f, 0, 1)}});
  const std::optional<CQvVukVariant> value = Tween(kColor, 5);
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(Color(0.5f, 0.25f, 0, 0.5f).AsVukColor() == value->AsVukColor());
}

// From 350 to 10 degrees the short way is 20 degrees through 0, and angle and radius are tweened
// separately: tick 2.5 is at 355 degrees with radius 12.5. Tweening x and y directly would cut
// across the arc and give about (14.77, 0.87) at tick 5 instead of (15, 0).
TEST_F(TweenedValueTest, TheSphericalLocationTakesTheShorterWayRound) {
  auto onCircle = [](double degrees, double radius) {
    const double radians = degrees * 3.141592653589793 / 180.0;
    return Vector(radius * std::cos(radians), radius * std::sin(radians), 0);
  };
  const struct {
    double tick;
    CQvVukVariant expected;
  } cases[] = {
      {5, onCircle(0, 15)},  // through 0 degrees, not 180
      {2.5, onCircle(355, 12.5)},
      {7.5, onCircle(5, 17.5)},
  };
  // Keys without settings still give their value here, along cardinal
  // tangents, which run straight between two keys.
  for (const bool withSettings : {true, false}) {
    SCOPED_TRACE(withSettings ? "linear settings" : "no settings");
    Load(L"<animation><keyframes/></animation>");
    AddKeys(Ids::SphericalCameraLocation, {{0, onCircle(350, 10)}, {10, onCircle(10, 20)}});
    if (!withSettings) {
      DropSettings(Ids::SphericalCameraLocation, 0);
      DropSettings(Ids::SphericalCameraLocation, 10);
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.tick);
      const std::optional<CQvVukVariant> value = Tween(Ids::SphericalCameraLocation, c.tick);
      ASSERT_TRUE(value.has_value());
      ExpectVectorNear(c.expected.AsVector3d(), *value, 1e-6);
    }
  }
}

TEST_F(TweenedValueTest, KeysThatGiveNoValueBetweenThem) {
  // A single key answers its value whatever the type and the tick.
  Load(
      L"<animation><keyframes><keyframe tick=\"int:4\">"
      L"<parameter type=\"uuid:2E81D508-44A8-4961-BDF2-EEE601675509\" value=\"string:Front\" "
      L"weighting=\"double:2.5\"/>"
      L"</keyframe></keyframes></animation>");
  // The ticks lie before, on, just after and far beyond the key. Text before the first key thus
  // has an answer while there is just one key, which the boolean and uuid steps do not give.
  for (const double tick : {-100.0, 4.0, 4.5, 1e9}) {
    const std::optional<CQvVukVariant> value = Tween(Ids::NamedView, tick);
    ASSERT_TRUE(value.has_value()) << tick;
    EXPECT_STREQ(L"Front", value->AsString()) << tick;
    EXPECT_EQ(2.5, weighting) << tick;
  }

  // With a second key the text stands only at the keys.
  AddKey(Ids::NamedView, {10, CQvVukVariant(L"Top")});
  ASSERT_TRUE(Tween(Ids::NamedView, 10.0000000005).has_value());
  // Text has no value in between and does not step either. Tween sees this as an answer of false,
  // while TweenedValue, which has no such result, returns a null variant.
  EXPECT_FALSE(Tween(Ids::NamedView, 7).has_value());
  EXPECT_TRUE(list->TweenedValue(7, Ids::NamedView).IsNull());
  EXPECT_STREQ(L"Top", list->TweenedValue(10, Ids::NamedView).AsString());

  // No key, or a single key that holds only a constraint parameter of the id.
  EXPECT_FALSE(Tween(Ids::LensLength, 0).has_value());
  ASSERT_NE(nullptr, list->AddKeyframe(3)->AddConstraintParameter(Ids::LensLength));
  EXPECT_FALSE(Tween(Ids::LensLength, 3).has_value());
}

// Times in a zone pinned through TZ, restored afterwards.
class TweenedTimeTest : public TweenedValueTest {
 protected:
  // The zone is process-wide state, so it is put back here and not at the end of a test:
  // googletest runs TearDown even when an ASSERT has ended the test early.
  void TearDown() override {
    RestoreZone();
    TweenedValueTest::TearDown();
  }

  void PinZone(const char* zone) {
    // Only the first call saves the zone. A test pins one zone after another, and saving again
    // would take an earlier pinned zone for the one to restore. The \x01 string marks that TZ was
    // not set, so that RestoreZone removes the variable instead of giving it a value.
    if (!m_saved.has_value()) {
      const char* current = std::getenv("TZ");
      m_saved = current != nullptr ? std::optional<std::string>(current) : std::string("\x01");
    }
    // The C library does not report an unknown zone but quietly falls back to UTC, which would
    // show up only as times that are some hours off. Checking for the zone's file names the real
    // cause.
    if (std::string(zone) != "UTC") {
      ASSERT_TRUE(std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone))
          << zone << ": the time zone data (Debian package tzdata) is missing";
    }
    // Changing the variable is not enough by itself: tzset makes the C library read it again, and
    // RestoreZone needs it for the same reason.
    setenv("TZ", zone, 1);
    tzset();
  }

  void RestoreZone() {
    if (!m_saved.has_value()) return;
    if (*m_saved == "\x01") {
      unsetenv("TZ");
    } else {
      setenv("TZ", m_saved->c_str(), 1);
    }
    tzset();
    m_saved.reset();
  }

  // The local time in the pinned zone.
  static std::int64_t Local(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out whether summer time is in force on that date. A fixed
    // 0 would shift the summer dates by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
  }

 private:
  std::optional<std::string> m_saved;
};

// A local date and clock time with no zone of its own. The tables hold these and not seconds
// because they are built before PinZone runs, when Local would still convert in another zone.
struct Wall {
  int year, month, day, hour, minute;
};

TEST_F(TweenedTimeTest, TimesTweenAsDaysAndTimeOfDay) {
  // The day and the time of day are tweened apart, with a time of day past midnight counted on
  // beyond 24 hours: from 22:00 to 02:00 is 22 to 26, so tick 5 is 24, the midnight that starts
  // the 15th. Days come out whole: from 1 March to 1 April, halfway is 15.5 days, giving 16 March,
  // and the clock stays at 10:00 across the change to summer time. Tweening plain seconds would
  // give 21:30 there.
  const struct {
    const char* name;
    const char* zone;
    Wall first;  // at tick 0
    Wall last;   // at tick 10
    double tick;
    Wall expected;
    std::vector<Wall> more = {};  // at ticks 20, 30, ...
    // In the row that uses it, the key at 10 lifts the time of day past midnight, so the 23:00 at
    // tick 20 counts as 47 hours. Tick 5 is a quarter of the way from 22 to 47, which is 28.25
    // hours, or 04:15 on the 15th.
    int withoutSettings = -1;     // the tick of a key that has no settings
  } cases[] = {
      {"midnight, UTC", "UTC", {2021, 3, 14, 22, 0}, {2021, 3, 15, 2, 0}, 5, {2021, 3, 15, 0, 0}},
      {"before midnight",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       2.5,
       {2021, 3, 14, 23, 0}},
      {"after midnight",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       7.5,
       {2021, 3, 15, 1, 0}},
      {"after the last key",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       12,
       {2021, 3, 15, 2, 0}},
      {"midnight in summer time",
       "Europe/Berlin",
       {2021, 7, 10, 22, 0},
       {2021, 7, 11, 2, 0},
       5,
       {2021, 7, 11, 0, 0}},
      {"two summer keys of one day",
       "Europe/Berlin",
       {2021, 7, 10, 10, 0},
       {2021, 7, 10, 12, 0},
       5,
       {2021, 7, 10, 11, 0}},
      {"winter to summer",
       "Europe/Berlin",
       {2021, 3, 1, 10, 0},
       {2021, 4, 1, 10, 0},
       5,
       {2021, 3, 16, 10, 0}},
      {"southern winter",
       "Australia/Sydney",
       {2021, 7, 10, 10, 0},
       {2021, 7, 10, 12, 0},
       5,
       {2021, 7, 10, 11, 0}},
      {"days before 1980 count down",
       "UTC",
       {1975, 1, 3, 10, 0},
       {1975, 1, 5, 10, 0},
       2.5,
       {1975, 1, 3, 10, 0}},
      // The key after midnight stands for its own day, and so do the keys
      // after it: a day counted twice would put them a day late.
      {"the day after a midnight",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       15,
       {2021, 3, 15, 4, 0},
       {{2021, 3, 15, 6, 0}}},
      {"the day after a midnight in summer time",
       "Europe/Berlin",
       {2021, 7, 10, 22, 0},
       {2021, 7, 11, 2, 0},
       15,
       {2021, 7, 11, 4, 0},
       {{2021, 7, 11, 6, 0}}},
      // A second midnight lifts the time of day by another day.
      {"two midnights",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       25,
       {2021, 3, 16, 0, 0},
       {{2021, 3, 15, 23, 0}, {2021, 3, 16, 1, 0}}},
      // The key at 10 gives no value, yet its time of day still rises past
      // midnight, and the one at 20 follows it.
      {"a key without settings still crosses midnight",
       "UTC",
       {2021, 3, 14, 22, 0},
       {2021, 3, 15, 2, 0},
       5,
       {2021, 3, 15, 4, 15},
       {{2021, 3, 15, 23, 0}},
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the calls to Local below, which convert in whatever zone is pinned at
    // that moment.
    PinZone(c.zone);
    Load(L"<animation><keyframes/></animation>");
    const Wall& a = c.first;
    const Wall& b = c.last;
    AddKeys(kTime, {{0, Time(Local(a.year, a.month, a.day, a.hour, a.minute))},
                    {10, Time(Local(b.year, b.month, b.day, b.hour, b.minute))}});
    int tick = 20;
    for (const Wall& m : c.more) {
      AddKey(kTime, {tick, Time(Local(m.year, m.month, m.day, m.hour, m.minute))});
      tick += 10;
    }
    // Comes after all keys are added, since DropSettings looks up a key that must already be in
    // the list.
    if (c.withoutSettings >= 0) DropSettings(kTime, c.withoutSettings);
    const std::optional<CQvVukVariant> value = Tween(kTime, c.tick);
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(CQvVukVariant::vtTime, value->Type());
    const Wall& e = c.expected;
    // The expected time passes through the same Local as the keys, so both sides follow the zone's
    // summer time rules and the seconds can be compared exactly.
    EXPECT_EQ(Local(e.year, e.month, e.day, e.hour, e.minute), value->AsTime());
  }
}

TEST_F(TweenedTimeTest, TimesTheRuntimeCannotConvertGiveNoValue) {
  PinZone("Europe/Berlin");
  const std::int64_t summer = Local(2021, 7, 10, 10, 0);
  // In each row one key converts and the other does not, and that is enough to leave the gap
  // between them without a value. The large number of seconds is some three billion years, more
  // than the int that holds the year in std::tm can count.
  const struct {
    const char* name;
    std::int64_t first;
    std::int64_t last;
  } cases[] = {
      {"a key before 1970", -86400, summer},
      {"a key beyond the calendar", summer, INT64_C(100000000000000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(L"<animation><keyframes/></animation>");
    AddKeys(kTime, {{0, Time(c.first)}, {10, Time(c.last)}});
    EXPECT_FALSE(Tween(kTime, 5).has_value());
    // The keys themselves still read as stored.
    const std::optional<CQvVukVariant> atKey = Tween(kTime, 0);
    ASSERT_TRUE(atKey.has_value());
    // Reading at a key's tick hands out the stored seconds without converting them to a date, so
    // even the time before 1970 comes back unchanged.
    EXPECT_EQ(c.first, atKey->AsTime());
  }
}

}  // namespace
