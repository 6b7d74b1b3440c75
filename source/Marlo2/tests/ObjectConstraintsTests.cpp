// The object constraints of animated host objects: defaults, the IK
// settings and their caches, setters without their element, joint and target
// types, bounds, the constraint target rules, comparison and copies.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloObject.h"
#include "CZVK_XMLNode.h"
#include "CommittingHandle.h"
#include "IMarloObjectConstraints.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"

namespace {

using Marlo2SDK::IMarloObjectConstraints;

constexpr GUID kToPivot = kMarloConstraintToPivot;
constexpr GUID kLookAt = kMarloConstraintLookAt;
// A well-formed id that no object of the fixture is given, so it serves as a target that can be
// stored and compared but not looked up.
constexpr GUID kUnknownId = {
    0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};

// Packs three axis flags into one number, x as 1, y as 2 and z as 4, so y and z together read 6.
// The numbers passed to SetJointAxes and read from the stored mask properties use the same
// packing, which lets one table column serve both forms.
int Mask(bool x, bool y, bool z) { return (x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0); }

using MaskGetter = void (IMarloObjectConstraints::*)(bool&, bool&, bool&) const;
// Reads a mask through a member pointer, so one helper serves the joint axes and the global
// constraint masks alike. The flags start false, so a getter that leaves them untouched reads as
// 0.
int ReadMask(const IMarloObjectConstraints& constraints, MaskGetter getter) {
  bool x = false;
  bool y = false;
  bool z = false;
  (constraints.*getter)(x, y, z);
  return Mask(x, y, z);
}

// The interface side, where comparing and copying are declared.
const Marlo2SDK::IMarloConstraints& Face(const CMarloObjectConstraints& constraints) {
  return static_cast<const IMarloObjectConstraints&>(constraints);
}

// Starts at -1, a value no case expects, so a getter that fails to write its argument cannot pass
// by accident.
int JointTypeOf(const IMarloObjectConstraints& constraints) {
  int type = -1;
  constraints.JointType(type);
  return type;
}

using BoundsGetter = void (IMarloObjectConstraints::*)(double&, double&, double&, double&, double&,
                                                       double&) const;
// The six values come in the order x min, x max, y min, y max, z min, z max. The index is
// therefore twice the axis plus one for a maximum: z max is 2 * 2 + 1 = 5.
std::vector<double> ReadBounds(const IMarloObjectConstraints& constraints, BoundsGetter getter) {
  std::vector<double> bounds(6);
  (constraints.*getter)(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  return bounds;
}

using CommittingObject = Committing<Marlo2SDK::CMarloObject>;

// A host with box objects, each animated through an object handle.
class ObjectConstraintsTest : public ::testing::Test {
 protected:
  // Adds a box and answers its animated handle.
  CommittingObject& AddAnimated(bool animate = true) {
    // Spaces the unit boxes two apart by the number of handles held, so they do not touch: with
    // two handles present, the third box spans x from 4 to 5.
    const double offset = static_cast<double>(m_handles.size()) * 2.0;
    const COrvexObject* object =
        m_host.AddBox(XG_3dPoint(offset, 0, 0), XG_3dPoint(offset + 1.0, 1, 1));
    EXPECT_NE(nullptr, object);
    // Each handle is allocated on its own, so the references given out stay valid when the vector
    // grows. They end when m_handles is cleared.
    m_handles.push_back(std::make_unique<CommittingObject>(object));
    // Skipping this step leaves an object without animation user data, which the IK, target rule
    // and target reading cases need.
    if (animate) {
      EXPECT_TRUE(m_handles.back()->Animate());
    }
    return *m_handles.back();
  }
  // Steps down from the interface to the model class, because the cases also work on its nodes and
  // stored properties through ChildNode, ForgetNodes and PropertyValue. The reference is good for
  // as long as the handle is.
  static CMarloObjectConstraints& Of(CommittingObject& handle) {
    return *dynamic_cast<CMarloObjectConstraints*>(handle.ObjectConstraints());
  }
  static GUID IdOf(const CommittingObject& handle) { return handle.EntityId(); }

  // Declared before the handles so that it is destroyed after them: members go in reverse order,
  // and the handles still refer to objects of the host's document.
  orvex::testing::OrvexHostFixture m_host;
  std::vector<std::unique_ptr<CommittingObject>> m_handles;
};

TEST_F(ObjectConstraintsTest, FreshObjectReadsTheDefaults) {
  // A tolerance chosen by the case, so the three goal error rows can be told apart from the fixed
  // 0.001 that is answered without a document.
  ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.02));
  CMarloObjectConstraints& constraints = Of(AddAnimated());
  using Getter = std::function<double(const CMarloObjectConstraints&)>;
  // Turns a six-value getter into a single-value one by fixing the index, so that bounds fit the
  // same table as the plain getters.
  const auto bound = [](BoundsGetter getter, int index) {
    return
        [getter, index](const CMarloObjectConstraints& c) { return ReadBounds(c, getter)[index]; };
  };
  // Every answer is widened to double to share one column: a switch that is off reads 0 and a mask
  // reads as its number. The default joint is thus type 1 with rotation mask 4, a rotation about z
  // that is not enabled.
  const struct {
    const char* what;
    Getter get;
    double expected;
  } cases[] = {
      {"joint type", [](const auto& c) { return JointTypeOf(c); }, 1},
      {"rotation axes",
       [](const auto& c) { return ReadMask(c, &IMarloObjectConstraints::JointRotationAxis); }, 4},
      {"translation axes",
       [](const auto& c) { return ReadMask(c, &IMarloObjectConstraints::JointTranslationAxis); },
       0},
      {"scaling axes",
       [](const auto& c) { return ReadMask(c, &IMarloObjectConstraints::JointScalingAxis); }, 0},
      {"joint enabled", [](const auto& c) { return c.JointEnabled(); }, 0},
      {"bounds enabled", [](const auto& c) { return c.JointBoundsEnabled(); }, 0},
      {"collision detection", [](const auto& c) { return c.CollisionDetectionEnabled(); }, 0},
      {"priority", [](const auto& c) { return c.JointPriority(); }, 0},
      {"translation x min", bound(&IMarloObjectConstraints::JointTranslationBounds, 0), -100},
      {"translation z max", bound(&IMarloObjectConstraints::JointTranslationBounds, 5), 100},
      {"rotation y min", bound(&IMarloObjectConstraints::JointRotationBounds, 2), -100},
      {"rotation y max", bound(&IMarloObjectConstraints::JointRotationBounds, 3), 100},
      {"scaling x max", bound(&IMarloObjectConstraints::JointScalingBounds, 1), 100},
      {"scaling z min", bound(&IMarloObjectConstraints::JointScalingBounds, 4), -100},
      {"global constraint", [](const auto& c) { return c.GlobalConstraintEnabled(); }, 0},
      {"target type", [](const auto& c) { return c.GlobalConstraintTargetType(); }, 2},
      {"goal error enabled", [](const auto& c) { return c.GoalErrorEnabled(); }, 0},
      {"goal translation error", [](const auto& c) { return c.GoalTransError(); }, 0.02},
      {"goal rotation error", [](const auto& c) { return c.GoalRotError(); }, 0.02},
      {"goal scaling error", [](const auto& c) { return c.GoalScaleError(); }, 0.02},
  };
  for (const auto& test : cases) EXPECT_EQ(test.get(constraints), test.expected) << test.what;
  // A GUID does not convert to double, so the target is checked outside the table.
  EXPECT_EQ(constraints.GlobalConstraintTarget(), GUID());
}

// A goal error that was never stored is looked up from the document's absolute tolerance at each
// read. Storing one of the three detaches just that one.
TEST_F(ObjectConstraintsTest, GoalErrorsFollowTheDocumentUnlessStored) {
  {
    CMarloObjectConstraints& constraints = Of(AddAnimated());
    EXPECT_EQ(constraints.GoalTransError(), m_host.Doc().AbsoluteTolerance());
    // The default is not kept: a changed tolerance shows at once.
    ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.25));
    EXPECT_EQ(constraints.GoalRotError(), 0.25);
    EXPECT_EQ(constraints.GoalTransError(), 0.25);
    // Only the scaling error is stored. When the tolerance then drops to 0.125, scaling still
    // answers 0.5 while translation moves on to 0.125.
    constraints.SetGoalScaleError(0.5);
    ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.125));
    EXPECT_EQ(constraints.GoalScaleError(), 0.5);
    EXPECT_EQ(constraints.GoalTransError(), 0.125);
    // The handles must go while their document is still open, since it is closed right below. The
    // constraints reference dies with them, hence the enclosing block.
    m_handles.clear();
  }
  ASSERT_TRUE(OrvexApp().CloseDocument(&m_host.Doc()));
  ASSERT_EQ(OrvexApp().ActiveDoc(), nullptr);
  // Bound to no element and with no active document to ask, the getters have only their last
  // fallback left, 0.001.
  const CMarloObjectConstraints unbound(nullptr);
  EXPECT_EQ(unbound.GoalTransError(), 0.001);
  EXPECT_EQ(unbound.GoalRotError(), 0.001);
  EXPECT_EQ(unbound.GoalScaleError(), 0.001);
}

// The scaling default tells where the values come from: it is 1, 1, 1 when user data exists and 0,
// 0, 0 when there is none. The goal counts as reached in both cases.
TEST_F(ObjectConstraintsTest, IkRunTimeValuesLiveInTheUserData) {
  const struct {
    const char* what;
    bool animated;
    XG_3dPoint translation, rotation, scaling;
    bool reached;
  } cases[] = {
      {"with user data", true, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
      {"without user data", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
  };
  for (const auto& test : cases) {
    CMarloObjectConstraints& constraints = Of(AddAnimated(test.animated));
    EXPECT_EQ(constraints.IkTranslation(), test.translation) << test.what;
    EXPECT_EQ(constraints.IkRotation(), test.rotation) << test.what;
    EXPECT_EQ(constraints.IkScaling(), test.scaling) << test.what;
    EXPECT_EQ(constraints.IkGoalReached(), test.reached) << test.what;

    // Nine different numbers, so a setter that wrote into another triple or swapped two
    // coordinates would show.
    constraints.SetIkTranslation(XG_3dPoint(1, 2, 3));
    constraints.SetIkRotation(XG_3dPoint(4, 5, 6));
    constraints.SetIkScaling(XG_3dPoint(7, 8, 9));
    constraints.SetIkGoalReached(false);
    // Without user data the setters have nowhere to write.
    EXPECT_EQ(constraints.IkTranslation(), test.animated ? XG_3dPoint(1, 2, 3) : test.translation)
        << test.what;
    EXPECT_EQ(constraints.IkRotation(), test.animated ? XG_3dPoint(4, 5, 6) : test.rotation)
        << test.what;
    EXPECT_EQ(constraints.IkScaling(), test.animated ? XG_3dPoint(7, 8, 9) : test.scaling)
        << test.what;
    // False was written in both rows. With user data it is read back; without, the default true
    // remains, which is exactly the negation of the animated flag.
    EXPECT_EQ(constraints.IkGoalReached(), !test.animated) << test.what;
  }
}

// Without a "constraints" element, or without its "properties", the setters
// write nothing, yet the getters answer what was set until the nodes are
// forgotten.
TEST_F(ObjectConstraintsTest, SettersWithoutTheirElementWriteNothingButKeepTheValue) {
  CMarloObjectConstraints& bound = Of(AddAnimated());
  bound.SetJointPriority(1);  // the working copy exists before the element goes
  CZVK_XMLNode* element = bound.ChildNode(0);
  ASSERT_NE(nullptr, element);
  CZVK_XMLNode* properties = element->GetNamedChild(L"properties");
  ASSERT_NE(nullptr, properties);
  // Only the inner "properties" element goes. The outer constraints element stays, so this object
  // covers a different gap from the one built on a null element.
  ASSERT_TRUE(element->DeleteChild(properties));
  // Makes the constraints look their nodes up again, so they no longer rely on the element just
  // deleted or on the priority 1 cached above.
  bound.ForgetNodes();
  // The text of the whole element before the setters run. Comparing it again at the end proves
  // that none of them created the missing child or wrote elsewhere.
  const CZVKString before = bound.ChildNode(0)->WriteToString(false);
  CMarloObjectConstraints unbound(nullptr);

  const struct {
    const char* what;
    CMarloObjectConstraints* constraints;
  } cases[] = {{"no constraints element", &unbound}, {"no properties element", &bound}};
  // Kept for two checks: four times this value is what gets set, and the value itself is what must
  // come back once the cache is dropped.
  const double tolerance = m_host.Doc().AbsoluteTolerance();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    CMarloObjectConstraints& constraints = *test.constraints;
    constraints.SetJointPriority(5);
    constraints.SetGlobalConstraintTarget(kUnknownId);
    constraints.SetGlobalConstraintTargetType(1);
    // Works on cached values alone here: it finds the default rotation mask 4, moves that axis to
    // translation and turns the joint on, all without a stored property to read.
    constraints.SetJointType(2);
    constraints.SetJointTranslationBounds(-1, 1, -2, 2, -3, 3);
    constraints.SetGoalTransError(tolerance * 4);
    constraints.SetCollisionDetectionEnabled(true);
    EXPECT_EQ(constraints.JointPriority(), 5);
    EXPECT_EQ(constraints.GlobalConstraintTarget(), kUnknownId);
    EXPECT_EQ(constraints.GlobalConstraintTargetType(), 1);
    EXPECT_EQ(JointTypeOf(constraints), 2);
    EXPECT_TRUE(constraints.JointEnabled());
    // The rotation about z became a translation along z.
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::JointTranslationAxis), 4);
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::JointRotationAxis), 0);
    EXPECT_EQ(ReadBounds(constraints, &IMarloObjectConstraints::JointTranslationBounds),
              std::vector<double>({-1, 1, -2, 2, -3, 3}));
    EXPECT_EQ(constraints.GoalTransError(), tolerance * 4);
    EXPECT_TRUE(constraints.CollisionDetectionEnabled());

    // Nothing was stored: read again, the defaults come back.
    constraints.ForgetNodes();
    EXPECT_EQ(constraints.JointPriority(), 0);
    EXPECT_EQ(constraints.GlobalConstraintTarget(), GUID());
    EXPECT_EQ(constraints.GlobalConstraintTargetType(), 2);
    EXPECT_EQ(JointTypeOf(constraints), 1);
    EXPECT_FALSE(constraints.JointEnabled());
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::JointRotationAxis), 4);
    EXPECT_EQ(ReadBounds(constraints, &IMarloObjectConstraints::JointTranslationBounds),
              std::vector<double>({-100, 100, -100, 100, -100, 100}));
    EXPECT_EQ(constraints.GoalTransError(), tolerance);
    EXPECT_FALSE(constraints.CollisionDetectionEnabled());
  }
  EXPECT_STREQ(before.AsWide(), bound.ChildNode(0)->WriteToString(false).AsWide());
}

// Types 1, 2 and 3 leave exactly one axis, placed in the rotation, translation or scaling mask,
// with the other two masks cleared. Type 4 leaves all masks alone. Any other number in the table
// is stored as 0, keeps the masks and disables the joint.
TEST_F(ObjectConstraintsTest, SetJointTypeKeepsTheSingleAxis) {
  // The axis is carried over from a mask that holds a single one: rotation 2 becomes translation
  // 2. A translation mask of 3 holds two axes, so there is no single one to keep and z, mask 4, is
  // used. A translation of 1 beside a rotation of 4 shows that the target kind's own axis wins.
  const struct {
    const char* what;
    int translation, rotation, scaling;  // axes before
    int type;
    int expectedType, expectedTranslation, expectedRotation, expectedScaling;
    bool expectedEnabled;
  } cases[] = {
      {"rotation about y to translation", 0, 2, 0, 2, 2, 2, 0, 0, true},
      {"no axis anywhere to translation", 0, 0, 0, 2, 2, 4, 0, 0, true},
      {"rotation about x to scaling", 0, 1, 0, 3, 3, 0, 0, 1, true},
      {"translation along y to rotation", 2, 0, 0, 1, 1, 0, 2, 0, true},
      {"scaling along x to rotation", 0, 0, 1, 1, 1, 0, 1, 0, true},
      {"free joint keeps its one translation axis", 1, 4, 0, 2, 2, 1, 0, 0, true},
      {"two axes fall back to z", 3, 0, 0, 2, 2, 4, 0, 0, true},
      {"free joint keeps every axis", 3, 2, 1, 4, 4, 3, 2, 1, true},
      {"no joint", 0, 4, 0, 0, 0, 0, 4, 0, false},
      {"unknown type", 0, 4, 0, 7, 0, 0, 4, 0, false},
      {"negative type", 1, 0, 0, -1, 0, 1, 0, 0, false},
  };
  for (const auto& test : cases) {
    CMarloObjectConstraints& constraints = Of(AddAnimated());
    constraints.SetJointAxes(test.translation, test.rotation, test.scaling);
    // Starts from the opposite of the expected state, so SetJointType has to change the switch
    // itself. This must come before the call under test, or it would overwrite the result.
    constraints.SetJointEnabled(!test.expectedEnabled);
    constraints.SetJointType(test.type);

    EXPECT_EQ(JointTypeOf(constraints), test.expectedType) << test.what;
    // The stored property is checked beside the getter, because the getter alone could turn an
    // unknown number into 0 while the element still held 7.
    EXPECT_EQ(constraints.PropertyValue(L"joint_type").AsInteger(), test.expectedType) << test.what;
    // No mask is negative, so -1 reveals an output that JointAxes did not write.
    int translation = -1;
    int rotation = -1;
    int scaling = -1;
    constraints.JointAxes(translation, rotation, scaling);
    EXPECT_EQ(translation, test.expectedTranslation) << test.what;
    EXPECT_EQ(rotation, test.expectedRotation) << test.what;
    EXPECT_EQ(scaling, test.expectedScaling) << test.what;
    EXPECT_EQ(constraints.JointEnabled(), test.expectedEnabled) << test.what;
  }
}

// With no type stored, the answer is derived from the number of axes over all three masks. One
// axis gives its kind, 1 for rotation, 2 for translation and 3 for scaling; none, or more than
// one, gives the free joint, 4. Masks 1, 1, 0 hold two axes in different kinds and 0, 6, 0 two in
// the same kind, so both give 4.
TEST_F(ObjectConstraintsTest, MissingJointTypeFollowsTheAxes) {
  const struct {
    int translation, rotation, scaling;
    int expected;
  } cases[] = {
      {0, 4, 0, 1}, {2, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 4}, {1, 1, 0, 4}, {0, 6, 0, 4},
  };
  CMarloObjectConstraints& constraints = Of(AddAnimated());
  // One object throughout: the derived type must not stick.
  for (const auto& test : cases) {
    constraints.SetJointAxes(test.translation, test.rotation, test.scaling);
    EXPECT_EQ(JointTypeOf(constraints), test.expected)
        << test.translation << "/" << test.rotation << "/" << test.scaling;
  }
  // Writes a number outside the known types by its key, going round SetJointType, which would have
  // stored 0 instead. The nodes are then forgotten so that the getter meets the raw 9 and has to
  // turn it into 0 itself.
  constraints.SetPropertyValue(L"joint_type", CZVKVariant(9));
  constraints.ForgetNodes();
  EXPECT_EQ(JointTypeOf(constraints), 0);
}

// Without a stored type, an object with no target or itself as target answers 2, and one with
// another target answers 3. Under type 2 the rotation and scaling getters answer 7, all axes,
// whatever was stored; translation is read as stored under every type.
TEST_F(ObjectConstraintsTest, TargetTypeAndRelaxedMasks) {
  // None leaves the target unset, Self stores the object's own id, and Other stores an id that
  // resolves to nothing, which still counts as another object.
  enum class Target { None, Self, Other };
  const struct {
    const char* what;
    Target target;
    int storedType;  // -1: not stored
    int translation, rotation, scaling;
    int expectedType, expectedTranslation, expectedRotation, expectedScaling;
  } cases[] = {
      {"no target keeps the pivot's location", Target::None, -1, 1, 1, 2, 2, 1, 7, 7},
      {"itself as target", Target::Self, -1, 0, 0, 0, 2, 0, 7, 7},
      {"another object as target", Target::Other, -1, 2, 1, 4, 3, 2, 1, 4},
      {"placement kept", Target::None, 1, 0, 5, 0, 1, 0, 5, 0},
      {"location kept", Target::Other, 2, 2, 1, 0, 2, 2, 7, 7},
      {"unknown type stores 0", Target::None, 5, 0, 1, 2, 0, 0, 1, 2},
  };
  for (const auto& test : cases) {
    CommittingObject& handle = AddAnimated();
    CMarloObjectConstraints& constraints = Of(handle);
    if (test.target == Target::Self) constraints.SetGlobalConstraintTarget(IdOf(handle));
    if (test.target == Target::Other) constraints.SetGlobalConstraintTarget(kUnknownId);
    // A stored type takes precedence over the derived one: the "location kept" row has another
    // object as target, which alone would give 3, yet answers 2.
    if (test.storedType >= 0) constraints.SetGlobalConstraintTargetType(test.storedType);
    // Splits a mask back into the three flags the setters take, the reverse of Mask: 5 becomes
    // true, false, true. The setter's type is left open so one lambda fits all three.
    const auto set = [](auto setter, CMarloObjectConstraints& c, int mask) {
      (c.*setter)((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0);
    };
    set(&CMarloObjectConstraints::SetGlobalConstraintTranslation, constraints, test.translation);
    set(&CMarloObjectConstraints::SetGlobalConstraintRotation, constraints, test.rotation);
    set(&CMarloObjectConstraints::SetGlobalConstraintScaling, constraints, test.scaling);

    EXPECT_EQ(constraints.GlobalConstraintTargetType(), test.expectedType) << test.what;
    // A derived type has no property of its own to compare, so the element is checked only for
    // rows that stored one. An unknown 5 must already be 0 there, not just in the getter.
    if (test.storedType >= 0) {
      EXPECT_EQ(constraints.PropertyValue(L"global_constraint_target_type").AsInteger(),
                test.expectedType)
          << test.what;
    }
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::GlobalConstraintTranslation),
              test.expectedTranslation)
        << test.what;
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::GlobalConstraintRotation),
              test.expectedRotation)
        << test.what;
    EXPECT_EQ(ReadMask(constraints, &IMarloObjectConstraints::GlobalConstraintScaling),
              test.expectedScaling)
        << test.what;
    // The stored masks stay as written.
    EXPECT_EQ(constraints.PropertyValue(L"global_constraint_rotation").AsInteger(), test.rotation)
        << test.what;
  }
}

TEST_F(ObjectConstraintsTest, TargetTypeFollowsALaterTarget) {
  CMarloObjectConstraints& constraints = Of(AddAnimated());
  // This first read matters: it derives type 2 while there is no target. Had that answer been
  // cached, the read after the target is set would still give 2 instead of 3.
  EXPECT_EQ(constraints.GlobalConstraintTargetType(), 2);
  constraints.SetGlobalConstraintTarget(kUnknownId);
  EXPECT_EQ(constraints.GlobalConstraintTargetType(), 3);
}

// Each limit is looked up in three steps: its own key, then the common joint_min_bound or
// joint_max_bound, then -100 or 100. With a common minimum of -5 and 7 for translation y max, y
// reads -5 to 7 and x reads -5 to 100. The rotation x minimum of -1 overrides the -5 for that axis
// alone.
TEST_F(ObjectConstraintsTest, BoundsFallBackToTheStoredLimits) {
  const struct {
    const char* what;
    std::vector<std::pair<const wchar_t*, double>> stored;
    std::vector<double> translation;
    std::vector<double> rotation;
  } cases[] = {
      {"nothing stored", {}, {-100, 100, -100, 100, -100, 100}, {-100, 100, -100, 100, -100, 100}},
      {"max bound 50",
       {{L"joint_max_bound", 50}},
       {-100, 50, -100, 50, -100, 50},
       {-100, 50, -100, 50, -100, 50}},
      {"min bound and one limit",
       {{L"joint_min_bound", -5}, {L"joint_trans_y_max", 7}, {L"joint_rot_x_min", -1}},
       {-5, 100, -5, 7, -5, 100},
       {-1, 100, -5, 100, -5, 100}},
  };
  for (const auto& test : cases) {
    CMarloObjectConstraints& constraints = Of(AddAnimated());
    for (const auto& [key, value] : test.stored)
      ASSERT_TRUE(constraints.SetPropertyValue(key, CZVKVariant(value)));
    // The limits were written by key rather than through the bound setters, so whatever was read
    // before is dropped and the getters start from the element.
    constraints.ForgetNodes();
    EXPECT_EQ(ReadBounds(constraints, &IMarloObjectConstraints::JointTranslationBounds),
              test.translation)
        << test.what;
    EXPECT_EQ(ReadBounds(constraints, &IMarloObjectConstraints::JointRotationBounds), test.rotation)
        << test.what;
  }
}

TEST_F(ObjectConstraintsTest, BoundSettersWriteAllSixKeys) {
  CMarloObjectConstraints& constraints = Of(AddAnimated());
  // The three kinds differ only in their key prefix and their pair of member functions, so they
  // run through the same checks.
  const struct {
    const char* prefix;
    void (IMarloObjectConstraints::*set)(double, double, double, double, double, double);
    BoundsGetter get;
  } kinds[] = {
      {"trans", &IMarloObjectConstraints::SetJointTranslationBounds,
       &IMarloObjectConstraints::JointTranslationBounds},
      {"rot", &IMarloObjectConstraints::SetJointRotationBounds,
       &IMarloObjectConstraints::JointRotationBounds},
      {"scale", &IMarloObjectConstraints::SetJointScalingBounds,
       &IMarloObjectConstraints::JointScalingBounds},
  };
  // All six values differ, so exchanging a minimum with a maximum or one axis with another cannot
  // go unnoticed. The suffixes below are in the same order.
  const std::vector<double> values = {-1, 1, -2, 2, -3, 3};
  const wchar_t* const suffixes[] = {L"x_min", L"x_max", L"y_min", L"y_max", L"z_min", L"z_max"};
  for (const auto& kind : kinds) {
    (constraints.*kind.set)(values[0], values[1], values[2], values[3], values[4], values[5]);
    EXPECT_EQ(ReadBounds(constraints, kind.get), values) << kind.prefix;
    // Read again from the element, not the cache.
    constraints.ForgetNodes();
    EXPECT_EQ(ReadBounds(constraints, kind.get), values) << kind.prefix;
    for (int index = 0; index < 6; ++index) {
      // Builds the key from its parts, widening the prefix character by character: "trans" with
      // index 3 gives joint_trans_y_max, which must hold values[3], 2.
      std::wstring key = L"joint_";
      key += std::wstring(kind.prefix, kind.prefix + strlen(kind.prefix)) + L"_" + suffixes[index];
      EXPECT_EQ(constraints.PropertyValue(key.c_str()).AsDouble(), values[index])
          << kind.prefix << index;
    }
  }
}

// A target must exist, must not be the owner, its parent or its child, and must not already target
// the owner. The pivot constraint is refused for an owner that has a parent. The target itself
// need not be animated, as the rows with the plain object show.
TEST_F(ObjectConstraintsTest, ConstraintTargetRules) {
  CommittingObject& self = AddAnimated();
  CommittingObject& parent = AddAnimated();
  CommittingObject& child = AddAnimated();
  CommittingObject& backTarget = AddAnimated();
  CommittingObject& plain = AddAnimated(false);
  CommittingObject& orphan = AddAnimated();

  self.ObjectProperties()->SetParentUuid(IdOf(parent));
  child.ObjectProperties()->SetParentUuid(IdOf(self));
  // Commits the child's link to its parent, so the document holds it when self is asked. Self's
  // own parent is left pending in its live handle and must count all the same.
  child.Commit();
  // Sets up the reverse direction: backTarget points at self, so self may not point back. The last
  // row asks the other way round and is accepted, since self does not target backTarget.
  ASSERT_NE(backTarget.ObjectConstraints()->AddConstraint(IdOf(self), kLookAt), nullptr);
  backTarget.Commit();

  const struct {
    const char* what;
    CommittingObject* owner;
    GUID target;
    GUID type;
    bool expected;
  } cases[] = {
      {"itself", &self, IdOf(self), kLookAt, false},
      {"an unknown object", &self, kUnknownId, kLookAt, false},
      {"its parent", &self, IdOf(parent), kLookAt, false},
      {"its child", &self, IdOf(child), kLookAt, false},
      {"an object targeting it", &self, IdOf(backTarget), kLookAt, false},
      {"to pivot with a parent", &self, IdOf(plain), kToPivot, false},
      {"another kind with a parent", &self, IdOf(plain), kLookAt, true},
      {"to pivot without a parent", &orphan, IdOf(plain), kToPivot, true},
      {"an object it targets itself", &backTarget, IdOf(self), kLookAt, true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.owner->ObjectConstraints()->IsValidConstraintTarget(test.target, test.type),
              test.expected)
        << test.what;
  }
}

TEST_F(ObjectConstraintsTest, ConstraintTargetsReadWithoutAHandle) {
  CommittingObject& owner = AddAnimated();
  // The ids are copied out up front because the handles are destroyed before the last two checks,
  // which then have nothing but the ids to go by.
  const GUID ownerId = IdOf(owner);
  const GUID firstId = IdOf(AddAnimated());
  const GUID secondId = IdOf(AddAnimated());
  const GUID plainId = IdOf(AddAnimated(false));
  // Reads the targets through the static function, from the host object alone. The array starts
  // with one nil id and reading begins at index 1: two targets make a count of 3, and were the
  // array emptied first, a real target would be lost.
  const auto targets = [](const GUID& id) {
    std::vector<GUID> read;
    const COrvexObject* object = OrvexApp().ActiveDoc()->LookupObject(id);
    if (object == nullptr) return read;
    XG_SimpleArray<GUID> appended;
    appended.Append(GUID{});  // appended to, never emptied
    Marlo2SDK::CMarloObject::AppendConstraintTargets(*object, appended);
    for (int i = 1; i < appended.Count(); ++i) read.push_back(appended[i]);
    return read;
  };
  // Reads the same list through the live handle. The enumerator keeps its position between calls,
  // so without the reset a second reading would begin where the last one ended.
  const auto enumerated = [](CommittingObject& handle) {
    std::vector<GUID> read;
    IMarloObjectConstraints* constraints = handle.ObjectConstraints();
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint())
      read.push_back(constraint->Target());
    return read;
  };
  // Filled in by the step that adds the second constraint and used by the one that removes it. The
  // steps build on one another and must keep their order.
  GUID removable{};
  const struct {
    const char* what;
    std::function<void()> step;
    std::vector<GUID> expected;
  } steps[] = {
      {"none stored", [] {}, {}},
      {"one pending in the live handle",
       [&] { ASSERT_NE(owner.ObjectConstraints()->AddConstraint(firstId, kLookAt), nullptr); },
       {firstId}},
      // The same working copy again: what was read of it is read anew.
      {"a second pending, in record order",
       [&] {
         Marlo2SDK::IMarloConstraint* added =
             owner.ObjectConstraints()->AddConstraint(secondId, kToPivot);
         ASSERT_NE(added, nullptr);
         removable = added->Id();
       },
       {firstId, secondId}},
      {"committed", [&] { owner.Commit(); }, {firstId, secondId}},
      {"a removal pending",
       [&] { ASSERT_TRUE(owner.ObjectConstraints()->RemoveConstraint(removable)); },
       {firstId}},
      {"a removal committed", [&] { owner.Commit(); }, {firstId}},
  };
  for (const auto& test : steps) {
    test.step();
    // Both ways of reading must agree after every step, pending or committed, and a pending
    // removal hides its constraint before anything is written.
    EXPECT_EQ(test.expected, targets(ownerId)) << test.what;
    EXPECT_EQ(enumerated(owner), targets(ownerId)) << test.what;
  }
  // Without a live handle, the stored data of the active set.
  m_handles.clear();
  EXPECT_EQ(std::vector<GUID>{firstId}, targets(ownerId));
  EXPECT_TRUE(targets(plainId).empty());
}

TEST_F(ObjectConstraintsTest, EqualityAndCopyTakeEveryValue) {
  CMarloObjectConstraints& source = Of(AddAnimated());
  CMarloObjectConstraints& target = Of(AddAnimated());
  // Two different objects compare equal as long as their settings do, so the identity of the
  // object plays no part.
  EXPECT_TRUE(Face(source) == Face(target));

  source.SetJointType(2);
  source.SetJointPriority(5);
  source.SetJointTranslationBounds(-1, 1, -2, 2, -3, 3);
  source.SetGlobalConstraintEnabled(true);
  source.SetGoalErrorEnabled(true);
  // An unknown id is accepted here although IsValidConstraintTarget refuses it: adding does not
  // apply the target rules.
  ASSERT_NE(source.AddConstraint(kUnknownId, kLookAt), nullptr);
  EXPECT_FALSE(Face(source) == Face(target));
  EXPECT_TRUE(Face(source) != Face(target));

  // Values read after the target's working copy was made stay cached through
  // the copy unless the copy drops them.
  target.SetCollisionDetectionEnabled(true);
  EXPECT_EQ(JointTypeOf(target), 1);
  EXPECT_EQ(target.JointPriority(), 0);
  EXPECT_EQ(ReadBounds(target, &IMarloObjectConstraints::JointTranslationBounds)[0], -100);

  ASSERT_TRUE(target.CopyFrom(Face(source)));
  EXPECT_EQ(JointTypeOf(target), 2);
  EXPECT_EQ(target.JointPriority(), 5);
  EXPECT_EQ(ReadBounds(target, &IMarloObjectConstraints::JointTranslationBounds)[0], -1);
  EXPECT_FALSE(target.CollisionDetectionEnabled());
  EXPECT_EQ(target.ConstraintCount(), 1);
  EXPECT_TRUE(Face(target) == Face(source));

  // A single value differing breaks equality, exactly.
  const std::function<void(CMarloObjectConstraints&)> changes[] = {
      [](CMarloObjectConstraints& c) { c.SetGoalTransError(c.GoalTransError() + 1e-12); },
      [](CMarloObjectConstraints& c) { c.SetJointScalingBounds(-100, 100, -100, 100, -100, 99); },
      [](CMarloObjectConstraints& c) { c.SetGlobalConstraintTargetType(1); },
      [](CMarloObjectConstraints& c) { c.SetJointRotationAxis(true, false, false); },
      [](CMarloObjectConstraints& c) { c.RemoveConstraint(c.NextConstraint()->Id()); },
  };
  // Each change starts from a fresh copy that is first shown to be equal, so the inequality
  // afterwards can only come from that one change. The 1e-12 added to a goal error shows that no
  // tolerance is used.
  for (size_t index = 0; index < std::size(changes); ++index) {
    CMarloObjectConstraints& copy = Of(AddAnimated());
    ASSERT_TRUE(copy.CopyFrom(Face(source)));
    ASSERT_TRUE(Face(copy) == Face(source));
    // The last change removes whatever NextConstraint answers, so the enumerator has to stand
    // before the first constraint.
    copy.ResetConstraintEnumerator();
    changes[index](copy);
    EXPECT_FALSE(Face(copy) == Face(source)) << index;
  }

  // Only object constraints compare or copy.
  const CMarloConstraints plain(nullptr);
  EXPECT_FALSE(Face(source) == static_cast<const Marlo2SDK::IMarloConstraints&>(plain));
  EXPECT_FALSE(target.CopyFrom(plain));
  // Copying onto itself reports success, so the call has to cope with source and destination being
  // the same object.
  EXPECT_TRUE(source.CopyFrom(Face(source)));
}

}  // namespace
