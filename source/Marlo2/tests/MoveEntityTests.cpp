// Host moves turned into animation: the move handler keys a move made in
// animate mode (a first key, one on top of an existing key, a child of a
// rotated parent, a light, a path parameter), sorts drags into their modes
// (proxy, smart drag), and outside animate mode the plain-transform record
// carries animated children after their parents.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexLight.h>
#include <COrvexObjectIterator.h>
#include <XG_Curve.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloLight.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/MarloPreviewState.h"
#include "shell/CMarloMoveEntityHandler.h"
#include "shell/CMarloPlainTransformRecord.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;

// Box centres and move vectors are sums of a few small whole numbers.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult VectorNear(const XG_3dVector& expected, const XG_3dVector& actual) {
  if ((expected - actual).Length() <= kTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", "
                                       << expected.z << ") got (" << actual.x << ", " << actual.y
                                       << ", " << actual.z << ")";
}

class MoveEntityTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    EndAllPreviews();
    document = std::make_unique<CMarloDocument>();
  }
  void TearDown() override {
    EndAllPreviews();
    Settings().SetAnimateMode(false);
    document.reset();
    MotionTest::TearDown();
  }

  IMarloDocumentProperties& Settings() { return *document->DocumentProperties(); }
  void Animate(int tick) {
    Settings().SetAnimateMode(true);
    Settings().SetCurrentTick(tick);
  }
  COrvexDoc& Doc() { return host.Doc(); }
  const COrvexObject* Object(const GUID& id) { return Doc().LookupObject(id); }
  const COrvexObject* Live(const GUID& id) {
    const COrvexObject* object = Doc().LookupObject(id);
    return object != nullptr && !object->IsDeleted() ? object : nullptr;
  }

  // The translation keyed at the tick; NaN components when there is none.
  XG_3dVector TranslationKey(const GUID& id, int tick) {
    CMarloSmartObject entity(id);
    CQvVukVariant value;
    if (!entity.Parameter(Ids::Translation, tick, value)) {
      const double nan = std::nan("");
      return XG_3dVector(nan, nan, nan);
    }
    return value.AsVector3d();
  }
  int TranslationKeyCount(const GUID& id) {
    CMarloSmartObject entity(id);
    return entity.Keyframes() != nullptr ? entity.Keyframes()->KeyframeCount(Ids::Translation) : 0;
  }
  XG_Xform ObjectXform(const GUID& id) {
    CMarloSmartObject entity(id);
    return entity.ObjectProperties()->ObjectXform();
  }
  XG_Xform AnimationXform(const GUID& id) {
    CMarloSmartObject entity(id);
    return entity.ObjectProperties()->AnimationXform();
  }
  bool IsAnimated(const GUID& id) { return CMarloSmartObject(id).IsAnimated(); }

  // Moves the object as the host's Move does and hands the move to the
  // handler, as the watcher does once the replacement is complete.
  void MoveAndReport(CMarloMoveEntityHandler& handler, const GUID& id, const XG_Xform& move) {
    const COrvexObject* before = Live(id);
    ASSERT_NE(nullptr, before);
    const COrvexObject* after = Doc().TransformObject(before, move);
    ASSERT_NE(nullptr, after);
    CMarloSmartObject entity(after);
    handler.OnMoved(entity, Doc(), *before, *after);
  }

  GUID UnanimatedBoxAt(double x, double y, double z) {
    const COrvexObject* box =
        host.AddBox(XG_3dPoint(x - 0.5, y - 0.5, z - 0.5), XG_3dPoint(x + 0.5, y + 0.5, z + 0.5));
    EXPECT_NE(nullptr, box);
    return box != nullptr ? box->ModelObjectId() : GUID();
  }

  std::unique_ptr<CMarloDocument> document;
};

// ---- Keying a move

TEST_F(MoveEntityTest, FirstMoveAwayFromTickZeroAnimatesAndKeysBothTicks) {
  const GUID box = UnanimatedBoxAt(1, 2, 3);
  Animate(20);
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  EXPECT_EQ(CMarloMoveEntityHandler::kKeyUnselected, handler.Mode());

  MoveAndReport(handler, box, Tr(2, -1, 0.5));

  ASSERT_TRUE(IsAnimated(box));
  EXPECT_TRUE(XformsNear(Tr(1, 2, 3), ObjectXform(box)));
  EXPECT_TRUE(XformsNear(XG_Xform::IdentityTransformation, AnimationXform(box)));
  EXPECT_EQ(2, TranslationKeyCount(box));
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), TranslationKey(box, 0)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, -1, 0.5), TranslationKey(box, 20)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, -1, 0.5), handler.MoveVector()));
}

}  // namespace
