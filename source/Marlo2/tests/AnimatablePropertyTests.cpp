/*
 * Checks what an animatable property reports about itself when it is made from nothing but an id,
 * and which ids the property list gives for an entity kind and a source. Built-in ids are checked
 * against a table, while registered ones are first put into the render kit's manager and then read
 * back through the same property class. That manager is shared by the tests, so the fixture resets
 * it after each one. Ids are written as text constants and turned into GUIDs and back by two
 * helpers, which keeps failure messages readable.
 */
#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "QvRcmInternalPropertyIds.h"
#include "XG_3dVector.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperties;
using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Tweening = Marlo2SDK::IMarloKeyframeParameterTweening;
using Source = CMarloAnimatableProperty::eParamSource;
using Units = CMarloAnimatableProperty::eParamUnits;

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A malformed text
// therefore fails the test but still returns, and the id is zeroed first so that it starts from a
// defined value. The cast just drops const for the RPC signature.
GUID Id(const wchar_t* text) {
  GUID id{};
  EXPECT_EQ(RPC_S_OK, UuidFromString(const_cast<RPC_WSTR>(text), &id)) << text;
  return id;
}

// The id's text in capitals, as the constants below give it.
std::wstring Text(const GUID& id) {
  // UuidToString allocates the string, so it is copied into a std::wstring and then released with
  // RpcStringFree. The capitals are needed because the call writes lower-case hex digits, and the
  // lists are compared as plain text with the constants.
  RPC_WSTR text = nullptr;
  UuidToString(&id, &text);
  std::wstring upper(text);
  RpcStringFree(&text);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  return upper;
}

// The ids as the SDK documents them.
const wchar_t kTranslation[] = L"EB1D522A-0F52-42B9-A627-2861E4F3D810";
const wchar_t kTranslationX[] = L"6F2FAA10-F6F5-4994-BD9C-1C1BB7ADB882";
const wchar_t kTranslationY[] = L"EA4DD529-E508-4E9A-8431-EA395A687A08";
const wchar_t kTranslationZ[] = L"ED756279-C08A-40D0-810D-528DA2B57949";
const wchar_t kRotation[] = L"2707ACFA-2837-4324-9A57-9822246EF064";
const wchar_t kRotationX[] = L"7921E881-6664-4D7A-AAE4-2ECD8B8EF60C";
const wchar_t kRotationY[] = L"EF4AAEAE-5A7C-46BE-AC14-A9EA0DA62DE5";
const wchar_t kRotationZ[] = L"671E9D60-A037-40C3-B4EC-7779F68B3D7F";
const wchar_t kScale[] = L"D2B986BE-CB10-4322-A118-EE6783136748";
const wchar_t kScaleX[] = L"0DBC0647-EFE0-4C40-867E-D229B28D11D9";
const wchar_t kScaleY[] = L"EFE3BB9A-8A96-4AEB-B1B0-6FD9A5F16A5D";
const wchar_t kScaleZ[] = L"103155FE-DA92-4D38-9A30-55801AC26258";
const wchar_t kGeometry[] = L"5A05E7E6-357B-4EE7-9E41-E8B265A68BD2";
const wchar_t kCamera[] = L"2760ED5B-35DC-4228-B8C9-ADB50E9A3C09";
const wchar_t kSphericalCamera[] = L"A3BBA0DD-A433-4E35-9D35-1DEF4199322E";
const wchar_t kTarget[] = L"0031BA13-E9C3-40AA-9D96-B81622235328";
const wchar_t kDirection[] = L"8A53ABA4-3419-4E22-A489-3639D3F23F48";
const wchar_t kLens[] = L"560F814E-9EBC-4195-8FB1-FED9E94875AD";
const wchar_t kAngle[] = L"88934C47-9538-4279-B224-D55CB9D8A46A";
const wchar_t kNamedView[] = L"2E81D508-44A8-4961-BDF2-EEE601675509";

// Ids made up for these tests. The first three are registered by the tests that need them, kUnused
// as not applicable; kUnknown is never registered and stands for an id that nobody knows.
const wchar_t kGloss[] = L"11111111-2222-3333-4444-555555555555";
const wchar_t kLayerTint[] = L"11111111-2222-3333-4444-666666666666";
const wchar_t kUnused[] = L"11111111-2222-3333-4444-777777777777";
const wchar_t kUnknown[] = L"99999999-2222-3333-4444-555555555555";

CQvVukVariant Vector(double x, double y, double z) { return CQvVukVariant(XG_3dVector(x, y, z)); }

// The type is asserted first, because the accessors below are chosen by the expected type and must
// not be used on a value of another one. A failed ASSERT leaves just this helper, so the caller
// goes on with its next check. Doubles and vector components may differ by 1e-9; other types must
// compare equal.
void ExpectSameValue(const CQvVukVariant& expected, const CQvVukVariant& actual,
                     const wchar_t* id) {
  ASSERT_EQ(expected.Type(), actual.Type()) << id;
  if (expected.Type() == CQvVukVariant::vtDouble) {
    EXPECT_NEAR(expected.AsDouble(), actual.AsDouble(), 1e-9) << id;
  } else if (expected.Type() == CQvVukVariant::vtVector3d) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(expected.AsVector3d()[i], actual.AsVector3d()[i], 1e-9) << id << " " << i;
    }
  } else {
    EXPECT_TRUE(expected == actual) << id;
  }
}

class AnimatablePropertyTest : public ::testing::Test {
 protected:
  // Runs before m_host is destroyed, so the manager is reset while the host fixture still exists.
  // Without the reset, a property registered by one test could turn up in the lists of the next.
  void TearDown() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // Registers a double with default 0.5 and limits 0 to 10. The local and English names differ on
  // purpose, so that a test can tell which of them Name returned. A refused registration is
  // reported here, but the null pointer is still returned.
  static CQvVukRegisteredProperty* Register(const wchar_t* id, DWORD category,
                                            bool applicable = true) {
    CQvVukRegisteredPropertyInfo info;
    info.id = Id(id);
    info.category = category;
    info.valueType = CQvVukVariant::vtDouble;
    info.defaultValue = CQvVukVariant(0.5);
    info.minValue = CQvVukVariant(0.0);
    info.maxValue = CQvVukVariant(10.0);
    info.name = L"Glanz";
    info.englishName = L"Gloss";
    info.categoryName = L"Material";
    info.unitKind = 10;
    info.applicable = applicable;
    CQvVukRegisteredProperty* property = QvVukRegisteredPropertiesManager().Register(info);
    EXPECT_NE(nullptr, property) << id;
    return property;
  }

  // Kind and source are plain ints, cast here, so that a table row can pass bare numbers such as
  // kind 5 or source 0. The order of the list is kept, which makes it part of what the callers
  // compare.
  static std::vector<std::wstring> Listed(int kind, int source, bool combined) {
    XG_SimpleArray<GUID> ids;
    CMarloAnimatableProperties().Properties(ids, static_cast<CMarloEntity::eEntityType>(kind),
                                            static_cast<Source>(source), combined, false);
    std::vector<std::wstring> texts;
    for (int i = 0; i < ids.Count(); ++i) texts.push_back(Text(ids[i]));
    return texts;
  }

  // gtest makes a new fixture object for each test, so each test body starts with its own host
  // fixture already constructed.
  orvex::testing::OrvexHostFixture m_host;
};

// Each row describes one built-in id, and the loop below puts the same questions to all of them. A
// new built-in property needs a row here and, if it is listed for an entity kind, an entry in
// PropertiesOfEachKind too.
TEST_F(AnimatablePropertyTest, BuiltInProperties) {
  const Tweening::eTweeningType none = Tweening::NoTweening, real = Tweening::RealNumber,
                                point = Tweening::Point3d;
  const struct {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* category;
    CQvVukVariant::Types type;
    // NoTweening also means that IsSupported must be false, which in this table holds for the
    // named view alone. Geometry is a buffer and yet tweens as a point.
    Tweening::eTweeningType tweening;
    Units units;
    // Whether FindProperty knows the id. The true rows are the ids in the combined lists of
    // PropertiesOfEachKind: translation is found as a whole but not by axis, rotation and scale by
    // axis but not as a whole.
    bool found;
    // True for exactly the rows whose type is vtDouble; vectors, the buffer and the string take no
    // expressions.
    bool expressions;
    // The flag that SupportsExpressions writes through its pointer; true for the three translation
    // axes alone.
    bool space;
    // The view rows fit together: the camera direction is target minus location, (0, 0, 0) - (100,
    // -100, 100) = (-100, 100, -100). Changing one of these defaults means changing the others
    // with it.
    CQvVukVariant defaultValue;
    // Set for the lens length, whose minimum is 1.0. The other rows expect a null minimum, and no
    // row has a maximum.
    bool minimumOne;
  } cases[] = {
      {kTranslation, L"Translation", L"", CQvVukVariant::vtVector3d, point,
       CMarloAnimatableProperty::NoUnits, true, false, false, Vector(0, 0, 0), false},
      {kTranslationX, L"Translation X", L"Translation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, false, true, true, CQvVukVariant(0.0), false},
      {kTranslationY, L"Translation Y", L"Translation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, false, true, true, CQvVukVariant(0.0), false},
      {kTranslationZ, L"Translation Z", L"Translation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, false, true, true, CQvVukVariant(0.0), false},
      {kRotation, L"Rotation", L"Rotation", CQvVukVariant::vtVector3d, point,
       CMarloAnimatableProperty::Degrees, false, false, false, Vector(0, 0, 0), false},
      {kRotationX, L"Rotation X", L"Rotation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::Degrees, true, true, false, CQvVukVariant(0.0), false},
      {kRotationY, L"Rotation Y", L"Rotation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::Degrees, true, true, false, CQvVukVariant(0.0), false},
      {kRotationZ, L"Rotation Z", L"Rotation", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::Degrees, true, true, false, CQvVukVariant(0.0), false},
      {kScale, L"Scale", L"Scale", CQvVukVariant::vtVector3d, point,
       CMarloAnimatableProperty::NoUnits, false, false, false, Vector(1, 1, 1), false},
      {kScaleX, L"Scale X", L"Scale", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, true, true, false, CQvVukVariant(1.0), false},
      {kScaleY, L"Scale Y", L"Scale", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, true, true, false, CQvVukVariant(1.0), false},
      {kScaleZ, L"Scale Z", L"Scale", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::NoUnits, true, true, false, CQvVukVariant(1.0), false},
      {kGeometry, L"Geometry", L"", CQvVukVariant::vtBuffer, point,
       CMarloAnimatableProperty::NoUnits, true, false, false, CQvVukVariant(), false},
      // The view defaults are a new host viewport's camera: at (100, -100, 100)
      // looking at the origin through a 50 mm lens.
      {kCamera, L"Camera location", L"", CQvVukVariant::vtVector3d, point,
       CMarloAnimatableProperty::NoUnits, true, false, false, Vector(100, -100, 100), false},
      // Tweened on its sphere, so as real numbers although it is a vector.
      {kSphericalCamera, L"Camera location", L"", CQvVukVariant::vtVector3d, real,
       CMarloAnimatableProperty::NoUnits, false, false, false, Vector(100, -100, 100), false},
      {kTarget, L"Target", L"", CQvVukVariant::vtVector3d, point, CMarloAnimatableProperty::NoUnits,
       true, false, false, Vector(0, 0, 0), false},
      {kDirection, L"Camera direction", L"", CQvVukVariant::vtVector3d, point,
       CMarloAnimatableProperty::NoUnits, false, false, false, Vector(-100, 100, -100), false},
      {kLens, L"Lens length", L"", CQvVukVariant::vtDouble, real, CMarloAnimatableProperty::NoUnits,
       true, true, false, CQvVukVariant(50.0), true},
      {kAngle, L"Camera angle", L"", CQvVukVariant::vtDouble, real,
       CMarloAnimatableProperty::Degrees, true, true, false, CQvVukVariant(0.0), false},
      {kNamedView, L"Named view", L"", CQvVukVariant::vtString, none,
       CMarloAnimatableProperty::NoUnits, true, false, false, CQvVukVariant(L""), false},
  };
  const CMarloAnimatableProperties properties;
  for (const auto& c : cases) {
    const CMarloAnimatableProperty property(Id(c.id));
    EXPECT_EQ(Id(c.id), property.Id()) << c.id;
    EXPECT_EQ(CMarloAnimatableProperty::BuiltIn, property.ParamSource()) << c.id;
    EXPECT_EQ(c.type, property.ValueType()) << c.id;
    EXPECT_EQ(c.tweening, property.TweeningType()) << c.id;
    EXPECT_EQ(c.tweening != none, property.IsSupported()) << c.id;
    EXPECT_EQ(c.units, property.ParamUnits()) << c.id;
    EXPECT_EQ(c.found, properties.FindProperty(Id(c.id))) << c.id;
    // Starts as the opposite of the expected flag, so the check fails if the call leaves it
    // unwritten. For Translation X it starts false and must come back true.
    bool space = !c.space;
    EXPECT_EQ(c.expressions, property.SupportsExpressions(&space)) << c.id;
    EXPECT_EQ(c.space, space) << c.id;
    // The pointer may be left out, and the answer must not depend on it.
    EXPECT_EQ(c.expressions, property.SupportsExpressions()) << c.id;
    EXPECT_STREQ(c.name, property.Name(true).AsWide()) << c.id;
    EXPECT_STREQ(c.category, property.Category().AsWide()) << c.id;
    ExpectSameValue(c.defaultValue, property.DefaultValue(), c.id);
    if (c.minimumOne) {
      ExpectSameValue(CQvVukVariant(1.0), property.MinValue(), c.id);
    } else {
      // Null stands for no stated limit. The scale axes land here although they refuse values near
      // zero, so that rule cannot be read from MinValue; the next test covers it.
      EXPECT_TRUE(property.MinValue().IsNull()) << c.id;
    }
    EXPECT_TRUE(property.MaxValue().IsNull()) << c.id;
  }
}

TEST_F(AnimatablePropertyTest, ValuesOutsideTheLimitsAreInvalid) {
  // Has to come before the loop: without it kGloss would be one more unknown id, and like kUnknown
  // it would accept values outside 0 to 10.
  Register(kGloss, CQvVukRegisteredProperty::catObject);
  // Scale is judged by its distance from zero, not by its sign: 9e-7 and -9e-7 are refused, while
  // 1e-5 and -2.0 pass. Limits are inclusive, as the lens at 1.0 and the gloss at 10.0 show. A
  // missing limit lets everything through on that side, so the lens takes 1e6, and an unknown id
  // takes even -1e9.
  const struct {
    const wchar_t* id;
    double value;
    bool valid;
  } cases[] = {
      {kScaleX, 0.0, false},  {kScaleY, 9e-7, false}, {kScaleZ, -9e-7, false},
      {kScaleX, 1e-5, true},  {kScaleY, -2.0, true},  {kTranslationX, 0.0, true},
      {kLens, 0.5, false},    {kLens, 1.0, true},     {kLens, 1e6, true},
      {kGloss, -0.1, false},  {kGloss, 10.5, false},  {kGloss, 10.0, true},
      {kUnknown, -1e9, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.valid, CMarloAnimatableProperty(Id(c.id)).IsValueValid(CQvVukVariant(c.value)))
        << c.id << " " << c.value;
  }
}

// An id that is neither built in nor registered still makes a usable object: each query answers
// with a neutral value, and the name is a placeholder in both languages.
TEST_F(AnimatablePropertyTest, UnknownIdIsNotSupported) {
  const CMarloAnimatableProperty property(Id(kUnknown));
  EXPECT_STREQ(L"???", property.Name(false).AsWide());
  EXPECT_STREQ(L"???", property.Name(true).AsWide());
  EXPECT_STREQ(L"", property.Category().AsWide());
  EXPECT_EQ(CQvVukVariant::vtNull, property.ValueType());
  EXPECT_EQ(CMarloAnimatableProperty::UnknownSource, property.ParamSource());
  EXPECT_EQ(Tweening::NoTweening, property.TweeningType());
  EXPECT_FALSE(property.IsSupported());
  EXPECT_TRUE(property.DefaultValue().IsNull());
  EXPECT_EQ(CMarloAnimatableProperty::NoUnits, property.ParamUnits());
  // Starts true to show that the flag is cleared even when the answer itself is false.
  bool space = true;
  EXPECT_FALSE(property.SupportsExpressions(&space));
  EXPECT_FALSE(space);
  EXPECT_FALSE(CMarloAnimatableProperties().FindProperty(Id(kUnknown)));
}

TEST_F(AnimatablePropertyTest, RegisteredPropertyComesFromTheRenderKit) {
  Register(kGloss, CQvVukRegisteredProperty::catObject);
  // Holds the id and is kept for the whole test, including the loop below, where the registration
  // behind that id is replaced several times.
  const CMarloAnimatableProperty property(Id(kGloss));
  EXPECT_EQ(CMarloAnimatableProperty::Registered, property.ParamSource());
  EXPECT_EQ(CQvVukVariant::vtDouble, property.ValueType());
  EXPECT_EQ(Tweening::RealNumber, property.TweeningType());
  EXPECT_STREQ(L"Glanz", property.Name(false).AsWide());
  EXPECT_STREQ(L"Gloss", property.Name(true).AsWide());
  EXPECT_STREQ(L"Material", property.Category().AsWide());
  EXPECT_TRUE(CQvVukVariant(0.5) == property.DefaultValue());
  EXPECT_TRUE(CQvVukVariant(0.0) == property.MinValue());
  EXPECT_TRUE(CQvVukVariant(10.0) == property.MaxValue());
  EXPECT_TRUE(CMarloAnimatableProperties().FindProperty(Id(kGloss)));

  // The host's unit kinds of angles and fractions.
  const struct {
    int unitKind;
    Units units;
  } cases[] = {{6, CMarloAnimatableProperty::Radians},
               {10, CMarloAnimatableProperty::Percent},
               {0, CMarloAnimatableProperty::NoUnits},
               {3, CMarloAnimatableProperty::NoUnits}};
  for (const auto& c : cases) {
    // The same id is registered again with another unit kind, so the former entry has to go first.
    // Since the property object is older than the new entry, ParamUnits must look the entry up at
    // each call; a unit remembered from the first registration would stay Percent and fail the
    // rows for 6, 0 and 3.
    QvVukRegisteredPropertiesManager().ResetForTesting();
    CQvVukRegisteredPropertyInfo info;
    info.id = Id(kGloss);
    info.category = CQvVukRegisteredProperty::catLight;
    info.valueType = CQvVukVariant::vtDouble;
    info.unitKind = c.unitKind;
    // Stops the test on a refused registration. An unknown id also reports NoUnits, so the rows
    // for 0 and 3 would otherwise pass without testing anything.
    ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
    EXPECT_EQ(c.units, property.ParamUnits()) << c.unitKind;
  }
}

// Copies must not share ownership of their contents. The objects are made with new so that the
// test decides which one dies first, and both orders are run.
TEST_F(AnimatablePropertyTest, CopiesKeepTheirOwnId) {
  for (const bool originalFirst : {true, false}) {
    auto* original = new CMarloAnimatableProperty(Id(kLens));
    auto* copy = new CMarloAnimatableProperty(*original);
    // Starts with another id, so that the checks below prove that the assignment replaced it.
    auto* assigned = new CMarloAnimatableProperty(Id(kUnknown));
    *assigned = *original;
    delete (originalFirst ? original : copy);
    const CMarloAnimatableProperty* survivor = originalFirst ? copy : original;
    EXPECT_EQ(Id(kLens), survivor->Id());
    EXPECT_EQ(Id(kLens), assigned->Id());
    delete survivor;
    // By now both the original and its copy are gone, so the assigned object must be living on its
    // own data.
    EXPECT_EQ(Id(kLens), assigned->Id());
    delete assigned;
  }
}

TEST_F(AnimatablePropertyTest, ArraysLiveOnTheToolkitHeap) {
  // Uses the array forms of new and delete, which are separate operators from the single-object
  // forms in the test above. Reading the middle element checks that each one kept its own id.
  auto* properties = new CMarloAnimatableProperty[3]{CMarloAnimatableProperty(Id(kScaleX)),
                                                     CMarloAnimatableProperty(Id(kScaleY)),
                                                     CMarloAnimatableProperty(Id(kScaleZ))};
  EXPECT_EQ(Id(kScaleY), properties[1].Id());
  delete[] properties;
}

TEST_F(AnimatablePropertyTest, PropertiesOfEachKind) {
  // One property for objects, one for layers, and one for objects that is not applicable. The last
  // must appear in no list, which is why kUnused is missing from the expected values below.
  Register(kGloss, CQvVukRegisteredProperty::catObject);
  Register(kLayerTint, CQvVukRegisteredProperty::catLayer);
  Register(kUnused, CQvVukRegisteredProperty::catObject, false);
  const std::vector<std::wstring> transform = {
      kGeometry,  kTranslationX, kTranslationY, kTranslationZ, kRotationX,
      kRotationY, kRotationZ,    kScaleX,       kScaleY,       kScaleZ};
  // Combining replaces the three translation axes by the one vector, so ten entries become eight.
  // Rotation and scale stay split into axes.
  const std::vector<std::wstring> combined = {kGeometry,  kTranslation, kRotationX, kRotationY,
                                              kRotationZ, kScaleX,      kScaleY,    kScaleZ};
  // Expected both with and without combining, since a view has no translation axes to merge.
  const std::vector<std::wstring> view = {kLens, kCamera, kAngle, kTarget, kNamedView};
  const std::vector<std::wstring> nothing;
  // The render kit's own properties come first, registered from the start.
  namespace kit = QvRcmInternalPropertyIds;
  // kGloss is registered for objects, so it must not show up for lights.
  const std::vector<std::wstring> kitLight = {Text(kit::LightColor), Text(kit::LightIntensity)};
  std::vector<std::wstring> objectRegistered = {Text(kit::ObjectColor),
                                                Text(kit::ObjectVisibility),
                                                Text(kit::ObjectMaterialDiffuseColor),
                                                Text(kit::ObjectMaterialGlossyColor),
                                                Text(kit::ObjectMaterialTransparency),
                                                Text(kit::ObjectMaterialGlossFinish)};
  // Comes last because it was registered after the render kit's own properties.
  objectRegistered.push_back(kGloss);
  const struct {
    int kind;
    // Cast to the source enum in Listed. In these rows 1 gives the built-in ids, 2 the registered
    // ones and 0 an empty list.
    int source;
    bool combined;
    std::vector<std::wstring> expected;
  } cases[] = {
      {CMarloEntity::Object, 1, false, transform},
      {CMarloEntity::Object, 1, true, combined},
      {CMarloEntity::Light, 1, false, transform},
      {CMarloEntity::Light, 1, true, combined},
      {CMarloEntity::View, 1, false, view},
      {3, 1, true, view},
      {CMarloEntity::Layer, 1, false, nothing},
      {CMarloEntity::Document, 1, false, nothing},
      {CMarloEntity::Content, 1, false, nothing},
      {5, 1, false, nothing},
      // With both sources asked for, only the built-in ones are listed.
      {CMarloEntity::Object, 3, false, transform},
      {CMarloEntity::Object, 2, false, objectRegistered},
      {CMarloEntity::Layer, 2, false, {kLayerTint}},
      {CMarloEntity::Light, 2, false, kitLight},
      {CMarloEntity::View, 2, false, nothing},
      {CMarloEntity::Object, 0, false, nothing},
  };
  for (const auto& c : cases) {
    // Compares whole vectors, so a missing, extra, repeated or misplaced id fails the row. The
    // streamed numbers tell which row it was.
    EXPECT_EQ(c.expected, Listed(c.kind, c.source, c.combined))
        << "kind " << c.kind << " source " << c.source << " combined " << c.combined;
  }
}

}  // namespace
