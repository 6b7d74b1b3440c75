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
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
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
  if ((expected - actual).Length() <= kTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

CQvVukVariant Snapshot(const XG_Geometry& geometry) {
  CMarloArchive archive(XG_ArchiveWrite);
  EXPECT_TRUE(archive.WriteObject(geometry));
  CQvVukVariant value;
  archive.ToVariant(value);
  return value;
}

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
  ReplaceLog() {
    Register();
    Enable(true);
  }
  ~ReplaceLog() override { Enable(false); }
  void OnReplaceObject(COrvexDoc&, COrvexObject& oldObject, COrvexObject&) override {
    replaced.push_back(oldObject.ModelObjectId());
    settingOn.push_back(OrvexApp().AppSettings().GeneralSettings().m_transform_children);
  }
  std::vector<GUID> replaced;
  std::vector<bool> settingOn;
};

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
    DocSettings().SetAnimateMode(false);
    document.reset();
    MotionTest::TearDown();
  }

  IMarloDocumentProperties& DocSettings() { return *document->DocumentProperties(); }
  void Animate(int tick) {
    DocSettings().SetAnimateMode(true);
    DocSettings().SetCurrentTick(tick);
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

// What a moved object is keyed with, by what it was before the move.
TEST_F(MoveEntityTest, KeyedTranslationFollowsExistingKeysAndParentFrame) {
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
    DocSettings().SetAnimateMode(false);
    const GUID id = c.make();
    Animate(20);
    CMarloMoveEntityHandler handler;
    handler.Classify(Doc());
    MoveAndReport(handler, id, c.move);
    EXPECT_TRUE(VectorNear(c.keyAt20, TranslationKey(id, 20)));
    EXPECT_EQ(c.keyCount, TranslationKeyCount(id));
  }
}

TEST_F(MoveEntityTest, MovedLightIsPlacedWhereItStandsNow) {
  const int index = host.AddLight(XG_3dPoint(0, 0, 5));
  const GUID light = Doc().LightTable()[index].ModelObjectId();
  Animate(20);
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  const COrvexObject* before = Live(light);
  ASSERT_NE(nullptr, before);
  const COrvexObject* after = Doc().TransformObject(before, Tr(1, 2, 0));
  ASSERT_NE(nullptr, after);
  {
    Marlo2SDK::CMarloLight entity(COrvexLight::Cast(after));
    handler.OnMoved(entity, Doc(), *before, *after);
  }
  ASSERT_TRUE(IsAnimated(light));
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
  EXPECT_NEAR(0.5, parameter->Param(), kTolerance);
  EXPECT_EQ(100, parameter->Weight());
  EXPECT_EQ(nullptr, keyframe->ConstraintParameter(toPivot));
}

// ---- Drag modes

TEST_F(MoveEntityTest, ClassifySortsDragsBySelectionAndSettings) {
  struct Case {
    const char* name;
    bool animate;
    int animatedSelected;
    int unanimatedSelected;
    bool proxy;
    bool smart;
    int mode;
  };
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
    Doc().UnselectAll();
    DocSettings().SetAnimateMode(false);
    std::vector<GUID> animated;
    std::vector<GUID> unanimated;
    for (int i = 0; i < c.animatedSelected; ++i) animated.push_back(BoxAt(i, 5, 0));
    for (int i = 0; i < c.unanimatedSelected; ++i) unanimated.push_back(UnanimatedBoxAt(i, 0, 0));
    // Not selected: never counted.
    BoxAt(0, 9, 0);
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
  for (const GUID& id : boxes) ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  DocSettings().SetUseProxyForObjectAnimation(true);
  Animate(20);
  const int objectsBefore = Doc().ObjectCount();
  CMarloMoveEntityHandler handler;
  handler.Classify(Doc());
  ASSERT_EQ(CMarloMoveEntityHandler::kProxy, handler.Mode());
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
    if (id != boxes[0] && id != boxes[1] && id != boxes[2]) proxy = object;
  }
  ASSERT_NE(nullptr, proxy);
  EXPECT_NE(nullptr, COrvexPointObject::Cast(proxy));
  EXPECT_EQ(0, std::wstring(proxy->Attributes().Name().Array()).rfind(L"Proxy ", 0));
  const GUID proxyId = proxy->ModelObjectId();
  ASSERT_TRUE(IsAnimated(proxyId));
  // Keyed from the centre of the boxes' union before the drag to the centre
  // after it, where the refresh put it; the boxes stay where they were
  // dragged.
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 0, 0), TranslationKey(proxyId, 0)));
  EXPECT_TRUE(VectorNear(XG_3dVector(0, 3, 0), TranslationKey(proxyId, 20)));
  EXPECT_TRUE(VectorNear(XG_3dVector(2, 4, 0),
                         Live(proxyId)->BoundingBox().Center() - XG_3dPoint(0, 0, 0)));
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
  EXPECT_EQ(1, handler.SmartDragList().Count());
  handler.KeyRemaining();

  for (const GUID& id : {moved, notMoved, plain}) {
    EXPECT_TRUE(VectorNear(XG_3dVector(1, 0, 0), TranslationKey(id, 20)));
  }
}

// ---- Outside animate mode

TEST_F(MoveEntityTest, PlainMoveCarriesUnselectedAnimatedDescendantsOnce) {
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
    handle.SetParameter(Ids::Geometry, 0, Snapshot(*Live(parent)->Geometry()), false);
  }
  std::unique_ptr<XG_Object> expectedShape(Live(parent)->Geometry()->Duplicate());
  ASSERT_TRUE(XG_Geometry::Cast(expectedShape.get())->Transform(Tr(5, 0, 0)));
  for (const GUID& id : {plain, parent, selectedChild}) {
    ASSERT_TRUE(const_cast<COrvexObject*>(Live(id))->Select());
  }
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
  EXPECT_EQ(parent, record.FirstObjectId());
  ASSERT_EQ(2, record.ObjectIds().Count());

  ReplaceLog log;
  record.Apply(Doc());

  // Children first, each once, with the host's setting off around each.
  EXPECT_EQ((std::vector<GUID>{grandchild, child}), log.replaced);
  EXPECT_EQ((std::vector<bool>{false, false}), log.settingOn);
  EXPECT_TRUE(OrvexApp().AppSettings().GeneralSettings().m_transform_children);
  const XG_3dVector moved[] = {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {0, 0, 0}};
  const GUID ids[] = {child, grandchild, selectedChild, unrelated};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(VectorNear(moved[i], Live(ids[i])->BoundingBox().Center() - start[i])) << i;
  }
  CMarloSmartObject handle(parent);
  CQvVukVariant stored;
  ASSERT_TRUE(handle.Parameter(Ids::Geometry, 0, stored));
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
  log.replaced.clear();
  record.Apply(Doc());
  EXPECT_TRUE(log.replaced.empty());
}

// ---- The watcher's transform steps, on a started, awake core

// A host command standing in for the host's own transform commands and the
// product's: its body is the test's, and it counts its runs.
class StandInCommand : public COrvexCommand {
 public:
  StandInCommand(const wchar_t* name, const GUID& id) : m_name(name), m_id(id) {}
  GUID CommandUUID() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result RunCommand(const COrvexCommandContext&) override {
    ++runs;
    if (body) body();
    return success;
  }
  std::function<void()> body;
  int runs = 0;

 private:
  const wchar_t* m_name;
  GUID m_id;
};

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

GUID CommandId(int n) {
  return GUID{0x4D0C7E10,
              0x2B6A,
              0x4F31,
              {0x8C, 0x55, 0x19, 0xA4, 0x60, 0x3E, 0x7B, static_cast<unsigned char>(n)}};
}

class WatcherMoveTest : public MoveEntityTest {
 protected:
  void SetUp() override {
    PreviewState().count = 0;
    DeleteCoreContext();
    ASSERT_TRUE(CoreInitialise(plugIn));
    CoreContext().SetSleeping(false);
    MoveEntityTest::SetUp();
  }
  void TearDown() override {
    MoveEntityTest::TearDown();
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
  }

  static CMarloEntityEventWatcher& Watcher() { return *CoreContext().EntityEventWatcher(); }

  void Run(StandInCommand& command, std::function<void()> body) {
    command.body = std::move(body);
    OrvexApp().RunCommand(command, COrvexCommandContext(&Doc()));
  }
  // The command moves each object by the transform, as the host's own does.
  void Run(StandInCommand& command, const std::vector<GUID>& ids, const XG_Xform& xform) {
    Run(command, [&] {
      for (const GUID& id : ids) ASSERT_NE(nullptr, Doc().TransformObject(Live(id), xform));
    });
  }

  marlo_testing::CoreHostPlugIn plugIn;
};

TEST_F(WatcherMoveTest, MoveInAnimateModeIsKeyedOnceAndOutsideNotAtAll) {
  StandInCommand move(L"Move", CommandId(1));
  const GUID box = UnanimatedBoxAt(0, 0, 0);
  const int index = host.AddLight(XG_3dPoint(0, 0, 5));
  const GUID light = Doc().LightTable()[index].ModelObjectId();

  Run(move, {box, light}, Tr(1, 0, 0));
  EXPECT_FALSE(IsAnimated(box));
  EXPECT_FALSE(IsAnimated(light));

  Animate(20);
  Run(move, {box, light}, Tr(1, 2, 0));
  EXPECT_FALSE(Watcher().IsMovePending());
  EXPECT_EQ(CMarloMoveEntityHandler::kNoMode, Watcher().MoveHandler().Mode());
  EXPECT_TRUE(VectorNear(XG_3dVector(1, 2, 0), TranslationKey(box, 20)));
  EXPECT_TRUE(XformsNear(Tr(1, 0, 0), ObjectXform(box)));
  // The light table's report keys the light; the replacement that comes
  // before it must not key it a second time.
  EXPECT_TRUE(VectorNear(XG_3dVector(1, 2, 0), TranslationKey(light, 20)));
  EXPECT_TRUE(XformsNear(Tr(2, 2, 5), ObjectXform(light)));
  EXPECT_TRUE(XformsNear(Tr(1, 2, 0), AnimationXform(light)));

  // A command of another name is no move.
  StandInCommand other(L"Nudge", CommandId(2));
  Run(other, {box}, Tr(1, 0, 0));
  EXPECT_TRUE(VectorNear(XG_3dVector(1, 2, 0), TranslationKey(box, 20)));
}

TEST_F(WatcherMoveTest, ScaleAndRotateInAnimateModeHandOverAfterHalfASecond) {
  struct Case {
    const wchar_t* host;
    const wchar_t* product;
  };
  const Case cases[] = {{L"Scale", L"MarloScale"},     {L"scale2d", L"MarloScale"},
                        {L"Scale1D", L"MarloScale"},   {L"ScaleNU", L"MarloScale"},
                        {L"Rotate3d", L"MarloRotate"}, {L"ROTATE", L"MarloRotate"}};
  orvex::VirtualClockScope clock;
  StandInCommand scale(L"MarloScale", CommandId(3));
  StandInCommand rotate(L"MarloRotate", CommandId(4));
  Animate(5);
  int n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.host).AsNarrow()));
    StandInCommand command(c.host, CommandId(++n));
    StandInCommand& product = std::wstring(c.product) == L"MarloScale" ? scale : rotate;
    const int runsBefore = product.runs;
    bool waited = false;
    Run(command, [&] {
      // The host's getter waits for its answer, pumping messages.
      orvex::Clock::Advance(499);
      PumpMessages();
      EXPECT_EQ(runsBefore, product.runs);
      EXPECT_STREQ(c.product, Watcher().DeferredCommand().AsWide());
      orvex::Clock::Advance(1);
      PumpMessages();
      waited = true;
    });
    EXPECT_TRUE(waited);
    EXPECT_EQ(runsBefore + 1, product.runs);
    EXPECT_EQ(0, Watcher().DeferredCommand().Length());
    // Once only.
    orvex::Clock::Advance(1000);
    PumpMessages();
    EXPECT_EQ(runsBefore + 1, product.runs);
  }
}

TEST_F(WatcherMoveTest, OutsideAnimateModeOnlyScale1DProtectsAnimation) {
  const GUID box = BoxAt(0, 0, 0);
  struct Case {
    const wchar_t* command;
    bool skips;
  };
  const Case cases[] = {{L"Scale1D", true}, {L"Scale", false}, {L"Scale2D", false}};
  orvex::VirtualClockScope clock;
  int n = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CZVKString(c.command).AsNarrow()));
    StandInCommand command(c.command, CommandId(++n));
    Run(command, {box}, Sc(2, 1, 1));
    const auto* data = CMarloEntityUserData::Cast(
        Live(box)->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(c.skips, data->SkipNextTransform());
    EXPECT_FALSE(Watcher().IsScalePending());
    EXPECT_EQ(0, Watcher().DeferredCommand().Length());
    if (data->SkipNextTransform()) {
      // Spent by the next host transform.
      ASSERT_NE(nullptr, Doc().TransformObject(Live(box), Tr(0, 0, 0)));
    }
  }
}

TEST_F(WatcherMoveTest, PlainMoveAndRotateCarryAnimatedChildren) {
  StandInCommand move(L"Drag", CommandId(31));
  StandInCommand rotate(L"Rotate", CommandId(32));
  StandInCommand inner(L"Nudge", CommandId(33));
  const GUID parent = BoxAt(0, 0, 0);
  const GUID child = BoxAt(3, 0, 0);
  Link(child, parent);
  ASSERT_TRUE(const_cast<COrvexObject*>(Live(parent))->Select());

  Run(move, {parent}, Tr(0, 4, 0));
  EXPECT_TRUE(
      VectorNear(XG_3dVector(3, 4, 0), Live(child)->BoundingBox().Center() - XG_3dPoint(0, 0, 0)));
  EXPECT_FALSE(Watcher().PlainTransformRecord().IsEmpty());

  // Rotation pending ends with whatever command ends first: an inner one.
  Run(rotate, [&] {
    ASSERT_NE(nullptr, Doc().TransformObject(Live(parent), Rz(90)));
    EXPECT_TRUE(Watcher().IsRotatePending());
    Run(inner, [] {});
    EXPECT_FALSE(Watcher().IsRotatePending());
  });
  EXPECT_TRUE(
      VectorNear(XG_3dVector(-4, 3, 0), Live(child)->BoundingBox().Center() - XG_3dPoint(0, 0, 0)));
}

}  // namespace
