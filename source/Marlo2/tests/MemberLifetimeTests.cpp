// The settings, keyframes, constraints and expressions a handle hands out
// live as long as the handle: held across every path that removes, replaces
// or puts back the data they read (deleting the shown set, removing all data,
// duplicating a set onto the shown one, dropping a pending edit, the host's
// undo and redo), they stay the same objects and answer for the data as it is
// now. Run under AddressSanitizer, a member freed on the way is a failure.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloContent.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CommittingHandle.h"
#include "CorePlugInsForTests.h"
#include "IMarloConstraints.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloConstraints;
using Marlo2SDK::IMarloExpressions;
using Marlo2SDK::IMarloKeyframes;
using Marlo2SDK::IMarloProperties;
using marlo_testing::CoreHostPlugIn;
using marlo_testing::CoreVukPlugIn;
using marlo_testing::Uuid;

// A property of no kind in particular: keyframes carry any id.
const GUID kKeyed = Uuid(L"6B2D91E4-0F37-4A5C-8D16-E2A47C90B35F");
const GUID kTarget = Uuid(L"D41E0A7B-93C2-4F58-A6E1-5B7C2098F3D4");
const GUID kConstraintType = Uuid(L"0E5C7A92-B146-4D3F-8A27-C9F1E3D560B8");
// The set a copy of the shown set is kept in.
const GUID kOtherSet = Uuid(L"F3A8C105-6D2E-4B97-9E40-71D5B28A6C1E");

// What the members answer, read through the held interfaces.
struct State {
  std::vector<int> ticks;
  int loops = 0;
  int constraints = 0;
  int expressions = 0;
};

const State kNoData{};
// What is committed before the edit: one key, three loops.
const State kCommitted{{5}, 3, 0, 0};

// The members a handle handed out, held by the caller.
struct Held {
  IMarloProperties* properties;
  IMarloKeyframes* keyframes;
  IMarloConstraints* constraints;
  IMarloExpressions* expressions;
};

Held Take(CMarloEntity& handle) {
  return {handle.Properties(), handle.Keyframes(), handle.Constraints(), handle.Expressions()};
}

// The members are the ones held before, and they read the data as it is:
// every key is looked up in the data (its parameter's value is its tick).
void ExpectReads(CMarloEntity& handle, const Held& held, const State& expected) {
  EXPECT_EQ(held.properties, handle.Properties());
  EXPECT_EQ(held.keyframes, handle.Keyframes());
  EXPECT_EQ(held.constraints, handle.Constraints());
  EXPECT_EQ(held.expressions, handle.Expressions());

  XG_SimpleArray<int> ticks;
  held.keyframes->KeyframeTicks(GUID(), ticks, true);
  EXPECT_EQ(expected.ticks, std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count()));
  EXPECT_EQ(static_cast<int>(expected.ticks.size()), held.keyframes->KeyframeCount(GUID()));
  for (int tick : expected.ticks) {
    SCOPED_TRACE(tick);
    Marlo2SDK::IMarloKeyframe* keyframe = held.keyframes->Keyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(kKeyed);
    ASSERT_NE(nullptr, parameter);
    EXPECT_EQ(static_cast<double>(tick), parameter->Value().AsDouble());
  }
  if (std::find(expected.ticks.begin(), expected.ticks.end(), 9) == expected.ticks.end()) {
    EXPECT_EQ(nullptr, held.keyframes->Keyframe(9));
  }
  EXPECT_EQ(expected.loops, held.properties->Loops());
  EXPECT_EQ(expected.constraints, held.constraints->ConstraintCount());
  EXPECT_EQ(expected.expressions, held.expressions->ExpressionCount());
}

void Key(const Held& held, int tick) {
  Marlo2SDK::IMarloKeyframe* keyframe = held.keyframes->AddKeyframe(tick);
  ASSERT_NE(nullptr, keyframe);
  Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(kKeyed);
  ASSERT_NE(nullptr, parameter);
  parameter->SetValue(CQvVukVariant(static_cast<double>(tick)));
}

// The committed state, written through the held members.
void WriteCommittedState(const Held& held) {
  Key(held, 5);
  held.properties->SetLoops(3);
}

// An edit of every member on top of the committed state.
void Edit(const Held& held) {
  Key(held, 9);
  held.properties->SetLoops(4);
  ASSERT_NE(nullptr, held.constraints->AddConstraint(kTarget, kConstraintType));
  ASSERT_NE(nullptr, held.expressions->AddExpression(kKeyed));
}

// A host with a document, and the render kit with the core's content data.
class World {
 public:
  World() : m_kit(std::make_unique<CoreVukPlugIn>(m_hostPlugIn)) {
    EXPECT_TRUE(m_kit->Initialize());
  }
  ~World() {
    m_kit->Uninitialize();
    OrvexApp().Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  orvex::testing::OrvexHostFixture& Host() { return m_host; }
  COrvexDoc& Doc() { return m_host.Doc(); }

 private:
  orvex::testing::OrvexHostFixture m_host;
  CoreHostPlugIn m_hostPlugIn;
  std::unique_ptr<CoreVukPlugIn> m_kit;
};

// Each kind: its handle, and how a thing of it is made.
struct ObjectKind {
  using Handle = Committing<Marlo2SDK::CMarloObject>;
  static GUID Add(World& world) {
    return world.Host().AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 2, 3), L"Box")->ModelObjectId();
  }
};

struct LightKind {
  using Handle = Committing<Marlo2SDK::CMarloLight>;
  static GUID Add(World& world) {
    const int index = world.Host().AddLight(XG_3dPoint(1, 2, 3), L"Lamp");
    return world.Doc().LightTable()[index].ModelObjectId();
  }
};

struct SmartObjectKind {
  using Handle = Committing<Marlo2SDK::CMarloSmartObject>;
  static GUID Add(World& world) { return ObjectKind::Add(world); }
};

struct SmartLightKind {
  using Handle = Committing<Marlo2SDK::CMarloSmartObject>;
  static GUID Add(World& world) { return LightKind::Add(world); }
};

struct LayerKind {
  using Handle = Committing<Marlo2SDK::CMarloLayer>;
  static GUID Add(World& world) {
    const int index = world.Host().AddLayer(L"Layer");
    return world.Doc().LayerTable()[index].Id();
  }
};

struct ContentKind {
  using Handle = Committing<Marlo2SDK::CMarloContent>;
  static GUID Add(World& world) {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    content->SetInstanceName(L"red");
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(world.Doc(), L"material")->Add(content.release()));
    return id;
  }
};

template <class Kind>
class HeldMembersTest : public ::testing::Test {
 protected:
  World world;
};

using Kinds = ::testing::Types<ObjectKind, LightKind, SmartObjectKind, SmartLightKind, LayerKind,
                               ContentKind>;
TYPED_TEST_SUITE(HeldMembersTest, Kinds);

TYPED_TEST(HeldMembersTest, StayAndReadWhatIsLeftAfterTheDataIsRemovedOrReplaced) {
  using Handle = typename TypeParam::Handle;
  const struct {
    const char* what;
    void (*path)(Handle& handle);
    const State& expected;
  } cases[] = {
      {"the shown set deleted", [](Handle& handle) { EXPECT_TRUE(handle.DestroyAnimation(false)); },
       kNoData},
      {"all data removed", [](Handle& handle) { EXPECT_TRUE(handle.DestroyAnimation(true)); },
       kNoData},
      {"a set duplicated onto the shown one",
       [](Handle& handle) {
         EXPECT_TRUE(handle.DuplicateAnimation(kOtherSet, handle.AnimationId()));
       },
       kCommitted},
      {"the pending edit dropped", [](Handle& handle) { handle.UndoModification(); }, kCommitted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle handle(TypeParam::Add(this->world));
    // Held from before the thing was animated, across its first commit.
    const Held held = Take(handle);
    WriteCommittedState(held);
    ASSERT_TRUE(handle.DuplicateAnimation(handle.AnimationId(), kOtherSet));
    handle.Commit();
    ASSERT_FALSE(handle.Wrapper()->IsModified());
    ExpectReads(handle, held, kCommitted);

    Edit(held);
    ExpectReads(handle, held, State{{5, 9}, 4, 1, 1});
    c.path(handle);
    ExpectReads(handle, held, c.expected);

    // The members go on writing into the thing's data once it has the set.
    handle.Animate();
    Key(held, 7);
    EXPECT_NE(nullptr, held.keyframes->Keyframe(7));
  }
}

// The kinds whose things the host's undo puts back: render contents live in
// the kit, outside the host's undo.
template <class Kind>
class HostUndoMembersTest : public HeldMembersTest<Kind> {};

using HostUndoKinds =
    ::testing::Types<ObjectKind, LightKind, SmartObjectKind, SmartLightKind, LayerKind>;
TYPED_TEST_SUITE(HostUndoMembersTest, HostUndoKinds);

TYPED_TEST(HostUndoMembersTest, ReadWhatTheHostsUndoAndRedoPutBack) {
  COrvexDoc& doc = this->world.Doc();
  const GUID id = TypeParam::Add(this->world);
  {
    typename TypeParam::Handle handle(id);
    const Held held = Take(handle);
    const unsigned int record = doc.BeginUndoRecordEx(L"Key");
    ASSERT_NE(0u, record);
    WriteCommittedState(held);
    handle.Commit();
    ASSERT_TRUE(doc.EndUndoRecord(record));
    ExpectReads(handle, held, kCommitted);

    ASSERT_TRUE(doc.Undo());
    EXPECT_FALSE(handle.IsAnimated());
    ExpectReads(handle, held, kNoData);
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(handle.IsAnimated());
    ExpectReads(handle, held, kCommitted);

    // An edit after the undo starts from the thing the host put back.
    ASSERT_TRUE(doc.Undo());
    Key(held, 7);
    handle.Commit();
    ExpectReads(handle, held, State{{7}, 0, 0, 0});
  }
  typename TypeParam::Handle fresh(id);
  ExpectReads(fresh, Take(fresh), State{{7}, 0, 0, 0});
}

// The document's members, held through the process-wide wrapper.
class DocumentHeldMembersTest : public ::testing::Test {
 protected:
  DocumentHeldMembersTest() { Live() = CMarloDocumentUserData(); }
  ~DocumentHeldMembersTest() override { Live() = CMarloDocumentUserData(); }

  static CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }
  static Held Take(CMarloDocumentWrapperRef& ref) {
    return {ref->Properties(), ref->Keyframes(), ref->Constraints(), ref->Expressions()};
  }
  static void ExpectReads(CMarloDocumentWrapperRef& ref, const Held& held, const State& expected) {
    EXPECT_EQ(held.properties, ref->Properties());
    EXPECT_EQ(held.keyframes, ref->Keyframes());
    EXPECT_EQ(held.constraints, ref->Constraints());
    EXPECT_EQ(held.expressions, ref->Expressions());
    XG_SimpleArray<int> ticks;
    held.keyframes->KeyframeTicks(GUID(), ticks, true);
    EXPECT_EQ(expected.ticks, std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count()));
    for (int tick : expected.ticks) EXPECT_NE(nullptr, held.keyframes->Keyframe(tick)) << tick;
    EXPECT_EQ(expected.loops, held.properties->Loops());
    EXPECT_EQ(expected.constraints, held.constraints->ConstraintCount());
    EXPECT_EQ(expected.expressions, held.expressions->ExpressionCount());
  }

  World world;
};

TEST_F(DocumentHeldMembersTest, StayAndReadTheSetShownNow) {
  const struct {
    const char* what;
    void (*path)(CMarloDocumentWrapperRef& ref);
  } cases[] = {
      {"the shown set deleted",
       [](CMarloDocumentWrapperRef& ref) { ref->DeleteAnimation(ref->AnimationId()); }},
      {"the pending edit dropped", [](CMarloDocumentWrapperRef& ref) { ref->UndoModification(); }},
      {"another set made current",
       [](CMarloDocumentWrapperRef&) { Live().SetCurrentAnimation(kOtherSet); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Live() = CMarloDocumentUserData();
    ASSERT_TRUE(Live().AddAnimation(kOtherSet, L"Other"));
    CMarloDocumentWrapperRef ref;
    const Held held = Take(ref);
    Edit(held);
    ExpectReads(ref, held, State{{9}, 4, 1, 1});
    c.path(ref);
    ExpectReads(ref, held, kNoData);
  }
}

// A reference that lives across the host's undo reads the data put back, as
// a new one does.
TEST_F(DocumentHeldMembersTest, ReadWhatTheHostsUndoAndRedoPutBack) {
  COrvexDoc& doc = world.Doc();
  doc.ClearUndoRecords();
  {
    // The step is recorded when the last reference goes.
    CMarloDocumentWrapperRef ref;
    WriteCommittedState(Take(ref));
  }
  ASSERT_EQ(1, doc.UndoRecordCount());

  CMarloDocumentWrapperRef reader;
  const Held held = Take(reader);
  ExpectReads(reader, held, kCommitted);
  ASSERT_TRUE(doc.Undo());
  ExpectReads(reader, held, kNoData);
  ASSERT_TRUE(doc.Redo());
  ExpectReads(reader, held, kCommitted);
}

}  // namespace
