// The animation caches (transforms, cameras, curve parameters and normals)
// are emptied by every switch of preview mode, every scene refresh outside
// preview and the editors' clear before a preview refresh; a refresh during
// preview keeps them. A camera drawn to an object's pivot shows, at a tick
// already played, the camera that an evaluation from nothing gives once the
// object has moved: through a host command, and between two previews.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_Viewport.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "CQvVukVariant.h"
#include "CorePlugInsForTests.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/MarloPreviewState.h"
#include "motion/CMarloCurveCaches.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloTargetConstraintCache.h"
#include "shell/CMarloViewportCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloView;
using marlo_motion_testing::Tr;

// A view id that no document holds: its cached camera shows whether the
// cache was emptied.
constexpr GUID kSomeView = {
    0x3E8A41C7, 0x5B2D, 0x4F90, {0x9C, 0x14, 0x6A, 0x0B, 0x7D, 0x22, 0xE5, 0x81}};

// Cameras here come from sums of a few points: equal to far better than this.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult Near(const XG_3dPoint& expected, const XG_3dPoint& actual) {
  return marlo_motion_testing::PointsNear(expected, actual, kTolerance);
}

CQvVukVariant PointValue(const XG_3dPoint& p) { return CQvVukVariant(XG_3dVector(p.x, p.y, p.z)); }

// An entry no evaluation makes: whether it is still there shows whether the
// cache was emptied, whatever a refresh stored since.
CMarloXformCacheKey SentinelKey() {
  CMarloXformCacheKey key;
  key.crc = 0x5E11;
  key.bytes[0] = 0xEE;
  return key;
}

// A started, awake core on a host with a document, as a user has it.
class AnimationCacheClearingTest : public ::testing::Test {
 protected:
  AnimationCacheClearingTest() {
    orvex::ResetUserInput();
    PreviewState().count = 0;
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
    CoreContext().SetSleeping(false);
  }
  ~AnimationCacheClearingTest() override {
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
    orvex::ResetUserInput();
  }

  COrvexDoc& Doc() const { return host.Doc(); }

  // Puts something in each cache: a transform, a camera, a curve parameter
  // and a curve normal.
  void FillCaches() {
    if (curve == nullptr) curve = host.AddCurve(XG_3dPoint(0, -10, 0), XG_3dPoint(0, 10, 0));
    CMarloXformCache::Process().Store(SentinelKey(), Tr(1, 2, 3));
    CoreContext().ViewportCache().Store(kSomeView, 1.0, COrvexViewport::DefaultViewport());
    XG_3dPoint point;
    ASSERT_TRUE(PointOnCurveAtParam(curve, 0.25, point));
    XG_3dVector normal;
    ASSERT_TRUE(CurveNormalAt(curve, 0.5, normal));
    ASSERT_EQ(std::vector<bool>(4, true), Held());
  }
  // Whether each cache still holds what FillCaches put there: transform,
  // camera, curve parameter, curve normal. Nothing here evaluates curves.
  static std::vector<bool> Held() {
    XG_Xform xform;
    XG_Viewport camera;
    return {CMarloXformCache::Process().Lookup(SentinelKey(), xform),
            CoreContext().ViewportCache().Restore(kSomeView, 1.0, camera),
            CurveParameterCacheCount() > 0, CurveNormalCacheCount() > 0};
  }

  // A perspective view with its camera keyed from (40, 0, 10) at tick 0 to
  // (0, 40, 10) at tick 10, looking at the origin, and its target drawn
  // wholly to the object's pivot.
  COrvexView* ViewOnto(const COrvexObject* target) {
    XG_Viewport vp = COrvexViewport::DefaultViewport();
    vp.SetCameraLocation(XG_3dPoint(60, -60, 30));
    vp.SetCameraDirection(XG_3dVector(-60, 60, -30));
    vp.SetCameraUp(XG_3dVector(0, 0, 1));
    vp.SetTargetPoint(XG_3dPoint(0, 0, 0));
    COrvexView* view = Doc().NewView(false, &vp);
    EXPECT_NE(nullptr, view);
    {
      CMarloView handle(view);
      EXPECT_TRUE(handle.Animate());
      for (const auto& [tick, location] :
           {std::pair{0, XG_3dPoint(40, 0, 10)}, std::pair{10, XG_3dPoint(0, 40, 10)}}) {
        Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
        keyframe->AddParameter(Ids::CameraLocation)->SetValue(PointValue(location));
        keyframe->AddParameter(Ids::SphericalCameraLocation)->SetValue(PointValue(location));
        keyframe->AddParameter(Ids::Target)->SetValue(PointValue(XG_3dPoint(0, 0, 0)));
      }
      Marlo2SDK::IMarloViewConstraint* constraint = handle.ViewConstraints()->AddViewConstraint(
          target->ModelObjectId(), kMarloViewTargetToPivot);
      EXPECT_NE(nullptr, constraint);
      if (constraint != nullptr) {
        handle.Keyframes()->Keyframe(0)->AddConstraintParameter(constraint->Id())->SetWeight(100);
      }
    }
    CoreContext().MarkEntityCacheDirty();
    // The target cache learns of the view's target at the message window's
    // next tick.
    OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod);
    EXPECT_TRUE(CoreContext().TargetConstraintCache()->IsTarget(target->ModelObjectId()));
    return view;
  }

  // What the view shows: its viewport's camera, as the last posing left it.
  static XG_3dPoint ShownTarget(COrvexView* view) { return view->MainViewport().VP().TargetPoint(); }
  static XG_3dPoint ShownCamera(COrvexView* view) {
    return view->MainViewport().VP().CameraLocation();
  }
  // The camera an evaluation from nothing gives at the tick, as a process
  // that just opened the document would show it; the caches are emptied
  // first and again afterwards.
  static XG_Viewport FreshCamera(COrvexView* view, double tick) {
    ClearAnimationCaches();
    XG_Viewport out = view->MainViewport().VP();
    CMarloView handle(view);
    EXPECT_TRUE(CMarloCalculateViewport(view->MainViewport().VP()).Calculate(handle, out, tick));
    ClearAnimationCaches();
    return out;
  }

  static void PlayTo(double tick) {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTickAsDouble(tick);
    document.RefreshScene();
  }
  static void SetPreview(bool on) { CMarloDocument().DocumentProperties()->SetPreviewMode(on); }

  // The core's message window ticks only as a case lets time pass.
  orvex::VirtualClockScope clock{1000};
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
  const COrvexObject* curve = nullptr;
};

TEST_F(AnimationCacheClearingTest, PreviewSwitchesAndRefreshesEmptyTheCaches) {
  const struct {
    const char* name;
    // Runs before the caches are filled.
    std::function<void()> before;
    std::function<void()> action;
    bool emptied;
  } kCases[] = {
      {"preview switched on", [] {}, [] { SetPreview(true); }, true},
      {"preview switched off", [] { SetPreview(true); }, [] { SetPreview(false); }, true},
      {"an inner preview switched off",
       [] {
         SetPreview(true);
         SetPreview(true);
       },
       [] { SetPreview(false); }, true},
      {"preview switched off when not previewing", [] {}, [] { SetPreview(false); }, true},
      {"a refresh outside preview", [] {}, [] { CMarloDocument().RefreshScene(); }, true},
      {"the editors' clear before a preview refresh", [] { SetPreview(true); },
       [] { CMarloDocument().HosePreviewCache(); }, true},
      {"a refresh during preview", [] { SetPreview(true); },
       [] { CMarloDocument().RefreshScene(); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.before();
    FillCaches();
    c.action();
    EXPECT_EQ(std::vector<bool>(4, !c.emptied), Held());
    while (PreviewState().count > 0) SetPreview(false);
  }
}

// The target is moved with a host command: the refresh at the command's end
// and the next refresh at a tick already played show the moved pivot.
TEST_F(AnimationCacheClearingTest, ACameraOnAMovedObjectShowsTheMoveAtTicksAlreadyPlayed) {
  const COrvexObject* target = host.AddBox(XG_3dPoint(9, 9, 0), XG_3dPoint(11, 11, 2));
  const GUID targetId = target->ModelObjectId();
  COrvexView* view = ViewOnto(target);
  for (double tick : {0.0, 2.5, 5.0, 7.5, 10.0}) PlayTo(tick);
  PlayTo(5.0);
  ASSERT_TRUE(Near(XG_3dPoint(10, 10, 1), ShownTarget(view)));

  Doc().UnselectAll();
  ASSERT_TRUE(const_cast<COrvexObject*>(Doc().LookupObject(targetId))->Select());
  ASSERT_TRUE(OrvexApp().RunScript(L"_Move 0,0,0 5,-3,0", 0));
  ASSERT_EQ(XG_3dPoint(14, 6, 0), Doc().LookupObject(targetId)->BoundingBox().Min());

  for (double tick : {5.0, 0.0, 10.0, 2.5}) {
    SCOPED_TRACE(tick);
    PlayTo(tick);
    const XG_Viewport fresh = FreshCamera(view, tick);
    EXPECT_TRUE(Near(XG_3dPoint(15, 7, 1), fresh.TargetPoint()));
    EXPECT_TRUE(Near(fresh.TargetPoint(), ShownTarget(view)));
    EXPECT_TRUE(Near(fresh.CameraLocation(), ShownCamera(view)));
  }
}

// The target is moved while the scene is previewed at a tick, and no command
// refreshes the scene: previewing that tick again after preview was
// switched off and on shows the moved pivot.
TEST_F(AnimationCacheClearingTest, ACameraOnAnObjectMovedDuringPreviewShowsTheMoveInTheNextPreview) {
  const COrvexObject* target = host.AddBox(XG_3dPoint(9, 9, 0), XG_3dPoint(11, 11, 2));
  const GUID targetId = target->ModelObjectId();
  COrvexView* view = ViewOnto(target);
  PlayTo(5.0);
  SetPreview(true);
  PlayTo(5.0);
  ASSERT_TRUE(Near(XG_3dPoint(10, 10, 1), ShownTarget(view)));
  ASSERT_GT(CoreContext().ViewportCache().Count(), 0);

  ASSERT_NE(nullptr, Doc().TransformObject(Doc().LookupObject(targetId), Tr(0, 0, 4)));
  // Off at the tick the document shows: no refresh of its own.
  SetPreview(false);
  SetPreview(true);
  PlayTo(5.0);
  const XG_Viewport fresh = FreshCamera(view, 5.0);
  EXPECT_TRUE(Near(XG_3dPoint(10, 10, 5), fresh.TargetPoint()));
  EXPECT_TRUE(Near(fresh.TargetPoint(), ShownTarget(view)));
  EXPECT_TRUE(Near(fresh.CameraLocation(), ShownCamera(view)));
  SetPreview(false);
}

}  // namespace
