// The step cache: an evaluation's own steps kept for the tick being posed, so
// that a parent is sampled once per tick and replayed for each child; and the
// constraint weight curves kept between evaluations. With the caches on and
// off, every answer is the same bit for bit: over a scene
// of parents two deep, a parent acting on its child's pivot, inherited
// loops, a parent cycle read from a file, a look-at constraint, an
// expression and an IK chain; after edits (committed or still pending),
// of the document's settings and of constraint weights too, after an undo,
// and in a second document.

#include <gtest/gtest.h>

#include <COrvexApp.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IkSceneFixture.h"
#include "StoredParentLink.h"
#include "ZVKRegistryKey.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloDocumentWrapper.h"
#include "motion/CMarloIkChains.h"

namespace {

using namespace marlo_motion_testing;
using namespace marlo_ik_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectProperties;

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// Ticks before, on and between keys, inside and past the loop, going back.
const double kTicks[] = {-3.0, 0.0, 0.5, 3.7, 10.0, 12.25, 25.0, 39.999, 40.0, 55.5, 7.1, 100.37};

// One evaluation's answer: whether it succeeded, and the transform.
struct Pose {
  bool done = false;
  XG_Xform xform;
};

class StepCacheTest : public IkSceneTest {
 protected:
  void SetUp() override {
    IkSceneTest::SetUp();
    CoreContext().IkChains().SetDirty();
    SwitchCaches(true);
  }
  void TearDown() override {
    SwitchCaches(true);
    SwitchTransformCache(true);
    CoreContext().IkChains().SetDirty();
    IkSceneTest::TearDown();
  }

  static void SwitchTransformCache(bool on) {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, L"UseTransformCache", on ? 1 : 0);
    ReadTransformCacheSwitch();
    ClearTransformCache();
  }
  static std::uint64_t Replays() { return CMarloStepCache::Process().Replays(); }
  // The caches these tests compare against evaluations made without them.
  static void SwitchCaches(bool on) {
    SwitchStepCache(on);
    SwitchConstraintWeightCache(on);
  }

  // Keys on position, rotation and scale at 0, 10 and 30, different for
  // each seed.
  void Keyed(const GUID& id, int seed) {
    for (int k = 0; k < 3; ++k) {
      const double s = seed + 0.37 * k;
      const int tick = k == 2 ? 30 : 10 * k;
      KeyPosition(id, tick, s, 2 * s - 1, 0.5 * k);
      KeyRotation(id, tick, 10 * s, -7 * k, 3 * s);
      KeyScale(id, tick, 1 + 0.1 * s, 1, 1 + 0.05 * k);
    }
  }

  // A keyed box, linked to the parent when there is one.
  GUID Keyed(double x, double y, const GUID& parent, int seed) {
    const GUID id = BoxAt(x, y, 0);
    Keyed(id, seed);
    if (parent != GUID()) Link(id, parent);
    return id;
  }

  void BuildScene() {
    // Parents two deep; the top loops over 0..20 and its grandchild plays
    // in that loop.
    const GUID top = Keyed(0, 0, GUID(), 1);
    const GUID middle = Keyed(3, 0, top, 2);
    const GUID child = Keyed(6, 0, middle, 3);
    Settings(top, [](IMarloObjectProperties& p) {
      p.SetLoopEnabled(true);
      p.SetLoopStartTick(0);
      p.SetLoopStopTick(20);
      p.SetLoops(0);
    });
    Settings(child, [](IMarloObjectProperties& p) { p.SetControlsLooping(true); });

    // A parent that acts on its child's pivot and passes no motion.
    const GUID pivotParent = Keyed(0, 5, GUID(), 4);
    const GUID pivotChild = Keyed(2, 5, pivotParent, 5);
    Settings(pivotParent, [](IMarloObjectProperties& p) {
      p.SetInheritedFromParent(false);
      p.SetActsOnChildsPivot(true);
      p.SetControlsMotion(false);
      p.SetControlsRotation(true);
      p.SetControlsScaling(true);
    });

    // A parent with an expression on its rotation, and its child.
    const GUID expressive = Keyed(0, 10, GUID(), 6);
    const GUID expressiveChild = Keyed(2, 10, expressive, 7);
    Edit(expressive, [](CMarloSmartObject& handle) {
      handle.Expressions()->AddExpression(Ids::RotationZ)->SetEquation(L"t");
    });

    // A look-at constraint on a parent, aiming at the top, its weight keyed
    // on two of the three keyframes.
    const GUID aimer = Keyed(0, -5, GUID(), 8);
    const GUID aimerChild = Keyed(2, -5, aimer, 9);
    Edit(aimer, [&](CMarloSmartObject& handle) {
      Marlo2SDK::IMarloConstraint* record =
          handle.ObjectConstraints()->AddConstraint(top, kMarloConstraintLookAt);
      ASSERT_NE(nullptr, record);
      m_aim = record->Id();
      handle.ObjectProperties()->SetTransformType(IMarloObjectProperties::TransformConstrained);
      for (int tick : {0, 30}) {
        handle.Keyframes()
            ->Keyframe(tick)
            ->AddConstraintParameter(record->Id())
            ->SetWeight(tick == 0 ? 100 : 40);
      }
    });

    // Two objects that name each other as parent, as a file may hold them.
    const GUID cycleA = Keyed(0, 15, GUID(), 10);
    const GUID cycleB = Keyed(2, 15, cycleA, 11);
    marlo_testing::StoreParentLink(host.Doc(), cycleA, cycleB);

    // An IK chain of two joints and a goal, with a solution in place.
    const GUID root = Joint(0.0, GUID(), kAxisX, 20);
    const GUID joint = Joint(2.0, root, kAxisX, 20);
    const GUID goal = Goal(4.0, joint, GUID(), 7, 0, 0, 20);
    Keyed(root, 12);
    Keyed(goal, 13);
    SetIkRotation(root, 15);
    SetIkRotation(joint, -25);

    // Children first, as the document lists objects made later after
    // earlier ones in no particular order of parentage.
    m_ids = {child,     middle, top,         pivotChild, pivotParent, expressiveChild, expressive,
             aimerChild, aimer, cycleB,      cycleA,     goal,        joint,           root};
    m_top = top;
    m_middle = middle;
    m_child = child;
    m_aimerChild = aimerChild;
    m_aimer = aimer;
  }

  std::vector<Pose> PoseAll(double tick, bool reversed = false) {
    std::vector<Pose> poses(m_ids.size());
    for (std::size_t n = 0; n < m_ids.size(); ++n) {
      const std::size_t i = reversed ? m_ids.size() - 1 - n : n;
      CMarloCalculateXform evaluator(m_ids[i], true, false);
      poses[i].done = evaluator.Calculate(tick, poses[i].xform);
    }
    return poses;
  }

  // The scene at the tick with the step cache off, then on (in the given
  // order and again reversed, so that steps are both kept and replayed):
  // every answer the same.
  void ExpectSameWithAndWithout(double tick, const std::string& when) {
    SCOPED_TRACE(when + ", tick " + std::to_string(tick));
    SwitchCaches(false);
    ClearTransformCache();
    const std::vector<Pose> expected = PoseAll(tick);
    SwitchCaches(true);
    ClearTransformCache();
    const std::vector<Pose> first = PoseAll(tick);
    const std::vector<Pose> again = PoseAll(tick, true);
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      EXPECT_TRUE(expected[i].done);
      EXPECT_EQ(expected[i].done, first[i].done);
      EXPECT_EQ(expected[i].done, again[i].done);
      EXPECT_TRUE(SameBits(expected[i].xform, first[i].xform));
      EXPECT_TRUE(SameBits(expected[i].xform, again[i].xform));
    }
  }

  static void EditDocument(const std::function<void(IMarloDocumentProperties&)>& edit) {
    CMarloDocumentWrapperRef document;
    auto* settings = dynamic_cast<IMarloDocumentProperties*>(document->Properties());
    ASSERT_NE(nullptr, settings);
    edit(*settings);
  }

  Pose PoseOf(const GUID& id, double tick) {
    Pose pose;
    CMarloCalculateXform evaluator(id, true, false);
    pose.done = evaluator.Calculate(tick, pose.xform);
    return pose;
  }
  // The object's answer at the tick without the caches, leaving them on.
  Pose FreshPoseOf(const GUID& id, double tick) {
    SwitchCaches(false);
    const Pose pose = PoseOf(id, tick);
    SwitchCaches(true);
    return pose;
  }
  // The aim's weight at the keyframe of the tick.
  void AimWeight(Marlo2SDK::CMarloSmartObject& aimer, int tick, int weight) {
    aimer.Keyframes()->Keyframe(tick)->ConstraintParameter(m_aim)->SetWeight(weight);
  }

  std::vector<GUID> m_ids;
  GUID m_top, m_middle, m_child, m_aimerChild, m_aimer, m_aim;
};

// Both settings of the transform cache: its hits must not change either.
class StepCacheDifferentialTest : public StepCacheTest,
                                  public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StepCacheTest::SetUp();
    SwitchTransformCache(GetParam());
  }
};

TEST_P(StepCacheDifferentialTest, ReplaysAnswerAsTheEvaluationsDo) {
  BuildScene();
  const std::uint64_t before = Replays();
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "as built");
  EXPECT_GT(Replays(), before) << "the scene's parents were never replayed";

  // An edit of a parent's keys, committed.
  Key(m_middle, 10, Ids::RotationY, 77.0);
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after an edit of the middle");
  // An expression given to the middle, which had none, and taken away.
  Edit(m_middle, [](CMarloSmartObject& handle) {
    handle.Expressions()->AddExpression(Ids::ScaleX)->SetEquation(L"1 + t / 10");
  });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after an expression added");
  Edit(m_middle, [](CMarloSmartObject& handle) {
    EXPECT_TRUE(handle.Expressions()->DeleteExpression(Ids::ScaleX));
  });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after an expression taken away");

  // The aim's weights, kept as a curve: one taken to none, then one added on
  // the keyframe between them, then all but that one taken away.
  Edit(m_aimer, [&](CMarloSmartObject& handle) { AimWeight(handle, 0, 0); });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after a weight edited");
  Edit(m_aimer, [&](CMarloSmartObject& handle) {
    handle.Keyframes()->Keyframe(10)->AddConstraintParameter(m_aim)->SetWeight(0);
  });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after a weight added");
  Edit(m_aimer, [&](CMarloSmartObject& handle) {
    for (int tick : {0, 30}) handle.Keyframes()->Keyframe(tick)->DeleteConstraintParameter(m_aim);
  });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "after weights taken away");

  // The document's settings, which decide what the parents pass on where
  // their own inherit: kept from one evaluation to the next, they must
  // follow the edit.
  EditDocument([](IMarloDocumentProperties& d) {
    d.SetControlsRotation(false);
    d.SetActsOnChildsPivot(true);
  });
  for (double tick : kTicks) {
    ExpectSameWithAndWithout(tick, "after an edit of the document's settings");
  }

  // A preview shown: the aim measures from where its target stands at the
  // tick, read with the settings above.
  EditDocument([](IMarloDocumentProperties& d) { d.SetPreviewMode(true); });
  for (double tick : kTicks) ExpectSameWithAndWithout(tick, "in a preview");
}

INSTANTIATE_TEST_SUITE_P(TransformCache, StepCacheDifferentialTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "On" : "Off");
                         });

TEST_F(StepCacheTest, AParentIsSampledOncePerTickForItselfAndItsChildren) {
  BuildScene();
  SwitchTransformCache(false);
  // The IK chains are gathered at the first evaluation, which evaluates
  // their objects: done at another tick.
  (void)PoseOf(m_child, 1.0);
  (void)PoseOf(m_child, 3.7);
  const int kept = CMarloStepCache::Process().Count();
  // The child, its parent and its grandparent.
  EXPECT_EQ(3, kept);
  const std::uint64_t before = Replays();
  (void)PoseOf(m_middle, 3.7);
  (void)PoseOf(m_top, 3.7);
  // The middle itself and the top for it, then the top itself: all replays.
  EXPECT_EQ(before + 3, Replays());
  EXPECT_EQ(kept, CMarloStepCache::Process().Count());
  // Another tick starts afresh.
  (void)PoseOf(m_top, 4.0);
  EXPECT_EQ(1, CMarloStepCache::Process().Count());
}

TEST_F(StepCacheTest, AChildFollowsItsParentEditedBetweenTwoEvaluationsAtOneTick) {
  BuildScene();
  SwitchTransformCache(false);
  const double tick = 3.7;
  const Pose before = PoseOf(m_child, tick);
  const Pose aimedBefore = PoseOf(m_aimerChild, tick);
  ASSERT_TRUE(before.done);
  {
    // An edit still pending on a live handle: nothing was committed, and no
    // cache was emptied.
    CMarloSmartObject handle(m_top);
    handle.Keyframes()->Keyframe(10)->Parameter(Ids::TranslationY)->SetValue(CQvVukVariant(9.0));
    const Pose pending = PoseOf(m_child, tick);
    // The parent of this one aims at the top: it turns with it.
    const Pose aimed = PoseOf(m_aimerChild, tick);
    ASSERT_TRUE(pending.done);
    EXPECT_FALSE(SameBits(before.xform, pending.xform)) << "the child did not follow its top";
    EXPECT_FALSE(SameBits(aimedBefore.xform, aimed.xform)) << "the aim did not follow its target";
    EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, pending.xform));
    EXPECT_TRUE(SameBits(FreshPoseOf(m_aimerChild, tick).xform, aimed.xform));
  }
  {
    // An expression added on a live handle to the top, which had none: what
    // was found of its expressions gives way.
    // Posed while the handle lives, so that its wrapper is the one read,
    // after an edit that moves nothing: the data the pose reads from then on
    // is the working copy that the edits below change.
    CMarloSmartObject handle(m_top);
    handle.ObjectProperties()->SetShowPivot(false);
    const Pose plain = PoseOf(m_child, tick);
    handle.Expressions()->AddExpression(Ids::RotationZ)->SetEquation(L"t * 3");
    const Pose pending = PoseOf(m_child, tick);
    EXPECT_FALSE(SameBits(plain.xform, pending.xform)) << "the child missed its top's expression";
    EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, pending.xform));
    // And taken away again, still pending.
    ASSERT_TRUE(handle.Expressions()->DeleteExpression(Ids::RotationZ));
    EXPECT_TRUE(SameBits(plain.xform, PoseOf(m_child, tick).xform));
  }
  {
    // The top's animation taken away on a live handle, pending, and given
    // back: its child follows a top that is no longer animated, and again.
    CMarloSmartObject handle(m_top);
    const Pose animated = PoseOf(m_child, tick);
    ASSERT_TRUE(handle.DestroyAnimation(false));
    ASSERT_FALSE(handle.IsAnimated());
    const Pose plain = PoseOf(m_child, tick);
    EXPECT_FALSE(SameBits(animated.xform, plain.xform)) << "the top still moved its child";
    EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, plain.xform));
    ASSERT_TRUE(handle.Animate());
    EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, PoseOf(m_child, tick).xform));
  }
  // Committed, and edited again through the settings: the pivot moves.
  Settings(m_middle, [](IMarloObjectProperties& p) { p.SetObjectXform(Tr(3, 1, 0)); });
  const Pose moved = PoseOf(m_child, tick);
  EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, moved.xform));
  {
    // The weights edited on a live handle, pending, to none: the kept curve
    // gives way and the aim lets go.
    const Pose weighted = PoseOf(m_aimerChild, tick);
    CMarloSmartObject handle(m_aimer);
    for (int key : {0, 30}) AimWeight(handle, key, 0);
    const Pose pending = PoseOf(m_aimerChild, tick);
    EXPECT_FALSE(SameBits(weighted.xform, pending.xform)) << "the aim kept its old weight";
    EXPECT_TRUE(SameBits(FreshPoseOf(m_aimerChild, tick).xform, pending.xform));
  }
}

TEST_F(StepCacheTest, UndoBringsBackTheAnswerOfTheParentAsItWas) {
  BuildScene();
  SwitchTransformCache(false);
  const double tick = 12.25;
  const Pose before = PoseOf(m_child, tick);
  COrvexDoc& doc = host.Doc();
  const unsigned int record = doc.BeginUndoRecordEx(L"edit the middle");
  Key(m_middle, 10, Ids::TranslationX, 40.0);
  doc.EndUndoRecord(record);
  const Pose edited = PoseOf(m_child, tick);
  ASSERT_FALSE(SameBits(before.xform, edited.xform));
  ASSERT_TRUE(doc.Undo());
  const Pose undone = PoseOf(m_child, tick);
  EXPECT_TRUE(SameBits(before.xform, undone.xform));
  EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, undone.xform));
  ExpectSameWithAndWithout(tick, "after the undo");

  // The aim's weights taken to none, and undone.
  const Pose aimed = PoseOf(m_aimerChild, tick);
  const unsigned int weightRecord = doc.BeginUndoRecordEx(L"edit the aim's weights");
  Edit(m_aimer, [&](CMarloSmartObject& handle) {
    for (int key : {0, 30}) AimWeight(handle, key, 0);
  });
  doc.EndUndoRecord(weightRecord);
  ASSERT_FALSE(SameBits(aimed.xform, PoseOf(m_aimerChild, tick).xform));
  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(SameBits(aimed.xform, PoseOf(m_aimerChild, tick).xform));
  ExpectSameWithAndWithout(tick, "after the weight's undo");

  // The middle's rotation order and the frames it rotates and scales in,
  // read by every evaluation and kept by its settings: edited and taken back
  // while a handle keeps the middle's settings alive (the edit pending),
  // then edited and undone once no handle lives.
  // A pivot frame turned off the world's axes, so that the frame the
  // rotation takes its axes from matters.
  Settings(m_middle, [](IMarloObjectProperties& p) {
    XG_Xform turned;
    turned.Rotation(0.5, XG_3dVector(0, 0, 1), XG_3dPoint(3, 0, 0));
    p.SetObjectXform(turned * p.ObjectXform());
  });
  const struct {
    const char* name;
    std::function<void(IMarloObjectProperties&)> edit;
  } kEdits[] = {
      {"rotation order", [](IMarloObjectProperties& p) { p.SetRotationOrder(4); }},
      {"rotation frame", [](IMarloObjectProperties& p) { p.SetRotateInWcs(!p.RotateInWcs()); }},
      {"scaling frame", [](IMarloObjectProperties& p) { p.SetScaleInWcs(!p.ScaleInWcs()); }},
  };
  for (const auto& row : kEdits) {
    SCOPED_TRACE(row.name);
    const Pose plain = PoseOf(m_child, tick);
    {
      CMarloSmartObject kept(m_middle);
      Settings(m_middle, row.edit);
      const Pose pending = PoseOf(m_child, tick);
      EXPECT_FALSE(SameBits(plain.xform, pending.xform)) << "the pending edit was not followed";
      EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, pending.xform));
      kept.UndoModification();
      EXPECT_TRUE(SameBits(plain.xform, PoseOf(m_child, tick).xform))
          << "the edit taken back was not followed";
    }
    const unsigned int settingsRecord = doc.BeginUndoRecordEx(L"edit the middle's settings");
    Settings(m_middle, row.edit);
    doc.EndUndoRecord(settingsRecord);
    const Pose changed = PoseOf(m_child, tick);
    EXPECT_FALSE(SameBits(plain.xform, changed.xform)) << "the edit was not followed";
    EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, changed.xform));
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(SameBits(plain.xform, PoseOf(m_child, tick).xform)) << "the undo was not followed";
    ExpectSameWithAndWithout(tick, std::string("after the undo of the ") + row.name);
  }
}

TEST_F(StepCacheTest, ParentsFollowTheDocumentsSettingsEditedBetweenEvaluationsAndUndone) {
  BuildScene();
  SwitchTransformCache(false);
  const double tick = 3.7;
  const Pose before = PoseOf(m_child, tick);
  ASSERT_TRUE(before.done);
  COrvexDoc& doc = host.Doc();
  doc.ClearUndoRecords();
  // The wrapper records its undo step when it goes.
  EditDocument([](IMarloDocumentProperties& d) { d.SetControlsMotion(false); });
  const Pose edited = PoseOf(m_child, tick);
  EXPECT_FALSE(SameBits(before.xform, edited.xform)) << "the parents still pass their motion";
  EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, edited.xform));
  ASSERT_TRUE(doc.Undo());
  const Pose undone = PoseOf(m_child, tick);
  EXPECT_TRUE(SameBits(before.xform, undone.xform));
  EXPECT_TRUE(SameBits(FreshPoseOf(m_child, tick).xform, undone.xform));
  {
    // While a document wrapper lives its settings are asked, an edit still
    // pending on it included, and so is the edit taken back.
    CMarloDocumentWrapperRef document;
    dynamic_cast<IMarloDocumentProperties*>(document->Properties())->SetControlsMotion(false);
    EXPECT_TRUE(SameBits(edited.xform, PoseOf(m_child, tick).xform));
    document->UndoModification();
    EXPECT_TRUE(SameBits(before.xform, PoseOf(m_child, tick).xform));
  }
  EXPECT_TRUE(SameBits(before.xform, PoseOf(m_child, tick).xform));
}

TEST_F(StepCacheTest, ASecondDocumentIsPosedFromItsOwnObjects) {
  BuildScene();
  SwitchTransformCache(false);
  const double tick = 3.7;
  const Pose first = PoseOf(m_child, tick);
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(second, OrvexApp().ActiveDoc());
  // The first document's objects are not there.
  {
    XG_Xform xform;
    CMarloCalculateXform evaluator(m_child, true, false);
    EXPECT_FALSE(evaluator.Calculate(tick, xform));
  }
  const GUID parent = Keyed(1, 1, GUID(), 21);
  const GUID child = Keyed(4, 1, parent, 22);
  const Pose secondChild = PoseOf(child, tick);
  ASSERT_TRUE(secondChild.done);
  EXPECT_TRUE(SameBits(FreshPoseOf(child, tick).xform, secondChild.xform));
  EXPECT_TRUE(OrvexApp().CloseDocument(second));
  ASSERT_EQ(&host.Doc(), OrvexApp().ActiveDoc());
  const Pose back = PoseOf(m_child, tick);
  EXPECT_TRUE(SameBits(first.xform, back.xform));
  ExpectSameWithAndWithout(tick, "back in the first document");
}

}  // namespace
