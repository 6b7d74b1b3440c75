// The object pivot section over boxes of the real core in the kit's holder,
// beside stand-ins with the ids of the joint, global-constraint and
// constraint sections: the role shown for agreeing, differing, un-animated
// and no objects, which buttons are enabled and which sections the holder
// shows; what a click writes (transform type and IK settings, one undo
// record, undone whole); the defaults; and a holder missing a section.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjectPropertiesPivotSection2.h"
#include "panels/MarloPanelHelpers.h"

namespace {

using namespace object_sections_testing;
using Pivot = CMarloObjectPropertiesPivotSection2;

constexpr int U = BST_UNCHECKED;
constexpr int C = BST_CHECKED;

// An object of a case: animated with a transform type and a joint type, or
// not animated (type -1).
struct Object {
  int transformType;
  int jointType = 0;
};
constexpr Object kPlain = {-1};

// Which of joint, global constraint and constraint the holder shows.
struct Shown {
  bool joint, global, constraint;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "joint " << s.joint << ", global " << s.global << ", constraint " << s.constraint;
}

// What the core keeps of an object's role.
struct Role {
  int transformType, jointType;
  bool jointOn, goalOn;
  bool operator==(const Role&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Role& r) {
  return out << "type " << r.transformType << ", joint type " << r.jointType << ", joint "
             << r.jointOn << ", goal " << r.goalOn;
}

// Asks the core through a handle on the nil id, which names no object, so the tests compare with
// whatever default the core holds instead of a number fixed here.
int DefaultTransformType() {
  CMarloSmartObject nil(GUID{});
  return nil.ObjectProperties()->TransformType();
}

class ObjectSectionsPivot : public ObjectSectionsTest {
 protected:
  // All four sections go in because the pivot section steers the holder only when it finds the
  // three others; the test with a section missing leaves one out to show that. The holder owns
  // them, so pivot is a borrowed pointer.
  ObjectSectionsPivot() {
    pivot = &holder.Add(new Pivot);
    holder.Add(new StandInSection(Pivot::kJointSectionId, L"Joint"));
    holder.Add(new StandInSection(Pivot::kGlobalConstraintSectionId, L"Global"));
    holder.Add(new ConstraintStandIn);
  }

  // Each new box selects itself and boxes of earlier cases stay in the document, so SelectOnly
  // narrows the selection to this case; an empty list therefore selects nothing. The section is
  // then told to read the selection. Ids come back in the order of the objects.
  std::vector<GUID> Make(const std::vector<Object>& objects) {
    std::vector<GUID> ids;
    for (const Object& o : objects) {
      if (o.transformType < 0) {
        ids.push_back(AddUnanimated());
        continue;
      }
      // The lambda may borrow o because AddAnimated runs it before returning; the settings are
      // committed when the handle inside goes.
      ids.push_back(AddAnimated([&](CMarloSmartObject& h) {
        h.ObjectProperties()->SetTransformType(o.transformType);
        h.ObjectConstraints()->SetJointType(o.jointType);
      }));
    }
    SelectOnly(ids);
    pivot->UpdateFromSelection();
    return ids;
  }

  static Role StoredRole(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) {
      int joint = -1;
      h.ObjectConstraints()->JointType(joint);
      return Role{h.ObjectProperties()->TransformType(), joint,
                  h.ObjectConstraints()->JointEnabled(),
                  h.ObjectConstraints()->GlobalConstraintEnabled()};
    });
  }

  // Index i stands for the button id kNoneButton + i, so the ids must be consecutive in the order
  // None, Simple, heading, Joint, Constraint, both.
  std::array<int, Pivot::kButtonCount> Checked() {
    std::array<int, Pivot::kButtonCount> states{};
    for (int i = 0; i < Pivot::kButtonCount; ++i) states[i] = CheckState(*pivot, Pivot::kNoneButton + i);
    return states;
  }
  std::array<bool, Pivot::kButtonCount> Enabled() {
    std::array<bool, Pivot::kButtonCount> enabled{};
    for (int i = 0; i < Pivot::kButtonCount; ++i) enabled[i] = IsEnabled(*pivot, Pivot::kNoneButton + i);
    return enabled;
  }
  Shown ShownSections() {
    return {holder.IsShown(Pivot::kJointSectionId), holder.IsShown(Pivot::kGlobalConstraintSectionId),
            holder.IsShown(Pivot::kConstraintSectionId)};
  }

  TestSectionHolder holder;
  Pivot* pivot = nullptr;
};

TEST_F(ObjectSectionsPivot, ShowsTheCommonRoleEnablesAndStepsTheHolder) {
  constexpr std::array<bool, 6> kAll = {true, true, true, true, true, true};
  constexpr std::array<bool, 6> kNoChainRoles = {true, true, true, false, false, false};
  constexpr std::array<bool, 6> kNone = {false, false, false, false, false, false};
  struct Case {
    const char* what;
    std::vector<Object> objects;
    std::array<int, 6> checked;  // None, Simple, heading, Joint, Constraint, both
    std::array<bool, 6> enabled;
    Shown shown;
  };
  // Types 4 and 8 combine to 12, joint with constraint. Type 4 checks the heading and Joint, at
  // positions 2 and 3, and shows the joint section alone; 12 checks the heading and the last
  // button and shows two sections. Types 2, 2 and 4 disagree, so nothing is checked, yet all
  // buttons stay enabled.
  const Case cases[] = {
      {"types 2, 2 and 4", {{2}, {2}, {4}}, {U, U, U, U, U, U}, kAll, {false, false, false}},
      {"none", {{1}}, {C, U, U, U, U, U}, kNoChainRoles, {false, false, false}},
      {"simple constraints", {{2}, {2}}, {U, C, U, U, U, U}, kNoChainRoles, {false, false, true}},
      {"joint", {{4}}, {U, U, C, C, U, U}, kAll, {true, false, false}},
      {"constraint", {{8}}, {U, U, C, U, C, U}, kAll, {false, true, false}},
      {"joint and constraint, an un-animated object beside",
       {{12}, kPlain},
       {U, U, C, U, U, C},
       kAll,
       {true, true, false}},
      {"nothing chosen yet", {{0}}, {U, U, U, U, U, U}, kAll, {false, false, false}},
      {"nothing selected", {}, {U, U, U, U, U, U}, kNone, {false, false, false}},
  };
  // One section and one holder serve all rows, so a row also proves that the previous one is
  // cleared: after type 12 shows two sections, type 0 must hide both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.objects);
    EXPECT_EQ(c.checked, Checked());
    EXPECT_EQ(c.enabled, Enabled());
    EXPECT_EQ(c.shown, ShownSections());
    // A click on a BS_RADIOBUTTON changes no check mark by itself, unlike BS_AUTORADIOBUTTON, so
    // the marks come from the section's own code.
    for (int i = 0; i < Pivot::kButtonCount; ++i)
      EXPECT_EQ(static_cast<DWORD>(BS_RADIOBUTTON), ButtonKind(*pivot, Pivot::kNoneButton + i));
  }

  // Only un-animated objects: the default role, every button disabled.
  Make({kPlain, kPlain});
  EXPECT_EQ(kNone, Enabled());
  const int fallback = DefaultTransformType();
  // A default type without an option of its own, index below 0, must read as 0; otherwise the type
  // itself is expected.
  EXPECT_EQ(TransformTypeToOptionIndex(fallback) < 0 ? 0 : fallback, pivot->CheckedTransformType());
}

TEST_F(ObjectSectionsPivot, AClickWritesTheRoleWithItsIkSettingsInOneUndoRecord) {
  struct Case {
    const char* what;
    int button;
    std::vector<Object> objects;
    std::vector<Role> stored;  // per object
    Shown shown;
  };
  // A joint role needs a joint type: 0 becomes 1 on the click, while 3 and 2 are kept. Leaving the
  // role clears only the switch, so {12, 2} turned to constraint still stores joint type 2. The
  // plain object ends with 1 where its neighbour keeps 0, since Make wrote that 0 explicitly.
  const Case cases[] = {
      {"joint: a new joint rotates, a joint of a kind keeps it",
       Pivot::kJointButton,
       {{8, 0}, {8, 3}},
       {{4, 1, true, false}, {4, 3, true, false}},
       {true, false, false}},
      {"the heading acts as joint", Pivot::kChainButton, {{12, 0}}, {{4, 1, true, false}},
       {true, false, false}},
      {"joint and constraint", Pivot::kJointAndConstraintButton, {{4, 2}}, {{12, 2, true, true}},
       {true, true, false}},
      {"constraint", Pivot::kConstraintButton, {{12, 2}}, {{8, 2, false, true}},
       {false, true, false}},
      {"simple constraints, an un-animated object written too",
       Pivot::kSimpleButton,
       {{1}, kPlain},
       {{2, 0, false, false}, {2, 1, false, false}},
       {false, false, true}},
      {"none", Pivot::kNoneButton, {{12, 1}}, {{1, 1, false, false}}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<GUID> ids = Make(c.objects);
    std::vector<Role> before;
    for (const GUID& id : ids) before.push_back(StoredRole(id));
    // Starts after the boxes are built and animated, so only records made by the click count.
    UndoCounter undo(Doc());

    Click(*pivot, c.button);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "object " << i);
      EXPECT_EQ(c.stored[i], StoredRole(ids[i]));
    }
    // The test calls no update after the click, so this also proves that the click itself
    // refreshes the holder.
    EXPECT_EQ(c.shown, ShownSections());
    EXPECT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Pivot::kUndoRecordText), undo.Newest());

    ASSERT_TRUE(Doc().Undo());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "undone, object " << i);
      EXPECT_EQ(before[i], StoredRole(ids[i]));
    }
  }
}

TEST_F(ObjectSectionsPivot, DefaultsSetTheDefaultTypeOnAnimatedObjectsOnly) {
  const int fallback = DefaultTransformType();
  const std::vector<GUID> ids = Make({{12, 2}, {8}, kPlain});
  UndoCounter undo(Doc());
  EXPECT_TRUE(pivot->OnButtonClicked(0));
  // The joint type 2 must survive the reset to the default type. Both switches are taken from the
  // object itself, so they match whatever the default role makes of them.
  EXPECT_EQ((Role{fallback, 2, StoredRole(ids[0]).jointOn, StoredRole(ids[0]).goalOn}),
            StoredRole(ids[0]));
  EXPECT_EQ(fallback, TransformType(ids[1]));
  EXPECT_FALSE(IsAnimated(ids[2]));
  EXPECT_EQ(1, undo.Added());

  // With only un-animated objects the defaults change nothing.
  const std::vector<GUID> plain = Make({kPlain});
  // The earlier reset added a record and building the plain box may add more, so the count starts
  // anew.
  undo.Restart();
  EXPECT_TRUE(pivot->OnButtonClicked(0));
  EXPECT_FALSE(IsAnimated(plain[0]));
  EXPECT_EQ(0, undo.Added());
}

TEST_F(ObjectSectionsPivot, WithASectionMissingTheHolderIsLeftAlone) {
  TestSectionHolder lone;
  Pivot& alone = lone.Add(new Pivot);
  lone.Add(new StandInSection(Pivot::kJointSectionId, L"Joint"));
  lone.Add(new StandInSection(Pivot::kGlobalConstraintSectionId, L"Global"));
  // Type 1 hides both sections when the holder is complete, so their staying visible below shows
  // that the holder was not touched. Make updates only the fixture's own section, hence the
  // separate update of this one.
  Make({{1}});
  alone.UpdateFromSelection();
  EXPECT_EQ(1, alone.CheckedTransformType());
  EXPECT_TRUE(lone.IsShown(Pivot::kJointSectionId));
  EXPECT_TRUE(lone.IsShown(Pivot::kGlobalConstraintSectionId));
}

TEST_F(ObjectSectionsPivot, IdentityAndCaption) {
  UUID id{};
  pivot->Uuid(id);
  EXPECT_TRUE(IsEqualGUID(GUID({0xE3C5A317, 0x7B3E, 0x4EE3, {0xA6, 0xB0, 0x0B, 0x68, 0x34, 0x2C,
                                                             0xC5, 0xAA}}),
                          id));
  EXPECT_EQ(UiText(Pivot::kCaptionText), std::wstring(pivot->Caption().GetString()));
  EXPECT_EQ(2, pivot->HeaderButtonCount());
}

}  // namespace
