// The entity side of a wrapper, over a host face of the test's own that keeps
// the bound user data in memory and counts the modified copies it makes:
// which set a wrapper shows, reads and writes through its members, the sets
// it adds and deletes, the step before a modification, and the commit scope.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnimationXmlFixture.h"
#include "IMarloConstraints.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"
#include "model/CMarloEntityXmlWrapper.h"
#include "model/CMarloProperties.h"
#include "model/CMarloWrapperCommitScope.h"

namespace {

using marlo_testing::Uuid;

// Returned by Id(), so the key check at the end of the first test can tell the thing's id from the
// ids of the sets.
const GUID kThingId = Uuid(L"7E570000-0000-0000-0000-000000000001");
const GUID kOtherSet = Uuid(L"B0000000-0000-0000-0000-00000000000B");

using Log = std::vector<std::string>;

// Entity user data with the default tree (a set for the document's active
// set) and, when given, a second set whose "enabled" is false.
std::unique_ptr<CMarloEntityUserData> NewData(const GUID* disabledSet = nullptr) {
  auto data = std::make_unique<CMarloEntityUserData>();
  data->InitDefaults();
  // Enabled reads true by default, so writing false into the second set lets a test tell from
  // Properties()->Enabled() alone which set a wrapper is showing.
  if (disabledSet != nullptr) {
    data->AddAnimation(*disabledSet);
    CZVK_XMLNode* enabled =
        data->FindAnimation(*disabledSet)->NodeAtPath(L"properties/enabled", true);
    enabled->GetDefaultProperty()->SetValue(CZVKVariant(false));
  }
  return data;
}

// Two buffers carry the state: m_bound is the committed data and m_copy the pending modification.
// A null m_copy means unmodified. Reads prefer the copy, the first write creates it, Commit moves
// it into m_bound and UndoModification discards it.
class MemoryWrapper : public CMarloEntityWrapper<CMarloEntityUserData>,
                      public IZVKQvWrapper<CMarloEntityUserData> {
 public:
  explicit MemoryWrapper(std::unique_ptr<CMarloEntityUserData> bound = nullptr)
      : m_bound(std::move(bound)) {}

  // The wrapper is its own host face, so calls the base class makes through that face come back to
  // the overrides below, where they are logged and counted.
  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }

  const void* HostObject() const override { return UserData(true); }
  GUID Id() const override { return kThingId; }
  const void* BoundObject() const override { return m_bound.get(); }
  bool RemoveUserData() override { return false; }
  // Members may have cached nodes inside the copy that is freed here, so they have to be dropped
  // along with it or they would point into destroyed data.
  void UndoModification() override {
    m_copy.reset();
    DropMembers();
  }
  // The call is logged even when nothing is pending, in which case it returns false and leaves
  // m_bound alone. Moving the pointer keeps the copy at the same address, so nodes cached from it
  // stay valid, while the former bound data is destroyed.
  bool Commit() override {
    m_log.push_back("commit");
    if (m_copy == nullptr) return false;
    m_bound = std::move(m_copy);
    return true;
  }
  void Rebind() override { m_log.push_back("rebind"); }
  bool IsModified() const override { return m_copy != nullptr; }
  bool IsSoleReference() const override { return true; }
  int Kind() const override { return kObjectKind; }
  void OnBeforeModification() override {
    m_log.push_back("before");
    BeforeModification();
  }
  // The condition groups as (data != nullptr || noDefault) ? data : &empty. With neither buffer
  // set, UserData(true) gives null and UserData(false) gives the static empty object, which is
  // shared by all MemoryWrapper instances and so must not be written to.
  CMarloEntityUserData* UserData(bool noDefault) const override {
    static CMarloEntityUserData empty;
    CMarloEntityUserData* data = m_copy != nullptr ? m_copy.get() : m_bound.get();
    return data != nullptr || noDefault ? data : &empty;
  }
  // One copy serves the whole modification: later calls find m_copy set and return it. The copy is
  // stored before OnBeforeModification runs, so a nested request during that step would get the
  // same copy instead of making a second. Without bound data the modification starts from the
  // default tree.
  CMarloEntityUserData* ModifiableUserData() override {
    if (m_copy == nullptr) {
      m_copy = m_bound != nullptr ? std::make_unique<CMarloEntityUserData>(*m_bound) : NewData();
      ++m_copies;
      OnBeforeModification();
    }
    return m_copy.get();
  }

  // Logs the members' lookups by their keys.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override {
    // Logged before the search, so a key that finds no node is recorded too.
    m_lookups.push_back(key.AsString().GetString());
    return CMarloEntityWrapper::FindChildNode(key, list);
  }

  // Puts other data in place of the bound data, as a host replacing the
  // thing would, without the wrapper knowing.
  void ReplaceBound(std::unique_ptr<CMarloEntityUserData> data) { m_bound = std::move(data); }
  CMarloEntityUserData* Bound() const { return m_bound.get(); }
  int Copies() const { return m_copies; }
  int PropertiesMade() const { return m_propertiesMade; }
  int ConstraintsMade() const { return m_constraintsMade; }
  Log& Calls() { return m_log; }
  std::vector<std::wstring>& Lookups() { return m_lookups; }

 protected:
  // Counting in the factory shows whether a member was built once and reused; a second
  // construction would raise the count to 2.
  CMarloProperties* NewProperties() override {
    ++m_propertiesMade;
    return CMarloEntityWrapper::NewProperties();
  }
  CMarloConstraints* NewConstraints() override {
    ++m_constraintsMade;
    return CMarloEntityWrapper::NewConstraints();
  }

 private:
  std::unique_ptr<CMarloEntityUserData> m_bound;
  std::unique_ptr<CMarloEntityUserData> m_copy;
  int m_copies = 0;
  int m_propertiesMade = 0;
  int m_constraintsMade = 0;
  Log m_log;
  std::vector<std::wstring> m_lookups;
};

// A host with a document; the core's live document data, sleep state and
// fresh-document flag are put back afterwards.
class EntityWrapperTest : public ::testing::Test {
 protected:
  // Tests below change the active set and both core flags, which outlive a single test, so their
  // values are saved before the test body runs.
  void SetUp() override {
    m_savedData = std::make_unique<CMarloDocumentUserData>(Live());
    m_wasSleeping = CoreContext().IsSleeping();
    m_wasFresh = CoreContext().IsFreshDocument();
  }
  void TearDown() override {
    // Assigns into the existing object instead of replacing it, so whatever refers to the live
    // data keeps a valid address.
    Live() = *m_savedData;
    CoreContext().SetSleeping(m_wasSleeping);
    CoreContext().SetFreshDocument(m_wasFresh);
  }

  static CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }
  // Read afresh on each call, so the result changes once a test switches the current set. Tests
  // that need the earlier id store it first.
  static GUID ActiveSet() { return Live().CurrentAnimationId(); }

  // As a fixture member it is constructed before SetUp and destroyed after TearDown, so the host
  // is there for both the saving and the restoring of core state.
  orvex::testing::OrvexHostFixture m_host;
  std::unique_ptr<CMarloDocumentUserData> m_savedData;
  bool m_wasSleeping = true;
  bool m_wasFresh = true;
};

TEST_F(EntityWrapperTest, KeepsShowingTheSetThatWasActiveWhenFirstAsked) {
  const GUID first = ActiveSet();
  MemoryWrapper asked(NewData(&kOtherSet));
  MemoryWrapper notYetAsked(NewData(&kOtherSet));
  // This first question is what ties the wrapper to the set; notYetAsked holds equal data but is
  // left unasked until the active set has changed.
  EXPECT_EQ(first, asked.AnimationId());
  EXPECT_TRUE(asked.Properties()->Enabled());

  ASSERT_TRUE(Live().AddAnimation(kOtherSet, L"Other"));
  Live().SetCurrentAnimation(kOtherSet);
  ASSERT_EQ(kOtherSet, ActiveSet());

  EXPECT_EQ(first, asked.AnimationId());
  EXPECT_TRUE(asked.Properties()->Enabled());
  // Asked for the first time after the switch, it takes the new active set, whose enabled value is
  // false.
  EXPECT_EQ(kOtherSet, notYetAsked.AnimationId());
  EXPECT_FALSE(notYetAsked.Properties()->Enabled());
  MemoryWrapper madeAfter(NewData(&kOtherSet));
  EXPECT_EQ(kOtherSet, madeAfter.AnimationId());
  EXPECT_FALSE(madeAfter.Properties()->Enabled());

  // The id can be set; the key is the thing's id whatever the set.
  asked.SetAnimationId(kOtherSet);
  EXPECT_EQ(kOtherSet, asked.AnimationId());
  EXPECT_EQ(kThingId, asked.Key(0).AsUuid());
}

TEST_F(EntityWrapperTest, AddingAndDeletingSetsCopiesOnlyWhenSomethingChanges) {
  const struct {
    const char* what;
    bool add;
    bool otherSet;
    // Expected number of modified copies; nonzero also means IsModified() must be true. Deleting
    // the present set, for example, gives one copy that lacks the active set, while the bound data
    // keeps its old hash.
    int copies;
    bool hasActive;
    bool hasOther;
  } cases[] = {
      {"add the set it has", true, false, 0, true, false},
      {"delete a set it lacks", false, true, 0, true, false},
      {"add a new set", true, true, 1, true, true},
      {"delete the set it has", false, false, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryWrapper wrapper(NewData());
    // The hash covers the bound tree from its root, so comparing it afterwards reveals a write
    // that went to the bound data instead of the copy.
    const DWORD before = wrapper.Bound()->Root().DataHash();
    const GUID id = c.otherSet ? kOtherSet : ActiveSet();
    if (c.add) {
      wrapper.AddAnimation(id);
    } else {
      wrapper.DeleteAnimation(id);
    }
    EXPECT_EQ(c.copies, wrapper.Copies());
    EXPECT_EQ(c.copies != 0, wrapper.IsModified());
    EXPECT_EQ(c.hasActive, wrapper.HasAnimation(ActiveSet()));
    EXPECT_EQ(c.hasOther, wrapper.HasAnimation(kOtherSet));
    // The bound data is never written.
    EXPECT_EQ(before, wrapper.Bound()->Root().DataHash());
  }
}

TEST_F(EntityWrapperTest, DeletingTheShownSetLeavesTheMembersNothingOfIt) {
  const struct {
    const char* what;
    bool pending;  // a write began the modification before the delete
    bool shownSet;
  } cases[] = {
      {"shown set", false, true},
      {"shown set with a write pending", true, true},
      {"other set with a write pending", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryWrapper wrapper(NewData(&kOtherSet));
    // The keyframe goes into a copy that Commit then makes the bound data, so each case starts
    // with one keyframe in the shown set and no pending modification.
    ASSERT_NE(nullptr, wrapper.Keyframes()->AddKeyframe(5));
    ASSERT_TRUE(wrapper.Commit());
    if (c.pending) wrapper.Properties()->SetEnabled(false);
    // The members hold the set's nodes and records now.
    ASSERT_EQ(1, wrapper.Keyframes()->KeyframeCount(GUID()));

    wrapper.DeleteAnimation(c.shownSet ? wrapper.AnimationId() : kOtherSet);

    EXPECT_EQ(c.shownSet ? 0 : 1, wrapper.Keyframes()->KeyframeCount(GUID()));
    EXPECT_EQ(c.shownSet, wrapper.Keyframes()->Keyframe(5) == nullptr);
    // Rows one and two read the default true, since the shown set is gone and a pending false went
    // with it. In row three the shown set survives with its pending false, so the expected value
    // is false || !true, which is false.
    EXPECT_EQ(c.shownSet || !c.pending, wrapper.Properties()->Enabled());
  }
}

TEST_F(EntityWrapperTest, WritesThroughTwoMembersLandInOneCopy) {
  MemoryWrapper wrapper(NewData());
  // Both members cache nodes of the bound data first.
  EXPECT_TRUE(wrapper.Properties()->Enabled());
  EXPECT_EQ(nullptr, wrapper.Keyframes()->Keyframe(10));
  const DWORD before = wrapper.Bound()->Root().DataHash();

  // The first write makes the copy, and the keyframe write must then reach that same copy. A
  // member still writing through nodes cached from the bound data would change the bound hash.
  wrapper.Properties()->SetEnabled(false);
  ASSERT_NE(nullptr, wrapper.Keyframes()->AddKeyframe(10));

  EXPECT_EQ(1, wrapper.Copies());
  EXPECT_EQ(before, wrapper.Bound()->Root().DataHash());
  // Looks at the pending tree directly, so the check doesn't depend on what the members have
  // cached.
  CZVK_XMLNode* set = wrapper.UserData(true)->FindAnimation(wrapper.AnimationId());
  ASSERT_NE(nullptr, set);
  EXPECT_FALSE(
      set->NodeAtPath(L"properties/enabled", false)->GetDefaultProperty()->GetValue().AsBool());
  EXPECT_EQ(1, set->GetNamedChild(L"keyframes")->ChildCount());
  EXPECT_FALSE(wrapper.Properties()->Enabled());
  EXPECT_NE(nullptr, wrapper.Keyframes()->Keyframe(10));
}

TEST_F(EntityWrapperTest, WithoutUserDataTheMembersReadDefaultsAndCopyNothing) {
  MemoryWrapper wrapper;
  EXPECT_FALSE(wrapper.HasUserData());
  EXPECT_FALSE(wrapper.HasAnimation(ActiveSet()));
  EXPECT_TRUE(wrapper.Properties()->Enabled());
  EXPECT_EQ(0, wrapper.Keyframes()->KeyframeCount(GUID()));
  EXPECT_EQ(0, wrapper.Constraints()->ConstraintCount());
  EXPECT_EQ(0, wrapper.Expressions()->ExpressionCount());
  // Reading defaults must not go through ModifiableUserData, which would create a default tree and
  // turn a mere query into a modification.
  EXPECT_EQ(0, wrapper.Copies());
  EXPECT_FALSE(wrapper.IsModified());
}

TEST_F(EntityWrapperTest, ForgetMemberNodesMakesEveryMemberAndDropMembersHasThemReadAgain) {
  MemoryWrapper wrapper(NewData());
  wrapper.ForgetMemberNodes();
  EXPECT_EQ(1, wrapper.PropertiesMade());
  EXPECT_EQ(1, wrapper.ConstraintsMade());
  // The keyframe, constraint and expression lists read their records when made.
  const std::vector<std::wstring>& lookups = wrapper.Lookups();
  // Keyframes and expressions have no counted factory here, so their lookups stand as evidence
  // that ForgetMemberNodes built them.
  for (const wchar_t* key : {L"keyframes", L"constraints", L"expressions"})
    EXPECT_NE(lookups.end(), std::find(lookups.begin(), lookups.end(), key)) << key;

  // Nothing is made again; cached nodes go, so replaced data shows.
  EXPECT_TRUE(wrapper.Properties()->Enabled());
  // Cleared after the members exist, so an entry appearing now would mean that merely fetching a
  // list read its records again.
  wrapper.Lookups().clear();
  wrapper.Keyframes();
  wrapper.Constraints();
  wrapper.Expressions();
  EXPECT_TRUE(wrapper.Lookups().empty());
  EXPECT_EQ(1, wrapper.PropertiesMade());
  EXPECT_EQ(1, wrapper.ConstraintsMade());

  auto replaced = NewData();
  replaced->FindAnimation(ActiveSet())
      ->NodeAtPath(L"properties/enabled", true)
      ->GetDefaultProperty()
      ->SetValue(CZVKVariant(false));
  wrapper.ReplaceBound(std::move(replaced));
  EXPECT_TRUE(wrapper.Properties()->Enabled());
  // Clears the cached enabled node, so the next read searches the replaced data and finds false.
  wrapper.ForgetMemberNodes();
  EXPECT_FALSE(wrapper.Properties()->Enabled());

  // Forgetting nodes keeps the records read before; dropping has the same
  // members read them again.
  Marlo2SDK::IMarloKeyframes* keyframes = wrapper.Keyframes();
  auto keyed = NewData();
  // Wrapping the set node on its own lets a separate keyframe list write into the data before it
  // is bound, without touching the wrapper's members or its copy count.
  CMarloEntityXmlWrapper set(keyed->FindAnimation(ActiveSet()));
  ASSERT_NE(nullptr, CMarloKeyframes(&set).AddKeyframe(4));
  wrapper.ReplaceBound(std::move(keyed));
  wrapper.ForgetMemberNodes();
  // The list still answers from the records it read out of the earlier data, which had no
  // keyframes, although the bound data now has one.
  EXPECT_EQ(0, keyframes->KeyframeCount(GUID()));
  wrapper.DropMembers();
  EXPECT_EQ(keyframes, wrapper.Keyframes());
  EXPECT_EQ(1, keyframes->KeyframeCount(GUID()));
  EXPECT_NE(nullptr, keyframes->Keyframe(4));
  EXPECT_TRUE(wrapper.Properties()->Enabled());
  EXPECT_EQ(1, wrapper.PropertiesMade());
  EXPECT_EQ(1, wrapper.ConstraintsMade());
}

TEST_F(EntityWrapperTest, AModificationMarksTheDocumentTouchedAndWakesTheCore) {
  const struct {
    const char* what;
    bool throughAWrite;
  } cases[] = {{"the step itself", false}, {"the first write", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags start in the state the step must clear, so the checks at the end can't pass by
    // accident.
    CoreContext().SetSleeping(true);
    CoreContext().SetFreshDocument(true);
    MemoryWrapper wrapper(NewData());
    if (c.throughAWrite) {
      // The write reaches the step through ModifiableUserData and OnBeforeModification, which logs
      // a single "before"; the other case calls the base step directly.
      wrapper.Properties()->SetEnabled(false);
      EXPECT_EQ(Log{"before"}, wrapper.Calls());
    } else {
      CMarloEntityWrapperBase::BeforeModification();
    }
    EXPECT_FALSE(CoreContext().IsFreshDocument());
    EXPECT_FALSE(CoreContext().IsSleeping());
  }
}

TEST_F(EntityWrapperTest, CommitScopeCommitsFirstAndFollowsTheThingAfterwards) {
  MemoryWrapper wrapper(NewData());
  wrapper.Properties()->SetEnabled(false);
  // The write above already logged its own "before"; clearing leaves just the calls made by the
  // scope.
  wrapper.Calls().clear();
  {
    CMarloWrapperCommitScope scope(wrapper);
    // The commit has to happen while the scope is being constructed, so code inside the block
    // already works with committed data.
    EXPECT_EQ(Log{"commit"}, wrapper.Calls());
    EXPECT_FALSE(wrapper.IsModified());
  }
  // Leaving the block adds the rebind and then the modification step, in that order. The extra
  // parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((Log{"commit", "rebind", "before"}), wrapper.Calls());
  EXPECT_FALSE(wrapper.Properties()->Enabled());
}

}  // namespace
