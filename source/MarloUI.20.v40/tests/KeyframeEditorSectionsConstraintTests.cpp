// The keyframe editor's constraint keyframe section over constraints of the
// real core: stored and interpolated information, mixed values, the
// parameter field of types without a parameter, ticking and clearing the
// box, edits in one undo record tagged as the editor's own, the defaults by
// entity kind, the weight's range, and constraints whose target is gone.

#include "KeyframeEditorSectionsTestSupport.h"

#include <COrvexView.h>

#include <functional>

#include "CMarloApp.h"
#include "CMarloView.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "keyframeeditor/CMarloEntityConstraintsSection.h"

namespace {

using namespace sections_testing;
using Section = CMarloEntityConstraintsSection;

// What a keyframe stores for a constraint.
struct Info {
  // Ticks are keyed in the order in which a case lists them.
  int tick;
  int weight;
  // Stored for types without a parameter too; the section then keeps its parameter field disabled.
  double param;
};

// Prepares the selection that the section reads. Constrained puts a box and its constraint into
// the objects' record, SelectTicks adds the ticks, and only then does a case call Open. The Stored
// functions read the core directly, so a case checks what was written and not merely what the
// section shows.
class KeyframeEditorSectionsConstraint : public SectionTest<Section> {
 protected:
  // A box constrained (type) to a new target, with the information keyed at
  // the ticks and bare keyframes at the other ticks; selected in the objects'
  // record. Returns the constraint's id.
  GUID Constrained(const wchar_t* name, const GUID& type, const std::vector<Info>& infos,
                   const std::vector<int>& bareTicks = {}) {
    const GUID box = Box(name);
    // A path constraint gets a curve as its target, every other type a box.
    const GUID target = type == kToPath
                            ? host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(5, 0, 0))->ModelObjectId()
                            : host.AddBox(XG_3dPoint(3, 3, 3), XG_3dPoint(4, 4, 4))->ModelObjectId();
    Marlo2SDK::CMarloObject object(box);
    const GUID id = object.Constraints()->AddConstraint(target, type)->Id();
    for (const Info& info : infos) {
      // The information belongs to a keyframe, so the keyframe is made first and the constraint's
      // weight and parameter are hung on it.
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          object.Keyframes()->AddKeyframe(info.tick)->AddConstraintParameter(id);
      parameter->SetWeight(info.weight);
      parameter->SetParam(info.param);
    }
    // A bare keyframe lets a case tell "keyframe without information" (-2 in StoredWeight) from
    // "no keyframe" (-1).
    for (int tick : bareTicks) EXPECT_NE(nullptr, object.Keyframes()->AddKeyframe(tick));
    Objects().AddEntityId(box, true);
    Objects().AddConstraintId(id, true);
    // Both lists grow together, so boxes[n] and targets[n] come from the same call as long as
    // neither is cleared alone.
    boxes.push_back(box);
    targets.push_back(target);
    return id;
  }
  // Adds to the ticks already in the objects' record. Views have a record and ticks of their own,
  // which this leaves alone.
  void SelectTicks(std::initializer_list<int> ticks) {
    for (int tick : ticks) Objects().AddTick(tick, false);
  }
  // The stored weight; -1 without keyframe, -2 without the information.
  static int StoredWeight(const GUID& box, const GUID& constraint, int tick,
                          CMarloEntity::eEntityType kind = CMarloEntity::Object) {
    // The holder finds the entity by id and kind, so the same code reads a view's keyframes when
    // the case passes View.
    const Marlo2SDK::CMarloEntityHolder entity(box, kind);
    Marlo2SDK::IMarloKeyframe* keyframe = entity->Keyframes()->Keyframe(tick);
    // Both negative results lie outside the weight's range of 0 to 255 and can't be taken for a
    // stored weight.
    if (keyframe == nullptr) return -1;
    Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(constraint);
    return parameter == nullptr ? -2 : parameter->Weight();
  }
  static double StoredParam(const GUID& box, const GUID& constraint, int tick) {
    Marlo2SDK::CMarloObject object(box);
    Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->Keyframe(tick);
    Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
        keyframe != nullptr ? keyframe->ConstraintParameter(constraint) : nullptr;
    // One value stands for both a missing keyframe and missing information; the parameters stored
    // by the cases are not negative, so -1 stays distinct.
    return parameter == nullptr ? -1.0 : parameter->Param();
  }
  // Returns whether the weight field is enabled and hands back the parameter field's state through
  // the argument. On the way it checks that each label is enabled exactly when its edit is.
  bool FieldsEnabled(bool& parameter) {
    parameter = Enabled(*section, Section::kParameterEditId);
    EXPECT_EQ(parameter, Enabled(*section, Section::kParameterLabelId));
    EXPECT_EQ(Enabled(*section, Section::kWeightEditId), Enabled(*section, Section::kWeightLabelId));
    return Enabled(*section, Section::kWeightEditId);
  }

  std::vector<GUID> boxes;
  std::vector<GUID> targets;
};

// The box is checked when each selected constraint has information at each selected tick, mixed
// when only some have it, and unchecked when none has. With nothing stored the fields show the
// interpolated values, and a value that differs between constraints leaves its field undefined.
TEST_F(KeyframeEditorSectionsConstraint, ShowsWhatTheKeyframesStoreOrWhatTheConstraintsDoThere) {
  struct Case {
    const char* what;
    // An empty inner list still makes a constrained box, only without any keyed information.
    std::vector<std::vector<Info>> boxes;  // each box: its stored information
    std::vector<int> bareTicks;
    std::vector<int> ticks;
    int check;
    bool weightUndefined;
    // Compared only when weightUndefined is false, and param likewise with paramUndefined; the
    // zeros beside a true flag are fillers.
    int weight;
    bool paramUndefined;
    double param;
  };
  // In the case of differing interpolations, the first box is keyed 40 at ticks 0 and 20 and so
  // gives 40 at tick 10, while the second is keyed 90 at tick 0 only. The weights disagree and are
  // undefined; both parameters are 0.5 and still show.
  const Case cases[] = {
      {"one stored", {{{10, 50, 0.25}}}, {}, {10}, BST_CHECKED, false, 50, false, 0.25},
      {"50 and 80", {{{10, 50, 0.5}}, {{10, 80, 0.5}}}, {}, {10}, BST_CHECKED, true, 0, false, 0.5},
      {"1.0 and 1.0000001 differ", {{{10, 50, 1.0}}, {{10, 50, 1.0000001}}}, {}, {10}, BST_CHECKED,
       false, 50, true, 0},
      {"stored at one tick of two", {{{10, 50, 0.5}}}, {20}, {10, 20}, BST_INDETERMINATE, false, 50,
       false, 0.5},
      {"nothing stored: interpolated", {{{0, 40, 0.5}, {20, 40, 0.5}}}, {10}, {10}, BST_UNCHECKED,
       false, 40, false, 0.5},
      {"nothing stored, interpolations differ", {{{0, 40, 0.5}, {20, 40, 0.5}}, {{0, 90, 0.5}}},
       {10}, {10}, BST_UNCHECKED, true, 0, false, 0.5},
      {"no keyframe and no information", {{}}, {}, {10}, BST_UNCHECKED, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Constrained adds to the records, so without a fresh start a case would also select the
    // constraints of the cases before it.
    Reset();
    int n = 0;
    for (const auto& infos : c.boxes)
      Constrained((L"Box" + std::to_wstring(++n)).c_str(), kToPath, infos, c.bareTicks);
    for (int tick : c.ticks) Objects().AddTick(tick, false);
    // Opened after the selection is complete, because the checks below look at what the section
    // shows first.
    Section& s = Open();
    EXPECT_EQ(c.check, s.StoreBox().GetCheck());
    EXPECT_EQ(c.weightUndefined, s.WeightEdit().IsUndefined());
    if (!c.weightUndefined) {
      EXPECT_EQ(c.weight, s.WeightEdit().GetIntegerValue());
    }
    EXPECT_EQ(c.paramUndefined, s.ParameterEdit().IsUndefined());
    if (!c.paramUndefined) {
      EXPECT_DOUBLE_EQ(c.param, s.ParameterEdit().GetValue());
    }
    bool parameter = false;
    // Only a fully checked box enables the fields; the mixed state disables both, although it
    // shows values.
    EXPECT_EQ(c.check == BST_CHECKED, FieldsEnabled(parameter));
    EXPECT_EQ(c.check == BST_CHECKED, parameter);
  }
}

TEST_F(KeyframeEditorSectionsConstraint, ATypeWithoutParameterDisablesTheParameterField) {
  struct Case {
    const char* what;
    std::vector<GUID> types;
    bool parameter;
  };
  // One selected type without a parameter is enough: the last case includes a path constraint, yet
  // the field is disabled.
  const Case cases[] = {
      {"to a path", {kToPath}, true},
      {"to a pivot", {kToPivot}, false},
      {"looking at a pivot, with one to a path", {kLookAt, kToPath}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    int n = 0;
    for (const GUID& type : c.types)
      Constrained((L"Box" + std::to_wstring(++n)).c_str(), type, {{10, 50, 0.5}});
    SelectTicks({10});
    Section& s = Open();
    // An unchecked or mixed box would disable the fields by itself, and the case would then say
    // nothing about the types.
    ASSERT_EQ(BST_CHECKED, s.StoreBox().GetCheck());
    EXPECT_EQ(c.parameter, s.ParameterEnabled());
    bool parameter = false;
    EXPECT_TRUE(FieldsEnabled(parameter)) << "the weight works";
    EXPECT_EQ(c.parameter, parameter);
  }
}

TEST_F(KeyframeEditorSectionsConstraint, TypingAWeightWritesEveryKeyframeInOneRecord) {
  const GUID a = Constrained(L"A", kToPath, {{10, 50, 0.5}});
  const GUID b = Constrained(L"B", kToPath, {{10, 80, 0.5}});
  SelectTicks({10});
  Section& s = Open();
  // The stored 50 and 80 differ, so the edit starts undefined and typing replaces two different
  // weights.
  ASSERT_TRUE(s.WeightEdit().IsUndefined());
  const int undoRecords = Doc().UndoRecordCount();
  // Made after the boxes, so that their creation is not among the recorded commits.
  SourceRecorder recorder;
  Type(s.WeightEdit(), L"60");
  EXPECT_EQ(60, StoredWeight(boxes[0], a, 10));
  EXPECT_EQ(60, StoredWeight(boxes[1], b, 10));
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Section::kUndoRecordText), Doc().NewestUndoRecordName());
  // Two entries of the value 16, one commit for each box. Compared before the parameter is typed,
  // which commits again.
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources);
  EXPECT_EQ(60, s.WeightEdit().GetIntegerValue());

  Type(s.ParameterEdit(), L"0.7");
  EXPECT_DOUBLE_EQ(0.7, StoredParam(boxes[0], a, 10));
  EXPECT_DOUBLE_EQ(0.7, StoredParam(boxes[1], b, 10));
  EXPECT_EQ(60, StoredWeight(boxes[1], b, 10)) << "the parameter alone is written";

  // The weight edit takes 0 to 255 only.
  for (const auto& [typed, stored] : {std::pair{L"300", 255}, std::pair{L"-5", 0}}) {
    // Values outside the range are clamped before they are stored: 300 becomes 255 and -5 becomes
    // 0.
    Type(s.WeightEdit(), typed);
    EXPECT_EQ(stored, StoredWeight(boxes[0], a, 10)) << typed;
  }
}

TEST_F(KeyframeEditorSectionsConstraint, ClearingRemovesWithoutCreatingAndTickingCreates) {
  // A: information at 10, a bare keyframe at 20, nothing at 30.
  const GUID a = Constrained(L"A", kToPath, {{10, 50, 0.5}}, {20});
  SelectTicks({10, 20, 30});
  Section& s = Open();
  // Only tick 10 of the three has information, which makes the box mixed.
  ASSERT_EQ(BST_INDETERMINATE, s.StoreBox().GetCheck());
  // A click on the mixed box ticks it: every tick stores the information.
  Click(s.StoreBox());
  EXPECT_EQ(BST_CHECKED, s.StoreBox().GetCheck());
  // Ticks 20 and 30 receive the weight shown in the field, 50, and tick 30 gets its keyframe as
  // well.
  for (int tick : {10, 20, 30}) EXPECT_EQ(50, StoredWeight(boxes[0], a, tick)) << tick;

  const int undoRecords = Doc().UndoRecordCount();
  Click(s.StoreBox());
  EXPECT_EQ(BST_UNCHECKED, s.StoreBox().GetCheck());
  // -2 and not -1: clearing takes the information but leaves the keyframes, even the one that
  // ticking made at 30.
  for (int tick : {10, 20, 30}) EXPECT_EQ(-2, StoredWeight(boxes[0], a, tick)) << tick;
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());

  // Cleared where no keyframe is: none is made.
  Reset();
  // B must become boxes[0]; the entry of A would otherwise stay in front of it.
  boxes.clear();
  const GUID b = Constrained(L"B", kToPath, {{10, 50, 0.5}});
  SelectTicks({10, 40});
  Section& again = Open();
  // With information at 10 and none at 40 the box is mixed, and a click would tick it. Setting it
  // to checked first makes the click a clearing one.
  again.StoreBox().SetCheck(BST_CHECKED);
  Click(again.StoreBox());
  EXPECT_EQ(-2, StoredWeight(boxes[0], b, 10));
  EXPECT_EQ(-1, StoredWeight(boxes[0], b, 40)) << "no keyframe is made to clear";
}

TEST_F(KeyframeEditorSectionsConstraint, DefaultsSetTheWeightOfTheEntitysKind) {
  Marlo2SDK::IMarloAppSettings& settings = *Marlo2SDK::MarloApp().AppSettings();
  // The settings belong to the application and not to this document, so both weights are kept here
  // and put back at the end.
  const int objectWeight = settings.ObjectDefaultWeight();
  const int cameraWeight = settings.CameraDefaultWeight();
  settings.SetObjectDefaultWeight(70);
  settings.SetCameraDefaultWeight(30);
  const GUID a = Constrained(L"A", kToPath, {{10, 50, 0.5}});
  XG_SimpleArray<COrvexView*> views;
  Doc().GetViewList(views, true, false);
  ASSERT_GT(views.Count(), 0);
  GUID view{}, cameraConstraint{};
  {
    Marlo2SDK::CMarloView handle(views[0]);
    ASSERT_TRUE(handle.Animate());
    view = handle.EntityId();
    // The view's constraint shares the curve that was made as the target of box A.
    cameraConstraint = handle.Constraints()->AddConstraint(targets[0], kCameraToPivot)->Id();
  }
  // The view is selected in the record of its own kind with tick 20 alone, while the objects have
  // ticks 10 and 20. One click must serve both records.
  Record(CMarloEntity::View).AddEntityId(view, true);
  Record(CMarloEntity::View).AddConstraintId(cameraConstraint, true);
  Record(CMarloEntity::View).AddTick(20, false);
  SelectTicks({10, 20});
  Section& s = Open();
  const int undoRecords = Doc().UndoRecordCount();
  EXPECT_TRUE(s.OnButtonClicked(0));
  // Objects and view are written together, in one undo record.
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());
  EXPECT_EQ(70, StoredWeight(boxes[0], a, 10));
  EXPECT_EQ(70, StoredWeight(boxes[0], a, 20)) << "keyframe and information are made";
  EXPECT_EQ(30, StoredWeight(view, cameraConstraint, 20, CMarloEntity::View));
  EXPECT_EQ(70, Section::DefaultWeight(CMarloEntity::Object));
  // A light's default follows neither of the two settings changed above.
  EXPECT_EQ(100, Section::DefaultWeight(CMarloEntity::Light));
  settings.SetObjectDefaultWeight(objectWeight);
  settings.SetCameraDefaultWeight(cameraWeight);
}

TEST_F(KeyframeEditorSectionsConstraint, AConstraintWhoseTargetIsGoneIsSkipped) {
  const GUID kept = Constrained(L"A", kToPath, {{10, 50, 0.5}});
  const GUID lost = Constrained(L"B", kToPath, {{10, 80, 0.5}});
  // Deletes only the target of B; the constraint and its stored weight of 80 remain, as the last
  // check shows.
  ASSERT_TRUE(Doc().DeleteObject(Doc().LookupObject(targets[1])));
  SelectTicks({10});
  Section& s = Open();
  // Were B read as well, 50 and 80 would differ and the edit would be undefined.
  EXPECT_FALSE(s.WeightEdit().IsUndefined()) << "only the kept constraint is read";
  EXPECT_EQ(50, s.WeightEdit().GetIntegerValue());
  Type(s.WeightEdit(), L"20");
  EXPECT_EQ(20, StoredWeight(boxes[0], kept, 10));
  // Writing skips the constraint just as reading does.
  EXPECT_EQ(80, StoredWeight(boxes[1], lost, 10));
}

TEST_F(KeyframeEditorSectionsConstraint, IdCaptionRangesAndHelp) {
  UUID id{};
  Section::SectionUuid(id);
  const GUID expected = {0xBD611FF4, 0xF1FF, 0x47DD, {0x89, 0x08, 0x78, 0x7E, 0xFF, 0xB9, 0x47, 0x67}};
  EXPECT_TRUE(IsEqualGUID(expected, id));
  // Opened with nothing selected: the caption, steps, ranges and button count don't depend on a
  // selection.
  Section& s = Open();
  EXPECT_EQ(UiText(8301), s.Caption().GetString());
  EXPECT_EQ(0.1, s.ParameterEdit().GetStep());
  EXPECT_EQ(0.0, s.ParameterEdit().GetMinimum());
  EXPECT_EQ(1.0, s.WeightEdit().GetStep());
  EXPECT_EQ(0.0, s.WeightEdit().GetMinimum());
  EXPECT_EQ(255.0, s.WeightEdit().GetMaximum());
  EXPECT_EQ(2, s.HeaderButtonCount());
}

}  // namespace
