// The entity handle and its commit: who commits, what the sinks hear and in
// which order, and the change flags, over objects, lights and layers; and the
// handle's own operations (keying, values at a tick, constraint states,
// source of change, copying and duplicating sets) over objects.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexLight.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloEventSink.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "IMarloConstraints.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "XG_3dVector.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "model/CMarloEntityWrapper.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/MarloDocumentState.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloObject;
using Marlo2SDK::IMarloConstraints;
using Marlo2SDK::IMarloKeyframes;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

const GUID kConstraint = Uuid(L"6E1D3C0A-52B7-4C1E-9F0D-3A8E2B71C4D5");
const GUID kConstraintTarget = Uuid(L"0B9F6A21-7C3E-4D58-A1E2-5F4C8D9B0A17");
const GUID kConstraintType = Uuid(L"C2A81F54-9E07-4B3D-8A6C-1D2E3F405162");

using Log = std::vector<std::string>;

// Logs the entity events of the core's machine in the order they come.
class RecordingSink : public Marlo2SDK::CMarloEventSinkBase {
 public:
  RecordingSink() { CoreContext().EventMachine().AddSink(this); }
  ~RecordingSink() override { CoreContext().EventMachine().RemoveSink(this); }

  void OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("animated");
  }
  void OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("unanimated");
  }
  void OnEntityPropertiesChanged(const UUID&, const Marlo2SDK::IMarloProperties&,
                                 const Marlo2SDK::IMarloProperties&,
                                 const CMarloEntity::eEntityType&) override {
    log.push_back("properties");
  }
  void OnEntityKeyframesChanged(const UUID&, const IMarloKeyframes&, const IMarloKeyframes&,
                                const CMarloEntity::eEntityType&) override {
    log.push_back("keyframes");
  }
  // Says whether the two lists compare equal: an expression change arrives
  // here with unchanged constraints.
  void OnEntityConstraintsChanged(const UUID&, const IMarloConstraints& before,
                                  const IMarloConstraints& after,
                                  const CMarloEntity::eEntityType&) override {
    log.push_back(before == after ? "constraints:same" : "constraints");
  }
  void OnEntityExpressionsChanged(const UUID&, const Marlo2SDK::IMarloExpressions&,
                                  const Marlo2SDK::IMarloExpressions&,
                                  const CMarloEntity::eEntityType&) override {
    log.push_back("expressions");
  }

  Log log;
};

// Counts the attribute writes the host makes.
class AttributeWrites : public COrvexEventWatcher {
 public:
  AttributeWrites() {
    Register();
    Enable(true);
  }
  void OnModifyObjectAttributes(COrvexDoc&, COrvexObject&, const COrvexObjectAttributes&) override {
    ++count;
  }
  int count = 0;
};

// The committing flag of the handle's wrapper.
bool IsCommitting(const CMarloEntity& entity) {
  const auto* side = dynamic_cast<const CMarloEntityWrapperBase*>(entity.Wrapper());
  return side != nullptr && side->IsCommitting();
}

// A handle that runs its commit on demand and records what the commit hooks
// were given.
template <class Handle>
class Recording : public Handle {
 public:
  using Handle::Handle;

  void Commit() { this->CommitChanges(); }
  void WillCommitChanges(DWORD flags) override {
    willCommitFlags = flags;
    Handle::WillCommitChanges(flags);
    committingDuringCommit = IsCommitting(*this);
  }
  void ChangesCommited(DWORD flags) override {
    committedFlags = flags;
    Handle::ChangesCommited(flags);
  }

  // The flags of the last commit hooks; -1 before any.
  long long willCommitFlags = -1;
  long long committedFlags = -1;
  // The committing flag as WillCommitChanges left it.
  bool committingDuringCommit = false;
};

using RecordingObject = Recording<CMarloObject>;

bool IsModified(const CMarloEntity& entity) { return entity.Wrapper()->IsModified(); }

int KeyCount(CMarloEntity& entity) { return entity.Keyframes()->KeyframeCount(GUID()); }

// The kinds the commit protocol is run over: each adds a thing of its kind to
// the document and answers its id.
struct ObjectKind {
  using Handle = CMarloObject;
  static constexpr bool kWritesHeard = true;
  static GUID Add(const orvex::testing::OrvexHostFixture& host, int) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
    return box != nullptr ? box->ModelObjectId() : GUID();
  }
};

// The light and layer tables take the write quietly: only the document's
// modified flag tells.
struct LightKind {
  using Handle = Marlo2SDK::CMarloLight;
  static constexpr bool kWritesHeard = false;
  static GUID Add(const orvex::testing::OrvexHostFixture& host, int) {
    const int index = host.AddLight(XG_3dPoint(0, 0, 0), L"Lamp");
    return index >= 0 ? host.Doc().LightTable()[index].ModelObjectId() : GUID();
  }
};

struct LayerKind {
  using Handle = Marlo2SDK::CMarloLayer;
  static constexpr bool kWritesHeard = false;
  // Layer names are unique in the table.
  static GUID Add(const orvex::testing::OrvexHostFixture& host, int serial) {
    const int index = host.AddLayer((L"Layer " + std::to_wstring(serial)).c_str());
    return index >= 0 ? host.Doc().LayerTable()[index].Id() : GUID();
  }
};

template <class Kind>
class EntityKindCommitTest : public ::testing::Test {
 protected:
  using Handle = Recording<typename Kind::Handle>;

  // A new thing; the document is unmodified.
  GUID Thing() {
    const GUID id = Kind::Add(host, ++m_things);
    EXPECT_NE(GUID(), id);
    host.Doc().SetModifiedFlag(false);
    return id;
  }

  // Whether the document was written since the last check, and by a single
  // attribute write where the host reports them.
  ::testing::AssertionResult WrittenOnce() {
    const bool modified = host.Doc().IsModified();
    const int count = writes.count;
    host.Doc().SetModifiedFlag(false);
    writes.count = 0;
    if (modified && (!Kind::kWritesHeard || count == 1)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "modified " << modified << ", writes " << count;
  }
  ::testing::AssertionResult Unwritten() const {
    if (!host.Doc().IsModified() && writes.count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "modified " << host.Doc().IsModified() << ", writes " << writes.count;
  }

  // A thing whose animation (a key of translation X at tick 5) is committed
  // already; the sinks, the write count and the modified flag start afresh.
  GUID AnimatedThing() {
    const GUID id = Thing();
    {
      Handle handle(id);
      handle.Animate();
      handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(2.0), false);
    }
    sink.log.clear();
    writes.count = 0;
    host.Doc().SetModifiedFlag(false);
    return id;
  }

  orvex::testing::OrvexHostFixture host;
  RecordingSink sink;
  AttributeWrites writes;

 private:
  int m_things = 0;
};

using Kinds = ::testing::Types<ObjectKind, LightKind, LayerKind>;
TYPED_TEST_SUITE(EntityKindCommitTest, Kinds);

TYPED_TEST(EntityKindCommitTest, TwoHandlesCommitOnceThroughTheLast) {
  using Handle = typename TestFixture::Handle;
  const GUID id = this->AnimatedThing();
  auto first = std::make_unique<Handle>(id);
  auto second = std::make_unique<Handle>(id);
  ASSERT_EQ(first->Wrapper(), second->Wrapper());

  first->Keyframes()->AddKeyframe(7);
  second->Keyframes()->AddKeyframe(9);
  first.reset();
  EXPECT_TRUE(this->Unwritten());
  EXPECT_TRUE(this->sink.log.empty());
  EXPECT_TRUE(IsModified(*second));

  second.reset();
  EXPECT_TRUE(this->WrittenOnce());
  EXPECT_EQ(Log({"keyframes"}), this->sink.log);
  Handle reader(id);
  EXPECT_EQ(3, KeyCount(reader));
}

TYPED_TEST(EntityKindCommitTest, AnimatingNotifiesAnimatedFirstThenTheChangesInOrder) {
  typename TestFixture::Handle handle(this->Thing());
  ASSERT_FALSE(handle.IsAnimated());
  EXPECT_TRUE(handle.Animate());
  handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(2.0), false);
  handle.Properties()->SetLoopEnabled(!handle.Properties()->LoopEnabled());
  ASSERT_NE(nullptr, handle.Constraints()->AddConstraint(kConstraintTarget, kConstraintType));

  handle.Commit();
  EXPECT_EQ(Log({"animated", "keyframes", "properties", "constraints"}), this->sink.log);
  EXPECT_TRUE(this->WrittenOnce());
  const DWORD changes = CMarloEntity::KeyframesChanged | CMarloEntity::PropertiesChanged |
                        CMarloEntity::ConstraintsChanged;
  EXPECT_EQ(changes, handle.willCommitFlags);
  EXPECT_EQ(changes | CMarloEntity::BecameAnimated, handle.committedFlags);
  // The committing flag is set between the hooks only.
  EXPECT_TRUE(handle.committingDuringCommit);
  EXPECT_FALSE(IsCommitting(handle));
  EXPECT_TRUE(handle.IsAnimated());
  EXPECT_FALSE(IsModified(handle));
  // The members read the committed data.
  EXPECT_EQ(1, KeyCount(handle));
}

TYPED_TEST(EntityKindCommitTest, RemovingTheAnimationGivesOnlyUnAnimated) {
  const struct {
    const char* name;
    bool all;
    bool editFirst;  // a modification is pending when the data goes
  } kCases[] = {
      {"active set", false, false},
      {"all sets", true, false},
      {"active set after an edit", false, true},
      {"all sets after an edit", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const bool all = c.all;
    typename TestFixture::Handle handle(this->AnimatedThing());
    ASSERT_TRUE(handle.IsAnimated());
    if (c.editFirst) {
      ASSERT_NE(nullptr, handle.Keyframes()->AddKeyframe(7));
    }
    EXPECT_TRUE(handle.DestroyAnimation(all));
    // The members show the data without the set: none holds on to a node or a
    // record of the removed one.
    EXPECT_EQ(0, KeyCount(handle));
    auto* keyframes = dynamic_cast<CMarloUserDataXmlImpl*>(handle.Keyframes());
    ASSERT_NE(nullptr, keyframes);
    EXPECT_EQ(nullptr, keyframes->ChildNode(0));
    CQvVukVariant value;
    EXPECT_FALSE(handle.Parameter(Ids::TranslationX, 5, value));
    handle.Commit();
    EXPECT_EQ(Log({"unanimated"}), this->sink.log);
    EXPECT_TRUE(this->WrittenOnce());
    // No comparison bits: the entity is no longer animated.
    EXPECT_EQ(0, handle.willCommitFlags);
    EXPECT_EQ(CMarloEntity::BecameUnAnimated, handle.committedFlags);
    EXPECT_FALSE(handle.IsAnimated());
    EXPECT_EQ(all, !handle.Wrapper()->HasUserData());
  }
}

class EntityCommitTest : public ::testing::Test {
 protected:
  const COrvexObject& Box() {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
    EXPECT_NE(nullptr, box);
    return *box;
  }

  // A box whose animation (a key of translation X at tick 5) is committed
  // already; the sinks and the write count start afresh.
  const COrvexObject& AnimatedBox() {
    const COrvexObject& box = Box();
    {
      RecordingObject handle(&box);
      handle.Animate();
      handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(2.0), false);
    }
    sink.log.clear();
    writes.count = 0;
    return box;
  }

  orvex::testing::OrvexHostFixture host;
  RecordingSink sink;
  AttributeWrites writes;
};

TEST_F(EntityCommitTest, AnExpressionChangeArrivesAsAConstraintsChange) {
  RecordingObject handle(&AnimatedBox());
  Marlo2SDK::IMarloExpression* expression = handle.Expressions()->AddExpression(Ids::TranslationX);
  ASSERT_NE(nullptr, expression);
  expression->SetEquation(L"t*2");
  handle.Commit();
  EXPECT_EQ(Log({"constraints:same"}), sink.log);
  EXPECT_EQ(CMarloEntity::ExpressionsChanged, handle.committedFlags);
}

TEST_F(EntityCommitTest, NothingIsCommittedWithoutAChange) {
  RecordingObject handle(&AnimatedBox());
  EXPECT_EQ(1, KeyCount(handle));
  handle.SetSourceOfChange(4);
  handle.Commit();
  EXPECT_EQ(0, writes.count);
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(-1, handle.committedFlags);
}

TEST_F(EntityCommitTest, ARefusedCommitLeavesNoStaleNodes) {
  const COrvexObject& box = AnimatedBox();
  RecordingObject handle(&box);
  // The keyframe's nodes are now those of the working copy, which holds 9.
  handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(9.0), false);
  CQvVukVariant value;
  ASSERT_TRUE(handle.Parameter(Ids::TranslationX, 5, value));
  ASSERT_EQ(CQvVukVariant(9.0), value);
  // Made in the copy only, and lost with it.
  ASSERT_NE(nullptr, handle.Keyframes()->AddKeyframe(7));
  ASSERT_NE(nullptr, handle.Constraints()->AddConstraint(kConstraintTarget, kConstraintType));
  // The host refuses to write attributes of a deleted object.
  ASSERT_TRUE(host.Doc().DeleteObject(&box));

  handle.Commit();
  EXPECT_EQ(0, writes.count);
  EXPECT_TRUE(sink.log.empty());
  // The settings count as changed too: with no transform type stored, a
  // constraint record turns the derived type from keyframed to constrained.
  EXPECT_EQ(CMarloEntity::PropertiesChanged | CMarloEntity::KeyframesChanged |
                CMarloEntity::ConstraintsChanged,
            handle.committedFlags);
  EXPECT_FALSE(IsModified(handle));
  // The user hears of the lost edit on the command line.
  EXPECT_NE(std::wstring::npos,
            OrvexApp().PrintedText().find(L"refused the animation changes of Object"));
  // The working copy is gone with the refused commit: the same keyframe reads
  // the stored data again, not the freed copy (whose XML nodes go back to the
  // node pool, where a sanitizer does not see them).
  ASSERT_TRUE(handle.Parameter(Ids::TranslationX, 5, value));
  EXPECT_EQ(CQvVukVariant(2.0), value);
  // Nor do the lists keep what only the copy held.
  EXPECT_EQ(1, KeyCount(handle));
  EXPECT_EQ(nullptr, handle.Keyframes()->Keyframe(7));
  EXPECT_EQ(0, handle.Constraints()->ConstraintCount());
}

TEST_F(EntityCommitTest, UndoModificationDropsThePendingChanges) {
  RecordingObject handle(&AnimatedBox());
  handle.Keyframes()->AddKeyframe(7);
  handle.Properties()->SetLoopEnabled(true);
  ASSERT_TRUE(IsModified(handle));

  handle.UndoModification();
  EXPECT_FALSE(IsModified(handle));
  EXPECT_EQ(1, KeyCount(handle));
  EXPECT_FALSE(handle.Properties()->LoopEnabled());
  handle.Commit();
  EXPECT_EQ(0, writes.count);
  EXPECT_TRUE(sink.log.empty());
}

TEST_F(EntityCommitTest, SetParameterKeysTickZeroFirstWhenAsked) {
  // The key at tick 0 holds the value the object has without animation: no
  // move.
  const struct {
    const char* name;
    int earlierKey;  // -1: none
    int tick;
    bool keyFirstAtZero;
    std::vector<int> ticks;
  } kCases[] = {
      {"first key at 10, asked", -1, 10, true, {0, 10}},
      {"first key at 10, not asked", -1, 10, false, {10}},
      {"first key at 0", -1, 0, true, {0}},
      {"second key of the property", 20, 10, true, {10, 20}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingObject handle(&Box());
    handle.Animate();
    if (c.earlierKey >= 0) {
      handle.SetParameter(Ids::TranslationX, c.earlierKey, CQvVukVariant(1.0), false);
    }
    handle.SetParameter(Ids::TranslationX, c.tick, CQvVukVariant(3.0), c.keyFirstAtZero);

    XG_SimpleArray<int> ticks;
    handle.Keyframes()->KeyframeTicks(GUID(), ticks, true);
    EXPECT_EQ(c.ticks, std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count()));
    CQvVukVariant value;
    ASSERT_TRUE(handle.Parameter(Ids::TranslationX, c.tick, value));
    EXPECT_EQ(CQvVukVariant(3.0), value);
    if (c.tick != 0 && c.ticks.front() == 0) {
      CQvVukVariant atZero(L"untouched");
      ASSERT_TRUE(handle.Parameter(Ids::TranslationX, 0, atZero));
      EXPECT_EQ(CQvVukVariant(0.0), atZero);
    }
  }
}

TEST_F(EntityCommitTest, ParameterLeavesTheValueAloneWithoutAKey) {
  RecordingObject handle(&AnimatedBox());
  CQvVukVariant value(L"untouched");
  EXPECT_FALSE(handle.Parameter(Ids::TranslationX, 6, value));
  EXPECT_FALSE(handle.Parameter(Ids::RotationX, 5, value));
  EXPECT_EQ(CQvVukVariant(L"untouched"), value);
}

TEST_F(EntityCommitTest, CalculateValueAtTickBlendsKeyframesAndExpressions) {
  const struct {
    const char* name;
    GUID property;
    CQvVukVariant key;        // null: no key
    const wchar_t* equation;  // null: no expression
    int usage;
    CQvVukVariant expected;
  } kCases[] = {
      {"keyframes only", Ids::TranslationX, CQvVukVariant(2.0), nullptr, 0, CQvVukVariant(2.0)},
      {"blended", Ids::TranslationX, CQvVukVariant(2.0), L"4", 1, CQvVukVariant(3.0)},
      {"added", Ids::TranslationX, CQvVukVariant(2.0), L"4", 2, CQvVukVariant(6.0)},
      {"added without keys", Ids::TranslationX, CQvVukVariant(), L"4", 2, CQvVukVariant(4.0)},
      {"blended without keys", Ids::TranslationX, CQvVukVariant(), L"4", 1, CQvVukVariant(4.0)},
      {"failing expression", Ids::TranslationX, CQvVukVariant(2.0), L"t+", 2, CQvVukVariant()},
      {"property without expressions", Ids::Translation, CQvVukVariant(XG_3dVector(1, 2, 3)), L"4",
       2, CQvVukVariant(XG_3dVector(1, 2, 3))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingObject handle(&Box());
    handle.Animate();
    if (!c.key.IsNull()) {
      handle.SetParameter(c.property, 5, c.key, false);
      handle.Keyframes()->Keyframe(5)->Parameter(c.property)->SetWeighting(1);
    }
    if (c.equation != nullptr) {
      // The list may refuse a property that takes no expressions.
      if (Marlo2SDK::IMarloExpression* expression =
              handle.Expressions()->AddExpression(c.property)) {
        expression->SetEquation(c.equation);
        expression->SetUsage(c.usage);
        expression->SetWeight(1);
      }
    }
    EXPECT_EQ(c.expected, handle.CalculateValueAtTick(5.0, c.property));
  }
}

TEST_F(EntityCommitTest, TweenedConstraintTakesKeysAsStoredAndTweensBetween) {
  RecordingObject handle(&Box());
  handle.Animate();
  int weight = -1;
  double param = -1.0;
  EXPECT_FALSE(handle.TweenedConstraint(5.0, kConstraint, weight, param));

  IMarloKeyframes* keyframes = handle.Keyframes();
  Marlo2SDK::IMarloKeyframeConstraintParameter* first =
      keyframes->AddKeyframe(0)->AddConstraintParameter(kConstraint);
  ASSERT_NE(nullptr, first);
  first->SetWeight(0);
  first->SetParam(0.0);
  ASSERT_TRUE(handle.TweenedConstraint(7.0, kConstraint, weight, param));
  EXPECT_EQ(0, weight);
  EXPECT_EQ(0.0, param);

  Marlo2SDK::IMarloKeyframeConstraintParameter* last =
      keyframes->AddKeyframe(10)->AddConstraintParameter(kConstraint);
  last->SetWeight(100);
  last->SetParam(0.75);
  ASSERT_TRUE(handle.TweenedConstraint(10.0, kConstraint, weight, param));
  EXPECT_EQ(100, weight);
  EXPECT_EQ(0.75, param);

  ASSERT_TRUE(handle.TweenedConstraint(5.0, kConstraint, weight, param));
  EXPECT_GT(weight, 0);
  EXPECT_LT(weight, 100);
  EXPECT_GT(param, 0.0);
  EXPECT_LT(param, 0.75);
}

TEST_F(EntityCommitTest, SourceOfChangeIsOredClearedAndClearedByTheCommit) {
  RecordingObject plain(&Box());
  plain.SetSourceOfChange(4);
  EXPECT_EQ(0u, plain.SourceOfChange());
  EXPECT_FALSE(plain.Wrapper()->HasUserData());
  EXPECT_FALSE(IsModified(plain));

  RecordingObject handle(&AnimatedBox());
  handle.SetSourceOfChange(4);
  handle.SetSourceOfChange(2);
  EXPECT_EQ(6u, handle.SourceOfChange());
  // Kept on the data as it stands: no modified copy for it.
  EXPECT_FALSE(IsModified(handle));
  handle.SetSourceOfChange(0);
  EXPECT_EQ(0u, handle.SourceOfChange());

  handle.SetSourceOfChange(2);
  handle.Keyframes()->AddKeyframe(8);
  EXPECT_EQ(2u, handle.SourceOfChange());
  handle.Commit();
  EXPECT_EQ(0u, handle.SourceOfChange());
}

TEST_F(EntityCommitTest, CopyFromTakesTheOtherThingsAnimation) {
  const COrvexObject& source = AnimatedBox();
  {
    RecordingObject handle(&source);
    handle.Expressions()->AddExpression(Ids::TranslationY)->SetEquation(L"t");
  }
  RecordingObject from(&source);
  RecordingObject same(&source);
  EXPECT_TRUE(same.CopyFrom(from));
  EXPECT_FALSE(IsModified(same));

  // A light is a solid thing too, but of another kind.
  const int light = host.AddLight(XG_3dPoint(0, 0, 0), L"Lamp");
  ASSERT_GE(light, 0);
  Marlo2SDK::CMarloLight otherKind(host.Doc().LightTable()[light].ModelObjectId());
  EXPECT_FALSE(otherKind.CopyFrom(from));
  EXPECT_FALSE(IsModified(otherKind));

  RecordingObject to(&Box());
  EXPECT_FALSE(to.CopyFrom(otherKind));
  EXPECT_FALSE(IsModified(to));
  to.Animate();
  EXPECT_TRUE(to.CopyFrom(from));
  EXPECT_FALSE(*to.Keyframes() != *from.Keyframes());
  EXPECT_FALSE(*to.Expressions() != *from.Expressions());
  EXPECT_EQ(1, to.Expressions()->ExpressionCount());
}

TEST_F(EntityCommitTest, DuplicateAnimationCopiesASetUnderAnotherId) {
  const GUID active = MarloActiveAnimationId();
  const GUID other = Uuid(L"3F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8");
  const GUID missing = Uuid(L"AB12CD34-EF56-4789-9ABC-DEF012345678");

  RecordingObject plain(&Box());
  EXPECT_FALSE(plain.DuplicateAnimation(active, other));
  EXPECT_FALSE(IsModified(plain));

  const COrvexObject& box = AnimatedBox();
  {
    RecordingObject handle(&box);
    EXPECT_TRUE(handle.DuplicateAnimation(active, active));
    EXPECT_FALSE(IsModified(handle));
    EXPECT_FALSE(handle.DuplicateAnimation(missing, other));
    EXPECT_TRUE(handle.DuplicateAnimation(active, other));
    // A second copy replaces the first rather than adding another node.
    handle.Keyframes()->AddKeyframe(9);
    EXPECT_TRUE(handle.DuplicateAnimation(active, other));
    EXPECT_EQ(2, KeyCount(handle));
  }
  RecordingObject reader(&box);
  CMarloEntityUserData* data = CMarloSolidEntityWrapper::Of(reader).TypedHostFace().UserData(true);
  ASSERT_NE(nullptr, data);
  ASSERT_NE(nullptr, data->FindAnimation(other));
  int nodes = 0;
  for (CZVK_XMLNode* node = data->AnimationsNode()->GetFirstChild(); node != nullptr;
       node = node->GetNextSibling()) {
    ++nodes;
  }
  EXPECT_EQ(2, nodes);
  CMarloSolidEntityWrapper::Of(reader).SetAnimationId(other);
  CMarloSolidEntityWrapper::Of(reader).DropMembers();
  EXPECT_EQ(2, KeyCount(reader));
  EXPECT_NE(nullptr, reader.Keyframes()->Keyframe(9));

  // A copy onto the set the handle shows: the members show the copied data.
  ASSERT_TRUE(reader.Keyframes()->DeleteKeyframe(9));
  ASSERT_EQ(1, KeyCount(reader));
  EXPECT_TRUE(reader.DuplicateAnimation(active, other));
  EXPECT_EQ(2, KeyCount(reader));
  EXPECT_NE(nullptr, reader.Keyframes()->Keyframe(9));
}

TEST(EntityFactoryTest, MakesObjectLayerLightAndContentHandlesOnly) {
  orvex::testing::OrvexHostFixture host;
  struct Case {
    int kind;
    bool made;
  };
  // 3 (named view), 5 and values beyond 8 are outside the factory's table;
  // views (2) and the document (6) stop the process (see the unsupported
  // paths' tests).
  const Case cases[] = {{0, false}, {1, true}, {3, false}, {4, true},
                        {5, false}, {7, true}, {8, true},  {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // An id that names nothing still gives a handle of the kind.
    CMarloEntity* entity =
        Marlo2SDK::Entity(GUID(), static_cast<CMarloEntity::eEntityType>(c.kind));
    EXPECT_EQ(c.made, entity != nullptr);
    if (entity == nullptr) continue;
    EXPECT_EQ(c.kind, static_cast<int>(entity->Type()));
    delete entity;
  }
}

TEST(CurrentUnAnimatedValueTest, NeedsAHandleOfTheThing) {
  const Marlo2SDK::CMarloAnimatableProperty scale(Ids::ScaleX);
  // Without an active document.
  EXPECT_TRUE(scale.CurrentUnAnimatedValue(GUID(), CMarloEntity::Object).IsNull());
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  ASSERT_NE(nullptr, box);
  // An object without animation is not scaled.
  EXPECT_EQ(CQvVukVariant(1.0),
            scale.CurrentUnAnimatedValue(box->ModelObjectId(), CMarloEntity::Object));
}

}  // namespace
