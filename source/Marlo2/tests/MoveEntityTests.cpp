// Host moves turned into animation: the move handler keys a move made in
// animate mode (a first key, one on top of an existing key, a child of a
// rotated parent, a light, a path parameter), sorts drags into their modes
// (proxy, smart drag), and outside animate mode the plain-transform record
// carries animated children after their parents.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexLight.h>
#include <COrvexObjectIterator.h>
#include <COrvexPointObject.h>
#include <XG_Curve.h>
#include <win32/Clock.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloLight.h"
#include "CorePlugInsForTests.h"
#include "GeometryKeyValue.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloArchive.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloPreviewState.h"
#include "shell/CMarloEntityEventWatcher.h"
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
  // The distance between the two points is compared, not each component, so one bound covers all
  // three axes. The argument order matters only for the failure text, which prints the first as
  // expected.
  if ((expected - actual).Length() <= kTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// A variant that has no buffer gives an empty vector, so values can be compared with EXPECT_EQ
// without a null check at each call.
std::vector<unsigned char> BytesOf(const CQvVukVariant& value) {
  std::size_t count = 0;
  const auto* bytes = static_cast<const unsigned char*>(value.AsBuffer(&count));
  return bytes != nullptr ? std::vector<unsigned char>(bytes, bytes + count)
                          : std::vector<unsigned char>();
}

// Hears, for every object replaced, whether the host's transform-children
// setting was on at that moment.
class ReplaceLog : public COrvexEventWatcher {
 public:
  // Listening starts with construction, so where a test declares the log decides what it hears.
  // Tests declare it after the replacements they do not want counted, or clear its vectors before
  // the step they check.
  ReplaceLog() {
    Register();
    Enable(true);
  }
  ~ReplaceLog() override { Enable(false); }
  void OnReplaceObject(COrvexDoc&, COrvexObject& oldObject, COrvexObject&) override {
    // Both vectors grow together here, so one index means the same replacement in each. An object
    // replaced twice appears twice, which is what lets a test count the times and check the order.
    replaced.push_back(oldObject.ModelObjectId());
    settingOn.push_back(OrvexApp().AppSettings().GeneralSettings().m_transform_children);
  }
  std::vector<GUID> replaced;
  std::vector<bool> settingOn;
};

// Base of both groups of tests. Tests on this fixture call the handler or the plain-transform
// record directly; WatcherMoveTest derives from it and runs host commands instead. Helpers take
// ids instead of pointers, because a transform replaces the object while its id stays valid.
class MoveEntityTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    // The stored document data and any previews are reset before the document is made, so a test
    // does not start from settings or previews that the one before it left behind.
    EndAllPreviews();
    document = std::make_unique<CMarloDocument>();
  }
  // Runs in the reverse order of SetUp. DocSettings() goes through the document, so animate mode
  // has to be turned off before the document is released, and the base fixture is taken down last.
  void TearDown() override {
    EndAllPreviews();
    DocSettings().SetAnimateMode(false);
    document.reset();
    MotionTest::TearDown();
  }

  // Dereferences the document, so it may be called only between this fixture's SetUp and the reset
  // in TearDown.
  IMarloDocumentProperties& DocSettings() { return *document->DocumentProperties(); }
  void Animate(int tick) {
    DocSettings().SetAnimateMode(true);
    DocSettings().SetCurrentTick(tick);
  }
  COrvexDoc& Doc() { return host.Doc(); }
  const COrvexObject* Object(const GUID& id) { return Doc().LookupObject(id); }
  // A lookup by id can still find an object marked as deleted; this one answers null for it. After
  // a transform the same call gives the replacement, so a pointer taken earlier should be fetched
  // again before its position is read.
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
  // An object without a keyframe store counts as zero, so this can be asked of unanimated objects
  // too, as the scripted moves do before their command runs.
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
    // The old object is still read after the replacement, because the handler needs both: where
    // the object stood and where it stands now. A failed ASSERT returns from this helper only; the
    // calling test goes on.
    const COrvexObject* before = Live(id);
    ASSERT_NE(nullptr, before);
    const COrvexObject* after = Doc().TransformObject(before, move);
    ASSERT_NE(nullptr, after);
    // The handle is made from the replacement, not from the old object, so the handler writes its
    // keys to the object that is now in the document.
    CMarloSmartObject entity(after);
    handler.OnMoved(entity, Doc(), *before, *after);
  }

  // A unit cube around the given point: (1, 2, 3) gives corners (0.5, 1.5, 2.5) and (1.5, 2.5,
  // 3.5). The centre of its bounding box is therefore the point itself, which the tests use as its
  // position.
  GUID UnanimatedBoxAt(double x, double y, double z) {
    const COrvexObject* box =
        host.AddBox(XG_3dPoint(x - 0.5, y - 0.5, z - 0.5), XG_3dPoint(x + 0.5, y + 0.5, z + 0.5));
    // ASSERT needs a function that returns void, so a failure is only recorded here and a default
    // GUID goes back to the caller.
    EXPECT_NE(nullptr, box);
    return box != nullptr ? box->ModelObjectId() : GUID();
  }

  // Made in SetUp after the base fixture and released in TearDown before it, so it never outlives
  // what the base sets up.
  std::unique_ptr<CMarloDocument> document;
};

// ---- Keying a move

TEST_F(MoveEntityTest, FirstMoveAwayFromTickZeroAnimatesAndKeysBothTicks) {
  const GUID box = UnanimatedBoxAt(1, 2, 3);
  Animate(20);
  CMarloMoveEntityHandler handler;
  // Nothing is selected, so the handler expects moves of unselected objects and keys each as it is
  // reported. Classify has to come before the move, since OnMoved acts by the mode found here.
  handler.Classify(Doc());
  EXPECT_EQ(CMarloMoveEntityHandler::kKeyUnselected, handler.Mode());

  MoveAndReport(handler, box, Tr(2, -1, 0.5));

  // The rest pose is where the box stood; its pivot and its geometry stand
  // where the move put them.
  ASSERT_TRUE(IsAnimated(box));
  // The pivot is the old centre plus the move: (1, 2, 3) + (2, -1, 0.5) = (3, 1, 3.5). The
  // animation transform holds the move alone.
  EXPECT_TRUE(XformsNear(Tr(3, 1, 3.5), ObjectXform(box)));
  EXPECT_TRUE(XformsNear(Tr(2, -1, 0.5), AnimationXform(box)));
  // The first key away from tick 0 brings a second one at tick 0 with no translation. Without it
  // the single key at 20 would hold at every tick, and the box would no longer start where it
  // stood.
  EXPECT_EQ(2, TranslationKeyCount(box));
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), TranslationKey(box, 0)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, -1, 0.5), TranslationKey(box, 20)));
  // The handler keeps the vector of the move it keyed; a smart drag needs it later for listed
  // objects that the host did not report.
  EXPECT_TRUE(VectorNear(XG_3dVector(2, -1, 0.5), handler.MoveVector()));
}

// What a moved object is keyed with, by what it was before the move.
TEST_F(MoveEntityTest, KeyedTranslationFollowsExistingKeysAndParentFrame) {
  // Each row makes its object outside animate mode, moves it once at tick 20 and states the key
  // expected there, with the number of translation keys afterwards. The expected key is the
  // translation already in force at tick 20 plus the move as seen in the parent's frame.
  struct Case {
    const char* name;
    // Makes the object; answers its id.
    std::function<GUID()> make;
    XG_Xform move;
    XG_3dVector keyAt20;
    int keyCount;
  };
  const std::vector<Case> cases = {
      {"unanimated", [&] { return UnanimatedBoxAt(0, 0, 0); }, Tr(2, 0, 0), {2, 0, 0}, 2},
      {"keyed (1,0,0) at tick 0",
       [&] {
         // The single key holds after its tick, so the translation at 20 is already (1, 0, 0), and
         // adding the move (2, 0, 0) gives (3, 0, 0). The key at tick 0 stays, which makes two.
         const GUID id = BoxAt(0, 0, 0);
         Edit(id, [](CMarloSmartObject& handle) {
           handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(1, 0, 0)), false);
         });
         return id;
       },
       Tr(2, 0, 0),
       {3, 0, 0},
       2},
      {"keyed between ticks",
       [&] {
         // Tick 20 lies half way between the keys at 10 and 30, so the translation there is (0, 2,
         // 0) and the move (1, 0, 0) makes it (1, 2, 0). The object has keys already, so none is
         // added at tick 0 and the count is three.
         const GUID id = BoxAt(0, 0, 0);
         Edit(id, [](CMarloSmartObject& handle) {
           handle.SetParameter(Ids::Translation, 10, CQvVukVariant(XG_3dVector(0, 0, 0)), false);
           handle.SetParameter(Ids::Translation, 30, CQvVukVariant(XG_3dVector(0, 4, 0)), false);
         });
         return id;
       },
       Tr(1, 0, 0),
       {1, 2, 0},
       3},
      {"child of a parent turned a quarter about z",
       [&] {
         // The key is stored in the parent's frame, so the parent's quarter turn has to be taken
         // out of the world move: turning (2, 0, 0) back by 90 degrees about z gives (0, -2, 0).
         const GUID parent = BoxAt(5, 5, 0);
         Settings(parent,
                  [](Marlo2SDK::IMarloObjectProperties& p) { p.SetAnimationXform(Rz(90)); });
         const GUID child = BoxAt(0, 0, 0);
         Link(child, parent);
         return child;
       },
       Tr(2, 0, 0),
       {0, -2, 0},
       2},
      {"child of an unanimated parent",
       [&] {
         // An unanimated parent adds no turn, so the world move is keyed as it is.
         const GUID parent = UnanimatedBoxAt(5, 5, 0);
         const GUID child = BoxAt(0, 0, 0);
         Link(child, parent);
         return child;
       },
       Tr(2, 0, 0),
       {2, 0, 0},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before left animate mode on; it goes off again so that making and linking the next
    // object is not itself done in animate mode.
    DocSettings().SetAnimateMode(false);
    const GUID id = c.make();
    Animate(20);
    // A new handler for each row, since one handler carries its mode, its lists and its move
    // vector from call to call.
    CMarloMoveEntityHandler handler;
    handler.Classify(Doc());
    MoveAndReport(handler, id, c.move);
    EXPECT_TRUE(VectorNear(c.keyAt20, TranslationKey(id, 20)));
    EXPECT_EQ(c.keyCount, TranslationKeyCount(id));
  }
}

TEST_F(MoveEntityTest, MovedLightIsPlacedWhereItStandsNow) {
  const int index = host.AddLight(XG_3dPoint(0, 0, 5));
  // AddLight answers an index into the light table, not an object, so the id has to be read from
  // there.
  const GUID light = Doc().LightTable()[index].ModelObjectId();
  Animate(20);
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  const COrvexObject* before = Live(light);
  ASSERT_NE(nullptr, before);
  const COrvexObject* after = Doc().TransformObject(before, Tr(1, 2, 0));
  ASSERT_NE(nullptr, after);
  {
    // A light is handed over through its own handle type, built from the light object. The braces
    // end that handle before the checks below read the stored data through handles of their own.
    Marlo2SDK::CMarloLight entity(COrvexLight::Cast(after));
    handler.OnMoved(entity, Doc(), *before, *after);
  }
  ASSERT_TRUE(IsAnimated(light));
  // The pivot of a light comes from its location: (0, 0, 5) moved by (1, 2, 0) is (1, 2, 5), while
  // the animation transform and the key hold only the move.
  EXPECT_TRUE(XformsNear(Tr(1, 2, 5), ObjectXform(light)));
  EXPECT_TRUE(XformsNear(Tr(1, 2, 0), AnimationXform(light)));
  EXPECT_TRUE(VectorNear(XG_3dVector(1, 2, 0), TranslationKey(light, 20)));
}

TEST_F(MoveEntityTest, PathParameterFollowsMovedPivot) {
  const COrvexObject* curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0));
  ASSERT_NE(nullptr, curve);
  const GUID curveId = curve->ModelObjectId();
  const GUID box = BoxAt(2, 0, 0);
  GUID onPath;
  GUID toPivot;
  Edit(box, [&](CMarloSmartObject& handle) {
    // Only the ids are kept from this edit, because the keyframe is asked for its parameters by
    // constraint id further down.
    onPath = handle.ObjectConstraints()->AddConstraint(curveId, kMarloConstraintToPath)->Id();
    // Constraints to a pivot have no path parameter, even on a curve.
    toPivot = handle.ObjectConstraints()->AddConstraint(curveId, kMarloConstraintToPivot)->Id();
  });
  Animate(10);
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  MoveAndReport(handler, box, Tr(3, 0, 0));

  CMarloSmartObject entity(box);
  Marlo2SDK::IMarloKeyframe* keyframe = entity.Keyframes()->Keyframe(10);
  ASSERT_NE(nullptr, keyframe);
  Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(onPath);
  ASSERT_NE(nullptr, parameter);
  // The pivot goes from x = 2 to x = 5 on a line that runs from 0 to 10, so the nearest point is
  // half way along and the parameter is 0.5.
  EXPECT_NEAR(0.5, parameter->Param(), kTolerance);
  EXPECT_EQ(100, parameter->Weight());
  // Both constraints point at the same curve, so this shows that the kind of constraint decides
  // whether a parameter is keyed, not the kind of target.
  EXPECT_EQ(nullptr, keyframe->ConstraintParameter(toPivot));
}

// ---- Drag modes

TEST_F(MoveEntityTest, ClassifySortsDragsBySelectionAndSettings) {
  // The two counts say how many objects of each sort are selected; proxy and smart are the
  // document's settings, and mode is what Classify must answer for the combination.
  struct Case {
    const char* name;
    bool animate;
    int animatedSelected;
    int unanimatedSelected;
    bool proxy;
    bool smart;
    int mode;
  };
  // Read in order, the rows show which condition wins. Animate mode off beats everything, and a
  // single object is keyed by itself even with both settings on. Of several objects, the proxy
  // setting counts only when none is animated and the smart setting only when some are.
  const Case cases[] = {
      {"animate mode off", false, 2, 1, true, true, CMarloMoveEntityHandler::kNotAnimating},
      {"nothing selected", true, 0, 0, true, true, CMarloMoveEntityHandler::kKeyUnselected},
      {"one unanimated", true, 0, 1, true, true, CMarloMoveEntityHandler::kKeyEach},
      {"one animated", true, 1, 0, true, true, CMarloMoveEntityHandler::kKeyEach},
      {"unanimated, proxy on", true, 0, 3, true, false, CMarloMoveEntityHandler::kProxy},
      {"unanimated, proxy off", true, 0, 3, false, true, CMarloMoveEntityHandler::kKeyEach},
      {"some animated, smart on", true, 2, 1, true, true, CMarloMoveEntityHandler::kSmartDrag},
      {"some animated, smart off", true, 2, 1, true, false, CMarloMoveEntityHandler::kKeyEach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes of earlier rows stay in the document, so they are unselected here to keep them out of
    // this row's counts.
    Doc().UnselectAll();
    DocSettings().SetAnimateMode(false);
    std::vector<GUID> animated;
    std::vector<GUID> unanimated;
    for (int i = 0; i < c.animatedSelected; ++i) animated.push_back(BoxAt(i, 5, 0));
    for (int i = 0; i < c.unanimatedSelected; ++i) unanimated.push_back(UnanimatedBoxAt(i, 0, 0));
    // Not selected: never counted.
    BoxAt(0, 9, 0);
    // Selecting changes the object, while the lookup answers a const pointer, hence the cast.
    for (const GUID& id : animated) ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
    for (const GUID& id : unanimated) ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
    DocSettings().SetUseProxyForObjectAnimation(c.proxy);
    DocSettings().SetUseSmartObjectDragging(c.smart);
    DocSettings().SetAnimateMode(c.animate);

    CMarloMoveEntityHandler handler;
    handler.Classify(Doc());
    EXPECT_EQ(c.mode, handler.Mode());
    if (c.mode == CMarloMoveEntityHandler::kSmartDrag) {
      // Unrelated animated objects stand for themselves; the unanimated ones
      // come after them.
      const XG_SimpleArray<GUID>& list = handler.SmartDragList();
      // For two animated and one unanimated box the list must hold three ids, with the unanimated
      // one last. The order among the animated ones is not checked.
      ASSERT_EQ(static_cast<int>(animated.size() + unanimated.size()), list.Count());
      EXPECT_EQ(unanimated.back(), list[list.Count() - 1]);
    } else {
      EXPECT_EQ(0, handler.SmartDragList().Count());
    }
  }
}

TEST_F(MoveEntityTest, ProxyDragMakesOneKeyedParentForTheGroup) {
  const GUID boxes[] = {UnanimatedBoxAt(0, 0, 0), UnanimatedBoxAt(4, 0, 0),
                        UnanimatedBoxAt(2, 2, 0)};
  // Three selected boxes, none animated, with the proxy setting on: the combination that Classify
  // sorts as a proxy drag.
  for (const GUID& id : boxes) ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  DocSettings().SetUseProxyForObjectAnimation(true);
  Animate(20);
  const int objectsBefore = Doc().ObjectCount();
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  ASSERT_EQ(CMarloMoveEntityHandler::kProxy, handler.Mode());
  // In this mode a reported move is only recorded. The boxes have moved in the document but carry
  // no keys until CreateProxy is called, as the next two checks show.
  for (const GUID& id : boxes) MoveAndReport(handler, id, Tr(0, 3, 0));
  EXPECT_EQ(3, handler.ProxyRecordCount());
  for (const GUID& id : boxes) EXPECT_FALSE(IsAnimated(id));

  handler.CreateProxy();

  // Replacements take their originals' places: one point more.
  EXPECT_EQ(objectsBefore + 1, Doc().ObjectCount());
  COrvexObjectIterator it(Doc());
  const COrvexObject* proxy = nullptr;
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    const GUID id = object->ModelObjectId();
    // The boxes kept their ids when they were replaced, so the one object with another id must be
    // the proxy.
    if (id != boxes[0] && id != boxes[1] && id != boxes[2]) proxy = object;
  }
  ASSERT_NE(nullptr, proxy);
  EXPECT_NE(nullptr, COrvexPointObject::Cast(proxy));
  // rfind from position 0 finds the text only at the very start, so 0 means that the name begins
  // with it.
  EXPECT_EQ(0, std::wstring(proxy->Attributes().Name().Array()).rfind(L"Proxy ", 0));
  const GUID proxyId = proxy->ModelObjectId();
  ASSERT_TRUE(IsAnimated(proxyId));
  // Keyed from the centre of the boxes' union before the drag to the centre
  // after it, where the refresh put it; the boxes stay where they were
  // dragged.
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), TranslationKey(proxyId, 0)));
  // The union of the boxes runs from (-0.5, -0.5) to (4.5, 2.5), so its centre is (2, 1, 0) before
  // the drag and (2, 4, 0) after it. The key holds the difference, (0, 3, 0).
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 3, 0), TranslationKey(proxyId, 20)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, 4, 0),
                         Live(proxyId)->BoundingBox().Center() - XG_3dPoint(0, 0, 0)));
  // Each box's own centre plus the drag (0, 3, 0). Were the proxy's key applied on top of the
  // drag, the boxes would stand 3 further along y.
  const XG_3dPoint placed[] = {{0, 3, 0}, {4, 3, 0}, {2, 5, 0}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(IsAnimated(boxes[i]));
    CMarloSmartObject child(boxes[i]);
    EXPECT_EQ(proxyId, child.ObjectProperties()->ParentUuid());
    EXPECT_TRUE(
        VectorNear(placed[i] - Live(boxes[i])->BoundingBox().Center(), XG_3dVector(0, 0, 0)));
  }
}

TEST_F(MoveEntityTest, SmartDragKeysEachListedObjectOnce) {
  // Two animated boxes and a plain one are selected, but the host will report only two of them.
  // The third stands for a listed object that the drag itself did not touch.
  const GUID moved = BoxAt(0, 0, 0);
  const GUID notMoved = BoxAt(3, 0, 0);
  const GUID plain = UnanimatedBoxAt(6, 0, 0);
  for (const GUID& id : {moved, notMoved, plain}) {
    ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  }
  DocSettings().SetUseSmartObjectDragging(true);
  Animate(20);
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  ASSERT_EQ(CMarloMoveEntityHandler::kSmartDrag, handler.Mode());
  ASSERT_EQ(3, handler.SmartDragList().Count());

  MoveAndReport(handler, moved, Tr(1, 0, 0));
  MoveAndReport(handler, plain, Tr(1, 0, 0));
  // The host reporting the same object again keys nothing more.
  MoveAndReport(handler, moved, Tr(1, 0, 0));
  // Two of the three were reported, and each left the list when it was keyed, so one remains. The
  // repeated report has moved the first box on to x = 2, yet its key is still expected to be (1,
  // 0, 0).
  EXPECT_EQ(1, handler.SmartDragList().Count());
  // Whatever is still listed is keyed with the vector of the drag, so the box that was never
  // reported gets (1, 0, 0) as well.
  handler.KeyRemaining();

  for (const GUID& id : {moved, notMoved, plain}) {
    EXPECT_TRUE(VectorNear(XG_3dVector(1, 0, 0), TranslationKey(id, 20)));
  }
}

// ---- Outside animate mode

TEST_F(MoveEntityTest, PlainMoveCarriesUnselectedAnimatedDescendantsOnce) {
  // The parent has a child with a child of its own and a second child that is selected. The host
  // moves the selected ones; the record has to find and move the other two, and leave the
  // unrelated box alone.
  const GUID parent = BoxAt(0, 0, 0);
  const GUID child = BoxAt(2, 0, 0);
  const GUID grandchild = BoxAt(4, 0, 0);
  const GUID selectedChild = BoxAt(0, 2, 0);
  const GUID unrelated = BoxAt(0, 6, 0);
  const GUID plain = UnanimatedBoxAt(0, -3, 0);
  Link(child, parent);
  Link(grandchild, child);
  Link(selectedChild, parent);
  {
    CMarloSmartObject handle(parent);
    // Gives the parent a stored shape at tick 0. Such a key holds geometry in world coordinates,
    // so it has to be moved along with the object.
    handle.SetParameter(Ids::Geometry, 0, Snapshot(*Live(parent)->Geometry()), false);
  }
  // The expected shape is a copy of the parent's geometry, taken before the move and moved the
  // same way. The duplicate belongs to the test, which is why it sits in a unique_ptr.
  std::unique_ptr<XG_Object> expectedShape(Live(parent)->Geometry()->Duplicate());
  ASSERT_TRUE(XG_Geometry::Cast(expectedShape.get())->Transform(Tr(5, 0, 0)));
  for (const GUID& id : {plain, parent, selectedChild}) {
    ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  }
  // Taken before the transforms below, since afterwards the same ids lead to the moved objects.
  const XG_3dPoint start[] = {
      Live(child)->BoundingBox().Center(), Live(grandchild)->BoundingBox().Center(),
      Live(selectedChild)->BoundingBox().Center(), Live(unrelated)->BoundingBox().Center()};

  // What a plain Move of the selection tells the record: an unanimated
  // object first, which starts nothing.
  CMarloPlainTransformRecord record;
  for (const GUID& id : {plain, parent, selectedChild}) {
    const COrvexObject* before = Live(id);
    const COrvexObject* after = Doc().TransformObject(before, Tr(5, 0, 0));
    ASSERT_NE(nullptr, after);
    record.AddObject(*before, *after);
    if (id == plain) {
      EXPECT_TRUE(record.IsEmpty());
    }
  }
  // The first animated object reported becomes the record's starting object. The plain box before
  // it leaves no trace, so the ids are those of the parent and the selected child, two in all.
  EXPECT_EQ(parent, record.FirstObjectId());
  ASSERT_EQ(2, record.ObjectIds().Count());

  // Declared only now, so that the host's own replacements of the three selected boxes are not in
  // the log and it holds just what Apply replaces.
  ReplaceLog log;
  record.Apply(Doc());

  // Children first, each once, with the host's setting off around each.
  EXPECT_EQ((std::vector<GUID>{grandchild, child}), log.replaced);
  EXPECT_EQ((std::vector<bool>{false, false}), log.settingOn);
  // Apply turns the setting off for its own transforms and must leave it on again afterwards, as
  // the host had it.
  EXPECT_TRUE(OrvexApp().AppSettings().GeneralSettings().m_transform_children);
  // The selected child must end 5 away, not 10: the host moved it once and the record must not
  // carry it again because its parent moved.
  const XG_3dVector moved[] = {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {0, 0, 0}};
  const GUID ids[] = {child, grandchild, selectedChild, unrelated};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(VectorNear(moved[i], Live(ids[i])->BoundingBox().Center() - start[i])) << i;
  }
  CMarloSmartObject handle(parent);
  CQvVukVariant stored;
  ASSERT_TRUE(handle.Parameter(Ids::Geometry, 0, stored));
  // Whole archives are compared, so the stored key must match a fresh snapshot of the moved shape
  // byte for byte, not just in position.
  EXPECT_EQ(BytesOf(Snapshot(*XG_Geometry::Cast(expectedShape.get()))), BytesOf(stored));
}

TEST_F(MoveEntityTest, PlainRecordDoesNothingWithoutAnAnimatedObject) {
  const GUID parent = BoxAt(0, 0, 0);
  const GUID child = BoxAt(2, 0, 0);
  Link(child, parent);
  const GUID plain = UnanimatedBoxAt(0, -3, 0);
  CMarloPlainTransformRecord record;
  const COrvexObject* before = Live(plain);
  const COrvexObject* after = Doc().TransformObject(before, Tr(5, 0, 0));
  record.AddObject(*before, *after);
  ReplaceLog log;
  record.Apply(Doc());
  EXPECT_TRUE(record.IsEmpty());
  EXPECT_TRUE(log.replaced.empty());

  // A first object that is gone by the end carries nothing either.
  before = Live(parent);
  after = Doc().TransformObject(before, Tr(5, 0, 0));
  record.AddObject(*before, *after);
  ASSERT_FALSE(record.IsEmpty());
  ASSERT_TRUE(Doc().DeleteObject(after));
  // The log was already listening when the parent was moved above, so that replacement is in it.
  // Clearing it leaves only what Apply does.
  log.replaced.clear();
  // The record still names the parent, but the object is deleted, so Apply has to notice this and
  // leave the child where it is.
  record.Apply(Doc());
  EXPECT_TRUE(log.replaced.empty());
}

// ---- The watcher's transform steps: the host's own commands run by
// scripts on a started, awake core

// A command standing in for the product's "MarloScale" and "MarloRotate",
// or for a command of any other name: its body is the test's; it counts its
// runs and notes when and how deep it ran.
class StandInCommand : public COrvexCommand {
 public:
  // Only the pointer to the name is kept, so the text must live as long as the command; the tests
  // pass string literals. Constructing the object is enough for a script to find it by its English
  // name.
  StandInCommand(const wchar_t* name, const GUID& id) : m_name(name), m_id(id) {}
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext&) override {
    ++runs;
    // Reads the same clock the tests advance by hand, so a run time can be compared exactly. The
    // depth tells a command run on its own (1) from one run inside another. Both are noted before
    // the body, which may be empty.
    ranAt = GetTickCount64();
    depth = OrvexApp().InCommand();
    if (body) body();
    return success;
  }
  std::function<void()> body;
  int runs = 0;
  ULONGLONG ranAt = 0;
  int depth = 0;

 private:
  const wchar_t* m_name;
  GUID m_id;
};

// Handles what is waiting and returns as soon as the queue is empty. Moving the clock on does not
// run a timer by itself; its message is delivered only when the queue is read.
void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Only the last byte comes from n, so numbers from 0 to 255 give different ids. Commands that
// exist at the same time need different numbers.
GUID CommandId(int n) {
  return GUID{0x4D0C7E10,
              0x2B6A,
              0x4F31,
              {0x8C, 0x55, 0x19, 0xA4, 0x60, 0x3E, 0x7B, static_cast<unsigned char>(n)}};
}

// Written without spaces, so that a getter reads the point as one word of the script: (2, 0, 0)
// becomes 2.000000,0.000000,0.000000.
std::wstring Coordinates(const XG_3dVector& v) {
  return std::to_wstring(v.x) + L"," + std::to_wstring(v.y) + L"," + std::to_wstring(v.z);
}

// Adds a running core to the base fixture, so that the host's commands reach the entity event
// watcher by themselves. Tests type a command with Script and read the result from keys, positions
// and undo records; none of them calls the move handler directly.
class WatcherMoveTest : public MoveEntityTest {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    PreviewState().count = 0;
    DeleteCoreContext();
    // The core is started afresh before the base SetUp, which writes into the core context. Were
    // the order reversed, that data would go into a context that is then deleted.
    ASSERT_TRUE(CoreInitialise(plugIn));
    CoreContext().SetSleeping(false);
    MoveEntityTest::SetUp();
  }
  void TearDown() override {
    // The document is released while the core still runs; only then is the core shut down and its
    // context deleted.
    MoveEntityTest::TearDown();
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
    orvex::ResetUserInput();
  }

  static CMarloEntityEventWatcher& Watcher() { return *CoreContext().EntityEventWatcher(); }

  // Runs the script as if typed: the host's getters read its words, then
  // the queued answers.
  ::testing::AssertionResult Script(const std::wstring& script) {
    // Clears what earlier scripts printed, so a failure message shows only the output of this one.
    host.ClearPrinted();
    if (OrvexApp().RunScript(script.c_str(), 0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << CZVKString(script.c_str()).AsNarrow()
           << " failed: " << CZVKString(host.Printed().c_str()).AsNarrow();
  }
  // Undoes every record made since the document held count of them.
  void UndoTo(int count) {
    while (Doc().UndoRecordCount() > count) ASSERT_TRUE(Script(L"_Undo"));
  }
  void SelectOnly(const std::vector<GUID>& ids) {
    Doc().UnselectAll();
    for (const GUID& id : ids) ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  }
  // Where the object's box, or the light, stands.
  XG_3dPoint Centre(const GUID& id) {
    // Lights are tried first and answer their location; anything else answers the centre of its
    // bounding box. A missing object gives a point far from where the tests place things, so a
    // comparison fails instead of reading through null.
    const COrvexObject* object = Live(id);
    if (object == nullptr) return XG_3dPoint(-999, -999, -999);
    if (const COrvexLight* light = COrvexLight::Cast(object)) return light->Light().Location();
    return object->BoundingBox().Center();
  }
  // Sets the tick and then refreshes, so that the objects are placed by their keys at that tick.
  // Checking positions after this shows what the stored data says, not just where a command left
  // the object.
  void PoseAt(int tick) {
    DocSettings().SetCurrentTick(tick);
    document->RefreshScene();
  }
  // The entity's stored data as text, empty when the object has none. An unanimated object can
  // thus be compared before a command and after its undo in the same way as an animated one.
  std::wstring DataText(const GUID& id) {
    const auto* data = CMarloEntityUserData::Cast(
        Live(id)->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
    return data != nullptr ? std::wstring(data->Root().WriteToString(false, false, true).AsWide())
                           : L"";
  }
  // Expected names come from the string table, so the checks do not depend on the language in use.
  static std::wstring Text(int id) { return LocalizedStrings().LookupString(id).AsWide(); }

  // The core's message window and the hand-over wait on this clock.
  orvex::VirtualClockScope clock{1000};
  // Members exist before SetUp and until after TearDown, so the clock and this plug-in are there
  // for the core's start as well as its shutdown.
  marlo_testing::CoreHostPlugIn plugIn;
};

// A move made outside animate mode, or keyed at tick 20, leaves the object
// where it was dropped once the scene is posed again, and at tick 0 where it
// was (a keyed move) or moved with it (outside animate mode). The command's
// record holds the keys: undoing it puts the data back byte for byte.
TEST_F(WatcherMoveTest, ScriptedMovesAreKeyedInTheCommandsRecordAndPosedWhereDropped) {
  // With animate on, keyCount is the total after the command. With it off, it is the number of
  // keys added, and the keys the object had before are counted on top.
  struct Case {
    const char* name;
    // Makes the object to move, outside animate mode.
    std::function<GUID()> make;
    bool animate;
    XG_3dVector move;
    // The translation key at tick 20 (none: NaN) and how many there are.
    XG_3dVector key;
    int keyCount;
  };
  const double none = std::nan("");
  const std::vector<Case> cases = {
      {"unanimated box", [&] { return UnanimatedBoxAt(0, 0, 0); }, true, {2, 0, 0}, {2, 0, 0}, 2},
      {"box keyed (1,0,0)",
       [&] {
         const GUID id = BoxAt(0, 3, 0);
         Edit(id, [](CMarloSmartObject& handle) {
           handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(1, 0, 0)), false);
         });
         return id;
       },
       true,
       {2, 0, 0},
       {3, 0, 0},
       2},
      {"child of a parent turned a quarter about z",
       [&] {
         // The parent's turn comes from a key this time, so it is in force at tick 20 too. As the
         // parent is turned by 90 degrees, the world move (2, 0, 0) is keyed as (0, -2, 0).
         const GUID parent = BoxAt(5, 5, 0);
         KeyRotation(parent, 0, 0, 0, 90);
         const GUID child = BoxAt(5, 8, 0);
         Link(child, parent);
         return child;
       },
       true,
       {2, 0, 0},
       {0, -2, 0},
       2},
      {"light",
       [&] {
         const int index = host.AddLight(XG_3dPoint(0, 0, 5));
         return Doc().LightTable()[index].ModelObjectId();
       },
       true,
       {1, 2, 0},
       {1, 2, 0},
       2},
      {"unanimated box, animate mode off",
       [&] { return UnanimatedBoxAt(0, -4, 0); },
       false,
       {2, 0, 0},
       {none, none, none},
       0},
      {"keyed box, animate mode off",
       [&] {
         // Has a key of its own at tick 0, to show that a move outside animate mode leaves the
         // keys as they are and shifts the object at every tick instead.
         const GUID id = BoxAt(0, -8, 0);
         Edit(id, [](CMarloSmartObject& handle) {
           handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(0, 0, 1)), false);
         });
         return id;
       },
       false,
       {2, 0, 0},
       {none, none, none},
       0},
  };
  for (const wchar_t* command : {L"_Move", L"_Drag"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(CZVKString(command).AsNarrow()) + " " + c.name);
      DocSettings().SetAnimateMode(false);
      const GUID id = c.make();
      // Positions are taken at both ticks before the command. The scene is left at tick 20, so
      // that is where the move happens.
      PoseAt(0);
      const XG_3dPoint atZero = Centre(id);
      PoseAt(20);
      const XG_3dPoint atTwenty = Centre(id);
      const int keysBefore = TranslationKeyCount(id);
      DocSettings().SetAnimateMode(c.animate);
      SelectOnly({id});
      // Counted after the object is made, posed and selected, so that undoing back to this number
      // takes back the command and nothing before it.
      const int records = Doc().UndoRecordCount();
      const std::wstring data = DataText(id);

      // The first point is the origin, so the second one is the move vector itself.
      ASSERT_TRUE(Script(std::wstring(command) + L" 0,0,0 " + Coordinates(c.move)));
      EXPECT_EQ(c.keyCount + (c.animate ? 0 : keysBefore), TranslationKeyCount(id));
      if (c.animate) {
        EXPECT_TRUE(VectorNear(c.key, TranslationKey(id, 20)));
      } else {
        EXPECT_TRUE(std::isnan(TranslationKey(id, 20).x));
      }
      // Checked before any new pose: the refresh that follows the command must not add the key to
      // a position the host has already moved.
      EXPECT_TRUE(VectorNear(c.move, Centre(id) - atTwenty));
      const std::wstring moved = DataText(id);

      // The keys came with the command: undone with it, and redone.
      UndoTo(records);
      // The keys must be part of the command's own record. If they were written outside it, the
      // undo would put the object back but leave the new keys in the data.
      EXPECT_EQ(data, DataText(id));
      EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(id) - atTwenty));
      while (Doc().RedoRecordCount() > 0) ASSERT_TRUE(Script(L"_Redo"));
      EXPECT_EQ(moved, DataText(id));

      PoseAt(20);
      EXPECT_TRUE(VectorNear(c.move, Centre(id) - atTwenty));
      PoseAt(0);
      // A keyed move leaves tick 0 alone, because the key there has no change. A move outside
      // animate mode shifts the object at tick 0 by the same vector.
      EXPECT_TRUE(VectorNear(c.animate ? XG_3dVector(0, 0, 0) : c.move, Centre(id) - atZero));
      Doc().UnselectAll();
    }
  }
}

// The pivot is taken from where the object stood: the host has already
// carried the stored pivot of an animated object or light along.
TEST_F(WatcherMoveTest, ScriptedMovesOnAPathKeyTheParameterAtTheMovedPivot) {
  const GUID curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0))->ModelObjectId();
  struct Case {
    const char* name;
    GUID id;
  };
  // Both start at x = 2 on the line from 0 to 10. A box is placed by its bounding box and a light
  // by its location, so the two rows reach the pivot in different ways.
  const Case cases[] = {
      {"box", BoxAt(2, 0, 0)},
      {"light", Doc().LightTable()[host.AddLight(XG_3dPoint(2, 0, 0))].ModelObjectId()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocSettings().SetAnimateMode(false);
    GUID onPath;
    Edit(c.id, [&](CMarloSmartObject& handle) {
      onPath = handle.ObjectConstraints()->AddConstraint(curve, kMarloConstraintToPath)->Id();
    });
    Animate(10);
    SelectOnly({c.id});
    ASSERT_TRUE(Script(L"_Drag 0,0,0 3,0,0"));

    CMarloSmartObject entity(c.id);
    Marlo2SDK::IMarloKeyframe* keyframe = entity.Keyframes()->Keyframe(10);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(onPath);
    ASSERT_NE(nullptr, parameter);
    // The drag takes the pivot from 2 to 5, which is 0.5 along the line. Adding the move to a
    // pivot the host had already carried would give 8, and so 0.8.
    EXPECT_NEAR(0.5, parameter->Param(), kTolerance);
    EXPECT_EQ(100, parameter->Weight());
  }
}

// ---- Drag modes

TEST_F(WatcherMoveTest, AProxyDragIsAnUndoStepOfItsOwnAfterTheDrag) {
  const GUID boxes[] = {UnanimatedBoxAt(0, 0, 0), UnanimatedBoxAt(4, 0, 0),
                        UnanimatedBoxAt(2, 2, 0)};
  SelectOnly({boxes[0], boxes[1], boxes[2]});
  DocSettings().SetUseProxyForObjectAnimation(true);
  Animate(20);
  const int records = Doc().UndoRecordCount();
  const int objects = Doc().ObjectCount();

  ASSERT_TRUE(Script(L"_Drag 0,0,0 0,3,0"));
  // One record for the host's drag and one for the proxy, the proxy's being the newer.
  ASSERT_EQ(records + 2, Doc().UndoRecordCount());
  EXPECT_EQ(Text(601), Doc().NewestUndoRecordName());
  ASSERT_EQ(objects + 1, Doc().ObjectCount());
  COrvexObjectIterator it(Doc());
  const COrvexObject* proxy = nullptr;
  // Keeps the last object the iterator gives; the cast below makes sure that it is the new point
  // and not one of the boxes.
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next())
    proxy = object;
  ASSERT_NE(nullptr, COrvexPointObject::Cast(proxy));
  // The document's first proxy.
  EXPECT_EQ(Text(302) + L" 0", std::wstring(proxy->Attributes().Name().Array()));
  const GUID proxyId = proxy->ModelObjectId();
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), TranslationKey(proxyId, 0)));
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 3, 0), TranslationKey(proxyId, 20)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, 4, 0), Centre(proxyId) - XG_3dPoint(0, 0, 0)));
  const XG_3dPoint dragged[] = {{0, 3, 0}, {4, 3, 0}, {2, 5, 0}};
  for (int i = 0; i < 3; ++i) {
    CMarloSmartObject child(boxes[i]);
    ASSERT_TRUE(child.IsAnimated());
    EXPECT_EQ(proxyId, child.ObjectProperties()->ParentUuid());
    EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(boxes[i]) - dragged[i]));
  }

  // The first Undo takes the proxy back, the second the drag.
  ASSERT_TRUE(Script(L"_Undo"));
  // Only the proxy and the animation it brought are gone. The boxes are unanimated again but still
  // stand where they were dragged, so the drag can be kept without its proxy.
  EXPECT_EQ(nullptr, Live(proxyId));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(IsAnimated(boxes[i]));
    EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(boxes[i]) - dragged[i]));
  }
  ASSERT_TRUE(Script(L"_Undo"));
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(boxes[0]) - XG_3dPoint(0, 0, 0)));
}

TEST_F(WatcherMoveTest, ScriptedDragsKeyEachObjectTheirModeKeysOnce) {
  struct Moved {
    GUID id;
    // Keyed with the drag, or left to follow its parent.
    bool keyed;
  };
  // The two settings choose the mode; make builds the objects and says for each whether the drag
  // should key it.
  struct Case {
    const char* name;
    bool proxy;
    bool smart;
    // Makes the objects to select.
    std::function<std::vector<Moved>()> make;
  };
  const std::vector<Case> cases = {
      {"proxy off", false, false,
       [&] {
         return std::vector<Moved>{{UnanimatedBoxAt(0, 0, 0), true},
                                   {UnanimatedBoxAt(4, 0, 0), true},
                                   {UnanimatedBoxAt(2, 2, 0), true}};
       }},
      // The animated child with its parent selected follows the parent; a
      // light is told of twice by the host (replaced, then changed) and
      // still keyed once.
      {"smart drag", true, true,
       [&] {
         // Parent and child are both selected. Were the child keyed too, it would move twice when
         // posed, once with its parent and once by its own key, so it must end without keys.
         const GUID parent = BoxAt(0, 6, 0);
         const GUID child = BoxAt(3, 6, 0);
         Link(child, parent);
         const int light = host.AddLight(XG_3dPoint(0, 6, 5));
         return std::vector<Moved>{{parent, true},
                                   {child, false},
                                   {UnanimatedBoxAt(6, 6, 0), true},
                                   {Doc().LightTable()[light].ModelObjectId(), true}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocSettings().SetAnimateMode(false);
    const std::vector<Moved> moved = c.make();
    std::vector<GUID> ids;
    for (const Moved& m : moved) ids.push_back(m.id);
    SelectOnly(ids);
    DocSettings().SetUseProxyForObjectAnimation(c.proxy);
    DocSettings().SetUseSmartObjectDragging(c.smart);
    Animate(20);
    const int objects = Doc().ObjectCount();

    ASSERT_TRUE(Script(L"_Drag 0,0,0 0,3,0"));
    // Neither mode adds a proxy, so the number of objects stays the same.
    EXPECT_EQ(objects, Doc().ObjectCount());
    for (std::size_t i = 0; i < moved.size(); ++i) {
      SCOPED_TRACE(i);
      if (moved[i].keyed) {
        EXPECT_TRUE(VectorNear(XG_3dVector(0, 3, 0), TranslationKey(moved[i].id, 20)));
        // One key at tick 0 and one at tick 20. The light is reported twice during one drag and
        // must still have only these two, with the vector added once.
        EXPECT_EQ(2, TranslationKeyCount(moved[i].id));
      } else {
        EXPECT_EQ(0, TranslationKeyCount(moved[i].id));
      }
    }
  }
}

// ---- Outside animate mode

// Reads the shape stored in a geometry key.
XG_3dPoint KeyedShapeCentre(const GUID& id, int tick) {
  // Answers the centre of the stored shape, or a point far from the tests' objects when there is
  // no key or it cannot be read.
  CMarloSmartObject handle(id);
  CQvVukVariant value;
  const XG_3dPoint missing(-999, -999, -999);
  if (!handle.Parameter(Ids::Geometry, tick, value)) return missing;
  std::size_t count = 0;
  const void* bytes = value.AsBuffer(&count);
  // The archive reads from the variant's own buffer, so the variant has to stay alive until the
  // object has been read.
  CMarloArchive archive(XG_ArchiveRead, bytes, count);
  XG_Object* read = nullptr;
  if (!archive.ReadObject(read)) return missing;
  // The object that was read belongs to the caller; the unique_ptr frees it on both ways out of
  // the return below.
  const std::unique_ptr<XG_Object> shape(read);
  const XG_Geometry* geometry = XG_Geometry::Cast(shape.get());
  return geometry != nullptr ? geometry->BoundingBox().Center() : missing;
}

// The animated children and grandchildren of a moved or rotated animated
// object follow it once each (a selected child only with the host's move),
// each with the host's transform-children setting off, and the parent's
// shape keys follow too; all of it one undo step after the command's.
TEST_F(WatcherMoveTest, PlainTransformsCarryAnimatedChildrenInAnUndoStepOfTheirOwn) {
  // The script is what the host runs; change is the same transform in closed form, used to work
  // out where each object must stand.
  struct Case {
    const wchar_t* script;
    XG_Xform change;
  };
  const Case cases[] = {{L"_Move 0,0,0 5,0,0", Tr(5, 0, 0)},
                        {L"_Drag 0,0,0 5,0,0", Tr(5, 0, 0)},
                        {L"_Rotate 0,0,0 90", Rz(90)},
                        {L"_Rotate3d 0,0,0 0,0,1 90", Rz(90)}};
  double row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.script).AsNarrow()));
    // Each case gets a row 20 further along y, clear of the boxes left by the cases before. In the
    // third row, for instance, the child starts at (2, 60, 0), and a quarter turn about the origin
    // takes it to (-60, 2, 0).
    row += 20;
    // An unanimated object first, which starts nothing.
    const GUID plain = UnanimatedBoxAt(0, row - 3, 0);
    const GUID parent = BoxAt(0, row, 0);
    const GUID child = BoxAt(2, row, 0);
    const GUID grandchild = BoxAt(4, row, 0);
    const GUID selectedChild = BoxAt(0, row + 2, 0);
    const GUID unrelated = BoxAt(0, row + 6, 0);
    Link(child, parent);
    Link(grandchild, child);
    Link(selectedChild, parent);
    // Gives the parent a stored shape at tick 0, which has to follow the transform along with the
    // object.
    Edit(parent, [&](CMarloSmartObject& handle) {
      handle.SetParameter(Ids::Geometry, 0, Snapshot(*Live(parent)->Geometry()), false);
    });
    SelectOnly({plain, parent, selectedChild});
    // Posed first, so that the refresh after the command changes nothing
    // the command did not.
    PoseAt(0);
    const std::vector<GUID> ids = {parent, child, grandchild, selectedChild, unrelated};
    std::vector<XG_3dPoint> start;
    for (const GUID& id : ids) start.push_back(Centre(id));
    const int records = Doc().UndoRecordCount();

    ReplaceLog log;
    ASSERT_TRUE(Script(c.script));

    for (std::size_t i = 0; i < ids.size(); ++i) {
      const XG_3dPoint expected = ids[i] == unrelated ? start[i] : c.change * start[i];
      EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(ids[i]) - expected)) << i;
    }
    // Only the unselected descendants are counted. The selected objects are replaced by the host's
    // command itself, and for those the log says nothing about the carrying.
    for (const GUID& id : {child, grandchild}) {
      int times = 0;
      for (std::size_t i = 0; i < log.replaced.size(); ++i) {
        if (log.replaced[i] != id) continue;
        ++times;
        EXPECT_FALSE(log.settingOn[i]);
      }
      EXPECT_EQ(1, times);
    }
    EXPECT_TRUE(OrvexApp().AppSettings().GeneralSettings().m_transform_children);
    // The stored shape started at the parent's centre, so the same transform of that point must
    // give its centre now.
    EXPECT_TRUE(
        VectorNear(XG_3dVector(0, 0, 0), KeyedShapeCentre(parent, 0) - c.change * start[0]));

    // One record for the command and one for what was carried after it. Undoing both must put the
    // children and the stored shape back as well.
    EXPECT_EQ(records + 2, Doc().UndoRecordCount());
    EXPECT_EQ(Text(601), Doc().NewestUndoRecordName());
    UndoTo(records);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Centre(ids[i]) - start[i])) << i;
    }
    EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), KeyedShapeCentre(parent, 0) - start[0]));
    Doc().UnselectAll();
  }
}

// A timer procedure takes no context: the nested command's run reports here.
struct NestedRun {
  // Each default is the opposite of what the test expects, so a timer that never fires makes all
  // three checks fail.
  bool pendingBefore = false;
  bool pendingAfter = true;
  bool ran = false;
};
NestedRun g_nested;

void CALLBACK RunNestedCommand(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer is stopped first, so it cannot fire again while the nested command runs. The id
  // comes from the call, as the test does not keep the one SetTimer returned.
  KillTimer(nullptr, id);
  g_nested.pendingBefore = CoreContext().EntityEventWatcher()->IsRotatePending();
  g_nested.ran = OrvexApp().RunScript(L"_MoveTestNested", 0);
  g_nested.pendingAfter = CoreContext().EntityEventWatcher()->IsRotatePending();
}

TEST_F(WatcherMoveTest, RotatePendingEndsWithWhicheverCommandEndsFirst) {
  StandInCommand nested(L"MoveTestNested", CommandId(40));
  const GUID box = BoxAt(0, 0, 0);
  SelectOnly({box});
  // The results are global, so they are set back to their defaults before the timer is started.
  g_nested = NestedRun();
  // The timer is due after 10 ms, the same length as the pause queued for the rotate's first
  // getter. It therefore fires while the rotate is still waiting for its centre.
  SetTimer(nullptr, 0, 10, &RunNestedCommand);
  // The rotate's centre getter waits; the timer runs a command meanwhile.
  orvex::QueueUserPause(10);
  orvex::QueueUserTextAnswer(L"0,0,0");
  orvex::QueueUserTextAnswer(L"90");
  ASSERT_TRUE(Script(L"_Rotate"));
  EXPECT_TRUE(g_nested.ran);
  EXPECT_TRUE(g_nested.pendingBefore);
  // The nested command ends first and takes the pending state with it, although the rotate that
  // set it is still running. Nothing is left over once the rotate ends too.
  EXPECT_FALSE(g_nested.pendingAfter);
  EXPECT_FALSE(Watcher().IsRotatePending());
}

// ---- Scale and rotate

TEST_F(WatcherMoveTest, ScaleAndRotateInAnimateModeHandOverAfterHalfASecond) {
  struct Case {
    const wchar_t* command;
    const wchar_t* product;
  };
  const Case cases[] = {{L"_Scale", L"MarloScale"},     {L"_Scale1D", L"MarloScale"},
                        {L"_Scale2D", L"MarloScale"},   {L"_ScaleNU", L"MarloScale"},
                        {L"_Rotate3d", L"MarloRotate"}, {L"_Rotate", L"MarloRotate"}};
  // Both commands live for the whole test, because the hand-over finds them by name some time
  // after the host's command was started.
  StandInCommand scale(L"MarloScale", CommandId(3));
  StandInCommand rotate(L"MarloRotate", CommandId(4));
  const GUID box = BoxAt(0, 0, 0);
  SelectOnly({box});
  Animate(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.command).AsNarrow()));
    StandInCommand& product = std::wstring(c.product) == L"MarloScale" ? scale : rotate;
    const int runs = product.runs;
    const XG_BoundingBox where = Live(box)->BoundingBox();
    // The command's first point getter waits: 499 ms, then up to a second.
    orvex::QueueUserPause(499);
    // The first pause ends at 499 ms, one short of the hand-over. The half second then passes
    // inside this second pause, so the command is stopped while it still waits for its point.
    orvex::QueueUserPause(1000);
    orvex::QueueUserTextAnswer(L"0,0,0");
    const ULONGLONG start = GetTickCount64();

    ASSERT_TRUE(Script(c.command));
    // Not within the first pause; at 500 ms, after the host's command ended,
    // which did nothing.
    EXPECT_EQ(runs + 1, product.runs);
    // Exactly 500 ms after the start. A depth of 1 shows that the host's command had ended by then
    // and that the product's command did not run inside it.
    EXPECT_EQ(start + 500, product.ranAt);
    EXPECT_EQ(1, product.depth);
    // The point is still queued, so the host's command was stopped before it read any answer; the
    // unchanged box below confirms that it scaled nothing.
    EXPECT_EQ(1u, orvex::QueuedUserAnswerCount());
    EXPECT_EQ(0, Watcher().DeferredCommand().Length());
    EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Live(box)->BoundingBox().Min() - where.Min()));
    EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), Live(box)->BoundingBox().Max() - where.Max()));
    // Once only.
    orvex::Clock::Advance(1000);
    // Another second passes and the queue is read, so a timer or deferred command left behind
    // would run now and raise the count.
    PumpMessages();
    EXPECT_EQ(runs + 1, product.runs);
    orvex::ResetUserInput();
  }

  // A scale that ends within the half second is still handed over.
  const int runs = scale.runs;
  // All answers are in the script, so the scale ends without time passing and nothing has been
  // handed over yet. The hand-over comes once the clock reaches the half second and messages are
  // read.
  ASSERT_TRUE(Script(L"_Scale 0,0,0 2"));
  EXPECT_EQ(runs, scale.runs);
  orvex::Clock::Advance(500);
  PumpMessages();
  EXPECT_EQ(runs + 1, scale.runs);
}

TEST_F(WatcherMoveTest, OutsideAnimateModeOnlyScale1DLeavesTheNextHostTransformToTheAnimation) {
  const GUID box = BoxAt(0, 0, 0);
  SelectOnly({box});
  struct Case {
    const wchar_t* script;
    bool skips;
  };
  // Only the one-directional scale is expected to set the mark that lets the next host transform
  // pass. No command is deferred in any row, since animate mode is off.
  const Case cases[] = {{L"_Scale1D 0,0,0 2 1,0,0", true},
                        {L"_Scale 0,0,0 2", false},
                        {L"_Scale2D 0,0,0 2", false},
                        {L"_ScaleNU 0,0,0 2 1 1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.script).AsNarrow()));
    ASSERT_TRUE(Script(c.script));
    const auto* data = CMarloEntityUserData::Cast(
        Live(box)->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(c.skips, data->SkipNextTransform());
    EXPECT_FALSE(Watcher().IsScalePending());
    EXPECT_EQ(0, Watcher().DeferredCommand().Length());
    // The mark would otherwise stay on the box and make the next row's check wrong. A transform by
    // nothing uses it up and leaves the box in place.
    if (data->SkipNextTransform()) {
      // Spent by the next host transform.
      ASSERT_NE(nullptr, Doc().TransformObject(Live(box), Tr(0, 0, 0)));
    }
  }
}

// English command names compare without regard to case; only the ones
// named start anything.
TEST_F(WatcherMoveTest, CommandNamesAreComparedWithoutRegardToCase) {
  // The three flags say which pending state must be on while a command of this name runs. The last
  // two names differ from real ones by one letter, added or left out, and must start nothing.
  struct Case {
    const wchar_t* name;
    bool move;
    bool scale;
    bool rotate;
  };
  const Case cases[] = {{L"drag", true, false, false},    {L"MOVE", true, false, false},
                        {L"scale1d", false, true, false}, {L"rotate3D", false, false, true},
                        {L"Moves", false, false, false},  {L"Scale1", false, false, false}};
  int n = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.name).AsNarrow()));
    StandInCommand command(c.name, CommandId(++n));
    // Starting from the opposite of the expected values makes a row fail if the body never runs.
    bool move = !c.move;
    bool scale = !c.scale;
    bool rotate = !c.rotate;
    // The states are read from inside the running command, because they end with it and could not
    // be seen after RunCommand returns.
    command.body = [&] {
      move = Watcher().IsMovePending();
      scale = Watcher().IsScalePending();
      rotate = Watcher().IsRotatePending();
    };
    // Runs this very object and not a script by name, since the host has commands of its own with
    // some of these names.
    OrvexApp().RunCommand(command, COrvexCommandContext(&Doc()));
    EXPECT_EQ(c.move, move);
    EXPECT_EQ(c.scale, scale);
    EXPECT_EQ(c.rotate, rotate);
  }
}

}  // namespace
