// The keyframe editor's selection records and the section list they decide:
// unique and repeated adds, the shared tweening kind, which sections come in
// which order under which keys, the blank texts, and which section states
// are kept. Property facts come from the core's built-in properties.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using List = CMarloKeyframeEditorSectionList;

// These ids are made up and differ in their first and last parts. The records and the list only
// store and compare them, so no object with such an id has to exist.
const GUID kBall = {0xB0000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
const GUID kCube = {0xB0000002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
const GUID kConstraint = {0xC0000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
// Not a built-in id: the render kit's registered properties are looked up by
// the section, the list only passes their ids on.
const GUID kRegistered = {0xD0000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 4}};

XG_SimpleArray<GUID> GuidArray(std::initializer_list<GUID> ids) {
  XG_SimpleArray<GUID> array;
  for (const GUID& id : ids) array.Append(id);
  return array;
}

// Two equal rounds add everything twice. The ids come with `true` and are stored once, the tick
// comes with `false` and is stored twice.
TEST(KeyframeEditorWindowRecords, IdsAreAddedOnceWhenUniqueTicksAsOftenAsGiven) {
  CMarloKeyframeEditorData record(1);
  for (int round = 0; round < 2; ++round) {
    record.AddEntityId(kBall, true);
    record.AddParameterId(Ids::RotationX, true);
    record.AddRegisteredParameterId(kRegistered, true);
    record.AddConstraintId(kConstraint, true);
    record.AddTick(10, false);
  }
  record.AddEntityId(kCube, true);
  record.AddEntityId(kCube, false);
  EXPECT_EQ(1, record.EntityType());
  // Ball counts once from the two rounds. Cube is added once as unique and once more with `false`,
  // which skips the test for duplicates, so three ids are stored in the order of adding.
  ASSERT_EQ(3, record.EntityIds().Count());
  EXPECT_EQ(kBall, record.EntityIds()[0]);
  EXPECT_EQ(kCube, record.EntityIds()[1]);
  EXPECT_EQ(kCube, record.EntityIds()[2]);
  EXPECT_EQ(1, record.ParameterIds().Count());
  EXPECT_EQ(1, record.RegisteredParameterIds().Count());
  EXPECT_EQ(1, record.ConstraintIds().Count());
  ASSERT_EQ(2, record.Ticks().Count());
  EXPECT_EQ(10, record.Ticks()[1]);
  // A unique add of a tick that is already there changes nothing. It also leaves the two equal
  // entries from before as they are, so the count stays at 2.
  record.AddTick(10, true);
  EXPECT_EQ(2, record.Ticks().Count());
}

TEST(KeyframeEditorWindowRecords, KindsComeInTheEditorsOrder) {
  // The order is not numeric: kind 6 comes before 4, and 5 is no kind at all. KindIndex is the
  // inverse of this table, so kind 6 gives 3 and kind 4 gives 4, while unknown kinds give -1.
  const int order[] = {1, 2, 3, 6, 4, 7, 8};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(order[i], CMarloKeyframeEditorData::kKindOrder[i]);
    EXPECT_EQ(i, CMarloKeyframeEditorData::KindIndex(order[i]));
  }
  for (int kind : {0, 5, 9, -1}) EXPECT_EQ(-1, CMarloKeyframeEditorData::KindIndex(kind));
}

// The result is 1 for real numbers, 2 for 3-D points and 0 when there is no common kind, which
// also covers an empty selection. Constraints count as real numbers, so they agree with a rotation
// but not with a translation.
TEST(KeyframeEditorWindowRecords, CommonTweeningTypeOfPropertiesAndConstraints) {
  struct Case {
    const char* what;
    std::vector<GUID> parameters;
    bool constraints;
    int expected;
  };
  // The row that starts and ends with a point checks that a mismatch is final: the third property
  // must not bring the result back from 0 to 2.
  const Case cases[] = {
      {"nothing", {}, false, 0},
      {"a 3-D point", {Ids::Translation}, false, 2},
      {"real numbers", {Ids::RotationX, Ids::ScaleY}, false, 1},
      {"mixed", {Ids::RotationX, Ids::Translation}, false, 0},
      {"mixed, point first", {Ids::Translation, Ids::RotationX, Ids::Translation}, false, 0},
      {"constraints alone", {}, true, 1},
      {"real numbers and constraints", {Ids::RotationZ}, true, 1},
      {"a 3-D point and constraints", {Ids::Translation}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XG_SimpleArray<GUID> parameters;
    for (const GUID& id : c.parameters) parameters.Append(id);
    const XG_SimpleArray<GUID> constraints =
        c.constraints ? GuidArray({kConstraint}) : XG_SimpleArray<GUID>();
    EXPECT_EQ(c.expected, List::CommonTweeningType(parameters, constraints));
  }
}

// Seven records in kind order; the rows name which to fill.
struct RecordFill {
  // This is the position in the kind order and not the kind itself: index 3 fills the record of
  // kind 6, and index 6 that of kind 8.
  int index;
  std::vector<GUID> parameters;
  std::vector<GUID> registered;
  std::vector<GUID> constraints;
  std::vector<int> ticks;
};

// Owns the seven records and offers them as the array of plain pointers that Decide takes. The
// array is valid only while this object lives, so the tests keep it in a local variable next to
// the list.
class Records {
 public:
  explicit Records(const std::vector<RecordFill>& fills) {
    // All seven records are made, even those that no row fills, because the position of a record
    // in the array goes into the keys of its sections.
    for (int kind : CMarloKeyframeEditorData::kKindOrder) {
      m_owned.push_back(std::make_unique<CMarloKeyframeEditorData>(kind));
      // The raw pointer stays good while the vector grows, since growing moves only the owning
      // pointers and not the records themselves.
      m_array.Append(m_owned.back().get());
    }
    for (const RecordFill& fill : fills) {
      CMarloKeyframeEditorData& record = *m_owned[static_cast<size_t>(fill.index)];
      record.AddEntityId(kBall, true);
      for (const GUID& id : fill.parameters) record.AddParameterId(id, true);
      for (const GUID& id : fill.registered) record.AddRegisteredParameterId(id, true);
      for (const GUID& id : fill.constraints) record.AddConstraintId(id, true);
      // Ticks are added with repeats allowed, so a row with {5, 5} gives a record with two
      // entries, as when two markers at the same tick are selected.
      for (int tick : fill.ticks) record.AddTick(tick, false);
    }
  }
  const CMarloKeyframeEditorDataArray* Array() const { return &m_array; }

 private:
  std::vector<std::unique_ptr<CMarloKeyframeEditorData>> m_owned;
  CMarloKeyframeEditorDataArray m_array;
};

struct Expected {
  List::eSection section;
  int key;
  UINT caption;
};

void ExpectChoices(const List& list, const std::vector<Expected>& expected) {
  // The sizes are compared first, and a difference ends the helper, because the loop uses the
  // index of one list in the other. The entries are compared place by place, so the order of the
  // sections counts too.
  ASSERT_EQ(static_cast<int>(expected.size()), list.Choices().Count());
  for (int i = 0; i < list.Choices().Count(); ++i) {
    SCOPED_TRACE(i);
    const List::CChoice& choice = list.Choices()[i];
    EXPECT_EQ(expected[static_cast<size_t>(i)].section, choice.m_section);
    EXPECT_EQ(expected[static_cast<size_t>(i)].key, choice.m_key);
    EXPECT_EQ(expected[static_cast<size_t>(i)].caption, choice.m_captionTextId);
  }
}

TEST(KeyframeEditorWindowRecords, TheSelectionDecidesSectionsKeysAndOrder) {
  // The first flag says whether the root is selected, and the last number is the count of selected
  // markers. The count of 0 or 2 is all that separates the first two states, and it decides
  // between expressions alone and the sections for keyframes.
  const List::CSelectionState entitiesOnly{false, true, true, 0};
  const List::CSelectionState keyframesSelected{false, true, true, 2};
  const List::CSelectionState rootAndKeyframes{true, true, true, 2};
  struct Case {
    const char* what;
    std::vector<RecordFill> fills;
    List::CSelectionState state;
    std::vector<Expected> expected;
  };
  // The key is seven times the record's index, plus one for registered parameters: index 1 gives 7
  // and 8, index 3 gives 21, and index 6 gives 42 + 1 = 43. The caption of a parameter section
  // follows the index as well, 8103 + 1 = 8104 and 8103 + 3 = 8106, while registered parameters
  // use 8101 for each record.
  const Case cases[] = {
      {"an entity without selected keyframes: expressions only",
       {{0, {Ids::RotationX}, {}, {}, {}}},
       entitiesOnly,
       {{List::kExpressions, List::kNoKey, 0}}},
      {"a 3-D point without keyframes supports no expressions", {{0, {Ids::Translation}, {}, {}, {}}},
       entitiesOnly, {}},
      {"real numbers with keyframes",
       {{0, {Ids::RotationX, Ids::ScaleX}, {}, {}, {5}}},
       keyframesSelected,
       {{List::kParameters, 0, 8103},
        {List::kExpressions, List::kNoKey, 0},
        {List::kWeight, List::kNoKey, 0},
        {List::kDoubleTweening, List::kNoKey, 0}}},
      {"a 3-D point and a real number: no tweening",
       {{0, {Ids::Translation, Ids::RotationX}, {}, {}, {5}}},
       keyframesSelected,
       {{List::kParameters, 0, 8103}, {List::kWeight, List::kNoKey, 0}}},
      {"constraints only: constraints and real-number tweening",
       {{0, {}, {}, {kConstraint}, {5}}},
       keyframesSelected,
       {{List::kConstraints, List::kNoKey, 0}, {List::kDoubleTweening, List::kNoKey, 0}}},
      {"a 3-D point and a constraint: no tweening",
       {{0, {Ids::Translation}, {}, {kConstraint}, {5}}},
       keyframesSelected,
       {{List::kParameters, 0, 8103},
        {List::kWeight, List::kNoKey, 0},
        {List::kConstraints, List::kNoKey, 0}}},
      {"a 3-D point alone: point tweening",
       {{0, {Ids::Translation}, {}, {}, {5, 5}}},
       keyframesSelected,
       {{List::kParameters, 0, 8103},
        {List::kWeight, List::kNoKey, 0},
        {List::k3dPointTweening, List::kNoKey, 0}}},
      {"keys by record: view 7 and 8, document 21, content 42",
       {{1, {Ids::LensLength}, {kRegistered}, {}, {3}},
        {3, {Ids::RotationX}, {}, {}, {3}},
        {6, {}, {kRegistered}, {}, {3}}},
       rootAndKeyframes,
       {{List::kGeneral, 110, 0},
        {List::kParameters, 7, 8104},
        {List::kRegisteredParameters, 8, 8101},
        {List::kParameters, 21, 8106},
        {List::kRegisteredParameters, 43, 8101},
        {List::kWeight, List::kNoKey, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The records are made anew for each case, so ids and ticks from one row cannot add to the
    // next.
    const Records records(c.fills);
    List list;
    list.Decide(records.Array(), c.state);
    ExpectChoices(list, c.expected);
  }
}

TEST(KeyframeEditorWindowRecords, NoActiveDocumentGivesNoSectionThatNeedsRecords) {
  for (const bool root : {false, true}) {
    SCOPED_TRACE(root);
    List list;
    // Null stands for no active document. The state still claims three selected markers, and yet
    // only the general section may appear, since it depends on the root and needs no records.
    list.Decide(nullptr, {root, true, true, 3});
    if (root) {
      ExpectChoices(list, {{List::kGeneral, 110, 0}});
    } else {
      ExpectChoices(list, {});
    }
    const CMarloKeyframeEditorDataArray none;
    // An empty array gives the same result as null. The same list is used again, so the count of 1
    // also shows that Decide replaces the former choices and does not append to them.
    list.Decide(&none, {root, true, true, 3});
    EXPECT_EQ(root ? 1 : 0, list.Choices().Count());
  }
}

TEST(KeyframeEditorWindowRecords, TheBlankTextFollowsTreeAndStrip) {
  struct Case {
    List::CSelectionState state;
    UINT text;
  };
  // The conditions are tried in this order. Without a tree selection the text is 8111 even though
  // four markers are selected; after that come no visible marker, then no selected marker, and
  // 8113 is left for the rest.
  const Case cases[] = {
      {{false, false, true, 4}, 8111},
      {{false, true, false, 0}, 8112},
      {{false, true, true, 0}, 8102},
      {{false, true, true, 1}, 8113},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, List::BlankTextId(c.state));
}

TEST(KeyframeEditorWindowRecords, StatesAreKeptForTheFirstTwoKindsTheGeneralSectionAndFixedIds) {
  // The keys on both sides of the limit are tested: 14 is still kept and 15 is not. Key 110
  // belongs to the general section and is kept on its own, with 111 beside it refused.
  for (int key : {0, 1, 7, 8, 14, 110}) EXPECT_TRUE(List::IsSavedKey(key)) << key;
  for (int key : {21, 22, 28, 29, 42, 43, 15, -1, 111}) EXPECT_FALSE(List::IsSavedKey(key)) << key;
  // The order here has to match that of kFixedSectionIds, since the two are compared position by
  // position. The loop runs to the class's own count, so a fixed section added there needs an
  // entry at the same place here.
  const List::eSection fixed[] = {List::k3dPointTweening, List::kDoubleTweening,
                                  List::kConstraints, List::kExpressions, List::kWeight};
  for (int i = 0; i < List::kFixedSectionCount; ++i)
    EXPECT_EQ(List::kFixedSectionIds[i], List::SectionId(fixed[i])) << i;
  // The general section has no fixed id and gives the null GUID, so it is identified by its key
  // 110 and cannot be found by id.
  EXPECT_EQ(GUID(), List::SectionId(List::kGeneral));
  // {3CDB6C1C-680A-4FEA-A78A-8F32BC786934}: the weight section's own id.
  const GUID weight = {0x3CDB6C1C, 0x680A, 0x4FEA, {0xA7, 0x8A, 0x8F, 0x32, 0xBC, 0x78, 0x69, 0x34}};
  EXPECT_EQ(weight, List::SectionId(List::kWeight));
}

}  // namespace
