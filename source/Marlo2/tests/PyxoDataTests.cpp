/*
 * Checks how CPyxoData and its keyframe groups are written, read, copied and compared, and how the
 * host handles them as user data. Streams come from three places: the class's own Write, the
 * fixture's builder, which lays out a given version field by field, and corpus files whose answers
 * were worked out by hand. ReadRecord and the tests feed these to Read, and ExpectSameRecord or
 * tables of expected values judge the result. Several tests damage or cut a stream at a computed
 * byte offset, so a change of the layout has to be carried into each of those sums.
 */
#include <gtest/gtest.h>

#include <XG_BinaryMemoryArchive.h>
#include <XG_Point.h>
#include <XG_wString.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PyxoStreamFixture.h"
#include "keyframes/CPyxoData.h"

namespace {

using pyxo_testing::GroupFields;
using pyxo_testing::ObjectFields;
using pyxo_testing::PyxoStreamBuilder;
using pyxo_testing::TestId;
using pyxo_testing::TestXform;

// The version number decides which of the fields go into the stream; it also goes out itself, as
// the first four bytes.
std::vector<unsigned char> ObjectStream(int version, const ObjectFields& fields = {}) {
  PyxoStreamBuilder out(version);
  pyxo_testing::WriteObjectRecord(out, fields);
  return out.Bytes();
}

// A failed read leaves in record what was read up to that point, and callers look at it, so the
// result must not be taken as all or nothing.
bool ReadRecord(const std::vector<unsigned char>& bytes, CPyxoData& record) {
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  return record.Read(in);
}

CQvVukColor Colour(int r, int g, int b) { return CQvVukColor(XG_Color(r, g, b)); }

// A record with every field away from its default.
CPyxoData FullRecord() {
  CPyxoData record;
  record.SetEnabled(false);
  record.SetShowPivot(false);
  record.SetReservedFlag1(false);
  record.SetLockedToPivot(false);
  record.SetReservedFlag2(true);
  record.SetReservedFlag3(true);
  record.SetShowPivotPath(true);
  record.SetShowPivotPathPoints(true);
  // Distinct numbers in neighbouring ints let a swapped pair show after the round trip.
  record.SetInheritedFromParent(2);
  record.SetActsOnChildsPivot(3);
  record.SetControlsMotion(4);
  record.SetControlsRotation(5);
  record.SetControlsScaling(6);
  record.SetControlsLooping(7);
  for (int i = 1; i <= 4; ++i) record.SetReservedInt(i, 20 + i);
  record.SetLoopEnabled(8);
  record.SetScaleInWorldCoordinates(true);
  record.SetRotateInWorldCoordinates(false);
  record.SetParentId(TestId(1));
  record.SetRotationOrder(3);
  record.SetLoopStartTick(4);
  record.SetLoopStopTick(0xFFFFFFF0u);
  record.SetLoops(9);
  record.SetObjectTransform(TestXform(1));
  record.SetAnimationTransform(TestXform(2));
  record.SetConstraintTransform(TestXform(3));
  record.AddConstraintRecord(TestId(2), 5);
  // 53 is the character code of '5'. The version written must give back 5 and 53 as two different
  // kinds, without the digit conversion of version 15.
  record.AddConstraintRecord(TestId(3), 53);

  // Nothing here deletes what new makes: a keyframe goes over to its group when it is set, and a
  // group to the record when it is appended.
  auto* first = new CPyxoKeyframeGroup;
  first->SetSliderPosition(10);
  auto* general = new CPyxoGeneralObjectKeyframe;
  general->SetMaterialColor(Colour(1, 2, 3));
  general->SetObjectColor(Colour(4, 5, 6));
  general->SetGlossColor(Colour(7, 8, 9));
  general->SetGloss(0.5);
  general->SetTransparency(0.25);
  general->SetVisibility(0);
  general->SetSmoothness(11);
  general->SetContinuity(-12);
  general->SetBias(13);
  general->SetEaseInFlag(1);
  general->SetEaseOutFlag(1);
  first->SetGeneralKeyframe(general);
  auto* position = new CPyxoPositionKeyframe;
  position->SetPosition(1, 2, 3);
  position->SetOldConstraintParameter(0.5);
  position->SetBias(-10);
  position->SetContinuity(10);
  position->SetSmoothness(70);
  position->SetReserved(99);
  position->SetWeighting(2);
  position->SetEaseInFlag(1);
  // The order matters: the round trip test asks for index 1 and expects weight 40 with parameter
  // 0.75.
  position->AddConstraintRecord(CONSTRAINT_KF{60, 0.25});
  position->AddConstraintRecord(CONSTRAINT_KF{40, 0.75});
  first->SetPositionKeyframe(position);
  auto* light = new CPyxoLightKeyframe;
  light->SetLightColor(Colour(200, 100, 0));
  light->SetShadowIntensity(0.1);
  light->SetLightIntensity(0.2);
  light->SetHotSpot(0.3);
  light->SetEnabledState(0);
  light->SetEaseOutFlag(1);
  first->SetLightKeyframe(light);
  record.AppendKeyframeGroup(first);

  // This group holds just the two kinds the first one lacks, so the record covers all five kinds
  // as well as absent ones in both groups.
  auto* second = new CPyxoKeyframeGroup;
  second->SetSliderPosition(20);
  auto* rotation = new CPyxoRotationKeyframe;
  rotation->SetValues(90, 45, 30);
  rotation->SetBias(5);
  second->SetRotationKeyframe(rotation);
  auto* scale = new CPyxoScaleKeyframe;
  scale->SetValues(2, 2, 0.5);
  scale->SetContinuity(-5);
  second->SetScaleKeyframe(scale);
  record.AppendKeyframeGroup(second);
  return record;
}

// Compares through the getters and leaves out Version and ApplicationId, which depend on how the
// record came about. A failed ASSERT in here ends this function and not the calling test; the
// count checks use it so that no index past the shorter list is tried.
void ExpectSameRecord(const CPyxoData& a, const CPyxoData& b) {
  EXPECT_EQ(a.Enabled(), b.Enabled());
  EXPECT_EQ(a.ShowPivot(), b.ShowPivot());
  EXPECT_EQ(a.ReservedFlag1(), b.ReservedFlag1());
  EXPECT_EQ(a.LockedToPivot(), b.LockedToPivot());
  EXPECT_EQ(a.ReservedFlag2(), b.ReservedFlag2());
  EXPECT_EQ(a.ReservedFlag3(), b.ReservedFlag3());
  EXPECT_EQ(a.ShowPivotPath(), b.ShowPivotPath());
  EXPECT_EQ(a.ShowPivotPathPoints(), b.ShowPivotPathPoints());
  EXPECT_EQ(a.InheritedFromParent(), b.InheritedFromParent());
  EXPECT_EQ(a.ActsOnChildsPivot(), b.ActsOnChildsPivot());
  EXPECT_EQ(a.ControlsMotion(), b.ControlsMotion());
  EXPECT_EQ(a.ControlsRotation(), b.ControlsRotation());
  EXPECT_EQ(a.ControlsScaling(), b.ControlsScaling());
  EXPECT_EQ(a.ControlsLooping(), b.ControlsLooping());
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(a.ReservedInt(i), b.ReservedInt(i)) << i;
  EXPECT_EQ(a.LoopEnabled(), b.LoopEnabled());
  EXPECT_EQ(a.ScaleInWorldCoordinates(), b.ScaleInWorldCoordinates());
  EXPECT_EQ(a.RotateInWorldCoordinates(), b.RotateInWorldCoordinates());
  EXPECT_EQ(a.ParentId(), b.ParentId());
  EXPECT_EQ(a.RotationOrder(), b.RotationOrder());
  EXPECT_EQ(a.LoopStartTick(), b.LoopStartTick());
  EXPECT_EQ(a.LoopStopTick(), b.LoopStopTick());
  EXPECT_EQ(a.Loops(), b.Loops());
  EXPECT_EQ(a.ObjectTransform(), b.ObjectTransform());
  EXPECT_EQ(a.AnimationTransform(), b.AnimationTransform());
  EXPECT_EQ(a.ConstraintTransform(), b.ConstraintTransform());
  ASSERT_EQ(a.KeyframeGroupCount(), b.KeyframeGroupCount());
  for (int i = 0; i < a.KeyframeGroupCount(); ++i) {
    EXPECT_EQ(*a.KeyframeGroup(i), *b.KeyframeGroup(i)) << "group " << i;
    // Group equality ignores the slider position, so two groups at different ticks would pass the
    // line above.
    EXPECT_EQ(a.KeyframeGroup(i)->ReturnSliderPosition(),
              b.KeyframeGroup(i)->ReturnSliderPosition());
  }
  ASSERT_EQ(a.ConstraintRecordCount(), b.ConstraintRecordCount());
  for (int i = 0; i < a.ConstraintRecordCount(); ++i) {
    GUID ta{}, tb{};
    char ka = 0, kb = 0;
    ASSERT_TRUE(a.ConstraintRecord(i, ta, ka));
    ASSERT_TRUE(b.ConstraintRecord(i, tb, kb));
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(ka, kb);
  }
}

// ---------------------------------------------------------------------------
// Writing and reading back

TEST(CPyxoData, WriteThenReadGivesBackEveryField) {
  const CPyxoData record = FullRecord();
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(record.Write(out));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  CPyxoData back;
  ASSERT_TRUE(back.Read(in));
  EXPECT_TRUE(in.AtEnd()) << "the reader takes exactly what the writer wrote";
  // Write takes no version: it produces 18, although the reader also accepts 25.
  EXPECT_EQ(back.Version(), 18);
  ExpectSameRecord(record, back);
  // The keyframes' own fields, beyond what group equality already compared.
  const CPyxoKeyframeGroup* first = back.KeyframeGroup(0);
  ASSERT_NE(first->PositionKeyframe(), nullptr);
  char weight = 0;
  double parameter = 0;
  // Index 1 is the second record added by FullRecord; index 2 is one past the end and must answer
  // false.
  ASSERT_TRUE(first->PositionKeyframe()->ConstraintRecord(1, weight, parameter));
  EXPECT_EQ(weight, 40);
  EXPECT_EQ(parameter, 0.75);
  EXPECT_FALSE(first->PositionKeyframe()->ConstraintRecord(2, weight, parameter));
  EXPECT_EQ(first->GeneralKeyframe()->GetGlossColor(), Colour(7, 8, 9));
  EXPECT_FALSE(first->IsRotationKeyframe());
  EXPECT_TRUE(back.KeyframeGroup(1)->IsScaleKeyframe());
}

TEST(CPyxoData, TheWorldFlagsAreStoredNegated) {
  CPyxoData record;  // scale off, rotate on
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(record.Write(out));
  // Version, seven transforms, four ids, enabled; then the two flags.
  const std::size_t at = 4 + 7 * 128 + 4 * 16 + 1;
  // The offset is 4 + 896 + 64 + 1 = 965. The check on the size guards the two reads of the buffer
  // that follow.
  ASSERT_GT(out.Size(), at + 1);
  // Off is stored as 1 and on as 0, so a default record gives 1, 0 here; writing the flags plainly
  // would give 0, 1.
  EXPECT_EQ(out.Buffer()[at], 1) << "scale in world co-ordinates, negated";
  EXPECT_EQ(out.Buffer()[at + 1], 0) << "rotate in world co-ordinates, negated";
}

// ---------------------------------------------------------------------------
// Older versions, written field by field in the layout's order

struct VersionCase {
  // The flags say whether a part is in the stream of this row's version. The test uses them to
  // choose between the fixture's value and the default, so a wrong flag fails the row.
  int version;
  bool groups_and_flags;   // >= 6
  bool controls;           // >= 7
  bool looping;            // >= 11
  bool reserved_ints;      // >= 12
  bool general_and_light;  // >= 10
  bool shifted;            // < 13: bias and continuity lowered by 50
  bool ease;               // >= 14
  bool stored_records;     // >= 15: records from the stream, else derived
  char first_kind;         // of the first constraint record
  bool rotation_order;     // >= 17
  bool weighting;          // >= 18
};

// A kind byte is a digit character in some versions and a plain number in
// others: print which, so the two never look alike.
void PrintByte(char byte, std::ostream* os) {
  // 53 prints as '5' in quotes and 5 prints as 5. Without the cast the second would come out as a
  // control character.
  if (byte >= '0' && byte <= '9') {
    *os << '\'' << byte << '\'';
  } else {
    *os << static_cast<int>(byte);
  }
}

// Rows print as what they read, not as the bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << "version " << c.version << " reads:";
  const std::pair<bool, const char*> parts[] = {{c.groups_and_flags, "groups and flags"},
                                                {c.controls, "controls"},
                                                {c.looping, "looping"},
                                                {c.reserved_ints, "reserved ints"},
                                                {c.general_and_light, "general and light"},
                                                {c.ease, "ease"},
                                                {c.stored_records, "stored records"},
                                                {c.rotation_order, "rotation order"},
                                                {c.weighting, "weighting"}};
  // Starts as a single space and turns into a comma after the first part printed, so it also tells
  // below whether there was one. The row for version 5 gives "version 5 reads: no optional part;
  // bias shifted; first kind 0".
  const char* separator = " ";
  for (const auto& [read, what] : parts) {
    if (!read) continue;
    *os << separator << what;
    separator = ", ";
  }
  if (*separator == ' ') *os << " no optional part";
  *os << (c.shifted ? "; bias shifted" : "") << "; first kind ";
  PrintByte(c.first_kind, os);
}

class CPyxoDataVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CPyxoDataVersions, ReadsWhatTheVersionCarries) {
  const VersionCase& c = GetParam();
  const ObjectFields fields;
  const CPyxoData defaults;
  CPyxoData record;
  ASSERT_TRUE(ReadRecord(ObjectStream(c.version, fields), record));
  EXPECT_EQ(record.Version(), c.version);

  // Fields of version 6 and the world flags, which come out negated either way.
  EXPECT_EQ(record.Enabled(), c.groups_and_flags ? fields.enabled : defaults.Enabled());
  // A new record has scale off and rotate on. Below version 6 no flags are stored, yet the reader
  // still negates what it starts from, so the result is true and false and not the new record's
  // values.
  EXPECT_EQ(record.ScaleInWorldCoordinates(), c.groups_and_flags ? !fields.scale_stored : true);
  EXPECT_EQ(record.RotateInWorldCoordinates(), c.groups_and_flags ? !fields.rotate_stored : false);
  EXPECT_EQ(record.ObjectTransform(),
            c.groups_and_flags ? fields.object : defaults.ObjectTransform());
  EXPECT_EQ(record.ParentId(), c.groups_and_flags ? fields.parent : defaults.ParentId());
  EXPECT_EQ(record.ControlsMotion(), c.controls ? fields.motion : defaults.ControlsMotion());
  EXPECT_EQ(record.ControlsLooping(), c.looping ? fields.looping : defaults.ControlsLooping());
  // 6 is what stays when the version stores no reserved ints, as 99 below does for the loop stop
  // tick.
  EXPECT_EQ(record.ReservedInt(4), c.reserved_ints ? fields.reserved4 : 6);
  EXPECT_EQ(record.LoopStopTick(), c.groups_and_flags ? fields.loop_stop : 99u);
  EXPECT_EQ(record.RotationOrder(), c.rotation_order ? fields.rotation_order : 0);

  ASSERT_EQ(record.KeyframeGroupCount(), c.groups_and_flags ? 2 : 0);
  // The rest needs a group to look into; version 5 has none, so its row ends here.
  if (!c.groups_and_flags) return;
  const CPyxoKeyframeGroup* group = record.KeyframeGroup(1);
  EXPECT_EQ(group->ReturnSliderPosition(), 24);
  EXPECT_EQ(group->IsGeneralKeyframe() != 0, c.general_and_light);
  EXPECT_EQ(group->IsLightKeyframe() != 0, c.general_and_light);
  ASSERT_TRUE(group->IsRotationKeyframe() && group->IsScaleKeyframe());
  ASSERT_NE(group->PositionKeyframe(), nullptr);
  const CPyxoPositionKeyframe& position = *group->PositionKeyframe();
  // The same shift applies to position, scale, general and light keyframes: below version 13 a
  // stored 60 reads as 10.
  const int shift = c.shifted ? 50 : 0;
  EXPECT_EQ(position.GetBias(), fields.groups[1].position->bias - shift);
  EXPECT_EQ(position.GetContinuity(), fields.groups[1].position->continuity - shift);
  EXPECT_EQ(group->ScaleKeyframe()->GetBias(), fields.groups[1].scale->bias - shift);
  EXPECT_EQ(group->ScaleKeyframe()->GetX(), 2);
  EXPECT_EQ(position.GetEaseInFlag(), c.ease ? 1 : 0);
  EXPECT_EQ(group->RotationKeyframe()->GetEaseOutFlag(), c.ease ? 1 : 0);
  EXPECT_EQ(position.GetWeighting(), c.weighting ? fields.groups[1].position->weighting : 0);
  // Below version 10 there is no general or light keyframe to call these on.
  if (c.general_and_light) {
    EXPECT_EQ(group->GeneralKeyframe()->GetBias(), fields.groups[1].general->bias - shift);
    EXPECT_EQ(group->LightKeyframe()->GetContinuity(), fields.groups[1].light->continuity - shift);
    EXPECT_EQ(group->GeneralKeyframe()->GetObjectColor(), Colour(70, 80, 90));
    EXPECT_EQ(group->LightKeyframe()->GetEaseInFlag(), c.ease ? 1 : 0);
  }

  // Constraint records: read from the stream, or derived from the reserved ids.
  GUID target{};
  char kind = -1;
  // From version 15 on the records are read; before that exactly one is made up from the reserved
  // ids. Index 0 exists in both cases.
  ASSERT_TRUE(record.ConstraintRecord(0, target, kind));
  EXPECT_EQ(kind, c.first_kind);
  char weight = -1;
  double parameter = 0;
  ASSERT_TRUE(position.ConstraintRecord(0, weight, parameter));
  if (c.stored_records) {
    EXPECT_EQ(record.ConstraintRecordCount(), 2);
    EXPECT_EQ(target, TestId(8));
    EXPECT_EQ(record.ConstraintTransform(), fields.constraint);
    EXPECT_EQ(position.ConstraintRecords().size(), 2u);
    // The stream holds the character '7'. Version 15 turns it into the number 7; from version 16
    // on the byte stays as it is, 55.
    EXPECT_EQ(weight, c.version < 16 ? 7 : '7');
    EXPECT_EQ(parameter, 0.125);
  } else {
    EXPECT_EQ(record.ConstraintRecordCount(), 1);
    EXPECT_EQ(target, fields.u2) << "U2 wins over U4 and U3";
    EXPECT_EQ(record.ConstraintTransform(), XG_Xform()) << "U2 brings no transform";
    EXPECT_EQ(position.ConstraintRecords().size(), 1u);
    // A derived record gets the weight 100 and takes its parameter from the keyframe's older
    // single field.
    EXPECT_EQ(weight, 100);
    EXPECT_EQ(parameter, fields.groups[1].position->old_parameter);
  }
}

// The versions lie around the changes: 12 still has the shift, 14 still derives its records, 15
// reads them as digits, 16 as plain bytes, 17 adds the rotation order and 25 has all parts. In the
// row for 5 the kind is not looked at, as the test returns before it.
INSTANTIATE_TEST_SUITE_P(
    Versions, CPyxoDataVersions,
    ::testing::Values(
        //          v  g&f    ctl    loop   res    gen    shift  ease   recs   kind rot   wt
        VersionCase{5, false, false, false, false, false, true, false, false, 0, false, false},
        VersionCase{12, true, true, true, true, true, true, false, false, 5, false, false},
        VersionCase{14, true, true, true, true, true, false, true, false, 5, false, false},
        VersionCase{15, true, true, true, true, true, false, true, true, 5, false, false},
        VersionCase{16, true, true, true, true, true, false, true, true, '5', false, false},
        VersionCase{17, true, true, true, true, true, false, true, true, '5', true, false},
        VersionCase{25, true, true, true, true, true, false, true, true, '5', true, true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      // Test names may hold only letters, digits and underscores, and must be unique within the
      // suite.
      return "Version" + std::to_string(info.param.version);
    });

TEST(CPyxoData, RecordsBeforeVersion15DeriveTheirConstraintFromTheReservedIds) {
  const GUID nil{};
  struct Case {
    GUID u2, u3, u4;
    int count;
    GUID target;
    char kind;
    XG_Xform constraint;
  };
  // The rows show the order of choice: U2 first, then U4, then U3. The choice also sets the kind
  // (5, 2 or 6) and which transform comes along, if any.
  const Case cases[] = {
      {TestId(2), TestId(3), TestId(4), 1, TestId(2), 5, XG_Xform()},
      {nil, TestId(3), TestId(4), 1, TestId(4), 2, TestXform(4)},  // T4
      {nil, TestId(3), nil, 1, TestId(3), 6, TestXform(2)},        // T2
      {nil, nil, nil, -1, nil, 0, XG_Xform()},
  };
  for (const Case& c : cases) {
    ObjectFields fields;
    fields.u2 = c.u2;
    fields.u3 = c.u3;
    fields.u4 = c.u4;
    CPyxoData record;
    ASSERT_TRUE(ReadRecord(ObjectStream(14, fields), record));
    // Without any of the ids the count is -1, not 0, so code that uses the count has to allow for
    // a negative number.
    ASSERT_EQ(record.ConstraintRecordCount(), c.count);
    EXPECT_EQ(record.ConstraintTransform(), c.constraint);
    GUID target{};
    char kind = -1;
    // No index is valid then, so the getter must refuse 0 as well.
    if (c.count < 0) {
      EXPECT_FALSE(record.ConstraintRecord(0, target, kind));
      continue;
    }
    ASSERT_TRUE(record.ConstraintRecord(0, target, kind));
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(CPyxoData, DigitCharactersBeforeVersion16) {
  struct Case {
    int version;
    char stored;
    char kind;
  };
  // At version 15 a digit character is turned into its number; 'x' and the raw byte 5 are no
  // digits and become 0. At version 16 the byte is taken as it is, so '5' gives 53 and 5 gives 5.
  const Case cases[] = {{15, '5', 5}, {15, '0', 0},  {15, 'x', 0},
                        {15, 5, 0},   {16, '5', 53}, {16, 5, 5}};
  for (const Case& c : cases) {
    ObjectFields fields;
    // The same byte goes into the record's list and into a position keyframe's list, so one row
    // checks both conversions.
    fields.records = {{c.stored, TestId(8)}};
    fields.groups[1].position->records = {{c.stored, 0.5}};
    CPyxoData record;
    ASSERT_TRUE(ReadRecord(ObjectStream(c.version, fields), record));
    GUID target{};
    char kind = -1;
    ASSERT_TRUE(record.ConstraintRecord(0, target, kind));
    EXPECT_EQ(kind, c.kind) << c.version << " " << int{c.stored};
    char weight = -1;
    double parameter = 0;
    ASSERT_TRUE(
        record.KeyframeGroup(1)->PositionKeyframe()->ConstraintRecord(0, weight, parameter));
    EXPECT_EQ(weight, c.kind) << "weights are stored the same way";
  }
}

TEST(CPyxoData, TheOldTweeningShiftStopsAtTheBottomOfTheRange) {
  ObjectFields fields;
  fields.groups.resize(1);
  // Version 12 lowers both by 50. The lowest int plus 10 would pass the bottom, so it is held
  // there; the lowest plus 50 lands on it exactly, without being held.
  fields.groups[0].position->bias = std::numeric_limits<int>::min() + 10;
  fields.groups[0].position->continuity = std::numeric_limits<int>::min() + 50;
  CPyxoData record;
  ASSERT_TRUE(ReadRecord(ObjectStream(12, fields), record));
  const CPyxoPositionKeyframe* position = record.KeyframeGroup(0)->PositionKeyframe();
  EXPECT_EQ(position->GetBias(), std::numeric_limits<int>::min()) << "no wrap-around";
  EXPECT_EQ(position->GetContinuity(), std::numeric_limits<int>::min());
}

// The numbers lie at the edges of the refused ranges, 19 to 24 and from 26 up, with one far above.
TEST(CPyxoData, NewerVersionsOtherThan25AreRefusedAtOnce) {
  for (int version : {19, 24, 26, 1000}) {
    const std::vector<unsigned char> bytes = ObjectStream(version);
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    CPyxoData record;
    EXPECT_FALSE(record.Read(in)) << version;
    // Stopping right after the four version bytes matters because the layout of what follows is
    // not known for such a version.
    EXPECT_EQ(in.CurrentPosition(), 4u) << "nothing is read after the version";
    EXPECT_EQ(record.KeyframeGroupCount(), 0);
    EXPECT_TRUE(record.Enabled());
  }
}

// ---------------------------------------------------------------------------
// Records of the fuzz corpus. The known answers come from each file's bytes
// read against the format's layout by hand, not from this reader, so a
// misreading that the stream builder shares with the reader still shows.

// The ids the corpus records carry: 5eed00NN-1234-5678-0102-0304050607NN.
constexpr GUID CorpusId(unsigned char n) {
  return GUID{0x5EED0000u + n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, n}};
}

// What the record holds outside its groups.
struct RecordAnswers {
  // These are the values the record answers, after the stored world flags have been negated.
  bool scale_in_world;
  bool rotate_in_world;
  ULONG loop_stop;
  int controls_looping;
  int records;  // -1: none
  char first_kind;
  GUID first_target;
  // 1.0 in the rows where no transform came with the records; 8.5 is the one stored from version
  // 15 on.
  double constraint_00;  // the constraint transform's first entry
  char rotation_order;
};

// The groups, and the first group's position keyframe.
struct GroupAnswers {
  int groups;
  // Three at version 9, which has no general or light keyframe, and five from version 12 on.
  int kinds;  // keyframes in each group
  int bias;
  int continuity;
  int ease_in;
  int weighting;
  std::size_t keyframe_records;
  char first_weight;
  double first_parameter;
};

struct ObjectCorpusCase {
  const char* file;
  int version;
  RecordAnswers record;
  GroupAnswers group;
};

// The file names the row; its answers are in the table beside it.
void PrintTo(const ObjectCorpusCase& c, std::ostream* os) {
  *os << c.file << " (version " << c.version << ")";
}

class CPyxoDataCorpus : public ::testing::TestWithParam<ObjectCorpusCase> {};

TEST_P(CPyxoDataCorpus, ReadsTheKnownAnswers) {
  const ObjectCorpusCase& c = GetParam();
  const RecordAnswers& r = c.record;
  const GroupAnswers& g = c.group;
  const pyxo_testing::CorpusFile file = pyxo_testing::ReadCorpusFile(c.file);
  // A corpus file also says which reader it is meant for; one of another kind would otherwise fail
  // further down in a confusing way.
  ASSERT_EQ(file.reader, pyxo_testing::CorpusFile::kObjectRecord);
  XG_BinaryMemoryArchive in(file.stream.data(), file.stream.size());
  CPyxoData record;
  ASSERT_TRUE(record.Read(in));
  EXPECT_TRUE(in.AtEnd()) << "the record takes the whole file";
  EXPECT_EQ(record.Version(), c.version);
  EXPECT_EQ(record.ScaleInWorldCoordinates(), r.scale_in_world);
  EXPECT_EQ(record.RotateInWorldCoordinates(), r.rotate_in_world);
  EXPECT_EQ(record.LoopStopTick(), r.loop_stop);
  EXPECT_EQ(record.ControlsLooping(), r.controls_looping);
  EXPECT_EQ(record.RotationOrder(), r.rotation_order);
  EXPECT_EQ(record.ConstraintTransform()[0][0], r.constraint_00);

  ASSERT_EQ(record.ConstraintRecordCount(), r.records);
  // Skips the row for version 5, where the count is -1 and there is no first record.
  if (r.records > 0) {
    GUID target{};
    char kind = -1;
    ASSERT_TRUE(record.ConstraintRecord(0, target, kind));
    EXPECT_EQ(kind, r.first_kind);
    EXPECT_EQ(target, r.first_target);
  }

  ASSERT_EQ(record.KeyframeGroupCount(), g.groups);
  if (g.groups == 0) return;
  EXPECT_EQ(record.KeyframeGroup(0)->ReturnSliderPosition(), 12);
  EXPECT_EQ(record.KeyframeGroup(1)->ReturnSliderPosition(), 24);
  for (int i = 0; i < g.groups; ++i) {
    const CPyxoKeyframeGroup& group = *record.KeyframeGroup(i);
    // Rotation and scale answer a bool, hence the braces that make them ints; the sum counts the
    // kinds present.
    EXPECT_EQ(group.IsGeneralKeyframe() + group.IsPositionKeyframe() +
                  int{group.IsRotationKeyframe()} + int{group.IsScaleKeyframe()} +
                  group.IsLightKeyframe(),
              g.kinds)
        << "group " << i;
  }
  const CPyxoKeyframeGroup& group = *record.KeyframeGroup(0);
  ASSERT_NE(group.PositionKeyframe(), nullptr);
  const CPyxoPositionKeyframe& position = *group.PositionKeyframe();
  EXPECT_EQ(position.GetX(), 1.5);
  EXPECT_EQ(position.GetZ(), 3.5);
  EXPECT_EQ(position.GetBias(), g.bias);
  EXPECT_EQ(position.GetContinuity(), g.continuity);
  EXPECT_EQ(position.GetSmoothness(), 30);
  EXPECT_EQ(position.GetEaseInFlag(), g.ease_in);
  EXPECT_EQ(position.GetWeighting(), g.weighting);
  ASSERT_EQ(position.ConstraintRecords().size(), g.keyframe_records);
  char weight = -1;
  double parameter = 0;
  ASSERT_TRUE(position.ConstraintRecord(0, weight, parameter));
  EXPECT_EQ(weight, g.first_weight);
  EXPECT_EQ(parameter, g.first_parameter);
  ASSERT_NE(group.ScaleKeyframe(), nullptr);
  EXPECT_EQ(group.ScaleKeyframe()->GetY(), 3);
  // Skips the file of version 9, where these two keyframes do not exist.
  if (g.kinds == 5) {
    EXPECT_EQ(group.GeneralKeyframe()->GetObjectColor(), Colour(70, 80, 90));
    EXPECT_EQ(group.GeneralKeyframe()->GetTransparency(), 0.5);
    EXPECT_EQ(group.LightKeyframe()->GetLightColor(), Colour(200, 100, 50));
    EXPECT_EQ(group.LightKeyframe()->GetLightIntensity(), 0.8);
  }
}

// Below version 13 bias and continuity (60, 50 in every file) come out 50
// lower; below 15 the records are derived (U2 wins, kind 5, no transform) and
// the position keyframe has one (100, old parameter 0.25); at 15 the kind and
// weight bytes '5' and '7' are digits, from 16 on they are the values.
INSTANTIATE_TEST_SUITE_P(
    Files, CPyxoDataCorpus,
    ::testing::Values(
        // file, version,
        // {scale and rotate in world, loop stop, looping, records, first kind and target,
        //  constraint [0][0], rotation order},
        // {groups, kinds, bias, continuity, ease in, weighting, keyframe records, first
        //  weight and parameter}
        ObjectCorpusCase{"object-v5",
                         5,
                         {true, false, 99, 1, -1, 0, GUID{}, 1.0, 0},
                         {0, 0, 0, 0, 0, 0, 0, 0, 0.0}},
        ObjectCorpusCase{"object-v9",
                         9,
                         {false, true, 50, 1, 1, 5, CorpusId(2), 1.0, 0},
                         {2, 3, 10, 0, 0, 0, 1, 100, 0.25}},
        ObjectCorpusCase{"object-v12",
                         12,
                         {false, true, 50, 9, 1, 5, CorpusId(2), 1.0, 0},
                         {2, 5, 10, 0, 0, 0, 1, 100, 0.25}},
        ObjectCorpusCase{"object-v14",
                         14,
                         {false, true, 50, 9, 1, 5, CorpusId(2), 1.0, 0},
                         {2, 5, 60, 50, 1, 0, 1, 100, 0.25}},
        ObjectCorpusCase{"object-v15",
                         15,
                         {false, true, 50, 9, 2, 5, CorpusId(8), 8.5, 0},
                         {2, 5, 60, 50, 1, 0, 2, 7, 0.125}},
        ObjectCorpusCase{"object-v16",
                         16,
                         {false, true, 50, 9, 2, '5', CorpusId(8), 8.5, 0},
                         {2, 5, 60, 50, 1, 0, 2, '7', 0.125}},
        ObjectCorpusCase{"object-v17",
                         17,
                         {false, true, 50, 9, 2, '5', CorpusId(8), 8.5, 4},
                         {2, 5, 60, 50, 1, 0, 2, '7', 0.125}},
        ObjectCorpusCase{"object-v18",
                         18,
                         {false, true, 50, 9, 2, '5', CorpusId(8), 8.5, 4},
                         {2, 5, 60, 50, 1, 7, 2, '7', 0.125}},
        ObjectCorpusCase{"object-v25",
                         25,
                         {false, true, 50, 9, 2, '5', CorpusId(8), 8.5, 4},
                         {2, 5, 60, 50, 1, 7, 2, '7', 0.125}}),
    [](const ::testing::TestParamInfo<ObjectCorpusCase>& info) {
      // Dashes are not allowed in test names: object-v12 becomes objectv12.
      std::string name = info.param.file;
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name;
    });

// Here the host finds and makes the record by itself: ReadObject reads the point and hangs the
// record on it, so the class registration is tested along with Read.
TEST(CPyxoDataCorpus, TheHostReadsTheRecordOffAPointInTheObjectFile) {
  const pyxo_testing::CorpusFile file = pyxo_testing::ReadCorpusFile("object-userdata");
  ASSERT_EQ(file.reader, pyxo_testing::CorpusFile::kObjectWithUserData);
  XG_BinaryMemoryArchive in(file.stream.data(), file.stream.size());
  XG_Object* read = nullptr;
  ASSERT_TRUE(in.ReadObject(read));
  // ReadObject leaves the new object to the caller. The record found below belongs to the point,
  // so both pointers are good only while object lives.
  std::unique_ptr<XG_Object> object(read);
  EXPECT_TRUE(in.AtEnd());
  const XG_Point* point = XG_Point::Cast(object.get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Point(), XG_3dPoint(1, 2, 3));
  const auto* record = CPyxoData::Cast(point->GetUserData(CPyxoData::kUserDataId));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ApplicationId(), GUID{});
  EXPECT_EQ(record->Version(), 18);
  EXPECT_EQ(record->ParentId(), CorpusId(1));
  EXPECT_EQ(record->AnimationTransform()[0][0], 1.5);
  EXPECT_EQ(record->ObjectTransform()[3][3], 21.5);
  EXPECT_EQ(record->ControlsScaling(), 8);
  EXPECT_EQ(record->LoopStartTick(), 5u);
  EXPECT_EQ(record->Loops(), 3u);
  EXPECT_EQ(record->RotationOrder(), 4);
  ASSERT_EQ(record->KeyframeGroupCount(), 2);
  const CPyxoPositionKeyframe* position = record->KeyframeGroup(1)->PositionKeyframe();
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->GetReserved(), 21);
  EXPECT_EQ(position->GetWeighting(), 7);
  ASSERT_EQ(record->ConstraintRecordCount(), 2);
  GUID target{};
  char kind = -1;
  ASSERT_TRUE(record->ConstraintRecord(1, target, kind));
  // Version 18 keeps the byte as it is, so the kind is the character '2', which is 50 and not 2.
  EXPECT_EQ(kind, '2');
  EXPECT_EQ(target, CorpusId(9));
}

// ---------------------------------------------------------------------------
// Damaged streams

TEST(CPyxoData, TruncatedStreamsFailAndKeepTheDefaultsOfWhatWasNotRead) {
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(FullRecord().Write(out));
  const std::size_t size = out.Size();
  // Version, seven transforms, then the ids; the groups start after the count.
  const std::size_t ids = 4 + 7 * 128;
  // ids comes to 900 and groups to 1019: seven flags of one byte, eleven ints and the group count
  // follow the 64 bytes of ids.
  const std::size_t groups = ids + 4 * 16 + 7 + 11 * 4 + 4;
  struct Cut {
    std::size_t length;
    bool animation_read;
    bool parent_read;
    int groups;
    bool constraint_read;
  };
  // 0 and 3 end within the version, 104 within the first transform, 908 halfway through the first
  // id and 1004 within the eleven ints. The next falls in the first group, and the last two behind
  // the groups, before and after the constraint transform is complete.
  const Cut cuts[] = {
      {0, false, false, 0, false},
      {3, false, false, 0, false},
      {4 + 100, false, false, 0, false},
      {ids + 8, true, false, 0, false},
      {ids + 64 + 40, true, true, 0, false},
      // Inside the first group's keyframes: the keyframe fails its group, which
      // is kept as far as it was read and ends the groups.
      {groups + 100, true, true, 1, false},
      {size - 200, true, true, 2, false},
      {size - 1, true, true, 2, true},
  };
  const CPyxoData defaults;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.length);
    // Inside a chunk with more data after it: the read must stay in its bounds.
    XG_BinaryMemoryArchive framed;
    // The cut record sits in a chunk of its own with an int behind it. Without a bound at the
    // chunk's end, a short read would go on into that int and take its bytes for fields.
    ASSERT_TRUE(framed.BeginWriteChunk(0x70000001u, 1, 0));
    ASSERT_TRUE(framed.WriteBytes(cut.length, out.Buffer()));
    ASSERT_TRUE(framed.EndWriteChunk());
    ASSERT_TRUE(framed.WriteInt(0x12345678));
    XG_BinaryMemoryArchive in(framed.Buffer(), framed.Size());
    int major = 0, minor = 0;
    ASSERT_TRUE(in.BeginReadChunk(0x70000001u, major, minor));
    CPyxoData record;
    EXPECT_FALSE(record.Read(in));
    // Ending the chunk has to work after a failed read too, and must put the archive exactly at
    // the int.
    ASSERT_TRUE(in.EndReadChunk());
    int sentinel = 0;
    ASSERT_TRUE(in.ReadInt(sentinel));
    EXPECT_EQ(sentinel, 0x12345678);

    EXPECT_EQ(record.AnimationTransform(),
              cut.animation_read ? TestXform(2) : defaults.AnimationTransform())
        << "a field cut in half keeps its default";
    EXPECT_EQ(record.ParentId(), cut.parent_read ? TestId(1) : defaults.ParentId());
    EXPECT_EQ(record.KeyframeGroupCount(), cut.groups);
    EXPECT_EQ(record.ConstraintTransform(),
              cut.constraint_read ? TestXform(3) : defaults.ConstraintTransform());
    // FullRecord sets 3, but even the cut of a single byte loses it, because the rotation order
    // ends the record.
    EXPECT_EQ(record.RotationOrder(), 0);
  }
}

TEST(CPyxoData, DamagedCountsFailWithoutMakingRecords) {
  // The group count sits after version, transforms, ids, seven flags and eleven ints.
  const std::size_t group_count_at = 4 + 7 * 128 + 4 * 16 + 7 + 11 * 4;
  struct Case {
    const char* what;
    int version;
    std::size_t at;  // 0: the group count
    int count;
    bool read;
    int groups;
  };
  ObjectFields fields;
  fields.groups.clear();
  std::vector<unsigned char> bytes = ObjectStream(18, fields);
  // Damage the group count of a record without groups.
  const Case cases[] = {
      {"huge", 18, group_count_at, 0x7FFFFFFF, false, 0},
      {"more than the bytes left", 18, group_count_at, 1000, false, 0},
      {"negative means none", 18, group_count_at, -5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> damaged = bytes;
    // Overwrites the stored 0 in place; the rest of the stream stays whole, so the count alone
    // decides the outcome. 0x7FFFFFFF and 1000 ask for more groups than the bytes left can hold,
    // while -5 is taken as none and reading goes on.
    std::memcpy(damaged.data() + c.at, &c.count, 4);
    CPyxoData record;
    EXPECT_EQ(ReadRecord(damaged, record), c.read);
    EXPECT_EQ(record.KeyframeGroupCount(), c.groups);
    if (c.read) {
      EXPECT_EQ(record.RotationOrder(), fields.rotation_order) << "read on after it";
    }
  }

  // 0x7fffffff groups with only 20 bytes behind the count.
  std::vector<unsigned char> tiny = bytes;
  // Cuts the stream right before the count, at 1015, and puts the huge one and 20 zero bytes in
  // its place. The reader has to weigh the count against what is left before it makes any group.
  tiny.resize(group_count_at);
  const int huge = 0x7FFFFFFF;
  tiny.insert(tiny.end(), reinterpret_cast<const unsigned char*>(&huge),
              reinterpret_cast<const unsigned char*>(&huge) + 4);
  tiny.insert(tiny.end(), 20, 0);
  CPyxoData record;
  EXPECT_FALSE(ReadRecord(tiny, record));
  EXPECT_EQ(record.KeyframeGroupCount(), 0);
}

TEST(CPyxoData, AKeyframeThatFailsFailsItsGroupAndTheRecord) {
  ObjectFields fields;
  fields.groups.resize(2);
  // With general and light gone, the position keyframe comes first in the group, so its place can
  // be worked out below.
  fields.groups[0].general.reset();
  fields.groups[0].light.reset();
  fields.groups[0].position->records.assign(3, {5, 0.5});
  std::vector<unsigned char> bytes = ObjectStream(18, fields);
  // The position keyframe's record count follows slider, five flags and ten fields.
  const std::size_t at = 4 + 7 * 128 + 4 * 16 + 7 + 11 * 4 + 4 + 8 + 5 + 4 * 8 + 6 * 4;
  int stored = 0;
  std::memcpy(&stored, bytes.data() + at, 4);
  // The sum is 1088: the groups start at 1019, then come 13 bytes of slider and flags, four
  // doubles and six ints. Finding the 3 there proves the offset before the damage is done, so a
  // change of layout is reported as such.
  ASSERT_EQ(stored, 3) << "the layout above is off";
  const int huge = 0x40000000;
  // 0x40000000 is positive as an int but far more records than the bytes behind it can hold, so it
  // must be caught by size and not by sign.
  std::memcpy(bytes.data() + at, &huge, 4);

  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  CPyxoData record;
  EXPECT_FALSE(record.Read(in));
  EXPECT_EQ(in.CurrentPosition(), at + 4) << "nothing is read after the failed count";
  // The failing group is still appended, so a caller that ignores the result of Read sees one
  // incomplete group.
  ASSERT_EQ(record.KeyframeGroupCount(), 1) << "the second group is not read";
  const CPyxoKeyframeGroup& group = *record.KeyframeGroup(0);
  ASSERT_NE(group.PositionKeyframe(), nullptr) << "kept as far as it was read";
  EXPECT_EQ(group.PositionKeyframe()->GetX(), fields.groups[0].position->x);
  EXPECT_TRUE(group.PositionKeyframe()->ConstraintRecords().empty());
  EXPECT_FALSE(group.IsRotationKeyframe()) << "the keyframes after it are not read";
  EXPECT_FALSE(group.IsScaleKeyframe());
  EXPECT_FALSE(record.ShowPivotPath()) << "the record's later fields keep their defaults";

  // The group alone answers the same.
  const std::size_t group_at = at - (8 + 5 + 4 * 8 + 6 * 4);
  XG_BinaryMemoryArchive group_in(bytes.data() + group_at, bytes.size() - group_at);
  CPyxoKeyframeGroup alone;
  // Read answers 0 for failure and 1 for success, and what it read before failing stays in the
  // group.
  EXPECT_EQ(alone.Read(group_in, 18), 0);
  EXPECT_TRUE(alone.IsPositionKeyframe());
  EXPECT_FALSE(alone.IsRotationKeyframe());
}

// The bytes of a version-18 record up to and including its group count.
std::vector<unsigned char> RecordUpToGroupCount(int group_count) {
  ObjectFields fields;
  fields.groups.clear();
  std::vector<unsigned char> bytes = ObjectStream(18, fields);
  const std::size_t group_count_at = 4 + 7 * 128 + 4 * 16 + 7 + 11 * 4;
  // Callers put their own bytes behind the count, so the fields that would follow it are cut away.
  // The result is 1019 bytes long.
  bytes.resize(group_count_at);
  const auto* count = reinterpret_cast<const unsigned char*>(&group_count);
  bytes.insert(bytes.end(), count, count + 4);
  return bytes;
}

TEST(CPyxoData, GroupsAndKeyframesOfARecordAreBoundedByALimit) {
  const int most = CPyxoData::kMaxGroupsAndKeyframes;
  // Enough bytes behind each count for that many groups of 8 bytes, so that
  // only the limit can refuse it.
  const std::size_t padding = (static_cast<std::size_t>(most) + 1) * 8;

  // More groups than the limit: refused at the count, before any group.
  std::vector<unsigned char> over = RecordUpToGroupCount(most + 1);
  const std::size_t groups_at = over.size();
  over.resize(over.size() + padding, 0);
  XG_BinaryMemoryArchive over_in(over.data(), over.size());
  CPyxoData refused;
  EXPECT_FALSE(refused.Read(over_in));
  EXPECT_EQ(over_in.CurrentPosition(), groups_at);
  EXPECT_EQ(refused.KeyframeGroupCount(), 0);

  // As many groups as the limit leaves no keyframe: the first group that
  // announces one fails before making it, and so the record.
  std::vector<unsigned char> full = RecordUpToGroupCount(most);
  GroupFields position_only;
  position_only.general.reset();
  position_only.rotation.reset();
  position_only.scale.reset();
  position_only.light.reset();
  PyxoStreamBuilder group(18);
  pyxo_testing::WriteGroup(group, position_only);
  const std::vector<unsigned char> group_bytes = group.Bytes();
  full.insert(full.end(), group_bytes.begin(), group_bytes.end());
  full.resize(full.size() + padding, 0);
  XG_BinaryMemoryArchive full_in(full.data(), full.size());
  CPyxoData record;
  EXPECT_FALSE(record.Read(full_in));
  // 1019 + 13 = 1032: the flags must be read to learn of the keyframe, and the limit is checked
  // before its fields.
  EXPECT_EQ(full_in.CurrentPosition(), groups_at + 8 + 5) << "slider and flags only";
  ASSERT_EQ(record.KeyframeGroupCount(), 1);
  EXPECT_EQ(record.KeyframeGroup(0)->ReturnSliderPosition(), position_only.slider);
  EXPECT_EQ(record.KeyframeGroup(0)->PositionKeyframe(), nullptr) << "never made";
}

TEST(CPyxoKeyframeGroup, KeyframesAreTakenFromWhatIsLeft) {
  PyxoStreamBuilder out(18);
  pyxo_testing::WriteGroup(out, GroupFields{});  // all five kinds
  const std::vector<unsigned char> bytes = out.Bytes();
  struct Case {
    int left;
    int read;
    int left_after;
  };
  // The five keyframes are taken together or not at all: with 4 left nothing is made and 4 remain,
  // with 5 none remain, with 7 two remain.
  for (const Case& c : {Case{4, 0, 4}, Case{5, 1, 0}, Case{7, 1, 2}}) {
    SCOPED_TRACE(c.left);
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    CPyxoKeyframeGroup group;
    int left = c.left;
    // Read lowers left in place, so groups read one after another can share one allowance.
    EXPECT_EQ(group.Read(in, 18, left), c.read);
    EXPECT_EQ(left, c.left_after);
    EXPECT_EQ(group.IsGeneralKeyframe(), c.read);
    EXPECT_EQ(group.IsLightKeyframe(), c.read);
    // When the allowance is too small the keyframes' bytes stay unread.
    EXPECT_EQ(in.AtEnd(), c.read == 1);
  }
}

// ---------------------------------------------------------------------------
// Groups and the host's class registration

TEST(CPyxoKeyframeGroup, CopiesAreDeepAndEqualityIgnoresTheSlider) {
  CPyxoKeyframeGroup group;
  group.SetSliderPosition(5);
  group.SetPositionKeyframe(new CPyxoPositionKeyframe);
  // The setter must notice that it already holds this pointer; deleting the old keyframe first
  // would leave a dangling one.
  group.SetPositionKeyframe(group.PositionKeyframe());  // taking it back keeps it
  ASSERT_NE(group.PositionKeyframe(), nullptr);

  CPyxoKeyframeGroup copy(group);
  EXPECT_NE(copy.PositionKeyframe(), group.PositionKeyframe());
  copy.SetSliderPosition(6);
  EXPECT_TRUE(copy == group);
  copy.PositionKeyframe()->SetBias(7);
  EXPECT_TRUE(copy != group);

  CPyxoKeyframeGroup assigned;
  // Gives the target a kind that the source lacks, so an assignment that only copied the kinds
  // present would leave it behind.
  assigned.SetScaleKeyframe(new CPyxoScaleKeyframe);
  assigned = group;
  EXPECT_FALSE(assigned.IsScaleKeyframe()) << "the assignment releases what the group held";
  EXPECT_TRUE(assigned == group);
  // The slider is copied by the assignment even though equality passes over it, so it needs a
  // check of its own.
  EXPECT_EQ(assigned.ReturnSliderPosition(), 5);

  CPyxoKeyframeGroup other;
  other.SetScaleKeyframe(new CPyxoScaleKeyframe);
  EXPECT_TRUE(other != CPyxoKeyframeGroup()) << "one has a kind the other lacks";
  CPyxoGeneralObjectKeyframe nan_gloss;
  // A keyframe with such a value is unequal even to itself, so a copy of it would count as
  // changed.
  nan_gloss.SetGloss(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(nan_gloss != nan_gloss) << "doubles compare exactly; NaN equals nothing";
}

TEST(CPyxoData, IsRegisteredWithTheHostAndNeverSaved) {
  // The host knows the class by this name and by its id. The id is written into files with the
  // user data, so changing it would cut off records already saved.
  const XG_ClassId* id = XG_ClassId::ClassId("CPyxoData");
  ASSERT_NE(id, nullptr);
  EXPECT_STREQ(id->BaseClassName(), "XG_UserData");
  GUID class_uuid{};
  // RPC_WSTR points to non-const unsigned short, which a wide literal does not, hence the two
  // casts.
  ASSERT_EQ(UuidFromString(reinterpret_cast<RPC_WSTR>(
                               const_cast<wchar_t*>(L"53114529-1CD7-4872-818E-311CB19101FA")),
                           &class_uuid),
            RPC_S_OK);
  EXPECT_EQ(id->Uuid(), class_uuid);

  // Create gives an object the caller owns. It must be a usable record with the defaults in place,
  // since the host fills it from a file afterwards.
  std::unique_ptr<XG_Object> made(id->Create());
  CPyxoData* record = CPyxoData::Cast(made.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->UserDataId(), CPyxoData::kUserDataId);
  EXPECT_EQ(record->CopyCount(), 1);
  EXPECT_EQ(record->LoopStopTick(), 99u);
  // Answering false keeps the record out of what the host saves, which the end of this test
  // checks. Reading it from files still works.
  EXPECT_FALSE(record->Archive());
  XG_wString description;
  EXPECT_TRUE(record->GetDescription(description));
  EXPECT_EQ(description, XG_wString(L"MarloData"));

  const CPyxoData full = FullRecord();
  // Copying through the class id works on base pointers, so the source's type has to be checked:
  // the record is taken and the point refused.
  EXPECT_TRUE(id->Copy(&full, record));
  ExpectSameRecord(full, *record);
  XG_Point not_a_record;
  EXPECT_FALSE(id->Copy(&not_a_record, record));

  std::unique_ptr<CPyxoData> duplicate(full.Duplicate());
  ASSERT_NE(duplicate, nullptr);
  ExpectSameRecord(full, *duplicate);
  EXPECT_NE(duplicate->KeyframeGroup(0), full.KeyframeGroup(0)) << "groups are deep copies";

  // Saved with its owner, it is left out.
  XG_Point point(XG_3dPoint(1, 2, 3));
  ASSERT_TRUE(point.AttachUserData(new CPyxoData));
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(out.WriteObject(point));
  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_Object* read = nullptr;
  ASSERT_TRUE(in.ReadObject(read));
  std::unique_ptr<XG_Object> back(read);
  EXPECT_EQ(back->GetUserData(CPyxoData::kUserDataId), nullptr);
}

TEST(CPyxoData, TheHostReadsItAsUserDataOfAnObjectsGeometry) {
  // An older model's geometry: the toolkit's object form with the record in
  // a user-data chunk, as the older releases saved it.
  const CPyxoData full = FullRecord();
  const XG_Point point(XG_3dPoint(1, 2, 3));
  const GUID application = TestId(50);
  XG_BinaryMemoryArchive out;
  // WriteObject would leave the record out because Archive answers false, so the chunks are put
  // together by hand. The object chunk holds the geometry in a chunk of its own and then the user
  // data, which has its fields first and the record in an inner chunk.
  ASSERT_TRUE(out.BeginWriteChunk(XG_CHUNK_OBJECT, 1, 0));
  ASSERT_TRUE(out.WriteUuid(point.ClassId()->Uuid()));
  ASSERT_TRUE(out.BeginWriteChunk(XG_CHUNK_OBJECT_DATA, 1, 0));
  ASSERT_TRUE(point.Write(out));
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.WriteInt(1));
  ASSERT_TRUE(out.BeginWriteChunk(XG_CHUNK_USERDATA, 1, 0));
  // The class id tells the host which class to make, and the id after it is the one GetUserData
  // looks for on the object.
  ASSERT_TRUE(out.WriteUuid(CPyxoData::m_class_id.Uuid()));
  ASSERT_TRUE(out.WriteUuid(CPyxoData::kUserDataId));
  ASSERT_TRUE(out.WriteUuid(application));
  ASSERT_TRUE(out.WriteInt(1));
  ASSERT_TRUE(out.WriteXform(XG_Xform()));
  ASSERT_TRUE(out.BeginWriteChunk(XG_CHUNK_USERDATA_DATA, 1, 0));
  ASSERT_TRUE(full.Write(out));
  // These close the chunks from the inside out: the record's data, the user data, the object.
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.EndWriteChunk());
  ASSERT_TRUE(out.EndWriteChunk());

  XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
  XG_Object* read = nullptr;
  ASSERT_TRUE(in.ReadObject(read));
  std::unique_ptr<XG_Object> back(read);
  ASSERT_NE(XG_Point::Cast(back.get()), nullptr);
  const auto* record = CPyxoData::Cast(back->GetUserData(CPyxoData::kUserDataId));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ApplicationId(), application);
  ExpectSameRecord(full, *record);
}

TEST(CPyxoData, GroupEnumerationRestartsAtZero) {
  // Not const, because the enumeration position is kept in the record and moves with the calls.
  CPyxoData record = FullRecord();
  EXPECT_EQ(record.NextKeyframeGroup(), record.KeyframeGroup(0));
  EXPECT_EQ(record.NextKeyframeGroup(), record.KeyframeGroup(1));
  // Past the last group the answer stays null; the enumeration does not start over by itself.
  EXPECT_EQ(record.NextKeyframeGroup(), nullptr);
  EXPECT_EQ(record.NextKeyframeGroup(), nullptr);
  record.SetGroupEnumerationPosition(0);
  EXPECT_EQ(record.NextKeyframeGroup(), record.KeyframeGroup(0));
  // A new record answers -1, the same as one read from an old version whose reserved ids are all
  // empty.
  EXPECT_EQ(CPyxoData().ConstraintRecordCount(), -1);
}

}  // namespace
