// The converter of the older keyframe engine's data: object records on
// geometry become the objects' animation, the document block the document's
// settings. The records and blocks are made by the older-data tests' writer
// and read back as the host and the chunk reader read them.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <COrvexObject.h>
#include <COrvexPhantomObject.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_Material.h>
#include <XG_SimpleArray.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "PyxoStreamFixture.h"
#include "QvRcmInternalPropertyIds.h"
#include "base/CMarloCoreContext.h"
#include "keyframes/CPyxoData.h"
#include "keyframes/CPyxoDocumentData.h"
#include "model/MarloLegacyConverter.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloObjectProperties.h"
#include "model/MarloPreviewState.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using pyxo_testing::DocumentFields;
using pyxo_testing::GroupFields;
using pyxo_testing::ObjectFields;
using pyxo_testing::PositionFields;
using pyxo_testing::PyxoStreamBuilder;
using pyxo_testing::TestId;
namespace PropertyIds = Marlo2SDK::MarloPropertyIds;

// The layout every test writes: the last one the older object records had.
constexpr int kRecordVersion = 18;
// Passed to the writer and to ReadLegacyDocumentData alike, so both follow the same layout. The
// read of an object record takes no version argument.
constexpr int kBlockVersion = 25;

// A transform the older engine could store: affine, every entry of the
// upper rows its own.
XG_Xform Affine(double seed) {
  // Only the last row is overwritten, with 0, 0, 0, 1; the upper rows stay as TestXform fills them
  // from the seed.
  XG_Xform xform = pyxo_testing::TestXform(seed);
  xform[3][0] = xform[3][1] = xform[3][2] = 0.0;
  xform[3][3] = 1.0;
  return xform;
}

// A record with no groups and no constraint records; tests add what they
// look at.
ObjectFields PlainFields() {
  // The object and animation transforms get different seeds, 6 and 1, so a converter that swapped
  // them would be noticed. The identity constraint together with empty records is the case in
  // which no constraint transform is kept.
  ObjectFields fields;
  fields.groups.clear();
  fields.records.clear();
  fields.constraint = XG_Xform::IdentityTransformation;
  fields.object = Affine(6);
  fields.animation = Affine(1);
  return fields;
}

// Drops the other kinds of the group, so the keyframe made from it comes from the position alone.
// The caller tells groups apart by x. It relies on a default GroupFields having a position.
GroupFields PositionOnlyGroup(double slider, double x) {
  GroupFields group;
  group.slider = slider;
  group.general.reset();
  group.rotation.reset();
  group.scale.reset();
  group.light.reset();
  group.position->x = x;
  group.position->records.clear();
  return group;
}

// The record as the host reads it off an older model's geometry.
CPyxoData* RecordOf(const ObjectFields& fields) {
  // The record goes through the stream instead of being filled in directly, so the tests also
  // cover what reading makes of the fields. The bytes stay in a named local, which keeps the
  // pointer given to the archive valid for the whole read.
  PyxoStreamBuilder out(kRecordVersion);
  pyxo_testing::WriteObjectRecord(out, fields);
  const std::vector<unsigned char> bytes = out.Bytes();
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  auto record = std::make_unique<CPyxoData>();
  EXPECT_TRUE(record->Read(in));
  // The caller takes ownership. The tests pass the result straight to AttachUserData, and each
  // carrier gets a record of its own.
  return record.release();
}

// The block as the chunk reader reads it.
CPyxoDocumentData* BlockOf(const DocumentFields& fields) {
  PyxoStreamBuilder out(kBlockVersion);
  pyxo_testing::WriteDocumentBlock(out, fields);
  const std::vector<unsigned char> bytes = out.Bytes();
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  // The reader sets this pointer through its first argument. The caller gets the raw block and
  // hands it on to Convert, after which it must not be used.
  CPyxoDocumentData* block = nullptr;
  EXPECT_TRUE(ReadLegacyDocumentData(block, in, kBlockVersion));
  return block;
}

// The converter takes the holder by reference and clears it, which the last check relies on. Only
// this local copy becomes null: a caller's own pointer still has the old address, so anything
// needed from the block has to be read before the call. Objects can be converted without a block,
// hence the default.
void Convert(int flags, CPyxoDocumentData* block = nullptr) {
  CPyxoDocumentData* holder = block;
  EXPECT_TRUE(ConvertLegacyAnimationData(holder, flags));
  EXPECT_EQ(nullptr, holder);
}

// The keyframes' ticks in order.
std::vector<int> Ticks(CMarloSmartObject& object) {
  // The result is copied into a vector so that a test can compare all ticks with one expected
  // list. An object without keyframes gives an empty vector.
  XG_SimpleArray<int> ticks;
  object.Keyframes()->KeyframeTicks(GUID(), ticks, true);
  return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
}

// The constraint record of the type; null when the object has none.
Marlo2SDK::IMarloConstraint* ConstraintOfType(CMarloSmartObject& object, const GUID& type) {
  Marlo2SDK::IMarloObjectConstraints* constraints = object.ObjectConstraints();
  // The enumerator's position is kept in the constraints object, and the return inside the loop
  // leaves it part of the way through. Each walk therefore starts with a reset.
  constraints->ResetConstraintEnumerator();
  while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
    // The first record of the type wins; a second one of the same type would not be seen.
    if (constraint->Type() == type) return constraint;
  }
  return nullptr;
}

class LegacyConverterTest : public ::testing::Test {
 protected:
  // The reset runs before and after each test, because the document data is reached through a
  // global context and would otherwise carry settings from one test into the next.
  void SetUp() override { ResetDocumentData(); }
  void TearDown() override { ResetDocumentData(); }
  // Writes default data over the existing object rather than replacing the pointer, and ends
  // previews as well. It is static and takes no arguments, and the test of the flags also calls it
  // between its cases.
  static void ResetDocumentData() {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    EndAllPreviews();
  }

  // A box whose geometry carries the record.
  GUID BoxWithRecord(const ObjectFields& fields, double x = 0.0) const {
    // Boxes are 2 wide from x, so tests with several of them pass steps of 10 to keep them apart.
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2));
    // The object in the document is const, so the record is attached to a duplicate, which then
    // replaces the box.
    COrvexObject* copy = box->DuplicateWithAllUserData();
    // The record hangs on the geometry and not on the attributes; CarriesRecord looks in the same
    // place.
    EXPECT_TRUE(copy->ModifiableGeometry()->AttachUserData(RecordOf(fields)));
    EXPECT_TRUE(host.Doc().ReplaceObject(box, copy));
    // Tests go on by id, since the replacement is found under the id of the box it replaced.
    return box->ModelObjectId();
  }

  // A light whose record in the light table carries the older record.
  GUID LightWithRecord(const ObjectFields& fields) const {
    COrvexLightTable& table = host.Doc().LightTable();
    const int index = host.AddLight(XG_3dPoint(1, 2, 3));
    // The table's light is copied, given all the user data of the original and then the older
    // record, so ModifyLight puts back a light that has both.
    XG_Light light = table[index].Light();
    light.CopyUserData(table[index].Light(), XG_Object::UserDataCopy::All);
    EXPECT_TRUE(light.AttachUserData(RecordOf(fields)));
    EXPECT_TRUE(table.ModifyLight(light, index, true, true));
    return table[index].ModelObjectId();
  }

  // False means either that the object is not found or that it has no record, so a false result
  // alone does not show that the object exists. A deleted object is still found, which the test of
  // hidden, locked and deleted objects depends on.
  bool CarriesRecord(const GUID& id) const {
    const COrvexObject* object = host.Doc().LookupObject(id);
    return object != nullptr && object->Geometry() != nullptr &&
           object->Geometry()->GetUserData(CPyxoData::kUserDataId) != nullptr;
  }

  orvex::testing::OrvexHostFixture host;
};

// ---------------------------------------------------------------------------
// Objects

TEST_F(LegacyConverterTest, ObjectSettingsComeFromTheRecord) {
  // The values are chosen to differ from one another or from their neighbours, so that a setting
  // read from the wrong field shows up.
  ObjectFields fields = PlainFields();
  fields.enabled = false;
  // No object in this test is given that id. The parent is expected to be carried over as the
  // record holds it, without a check that it exists.
  fields.parent = TestId(1);
  fields.rotation_order = 4;
  fields.loop_enabled = 3;
  fields.loop_start = 5;
  // Ticks beyond int stay at its end rather than wrap to a negative tick.
  fields.loop_stop = 0xFFFFFFF0u;
  fields.loops = 3;
  fields.show_pivot = false;
  fields.locked_to_pivot = false;
  fields.show_path = true;
  fields.show_path_points = true;
  fields.inherited = 0;
  // The flags are numbers in the record: 0 becomes false and other values true, so 5 here, 7 for
  // rotation and 9 for looping all switch their setting on, as does 3 for the loop.
  fields.acts_on_child = 5;
  fields.motion = 0;
  fields.rotation = 7;
  fields.scaling = 0;
  fields.looping = 9;
  fields.scale_stored = false;  // stored negated: scale in world co-ordinates
  fields.rotate_stored = true;  // stored negated: rotate in object co-ordinates
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  // The object counts as animated although the record has no groups; the settings alone are
  // enough.
  ASSERT_TRUE(box.IsAnimated());
  const Marlo2SDK::IMarloObjectProperties& settings = *box.ObjectProperties();
  EXPECT_FALSE(settings.Enabled());
  EXPECT_EQ(TestId(1), settings.ParentUuid());
  EXPECT_EQ(Affine(6), settings.ObjectXform());
  EXPECT_EQ(Affine(1), settings.AnimationXform());
  EXPECT_EQ(4, settings.RotationOrder());
  EXPECT_TRUE(settings.LoopEnabled());
  EXPECT_EQ(5, settings.LoopStartTick());
  // 0xFFFFFFF0 is 4294967280, above the largest int of 2147483647. Reinterpreted as a signed
  // number it would be -16, which would put the stop before the start at 5.
  EXPECT_EQ(INT_MAX, settings.LoopStopTick());
  EXPECT_EQ(3, settings.Loops());
  EXPECT_FALSE(settings.ShowPivot());
  EXPECT_FALSE(settings.LockedToPivot());
  EXPECT_TRUE(settings.ShowPivotPath());
  EXPECT_TRUE(settings.ShowPivotPathPoints());
  EXPECT_FALSE(settings.InheritedFromParent());
  EXPECT_TRUE(settings.ActsOnChildsPivot());
  EXPECT_FALSE(settings.ControlsMotion());
  EXPECT_TRUE(settings.ControlsRotation());
  EXPECT_FALSE(settings.ControlsScaling());
  EXPECT_TRUE(settings.ControlsLooping());
  EXPECT_TRUE(settings.ScaleInWcs());
  EXPECT_FALSE(settings.RotateInWcs());
  // Empty lists in the record give no constraints and no keyframes, rather than placeholder ones.
  EXPECT_EQ(0, box.ObjectConstraints()->ConstraintCount());
  EXPECT_EQ(0, box.Keyframes()->KeyframeCount(GUID()));
}

// Older data is a file: parents that name each other are converted as they
// stand, and the walks over parents cut the loop.
TEST_F(LegacyConverterTest, ParentLinksThatLoopAreKeptAsTheRecordsHoldThem) {
  // Both boxes have to exist before either record can be written, because each record names the
  // other's id. That is why BoxWithRecord is not used here.
  const GUID a = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 2, 2))->ModelObjectId();
  const GUID b = host.AddBox(XG_3dPoint(5, 0, 0), XG_3dPoint(7, 2, 2))->ModelObjectId();
  // The pairs are object and parent: a gets b as its parent, and b gets a.
  for (const auto& [id, parent] : {std::pair{a, b}, std::pair{b, a}}) {
    ObjectFields fields = PlainFields();
    fields.parent = parent;
    const COrvexObject* box = host.Doc().LookupObject(id);
    COrvexObject* copy = box->DuplicateWithAllUserData();
    ASSERT_TRUE(copy->ModifiableGeometry()->AttachUserData(RecordOf(fields)));
    ASSERT_TRUE(host.Doc().ReplaceObject(box, copy));
  }

  // The call also has to come back: a walk from a to b to a that did not stop at a repeated object
  // would never end.
  Convert(kConvertLegacyObjects);

  EXPECT_EQ(b, CMarloSmartObject(a).ObjectProperties()->ParentUuid());
  EXPECT_EQ(a, CMarloSmartObject(b).ObjectProperties()->ParentUuid());
}

TEST_F(LegacyConverterTest, ObjectConstraintKindsBecomeTheirTypes) {
  ObjectFields fields = PlainFields();
  // Eight records, of which the kinds 2, 5, 6 and 7 have a type. Kinds 0, 1, 3 and 8 have none and
  // are dropped, which leaves four constraints.
  fields.records = {{2, TestId(10)}, {5, TestId(11)}, {6, TestId(12)}, {7, TestId(13)},
                    {0, TestId(14)}, {1, TestId(15)}, {3, TestId(16)}, {8, TestId(17)}};
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  Marlo2SDK::IMarloObjectConstraints* constraints = box.ObjectConstraints();
  ASSERT_EQ(4, constraints->ConstraintCount());
  // Listed in the order of the records, since the loop below compares them one after another with
  // what the enumerator returns.
  const std::pair<GUID, GUID> expected[] = {{TestId(10), kMarloConstraintLookAlong},
                                            {TestId(11), kMarloConstraintToPath},
                                            {TestId(12), kMarloConstraintLookAt},
                                            {TestId(13), kMarloConstraintToPivot}};
  constraints->ResetConstraintEnumerator();
  for (const auto& [target, type] : expected) {
    const Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint();
    ASSERT_NE(nullptr, constraint);
    EXPECT_EQ(target, constraint->Target());
    EXPECT_EQ(type, constraint->Type());
  }
}

TEST_F(LegacyConverterTest, KeyframeConstraintValuesFollowTheIndexOfTheObjectsRecord) {
  // Kinds 5, 9 and 2: the middle one has no type, but the keyframes' values
  // still count it, so index 2 belongs to the kind-2 record.
  ObjectFields fields = PlainFields();
  fields.records = {{5, TestId(8)}, {9, TestId(9)}, {2, TestId(10)}};
  GroupFields first = PositionOnlyGroup(10, 1);
  // The values belong to the object's records by position: 60 to kind 5, 70 to kind 9, 80 to kind
  // 2. Had the converter counted only records with a type, look along would get 70 and 0.5 instead
  // of 80 and 0.75.
  first.position->records = {{60, 0.25}, {70, 0.5}, {80, 0.75}};
  GroupFields second = PositionOnlyGroup(20, 2);
  // A single value reaches only index 0, so at tick 20 the path constraint gets a weight and look
  // along gets none.
  second.position->records = {{10, 1.5}};
  fields.groups = {first, second};
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  // Three records become two constraints, because kind 9 has no type.
  ASSERT_EQ(2, box.ObjectConstraints()->ConstraintCount());
  Marlo2SDK::IMarloConstraint* toPath = ConstraintOfType(box, kMarloConstraintToPath);
  Marlo2SDK::IMarloConstraint* lookAlong = ConstraintOfType(box, kMarloConstraintLookAlong);
  ASSERT_NE(nullptr, toPath);
  ASSERT_NE(nullptr, lookAlong);
  EXPECT_EQ(TestId(8), toPath->Target());
  EXPECT_EQ(TestId(10), lookAlong->Target());

  struct Expected {
    int tick;
    const Marlo2SDK::IMarloConstraint* constraint;
    int weight;  // -1: no value at this keyframe
    double param;
  };
  // The rows cover each constraint at each keyframe, with the missing value among them, so a value
  // that turned up where none was stored would fail too.
  const Expected rows[] = {{10, toPath, 60, 0.25},
                           {10, lookAlong, 80, 0.75},
                           {20, toPath, 10, 1.5},
                           {20, lookAlong, -1, 0}};
  for (const Expected& row : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick << ", "
                                    << (row.constraint == toPath ? "to path" : "look along"));
    IMarloKeyframe* keyframe = box.Keyframes()->Keyframe(row.tick);
    ASSERT_NE(nullptr, keyframe);
    // The keyframe knows its constraint values by the constraint's id and not by its index, so the
    // id has to come from the converted constraint.
    IMarloKeyframeConstraintParameter* value = keyframe->ConstraintParameter(row.constraint->Id());
    if (row.weight < 0) {
      EXPECT_EQ(nullptr, value);
      continue;
    }
    ASSERT_NE(nullptr, value);
    EXPECT_TRUE(value->Enabled());
    EXPECT_EQ(row.weight, value->Weight());
    EXPECT_EQ(row.param, value->Param());
  }
  // The value at index 1 reached no record.
  IMarloKeyframe* keyframe = box.Keyframes()->Keyframe(10);
  // The rows above look only for known constraints. Counting the values also catches one stored
  // under an id that belongs to no constraint, which would make three.
  int values = 0;
  keyframe->ResetConstraintParameterEnumerator();
  while (keyframe->NextConstraintParameter() != nullptr) ++values;
  EXPECT_EQ(2, values);
}

TEST_F(LegacyConverterTest, ConstraintTransformIsKeptOnlyWhenItSaysSomething) {
  struct Case {
    const char* name;
    XG_Xform transform;
    std::vector<std::pair<char, GUID>> records;
    bool kept;
  };
  // The transform is kept if it is not the identity or if at least one record became a constraint.
  // Kind 7 has a type and so keeps even an identity; kind 9 has none and does not count.
  const Case cases[] = {
      {"identity without records", XG_Xform::IdentityTransformation, {}, false},
      {"identity with a record", XG_Xform::IdentityTransformation, {{7, TestId(8)}}, true},
      {"identity with a record of no type",
       XG_Xform::IdentityTransformation,
       {{9, TestId(8)}},
       false},
      {"turned without records", Affine(3), {}, true},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectFields fields = PlainFields();
    fields.constraint = c.transform;
    fields.records = c.records;
    // Each case gets a new box, at x 10, 20, 30 and 40. The boxes of earlier cases were converted
    // and lost their record, so the next conversion leaves them alone.
    const GUID id = BoxWithRecord(fields, x += 10);
    Convert(kConvertLegacyObjects);
    CMarloSmartObject box(id);
    // The constraint transform is read through the concrete class, hence the cast from the
    // interface.
    auto* settings = dynamic_cast<CMarloObjectProperties*>(box.ObjectProperties());
    ASSERT_NE(nullptr, settings);
    XG_Xform stored;
    // The return value tells whether a transform is stored. The matrix is compared only in the
    // cases that keep one.
    EXPECT_EQ(c.kept, settings->GetConstraintXform(stored));
    if (c.kept) {
      EXPECT_EQ(c.transform, stored);
    }
  }
}

// Truncation goes toward zero, so -0.5 lands on tick 0, where rounding down would give -1. The
// eight groups become four keyframes: 12.9 gives 12, 3.2 and 3.7 share 3, and 1e12 becomes
// INT_MAX.
TEST_F(LegacyConverterTest, GroupsLandOnTheTickTheirSliderPositionTruncatesTo) {
  ObjectFields fields = PlainFields();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // x tells the groups apart; positions that name no tick are passed over,
  // far ones stay at the end of int.
  fields.groups = {PositionOnlyGroup(12.9, 1), PositionOnlyGroup(-0.5, 2),
                   PositionOnlyGroup(3.2, 3),  PositionOnlyGroup(3.7, 4),
                   PositionOnlyGroup(nan, 5),  PositionOnlyGroup(inf, 6),
                   PositionOnlyGroup(-inf, 7), PositionOnlyGroup(1e12, 8)};
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  // The extra parentheses keep the preprocessor from taking the commas in the braces as separators
  // between macro arguments.
  EXPECT_EQ((std::vector<int>{0, 3, 12, INT_MAX}), Ticks(box));
  // Tick 3 expects x 4, from the group at 3.7 that follows the one at 3.2. The other ticks have a
  // single group each.
  const std::pair<int, double> xs[] = {{12, 1}, {0, 2}, {3, 4}, {INT_MAX, 8}};
  for (const auto& [tick, x] : xs) {
    SCOPED_TRACE(tick);
    IMarloKeyframe* keyframe = box.Keyframes()->Keyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    IMarloKeyframeParameter* position = keyframe->Parameter(PropertyIds::Translation);
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(x, position->Value().AsVector3d().x) << "the later group wins";
  }
}

TEST_F(LegacyConverterTest, EveryObjectKeyframeKindBecomesItsParameters) {
  ObjectFields fields = PlainFields();
  GroupFields group;  // every kind, the light one too
  group.slider = 5;
  // Cleared because the object has no constraint records for these values to refer to.
  group.position->records.clear();
  // The gloss is stored as a shine between 0 and MaxShine, while the finish checked below is on a
  // scale of 100. Half the shine therefore has to come out as 50.
  group.general->gloss = XG_Material::MaxShine / 2;
  group.general->transparency = 0.25;
  // A stored 0 has to become a parameter with the value 0, which is different from having no
  // visibility parameter at this keyframe.
  group.general->visibility = 0;
  fields.groups = {group};
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  IMarloKeyframe* keyframe = box.Keyframes()->Keyframe(5);
  ASSERT_NE(nullptr, keyframe);
  // Returns an empty variant when the parameter is missing, so one missing value is reported as a
  // failure without a null pointer being followed, and the remaining checks still run.
  auto value = [&](const GUID& property) {
    IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
    EXPECT_NE(nullptr, parameter);
    return parameter != nullptr ? parameter->Value() : CQvVukVariant();
  };
  // The numbers that the test does not set itself are the defaults of GroupFields. A change to
  // those defaults has to be followed here.
  EXPECT_EQ(CQvVukVariant(XG_3dVector(1.5, 2.5, 3.5)), value(PropertyIds::Translation));
  EXPECT_EQ(7, keyframe->Parameter(PropertyIds::Translation)->Weighting());
  // The position brings its three components, kept in step with it.
  EXPECT_EQ(CQvVukVariant(1.5), value(PropertyIds::TranslationX));
  EXPECT_EQ(CQvVukVariant(2.5), value(PropertyIds::TranslationY));
  EXPECT_EQ(CQvVukVariant(3.5), value(PropertyIds::TranslationZ));
  // Rotation and scale are checked as one parameter for each axis, with six different numbers, so
  // a mix-up of axes would be seen.
  EXPECT_EQ(CQvVukVariant(10.0), value(PropertyIds::RotationX));
  EXPECT_EQ(CQvVukVariant(20.0), value(PropertyIds::RotationY));
  EXPECT_EQ(CQvVukVariant(30.0), value(PropertyIds::RotationZ));
  EXPECT_EQ(CQvVukVariant(2.0), value(PropertyIds::ScaleX));
  EXPECT_EQ(CQvVukVariant(3.0), value(PropertyIds::ScaleY));
  EXPECT_EQ(CQvVukVariant(4.0), value(PropertyIds::ScaleZ));

  namespace Kit = QvRcmInternalPropertyIds;
  // The three colours share no component, so the object colour, the diffuse colour and the glossy
  // colour cannot be exchanged unnoticed.
  EXPECT_EQ(XG_Color(70, 80, 90), value(Kit::ObjectColor).AsVukColor().ToXGColor());
  EXPECT_EQ(CQvVukVariant(0), value(Kit::ObjectVisibility));
  EXPECT_EQ(XG_Color(40, 50, 60), value(Kit::ObjectMaterialDiffuseColor).AsVukColor().ToXGColor());
  EXPECT_EQ(XG_Color(10, 20, 30), value(Kit::ObjectMaterialGlossyColor).AsVukColor().ToXGColor());
  EXPECT_EQ(CQvVukVariant(0.25), value(Kit::ObjectMaterialTransparency));
  EXPECT_EQ(CQvVukVariant(50), value(Kit::ObjectMaterialGlossFinish)) << "half the shine";
  // The older light keyframes have no counterpart.
  EXPECT_EQ(nullptr, keyframe->Parameter(Kit::LightColor));
  // Only the light kind is left out. The group had one, and the other kinds of the same group were
  // still converted.
  EXPECT_EQ(nullptr, keyframe->Parameter(Kit::LightIntensity));
}

TEST_F(LegacyConverterTest, TweeningTakesTensionBiasAndContinuityOnBothSides) {
  ObjectFields fields = PlainFields();
  GroupFields group;
  group.slider = 5;
  group.light.reset();
  group.position->records.clear();
  // Smoothness runs the opposite way to tension: tension is (100 - smoothness) / 100, so 50 gives
  // 0.5 and the 80 further down gives 0.2. Bias and continuity are only divided by 100, so -10
  // becomes -0.1.
  group.position->smoothness = 50;
  group.position->bias = -10;
  group.position->continuity = 0;
  group.position->ease_in = 1;
  group.position->ease_out = 0;
  // Rotation has the same smoothness, bias and continuity as the position but the opposite easing,
  // so easing taken from the wrong kind is noticed.
  group.rotation->smoothness = 50;
  group.rotation->bias = -10;
  group.rotation->continuity = 0;
  group.rotation->ease_in = 0;
  group.rotation->ease_out = 3;  // any flag but 0 is on
  group.general->smoothness = 80;
  group.general->bias = 25;
  group.general->continuity = -30;
  group.general->ease_in = 1;
  group.general->ease_out = 1;
  fields.groups = {group};
  const GUID id = BoxWithRecord(fields);

  Convert(kConvertLegacyObjects);

  CMarloSmartObject box(id);
  IMarloKeyframe* keyframe = box.Keyframes()->Keyframe(5);
  ASSERT_NE(nullptr, keyframe);

  // A property with three components has two sets of tweening values, one for the curve path and
  // one for the travel along it. Both get the same tension, bias and continuity, while the easing
  // is in the travel set.
  struct Point {
    const char* name;
    GUID property;
    double tension, bias, continuity, easeIn, easeOut;
  };
  const Point points[] = {
      {"position", PropertyIds::Translation, 0.5, -0.1, 0.0, 1.0, 0.0},
      {"object colour", QvRcmInternalPropertyIds::ObjectColor, 0.2, 0.25, -0.3, 1.0, 1.0},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    IMarloKeyframeParameter* parameter = keyframe->Parameter(p.property);
    ASSERT_NE(nullptr, parameter);
    // A colour uses the same point tweening as a position, so both go through this cast; a null
    // would mean that the parameter has tweening of another type.
    auto* t = dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter->Tweening());
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->MatchCurvePathInputOutput());
    EXPECT_EQ(3, t->IncomingCurvePathTangentType());
    EXPECT_EQ(3, t->OutgoingCurvePathTangentType());
    EXPECT_DOUBLE_EQ(p.tension, t->CurvePathInputTension());
    EXPECT_DOUBLE_EQ(p.tension, t->CurvePathOutputTension());
    EXPECT_DOUBLE_EQ(p.bias, t->CurvePathInputBias());
    EXPECT_DOUBLE_EQ(p.bias, t->CurvePathOutputBias());
    EXPECT_DOUBLE_EQ(p.continuity, t->CurvePathInputContinuity());
    EXPECT_DOUBLE_EQ(p.continuity, t->CurvePathOutputContinuity());
    EXPECT_TRUE(t->MatchTravelInputOutput());
    // Input and output match, but easing in and out must stay independent: the position eases in
    // with 1 and out with 0. With this flag on, the two could not be told apart.
    EXPECT_FALSE(t->MatchTravelEaseInOut());
    EXPECT_EQ(3, t->IncomingTravelTangentType());
    EXPECT_EQ(3, t->OutgoingTravelTangentType());
    EXPECT_DOUBLE_EQ(p.tension, t->TravelInputTension());
    EXPECT_DOUBLE_EQ(p.tension, t->TravelOutputTension());
    EXPECT_DOUBLE_EQ(p.bias, t->TravelInputBias());
    EXPECT_DOUBLE_EQ(p.bias, t->TravelOutputBias());
    EXPECT_DOUBLE_EQ(p.continuity, t->TravelInputContinuity());
    EXPECT_DOUBLE_EQ(p.continuity, t->TravelOutputContinuity());
    // Easing is switched on or off, so it is compared exactly with 0 or 1. The values that come
    // from a division are compared with DOUBLE_EQ.
    EXPECT_EQ(p.easeIn, t->TravelEaseIn());
    EXPECT_EQ(p.easeOut, t->TravelEaseOut());
  }

  struct Real {
    const char* name;
    GUID property;
    double tension, bias, continuity, easeIn, easeOut;
  };
  // Rotation z stands for the values of the rotation and transparency for the real numbers of the
  // general kind. The flag 3 for easing out becomes 1.0, not 3.0.
  const Real reals[] = {
      {"rotation z", PropertyIds::RotationZ, 0.5, -0.1, 0.0, 0.0, 1.0},
      {"transparency", QvRcmInternalPropertyIds::ObjectMaterialTransparency, 0.2, 0.25, -0.3, 1.0,
       1.0},
  };
  for (const Real& r : reals) {
    SCOPED_TRACE(r.name);
    IMarloKeyframeParameter* parameter = keyframe->Parameter(r.property);
    ASSERT_NE(nullptr, parameter);
    // Single numbers have one set of input and output values instead of the two sets of the point
    // tweening.
    auto* t = dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening());
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->MatchInputOutput());
    EXPECT_FALSE(t->MatchEaseInOut());
    EXPECT_EQ(3, t->IncomingTangentType());
    EXPECT_EQ(3, t->OutgoingTangentType());
    EXPECT_DOUBLE_EQ(r.tension, t->InputTension());
    EXPECT_DOUBLE_EQ(r.tension, t->OutputTension());
    EXPECT_DOUBLE_EQ(r.bias, t->InputBias());
    EXPECT_DOUBLE_EQ(r.bias, t->OutputBias());
    EXPECT_DOUBLE_EQ(r.continuity, t->InputContinuity());
    EXPECT_DOUBLE_EQ(r.continuity, t->OutputContinuity());
    EXPECT_EQ(r.easeIn, t->EaseIn());
    EXPECT_EQ(r.easeOut, t->EaseOut());
  }
}

TEST_F(LegacyConverterTest, ConvertsTheDocumentsObjectsAndLightsOnly) {
  ObjectFields fields = PlainFields();
  // Marks the records, so a converted object can be recognised by its four loops and not just by
  // being animated.
  fields.loops = 4;
  const GUID hidden = BoxWithRecord(fields, 0);
  const GUID locked = BoxWithRecord(fields, 10);
  const GUID deleted = BoxWithRecord(fields, 20);
  const GUID light = LightWithRecord(fields);
  // The only object without a record. It shows that the conversion does not animate objects that
  // had nothing to convert.
  const GUID plain = host.AddBox(XG_3dPoint(30, 0, 0), XG_3dPoint(31, 1, 1))->ModelObjectId();
  COrvexDoc& doc = host.Doc();
  // Reference geometry belongs to another model; phantoms stand in for
  // things that are not objects.
  COrvexObject* reference = doc.LookupObject(plain)->DuplicateWithAllUserData();
  ASSERT_TRUE(reference->ModifiableGeometry()->AttachUserData(RecordOf(fields)));
  // The second argument adds the object as reference geometry, so it sits in the document with a
  // record without belonging to its model.
  ASSERT_TRUE(doc.AddObject(reference, true));
  COrvexPhantomObject* phantom = COrvexPhantomObject::CreateByClassName("CMarloPhantomObject");
  ASSERT_NE(nullptr, phantom);
  ASSERT_TRUE(phantom->ModifiableGeometry()->AttachUserData(RecordOf(fields)));
  ASSERT_TRUE(doc.AddObject(phantom));
  for (const auto& [id, mode] : {std::pair{hidden, COrvexObjectAttributes::hidden_object},
                                 std::pair{locked, COrvexObjectAttributes::locked_object}}) {
    const COrvexObject* object = doc.LookupObject(id);
    COrvexObjectAttributes attributes = object->Attributes();
    // The changed attributes replace the object's own, so the user data is copied along with the
    // plain values.
    attributes.CopyUserData(object->Attributes(), XG_Object::UserDataCopy::All);
    ASSERT_TRUE(attributes.SetMode(mode));
    ASSERT_TRUE(doc.ModifyObjectAttributes(object, attributes));
  }
  // The deletion comes last in the set-up, so the box already has its record and only its being
  // deleted keeps it from conversion.
  ASSERT_TRUE(doc.DeleteObject(doc.LookupObject(deleted), true, true));

  Convert(kConvertLegacyObjects);

  struct Row {
    const char* name;
    GUID id;
    bool converted;
  };
  for (const Row& row :
       {Row{"hidden", hidden, true}, Row{"locked", locked, true}, Row{"light", light, true},
        Row{"deleted", deleted, false}, Row{"without a record", plain, false},
        Row{"reference", reference->ModelObjectId(), false},
        Row{"phantom", phantom->ModelObjectId(), false}}) {
    SCOPED_TRACE(row.name);
    // No handle is made for the deleted object; for that one only the record below is looked at.
    if (row.id != deleted) {
      CMarloSmartObject object(row.id);
      EXPECT_EQ(row.converted, object.IsAnimated());
      if (row.converted) {
        // Read through Properties(), which the box and light handles both offer, because one of
        // the converted rows is a light.
        EXPECT_EQ(4, object.Properties()->Loops());
      }
    }
    // Converted objects let their older record go; the others keep theirs.
    EXPECT_EQ(!row.converted && row.id != plain, CarriesRecord(row.id));
  }
}

TEST_F(LegacyConverterTest, AConvertedObjectIsNotConvertedAgainByALaterImport) {
  ObjectFields fields = PlainFields();
  fields.loops = 4;
  const GUID opened = BoxWithRecord(fields);
  const GUID lamp = LightWithRecord(fields);
  Convert(kConvertLegacyObjects);
  // The missing record is what keeps a later run from touching the object: nothing else in the
  // calls below tells the converter which objects are new.
  EXPECT_FALSE(CarriesRecord(opened));
  EXPECT_FALSE(CarriesRecord(lamp));
  // Stands for an edit by the user after opening. A second conversion from the record would put
  // the loops back to 4. The handles are temporaries, so the new value has to be kept outside
  // them.
  for (const GUID& id : {opened, lamp}) CMarloSmartObject(id).Properties()->SetLoops(9);

  // An import of another older model converts the objects only.
  fields.loops = 6;
  // The new box gets 6 loops, so the three numbers tell apart an edited object (9), a repeated
  // conversion (4) and the import (6).
  const GUID imported = BoxWithRecord(fields, 10);
  Convert(kConvertLegacyObjects);

  EXPECT_EQ(9, CMarloSmartObject(opened).Properties()->Loops());
  EXPECT_EQ(9, CMarloSmartObject(lamp).Properties()->Loops());
  EXPECT_EQ(6, CMarloSmartObject(imported).Properties()->Loops());
  // The geometry itself is left as it was.
  const XG_BoundingBox box = host.Doc().LookupObject(opened)->BoundingBox();
  // The corners are those BoxWithRecord gives a box at x 0. Taking the record off must not move or
  // resize the geometry.
  EXPECT_EQ(XG_3dPoint(0, 0, 0), box.Min());
  EXPECT_EQ(XG_3dPoint(2, 2, 2), box.Max());
}

// ---------------------------------------------------------------------------
// Flags and the holder

TEST_F(LegacyConverterTest, FlagsChooseWhatIsConvertedAndTheBlockIsAlwaysDeleted) {
  // Two input columns, the flags and whether there is a block, followed by what should be
  // converted. In the cases with a block, Convert also checks that the holder was cleared, even
  // when the flags ask for nothing.
  struct Case {
    const char* name;
    int flags;
    bool block;
    bool objects;
    bool settings;
  };
  const Case cases[] = {
      {"objects", kConvertLegacyObjects, true, true, false},
      {"settings", kConvertLegacyDocumentSettings, true, false, true},
      {"everything", 65535, true, true, true},
      {"nothing", 0, true, false, false},
      // The objects' records hang on their geometry and are never saved
      // again: a block that could not be read must not cost them.
      {"objects without a block", kConvertLegacyObjects, false, true, false},
      {"settings and views without a block", kConvertLegacyDocumentSettings | kConvertLegacyViews,
       false, false, false},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the rate of 25 written by one case would still be there in the next, and
    // a case that converts no settings could not show it.
    ResetDocumentData();
    const int rate =
        CMarloDocument().DocumentProperties()->AnimationProperties()->FramesPerSecond();
    // 25 is the rate in the default block. The check only means something if the document starts
    // with a different one.
    ASSERT_NE(25, rate);
    // Each case looks only at its own box. A box left unconverted by an earlier case still has its
    // record and is converted along with a later one.
    const GUID id = BoxWithRecord(PlainFields(), x += 10);

    Convert(c.flags, c.block ? BlockOf(DocumentFields{}) : nullptr);

    EXPECT_EQ(c.objects, CMarloSmartObject(id).IsAnimated());
    // The record goes exactly when the object is converted, so objects that were not asked for can
    // still be converted by a later call.
    EXPECT_EQ(!c.objects, CarriesRecord(id));
    EXPECT_EQ(c.settings ? 25 : rate,
              CMarloDocument().DocumentProperties()->AnimationProperties()->FramesPerSecond());
  }
}

// ---------------------------------------------------------------------------
// Document settings

TEST_F(LegacyConverterTest, DocumentSettingsComeFromTheBlock) {
  DocumentFields fields;
  // Only the fields that matter for a derived value are set here. The other expected numbers are
  // the defaults of DocumentFields, and a change there has to be followed below.
  fields.image_type = 7;
  fields.frames_to_render = 101;
  fields.frames_per_second = 15;
  CPyxoDocumentData* block = BlockOf(fields);
  ASSERT_NE(nullptr, block);
  // Fields the stream does not carry come from the host when the block is made.
  const std::wstring fileName = block->FileName().AsWide();
  // Taken before the conversion, because it deletes the block. The file name is copied into a
  // string of its own for the same reason.
  const GUID targetView = block->TargetView();

  Convert(kConvertLegacyDocumentSettings, block);

  CMarloDocument document;
  const Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
  EXPECT_EQ(7, settings.CurrentTick());
  EXPECT_FALSE(settings.LoopEnabled());
  // The block's range from 3 to 33 ends up in three places: the animation range here, the loop
  // range and the range to render further down.
  EXPECT_EQ(3, settings.AnimationStartTick());
  EXPECT_EQ(33, settings.AnimationStopTick());
  EXPECT_EQ(2, settings.AnimationMode());
  EXPECT_EQ(40, settings.AnimationLength());
  EXPECT_TRUE(settings.ActsOnChildsPivot());
  EXPECT_FALSE(settings.ControlsMotion());
  EXPECT_FALSE(settings.ControlsRotation());
  EXPECT_FALSE(settings.ControlsScaling());
  EXPECT_FALSE(settings.ControlsLooping());
  EXPECT_TRUE(settings.AnimateInsideBlocks());
  EXPECT_FALSE(settings.ShowReticleInAnimatedViewport());
  EXPECT_FALSE(settings.ShowParentChildLinks());
  EXPECT_FALSE(settings.ShowPivot());
  EXPECT_FALSE(settings.ShowPivotsForAllObjects());
  EXPECT_EQ(2, settings.PivotSize()) << "2.5 truncated";
  EXPECT_FALSE(settings.ShowPivotAndViewPath());
  EXPECT_EQ(1, settings.PathMarkerType()) << "the flag was 0";
  EXPECT_EQ(4, settings.PathMarkerGap());
  EXPECT_EQ(3, settings.LoopStartTick());
  EXPECT_EQ(33, settings.LoopStopTick());
  EXPECT_TRUE(settings.UseProxyForObjectAnimation());

  const Marlo2SDK::IMarloAnimationProperties& render =
      *document.DocumentProperties()->AnimationProperties();
  EXPECT_EQ(3, render.StartTick());
  EXPECT_EQ(33, render.StopTick());
  EXPECT_EQ(targetView, render.TargetView());
  EXPECT_EQ(TestId(30), render.Renderer());
  EXPECT_EQ(240, render.Height());
  EXPECT_EQ(320, render.Width());
  EXPECT_EQ(101, render.FramesToRender());
  EXPECT_EQ(15, render.FramesPerSecond());
  EXPECT_EQ(6, render.LengthInSeconds()) << "101 frames at 15 a second";
  EXPECT_EQ(fileName, std::wstring(render.Filename().Array()));
  EXPECT_EQ(std::wstring(L"/renders/out"), std::wstring(render.OutputPath().Array()));
  // Image type 7 has no name of its own and falls back to BMP.
  EXPECT_EQ(std::wstring(L"BMP"), std::wstring(render.ImageTypeString().Array()));
  EXPECT_EQ(0, render.FrameSuffix());
  EXPECT_FALSE(render.OverwriteFiles());
  EXPECT_FALSE(render.CreateVideo()) << "the stream's flag says no video";
  EXPECT_EQ(2, render.VideoType());
  EXPECT_TRUE(render.DeleteFrames());
  EXPECT_FALSE(render.Loopable());
}

TEST_F(LegacyConverterTest, LengthInSecondsIsTheFramesOverTheRate) {
  struct Case {
    // Whole seconds, with the remainder cut off: 31 frames at 25 are 1.24 seconds and give 1, and
    // 14 at 15 do not reach one second and give 0. A rate of 0 must not be divided by, and -4
    // gives 0 instead of -2.
    int frames, rate, seconds;
  };
  // Without a frame rate the frames take no time.
  for (const Case& c :
       {Case{101, 15, 6}, Case{31, 25, 1}, Case{14, 15, 0}, Case{10, 0, 0}, Case{10, -4, 0}}) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate);
    DocumentFields fields;
    fields.frames_to_render = c.frames;
    fields.frames_per_second = c.rate;
    // No reset is needed between the cases, as each conversion overwrites the length of the one
    // before.
    Convert(kConvertLegacyDocumentSettings, BlockOf(fields));
    EXPECT_EQ(c.seconds,
              CMarloDocument().DocumentProperties()->AnimationProperties()->LengthInSeconds());
  }
}

TEST_F(LegacyConverterTest, DocumentSettingsAreOneUndoRecord) {
  // The rate stands for all the settings: it is read before the conversion, expected as 25 after
  // it, and expected back after the undo.
  const int before =
      CMarloDocument().DocumentProperties()->AnimationProperties()->FramesPerSecond();
  const int records = host.Doc().UndoRecordCount();

  Convert(kConvertLegacyDocumentSettings, BlockOf(DocumentFields{}));

  // Many settings are written, but they have to share a single record, so one undo takes the whole
  // conversion back.
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  // A serial number of 0 means that no record is open. One left open would collect later changes
  // that do not belong to the conversion.
  EXPECT_EQ(0u, host.Doc().CurrentUndoRecordSerialNumber()) << "the record is closed";
  EXPECT_EQ(25, CMarloDocument().DocumentProperties()->AnimationProperties()->FramesPerSecond());
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ(before,
            CMarloDocument().DocumentProperties()->AnimationProperties()->FramesPerSecond());
}

// Uses no fixture, since the name depends only on the number. The list goes past both ends of the
// known range, with -1 below it and 5 and 7 above.
TEST(LegacyImageTypeName, NamesTheFiveTypesAndAnyOtherBmp) {
  const std::pair<int, const wchar_t*> names[] = {{0, L"BMP"}, {1, L"JPG"}, {2, L"TIF"},
                                                  {3, L"TGA"}, {4, L"PNG"}, {5, L"BMP"},
                                                  {7, L"BMP"}, {-1, L"BMP"}};
  for (const auto& [type, name] : names) EXPECT_STREQ(name, LegacyImageTypeName(type)) << type;
}

// ---------------------------------------------------------------------------
// Views

// The view types of the older kinds 0 to 4.
const GUID kViewTypes[] = {kMarloViewTargetToPivot, kMarloViewCameraToPivot,
                           kMarloViewLookAlongPath, kMarloViewCameraToPath, kMarloViewTargetToPath};

// A view entry of the block with one keyframe and no constraint records.
pyxo_testing::ViewFields PlainView(const wchar_t* name) {
  // Clears the records of the view and those of its keyframe, since the second refer to the first
  // by position. It relies on a default ViewFields having a keyframe, as front() needs one.
  pyxo_testing::ViewFields view;
  view.name = name;
  view.records.clear();
  view.keyframes.front().records.clear();
  return view;
}

class LegacyViewConverterTest : public LegacyConverterTest {
 protected:
  // The new document's one view, "Perspective".
  COrvexView* Perspective() const {
    // Takes the first view of the list, so a test that adds views still gets the document's
    // original one here.
    XG_SimpleArray<COrvexView*> views;
    host.Doc().GetViewList(views, true, true);
    return views.Count() > 0 ? views[0] : nullptr;
  }
  void ConvertViews(const std::vector<pyxo_testing::ViewFields>& views,
                    int flags = kConvertLegacyViews) {
    // The views are written to a block and read back like the other document data, so the names
    // and keyframes the converter sees have been through the stream.
    DocumentFields fields;
    fields.views = views;
    Convert(flags, BlockOf(fields));
  }
};

TEST_F(LegacyViewConverterTest, AViewTakesItsSettingsAndKeyframes) {
  // The name is in lower case, while the document's view is called "Perspective", so the match has
  // to ignore case.
  pyxo_testing::ViewFields view = PlainView(L"perspective");
  // Neighbouring flags differ, so a setting taken from the flag beside it is usually noticed.
  view.enabled = true;
  view.spherical = false;
  view.show_camera_path = true;
  view.show_camera_points = false;
  view.show_target_path = false;
  view.show_target_points = true;
  pyxo_testing::ViewKeyframeFields& key = view.keyframes.front();
  key.time = 12.9;
  key.location = XG_3dPoint(1, 2, 3);
  key.target = XG_3dPoint(4, 5, 6);
  // The older engine kept the angle in the direction's y.
  key.direction = XG_3dPoint(0.5, 0.25, 0.125);
  key.lens = 50;
  // The five numbers are bias, continuity, smoothness, ease in and ease out. Here -10, 0 and 50
  // become a bias of -0.1, a continuity of 0 and a tension of 0.5, easing in only.
  key.camera = {-10, 0, 50, 1, 0};
  key.target_tweening = {20, 30, 40, 0, 1};
  key.lens_tweening = {5, 6, 70, 1, 1};
  key.angle = {-20, -30, 10, 0, 0};
  ConvertViews({view});

  Marlo2SDK::CMarloView converted(Perspective());
  ASSERT_TRUE(converted.IsAnimated());
  const Marlo2SDK::IMarloViewProperties& settings = *converted.ViewProperties();
  EXPECT_TRUE(settings.Enabled());
  EXPECT_FALSE(settings.Spherical());
  EXPECT_TRUE(settings.ShowCameraPath());
  EXPECT_FALSE(settings.ShowCameraPathPoints());
  EXPECT_FALSE(settings.ShowTargetPath());
  EXPECT_TRUE(settings.ShowTargetPathPoints());

  XG_SimpleArray<int> ticks;
  converted.Keyframes()->KeyframeTicks(GUID(), ticks, true);
  ASSERT_EQ(1, ticks.Count());
  // The time of 12.9 is truncated and not rounded to 13.
  EXPECT_EQ(12, ticks[0]);
  IMarloKeyframe* keyframe = converted.Keyframes()->Keyframe(12);
  ASSERT_NE(nullptr, keyframe);
  // A missing parameter gives -1 values, which none of the expected results has, so it shows up as
  // a failed comparison instead of a null pointer being followed.
  auto vector = [&](const GUID& id) {
    IMarloKeyframeParameter* parameter = keyframe->Parameter(id);
    return parameter != nullptr ? parameter->Value().AsVector3d() : XG_3dVector(-1, -1, -1);
  };
  auto real = [&](const GUID& id) {
    IMarloKeyframeParameter* parameter = keyframe->Parameter(id);
    return parameter != nullptr ? parameter->Value().AsDouble() : -1.0;
  };
  EXPECT_EQ(XG_3dVector(1, 2, 3), vector(PropertyIds::CameraLocation));
  EXPECT_EQ(XG_3dVector(1, 2, 3), vector(PropertyIds::SphericalCameraLocation))
      << "the camera location brings its spherical twin";
  EXPECT_EQ(XG_3dVector(4, 5, 6), vector(PropertyIds::Target));
  EXPECT_EQ(XG_3dVector(0.5, 0.25, 0.125), vector(PropertyIds::CameraDirection));
  EXPECT_DOUBLE_EQ(50.0, real(PropertyIds::LensLength));
  // The camera angle is the y of the direction, 0.25, while the direction itself is also kept as a
  // whole.
  EXPECT_DOUBLE_EQ(0.25, real(PropertyIds::CameraAngle));

  // Each value takes the tweening of its own set.
  struct Point {
    const char* name;
    GUID property;
    double tension, bias, continuity, easeIn, easeOut;
  };
  // The tension is again 100 minus the smoothness, over 100: the target's 40 gives 0.6. The two
  // sets differ in each number, so one used for the wrong value is noticed.
  for (const Point& p : {Point{"camera", PropertyIds::CameraLocation, 0.5, -0.1, 0.0, 1.0, 0.0},
                         Point{"target", PropertyIds::Target, 0.6, 0.2, 0.3, 0.0, 1.0}}) {
    SCOPED_TRACE(p.name);
    auto* t = dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(
        keyframe->Parameter(p.property)->Tweening());
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(3, t->IncomingCurvePathTangentType());
    // Only one side of each pair is sampled here; the test of the object tweening checks both
    // sides.
    EXPECT_DOUBLE_EQ(p.tension, t->CurvePathOutputTension());
    EXPECT_DOUBLE_EQ(p.bias, t->TravelInputBias());
    EXPECT_DOUBLE_EQ(p.continuity, t->CurvePathInputContinuity());
    EXPECT_EQ(p.easeIn, t->TravelEaseIn());
    EXPECT_EQ(p.easeOut, t->TravelEaseOut());
  }
  struct Real {
    const char* name;
    GUID property;
    double tension, bias, continuity, easeIn, easeOut;
  };
  // The lens smoothness of 70 gives a tension of 0.3 and the angle's 10 gives 0.9.
  for (const Real& r : {Real{"lens", PropertyIds::LensLength, 0.3, 0.05, 0.06, 1.0, 1.0},
                        Real{"angle", PropertyIds::CameraAngle, 0.9, -0.2, -0.3, 0.0, 0.0}}) {
    SCOPED_TRACE(r.name);
    auto* t = dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(
        keyframe->Parameter(r.property)->Tweening());
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(3, t->OutgoingTangentType());
    EXPECT_DOUBLE_EQ(r.tension, t->InputTension());
    EXPECT_DOUBLE_EQ(r.bias, t->OutputBias());
    EXPECT_DOUBLE_EQ(r.continuity, t->InputContinuity());
    EXPECT_EQ(r.easeIn, t->EaseIn());
    EXPECT_EQ(r.easeOut, t->EaseOut());
  }
}

TEST_F(LegacyViewConverterTest, ViewConstraintKindsAndTheirKeyframeRecords) {
  pyxo_testing::ViewFields view = PlainView(L"Perspective");
  // Kind 9 has no type; the keyframe records still count it.
  view.records = {{0, TestId(40), 1.0}, {9, TestId(41), 2.0}, {2, TestId(42), 7.5},
                  {1, TestId(43), 3.0}, {3, TestId(44), 4.0}, {4, TestId(45), 5.0}};
  view.keyframes.front().time = 5;
  // Five values for six records, matched by position: 10 goes to kind 0, 20 is lost with kind 9,
  // 30 goes to kind 2, 40 to kind 1 and 50 to kind 3. The last record, kind 4, has no value.
  view.keyframes.front().records = {{10, 0.1}, {20, 0.2}, {30, 0.3}, {40, 0.4}, {50, 0.5}};
  ConvertViews({view});

  Marlo2SDK::CMarloView converted(Perspective());
  Marlo2SDK::IMarloViewConstraints& constraints = *converted.ViewConstraints();
  // Six records, less the one of kind 9.
  EXPECT_EQ(5, constraints.ConstraintCount());
  IMarloKeyframe* keyframe = converted.Keyframes()->Keyframe(5);
  ASSERT_NE(nullptr, keyframe);
  struct Expected {
    GUID target;
    // Used as an index into kViewTypes, so it has to stay between 0 and 4.
    int kind;
    int weight;        // -1: no keyframe record at its index
    double param;
    double lookAlong;  // set on the look-along kind only
  };
  // The length of a constraint that is not of the look-along type serves as the default. If the
  // converter wrote the record's number to all kinds, the first would give 1.0 here and the
  // others, with 3.0, 4.0 and 5.0, would fail the comparison.
  const double defaultLength = [&] {
    constraints.ResetConstraintEnumerator();
    for (auto* c = constraints.NextViewConstraint(); c != nullptr;
         c = constraints.NextViewConstraint()) {
      if (c->Type() != kViewTypes[2]) return c->LookAlongLength();
    }
    return -1.0;
  }();
  const Expected expected[] = {
      {TestId(40), 0, 10, 0.1, defaultLength}, {TestId(42), 2, 30, 0.3, 7.5},
      {TestId(43), 1, 40, 0.4, defaultLength}, {TestId(44), 3, 50, 0.5, defaultLength},
      {TestId(45), 4, -1, 0.0, defaultLength}};
  // The look-along record holds 7.5. If the default were the same, the comparison could not show
  // that the length was taken from the record.
  EXPECT_NE(7.5, defaultLength);
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << "kind " << e.kind);
    // Found by target, because the targets are all different. The walk starts with a reset, since
    // the lambda above stopped partway.
    Marlo2SDK::IMarloViewConstraint* found = nullptr;
    constraints.ResetConstraintEnumerator();
    for (auto* c = constraints.NextViewConstraint(); c != nullptr;
         c = constraints.NextViewConstraint()) {
      if (c->Target() == e.target) found = c;
    }
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(kViewTypes[e.kind], found->Type());
    EXPECT_DOUBLE_EQ(e.lookAlong, found->LookAlongLength());
    IMarloKeyframeConstraintParameter* value = keyframe->ConstraintParameter(found->Id());
    if (e.weight < 0) {
      EXPECT_EQ(nullptr, value);
      continue;
    }
    ASSERT_NE(nullptr, value);
    EXPECT_TRUE(value->Enabled());
    EXPECT_EQ(e.weight, value->Weight());
    EXPECT_DOUBLE_EQ(e.param, value->Param());
  }
}

TEST_F(LegacyViewConverterTest, KeyframeTimesTruncateAndTheLaterWins) {
  pyxo_testing::ViewFields view = PlainView(L"Perspective");
  // The last two finite times, 12.9 and 12.2, both truncate to 12, with the earlier time coming
  // later in the list. This tells the order of the list from the order of time.
  const double times[] = {std::numeric_limits<double>::quiet_NaN(), -0.5, 12.9, 12.2,
                          std::numeric_limits<double>::infinity()};
  // Removes the keyframe that PlainView leaves in, so only the times listed here count.
  view.keyframes.clear();
  double lens = 10;
  for (double time : times) {
    pyxo_testing::ViewKeyframeFields key;
    key.time = time;
    // The lens is raised before it is stored, so the five keyframes get 20, 30, 40, 50 and 60 and
    // can be told apart by it.
    key.lens = lens += 10;
    key.records.clear();
    view.keyframes.push_back(key);
  }
  ConvertViews({view});

  Marlo2SDK::CMarloView converted(Perspective());
  XG_SimpleArray<int> ticks;
  converted.Keyframes()->KeyframeTicks(GUID(), ticks, true);
  ASSERT_EQ(2, ticks.Count()) << "times that are not finite are passed over";
  EXPECT_EQ(0, ticks[0]);
  EXPECT_EQ(12, ticks[1]);
  // Tick 0 has the lens of the second time, -0.5. Tick 12 has 50 from the fourth time, 12.2, which
  // replaced the 40 from 12.9.
  EXPECT_DOUBLE_EQ(
      30.0, converted.Keyframes()->Keyframe(0)->Parameter(PropertyIds::LensLength)->Value().AsDouble());
  EXPECT_DOUBLE_EQ(
      50.0, converted.Keyframes()->Keyframe(12)->Parameter(PropertyIds::LensLength)->Value().AsDouble());
}

TEST_F(LegacyViewConverterTest, WhichViewsAreConverted) {
  struct Case {
    const char* name;
    int flags;
    std::vector<pyxo_testing::ViewFields> views;
    bool animated;
  };
  // The first two cases match and are asked for. The others each lack one thing: the flag, a view
  // of that name, or an entry in the block.
  const Case cases[] = {
      {"views asked for", kConvertLegacyViews, {PlainView(L"PERSPECTIVE")}, true},
      {"everything asked for", 65535, {PlainView(L"Perspective")}, true},
      {"views not asked for", kConvertLegacyObjects | kConvertLegacyDocumentSettings,
       {PlainView(L"Perspective")}, false},
      {"a name no view bears", kConvertLegacyViews, {PlainView(L"Front")}, false},
      {"no animated views", kConvertLegacyViews, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one document, so the animation made by an earlier case has to go first;
    // otherwise a case that converts nothing would still find the view animated.
    Marlo2SDK::CMarloView(Perspective()).DestroyActiveAnimation();
    ASSERT_FALSE(Marlo2SDK::CMarloView(Perspective()).IsAnimated());
    // Cleared just before the conversion, so the check below sees only what the conversion
    // printed.
    host.ClearPrinted();
    ConvertViews(c.views, c.flags);
    EXPECT_EQ(c.animated, Marlo2SDK::CMarloView(Perspective()).IsAnimated());
    EXPECT_EQ(L"", host.Printed()) << "views are converted without a word";
  }
}

TEST_F(LegacyViewConverterTest, OfTwoViewsOfTheNameTheFirstTakesTheAnimation) {
  COrvexView* twin = host.Doc().NewView();
  // The new view's name differs from the first one only in case, so the block's entry matches
  // both.
  ASSERT_TRUE(host.Doc().RenameView(twin, L"PERSPECTIVE"));
  ConvertViews({PlainView(L"perspective")});
  EXPECT_TRUE(Marlo2SDK::CMarloView(Perspective()).IsAnimated());
  // One entry animates one view: the twin is left out although its name matches as well.
  EXPECT_FALSE(Marlo2SDK::CMarloView(twin).IsAnimated());
}

TEST_F(LegacyConverterTest, FindViewByNameIgnoresCaseAndTakesTheFirst) {
  // A new document has one view, "Perspective".
  COrvexDoc& doc = host.Doc();
  COrvexView* top = doc.NewView();
  ASSERT_TRUE(doc.RenameView(top, L"Top"));
  COrvexView* twin = doc.NewView();
  ASSERT_TRUE(doc.RenameView(twin, L"PERSPECTIVE"));
  XG_SimpleArray<COrvexView*> views;
  // The call returns the number of views as well as filling the list: the original one and the two
  // added here.
  ASSERT_EQ(3, doc.GetViewList(views, true, true));

  // The twin bears the name too but was added later, so the result has to be the original view.
  EXPECT_EQ(views[0], FindViewByName(L"perspective"));
  EXPECT_EQ(top, FindViewByName(L"tOP"));
  EXPECT_EQ(nullptr, FindViewByName(L"Front"));
  // A null name is accepted and finds no view.
  EXPECT_EQ(nullptr, FindViewByName(nullptr));
}

}  // namespace
