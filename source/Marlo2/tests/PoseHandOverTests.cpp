// Posing moves each object by a transformed copy that takes over the
// object's entity data instead of copying it (unless an open undo record
// keeps the object as it stood): the compiled curves stay valid, undo still
// gives back objects and animation exactly, the replaced objects are freed
// once the refresh is done, and the poses and stored animation are the same
// whether the data is handed over or copied.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <OrvexHostFixture.h>

#include <memory>
#include <optional>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "keyframes/CMarloKeyframesTweening.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectProperties.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;

CMarloEntityUserData* DataOf(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

// A box keyed to move and turn between ticks 0, 10 and 20.
class PoseHandOverTest : public MotionTest {
 protected:
  using CMarloDocument = Marlo2SDK::CMarloDocument;

  GUID KeyedBox(double x) {
    const GUID box = BoxAt(x, 0, 0);
    KeyPosition(box, 0, 0, 0, 0);
    KeyPosition(box, 10, 4, 2, 0);
    KeyPosition(box, 20, 1, 6, 3);
    KeyRotation(box, 10, 0, 0, 45);
    return box;
  }
  COrvexDoc& Doc() { return host.Doc(); }
  void RefreshAt(double tick) {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTickAsDouble(tick);
    document.RefreshScene();
  }
};

TEST_F(PoseHandOverTest, APoseOutsideARecordKeepsTheSameDataOnTheMovedObject) {
  const GUID box = KeyedBox(3);
  const COrvexObject* before = LookupObjectById(box);
  CMarloEntityUserData* data = DataOf(*before);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(CMarloSmartObject(box).PoseAtTick(5));
  const COrvexObject* after = LookupObjectById(box);
  ASSERT_NE(after, before);
  EXPECT_EQ(DataOf(*after), data);
  // The replaced object stays readable, without data, until the refresh
  // that poses the scene is done.
  EXPECT_EQ(DataOf(*before), nullptr);
  EXPECT_TRUE(before->IsDeleted());
  EXPECT_GE(Doc().ReplacedObjectCount(), 1);
  RefreshAt(7);
  EXPECT_EQ(Doc().ReplacedObjectCount(), 0);
  EXPECT_EQ(DataOf(*LookupObjectById(box)), data);
}

TEST_F(PoseHandOverTest, APoseCompilesNoCurveAgain) {
  const GUID box = KeyedBox(3);
  // A handle kept alive keeps the entity's wrapper and its compiled curves,
  // as the timeline's handles do.
  const CMarloSmartObject kept(box);
  RefreshAt(2);
  const auto compiled = CMarloCompiledTween::Compilations();
  for (double tick : {5.0, 12.5, 17.0}) {
    SCOPED_TRACE(tick);
    RefreshAt(tick);
    EXPECT_EQ(CMarloCompiledTween::Compilations(), compiled);
  }
  // Copied data is new XML: its curves are compiled afresh at the pose after
  // the copy, which the count above would have shown.
  Doc().SetHandsOverUserData(false);
  RefreshAt(3);
  RefreshAt(4);
  EXPECT_GT(CMarloCompiledTween::Compilations(), compiled);
}

TEST_F(PoseHandOverTest, UndoAfterPosesInARecordGivesBackObjectsAndAnimation) {
  const GUID box = KeyedBox(3);
  RefreshAt(1);
  const XG_BoundingBox boxBefore = LookupObjectById(box)->BoundingBox();
  const CMarloEntityUserData dataBefore(*DataOf(*LookupObjectById(box)));
  const unsigned int record = Doc().BeginUndoRecordEx(L"poses");
  // The first pose in the record copies (the record keeps the object), the
  // later ones hand the data over.
  RefreshAt(6);
  RefreshAt(14);
  RefreshAt(18.5);
  Doc().EndUndoRecord(record);
  const XG_BoundingBox boxAfter = LookupObjectById(box)->BoundingBox();
  const CMarloEntityUserData dataAfter(*DataOf(*LookupObjectById(box)));
  ASSERT_TRUE(dataAfter.Differs(dataBefore));

  ASSERT_TRUE(Doc().Undo());
  const COrvexObject* undone = LookupObjectById(box);
  EXPECT_EQ(undone->BoundingBox().m_min, boxBefore.m_min);
  EXPECT_EQ(undone->BoundingBox().m_max, boxBefore.m_max);
  EXPECT_FALSE(DataOf(*undone)->Differs(dataBefore));

  ASSERT_TRUE(Doc().Redo());
  const COrvexObject* redone = LookupObjectById(box);
  EXPECT_EQ(redone->BoundingBox().m_min, boxAfter.m_min);
  EXPECT_EQ(redone->BoundingBox().m_max, boxAfter.m_max);
  EXPECT_FALSE(DataOf(*redone)->Differs(dataAfter));
}

TEST_F(PoseHandOverTest, ObjectTransformBeforeAMoveIsFoundEitherWay) {
  // A pivot locked to the object moves with it: the watchers that key a
  // move read where it stood before, from the replaced object when it kept
  // its data, else from the data the moved object took over.
  for (const bool inRecord : {true, false}) {
    SCOPED_TRACE(inRecord ? "copied" : "handed over");
    const GUID box = KeyedBox(inRecord ? 3 : 9);
    Settings(box, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetLockedToPivot(true); });
    XG_Xform stored;
    const COrvexObject* before = LookupObjectById(box);
    ASSERT_TRUE(CMarloEntityUserData::StoredObjectXform(*before, stored));
    const unsigned int record = inRecord ? Doc().BeginUndoRecordEx(L"move") : 0;
    const COrvexObject* after = Doc().TransformObject(before, Tr(0, 0, 4), true);
    if (record != 0) Doc().EndUndoRecord(record);
    ASSERT_NE(after, nullptr);
    XG_Xform moved;
    ASSERT_TRUE(CMarloEntityUserData::StoredObjectXform(*after, moved));
    EXPECT_TRUE(XformsNear(Tr(0, 0, 4) * stored, moved));
    XG_Xform found;
    ASSERT_TRUE(CMarloEntityUserData::StoredObjectXformBeforeMove(*before, *after, found));
    EXPECT_TRUE(XformsNear(stored, found));
  }
}

// A handle kept through poses (as the timeline keeps them) answers what a
// reading afresh answers, after an edit of its settings too.
TEST_F(PoseHandOverTest, AKeptHandleAnswersAsAFreshReadingAfterEachPose) {
  const GUID box = KeyedBox(3);
  Settings(box, [](Marlo2SDK::IMarloObjectProperties& p) {
    p.SetLoopEnabled(true);
    p.SetLoopStartTick(2);
    p.SetLoopStopTick(15);
    p.SetLockedToPivot(true);
  });
  CMarloSmartObject kept(box);
  struct Reading {
    bool enabled, loop, locked;
    int start, stop, loops;
    XG_Xform animation, inverse, object;
  };
  auto read = [&] {
    const Marlo2SDK::IMarloObjectProperties& p = *kept.ObjectProperties();
    return Reading{p.Enabled(),       p.LoopEnabled(),     p.LockedToPivot(),
                   p.LoopStartTick(), p.LoopStopTick(),    p.Loops(),
                   p.AnimationXform(), p.InverseAnimationXform(), p.ObjectXform()};
  };
  auto expectFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    const Reading held = read();
    dynamic_cast<CMarloObjectProperties&>(*kept.ObjectProperties()).ForgetNodes();
    const Reading fresh = read();
    EXPECT_EQ(held.enabled, fresh.enabled);
    EXPECT_EQ(held.loop, fresh.loop);
    EXPECT_EQ(held.locked, fresh.locked);
    EXPECT_EQ(held.start, fresh.start);
    EXPECT_EQ(held.stop, fresh.stop);
    EXPECT_EQ(held.loops, fresh.loops);
    EXPECT_TRUE(XformsNear(held.animation, fresh.animation, 0.0));
    EXPECT_TRUE(XformsNear(held.inverse, fresh.inverse, 0.0));
    EXPECT_TRUE(XformsNear(held.object, fresh.object, 0.0));
    return fresh;
  };
  RefreshAt(1);
  expectFresh("first pose");
  XG_Xform animation = read().animation;
  for (double tick : {6.0, 13.0, 17.5}) {
    RefreshAt(tick);
    const Reading fresh = expectFresh("pose");
    // The pose moved the stored transforms along.
    EXPECT_FALSE(XformsNear(animation, fresh.animation, 1e-9));
    animation = fresh.animation;
  }
  // Edited in a record: the next pose copies the data the record keeps.
  const unsigned int record = Doc().BeginUndoRecordEx(L"edit the loop");
  Settings(box, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetLoopStopTick(9); });
  Doc().EndUndoRecord(record);
  RefreshAt(11);
  EXPECT_EQ(9, expectFresh("edited").stop);
  RefreshAt(3);
  EXPECT_EQ(9, expectFresh("posed again").stop);
  // Edited outside a record: the next pose hands the data over again.
  Settings(box, [](Marlo2SDK::IMarloObjectProperties& p) {
    p.SetLoopStartTick(4);
    p.SetEnabled(false);
  });
  RefreshAt(8);
  const Reading edited = expectFresh("edited outside a record");
  EXPECT_EQ(4, edited.start);
  EXPECT_FALSE(edited.enabled);
  Settings(box, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(true); });
  RefreshAt(12);
  EXPECT_TRUE(expectFresh("enabled again").enabled);
}

// A handle kept through poses that an undo takes back reads the data of the
// object put back, not what it read before.
TEST_F(PoseHandOverTest, AKeptHandleReadsTheObjectThatUndoPutsBack) {
  const GUID box = KeyedBox(3);
  CMarloSmartObject kept(box);
  RefreshAt(1);
  const XG_Xform before = kept.ObjectProperties()->AnimationXform();
  const unsigned int record = Doc().BeginUndoRecordEx(L"poses");
  RefreshAt(6);
  RefreshAt(14);
  Doc().EndUndoRecord(record);
  ASSERT_FALSE(XformsNear(before, kept.ObjectProperties()->AnimationXform(), 1e-9));
  ASSERT_TRUE(Doc().Undo());
  EXPECT_TRUE(XformsNear(before, kept.ObjectProperties()->AnimationXform(), 0.0));
  RefreshAt(9);
  const XG_Xform posed = kept.ObjectProperties()->AnimationXform();
  EXPECT_TRUE(XformsNear(posed, CMarloSmartObject(box).ObjectProperties()->AnimationXform(), 0.0));
  EXPECT_FALSE(XformsNear(before, posed, 1e-9));
}

// ---- The same scene posed with the data handed over and copied

// What the scene shows after each step: every object's box and stored
// transforms, and at the end its stored animation read back.
struct Snapshot {
  std::vector<double> numbers;
  bool operator==(const Snapshot&) const = default;
};

class PosedScene : public MotionTest {
 public:
  void TestBody() override {}

  // Parent, child and grandchild, an object aiming at the parent, and one on
  // its own; posed by scene refreshes outside and inside an undo record,
  // after a key edit and after an undo.
  Snapshot Run(bool handOver) {
    ClearTransformCache();
    host.Doc().SetHandsOverUserData(handOver);
    const GUID parent = Keyed(0, 1.0);
    const GUID child = Keyed(4, 2.0);
    const GUID grandchild = Keyed(8, 3.0);
    const GUID aim = Keyed(12, 4.0);
    const GUID alone = Keyed(16, 5.0);
    Link(child, parent);
    Link(grandchild, child);
    Edit(aim, [&](CMarloSmartObject& handle) {
      handle.ObjectProperties()->SetTransformType(
          Marlo2SDK::IMarloObjectProperties::TransformConstrained);
      Marlo2SDK::IMarloConstraint* record =
          handle.ObjectConstraints()->AddConstraint(parent, kMarloConstraintLookAt);
      ASSERT_NE(nullptr, record);
      const GUID constraintId = record->Id();
      for (int tick : {0, 20}) {
        handle.Keyframes()->Keyframe(tick)->AddConstraintParameter(constraintId)->SetWeight(100);
      }
    });
    m_objects = {parent, child, grandchild, aim, alone};

    Snapshot snapshot;
    for (double tick : {3.0, 10.0, 17.25}) Step(tick, snapshot);
    const unsigned int record = host.Doc().BeginUndoRecordEx(L"poses");
    Step(6.5, snapshot);
    Step(12.0, snapshot);
    host.Doc().EndUndoRecord(record);
    const unsigned int edit = host.Doc().BeginUndoRecordEx(L"key");
    Key(child, 10, Ids::TranslationY, -3.0);
    host.Doc().EndUndoRecord(edit);
    Step(11.0, snapshot);
    EXPECT_TRUE(host.Doc().Undo());
    Step(9.0, snapshot);
    EXPECT_TRUE(host.Doc().Undo());
    Step(15.5, snapshot);
    for (const GUID& id : m_objects) StoredAnimation(id, snapshot);
    ClearTransformCache();
    return snapshot;
  }

 private:
  GUID Keyed(double x, double phase) {
    const GUID box = BoxAt(x, 0, 0);
    for (int k = 0; k < 3; ++k) {
      const double w = phase + k;
      KeyPosition(box, 10 * k, w, 2 * w - 3, 0.5 * w);
      KeyRotation(box, 10 * k, 10 * w, -5 * w, 15 * w);
      KeyScale(box, 10 * k, 1 + 0.1 * k, 1, 1 + 0.05 * k);
    }
    return box;
  }

  void Step(double tick, Snapshot& snapshot) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTickAsDouble(tick);
    document.RefreshScene();
    for (const GUID& id : m_objects) {
      const COrvexObject* object = LookupObjectById(id);
      const XG_BoundingBox box = object->BoundingBox();
      for (int i = 0; i < 3; ++i) {
        snapshot.numbers.push_back(box.m_min[i]);
        snapshot.numbers.push_back(box.m_max[i]);
      }
      CMarloSmartObject handle(id);
      for (const XG_Xform& x : {handle.ObjectProperties()->AnimationXform(),
                                handle.ObjectProperties()->ObjectXform()}) {
        for (int r = 0; r < 4; ++r) {
          for (int c = 0; c < 4; ++c) snapshot.numbers.push_back(x[r][c]);
        }
      }
    }
  }

  void StoredAnimation(const GUID& id, Snapshot& snapshot) {
    CMarloSmartObject handle(id);
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    snapshot.numbers.push_back(keyframes->KeyframeCount(GUID()));
    for (const GUID& property : {Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ,
                                 Ids::RotationX, Ids::RotationY, Ids::RotationZ, Ids::ScaleX,
                                 Ids::ScaleY, Ids::ScaleZ}) {
      for (double tick : {0.0, 4.0, 10.0, 13.5, 20.0}) {
        snapshot.numbers.push_back(keyframes->TweenedValue(tick, property).AsDouble());
      }
    }
  }

  std::vector<GUID> m_objects;
};

TEST(PoseHandOverDifference, HandedOverAndCopiedDataPoseTheSame) {
  Snapshot handedOver;
  Snapshot copied;
  {
    PosedScene scene;
    handedOver = scene.Run(true);
  }
  {
    PosedScene scene;
    copied = scene.Run(false);
  }
  ASSERT_EQ(handedOver.numbers.size(), copied.numbers.size());
  ASSERT_FALSE(handedOver.numbers.empty());
  for (std::size_t i = 0; i < copied.numbers.size(); ++i) {
    SCOPED_TRACE(i);
    // Bit for bit: the same operations on the same numbers.
    EXPECT_EQ(handedOver.numbers[i], copied.numbers[i]);
  }
}

}  // namespace
