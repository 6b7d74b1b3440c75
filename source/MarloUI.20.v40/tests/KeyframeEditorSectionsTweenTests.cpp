// The keyframe editor's tweening sections over keyframes of the real core:
// the tangent-type combos and their mapping, common and mixed values, one
// undo record per change tagged as the editor's own, the matched outgoing
// side, types the combos cannot show, the enabling rules, the greyed
// defaults of an empty selection and the defaults button; for 3-D points the
// curve-path step shown as a travel step, and constraint parameters left
// alone.

#include "KeyframeEditorSectionsTestSupport.h"

#include <functional>
#include <map>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "keyframeeditor/CMarloKfp3dPointTweeningSection.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"

namespace {

using namespace sections_testing;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using Real = CMarloKfpDoubleTweeningSection;
using Point = CMarloKfp3dPointTweeningSection;
using RealTweening = Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using PointTweening = Marlo2SDK::IMarloKeyframeParameter3DPointTweening;

// The tweening of the property's parameter at the tick, made when missing;
// the handle commits when `then` has run.
template <class T>
void WithTweening(const GUID& box, int tick, const GUID& property,
                  const std::function<void(T&)>& then) {
  // The object handle lives to the end of this function, so a change made by `then` is committed
  // when the helper returns, and a later call with a new handle can read it. Reading goes through
  // the same calls, so it also makes a missing keyframe. To check that a keyframe is absent, look
  // it up with Keyframe() instead.
  Marlo2SDK::CMarloObject object(box);
  Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->AddKeyframe(tick);
  // A failed ASSERT_ returns from the function it stands in, which must return void. That is why
  // values leave this helper through the captures of `then`, and why a failure here skips `then`
  // but lets the calling test run on.
  ASSERT_NE(nullptr, keyframe);
  Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(property);
  ASSERT_NE(nullptr, parameter);
  // The kind of tweening depends on the property: real numbers for a rotation, 3-D points for a
  // translation. A T that does not fit the property gives null here and fails on the next line,
  // before `then` can use it.
  T* tweening = dynamic_cast<T*>(parameter->Tweening());
  ASSERT_NE(nullptr, tweening);
  then(*tweening);
}

// The constraint parameter's tweening of the box at the tick, made when missing.
void WithConstraintTweening(const GUID& box, int tick, const GUID& constraint,
                            const std::function<void(RealTweening&)>& then) {
  // Constraint parameters have a call of their own on the keyframe, and their tweening is already
  // typed as real-number tweening, so no cast is needed here.
  Marlo2SDK::CMarloObject object(box);
  Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->AddKeyframe(tick);
  ASSERT_NE(nullptr, keyframe);
  Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->AddConstraintParameter(constraint);
  ASSERT_NE(nullptr, parameter);
  ASSERT_NE(nullptr, parameter->Tweening());
  then(*parameter->Tweening());
}

// T has to be named by the caller, because a lambda does not deduce to a function pointer. The
// getter must capture nothing for the same reason.
template <class T>
double Stored(const GUID& box, int tick, const GUID& property, double (*get)(const T&)) {
  // If the helper's assertions fail, the getter does not run and -99 comes back. No test here
  // expects that value, so the comparison fails as well.
  double value = -99;
  WithTweening<T>(box, tick, property, [&](T& t) { value = get(t); });
  return value;
}

// The combo order is not simply the type less one: step is type 5 at index 3, and custom is type 4
// at index 4. Both directions are checked for each pair, so a change to one mapping alone shows
// up.
TEST(KeyframeEditorSectionsTweenMapping, ComboIndexesAndTangentTypes) {
  const struct {
    int type;
    int index;
  } pairs[] = {{1, 0}, {2, 1}, {3, 2}, {5, 3}, {4, 4}};
  for (const auto& p : pairs) {
    EXPECT_EQ(p.index, TweeningTypeToComboIndex(p.type)) << p.type;
    EXPECT_EQ(p.type, ComboIndexToTweeningType(p.index)) << p.index;
  }
  // An unlisted type maps to -1, which as a combo selection means that no item is selected. An
  // index outside 0 to 4, including that -1, maps back to 0, which is not one of the listed types.
  for (int type : {0, 6, 7, -1}) EXPECT_EQ(-1, TweeningTypeToComboIndex(type)) << type;
  for (int index : {-1, 5, 9}) EXPECT_EQ(0, ComboIndexToTweeningType(index)) << index;
}

// ---- The real-number section

class KeyframeEditorSectionsTween : public SectionTest<Real> {
 protected:
  // Two boxes keyed on their rotation about X at tick 10, each tweening set
  // by its function; both selected at 10.
  void TwoKeyed(const std::function<void(RealTweening&)>& a,
                const std::function<void(RealTweening&)>& b) {
    // The ids are kept in the fixture so that StoredA and StoredB can read the same boxes later.
    // The tests call this before Open(), so the section finds the selection and the keyframes
    // ready when it opens.
    boxA = Box(L"A");
    boxB = Box(L"B");
    WithTweening<RealTweening>(boxA, 10, Ids::RotationX, a);
    WithTweening<RealTweening>(boxB, 10, Ids::RotationX, b);
    // The `true` asks for an id to be added only once, while the tick below is added as often as
    // it is given. One tick serves both boxes, because the section combines the selected entities,
    // parameters and ticks.
    Objects().AddEntityId(boxA, true);
    Objects().AddEntityId(boxB, true);
    Objects().AddParameterId(Ids::RotationX, true);
    Objects().AddTick(10, false);
  }
  // The value is read from the core and not from the section's controls. A test can therefore tell
  // what was written from what is merely shown.
  double StoredA(double (*get)(const RealTweening&)) {
    return Stored<RealTweening>(boxA, 10, Ids::RotationX, get);
  }
  double StoredB(double (*get)(const RealTweening&)) {
    return Stored<RealTweening>(boxB, 10, Ids::RotationX, get);
  }
  GUID boxA{}, boxB{};
};

// The item order matters because the mapping between types and combo entries goes by index. A list
// sorted by its texts would make the user choose one type and store another.
TEST_F(KeyframeEditorSectionsTween, CombosListTheTypesInTheirOrderAndEditsTheirRanges) {
  Real& real = Open();
  for (int id : {Real::kIncomingTypeId, Real::kOutgoingTypeId}) {
    CComboBox& combo = real.Combo(id);
    ASSERT_EQ(5, combo.GetCount()) << id;
    for (int i = 0; i < 5; ++i) {
      CString text;
      combo.GetLBText(i, text);
      EXPECT_EQ(UiText(Real::kTypeTexts[i]), text.GetString()) << "the sort style reorders nothing";
    }
  }
  // Tension, bias and continuity run from -1 to 1, while the two easing values run from 0 to 1.
  // All eight fields share the maximum and the step of 0.1.
  const struct {
    int id;
    double minimum;
  } edits[] = {{Real::kInTensionId, -1},  {Real::kInBiasId, -1},  {Real::kInContinuityId, -1},
               {Real::kOutTensionId, -1}, {Real::kOutBiasId, -1}, {Real::kOutContinuityId, -1},
               {Real::kEaseInId, 0},      {Real::kEaseOutId, 0}};
  for (const auto& e : edits) {
    EXPECT_EQ(e.minimum, real.Edit(e.id).GetMinimum()) << e.id;
    EXPECT_EQ(1.0, real.Edit(e.id).GetMaximum()) << e.id;
    EXPECT_EQ(0.1, real.Edit(e.id).GetStep()) << e.id;
  }
  UUID id{};
  real.Uuid(id);
  // The id is written out here instead of being taken from the class, so a change to the section's
  // id fails this test.
  const GUID expected = {0xE72784CC, 0x3251, 0x4F13, {0x9E, 0xD7, 0xD4, 0x76, 0x7E, 0x9B, 0x23, 0x6F}};
  EXPECT_TRUE(IsEqualGUID(expected, id));
  EXPECT_EQ(UiText(7901), real.Caption().GetString());
}

// The two boxes share the incoming type but not the tension, so the combo shows a value while the
// tension field shows none. Typing into the undefined field replaces both stored values, and the
// undo afterwards shows that a single record holds both changes.
TEST_F(KeyframeEditorSectionsTween, DifferingTensionsShowNoValueAndATypedOneWritesBothInOneRecord) {
  TwoKeyed([](RealTweening& t) { t.SetIncomingTangentType(2), t.SetInputTension(0.2); },
           [](RealTweening& t) { t.SetIncomingTangentType(2), t.SetInputTension(0.5); });
  Real& real = Open();
  ASSERT_TRUE(real.Edit(Real::kInTensionId).IsUndefined());
  EXPECT_EQ(1, real.Combo(Real::kIncomingTypeId).GetCurSel()) << "both cardinal";
  // The count is taken after the setup and Open(), so only the records made by the typed value are
  // measured. The recorder is likewise made just before the typing, so it sees the two commits of
  // the edit and not those of the setup.
  const int undoRecords = Doc().UndoRecordCount();
  SourceRecorder recorder;

  Type(real.Edit(Real::kInTensionId), L"0.3");
  EXPECT_DOUBLE_EQ(0.3, StoredA([](const RealTweening& t) { return t.InputTension(); }));
  EXPECT_DOUBLE_EQ(0.3, StoredB([](const RealTweening& t) { return t.InputTension(); }));
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Real::kUndoRecordText), Doc().NewestUndoRecordName());
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources) << "each box commits once, as the editor";
  // The section shows the new value itself.
  EXPECT_FALSE(real.Edit(Real::kInTensionId).IsUndefined());
  // Both boxes now hold 0.3, so there is a common value again and the field can show it without a
  // new call to Open().
  EXPECT_DOUBLE_EQ(0.3, real.Edit(Real::kInTensionId).GetValue());

  // One undo puts both back.
  ASSERT_TRUE(Doc().Undo());
  // The old values differ from each other, 0.2 and 0.5, so this also shows that the undo restores
  // each box's own value and not one common value for both.
  EXPECT_DOUBLE_EQ(0.2, StoredA([](const RealTweening& t) { return t.InputTension(); }));
  EXPECT_DOUBLE_EQ(0.5, StoredB([](const RealTweening& t) { return t.InputTension(); }));

  // An operation over differing values writes nothing and leaves no record.
  real.UpdateControls();
  // The undo changed the core behind the section, so the controls are read again explicitly. With
  // 0.2 and 0.5 back in place the field has no common value, which is the starting point the
  // operation below needs.
  ASSERT_TRUE(real.Edit(Real::kInTensionId).IsUndefined());
  const int before = Doc().UndoRecordCount();
  // Adding 0.1 needs a value to start from, and a mixed field has none. The message carries the
  // address of this local operation and the edit's window handle. SendMessage returns only after
  // the message is handled, so the local lives long enough.
  ZVKNumberEditOperation add{CZVKNumberEdit::kAdd, 0.1};
  EXPECT_EQ(0, real.SendMessage(CZVKNumberEdit::ChangedMessage(), reinterpret_cast<WPARAM>(&add),
                                reinterpret_cast<LPARAM>(real.Edit(Real::kInTensionId).GetSafeHwnd())));
  EXPECT_EQ(before, Doc().UndoRecordCount());
  EXPECT_DOUBLE_EQ(0.2, StoredA([](const RealTweening& t) { return t.InputTension(); }));
}

// A matched keyframe shows its incoming values on the outgoing side. The common value is formed
// from what each keyframe shows, so two keyframes with equal stored outgoing values can still be
// mixed when only one of them is matched.
TEST_F(KeyframeEditorSectionsTween, MatchedOutgoingShowsTheIncomingAndPartlyMatchedIsMixed) {
  struct Case {
    const char* what;
    bool matchedA, matchedB;
    int checkShown;
    bool outgoingHeading;
  };
  // The outgoing heading is enabled only in the unchecked row. An indeterminate match box greys it
  // just as a checked one does.
  const Case cases[] = {
      {"both matched", true, true, BST_CHECKED, false},
      {"one matched", true, false, BST_INDETERMINATE, false},
      {"none matched", false, false, BST_UNCHECKED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one test on one fixture, so the boxes and the selection of the case before
    // are cleared first. Otherwise its keyframes would be mixed into this case's values.
    Reset();
    // The two sides get different values, so the controls tell which side was shown: type 3 with
    // 0.6 is incoming, type 1 with -0.2 is outgoing. The returned function holds `matched` by
    // value, because it runs after this lambda has ended.
    auto key = [](bool matched) {
      return [matched](RealTweening& t) {
        t.SetMatchInputOutput(matched);
        t.SetIncomingTangentType(3);
        t.SetInputTension(0.6);
        t.SetOutgoingTangentType(1);
        t.SetOutputTension(-0.2);
      };
    };
    TwoKeyed(key(c.matchedA), key(c.matchedB));
    Real& real = Open();
    EXPECT_EQ(c.checkShown, real.Check(Real::kMatchIncomingId).GetCheck());
    EXPECT_EQ(c.outgoingHeading, Enabled(real, Real::kOutgoingHeadingId));
    if (c.matchedA && c.matchedB) {
      // Index 2 stands for type 3, the incoming type. The stored outgoing type 1 would have shown
      // index 0, and its tension -0.2 instead of the 0.6 expected below.
      EXPECT_EQ(2, real.Combo(Real::kOutgoingTypeId).GetCurSel()) << "the incoming type";
      EXPECT_DOUBLE_EQ(0.6, real.Edit(Real::kOutTensionId).GetValue());
      EXPECT_FALSE(Enabled(real, Real::kOutgoingTypeId));
    } else if (c.matchedA) {
      // Box A counts with its incoming type 3 and tension 0.6, box B with its own outgoing type 1
      // and tension -0.2. Neither pair agrees, so the combo is empty and the field undefined.
      EXPECT_EQ(-1, real.Combo(Real::kOutgoingTypeId).GetCurSel());
      EXPECT_TRUE(real.Edit(Real::kOutTensionId).IsUndefined());
    } else {
      EXPECT_EQ(0, real.Combo(Real::kOutgoingTypeId).GetCurSel());
      EXPECT_DOUBLE_EQ(-0.2, real.Edit(Real::kOutTensionId).GetValue());
    }
  }
}

// The match box starts indeterminate because the two boxes disagree. The first click checks it,
// and the later clicks alternate between unchecked and checked without passing through the
// indeterminate state again.
TEST_F(KeyframeEditorSectionsTween, ClicksLandOnADefiniteStateAndWriteIt) {
  TwoKeyed([](RealTweening& t) { t.SetMatchInputOutput(true); },
           [](RealTweening& t) { t.SetMatchInputOutput(false); });
  Real& real = Open();
  CButton& box = real.Check(Real::kMatchIncomingId);
  ASSERT_EQ(BST_INDETERMINATE, box.GetCheck());
  // The flag is turned into 1.0 or 0.0 because the stored-value getters return double. The lambda
  // captures nothing, so it converts to the plain function pointer they take.
  auto matched = [](const RealTweening& t) { return t.MatchInputOutput() ? 1.0 : 0.0; };
  for (const int expected : {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}) {
    Click(box);
    EXPECT_EQ(expected, box.GetCheck());
    EXPECT_EQ(expected == BST_CHECKED ? 1.0 : 0.0, StoredA(matched));
    EXPECT_EQ(expected == BST_CHECKED ? 1.0 : 0.0, StoredB(matched));
  }
}

// Both boxes hold the same type, so the empty combo comes from a type outside the list and not
// from differing values. The types 0 and 7 lie on either side of the listed 1 to 5.
TEST_F(KeyframeEditorSectionsTween, AStoredTypeTheComboCannotShowLeavesItEmptyUntilChosen) {
  for (int stored : {0, 7}) {
    SCOPED_TRACE(stored);
    Reset();
    TwoKeyed([stored](RealTweening& t) { t.SetIncomingTangentType(stored); },
             [stored](RealTweening& t) { t.SetIncomingTangentType(stored); });
    Real& real = Open();
    EXPECT_EQ(-1, real.Combo(Real::kIncomingTypeId).GetCurSel());
    Choose(real.Combo(Real::kIncomingTypeId), 3);
    // The chosen index goes through the mapping before it is stored, so index 3 becomes type 5.
    // Storing the index itself, or the index plus one, would give 3 or 4 and fail here.
    EXPECT_EQ(5.0, StoredA([](const RealTweening& t) { return double(t.IncomingTangentType()); }))
        << "index 3 is step";
    EXPECT_EQ(3, real.Combo(Real::kIncomingTypeId).GetCurSel());
  }
}

TEST_F(KeyframeEditorSectionsTween, EnablingFollowsTypesMatchAndEasing) {
  // Types as combo indexes: 0 linear, 1 cardinal, 2 Kochanek-Bartels,
  // 3 step, 4 custom.
  struct Case {
    int in, out;
    bool matched, automatic, easeMatched;
    std::map<int, bool> enabled;
  };
  using R = Real;
  // Each row names only the controls its case is about; the state of the others is not checked. A
  // custom type on either side greys the easing controls, but in the last row the outgoing custom
  // type does not count, because a matched outgoing side follows the linear incoming one.
  const Case cases[] = {
      {0, 0, false, false, false,
       {{R::kInTensionId, false}, {R::kInBiasId, false}, {R::kOutTensionId, false},
        {R::kOutgoingTypeId, true}, {R::kEaseInId, true}, {R::kEaseOutId, true}}},
      {1, 2, false, false, false,
       {{R::kInTensionId, true}, {R::kInTensionLabelId, true}, {R::kInBiasId, false},
        {R::kOutTensionId, true}, {R::kOutBiasId, true}, {R::kOutContinuityLabelId, true}}},
      {2, 2, true, false, false,
       {{R::kInBiasId, true}, {R::kInContinuityId, true}, {R::kOutgoingTypeId, false},
        {R::kOutTensionId, false}, {R::kOutBiasId, false}, {R::kOutgoingHeadingId, false}}},
      {0, 0, false, true, false,
       {{R::kAutoEasingId, true}, {R::kEaseMatchId, false}, {R::kEaseInId, false},
        {R::kEaseInLabelId, false}, {R::kEaseOutId, false}}},
      {0, 0, false, false, true,
       {{R::kEaseMatchId, true}, {R::kEaseInId, true}, {R::kEaseOutId, false},
        {R::kEaseOutLabelId, false}}},
      {4, 0, false, false, false,
       {{R::kAutoEasingId, false}, {R::kEaseMatchId, false}, {R::kEaseInId, false},
        {R::kEaseOutId, false}}},
      {0, 4, false, false, false, {{R::kAutoEasingId, false}, {R::kEaseInId, false}}},
      {0, 4, true, false, false, {{R::kAutoEasingId, true}, {R::kEaseInId, true}}},
  };
  // The empty functions leave the tweening as it is made, but the calls still key both boxes at
  // the selected tick. Without those keyframes the section would gather nothing and stay greyed in
  // all the cases.
  TwoKeyed([](RealTweening&) {}, [](RealTweening&) {});
  Real& real = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in << " out " << c.out << " matched "
                                    << c.matched << " auto " << c.automatic << " ease match "
                                    << c.easeMatched);
    // SetCurSel and SetCheck send the parent no notification of a change, so these lines neither
    // write to the keyframes nor update the enabling. That lets one open section serve all the
    // rows, and it is why EnableDisableControls() is called by hand below.
    real.Combo(R::kIncomingTypeId).SetCurSel(c.in);
    real.Combo(R::kOutgoingTypeId).SetCurSel(c.out);
    real.Check(R::kMatchIncomingId).SetCheck(c.matched ? BST_CHECKED : BST_UNCHECKED);
    real.Check(R::kAutoEasingId).SetCheck(c.automatic ? BST_CHECKED : BST_UNCHECKED);
    real.Check(R::kEaseMatchId).SetCheck(c.easeMatched ? BST_CHECKED : BST_UNCHECKED);
    real.EnableDisableControls();
    for (const auto& [id, on] : c.enabled) EXPECT_EQ(on, Enabled(real, id)) << id;
  }
}

TEST_F(KeyframeEditorSectionsTween, NothingGatheredShowsAFreshTweeningGreyed) {
  // The box has no keyframe at the selected tick.
  const GUID box = Box(L"A");
  // The keyframe at tick 0 is there to be ignored. Its tension of 0.7 must not appear, since the
  // selected tick is 20, and the field is expected to show 0.0 further down.
  WithTweening<RealTweening>(box, 0, Ids::RotationX, [](RealTweening& t) { t.SetInputTension(0.7); });
  Objects().AddEntityId(box, true);
  Objects().AddParameterId(Ids::RotationX, true);
  Objects().AddTick(20, false);
  Real& real = Open();
  EXPECT_FALSE(real.Gathered());
  // The expected type is read from the application's settings, as a fresh tweening takes its
  // tangent type from there. A fixed index here would depend on the settings of the machine that
  // runs the test.
  const int tangent = Marlo2SDK::MarloApp().AppSettings()->TweenTangentType();
  EXPECT_EQ(TweeningTypeToComboIndex(tangent), real.Combo(Real::kIncomingTypeId).GetCurSel());
  EXPECT_DOUBLE_EQ(0.0, real.Edit(Real::kInTensionId).GetValue());
  EXPECT_EQ(BST_CHECKED, real.Check(Real::kMatchIncomingId).GetCheck());
  EXPECT_EQ(BST_CHECKED, real.Check(Real::kAutoEasingId).GetCheck());
  for (int id : {Real::kMatchIncomingId, Real::kIncomingTypeId, Real::kInTensionId,
                 Real::kEaseInId, Real::kAutoEasingId, Real::kIncomingHeadingId,
                 Real::kEasingHeadingId})
    EXPECT_FALSE(Enabled(real, id)) << id;
  // Enabling everything at once must not override the greying: there is no keyframe behind the
  // controls that an edit could be written to.
  real.EnableAllControls(true);
  EXPECT_FALSE(Enabled(real, Real::kIncomingTypeId)) << "the defaults stay greyed";
  // The lookup goes through Keyframe(), because the tweening helpers above would make the missing
  // keyframe and hide a failure.
  EXPECT_EQ(nullptr, Marlo2SDK::CMarloObject(box).Keyframes()->Keyframe(20))
      << "showing the defaults keys nothing";
}

// Each value set here differs from its default and lies in a different place: tension and match in
// box A, ease in in box B, and the output bias in a constraint parameter. The defaults button has
// to reach all of them and leave one undo record in total.
TEST_F(KeyframeEditorSectionsTween, DefaultsResetParametersAndConstraintParametersInOneStep) {
  TwoKeyed([](RealTweening& t) { t.SetInputTension(0.4), t.SetMatchInputOutput(false); },
           [](RealTweening& t) { t.SetEaseIn(0.9); });
  const GUID target = Box(L"Target");
  GUID constraint{};
  {
    // The block ends the handle on box A before WithConstraintTweening opens another one on the
    // same box, so the constraint is already committed when its parameter is keyed.
    Marlo2SDK::CMarloObject object(boxA);
    constraint = object.Constraints()->AddConstraint(target, kToPivot)->Id();
  }
  WithConstraintTweening(boxA, 10, constraint, [](RealTweening& t) { t.SetOutputBias(0.8); });
  Objects().AddConstraintId(constraint, true);
  Real& real = Open();
  const int undoRecords = Doc().UndoRecordCount();
  // Button 0 is the section's defaults button. It is called directly, and the undo count was taken
  // just before, so the difference of one belongs to the reset alone.
  EXPECT_TRUE(real.OnButtonClicked(0));
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());
  EXPECT_DOUBLE_EQ(0.0, StoredA([](const RealTweening& t) { return t.InputTension(); }));
  EXPECT_EQ(1.0, StoredA([](const RealTweening& t) { return t.MatchInputOutput() ? 1.0 : 0.0; }));
  EXPECT_DOUBLE_EQ(0.0, StoredB([](const RealTweening& t) { return t.EaseIn(); }));
  // The start value of -1 is not the default, so the check below also fails if the function that
  // reads the bias does not run.
  double bias = -1;
  WithConstraintTweening(boxA, 10, constraint, [&](RealTweening& t) { bias = t.OutputBias(); });
  EXPECT_DOUBLE_EQ(0.0, bias);
  EXPECT_DOUBLE_EQ(0.0, real.Edit(Real::kInTensionId).GetValue());
  // Before the reset box B had 0.9 here and box A the default, so the field was mixed. With both
  // at the default there is a common value to show.
  EXPECT_FALSE(real.Edit(Real::kEaseInId).IsUndefined());
}

// ---- The 3-D point section

class KeyframeEditorSectionsTween3d : public SectionTest<Point> {
 protected:
  // Keys the translation of a new box at tick 10 and adds the box to the selection. It can be
  // called once for each box, and the returned id is needed only by tests that read the stored
  // values back.
  GUID Keyed(const wchar_t* name, const std::function<void(PointTweening&)>& set) {
    const GUID box = Box(name);
    WithTweening<PointTweening>(box, 10, Ids::Translation, set);
    Objects().AddEntityId(box, true);
    Objects().AddParameterId(Ids::Translation, true);
    // AddTick with `false` appends even a tick that is already there, so a second call for another
    // box would list tick 10 twice. The ids above are added as unique and need no such check.
    if (Objects().Ticks().IsEmpty()) Objects().AddTick(10, false);
    return box;
  }
};

// The curve path combo offers no step, so a stored step of type 5 is shown as linear there and as
// a step in the travel combo. Both matches are switched off so that the outgoing combos show their
// own stored values.
TEST_F(KeyframeEditorSectionsTween3d, CurvePathStepShowsLinearWithATravelStep) {
  Keyed(L"A", [](PointTweening& t) {
    t.SetMatchCurvePathInputOutput(false);
    t.SetMatchTravelInputOutput(false);
    t.SetIncomingCurvePathTangentType(5);
    t.SetIncomingTravelTangentType(2);
    t.SetOutgoingTravelTangentType(3);
  });
  Point& point = Open();
  EXPECT_EQ(Point::kCurvePathItems, point.Combo(Point::kCurvePathInTypeId).GetCount());
  EXPECT_EQ(Point::kTravelItems, point.Combo(Point::kTravelInTypeId).GetCount());
  EXPECT_EQ(0, point.Combo(Point::kCurvePathInTypeId).GetCurSel()) << "linear";
  // The stored incoming travel type is 2, which alone would show index 1. The curve path's step
  // takes precedence over it.
  EXPECT_EQ(3, point.Combo(Point::kTravelInTypeId).GetCurSel()) << "step";
  // The outgoing travel type 3 still shows as index 2, yet its tension, bias and continuity are
  // greyed because the incoming travel is a step. The type combo itself stays enabled, so the type
  // can still be changed.
  EXPECT_EQ(2, point.Combo(Point::kTravelOutTypeId).GetCurSel());
  for (int id : {Point::kTravelOutTensionId, Point::kTravelOutBiasId,
                 Point::kTravelOutContinuityId, Point::kTravelOutTensionLabelId})
    EXPECT_FALSE(Enabled(point, id)) << id;
  EXPECT_TRUE(Enabled(point, Point::kTravelOutTypeId));
  UUID id{};
  point.Uuid(id);
  const GUID expected = {0x5313BB52, 0x68DD, 0x4608, {0x91, 0x42, 0x5E, 0xD8, 0x4A, 0x91, 0x48, 0x3D}};
  EXPECT_TRUE(IsEqualGUID(expected, id));
  EXPECT_EQ(UiText(8001), point.Caption().GetString());
}

TEST_F(KeyframeEditorSectionsTween3d, EnablingOfTheTwoBlocksAndTheTravelsEasing) {
  // Combo indexes; travel index 3 is step, 4 not listed.
  struct Case {
    const char* what;
    int cpIn, cpOut, trIn, trOut;
    bool cpMatched, trMatched, automatic;
    std::map<int, bool> enabled;
  };
  using P = Point;
  // A step on the incoming travel side greys the value fields of both sides, even where the
  // outgoing type is a spline. A step on the outgoing side greys only its own fields, so the
  // incoming tension stays enabled in the second row.
  const Case cases[] = {
      {"splines everywhere", 2, 2, 2, 2, false, false, false,
       {{P::kCurvePathInBiasId, true}, {P::kCurvePathOutContinuityId, true},
        {P::kTravelInBiasId, true}, {P::kTravelOutTensionId, true}, {P::kEaseInId, true}}},
      {"travel outgoing step", 0, 0, 1, 3, false, false, false,
       {{P::kTravelInTensionId, true}, {P::kTravelOutTensionId, false},
        {P::kTravelOutBiasId, false}, {P::kTravelOutContinuityId, false}}},
      {"travel incoming step", 0, 0, 3, 2, false, false, false,
       {{P::kTravelInTensionId, false}, {P::kTravelOutTensionId, false},
        {P::kTravelOutBiasId, false}}},
      {"matched blocks", 1, 2, 1, 2, true, true, false,
       {{P::kCurvePathOutTypeId, false}, {P::kCurvePathOutTensionId, false},
        {P::kCurvePathOutHeadingId, false}, {P::kTravelOutTypeId, false},
        {P::kTravelOutTensionId, false}, {P::kTravelOutHeadingId, false},
        {P::kCurvePathInTensionId, true}}},
      {"automatic easing", 0, 0, 0, 0, false, false, true,
       {{P::kAutoEasingId, true}, {P::kEaseMatchId, false}, {P::kEaseInId, false},
        {P::kEaseOutLabelId, false}}},
  };
  // One keyed box is enough here: the cases are set on the controls, and the keyframe only keeps
  // the section from showing greyed defaults.
  Keyed(L"A", [](PointTweening&) {});
  Point& point = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    point.Combo(P::kCurvePathInTypeId).SetCurSel(c.cpIn);
    point.Combo(P::kCurvePathOutTypeId).SetCurSel(c.cpOut);
    point.Combo(P::kTravelInTypeId).SetCurSel(c.trIn);
    point.Combo(P::kTravelOutTypeId).SetCurSel(c.trOut);
    point.Check(P::kCurvePathMatchId).SetCheck(c.cpMatched ? BST_CHECKED : BST_UNCHECKED);
    point.Check(P::kTravelMatchId).SetCheck(c.trMatched ? BST_CHECKED : BST_UNCHECKED);
    point.Check(P::kAutoEasingId).SetCheck(c.automatic ? BST_CHECKED : BST_UNCHECKED);
    // The ease match is held off in all the rows, so a greyed easing control comes from the
    // automatic easing or the types and not from this box.
    point.Check(P::kEaseMatchId).SetCheck(BST_UNCHECKED);
    point.EnableDisableControls();
    for (const auto& [id, on] : c.enabled) EXPECT_EQ(on, Enabled(point, id)) << id;
  }
}

TEST_F(KeyframeEditorSectionsTween3d, EaseInWritesBothPositionsAndNoConstraintParameter) {
  // Automatic easing is switched off because it would grey the ease in field, which must accept
  // typing here. The values 0.1 and 0.6 differ, so the field starts undefined and the typed value
  // must replace both.
  const GUID a = Keyed(L"A", [](PointTweening& t) { t.SetAutoThreshold(false), t.SetTravelEaseIn(0.1); });
  const GUID b = Keyed(L"B", [](PointTweening& t) { t.SetAutoThreshold(false), t.SetTravelEaseIn(0.6); });
  const GUID target = Box(L"Target");
  GUID constraint{};
  {
    Marlo2SDK::CMarloObject object(a);
    constraint = object.Constraints()->AddConstraint(target, kToPivot)->Id();
  }
  // The constraint belongs to the same box and tick as the first position, and it is selected too.
  // Its ease in of 0.2 differs from both positions and from the typed 0.5, so a stray write to it
  // would be seen.
  WithConstraintTweening(a, 10, constraint, [](RealTweening& t) { t.SetEaseIn(0.2); });
  Objects().AddConstraintId(constraint, true);
  Point& point = Open();
  ASSERT_TRUE(point.Edit(Point::kEaseInId).IsUndefined()) << "the constraint's 0.2 is not read";
  const int undoRecords = Doc().UndoRecordCount();
  Type(point.Edit(Point::kEaseInId), L"0.5");
  auto easeIn = [](const PointTweening& t) { return t.TravelEaseIn(); };
  EXPECT_DOUBLE_EQ(0.5, Stored<PointTweening>(a, 10, Ids::Translation, easeIn));
  EXPECT_DOUBLE_EQ(0.5, Stored<PointTweening>(b, 10, Ids::Translation, easeIn));
  double constraintEase = -1;
  WithConstraintTweening(a, 10, constraint, [&](RealTweening& t) { constraintEase = t.EaseIn(); });
  EXPECT_DOUBLE_EQ(0.2, constraintEase);
  // The helpers that read the values back open handles of their own, but they change nothing and
  // so add no record to the count.
  EXPECT_EQ(undoRecords + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Point::kUndoRecordText), Doc().NewestUndoRecordName());

  // Defaults: the parameters only, in one step.
  EXPECT_TRUE(point.OnButtonClicked(0));
  EXPECT_DOUBLE_EQ(0.0, Stored<PointTweening>(a, 10, Ids::Translation, easeIn));
  WithConstraintTweening(a, 10, constraint, [&](RealTweening& t) { constraintEase = t.EaseIn(); });
  // Here the constraint keeps its 0.2 through the reset, whereas the defaults of the real-number
  // section also reset the selected constraint parameters.
  EXPECT_DOUBLE_EQ(0.2, constraintEase);
  // The count still starts from before the typing, so two records are expected: one for the typed
  // ease in and one for the defaults.
  EXPECT_EQ(undoRecords + 2, Doc().UndoRecordCount());
}

// This box has no keyframe at all, unlike the one in the real-number test, which is keyed at
// another tick. The result is the same: a fresh, matched tweening is shown and its controls are
// greyed.
TEST_F(KeyframeEditorSectionsTween3d, NothingGatheredShowsAFreshTweeningGreyed) {
  const GUID box = Box(L"A");
  Objects().AddEntityId(box, true);
  Objects().AddParameterId(Ids::Translation, true);
  Objects().AddTick(30, false);
  Point& point = Open();
  EXPECT_FALSE(point.Gathered());
  EXPECT_EQ(BST_CHECKED, point.Check(Point::kTravelMatchId).GetCheck());
  for (int id : {Point::kCurvePathInTypeId, Point::kTravelInTypeId, Point::kEaseInId,
                 Point::kAutoEasingId, Point::kEasingHeadingId})
    EXPECT_FALSE(Enabled(point, id)) << id;
}

}  // namespace
