// The document wrapper over the core's live document data: one host undo step
// per wrapper lifetime, its name, undo and redo of the exact data, dropping a
// modification, and members that read the data put back.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <OrvexHostFixture.h>
#include <windows.h>

#include <memory>
#include <string>

#include "AnimationXmlFixture.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloProperties.h"
#include "model/CMarloTempDocumentDataLocation.h"
#include "model/MarloPreviewState.h"

namespace {

using marlo_testing::Uuid;

// The tests edit the live document data through wrapper references and then look at the host's
// undo records and the tree text. References taken at the same time share one wrapper, and the
// undo step is made when the last of them goes, so the inner blocks decide when a step exists. The
// live data belong to the core context and outlast a test's host, so they are put back by
// assignment before and after use. Counters are checked apart from the tree, whose text does not
// show them before a save.
const GUID kSetA = Uuid(L"A0000000-0000-0000-0000-00000000000A");

// Assigning to the result replaces the content in place, so the object keeps its address and a
// living wrapper goes on seeing it.
CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }

std::wstring TreeText(const CMarloDocumentUserData& data) {
  return data.Root().WriteToString(false, false, true).AsWide();
}

// The counter without counting on.
int ObjectNameCount(const CMarloDocumentUserData& data) {
  // The temporary copy takes the increment, so the counter of the data passed in stays as it was.
  return CMarloDocumentUserData(data).NextObjectNameNumber();
}

// The settings are asked for again on each call, so a test sees what the wrapper gives after an
// undo or a change of set.
CMarloProperties& Settings(CMarloDocumentWrapperRef& ref) {
  return *dynamic_cast<CMarloProperties*>(ref->Properties());
}

std::wstring Text(CMarloDocumentWrapperRef& ref) { return Settings(ref).Text().Array(); }

// An edit of the tree (through the settings and directly) and of a counter.
void Edit(CMarloDocumentWrapperRef& ref) {
  Settings(ref).SetText(XG_wString(L"edited"));
  CMarloDocumentUserData* data = ref->ModifiableUserData();
  // A failed ASSERT in a helper leaves just the helper, and the calling test goes on.
  ASSERT_NE(nullptr, data);
  data->AddAnimation(kSetA, L"Run");
  // This change does not show in the tree text, so the tests check it through ObjectNameCount.
  data->NextObjectNameNumber();
}

class DocumentWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Live() = CMarloDocumentUserData();
    EndAllPreviews();
    orvex::ResetUserInput();
    // A text to tell the data before the edit from the data after it.
    CMarloDocumentWrapperRef ref(false);
    // The reference records no undo and ends with SetUp, so a test starts without a shared wrapper
    // or a step from this text.
    Settings(ref).SetText(XG_wString(L"original"));
  }
  void TearDown() override {
    Live() = CMarloDocumentUserData();
    EndAllPreviews();
  }

  COrvexDoc& Doc() { return m_host.Doc(); }

  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(DocumentWrapperTest, HostFaceOfTheDocument) {
  CMarloDocumentWrapperRef ref;
  EXPECT_EQ(nullptr, ref->HostObject());
  EXPECT_EQ(nullptr, ref->BoundObject());
  EXPECT_FALSE(ref->RemoveUserData());
  EXPECT_TRUE(ref->Commit());
  EXPECT_EQ(5, ref->Kind());
  // The wrapper hands out the live object itself and not a copy.
  EXPECT_EQ(&Live(), ref->UserData(true));
  EXPECT_EQ(Live().CurrentAnimationId(), ref->Id());
  EXPECT_TRUE(ref->IsSoleReference());
  {
    CMarloDocumentWrapperRef second;
    EXPECT_EQ(ref.Wrapper(), second.Wrapper());
    // The second reference shares the wrapper, so the first is no longer alone until the inner
    // block ends.
    EXPECT_FALSE(ref->IsSoleReference());
  }
  EXPECT_TRUE(ref->IsSoleReference());
  // The document shows its current set.
  ASSERT_TRUE(Live().AddAnimation(kSetA, L"Run"));
  Live().SetCurrentAnimation(kSetA);
  EXPECT_EQ(kSetA, ref->Id());
  // The set was changed on the live data directly, so the id follows, but the wrapper does not
  // count itself as modified.
  EXPECT_FALSE(ref->IsModified());
}

TEST_F(DocumentWrapperTest, TwoReferencesAndOneEditGiveOneStepAtTheLastRelease) {
  enum class Naming { None, GivenFirst, NamedReference };
  const std::wstring text501 = LocalizedStrings().LookupString(501).AsWide();
  const struct {
    const char* what;
    Naming naming;
    std::wstring name;
  } cases[] = {
      {"unnamed", Naming::None, text501},
      {"name given first", Naming::GivenFirst, L"Rename"},
      {"named reference", Naming::NamedReference, L"Named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The records and the live data carry over between cases, so each case has to clear both to
    // count one step from a known state.
    Doc().ClearUndoRecords();
    Live() = CMarloDocumentUserData();
    const std::wstring before = TreeText(Live());
    std::wstring after;
    {
      // Held by pointer so that it can be released before the second reference, which is declared
      // later and would otherwise go first.
      auto first = std::make_unique<CMarloDocumentWrapperRef>();
      CMarloDocumentWrapperRef second;
      if (c.naming == Naming::GivenFirst) second->SetUndoName(L"Rename");
      std::unique_ptr<CZVKQvDocumentDataWrapperRef<CMarloDocumentWrapper, CMarloDocumentUserData>>
          named;
      if (c.naming == Naming::NamedReference) {
        named = std::make_unique<
            CZVKQvDocumentDataWrapperRef<CMarloDocumentWrapper, CMarloDocumentUserData>>(
            CoreContext().DocumentDataLocation(), L"Named", true);
      }
      Edit(second);
      // The edit must not replace a name given beforehand. Without one, the text with number 501
      // applies.
      EXPECT_EQ(c.name, second->UndoName().AsWide());
      after = TreeText(Live());
      first.reset();
      named.reset();
      // Two of the references are gone, but the second still holds the wrapper, so there is no
      // step yet.
      EXPECT_EQ(0, Doc().UndoRecordCount());
    }
    EXPECT_EQ(1, Doc().UndoRecordCount());
    // The last release also clears the shared wrapper, so the next reference starts with a new
    // one.
    EXPECT_EQ(nullptr, CMarloDocumentWrapperRef::SharedWrapper());

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(before, TreeText(Live()));
    EXPECT_EQ(0, ObjectNameCount(Live()));
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(after, TreeText(Live()));
    EXPECT_EQ(1, ObjectNameCount(Live()));
    // The second undo shows that a redo leaves a step that can be undone again.
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(before, TreeText(Live()));
  }
}

TEST_F(DocumentWrapperTest, UndoModificationRestoresTheDataAndRecordsNothing) {
  Doc().ClearUndoRecords();
  const std::wstring before = TreeText(Live());
  {
    CMarloDocumentWrapperRef ref;
    // Reading the text before the edit gives the settings a chance to hold on to a value, which
    // must not be returned wrongly later.
    EXPECT_EQ(L"original", Text(ref));
    Edit(ref);
    EXPECT_EQ(L"edited", Text(ref));
    // The data go back while the reference is still alive, so its release finds nothing modified
    // and records no step.
    ref->UndoModification();
    EXPECT_FALSE(ref->IsModified());
    EXPECT_EQ(before, TreeText(Live()));
    EXPECT_EQ(0, ObjectNameCount(Live()));
    EXPECT_EQ(nullptr, Live().FindAnimationNode(kSetA));
    EXPECT_EQ(L"original", Text(ref));
  }
  EXPECT_EQ(0, Doc().UndoRecordCount());
}

TEST_F(DocumentWrapperTest, MembersReadTheDataAHostUndoPutsBack) {
  Doc().ClearUndoRecords();
  {
    // This reference has to end first, because its release makes the step that is undone below.
    CMarloDocumentWrapperRef ref;
    Edit(ref);
  }
  ASSERT_EQ(1, Doc().UndoRecordCount());
  CMarloDocumentWrapperRef ref;
  // The new reference reads the text before the undo and stays alive while the host changes the
  // data under it, so a value kept from this read would show.
  EXPECT_EQ(L"edited", Text(ref));
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(L"original", Text(ref));
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(L"edited", Text(ref));
}

// A host of its own per case: one case closes the document.
TEST(DocumentWrapperUndoOffTest, NoStepWithoutRecordingOrDocument) {
  enum class Off { Wrapper, HostRecording, Document };
  const struct {
    const char* what;
    Off off;
  } cases[] = {
      {"wrapper records no undo", Off::Wrapper},
      {"host records no undo", Off::HostRecording},
      {"no active document", Off::Document},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::testing::OrvexHostFixture host;
    Live() = CMarloDocumentUserData();
    COrvexDoc& doc = host.Doc();
    if (c.off == Off::HostRecording) doc.EnableUndoRecording(false);
    if (c.off == Off::Document) {
      ASSERT_TRUE(OrvexApp().CloseDocument(&doc));
    }
    // The snapshot lets the test show that switching off undo drops the step but not the edit.
    const std::wstring before = TreeText(Live());
    {
      CMarloDocumentWrapperRef ref(c.off != Off::Wrapper);
      Edit(ref);
    }
    // The edit stays.
    EXPECT_NE(before, TreeText(Live()));
    EXPECT_NE(nullptr, Live().FindAnimationNode(kSetA));
    // A closed document must not be touched through its reference any more, so that case asks the
    // application for its active document instead.
    if (c.off != Off::Document) {
      EXPECT_EQ(0, doc.UndoRecordCount());
    } else {
      EXPECT_EQ(nullptr, OrvexApp().ActiveDoc());
    }
    Live() = CMarloDocumentUserData();
  }
}

TEST_F(DocumentWrapperTest, WrapperOfItsOwnNamesItsStepWithText500) {
  Doc().ClearUndoRecords();
  CMarloDocumentUserData copy;
  ASSERT_TRUE(copy.AddAnimation(kSetA, L"Run"));
  copy.SetCurrentAnimation(kSetA);
  const std::wstring before = TreeText(copy);
  // The location leads the wrapper to this copy, and the undo step later restores the copy and not
  // the live document.
  CMarloTempDocumentDataLocation location(copy);
  {
    CMarloDocumentWrapper wrapper(location);
    EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(500).AsWide()),
              wrapper.UndoName().AsWide());
    // It shows that data's current set, not the document's.
    EXPECT_EQ(kSetA, wrapper.AnimationId());
    // The wrapper's name for the step stays at text 500 after the change. The step itself is made
    // when the wrapper goes at the end of the block.
    wrapper.ModifiableUserData()->RemoveAnimation(kSetA);
    EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(500).AsWide()),
              wrapper.UndoName().AsWide());
  }
  ASSERT_EQ(1, Doc().UndoRecordCount());
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(before, TreeText(copy));
  // The step must not outlive the data it restores.
  Doc().ClearUndoRecords();
}

// The document shows its current set without being given it: deleting that
// set must not leave the settings reading the deleted node.
TEST_F(DocumentWrapperTest, DeletingTheShownSetDropsWhatWasReadFromIt) {
  const auto pivotSize = [](CMarloDocumentWrapperRef& ref) {
    return dynamic_cast<Marlo2SDK::IMarloDocumentProperties&>(*ref->Properties()).PivotSize();
  };
  CMarloDocumentWrapperRef ref(false);
  // 7 differs from the default of 5, so a value left over from the deleted set can be told from
  // the default.
  dynamic_cast<Marlo2SDK::IMarloDocumentProperties&>(*ref->Properties()).SetPivotSize(7);
  ASSERT_TRUE(ref->IsModified());
  ASSERT_EQ(7, pivotSize(ref));
  const GUID shown = ref->AnimationId();
  ASSERT_TRUE(Live().AddAnimation(kSetA, L"Run"));
  ref->DeleteAnimation(shown);
  EXPECT_EQ(nullptr, Live().FindAnimationNode(shown));
  // The default: the set is gone.
  EXPECT_EQ(5, pivotSize(ref));
  // A set made again under that id is where the settings are written.
  ASSERT_TRUE(Live().AddAnimation(shown, L"Again"));
  dynamic_cast<Marlo2SDK::IMarloDocumentProperties&>(*ref->Properties()).SetPivotSize(9);
  // The value is looked up in the tree and not through the settings, which proves that the 9
  // reached the new node.
  const CZVK_XMLNode* stored =
      Live().FindAnimationNode(shown)->NodeAtPath(L"properties/pivot_size", false);
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(9, stored->GetDefaultProperty()->GetValue().AsInteger());
}

TEST_F(DocumentWrapperTest, MembersFollowTheCurrentSet) {
  const auto settings = [](CMarloDocumentWrapperRef& ref) -> Marlo2SDK::IMarloDocumentProperties& {
    return dynamic_cast<Marlo2SDK::IMarloDocumentProperties&>(*ref->Properties());
  };
  CMarloDocumentWrapperRef ref(false);
  const GUID first = ref->AnimationId();
  settings(ref).SetPivotSize(7);
  // A record in the first set at 5 shows later whether lookups go to the right set: it must be
  // missing while the other set is current and present again after switching back.
  ASSERT_NE(nullptr, ref->Keyframes()->AddKeyframe(5));
  ASSERT_TRUE(Live().AddAnimation(kSetA, L"Run"));

  // Switched while the wrapper lives and is modified: the members read the
  // new set, not the nodes and keyframe records of the old one.
  Live().SetCurrentAnimation(kSetA);
  EXPECT_EQ(kSetA, ref->AnimationId());
  EXPECT_EQ(5, settings(ref).PivotSize());
  EXPECT_EQ(nullptr, ref->Keyframes()->Keyframe(5));
  settings(ref).SetPivotSize(9);

  // Removing the old set leaves nothing pointing into it.
  Live().SetCurrentAnimation(first);
  // The 9 went into the other set, so the first one still has its 7.
  EXPECT_EQ(7, settings(ref).PivotSize());
  EXPECT_NE(nullptr, ref->Keyframes()->Keyframe(5));
  Live().SetCurrentAnimation(kSetA);
  // The first set is deleted while the other one is current, after its settings and keyframes were
  // read through this wrapper. What was kept from it must be dropped.
  Live().RemoveAnimation(first);
  EXPECT_EQ(9, settings(ref).PivotSize());
  EXPECT_EQ(0, ref->Keyframes()->KeyframeCount(GUID()));
}

TEST_F(DocumentWrapperTest, UndoModificationRemakesTheKeyframeRecords) {
  CMarloDocumentWrapperRef ref;
  ASSERT_NE(nullptr, ref->Keyframes()->AddKeyframe(5));
  // Putting the data back replaces the tree, so a record made from the edited tree must not be
  // returned afterwards, even though the same wrapper is still in use.
  ref->UndoModification();
  EXPECT_EQ(nullptr, ref->Keyframes()->Keyframe(5));
  EXPECT_EQ(0, ref->Keyframes()->KeyframeCount(GUID()));
}

}  // namespace
