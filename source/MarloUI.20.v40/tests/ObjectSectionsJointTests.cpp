// The joint section over the real core and host, in the kit's holder beside
// the four joint-limit sections: what it shows of the selection (the type,
// radio or three-state axis rows, mixed states, fallbacks, what can be
// edited), each change written to every selected object in one undo record,
// the defaults, and which limit section the holder shows.

#include <ScopedTempFolder.h>
#include <win32/Help.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ObjectSectionsTestSupport.h"
#include "ZVKRegistryKey.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"

namespace {

using namespace object_sections_testing;
using Joint = CMarloObjectPropertiesJointSection;
using Limits = CMarloObjPropJointLimitsSection;
using Universal = CMarloObjPropUniversalJointLimitsSection;

// BS_RADIOBUTTON is the manual kind: Windows neither checks it on a click nor clears its
// neighbours, so the section has to do both. BS_AUTO3STATE steps by itself from unchecked to
// checked to indeterminate and round again, and the click tests rest on that order.
constexpr int kRadio = BS_RADIOBUTTON;
constexpr int kThree = BS_AUTO3STATE;
constexpr int kU = BST_UNCHECKED;
constexpr int kC = BST_CHECKED;
constexpr int kI = BST_INDETERMINATE;

// A joint: type, axis masks (translation, rotation, scaling), limits on,
// priority.
struct JointSetup {
  int type;
  // One mask per row in the order position, rotation, scaling, with bit 1 for X, 2 for Y and 4 for
  // Z. So {1, 6, 2} means position X, rotation Y and Z, and scaling Y.
  int axes[3];
  bool limitsOn = false;
  int priority = 0;
};

// Copies the setup into the returned function, which can therefore run after the temporary
// JointSetup is gone. StoredAxes packs axes back into the same masks, so a test can compare what
// it set with what is stored.
std::function<void(CMarloSmartObject&)> MakeJoint(const JointSetup& joint) {
  return [joint](CMarloSmartObject& h) {
    IMarloObjectConstraints* c = h.ObjectConstraints();
    c->SetJointType(joint.type);
    for (int row = 0; row < Joint::kRowCount; ++row) {
      // Unpacks the mask in X, Y, Z order: 6 gives false, true, true.
      const bool axes[3] = {(joint.axes[row] & 1) != 0, (joint.axes[row] & 2) != 0,
                            (joint.axes[row] & 4) != 0};
      Limits::WriteAxes(*c, Joint::RowKind(row), axes);
    }
    c->SetJointBoundsEnabled(joint.limitsOn);
    c->SetJointPriority(joint.priority);
  };
}

// The page's joint part: the joint section, then the limit sections in the
// page's order (kinds 1, 3, 2, universal).
struct JointPage {
  TestSectionHolder holder;
  Joint* joint = nullptr;

  JointPage() {
    joint = &holder.Add(new Joint);
    // The joint section has index 0, so these become 1 (rotation), 2 (scaling) and 3
    // (translation), and the universal section 4. Some tests address the limit sections by these
    // numbers, so a new order here changes which section they touch.
    for (int kind : {Limits::kRotation, Limits::kScaling, Limits::kTranslation})
      holder.Add(new Limits(kind));
    holder.Add(new Universal);
    // The holder made the joint section before its limit sections existed.
    joint->UpdateFromSelection();
    Pump();
  }

  // Which limit sections the holder shows: translation, rotation, scaling,
  // universal.
  std::vector<bool> LimitsShown() {
    // The flags come out in the order of `ids`, which is not the order of the stack. Finding each
    // section by its UUID keeps the result independent of where the section sits.
    std::vector<bool> shown;
    UUID ids[4];
    Limits::SectionUuid(Limits::kTranslation, ids[0]);
    Limits::SectionUuid(Limits::kRotation, ids[1]);
    Limits::SectionUuid(Limits::kScaling, ids[2]);
    Limits::UniversalSectionUuid(ids[3]);
    CQvVukExpandingSectionHolder& h = holder.Holder();
    for (const UUID& id : ids) shown.push_back(h.IsSectionShown(h.SectionIndex(h.FindSection(id))));
    return shown;
  }

  // A person's choice in a drop-down list of the section.
  void Choose(int listId, int entry) {
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // person's choice would cause is sent by hand afterwards. The order matters: the handler must
    // find the new entry already selected.
    Control(*joint, listId).SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry));
    joint->SendMessage(WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Control(*joint, listId).GetSafeHwnd()));
    Pump();
  }
};

class ObjectSectionsJoint : public ObjectSectionsTest {
 protected:
  // Reads the row's axes from the stored object, not from the buttons, and packs them as MakeJoint
  // unpacks them: false, true, true becomes 6. The two can differ, since an indeterminate box may
  // stand for an axis that is stored as off.
  static int StoredAxes(const GUID& id, int row) {
    return Stored(id, [row](CMarloSmartObject& h) {
      bool axes[3] = {};
      Limits::ReadAxes(*h.ObjectConstraints(), Joint::RowKind(row), axes);
      return (axes[0] ? 1 : 0) | (axes[1] ? 2 : 0) | (axes[2] ? 4 : 0);
    });
  }
  // Runs `read` on the stored object's constraints and passes its result through, so one helper
  // serves both the priority and the limits flag.
  template <class Read>
  static auto StoredConstraint(const GUID& id, Read read) {
    return Stored(id, [&](CMarloSmartObject& h) { return read(*h.ObjectConstraints()); });
  }
};

TEST_F(ObjectSectionsJoint, ShowsTheTypeTheRowsAndWhatCanBeEdited) {
  struct Case {
    const char* name;
    std::vector<JointSetup> animated;
    int unanimated;
    // Index of the selected type entry, which is the joint type less one; -1 when the objects'
    // types differ.
    int entry;
    int kinds[3];    // button kind per row: position, rotation, scaling
    // Indexed as row * 3 + axis, so entry 5 is rotation Z.
    int checks[9];   // position X Y Z, rotation X Y Z, scaling X Y Z
    int enableBox;   // 1146
    // Entries 0, 1 and 2 stand for the priorities 0, 50 and 100; a priority outside these, such as
    // 30, selects nothing and gives -1.
    int priority;    // entry
    bool rows[3];    // rows enabled
    bool typed;      // type list, "Enable", friction enabled
    bool groups;     // the limits and details frames enabled
    std::vector<bool> limitsShown;  // translation, rotation, scaling, universal
  };
  // A joint of type 1, 2 or 3 has radio buttons in its own row and leaves the other rows disabled,
  // while type 4 has three-state boxes in every row. Masks 3 and 1 agree on X and differ on Y,
  // hence checked and indeterminate. Radio buttons have no mixed state, so scaling masks 1 and 4
  // leave that row unchecked. With types 1 and 2 together no limit section is chosen, and the four
  // stay shown as the new page added them. Limits that are on for just one object show no limit
  // section.
  const Case cases[] = {
      {"rotation about z, limits on", {{1, {0, 4, 0}, true}}, 0, 0,
       {kThree, kRadio, kThree}, {kU, kU, kU, kU, kU, kC, kU, kU, kU}, kC, 0,
       {false, true, false}, true, true, {false, true, false, false}},
      {"universal joint", {{4, {1, 6, 2}, true, 100}}, 0, 3,
       {kThree, kThree, kThree}, {kC, kU, kU, kU, kC, kC, kU, kC, kU}, kC, 2,
       {true, true, true}, true, true, {false, false, false, true}},
      {"universal joints mixing position y", {{4, {3, 0, 0}}, {4, {1, 0, 0}}}, 0, 3,
       {kThree, kThree, kThree}, {kC, kI, kU, kU, kU, kU, kU, kU, kU}, kU, 0,
       {true, true, true}, true, true, {false, false, false, false}},
      {"types 1 and 2: nothing editable", {{1, {0, 4, 0}, true}, {2, {1, 0, 0}, true}}, 0, -1,
       {kThree, kThree, kThree}, {kI, kU, kU, kU, kU, kI, kU, kU, kU}, kC, 0,
       {false, false, false}, false, true, {true, true, true, true}},
      {"translation joint, priority 30, limits mixed",
       {{2, {2, 0, 0}, true, 30}, {2, {2, 0, 0}, false, 30}}, 0, 1,
       {kRadio, kThree, kThree}, {kU, kC, kU, kU, kU, kU, kU, kU, kU}, kI, -1,
       {true, false, false}, true, true, {false, false, false, false}},
      {"scaling joints mixing their axis: radio row unchecked",
       {{3, {0, 0, 1}}, {3, {0, 0, 4}}}, 0, 2,
       {kThree, kThree, kRadio}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, kU, 0,
       {false, false, true}, true, true, {false, false, false, false}},
      {"un-animated only: the fallbacks", {}, 1, 0,
       {kThree, kRadio, kThree}, {kU, kU, kU, kU, kU, kC, kU, kU, kU}, kU, 0,
       {false, true, false}, true, true, {false, false, false, false}},
      {"empty selection: the fallbacks, nothing enabled", {}, 0, 0,
       {kThree, kRadio, kThree}, {kU, kU, kU, kU, kU, kC, kU, kU, kU}, kU, 0,
       {false, false, false}, false, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GUID> ids;
    for (const JointSetup& joint : c.animated) ids.push_back(AddAnimated(MakeJoint(joint)));
    for (int i = 0; i < c.unanimated; ++i) ids.push_back(AddUnanimated());
    // Objects of earlier cases are still in the document, so the selection is narrowed to this
    // case's. It must happen before the page is built, because JointPage reads the selection in
    // its constructor.
    SelectOnly(ids);
    // A new page for each case: when the types differ, the limit sections keep their earlier
    // visibility, which would otherwise leak from one case into the next.
    JointPage page;
    Joint& joint = *page.joint;
    EXPECT_EQ(c.entry, joint.TypeList().GetCurSel());
    for (int row = 0; row < Joint::kRowCount; ++row) {
      SCOPED_TRACE(testing::Message() << "row " << row);
      EXPECT_EQ(c.rows[row], IsEnabled(joint, Joint::kRowLabelIds[row]));
      for (int a = 0; a < Joint::kAxisCount; ++a) {
        SCOPED_TRACE(testing::Message() << "axis " << a);
        const int id = Joint::kAxisButtonIds[row][a];
        EXPECT_EQ(static_cast<DWORD>(c.kinds[row]), ButtonKind(joint, id));
        EXPECT_EQ(c.checks[row * 3 + a], CheckState(joint, id));
        EXPECT_EQ(c.rows[row], IsEnabled(joint, id));
      }
    }
    // The box keeps its three-state kind even where a row has turned into radio buttons.
    EXPECT_EQ(static_cast<DWORD>(kThree), ButtonKind(joint, Joint::kEnableBoxId));
    EXPECT_EQ(c.enableBox, CheckState(joint, Joint::kEnableBoxId));
    EXPECT_EQ(c.priority, joint.PriorityList().GetCurSel());
    // These controls depend on there being one type to edit, so differing types disable them just
    // as an empty selection does. The row icons follow this rule too, not the state of their own
    // rows.
    for (int id : {Joint::kEnableBoxId, Joint::kTypeListId, Joint::kTypeLabelId,
                   Joint::kPriorityListId, Joint::kFrictionGroupId, Joint::kRowIconIds[0],
                   Joint::kRowIconIds[1], Joint::kRowIconIds[2]})
      EXPECT_EQ(c.typed, IsEnabled(joint, id)) << "control " << id;
    // The two frames are disabled for an empty selection but stay enabled when the types differ,
    // which is why they have a flag apart from `typed`.
    EXPECT_EQ(c.groups, IsEnabled(joint, Joint::kLimitsGroupId));
    EXPECT_EQ(c.groups, IsEnabled(joint, Joint::kDetailsGroupId));
    EXPECT_EQ(c.limitsShown, page.LimitsShown());
  }
}

TEST_F(ObjectSectionsJoint, WithoutATypeLimitSectionsKeepTheirVisibility) {
  AddAnimated(MakeJoint({1, {0, 4, 0}, true}));
  AddAnimated(MakeJoint({2, {1, 0, 0}, true}));
  JointPage page;
  CQvVukExpandingSectionHolder& h = page.holder.Holder();
  // Whatever was shown before stays so: here kind 3 shown, the others not.
  for (int index = 1; index <= 4; ++index) h.ShowSection(index, index == 2);
  // Taken before the refresh, so that the comparison below shows whether UpdateFromSelection
  // changed anything.
  const std::vector<bool> before = page.LimitsShown();
  page.joint->UpdateFromSelection();
  // Limits are on for both objects, so the differing types are the one reason for leaving the
  // sections alone.
  EXPECT_EQ(CheckState(*page.joint, Joint::kEnableBoxId), BST_CHECKED);
  EXPECT_EQ(before, page.LimitsShown());
  // Pins the starting state as well: index 2 of the holder is the scaling section, which
  // LimitsShown reports third. Without this, two equal but wrong states would pass.
  EXPECT_EQ((std::vector<bool>{false, false, true, false}), before);
}

TEST_F(ObjectSectionsJoint, AxisClicksWriteTheirAxisToEverySelectedObject) {
  struct Case {
    const char* name;
    std::vector<JointSetup> animated;
    bool unanimated;
    int row;
    int axis;
    // Covers the un-animated object too, which is added last and so has the last entry.
    std::vector<int> after;  // per object: the row's axis mask after the click
    int check;               // the button's state after the click
  };
  // A click writes the button's new state to each selected object. With masks 3 and 5, Y (bit 2)
  // is mixed; the click steps the box from indeterminate to unchecked, so 3 becomes 1 and 5 stays
  // 5. With mask 7, a click on the checked Z box makes it indeterminate, which is written as off:
  // 7 becomes 3. In a radio row the clicked axis replaces the old one, so 4 becomes 1 for X.
  const Case cases[] = {
      {"rotation X of a z joint leaves x only", {{1, {0, 4, 0}}}, false,
       Joint::kRotationRow, 0, {1}, kC},
      {"a mixed universal column goes unchecked first", {{4, {3, 0, 0}}, {4, {5, 0, 0}}}, false,
       Joint::kPositionRow, 1, {1, 5}, kU},
      {"a checked box goes indeterminate, which is off", {{4, {7, 0, 0}}}, false,
       Joint::kPositionRow, 2, {3}, kI},
      {"an un-animated object becomes a joint first", {{1, {0, 4, 0}}}, true,
       Joint::kRotationRow, 1, {2, 2}, kC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GUID> ids;
    for (const JointSetup& joint : c.animated) ids.push_back(AddAnimated(MakeJoint(joint)));
    if (c.unanimated) ids.push_back(AddUnanimated());
    SelectOnly(ids);
    // Recorded before the page exists, so a write made while the page is being built would show up
    // as a difference too.
    std::vector<std::vector<int>> before;
    for (const GUID& id : ids) {
      before.emplace_back();
      for (int row = 0; row < Joint::kRowCount; ++row) before.back().push_back(StoredAxes(id, row));
    }
    JointPage page;
    // Created after the objects and the page, so that the count covers the click alone.
    UndoCounter undo(Doc());
    Click(*page.joint, Joint::kAxisButtonIds[c.row][c.axis]);
    // One record however many objects are written, and also when an un-animated object has to be
    // turned into a joint first.
    EXPECT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Joint::kUndoRecordText), undo.Newest());
    EXPECT_EQ(c.check, CheckState(*page.joint, Joint::kAxisButtonIds[c.row][c.axis]));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "object " << i);
      EXPECT_EQ(c.after[i], StoredAxes(ids[i], c.row));
      // The other kinds stay (an un-animated object had none to keep).
      for (int row = 0; row < Joint::kRowCount; ++row)
        if (row != c.row && i < c.animated.size()) {
          EXPECT_EQ(before[i][row], StoredAxes(ids[i], row)) << "row " << row;
        }
    }
    if (c.unanimated) {
      EXPECT_TRUE(IsAnimated(ids.back()));
      // 12 is the transform type of an object that is both joint and constraint.
      EXPECT_EQ(12, TransformType(ids.back()));
    }
  }
}

TEST_F(ObjectSectionsJoint, TheRadioRowChecksTheClickedButtonOnly) {
  const GUID id = AddAnimated(MakeJoint({1, {0, 4, 0}}));
  JointPage page;
  Click(*page.joint, Joint::kAxisButtonIds[Joint::kRotationRow][1]);
  // The three buttons are read, not just the clicked one, because a manual radio button stays
  // checked until the section clears it.
  const int expected[3] = {kU, kC, kU};
  for (int a = 0; a < 3; ++a)
    EXPECT_EQ(expected[a], CheckState(*page.joint, Joint::kAxisButtonIds[Joint::kRotationRow][a]));
  EXPECT_EQ(2, StoredAxes(id, Joint::kRotationRow));
  // Undo restores the axis.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(4, StoredAxes(id, Joint::kRotationRow));
}

TEST_F(ObjectSectionsJoint, TypePriorityAndEnableWriteAndDecideTheLimitSections) {
  // Priority 30 matches no list entry, so the choice made below is a real change for both objects.
  const GUID a = AddAnimated(MakeJoint({1, {0, 4, 0}, true, 30}));
  const GUID b = AddAnimated(MakeJoint({1, {0, 4, 0}, true, 30}));
  JointPage page;
  Joint& joint = *page.joint;
  EXPECT_EQ(-1, joint.PriorityList().GetCurSel()) << "priority 30 has no entry";

  UndoCounter undo(Doc());
  page.Choose(Joint::kPriorityListId, 1);
  EXPECT_EQ(1, undo.Added());
  for (const GUID& id : {a, b})
    EXPECT_EQ(50, StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.JointPriority(); }));

  // The universal entry: type 4 everywhere, the universal limits shown.
  undo.Restart();
  // Entry 3 is type 4. The limit sections are decided within the same choice, so LimitsShown is
  // checked without a refresh in between.
  page.Choose(Joint::kTypeListId, 3);
  EXPECT_EQ(1, undo.Added());
  for (const GUID& id : {a, b}) EXPECT_EQ(4, JointType(id));
  EXPECT_EQ((std::vector<bool>{false, false, false, true}), page.LimitsShown());
  // The rows take their styles at the next refresh.
  joint.UpdateFromSelection();
  for (int row = 0; row < Joint::kRowCount; ++row)
    for (int axis = 0; axis < Joint::kAxisCount; ++axis)
      EXPECT_EQ(static_cast<DWORD>(kThree), ButtonKind(joint, Joint::kAxisButtonIds[row][axis]));

  // "Enable" off: limits off, every limit section hidden.
  undo.Restart();
  // The box starts checked, and Windows alone would step it to indeterminate. The expected state
  // is unchecked, so the section has to settle this box itself; the axis boxes, in contrast, are
  // left indeterminate.
  Click(joint, Joint::kEnableBoxId);
  EXPECT_EQ(1, undo.Added());
  EXPECT_EQ(kU, CheckState(joint, Joint::kEnableBoxId));
  for (const GUID& id : {a, b})
    EXPECT_FALSE(StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.JointBoundsEnabled(); }));
  EXPECT_EQ((std::vector<bool>(4, false)), page.LimitsShown());

  // On again; then the joint section itself hidden hides them at the next
  // decision.
  Click(joint, Joint::kEnableBoxId);
  EXPECT_EQ((std::vector<bool>{false, false, false, true}), page.LimitsShown());
  CQvVukExpandingSectionHolder& h = page.holder.Holder();
  h.ShowSection(h.SectionIndex(&joint), false);
  // Type 4 and the enabled limits are unchanged here, so the hidden joint section is what hides
  // the universal limits.
  joint.UpdateLimitSections();
  EXPECT_EQ((std::vector<bool>(4, false)), page.LimitsShown());
}

TEST_F(ObjectSectionsJoint, AMixedEnableBoxClickedSwitchesLimitsOff) {
  const GUID a = AddAnimated(MakeJoint({1, {0, 4, 0}, true}));
  const GUID b = AddAnimated(MakeJoint({1, {0, 4, 0}, false}));
  const GUID plain = AddUnanimated();
  JointPage page;
  // Asserted because the click only tests the mixed case if the box really starts out
  // indeterminate.
  ASSERT_EQ(kI, CheckState(*page.joint, Joint::kEnableBoxId));
  Click(*page.joint, Joint::kEnableBoxId);
  EXPECT_EQ(kU, CheckState(*page.joint, Joint::kEnableBoxId));
  for (const GUID& id : {a, b, plain})
    EXPECT_FALSE(StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.JointBoundsEnabled(); }));
  // Even a click that switches limits off turns the un-animated object into a joint and
  // constraint.
  EXPECT_EQ(12, TransformType(plain));
}

TEST_F(ObjectSectionsJoint, DefaultsGoToTheAnimatedObjectsOnly) {
  // Type, axes, limits flag and priority differ from their defaults, so each check below needs a
  // real write to pass.
  const GUID joint = AddAnimated(MakeJoint({4, {7, 1, 2}, true, 100}));
  const GUID plain = AddUnanimated();
  JointPage page;
  UndoCounter undo(Doc());
  page.joint->OnDefaultsButton();
  EXPECT_EQ(1, undo.Added());
  EXPECT_EQ(UiText(Joint::kUndoRecordText), undo.Newest());
  EXPECT_EQ(1, JointType(joint));
  EXPECT_EQ(0, StoredAxes(joint, Joint::kPositionRow));
  EXPECT_EQ(4, StoredAxes(joint, Joint::kRotationRow));
  EXPECT_EQ(0, StoredAxes(joint, Joint::kScalingRow));
  EXPECT_FALSE(StoredConstraint(joint, [](IMarloObjectConstraints& c) { return c.JointBoundsEnabled(); }));
  EXPECT_EQ(0, StoredConstraint(joint, [](IMarloObjectConstraints& c) { return c.JointPriority(); }));
  // Unlike an axis click or the "Enable" box, the defaults do not animate an object that was not
  // animated.
  EXPECT_FALSE(IsAnimated(plain));
  // One record: undo gives the universal joint back.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(4, JointType(joint));
  EXPECT_EQ(7, StoredAxes(joint, Joint::kPositionRow));
}

TEST_F(ObjectSectionsJoint, HelpOpensTheJointTopicExceptF1InTheJointAndGlobalSections) {
  JointPage page;
  // Index 1 is the rotation limits section, as JointPage stacks them, so the cast fits the
  // object's real type.
  CMarloExpandingSection& limits =
      *static_cast<CMarloExpandingSection*>(page.holder.Holder().SectionAt(1));
  CMarloExpandingSection& global = page.holder.Add(new CMarloObjectPropertiesGlobalConstraintSection);
  // An installed help file, shown on the command line here:
  // "...chm::/<topic>".
  const orvex::testing::ScopedTempFolder install("joint-help");
  ASSERT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  // Static, so that the writer below can append to it without a capture.
  static std::wstring printed;
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  const std::wstring topic = L"::/inversekinematics.htm#Joint_Properties\n";
  struct Case {
    const char* name;
    std::function<void()> ask;
    std::wstring ending;
  };
  // The ending "::/" with nothing after it means that help opened without a topic. F1 gives this
  // in the joint section although its header button opens the joint topic, while a limit section
  // gives the topic both ways.
  const Case cases[] = {
      {"joint section, header button", [&] { page.joint->OnHelpButton(); }, topic},
      {"joint section, F1", [&] { page.joint->SendMessage(WM_HELP, 0, 0); }, L"::/\n"},
      {"limit section, header button", [&] { limits.OnHelpButton(); }, topic},
      {"limit section, F1", [&] { limits.SendMessage(WM_HELP, 0, 0); }, topic},
      {"global section, header button", [&] { global.OnHelpButton(); }, L"::/\n"},
      {"global section, F1", [&] { global.SendMessage(WM_HELP, 0, 0); }, L"::/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printed.clear();
    c.ask();
    // Checked first because the subtraction below is unsigned: output shorter than the ending
    // would wrap to a huge start position.
    ASSERT_GE(printed.size(), c.ending.size()) << "no help shown";
    EXPECT_EQ(c.ending, printed.substr(printed.size() - c.ending.size()));
  }
  orvex::SetCommandLineWriter(nullptr);
}

TEST_F(ObjectSectionsJoint, ListEntriesAndJointTypes) {
  struct Case {
    int entry;
    int type;
  };
  // Entries 0 to 3 are types 1 to 4; the entries just outside that range, -1 and 4, give type 0.
  for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 0}}) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry);
    EXPECT_EQ(c.type, ListIndexToJointType(c.entry));
    // Type 0 is left out of the way back, since both -1 and 4 lead to it and it returns just -1.
    if (c.type != 0) {
      EXPECT_EQ(c.entry, Joint::JointTypeToListIndex(c.type));
    }
  }
  EXPECT_EQ(-1, Joint::JointTypeToListIndex(0));
  EXPECT_EQ(-1, Joint::JointTypeToListIndex(5));
  // 0, 50 and 100 give entries 0, 1 and 2 by division; 30 must give -1 and not be rounded to a
  // neighbour.
  for (int priority : {0, 50, 100, 30})
    EXPECT_EQ(priority == 30 ? -1 : priority / 50, Joint::PriorityToListIndex(priority));
  UUID id{};
  JointSectionUuid(id);
  EXPECT_TRUE(IsEqualGUID(
      GUID({0x55D7B7B0, 0x4945, 0x4108, {0xA3, 0x53, 0x9F, 0x63, 0xF6, 0x46, 0xFE, 0xAF}}), id));
}

}  // namespace
