// Constraint records over the fixture's "animation" element: adding,
// de-duplicating, removing, type names, copies, the view variants and the
// value store of the constraints node.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CZVK_XMLNode.h"
#include "model/CMarloConstraints.h"

namespace {

using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;

using marlo_testing::Uuid;

// The targets share no run of digits, so a search of the XML text for a piece of one cannot hit
// the other. Remove relies on this with "66666666".
const GUID kTargetA = Uuid(L"11111111-2222-3333-4444-555555555555");
const GUID kTargetB = Uuid(L"66666666-7777-8888-9999-AAAAAAAAAAAA");
const GUID kToPath = Uuid(L"C2EAC74E-15ED-41CF-8DBE-04409354AFAE");
const GUID kToPivot = Uuid(L"D11B010C-1FAB-4103-9608-9F9323D3F2C4");
const GUID kCameraLookAlong = Uuid(L"C229680E-7C07-46CE-8134-C4EF6CC2F10E");

// A binding with its constraint list (plain or view), as an entity wrapper
// holds them. The list is made after any XML the test loads.
template <class List>
struct BoundList {
  // Both arguments have defaults, so a plain declaration gives an empty list over the default
  // skeleton. When xml is null the skeleton's own elements stay as the binding built them.
  explicit BoundList(
      AnimationXmlBinding::Skeleton skeleton = AnimationXmlBinding::Skeleton::Default,
      const wchar_t* xml = nullptr)
      : top(skeleton) {
    if (xml != nullptr) top.Load(xml);
    list = new List(&top);
    top.AddChildRecord(CQvVukVariant(L"constraints"), list, 0);
  }
  // The list as callers hold it; a view list is also a plain list.
  Marlo2SDK::IMarloConstraints& Interface() { return *list; }
  // Walks the list with its own enumerator, so it loses any position a caller had and leaves the
  // enumerator at the end. The order is that of the enumeration, which the copy tests compare as
  // well as the ids.
  std::vector<GUID> Ids() {
    std::vector<GUID> ids;
    list->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* record = list->NextConstraint())
      ids.push_back(record->Id());
    return ids;
  }
  AnimationXmlBinding top;
  List* list = nullptr;  // owned by top
};
using Constraints = BoundList<CMarloConstraints>;
using ViewConstraints = BoundList<CMarloViewConstraints>;

// A view list is a plain list twice over (its implementation and its view
// interface); callers reach it through the view interface.
template <>
Marlo2SDK::IMarloConstraints& ViewConstraints::Interface() {
  // Binding to the view interface first chooses one of the two paths to the plain interface.
  // Returning *list directly would be an ambiguous conversion, which is why the general template
  // body cannot serve here.
  Marlo2SDK::IMarloViewConstraints& view = *list;
  return view;
}

TEST(ConstraintsTest, AddStoresARecordAndDeduplicatesByTargetAndType) {
  Constraints bound;
  Marlo2SDK::IMarloConstraint* first = bound.list->AddConstraint(kTargetA, kToPath);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(kTargetA, first->Target());
  EXPECT_EQ(kToPath, first->Type());
  // The pair of target and type is the key: the same pointer comes back and the count stays at
  // one.
  EXPECT_EQ(first, bound.list->AddConstraint(kTargetA, kToPath));
  EXPECT_EQ(1, bound.list->ConstraintCount());
  // Another id with the same target and type still gives the first record.
  const GUID otherId = Uuid(L"ABCDEF01-0000-0000-0000-000000000001");
  EXPECT_EQ(first, bound.list->AddConstraintWithId(otherId, kTargetA, kToPath));
  EXPECT_EQ(nullptr, bound.list->FindConstraint(otherId));
  // An existing id is returned as it is, whatever the target and type.
  EXPECT_EQ(first, bound.list->AddConstraintWithId(first->Id(), kTargetB, kToPivot));
  // The call above passed kTargetB and kToPivot along with a known id. The id wins, so the stored
  // target must not have been overwritten.
  EXPECT_EQ(kTargetA, first->Target());

  // Same target but another type, so this is a new record with an id of its own. Together with the
  // repeated adds above, the list now holds two records.
  Marlo2SDK::IMarloConstraint* second = bound.list->AddConstraint(kTargetA, kToPivot);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first->Id(), second->Id());
  EXPECT_EQ((std::vector<GUID>{first->Id(), second->Id()}), bound.Ids());
  // Ids() has just run the enumerator to its end and nothing has reset it, so one more step still
  // gives null.
  EXPECT_EQ(nullptr, bound.list->NextConstraint());

  const CZVKString text = bound.top.Text();
  EXPECT_TRUE(TextHolds(text, L"target=\"uuid:11111111-2222-3333-4444-555555555555\""));
  EXPECT_TRUE(TextHolds(text, L"type=\"uuid:D11B010C-1FAB-4103-9608-9F9323D3F2C4\""))
      << "uuid text form";
  // Only two of the five adds so far stored a record. The check is a lower bound, so it does not
  // fix how many notices a single add sends.
  EXPECT_GE(bound.top.Notices(), 2);

  // A second list over the same element reads the records back.
  CMarloConstraints reread(&bound.top);
  EXPECT_EQ(2, reread.ConstraintCount());
  // Equality here compares what was parsed from the element with the live records, so it would
  // fail if an add had changed only the handles and not the XML.
  EXPECT_TRUE(reread == *bound.list);
}

TEST(ConstraintsTest, AddWithoutConstraintToGivesNullAndChangesNothing) {
  // This skeleton lacks the element that records are stored in. The add has to fail cleanly,
  // without creating the element, which the text comparison at the end would reveal.
  Constraints bound(AnimationXmlBinding::Skeleton::WithoutConstraintTo);
  const CZVKString before = bound.top.Text();
  EXPECT_EQ(nullptr, bound.list->AddConstraint(kTargetA, kToPath));
  EXPECT_EQ(0, bound.list->ConstraintCount());
  EXPECT_STREQ(before.AsWide(), bound.top.Text().AsWide());
}

TEST(ConstraintsTest, Remove) {
  Constraints bound;
  const GUID kept = bound.list->AddConstraint(kTargetA, kToPath)->Id();
  const GUID removed = bound.list->AddConstraint(kTargetB, kToPath)->Id();
  // An id that no record has is reported by false and is not an error. The count of one further
  // down also depends on this call having removed nothing.
  EXPECT_FALSE(bound.list->RemoveConstraint(Uuid(L"00000000-0000-0000-0000-00000000000F")));
  EXPECT_TRUE(bound.list->RemoveConstraint(removed));
  EXPECT_EQ(1, bound.list->ConstraintCount());
  EXPECT_EQ(nullptr, bound.list->FindConstraint(removed));
  EXPECT_NE(nullptr, bound.list->FindConstraint(kept));
  // The kept record targets kTargetA, so the first group of kTargetB can only be found if the
  // removed element is still in the XML.
  EXPECT_FALSE(TextHolds(bound.top.Text(), L"66666666"));
  EXPECT_FALSE(bound.list->RemoveConstraint(removed));
}

// Each row gives a type id and the display name expected for it. The last two rows have no name:
// one differs from "To path" only in its final digit, AFAF against AFAE, so a match on part of the
// id would be caught, and the other is the nil id.
TEST(ConstraintsTest, TypeNamesOfTheTenKinds) {
  const struct {
    const wchar_t* type;
    const wchar_t* name;
  } kCases[] = {
      {L"C2EAC74E-15ED-41CF-8DBE-04409354AFAE", L"To path"},
      {L"EEA54FD1-C86B-40E0-84DB-9F1AED3AB77C", L"Look along path"},
      {L"D11B010C-1FAB-4103-9608-9F9323D3F2C4", L"To pivot"},
      {L"B1C54AB5-FE91-41AF-A531-55F6E7E988F0", L"Look at pivot"},
      {L"E52C55CB-5067-47A0-8196-C06CC93F0777", L"Camera to path"},
      {L"85ABE0FE-6BCC-4523-A366-896477E5C24B", L"Camera to pivot"},
      {L"C229680E-7C07-46CE-8134-C4EF6CC2F10E", L"Camera look along path"},
      {L"2CE9E471-811E-4AF7-99C9-8B4DC8F69840", L"Target to path"},
      {L"5DF7CA92-E767-4A1C-A8B7-20C65B2A318E", L"Target to pivot"},
      {L"FC350F01-808B-40E0-8BF8-B461405EF4CC", L"Look along path, path up direction"},
      {L"C2EAC74E-15ED-41CF-8DBE-04409354AFAF", L""},
      {L"00000000-0000-0000-0000-000000000000", L""},
  };
  Constraints bound;
  for (const auto& c : kCases) {
    SCOPED_TRACE(CZVKString(c.type).MakeNarrow());
    // All rows share a single target and a single list. The types differ from row to row, so
    // de-duplication never applies and each add makes a new record. A type without a name is still
    // accepted.
    Marlo2SDK::IMarloConstraint* record = bound.list->AddConstraint(kTargetA, Uuid(c.type));
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ(c.name, record->TypeName().Array());
  }
}

TEST(ConstraintsTest, CopyFromTakesTheOthersIdsAndOrder) {
  Constraints source;
  source.list->AddConstraint(kTargetB, kToPivot);
  source.list->AddConstraint(kTargetA, kToPath);
  Constraints target;
  // The target starts with a record of the same target and type as the source's second one, but
  // under its own id. If the copy merged instead of replacing, de-duplication would keep this id
  // and the comparison of ids below would fail.
  const GUID dropped = target.list->AddConstraint(kTargetA, kToPath)->Id();

  EXPECT_TRUE(target.list->CopyFrom(*source.list));
  EXPECT_EQ(source.Ids(), target.Ids());
  EXPECT_EQ(nullptr, target.list->FindConstraint(dropped));
  EXPECT_TRUE(*target.list == *source.list);
  // Copying again over an already equal list must give the same result, and so must copying a list
  // onto itself, where clearing the target first would also empty the source.
  EXPECT_TRUE(target.list->CopyFrom(*source.list));
  EXPECT_TRUE(*target.list == *source.list);
  EXPECT_EQ(source.Ids(), target.Ids());
  EXPECT_TRUE(target.list->CopyFrom(*target.list));

  // Same records in another order are equal; another target is not.
  Constraints reordered;
  // ids[0] belongs to the kTargetB and kToPivot record and ids[1] to the kTargetA and kToPath one,
  // as they were added to the source. The adds below use them in reverse, so only the order
  // differs.
  const std::vector<GUID> ids = source.Ids();
  reordered.list->AddConstraintWithId(ids[1], kTargetA, kToPath);
  reordered.list->AddConstraintWithId(ids[0], kTargetB, kToPivot);
  EXPECT_TRUE(*reordered.list == *source.list);
  // Changes the record under ids[0] from kTargetB to kTargetA. Ids, types and count still agree
  // with the source, so the target alone must make the lists unequal.
  reordered.list->FindConstraint(ids[0])->SetTarget(kTargetA);
  EXPECT_TRUE(*reordered.list != *source.list);
}

// A list kind with an equality of its own, as the object constraints have:
// the stored "weight" must match too.
class WeightedConstraints : public CMarloConstraints {
 public:
  using CMarloConstraints::CMarloConstraints;
  // The parameter is the interface, which offers no way to the stored value used here, hence the
  // cast. A list of another kind gives null and compares unequal, and the null test has to come
  // first because the last operand dereferences the pointer.
  bool operator==(const Marlo2SDK::IMarloConstraints& other) const override {
    const auto* list = dynamic_cast<const CMarloConstraints*>(&other);
    return list != nullptr && CMarloConstraints::operator==(other) &&
           PropertyValue(L"weight").AsInteger() == list->PropertyValue(L"weight").AsInteger();
  }
};

TEST(ConstraintsTest, InequalityIsTheNegationOfTheListsOwnEquality) {
  BoundList<WeightedConstraints> a;
  BoundList<WeightedConstraints> b;
  // Both lists get the same id, target and type, which leaves the weight as the only thing that
  // can tell them apart.
  a.list->AddConstraintWithId(Uuid(L"ABCDEF01-0000-0000-0000-000000000006"), kTargetA, kToPath);
  b.list->AddConstraintWithId(Uuid(L"ABCDEF01-0000-0000-0000-000000000006"), kTargetA, kToPath);
  // Neither list has a weight yet. Both read the null value as an integer, get the same number and
  // so count as equal.
  EXPECT_FALSE(a.Interface() != b.Interface());
  b.list->SetPropertyValue(L"weight", CZVKVariant(2));
  EXPECT_FALSE(a.Interface() == b.Interface());
  // The comparison goes through the interface. An inequality built on the base class's equality
  // would find the records alike and give false here, although the line before would still pass.
  EXPECT_TRUE(a.Interface() != b.Interface());
}

TEST(ConstraintsTest, RecordWithoutIdIsInvisible) {
  Constraints bound(AnimationXmlBinding::Skeleton::Default,
                    L"<animation><constraints><properties/><constraint_to>"
                    L"<constraint target=\"uuid:11111111-2222-3333-4444-555555555555\"/>"
                    L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000002\" "
                    L"target=\"11111111-2222-3333-4444-555555555555\" "
                    L"type=\"uuid:C2EAC74E-15ED-41CF-8DBE-04409354AFAE\"/>"
                    L"</constraint_to></constraints></animation>");
  // The XML holds two constraint elements, but the first has no id and is not counted.
  EXPECT_EQ(1, bound.list->ConstraintCount());
  const std::vector<GUID> ids = bound.Ids();
  ASSERT_EQ(1u, ids.size());
  EXPECT_EQ(Uuid(L"ABCDEF01-0000-0000-0000-000000000002"), ids[0]);
  // An untyped uuid text reads as well as a typed one.
  EXPECT_EQ(kTargetA, bound.list->FindConstraint(ids[0])->Target());
  EXPECT_EQ(kToPath, bound.list->FindConstraint(ids[0])->Type());
  // The record without id stays in the file.
  EXPECT_TRUE(bound.list->RemoveConstraint(ids[0]));
  // The removed element began with its id attribute, so this text can only come from the element
  // without one. Removal takes out the one matching element and does not rewrite the rest.
  EXPECT_TRUE(TextHolds(bound.top.Text(), L"<constraint target="));
}

// Checks the static readers, which work on the animation element alone, against the enumerator of
// a real list. Each case gives the content of "constraint_to" and the targets expected in document
// order.
TEST(ConstraintsTest, RecordTargetsReadWithoutTheRecordsAsTheRecordsReadThem) {
  const GUID kNil{};
  const struct {
    const char* what;
    const wchar_t* constraintTo;  // null: no "constraint_to" element
    std::vector<GUID> targets;
  } cases[] = {
      {"no list", nullptr, {}},
      {"empty list", L"", {}},
      {"two records in order",
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000001\" "
       L"target=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>"
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000002\" "
       L"target=\"uuid:11111111-2222-3333-4444-555555555555\"/>",
       {kTargetB, kTargetA}},
      {"an element without id is no record",
       L"<constraint target=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>"
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000002\" "
       L"target=\"uuid:11111111-2222-3333-4444-555555555555\"/>",
       {kTargetA}},
      {"a second element of an id is read as the first",
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000001\" "
       L"target=\"uuid:11111111-2222-3333-4444-555555555555\"/>"
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000001\" "
       L"target=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>",
       {kTargetA, kTargetA}},
      {"a record without target targets nil",
       L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000001\"/>",
       {kNil}},
      {"other elements are skipped",
       L"<other id=\"uuid:ABCDEF01-0000-0000-0000-000000000001\" "
       L"target=\"uuid:66666666-7777-8888-9999-AAAAAAAAAAAA\"/>",
       {}},
  };
  for (const auto& test : cases) {
    CZVKString xml(L"<animation><constraints><properties/>");
    // A null case leaves the element out altogether, while an empty string writes it with no
    // children. Both must read as no targets.
    if (test.constraintTo != nullptr) {
      xml += L"<constraint_to>";
      xml += test.constraintTo;
      xml += L"</constraint_to>";
    }
    xml += L"</constraints></animation>";
    Constraints bound(AnimationXmlBinding::Skeleton::Default, xml.AsWide());
    // The reader appends to the vector it is given, so each case needs a fresh one.
    std::vector<GUID> read;
    CMarloConstraints::AppendRecordTargets(bound.top.Animation(), read);
    EXPECT_EQ(test.targets, read) << test.what;
    // The records' own enumerator reads the same targets.
    std::vector<GUID> enumerated;
    // For the case of a repeated id the enumerator steps twice, and both steps resolve to the
    // first element. It therefore yields kTargetA twice, and the static reader must do the same.
    bound.list->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* record = bound.list->NextConstraint())
      enumerated.push_back(record->Target());
    EXPECT_EQ(enumerated, read) << test.what;
    // AnyRecordTargets has to agree with the list just read. With the repeated id, kTargetB stands
    // in the second element's XML, yet the answer for it must be false because that element is
    // read as the first.
    for (const GUID& target : {kTargetA, kTargetB}) {
      const bool listed = std::find(read.begin(), read.end(), target) != read.end();
      EXPECT_EQ(listed, CMarloConstraints::AnyRecordTargets(bound.top.Animation(), target))
          << test.what;
    }
  }
}

TEST(ConstraintsTest, PropertyValues) {
  Constraints bound;
  // Compares addresses, not values: a name that was never stored gives a reference to the one
  // shared null value.
  EXPECT_EQ(&NullVariant(), &bound.list->PropertyValue(L"follow"));
  EXPECT_TRUE(bound.list->SetPropertyValue(L"follow", CZVKVariant(true)));
  // Names match without regard to case. This overwrites the value set just before, so there is
  // still one child, and its element keeps the spelling it was created with.
  EXPECT_TRUE(bound.list->SetPropertyValue(L"Follow", CZVKVariant(false)));
  EXPECT_FALSE(bound.list->PropertyValue(L"FOLLOW").AsBool());
  EXPECT_EQ(1, bound.top.Node(L"constraints/properties")->ChildCount());
  EXPECT_TRUE(TextHolds(bound.top.Text(), L"<follow>bool:false</follow>"));

  // Here the constraints node has no "properties" element. The setter must refuse and not create
  // one, so the text stays the same and the value still reads as null.
  Constraints missing(AnimationXmlBinding::Skeleton::Default,
                      L"<animation><constraints><constraint_to/></constraints></animation>");
  const CZVKString before = missing.top.Text();
  EXPECT_FALSE(missing.list->SetPropertyValue(L"follow", CZVKVariant(true)));
  EXPECT_EQ(1, missing.top.Notices());
  EXPECT_STREQ(before.AsWide(), missing.top.Text().AsWide());
  EXPECT_TRUE(missing.list->PropertyValue(L"follow").IsNull());
}

TEST(ConstraintsTest, SetterWithoutElementLeavesNoCachedValue) {
  Constraints bound;
  Marlo2SDK::IMarloConstraint* record = bound.list->AddConstraint(kTargetA, kToPath);
  // Reading the target first fills the record's cache, so a stale value would be there to find
  // later.
  EXPECT_EQ(kTargetA, record->Target());
  // The element goes behind the handle's back, as a reload would take it.
  CZVK_XMLNode* constraintTo = bound.top.Node(L"constraints/constraint_to");
  ASSERT_TRUE(constraintTo->DeleteChild(constraintTo->GetFirstChild()));
  bound.top.ForgetNodes();

  // Neither setter has an element to write to. They must not keep the new value in the cache
  // either, or the record would report kTargetB although nothing is stored.
  record->SetTarget(kTargetB);
  record->SetType(kToPivot);
  EXPECT_EQ(GUID{}, record->Target());
  EXPECT_EQ(GUID{}, record->Type());
}

TEST(ConstraintsTest, ForgettingNodesDropsCachedTargetAndType) {
  Constraints bound;
  Marlo2SDK::IMarloConstraint* record = bound.list->AddConstraint(kTargetA, kToPath);
  EXPECT_EQ(kTargetA, record->Target());
  CZVK_XMLNode* element = bound.top.Node(L"constraints/constraint_to/constraint");
  // Writes the attributes straight into the XML, past the record, which therefore cannot know of
  // the change until its nodes are forgotten.
  element->GetNamedProperty(L"target")->SetValue(CZVKVariant(kTargetB));
  element->GetNamedProperty(L"type")->SetValue(CZVKVariant(kToPivot));
  EXPECT_EQ(kTargetA, record->Target());  // read once
  bound.top.ForgetNodes();
  EXPECT_EQ(kTargetB, record->Target());
  EXPECT_EQ(kToPivot, record->Type());
}

TEST(ViewConstraintsTest, LookAlongLength) {
  ViewConstraints bound;
  Marlo2SDK::IMarloViewConstraint* record =
      bound.list->AddViewConstraint(kTargetA, kCameraLookAlong);
  ASSERT_NE(nullptr, record);
  // A record whose length was never set reads as 10.
  EXPECT_DOUBLE_EQ(10.0, record->LookAlongLength());
  record->SetLookAlongLength(25.5);
  EXPECT_DOUBLE_EQ(25.5, record->LookAlongLength());
  EXPECT_TRUE(TextHolds(bound.top.Text(), L"look_along_length=\"double:25.5\""));
  EXPECT_STREQ(L"Camera look along path", record->TypeName().Array());
  // Every handle of a view list is a view record, and what the list hands
  // out as a plain record is that view record's own record part.
  EXPECT_EQ(record, bound.list->FindViewConstraint(record->Id()));
  // The conversion may shift the address, since the plain record is a base part of the view
  // record. The pointers below are compared as this type for that reason.
  Marlo2SDK::IMarloConstraint* asRecord = record;
  Marlo2SDK::IMarloConstraints& list = bound.Interface();
  EXPECT_EQ(asRecord, list.FindConstraint(record->Id()));
  // Adding through the plain interface finds the existing target and type, so it gives back the
  // view record and makes no plain one.
  EXPECT_EQ(asRecord, list.AddConstraint(kTargetA, kCameraLookAlong));
  list.ResetConstraintEnumerator();
  EXPECT_EQ(asRecord, list.NextConstraint());
  EXPECT_EQ(nullptr, list.NextConstraint());
  bound.list->ResetConstraintEnumerator();
  EXPECT_EQ(record, bound.list->NextViewConstraint());
  EXPECT_EQ(nullptr, bound.list->NextViewConstraint());
}

TEST(ViewConstraintsTest, ComparisonLeavesTheLookAlongLengthOut) {
  ViewConstraints a;
  ViewConstraints b;
  const GUID id = Uuid(L"ABCDEF01-0000-0000-0000-000000000003");
  a.list->AddConstraintWithId(id, kTargetA, kCameraLookAlong);
  b.list->AddConstraintWithId(id, kTargetA, kCameraLookAlong);
  // The other list's record keeps the default of 10, so the stored lengths are 10 and 3 while id,
  // target and type agree.
  b.list->FindViewConstraint(id)->SetLookAlongLength(3.0);
  EXPECT_TRUE(a.Interface() == b.Interface());
  EXPECT_FALSE(a.Interface() != b.Interface());

  // A plain list is never equal to a view list.
  Constraints plain;
  plain.list->AddConstraintWithId(id, kTargetA, kCameraLookAlong);
  const Marlo2SDK::IMarloConstraints& plainList = *plain.list;
  EXPECT_FALSE(a.Interface() == plainList);
}

TEST(ViewConstraintsTest, CopyFromTakesTheWholeElementAndRebindsTheHandles) {
  ViewConstraints source;
  source.list->AddViewConstraint(kTargetB, kCameraLookAlong)->SetLookAlongLength(42.0);
  // This value lies in "properties", outside the records. Finding it in the target later shows
  // that the copy took the whole constraints element.
  source.list->SetPropertyValue(L"kept", CZVKVariant(5));
  ViewConstraints target;
  Marlo2SDK::IMarloViewConstraint* old = target.list->AddViewConstraint(kTargetA, kToPath);
  // Reads the target before the copy, so the list goes into CopyFrom with a handle already bound
  // to the old element.
  EXPECT_EQ(kTargetA, old->Target());

  ASSERT_TRUE(target.Interface().CopyFrom(source.Interface()));
  EXPECT_EQ(source.Ids(), target.Ids());
  EXPECT_TRUE(target.Interface() == source.Interface());
  EXPECT_EQ(5, target.list->PropertyValue(L"kept").AsInteger());
  Marlo2SDK::IMarloViewConstraint* copied = target.list->FindViewConstraint(source.Ids()[0]);
  ASSERT_NE(nullptr, copied);
  EXPECT_DOUBLE_EQ(42.0, copied->LookAlongLength());
  // The handle writes into the element that is there now.
  copied->SetLookAlongLength(7.0);
  EXPECT_TRUE(TextHolds(target.top.Text(), L"look_along_length=\"double:7\""));
  // The write of 7 went to the target only. The source still has 42, so the two lists do not share
  // an element.
  EXPECT_DOUBLE_EQ(42.0, source.list->FindViewConstraint(source.Ids()[0])->LookAlongLength());
}

TEST(ViewConstraintsTest, RecordsMatchTheCopiedElement) {
  // Two stored records with one target and type: the record copy makes one,
  // the element copy brings both.
  ViewConstraints source(AnimationXmlBinding::Skeleton::Default,
                         L"<animation><constraints><properties/><constraint_to>"
                         L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000004\" "
                         L"target=\"uuid:11111111-2222-3333-4444-555555555555\" "
                         L"type=\"uuid:C2EAC74E-15ED-41CF-8DBE-04409354AFAE\"/>"
                         L"<constraint id=\"uuid:ABCDEF01-0000-0000-0000-000000000005\" "
                         L"target=\"uuid:11111111-2222-3333-4444-555555555555\" "
                         L"type=\"uuid:C2EAC74E-15ED-41CF-8DBE-04409354AFAE\"/>"
                         L"</constraint_to></constraints></animation>");
  // De-duplication happens on adding, not on reading: two stored elements with different ids are
  // two records even if target and type agree.
  ASSERT_EQ(2, source.list->ConstraintCount());
  ViewConstraints target;
  ASSERT_TRUE(target.Interface().CopyFrom(source.Interface()));
  EXPECT_EQ(source.Ids(), target.Ids());
  // A new list parses the copied element from scratch. If the copy had left the live handles at
  // one record against two elements, this comparison would show it.
  CMarloViewConstraints reread(&target.top);
  EXPECT_TRUE(reread == target.Interface());
}

}  // namespace
