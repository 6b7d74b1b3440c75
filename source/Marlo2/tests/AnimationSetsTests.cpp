// The animation sets of a document through CMarloAnimations: each operation
// as a table of cases against the sets, the active set, the current tick and
// the set events that the outermost handle raises when it goes; what the
// entities keep per set when sets are duplicated, deleted and activated; the
// sets in the model file.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <XG_BinaryMemoryArchive.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimations.h"
#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloEventSink.h"
#include "CorePlugInsForTests.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IZVKQvWrapper.h"
#include "MotionFixture.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"

namespace {

using Marlo2SDK::CMarloAnimations;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using marlo_testing::Uuid;

// Fixed ids let the expected events be written out in advance. The third stands for a set the
// document does not hold, though two tests add a set under it, and from there on it is known.
const GUID kWalk = Uuid(L"2A6B8C0D-1E2F-4031-8425-A6B7C8D9E0F1");
const GUID kRun = Uuid(L"3B7C9D1E-2F30-4142-9536-B7C8D9E0F1A2");
const GUID kUnknown = Uuid(L"4C8DAE2F-3041-4253-A647-C8D9E0F1A2B3");

// The document's own data, reached past the handles: changes made here raise no events, and reads
// show what the handles have left behind.
CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }

using Sets = std::vector<std::pair<GUID, std::wstring>>;

// The position belongs to the handle, so it is reset first and a handle already used for
// enumerating still lists from the start. The loop ends at the first false, which an incomplete
// set gives as well as the end, so sets behind an incomplete one are not listed.
Sets SetsOf(CMarloAnimations& sets) {
  Sets list;
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) list.emplace_back(id, name.AsWide());
  return list;
}

Sets CurrentSets() {
  CMarloAnimations sets;
  return SetsOf(sets);
}

// The temporary handle lives to the end of the expression and only reads, so this can be called
// between the steps of a test without adding events.
GUID Active() { return CMarloAnimations().ActiveAnimation(); }

int Tick() { return CMarloDocument().DocumentProperties()->CurrentTick(); }

// Narrowing character by character is enough here, because the text of an id is plain ASCII; the
// set names used in these tests are too.
std::string Text(const GUID& id) {
  const std::wstring text = ZVKUuidToString(id).AsWide();
  return std::string(text.begin(), text.end());
}

// The set events in the order the sinks heard them, each with the active set
// of the old and the new state it came with.
class SetEventLog : public Marlo2SDK::CMarloEventSink {
 public:
  void OnActiveAnimationSetChanged(const CMarloAnimations& oldSets,
                                   const CMarloAnimations& newSets) override {
    events.push_back("active " + Text(oldSets.ActiveAnimation()) + " -> " +
                     Text(newSets.ActiveAnimation()));
  }
  void OnAnimationSetAdded(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                           const UUID& id) override {
    // The added set must be missing from the old state and present in the new one. A breach puts
    // an extra entry in the log, so the comparison of events in the test fails and names the
    // reason.
    if (oldSets.FindAnimation(id) || !newSets.FindAnimation(id)) events.push_back("bad added");
    events.push_back("added " + Text(id));
  }
  void OnAnimationSetDeleted(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                             const UUID& id) override {
    // The reverse of an addition: the old state still holds the set and the new one does not.
    if (!oldSets.FindAnimation(id) || newSets.FindAnimation(id)) events.push_back("bad deleted");
    events.push_back("deleted " + Text(id));
  }
  void OnAnimationSetRenamed(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                             const UUID& id) override {
    // Each name is read from its own state under the same id, giving an entry such as Walk ->
    // Stroll. The id itself is not logged.
    CZVKString before;
    CZVKString after;
    oldSets.AnimationName(id, before);
    newSets.AnimationName(id, after);
    const std::wstring text = std::wstring(before.AsWide()) + L" -> " + after.AsWide();
    events.push_back("renamed " + std::string(text.begin(), text.end()));
  }

  std::vector<std::string> events;
};

// Gives each test a document with one set and a log of the set events. Tests prepare sets through
// the live data, act through a handle in a block of its own, and take the events after the block,
// since they come when the outermost handle goes.
class AnimationSetsTest : public marlo_motion_testing::MotionTest {
 protected:
  // The base class sets up first, as Reset already needs the core's document data. The log is
  // registered last, so it hears nothing of the preparation.
  void SetUp() override {
    MotionTest::SetUp();
    Reset();
    log.RegisterSink(true);
  }
  void TearDown() override {
    // The log stops listening before the data is replaced, and the base class is torn down last
    // because the lines before it still use the core context.
    log.RegisterSink(false);
    Live() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    MotionTest::TearDown();
  }

  // A new document's data: one set, "first".
  void Reset() {
    // Replacing the data leaves the entity cache describing the old sets, so it is marked for
    // rebuilding. The id of the first set is read again because it belongs to the data just
    // assigned. Objects in the host document are not touched.
    Live() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    first = Live().CurrentAnimationId();
    log.events.clear();
  }
  // Sets added without events, before a case starts.
  void AddSets(const Sets& sets) {
    // A failed assertion returns from this helper only; the test itself goes on with the sets
    // added so far.
    for (const auto& [id, name] : sets) ASSERT_TRUE(Live().AddAnimation(id, name.c_str()));
  }
  // Follows the node's property without checks, so the first set must still exist and have a name.
  std::wstring FirstName() const {
    return Live()
        .FindAnimationNode(first)
        ->GetNamedProperty(L"animation_name")
        ->GetValue()
        .AsString()
        .AsWide();
  }
  // Empties the log as it returns it, so each call gives the events since the last one and can
  // also be used to discard those of a preparation.
  std::vector<std::string> TakeEvents() { return std::exchange(log.events, {}); }

  // The keyframe ticks of an object in the set its handle shows.
  std::vector<int> Ticks(const GUID& id) {
    // The handle shows the active set, so a caller switches to the set it wants first. An object
    // that is not animated there gives an empty list.
    Marlo2SDK::CMarloSmartObject handle(id);
    if (!handle.IsAnimated()) return {};
    XG_SimpleArray<int> ticks;
    handle.Keyframes()->KeyframeTicks(GUID(), ticks, true);
    return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
  }
  // Whether the object's user data holds data of the set.
  bool HasDataOf(const GUID& id, const GUID& set) {
    // Looks the set up in the object's stored data by id, whichever set is active. This tells data
    // that was removed from data that is merely not shown. A wrapper of another kind or missing
    // user data answers false.
    Marlo2SDK::CMarloSmartObject handle(id);
    auto* wrapper = dynamic_cast<IZVKQvWrapper<CMarloEntityUserData>*>(handle.Wrapper());
    CMarloEntityUserData* data = wrapper != nullptr ? wrapper->UserData(true) : nullptr;
    return data != nullptr && data->FindAnimation(set) != nullptr;
  }
  // Looks the object up by id on each call instead of keeping a pointer across a posing. The
  // object must exist.
  double X(const GUID& id) { return LookupObjectById(id)->BoundingBox().Center().x; }
  int Redraws() const { return host.Doc().DeferredRedrawCount(); }

  GUID first = GUID();
  SetEventLog log;
};

// Nothing is added for a missing or empty name, nor for an id that is already there. The nil id
// asks for a new one.
TEST_F(AnimationSetsTest, AddAnimation) {
  const struct {
    const char* what;
    const wchar_t* name;
    GUID id;
    // nil: the result is nil; the id of "first": that id; else the result
    // is new (nil asked) or the id asked.
    bool nilResult;
    bool existing;
  } cases[] = {
      {"an empty name", L"", kWalk, true, false},      {"no name", nullptr, GUID(), true, false},
      {"a new id", L"Walk", kWalk, false, false},      {"the nil id", L"Run", GUID(), false, false},
      {"an existing id", L"Run", GUID(), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    const std::wstring firstName = FirstName();
    GUID result = GUID();
    {
      // The handle has its own block because the events are raised when it goes, and they are read
      // after it. The first set's id is known only after the reset, so the table marks that case
      // with a flag.
      CMarloAnimations sets;
      result = sets.AddAnimation(c.name, c.existing ? first : c.id);
    }
    Sets expected = {{first, firstName}};
    std::vector<std::string> events;
    if (c.nilResult) {
      EXPECT_EQ(GUID(), result);
    } else if (c.existing) {
      // An id already in use is answered as it is: the set keeps its old name, although Run was
      // passed, and no event follows.
      EXPECT_EQ(first, result);
    } else {
      ASSERT_NE(GUID(), result);
      if (c.id != GUID()) {
        EXPECT_EQ(c.id, result);
      }
      EXPECT_NE(first, result);
      // Only the cases that add a set get here, and they all have a name, so the null pointer in
      // the table never reaches this string. The new set is expected at the end of the list.
      expected.emplace_back(result, c.name);
      events.push_back("added " + Text(result));
    }
    EXPECT_EQ(expected, CurrentSets());
    // Adding a set does not make it the active one.
    EXPECT_EQ(first, Active());
    EXPECT_EQ(events, TakeEvents());
  }
}

// Names are compared without regard to case, but a set does not clash with itself: RUN is refused
// for Walk because of Run, while WALK is accepted. A refused name leaves the sets and the log
// unchanged.
TEST_F(AnimationSetsTest, RenameAnimation) {
  const struct {
    const char* what;
    GUID id;  // nil stands for "first"
    const wchar_t* name;
    bool renamed;
    std::wstring walkName;
  } cases[] = {
      {"an empty name", kWalk, L"", false, L"Walk"},
      {"another set's name in other case", kWalk, L"RUN", false, L"Walk"},
      {"its own name in other case", kWalk, L"WALK", true, L"WALK"},
      {"a new name", kWalk, L"Stroll", true, L"Stroll"},
      {"an unknown set", kUnknown, L"Stroll", false, L"Walk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    AddSets({{kWalk, L"Walk"}, {kRun, L"Run"}});
    const std::wstring firstName = FirstName();
    {
      CMarloAnimations sets;
      EXPECT_EQ(c.renamed, sets.RenameAnimation(c.id, c.name));
    }
    // The order is compared along with the names, so a rename must leave the set in its place.
    EXPECT_EQ((Sets{{first, firstName}, {kWalk, c.walkName}, {kRun, L"Run"}}), CurrentSets());
    std::vector<std::string> events;
    if (c.renamed) {
      const std::wstring change = L"Walk -> " + c.walkName;
      events.push_back("renamed " + std::string(change.begin(), change.end()));
    }
    EXPECT_EQ(events, TakeEvents());
  }
}

TEST_F(AnimationSetsTest, AReadingHandleAndAnInnerHandleRaiseNothing) {
  AddSets({{kWalk, L"Walk"}});
  {
    CMarloAnimations reader;
    EXPECT_TRUE(reader.FindAnimation(kWalk));
    EXPECT_FALSE(reader.FindAnimation(kUnknown));
    CZVKString name;
    EXPECT_TRUE(reader.AnimationName(kWalk, name));
    EXPECT_STREQ(L"Walk", name.AsWide());
    EXPECT_EQ(first, reader.ActiveAnimation());
  }
  EXPECT_TRUE(TakeEvents().empty());

  // Changes made through an inner handle are raised once, by the outermost.
  {
    // The inner handle makes both changes and goes first, without raising anything. Only when the
    // outer one goes are they heard, as one batch that compares the state before with the state
    // after.
    CMarloAnimations outer;
    {
      CMarloAnimations inner;
      EXPECT_TRUE(inner.RenameAnimation(kWalk, L"Stroll"));
      EXPECT_EQ(kRun, inner.AddAnimation(L"Run", kRun));
    }
    EXPECT_TRUE(TakeEvents().empty());
  }
  EXPECT_EQ((std::vector<std::string>{"renamed Walk -> Stroll", "added " + Text(kRun)}),
            TakeEvents());

  // Dropped changes raise nothing.
  {
    CMarloAnimations sets;
    sets.AddAnimation(L"Jog", kUnknown);
    // Drops the addition before the handle goes. The count of three below is the first set, Walk
    // and the Run added above, without Jog.
    sets.UndoModification();
  }
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(3u, CurrentSets().size());
}

// The enumerator answers false both for an incomplete set and at the end, so a caller cannot tell
// the two apart from the result alone.
TEST_F(AnimationSetsTest, TheEnumeratorSkipsIncompleteSetsAndStopsAtTheEnd) {
  AddSets({{kWalk, L"Walk"}});
  // A set node without a name between two complete ones.
  Live().FindAnimationNode(kWalk)->RemoveNamedProperty(L"animation_name");
  // Added after the name was removed, so the incomplete set lies in the middle and the enumerator
  // has something to find behind it.
  AddSets({{kRun, L"Run"}});

  CMarloAnimations sets;
  GUID id = GUID();
  CZVKString name;
  EXPECT_TRUE(sets.GetNextAnimation(id, name));
  EXPECT_EQ(first, id);
  // The nameless set is stepped over with a false answer: the id keeps its former value, yet the
  // position moves on, and the next call gives Run.
  EXPECT_FALSE(sets.GetNextAnimation(id, name));
  EXPECT_EQ(first, id);
  EXPECT_TRUE(sets.GetNextAnimation(id, name));
  EXPECT_EQ(kRun, id);
  EXPECT_FALSE(sets.GetNextAnimation(id, name));
  // Added after the end: still the end until the enumerator starts again.
  EXPECT_EQ(kUnknown, sets.AddAnimation(L"Jog", kUnknown));
  // The end is remembered, so the fourth set stays out of reach until the reset below.
  EXPECT_FALSE(sets.GetNextAnimation(id, name));
  sets.ResetAnimationEnumerator();
  EXPECT_TRUE(sets.GetNextAnimation(id, name));
  EXPECT_EQ(first, id);
  // A set without a name counts as not found although its node is still in the data.
  EXPECT_FALSE(sets.FindAnimation(kWalk));
}

// Switching sets must keep the current tick and pose the objects by the new set's keyframes at
// once, while a switch that changes nothing must not even redraw.
TEST_F(AnimationSetsTest, ActivatingASetCarriesTheTickAndPosesTheNewSet) {
  AddSets({{kWalk, L"Walk"}});
  // One box moves in both sets, the other only in "Walk".
  const GUID both = BoxAt(0, 0, 0);
  // Keyframes go into the active set. In the first set the box runs from x 0 to 40 over 40 ticks,
  // so each tick is one unit; in Walk it runs from 100 to 140.
  KeyPosition(both, 0, 0, 0, 0);
  KeyPosition(both, 40, 40, 0, 0);
  // This box is left without keyframes in the first set, so only the switch to Walk can move it.
  const GUID walkOnly =
      host.AddBox(XG_3dPoint(-0.5, 4.5, -0.5), XG_3dPoint(0.5, 5.5, 0.5))->ModelObjectId();
  {
    CMarloAnimations sets;
    sets.SetActiveAnimation(kWalk);
  }
  KeyPosition(both, 0, 100, 0, 0);
  KeyPosition(both, 40, 140, 0, 0);
  KeyPosition(walkOnly, 0, -10, 5, 0);
  KeyPosition(walkOnly, 40, -50, 5, 0);
  {
    CMarloAnimations sets;
    sets.SetActiveAnimation(first);
  }
  {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(20);
    document.RefreshScene();
  }
  EXPECT_DOUBLE_EQ(20.0, X(both));
  // The cache lists what the shown set animates.
  ASSERT_EQ(1, CoreContext().EntityCache().Objects().Count());
  // Discards the events of the two switches made while preparing.
  TakeEvents();

  // The case that really switches has to come last: the others expect the first set to be active
  // still.
  const struct {
    const char* what;
    GUID id;
    bool switched;
  } cases[] = {
      {"the nil id", GUID(), false},
      {"an unknown set", kUnknown, false},
      {"the active set", first, false},
      {"another set", kWalk, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int redraws = Redraws();
    {
      CMarloAnimations sets;
      sets.SetActiveAnimation(c.id);
      // In place: the handle already reads the new state.
      EXPECT_EQ(c.switched ? c.id : first, sets.ActiveAnimation());
    }
    // Holds for the refused switches and for the real one: the tick survives both.
    EXPECT_EQ(20, Tick());
    if (!c.switched) {
      // Not even a refresh.
      EXPECT_EQ(redraws, Redraws());
      EXPECT_TRUE(TakeEvents().empty());
      continue;
    }
    // Posed at tick 0 of the old set, then at the tick in the new one; and
    // the main display conduit's for the new set's entity list.
    EXPECT_EQ(redraws + 3, Redraws());
    EXPECT_EQ(kWalk, Active());
    // At tick 20 the first box is halfway from 100 to 140, at 120, and the second halfway from -10
    // to -50, at -30. The tick must therefore be applied in the new set without a refresh by the
    // caller.
    EXPECT_DOUBLE_EQ(120.0, X(both));
    EXPECT_DOUBLE_EQ(-30.0, X(walkOnly));
    EXPECT_EQ((std::vector<std::string>{"active " + Text(first) + " -> " + Text(kWalk)}),
              TakeEvents());
  }
}

// Gives an object, a light, a layer and the document itself keyframes at ticks that tell them
// apart, then looks for the same ticks in the copy.
TEST_F(AnimationSetsTest, DuplicateAnimationCopiesEveryEntitysData) {
  const GUID box = BoxAt(0, 0, 0);
  KeyPosition(box, 0, 0, 0, 0);
  KeyPosition(box, 30, 3, 0, 0);
  const int lightIndex = host.AddLight(XG_3dPoint(0, 0, 0));
  const GUID light = host.Doc().LightTable()[lightIndex].ModelObjectId();
  const GUID layer = host.Doc().LayerTable()[host.AddLayer(L"Walls")].Id();
  for (const auto& [id, kind] :
       {std::pair{light, CMarloEntity::Light}, std::pair{layer, CMarloEntity::Layer}}) {
    // The caller owns the handle that the factory returns, hence the smart pointer. The kind is
    // passed along with the id.
    std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(id, kind));
    handle->Animate();
    handle->Keyframes()->AddKeyframe(12);
  }
  {
    CMarloDocument document;
    document.Keyframes()->AddKeyframe(7);
  }
  AddSets({{kWalk, L"Walk"}});
  TakeEvents();

  const struct {
    const char* what;
    GUID to;
    bool added;
    const wchar_t* name;
  } cases[] = {
      {"into an existing set", kWalk, false, L"Walk"},
      {"into a new set", kRun, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CMarloAnimations sets;
      // Copying a set onto itself is accepted and changes nothing: the only event expected below
      // is the addition of a new target.
      EXPECT_TRUE(sets.DuplicateAnimation(first, first));
      EXPECT_TRUE(sets.DuplicateAnimation(first, c.to));
    }
    std::vector<std::string> events;
    if (c.added) events.push_back("added " + Text(c.to));
    EXPECT_EQ(events, TakeEvents());
    // A new set is named after its source.
    CZVKString name;
    ASSERT_TRUE(CMarloAnimations().AnimationName(c.to, name));
    // An existing target keeps its own name. A new one takes the source's name with _1 added.
    EXPECT_EQ(c.name != nullptr ? std::wstring(c.name) : FirstName() + L"_1", name.AsWide());

    {
      CMarloAnimations sets;
      // The handles show the active set, so the copy has to be activated before its keyframes can
      // be read.
      sets.SetActiveAnimation(c.to);
    }
    EXPECT_EQ((std::vector<int>{0, 30}), Ticks(box));
    for (const auto& [id, kind] :
         {std::pair{light, CMarloEntity::Light}, std::pair{layer, CMarloEntity::Layer}}) {
      std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(id, kind));
      EXPECT_EQ(1, handle->Keyframes()->KeyframeCount(GUID())) << kind;
      EXPECT_NE(nullptr, handle->Keyframes()->Keyframe(12)) << kind;
    }
    EXPECT_NE(nullptr, CMarloDocument().Keyframes()->Keyframe(7));
    {
      CMarloAnimations sets;
      // Goes back to the source set so that the next case starts from the same state; the events
      // of both switches are then discarded.
      sets.SetActiveAnimation(first);
    }
    TakeEvents();
  }
  // A source without data refuses.
  CMarloAnimations sets;
  // The target exists here, so the refusal is due to the source alone.
  EXPECT_FALSE(sets.DuplicateAnimation(kUnknown, kWalk));
}

// The last remaining set cannot be deleted. Deleting the active set makes the first one left
// active, and deleting another leaves the active set alone.
TEST_F(AnimationSetsTest, DeleteAnimation) {
  const struct {
    const char* what;
    int setCount;  // first, then Walk, then Run
    GUID deleted;
    GUID active;  // before
    bool result;
    GUID activeAfter;
  } cases[] = {
      {"the last set", 1, GUID(), GUID(), false, GUID()},
      {"an unknown set", 3, kUnknown, GUID(), false, GUID()},
      {"the active set", 3, GUID(), GUID(), true, kWalk},
      {"another set", 3, kWalk, GUID(), true, GUID()},
      {"the active set, not the first", 3, kRun, kRun, true, GUID()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // Built after the reset, since the first set's id is new in each turn and cannot stand in the
    // table.
    const GUID ids[] = {first, kWalk, kRun};
    if (c.setCount == 3) AddSets({{kWalk, L"Walk"}, {kRun, L"Run"}});
    const GUID deleted = c.deleted == GUID() ? first : c.deleted;
    const GUID active = c.active == GUID() ? first : c.active;
    // The nil id in the table stands for the first set. In the last case Run is both deleted and
    // active, so the result is the first set; where another set is deleted, the active one stays.
    const GUID activeAfter =
        c.activeAfter == GUID() ? (c.result && deleted == active ? first : active) : c.activeAfter;
    // A box with data in every set: its tick in each tells them apart.
    const GUID box = BoxAt(0, 0, 0);
    for (int i = 0; i < c.setCount; ++i) {
      {
        CMarloAnimations sets;
        sets.SetActiveAnimation(ids[i]);
      }
      // Written while set number i is active, so the second keyframe lies at tick 10 in the first
      // set, 20 in Walk and 30 in Run.
      Key(box, 0, marlo_motion_testing::Ids::TranslationX, 0.0);
      Key(box, 10 * (i + 1), marlo_motion_testing::Ids::TranslationX, 1.0);
    }
    {
      CMarloAnimations sets;
      sets.SetActiveAnimation(active);
    }
    {
      CMarloDocument document;
      // A tick away from 0 and from the keyframes shows that the deletion carries it over to the
      // set that becomes active.
      document.DocumentProperties()->SetCurrentTick(33);
    }
    const Sets before = CurrentSets();
    TakeEvents();

    {
      CMarloAnimations sets;
      EXPECT_EQ(c.result, sets.DeleteAnimation(deleted));
    }
    // Stands before the branch, so that events must be enabled after a refused deletion as well as
    // after a successful one.
    EXPECT_TRUE(CoreContext().EventMachine().IsEnabled());
    if (!c.result) {
      EXPECT_EQ(before, CurrentSets());
      EXPECT_EQ(active, Active());
      EXPECT_TRUE(TakeEvents().empty());
      EXPECT_TRUE(HasDataOf(box, active));
      continue;
    }
    Sets expected;
    for (const auto& set : before) {
      if (set.first != deleted) expected.push_back(set);
    }
    EXPECT_EQ(expected, CurrentSets());
    EXPECT_EQ(activeAfter, Active());
    EXPECT_EQ(33, Tick());
    // The deletion is heard before the change of the active set, and the second event comes only
    // if the active set did change.
    std::vector<std::string> events = {"deleted " + Text(deleted)};
    if (activeAfter != active)
      events.push_back("active " + Text(active) + " -> " + Text(activeAfter));
    EXPECT_EQ(events, TakeEvents());
    // The box lost the deleted set's data and kept the others'.
    for (int i = 0; i < c.setCount; ++i) {
      EXPECT_EQ(ids[i] != deleted, HasDataOf(box, ids[i])) << i;
    }
    const int shown = activeAfter == first ? 0 : activeAfter == kWalk ? 1 : 2;
    // The keyframes now shown must be those of the set that took over: with Walk active the index
    // is 1 and the ticks are 0 and 20.
    EXPECT_EQ((std::vector<int>{0, 10 * (shown + 1)}), Ticks(box));
  }
}

// Writes the sets to memory and reads them back in two ways, into a handle that stands beside the
// document and into the document itself. Neither may leave an undo step or an event.
TEST_F(AnimationSetsTest, TheModelFileCarriesTheSets) {
  AddSets({{kWalk, L"Walk"}});
  {
    CMarloAnimations sets;
    // Makes a set other than the first active, so that the file has to carry the choice and not
    // only the list.
    sets.SetActiveAnimation(kWalk);
  }
  XG_BinaryMemoryArchive archive;
  ASSERT_TRUE(archive.BeginWriteChunk(0x40000001u, 1, 0));
  ASSERT_TRUE(CMarloAnimations().Write(archive));
  ASSERT_TRUE(archive.EndWriteChunk());
  // As written, with the run-time values the tree takes on writing.
  const std::wstring written = Live().Root().WriteToString(false, false, true).AsWide();
  // The written bytes are kept apart from the archive so that each reader can start again from the
  // beginning. They must outlive the readers, and the lambda refers to them without a copy.
  const std::vector<unsigned char> bytes(archive.Buffer(), archive.Buffer() + archive.Size());
  auto reader = [&bytes]() {
    auto file = std::make_unique<XG_BinaryMemoryArchive>(bytes.data(), bytes.size());
    int major = 0;
    int minor = 0;
    EXPECT_TRUE(file->BeginReadChunk(0x40000001u, major, minor));
    return file;
  };

  // Another model's sets, read beside the document's; changing them leaves
  // no undo step behind.
  Reset();
  // Counted after the reset, so that only what the reading leaves behind would show as a
  // difference.
  const int undoRecords = host.Doc().UndoRecordCount();
  {
    auto file = reader();
    bool read = false;
    // The second argument reports whether the reading succeeded, as a constructor has no result.
    CMarloAnimations other(*file, read);
    EXPECT_TRUE(read);
    EXPECT_EQ(kWalk, other.ActiveAnimation());
    EXPECT_TRUE(other.FindAnimation(kWalk));
    // The temporary handle asks the document while the other sets are still open, which shows that
    // the two do not share their data.
    EXPECT_FALSE(CMarloAnimations().FindAnimation(kWalk));
    // A change in the sets read beside the document: the checks after the block find neither the
    // set, nor an undo step, nor an event for it.
    EXPECT_EQ(kRun, other.AddAnimation(L"Run", kRun));
  }
  EXPECT_EQ(first, Active());
  EXPECT_FALSE(CMarloAnimations().FindAnimation(kRun));
  EXPECT_EQ(undoRecords, host.Doc().UndoRecordCount());
  EXPECT_TRUE(TakeEvents().empty());

  // Read as the document's: no undo step, no event.
  {
    auto file = reader();
    CMarloAnimations sets;
    EXPECT_TRUE(sets.Read(*file));
    EXPECT_EQ(kWalk, sets.ActiveAnimation());
  }
  // Compares the whole tree as text, so a value lost or altered on the way through the file shows
  // up even if no getter covers it.
  EXPECT_EQ(written, Live().Root().WriteToString(false, false, true).AsWide());
  EXPECT_EQ(kWalk, Active());
  EXPECT_EQ(undoRecords, host.Doc().UndoRecordCount());
  EXPECT_TRUE(TakeEvents().empty());

  // Reset to a new document's sets.
  {
    CMarloAnimations sets;
    sets.SetToDefaults();
  }
  // What remains is a single set, and it is the active one, so no trace of Walk is left as the
  // active id.
  const Sets defaults = CurrentSets();
  ASSERT_EQ(1u, defaults.size());
  EXPECT_EQ(Active(), defaults[0].first);
}

// Render contents keep data per set as the host's things do.
class ContentSetsTest : public AnimationSetsTest {
 protected:
  ContentSetsTest() : kit(std::make_unique<marlo_testing::CoreVukPlugIn>(hostPlugIn)) {
    EXPECT_TRUE(kit->Initialize());
  }
  // The plug-in is uninitialised before the application shuts down. This runs after TearDown, so
  // the document data has been put back by then.
  ~ContentSetsTest() override {
    kit->Uninitialize();
    OrvexApp().Shutdown();
  }

  GUID AddContent() {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    content->SetInstanceName(L"red");
    // The id is taken before the content is released, because the smart pointer is empty
    // afterwards and the list owns the content.
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(content.release()));
    return id;
  }
  std::vector<int> ContentTicks(const GUID& id) {
    // The counterpart of Ticks for a render content: it too reads the active set and gives an
    // empty list for a content that is not animated there.
    Marlo2SDK::CMarloContent content(id);
    if (!content.IsAnimated()) return {};
    XG_SimpleArray<int> ticks;
    content.Keyframes()->KeyframeTicks(GUID(), ticks, true);
    return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
  }
  // The handle goes at the end of the function, so the switch is complete when the call returns.
  void Activate(const GUID& set) {
    CMarloAnimations sets;
    sets.SetActiveAnimation(set);
  }

  // Has to stay before the kit, whose constructor takes a reference to it: members are built in
  // this order and destroyed in reverse.
  marlo_testing::CoreHostPlugIn hostPlugIn;
  std::unique_ptr<marlo_testing::CoreVukPlugIn> kit;
};

// The content has a keyframe at 4 in the first set, copied to Walk. A keyframe at 8 is then added
// in Walk only, so the ticks 4 and 8 after the deletion prove that Walk's data was left whole.
TEST_F(ContentSetsTest, DuplicateAndDeleteReachContents) {
  const GUID content = AddContent();
  {
    Marlo2SDK::CMarloContent handle(content);
    handle.Animate();
    handle.Keyframes()->AddKeyframe(4);
  }
  AddSets({{kWalk, L"Walk"}});
  {
    CMarloAnimations sets;
    EXPECT_TRUE(sets.DuplicateAnimation(first, kWalk));
  }
  Activate(kWalk);
  EXPECT_EQ((std::vector<int>{4}), ContentTicks(content));
  {
    Marlo2SDK::CMarloContent handle(content);
    handle.Keyframes()->AddKeyframe(8);
  }
  {
    CMarloAnimations sets;
    EXPECT_TRUE(sets.DeleteAnimation(first));
  }
  EXPECT_EQ(kWalk, Active());
  EXPECT_EQ((std::vector<int>{4, 8}), ContentTicks(content));
  // The deleted set's data went with it: a set made anew under its id is
  // empty.
  {
    // Reuses the deleted id on purpose. Had the deletion only taken the set off the list, the old
    // keyframe at tick 4 would show again under it.
    CMarloAnimations sets;
    EXPECT_EQ(first, sets.AddAnimation(L"Again", first));
  }
  Activate(first);
  EXPECT_TRUE(ContentTicks(content).empty());
}

}  // namespace
