// The view handle: made by the factory for kind View, bound to a host view's
// main viewport through the wrapper that all its handles share, or to a
// viewport of its own (a view that is gone, a kept copy of a viewport). Its
// name, selection and constraint answers follow the host view of its id;
// writes wait in a working copy until the commit; the camera's un-animated
// values, the entity cache and the animation sets reach views.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_Viewport.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "CommittingHandle.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "IZVKQvWrapper.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloViewWrapper.h"
#include "shell/CMarloViewEventWatcher.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloView;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// No test gives this id to a view, so a handle made with it finds no open view. The commit test
// also passes it as an arbitrary argument of a constraint.
const GUID kGone = Uuid(L"7E21C9A4-0B5D-4F36-8A1E-D3C6B2F09A47");
// Id of the second animation set in the duplication test. The commit test passes it as a
// constraint argument and afterwards reads back only how many constraints there are.
const GUID kWalk = Uuid(L"1F3A5C7E-9B2D-4E6F-8091-A2B3C4D5E6F7");

// The factory and NewPreModEntity return raw pointers that the test has to delete. Holding them in
// a unique_ptr with this deleter frees them even when a failed ASSERT leaves the test early.
struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

// Null means that nothing has been committed to this very viewport; a handle's pending writes do
// not show here. The data stay the viewport's, so the tests look them up anew for each check and
// do not delete them.
CMarloEntityUserData* DataOn(const XG_Viewport& viewport) {
  return CMarloEntityUserData::Cast(viewport.GetUserData(CMarloEntityUserData::kUserDataId));
}

// Hears each camera change with the depth of the view watcher's switches at
// that moment.
class CameraChangeLog : public COrvexDisplayConduit {
 public:
  // Listening starts with construction, so a test declares the log after its set-up; the changes
  // it hears are then those of the step under test.
  CameraChangeLog() : COrvexDisplayConduit(2) {
    Register();
    Enable();
  }
  void NotifyConduit(notification code, COrvexDisplayPipeline&) override {
    // The depth has to be read while the change is being announced: a switch is a scoped object
    // and would be gone by the time the test looks.
    if (code == camera_changed) depths.push_back(CMarloViewEventWatcherTempOffSwitch::Depth());
  }
  // Every change heard, each with a switch alive (nested ones count too).
  ::testing::AssertionResult AllWithTheWatcherOff() const {
    // An empty log fails as well, or a call that never moved the camera would pass this check.
    if (depths.empty()) return ::testing::AssertionFailure() << "no camera change";
    for (int depth : depths) {
      if (depth < 1) return ::testing::AssertionFailure() << "a change with no switch alive";
    }
    return ::testing::AssertionSuccess();
  }

  // One entry per camera change, in the order heard; 0 stands for a change made outside any
  // switch.
  std::vector<int> depths;
};

class ViewEntityTest : public ::testing::Test {
 protected:
  // The body runs before the host member is destroyed, so the document data are reset while the
  // host is still there.
  ~ViewEntityTest() override {
    // The data are reached through the global core context, which this fixture does not delete.
    // Overwriting them in place with a default value keeps one test's animation sets out of the
    // next.
    CoreContext().DocumentDataLocation().Data()->operator=(CMarloDocumentUserData());
    // Without this the cache could go on listing ids of views that vanish with this test's host.
    CoreContext().MarkEntityCacheDirty();
  }

  // Without a name the view keeps the one the host gave it. EXPECT is used because gtest's ASSERT
  // needs a function returning void; a null view would therefore still be dereferenced at the end.
  COrvexView& NewView(const wchar_t* name = nullptr) {
    COrvexView* view = host.Doc().NewView();
    EXPECT_NE(nullptr, view);
    if (name != nullptr) {
      EXPECT_TRUE(host.Doc().RenameView(view, name));
    }
    return *view;
  }
  // A view is known by the id of its main viewport: this is what the factory and the handles take
  // as the entity id.
  static GUID IdOf(const COrvexView& view) { return view.MainViewport().ViewportId(); }
  // Changes a copy and hands it back with SetVP, so the host sees one finished change. A failed
  // ASSERT leaves only this helper, not the calling test.
  static void MakeParallel(COrvexView& view) {
    XG_Viewport vp = view.MainViewport().VP();
    ASSERT_TRUE(vp.SetProjection(XG_ParallelProjection));
    ASSERT_TRUE(view.MainViewport().SetVP(vp));
  }
  // Animated and switched on or off, the camera keyed at tick 0 (not on a
  // sphere): at location, looking at target.
  static void KeyCamera(CMarloView& handle, const XG_3dPoint& location, const XG_3dPoint& target,
                        bool enabled = true) {
    // The keys stay in the handle's working copy. Callers therefore wrap the handle in a block of
    // its own, whose end brings the keys to the view.
    ASSERT_TRUE(handle.Animate());
    // With false the view has keys but its animation is off, the case in which a tick must not
    // move the camera.
    handle.ViewProperties()->SetEnabled(enabled);
    handle.ViewProperties()->SetSpherical(false);
    handle.SetParameter(Ids::CameraLocation, 0,
                        CQvVukVariant(XG_3dVector(location.x, location.y, location.z)), false);
    handle.SetParameter(Ids::Target, 0, CQvVukVariant(XG_3dVector(target.x, target.y, target.z)),
                        false);
  }
  static ::testing::AssertionResult Near(const XG_3dPoint& expected, const XG_3dPoint& actual) {
    // The tolerance is on the distance, not on each coordinate: 30 against 30 + 5e-10 passes, 30
    // against 30 + 2e-9 fails.
    if (expected.DistanceTo(actual) <= 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
  }
  // Animated, switched on, with a lens key at tick 10.
  static void Animate(CMarloView& handle) {
    ASSERT_TRUE(handle.Animate());
    handle.ViewProperties()->SetEnabled(true);
    // Tests count on exactly one lens key from here: a further key at tick 20 makes the count 2.
    handle.SetParameter(Ids::LensLength, 10, CQvVukVariant(80.0), false);
  }

  // gtest builds a new fixture object for each test, so views made in one test are not there in
  // the next.
  orvex::testing::OrvexHostFixture host;
};

TEST_F(ViewEntityTest, TheFactoryMakesViewHandlesAndNoneForNamedViews) {
  const GUID viewId = IdOf(NewView());
  // An open view's id and an id without a view must give the same kind of handle: the factory does
  // not refuse a view that is missing.
  for (const GUID& id : {viewId, kGone}) {
    EntityPtr entity(Marlo2SDK::Entity(id, CMarloEntity::View));
    ASSERT_NE(nullptr, dynamic_cast<CMarloView*>(entity.get()));
    EXPECT_EQ(CMarloEntity::View, entity->Type());
    EXPECT_STREQ(L"View", entity->TypeString().AsWide());
    EXPECT_EQ(IWrapperBase::kViewKind, entity->Wrapper()->Kind());
    EXPECT_TRUE(entity->EntityId() == id);
    // Named views are found by name only.
    EXPECT_EQ(nullptr, Marlo2SDK::Entity(id, static_cast<CMarloEntity::eEntityType>(3)));
  }
  // Pins the size reported for the handle's implementation, so that a change of it is noticed
  // here.
  EXPECT_EQ(64u, Marlo2SDK::sizeofimpl_CMarloView);
}

TEST_F(ViewEntityTest, AViewThatIsGoneGetsATemporaryViewportThatWritesReachNowhereElse) {
  XG_SimpleArray<COrvexView*> before;
  // Counted beforehand to show that writing to a missing view adds none to the document.
  const int views = host.Doc().GetViewList(before);
  {
    CMarloView gone(kGone);
    EXPECT_TRUE(gone.IsValid());
    EXPECT_STREQ(L"", gone.Name().AsWide());
    EXPECT_FALSE(gone.IsSelected());
    EXPECT_FALSE(gone.ConstraintsAllowed());
    // Reads give a default viewport's camera.
    ASSERT_NE(nullptr, gone.Viewport());
    EXPECT_EQ(COrvexViewport::DefaultViewport().CameraLocation(),
              gone.Viewport()->CameraLocation());
    // The write succeeds on the temporary viewport, and the handle reads its own change back.
    Animate(gone);
    EXPECT_TRUE(gone.IsAnimated());
    // Not in the map: another handle of the id does not meet it.
    CMarloView other(kGone);
    // Both handles are alive and have the same id, yet do not share a wrapper as two handles of an
    // open view would.
    EXPECT_NE(gone.Wrapper(), other.Wrapper());
    EXPECT_FALSE(other.IsAnimated());
  }
  // By now the first handle has ended with its write pending; a later handle of the id must find
  // nothing of it.
  EXPECT_FALSE(CMarloView(kGone).IsAnimated());
  XG_SimpleArray<COrvexView*> list;
  EXPECT_EQ(views, host.Doc().GetViewList(list));
  // Data on one of the open views would mean that the write had landed on a view it was not meant
  // for.
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(nullptr, DataOn(list[i]->MainViewport().VP()));
  }
  // Null gets a temporary viewport too.
  CMarloView none(static_cast<const COrvexView*>(nullptr));
  // The cast above picks the view constructor; a bare nullptr would fit the viewport constructor
  // equally well and not compile.
  EXPECT_TRUE(none.IsValid());
  EXPECT_STREQ(L"", none.Name().AsWide());
}

TEST_F(ViewEntityTest, TheNameIsTheMainViewportsAndEmptyOnceTheViewIsClosed) {
  COrvexView& view = NewView(L"Gallery");
  const GUID id = IdOf(view);
  // Made with new so that the handle can outlive the view and be deleted at a chosen point after
  // the close.
  auto* kept = new CMarloView(id);
  EXPECT_STREQ(L"Gallery", kept->Name().AsWide());
  EXPECT_STREQ(L"Gallery", CMarloView(&view).Name().AsWide());
  // Leaves a write pending, so that the delete further down has something to commit and no view to
  // commit it to.
  Animate(*kept);

  ASSERT_TRUE(host.Doc().DestroyView(&view));
  // The same handle gave "Gallery" a moment ago: the name is looked up at each call, not
  // remembered.
  EXPECT_STREQ(L"", kept->Name().AsWide());
  EXPECT_EQ(nullptr, kept->Wrapper()->BoundObject());
  EXPECT_FALSE(kept->ConstraintsAllowed());
  // Its pending write has nowhere to go; the handle goes quietly.
  delete kept;
  EXPECT_STREQ(L"", CMarloView(id).Name().AsWide());
}

TEST_F(ViewEntityTest, SelectionComparesViewportIdsNotViewports) {
  COrvexView& first = NewView(L"First");
  COrvexView& second = NewView(L"Second");
  ASSERT_TRUE(OrvexApp().SetActiveView(&first));
  // The copy lies at another address but carries the same viewport id, so a comparison of pointers
  // would call it unselected.
  const XG_Viewport copyOfFirst = first.MainViewport().VP();
  // The table holds functions rather than handles. Each handle is made and dropped within its own
  // round and shares no wrapper with another case.
  const struct {
    const char* what;
    std::function<std::unique_ptr<CMarloView>()> make;
    bool selected;
  } cases[] = {
      {"the active view", [&] { return std::make_unique<CMarloView>(IdOf(first)); }, true},
      {"another view", [&] { return std::make_unique<CMarloView>(&second); }, false},
      {"a copy of the active viewport", [&] { return std::make_unique<CMarloView>(&copyOfFirst); },
       true},
      {"a view that is gone", [&] { return std::make_unique<CMarloView>(kGone); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.selected, c.make()->IsSelected());
  }
  // Without an active view there is no id to compare with, so even the view that was active a
  // moment ago is not selected.
  OrvexApp().SetActiveView(nullptr);
  EXPECT_FALSE(CMarloView(IdOf(first)).IsSelected());
}

TEST_F(ViewEntityTest, ConstraintsAreAllowedOnlyForAnOpenPerspectiveView) {
  COrvexView& perspective = NewView();
  COrvexView& parallel = NewView();
  MakeParallel(parallel);
  EXPECT_TRUE(CMarloView(&perspective).ConstraintsAllowed());
  EXPECT_FALSE(CMarloView(&parallel).ConstraintsAllowed());
  EXPECT_FALSE(CMarloView(kGone).ConstraintsAllowed());
  // A kept copy answers for the open view of its id.
  const XG_Viewport copy = parallel.MainViewport().VP();
  EXPECT_FALSE(CMarloView(&copy).ConstraintsAllowed());
}

TEST_F(ViewEntityTest, TwoHandlesShareOneWrapperThatGoesWithTheSecond) {
  COrvexView& view = NewView();
  const GUID id = IdOf(view);
  // Maps a view's id to the wrapper its handles share; the test watches when the entry comes and
  // goes.
  auto& map = CoreContext().ViewWrapperMap();
  auto* first = new CMarloView(id);
  auto* second = new CMarloView(&view);
  // The third way in: the address of the live main viewport, which must lead to the same wrapper
  // as the id and the view.
  auto* third = new CMarloView(&view.MainViewport().VP());
  EXPECT_EQ(first->Wrapper(), second->Wrapper());
  EXPECT_EQ(first->Wrapper(), third->Wrapper());
  EXPECT_EQ(first->Wrapper(), map.Find(id));
  delete third;
  // The handle that was made first goes before the second, which shows that the wrapper does not
  // depend on its first user.
  delete first;
  EXPECT_NE(nullptr, map.Find(id));
  delete second;
  // An entry in the map does not keep the wrapper alive: with the last handle it is gone.
  EXPECT_EQ(nullptr, map.Find(id));
}

TEST_F(ViewEntityTest, WritesWaitInTheWorkingCopyAndTheCommitIsOneUndoStep) {
  COrvexView& view = NewView();
  const GUID id = IdOf(view);
  // Gives the test a Commit to call at a chosen moment, where a plain handle would commit when it
  // ends.
  Committing<CMarloView> handle(id);
  Animate(handle);
  handle.ViewProperties()->SetTransformType(1);
  ASSERT_NE(nullptr, handle.ViewConstraints()->AddViewConstraint(kGone, kWalk));
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
  // After the first write the handle's viewport is the working copy, no longer the view's own
  // object.
  EXPECT_NE(&view.MainViewport().VP(), handle.Viewport());
  // The host moves the camera meanwhile: the commit leaves it there.
  XG_Viewport moved = view.MainViewport().VP();
  ASSERT_TRUE(moved.SetCameraLocation(XG_3dPoint(1, 2, 3)));
  ASSERT_TRUE(view.MainViewport().SetVP(moved));

  const int records = host.Doc().UndoRecordCount();
  // The test opens the record itself, so the count rises by one however many changes the commit
  // makes.
  const unsigned int record = host.Doc().BeginUndoRecordEx(L"keys");
  handle.Commit();
  host.Doc().EndUndoRecord(record);
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  // Once committed, the handle looks at the live viewport again.
  EXPECT_EQ(&view.MainViewport().VP(), handle.Viewport());
  // The working copy was taken before the host's move and holds the old camera. Committing the
  // whole viewport instead of the animation data would undo that move.
  EXPECT_EQ(XG_3dPoint(1, 2, 3), view.MainViewport().VP().CameraLocation());
  ASSERT_NE(nullptr, DataOn(view.MainViewport().VP()));
  {
    // A fresh handle reads what the commit left on the view; the block ends it before the undo.
    CMarloView reread(id);
    EXPECT_TRUE(reread.IsAnimated());
    EXPECT_TRUE(reread.ViewProperties()->Enabled());
    EXPECT_EQ(1, reread.ViewProperties()->TransformType());
    EXPECT_EQ(1, reread.ViewConstraints()->ConstraintCount());
    EXPECT_EQ(1, reread.Keyframes()->KeyframeCount(Ids::LensLength));
  }

  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
  // The committing handle is still alive, so this one shares its wrapper. The answer must come
  // from the view's data as undone, not from anything remembered.
  EXPECT_FALSE(CMarloView(id).IsAnimated());
}

TEST_F(ViewEntityTest, AHandleOverAKeptViewportReadsThatViewportNotTheLiveView) {
  COrvexView& view = NewView();
  {
    CMarloView live(&view);
    Animate(live);
  }
  XG_Viewport kept = view.MainViewport().VP();
  // The animation data are copied explicitly, so that the kept viewport has its own and does not
  // lose them when the view's are destroyed.
  kept.CopyUserData(view.MainViewport().VP(), XG_Object::UserDataCopy::All);
  {
    CMarloView live(&view);
    ASSERT_TRUE(live.DestroyAnimation(true));
  }
  CMarloView live(&view);
  CMarloView ofKept(&kept);
  // The ids are equal, yet a viewport that is not the view's live one gets a wrapper of its own.
  // Sharing would give both handles the same answer below.
  EXPECT_NE(live.Wrapper(), ofKept.Wrapper());
  EXPECT_FALSE(live.IsAnimated());
  EXPECT_TRUE(ofKept.IsAnimated());
  EXPECT_TRUE(ofKept.EntityId() == IdOf(view));
}

TEST_F(ViewEntityTest, TheStateBeforeAPendingChangeAndRemovingTheActiveSet) {
  COrvexView& view = NewView();
  {
    CMarloView handle(&view);
    Animate(handle);
  }
  CMarloView handle(&view);
  // Key 10 is committed by the block above, key 20 is only pending: the two states differ by this
  // one key.
  handle.SetParameter(Ids::LensLength, 20, CQvVukVariant(90.0), false);
  {
    EntityPtr before(handle.NewPreModEntity());
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(CMarloEntity::View, before->Type());
    // One key is the state before the change, two the handle's pending state.
    EXPECT_EQ(1, before->Keyframes()->KeyframeCount(Ids::LensLength));
    EXPECT_EQ(2, handle.Keyframes()->KeyframeCount(Ids::LensLength));
    EXPECT_NE(before->Wrapper(), handle.Wrapper());
  }
  handle.DestroyActiveAnimation();
  EXPECT_FALSE(handle.IsAnimated());
  // The removal has so far reached the working copy only; the data on the view keep the set until
  // the commit.
  EXPECT_TRUE(DataOn(view.MainViewport().VP())->FindAnimation(handle.AnimationId()) != nullptr);
}

TEST_F(ViewEntityTest, UnAnimatedValuesAreTheViewsCamera) {
  COrvexView& view = NewView();
  XG_Viewport vp = view.MainViewport().VP();
  ASSERT_TRUE(vp.SetCameraLocation(XG_3dPoint(10, 0, 5)));
  ASSERT_TRUE(vp.SetCameraDirection(XG_3dVector(-1, 0, 0)));
  ASSERT_TRUE(vp.SetCamera35mmLensLength(70.0));
  ASSERT_TRUE(view.MainViewport().SetVP(vp));
  // The target lies ten units ahead, from (10, 0, 5) to (0, 0, 5), so it cannot be confused with
  // the point one unit ahead that stands in for a missing target.
  ASSERT_TRUE(view.MainViewport().SetTarget(XG_3dPoint(0, 0, 5)));
  const GUID id = IdOf(view);
  const auto value = [&](const GUID& property, int kind) {
    return CMarloAnimatableProperty(property).CurrentUnAnimatedValue(
        id, static_cast<CMarloEntity::eEntityType>(kind));
  };
  // A spherical location reads as the same Cartesian point as the plain one, and a property that
  // views do not have gives an empty value, not zero.
  const struct {
    const char* what;
    GUID property;
    CQvVukVariant expected;
  } cases[] = {
      {"location", Ids::CameraLocation, CQvVukVariant(XG_3dVector(10, 0, 5))},
      {"spherical location", Ids::SphericalCameraLocation, CQvVukVariant(XG_3dVector(10, 0, 5))},
      {"target", Ids::Target, CQvVukVariant(XG_3dVector(0, 0, 5))},
      {"direction", Ids::CameraDirection, CQvVukVariant(XG_3dVector(-1, 0, 0))},
      {"roll", Ids::CameraAngle, CQvVukVariant(0.0)},
      {"named view", Ids::NamedView, CQvVukVariant(L"")},
      {"an object's value", Ids::TranslationX, CQvVukVariant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.expected == value(c.property, CMarloEntity::View))
        << value(c.property, CMarloEntity::View).AsString().GetString();
  }
  // Kept out of the table because the lens is compared with a tolerance, the values there exactly.
  EXPECT_NEAR(70.0, value(Ids::LensLength, CMarloEntity::View).AsDouble(), 1e-9);

  // Without a target the camera looks one unit ahead; a parallel view has no
  // lens and reads 35.
  MakeParallel(view);
  // Fetched again because the view has just become parallel; setting the older copy would bring
  // the perspective projection back.
  vp = view.MainViewport().VP();
  vp.SetTargetPoint(XG_3dPoint::UnsetPoint);
  ASSERT_TRUE(view.MainViewport().SetVP(vp));
  // Location (10, 0, 5) plus direction (-1, 0, 0) gives (9, 0, 5).
  EXPECT_TRUE(CQvVukVariant(XG_3dVector(9, 0, 5)) == value(Ids::Target, CMarloEntity::View));
  EXPECT_TRUE(CQvVukVariant(35.0) == value(Ids::LensLength, CMarloEntity::View));
  // A view that is gone, also as a named view's id (made from its name, it
  // names no view).
  for (const int kind : {static_cast<int>(CMarloEntity::View), 3}) {
    // The result is an empty value, not the default camera that a handle of the same missing id
    // would show.
    EXPECT_TRUE(CMarloAnimatableProperty(Ids::CameraLocation)
                    .CurrentUnAnimatedValue(kGone, static_cast<CMarloEntity::eEntityType>(kind))
                    .IsNull());
  }
}

TEST_F(ViewEntityTest, TheEntityCacheListsAnimatedViewsOnly) {
  COrvexView& still = NewView();
  COrvexView& moving = NewView();
  {
    CMarloView handle(&moving);
    Animate(handle);
  }
  (void)still;
  CMarloEntityCache& cache = CoreContext().EntityCache();
  cache.MarkDirty();
  // Asserted, because the next line reads the first element.
  ASSERT_EQ(1, cache.Views().Count());
  EXPECT_TRUE(cache.Views()[0] == IdOf(moving));
  EXPECT_TRUE(cache.Contains(IdOf(moving)));
  EXPECT_FALSE(cache.Contains(IdOf(still)));
  EXPECT_EQ(0, cache.NamedViews().Count());
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloDocument().AnimatedEntities(CMarloEntity::View, ids);
  EXPECT_EQ(1, ids.Count());
}

TEST_F(ViewEntityTest, DuplicatingAndDeletingSetsReachViews) {
  COrvexView& view = NewView();
  // Animate writes to the document's current set, so this is the id under which the view's key is
  // stored.
  const GUID first = CoreContext().DocumentDataLocation().Data()->CurrentAnimationId();
  {
    CMarloView handle(&view);
    Animate(handle);
  }
  // The new set exists in the document only; the view has nothing in it until the duplication.
  ASSERT_TRUE(CoreContext().DocumentDataLocation().Data()->AddAnimation(kWalk, L"Walk"));
  // The view was animated just before, so the list of animated views has to be built again for the
  // duplication to meet it.
  CoreContext().MarkEntityCacheDirty();
  {
    Marlo2SDK::CMarloAnimations sets;
    ASSERT_TRUE(sets.DuplicateAnimation(first, kWalk));
  }
  ASSERT_NE(nullptr, DataOn(view.MainViewport().VP()));
  EXPECT_NE(nullptr, DataOn(view.MainViewport().VP())->FindAnimation(kWalk));
  {
    Marlo2SDK::CMarloAnimations sets;
    ASSERT_TRUE(sets.DeleteAnimation(first));
  }
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP())->FindAnimation(first));
  CMarloView handle(&view);
  // The deleted set was the current one; the handle now answers for the set that is left.
  EXPECT_TRUE(handle.AnimationId() == kWalk);
  // This key was never set in the second set by hand, it came with the duplication.
  EXPECT_EQ(1, handle.Keyframes()->KeyframeCount(Ids::LensLength));
}

TEST_F(ViewEntityTest, AViewsAnimationTravelsThroughTheExportFileToViewsOnly) {
  const orvex::testing::ScopedTempFolder temp{"view-export"};
  const XG_wString path((temp.Path() / L"camera.xml").wstring().c_str());
  COrvexView& from = NewView();
  COrvexView& to = NewView();
  {
    CMarloView handle(&from);
    Animate(handle);
    handle.SetParameter(Ids::LensLength, 30, CQvVukVariant(24.0), false);
  }
  // The handle that wrote the keys has ended, so this one exports what is committed on the view.
  ASSERT_TRUE(CMarloView(&from).WriteToFile(path));
  {
    CMarloView handle(&to);
    ASSERT_TRUE(handle.ReadFromFile(path));
  }
  CMarloView read(&to);
  ASSERT_TRUE(read.IsAnimated());
  EXPECT_TRUE(read.ViewProperties()->Enabled());
  // Ticks 10 and 30: both keys came through the file.
  EXPECT_EQ(2, read.Keyframes()->KeyframeCount(Ids::LensLength));
  CQvVukVariant lens;
  ASSERT_TRUE(read.Parameter(Ids::LensLength, 30, lens));
  EXPECT_DOUBLE_EQ(24.0, lens.AsDouble());
  // Another kind does not take a view's file.
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  ASSERT_NE(nullptr, box);
  EntityPtr object(Marlo2SDK::Entity(box->ModelObjectId(), CMarloEntity::Object));
  EXPECT_FALSE(object->ReadFromFile(path));
}

TEST_F(ViewEntityTest, SetCurrentTickMovesTheHostCameraAndRecordsNoKey) {
  COrvexView& view = NewView();
  {
    CMarloView handle(&view);
    KeyCamera(handle, XG_3dPoint(30, 0, 0), XG_3dPoint(0, 0, 4));
  }
  // Read after the keys are committed, so a later difference comes from the tick alone.
  const unsigned int changes = view.MainViewport().ChangeCounter();
  const int records = host.Doc().UndoRecordCount();
  CameraChangeLog log;
  {
    CMarloView handle(&view);
    // The only key is at tick 0, so at tick 4 the camera is the one keyed there.
    handle.SetCurrentTick(4.0);
    // Posing must leave no pending write, or the end of this handle would commit one.
    EXPECT_FALSE(handle.Wrapper()->IsModified());
    // The null id counts keyframes over all properties; location and target share tick 0 and make
    // one.
    EXPECT_EQ(1, handle.Keyframes()->KeyframeCount(GUID()));
  }
  const XG_Viewport& vp = view.MainViewport().VP();
  EXPECT_TRUE(Near(XG_3dPoint(30, 0, 0), vp.CameraLocation()));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 4), vp.TargetPoint()));
  EXPECT_GT(view.MainViewport().ChangeCounter(), changes);
  EXPECT_TRUE(log.AllWithTheWatcherOff());
  EXPECT_EQ(records, host.Doc().UndoRecordCount());
  EXPECT_EQ(1, CMarloView(&view).Keyframes()->KeyframeCount(GUID()));
}

TEST_F(ViewEntityTest, SetCurrentTickLeavesViewsThatAreOffUnanimatedOrGone) {
  COrvexView& off = NewView();
  COrvexView& still = NewView();
  {
    CMarloView handle(&off);
    KeyCamera(handle, XG_3dPoint(30, 0, 0), XG_3dPoint(0, 0, 0), false);
  }
  // Had the tick been applied to the view that is off, its camera would have gone to (30, 0, 0).
  for (COrvexView* view : {&off, &still}) {
    const XG_3dPoint before = view->MainViewport().VP().CameraLocation();
    CMarloView(view).SetCurrentTick(2.0);
    EXPECT_EQ(before, view->MainViewport().VP().CameraLocation());
  }
  // A view closed while its handle lives.
  COrvexView& closing = NewView();
  {
    CMarloView handle(&closing);
    KeyCamera(handle, XG_3dPoint(30, 0, 0), XG_3dPoint(0, 0, 0));
  }
  CMarloView handle(&closing);
  ASSERT_TRUE(host.Doc().DestroyView(&closing));
  // With no view left to pose, these last two calls just have to return.
  handle.SetCurrentTick(2.0);
  CMarloView(kGone).SetCurrentTick(2.0);
}

TEST_F(ViewEntityTest, TheSceneRefreshPosesAnimatedViews) {
  COrvexView& moving = NewView();
  COrvexView& still = NewView();
  {
    CMarloView handle(&moving);
    KeyCamera(handle, XG_3dPoint(0, -40, 0), XG_3dPoint(0, 0, 0));
    // The tick used below lies exactly on these second keys, so the expected camera does not
    // depend on how values between keys are computed.
    handle.SetParameter(Ids::CameraLocation, 10, CQvVukVariant(XG_3dVector(0, -40, 20)), false);
    handle.SetParameter(Ids::Target, 10, CQvVukVariant(XG_3dVector(0, 0, 20)), false);
  }
  const XG_3dPoint stillAt = still.MainViewport().VP().CameraLocation();
  {
    Marlo2SDK::CMarloDocument document;
    // The document handle ends with its block, so the tick is in place before the refresh reads
    // it.
    document.DocumentProperties()->SetCurrentTick(10);
  }
  CoreContext().MarkEntityCacheDirty();
  CameraChangeLog log;
  Marlo2SDK::CMarloDocument().RefreshScene();
  EXPECT_TRUE(log.AllWithTheWatcherOff());
  EXPECT_TRUE(Near(XG_3dPoint(0, -40, 20), moving.MainViewport().VP().CameraLocation()));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 20), moving.MainViewport().VP().TargetPoint()));
  EXPECT_EQ(stillAt, still.MainViewport().VP().CameraLocation());
}

}  // namespace
