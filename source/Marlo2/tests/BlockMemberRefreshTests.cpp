// Posing the animated members of block definitions. A definition member is a
// copy of a keyed box; whether the definition got new members shows in the
// members' run-time serial numbers, since the host copies every member it is
// given, and where a member went shows in its box and its stored animation
// transform.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <COrvexObject.h>

#include <functional>
#include <memory>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "keyframes/CPyxoData.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloPreviewState.h"
#include "motion/MarloRefreshSceneObjects.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloDocument;

// The properties element of the object's active set; null when it has none.
CZVK_XMLNode* StoredProperties(const COrvexObject& object) {
  // Either lookup can come back null, for an object without an active set or for a set without a
  // properties element, so callers test the result before they use it.
  CZVK_XMLNode* set = CMarloEntityUserData::ActiveAnimationNode(object);
  return set != nullptr ? set->GetNamedChild(MarloStoredNames::kProperties) : nullptr;
}

// Falls back to the identity when the set, the element or a readable matrix is missing. An
// identity result therefore does not prove that one was stored; the check against the pose at tick
// 5 is sound because that pose is a real move.
XG_Xform StoredAnimationXform(const COrvexObject& object) {
  const CZVK_XMLNode* properties = StoredProperties(object);
  const CZVKVariant* text = ElementText(
      properties != nullptr ? properties->GetNamedChild(MarloStoredNames::kAnimationXform)
                            : nullptr);
  double values[16];
  if (text == nullptr || !text->GetMatrix(values)) return XG_Xform::IdentityTransformation;
  return XG_Xform(values);
}

// A unit box at (3, 1, 1), keyed from x 0 at tick 0 to 10 at tick 10, made
// the only member of a definition placed once; the document animates inside
// blocks.
class BlockMemberRefreshTest : public MotionTest {
 protected:
  void SetUp() override {
    // The base comes first: the steps below need its host document and its keying helpers.
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    // Previews are state outside the fixture, so they are ended both here and in TearDown to keep
    // one test from posing the objects of the next.
    EndAllPreviews();
    document = std::make_unique<CMarloDocument>();
    box = BoxAt(3, 1, 1);
    // Keyed before the definition is made. The member is a copy taken at that moment, so keys
    // added to the box later would not be in it.
    Key(box, 0, Ids::TranslationX, 0);
    Key(box, 10, Ids::TranslationX, 10);
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(Doc().LookupObject(box));
    index = Table().AddInstanceDefinition(GUID(), L"keyed", members);
    // A negative index means that no definition was added. Stopping here keeps the next line from
    // indexing the table with it, and a fatal failure in SetUp also skips the test body.
    ASSERT_GE(index, 0);
    definitionId = Table()[index]->Id();
    auto* placed = new COrvexInstanceObject(definitionId, XG_Xform::IdentityTransformation);
    ASSERT_TRUE(Doc().AddObject(placed));
    instance = placed;
    document->DocumentProperties()->SetAnimateInsideBlocks(true);
    // Makes the cache gather again, so that it lists the definition added above; the first test
    // counts on finding it there.
    CoreContext().EntityCache().MarkDirty();
  }
  void TearDown() override {
    // Undone in reverse order: the previews and the document object go while the base fixture's
    // host is still there.
    EndAllPreviews();
    document.reset();
    MotionTest::TearDown();
  }

  COrvexDoc& Doc() { return host.Doc(); }
  COrvexInstanceDefinitionTable& Table() { return Doc().InstanceDefinitionTable(); }
  // Looked up anew on every call, because a refresh can replace the member. A reference kept
  // across a refresh may point at the old one, which is why the tests compare serial numbers.
  const COrvexObject& Member() { return *Table()[index]->Object(0); }
  unsigned int MemberSerial() { return Member().RuntimeSerialNumber(); }
  double MemberCentreX() { return Member().BoundingBox().Center().x; }

  // Goes the whole way through the document: its current tick, its setting for animating inside
  // blocks and the definitions it finds itself.
  void RefreshAt(double tick) {
    document->DocumentProperties()->SetCurrentTickAsDouble(tick);
    document->RefreshScene();
  }
  // Calls the refresh directly with the definition's id and the tick, without setting the
  // document's current tick.
  void RefreshMembersAt(double tick) {
    XG_SimpleArray<GUID> ids;
    ids.Append(definitionId);
    RefreshSceneObjects(Doc(), ids, tick);
  }
  // Gives the definition a copy of the member that the edit changed.
  void EditMember(const COrvexObject& member, const std::function<void(COrvexObject&)>& edit) {
    // The table hands out const members, so the edit is made on a duplicate. The host copies what
    // it is given, so the duplicate can be freed on return. A failed ASSERT here leaves only this
    // helper, not the calling test.
    std::unique_ptr<COrvexObject> copy(COrvexObject::Cast(member.Duplicate()));
    ASSERT_NE(nullptr, copy);
    edit(*copy);
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(copy.get());
    ASSERT_TRUE(Table().ModifyInstanceDefinitionGeometry(index, members, true));
  }
  static void SetStored(COrvexObject& object, const wchar_t* tag, const CZVKVariant& value) {
    CZVK_XMLNode* properties = StoredProperties(object);
    ASSERT_NE(nullptr, properties);
    // An element that exists is overwritten and a missing one is appended, so the edit works
    // whether or not the member has stored this value before.
    CZVK_XMLNode* element = properties->GetNamedChild(tag);
    if (element == nullptr) element = AppendChildElement(*properties, tag);
    SetElementText(*element, value);
  }

  std::unique_ptr<CMarloDocument> document;
  GUID box;
  int index = -1;
  GUID definitionId;
  // Owned by the document.
  const COrvexInstanceObject* instance = nullptr;
};

TEST_F(BlockMemberRefreshTest, ASceneRefreshMovesTheMembersToTheirPoseOnce) {
  ASSERT_EQ(1, CoreContext().EntityCache().BlockDefinitions().Count());
  ASSERT_DOUBLE_EQ(3.0, MemberCentreX());
  // Tick 5 is halfway between the keys, so the pose moves x by 5 and the centre goes from 3 to 8.
  const XG_Xform pose = Evaluate(box, 5);

  unsigned int serial = MemberSerial();
  RefreshAt(5);
  EXPECT_NE(serial, MemberSerial()) << "the definition got new members";
  EXPECT_NEAR(8.0, MemberCentreX(), 1e-9);
  // The stored transforms follow the geometry, so the next refresh at the
  // tick finds the member where its animation put it.
  EXPECT_TRUE(XformsNear(pose, StoredAnimationXform(Member())));
  const auto* data = CMarloEntityUserData::Cast(
      Member().Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  ASSERT_NE(nullptr, data);
  EXPECT_FALSE(data->ForceTransform()) << "the mark must not outlive the move";

  // Read again because the first refresh replaced the member; the serial from before it would
  // differ in any case.
  serial = MemberSerial();
  RefreshAt(5);
  EXPECT_EQ(serial, MemberSerial()) << "a member at its pose is not replaced";
  EXPECT_NEAR(8.0, MemberCentreX(), 1e-9);

  // The stored move of 5 has to be undone before the move of 2 is applied: 8 - 5 + 2 = 5. Adding
  // the new pose to the old one would give 10.
  RefreshAt(2);
  EXPECT_NEAR(5.0, MemberCentreX(), 1e-9) << "moved from where it stood";
}

TEST_F(BlockMemberRefreshTest, MembersThatStayAsTheyAre) {
  const struct {
    const char* name;
    double tick;
    std::function<void(COrvexObject&)> edit;
  } cases[] = {
      // Tick 0 is where the box was defined.
      {"at its animation transform already", 0, [](COrvexObject&) {}},
      {"not enabled", 5,
       [](COrvexObject& m) { SetStored(m, MarloStoredNames::kEnabled, CZVKVariant(false)); }},
      {"an animation transform that cannot be undone", 5,
       [](COrvexObject& m) {
         // A zero matrix has no inverse, so the move from the stored pose to the new one cannot be
         // worked out and the member has to stay.
         const double zero[16] = {};
         SetStored(m, MarloStoredNames::kAnimationXform, CZVKVariant(zero, 16));
       }},
      {"not animated", 5,
       [](COrvexObject& m) {
         // Detaching hands the user data to the caller, hence the delete. Without it the member
         // carries no animation at all.
         XG_UserData* data = m.ModifiableAttributes().GetUserData(CMarloEntityUserData::kUserDataId);
         ASSERT_NE(nullptr, data);
         ASSERT_TRUE(m.ModifiableAttributes().DetachUserData(data));
         delete data;
       }},
  };
  // Each case edits this untouched copy instead of the current member, so one case's edit does not
  // carry over into the next.
  const std::unique_ptr<COrvexObject> original(COrvexObject::Cast(Member().Duplicate()));
  ASSERT_NE(nullptr, original);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditMember(*original, c.edit);
    // Taken after the edit, which itself gives the definition a new member.
    const unsigned int serial = MemberSerial();
    RefreshMembersAt(c.tick);
    EXPECT_EQ(serial, MemberSerial());
    EXPECT_DOUBLE_EQ(3.0, MemberCentreX());
  }
}

TEST_F(BlockMemberRefreshTest, AMovedMemberKeepsUserDataThatCopiesLeaveBehind) {
  const std::unique_ptr<COrvexObject> original(COrvexObject::Cast(Member().Duplicate()));
  ASSERT_NE(nullptr, original);
  EditMember(*original, [](COrvexObject& m) {
    auto* kept = new CPyxoData();
    // With a copy count of 0 the data is left out when the geometry is duplicated, so a refresh
    // that poses a duplicate has to carry it over separately.
    kept->SetCopyCount(0);
    ASSERT_TRUE(m.ModifiableGeometry()->AttachUserData(kept));
  });
  // Shows that the edit brought the data into the definition; otherwise the check after the
  // refresh would say nothing about the refresh.
  ASSERT_NE(nullptr, Member().Geometry()->GetUserData(CPyxoData::kUserDataId));
  RefreshMembersAt(5);
  EXPECT_NEAR(8.0, MemberCentreX(), 1e-9);
  EXPECT_NE(nullptr, Member().Geometry()->GetUserData(CPyxoData::kUserDataId));
}

TEST_F(BlockMemberRefreshTest, DefinitionsTheDocumentLacksAreSkipped) {
  XG_SimpleArray<GUID> ids;
  // The unknown id stands before the known one, so a refresh that gave up at the first miss would
  // leave the member at 3.
  ids.Append(GUID{0x0B10C, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
  ids.Append(definitionId);
  RefreshSceneObjects(Doc(), ids, 5);
  EXPECT_NEAR(8.0, MemberCentreX(), 1e-9);

  // A deleted definition is one the document lacks.
  ASSERT_TRUE(Doc().DeleteObject(instance));
  // The placement is deleted before its definition. The deleted definition can still be read at
  // its index, which lets the checks below see that it was not touched: a refresh at tick 2 would
  // have put the centre at 5.
  ASSERT_TRUE(Table().DeleteInstanceDefinition(index, true));
  const unsigned int serial = MemberSerial();
  RefreshSceneObjects(Doc(), ids, 2);
  EXPECT_EQ(serial, MemberSerial());
  EXPECT_NEAR(8.0, MemberCentreX(), 1e-9);
}

TEST_F(BlockMemberRefreshTest, OnlyTheAnimatedMembersMove) {
  // A second, unanimated member beside the keyed one.
  const COrvexObject* still = host.AddBox(XG_3dPoint(20, 0, 0), XG_3dPoint(21, 1, 1));
  ASSERT_NE(nullptr, still);
  XG_SimpleArray<const COrvexObject*> members;
  // The keyed member stays at index 0, where Member() and the checks below look for it.
  members.Append(&Member());
  members.Append(still);
  ASSERT_TRUE(Table().ModifyInstanceDefinitionGeometry(index, members, true));

  RefreshMembersAt(5);
  const COrvexInstanceDefinition& definition = *Table()[index];
  ASSERT_EQ(2, definition.ObjectCount());
  EXPECT_NEAR(8.0, definition.Object(0)->BoundingBox().Center().x, 1e-9);
  // Compared more tightly than the moved member, since (20 + 21) / 2 = 20.5 should come through
  // without any transform. The id check then shows that it is still the same object and not just
  // one in the same place.
  EXPECT_DOUBLE_EQ(20.5, definition.Object(1)->BoundingBox().Center().x);
  EXPECT_EQ(still->ModelObjectId(), definition.Object(1)->ModelObjectId());
}

}  // namespace
