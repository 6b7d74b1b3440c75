// The object settings of an animated host object: defaults, the cached and
// uncached keys, the transforms, the constraint heading, the rotation order,
// the transform type and its derivation, comparison and copies.

#include <gtest/gtest.h>

#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "AnimationXmlFixture.h"
#include "CMarloObject.h"
#include "CZVK_XMLNode.h"
#include "CommittingHandle.h"
#include "IMarloConstraints.h"
#include "IMarloObjectConstraints.h"
#include "XG_3dVector.h"
#include "XG_Xform.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloProperties.h"
#include "model/CMarloSolidEntityWrapper.h"

namespace {

using Marlo2SDK::CMarloObject;
using marlo_testing::Uuid;

// Fixed, pairwise different ids that are not nil, so a stored one can be told from the GUID() that
// the getters answer by default.
const GUID kParent = Uuid(L"5D2C1E8A-4B7F-4A31-9C06-7E1F2A3B4C5D");
const GUID kConstraintTarget = Uuid(L"0B9F6A21-7C3E-4D58-A1E2-5F4C8D9B0A17");
const GUID kConstraintType = Uuid(L"C2A81F54-9E07-4B3D-8A6C-1D2E3F405162");

// The Text overloads turn every kind of setting into a string, so one table with a single expected
// column can hold booleans, vectors, transforms and ids together.
std::string Text(bool value) { return value ? "true" : "false"; }

std::string Text(const XG_3dVector& v) {
  // With %.12g a number takes at most 19 characters (sign, 12 digits, point, five for the
  // exponent), so three of them, two spaces and the terminator need 60 of the 96.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.12g %.12g %.12g", v.x, v.y, v.z);
  return buffer;
}

// Tells only identity from anything else; where the entries of a transform matter, use Near, which
// names the first one that differs.
std::string Text(const XG_Xform& xform) { return xform.IsIdentity() ? "identity" : "other"; }

// GUID() is value-initialised to zeros, which is the nil id used throughout these tests for "no
// parent".
std::string Text(const GUID& id) { return id == GUID() ? "nil" : "id"; }

::testing::AssertionResult Near(const XG_3dVector& expected, const XG_3dVector& actual,
                                double tolerance = 1e-9) {
  // The measure is the length of the difference, not each coordinate on its own. The comparison
  // includes the bound, so a tolerance of 0.0 still accepts equal vectors.
  if ((expected - actual).Length() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Text(expected) << ", got " << Text(actual);
}

::testing::AssertionResult Near(const XG_Xform& expected, const XG_Xform& actual,
                                double tolerance = 1e-9) {
  // Walks the entries row by row and reports the first that is out of tolerance. The test is
  // strictly greater, so a tolerance of 0.0 asks for equal entries.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (std::fabs(expected[row][column] - actual[row][column]) > tolerance) {
        return ::testing::AssertionFailure()
               << "differs at " << row << "," << column << ": " << expected[row][column] << " vs "
               << actual[row][column];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The settings as callers see them: through the object interface, the one
// unambiguous way to the common interface.
const Marlo2SDK::IMarloObjectProperties& Face(const CMarloObjectProperties& props) { return props; }

using CommittingObject = Committing<CMarloObject>;

// Builds a transform from its upper three rows. The fourth column holds the translation: a first
// row of {2, 0, 0, 5} sends x to 2x + 5.
XG_Xform Affine(const double (&upper)[3][4]) {
  // The loops below leave the bottom row alone, so it stays 0 0 0 1 from the identity that a
  // default transform is.
  XG_Xform xform;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) xform[row][column] = upper[row][column];
  }
  return xform;
}

// Gives each test its own host and two ways to the settings: Props reaches the object with its
// getters, setters and cache, while Stored and StoreBehind go straight to the XML below it.
// Comparing the two shows whether an answer came from the cache or from the element.
class ObjectPropertiesTest : public ::testing::Test {
 protected:
  // A box centred at the origin, so that the pivot frame a new set starts
  // with is the identity.
  const COrvexObject* NewBox() {
    // EXPECT only records a failure and goes on, which is why callers check the returned pointer
    // themselves.
    const COrvexObject* box = host.AddBox(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
    EXPECT_NE(nullptr, box);
    return box;
  }

  // A new box with a new animation set.
  std::unique_ptr<CMarloObject> NewAnimatedObject() {
    // Null comes back only when there is no box. A failed Animate is recorded as a test failure,
    // but the handle is still returned.
    const COrvexObject* box = NewBox();
    if (box == nullptr) return nullptr;
    auto handle = std::make_unique<CMarloObject>(box);
    EXPECT_TRUE(handle->Animate());
    return handle;
  }

  // Answers the concrete class rather than the SDK interface, because the tests also need
  // ChildNode, ForgetNodes and PivotFrames.
  static CMarloObjectProperties& Props(CMarloObject& handle) {
    return *CMarloSolidEntityWrapper::Of(handle).ObjectProperties();
  }

  // Reads the value under a key without going through the getters, so the cache is neither used
  // nor filled. Null stands for both a missing element and a key with nothing stored, which lets a
  // test tell a default from a stored value.
  static const CZVKVariant* Stored(const CMarloObjectProperties& props, const wchar_t* key) {
    const CZVK_XMLNode* element = props.ChildNode(0);
    return element != nullptr ? ElementText(element->GetNamedChild(key)) : nullptr;
  }

  // Changes a stored value behind the settings object's back, as a reload
  // of the element would.
  static void StoreBehind(CMarloObjectProperties& props, const wchar_t* key,
                          const CZVKVariant& value) {
    // A failed ASSERT leaves only this helper, not the calling test, which then continues with the
    // old value in place.
    CZVK_XMLNode* element = props.ChildNode(0);
    ASSERT_NE(nullptr, element);
    CZVK_XMLNode* child = element->GetNamedChild(key);
    // A setting still at its default may have no child yet, as with rotation_order in the "stored
    // nine" case, so one is added first.
    if (child == nullptr) child = AppendChildElement(*element, key);
    SetElementText(*child, value);
  }

  // The handles are locals of the test bodies and are destroyed before the fixture, so the host
  // outlives them.
  orvex::testing::OrvexHostFixture host;
};

// Reads every setting of a fresh set and compares its text with the default. The transform type of
// 1 is not stored but derived from an object without constraints, as the derivation test below
// shows.
TEST_F(ObjectPropertiesTest, NewAnimationSetAnswersTheDefaults) {
  const struct {
    const char* name;
    // The lambdas take auto, and this signature fixes their parameter to a const reference, so a
    // row can call only const getters.
    std::function<std::string(const CMarloObjectProperties&)> read;
    std::string expected;
  } kDefaults[] = {
      {"parent", [](const auto& p) { return Text(p.ParentUuid()); }, "nil"},
      {"object xform", [](const auto& p) { return Text(p.ObjectXform()); }, "identity"},
      {"animation xform", [](const auto& p) { return Text(p.AnimationXform()); }, "identity"},
      {"inverse", [](const auto& p) { return Text(p.InverseAnimationXform()); }, "identity"},
      {"constraint xform", [](const auto& p) { return Text(p.ConstraintXform()); }, "identity"},
      {"heading", [](const auto& p) { return Text(p.ConstraintHeading()); }, "1 0 0"},
      {"translate in wcs", [](const auto& p) { return Text(p.TranslateInWcs()); }, "false"},
      {"rotate in wcs", [](const auto& p) { return Text(p.RotateInWcs()); }, "true"},
      {"scale in wcs", [](const auto& p) { return Text(p.ScaleInWcs()); }, "false"},
      {"rotation order", [](const auto& p) { return std::to_string(p.RotationOrder()); }, "0"},
      {"transform type", [](const auto& p) { return std::to_string(p.TransformType()); }, "1"},
      {"show pivot", [](const auto& p) { return Text(p.ShowPivot()); }, "true"},
      {"locked to pivot", [](const auto& p) { return Text(p.LockedToPivot()); }, "true"},
      {"show pivot path", [](const auto& p) { return Text(p.ShowPivotPath()); }, "false"},
      {"path points", [](const auto& p) { return Text(p.ShowPivotPathPoints()); }, "false"},
      {"inherited", [](const auto& p) { return Text(p.InheritedFromParent()); }, "true"},
      {"acts on child", [](const auto& p) { return Text(p.ActsOnChildsPivot()); }, "false"},
      {"controls motion", [](const auto& p) { return Text(p.ControlsMotion()); }, "true"},
      {"controls rotation", [](const auto& p) { return Text(p.ControlsRotation()); }, "true"},
      {"controls scaling", [](const auto& p) { return Text(p.ControlsScaling()); }, "true"},
      {"controls looping", [](const auto& p) { return Text(p.ControlsLooping()); }, "true"},
      {"tweening 3d", [](const auto& p) { return Text(p.Tweening3dEnabled()); }, "true"},
      {"looping allowed", [](const auto& p) { return Text(p.LoopingAllowed()); }, "true"},
      {"enabled", [](const auto& p) { return Text(p.Enabled()); }, "true"},
      {"loop stop", [](const auto& p) { return std::to_string(p.LoopStopTick()); }, "99"},
  };
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  const CMarloObjectProperties& props = Props(*handle);
  for (const auto& row : kDefaults) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, row.read(props));
  }
  // Starts as a scale by 2 so that the identity found afterwards proves the call wrote the result
  // even though it answered false.
  XG_Xform constraint(2.0);
  EXPECT_FALSE(props.GetConstraintXform(constraint));
  EXPECT_TRUE(constraint.IsIdentity());
}

// One boolean setting with its XML key and accessors. The fallback is what the getter answers with
// nothing stored; cached tells whether the getter keeps its value until ForgetNodes. A setting
// added to the class needs both to be right here, since two tests are driven by them.
struct BoolSetting {
  const char* name;
  const wchar_t* key;
  std::function<bool(const CMarloObjectProperties&)> get;
  std::function<void(CMarloObjectProperties&, bool)> set;
  bool fallback;
  bool cached;
};

// Five of the fourteen are read from the XML on every call: translate_in_wcs, the two pivot
// switches and the two path switches. Note that translate_in_wcs differs in this from
// rotate_in_wcs and scale_in_wcs.
const BoolSetting kBoolSettings[] = {
    {"tweening_3d_enabled", L"tweening_3d_enabled",
     [](const auto& p) { return p.Tweening3dEnabled(); },
     [](auto& p, bool v) { p.SetTweening3dEnabled(v); }, true, true},
    {"translate_in_wcs", L"translate_in_wcs", [](const auto& p) { return p.TranslateInWcs(); },
     [](auto& p, bool v) { p.SetTranslateInWcs(v); }, false, false},
    {"rotate_in_wcs", L"rotate_in_wcs", [](const auto& p) { return p.RotateInWcs(); },
     [](auto& p, bool v) { p.SetRotateInWcs(v); }, true, true},
    {"scale_in_wcs", L"scale_in_wcs", [](const auto& p) { return p.ScaleInWcs(); },
     [](auto& p, bool v) { p.SetScaleInWcs(v); }, false, true},
    {"show_pivot", L"show_pivot", [](const auto& p) { return p.ShowPivot(); },
     [](auto& p, bool v) { p.SetShowPivot(v); }, true, false},
    {"locked_to_pivot", L"locked_to_pivot", [](const auto& p) { return p.LockedToPivot(); },
     [](auto& p, bool v) { p.SetLockedToPivot(v); }, true, false},
    {"show_pivot_path", L"show_pivot_path", [](const auto& p) { return p.ShowPivotPath(); },
     [](auto& p, bool v) { p.SetShowPivotPath(v); }, false, false},
    {"show_pivot_path_points", L"show_pivot_path_points",
     [](const auto& p) { return p.ShowPivotPathPoints(); },
     [](auto& p, bool v) { p.SetShowPivotPathPoints(v); }, false, false},
    {"inherited_from_parent", L"inherited_from_parent",
     [](const auto& p) { return p.InheritedFromParent(); },
     [](auto& p, bool v) { p.SetInheritedFromParent(v); }, true, true},
    {"acts_on_childs_pivot", L"acts_on_childs_pivot",
     [](const auto& p) { return p.ActsOnChildsPivot(); },
     [](auto& p, bool v) { p.SetActsOnChildsPivot(v); }, false, true},
    {"controls_motion", L"controls_motion", [](const auto& p) { return p.ControlsMotion(); },
     [](auto& p, bool v) { p.SetControlsMotion(v); }, true, true},
    {"controls_rotation", L"controls_rotation", [](const auto& p) { return p.ControlsRotation(); },
     [](auto& p, bool v) { p.SetControlsRotation(v); }, true, true},
    {"controls_scaling", L"controls_scaling", [](const auto& p) { return p.ControlsScaling(); },
     [](auto& p, bool v) { p.SetControlsScaling(v); }, true, true},
    {"controls_looping", L"controls_looping", [](const auto& p) { return p.ControlsLooping(); },
     [](auto& p, bool v) { p.SetControlsLooping(v); }, true, true},
};

// A setter stores the value under its key; cached keys answer the cache until
// the nodes are forgotten, the others read the XML on every call.
TEST_F(ObjectPropertiesTest, BoolSettingsStoreAndCacheByTheirKey) {
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  // One handle serves all rows, because each row touches only its own key and ends with the
  // fallback stored there.
  for (const BoolSetting& setting : kBoolSettings) {
    SCOPED_TRACE(setting.name);
    // Writes the opposite of the fallback, since a setter that did nothing would go unnoticed with
    // the default value.
    setting.set(props, !setting.fallback);
    EXPECT_EQ(!setting.fallback, setting.get(props));
    const CZVKVariant* stored = Stored(props, setting.key);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(!setting.fallback, stored->AsBool());

    // Now XML and cache disagree. For scale_in_wcs the setter stored true and the XML says false,
    // so the getter still answers true until ForgetNodes; translate_in_wcs is uncached and answers
    // false at once.
    StoreBehind(props, setting.key, CZVKVariant(setting.fallback));
    EXPECT_EQ(setting.cached ? !setting.fallback : setting.fallback, setting.get(props));
    props.ForgetNodes();
    EXPECT_EQ(setting.fallback, setting.get(props));
  }
}

TEST_F(ObjectPropertiesTest, ParentIdIsStoredAndCached) {
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  props.SetParentUuid(kParent);
  EXPECT_EQ(kParent, props.ParentUuid());
  ASSERT_NE(nullptr, Stored(props, L"parent_uuid"));
  EXPECT_EQ(kParent, Stored(props, L"parent_uuid")->AsUuid());
  // The nil id goes into the XML while the cache still holds kParent, so the next two reads show
  // which of them was asked.
  StoreBehind(props, L"parent_uuid", CZVKVariant(GUID()));
  EXPECT_EQ(kParent, props.ParentUuid());
  props.ForgetNodes();
  EXPECT_EQ(GUID(), props.ParentUuid());
}

// Without a "properties" element nothing is written and nothing cached: the
// getters keep answering the defaults.
TEST_F(ObjectPropertiesTest, WithoutTheElementSettersLeaveTheDefaults) {
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  props.SetLoops(1);  // the working copy exists before the element goes
  CZVK_XMLNode* element = props.ChildNode(0);
  ASSERT_NE(nullptr, element);
  ASSERT_NE(nullptr, element->GetParent());
  // The element goes through its parent, and the local pointer must not be used after this.
  // ForgetNodes then makes the settings object look for the element again and find none.
  ASSERT_TRUE(element->GetParent()->DeleteChild(element));
  props.ForgetNodes();
  ASSERT_EQ(nullptr, props.ChildNode(0));

  for (const BoolSetting& setting : kBoolSettings) {
    SCOPED_TRACE(setting.name);
    setting.set(props, !setting.fallback);
    // The getter must answer the fallback although the setter was just called with the opposite; a
    // setter that filled the cache without storing would fail here.
    EXPECT_EQ(setting.fallback, setting.get(props));
  }
  props.SetParentUuid(kParent);
  EXPECT_EQ(GUID(), props.ParentUuid());
  props.SetTransformType(Marlo2SDK::IMarloObjectProperties::TransformJoint);
  // With no stored type the answer is derived again, and an object without constraints gives 1.
  EXPECT_EQ(1, props.TransformType());
  props.SetObjectXform(XG_Xform(3.0));
  EXPECT_TRUE(props.ObjectXform().IsIdentity());
  props.SetConstraintHeading(XG_3dVector(0, 1, 0));
  EXPECT_TRUE(Near(XG_3dVector(1, 0, 0), props.ConstraintHeading()));
  EXPECT_FALSE(props.RemoveConstraintHeading());
}

// The setter takes flags but stores an index: 0, 1, 2, 4, 8 and 12 become 0 to 5. Other values,
// such as 3, which is 1 and 2 together, are stored as -1 and read back as 0.
TEST_F(ObjectPropertiesTest, TransformTypeStoresItsIndexAndCachesWhatWasStored) {
  const struct {
    int flags;
    int storedIndex;
    int readBack;
  } kCases[] = {
      {0, 0, 0},   {1, 1, 1},  {2, 2, 2},   {4, 3, 4},   {8, 4, 8},
      {12, 5, 12}, {3, -1, 0}, {-1, -1, 0}, {16, -1, 0},
  };
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.flags);
    props.SetTransformType(row.flags);
    const CZVKVariant* stored = Stored(props, L"transform_type");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(row.storedIndex, stored->AsInteger());
    // This read comes from the cache and the one after ForgetNodes from the XML. They must agree,
    // so after setting 3 the cache has to hold 0, the meaning of the stored -1, and not the 3 that
    // was passed in.
    EXPECT_EQ(row.readBack, props.TransformType());
    props.ForgetNodes();
    EXPECT_EQ(row.readBack, props.TransformType());
    // Once an index is stored, the default answers it too instead of deriving a type from the
    // constraints.
    EXPECT_EQ(row.readBack, props.DefaultTransformType());
  }
}

// With no stored type, the constraints decide: joint gives 4, global gives 8, and both give 4 + 8
// = 12. A plain constraint record counts only when neither is enabled, so both over a record stay
// 12 and do not become 14.
TEST_F(ObjectPropertiesTest, MissingTransformTypeIsDerivedFromTheObjectConstraints) {
  const struct {
    const char* name;
    bool record;
    bool joint;
    bool global;
    int expected;
  } kCases[] = {
      {"nothing", false, false, false, 1}, {"one record", true, false, false, 2},
      {"joint", false, true, false, 4},    {"global", false, false, true, 8},
      {"both", false, true, true, 12},     {"both over a record", true, true, true, 12},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    // A new object for each row, as the records and switches of the previous row would otherwise
    // carry over.
    auto handle = NewAnimatedObject();
    ASSERT_NE(nullptr, handle);
    Marlo2SDK::IMarloObjectConstraints* constraints = handle->ObjectConstraints();
    ASSERT_NE(nullptr, constraints);
    if (row.record) {
      ASSERT_NE(nullptr, constraints->AddConstraint(kConstraintTarget, kConstraintType));
    }
    constraints->SetJointEnabled(row.joint);
    constraints->SetGlobalConstraintEnabled(row.global);
    const CMarloObjectProperties& props = Props(*handle);
    // Makes sure that the two answers below are derived; a stored index would take precedence.
    EXPECT_EQ(nullptr, Stored(props, L"transform_type"));
    EXPECT_EQ(row.expected, props.DefaultTransformType());
    EXPECT_EQ(row.expected, props.TransformType());
  }
}

TEST_F(ObjectPropertiesTest, TransformsReadWithTheBottomRowForcedAndTheInverseOfTheStored) {
  // Sends (x, y, z) to (2x + 5, -3z + 1, y - 2). The 3x3 part has determinant 6, so the transform
  // has an inverse to compare with.
  const double upper[3][4] = {{2, 0, 0, 5}, {0, 0, -3, 1}, {0, 1, 0, -2}};
  const XG_Xform affine = Affine(upper);
  XG_Xform skewed = affine;
  // Replaces the bottom row 0 0 0 1 by 1 2 3 4, so that a getter which passes the stored matrix on
  // unchanged can be told from one which forces the row.
  skewed[3][0] = 1;
  skewed[3][1] = 2;
  skewed[3][2] = 3;
  skewed[3][3] = 4;

  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  // Read once so that the setters have a cache to drop.
  props.ObjectXform();
  props.AnimationXform();

  props.SetObjectXform(skewed);
  props.SetAnimationXform(skewed);
  ASSERT_NE(nullptr, Stored(props, L"object_xform"));
  // The setter stores all sixteen entries as given, bottom row included. The forcing happens on
  // reading, which the next two checks show.
  EXPECT_TRUE(Near(skewed, XG_Xform(Stored(props, L"object_xform")->AsMatrix())));
  EXPECT_TRUE(Near(affine, props.ObjectXform()));
  EXPECT_TRUE(Near(affine, props.AnimationXform()));
  // The inverse belongs to the stored transform, taken before its bottom row
  // is forced.
  XG_Xform expectedInverse = skewed.Inverse();
  expectedInverse[3][0] = expectedInverse[3][1] = expectedInverse[3][2] = 0;
  expectedInverse[3][3] = 1;
  EXPECT_TRUE(Near(expectedInverse, props.InverseAnimationXform()));

  // Here the bottom row is already 0 0 0 1, so forcing it changes nothing and transform times
  // inverse is the identity. The inverse kept for the skewed transform must be dropped by this
  // setter, or the product would be off.
  props.SetAnimationXform(affine);
  EXPECT_TRUE(Near(XG_Xform(), props.AnimationXform() * props.InverseAnimationXform()));
  // The inverse alone reads the transform first.
  props.ForgetNodes();
  EXPECT_TRUE(Near(XG_Xform(), affine * props.InverseAnimationXform()));
}

// The pivot frames and their products are kept: every way the transforms
// change reaches them, and they are exactly what the transforms give.
TEST_F(ObjectPropertiesTest, PivotFramesFollowEveryChangeOfTheTransforms) {
  const double upper[3][4] = {{2, 0, 0, 5}, {0, 0, -3, 1}, {0, 1, 0, -2}};
  const double other[3][4] = {{0, 1, 0, 7}, {-1, 0, 0, 0}, {0, 0, 4, 3}};
  auto handle = NewAnimatedObject();
  auto source = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  ASSERT_NE(nullptr, source);
  CMarloObjectProperties& props = Props(*handle);
  // The source gets transforms that differ from those the target holds when the "copied" row runs,
  // so a frame left over from before the copy would show.
  Props(*source).SetObjectXform(Affine(other));
  Props(*source).SetAnimationXform(XG_Xform(0.5));
  const struct {
    const char* change;
    std::function<void(CMarloObjectProperties&)> apply;
  } rows[] = {
      {"object xform", [&](auto& p) { p.SetObjectXform(Affine(upper)); }},
      {"animation xform", [&](auto& p) { p.SetAnimationXform(Affine(other)); }},
      {"stored behind, nodes forgotten",
       [&](auto& p) {
         // A named local, because the variant is built from a pointer to the first of its 16
         // doubles, laid out row by row.
         const XG_Xform scaled(3.0);
         StoreBehind(p, L"object_xform", CZVKVariant(&scaled.m_xform[0][0], 16));
         p.ForgetNodes();
       }},
      {"copied", [&](auto& p) { EXPECT_TRUE(p.CopyFrom(Face(Props(*source)))); }},
      {"singular object xform", [&](auto& p) { p.SetObjectXform(XG_Xform(0.0)); }},
  };
  // The rows run on one settings object and build on each other, so each change meets frames kept
  // from the state before. The singular transform comes last, as no later row then has to work
  // from it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    // Kept before the change, so that a stale copy would show.
    props.PivotFrames();
    row.apply(props);
    const CMarloPivotFrames& frames = props.PivotFrames();
    const XG_Xform object = props.ObjectXform();
    const XG_Xform animation = props.AnimationXform();
    const XG_Xform inverseObject = object.Inverse();
    // Into the pivot is the inverse object transform times the animation transform, and out of it
    // the inverse animation transform times the object transform. For invertible affine transforms
    // these two undo each other.
    const XG_Xform expected[] = {object,        inverseObject,
                                 animation,     props.InverseAnimationXform(),
                                 inverseObject * animation,
                                 props.InverseAnimationXform() * object};
    // Listed in the same order as the expected array, since the two are matched by index and the
    // failure message names only that index.
    const XG_Xform* kept[] = {&frames.object,    &frames.inverseObject, &frames.animation,
                              &frames.inverseAnimation, &frames.intoPivot, &frames.outOfPivot};
    for (int i = 0; i < 6; ++i) {
      // Compares bytes, not values within a tolerance. The frames must therefore come from the
      // same operations in the same order; even a different rounding or a -0.0 in place of 0.0
      // fails.
      EXPECT_EQ(0, std::memcmp(expected[i].m_xform, kept[i]->m_xform, sizeof expected[i].m_xform))
          << "frame " << i;
    }
  }
}

// A random transform with an inverse: random 3x3 part, kept well away from
// singular, and a translation.
XG_Xform RandomInvertibleXform(std::mt19937& random) {
  std::uniform_real_distribution<double> entry(-2.0, 2.0);
  // Draws until a transform is accepted. The bottom row stays 0 0 0 1, so the 4x4 determinant
  // equals that of the 3x3 part, and the limit of 0.25 keeps the inverse from magnifying rounding
  // errors beyond the tolerances used below.
  for (;;) {
    XG_Xform xform;
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) xform[row][column] = entry(random);
    }
    if (std::fabs(xform.Determinant()) > 0.25) return xform;
  }
}

TEST_F(ObjectPropertiesTest, HeadingReadsBackAsTheUnitDirection) {
  // The fixed seed makes a failing direction come up again on the next run with the same library.
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  for (int transform = 0; transform < 8; ++transform) {
    const XG_Xform object = RandomInvertibleXform(random);
    props.SetObjectXform(object);
    // Where the object's own X axis points in world coordinates; the directions below are kept
    // away from this line.
    const XG_3dVector objectX = object * XG_3dVector(1, 0, 0);
    // The counter moves only when a direction is accepted, so every transform gets six usable
    // ones, 48 in all, however many draws are rejected.
    for (int direction = 0; direction < 6;) {
      XG_3dVector d(coordinate(random), coordinate(random), coordinate(random));
      // A very short vector has a poorly determined direction, so it is drawn again.
      if (d.Length() < 0.1) continue;
      // Parallel and opposite directions have cases of their own.
      if (XG_CrossProduct(d.UnitVector(), objectX.UnitVector()).Length() < 0.05) continue;
      ++direction;
      SCOPED_TRACE(testing::Message() << "transform " << transform << ", direction " << Text(d));
      // Passed without normalising: the length of a heading carries no meaning, and only its unit
      // vector is expected back.
      props.SetConstraintHeading(d);
      EXPECT_TRUE(Near(d.UnitVector(), props.ConstraintHeading()));
      // Stored in object coordinates as a rotation of X.
      XG_Xform constraint;
      ASSERT_TRUE(props.GetConstraintXform(constraint));
      // A magnitude of 1 shows that neither the scale of the object transform nor the length of
      // the direction got into the stored matrix. The sign is pinned down in the next test.
      EXPECT_NEAR(1.0, std::fabs(constraint.Determinant()), 1e-9);
    }
  }
}

TEST_F(ObjectPropertiesTest, HeadingAlongOrAgainstTheObjectXAxis) {
  // Turns X onto Y and scales the axes by 1, 2 and 0.5, so world and object coordinates differ and
  // a missing conversion between them would show.
  const double upper[3][4] = {{0, -2, 0, 1}, {1, 0, 0, 2}, {0, 0, 0.5, 3}};
  const XG_Xform object = Affine(upper);
  const XG_3dVector objectX = object * XG_3dVector(1, 0, 0);
  const struct {
    const char* name;
    XG_3dVector direction;
    // Along needs no turn at all. Against needs a half turn, for which the cross product of the
    // two directions is zero and gives no axis, so one has to be chosen. The factors 3 and -0.5
    // show that length does not matter.
    XG_3dVector xInObject;  // where the stored rotation takes X
  } kCases[] = {
      {"along", objectX * 3.0, XG_3dVector(1, 0, 0)},
      {"against", objectX * -0.5, XG_3dVector(-1, 0, 0)},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    auto handle = NewAnimatedObject();
    ASSERT_NE(nullptr, handle);
    CMarloObjectProperties& props = Props(*handle);
    props.SetObjectXform(object);
    props.SetConstraintHeading(row.direction);
    XG_Xform constraint;
    ASSERT_TRUE(props.GetConstraintXform(constraint));
    EXPECT_TRUE(Near(row.xInObject, constraint * XG_3dVector(1, 0, 0)));
    // No absolute value here: sending X to -X by mirroring, as diag(-1, 1, 1) does, has
    // determinant -1, while a half turn such as diag(-1, -1, 1) has +1.
    EXPECT_NEAR(1.0, constraint.Determinant(), 1e-12);
    EXPECT_TRUE(Near(row.direction.UnitVector(), props.ConstraintHeading()));
  }
}

// A zero direction, or an object transform without inverse, names no heading:
// the stored one stays and nothing is written.
TEST_F(ObjectPropertiesTest, HeadingWithoutADirectionLeavesTheStoredOne) {
  const struct {
    const char* name;
    XG_Xform object;
    XG_3dVector direction;
  } kCases[] = {
      {"zero direction", XG_Xform(), XG_3dVector(0, 0, 0)},
      {"flat object", XG_Xform(0.0), XG_3dVector(0, 1, 0)},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    auto handle = NewAnimatedObject();
    ASSERT_NE(nullptr, handle);
    CMarloObjectProperties& props = Props(*handle);
    // Stored while the object transform is still the identity, so there is a heading other than
    // the default to lose.
    props.SetConstraintHeading(XG_3dVector(0, 0, 2));
    const XG_Xform before = props.ConstraintXform();
    // The object transform has to be in place before the second heading is set, because the
    // heading is converted with the transform of that moment.
    props.SetObjectXform(row.object);
    props.SetConstraintHeading(row.direction);
    // Zero tolerance, as the old value should be left untouched and not computed again. It also
    // shows that changing the object transform does not rewrite the stored constraint transform.
    EXPECT_TRUE(Near(before, props.ConstraintXform(), 0.0));
  }
}

TEST_F(ObjectPropertiesTest, RemovingTheHeadingAnswersWhetherOneWasStored) {
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  // A uniform scale leaves directions as they are, so the heading must still read back as the unit
  // vector of (0, 1, 1).
  props.SetObjectXform(XG_Xform(2.0));
  props.SetConstraintHeading(XG_3dVector(0, 1, 1));
  ASSERT_TRUE(Near(XG_3dVector(0, 1, 1).UnitVector(), props.ConstraintHeading()));

  EXPECT_TRUE(props.RemoveConstraintHeading());
  // The second call finds nothing stored and answers false, so the result tells whether this call
  // removed something.
  EXPECT_FALSE(props.RemoveConstraintHeading());
  EXPECT_EQ(nullptr, Stored(props, L"constraint_xform"));
  // Without a stored heading the answer is the X default, exactly, even though the object
  // transform is a scale by 2.
  EXPECT_TRUE(Near(XG_3dVector(1, 0, 0), props.ConstraintHeading(), 0.0));
  XG_Xform constraint(2.0);
  EXPECT_FALSE(props.GetConstraintXform(constraint));
  EXPECT_TRUE(constraint.IsIdentity());
}

// The first change after a commit starts the working copy before the node is
// looked up, so the change lands in the copy that the next commit stores.
TEST_F(ObjectPropertiesTest, ChangesAfterACommitReachTheNextCommit) {
  const struct {
    const char* name;
    std::function<void(CMarloObjectProperties&)> change;
    std::function<bool(const CMarloObjectProperties&)> took;
  } kChanges[] = {
      {"remove heading", [](auto& p) { EXPECT_TRUE(p.RemoveConstraintHeading()); },
       [](const auto& p) {
         XG_Xform constraint;
         return !p.GetConstraintXform(constraint);
       }},
      {"set heading", [](auto& p) { p.SetConstraintHeading(XG_3dVector(0, 0, 1)); },
       [](const auto& p) { return Near(XG_3dVector(0, 0, 1), p.ConstraintHeading()); }},
      {"transform type", [](auto& p) { p.SetTransformType(8); },
       [](const auto& p) { return p.TransformType() == 8; }},
      {"rotation order", [](auto& p) { p.SetRotationOrder(4); },
       [](const auto& p) { return p.RotationOrder() == 4; }},
      {"object xform", [](auto& p) { p.SetObjectXform(XG_Xform(2.0)); },
       [](const auto& p) { return Near(XG_Xform(2.0), p.ObjectXform()) == true; }},
  };
  for (const auto& row : kChanges) {
    SCOPED_TRACE(row.name);
    const COrvexObject* box = NewBox();
    ASSERT_NE(nullptr, box);
    CommittingObject handle(box);
    ASSERT_TRUE(handle.Animate());
    // Gives the "remove heading" row something to remove, and makes the first commit store a
    // heading that the other rows keep or replace.
    Props(handle).SetConstraintHeading(XG_3dVector(0, 1, 0));
    handle.Commit();
    // Confirms that no working copy is open, so the change below really is the first one after the
    // commit.
    ASSERT_FALSE(handle.Wrapper()->IsModified());

    row.change(Props(handle));
    EXPECT_TRUE(handle.Wrapper()->IsModified());
    handle.Commit();
    CMarloObjectProperties& props = Props(handle);
    // Drops the cached values, so the check reads what the commit stored and not what the setter
    // remembered.
    props.ForgetNodes();
    EXPECT_TRUE(row.took(props));
  }
}

// Valid orders are 0 to 5, and the limit is kept on both sides. The setter ignores 6 and -1,
// leaving the default 0 or an earlier 3 in place; the getter reads a stored 9 as 0 without
// changing the XML.
TEST_F(ObjectPropertiesTest, RotationOrderKeepsOnlyTheSixOrders) {
  const struct {
    const char* name;
    std::function<void(CMarloObjectProperties&)> change;
    int stored;  // -100: no value stored
    int readBack;
  } kCases[] = {
      {"valid", [](auto& p) { p.SetRotationOrder(5); }, 5, 5},
      {"six ignored", [](auto& p) { p.SetRotationOrder(6); }, -100, 0},
      {"negative ignored", [](auto& p) { p.SetRotationOrder(-1); }, -100, 0},
      {"six after three",
       [](auto& p) {
         p.SetRotationOrder(3);
         p.SetRotationOrder(6);
       },
       3, 3},
      {"stored nine", [](auto& p) { StoreBehind(p, L"rotation_order", CZVKVariant(9)); }, 9, 0},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    auto handle = NewAnimatedObject();
    ASSERT_NE(nullptr, handle);
    CMarloObjectProperties& props = Props(*handle);
    row.change(props);
    const CZVKVariant* stored = Stored(props, L"rotation_order");
    // The marker lies outside the values the rows expect to be stored (5, 3 and 9), so "nothing
    // stored" cannot be mistaken for one of them.
    if (row.stored == -100) {
      EXPECT_EQ(nullptr, stored);
    } else {
      ASSERT_NE(nullptr, stored);
      EXPECT_EQ(row.stored, stored->AsInteger());
    }
    EXPECT_EQ(row.readBack, props.RotationOrder());
  }
}

TEST_F(ObjectPropertiesTest, RotationOrderIsCachedUntilTheNodesAreForgotten) {
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloObjectProperties& props = Props(*handle);
  props.SetRotationOrder(3);
  // Both values are valid orders, so a change in the answer can come only from the cache being
  // dropped, not from the range check.
  StoreBehind(props, L"rotation_order", CZVKVariant(1));
  EXPECT_EQ(3, props.RotationOrder());
  props.ForgetNodes();
  EXPECT_EQ(1, props.RotationOrder());
}

TEST_F(ObjectPropertiesTest, AnyDifferenceMakesTwoSetsUnequal) {
  const struct {
    const char* name;
    // Every row moves one setting away from its default. Loops and text are common settings and
    // must count as well, so the object comparison has to include the common part.
    std::function<void(CMarloObjectProperties&)> change;
  } kChanges[] = {
      {"parent", [](auto& p) { p.SetParentUuid(kParent); }},
      {"object xform", [](auto& p) { p.SetObjectXform(XG_Xform(2.0)); }},
      {"animation xform", [](auto& p) { p.SetAnimationXform(XG_Xform(2.0)); }},
      {"translate", [](auto& p) { p.SetTranslateInWcs(true); }},
      {"rotate", [](auto& p) { p.SetRotateInWcs(false); }},
      {"scale", [](auto& p) { p.SetScaleInWcs(true); }},
      {"rotation order", [](auto& p) { p.SetRotationOrder(2); }},
      {"show pivot", [](auto& p) { p.SetShowPivot(false); }},
      {"locked", [](auto& p) { p.SetLockedToPivot(false); }},
      {"path", [](auto& p) { p.SetShowPivotPath(true); }},
      {"path points", [](auto& p) { p.SetShowPivotPathPoints(true); }},
      {"heading", [](auto& p) { p.SetConstraintHeading(XG_3dVector(0, 1, 0)); }},
      {"inherited", [](auto& p) { p.SetInheritedFromParent(false); }},
      {"acts on child", [](auto& p) { p.SetActsOnChildsPivot(true); }},
      {"motion", [](auto& p) { p.SetControlsMotion(false); }},
      {"rotation", [](auto& p) { p.SetControlsRotation(false); }},
      {"scaling", [](auto& p) { p.SetControlsScaling(false); }},
      {"looping", [](auto& p) { p.SetControlsLooping(false); }},
      {"transform type", [](auto& p) { p.SetTransformType(8); }},
      {"tweening", [](auto& p) { p.SetTweening3dEnabled(false); }},
      {"loops", [](auto& p) { p.SetLoops(3); }},
      {"text", [](auto& p) { p.SetText(XG_wString(L"note")); }},
  };
  for (const auto& row : kChanges) {
    SCOPED_TRACE(row.name);
    // A fresh pair for each row, so the one change is the only difference and cannot be covered by
    // one from an earlier row.
    auto first = NewAnimatedObject();
    auto second = NewAnimatedObject();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    CMarloObjectProperties& a = Props(*first);
    CMarloObjectProperties& b = Props(*second);
    // The sets belong to two different boxes and are still equal: the owner takes no part in the
    // comparison. This call also reads both sets before the change, so the setter must update what
    // was cached.
    ASSERT_TRUE(Face(a) == Face(b));
    row.change(b);
    EXPECT_FALSE(Face(a) == Face(b));
    EXPECT_TRUE(Face(a) != Face(b));
    EXPECT_TRUE(Face(b) == Face(b));
  }
  // Only object settings compare with object settings.
  auto handle = NewAnimatedObject();
  ASSERT_NE(nullptr, handle);
  CMarloProperties plain;
  // Both are taken as the common interface, the only type they share, so the comparison itself has
  // to notice that the kinds differ.
  const Marlo2SDK::IMarloProperties& mine = Face(Props(*handle));
  const Marlo2SDK::IMarloProperties& other = plain;
  EXPECT_FALSE(mine == other);
}

TEST_F(ObjectPropertiesTest, CopyRefreshesEveryCachedValue) {
  const double upper[3][4] = {{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}};
  auto first = NewAnimatedObject();
  auto second = NewAnimatedObject();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  CMarloObjectProperties& target = Props(*first);
  CMarloObjectProperties& source = Props(*second);
  // The source is given values that all differ from the defaults, so a value still cached in the
  // target after the copy shows up as a default.
  source.SetObjectXform(Affine(upper));
  source.SetAnimationXform(XG_Xform(2.0));
  source.SetParentUuid(kParent);
  source.SetControlsLooping(false);
  source.SetTransformType(3);  // stored as -1
  source.SetLoops(4);
  source.SetRotateInWcs(false);
  source.SetScaleInWcs(true);
  source.SetRotationOrder(4);
  // These three reads also put the defaults into the target's cache.
  ASSERT_TRUE(target.RotateInWcs());
  ASSERT_FALSE(target.ScaleInWcs());
  ASSERT_EQ(0, target.RotationOrder());
  // The target has read (and cached) everything before the copy.
  ASSERT_FALSE(Face(target) == Face(source));

  EXPECT_TRUE(target.CopyFrom(Face(source)));
  EXPECT_TRUE(Near(Affine(upper), target.ObjectXform()));
  EXPECT_TRUE(Near(XG_Xform(2.0), target.AnimationXform()));
  // The inverse was not copied from a getter but must follow the new transform: a scale by 2 gives
  // a scale by 0.5.
  EXPECT_TRUE(Near(XG_Xform(0.5), target.InverseAnimationXform()));
  EXPECT_EQ(kParent, target.ParentUuid());
  EXPECT_FALSE(target.ControlsLooping());
  // The stored -1 came across and reads as 0. An answer of 1 would mean the type was derived
  // again, and 3 that the flags were kept.
  EXPECT_EQ(0, target.TransformType());
  EXPECT_EQ(4, target.Loops());
  EXPECT_FALSE(target.RotateInWcs());
  EXPECT_TRUE(target.ScaleInWcs());
  EXPECT_EQ(4, target.RotationOrder());
  EXPECT_TRUE(Face(target) == Face(source));

  // Copying a set onto itself is accepted, while settings that belong to no object give nothing to
  // copy and answer false.
  EXPECT_TRUE(target.CopyFrom(Face(target)));
  CMarloProperties unbound;
  EXPECT_FALSE(target.CopyFrom(unbound));
}

// Common settings over another object's element: the copy answers false as
// the kinds differ, but the element is replaced, so the object values are
// read again.
TEST_F(ObjectPropertiesTest, CopyFromCommonSettingsStillRefreshesTheCache) {
  auto first = NewAnimatedObject();
  auto second = NewAnimatedObject();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  CMarloObjectProperties& target = Props(*first);
  Props(*second).SetParentUuid(kParent);
  Props(*second).SetControlsMotion(false);
  // Fills the target's cache with the defaults, so the values read after the copy can only be
  // right if that cache was dropped.
  ASSERT_EQ(GUID(), target.ParentUuid());
  ASSERT_TRUE(target.ControlsMotion());

  // Bound to the second object's wrapper, so it reads that object's element but is of the common
  // kind and not the object kind.
  CMarloProperties common(&CMarloSolidEntityWrapper::Of(*second));
  EXPECT_FALSE(target.CopyFrom(common));
  EXPECT_EQ(kParent, target.ParentUuid());
  EXPECT_FALSE(target.ControlsMotion());
}

TEST_F(ObjectPropertiesTest, SkippingTheNextTransformFlagsTheEntityUserData) {
  // Covers an object that already has user data and one that was not animated and has none yet.
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "without user data");
    const COrvexObject* box = NewBox();
    ASSERT_NE(nullptr, box);
    CMarloObject handle(box);
    if (animated) {
      ASSERT_TRUE(handle.Animate());
    }
    CMarloSolidEntityWrapper& wrapper = CMarloSolidEntityWrapper::Of(handle);
    const CMarloEntityUserData* before = wrapper.TypedHostFace().UserData(true);
    EXPECT_EQ(animated, before != nullptr);
    if (before != nullptr) {
      // The flag starts cleared, so finding it set at the end is due to the call below.
      EXPECT_FALSE(before->SkipNextTransform());
    }

    // Without user data there is nowhere to keep the flag, so the call has to create the user data
    // first.
    wrapper.ObjectProperties()->SkipNextUserDataTransform();
    const CMarloEntityUserData* data = wrapper.TypedHostFace().UserData(true);
    ASSERT_NE(nullptr, data);
    if (animated) {
      // Existing user data must be flagged in place; a replacement would give a different pointer
      // here.
      EXPECT_EQ(before, data);
    }
    EXPECT_TRUE(data->SkipNextTransform());
  }
}

}  // namespace
