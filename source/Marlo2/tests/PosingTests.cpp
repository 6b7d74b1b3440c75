// Posing solid entities at a tick: the host object (or light) moves to its
// evaluated pose and its stored animation transform follows, undo puts both
// back, TransformAtTick answers the move, ticks and keys that cannot pose
// leave the object alone, children keep their place when linked, and the
// pivot follows the animation during a preview.

#include <gtest/gtest.h>

#include <COrvexLight.h>
#include <COrvexLightTable.h>

#include <limits>

#include "CMarloLight.h"
#include "IMarloDocumentProperties.h"
#include "MotionFixture.h"
#include "XG_Light.h"
#include "model/CMarloDocumentWrapper.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;

// Posing may replace the host object, so both readers look it up again by id on each call instead
// of keeping a pointer. The id must name an existing object, because the lookup result is used
// without a null check.
class PosingTest : public MotionTest {
 protected:
  // A box is symmetric about its centre, so the middle of its bounding box lands on the
  // transformed old centre even when the box is turned. That lets the tests compare it with a
  // transformed point.
  XG_3dPoint Centre(const GUID& id) { return LookupObjectById(id)->BoundingBox().Center(); }
  XG_Xform StoredAnimationXform(const GUID& id) {
    CMarloSmartObject handle(id);
    return handle.ObjectProperties()->AnimationXform();
  }
  // The wrapper reference lives only until edit returns, so the callback should not keep the
  // properties it is handed.
  void Document(const std::function<void(Marlo2SDK::IMarloDocumentProperties&)>& edit) {
    CMarloDocumentWrapperRef document;
    edit(*dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties()));
  }
};

// The ticks run forward, back and forward again, so after the first round each move starts from a
// box that is already posed. TransformAtTick therefore has to answer the remaining step, not the
// whole pose.
TEST_F(PosingTest, SetCurrentTickMovesTheObjectToItsPose) {
  const GUID box = BoxAt(3, 1, 1);
  Key(box, 0, Ids::TranslationX, 0);
  Key(box, 10, Ids::TranslationX, 10);
  KeyRotation(box, 0, 0, 0, 90);
  for (double tick : {10.0, 4.5, 0.0, 10.0}) {
    SCOPED_TRACE(tick);
    const XG_Xform pose = Evaluate(box, tick);
    // The move TransformAtTick answers is the one posing makes.
    const XG_Xform move = CMarloSmartObject(box).TransformAtTick(tick);
    // Must be worked out before SetCurrentTick: afterwards Centre reads the moved box and the
    // remaining move is the identity.
    const XG_3dPoint expectedCentre = move * Centre(box);
    CMarloSmartObject(box).SetCurrentTick(tick);
    EXPECT_TRUE(XformsNear(pose, StoredAnimationXform(box)));
    const XG_3dPoint centre = Centre(box);
    EXPECT_NEAR(expectedCentre.x, centre.x, 1e-9);
    EXPECT_NEAR(expectedCentre.y, centre.y, 1e-9);
    EXPECT_NEAR(expectedCentre.z, centre.z, 1e-9);
    // The pivot rests at (3, 1, 1) and moves with the pose.
    const XG_3dPoint pivot = pose * XG_3dPoint(3, 1, 1);
    EXPECT_NEAR(pivot.x, centre.x, 1e-9);
    // Posed: nothing is left to move.
    EXPECT_TRUE(XformsNear(XG_Xform(), CMarloSmartObject(box).TransformAtTick(tick)));
  }
}

TEST_F(PosingTest, OneHandlePosesItsObjectTickAfterTick) {
  // The host replaces the object by its moved copy at every pose: the handle
  // follows it.
  const GUID box = BoxAt(3, 1, 1);
  Key(box, 0, Ids::TranslationX, 0);
  Key(box, 10, Ids::TranslationX, 10);
  CMarloSmartObject handle(box);
  for (double tick : {2.0, 7.5, 10.0, 0.0}) {
    SCOPED_TRACE(tick);
    ASSERT_TRUE(handle.PoseAtTick(tick));
    const XG_Xform pose = Evaluate(box, tick);
    // Only TranslationX is keyed, so the pose is a plain shift and entry [0][3] holds its x part.
    // At tick 10 it is 10, which puts the centre at 3 + 10 = 13.
    EXPECT_NEAR(pose[0][3] + 3.0, Centre(box).x, 1e-9);
    EXPECT_TRUE(XformsNear(pose, handle.ObjectProperties()->AnimationXform()));
  }
}

TEST_F(PosingTest, APoseThatIsAlreadyThereLeavesTheObject) {
  const GUID box = BoxAt(0, 0, 0);
  const COrvexObject* before = LookupObjectById(box);
  CMarloSmartObject handle(box);
  // The result is true although nothing moves: an unkeyed box already stands at its pose.
  EXPECT_TRUE(handle.PoseAtTick(3));
  // Not replaced by a transformed copy.
  EXPECT_EQ(before, LookupObjectById(box));
}

TEST_F(PosingTest, UndoPutsTheObjectAndItsAnimationTransformBack) {
  const GUID box = BoxAt(3, 1, 1);
  KeyPosition(box, 0, 0, 7, 0);
  const XG_3dPoint before = Centre(box);
  const XG_Xform storedBefore = StoredAnimationXform(box);
  COrvexDoc& doc = host.Doc();
  // The record encloses the whole pose, so the single Undo below has to bring back both the
  // geometry and the stored transform. If only one returned, the stored transform would no longer
  // describe where the box stands.
  const unsigned int record = doc.BeginUndoRecordEx(L"pose");
  CMarloSmartObject(box).SetCurrentTick(0);
  doc.EndUndoRecord(record);
  ASSERT_NEAR(before.y + 7, Centre(box).y, 1e-9);
  ASSERT_TRUE(XformsNear(Tr(0, 7, 0), StoredAnimationXform(box)));
  ASSERT_TRUE(doc.Undo());
  EXPECT_NEAR(before.y, Centre(box).y, 1e-9);
  EXPECT_TRUE(XformsNear(storedBefore, StoredAnimationXform(box)));
}

TEST_F(PosingTest, LightsArePosedLikeObjects) {
  const int index = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  const GUID light = host.Doc().LightTable()[index].ModelObjectId();
  Edit(light, [](CMarloSmartObject& h) { EXPECT_EQ(CMarloSmartObject::Light, h.Type()); });
  KeyPosition(light, 0, 4, 0, 0);
  CMarloSmartObject(light).SetCurrentTick(0);
  // Read from the table again after posing, by index. The key shifts x from 0 to 4 and leaves z at
  // 10.
  const XG_3dPoint location = host.Doc().LightTable()[index].Light().Location();
  EXPECT_NEAR(4.0, location.x, 1e-9);
  EXPECT_NEAR(10.0, location.z, 1e-9);
  EXPECT_TRUE(XformsNear(Tr(4, 0, 0), StoredAnimationXform(light)));
}

TEST_F(PosingTest, TicksAndKeysThatCannotPoseLeaveTheObject) {
  const GUID box = BoxAt(3, 1, 1);
  KeyPosition(box, 0, 2, 0, 0);
  const XG_3dPoint before = Centre(box);
  for (double tick :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(tick);
    EXPECT_FALSE(CMarloSmartObject(box).PoseAtTick(tick));
    // Starts as something other than the identity, so a failing call that reset its output would
    // be noticed. The zero tolerance below demands that no entry changes.
    XG_Xform untouched = Tr(1, 1, 1);
    EXPECT_FALSE(CMarloSmartObject(box).TransformAtTick(tick, untouched, true));
    EXPECT_TRUE(XformsNear(Tr(1, 1, 1), untouched, 0.0));
  }
  // A scale that throws the pivot's image beyond the doubles.
  KeyScale(box, 0, 1e308, 1e308, 1e308);
  // The pivot's x of 3 times 1e308 is 3e308, above the largest double of about 1.8e308, so the
  // image is infinite and the pose is refused.
  EXPECT_FALSE(CMarloSmartObject(box).PoseAtTick(0));
  // This overload has no success flag; where no pose is possible it answers the identity, meaning
  // no move.
  EXPECT_TRUE(XformsNear(XG_Xform(), CMarloSmartObject(box).TransformAtTick(0)));
  EXPECT_EQ(before.x, Centre(box).x);
  EXPECT_TRUE(XformsNear(XG_Xform(), StoredAnimationXform(box), 0.0));
}

TEST_F(PosingTest, DisabledEntitiesAreNotPosed) {
  const GUID box = BoxAt(3, 1, 1);
  KeyPosition(box, 0, 2, 0, 0);
  Settings(box, [](IMarloObjectProperties& p) { p.SetEnabled(false); });
  const XG_3dPoint before = Centre(box);
  // Being disabled counts as success, unlike a tick that is not finite, so a true result does not
  // prove that the object moved.
  EXPECT_TRUE(CMarloSmartObject(box).PoseAtTick(0));
  EXPECT_EQ(before.x, Centre(box).x);
}

TEST_F(PosingTest, LinkedChildrenTakeTheirPlaceUnderTheNewParent) {
  const GUID parent = BoxAt(0, 0, 0);
  const GUID child = BoxAt(5, 0, 0);
  const GUID linkedOnly = BoxAt(8, 0, 0);
  KeyPosition(parent, 0, 0, 3, 0);
  KeyPosition(child, 0, 1, 0, 0);
  // AddChildren takes no tick, so the document's current one is set before linking.
  Document([](Marlo2SDK::IMarloDocumentProperties& d) { d.SetCurrentTickAsDouble(0); });
  XG_SimpleArray<GUID> ids;
  ids.Append(child);
  CMarloSmartObject(parent).AddChildren(ids, false);
  // The child's own shift (1, 0, 0) combines with the parent's (0, 3, 0), giving (1, 3, 0).
  EXPECT_TRUE(XformsNear(Tr(1, 3, 0), StoredAnimationXform(child)));
  XG_SimpleArray<GUID> other;
  other.Append(linkedOnly);
  // With true, only the link is recorded: the stored transform stays the identity, although the
  // parent's pose is a shift of 3 along y.
  CMarloSmartObject(parent).AddChildren(other, true);
  EXPECT_TRUE(XformsNear(XG_Xform(), StoredAnimationXform(linkedOnly), 0.0));
  EXPECT_EQ(parent, CMarloSmartObject(linkedOnly).ObjectProperties()->ParentUuid());
}

TEST_F(PosingTest, ThePivotFollowsTheAnimationDuringAPreview) {
  const GUID box = BoxAt(3, 1, 1);
  Key(box, 0, Ids::TranslationX, 0);
  Key(box, 10, Ids::TranslationX, 10);
  Document([](Marlo2SDK::IMarloDocumentProperties& d) { d.SetCurrentTickAsDouble(10); });
  // Tick 10 is already current, but outside a preview the pivot is still answered at rest, with x
  // at 3. Switching the preview on adds the keyed 10 and gives 13, with no posing call in between.
  const XG_3dPoint still = CMarloSmartObject(box).Pivot();
  EXPECT_NEAR(3.0, still.x, 1e-12);
  Document([](Marlo2SDK::IMarloDocumentProperties& d) { d.SetPreviewMode(true); });
  const XG_3dPoint previewed = CMarloSmartObject(box).Pivot();
  EXPECT_NEAR(13.0, previewed.x, 1e-9);
  EXPECT_NEAR(1.0, previewed.y, 1e-9);
  Document([](Marlo2SDK::IMarloDocumentProperties& d) { d.SetPreviewMode(false); });
}

}  // namespace
