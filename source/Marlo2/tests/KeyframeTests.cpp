// The keyframe handle over its "keyframe" element: the XML it writes, its
// records, the rules that keep the translation with its components and the
// camera location pair together, and copy and comparison.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "XG_3dVector.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframes.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframeParameter;
using marlo_testing::AnimationXmlBinding;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// The two ids differ only in their last byte and are zero in between, so they can be told apart by
// eye in the XML literals below, where they end in 0A and 0B.
const GUID kConstraintA = {0xABCDEF01, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x0A}};
const GUID kConstraintB = {0xABCDEF01, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x0B}};
// An id expected to match no known property. Its bytes are all different, so a swapped or dropped
// byte shows up in the stored text.
const GUID kUnknownProperty = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// An animation element with an empty "keyframes" element and its list.
class KeyframeTest : public ::testing::Test {
 protected:
  // The element is put in place before the list is built on the binding, so the list starts from a
  // present but empty "keyframes" element.
  KeyframeTest() {
    m_binding.Animation().NodeAtPath(L"keyframes", true);
    m_list = std::make_unique<CMarloKeyframes>(&m_binding);
  }

  CMarloKeyframes& List() { return *m_list; }
  AnimationXmlBinding& Binding() { return m_binding; }
  // Writes the "keyframes" element alone, which is why the expected strings start there and not at
  // the animation element.
  CZVKString KeyframesText() { return m_binding.Node(L"keyframes")->WriteToString(false); }

  // The "type" of each child of the keyframe element, in document order.
  std::vector<GUID> StoredTypes(int tick) {
    std::vector<GUID> types;
    CZVK_XMLNode* keyframes = m_binding.Node(L"keyframes");
    auto keyframeElements = keyframes->GetChildIterator();
    while (CZVK_XMLNode* keyframe = keyframeElements.GetNextChild()) {
      // The "tick" property is used without a null check, so this helper needs every keyframe
      // element in the document to carry one.
      if (keyframe->GetNamedProperty(L"tick")->GetValue().AsInteger() != tick) continue;
      auto children = keyframe->GetChildIterator();
      while (CZVK_XMLNode* child = children.GetNextChild()) {
        // Only direct children are looked at, so the "type" of a nested tweening element is never
        // collected. Children without a "type", such as constraint parameters that carry just an
        // "id", are skipped.
        if (const CZVK_XMLProperty* type = child->GetNamedProperty(L"type"))
          types.push_back(type->GetValue().AsUuid());
      }
    }
    return types;
  }

  // The property ids of the keyframe's parameters in enumeration order.
  static std::vector<GUID> ParameterIds(IMarloKeyframe& keyframe) {
    std::vector<GUID> ids;
    // The enumerator's position is kept in the keyframe, so it has to be rewound to get the full
    // list. After the loop it stands at the end, and a caller that wants to enumerate again must
    // reset it too.
    keyframe.ResetParameterEnumerator();
    while (IMarloKeyframeParameter* parameter = keyframe.NextParameter())
      ids.push_back(parameter->PropertyId());
    return ids;
  }

 private:
  // The list holds a pointer to the binding, so the binding is declared first: members are
  // destroyed in reverse order and the list goes while its binding still exists.
  AnimationXmlBinding m_binding;
  std::unique_ptr<CMarloKeyframes> m_list;
};

// One AddParameter call has to yield four elements: the translation first, with tweening type 2,
// then X, Y and Z with type 1.
TEST_F(KeyframeTest, AddingTheTranslationWritesItWithItsComponentsAndTheirTweening) {
  IMarloKeyframe* keyframe = List().AddKeyframe(10);
  ASSERT_NE(nullptr, keyframe);
  IMarloKeyframeParameter* translation = keyframe->AddParameter(Ids::Translation);
  ASSERT_NE(nullptr, translation);
  // The returned handle is the one for the property asked for, not for a component that was added
  // along with it.
  EXPECT_EQ(Ids::Translation, translation->PropertyId());

  // The writer puts the attribute added last first.
  const wchar_t* const expected =
      L"<keyframes><keyframe tick=\"int:10\">"
      L"<parameter name=\"string:Translation\" type=\"uuid:EB1D522A-0F52-42B9-A627-2861E4F3D810\">"
      L"<tweening type=\"int:2\"/></parameter>"
      L"<parameter name=\"string:Translation X\" "
      L"type=\"uuid:6F2FAA10-F6F5-4994-BD9C-1C1BB7ADB882\"><tweening type=\"int:1\"/></parameter>"
      L"<parameter name=\"string:Translation Y\" "
      L"type=\"uuid:EA4DD529-E508-4E9A-8431-EA395A687A08\"><tweening type=\"int:1\"/></parameter>"
      L"<parameter name=\"string:Translation Z\" "
      L"type=\"uuid:ED756279-C08A-40D0-810D-528DA2B57949\"><tweening type=\"int:1\"/></parameter>"
      L"</keyframe></keyframes>";
  // The whole text is compared, so a change in element order, attribute order or number format
  // fails here even if the data is the same.
  EXPECT_STREQ(expected, KeyframesText().AsWide());
}

TEST_F(KeyframeTest, AnUnknownPropertyIsStoredUnnamedAndUntweened) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  ASSERT_NE(nullptr, keyframe->AddParameter(kUnknownProperty));
  // In the text the last eight bytes of the id are split two and six: 1 and 2 become the group
  // 0102, and 3 to 8 become 030405060708.
  EXPECT_STREQ(
      L"<keyframes><keyframe tick=\"int:0\"><parameter name=\"string:???\" "
      L"type=\"uuid:12345678-9ABC-DEF0-0102-030405060708\"><tweening type=\"int:0\"/>"
      L"</parameter></keyframe></keyframes>",
      KeyframesText().AsWide());
}

TEST_F(KeyframeTest, AddingAConstraintParameterWritesItsDefaults) {
  IMarloKeyframe* keyframe = List().AddKeyframe(5);
  IMarloKeyframeConstraintParameter* parameter = keyframe->AddConstraintParameter(kConstraintA);
  ASSERT_NE(nullptr, parameter);
  EXPECT_EQ(kConstraintA, parameter->ConstraintId());
  // The defaults are weight 100, param 0, enabled true and tweening type 1. Unlike a parameter,
  // the element is identified by "id" and has neither "name" nor "type".
  EXPECT_STREQ(
      L"<keyframes><keyframe tick=\"int:5\"><constraint_parameter weight=\"int:100\" "
      L"param=\"double:0\" enabled=\"bool:true\" "
      L"id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\"><tweening type=\"int:1\"/>"
      L"</constraint_parameter></keyframe></keyframes>",
      KeyframesText().AsWide());
  // No linking: a constraint parameter never brings parameters along.
  EXPECT_EQ(nullptr, keyframe->NextParameter());
}

TEST_F(KeyframeTest, AddingAnExistingParameterReturnsItWithoutANotice) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  IMarloKeyframeParameter* parameter = keyframe->AddParameter(Ids::RotationX);
  IMarloKeyframeConstraintParameter* constraint = keyframe->AddConstraintParameter(kConstraintA);
  // Taken after both first adds, so the notices they may give are not counted against the repeated
  // ones.
  const int notices = Binding().Notices();
  const CZVKString before = KeyframesText();

  // Pointers are compared, so a repeated add must hand back the very same handle and not merely
  // one with the same id. Handles a caller already holds therefore stay the current ones.
  EXPECT_EQ(parameter, keyframe->AddParameter(Ids::RotationX));
  EXPECT_EQ(parameter, keyframe->Parameter(Ids::RotationX));
  EXPECT_EQ(constraint, keyframe->AddConstraintParameter(kConstraintA));
  EXPECT_EQ(constraint, keyframe->ConstraintParameter(kConstraintA));
  EXPECT_EQ(notices, Binding().Notices());
  EXPECT_STREQ(before.AsWide(), KeyframesText().AsWide());
}

TEST_F(KeyframeTest, RecordsAreReadFromTheElementParametersThenConstraintParameters) {
  Binding().Load(
      L"<animation><keyframes><keyframe tick=\"int:3\">"
      L"<constraint_parameter id=\"uuid:ABCDEF01-0000-0000-0000-00000000000B\"/>"
      L"<parameter type=\"uuid:671E9D60-A037-40C3-B4EC-7779F68B3D7F\"/>"
      L"<note/>"
      L"<any type=\"uuid:7921E881-6664-4D7A-AAE4-2ECD8B8EF60C\"/>"
      L"<constraint_parameter id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\"/>"
      L"</keyframe></keyframes></animation>");
  // The fixture's own list was built before this load, so a new list is made over the loaded
  // document and its records come from the XML, not from earlier adds.
  CMarloKeyframes list(&Binding());
  IMarloKeyframe* keyframe = list.Keyframe(3);
  ASSERT_NE(nullptr, keyframe);
  EXPECT_EQ(3, keyframe->Tick());

  // Tags play no part; the "type" or "id" makes the record.
  const std::vector<GUID> parameters = {Ids::RotationZ, Ids::RotationX};
  // RotationZ comes first because the records follow document order, and the "any" element counts
  // because it has a "type". The "note" element has neither attribute and yields no record.
  EXPECT_EQ(parameters, ParameterIds(*keyframe));
  std::vector<GUID> constraints;
  keyframe->ResetConstraintParameterEnumerator();
  while (IMarloKeyframeConstraintParameter* parameter = keyframe->NextConstraintParameter())
    constraints.push_back(parameter->ConstraintId());
  EXPECT_EQ((std::vector<GUID>{kConstraintB, kConstraintA}), constraints);
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::RotationY));
  // Parameters and constraint parameters are looked up separately: the id of a stored parameter
  // finds nothing among the constraint parameters.
  EXPECT_EQ(nullptr, keyframe->ConstraintParameter(Ids::RotationX));
  // Building the records is a pure read and must not announce a change.
  EXPECT_EQ(0, Binding().Notices());
}

// The stored ids are in the expected element order: the property that was asked for comes first,
// followed by whatever it brings along.
struct AddRuleCase {
  const char* name;
  GUID added;
  std::vector<GUID> stored;
};

// A component brings in the translation but not the other two components, while the translation
// brings in all three. The two camera locations bring in each other, whichever is added first.
TEST_F(KeyframeTest, AddingALinkedPropertyAddsItsGroup) {
  const AddRuleCase cases[] = {
      {"translation",
       Ids::Translation,
       {Ids::Translation, Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ}},
      {"component x", Ids::TranslationX, {Ids::TranslationX, Ids::Translation}},
      {"component y", Ids::TranslationY, {Ids::TranslationY, Ids::Translation}},
      {"spherical camera location",
       Ids::SphericalCameraLocation,
       {Ids::SphericalCameraLocation, Ids::CameraLocation}},
      {"camera location", Ids::CameraLocation, {Ids::CameraLocation, Ids::SphericalCameraLocation}},
      {"unlinked", Ids::RotationX, {Ids::RotationX}},
  };
  int tick = 0;
  for (const AddRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a keyframe of its own, at ticks 1 to 6, so nothing stored by one case can
    // satisfy or disturb the next.
    IMarloKeyframe* keyframe = List().AddKeyframe(++tick);
    ASSERT_NE(nullptr, keyframe->AddParameter(c.added));
    // The elements and the keyframe's records are checked against the same list, since an add has
    // to update both in the same order.
    EXPECT_EQ(c.stored, StoredTypes(tick));
    EXPECT_EQ(c.stored, ParameterIds(*keyframe));
  }
}

// Adding Z stores Z and the translation. Adding X then finds the translation present and stores
// only itself after it, giving Z, translation, X; Y is never created.
TEST_F(KeyframeTest, AComponentAddedToAFullGroupAddsNothingElse) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  keyframe->AddParameter(Ids::TranslationZ);
  keyframe->AddParameter(Ids::TranslationX);
  EXPECT_EQ((std::vector<GUID>{Ids::TranslationZ, Ids::Translation, Ids::TranslationX}),
            StoredTypes(0));
}

// The deletes run in the order given and each must succeed, so an id may not be listed if an
// earlier delete already took it along. What is left is in element order.
struct DeleteRuleCase {
  const char* name;
  std::vector<GUID> added;
  std::vector<GUID> deleted;
  std::vector<GUID> left;
};

// The translation lives as long as at least one component does. Deleting X and then Z leaves it
// with Y, and deleting Y removes both. Unlinked properties such as RotationX must survive every
// case.
TEST_F(KeyframeTest, DeletingALinkedPropertyDeletesWhatDependsOnIt) {
  const DeleteRuleCase cases[] = {
      {"translation takes its components",
       {Ids::Translation, Ids::RotationX},
       {Ids::Translation},
       {Ids::RotationX}},
      {"one component leaves the rest",
       {Ids::Translation},
       {Ids::TranslationY},
       {Ids::Translation, Ids::TranslationX, Ids::TranslationZ}},
      {"the last component takes the translation",
       {Ids::Translation},
       {Ids::TranslationX, Ids::TranslationZ, Ids::TranslationY},
       {}},
      {"camera location takes the spherical one",
       {Ids::SphericalCameraLocation},
       {Ids::CameraLocation},
       {}},
      {"spherical camera location takes the other",
       {Ids::SphericalCameraLocation, Ids::RotationX},
       {Ids::SphericalCameraLocation},
       {Ids::RotationX}},
  };
  int tick = 0;
  for (const DeleteRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    IMarloKeyframe* keyframe = List().AddKeyframe(++tick);
    // Linked properties arrive here as well: adding the translation and RotationX gives five
    // parameters, of which deleting the translation removes four.
    for (const GUID& id : c.added) keyframe->AddParameter(id);
    for (const GUID& id : c.deleted) EXPECT_TRUE(keyframe->DeleteParameter(id));
    EXPECT_EQ(c.left, StoredTypes(tick));
    EXPECT_EQ(c.left, ParameterIds(*keyframe));
  }
}

TEST_F(KeyframeTest, DeletingAComponentZeroesItsPartOfTheTranslation) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  IMarloKeyframeParameter* translation = keyframe->AddParameter(Ids::Translation);
  // Setting the vector also sets the components, which is why X reads 1.0 below without ever being
  // set itself.
  translation->SetValue(CQvVukVariant(XG_3dVector(1.0, 2.0, 3.0)));

  ASSERT_TRUE(keyframe->DeleteParameter(Ids::TranslationY));
  // Only the deleted component's part is cleared: (1, 2, 3) becomes (1, 0, 3) once Y is gone, then
  // (0, 0, 3) once X is gone.
  EXPECT_EQ(CQvVukVariant(XG_3dVector(1.0, 0.0, 3.0)), translation->Value());
  EXPECT_EQ(CQvVukVariant(1.0), keyframe->Parameter(Ids::TranslationX)->Value());

  ASSERT_TRUE(keyframe->DeleteParameter(Ids::TranslationX));
  EXPECT_EQ(CQvVukVariant(XG_3dVector(0.0, 0.0, 3.0)), translation->Value());
  ASSERT_TRUE(keyframe->DeleteParameter(Ids::TranslationZ));
  // With Z gone no component is left and the translation has gone as well, so it is looked up by
  // id here instead of being read through the earlier handle.
  EXPECT_EQ(nullptr, keyframe->Parameter(Ids::Translation));
}

TEST_F(KeyframeTest, DeletingWhatIsNotThereGivesNoNotice) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  keyframe->AddParameter(Ids::RotationX);
  keyframe->AddConstraintParameter(kConstraintA);
  const CZVKString before = KeyframesText();
  const int notices = Binding().Notices();

  EXPECT_FALSE(keyframe->DeleteParameter(Ids::RotationY));
  // This id is stored, but as a constraint parameter, so deleting it as a parameter must fail. The
  // last of the four calls checks the same the other way round.
  EXPECT_FALSE(keyframe->DeleteParameter(kConstraintA));
  EXPECT_FALSE(keyframe->DeleteConstraintParameter(kConstraintB));
  EXPECT_FALSE(keyframe->DeleteConstraintParameter(Ids::RotationX));
  EXPECT_EQ(notices, Binding().Notices());
  EXPECT_STREQ(before.AsWide(), KeyframesText().AsWide());

  EXPECT_TRUE(keyframe->DeleteConstraintParameter(kConstraintA));
  // Only that a notice was given is checked, not how many, so a delete may announce itself more
  // than once.
  EXPECT_GT(Binding().Notices(), notices);
  EXPECT_EQ(nullptr, keyframe->ConstraintParameter(kConstraintA));
  EXPECT_TRUE(keyframe->DeleteParameter(Ids::RotationX));
  // Removing the last child leaves the keyframe element itself in place, with its tick.
  EXPECT_STREQ(L"<keyframes><keyframe tick=\"int:0\"/></keyframes>", KeyframesText().AsWide());
}

TEST_F(KeyframeTest, WithoutItsElementAKeyframeAddsAndDeletesNothing) {
  IMarloKeyframe* keyframe = List().AddKeyframe(0);
  // RotationX is stored at tick 0, so the orphan would only find it if it looked at another
  // keyframe's element.
  keyframe->AddParameter(Ids::RotationX);
  // A keyframe of a tick that has no element, as after its element was lost.
  auto* orphan = new CMarloKeyframe(&List(), 99);
  // The test made this keyframe itself instead of getting it from the list, so it must free it.
  // The plain pointer stays valid for the calls below until the end of the test.
  std::unique_ptr<IMarloKeyframe> owned(orphan);

  EXPECT_EQ(nullptr, orphan->AddParameter(Ids::RotationX));
  EXPECT_EQ(nullptr, orphan->AddConstraintParameter(kConstraintA));
  EXPECT_FALSE(orphan->DeleteParameter(Ids::RotationX));
  EXPECT_EQ(nullptr, orphan->Parameter(Ids::RotationX));
  // The tick comes from the constructor argument, so it can be read without an element.
  EXPECT_EQ(99, orphan->Tick());
}

TEST_F(KeyframeTest, DeletingAChildThatIsBothKindsLeavesTheOtherHandleUsable) {
  // One damaged child carries both a "type" and an "id", so it is a parameter
  // and a constraint parameter at once.
  const wchar_t* const xml =
      L"<animation><keyframes><keyframe tick=\"int:1\"><parameter "
      L"type=\"uuid:7921E881-6664-4D7A-AAE4-2ECD8B8EF60C\" "
      L"id=\"uuid:ABCDEF01-0000-0000-0000-00000000000A\" weight=\"int:40\">"
      L"<tweening type=\"int:1\"/></parameter></keyframe></keyframes></animation>";
  struct BothKindsCase {
    const char* name;
    bool deleteParameter;
  };
  const BothKindsCase cases[] = {{"parameter deleted", true}, {"constraint deleted", false}};
  for (const BothKindsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case deletes the only child, so the document is loaded afresh and a new list is
    // built for each case.
    Binding().Load(xml);
    CMarloKeyframes list(&Binding());
    IMarloKeyframe* keyframe = list.Keyframe(1);
    ASSERT_NE(nullptr, keyframe);
    // Both handles are taken before the delete and stand for the same element. Deleting through
    // one removes the element under the other, which is the situation under test.
    IMarloKeyframeParameter* parameter = keyframe->Parameter(Ids::RotationX);
    IMarloKeyframeConstraintParameter* constraint = keyframe->ConstraintParameter(kConstraintA);
    ASSERT_NE(nullptr, parameter);
    ASSERT_NE(nullptr, constraint);
    EXPECT_EQ(40, constraint->Weight());
    // The element has no "enabled" attribute, and a missing one reads as true.
    EXPECT_TRUE(parameter->Enabled());

    if (c.deleteParameter) {
      EXPECT_TRUE(keyframe->DeleteParameter(Ids::RotationX));
      // The remaining handle has lost its element. Writing to it must be harmless, and the text
      // check below shows that it does not bring the child back.
      constraint->SetWeight(50);
      EXPECT_NE(nullptr, constraint->Tweening());
    } else {
      EXPECT_TRUE(keyframe->DeleteConstraintParameter(kConstraintA));
      parameter->SetEnabled(false);
      parameter->SetValue(CQvVukVariant(2.0));
    }
    EXPECT_STREQ(L"<keyframes><keyframe tick=\"int:1\"/></keyframes>", KeyframesText().AsWide());
  }
}

// Two lists, so that keyframes at the same tick can be compared and copied.
class KeyframePairTest : public KeyframeTest {
 protected:
  // The base constructor has already set up the first binding and list. This one builds a second,
  // separate pair, so a change on one side cannot reach the other.
  KeyframePairTest() {
    m_otherBinding.Animation().NodeAtPath(L"keyframes", true);
    m_otherList = std::make_unique<CMarloKeyframes>(&m_otherBinding);
  }

  CMarloKeyframes& OtherList() { return *m_otherList; }

  // Returns nothing because ASSERT_NE needs a void function. A failed assertion leaves only this
  // helper, and the calling test goes on.
  static void AddValue(IMarloKeyframe& keyframe, const GUID& id, double value) {
    IMarloKeyframeParameter* parameter = keyframe.AddParameter(id);
    ASSERT_NE(nullptr, parameter);
    parameter->SetValue(CQvVukVariant(value));
  }

 private:
  AnimationXmlBinding m_otherBinding;
  std::unique_ptr<CMarloKeyframes> m_otherList;
};

TEST_F(KeyframePairTest, CopyReplacesEveryParameterAndKeepsTheTick) {
  IMarloKeyframe* source = OtherList().AddKeyframe(40);
  AddValue(*source, Ids::RotationX, 1.5);
  AddValue(*source, Ids::RotationY, 2.5);
  source->Parameter(Ids::RotationY)->SetEnabled(false);
  source->AddConstraintParameter(kConstraintA)->SetWeight(30);

  IMarloKeyframe* target = List().AddKeyframe(10);
  // RotationY exists on both sides and must take the source's value, 2.5 instead of 9.0. RotationZ
  // and the second constraint exist only in the target and must disappear.
  AddValue(*target, Ids::RotationY, 9.0);
  AddValue(*target, Ids::RotationZ, 9.0);
  target->AddConstraintParameter(kConstraintB);

  ASSERT_TRUE(target->CopyFrom(*source));
  EXPECT_EQ(10, target->Tick());
  // The target held RotationY before RotationZ; afterwards it has the source's order, X then Y.
  EXPECT_EQ((std::vector<GUID>{Ids::RotationX, Ids::RotationY}), ParameterIds(*target));
  EXPECT_EQ(CQvVukVariant(1.5), target->Parameter(Ids::RotationX)->Value());
  EXPECT_EQ(CQvVukVariant(2.5), target->Parameter(Ids::RotationY)->Value());
  EXPECT_FALSE(target->Parameter(Ids::RotationY)->Enabled());
  EXPECT_EQ(nullptr, target->Parameter(Ids::RotationZ));
  EXPECT_EQ(nullptr, target->ConstraintParameter(kConstraintB));
  ASSERT_NE(nullptr, target->ConstraintParameter(kConstraintA));
  EXPECT_EQ(30, target->ConstraintParameter(kConstraintA)->Weight());
  // Copying a keyframe onto itself reports success.
  EXPECT_TRUE(target->CopyFrom(*target));
}

TEST_F(KeyframePairTest, EqualityIgnoresElementOrderButNotTheTick) {
  IMarloKeyframe* mine = List().AddKeyframe(10);
  AddValue(*mine, Ids::RotationX, 1.0);
  AddValue(*mine, Ids::RotationY, 2.0);
  mine->AddConstraintParameter(kConstraintA);
  IMarloKeyframe* theirs = OtherList().AddKeyframe(10);
  // The same content is added in reverse: the constraint, then Y, then X. Equality must match the
  // entries by id and not by position.
  theirs->AddConstraintParameter(kConstraintA);
  AddValue(*theirs, Ids::RotationY, 2.0);
  AddValue(*theirs, Ids::RotationX, 1.0);
  EXPECT_TRUE(*mine == *theirs);
  EXPECT_FALSE(*mine != *theirs);

  IMarloKeyframe* later = OtherList().AddKeyframe(20);
  // The copy brings over the parameters but keeps tick 20, so the tick is the difference that
  // makes the two unequal.
  later->CopyFrom(*mine);
  EXPECT_FALSE(*mine == *later);

  theirs->Parameter(Ids::RotationX)->SetValue(CQvVukVariant(1.25));
  EXPECT_FALSE(*mine == *theirs);
  // The value is put back to 1.0 first, so that the next inequality can only come from the
  // constraint's param.
  theirs->Parameter(Ids::RotationX)->SetValue(CQvVukVariant(1.0));
  theirs->ConstraintParameter(kConstraintA)->SetParam(0.5);
  EXPECT_FALSE(*mine == *theirs);
  // Now the constraint is missing on one side altogether, so a difference in which entries exist
  // counts as well as a difference in their values.
  theirs->DeleteConstraintParameter(kConstraintA);
  EXPECT_TRUE(*mine != *theirs);
}

}  // namespace
