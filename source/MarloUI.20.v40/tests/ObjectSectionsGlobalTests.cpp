// The global-constraint section over the real core and host, in the kit's
// holder: what it shows of the selection (target type, relax boxes, target,
// goal errors, what can be edited), each change written to every selected
// object in one undo record with the transform type un-animated objects get,
// the pick of a target, and the defaults.

#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"

namespace {

using namespace object_sections_testing;
namespace input = orvex::input;
using Global = CMarloObjectPropertiesGlobalConstraintSection;

// These equal 0, 1 and 2 in the Windows headers, so an unchecked radio adds nothing when a test
// sums the states of the three radios.
constexpr int kU = BST_UNCHECKED;
constexpr int kC = BST_CHECKED;
constexpr int kI = BST_INDETERMINATE;
// NaN marks an edit expected to show no value. It equals nothing, itself included, so ExpectShows
// looks for it with std::isnan before it compares numbers.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// A goal: target type, relax masks (translation, rotation, scaling), its own
// goal errors when set, and a target chosen by the case (0: none, -1: the
// object itself, n: the case's n-th extra box).
struct GoalSetup {
  // Types 1, 2 and 3 belong to the radios keep placement, keep location and to target, in that
  // order. Objects of different types leave the three radios unchecked.
  int type;
  // One mask per row, with bit 1 for x, 2 for y and 4 for z: {1, 7, 7} relaxes position along x
  // only and rotation and scaling along every axis.
  int relax[3];
  bool ownErrors = false;
  // The values are stored even while ownErrors is false. A case that writes {} here to reach the
  // target field replaces the 0.01 defaults with three zeros.
  double errors[3] = {0.01, 0.01, 0.01};
  // An id exists only once its object has been added, so a table of constants has to name the
  // target by index.
  int target = 0;
};

// The setters take the three axes of a row together, so one call replaces the whole mask of that
// row. A row other than 0 or 1 is written as scaling.
void WriteRelax(IMarloObjectConstraints& c, int row, int mask) {
  const bool x = (mask & 1) != 0, y = (mask & 2) != 0, z = (mask & 4) != 0;
  if (row == 0) c.SetGlobalConstraintTranslation(x, y, z);
  else if (row == 1) c.SetGlobalConstraintRotation(x, y, z);
  else c.SetGlobalConstraintScaling(x, y, z);
}

// The reverse of WriteRelax, with the same bits: x and z relaxed without y reads back as 1 + 4 =
// 5. Comparing one number checks the three axes of a row at once.
int ReadRelaxMask(IMarloObjectConstraints& c, int row) {
  bool x = false, y = false, z = false;
  if (row == 0) c.GlobalConstraintTranslation(x, y, z);
  else if (row == 1) c.GlobalConstraintRotation(x, y, z);
  else c.GlobalConstraintScaling(x, y, z);
  return (x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0);
}

std::wstring TextOf(CWnd& section, int id) {
  CString text;
  Control(section, id).GetWindowText(text);
  return text.GetString();
}

// Also checks the undefined flag when a number is expected, so an edit that merely holds a
// matching value while marked undefined still fails.
void ExpectShows(CMarloRealNumberEdit& edit, double value) {
  if (std::isnan(value)) {
    EXPECT_TRUE(edit.IsUndefined());
  } else {
    EXPECT_FALSE(edit.IsUndefined());
    EXPECT_NEAR(value, edit.GetValue(), 1e-12);
  }
}

class ObjectSectionsGlobal : public ObjectSectionsTest {
 protected:
  // The input state lives outside the fixture, so it is reset before and after each test.
  // Otherwise keys or answers from one test could reach the next.
  ObjectSectionsGlobal() {
    input::ResetInput();
    orvex::ResetUserInput();
  }
  ~ObjectSectionsGlobal() override {
    orvex::ResetUserInput();
    input::ResetInput();
  }

  // An animated goal; `extras` are the boxes a target index names.
  GUID AddGoal(const GoalSetup& goal, const std::vector<GUID>& extras = {}) {
    GUID self{};
    self = AddAnimated([&](CMarloSmartObject& h) {
      IMarloObjectConstraints* c = h.ObjectConstraints();
      for (int row = 0; row < 3; ++row) WriteRelax(*c, row, goal.relax[row]);
      c->SetGlobalConstraintTargetType(goal.type);
      // Target indices start at 1, since 0 means none: target 1 reads extras[0]. A goal with a
      // positive target therefore needs its box passed in extras.
      if (goal.target > 0) c->SetGlobalConstraintTarget(extras[goal.target - 1]);
      // The id has to come from the handle, because self is assigned only when AddAnimated returns
      // and still holds the null GUID here.
      if (goal.target < 0) c->SetGlobalConstraintTarget(h.EntityId());
      // The errors below are written whether or not this flag is set, which lets a test switch the
      // flag on later and find known values.
      c->SetGoalErrorEnabled(goal.ownErrors);
      c->SetGoalTransError(goal.errors[0]);
      c->SetGoalRotError(goal.errors[1]);
      c->SetGoalScaleError(goal.errors[2]);
    });
    return self;
  }

  // Adapts a reader of the constraints to the handle reader that Stored takes. The return type is
  // deduced from the reader, so the same helper yields types, GUIDs, flags and errors.
  template <class Read>
  static auto StoredConstraint(const GUID& id, Read read) {
    return Stored(id, [&](CMarloSmartObject& h) { return read(*h.ObjectConstraints()); });
  }
  static int StoredRelax(const GUID& id, int row) {
    return StoredConstraint(id, [row](IMarloObjectConstraints& c) { return ReadRelaxMask(c, row); });
  }
  static int StoredTargetType(const GUID& id) {
    return StoredConstraint(id,
                            [](IMarloObjectConstraints& c) { return c.GlobalConstraintTargetType(); });
  }
  static GUID StoredTarget(const GUID& id) {
    return StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.GlobalConstraintTarget(); });
  }

  // Reads the document's own settings, so the expectations hold for whatever errors the document
  // has and the table needs no copy of them.
  static double DocumentError(int row) {
    Marlo2SDK::CMarloDocument document;
    const Marlo2SDK::IMarloDocumentProperties* p = document.DocumentProperties();
    return row == 0 ? p->IkTransError() : row == 1 ? p->IkRotError() : p->IkScaleError();
  }
};

TEST_F(ObjectSectionsGlobal, ShowsTheSelectionsGoalAndWhatCanBeEdited) {
  struct Case {
    const char* name;
    // These objects are added and selected first, followed by the un-animated ones; a case with
    // neither tests the empty selection.
    std::vector<GoalSetup> goals;
    int unanimated;
    const wchar_t* extraName;  // the name of the one extra box (a target)
    bool extraGone;            // deleted before the section shows
    int radios[3];             // 14006, 14008, 14007
    int relax[9];              // position X Y Z, rotation, scaling
    // An empty {} expects nine two-state boxes. Only differing flags need a third state: position
    // masks 1 and 0 differ in x, and scaling masks 0 and 4 in z, which are entries 0 and 8.
    bool relaxKinds3[9];       // three-state boxes
    // Expected for a common type 1 or 2 and for the fallbacks, while the rotation and scaling
    // boxes need type 1. Types 1 and 3 together disable every relax box.
    bool positionEnabled;
    bool otherRelaxEnabled;
    // Needs one target common to the goals. A deleted target still counts because its id is
    // stored, while an object's own id counts as no target.
    bool toTargetEnabled;
    const wchar_t* target;  // null: text 6203; "*": the extra box's name
    int useDocument;
    bool goalEnabled;
    double errors[3];  // -1: the document's; NaN: undefined
  };
  const Case cases[] = {
      {"target type 2", {{2, {1, 7, 7}}}, 0, nullptr, false, {kU, kC, kU},
       {kC, kU, kU, kC, kC, kC, kC, kC, kC}, {}, true, false, false, L"", kC, false,
       {-1, -1, -1}},
      {"types 1 and 3, different targets", {{1, {0, 0, 0}}, {3, {0, 0, 0}, false, {}, 1}}, 0,
       L"Other", false, {kU, kU, kU}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, false, false, false,
       nullptr, kC, false, {-1, -1, -1}},
      {"types 1 and 3, one target", {{1, {0, 0, 0}, false, {}, 1}, {3, {0, 0, 0}, false, {}, 1}},
       0, L"Other", false, {kU, kU, kU}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, false, false, true,
       L"*", kC, false, {-1, -1, -1}},
      {"a target without a name", {{3, {0, 0, 0}, false, {}, 1}}, 0, L"", false, {kU, kU, kC},
       {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, false, false, true, L"(unnamed)", kC, false,
       {-1, -1, -1}},
      {"a target that is gone shows no name", {{3, {0, 0, 0}, false, {}, 1}}, 0, L"Gone", true,
       {kU, kU, kC}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, false, false, true, L"", kC, false,
       {-1, -1, -1}},
      {"the own id as target shows none", {{3, {0, 0, 0}, false, {}, -1}}, 0, nullptr, false,
       {kU, kU, kC}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, false, false, false, L"", kC, false,
       {-1, -1, -1}},
      {"mixed relax flags and goal errors 0.001, 0.002",
       {{1, {1, 2, 0}, true, {0.001, 0.5, 0.25}}, {1, {0, 2, 4}, true, {0.002, 0.5, 0.25}}}, 0,
       nullptr, false, {kC, kU, kU}, {kI, kU, kU, kU, kC, kU, kU, kU, kI},
       {true, false, false, false, false, false, false, false, true}, true, true, false, L"", kU,
       true, {kUndefined, 0.5, 0.25}},
      {"own errors mixed with the document's",
       {{1, {0, 0, 0}, true, {0.5, 0.5, 0.5}}, {1, {0, 0, 0}, false}}, 0,
       nullptr, false, {kC, kU, kU}, {kU, kU, kU, kU, kU, kU, kU, kU, kU}, {}, true, true, false, L"",
       kI, false, {kUndefined, kUndefined, kUndefined}},
      {"un-animated only: the fallbacks", {}, 1, nullptr, false, {kU, kC, kU},
       {kU, kU, kU, kC, kC, kC, kC, kC, kC}, {}, true, false, false, L"", kC, false, {-1, -1, -1}},
      {"empty selection: the fallbacks", {}, 0, nullptr, false, {kU, kC, kU},
       {kU, kU, kU, kC, kC, kC, kC, kC, kC}, {}, true, false, false, L"", kC, false, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GUID> extras;
    // Null means no extra box, while an empty string means a box without a name, which the section
    // shows as "(unnamed)". The two must stay distinct.
    if (c.extraName != nullptr) {
      const GUID extra = AddUnanimated();
      COrvexObjectAttributes attributes = Doc().LookupObject(extra)->Attributes();
      attributes.SetName(c.extraName);
      ASSERT_TRUE(Doc().ModifyObjectAttributes(Doc().LookupObject(extra), attributes));
      extras.push_back(extra);
    }
    std::vector<GUID> ids;
    // The extra box has to exist before this loop, because AddGoal writes its id into the goals
    // that target it.
    for (const GoalSetup& goal : c.goals) ids.push_back(AddGoal(goal, extras));
    for (int i = 0; i < c.unanimated; ++i) ids.push_back(AddUnanimated());
    // Deleted only after the goals have stored its id, so they are left naming an object that is
    // no longer there.
    if (c.extraGone) {
      ASSERT_TRUE(Doc().DeleteObject(Doc().LookupObject(extras[0])));
    }
    // Selects exactly the case's objects before the section is created, which leaves out the extra
    // box and the boxes of earlier cases.
    SelectOnly(ids);
    TestSectionHolder holder;
    Global& section = holder.Add(new Global);

    // The order follows the target types, so index r stands for type r + 1. It is not the numeric
    // order of the ids.
    const int radioIds[3] = {Global::kKeepPlacementRadioId, Global::kKeepLocationRadioId,
                             Global::kToTargetRadioId};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(c.radios[r], CheckState(section, radioIds[r])) << r;
    for (int row = 0; row < 3; ++row) {
      for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(testing::Message() << "relax " << row << ", " << a);
        const int id = Global::kRelaxBoxIds[row][a];
        EXPECT_EQ(c.relax[row * 3 + a], CheckState(section, id));
        // A two-state box cannot be clicked into the indeterminate state, so the button style has
        // to follow the selection: three-state for mixed flags, plain otherwise.
        EXPECT_EQ(c.relaxKinds3[row * 3 + a] ? static_cast<DWORD>(BS_AUTO3STATE)
                                             : static_cast<DWORD>(BS_AUTOCHECKBOX),
                  ButtonKind(section, id));
        EXPECT_EQ(row == 0 ? c.positionEnabled : c.otherRelaxEnabled, IsEnabled(section, id));
      }
    }
    EXPECT_EQ(c.positionEnabled, IsEnabled(section, Global::kRelaxGroupId));
    EXPECT_EQ(c.positionEnabled, IsEnabled(section, Global::kRelaxLabelIds[0]));
    EXPECT_EQ(c.otherRelaxEnabled, IsEnabled(section, Global::kRelaxLabelIds[2]));
    EXPECT_EQ(c.toTargetEnabled, IsEnabled(section, Global::kToTargetRadioId));
    EXPECT_TRUE(IsEnabled(section, Global::kKeepPlacementRadioId));
    EXPECT_TRUE(IsEnabled(section, Global::kPickButtonId));
    // The edit only displays the target; it stays disabled even when the selection has one. The
    // pick button above is enabled in every case, the empty selection included.
    EXPECT_FALSE(IsEnabled(section, Global::kTargetEditId));
    const std::wstring target = c.target == nullptr ? UiText(Global::kTargetsDifferText)
                                : std::wstring(c.target) == L"*" ? std::wstring(c.extraName)
                                                                 : std::wstring(c.target);
    EXPECT_EQ(target, TextOf(section, Global::kTargetEditId));
    // Differing targets are a state of their own, apart from having no target: a goal with none
    // beside a goal with one already counts as varying.
    EXPECT_EQ(c.target == nullptr, section.TargetEdit().m_shownTarget.Varies());
    EXPECT_EQ(c.useDocument, CheckState(section, Global::kUseDocumentBoxId));
    // A checked radio makes the sum positive, which means the goals share a type. For types 1 and
    // 3 the sum is 0, and the document-settings box is expected to be disabled although it is
    // checked.
    const bool anyType = c.radios[0] + c.radios[1] + c.radios[2] > 0;
    EXPECT_EQ(anyType, IsEnabled(section, Global::kUseDocumentBoxId));
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(testing::Message() << "goal row " << row);
      // The comparison with 0 is false for NaN, so an undefined expectation passes through to
      // ExpectShows, and only -1 is replaced by the document's error.
      ExpectShows(section.GoalEdit(row), c.errors[row] < 0 ? DocumentError(row) : c.errors[row]);
      EXPECT_EQ(c.goalEnabled, IsEnabled(section, Global::kGoalEditIds[row]));
      EXPECT_EQ(c.goalEnabled, IsEnabled(section, Global::kGoalLabelIds[row]));
      EXPECT_EQ(c.goalEnabled, IsEnabled(section, Global::kGoalIconIds[row]));
    }
    SelectOnly({});
  }
}

TEST_F(ObjectSectionsGlobal, RelaxClicksReadAMixedBoxAsRelaxed) {
  // Masks 1 and 0 differ in x alone, so the position X box starts out indeterminate and is
  // three-state, which the click cycle below depends on.
  const GUID a = AddGoal({1, {1, 0, 0}});
  const GUID b = AddGoal({1, {0, 0, 0}});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);
  const int box = Global::kRelaxBoxIds[0][0];
  ASSERT_EQ(kI, CheckState(section, box));
  // A three-state box cycles indeterminate, unchecked, checked,
  // indeterminate: x follows, and the mixed state keeps it relaxed.
  struct Step {
    int state;
    int mask;
  };
  // The third click writes the same mask as the second, since indeterminate counts as relaxed, yet
  // it is still expected to add an undo record.
  for (const Step& step : {Step{kU, 0}, Step{kC, 1}, Step{kI, 1}}) {
    SCOPED_TRACE(testing::Message() << "state " << step.state);
    // A new counter for each step, so the expected 1 covers this click and not the ones before it.
    UndoCounter undo(Doc());
    Click(section, box);
    EXPECT_EQ(step.state, CheckState(section, box));
    EXPECT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Global::kUndoRecordText), undo.Newest());
    for (const GUID& id : {a, b}) {
      EXPECT_EQ(step.mask, StoredRelax(id, 0));
      EXPECT_EQ(0, StoredRelax(id, 1)) << "the other kinds stay";
    }
  }
}

TEST_F(ObjectSectionsGlobal, ChangesWriteEveryObjectAfterGivingUnanimatedOnesATransformType) {
  struct Case {
    const char* name;
    int control;
    // Decides the transform type an un-animated object gets: 12 when the joint section is in the
    // same holder, 8 when the global section stands alone.
    bool jointShown;
    int transformType;  // of the un-animated object after the change
  };
  const Case cases[] = {
      {"keep placement", Global::kKeepPlacementRadioId, false, 8},
      {"keep location", Global::kKeepLocationRadioId, true, 12},
      {"relax scaling z", Global::kRelaxBoxIds[2][2], false, 8},
      {"use document settings", Global::kUseDocumentBoxId, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID other = AddUnanimated();
    // One goal targets another box and the next targets itself, so the radio cases have both a
    // foreign and an own id to clear.
    const GUID goal = AddGoal({3, {0, 0, 0}, false, {}, 1}, {other});
    const GUID self = AddGoal({3, {0, 0, 0}, false, {}, -1});
    const GUID plain = AddUnanimated();
    SelectOnly({goal, self, plain});
    TestSectionHolder holder;
    if (c.jointShown) holder.Add(new CMarloObjectPropertiesJointSection);
    Global& section = holder.Add(new Global);
    section.UpdateFromSelection();
    // Every click of the table needs a type: keep placement first where the
    // control is disabled without it.
    if (!IsEnabled(section, c.control)) Click(section, Global::kKeepPlacementRadioId);
    ASSERT_TRUE(IsEnabled(section, c.control));
    // Counting starts after the preparing click above, whose own record would otherwise make the
    // total 2.
    UndoCounter undo(Doc());
    Click(section, c.control);
    EXPECT_EQ(1, undo.Added());
    EXPECT_TRUE(IsAnimated(plain));
    EXPECT_EQ(c.transformType, TransformType(plain));
    for (const GUID& id : {goal, self, plain}) {
      // Both keep radios also clear the stored target, so a former type 3 goal ends with type 1 or
      // 2 and the null GUID.
      if (c.control == Global::kKeepPlacementRadioId || c.control == Global::kKeepLocationRadioId) {
        EXPECT_EQ(c.control == Global::kKeepPlacementRadioId ? 1 : 2, StoredTargetType(id));
        EXPECT_TRUE(IsEqualGUID(GUID{}, StoredTarget(id)));
      } else if (c.control == Global::kUseDocumentBoxId) {
        // The box starts checked because no goal has its own errors; one click unchecks it, which
        // turns the objects' own errors on.
        EXPECT_TRUE(StoredConstraint(id, [](IMarloObjectConstraints& k) { return k.GoalErrorEnabled(); }))
            << "unchecked: the objects' own errors";
      } else {
        EXPECT_NE(0, StoredRelax(id, 2) & 4);
      }
    }
    SelectOnly({});
  }
}

TEST_F(ObjectSectionsGlobal, ConstrainToObjectDropsATargetThatIsTheObjectItself) {
  const GUID other = AddUnanimated();
  const GUID goal = AddGoal({1, {0, 0, 0}, false, {}, 1}, {other});
  const GUID self = AddGoal({1, {0, 0, 0}, false, {}, -1});
  SelectOnly({goal, self});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);
  // The targets differ, so "Constrain to object" waits for a common one.
  EXPECT_FALSE(IsEnabled(section, Global::kToTargetRadioId));
  // A disabled radio takes no mouse click, so the test sends the notification that a button's
  // parent would receive. This reaches the handler while the targets still differ.
  section.SendMessage(WM_COMMAND, MAKEWPARAM(Global::kToTargetRadioId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(Control(section, Global::kToTargetRadioId).GetSafeHwnd()));
  Pump();
  EXPECT_EQ(3, StoredTargetType(goal));
  EXPECT_EQ(3, StoredTargetType(self));
  // Both objects become type 3, but each target is judged on its own: the foreign id stays and the
  // object's own id becomes the null GUID.
  EXPECT_TRUE(IsEqualGUID(other, StoredTarget(goal)));
  EXPECT_TRUE(IsEqualGUID(GUID{}, StoredTarget(self)));
}

TEST_F(ObjectSectionsGlobal, TypedGoalErrorsGoToEveryObject) {
  const GUID a = AddGoal({1, {0, 0, 0}, true, {0.001, 0.01, 0.01}});
  const GUID b = AddGoal({1, {0, 0, 0}, true, {0.002, 0.01, 0.01}});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);
  // Own errors are on in both goals, so the edit accepts input, and 0.001 beside 0.002 leaves it
  // undefined until a value is typed.
  ASSERT_TRUE(section.GoalEdit(0).IsUndefined());
  UndoCounter undo(Doc());
  // Typed keys go to the window that has the focus, and Enter then commits the text. The record is
  // counted only after the messages have been pumped.
  section.GoalEdit(0).SetFocus();
  Pump();
  input::TypeText(L"0.005");
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(1, undo.Added());
  for (const GUID& id : {a, b}) {
    EXPECT_DOUBLE_EQ(0.005, StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.GoalTransError(); }));
    // Only the typed error may change. The rotation error keeps its 0.01, so a write that copied
    // every edit of the section would have to preserve it too.
    EXPECT_DOUBLE_EQ(0.01, StoredConstraint(id, [](IMarloObjectConstraints& c) { return c.GoalRotError(); }));
  }
  // The edits keep their range.
  EXPECT_DOUBLE_EQ(Global::kGoalErrorMinimum, section.GoalEdit(1).GetMinimum());
  EXPECT_DOUBLE_EQ(Global::kGoalErrorMaximum, section.GoalEdit(1).GetMaximum());
}

TEST_F(ObjectSectionsGlobal, UncheckingUseDocumentSettingsShowsTheObjectsOwnErrors) {
  const GUID a = AddGoal({2, {0, 7, 7}});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);
  ASSERT_EQ(kC, CheckState(section, Global::kUseDocumentBoxId));
  Click(section, Global::kUseDocumentBoxId);
  EXPECT_TRUE(StoredConstraint(a, [](IMarloObjectConstraints& c) { return c.GoalErrorEnabled(); }));
  EXPECT_TRUE(IsEnabled(section, Global::kGoalEditIds[0]));
  section.UpdateFromSelection();
  // The 0.01 is the GoalSetup default, stored by AddGoal while the flag was off. The selection is
  // read again first, so the edit shows the stored value.
  ExpectShows(section.GoalEdit(0), 0.01);
}

TEST_F(ObjectSectionsGlobal, APickTargetsTheOthersAndSelectsEveryObjectAgain) {
  // The order of creation matters: the pick below is answered by name, and b has to be the second
  // box for "Box2" to mean it.
  const GUID a = AddGoal({2, {0, 7, 7}});
  const GUID b = AddGoal({1, {0, 0, 0}});
  const GUID plain = AddUnanimated();
  const GUID outsider = AddUnanimated();
  SelectOnly({a, b, plain});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);

  // Cancelled: nothing changes, no record.
  {
    UndoCounter undo(Doc());
    // No answer is queued at this point, so the pick ends as cancelled.
    Click(section, Global::kPickButtonId);
    EXPECT_EQ(0, undo.Added());
    EXPECT_EQ(2, StoredTargetType(a));
  }

  UndoCounter undo(Doc());
  // The answer has to be queued before the click, because the question is asked and answered while
  // the click is being handled.
  orvex::QueueUserTextAnswer(L"Box2");  // b
  Click(section, Global::kPickButtonId);
  EXPECT_EQ(1, undo.Added());
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::wstring::npos, log.back().question.text.find(UiText(Global::kPickPromptText)));
  // The picked object b is itself selected, so it is left out of the write; otherwise it would
  // become its own target.
  for (const GUID& id : {a, plain}) {
    EXPECT_EQ(3, StoredTargetType(id));
    EXPECT_TRUE(IsEqualGUID(b, StoredTarget(id)));
  }
  // The holder has no joint section, so the un-animated object gets type 8 rather than 12.
  EXPECT_EQ(8, TransformType(plain));
  EXPECT_EQ(1, StoredTargetType(b)) << "the picked object keeps its own settings";
  EXPECT_TRUE(IsEqualGUID(GUID{}, StoredTarget(b)));
  // The picked object is selected again along with the others, and the outsider shows that the
  // selection is restored rather than widened.
  for (const GUID& id : {a, b, plain}) EXPECT_TRUE(Doc().LookupObject(id)->IsSelected());
  EXPECT_FALSE(Doc().LookupObject(outsider)->IsSelected());
  // The target shows once the page reads the selection again.
  section.UpdateFromSelection();
  EXPECT_EQ(UiText(Global::kTargetsDifferText), TextOf(section, Global::kTargetEditId))
      << "b's own target differs";
  // Without b, whose target is none, the two remaining objects share b as their target, so its
  // name shows and the to-target radio is enabled.
  SelectOnly({a, plain});
  section.UpdateFromSelection();
  EXPECT_EQ(L"Box2", TextOf(section, Global::kTargetEditId));
  EXPECT_TRUE(IsEnabled(section, Global::kToTargetRadioId));
  // One record: undo gives both their goal back.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(2, StoredTargetType(a));
  EXPECT_TRUE(IsEqualGUID(GUID{}, StoredTarget(a)));
  // Giving the object its animation was part of the same record as the goal, so a single undo
  // takes both away.
  EXPECT_FALSE(IsAnimated(plain));
}

TEST_F(ObjectSectionsGlobal, DefaultsGoToTheAnimatedObjectsOnlyAndLeaveTheSwitch) {
  const GUID other = AddUnanimated();
  // Each value differs from its default, so a reset that was left out would show: type 3 becomes
  // 2, and the masks 7, 0, 1 become 0, 7, 7.
  const GUID goal = AddGoal({3, {7, 0, 1}, true, {0.5, 0.5, 0.5}, 1}, {other});
  {
    // AddGoal does not touch this switch, so it is turned on here. The block ends the handle's
    // life before the section is created.
    CMarloSmartObject handle(goal);
    handle.ObjectConstraints()->SetGlobalConstraintEnabled(true);
  }
  const GUID plain = AddUnanimated();
  SelectOnly({goal, plain});
  TestSectionHolder holder;
  Global& section = holder.Add(new Global);
  UndoCounter undo(Doc());
  section.OnDefaultsButton();
  EXPECT_EQ(1, undo.Added());
  EXPECT_EQ(2, StoredTargetType(goal));
  EXPECT_TRUE(IsEqualGUID(GUID{}, StoredTarget(goal)));
  EXPECT_EQ(0, StoredRelax(goal, 0));
  EXPECT_EQ(7, StoredRelax(goal, 1));
  EXPECT_EQ(7, StoredRelax(goal, 2));
  EXPECT_FALSE(StoredConstraint(goal, [](IMarloObjectConstraints& c) { return c.GoalErrorEnabled(); }));
  EXPECT_TRUE(StoredConstraint(goal, [](IMarloObjectConstraints& c) { return c.GlobalConstraintEnabled(); }));
  // Unlike the edits of this section, the defaults do not animate an un-animated object; it is
  // skipped even though it is selected.
  EXPECT_FALSE(IsAnimated(plain));
}

}  // namespace
