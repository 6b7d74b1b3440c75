// Parent links that loop. A loop that comes from a file (written here into
// the stored data, past the setter) is cut by every walk over parents where
// the walk meets an object again: the plain move carries each object once,
// the transform applies each parent once, the scene box, the parent-child
// tree and the IK chains end. The setter refuses a link that would close a
// loop, directly, further up or onto the object itself, and so do the
// copies of another object's settings; the stored parent stays as it was.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_BoundingBox.h>
#include <XG_SimpleArray.h>
#include <XG_UUID.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CorePlugInsForTests.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IkSceneFixture.h"
#include "MotionFixture.h"
#include "StoredParentLink.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloParentChildTree.h"
#include "model/CMarloSceneBoundingBox.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloIkChains.h"
#include "shell/CMarloPlainTransformRecord.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;
using marlo_testing::StoredParent;
using marlo_testing::StoreParentLink;

// Box centres and sums of whole-number translations agree to about 1e-15.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult PointNear(const XG_3dPoint& expected, const XG_3dPoint& actual) {
  if ((expected - actual).Length() <= kTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

std::vector<GUID> Sorted(std::vector<GUID> ids) {
  std::sort(ids.begin(), ids.end(),
            [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; });
  return ids;
}

std::vector<GUID> Listed(const XG_SimpleArray<GUID>& ids) {
  return std::vector<GUID>(ids.Array(), ids.Array() + ids.Count());
}

// A document of the core with no animation sets made yet, and no preview.
class ParentLoopTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    EndAllPreviews();
    CoreContext().MarkEntityCacheDirty();
    CoreContext().IkChains().SetDirty();
    ResetIkSolutionCache();
  }
  void TearDown() override {
    ResetIkSolutionCache();
    CoreContext().IkChains().SetDirty();
    EndAllPreviews();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    MotionTest::TearDown();
  }

  COrvexDoc& Doc() { return host.Doc(); }
  const COrvexObject* Live(const GUID& id) {
    const COrvexObject* object = Doc().LookupObject(id);
    return object != nullptr && !object->IsDeleted() ? object : nullptr;
  }
  XG_3dPoint Centre(const GUID& id) {
    const COrvexObject* object = Live(id);
    return object != nullptr ? object->BoundingBox().Center() : XG_3dPoint(-999, -999, -999);
  }
  // The object's whole stored data as text: a refusal changes none of it.
  std::wstring DataText(const GUID& id) {
    const COrvexObject* object = Live(id);
    const auto* data =
        object != nullptr ? CMarloEntityUserData::Cast(
                                object->Attributes().GetUserData(CMarloEntityUserData::kUserDataId))
                          : nullptr;
    return data != nullptr ? std::wstring(data->Root().WriteToString(false, false, true).AsWide())
                           : L"";
  }
  std::wstring TooDeepText() {
    return LocalizedStrings().LookupString(CMarloCalculateXform::kTooDeepTextId).AsWide();
  }
  bool PrintedTooDeep() { return host.Printed().find(TooDeepText()) != std::wstring::npos; }
};

// ---- Loops from a file, met by each walk over parents

// The loop's size; each object i stands at x = 3i, is keyed to move by 10^i
// along x, and names object i + 1 as its parent, the last one object 0.
class ParentLoopWalk : public ParentLoopTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ParentLoopTest::SetUp();
    ASSERT_FALSE(TooDeepText().empty());
    const int size = GetParam();
    double move = 1.0;
    for (int i = 0; i < size; ++i) {
      loop.push_back(BoxAt(3.0 * i, 0, 0));
      KeyPosition(loop.back(), 0, move, 0, 0);
      sum += move;
      move *= 10.0;
    }
    for (int i = 0; i < size; ++i) {
      StoreParentLink(Doc(), loop[i], loop[(i + 1) % size]);
      ASSERT_EQ(loop[(i + 1) % size], StoredParent(Doc(), loop[i]));
    }
    CoreContext().MarkEntityCacheDirty();
    CoreContext().IkChains().SetDirty();
    host.ClearPrinted();
  }

  std::vector<GUID> loop;
  // What every object of the loop moves by: each applies once.
  double sum = 0.0;
};

std::string LoopName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 2 ? "TwoObjects" : info.param == 3 ? "ThreeObjects" : "Objects";
}

INSTANTIATE_TEST_SUITE_P(Loops, ParentLoopWalk, ::testing::Values(2, 3), LoopName);

// The fault: a plain move of a member that is not selected recursed through
// the loop until the stack overflowed. Whatever the command moved itself
// (picked rather than selected) is not carried again either.
TEST_P(ParentLoopWalk, PlainMoveCarriesEachObjectOnce) {
  const GUID hanging = BoxAt(0, 5, 0);
  Link(hanging, loop[1]);
  std::vector<GUID> ids = loop;
  ids.push_back(hanging);
  Marlo2SDK::CMarloDocument document;

  const struct {
    const char* name;
    std::vector<GUID> moved;
  } cases[] = {{"the first member", {loop[0]}}, {"every member", loop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<XG_3dPoint> start;
    for (const GUID& id : ids) start.push_back(Centre(id));
    // What a plain Move of the picked objects tells the record.
    CMarloPlainTransformRecord record;
    for (const GUID& id : c.moved) {
      const COrvexObject* before = Live(id);
      ASSERT_FALSE(before->IsSelected());
      const COrvexObject* after = Doc().TransformObject(before, Tr(5, 0, 0));
      ASSERT_NE(nullptr, after);
      record.AddObject(*before, *after);
    }
    ASSERT_FALSE(record.IsEmpty());
    record.Apply(Doc());

    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(PointNear(start[i] + XG_3dVector(5, 0, 0), Centre(ids[i])));
    }
  }

  // Carrying the children of a member on its own passes over that member.
  const std::vector<XG_3dPoint> start = {Centre(loop[0]), Centre(loop[1]), Centre(hanging)};
  CMarloPlainTransformRecord record;
  record.MoveChildren(Doc(), *Live(loop[1]), Tr(0, 7, 0));
  EXPECT_TRUE(PointNear(start[0] + XG_3dVector(0, 7, 0), Centre(loop[0])));
  EXPECT_TRUE(PointNear(start[1], Centre(loop[1])));
  EXPECT_TRUE(PointNear(start[2] + XG_3dVector(0, 7, 0), Centre(hanging)));
}

// Each object of the loop applies once, whichever member is evaluated and
// whether or not the cache is on; an object hanging from the loop adds its
// own move. Nothing is refused for depth.
TEST_P(ParentLoopWalk, TransformAtATickAppliesEachParentOnce) {
  const GUID hanging = BoxAt(0, 5, 0);
  KeyPosition(hanging, 0, 1000, 0, 0);
  Link(hanging, loop[0]);
  for (bool useCache : {false, true, true}) {
    SCOPED_TRACE(useCache ? "cached" : "uncached");
    for (std::size_t i = 0; i < loop.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(XformsNear(Tr(sum, 0, 0), Evaluate(loop[i], 5, useCache)));
      EXPECT_EQ(0, CMarloCalculateXform::LiveCount());
    }
    EXPECT_TRUE(XformsNear(Tr(1000 + sum, 0, 0), Evaluate(hanging, 5, useCache)));
  }
  // The handle's transform at a tick and its placement at the current tick.
  CMarloSmartObject member(loop.back());
  EXPECT_TRUE(XformsNear(Tr(sum, 0, 0), member.TransformAtTick(5.0)));
  EXPECT_FALSE(PrintedTooDeep()) << CZVKString(host.Printed().c_str()).AsNarrow();
}

// Every member poses where the transform puts it: unit boxes at x = 3i
// moved by the sum, their pivot glyphs (size 2) reaching 2 beyond each
// centre, and the whole doubled about its centre.
TEST_P(ParentLoopWalk, SceneBoxHoldsEveryMemberOnce) {
  {
    Marlo2SDK::CMarloDocument document;
    IMarloDocumentProperties& settings = *document.DocumentProperties();
    settings.AnimationProperties()->SetStartTick(0);
    settings.AnimationProperties()->SetStopTick(10);
    settings.SetPivotSize(2);
  }
  CMarloSceneBoundingBox scene;
  XG_BoundingBox box;
  scene.BoundingBox(box, Doc());

  const double last = 3.0 * static_cast<double>(loop.size() - 1);
  const XG_3dPoint low(sum - 0.5, -0.5, -0.5);
  const XG_3dPoint high(last + sum + 2.0, 2.0, 2.0);
  const XG_3dVector half = (high - low) * 0.5;
  EXPECT_TRUE(PointNear(low - half, box.m_min));
  EXPECT_TRUE(PointNear(high + half, box.m_max));
  EXPECT_FALSE(PrintedTooDeep());
}

// Without a leaf among them, the members stand for themselves.
TEST_P(ParentLoopWalk, ParentChildTreeKeepsTheSelectedMembers) {
  const struct {
    const char* name;
    std::vector<GUID> selected;
  } cases[] = {{"every member", loop}, {"the first member", {loop[0]}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc().UnselectAll();
    XG_SimpleArray<const COrvexObject*> selected;
    for (const GUID& id : c.selected) {
      ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
      selected.Append(Live(id));
    }
    XG_SimpleArray<GUID> out;
    CMarloParentChildTree tree;
    tree.ReduceSelection(selected, out);
    EXPECT_EQ(Sorted(c.selected), Sorted(Listed(out)));
  }
  Doc().UnselectAll();
}

// Object 0 is a goal and a joint, the others are joints: the chain climbs
// the loop once and ends below the goal's own object, its top the last
// member.
TEST_P(ParentLoopWalk, IkChainClimbsTheLoopOnce) {
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const bool goal = i == 0;
    Settings(loop[i], [&](IMarloObjectProperties& p) {
      p.SetTransformType(goal ? IMarloObjectProperties::TransformJointAndGlobalConstraint
                              : IMarloObjectProperties::TransformJoint);
    });
    Edit(loop[i], [&](CMarloSmartObject& handle) {
      handle.ObjectConstraints()->SetJointEnabled(true);
      handle.ObjectConstraints()->SetGlobalConstraintEnabled(goal);
    });
  }
  CMarloIkChains& chains = CoreContext().IkChains();
  chains.SetDirty();
  ASSERT_EQ(1, chains.ChainCount());
  const CMarloIKJoint* joint = chains.Chain(0)->Root();
  for (std::size_t i = loop.size(); i-- > 0;) {
    SCOPED_TRACE(i);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(loop[i], joint->ObjectId());
    EXPECT_EQ(i == 0, joint->HasGoal());
    EXPECT_EQ(i == 0 ? 0 : 1, joint->ChildCount());
    EXPECT_TRUE(chains.IsJointInChains(loop[i]));
    joint = joint->ChildCount() > 0 ? joint->Child(0) : nullptr;
  }
  EXPECT_EQ(1, chains.Chain(0)->GoalCount());
}

// A goal's target that hangs in a loop away from the chain is reached where
// the transform puts it, and nothing is refused for depth.
class ParentLoopIkTest : public marlo_ik_testing::IkSceneTest {};

TEST_F(ParentLoopIkTest, ATargetInALoopIsReachedWhereItStands) {
  const GUID base = Joint(0, GUID());
  const GUID upper = Joint(1, base);
  const GUID target = Target(1.0, 1.0);
  const GUID other = BoxAt(0, 5, 5);
  KeyPosition(other, 0, 0, 0.5, 0);
  Link(target, other);
  StoreParentLink(host.Doc(), other, target);
  const GUID tip = Goal(2, upper, target);
  Chains().SetDirty();
  host.ClearPrinted();

  EXPECT_TRUE(Solve(base));
  EXPECT_TRUE(Reaches(Centre(tip, 2), XG_3dPoint(0.0, 1.5, 1.0)));
  EXPECT_EQ(std::wstring::npos,
            host.Printed().find(
                LocalizedStrings().LookupString(CMarloCalculateXform::kTooDeepTextId).AsWide()));
}

// ---- The scripted move that showed the fault

class ParentLoopMoveTest : public ParentLoopTest {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    PreviewState().count = 0;
    DeleteCoreContext();
    ASSERT_TRUE(CoreInitialise(plugIn));
    CoreContext().SetSleeping(false);
    ParentLoopTest::SetUp();
  }
  void TearDown() override {
    ParentLoopTest::TearDown();
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
    orvex::ResetUserInput();
  }

  ::testing::AssertionResult Script(const std::wstring& script) {
    host.ClearPrinted();
    if (OrvexApp().RunScript(script.c_str(), 0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << CZVKString(script.c_str()).AsNarrow()
           << " failed: " << CZVKString(host.Printed().c_str()).AsNarrow();
  }

  orvex::VirtualClockScope clock{1000};
  marlo_testing::CoreHostPlugIn plugIn;
};

// Outside animate mode, the first of two objects whose parents name each
// other is moved without being selected; the other, and a child hanging
// from it, follow once.
TEST_F(ParentLoopMoveTest, AMoveOfAnUnselectedMemberOutsideAnimateMode) {
  const struct {
    const char* name;
    bool byId;
  } cases[] = {{"picked by name", false}, {"picked by id", true}};
  double row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    row += 20;
    const std::wstring name = L"Looped" + std::to_wstring(static_cast<int>(row));
    const GUID first = host.AddBox(XG_3dPoint(-0.5, row - 0.5, -0.5),
                                   XG_3dPoint(0.5, row + 0.5, 0.5), name.c_str())
                           ->ModelObjectId();
    Edit(first, [](CMarloSmartObject&) {});
    const GUID second = BoxAt(3, row, 0);
    const GUID hanging = BoxAt(6, row, 0);
    Link(first, second);
    Link(hanging, second);
    StoreParentLink(Doc(), second, first);
    Doc().UnselectAll();
    const std::vector<GUID> ids = {first, second, hanging};
    std::vector<XG_3dPoint> start;
    for (const GUID& id : ids) start.push_back(Centre(id));

    const std::wstring pick = c.byId ? std::wstring(XG_UuidToString(first).Array()) : name;
    ASSERT_TRUE(Script(L"_Move " + pick + L" _Enter 0,0,0 5,0,0"));

    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(PointNear(start[i] + XG_3dVector(5, 0, 0), Centre(ids[i])));
    }
  }
}

// ---- Refusing a loop where it is made

// A chain a -> b -> c -> x (each names the next as its parent), made
// through the setter.
class ParentLinkRefusalTest : public ParentLoopTest {
 protected:
  void SetUp() override {
    ParentLoopTest::SetUp();
    a = BoxAt(0, 0, 0);
    b = BoxAt(3, 0, 0);
    c = BoxAt(6, 0, 0);
    x = BoxAt(9, 0, 0);
    other = BoxAt(12, 0, 0);
    Link(a, b);
    Link(b, c);
    Link(c, x);
  }
  // By name: a, b, c, x, or o for the other root; anything else is nil.
  GUID Id(char name) const {
    switch (name) {
      case 'a':
        return a;
      case 'b':
        return b;
      case 'c':
        return c;
      case 'x':
        return x;
      case 'o':
        return other;
      default:
        return GUID();
    }
  }
  // The setter's answer, through a handle that commits as it goes.
  bool SetParent(const GUID& child, const GUID& parent) {
    bool stored = false;
    Settings(child, [&](IMarloObjectProperties& p) { stored = p.SetParentUuid(parent); });
    return stored;
  }

  GUID a, b, c, x, other;
};

TEST_F(ParentLinkRefusalTest, TheSetterRefusesALinkThatClosesALoop) {
  const struct {
    const char* name;
    char child;
    char parent;
    bool stored;
  } cases[] = {
      {"onto itself", 'a', 'a', false},
      {"a direct loop: b below a", 'b', 'a', false},
      {"an indirect loop: c below a", 'c', 'a', false},
      {"x below its descendant a", 'x', 'a', false},
      {"the parent it has", 'b', 'c', true},
      {"another root", 'c', 'o', true},
      {"a below x, its ancestor", 'a', 'x', true},
      {"no parent", 'c', '-', true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const GUID child = Id(row.child);
    const GUID parent = Id(row.parent);
    const GUID before = StoredParent(Doc(), child);
    const std::wstring data = DataText(child);

    EXPECT_EQ(row.stored, SetParent(child, parent));

    EXPECT_EQ(row.stored ? parent : before, StoredParent(Doc(), child));
    EXPECT_EQ(row.stored ? parent : before,
              CMarloSmartObject(child).ObjectProperties()->ParentUuid());
    if (row.stored) {
      // Back as it was for the next row.
      ASSERT_TRUE(SetParent(child, before));
    } else {
      EXPECT_EQ(data, DataText(child));
    }
  }
}

// The walk that decides ends on a loop the stored data already holds: a
// link onto the loop from outside is made, and a member keeps its parent
// when it is set again.
TEST_F(ParentLinkRefusalTest, ALoopFromAFileIsKeptAndCanBeHungFrom) {
  StoreParentLink(Doc(), x, a);
  ASSERT_EQ(a, StoredParent(Doc(), x));
  EXPECT_TRUE(SetParent(other, b));
  EXPECT_EQ(b, StoredParent(Doc(), other));
  EXPECT_TRUE(SetParent(x, a));
  EXPECT_EQ(a, StoredParent(Doc(), x));
  // A new link inside it still closes a loop.
  EXPECT_FALSE(SetParent(c, a));
  EXPECT_EQ(x, StoredParent(Doc(), c));
}

// Copying another object's settings, or its whole animation, brings its
// parent along: refused, before anything is copied, when that parent would
// close a loop further up; a parent naming the target itself is dropped, as
// a copy drops every reference to the target.
TEST_F(ParentLinkRefusalTest, CopiesOfAnotherObjectsParentRefuseALoop) {
  KeyPosition(b, 10, 4, 0, 0);
  Settings(b, [](IMarloObjectProperties& p) { p.SetShowPivotPath(true); });
  // other names c as its parent: copied onto x it would close x -> c -> x.
  Link(other, c);
  const struct {
    const char* name;
    char target;
    char source;
    bool copied;
    // The target's parent after a copy.
    char parent;
  } cases[] = {
      {"a's parent b onto c", 'c', 'a', false, '-'},
      {"other's parent c onto x", 'x', 'o', false, '-'},
      {"b's parent c onto other", 'o', 'b', true, 'c'},
      {"b's parent c onto c itself", 'c', 'b', true, '-'},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const GUID target = Id(row.target);
    const GUID source = Id(row.source);
    const GUID before = StoredParent(Doc(), target);
    const std::wstring data = DataText(target);
    for (bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "the whole animation" : "the settings");
      bool copied = false;
      {
        CMarloSmartObject from(source);
        CMarloSmartObject to(target);
        copied =
            whole ? to.CopyFrom(from) : to.ObjectProperties()->CopyFrom(*from.ObjectProperties());
      }
      EXPECT_EQ(row.copied, copied);
      if (row.copied) {
        EXPECT_EQ(Id(row.parent), StoredParent(Doc(), target));
        EXPECT_TRUE(CMarloSmartObject(target).ObjectProperties()->ShowPivotPath());
        // Back as it was for the next copy.
        ASSERT_TRUE(SetParent(target, before));
      } else {
        EXPECT_EQ(data, DataText(target));
      }
    }
  }
}

}  // namespace
