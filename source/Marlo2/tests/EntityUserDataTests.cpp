/*
 * Checks how CMarloEntityUserData reads, upgrades, keeps, writes, moves and copies the animation
 * sets stored on host objects. Helpers build binary records in a host-style chunk, and the tests
 * read them back and compare either trees or raw bytes. Later fixtures attach copies of the data
 * to objects of a real host document, then save and reopen it, open handles on it or transform the
 * objects. The document may put new objects in place of old ones, so these tests go on with ids or
 * with the object a call returns. The last tests use the data alone, for lookups and copies.
 */
#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_ClassId.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_Math.h>
#include <XG_ObjectAttributes.h>
#include <win32/UserInput.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityXmlWrapper.h"
#include "model/MarloDocumentState.h"

namespace {

using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Any chunk code: the host frames each user-data record in a chunk of its own.
constexpr unsigned int kRecordChunk = 0x4D520001u;

// The bytes are copied out, so they outlive the archive that holds the buffer.
std::vector<unsigned char> Bytes(const XG_BinaryMemoryArchive& archive) {
  return std::vector<unsigned char>(archive.Buffer(), archive.Buffer() + archive.Size());
}

// One chunk as the host frames each user-data record.
template <class WriteBody>
std::vector<unsigned char> Chunk(WriteBody writeBody) {
  XG_BinaryMemoryArchive archive(XG_ArchiveWrite);
  EXPECT_TRUE(archive.BeginWriteChunk(kRecordChunk, 1, 0));
  writeBody(archive);
  EXPECT_TRUE(archive.EndWriteChunk());
  return Bytes(archive);
}

// A record: the format version, then whatever follows.
template <class WriteBody>
std::vector<unsigned char> Record(int version, WriteBody writeBody) {
  // The version stands first in the chunk body, so a test can store the same content under any
  // version number and see what the reader makes of it.
  return Chunk([&](XG_BinaryArchive& archive) {
    EXPECT_TRUE(archive.WriteInt(version));
    writeBody(archive);
  });
}

// A record holding the XML text in the chunk of the XML user data.
std::vector<unsigned char> XmlRecord(int version, const wchar_t* xml) {
  // The text is parsed into scratch data only to reuse the base class writer for the XML part. A
  // parse that takes in nothing is a mistake in the test, not in the code under test.
  CMarloEntityUserData tree;
  EXPECT_GT(tree.Root().ReadFromStream(xml), 0) << "bad test XML";
  return Record(version, [&tree](XG_BinaryArchive& archive) {
    // The qualified call writes the XML part alone. The class's own Write puts its version in
    // front, which would leave two versions in the record.
    EXPECT_TRUE(tree.CZVKQv_XMLUserData::Write(archive));
  });
}

bool ReadRecord(const std::vector<unsigned char>& bytes, CMarloEntityUserData& data) {
  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(kRecordChunk, major, minor)) return false;
  const bool read = data.Read(archive);
  // The chunk is closed whether or not the read succeeded, and the answer is that of Read alone. A
  // refused record therefore shows as false even when the framing around it is sound.
  archive.EndReadChunk();
  return read;
}

CMarloEntityUserData* EntityData(const XG_Object& owner) {
  return CMarloEntityUserData::Cast(owner.GetUserData(CMarloEntityUserData::kUserDataId));
}
CMarloEntityUserData* EntityData(const COrvexObject& object) {
  return EntityData(object.Attributes());
}

// Hands a copy of the data to the object's attributes, as a wrapper's commit does.
void AttachTo(COrvexDoc& doc, const COrvexObject* object, const CMarloEntityUserData& data) {
  // The object is const and owns its attributes, so the change is made on a copy that the document
  // then takes over.
  COrvexObjectAttributes attributes = object->Attributes();
  // Data already there is detached and deleted first, so that the attach below meets no other data
  // of the same id. Detaching gives the ownership back, hence the delete.
  if (XG_UserData* old = attributes.GetUserData(CMarloEntityUserData::kUserDataId)) {
    attributes.DetachUserData(old);
    delete old;
  }
  ASSERT_TRUE(attributes.AttachUserData(new CMarloEntityUserData(data)));
  ASSERT_TRUE(doc.ModifyObjectAttributes(object, attributes));
}

CZVK_XMLNode* Element(CZVK_XMLNode* node, const wchar_t* path) {
  // Passing false looks the path up without creating it, so asking for a missing element does not
  // make it. A null node gives null, which lets Text be called on a set that was not found.
  return node != nullptr ? node->NodeAtPath(path, false) : nullptr;
}

// The element's text; an empty variant when it is missing.
CZVKVariant Text(CZVK_XMLNode* node, const wchar_t* path) {
  const CZVK_XMLNode* element = Element(node, path);
  const CZVK_XMLProperty* text = element != nullptr ? element->GetDefaultProperty() : nullptr;
  return text != nullptr ? text->GetValue() : CZVKVariant();
}

void SetText(CZVK_XMLNode& node, const wchar_t* path, const CZVKVariant& value) {
  // Passing true creates what is missing on the path, unlike Element; the call chain relies on
  // getting a node back.
  node.NodeAtPath(path, true)->GetDefaultProperty()->SetValue(value);
}

// The variant takes 16 doubles from the first entry on, so this relies on the matrix being stored
// without gaps. XformAt reads them back in the same order.
CZVKVariant Matrix(const XG_Xform& xform) { return CZVKVariant(&xform[0][0], 16); }

XG_Xform XformAt(CZVK_XMLNode* node, const wchar_t* path) {
  double values[16];
  EXPECT_TRUE(Text(node, path).GetMatrix(values))
      << "no matrix at " << CZVKString(path).MakeNarrow();
  return XG_Xform(values);
}

void ExpectXformNear(const XG_Xform& expected, const XG_Xform& actual) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Products with rotations and inverses leave rounding errors, so the entries are compared
      // with a small tolerance rather than exactly.
      EXPECT_NEAR(expected[row][column], actual[row][column], 1e-9)
          << "entry " << row << ", " << column;
    }
  }
}

XG_Xform Translation(double x, double y, double z) {
  XG_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

XG_Xform RotationAboutZ(double degrees) {
  XG_Xform xform;
  // The host takes radians: 90 degrees become about 1.5708.
  xform.Rotation(degrees * XG_PI / 180.0, XG_3dVector(0, 0, 1), XG_3dPoint(0, 0, 0));
  return xform;
}

// The record of an older version that every upgrade step has work in. The
// first set has keys of the combined translation and of the camera location,
// a parent and a constraint record on the object itself, no "rotate_in_wcs"
// and no global constraint target; the second keeps its "rotate_in_wcs" and
// targets the object itself.
const wchar_t kSelf[] = L"5E1F0000-0000-0000-0000-000000000001";
// Stands for a different object. The constraint record that targets it must outlive the removal of
// references an object has to itself.
const wchar_t kOther[] = L"07E40000-0000-0000-0000-000000000002";
const wchar_t kFirstSet[] = L"A0000000-0000-0000-0000-000000000001";
const wchar_t kSecondSet[] = L"A0000000-0000-0000-0000-000000000002";
const wchar_t kSelfRecord[] = L"C0000000-0000-0000-0000-000000000001";
const wchar_t kOtherRecord[] = L"C0000000-0000-0000-0000-000000000002";
// The ids in the text repeat the constants above and must change together with them. The int:2
// inside belongs to the tree and stays the same in all cases; the version that decides on the
// upgrade is the one XmlRecord writes in front. Tick 0 holds the translation (1, 2, 3) and tick 10
// the camera location (4, 5, 6).
const wchar_t kOlderRecordXml[] =
    L"<xml><marlo_data><version>int:2</version><animations>"
    L"<animation animation_id=\"uuid:A0000000-0000-0000-0000-000000000001\">"
    L"<properties><enabled>bool:true</enabled>"
    L"<parent_uuid>uuid:5E1F0000-0000-0000-0000-000000000001</parent_uuid></properties>"
    L"<keyframes>"
    L"<keyframe tick=\"int:0\"><parameter type=\"uuid:EB1D522A-0F52-42B9-A627-2861E4F3D810\" "
    L"value=\"3da:1,2,3\"/></keyframe>"
    L"<keyframe tick=\"int:10\"><parameter type=\"uuid:2760ED5B-35DC-4228-B8C9-ADB50E9A3C09\" "
    L"value=\"3da:4,5,6\"/></keyframe>"
    L"</keyframes><expressions/>"
    L"<constraints><properties/><constraint_to>"
    L"<constraint id=\"uuid:C0000000-0000-0000-0000-000000000001\" "
    L"target=\"uuid:5E1F0000-0000-0000-0000-000000000001\" "
    L"type=\"uuid:C2EAC74E-15ED-41CF-8DBE-04409354AFAE\"/>"
    L"<constraint id=\"uuid:C0000000-0000-0000-0000-000000000002\" "
    L"target=\"uuid:07E40000-0000-0000-0000-000000000002\" "
    L"type=\"uuid:C2EAC74E-15ED-41CF-8DBE-04409354AFAE\"/>"
    L"</constraint_to></constraints></animation>"
    L"<animation animation_id=\"uuid:A0000000-0000-0000-0000-000000000002\">"
    L"<properties><rotate_in_wcs>bool:true</rotate_in_wcs></properties>"
    L"<constraints><properties>"
    L"<global_constraint_target>uuid:5E1F0000-0000-0000-0000-000000000001"
    L"</global_constraint_target></properties><constraint_to/></constraints></animation>"
    L"</animations></marlo_data></xml>";

// The removal of self references depends on who owns the data: only the first kind has an object
// id that a stored reference can be equal to.
enum class Owner { Object, AttributesWithoutId, Layer };

std::unique_ptr<XG_Object> MakeOwner(Owner kind) {
  if (kind == Owner::Layer) return std::make_unique<XG_Layer>();
  auto attributes = std::make_unique<XG_ObjectAttributes>();
  // The id is the one the record names as parent and target, which makes those entries references
  // of the object to itself. Without this line they would look like links to some other object.
  if (kind == Owner::Object) attributes->SetObjectId(Uuid(kSelf));
  return attributes;
}

// One stored version on one kind of owner, with the upgrade steps expected to leave their mark.
// Version 202 on an object, for example, is neither below 201 nor below 202 but below 203 and 204,
// so its flags are false, false, true, true.
struct UpgradeCase {
  const char* name;
  int version;
  Owner owner;
  bool components;          // below 201
  bool rotateAndType;       // below 202
  bool selfReferencesGone;  // below 203, objects only
  bool sphericalCamera;     // below 204
};

// Prints the names of the set flags, or "none", so that a failing row reads as
// what it sets rather than as the bytes of its struct.
void PrintFlags(std::initializer_list<std::pair<bool, const char*>> flags, std::ostream* os) {
  // Stays empty until a flag has been printed, so it serves both as the separator and as the sign
  // that nothing was set. Flags a and c out of three print as "a, c".
  const char* separator = "";
  for (const auto& [set, what] : flags) {
    if (!set) continue;
    *os << separator << what;
    separator = ", ";
  }
  if (*separator == '\0') *os << "none";
}

// The row's name is the case's name; the rest prints as words.
void PrintTo(const UpgradeCase& c, std::ostream* os) {
  *os << "version " << c.version << " on ";
  switch (c.owner) {
    case Owner::Object:
      *os << "an object";
      break;
    case Owner::AttributesWithoutId:
      *os << "attributes without an id";
      break;
    case Owner::Layer:
      *os << "a layer";
      break;
  }
  *os << "; steps: ";
  PrintFlags({{c.components, "components"},
              {c.rotateAndType, "rotate and type"},
              {c.selfReferencesGone, "self references gone"},
              {c.sphericalCamera, "spherical camera"}},
             os);
}

class EntityUserDataUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

// Reads the same XML under each version, so every difference between the rows comes from the
// version number and the owner. Each flag is checked both ways: the step's result must be there
// when it is set and absent when it is not.
TEST_P(EntityUserDataUpgrade, RunsTheStepsBelowTheStoredVersion) {
  const UpgradeCase& c = GetParam();
  std::unique_ptr<XG_Object> owner = MakeOwner(c.owner);
  // Once attached, the data belongs to the owner; the plain pointer stays good for as long as the
  // owner lives, which is to the end of the test.
  auto* data = new CMarloEntityUserData;
  // Attached first, as the host does, so that the reader sees its owner.
  ASSERT_TRUE(owner->AttachUserData(data));
  ASSERT_TRUE(ReadRecord(XmlRecord(c.version, kOlderRecordXml), *data));

  CZVK_XMLNode* first = data->FindAnimation(Uuid(kFirstSet));
  CZVK_XMLNode* second = data->FindAnimation(Uuid(kSecondSet));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);

  // The keyframes and constraints below work through this wrapper on the first set, so it has to
  // outlive them.
  CMarloEntityXmlWrapper top(first);
  CMarloKeyframes keyframes(&top);
  Marlo2SDK::IMarloKeyframe* translationKey = keyframes.Keyframe(0);
  Marlo2SDK::IMarloKeyframe* cameraKey = keyframes.Keyframe(10);
  ASSERT_NE(nullptr, translationKey);
  ASSERT_NE(nullptr, cameraKey);

  // The combined translation stays; its components come with it.
  ASSERT_NE(nullptr, translationKey->Parameter(Ids::Translation));
  const XG_3dVector combined = translationKey->Parameter(Ids::Translation)->Value().AsVector3d();
  EXPECT_EQ(XG_3dVector(1, 2, 3), combined);
  const GUID* const components[] = {&Ids::TranslationX, &Ids::TranslationY, &Ids::TranslationZ};
  for (int axis = 0; axis < 3; ++axis) {
    Marlo2SDK::IMarloKeyframeParameter* component = translationKey->Parameter(*components[axis]);
    EXPECT_EQ(c.components, component != nullptr) << "axis " << axis;
    if (component != nullptr) {
      // The combined value (1, 2, 3) splits by axis: X gets 1, Y gets 2 and Z gets 3.
      EXPECT_EQ(axis + 1.0, component->Value().AsDouble());
    }
  }

  // Rotation in world coordinates was off before, unless a set says so; the
  // global constraint keeps the pivot (1) without a target, else follows it (3).
  EXPECT_EQ(c.rotateAndType, Element(first, L"properties/rotate_in_wcs") != nullptr);
  if (c.rotateAndType) {
    EXPECT_FALSE(Text(first, L"properties/rotate_in_wcs").AsBool());
    EXPECT_EQ(1, Text(first, L"constraints/properties/global_constraint_target_type").AsInteger());
    EXPECT_EQ(3, Text(second, L"constraints/properties/global_constraint_target_type").AsInteger());
  } else {
    EXPECT_EQ(nullptr, Element(first, L"constraints/properties/global_constraint_target_type"));
    EXPECT_EQ(nullptr, Element(second, L"constraints/properties/global_constraint_target_type"));
  }
  // Checked for every row: a value the set already had is not overwritten by the default of false
  // that the step puts into the first set.
  EXPECT_TRUE(Text(second, L"properties/rotate_in_wcs").AsBool());

  // References of an object to itself.
  CMarloConstraints constraints(&top);
  // The first record targets the owner itself and goes; the second targets another object and has
  // to stay in every row, which shows that the step picks by target and does not empty the list.
  EXPECT_EQ(c.selfReferencesGone, constraints.FindConstraint(Uuid(kSelfRecord)) == nullptr);
  EXPECT_NE(nullptr, constraints.FindConstraint(Uuid(kOtherRecord)));
  // A cleared reference reads back as the null id. Where the step does not run, the stored id must
  // still be there untouched.
  const GUID expectedSelf = c.selfReferencesGone ? GUID{} : Uuid(kSelf);
  EXPECT_EQ(expectedSelf, Text(first, L"properties/parent_uuid").AsUuid());
  EXPECT_EQ(expectedSelf,
            Text(second, L"constraints/properties/global_constraint_target").AsUuid());

  // The spherical camera location joins the camera location with its value.
  ASSERT_NE(nullptr, cameraKey->Parameter(Ids::CameraLocation));
  Marlo2SDK::IMarloKeyframeParameter* spherical =
      cameraKey->Parameter(Ids::SphericalCameraLocation);
  EXPECT_EQ(c.sphericalCamera, spherical != nullptr);
  if (spherical != nullptr) {
    EXPECT_EQ(XG_3dVector(4, 5, 6), spherical->Value().AsVector3d());
  }
  EXPECT_EQ(XG_3dVector(4, 5, 6), cameraKey->Parameter(Ids::CameraLocation)->Value().AsVector3d());

  // The current version is read as it was stored.
  if (c.version == CMarloEntityUserData::kVersion) {
    // Comparing with the plain parsed text shows that no step changed anything at all, beyond the
    // places looked at above.
    CMarloEntityUserData stored;
    stored.Root().ReadFromStream(kOlderRecordXml);
    EXPECT_FALSE(stored.Differs(*data));
  }
}

// The rows sit at the limits of the steps: 200 runs all of them, 202 and 203 drop them one after
// another, and 204 runs none. The layer and the attributes without an id repeat version 200 with
// the self reference step off, since such owners have no id to compare with.
INSTANTIATE_TEST_SUITE_P(
    Versions, EntityUserDataUpgrade,
    ::testing::Values(UpgradeCase{"V200OnAnObject", 200, Owner::Object, true, true, true, true},
                      UpgradeCase{"V200OnALayer", 200, Owner::Layer, true, true, false, true},
                      UpgradeCase{"V200OnAttributesWithoutId", 200, Owner::AttributesWithoutId,
                                  true, true, false, true},
                      UpgradeCase{"V202OnAnObject", 202, Owner::Object, false, false, true, true},
                      UpgradeCase{"V203OnAnObject", 203, Owner::Object, false, false, false, true},
                      UpgradeCase{"V204OnAnObject", 204, Owner::Object, false, false, false,
                                  false}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; });

// What a newer version of the product stored: anything at all after its
// version number.
std::vector<unsigned char> NewerRecord() {
  // 205 lies above the version that needs no upgrade, so the reader can know nothing of what
  // follows. The content is deliberately not valid for this build: an attempt to parse it would
  // fail instead of passing unnoticed.
  return Record(205, [](XG_BinaryArchive& archive) {
    EXPECT_TRUE(archive.WriteInt(7));
    EXPECT_TRUE(archive.WriteInt(0x7FFFFFFF));  // a count this build would refuse
    EXPECT_TRUE(archive.WriteString(L"<future/>"));
  });
}

// The record as Write puts it into the host's chunk: the chunk body alone.
std::vector<unsigned char> Body(const std::vector<unsigned char>& record) {
  // Reads on from just behind the chunk header, so the result still starts with the version
  // number. That makes it comparable with Written, which has no chunk around it.
  XG_BinaryMemoryArchive archive(record.data(), record.size());
  int major = 0;
  int minor = 0;
  EXPECT_TRUE(archive.BeginReadChunk(kRecordChunk, major, minor));
  std::vector<unsigned char> body;
  EXPECT_TRUE(archive.ReadRestOfChunk(body));
  return body;
}

// Write is called without a chunk, which the host would add. Compare the result with Body(record),
// not with the record itself.
std::vector<unsigned char> Written(const CMarloEntityUserData& data) {
  XG_BinaryMemoryArchive archive(XG_ArchiveWrite);
  EXPECT_TRUE(data.Write(archive));
  return Bytes(archive);
}

TEST(EntityUserDataNewerRecord, IsKeptAndWrittenBackByteForByte) {
  // Clears the questions logged by earlier tests, so that the empty log below speaks for this read
  // alone.
  orvex::ResetUserInput();
  const std::vector<unsigned char> record = NewerRecord();
  CMarloEntityUserData data;
  // Gives the data a tree first, so that the missing animations node further down shows the read
  // has put it away rather than that there never was one.
  data.InitDefaults();
  ASSERT_TRUE(ReadRecord(record, data));
  EXPECT_TRUE(data.HoldsNewerRecord());
  EXPECT_TRUE(orvex::UserInputLog().empty());

  // No set is shown, and none can be added over the kept record.
  EXPECT_EQ(nullptr, data.AnimationsNode());
  // The call has no answer to check; that nothing was added shows in the failed lookup and in the
  // unchanged bytes below.
  data.AddAnimation(MarloActiveAnimationId());
  EXPECT_EQ(nullptr, data.FindAnimation(MarloActiveAnimationId()));

  EXPECT_EQ(Body(record), Written(data));
  // Copies must carry the kept bytes too: attaching and committing go through copies, and a record
  // lost there would be lost from the document.
  const CMarloEntityUserData copy(data);
  EXPECT_EQ(Body(record), Written(copy));

  // A current record read later replaces it.
  ASSERT_TRUE(ReadRecord(XmlRecord(204, kOlderRecordXml), data));
  EXPECT_FALSE(data.HoldsNewerRecord());
  EXPECT_NE(nullptr, data.FindAnimation(Uuid(kFirstSet)));
}

TEST(EntityUserDataRead, UnparsableTextGoesBackUnderItsOwnVersion) {
  // An older record whose text does not parse is kept unread; stamped with the
  // current version it would skip the upgrade steps in a build that reads it.
  const std::vector<unsigned char> record = Record(200, [](XG_BinaryArchive& archive) {
    const char text[] = "<xml><marlo_data";
    // The number after the record version belongs to the XML chunk. With 2 the text is read, so it
    // is the text itself that fails here; 3 or 9 in this place would count as a newer chunk.
    EXPECT_TRUE(archive.WriteInt(2));
    // The length leaves out the terminating zero: the array takes 17 bytes and the text 16. One
    // byte too many would change the record that has to come back.
    EXPECT_TRUE(archive.WriteInt(static_cast<int>(sizeof(text) - 1)));
    EXPECT_TRUE(archive.WriteBytes(sizeof(text) - 1, text));
  });
  CMarloEntityUserData data;
  ASSERT_TRUE(ReadRecord(record, data));
  ASSERT_TRUE(data.HoldsUnreadText());
  EXPECT_EQ(Body(record), Written(data));
  const CMarloEntityUserData copy(data);
  EXPECT_EQ(Body(record), Written(copy));
}

TEST(EntityUserDataNewerRecord, ReadOutsideAChunkIsRefused) {
  // The same bytes are kept when a chunk surrounds them. Without one there is no chunk end to tell
  // how far an unknown record reaches, so the read fails and the data holds nothing of it.
  const std::vector<unsigned char> body = Body(NewerRecord());
  XG_BinaryMemoryArchive archive(body.data(), body.size());
  CMarloEntityUserData data;
  EXPECT_FALSE(data.Read(archive));
  EXPECT_FALSE(data.HoldsNewerRecord());
}

TEST(EntityUserDataRead, DamagedRecordsAreRefused) {
  const struct {
    const char* name;
    std::vector<unsigned char> record;
  } cases[] = {
      {"no version", Chunk([](XG_BinaryArchive&) {})},
      {"half a version", Chunk([](XG_BinaryArchive& archive) { archive.WriteChar('\x01'); })},
      {"text length beyond the record", Record(204,
                                               [](XG_BinaryArchive& archive) {
                                                 // Both version numbers are ones this build reads, so
                                                 // the record cannot pass as newer. It claims
                                                 // 0x7FFFFFFF units of text, but only one more
                                                 // integer follows, and the reader must refuse the
                                                 // length instead of going by it.
                                                 archive.WriteInt(2);
                                                 archive.WriteInt(0x7FFFFFFF);
                                                 archive.WriteInt(0);
                                               })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMarloEntityUserData data;
    EXPECT_FALSE(ReadRecord(c.record, data));
  }
}

class EntityUserDataHostTest : public ::testing::Test {
 protected:
  EntityUserDataHostTest() { orvex::ResetUserInput(); }
  // The mode is kept in the document's data, not in the fixture, and would stay on after a test
  // that stopped early. The host member is still alive here, as members are destroyed after this
  // body.
  ~EntityUserDataHostTest() override { SetAnimateMode(false); }

  COrvexDoc& Doc() const { return host.Doc(); }
  static void SetAnimateMode(bool on) {
    CoreContext().DocumentDataLocation().Data()->SetAnimateMode(on);
  }

  const COrvexObject* AddBox() const {
    return host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  }

  // Answers whether the save worked, so that the caller can stop with ASSERT_TRUE; the host's
  // error text is reported here, where it is known.
  bool Save(const std::wstring& path) const {
    CString error;
    const bool saved = Doc().WriteFile(path.c_str(), COrvexFileWriteOptions(), &error);
    EXPECT_TRUE(saved) << CZVKString(error.GetString()).MakeNarrow();
    return saved;
  }
  static COrvexDoc* Reopen(const std::wstring& path) {
    // Closing the document ends its objects, so pointers taken from it before are no longer
    // usable. Callers keep the object's id and look it up in the document returned.
    EXPECT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
    CString error;
    COrvexDoc* doc = OrvexApp().OpenDocument(path.c_str(), &error);
    EXPECT_NE(nullptr, doc) << CZVKString(error.GetString()).MakeNarrow();
    return doc;
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"entity-data"};
};

TEST_F(EntityUserDataHostTest, SurvivesAModelFileRoundTrip) {
  const COrvexObject* box = AddBox();
  CMarloEntityUserData data;
  data.InitDefaults();
  const GUID otherSet = Uuid(kSecondSet);
  // A second set beside the active one shows that the whole list is stored, not only the set being
  // shown.
  data.AddAnimation(otherSet);
  CZVK_XMLNode* active = data.FindAnimation(MarloActiveAnimationId());
  ASSERT_NE(nullptr, active);
  SetText(*active, L"properties/animation_xform", Matrix(Translation(1, 2, 3)));
  CMarloEntityXmlWrapper top(active);
  CMarloKeyframes keyframes(&top);
  keyframes.AddKeyframe(20)->AddParameter(Ids::TranslationX)->SetValue(CQvVukVariant(4.5));
  // Taken while the object still exists; after the reopening it is the only way back to it.
  const GUID id = box->ModelObjectId();
  AttachTo(Doc(), box, data);

  const std::wstring path = temp.Wide("model.kmf");
  ASSERT_TRUE(Save(path));
  COrvexDoc* doc = Reopen(path);
  ASSERT_NE(nullptr, doc);
  const COrvexObject* reopened = doc->LookupObject(id);
  ASSERT_NE(nullptr, reopened);
  CMarloEntityUserData* read = EntityData(*reopened);
  ASSERT_NE(nullptr, read);

  // AttachTo handed the document a copy, so the local data is still as it was built and serves as
  // the reference.
  EXPECT_FALSE(read->Differs(data));
  EXPECT_EQ(PlugInId(), read->ApplicationId());
  // New data starts at 1 and a wrapper's commit raises it. No wrapper took part here, so saving
  // and loading must leave it at 1.
  EXPECT_EQ(1, read->CopyCount());
  ASSERT_NE(nullptr, read->FindAnimation(otherSet));
  ExpectXformNear(Translation(1, 2, 3), XformAt(read->FindAnimation(MarloActiveAnimationId()),
                                                L"properties/animation_xform"));
}

// Takes the kept record through the host's own copying, saving and loading. The bytes must match
// at the end, as a newer build would need them, and the user must not have been asked anything on
// the way.
TEST_F(EntityUserDataHostTest, NewerRecordSurvivesAModelFileRoundTrip) {
  const COrvexObject* box = AddBox();
  const std::vector<unsigned char> record = NewerRecord();
  CMarloEntityUserData data;
  ASSERT_TRUE(ReadRecord(record, data));
  const GUID id = box->ModelObjectId();
  AttachTo(Doc(), box, data);

  const std::wstring path = temp.Wide("newer.kmf");
  ASSERT_TRUE(Save(path));
  COrvexDoc* doc = Reopen(path);
  ASSERT_NE(nullptr, doc);
  const COrvexObject* reopened = doc->LookupObject(id);
  ASSERT_NE(nullptr, reopened);
  CMarloEntityUserData* read = EntityData(*reopened);
  ASSERT_NE(nullptr, read);
  EXPECT_TRUE(read->HoldsNewerRecord());
  EXPECT_EQ(Body(record), Written(*read));
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

// A record of this version or an older one whose XML chunk comes from a
// newer build: the notice is shown once and the record is kept as it came.
TEST_F(EntityUserDataHostTest, ANewerXmlChunkIsKeptAfterTheNotice) {
  // The record version does not matter once the XML chunk is newer: the current version, an older
  // one and 0 must all give the same result, without an upgrade step touching the content.
  for (const int version : {CMarloEntityUserData::kVersion, 200, 0}) {
    SCOPED_TRACE(version);
    orvex::ResetUserInput();
    const std::vector<unsigned char> record = Record(version, [](XG_BinaryArchive& archive) {
      // One above the 2 that is read, so the chunk counts as newer whatever the record version
      // says.
      EXPECT_TRUE(archive.WriteInt(3));
      EXPECT_TRUE(archive.WriteInt(0x7FFFFFFF));  // a count this build would refuse
      EXPECT_TRUE(archive.WriteString(L"<future/>"));
    });
    CMarloEntityUserData data;
    ASSERT_TRUE(ReadRecord(record, data));
    EXPECT_TRUE(data.HoldsNewerRecord());
    EXPECT_EQ(nullptr, data.AnimationsNode());

    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    // Exactly one entry: the notice is given, and it is not repeated within the same read.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(1800).AsWide()), log[0].question.text);
    // The mask picks the icon out of the style and leaves the buttons aside: MB_ICONINFORMATION is
    // 0x40, and 0x44 with Yes and No buttons would give 0x40 as well.
    EXPECT_EQ(static_cast<unsigned int>(MB_ICONINFORMATION), log[0].question.style & 0xF0u);

    EXPECT_EQ(Body(record), Written(data));
    CMarloEntityUserData copy;
    // Goes through assignment, where the test of the newer record uses the copy constructor; both
    // have to carry the kept bytes.
    copy = data;
    EXPECT_EQ(Body(record), Written(copy));
  }
}

// Writable access over data that cannot take the shown set (a kept newer
// record) leaves the thing as it was: not animated, no starting placement,
// and an unnamed thing is not named.
TEST_F(EntityUserDataHostTest, ANewerRecordIsNeitherAnimatedNorNamedByWritableAccess) {
  CMarloEntityUserData data;
  ASSERT_TRUE(ReadRecord(NewerRecord(), data));
  ASSERT_TRUE(data.HoldsNewerRecord());
  // One row for each kind of thing, with the steps that differ between them. The members are plain
  // function pointers, so the lambdas cannot capture and get the host, the document and the id
  // passed in.
  const struct {
    const char* what;
    // The thing's id, carrying a copy of the data; its name is empty.
    GUID (*add)(const orvex::testing::OrvexHostFixture& host, const CMarloEntityUserData& data);
    // The user data the document holds for it, and its name.
    const CMarloEntityUserData* (*stored)(COrvexDoc& doc, const GUID& id);
    std::wstring (*name)(COrvexDoc& doc, const GUID& id);
    Marlo2SDK::CMarloSolidEntity* (*handle)(const GUID& id);
  } kinds[] = {
      {"object",
       [](const orvex::testing::OrvexHostFixture& host, const CMarloEntityUserData& data) {
         const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
         AttachTo(host.Doc(), box, data);
         return box->ModelObjectId();
       },
       [](COrvexDoc& doc, const GUID& id) -> const CMarloEntityUserData* {
         return EntityData(*doc.LookupObject(id));
       },
       [](COrvexDoc& doc, const GUID& id) {
         return std::wstring(doc.LookupObject(id)->Attributes().Name().Array());
       },
       [](const GUID& id) -> Marlo2SDK::CMarloSolidEntity* {
         return new Marlo2SDK::CMarloObject(id);
       }},
      {"light",
       [](const orvex::testing::OrvexHostFixture& host, const CMarloEntityUserData& data) {
         XG_Light record;
         // A light carries the data on its own record, not on separate attributes, so it is
         // attached before the record goes into the table.
         EXPECT_TRUE(record.AttachUserData(new CMarloEntityUserData(data)));
         COrvexLightTable& table = host.Doc().LightTable();
         return table[table.AddLight(record)].ModelObjectId();
       },
       [](COrvexDoc& doc, const GUID& id) -> const CMarloEntityUserData* {
         // The light is found by id on each call, so no index has to be kept from one step to the
         // next.
         const COrvexLightTable& table = doc.LightTable();
         return EntityData(table[table.FindLight(id)].Light());
       },
       [](COrvexDoc& doc, const GUID& id) {
         const COrvexLightTable& table = doc.LightTable();
         return std::wstring(table[table.FindLight(id)].Light().Name().Array());
       },
       [](const GUID& id) -> Marlo2SDK::CMarloSolidEntity* {
         return new Marlo2SDK::CMarloLight(id);
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const GUID id = kind.add(host, data);
    // The check after Animate only means something if the thing has no name to begin with.
    ASSERT_EQ(L"", kind.name(Doc(), id));
    {
      // The handle ends with this block, so the checks behind it see what the document is left
      // with once the handle has gone.
      const struct Deleter {
        void operator()(Marlo2SDK::CMarloEntity* entity) const { delete entity; }
      } deleter;
      std::unique_ptr<Marlo2SDK::CMarloSolidEntity, Deleter> handle(kind.handle(id), deleter);
      handle->Animate();
      EXPECT_FALSE(handle->IsAnimated());
      EXPECT_STREQ(L"", handle->Name().AsWide());
    }
    EXPECT_EQ(L"", kind.name(Doc(), id));
    const CMarloEntityUserData* stored = kind.stored(Doc(), id);
    ASSERT_NE(nullptr, stored);
    EXPECT_TRUE(stored->HoldsNewerRecord());
    EXPECT_EQ(Body(NewerRecord()), Written(*stored));
  }
}

// Data that this build could not read is written back until a caller puts a
// tree of its own in its place; from then on that tree is what is saved.
TEST(EntityUserDataHeldRecord, IsDroppedWhenTheTreeIsReplaced) {
  // Both versions are ones this build reads and only the text is broken. That is the case of
  // unread text, as opposed to a newer record.
  const std::vector<unsigned char> unparsable = Record(204, [](XG_BinaryArchive& archive) {
    const char text[] = "<xml><unclosed";
    EXPECT_TRUE(archive.WriteInt(2));
    EXPECT_TRUE(archive.WriteInt(static_cast<int>(sizeof text - 1)));
    EXPECT_TRUE(archive.WriteBytes(sizeof text - 1, text));
  });
  const struct {
    const char* name;
    std::vector<unsigned char> record;
    bool newer;
  } records[] = {
      {"newer record", NewerRecord(), true},
      {"newer XML chunk", Record(204, [](XG_BinaryArchive& archive) { archive.WriteInt(9); }),
       true},
      {"unparsable text", unparsable, false},
  };
  // The tree that CopyTreeFrom puts in place. It has the active set from InitDefaults and one
  // more, so the lookup at the end holds for both ways of replacing.
  CMarloEntityUserData tree;
  tree.InitDefaults();
  tree.AddAnimation(Uuid(kFirstSet));
  const struct {
    const char* name;
    void (*replace)(CMarloEntityUserData& data, const CMarloEntityUserData& tree);
  } replacements[] = {
      {"CopyTreeFrom", [](CMarloEntityUserData& data,
                          const CMarloEntityUserData& tree) { data.CopyTreeFrom(tree.Root()); }},
      {"InitDefaults",
       [](CMarloEntityUserData& data, const CMarloEntityUserData&) { data.InitDefaults(); }},
  };
  // Three kinds of held data and two ways to replace them make six runs, each starting from fresh
  // data, so that no run profits from the replacement done before it.
  for (const auto& r : records) {
    for (const auto& replacement : replacements) {
      SCOPED_TRACE(std::string(r.name) + ", " + replacement.name);
      orvex::ResetUserInput();
      CMarloEntityUserData data;
      ASSERT_TRUE(ReadRecord(r.record, data));
      EXPECT_EQ(r.newer, data.HoldsNewerRecord());
      // The two states exclude each other: a newer record is not reported as unread text, nor the
      // other way round.
      EXPECT_EQ(!r.newer, data.HoldsUnreadText());
      // Shows that the record really was held before the replacement; without it the checks below
      // could pass on data that kept nothing.
      EXPECT_EQ(Body(r.record), Written(data));

      replacement.replace(data, tree);
      EXPECT_FALSE(data.HoldsNewerRecord());
      EXPECT_FALSE(data.HoldsUnreadText());
      ASSERT_NE(nullptr, data.FindAnimation(MarloActiveAnimationId()));

      // What is written now is the new tree.
      CMarloEntityUserData read;
      // Write gives only the body, so a chunk is put around it before it can be read again. The
      // held bytes would come back as a held record here, and the new tree as a plain one.
      ASSERT_TRUE(ReadRecord(
          Chunk([&data](XG_BinaryArchive& archive) { EXPECT_TRUE(data.Write(archive)); }), read));
      EXPECT_FALSE(read.HoldsNewerRecord());
      EXPECT_FALSE(read.Differs(data));
    }
  }
}

// Moving objects: a child C whose parent chain is made of boxes with entity
// data; G's animation transform is the parent reference when B, C's parent,
// is selected.
class EntityUserDataTransformTest : public EntityUserDataHostTest {
 protected:
  // What sets one box of a chain apart from the others. The defaults give an animated box that is
  // not selected and has no parent.
  struct Links {
    GUID parent = GUID{};
    bool animated = true;
    bool selected = false;
    XG_Xform animationXform;
  };

  const COrvexObject* AddAnimatedBox(const Links& links,
                                     const CMarloEntityUserData* prototype = nullptr) {
    const COrvexObject* box = AddBox();
    if (links.selected) {
      EXPECT_TRUE(box->Select());
    }
    // A box without data ends here; it can still be named as a parent, which gives a chain with an
    // object in it that is not animated.
    if (!links.animated) return box;
    CMarloEntityUserData data;
    // The prototype comes first, for its flags. InitDefaults then sets up the active set that is
    // filled in below, and the tests count on the flags outliving it.
    if (prototype != nullptr) data = *prototype;
    data.InitDefaults();
    CZVK_XMLNode* animation = data.FindAnimation(MarloActiveAnimationId());
    SetText(*animation, L"properties/parent_uuid", CZVKVariant(links.parent));
    SetText(*animation, L"properties/object_xform", Matrix(m_object));
    SetText(*animation, L"properties/animation_xform", Matrix(links.animationXform));
    SetText(*animation, L"properties/locked_to_pivot", CZVKVariant(m_locked));
    AttachTo(Doc(), box, data);
    // Looked up again by id, since changing the attributes may have put another object into the
    // document in place of the first.
    return Doc().LookupObject(box->ModelObjectId());
  }

  // Replaces the parent link of an object already added.
  void Relink(const COrvexObject* object, const GUID& parent) {
    // Works on a copy and attaches that, so the new link goes into the document the same way as
    // the first one did.
    CMarloEntityUserData data(*EntityData(*object));
    SetText(*data.FindAnimation(MarloActiveAnimationId()), L"properties/parent_uuid",
            CZVKVariant(parent));
    AttachTo(Doc(), object, data);
  }

  CZVK_XMLNode* MovedAnimation(const COrvexObject* moved) {
    // An EXPECT does not stop the test, so each step guards against null itself and the callers
    // assert on the result.
    EXPECT_NE(nullptr, moved);
    CMarloEntityUserData* data = moved != nullptr ? EntityData(*moved) : nullptr;
    EXPECT_NE(nullptr, data);
    return data != nullptr ? data->FindAnimation(MarloActiveAnimationId()) : nullptr;
  }

  // Turns, shifts and a scale of 2 do not commute, so factors in the wrong order give other
  // matrices and do not pass unnoticed.
  const XG_Xform m_object = Translation(0, 1, 0);
  const XG_Xform m_animation = Translation(1, 2, 3) * RotationAboutZ(30);
  const XG_Xform m_grandparent = Translation(5, 0, 0) * XG_Xform(2.0);
  const XG_Xform m_move = Translation(0, 0, 1) * RotationAboutZ(90);
  bool m_locked = false;
};

// The shape of the chain above the child. G's transform counts only when B is selected and has a
// parent. An unanimated box further up takes the reference away although B and G are both
// animated, while a cycle leaves it in place.
enum class Chain {
  None,
  SelectedParent,
  ParentNotSelected,
  SelectedParentWithoutParent,
  UnanimatedAbove,
  Cycle,
};

// Settings first, then what they must lead to. Moving along is the simple product X·A; otherwise
// the longer product applies, and P is G's animation transform when the reference is expected.
struct TransformCase {
  const char* name;
  bool animateMode;
  bool locked;
  bool force;
  Chain chain;
  bool objectMoves;
  // The moved transform when not moving along: X·A·P⁻¹·X⁻¹·P.
  bool moving;
  bool grandparentReference;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
  switch (c.chain) {
    case Chain::None:
      *os << "no parent";
      break;
    case Chain::SelectedParent:
      *os << "a selected parent";
      break;
    case Chain::ParentNotSelected:
      *os << "a parent not selected";
      break;
    case Chain::SelectedParentWithoutParent:
      *os << "a selected parent without a parent";
      break;
    case Chain::UnanimatedAbove:
      *os << "an unanimated object above";
      break;
    case Chain::Cycle:
      *os << "a parent cycle";
      break;
  }
  *os << "; set: ";
  PrintFlags({{c.animateMode, "animate mode"}, {c.locked, "locked"}, {c.force, "force"}}, os);
  *os << "; expects: ";
  PrintFlags({{c.objectMoves, "object moves"},
              {c.moving, "moving"},
              {c.grandparentReference, "grandparent reference"}},
             os);
}

class EntityUserDataTransform : public EntityUserDataTransformTest,
                                public ::testing::WithParamInterface<TransformCase> {};

TEST_P(EntityUserDataTransform, FollowsTheRule) {
  const TransformCase& c = GetParam();
  m_locked = c.locked;

  GUID parent = GUID{};
  const COrvexObject* b = nullptr;
  if (c.chain != Chain::None) {
    // The chain is built from the top down, because each link needs the id of the box above it.
    Links top;
    top.animated = c.chain != Chain::UnanimatedAbove;
    const COrvexObject* above = AddAnimatedBox(top);
    Links g;
    // Only this case links G to the box on top; in the others G is itself the end of the chain and
    // the extra box stands unconnected.
    g.parent = c.chain == Chain::UnanimatedAbove ? above->ModelObjectId() : GUID{};
    g.animationXform = m_grandparent;
    const COrvexObject* grandparent =
        c.chain == Chain::SelectedParentWithoutParent ? nullptr : AddAnimatedBox(g);
    Links links;
    links.parent = grandparent != nullptr ? grandparent->ModelObjectId() : GUID{};
    links.selected = c.chain != Chain::ParentNotSelected;
    b = AddAnimatedBox(links);
    parent = b->ModelObjectId();
    // B already names G as its parent. Naming B as the parent of G closes the ring, which can only
    // be done once both have ids; a walk up the chain has to end all the same.
    if (c.chain == Chain::Cycle) Relink(grandparent, parent);
  }
  Links links;
  links.parent = parent;
  links.animationXform = m_animation;
  CMarloEntityUserData prototype;
  prototype.SetForceTransform(c.force);
  const COrvexObject* child = AddAnimatedBox(links, &prototype);
  // Makes sure the flag got through InitDefaults and the attributes. Had it been lost on the way,
  // the forced row would fail further down for a reason hard to see.
  ASSERT_EQ(c.force, EntityData(*child)->ForceTransform());
  // Switched on only after the boxes are in place, so that nothing done while building the chain
  // runs in this mode.
  SetAnimateMode(c.animateMode);

  const COrvexObject* moved = Doc().TransformObject(child, m_move);
  CZVK_XMLNode* animation = MovedAnimation(moved);
  ASSERT_NE(nullptr, animation);
  // The flag holds for one move: whether it was set or not, it is off afterwards. The move itself
  // is noted in every row.
  EXPECT_FALSE(EntityData(*moved)->ForceTransform());
  EXPECT_EQ(m_move, EntityData(*moved)->LastHostTransform());

  // When the object moves, its shift (0, 1, 0) is turned by 90 degrees to (-1, 0, 0) and raised by
  // 1, which gives (-1, 0, 1).
  ExpectXformNear(c.objectMoves ? m_move * m_object : m_object,
                  XformAt(animation, L"properties/object_xform"));
  const XG_Xform p = c.grandparentReference ? m_grandparent : XG_Xform();
  // Moving along takes the shift (1, 2, 3) to (-2, 1, 4) and the turn from 30 to 120 degrees. P
  // has no part in that product, so a grandparent reference shows only in the rows that do not
  // move along.
  const XG_Xform expected =
      c.moving ? m_move * m_animation : m_move * m_animation * p.Inverse() * m_move.Inverse() * p;
  ExpectXformNear(expected, XformAt(animation, L"properties/animation_xform"));
}

// Two patterns run through the rows. The object transform moves when the set is locked to the
// pivot or the move is forced; the animation transform moves along in animate mode or when forced.
// Locked without animate mode therefore moves the object alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityUserDataTransform,
    ::testing::Values(
        TransformCase{"Plain", false, false, false, Chain::None, false, false, false},
        TransformCase{"AnimateMode", true, false, false, Chain::None, false, true, false},
        TransformCase{"LockedToPivot", false, true, false, Chain::None, true, false, false},
        TransformCase{"LockedInAnimateMode", true, true, false, Chain::None, true, true, false},
        TransformCase{"Forced", false, false, true, Chain::None, true, true, false},
        TransformCase{"SelectedParent", false, false, false, Chain::SelectedParent, false, false,
                      true},
        TransformCase{"SelectedParentInAnimateMode", true, false, false, Chain::SelectedParent,
                      false, true, false},
        TransformCase{"ParentNotSelected", false, false, false, Chain::ParentNotSelected, false,
                      false, false},
        TransformCase{"SelectedParentWithoutParent", false, false, false,
                      Chain::SelectedParentWithoutParent, false, false, false},
        TransformCase{"UnanimatedObjectAbove", false, false, false, Chain::UnanimatedAbove, false,
                      false, false},
        TransformCase{"ParentCycle", false, false, false, Chain::Cycle, false, false, true}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

TEST_F(EntityUserDataTransformTest, TheParentReferenceMatters) {
  // Guards the table above: with these values, P changes the result.
  const XG_Xform withP =
      m_move * m_animation * m_grandparent.Inverse() * m_move.Inverse() * m_grandparent;
  // Without P the shift (1, 2, 3) becomes (-2, 1, 3); with P it becomes about (1.415, 0.085, 3.5).
  // If the values were changed so that both agreed, the selected parent rows would prove nothing.
  EXPECT_NE(withP, m_move * m_animation * m_move.Inverse());
}

TEST_F(EntityUserDataTransformTest, SkipNextLeavesOneTransformOut) {
  CMarloEntityUserData prototype;
  prototype.SetSkipNextTransform();
  // Both flags are set to show which goes first: skipping wins, and the forced move waits for the
  // next transform.
  prototype.SetForceTransform(true);
  Links links;
  links.animationXform = m_animation;
  const COrvexObject* child = AddAnimatedBox(links, &prototype);

  const COrvexObject* once = Doc().TransformObject(child, m_move);
  CZVK_XMLNode* animation = MovedAnimation(once);
  ASSERT_NE(nullptr, animation);
  ExpectXformNear(m_object, XformAt(animation, L"properties/object_xform"));
  ExpectXformNear(m_animation, XformAt(animation, L"properties/animation_xform"));
  // Only the skip is used up by the first move. The force flag must still be there, since its move
  // has not taken place, but the host's transform is noted even so.
  EXPECT_FALSE(EntityData(*once)->SkipNextTransform());
  EXPECT_TRUE(EntityData(*once)->ForceTransform());
  EXPECT_EQ(m_move, EntityData(*once)->LastHostTransform());

  const COrvexObject* twice = Doc().TransformObject(once, m_move);
  animation = MovedAnimation(twice);
  ASSERT_NE(nullptr, animation);
  // One factor of the move, not two: the skipped one is not made up for later.
  ExpectXformNear(m_move * m_object, XformAt(animation, L"properties/object_xform"));
  ExpectXformNear(m_move * m_animation, XformAt(animation, L"properties/animation_xform"));
  EXPECT_FALSE(EntityData(*twice)->ForceTransform());
}

TEST_F(EntityUserDataTransformTest, EditsBetweenMovesReachTheNextMove) {
  // Moves outside an undo record hand the same data on, and it keeps what it
  // found in its sets from move to move: edits made in between must count.
  Links links;
  links.animationXform = m_animation;
  const COrvexObject* object = AddAnimatedBox(links);
  SetAnimateMode(true);
  const COrvexObject* moved = Doc().TransformObject(object, m_move);
  CZVK_XMLNode* animation = MovedAnimation(moved);
  ASSERT_NE(nullptr, animation);
  // Kept to show that later moves hand on this very instance. With a fresh copy each time, nothing
  // remembered could go stale and the test would miss its point.
  CMarloEntityUserData* data = EntityData(*moved);
  ExpectXformNear(m_object, XformAt(animation, L"properties/object_xform"));
  ExpectXformNear(m_move * m_animation, XformAt(animation, L"properties/animation_xform"));

  // Some edits need the fixture's matrices and capture it, so a plain function pointer would not
  // do here.
  struct Edit {
    const char* name;
    std::function<void(CZVK_XMLNode& animation)> apply;
  };
  const Edit edits[] = {
      {"locked to the pivot from now on",
       [](CZVK_XMLNode& set) { SetText(set, L"properties/locked_to_pivot", CZVKVariant(true)); }},
      {"the animation transform's element made anew",
       [this](CZVK_XMLNode& set) {
         CZVK_XMLNode* properties = Element(&set, L"properties");
         // Deleting the element ends the node found in the last move. A pointer remembered from
         // then would lead to freed memory, so the next move has to find the new one.
         properties->DeleteChild(Element(&set, L"properties/animation_xform"));
         SetText(set, L"properties/animation_xform", Matrix(m_animation));
       }},
      {"the settings node made anew",
       [this](CZVK_XMLNode& set) {
         CZVK_XMLNode* properties = Element(&set, L"properties");
         // Takes away the node above the elements as well, and with it the lock set by the first
         // edit. The values put back are the starting ones, unlocked.
         set.DeleteChild(properties);
         SetText(set, L"properties/object_xform", Matrix(m_object));
         SetText(set, L"properties/animation_xform", Matrix(m_animation));
         SetText(set, L"properties/locked_to_pivot", CZVKVariant(false));
       }},
  };
  // The edits add up. The lock from the first is still on in the second, so the object transform
  // moves in both; the third turns it off, and only the animation transform moves.
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.apply(*animation);
    // Read after the edit and before the move, so the expected values start from what the edit
    // left behind.
    const XG_Xform before_object = XformAt(animation, L"properties/object_xform");
    const XG_Xform before_animation = XformAt(animation, L"properties/animation_xform");
    const bool locked = Text(animation, L"properties/locked_to_pivot").AsBool();
    moved = Doc().TransformObject(moved, m_move);
    ASSERT_NE(nullptr, moved);
    ASSERT_EQ(data, EntityData(*moved));
    ExpectXformNear(locked ? m_move * before_object : before_object, XformAt(animation, L"properties/object_xform"));
    ExpectXformNear(m_move * before_animation, XformAt(animation, L"properties/animation_xform"));
  }

  // A set added between moves is moved too.
  const XG_Xform active_before = XformAt(animation, L"properties/animation_xform");
  // The new set is a copy of the active one under another id, so both start with the same
  // transform and must end with the same one after a single move.
  data->AddAnimation(Uuid(kFirstSet), animation);
  CZVK_XMLNode* added = data->FindAnimation(Uuid(kFirstSet));
  ASSERT_NE(nullptr, added);
  moved = Doc().TransformObject(moved, m_move);
  ASSERT_NE(nullptr, moved);
  ASSERT_EQ(data, EntityData(*moved));
  ExpectXformNear(m_move * active_before, XformAt(animation, L"properties/animation_xform"));
  ExpectXformNear(m_move * active_before, XformAt(added, L"properties/animation_xform"));
}

TEST(EntityUserDataSets, DefaultTreeAddAndRemove) {
  CMarloEntityUserData data;
  EXPECT_EQ(CMarloEntityUserData::kUserDataId, data.UserDataId());
  EXPECT_EQ(PlugInId(), data.ApplicationId());
  EXPECT_EQ(1, data.CopyCount());
  EXPECT_TRUE(data.Archive());
  EXPECT_EQ(nullptr, data.AnimationsNode());

  data.InitDefaults();
  // This is the version of the tree, not that of the binary record around it.
  EXPECT_EQ(2, Text(&data.Root(), L"marlo_data/version").AsInteger());
  CZVK_XMLNode* active = data.FindAnimation(MarloActiveAnimationId());
  ASSERT_NE(nullptr, active);
  EXPECT_TRUE(Text(active, L"properties/enabled").AsBool());
  for (const wchar_t* path :
       {L"keyframes", L"expressions", L"constraints/properties", L"constraints/constraint_to"}) {
    EXPECT_NE(nullptr, Element(active, path)) << CZVKString(path).MakeNarrow();
  }

  // An id that has a set keeps it as it is.
  SetText(*active, L"properties/enabled", CZVKVariant(false));
  const CZVKString before = data.Root().WriteToString(false);
  CZVK_XMLNode source(CZVKString(L"animation"));
  SetText(source, L"keyframes/marker", CZVKVariant(1));
  data.AddAnimation(MarloActiveAnimationId(), &source);
  EXPECT_STREQ(before.AsWide(), data.Root().WriteToString(false).AsWide());

  // A source without an id is copied as it is (and so cannot be found by id);
  // one with an id takes the new id.
  const GUID first = Uuid(kFirstSet);
  const GUID second = Uuid(kSecondSet);
  data.AddAnimation(first, &source);
  EXPECT_EQ(nullptr, data.FindAnimation(first));
  // The active set and the copy without an id: the copy is in the list although a lookup cannot
  // reach it.
  EXPECT_EQ(2, data.AnimationsNode()->ChildCount());
  EXPECT_EQ(nullptr, data.AnimationsNode()->GetFirstChild()->GetNextSibling()->GetNamedProperty(
                         L"animation_id"));
  // The source now has an id, but not the one asked for. Its copy must be found under the
  // requested id and not under the one it came with.
  source.AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(Uuid(kOther))));
  data.AddAnimation(second, &source);
  ASSERT_NE(nullptr, data.FindAnimation(second));
  EXPECT_EQ(1, Text(data.FindAnimation(second), L"keyframes/marker").AsInteger());
  EXPECT_EQ(nullptr, data.FindAnimation(Uuid(kOther)));

  // A set's id changed in place after it was found: each id finds what is
  // stored now, the same question asked again included.
  CZVK_XMLNode* secondSet = data.FindAnimation(second);
  // Adding a property under a name that exists changes the value in the same node. The lookup just
  // before may be remembered, so the stored id has to count and not the earlier answer.
  secondSet->AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(Uuid(kOther))));
  EXPECT_EQ(nullptr, data.FindAnimation(second));
  EXPECT_EQ(secondSet, data.FindAnimation(Uuid(kOther)));
  secondSet->AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(second)));
  EXPECT_EQ(secondSet, data.FindAnimation(second));

  data.RemoveAnimation(second);
  EXPECT_EQ(nullptr, data.FindAnimation(second));
  // Three sets before the removal, two after it: the active one and the one without an id.
  EXPECT_EQ(2, data.AnimationsNode()->ChildCount());

  // Without an animations node nothing can be added.
  CMarloEntityUserData empty;
  empty.AddAnimation(first);
  EXPECT_EQ(nullptr, empty.FindAnimation(first));
}

// The set found for an id is remembered between lookups; changes made to
// the tree directly, not through the data, are seen all the same.
TEST(EntityUserDataSets, AFoundSetFollowsChangesOfTheTree) {
  CMarloEntityUserData data;
  data.InitDefaults();
  const GUID active = MarloActiveAnimationId();
  const GUID first = Uuid(kFirstSet);
  // Finding the set here gives the data something to remember; each later step changes the tree
  // behind its back.
  CZVK_XMLNode* set = data.FindAnimation(active);
  ASSERT_NE(nullptr, set);
  EXPECT_EQ(set, data.FindAnimation(active));
  EXPECT_EQ(nullptr, data.FindAnimation(first));

  // The set's id changed in place.
  set->GetNamedProperty(L"animation_id")->SetValue(CZVKVariant(first));
  EXPECT_EQ(nullptr, data.FindAnimation(active));
  EXPECT_EQ(set, data.FindAnimation(first));

  // Deleted, it is no longer found; of two later sets with its id, the
  // first one is, and once that one is deleted, the other.
  CZVK_XMLNode* animations = data.AnimationsNode();
  // The deleted node is the one found last. Handing out the remembered pointer again would return
  // freed memory.
  ASSERT_TRUE(animations->DeleteChild(set));
  EXPECT_EQ(nullptr, data.FindAnimation(first));
  CZVK_XMLNode* later[2];
  for (CZVK_XMLNode*& node : later) {
    // The parent owns the attached node and returns it. Both nodes get the same id, to show that
    // the order in the tree decides between duplicates.
    node = animations->AttachChildNode(new CZVK_XMLNode(CZVKString(L"animation")));
    node->AddProperty(CZVK_XMLProperty(CZVKString(L"animation_id"), CZVKVariant(first)));
  }
  EXPECT_EQ(later[0], data.FindAnimation(first));
  ASSERT_TRUE(animations->DeleteChild(later[0]));
  EXPECT_EQ(later[1], data.FindAnimation(first));

  // A change below a set leaves the answer as it was.
  data.AddAnimation(active);
  CZVK_XMLNode* added = data.FindAnimation(active);
  ASSERT_NE(nullptr, added);
  // Changes something inside the set but not its id or its place, so the same node has to be
  // returned.
  SetText(*added, L"properties/enabled", CZVKVariant(false));
  EXPECT_EQ(added, data.FindAnimation(active));
}

TEST(EntityUserDataCopies, AreIndependentAndCompareByContent) {
  CMarloEntityUserData original;
  original.InitDefaults();
  original.SetSourceOfChange(2);
  // The values combine instead of replacing each other: 2 and then 4 read back as 6. Setting 0
  // clears them, as the check on the copy shows.
  original.SetSourceOfChange(4);
  original.SetIkScaling(XG_3dPoint(2, 2, 2));
  original.SetIkGoalReached(false);
  original.SetSkipNextTransform();

  CMarloEntityUserData copy;
  copy = original;
  EXPECT_FALSE(copy.Differs(original));
  EXPECT_FALSE(original.Differs(original));
  EXPECT_EQ(6u, copy.SourceOfChange());
  EXPECT_EQ(XG_3dPoint(2, 2, 2), copy.IkScaling());
  EXPECT_FALSE(copy.IkGoalReached());
  EXPECT_TRUE(copy.SkipNextTransform());
  ASSERT_NE(nullptr, copy.AnimationsNode());
  // Different nodes with equal content mean that the tree itself was copied. With a shared node,
  // changing one would change the other.
  EXPECT_NE(original.AnimationsNode(), copy.AnimationsNode());

  // A change to one leaves the other as it was.
  copy.AddAnimation(Uuid(kFirstSet));
  // The lookup that finds nothing is made on the original; only the copy got the new set.
  EXPECT_EQ(nullptr, original.FindAnimation(Uuid(kFirstSet)));
  EXPECT_TRUE(copy.Differs(original));
  copy.SetSourceOfChange(0);
  EXPECT_EQ(0u, copy.SourceOfChange());
  EXPECT_EQ(6u, original.SourceOfChange());

  // Assigning again drops the cached node of the tree it replaces.
  copy = original;
  EXPECT_EQ(nullptr, copy.FindAnimation(Uuid(kFirstSet)));
  EXPECT_FALSE(copy.Differs(original));

  // A replaced tree is looked up afresh.
  CMarloEntityUserData other;
  other.CopyTreeFrom(copy.Root());
  EXPECT_FALSE(other.Differs(original));
  EXPECT_NE(nullptr, other.FindAnimation(MarloActiveAnimationId()));
  // Changes the original after the copying, so the difference found next shows that the copied
  // tree does not depend on its source.
  original.RemoveAnimation(MarloActiveAnimationId());
  EXPECT_TRUE(other.Differs(original));

  // The host copies through the class registry.
  std::unique_ptr<XG_Object> duplicate(copy.Duplicate());
  ASSERT_NE(nullptr, CMarloEntityUserData::Cast(duplicate.get()));
  EXPECT_FALSE(CMarloEntityUserData::Cast(duplicate.get())->Differs(copy));
  EXPECT_NE(nullptr, XG_ClassId::ClassId(CMarloEntityUserData::kUserDataId));
}

}  // namespace
