// The view event watcher on a started, awake core, driven through the host:
// cameras moved with SetVP, keys held with the key state, time let pass on
// the virtual clock and the thread's messages pumped so that its timers fire,
// and the user-input source answering its questions and its save dialog.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_kmfView.h>
#include <win32/Clock.h>
#include <win32/Input.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "CMarloView.h"
#include "CorePlugInsForTests.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "IMarloViewConstraint.h"
#include "OwnRegistry.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloPreviewState.h"
#include "shell/CMarloViewEventWatcher.h"

namespace {

using Marlo2SDK::CMarloView;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Shared by all the commands made here, even when one runs inside another. The tests hand the
// command object itself to the host and tell commands apart by name.
constexpr GUID kCommandId = {0x3D5A0C11, 0x2B7E, 0x4C19, {0x8F, 0x21, 0x6A, 0x0B, 0x9C, 1, 2, 3}};

// A host command with a body of the test's; its local name differs from the
// English one, so that texts show which one they took.
class BodyCommand : public COrvexCommand {
 public:
  // The name StripData, for example, gets the local name LocalStripData, so an expected text shows
  // which of the two a message used.
  BodyCommand(const wchar_t* english, std::function<result()> body)
      : m_english(english), m_local(std::wstring(L"Local") + english), m_body(std::move(body)) {}
  GUID CommandGuid() override { return kCommandId; }
  const wchar_t* EnglishCommandName() override { return m_english.c_str(); }
  const wchar_t* LocalCommandName() override { return m_local.c_str(); }
  // The body runs while the host counts the command as running, so what it does to views is done
  // under that command's name.
  result Run(const COrvexCommandContext&) override { return m_body(); }

 private:
  // The name functions return pointers into these strings, which are valid only while the command
  // object lives.
  std::wstring m_english;
  std::wstring m_local;
  std::function<result()> m_body;
};

class SelectionSink : public Marlo2SDK::CMarloEventSink {
 public:
  SelectionSink() { RegisterSink(true); }
  void OnEntitySelectionChanged(const Marlo2SDK::CMarloEntity::eEntityType& type) override {
    // Stored as plain numbers so that the tests can compare the whole list, and with it the number
    // of notifications, in one step.
    kinds.push_back(type);
  }
  std::vector<int> kinds;
};

// Keyed positions are stored as vectors; turned into points, they compare directly with the host's
// camera positions.
XG_3dPoint PointOf(const CQvVukVariant& value) {
  const XG_3dVector v = value.AsVector3d();
  return XG_3dPoint(v.x, v.y, v.z);
}

// Null when the view's main viewport carries no animation data. The pointer belongs to the
// viewport, so it must be detached before it may be deleted.
CMarloEntityUserData* EntityDataOn(const COrvexView& view) {
  return CMarloEntityUserData::Cast(
      view.MainViewport().VP().GetUserData(CMarloEntityUserData::kUserDataId));
}

class ViewWatcherTest : public ::testing::Test {
 protected:
  // The members, host and plug-in among them, are complete before this body runs. It clears the
  // input, key and preview state that is global, drops a context left by an earlier test, and only
  // then starts the core.
  ViewWatcherTest() {
    orvex::ResetUserInput();
    orvex::ReleaseAllKeys();
    PreviewState().count = 0;
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
    // The watcher and its conduit are off while the core sleeps, so without this no camera move
    // would be noticed.
    CoreContext().SetSleeping(false);
    host.ClearPrinted();
  }
  ~ViewWatcherTest() override {
    // A reader set by a test captures that test's locals by reference, and they are gone by now;
    // it is removed before the shutdown could ask anything.
    orvex::SetUserInputReader({});
    // The core is shut down while its context still exists, and the host and plug-in members
    // outlive both steps.
    CoreShutdown();
    DeleteCoreContext();
    orvex::ResetUserInput();
    orvex::ReleaseAllKeys();
    PreviewState().count = 0;
  }

  // Dereferences without a check. After the host's close the watcher is null, so a test of that
  // has to ask the core context instead.
  CMarloViewEventWatcher& Watcher() { return *CoreContext().ViewEventWatcher(); }
  // The view that is active at the moment of the call, so its result changes when a test activates
  // another.
  COrvexView* View() { return OrvexApp().ActiveView(); }

  // Lets time pass on the clock, serving the timers that fall due.
  static void Pass(ULONGLONG milliseconds) {
    // The steps are short so that a timer can fire, and another be started and fire, within one
    // call. Time goes by in whole steps of 50: 100 makes two, 120 would make three.
    for (ULONGLONG done = 0; done < milliseconds; done += 50) {
      orvex::Clock::Advance(50);
      orvex::PumpPendingMessages();
    }
  }

  static void SetMode(bool animate, int tick) {
    // The document handle ends with this function, so mode and tick are in place when the caller
    // moves a camera.
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(animate);
    document.DocumentProperties()->SetCurrentTick(tick);
  }

  // The view gets animation data (and, with lens keys, keyframes).
  static void Animate(COrvexView* view, std::initializer_list<int> lensKeyTicks = {}) {
    CMarloView handle(view);
    ASSERT_TRUE(handle.Animate());
    for (int tick : lensKeyTicks) {
      // The lens value tells the tick: key 0 holds 40, key 5 holds 45 and key 10 holds 50, a value
      // the export test looks for.
      handle.SetParameter(Ids::LensLength, tick, CQvVukVariant(40.0 + tick), false);
    }
  }

  // The camera moves to the location, looking at the origin.
  static void MoveCamera(COrvexView* view, const XG_3dPoint& location) {
    XG_Viewport vp = view->MainViewport().VP();
    vp.SetCameraLocation(location);
    // The direction is not shortened to unit length: from (50, -60, 70) it is (-50, 60, -70). A
    // location at the origin would give a zero direction, so no test moves there.
    vp.SetCameraDirection(XG_3dPoint(0, 0, 0) - location);
    // Going through SetVP makes the move a camera change that the host announces, as a user's
    // navigation would be.
    ASSERT_TRUE(view->MainViewport().SetVP(vp));
  }

  static bool Keyed(COrvexView* view, const GUID& id, int tick, CQvVukVariant* value = nullptr) {
    CMarloView handle(view);
    CQvVukVariant found;
    const bool keyed = handle.Parameter(id, tick, found);
    // The value is overwritten even when there is no key, so callers check the returned answer
    // first.
    if (value != nullptr) *value = found;
    return keyed;
  }

  // With the null id, keyframes are counted over all properties, so several values keyed at one
  // tick make one.
  static int KeyframeCount(COrvexView* view, const GUID& id = GUID()) {
    CMarloView handle(view);
    return handle.Keyframes()->KeyframeCount(id);
  }

  // Texts in the order asked since the last reset of the input. Unanswered questions and save
  // dialogs are included.
  static std::vector<std::wstring> Questions() {
    std::vector<std::wstring> texts;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      texts.push_back(record.question.text);
    }
    return texts;
  }

  // Members are built in this order and destroyed in the reverse. The virtual clock is thus in
  // force before the host exists and stays until the core and host are gone.
  orvex::VirtualClockScope clock{1000};
  OwnRegistry registry{"view-watcher-registry"};
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
};

// ---- The camera timer

TEST_F(ViewWatcherTest, AMoveWithAButtonOrArrowKeyHeldIsKeyedOnceAfterTheRelease) {
  Animate(View());
  const int keys[] = {4, 1, 2, 37, 39, 38, 40};
  int tick = 10;
  for (int key : keys) {
    SCOPED_TRACE(key);
    SetMode(true, tick);
    const int before = KeyframeCount(View());
    orvex::SetAsyncKeyDown(key, true);
    // This first position differs from the final one, so keying too early or keying the wrong move
    // would show in the location read below.
    MoveCamera(View(), XG_3dPoint(50, -60, 70));
    const UINT_PTR timer = CMarloViewEventWatcher::CameraTimer();
    ASSERT_NE(0u, timer);
    Pass(300);
    // A second move while the key is still down: it has to join the pending recording, not start
    // another.
    MoveCamera(View(), XG_3dPoint(tick, -80, 40));
    // One timer for the whole move.
    EXPECT_EQ(timer, CMarloViewEventWatcher::CameraTimer());
    Pass(300);
    // After 600 ms nothing is keyed, because the key is still held; waiting alone does not end a
    // move.
    EXPECT_FALSE(Keyed(View(), Ids::CameraLocation, tick));

    orvex::SetAsyncKeyDown(key, false);
    Pass(100);
    // The timer has stopped itself; left running, it would keep checking a move that is done.
    EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer());
    CQvVukVariant location;
    ASSERT_TRUE(Keyed(View(), Ids::CameraLocation, tick, &location));
    // The tick is part of the position, so each round expects its own last location, never one
    // from the round before.
    EXPECT_EQ(XG_3dPoint(tick, -80, 40), PointOf(location));
    // One keyframe more, and tick 0 the first time.
    EXPECT_EQ(before + (tick == 10 ? 2 : 1), KeyframeCount(View()));
    tick += 10;
  }
}

TEST_F(ViewWatcherTest, TheRecordedKeyHoldsTheWholeCamera) {
  Animate(View());
  // At tick 0 the recording has no earlier camera to add, so the keys read below come from this
  // move alone.
  SetMode(true, 0);
  XG_Viewport vp = View()->MainViewport().VP();
  vp.SetCameraLocation(XG_3dPoint(0, -50, 0));
  vp.SetCameraDirection(XG_3dVector(0, 1, 0));
  vp.SetCameraUp(XG_3dVector(1, 0, 1));
  // The target is 60 units from the camera. One made up from location and direction would be (0,
  // -49, 0), so the check below proves that the viewport's own target is keyed.
  vp.SetTargetPoint(XG_3dPoint(0, 10, 0));
  ASSERT_TRUE(vp.SetCamera35mmLensLength(28.0));
  ASSERT_TRUE(View()->MainViewport().SetVP(vp));
  Pass(100);

  CQvVukVariant value;
  ASSERT_TRUE(Keyed(View(), Ids::CameraDirection, 0, &value));
  EXPECT_EQ(XG_3dVector(0, 1, 0), value.AsVector3d());
  ASSERT_TRUE(Keyed(View(), Ids::Target, 0, &value));
  EXPECT_EQ(XG_3dPoint(0, 10, 0), PointOf(value));
  ASSERT_TRUE(Keyed(View(), Ids::CameraLocation, 0, &value));
  EXPECT_EQ(XG_3dPoint(0, -50, 0), PointOf(value));
  ASSERT_TRUE(Keyed(View(), Ids::LensLength, 0, &value));
  EXPECT_NEAR(28.0, value.AsDouble(), 1e-9);
  ASSERT_TRUE(Keyed(View(), Ids::CameraAngle, 0, &value));
  // Up tilted 45 degrees to the right of straight up about the direction.
  EXPECT_NEAR(45.0, value.AsDouble(), 1e-9);
}

TEST_F(ViewWatcherTest, ARecordedMovePlaysBack) {
  Animate(View());
  SetMode(true, 10);
  XG_Viewport moved = View()->MainViewport().VP();
  moved.SetCameraLocation(XG_3dPoint(30, -40, 20));
  moved.SetCameraDirection(XG_3dVector(-30, 40, -20));
  // This up vector is not perpendicular to the direction, which makes the recorded angle a real
  // test of the roll.
  moved.SetCameraUp(XG_3dVector(0.3, 0, 1));
  moved.SetTargetPoint(XG_3dPoint(0, 0, 0));
  ASSERT_TRUE(moved.SetCamera35mmLensLength(35.0));
  ASSERT_TRUE(View()->MainViewport().SetVP(moved));
  Pass(100);

  struct Case {
    int tick;
    XG_3dPoint location;
    double lens;
  };
  // Tick 0 holds the camera the view had before the move, which the recording added; tick 10 holds
  // the move itself.
  for (const Case& c :
       {Case{0, XG_3dPoint(100, -100, 100), 50.0}, Case{10, XG_3dPoint(30, -40, 20), 35.0}}) {
    SetMode(true, c.tick);
    // The refresh poses the view from its keys, so the viewport read next shows what was recorded.
    Marlo2SDK::CMarloDocument().RefreshScene();
    const XG_Viewport& vp = View()->MainViewport().VP();
    EXPECT_LT((vp.CameraLocation() - c.location).Length(), 1e-6) << c.tick;
    double lens = 0;
    ASSERT_TRUE(vp.GetCamera35mmLensLength(lens));
    EXPECT_NEAR(c.lens, lens, 1e-6) << c.tick;
    if (c.tick == 10) {
      // Compared with the perpendicular up axis of the recorded viewport, since the up vector it
      // was given leans towards the direction.
      EXPECT_LT((vp.CameraUp().UnitVector() - moved.CameraY()).Length(), 1e-6);
    }
  }
  // Playing it back keyed nothing.
  Pass(300);
  // The two are ticks 0 and 10. A pose taken for a user's move would have been keyed again during
  // the wait.
  EXPECT_EQ(2, KeyframeCount(View()));
}

TEST_F(ViewWatcherTest, TheFirstMoveAtALaterTickAlsoKeysTheCameraBeforeItAtZero) {
  // The camera a new view starts with. Finding it at tick 0 shows that the state before the move
  // was keyed.
  const XG_3dPoint oldLocation(100, -100, 100);
  struct Case {
    const char* name;
    std::function<void(CMarloView&)> keys;
    bool locationAtZeroIsOld;
  };
  // The old location is added at 0 only when that cannot spoil existing keys: not over a key
  // already at 0, and not before a track that has two keys.
  const Case cases[] = {
      {"unkeyed", [](CMarloView&) {}, true},
      {"tick 0 holds a location",
       [](CMarloView& h) {
         h.SetParameter(Ids::CameraLocation, 0, CQvVukVariant(XG_3dVector(1, 2, 3)), false);
       },
       false},
      {"location keyed twice",
       [](CMarloView& h) {
         h.SetParameter(Ids::CameraLocation, 5, CQvVukVariant(XG_3dVector(1, 2, 3)), false);
         h.SetParameter(Ids::CameraLocation, 8, CQvVukVariant(XG_3dVector(3, 2, 1)), false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new view for each case, so that keys and remembered cameras of one do not reach the next.
    COrvexView* view = host.Doc().NewView();
    ASSERT_TRUE(OrvexApp().SetActiveView(view));
    {
      CMarloView handle(view);
      ASSERT_TRUE(handle.Animate());
      c.keys(handle);
    }
    SetMode(true, 30);
    // Lets pending work from making and activating the view run out, so that the following move is
    // the first one recorded.
    Pass(100);
    MoveCamera(view, XG_3dPoint(20, -30, 40));
    Pass(100);

    CQvVukVariant value;
    ASSERT_TRUE(Keyed(view, Ids::CameraLocation, 30, &value));
    EXPECT_EQ(XG_3dPoint(20, -30, 40), PointOf(value));
    if (c.locationAtZeroIsOld) {
      ASSERT_TRUE(Keyed(view, Ids::CameraLocation, 0, &value));
      EXPECT_EQ(oldLocation, PointOf(value));
    } else {
      // Passes when tick 0 has no location and also when it has the one keyed before the move;
      // what must not be there is the old camera.
      EXPECT_FALSE(Keyed(view, Ids::CameraLocation, 0, &value) && PointOf(value) == oldLocation);
    }
    // The other camera values had no keys: the old camera is at 0.
    ASSERT_TRUE(Keyed(view, Ids::CameraDirection, 0, &value));
    // The origin minus (100, -100, 100): the direction is keyed at full length, not as a unit
    // vector.
    EXPECT_EQ(XG_3dVector(-100, 100, -100), value.AsVector3d());
    ASSERT_TRUE(Keyed(view, Ids::Target, 0, &value));
    EXPECT_EQ(XG_3dPoint(0, 0, 0), PointOf(value));
    ASSERT_TRUE(Keyed(view, Ids::LensLength, 0, &value));
    EXPECT_NEAR(50.0, value.AsDouble(), 1e-9);
    EXPECT_TRUE(Keyed(view, Ids::CameraAngle, 0));

    // The second move keys only its own tick.
    SetMode(true, 40);
    MoveCamera(view, XG_3dPoint(25, -35, 45));
    Pass(100);
    EXPECT_TRUE(Keyed(view, Ids::CameraLocation, 40));
    // A second move that keyed tick 0 again would have put the camera of the first move here.
    ASSERT_TRUE(Keyed(view, Ids::CameraDirection, 0, &value));
    EXPECT_EQ(XG_3dVector(-100, 100, -100), value.AsVector3d());
  }
}

TEST_F(ViewWatcherTest, SameCameraComparesProjectionLensLocationAndAxes) {
  const XG_Viewport base = COrvexViewport::DefaultViewport();
  XG_Viewport parallel = base;
  ASSERT_TRUE(parallel.SetProjection(XG_ParallelProjection));
  // Captured by value in the case that uses it: moving a parallel camera along this axis leaves
  // the picture as it was.
  const XG_3dVector axis = parallel.CameraDirection();
  struct Case {
    const char* name;
    XG_Viewport from;
    std::function<void(XG_Viewport&)> change;
    bool same;
  };
  // The two projections have different tolerances. A perspective location may differ by 5e-11 but
  // not by 1e-9; a parallel one passes at 5e-7 and fails at a shift of 0.01 to the side.
  const Case cases[] = {
      {"unchanged", base, [](XG_Viewport&) {}, true},
      {"perspective within 1e-10", base,
       [](XG_Viewport& v) { v.SetCameraLocation(XG_3dPoint(100 + 5e-11, -100, 100)); }, true},
      {"perspective moved 1e-9", base,
       [](XG_Viewport& v) { v.SetCameraLocation(XG_3dPoint(100 + 1e-9, -100, 100)); }, false},
      {"lens", base, [](XG_Viewport& v) { v.SetCamera35mmLensLength(50.001); }, false},
      {"projection", base, [](XG_Viewport& v) { v.SetProjection(XG_ParallelProjection); }, false},
      {"up", base, [](XG_Viewport& v) { v.SetCameraUp(XG_3dVector(0, 1, 1)); }, false},
      {"direction", base, [](XG_Viewport& v) { v.SetCameraDirection(XG_3dVector(-100, 100, -99)); },
       false},
      {"parallel along its axis", parallel,
       [axis](XG_Viewport& v) { v.SetCameraLocation(v.CameraLocation() + 3.0 * axis); }, true},
      {"parallel within 1e-6", parallel,
       [](XG_Viewport& v) { v.SetCameraLocation(XG_3dPoint(100 + 5e-7, -100, 100)); }, true},
      {"parallel sideways", parallel,
       [](XG_Viewport& v) { v.SetCameraLocation(v.CameraLocation() + 0.01 * v.CameraX()); }, false},
      {"parallel lens ignored", parallel,
       [](XG_Viewport& v) {
         double l, r, b, t, n, f;
         v.GetFrustum(l, r, b, t, n, f);
         // Doubles the far distance and leaves the four sides and the near distance as they were.
         v.SetFrustum(l, r, b, t, n, f * 2);
       },
       true},
  };
  for (const Case& c : cases) {
    // The change is made to a copy, so the starting viewport stays as the value to compare with.
    XG_Viewport changed = c.from;
    c.change(changed);
    EXPECT_EQ(c.same, CMarloViewEventWatcher::SameCamera(c.from, changed)) << c.name;
  }
}

TEST_F(ViewWatcherTest, AParallelPanAlongTheViewingAxisRecordsNothing) {
  Animate(View());
  SetMode(true, 0);
  {
    // The projection is part of the camera comparison, so without the switch this preparation
    // would itself be recorded.
    CMarloViewEventWatcherTempOffSwitch off;
    XG_Viewport vp = View()->MainViewport().VP();
    ASSERT_TRUE(vp.SetProjection(XG_ParallelProjection));
    ASSERT_TRUE(View()->MainViewport().SetVP(vp));
  }
  XG_Viewport vp = View()->MainViewport().VP();
  // Moves half of the direction vector straight ahead, a change that a perspective view would
  // record.
  vp.SetCameraLocation(vp.CameraLocation() + 0.5 * vp.CameraDirection());
  ASSERT_TRUE(View()->MainViewport().SetVP(vp));
  Pass(100);
  EXPECT_EQ(0, KeyframeCount(View()));

  // The same viewport now goes sideways, which alters the picture; it shows that parallel views
  // are recorded at all.
  vp.SetCameraLocation(vp.CameraLocation() + vp.CameraX());
  ASSERT_TRUE(View()->MainViewport().SetVP(vp));
  Pass(100);
  EXPECT_EQ(1, KeyframeCount(View()));
}

TEST_F(ViewWatcherTest, OutsideAnimateModeAMovedAnimatedViewAsks) {
  SetMode(false, 0);
  COrvexView* plain = View();
  COrvexView* animated = host.Doc().NewView();
  // The camera keyed at tick 0, to which a declined question has to bring the view back.
  const XG_3dPoint keyedCamera(0, -50, 10);
  {
    CMarloView handle(animated);
    ASSERT_TRUE(handle.Animate());
    handle.SetParameter(Ids::CameraLocation, 0, CQvVukVariant(XG_3dVector(0, -50, 10)), false);
    handle.SetParameter(Ids::Target, 0, CQvVukVariant(XG_3dVector(0, 0, 10)), false);
  }
  // An animated view without keyframes, and a view without animation, ask
  // nothing.
  COrvexView* empty = host.Doc().NewView();
  Animate(empty);
  // Lets the effects of making these views pass before the moves that count.
  Pass(100);
  MoveCamera(plain, XG_3dPoint(1, 2, 3));
  MoveCamera(empty, XG_3dPoint(1, 2, 3));
  Pass(100);
  EXPECT_TRUE(Questions().empty());

  // Yes switches the animation off and leaves the camera where it went; No
  // (also unanswered) has the scene refresh put the keyed camera back.
  struct Case {
    const wchar_t* answer;
    bool enabledAfter;
  };
  // Grows with each case, so every move goes to a new place: 7, 8, then 9.
  double x = 7;
  for (const Case& c : {Case{L"Yes", false}, Case{L"No", true}, Case{nullptr, true}}) {
    {
      CMarloView handle(animated);
      // The Yes of an earlier case switched the animation off, and a view that is off would not
      // ask again.
      handle.Properties()->SetEnabled(true);
    }
    orvex::ResetUserInput();
    // With nothing queued the question stays unanswered, which must act like No.
    if (c.answer != nullptr) orvex::QueueUserTextAnswer(c.answer);
    MoveCamera(animated, XG_3dPoint(x++, 9, 10));
    Pass(100);
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    // The expected text comes from the same string table the program uses, so rewording it there
    // does not break the test.
    EXPECT_EQ(LocalizedStrings().LookupString(1202).AsWide(), log[0].question.text);
    EXPECT_EQ(L"Marlo", log[0].question.caption);
    // The second button, No, is the default, so a hasty Enter does not switch the animation off.
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              log[0].question.style);
    CMarloView handle(animated);
    EXPECT_EQ(c.enabledAfter, handle.Properties()->Enabled());
    // x has already moved on, so x - 1 is the place this case went to. After Yes the first case
    // stays at (7, 9, 10); after No the camera is back at (0, -50, 10).
    EXPECT_EQ(c.enabledAfter ? keyedCamera : XG_3dPoint(x - 1, 9, 10),
              animated->MainViewport().VP().CameraLocation());
    // Nothing is keyed outside animate mode.
    EXPECT_EQ(1, handle.Keyframes()->KeyframeCount(GUID()));
  }
  // Putting the camera back was no user edit.
  orvex::ResetUserInput();
  // Had the watcher taken its own restoring of the camera for a move, a new question would come up
  // during this wait.
  Pass(300);
  EXPECT_TRUE(Questions().empty());
}

TEST_F(ViewWatcherTest, ATimerExpiringWhileAQuestionIsOpenDoesNothing) {
  Animate(View());
  SetMode(true, 0);
  // Starts the camera timer before the question opens, so there is one to fall due meanwhile.
  MoveCamera(View(), XG_3dPoint(5, 6, 7));
  const UINT_PTR timer = CMarloViewEventWatcher::CameraTimer();
  ASSERT_NE(0u, timer);
  bool openWhileAsked = false;
  // The reader runs inside AskQuestion in place of the user. Letting time pass here serves timers
  // while the question is open.
  orvex::SetUserInputReader([&](const orvex::UserQuestion&, std::wstring& answer) {
    openWhileAsked = Watcher().IsQuestionOpen();
    Pass(500);
    answer = L"Yes";
    return true;
  });
  EXPECT_TRUE(Watcher().AskQuestion(CZVKString(L"Go on?")));
  EXPECT_TRUE(openWhileAsked);
  EXPECT_FALSE(Watcher().IsQuestionOpen());
  // The timer was neither used up nor replaced during those 500 ms, so the recording is delayed
  // and not lost.
  EXPECT_EQ(timer, CMarloViewEventWatcher::CameraTimer());
  EXPECT_EQ(0, KeyframeCount(View()));

  Pass(100);
  EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer());
  // The first expiry after the answer does the work that was held back.
  EXPECT_EQ(1, KeyframeCount(View()));
}

TEST_F(ViewWatcherTest, MovesInPreviewUnderTheSwitchOrUnderOtherCommandsAreNotRecorded) {
  Animate(View());
  SetMode(true, 0);
  struct Case {
    const char* name;
    std::function<void()> move;
  };
  const Case cases[] = {
      {"preview",
       [&] {
         PreviewState().count = 1;
         MoveCamera(View(), XG_3dPoint(1, 2, 3));
         // Time passes before the preview count goes back to 0, so a timer started by the move
         // would fire during the preview.
         Pass(100);
         PreviewState().count = 0;
       }},
      {"temp-off switch",
       [&] {
         // Lives to the end of this case and so covers the wait as well as the move.
         CMarloViewEventWatcherTempOffSwitch off;
         MoveCamera(View(), XG_3dPoint(2, 3, 4));
         Pass(100);
       }},
      {"another command",
       [&] {
         BodyCommand command(L"Orbit", [&] {
           MoveCamera(View(), XG_3dPoint(3, 4, 5));
           // Time goes by inside the command too, which shows that nothing is recorded while it
           // still runs.
           OrvexApp().Wait(200);
           return COrvexCommand::success;
         });
         OrvexApp().RunCommand(command, COrvexCommandContext(&host.Doc()));
         Pass(100);
       }},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(0, KeyframeCount(View())) << c.name;
    EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer()) << c.name;
  }
  // The copies took those cameras in: the next real move keys only itself.
  MoveCamera(View(), XG_3dPoint(9, 9, 9));
  Pass(100);
  // At tick 0 a real move makes exactly one keyframe.
  EXPECT_EQ(1, KeyframeCount(View()));
}

TEST_F(ViewWatcherTest, CamerasTheSceneRefreshPosesAreNotKeyed) {
  {
    CMarloView handle(View());
    ASSERT_TRUE(handle.Animate());
    handle.SetParameter(Ids::CameraLocation, 0, CQvVukVariant(XG_3dVector(0, -50, 10)), false);
    handle.SetParameter(Ids::CameraLocation, 20, CQvVukVariant(XG_3dVector(0, -70, 10)), false);
  }
  // Halfway between the two keys, so the refresh has to move the camera to a place that is at
  // neither of them.
  SetMode(true, 10);
  {
    Marlo2SDK::CMarloDocument document;
    document.RefreshScene();
  }
  EXPECT_NE(XG_3dPoint(100, -100, 100), View()->MainViewport().VP().CameraLocation());
  // Checked at once, before time passes: posing must not even start a recording.
  EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer());
  Pass(300);
  EXPECT_EQ(2, KeyframeCount(View()));
  // The watcher is on again after the refresh, so the user's next move will be heard.
  EXPECT_TRUE(Watcher().IsWatching());
}

TEST_F(ViewWatcherTest, TheHostsNamedViewRestoreIsKeyedAndKeepsTheAnimation) {
  // The lens key at 0 serves as a mark: if the restore replaced the view's animation data, it
  // would be missing below.
  Animate(View(), {0});
  SetMode(true, 12);
  host.AddNamedView(L"Side", XG_3dPoint(0, -40, 5), XG_3dPoint(0, 0, 5));
  // Cleared so that the text shown on a failure is the script's own.
  host.ClearPrinted();
  ASSERT_TRUE(OrvexApp().RunScript(L"_NamedView _Restore Side _Enter", 0)) << host.Printed();
  // Keyed as the command ended, not when the timer expires.
  CQvVukVariant location;
  ASSERT_TRUE(Keyed(View(), Ids::CameraLocation, 12, &location));
  // No time has passed since the script, so this key cannot come from the timer.
  EXPECT_EQ(XG_3dPoint(0, -40, 5), PointOf(location));
  EXPECT_TRUE(Keyed(View(), Ids::LensLength, 0));
  Pass(100);
  // Ticks 0 and 12: the wait has not added a second recording of the same restore.
  EXPECT_EQ(2, KeyframeCount(View()));
}

TEST_F(ViewWatcherTest, APathConstraintIsKeyedAtTheClosestPointAndOneRefreshFollows) {
  const GUID curve =
      host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(100, 0, 0), L"rail")->ModelObjectId();
  const GUID pivot = host.AddPoint(XG_3dPoint(0, 0, 0), L"pivot")->ModelObjectId();
  GUID onPath;
  {
    CMarloView handle(View());
    ASSERT_TRUE(handle.Animate());
    // The id is kept to find the parameter later; the constraint itself is reached through a
    // handle that ends with this block.
    onPath = handle.Constraints()->AddConstraint(curve, kMarloViewCameraToPath)->Id();
    handle.Constraints()->AddConstraint(pivot, kMarloViewTargetToPivot);
  }
  SetMode(true, 20);
  const int redraws = host.Doc().DeferredRedrawCount();
  // The closest point of the curve to (30, 5, 0) is (30, 0, 0), which is 30 of 100 units along it
  // and gives the parameter 0.3.
  MoveCamera(View(), XG_3dPoint(30, 5, 0));
  Pass(100);
  {
    CMarloView handle(View());
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(20);
    // Owned by the handle's keyframes, so it is used only while the handle lives.
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(onPath);
    ASSERT_NE(nullptr, parameter);
    EXPECT_NEAR(0.3, parameter->Param(), 1e-9);
    EXPECT_EQ(100, parameter->Weight());
    // Pivot constraints are left alone.
    int count = 0;
    keyframe->ResetConstraintParameterEnumerator();
    while (keyframe->NextConstraintParameter() != nullptr) ++count;
    // The path constraint gives the one parameter; a second would be the pivot's.
    EXPECT_EQ(1, count);
  }
  const UINT_PTR refresh = CMarloViewEventWatcher::RefreshTimer();
  ASSERT_NE(0u, refresh);
  // Keying has only scheduled the refresh: the redraw count is unchanged until that second timer
  // fires.
  EXPECT_EQ(redraws, host.Doc().DeferredRedrawCount());
  Pass(100);
  EXPECT_EQ(0u, CMarloViewEventWatcher::RefreshTimer());
  // The refresh's, and the main display conduit's for the entity list the
  // refresh rebuilt.
  EXPECT_EQ(redraws + 2, host.Doc().DeferredRedrawCount());
  // A refresh that started itself again would raise the count during this wait.
  Pass(300);
  EXPECT_EQ(redraws + 2, host.Doc().DeferredRedrawCount());
}

// ---- Animation data of the views

class ViewUserDataTest : public ViewWatcherTest {
 protected:
  // The main view gets two lens keys and the other one three, so the count alone tells whose data
  // the main view carries.
  ViewUserDataTest() {
    Animate(View(), {0, 10});
    other = host.Doc().NewView();
    Animate(other, {0, 5, 20});
    // The name the questions are expected to quote.
    host.Doc().RenameView(View(), L"Main");
    Pass(100);
    // Only camera changes make the watcher take new copies: these hold the
    // animation data as it now is.
    Watcher().SnapshotViews(&host.Doc());
    orvex::ResetUserInput();
  }

  // What a command could do to the main view's data: take it away, or put
  // the other view's in its place.
  void RemoveData() {
    // Works on the viewport in place, without SetVP. The watcher keeps its old copy, and
    // CheckViews has a difference to find.
    XG_Viewport& vp = View()->MainViewport().ModifiableVP();
    CMarloEntityUserData* data = EntityDataOn(*View());
    // Detached first, because deleting data that are still attached would leave the viewport with
    // a dangling pointer.
    ASSERT_TRUE(vp.DetachUserData(data));
    delete data;
  }
  void ReplaceData() {
    RemoveData();
    // Attaches a copy, so the other view keeps its own data and the two viewports do not end up
    // owning one object.
    ASSERT_TRUE(View()->MainViewport().ModifiableVP().AttachUserData(
        new CMarloEntityUserData(*EntityDataOn(*other))));
  }
  // Runs the check under a command of the name, or without one.
  bool Check(const wchar_t* commandName) {
    // Without a command the check runs directly, and the question names the view alone.
    if (commandName == nullptr) return Watcher().CheckViews(true);
    bool changed = false;
    BodyCommand command(commandName, [&] {
      // The answer is carried out through a local, since a command can return only its own result.
      changed = Watcher().CheckViews(true);
      return COrvexCommand::success;
    });
    OrvexApp().RunCommand(command, COrvexCommandContext(&host.Doc()));
    return changed;
  }
  int MainLensKeys() { return KeyframeCount(View(), Ids::LensLength); }

  COrvexView* other = nullptr;
  SelectionSink selection;
};

TEST_F(ViewUserDataTest, RemovedDataAsksAndNoPutsItBack) {
  struct Case {
    const wchar_t* command;
    std::wstring text;
  };
  // These are the beginnings of the questions, not the whole texts. The command is named by its
  // local name.
  const Case cases[] = {
      {nullptr, L"The animation data of the view \"Main\" were removed."},
      {L"StripData",
       L"The command LocalStripData removed the animation data of the view \"Main\"."},
      // The host's NamedView keeps data it replaced, but asks about data it
      // took away.
      {L"NamedView",
       L"The command LocalNamedView removed the animation data of the view \"Main\"."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No comes first and leaves the data in place. After Yes they are gone, and the next round
    // attaches new ones.
    for (const wchar_t* answer : {L"No", L"Yes"}) {
      if (EntityDataOn(*View()) == nullptr) {
        ASSERT_TRUE(View()->MainViewport().ModifiableVP().AttachUserData(
            new CMarloEntityUserData(*EntityDataOn(*other))));
        // Makes the newly attached data the known state; otherwise the check would see them as a
        // change of their own.
        Watcher().SnapshotViews(&host.Doc());
      }
      // Read in each round because the main view starts with two lens keys but has three once it
      // was given a copy of the other view's data.
      const int keys = MainLensKeys();
      orvex::ResetUserInput();
      selection.kinds.clear();
      RemoveData();
      orvex::QueueUserTextAnswer(answer);
      EXPECT_TRUE(Check(c.command));
      ASSERT_EQ(1u, Questions().size());
      // Position 0 means that the question starts with the expected text; what follows it is left
      // open.
      EXPECT_EQ(0u, Questions()[0].find(c.text)) << Questions()[0];
      if (std::wstring(answer) == L"No") {
        ASSERT_NE(nullptr, EntityDataOn(*View()));
        EXPECT_EQ(keys, MainLensKeys());
        // Putting the data back leaves the view as it was, so listeners hear nothing.
        EXPECT_TRUE(selection.kinds.empty());
      } else {
        EXPECT_EQ(nullptr, EntityDataOn(*View()));
        // Accepting the removal is announced exactly once.
        EXPECT_EQ(std::vector<int>{2}, selection.kinds);
      }
      // The copies were taken again: nothing to ask a second time.
      orvex::ResetUserInput();
      // This holds after either answer, so the user is not asked again about the same change.
      EXPECT_FALSE(Check(nullptr));
      EXPECT_TRUE(Questions().empty());
    }
  }
}

TEST_F(ViewUserDataTest, ReplacedDataAsksByNameAndNoPutsTheOldDataBack) {
  struct Case {
    const wchar_t* command;
    bool renamed;
    std::wstring text;
  };
  const Case cases[] = {
      {nullptr, false, L"The animation data of the view \"Main\" were replaced."},
      {nullptr, true,
       L"The animation data of the view \"Main\" were replaced by those of \"Renamed\"."},
      {L"SwapData", false,
       L"The command LocalSwapData replaced the animation data of the view \"Main\"."},
      {L"SwapData", true,
       L"The command LocalSwapData replaced the animation data of the view \"Main\" by those of "
       L"\"Renamed\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A renamed case leaves the name Renamed behind. It is reset before the copies are taken, as
    // they also hold the name that the question quotes.
    host.Doc().RenameView(View(), L"Main");
    Watcher().SnapshotViews(&host.Doc());
    orvex::ResetUserInput();
    ReplaceData();
    // Renamed after the copies were taken, so the old and the new name differ, and the text then
    // mentions both.
    if (c.renamed) host.Doc().RenameView(View(), L"Renamed");
    orvex::QueueUserTextAnswer(L"No");
    EXPECT_TRUE(Check(c.command));
    ASSERT_EQ(1u, Questions().size());
    EXPECT_EQ(0u, Questions()[0].find(c.text)) << Questions()[0];
    // Two lens keys are the view's own data; the three of the other view have been taken out
    // again.
    EXPECT_EQ(2, MainLensKeys());
  }
  // Yes keeps the new data.
  Watcher().SnapshotViews(&host.Doc());
  orvex::ResetUserInput();
  ReplaceData();
  orvex::QueueUserTextAnswer(L"Yes");
  EXPECT_TRUE(Check(nullptr));
  // Three keys: after Yes the other view's data stay.
  EXPECT_EQ(3, MainLensKeys());
  // The list was not cleared in this test, so the single entry also proves that none of the four
  // declined cases sent a notification.
  EXPECT_EQ(std::vector<int>{2}, selection.kinds);
}

TEST_F(ViewUserDataTest, UnderNamedViewReplacedDataGivesWayToTheViewsOwn) {
  bool dirtied = false;
  // The body only swaps the data and calls no check; whatever puts them right happens as the
  // command ends.
  BodyCommand restore(L"NamedView", [&] {
    ReplaceData();
    return COrvexCommand::success;
  });
  // Cleared just before the command, so that a dirty cache afterwards is the command's doing.
  CoreContext().EntityCache().SetDirty(false);
  OrvexApp().RunCommand(restore, COrvexCommandContext(&host.Doc()));
  // Read at once, before the calls below get a chance to use the cache.
  dirtied = CoreContext().EntityCache().IsDirty();
  EXPECT_TRUE(Questions().empty());
  // The view's own two keys are back although nobody was asked.
  EXPECT_EQ(2, MainLensKeys());
  EXPECT_TRUE(dirtied);
  // Unchanged data is no change.
  EXPECT_FALSE(Check(nullptr));
}

// ---- View commands

class ViewCommandTest : public ViewWatcherTest {
 protected:
  ViewCommandTest() { MakeDoomed(); }

  // An animated view named "Doomed".
  void MakeDoomed() {
    doomed = host.Doc().NewView(false);
    host.Doc().RenameView(doomed, L"Doomed");
    // Two keys, at ticks 0 and 10 with lenses 40 and 50, to be found again in the exported file.
    Animate(doomed, {0, 10});
    Pass(100);
    // Leaves an empty log, so the questions a test counts start with its command.
    orvex::ResetUserInput();
  }

  // Runs the body as a command that ends with the given result. Calling it from within a body
  // nests one command in another.
  COrvexCommand::result Run(const wchar_t* name, COrvexCommand::result result,
                            std::function<void()> body) {
    BodyCommand command(name, [&] {
      body();
      return result;
    });
    return OrvexApp().RunCommand(command, COrvexCommandContext(&host.Doc()));
  }

  orvex::testing::ScopedTempFolder temp{"view-export"};
  // Points to a deleted view once a case has closed it, so it must not be used again before
  // MakeDoomed sets it anew.
  COrvexView* doomed = nullptr;
};

TEST_F(ViewCommandTest, ACommandThatTookAnAnimationOffersItAsAFile) {
  struct Case {
    const wchar_t* command;
    std::function<void()> body;
    const char* file;
  };
  // The bodies read the doomed view when they run, not when the table is made, so each works on
  // the view just made for its case.
  const Case cases[] = {
      {L"CloseTheView", [&] { host.Doc().DestroyView(doomed); }, "closed"},
      {L"stripview", [&] { CMarloView(doomed).DestroyAnimation(true); }, "stripped"},
      // The refresh switches the watcher off and on again on the way.
      {L"RefreshView",
       [&] {
         Marlo2SDK::CMarloDocument().RefreshScene();
         host.Doc().DestroyView(doomed);
       },
       "refreshed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MakeDoomed();
    orvex::QueueUserTextAnswer(L"Yes");
    // The second answer is for the save dialog. The path has no extension; the file is expected
    // with .xml added.
    orvex::QueueUserTextAnswer(temp.Wide(c.file));
    Run(c.command, COrvexCommand::success, c.body);

    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    // Exactly the question and the dialog: each command asks once, even when the refresh within it
    // switched the watcher off and on.
    ASSERT_EQ(2u, log.size());
    // This question uses the command's English name, unlike those about replaced data. The
    // lower-case stripview shows that the word View is found in any case.
    EXPECT_EQ(L"The command " + std::wstring(c.command) +
                  L" removed the animated view \"Doomed\" or its animation. "
                  L"Save the view's animation to a file?",
              log[0].question.text);
    EXPECT_EQ(orvex::UserQuestionKind::SaveFile, log[1].question.kind);
    const std::wstring file = temp.Wide(std::string(c.file) + ".xml");
    ASSERT_TRUE(std::filesystem::exists(file));

    // The file gives a view the same animation.
    COrvexView* fresh = host.Doc().NewView();
    {
      CMarloView handle(fresh);
      ASSERT_TRUE(handle.ReadFromFile(XG_wString(file.c_str())));
    }
    CQvVukVariant lens;
    ASSERT_TRUE(Keyed(fresh, Ids::LensLength, 10, &lens));
    // 40 + 10: the value that was keyed at tick 10.
    EXPECT_NEAR(50.0, lens.AsDouble(), 1e-9);
    EXPECT_EQ(2, KeyframeCount(fresh));
  }
}

TEST_F(ViewCommandTest, OnlyAnOutermostSuccessfulViewCommandThatTookAnimationAsks) {
  struct Case {
    const char* name;
    const wchar_t* command;
    COrvexCommand::result result;
    std::function<void()> body;
    int questions;
  };
  // The animation really goes in all cases but one, so where no question follows, the reason is
  // the command's result or its name.
  const Case cases[] = {
      {"failed", L"CloseTheView", COrvexCommand::failure,
       [&] { CMarloView(doomed).DestroyAnimation(true); }, 0},
      {"no View in the name", L"CloseIt", COrvexCommand::success,
       [&] { CMarloView(doomed).DestroyAnimation(true); }, 0},
      {"animation kept", L"TouchView", COrvexCommand::success, [] {}, 0},
      {"animation removed", L"StripView", COrvexCommand::success,
       [&] { CMarloView(doomed).DestroyAnimation(true); }, 1},
      {"inner command", L"OuterView", COrvexCommand::success,
       [&] {
         // The inner command has ended by the next check while the outer one still runs, the
         // moment at which asking would be too early.
         Run(L"InnerView", COrvexCommand::success,
             [&] { CMarloView(doomed).DestroyAnimation(true); });
         // Nothing is asked before the outermost command ends.
         EXPECT_TRUE(Questions().empty());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CMarloView handle(doomed);
      // An earlier case may have stripped the view. It is animated again so that there is
      // something to lose.
      if (!handle.IsAnimated()) Animate(doomed, {0, 10});
    }
    orvex::ResetUserInput();
    Run(c.command, c.result, c.body);
    // No answer is queued, so the question is not accepted and no save dialog adds to the count.
    EXPECT_EQ(c.questions, static_cast<int>(Questions().size()));
    EXPECT_EQ(0, Watcher().ViewCommandDepth());
    // Depth and copies must be back to nothing after a failed command too, or the next command
    // would not count as outermost.
    EXPECT_TRUE(Watcher().CommandSnapshots().empty());
  }
}

TEST_F(ViewCommandTest, ViewCommandsMarkTheEntityCacheExceptCaptureToFile) {
  for (const wchar_t* name : {L"ZoomView", L"zoomVIEWs", L"ViewCaptureToFile", L"Zoom"}) {
    // Cleared for each name, so one command's mark is not taken for the next one's.
    CoreContext().EntityCache().SetDirty(false);
    Run(name, COrvexCommand::success, [] {});
    // The word counts in any case and with letters after it, as in zoomVIEWs. ViewCaptureToFile
    // contains it too but is exempt.
    const bool viewCommand =
        std::wstring(name) != L"ViewCaptureToFile" && std::wstring(name) != L"Zoom";
    EXPECT_EQ(viewCommand, CoreContext().EntityCache().IsDirty()) << name;
  }
}

TEST_F(ViewCommandTest, ExportChecksThePathFirst) {
  // A named view record holding the animated viewport, the form in which the export takes a view.
  XG_kmfView record;
  record.SetViewport(doomed->MainViewport().VP());
  record.SetName(L"Doomed");
  const std::wstring folder = temp.Wide();
  struct Case {
    std::wstring path;
    bool written;
    std::wstring printed;
    std::wstring file;
  };
  // An extension other than .xml is kept and .xml added, so anim.txt becomes anim.txt.xml, while
  // Anim.XML is accepted as it stands.
  std::vector<Case> cases = {
      {L"", false, L"No file name was given", L""},
      {folder + L"/missing/anim.xml", false,
       L"The folder \"" + folder + L"/missing\" does not exist", L""},
      {folder + L"/anim.txt", true, L"", folder + L"/anim.txt.xml"},
      {folder + L"/Anim.XML", true, L"", folder + L"/Anim.XML"},
      {folder + L"/plain", true, L"", folder + L"/plain.xml"},
  };
  // Characters Windows does not allow in a file name. Each is put in the middle of one, as in
  // a*b.xml, so the folder part stays valid.
  for (const wchar_t* bad : {L":", L"*", L"?", L"\"", L"<", L">", L"|"}) {
    const std::wstring name = std::wstring(L"a") + bad + L"b";
    cases.push_back(
        {folder + L"/" + name + L".xml", false, L"The file name \"" + name + L"\"", L""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host.ClearPrinted();
    EXPECT_EQ(c.written, Watcher().ExportViewAnimationTo(record, CZVKString(c.path.c_str())));
    if (c.written) {
      EXPECT_TRUE(host.Printed().empty()) << host.Printed();
      EXPECT_TRUE(std::filesystem::exists(c.file));
    } else {
      // Only the start of the printed message is compared; the reason after it may be worded
      // freely.
      EXPECT_EQ(0u, host.Printed().find(c.printed)) << host.Printed();
    }
  }
  // A cancelled dialog writes and prints nothing.
  host.ClearPrinted();
  // With no answer queued the dialog counts as cancelled.
  EXPECT_FALSE(Watcher().ExportViewAnimation(record));
  EXPECT_TRUE(host.Printed().empty());
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // The single entry is this dialog: the exports to a given path above asked nothing.
  ASSERT_EQ(1u, log.size());
  EXPECT_FALSE(log[0].answered);
}

TEST_F(ViewCommandTest, ARecordWithoutAnimationIsNoExport) {
  XG_kmfView record;
  // A default viewport carries no animation data, so the path is good and only the content is
  // lacking.
  record.SetViewport(COrvexViewport::DefaultViewport());
  EXPECT_FALSE(
      Watcher().ExportViewAnimationTo(record, CZVKString((temp.Wide() + L"/x.xml").c_str())));
  EXPECT_EQ(0u, host.Printed().find(L"The view's animation could not be written"));
  // A failed export must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(temp.Wide() + L"/x.xml"));
}

// ---- Sleep, the switch and the host's close

TEST_F(ViewWatcherTest, SleepSwitchesWatcherAndConduitTogether) {
  CMarloViewEventWatcher& watcher = Watcher();
  // Reads all three switches anew at each call. The base names are spelled out because both bases
  // have an IsEnabled.
  auto state = [&] {
    return std::vector<bool>{watcher.IsWatching(), watcher.COrvexEventWatcher::IsEnabled(),
                             watcher.COrvexDisplayConduit::IsEnabled()};
  };
  EXPECT_TRUE(watcher.COrvexEventWatcher::IsRegistered());
  EXPECT_TRUE(watcher.COrvexDisplayConduit::IsRegistered());
  EXPECT_EQ(2u, watcher.ChannelMask());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<bool>{true, true, true}), state());
  CoreContext().SetSleeping(true);
  EXPECT_EQ((std::vector<bool>{false, false, false}), state());
  // Asleep, a camera change starts nothing.
  MoveCamera(View(), XG_3dPoint(1, 1, 1));
  EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer());
  CoreContext().SetSleeping(false);
  EXPECT_EQ((std::vector<bool>{true, true, true}), state());
}

TEST_F(ViewWatcherTest, ActivatingAViewAsksForARedrawWhileAwake) {
  COrvexView* first = host.Doc().NewView();
  COrvexView* second = host.Doc().NewView();
  // Counted after the views are made, so that only the activation is measured.
  int before = host.Doc().DeferredRedrawCount();
  ASSERT_TRUE(OrvexApp().SetActiveView(first));
  EXPECT_EQ(before + 1, host.Doc().DeferredRedrawCount());
  CoreContext().SetSleeping(true);
  before = host.Doc().DeferredRedrawCount();
  // The second view was not active, so this is a real change of view; the unchanged count is due
  // to the sleep.
  ASSERT_TRUE(OrvexApp().SetActiveView(second));
  EXPECT_EQ(before, host.Doc().DeferredRedrawCount());
}

TEST_F(ViewWatcherTest, TheSwitchActsAtTheOutermostLevelAndRestoresOnlyWhatItSwitchedOff) {
  CMarloViewEventWatcher& watcher = Watcher();
  {
    CMarloViewEventWatcherTempOffSwitch outer;
    EXPECT_FALSE(watcher.IsWatching());
    {
      CMarloViewEventWatcherTempOffSwitch inner;
      EXPECT_EQ(2, CMarloViewEventWatcherTempOffSwitch::Depth());
    }
    // The inner switch has ended, but the outer one still holds: only the outermost may switch the
    // watcher on again.
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_FALSE(watcher.COrvexDisplayConduit::IsEnabled());
  }
  EXPECT_TRUE(watcher.IsWatching());
  EXPECT_TRUE(watcher.COrvexDisplayConduit::IsEnabled());
  EXPECT_EQ(0, CMarloViewEventWatcherTempOffSwitch::Depth());

  // Off before: the switch leaves it to whoever switched it.
  CoreContext().SetSleeping(true);
  {
    CMarloViewEventWatcherTempOffSwitch off;
    CoreContext().SetSleeping(false);
  }
  // The switch found the watcher off and so had nothing to restore. It is the waking inside the
  // block that leaves it on.
  EXPECT_TRUE(watcher.IsWatching());
  // Asleep by the switch's end: it stays off.
  {
    CMarloViewEventWatcherTempOffSwitch off;
    CoreContext().SetSleeping(true);
  }
  // Restoring blindly would have turned the watcher on in a sleeping core.
  EXPECT_FALSE(watcher.IsWatching());
}

TEST_F(ViewWatcherTest, TheHostsCloseDeletesTheWatcher) {
  // Leaves a camera timer pending, so the close has one to stop.
  MoveCamera(View(), XG_3dPoint(1, 1, 1));
  ASSERT_NE(0u, CMarloViewEventWatcher::CameraTimer());
  OrvexApp().Shutdown();
  // Asked of the context directly, because the Watcher helper would dereference this null.
  EXPECT_EQ(nullptr, CoreContext().ViewEventWatcher());
  // A timer left running would fire for a watcher that no longer exists.
  EXPECT_EQ(0u, CMarloViewEventWatcher::CameraTimer());
  // No switch finds a watcher to switch.
  CMarloViewEventWatcherTempOffSwitch off;
  // The depth is still counted although there is nothing to switch off.
  EXPECT_EQ(1, CMarloViewEventWatcherTempOffSwitch::Depth());
}

// ---- The camera helpers

TEST_F(ViewWatcherTest, ViewDirectionAngleTakesTheKeysAtWholeTicksOnly) {
  COrvexView* view = View();
  XG_Viewport vp = view->MainViewport().VP();
  // Leans to the side, so the expected angles are not trivially zero.
  const XG_3dVector up(1, 0, 1);
  {
    CMarloView handle(view);
    ASSERT_TRUE(handle.Animate());
    handle.SetParameter(Ids::Target, 5, CQvVukVariant(XG_3dVector(0, 10, 0)), false);
    handle.SetParameter(Ids::CameraLocation, 5, CQvVukVariant(XG_3dVector(0, -10, 0)), false);
    handle.SetParameter(Ids::Target, 6, CQvVukVariant(XG_3dVector(0, 10, 0)), false);
    handle.SetParameter(Ids::CameraLocation, 7, CQvVukVariant(XG_3dVector(4, 4, 4)), false);
    handle.SetParameter(Ids::Target, 7, CQvVukVariant(XG_3dVector(4, 4, 4)), false);
  }
  CMarloView handle(view);
  // The angle expected where the keys give no direction: from the viewport's camera to its target.
  const double fromViewport = TwistAngle(ViewportTargetPoint(vp) - vp.CameraLocation(), up);
  struct Case {
    double tick;
    double expected;
  };
  // At tick 5 the direction is target minus location, (0, 10, 0) - (0, -10, 0) = (0, 20, 0). Tick
  // 5.5 has keys on both sides but is not whole, so the viewport decides.
  const Case cases[] = {
      {5.0, TwistAngle(XG_3dVector(0, 20, 0), up)},
      {5.5, fromViewport},
      {4.0, fromViewport},
      // Only the target keyed: the viewport's camera.
      {6.0, fromViewport},
      // Keyed at one point: no direction.
      {7.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.expected, ViewDirectionAngle(handle, vp, up, c.tick), 1e-9) << c.tick;
  }
  XG_Viewport same = vp;
  // Target and location coincide, so the direction has no length. The result is then exactly 0, as
  // with keys that lie at one point.
  same.SetTargetPoint(vp.CameraLocation());
  EXPECT_EQ(0.0, ViewDirectionAngle(handle, same, up, 4.5));
}

TEST_F(ViewWatcherTest, StoreCameraKeyframeKeysAParallelViewWithLens35) {
  XG_Viewport vp = COrvexViewport::DefaultViewport();
  ASSERT_TRUE(vp.SetProjection(XG_ParallelProjection));
  // Without a target the stored one has to be made up, and the check below expects location plus
  // direction.
  vp.SetTargetPoint(XG_3dPoint::UnsetPoint);
  CMarloView handle(View());
  ASSERT_TRUE(handle.Animate());
  // Writes into the handle's pending state; the reads below go through the same handle and see the
  // keys without a commit.
  StoreCameraKeyframe(handle, vp, 3);
  CQvVukVariant value;
  ASSERT_TRUE(handle.Parameter(Ids::LensLength, 3, value));
  EXPECT_EQ(35.0, value.AsDouble());
  ASSERT_TRUE(handle.Parameter(Ids::Target, 3, value));
  EXPECT_EQ(vp.CameraLocation() + vp.CameraDirection(), PointOf(value));
  ASSERT_TRUE(handle.Parameter(Ids::CameraAngle, 3, value));
  // By now location and target are keyed at tick 3, so this angle is computed from those keys,
  // while the stored one must agree with it to within rounding.
  EXPECT_NEAR(ViewDirectionAngle(handle, vp, vp.CameraUp(), 3), value.AsDouble(), 1e-12);
  ASSERT_TRUE(handle.Parameter(Ids::CameraDirection, 3, value));
  EXPECT_EQ(vp.CameraDirection(), value.AsVector3d());
  ASSERT_TRUE(handle.Parameter(Ids::CameraLocation, 3, value));
  EXPECT_EQ(vp.CameraLocation(), PointOf(value));
}

}  // namespace
