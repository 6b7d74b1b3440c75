// Keyframe parameters and constraint parameters over the fixture's
// "animation" element, reached through a real keyframe list: defaults, the
// stored attributes, refused values, the vector group and the camera pair kept
// in step, names, tweening settings, copies, comparisons and the constraint
// parameter's cached values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CZVK_XMLNode.h"
#include "IMarloKeyframe.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameterTweening;
using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;
namespace Ids = Marlo2SDK::MarloPropertyIds;

using marlo_testing::Uuid;

// The XML literals below spell these ids out in full, for instance
// ABCDEF01-0000-0000-0000-00000000000A for the first constraint. A change here has to be made in
// those strings too, or the handles no longer find the loaded elements.
const GUID kConstraintA = Uuid(L"ABCDEF01-0000-0000-0000-00000000000A");
const GUID kConstraintB = Uuid(L"ABCDEF01-0000-0000-0000-00000000000B");
const GUID kUnknownProperty = Uuid(L"12345678-0000-0000-0000-00000000ABCD");

// The keyframe list of the fixture's animation element, owned by the top
// binding as an entity wrapper owns it, so that forgetting the top's nodes
// reaches every handle below.
class KeyframeParameterTest : public ::testing::Test {
 public:
  // Prepares just the element. The list handle stays null until the first Keyframe call, which
  // leaves a test free to swap the whole tree through Load.
  void SetUp() override { top.Animation().NodeAtPath(L"keyframes", true); }

  // Replaces the animation element before the list reads it.
  void Load(const wchar_t* xml) {
    // A list bound earlier could still hold nodes of the tree about to be replaced, so Load has to
    // come before the first Keyframe call. A failed assertion ends this helper only; the calling
    // test runs on.
    ASSERT_EQ(nullptr, list);
    top.Load(xml);
  }

  // The first call makes the list and hands it to the top binding under the name "keyframes";
  // later calls reuse it. Because the add answers a keyframe that is already there, tests call
  // this again with the same tick to get at the same keyframe.
  IMarloKeyframe* Keyframe(int tick) {
    if (list == nullptr) {
      list = new CMarloKeyframes(&top);
      top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
    }
    // Answers the existing keyframe without a notice.
    return list->AddKeyframe(tick);
  }

  // Goes through AddParameter, so a missing parameter element is created and one loaded from XML
  // is found by its type. Tests that must not create anything call Parameter on the keyframe
  // itself. The null check returns by hand because ASSERT macros do not compile in a function that
  // returns a value.
  IMarloKeyframeParameter* Parameter(const GUID& id, int tick = 10) {
    IMarloKeyframe* keyframe = Keyframe(tick);
    EXPECT_NE(nullptr, keyframe);
    if (keyframe == nullptr) return nullptr;
    return keyframe->AddParameter(id);
  }

  // Same path for a constraint parameter, keyed by the constraint's id instead of a property id. A
  // newly created one starts with weight 100, whereas one loaded without a weight reads 0.
  IMarloKeyframeConstraintParameter* ConstraintParameter(const GUID& id, int tick = 10) {
    IMarloKeyframe* keyframe = Keyframe(tick);
    EXPECT_NE(nullptr, keyframe);
    if (keyframe == nullptr) return nullptr;
    return keyframe->AddConstraintParameter(id);
  }

  AnimationXmlBinding top;
  CMarloKeyframes* list = nullptr;  // owned by top
};

XG_3dVector Vector(const IMarloKeyframeParameter& parameter) {
  return parameter.Value().AsVector3d();
}

// Compares exactly, without a tolerance. The vectors used here have small whole-number components,
// which doubles hold without rounding.
void ExpectVector(const XG_3dVector& expected, const IMarloKeyframeParameter& parameter) {
  const XG_3dVector actual = Vector(parameter);
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
}

// Parameter: reads and writes

TEST_F(KeyframeParameterTest, FreshParameterReadsDefaultsWithoutNotices) {
  IMarloKeyframeParameter* lens = Parameter(Ids::LensLength);
  ASSERT_NE(nullptr, lens);
  // Both snapshots are taken once the parameter exists, so nothing but reads lies between them and
  // the comparison at the end.
  const int notices = top.Notices();
  const CZVKString before = top.Text();

  EXPECT_TRUE(lens->Enabled());
  EXPECT_EQ(0, lens->Weighting());
  EXPECT_TRUE(lens->Value().IsNull());
  EXPECT_EQ(Ids::LensLength, lens->PropertyId());
  // Compares addresses, not values: a missing attribute is answered with the one shared null
  // variant, so the returned reference does not point to a temporary.
  EXPECT_EQ(&NullVariant(), &static_cast<CMarloKeyframeParameter*>(lens)->RawProperty(L"value"));
  const CZVKString name = Marlo2SDK::CMarloAnimatableProperty(Ids::LensLength).Name();
  EXPECT_STREQ(name.AsWide(), lens->Name().Array());
  EXPECT_EQ(nullptr, lens->EVF(L"anything", nullptr));

  // Reading a default neither stores it in the element nor raises a notice; otherwise merely
  // looking at a key would count as an edit.
  EXPECT_EQ(notices, top.Notices());
  EXPECT_STREQ(before.AsWide(), top.Text().AsWide());
}

TEST_F(KeyframeParameterTest, SettersWriteTypedAttributesEachWithANotice) {
  IMarloKeyframeParameter* lens = Parameter(Ids::LensLength);
  ASSERT_NE(nullptr, lens);
  // Walks from the list to its first keyframe and on to that keyframe's first parameter, which is
  // the lens length, the only one added so far.
  CZVK_XMLNode* element = top.Node(L"keyframes")->GetFirstChild()->GetFirstChild();
  ASSERT_NE(nullptr, element);
  // Counted before the setters run, because adding the parameter has already written attributes
  // such as its name. The three setters then have to add exactly three more.
  const int attributes = element->PropertyCount();

  int notices = top.Notices();
  lens->SetEnabled(false);
  // Asks for a higher count, not for exactly one more, so a setter may raise several notices for
  // one write.
  EXPECT_LT(notices, top.Notices());
  notices = top.Notices();
  lens->SetWeighting(7);
  EXPECT_LT(notices, top.Notices());
  notices = top.Notices();
  lens->SetValue(CQvVukVariant(35.0));
  EXPECT_LT(notices, top.Notices());

  const CZVKString text = top.Text();
  // Each attribute is added to the element in the order first set (the XML
  // writer puts the latest first).
  EXPECT_TRUE(TextHolds(text,
                        L"<parameter value=\"double:35\" weighting=\"int:7\" "
                        L"enabled=\"bool:false\" name=\"string:"));
  EXPECT_EQ(attributes + 3, element->PropertyCount());
  EXPECT_FALSE(lens->Enabled());
  EXPECT_EQ(7, lens->Weighting());
  EXPECT_EQ(CQvVukVariant(35.0), lens->Value());

  // A second write replaces the attribute in place.
  lens->SetEnabled(true);
  // A negative weighting is stored and read back as it is; the setter does not clamp it to zero.
  lens->SetWeighting(-2);
  lens->SetValue(CQvVukVariant(50.0));
  // Still three more than at the start, although six writes were made: the second round reused the
  // attributes of the first.
  EXPECT_EQ(attributes + 3, element->PropertyCount());
  EXPECT_TRUE(lens->Enabled());
  EXPECT_EQ(-2, lens->Weighting());
  EXPECT_EQ(CQvVukVariant(50.0), lens->Value());
  EXPECT_TRUE(TextHolds(top.Text(), L"value=\"double:50\""));
}

TEST_F(KeyframeParameterTest, StoredAttributesReadThroughTheValueConversion) {
  Load(
      L"<animation><keyframes><keyframe tick=\"int:10\">"
      L"<parameter type=\"uuid:560F814E-9EBC-4195-8FB1-FED9E94875AD\" enabled=\"bool:false\" "
      L"weighting=\"double:3.75\" value=\"double:24\"/>"
      L"</keyframe></keyframes></animation>");
  // The loaded type is the lens length's id, so the add finds this element and leaves its stored
  // attributes alone.
  IMarloKeyframeParameter* lens = Parameter(Ids::LensLength);
  ASSERT_NE(nullptr, lens);
  EXPECT_FALSE(lens->Enabled());
  // The stored 3.75 is a double while the weighting is an int, so the conversion cuts it to 3. It
  // does not round to 4, and the raw attribute below still holds the full 3.75.
  EXPECT_EQ(3, lens->Weighting());
  EXPECT_EQ(CQvVukVariant(24.0), lens->Value());
  EXPECT_DOUBLE_EQ(
      3.75, static_cast<CMarloKeyframeParameter*>(lens)->RawProperty(L"weighting").AsDouble());
}

// The scale factors refuse a value within 1e-6 of zero; the lens length
// refuses one below its minimum of 1.
TEST_F(KeyframeParameterTest, RefusedValueIsDroppedWithoutNotice) {
  struct Case {
    const GUID* property;
    double refused;
  };
  const Case cases[] = {
      {&Ids::ScaleX, 0.0},
      {&Ids::ScaleY, 1e-7},
      {&Ids::ScaleZ, -9e-7},
      {&Ids::LensLength, 0.5},
  };
  for (const Case& c : cases) {
    IMarloKeyframeParameter* parameter = Parameter(*c.property);
    ASSERT_NE(nullptr, parameter);
    // All four properties accept 2.0, so the refused write has a known value to leave in place. A
    // value pulled into range instead of dropped would show up: 0.5 raised to the lens minimum
    // would read 1, not 2.
    parameter->SetValue(CQvVukVariant(2.0));
    const int notices = top.Notices();
    const CZVKString before = top.Text();
    parameter->SetValue(CQvVukVariant(c.refused));
    EXPECT_EQ(CQvVukVariant(2.0), parameter->Value()) << c.refused;
    EXPECT_EQ(notices, top.Notices()) << c.refused;
    EXPECT_STREQ(before.AsWide(), top.Text().AsWide());
  }
  // Just outside the band is a value like any other.
  IMarloKeyframeParameter* scale = Parameter(Ids::ScaleX);
  // 2e-6 is twice the limit of 1e-6, so the scale factor takes it although it is close to zero.
  scale->SetValue(CQvVukVariant(2e-6));
  EXPECT_EQ(CQvVukVariant(2e-6), scale->Value());
}

// Value rules

TEST_F(KeyframeParameterTest, VectorAndComponentsStayInStepBothWays) {
  IMarloKeyframe* keyframe = Keyframe(10);
  ASSERT_NE(nullptr, keyframe);
  IMarloKeyframeParameter* vector = keyframe->AddParameter(Ids::Translation);
  ASSERT_NE(nullptr, vector);
  // These are lookups that create nothing, so non-null handles show that adding the vector also
  // added its three components.
  IMarloKeyframeParameter* x = keyframe->Parameter(Ids::TranslationX);
  IMarloKeyframeParameter* y = keyframe->Parameter(Ids::TranslationY);
  IMarloKeyframeParameter* z = keyframe->Parameter(Ids::TranslationZ);
  ASSERT_TRUE(x != nullptr && y != nullptr && z != nullptr);

  vector->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
  EXPECT_EQ(CQvVukVariant(1.0), x->Value());
  EXPECT_EQ(CQvVukVariant(2.0), y->Value());
  EXPECT_EQ(CQvVukVariant(3.0), z->Value());

  // A component write replaces its own coordinate of the stored vector and keeps the others: (1,
  // 2, 3) becomes (1, 5, 3). The siblings x and z must not be disturbed by the vector's change.
  y->SetValue(CQvVukVariant(5.0));
  ExpectVector(XG_3dVector(1, 5, 3), *vector);
  EXPECT_EQ(CQvVukVariant(1.0), x->Value());
  EXPECT_EQ(CQvVukVariant(3.0), z->Value());

  // The guard is down again after each rule: a later write still links.
  z->SetValue(CQvVukVariant(9.0));
  ExpectVector(XG_3dVector(1, 5, 9), *vector);
  // Goes the other way again after two component writes. A guard left raised by one of them would
  // keep y at 5 instead of moving it to -2.
  vector->SetValue(CQvVukVariant(XG_3dVector(-1, -2, -3)));
  EXPECT_EQ(CQvVukVariant(-2.0), y->Value());

  // What is stored is what the handles answer.
  const CZVKString text = top.Text();
  // These texts can come only from the component elements, since a vector is stored in one
  // attribute of the form 3da:x,y,z.
  EXPECT_TRUE(TextHolds(text, L"value=\"double:-1\""));
  EXPECT_TRUE(TextHolds(text, L"value=\"double:-3\""));
}

// A vector write moves the components whose values change; a component (or
// a vector) that holds its value already stays as it was, element and all.
TEST_F(KeyframeParameterTest, VectorWriteLeavesTheComponentsThatHoldTheirValues) {
  IMarloKeyframe* keyframe = Keyframe(10);
  ASSERT_NE(nullptr, keyframe);
  IMarloKeyframeParameter* vector = keyframe->AddParameter(Ids::Translation);
  ASSERT_NE(nullptr, vector);
  vector->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
  // The order fixes the indexes used below: 0 is the vector, 1 to 3 are x, y and z.
  const GUID ids[] = {Ids::Translation, Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ};
  // Collects the generation number of each parameter's element; a number that differs between two
  // calls means the element was written in between. A missing handle contributes 0, which keeps
  // the result at four entries and the indexes below in range.
  const auto generations = [&] {
    std::vector<std::uint64_t> seen;
    for (const GUID& id : ids) {
      auto* parameter = dynamic_cast<CMarloKeyframeParameter*>(keyframe->Parameter(id));
      EXPECT_NE(nullptr, parameter);
      seen.push_back(parameter != nullptr ? parameter->ChildNode(0)->Generation() : 0);
    }
    return seen;
  };
  const std::vector<std::uint64_t> before = generations();
  const int notices = top.Notices();
  // Only y differs, 2 becoming 7. The vector's and y's elements must therefore show new
  // generations, while those of x and z keep theirs.
  vector->SetValue(CQvVukVariant(XG_3dVector(1, 7, 3)));
  const std::vector<std::uint64_t> moved = generations();
  EXPECT_NE(before[0], moved[0]);
  EXPECT_EQ(before[1], moved[1]);
  EXPECT_NE(before[2], moved[2]);
  EXPECT_EQ(before[3], moved[3]);
  EXPECT_EQ(CQvVukVariant(7.0), keyframe->Parameter(Ids::TranslationY)->Value());
  // The write was noticed as before.
  EXPECT_LT(notices, top.Notices());

  const CZVKString text = top.Text();
  // Writes the value the vector already holds. No element may get a new generation and the text
  // must stay identical; whether such a write raises a notice is not checked here.
  vector->SetValue(CQvVukVariant(XG_3dVector(1, 7, 3)));
  EXPECT_EQ(moved, generations());
  EXPECT_STREQ(text.AsWide(), top.Text().AsWide());
  ExpectVector(XG_3dVector(1, 7, 3), *vector);
}

TEST_F(KeyframeParameterTest, VectorWritesOnlyTheComponentsPresent) {
  IMarloKeyframe* keyframe = Keyframe(10);
  ASSERT_NE(nullptr, keyframe);
  // Adding a component adds the vector, not the other components.
  IMarloKeyframeParameter* y = keyframe->AddParameter(Ids::TranslationY);
  ASSERT_NE(nullptr, y);
  // Found by lookup: adding y brought the vector along.
  IMarloKeyframeParameter* vector = keyframe->Parameter(Ids::Translation);
  ASSERT_NE(nullptr, vector);

  vector->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
  EXPECT_EQ(CQvVukVariant(2.0), y->Value());
  // The vector write updates components that exist and does not create the absent ones, so x and z
  // are still missing after it.
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::TranslationX));
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::TranslationZ));

  // A component over a vector without a value starts from the zero vector.
  IMarloKeyframe* other = Keyframe(20);
  IMarloKeyframeParameter* lonelyY = other->AddParameter(Ids::TranslationY);
  ASSERT_NE(nullptr, lonelyY);
  // The vector at tick 20 has no value yet, so the write fills in zeros for the other two
  // coordinates and gives (0, 4, 0).
  lonelyY->SetValue(CQvVukVariant(4.0));
  ExpectVector(XG_3dVector(0, 4, 0), *other->Parameter(Ids::Translation));
}

TEST_F(KeyframeParameterTest, CameraLocationPairStaysInStep) {
  IMarloKeyframe* keyframe = Keyframe(10);
  ASSERT_NE(nullptr, keyframe);
  IMarloKeyframeParameter* spherical = keyframe->AddParameter(Ids::SphericalCameraLocation);
  ASSERT_NE(nullptr, spherical);
  IMarloKeyframeParameter* plain = keyframe->Parameter(Ids::CameraLocation);
  ASSERT_NE(nullptr, plain);

  // The pair shares one value unchanged: (1, 2, 3) written to the spherical location reads (1, 2,
  // 3) from the plain one, with no conversion of coordinates.
  spherical->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
  ExpectVector(XG_3dVector(1, 2, 3), *plain);
  plain->SetValue(CQvVukVariant(XG_3dVector(4, 5, 6)));
  ExpectVector(XG_3dVector(4, 5, 6), *spherical);
  // Other vectors have no partner.
  IMarloKeyframeParameter* target = keyframe->AddParameter(Ids::Target);
  // The target is a vector on the same keyframe but belongs to no pair, so both camera locations
  // have to keep (4, 5, 6).
  target->SetValue(CQvVukVariant(XG_3dVector(7, 8, 9)));
  ExpectVector(XG_3dVector(4, 5, 6), *spherical);
  ExpectVector(XG_3dVector(4, 5, 6), *plain);
}

// Names and tweening

TEST_F(KeyframeParameterTest, UnknownPropertyIsNamedByItsStoredName) {
  Load(
      L"<animation><keyframes><keyframe tick=\"int:10\">"
      L"<parameter type=\"uuid:12345678-0000-0000-0000-00000000ABCD\" name=\"string:Glow\"/>"
      L"</keyframe><keyframe tick=\"int:20\">"
      L"<parameter type=\"uuid:12345678-0000-0000-0000-00000000ABCD\"/>"
      L"</keyframe></keyframes></animation>");
  IMarloKeyframeParameter* named = Keyframe(10)->Parameter(kUnknownProperty);
  ASSERT_NE(nullptr, named);
  EXPECT_STREQ(L"Glow", named->Name().Array());
  IMarloKeyframeParameter* unnamed = Keyframe(20)->Parameter(kUnknownProperty);
  ASSERT_NE(nullptr, unnamed);
  EXPECT_STREQ(L"???", unnamed->Name().Array());
  // Nothing to tween for a property the system does not know.
  EXPECT_EQ(nullptr, named->Tweening());
}

TEST_F(KeyframeParameterTest, TweeningFollowsThePropertysKind) {
  struct Case {
    const GUID* property;
    IMarloKeyframeParameterTweening::eTweeningType kind;
  };
  // The kind does not simply follow the value's type. Target and the spherical camera location
  // both take vectors here, yet the first tweens as a point and the second as a real number. A
  // named view has no tweening at all, which is answered with null.
  const Case cases[] = {
      {&Ids::LensLength, IMarloKeyframeParameterTweening::RealNumber},
      {&Ids::Target, IMarloKeyframeParameterTweening::Point3d},
      {&Ids::SphericalCameraLocation, IMarloKeyframeParameterTweening::RealNumber},
      {&Ids::NamedView, IMarloKeyframeParameterTweening::NoTweening},
  };
  for (const Case& c : cases) {
    IMarloKeyframeParameter* parameter = Parameter(*c.property);
    ASSERT_NE(nullptr, parameter);
    IMarloKeyframeParameterTweening* tweening = parameter->Tweening();
    if (c.kind == IMarloKeyframeParameterTweening::NoTweening) {
      EXPECT_EQ(nullptr, tweening);
      continue;
    }
    ASSERT_NE(nullptr, tweening);
    EXPECT_EQ(c.kind, tweening->TweeningType());
    // A second request answers the same handle, not a new one.
    EXPECT_EQ(tweening, parameter->Tweening());
  }
}

TEST_F(KeyframeParameterTest, TweeningSettingsLiveInTheParametersTweeningChild) {
  Load(
      L"<animation><keyframes><keyframe tick=\"int:10\">"
      L"<parameter type=\"uuid:0031BA13-E9C3-40AA-9D96-B81622235328\"/>"
      L"<parameter type=\"uuid:560F814E-9EBC-4195-8FB1-FED9E94875AD\">"
      L"<other/><TWEENING type=\"int:1\"><ease_in>double:0.25</ease_in></TWEENING>"
      L"</parameter></keyframe></keyframes></animation>");
  // The loaded tree sets two traps: the tweening element is not its parameter's first child, and
  // its tag is in capitals. Reading 0.25 shows that the element is found by name, whatever the
  // case of its letters.
  auto* lens = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
      Parameter(Ids::LensLength)->Tweening());
  ASSERT_NE(nullptr, lens);
  EXPECT_DOUBLE_EQ(0.25, lens->EaseIn());
  lens->SetEaseOut(0.5);
  EXPECT_TRUE(TextHolds(top.Text(), L"<ease_out>double:0.5</ease_out></TWEENING>"));
  // The first parameter in the keyframe, of another type, still has no child element, so the new
  // setting did not land there.
  EXPECT_EQ(nullptr, top.Node(L"keyframes")->GetFirstChild()->GetFirstChild()->GetFirstChild());
}

// Parameter: copies and comparisons

TEST_F(KeyframeParameterTest, CopyFromCopiesValueFlagsAndTweening) {
  IMarloKeyframeParameter* source = Parameter(Ids::LensLength, 10);
  ASSERT_NE(nullptr, source);
  source->SetValue(CQvVukVariant(35.0));
  source->SetEnabled(false);
  source->SetWeighting(4);
  dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(source->Tweening())
      ->SetEaseIn(0.75);
  IMarloKeyframeParameter* target = Parameter(Ids::LensLength, 20);
  ASSERT_NE(nullptr, target);
  // The two differ before the copy, so the equality found afterwards is the copy's doing. That
  // equality also shows that the tick, 10 against 20, plays no part in the comparison.
  EXPECT_TRUE(*target != *source);

  EXPECT_TRUE(target->CopyFrom(*source));
  EXPECT_EQ(CQvVukVariant(35.0), target->Value());
  EXPECT_FALSE(target->Enabled());
  EXPECT_EQ(4, target->Weighting());
  EXPECT_DOUBLE_EQ(
      0.75, dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(target->Tweening())
                ->EaseIn());
  EXPECT_TRUE(*target == *source);
  EXPECT_FALSE(*target != *source);
}

TEST_F(KeyframeParameterTest, CopyOntoItselfIsRefusedAndChangesNothing) {
  IMarloKeyframeParameter* lens = Parameter(Ids::LensLength);
  ASSERT_NE(nullptr, lens);
  lens->SetValue(CQvVukVariant(35.0));
  const int notices = top.Notices();
  const CZVKString before = top.Text();
  // Copying onto itself is answered false here, while a constraint parameter answers true in the
  // same situation. Callers cannot treat the two results alike.
  EXPECT_FALSE(lens->CopyFrom(*lens));
  EXPECT_EQ(notices, top.Notices());
  EXPECT_STREQ(before.AsWide(), top.Text().AsWide());
  EXPECT_TRUE(*lens == *lens);
}

TEST_F(KeyframeParameterTest, CopiedVectorCarriesItsComponentsAlong) {
  IMarloKeyframeParameter* source = Parameter(Ids::Translation, 10);
  ASSERT_NE(nullptr, source);
  source->SetValue(CQvVukVariant(XG_3dVector(1, 2, 3)));
  IMarloKeyframeParameter* target = Parameter(Ids::Translation, 20);
  ASSERT_NE(nullptr, target);
  // The copied value passes through the same vector rule as a direct write, which is how z at tick
  // 20 comes to hold 3.
  EXPECT_TRUE(target->CopyFrom(*source));
  EXPECT_EQ(CQvVukVariant(3.0), Keyframe(20)->Parameter(Ids::TranslationZ)->Value());
}

// Each case changes one thing of an otherwise equal parameter at tick 20.
TEST_F(KeyframeParameterTest, EqualityLooksAtEveryPart) {
  struct Case {
    const char* what;
    bool equal;
    void (*change)(IMarloKeyframeParameter&);
  };
  const Case cases[] = {
      {"nothing", true, [](IMarloKeyframeParameter&) {}},
      {"value", false, [](IMarloKeyframeParameter& p) { p.SetValue(CQvVukVariant(36.0)); }},
      {"enabled", false, [](IMarloKeyframeParameter& p) { p.SetEnabled(false); }},
      {"weighting", false, [](IMarloKeyframeParameter& p) { p.SetWeighting(1); }},
      {"tweening", false,
       [](IMarloKeyframeParameter& p) {
         dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(p.Tweening())
             ->SetEaseOut(0.5);
       }},
  };
  int tick = 20;
  IMarloKeyframeParameter* reference = Parameter(Ids::LensLength, 10);
  ASSERT_NE(nullptr, reference);
  reference->SetValue(CQvVukVariant(35.0));
  for (const Case& c : cases) {
    // Each case gets a tick of its own, 20 to 24, so a change made by one case cannot carry over
    // into the next.
    IMarloKeyframeParameter* other = Parameter(Ids::LensLength, tick++);
    ASSERT_NE(nullptr, other);
    other->SetValue(CQvVukVariant(35.0));
    c.change(*other);
    // Asked in both directions and through both operators, since a part compared on one side only
    // would pass a single check.
    EXPECT_EQ(c.equal, *reference == *other) << c.what;
    EXPECT_EQ(c.equal, *other == *reference) << c.what;
    EXPECT_EQ(!c.equal, *reference != *other) << c.what;
  }
  // Another property with the same value is another parameter.
  IMarloKeyframeParameter* angle = Parameter(Ids::CameraAngle, 10);
  angle->SetValue(CQvVukVariant(35.0));
  EXPECT_FALSE(*reference == *angle);
}

// Every write lands in the XML that is current after its notice.
TEST_F(KeyframeParameterTest, WritesGoToTheWorkingCopyMadeOnTheNotice) {
  struct Case {
    const char* what;
    void (*write)(KeyframeParameterTest&);
    const wchar_t* fragment;
  };
  // The vector rule case writes z but looks for the vector's text. The rule makes a second write
  // after the setter's own, and that one has to reach the new tree too. No earlier case touches
  // the translation, so x and y are 0.
  const Case cases[] = {
      {"enabled", [](KeyframeParameterTest& t) { t.Parameter(Ids::LensLength)->SetEnabled(false); },
       L"enabled=\"bool:false\""},
      {"weighting", [](KeyframeParameterTest& t) { t.Parameter(Ids::LensLength)->SetWeighting(3); },
       L"weighting=\"int:3\""},
      {"value",
       [](KeyframeParameterTest& t) {
         t.Parameter(Ids::LensLength)->SetValue(CQvVukVariant(42.0));
       },
       L"value=\"double:42\""},
      {"vector rule",
       [](KeyframeParameterTest& t) {
         t.Parameter(Ids::TranslationZ)->SetValue(CQvVukVariant(6.0));
       },
       L"value=\"3da:0,0,6\""},
      {"weight",
       [](KeyframeParameterTest& t) { t.ConstraintParameter(kConstraintA)->SetWeight(9); },
       L"weight=\"int:9\""},
      {"param",
       [](KeyframeParameterTest& t) { t.ConstraintParameter(kConstraintA)->SetParam(0.5); },
       L"param=\"double:0.5\""},
  };
  for (const Case& c : cases) {
    // The handles exist and hold their nodes before the copy is made.
    Parameter(Ids::LensLength)->Enabled();
    Parameter(Ids::Translation)->Value();
    Parameter(Ids::TranslationZ)->Value();
    ConstraintParameter(kConstraintA)->Weight();
    // Arms the fixture so that the next notice swaps in a copy of the tree. A setter that fetched
    // its element before giving notice would then write into the old tree.
    top.CopyOnNextNotice();
    c.write(*this);
    // A copy still pending would mean that the write raised no notice, and the text check below
    // would prove nothing about the order of notice and write.
    EXPECT_FALSE(top.CopyPending()) << c.what;
    EXPECT_TRUE(TextHolds(top.Text(), c.fragment)) << c.what;
  }
}

// Constraint parameters

TEST_F(KeyframeParameterTest, ConstraintParameterReadsWhatAddWrote) {
  IMarloKeyframeConstraintParameter* parameter = ConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, parameter);
  const int notices = top.Notices();
  EXPECT_TRUE(parameter->Enabled());
  EXPECT_EQ(100, parameter->Weight());
  EXPECT_EQ(0.0, parameter->Param());
  EXPECT_EQ(kConstraintA, parameter->ConstraintId());
  EXPECT_EQ(nullptr, parameter->EVF(L"anything", nullptr));
  EXPECT_EQ(notices, top.Notices());
}

TEST_F(KeyframeParameterTest, ConstraintParameterWithoutAttributesOrElementReadsDefaults) {
  // A missing "weight" reads 0, although a new one is written with 100.
  Load(
      L"<animation><keyframes><keyframe tick=\"int:10\">"
      L"<constraint_parameter id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\"/>"
      L"</keyframe></keyframes></animation>");
  // Looked up, not added, so the element keeps the single attribute it was loaded with.
  IMarloKeyframeConstraintParameter* bare = Keyframe(10)->ConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, bare);
  EXPECT_TRUE(bare->Enabled());
  EXPECT_EQ(0, bare->Weight());
  EXPECT_EQ(0.0, bare->Param());

  // A handle whose element is gone keeps what it is told, though nothing can
  // be written.
  CMarloKeyframeConstraintParameter orphan(dynamic_cast<CMarloKeyframe*>(Keyframe(10)),
                                           kConstraintB);
  // The handle is built directly, without the keyframe's add, so no element with this id exists.
  // Its reads fall back to the same defaults as the bare element's.
  EXPECT_TRUE(orphan.Enabled());
  EXPECT_EQ(0, orphan.Weight());
  EXPECT_EQ(0.0, orphan.Param());
  const CZVKString before = top.Text();
  // From here the three values live in the handle's cache alone. The getters answer them while the
  // text of the tree stays as it was.
  orphan.SetWeight(40);
  orphan.SetParam(0.5);
  orphan.SetEnabled(false);
  EXPECT_EQ(40, orphan.Weight());
  EXPECT_EQ(0.5, orphan.Param());
  EXPECT_FALSE(orphan.Enabled());
  EXPECT_STREQ(before.AsWide(), top.Text().AsWide());
}

// The notice of a write may make a working copy and forget every node and
// cached value; a handle whose element is gone must still answer what it was
// just told.
TEST_F(KeyframeParameterTest, ConstraintParameterWithoutElementKeepsWhatTheNoticeForgot) {
  struct Case {
    const char* what;
    void (*write)(IMarloKeyframeConstraintParameter&);
    bool (*holds)(IMarloKeyframeConstraintParameter&);
  };
  const Case cases[] = {
      {"enabled", [](IMarloKeyframeConstraintParameter& p) { p.SetEnabled(false); },
       [](IMarloKeyframeConstraintParameter& p) { return !p.Enabled(); }},
      {"weight", [](IMarloKeyframeConstraintParameter& p) { p.SetWeight(40); },
       [](IMarloKeyframeConstraintParameter& p) { return p.Weight() == 40; }},
      {"param", [](IMarloKeyframeConstraintParameter& p) { p.SetParam(0.5); },
       [](IMarloKeyframeConstraintParameter& p) { return p.Param() == 0.5; }},
  };
  IMarloKeyframeConstraintParameter* parameter = ConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, parameter);
  CZVK_XMLNode* keyframe = top.Node(L"keyframes")->GetFirstChild();
  ASSERT_NE(nullptr, keyframe);
  // Takes the element away from under a live handle. The nodes must be forgotten right afterwards,
  // as the handle could otherwise go on using the deleted one.
  keyframe->DeleteChild(keyframe->GetFirstChild());
  top.ForgetNodes();
  for (const Case& c : cases) {
    top.CopyOnNextNotice();
    // The setter has to put its value into the cache after the notice, because the notice empties
    // that cache. With the order reversed there is no element to read again, and the weight would
    // fall back to 0 instead of 40.
    c.write(*parameter);
    EXPECT_FALSE(top.CopyPending()) << c.what;
    EXPECT_TRUE(c.holds(*parameter)) << c.what;
  }
  // None of the three writes may bring the deleted element back.
  EXPECT_EQ(nullptr, top.Node(L"keyframes")->GetFirstChild()->GetFirstChild());
}

TEST_F(KeyframeParameterTest, ConstraintParameterSettersWriteEachWithANotice) {
  IMarloKeyframeConstraintParameter* parameter = ConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, parameter);
  CZVK_XMLNode* element = top.Node(L"keyframes")->GetFirstChild()->GetFirstChild();
  ASSERT_NE(nullptr, element);
  // The final count must equal this one, unlike the plain parameter's, which grows by three.
  // Weight, param and enabled are already written when a constraint parameter is added, so the
  // setters only replace them.
  const int attributes = element->PropertyCount();

  int notices = top.Notices();
  parameter->SetWeight(50);
  EXPECT_LT(notices, top.Notices());
  notices = top.Notices();
  parameter->SetParam(0.25);
  EXPECT_LT(notices, top.Notices());
  notices = top.Notices();
  parameter->SetEnabled(false);
  EXPECT_LT(notices, top.Notices());

  const CZVKString text = top.Text();
  // The attributes written with the element keep their places.
  EXPECT_TRUE(TextHolds(text,
                        L"<constraint_parameter weight=\"int:50\" param=\"double:0.25\" "
                        L"enabled=\"bool:false\" id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\">"
                        L"<tweening type=\"int:1\"/></constraint_parameter>"));
  EXPECT_EQ(attributes, element->PropertyCount());
  EXPECT_EQ(50, parameter->Weight());
  EXPECT_EQ(0.25, parameter->Param());
  EXPECT_FALSE(parameter->Enabled());

  // Its tweening settings are real-number settings in its own "tweening".
  Marlo2SDK::IMarloKeyframeParameterRealNumberTweening* tweening = parameter->Tweening();
  ASSERT_NE(nullptr, tweening);
  EXPECT_EQ(IMarloKeyframeParameterTweening::RealNumber, tweening->TweeningType());
  EXPECT_EQ(tweening, parameter->Tweening());
  tweening->SetEaseIn(0.5);
  EXPECT_TRUE(TextHolds(top.Text(), L"<ease_in>double:0.5</ease_in></tweening>"));
}

TEST_F(KeyframeParameterTest, ConstraintParameterCopiesAcrossIds) {
  IMarloKeyframeConstraintParameter* source = ConstraintParameter(kConstraintA);
  IMarloKeyframeConstraintParameter* target = ConstraintParameter(kConstraintB);
  ASSERT_TRUE(source != nullptr && target != nullptr);
  source->SetWeight(30);
  source->SetParam(0.5);
  source->SetEnabled(false);
  source->Tweening()->SetEaseOut(0.125);

  // Everything but the id is taken over, tweening included, so the target goes on belonging to its
  // own constraint.
  EXPECT_TRUE(target->CopyFrom(*source));
  EXPECT_EQ(30, target->Weight());
  EXPECT_EQ(0.5, target->Param());
  EXPECT_FALSE(target->Enabled());
  EXPECT_DOUBLE_EQ(0.125, target->Tweening()->EaseOut());
  EXPECT_EQ(kConstraintB, target->ConstraintId());
  // The ids still tell them apart.
  EXPECT_TRUE(*target != *source);

  // Onto itself: nothing happens, and that is a success.
  const int notices = top.Notices();
  EXPECT_TRUE(source->CopyFrom(*source));
  EXPECT_EQ(notices, top.Notices());
}

// Each case changes one thing of an otherwise equal constraint parameter of
// the same id at tick 20.
TEST_F(KeyframeParameterTest, ConstraintParameterEquality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    bool equal;
    double referenceParam;
    bool enabled;
    int weight;
    double param;
  };
  // The last row sets the same NaN on both sides. NaN never equals itself, so two parameters that
  // hold it count as different.
  const Case cases[] = {
      {"same", true, 0.5, true, 100, 0.5},   {"enabled", false, 0.5, false, 100, 0.5},
      {"weight", false, 0.5, true, 99, 0.5}, {"param", false, 0.5, true, 100, 0.25},
      {"nan", false, nan, true, 100, nan},
  };
  for (const Case& c : cases) {
    IMarloKeyframeConstraintParameter* reference = ConstraintParameter(kConstraintA, 10);
    IMarloKeyframeConstraintParameter* other = ConstraintParameter(kConstraintA, 20);
    ASSERT_TRUE(reference != nullptr && other != nullptr);
    // The same two elements serve all the cases, so each pass sets again whatever an earlier one
    // may have changed. Without this the NaN of the last row would spoil any row added after it.
    reference->SetParam(c.referenceParam);
    other->SetEnabled(c.enabled);
    other->SetWeight(c.weight);
    other->SetParam(c.param);
    EXPECT_EQ(c.equal, *reference == *other) << c.what;
    EXPECT_EQ(!c.equal, *other != *reference) << c.what;
  }
  IMarloKeyframeConstraintParameter* reference = ConstraintParameter(kConstraintA, 10);
  IMarloKeyframeConstraintParameter* other = ConstraintParameter(kConstraintA, 20);
  // Only the params are put back here. The equality asserted next also relies on the last row
  // leaving the other parameter enabled with weight 100; a new last row has to do the same or
  // reset them.
  reference->SetParam(0.5);
  other->SetParam(0.5);
  ASSERT_TRUE(*reference == *other);
  other->Tweening()->SetEaseIn(0.5);
  EXPECT_FALSE(*reference == *other);
}

// The cached values belong to the XML they were read from: once the XML under
// the handle changes (undo, a reload) and the nodes are forgotten, they are
// read again.
TEST_F(KeyframeParameterTest, ConstraintParameterForgetsItsValuesWithTheNodes) {
  IMarloKeyframeConstraintParameter* parameter = ConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, parameter);
  // These first reads fill the handle's cache, which the steps below rely on.
  EXPECT_EQ(100, parameter->Weight());
  EXPECT_TRUE(parameter->Enabled());
  EXPECT_EQ(0.0, parameter->Param());

  CZVK_XMLNode* element = top.Node(L"keyframes")->GetFirstChild()->GetFirstChild();
  ASSERT_NE(nullptr, element);
  // Changes the attribute directly, past the handle, so no setter gets to refresh the cache. The
  // handle goes on answering 100 until the nodes are forgotten, and only then reads 7.
  element->GetNamedProperty(L"weight")->SetValue(CZVKVariant(7));
  EXPECT_EQ(100, parameter->Weight());  // read once per handle until then
  top.ForgetNodes();
  EXPECT_EQ(7, parameter->Weight());

  // A whole new tree, as an undo puts back.
  top.Load(
      L"<animation><keyframes><keyframe tick=\"int:10\">"
      L"<constraint_parameter id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\" "
      L"enabled=\"bool:false\" param=\"double:0.75\" weight=\"int:25\"/>"
      L"</keyframe></keyframes></animation>");
  // Loading replaces the tree but the test still has to forget the nodes itself, since the
  // handle's node and values belong to the tree before. All three stored values differ from the
  // earlier ones, so a stale answer would show.
  top.ForgetNodes();
  EXPECT_FALSE(parameter->Enabled());
  EXPECT_EQ(25, parameter->Weight());
  EXPECT_EQ(0.75, parameter->Param());
  // A write after the reload must find the new tree's element; the text checked is that of the new
  // tree.
  parameter->SetWeight(60);
  EXPECT_TRUE(TextHolds(top.Text(), L"weight=\"int:60\""));
}

}  // namespace
