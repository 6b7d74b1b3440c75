// The named-view handle: found by name in the active document's named-view
// table, it reports kind 3 and an id made from its name, is never selected,
// reads and writes the animation on the table's record, and keeps a wrapper
// of its own although the record carries the id of the view it came from.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_kmfView.h>

#include "CMarloAnimatableProperty.h"
#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "IMarloViewProperties.h"
#include "IZVKQvWrapper.h"
#include "ZVKUuidFromName.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloViewWrapper.h"
#include "shell/CMarloNamedView.h"
#include "shell/CMarloViewportCache.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloView;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Reads the animation data straight off a viewport, without going through a handle, so a test can
// tell which copy of a viewport carries it. The tests take null to mean that this viewport holds
// none.
CMarloEntityUserData* DataOn(const XG_Viewport& viewport) {
  return CMarloEntityUserData::Cast(viewport.GetUserData(CMarloEntityUserData::kUserDataId));
}

class NamedViewTest : public ::testing::Test {
 protected:
  // Looks the record up again on each call, so a test sees the table as it stands after a store.
  // The name must already be in the table: the function returns a value, which rules out
  // ASSERT_NE, and EXPECT_NE notes a failure without leaving.
  const XG_kmfView& Record(const wchar_t* name) const {
    const XG_kmfView* record = host.Doc().Properties().NamedView(name);
    EXPECT_NE(nullptr, record) << "no named view";
    return *record;
  }

  // GoogleTest builds a new fixture object for each test, so named views added in one test are not
  // counted on in another.
  orvex::testing::OrvexHostFixture host;
};

TEST_F(NamedViewTest, ReportsItsKindNameAndAnIdMadeFromTheName) {
  // A second record, so that finding "Front" depends on the name and not on being the only entry.
  ASSERT_GE(host.AddNamedView(L"Balcony", XG_3dPoint(0, -20, 5), XG_3dPoint(0, 0, 0)), 0);
  const int index = host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
  ASSERT_GE(index, 0);
  // Names compare without case: the record's own name is kept.
  CMarloNamedView named(L"FRONT");
  EXPECT_EQ(3, static_cast<int>(named.Type()));
  EXPECT_STREQ(L"NamedView", named.TypeString().AsWide());
  EXPECT_STREQ(L"Front", named.Name().AsWide());
  EXPECT_EQ(index, named.Record().index);
  // The handle was opened as "FRONT" but the id must come from the record's spelling, "Front";
  // otherwise one named view would have a different id for each way of typing it. The next check
  // rules out both sides being nil.
  EXPECT_TRUE(named.NamedViewId() == ZVKUuidFromName("Front"));
  EXPECT_FALSE(named.NamedViewId() == GUID());
  EXPECT_EQ(IWrapperBase::kViewKind, named.Wrapper()->Kind());
  // Never selected, even when the active view carries the record's id.
  XG_Viewport vp = Record(L"Front").Viewport();
  COrvexView* view = host.Doc().NewView(false, &vp);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(OrvexApp().SetActiveView(view));
  EXPECT_FALSE(named.IsSelected());

  // Both cases must end alike: empty name, index -1 and nil id, with the handle still valid but
  // not animated.
  const struct {
    const char* what;
    const wchar_t* name;
  } missing[] = {{"unknown name", L"Attic"}, {"no name", nullptr}};
  for (const auto& c : missing) {
    SCOPED_TRACE(c.what);
    CMarloNamedView none(c.name);
    EXPECT_STREQ(L"", none.Name().AsWide());
    EXPECT_EQ(-1, none.Record().index);
    EXPECT_TRUE(none.NamedViewId() == GUID());
    EXPECT_TRUE(none.IsValid());
    EXPECT_FALSE(none.IsAnimated());
  }
}

TEST_F(NamedViewTest, WithoutADocumentItWorksOnATemporaryViewport) {
  ASSERT_GE(host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0)), 0);
  // The name was in the table until this point, so the empty results below come from the missing
  // document and not from a wrong name.
  ASSERT_TRUE(OrvexApp().CloseDocument(&host.Doc()));
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  CMarloNamedView named(L"Front");
  EXPECT_STREQ(L"", named.Name().AsWide());
  EXPECT_EQ(-1, named.Record().index);
  EXPECT_TRUE(named.IsValid());
  EXPECT_FALSE(named.IsAnimated());
}

TEST_F(NamedViewTest, ItsAnimationLivesOnTheTableRecordApartFromTheViewOfTheSameId) {
  COrvexView& view = *host.Doc().NewView();
  XG_kmfView saved;
  saved.SetViewport(view.MainViewport().VP());
  saved.SetName(L"Saved");
  ASSERT_GE(host.Doc().Properties().AddNamedView(saved), 0);
  // The rest of the test depends on this: only with equal viewport ids could the handle be
  // confused with the open view.
  ASSERT_TRUE(Record(L"Saved").Viewport().ViewportId() == view.MainViewport().ViewportId());

  CMarloView live(&view);
  {
    CMarloNamedView named(L"Saved");
    // Not the view's wrapper, though the viewport ids are the same: the
    // handle answers for its name.
    EXPECT_NE(live.Wrapper(), named.Wrapper());
    EXPECT_TRUE(named.EntityId() == named.NamedViewId());
    ASSERT_TRUE(named.Animate());
    named.ViewProperties()->SetEnabled(true);
    named.SetParameter(Ids::LensLength, 12, CQvVukVariant(60.0), false);
  }
  // The data must sit on the table's copy of the viewport and not on the open view's, although
  // both have the same id.
  ASSERT_NE(nullptr, DataOn(Record(L"Saved").Viewport()));
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
  EXPECT_FALSE(live.IsAnimated());
  // The first handle is gone by now, so what this one finds, including the single lens key, can
  // only have been kept outside the handle.
  CMarloNamedView reread(L"Saved");
  EXPECT_TRUE(reread.IsAnimated());
  EXPECT_TRUE(reread.ViewProperties()->Enabled());
  EXPECT_EQ(1, reread.Keyframes()->KeyframeCount(Ids::LensLength));
}

TEST_F(NamedViewTest, ConstraintsCountWhileAnOpenPerspectiveViewHasTheRecordsId) {
  COrvexView& view = *host.Doc().NewView();
  XG_kmfView saved;
  saved.SetViewport(view.MainViewport().VP());
  saved.SetName(L"Saved");
  ASSERT_GE(host.Doc().Properties().AddNamedView(saved), 0);
  EXPECT_TRUE(CMarloNamedView(L"Saved").ConstraintsAllowed());

  // Only the open view turns parallel; the saved record is not touched. The answer still changes
  // from true to false, so it follows the open view's projection.
  XG_Viewport parallel = view.MainViewport().VP();
  ASSERT_TRUE(parallel.SetProjection(XG_ParallelProjection));
  ASSERT_TRUE(view.MainViewport().SetVP(parallel));
  EXPECT_FALSE(CMarloNamedView(L"Saved").ConstraintsAllowed());

  ASSERT_TRUE(host.Doc().DestroyView(&view));
  EXPECT_FALSE(CMarloNamedView(L"Saved").ConstraintsAllowed());
}

TEST_F(NamedViewTest, SetCurrentTickStoresTheCameraIntoTheTable) {
  ASSERT_GE(host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0)), 0);
  // Compared after the store, to show that the existing record is updated and no second one is
  // added.
  const int count = host.Doc().Properties().NamedViewCount();
  // Keys both location and target at 0 and then sets the enabled state. It runs twice, so the
  // second call animates a view that already has data and writes the same keys again.
  const auto key = [](bool enabled) {
    CMarloNamedView named(L"Front");
    named.Animate();
    ASSERT_TRUE(named.IsAnimated());
    named.ViewProperties()->SetEnabled(enabled);
    named.ViewProperties()->SetSpherical(false);
    named.SetParameter(Ids::CameraLocation, 0, CQvVukVariant(XG_3dVector(0, -50, 10)), false);
    named.SetParameter(Ids::Target, 0, CQvVukVariant(XG_3dVector(0, 0, 10)), false);
  };

  // Switched off, nothing is stored.
  key(false);
  CMarloNamedView(L"Front").SetCurrentTick(3.0);
  // The keys at 0 already exist here, so the camera stays at (0, -10, 0) only because the
  // animation is disabled.
  EXPECT_EQ(XG_3dPoint(0, -10, 0), Record(L"Front").Viewport().CameraLocation());

  key(true);
  {
    CMarloNamedView named(L"Front");
    named.SetCurrentTick(3.0);
    // The handle reads the record as it now is.
    EXPECT_TRUE(named.IsAnimated());
    // Location and target are both keyed at 0, yet the count asked for with a nil id is 1: keys
    // that share a tick count once.
    EXPECT_EQ(1, named.Keyframes()->KeyframeCount(GUID()));
  }
  EXPECT_EQ(count, host.Doc().Properties().NamedViewCount());
  const XG_kmfView& record = Record(L"Front");
  // With the only keys at 0, tick 3 gives the keyed values themselves: camera (0, -50, 10) and
  // target (0, 0, 10).
  EXPECT_LT(record.Viewport().CameraLocation().DistanceTo(XG_3dPoint(0, -50, 10)), 1e-9);
  EXPECT_LT(record.Viewport().TargetPoint().DistanceTo(XG_3dPoint(0, 0, 10)), 1e-9);
  // The record has a target of its own besides the viewport's, and the store must bring both to
  // the same point.
  EXPECT_LT(record.Target().DistanceTo(XG_3dPoint(0, 0, 10)), 1e-9);
  EXPECT_NE(nullptr, DataOn(record.Viewport()));
  // A named view that is gone is left alone.
  CMarloNamedView(L"Attic").SetCurrentTick(3.0);
}

TEST_F(NamedViewTest, AnEvaluatedCameraWithoutTargetIsStoredLookingAtTheOrigin) {
  ASSERT_GE(host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0)), 0);
  {
    CMarloNamedView named(L"Front");
    named.Animate();
    // Needed for the store to happen at all, since a disabled animation leaves the record alone.
    named.ViewProperties()->SetEnabled(true);
    named.SetParameter(Ids::LensLength, 0, CQvVukVariant(50.0), false);
  }
  // A cached camera is taken as it was kept: one without a target.
  XG_Viewport cached = Record(L"Front").Viewport();
  ASSERT_TRUE(cached.SetCameraLocation(XG_3dPoint(0, -30, 0)));
  cached.SetTargetPoint(XG_3dPoint::UnsetPoint);
  // Filed under the handle's id and tick 2.0, the same pair SetCurrentTick uses below. The cached
  // camera is at -30 and the record's at -10, so finding -30 in the table shows that the cached
  // one was taken.
  CoreContext().ViewportCache().Store(CMarloNamedView(L"Front").NamedViewId(), 2.0, cached);

  CMarloNamedView(L"Front").SetCurrentTick(2.0);
  const XG_kmfView& record = Record(L"Front");
  EXPECT_EQ(XG_3dPoint(0, -30, 0), record.Viewport().CameraLocation());
  EXPECT_EQ(XG_3dPoint(0, 0, 0), record.Viewport().TargetPoint());
  EXPECT_EQ(XG_3dPoint(0, 0, 0), record.Target());
  // The cache belongs to the core context and not to the fixture, so the entry would otherwise
  // outlive this test.
  CoreContext().ViewportCache().Clear();
}

}  // namespace
