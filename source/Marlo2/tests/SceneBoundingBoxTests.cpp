// The scene's box over the render range: boxes and pivot glyphs of animated
// objects, the margin about the centre, empty ranges, a translated scene,
// what makes it stale, and the adaptive step on the virtual clock.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_BoundingBox.h>
#include <win32/Clock.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloSceneBoundingBox.h"
#include "model/CMarloTempDocumentDataLocation.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloDocumentProperties;
using marlo_motion_testing::MotionTest;

// Rotated unit boxes and sums of unit axes agree to about 1e-15.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult BoxNear(const XG_3dPoint& min, const XG_3dPoint& max,
                                   const XG_BoundingBox& box) {
  // Twelve significant digits are printed because the stream's default of six would show two boxes
  // that differ by 1e-7 as the same text.
  auto text = [](const XG_3dPoint& p) {
    std::ostringstream out;
    out.precision(12);
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
  };
  const double gaps[] = {min.x - box.m_min.x, min.y - box.m_min.y, min.z - box.m_min.z,
                         max.x - box.m_max.x, max.y - box.m_max.y, max.z - box.m_max.z};
  for (double gap : gaps) {
    // The comparison is a negated <= so that a NaN gap counts as a mismatch. Written as gap >
    // kTolerance it would be false for NaN, and a box with an invalid coordinate would pass.
    if (!(std::fabs(gap) <= kTolerance)) {
      return ::testing::AssertionFailure()
             << "expected " << text(min) << " .. " << text(max) << "\n  actual " << text(box.m_min)
             << " .. " << text(box.m_max);
    }
  }
  return ::testing::AssertionSuccess();
}

// The tests query a box of their own, sceneBox, instead of the one the core context hands out. It
// still has to hear the events raised on the context's event machine, which the staleness test
// relies on. Geometry comes from the motion fixture, while range and pivot size are written into
// the document data shared through the core context.
class SceneBoundingBoxTest : public MotionTest {
 protected:
  void SetUp() override {
    // The base goes first because it prepares the host. The document data hangs on the core
    // context and not on this fixture, so settings left by another test are replaced with defaults
    // before the range and pivot size are written.
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    CoreContext().MarkEntityCacheDirty();
    // The expected boxes in the tests are worked out for these values, a glyph size of 2 and,
    // unless a test sets its own, the range 0 .. 10. Changing either means working those numbers
    // out again.
    SetRange(0, 10);
    SetPivotSize(2);
  }
  // The shared data is put back to defaults before the base tears down, the reverse of the order
  // in SetUp, so no range or pivot size leaks into a later test.
  void TearDown() override {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    MotionTest::TearDown();
  }

  // Writes straight into the settings behind a default document wrapper. ASSERT_NE leaves this
  // function alone: if the cast fails, the edit is skipped and reported, but the calling test runs
  // on.
  static void EditSettings(const std::function<void(IMarloDocumentProperties&)>& edit) {
    CMarloDocumentWrapperRef document;
    auto* settings = dynamic_cast<IMarloDocumentProperties*>(document->Properties());
    ASSERT_NE(nullptr, settings);
    edit(*settings);
  }
  // Changing the range this way raises no event, so a box that was already computed keeps its old
  // answer. A test that changes the range between two requests has to call MarkDirty itself.
  static void SetRange(int start, int stop) {
    EditSettings([&](IMarloDocumentProperties& settings) {
      settings.AnimationProperties()->SetStartTick(start);
      settings.AnimationProperties()->SetStopTick(stop);
    });
  }
  static void SetPivotSize(int size) {
    EditSettings([&](IMarloDocumentProperties& settings) { settings.SetPivotSize(size); });
  }
  void Delete(const GUID& id) const {
    ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(id)));
  }

  // Besides fetching the box, this checks that BoundingBox returns a reference to the very box it
  // was given to fill. EXPECT is used because ASSERT cannot appear in a function that returns a
  // value. The result is a copy, so it stays as it was when the scene changes later.
  XG_BoundingBox Request() {
    XG_BoundingBox box;
    EXPECT_EQ(&box, &sceneBox.BoundingBox(box, host.Doc()));
    return box;
  }

  CMarloSceneBoundingBox sceneBox;
};

TEST_F(SceneBoundingBoxTest, BoxesAndPivotGlyphsDoubledAboutTheirCentre) {
  // A unit box about the origin, turned about z and held there; the pivot
  // glyph (size 2) reaches to the sum of the turned unit axes times 2.
  const struct {
    // The last step keeps the centre and doubles the size. Unturned, -0.5 .. 2 has centre 0.75 and
    // size 2.5, so the result is 0.75 - 2.5 = -1.75 to 0.75 + 2.5 = 3.25. After the quarter turn,
    // x runs -2 .. 0.5 with centre -0.75, which gives -3.25 .. 1.75, while y and z stay as before.
    const char* name;
    double degrees;
    XG_3dPoint min;
    XG_3dPoint max;
  } kCases[] = {
      // Box -0.5 .. 0.5 with the glyph corner (2, 2, 2): -0.5 .. 2, doubled.
      {"unturned", 0, XG_3dPoint(-1.75, -1.75, -1.75), XG_3dPoint(3.25, 3.25, 3.25)},
      // The glyph corner turns to (-2, 2, 2): -2 .. 0.5 on x, doubled.
      {"quarter turn", 90, XG_3dPoint(-3.25, -1.75, -1.75), XG_3dPoint(1.75, 3.25, 3.25)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const GUID box = BoxAt(0, 0, 0);
    // A single key at tick 0 holds the same rotation over the whole range, so the sampled poses
    // coincide and the expected box does not depend on which ticks are sampled.
    KeyRotation(box, 0, 0, 0, c.degrees);
    sceneBox.MarkDirty();
    EXPECT_TRUE(BoxNear(c.min, c.max, Request()));
    // Without this, the unturned box would still be in the scene during the next case and its
    // glyph would widen the result.
    Delete(box);
  }
}

TEST_F(SceneBoundingBoxTest, EmptyWhenNoTickIsSampledOrNothingIsAnimated) {
  // This has to come before the first key is set, as the scene must hold no animated object here.
  EXPECT_TRUE(Request().IsEmpty()) << "nothing animated";

  const GUID box = BoxAt(0, 0, 0);
  KeyPosition(box, 0, 0, 0, 0);
  KeyPosition(box, 100, 50, 0, 0);
  const struct {
    // The start is sampled and the stop is not, so equal ends leave no tick, even at 0 .. 0 where
    // the object has a key. The range -5 .. -4 still samples -5, ahead of the first key, and gives
    // a box. A reversed range such as 10 .. 0 counts as a range, not as an empty one.
    int start;
    int stop;
    bool empty;
  } kRanges[] = {{7, 7, true}, {0, 0, true}, {0, 10, false}, {10, 0, false}, {-5, -4, false}};
  for (const auto& r : kRanges) {
    SCOPED_TRACE(testing::Message() << r.start << " .. " << r.stop);
    SetRange(r.start, r.stop);
    sceneBox.MarkDirty();
    EXPECT_EQ(r.empty, Request().IsEmpty());
  }
  // Either way round the range gives one box.
  SetRange(0, 10);
  sceneBox.MarkDirty();
  // Kept as a copy, since the next request computes the box again for the reversed range.
  const XG_BoundingBox forwards = Request();
  SetRange(10, 0);
  sceneBox.MarkDirty();
  EXPECT_TRUE(BoxNear(forwards.m_min, forwards.m_max, Request()));
}

TEST_F(SceneBoundingBoxTest, TranslatingTheSceneMovesTheBox) {
  // The last keys lie at 50, so a range up to 60 takes in the whole turn, rise and growth as well
  // as the final pose.
  SetRange(0, 60);
  // A parent that turns, a linked child that moves up, and a light-weight
  // loner, all shifted by the offset; the keys are relative, so they stay.
  auto build = [&](const XG_3dVector& d) {
    // The same relative keys are applied whatever the offset, so two scenes built here differ by a
    // pure translation. The ids are returned so that the caller can delete the scene again.
    const GUID parent = BoxAt(d.x, d.y, d.z);
    const GUID child = BoxAt(d.x + 4, d.y, d.z);
    const GUID loner = Box(XG_3dPoint(d.x - 3, d.y - 1, d.z), XG_3dPoint(d.x - 2, d.y + 1, d.z + 2));
    KeyRotation(parent, 0, 0, 0, 0);
    KeyRotation(parent, 50, 0, 0, 90);
    KeyPosition(child, 0, 0, 0, 0);
    KeyPosition(child, 50, 0, 3, 0);
    Link(child, parent);
    KeyScale(loner, 0, 1, 1, 1);
    KeyScale(loner, 50, 2, 2, 2);
    return std::vector<GUID>{parent, child, loner};
  };
  auto boxOf = [&](const XG_3dVector& d) {
    const std::vector<GUID> scene = build(d);
    // Marks the box stale explicitly, takes its result by value, and then deletes the objects, so
    // that the scene for one offset does not stretch the box of the next.
    sceneBox.MarkDirty();
    const XG_BoundingBox box = Request();
    for (const GUID& id : scene) Delete(id);
    return box;
  };

  const XG_BoundingBox home = boxOf(XG_3dVector(0, 0, 0));
  // Validity is asserted first because comparing two unset boxes would prove nothing. The height
  // checked next is measured after the doubling, so more than 8 means the boxes and glyphs
  // together span more than 4 in y. The child starts 4 along x and is carried to the parent's +y
  // side by the quarter turn, besides its own rise of 3.
  ASSERT_TRUE(home.IsValid());
  // The child sweeps round the parent: the box is more than the boxes at
  // rest.
  EXPECT_GT(home.Diagonal().y, 8.0);
  // The absolute tolerance of 1e-9 still works at these distances: near 3000, neighbouring doubles
  // are about 4.5e-13 apart.
  for (const XG_3dVector& d : {XG_3dVector(100, -50, 7), XG_3dVector(-1000, -2000, -3000)}) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
    const XG_BoundingBox moved = boxOf(d);
    EXPECT_TRUE(BoxNear(home.m_min + d, home.m_max + d, moved));
  }
}

TEST_F(SceneBoundingBoxTest, StaleAfterChangesThatMoveTheScene) {
  const GUID id = BoxAt(0, 0, 0);
  // The handle stays open while the table runs, because the lambdas hold references into it and
  // pass its keyframes, constraints, expressions and properties to the events.
  Marlo2SDK::CMarloSmartObject handle(id);
  Marlo2SDK::IMarloProperties& objectSettings = *handle.Properties();

  // Two separate sets of document data stand for the settings before and after a change. They are
  // declared ahead of the locations and wrappers that refer to them, so they are destroyed last.
  CMarloDocumentUserData beforeData, afterData;
  CMarloTempDocumentDataLocation beforeLocation(beforeData), afterLocation(afterData);
  CMarloDocumentWrapper before(beforeLocation), after(afterLocation);
  auto* was = dynamic_cast<IMarloDocumentProperties*>(before.Properties());
  auto* is = dynamic_cast<IMarloDocumentProperties*>(after.Properties());
  ASSERT_NE(nullptr, was);
  ASSERT_NE(nullptr, is);

  CMarloEventMachine& events = CoreContext().EventMachine();
  // Entity events pass the same object as old and new value. Whether the box goes stale therefore
  // depends on the kind of event and the entity type, not on a difference between the two. The
  // document cases do differ, because there the changed setting decides.
  const struct {
    const char* name;
    std::function<void()> raise;
    bool stale;
  } kEvents[] = {
      {"keyframes",
       [&] {
         events.OnEntityKeyframesChanged(id, *handle.Keyframes(), *handle.Keyframes(),
                                         CMarloEntity::Object);
       },
       true},
      {"constraints",
       [&] {
         events.OnEntityConstraintsChanged(id, *handle.Constraints(), *handle.Constraints(),
                                           CMarloEntity::Object);
       },
       true},
      {"expressions",
       [&] {
         events.OnEntityExpressionsChanged(id, *handle.Expressions(), *handle.Expressions(),
                                           CMarloEntity::Object);
       },
       true},
      {"animated entity list", [&] { events.OnAnimatedEntityListChanged(); }, true},
      {"object settings",
       [&] {
         events.OnEntityPropertiesChanged(id, objectSettings, objectSettings,
                                          CMarloEntity::Object);
       },
       true},
      {"light settings",
       [&] {
         events.OnEntityPropertiesChanged(id, objectSettings, objectSettings, CMarloEntity::Light);
       },
       true},
      {"layer settings",
       [&] {
         events.OnEntityPropertiesChanged(id, objectSettings, objectSettings, CMarloEntity::Layer);
       },
       false},
      {"document: pivot size alone",
       [&] {
         // The difference in pivot size stays in the after settings for the document cases that
         // follow. That does no harm there, because this case shows that it does not make the box
         // stale by itself.
         is->SetPivotSize(was->PivotSize() + 3);
         events.OnEntityPropertiesChanged(GUID(), *was, *is, CMarloEntity::Document);
       },
       false},
      {"document: render start",
       [&] {
         is->AnimationProperties()->SetStartTick(was->AnimationProperties()->StartTick() + 1);
         events.OnEntityPropertiesChanged(GUID(), *was, *is, CMarloEntity::Document);
       },
       true},
      {"document: render stop",
       [&] {
         // The start is set back first, so that the stop is what differs in the range. Without
         // this line the start left over from the previous case would be enough to make the box
         // stale, and the case would prove nothing about the stop.
         is->AnimationProperties()->SetStartTick(was->AnimationProperties()->StartTick());
         is->AnimationProperties()->SetStopTick(was->AnimationProperties()->StopTick() + 1);
         events.OnEntityPropertiesChanged(GUID(), *was, *is, CMarloEntity::Document);
       },
       true},
      {"selection", [&] { events.OnEntitySelectionChanged(CMarloEntity::Object); }, false},
  };
  for (const auto& e : kEvents) {
    SCOPED_TRACE(e.name);
    // The request computes the box and clears the stale flag left by the previous case. The
    // assertion after it makes sure that a stale box afterwards can only come from the event
    // raised here.
    Request();
    ASSERT_FALSE(sceneBox.IsDirty());
    e.raise();
    EXPECT_EQ(e.stale, sceneBox.IsDirty());
  }
}

TEST_F(SceneBoundingBoxTest, AKeyChangeRecomputesAPivotSizeChangeDoesNot) {
  const GUID box = BoxAt(0, 0, 0);
  KeyPosition(box, 0, 0, 0, 0);
  const XG_BoundingBox first = Request();

  // The document's settings change without a commit through an entity
  // handle: nothing tells the box, and it keeps what it had.
  SetPivotSize(20);
  EXPECT_TRUE(BoxNear(first.m_min, first.m_max, Request()));

  // A key commit tells it; the box moves with the key (and now shows the
  // larger glyph too).
  KeyPosition(box, 0, 10, 0, 0);
  const XG_BoundingBox moved = Request();
  // The comparison is strict so that it also proves the new glyph size was picked up. Moving alone
  // takes the maximum from 3.25 to 13.25, which is exactly first plus 10. With size 20 the
  // contents span 9.5 .. 30 on x, centre 19.75, and doubling brings the maximum to 40.25.
  EXPECT_GT(moved.m_max.x, first.m_max.x + 10);
}

TEST_F(SceneBoundingBoxTest, TheCoreContextMakesOneRegisteredBox) {
  CMarloSceneBoundingBox& box = CoreContext().SceneBoundingBox();
  EXPECT_EQ(&box, &CoreContext().SceneBoundingBox());
  const CMarloEventSinkBaseArray& sinks = CoreContext().EventMachine().Sinks();
  bool registered = false;
  // Compared by address, so a different box among the sinks would not satisfy the test.
  for (int i = 0; i < sinks.Count(); ++i) registered = registered || sinks[i] == &box;
  EXPECT_TRUE(registered);
}

TEST(CMarloSceneBoundingBox, ASlowPassDoublesTheStepAQuickOneHalvesIt) {
  // While this scope lives, time moves just when the test advances it. The passes then take
  // exactly the listed milliseconds, however busy the machine is.
  const orvex::VirtualClockScope clock;
  // How long each pass takes, in milliseconds; later ones take nothing.
  auto sample = [](int start, int stop, std::vector<ULONGLONG> durations) {
    std::vector<double> ticks;
    CMarloSceneBoundingBox::SampleRange(start, stop, [&](double tick) {
      ticks.push_back(tick);
      // The tick is already stored, so size() - 1 is the index of the current pass. Advancing the
      // clock inside the callback makes that time count as the duration of this pass.
      if (ticks.size() <= durations.size()) orvex::Clock::Advance(durations[ticks.size() - 1]);
    });
    return ticks;
  };
  const struct {
    // The step starts at 5, a pass of 100 ms or more doubles it for the next tick, and a quicker
    // one halves it, but not below 5. In the third case 5 takes 100 ms, so the step is 10 and
    // leads to 15; another slow pass makes it 20 and leads to 35. Two quick passes bring it back
    // through 45 to 50. In the last case the tick after INT_MAX - 2 would be INT_MAX + 18, which
    // an int cannot hold, so the loop has to end without wrapping round.
    const char* name;
    int start;
    int stop;
    std::vector<ULONGLONG> durations;
    std::vector<double> ticks;
  } kCases[] = {
      {"quick passes, stop not sampled", 0, 15, {}, {0, 5, 10}},
      {"no range", 3, 3, {}, {}},
      {"doubled twice, halved to 5, 99 ms is quick",
       0,
       62,
       {0, 100, 100, 0, 0, 0, 99},
       {0, 5, 15, 35, 45, 50, 55, 60}},
      {"negative ticks", -12, -1, {}, {-12, -7, -2}},
      {"up to the int limit",
       INT_MAX - 12,
       INT_MAX,
       {100, 100},
       {INT_MAX - 12.0, INT_MAX - 2.0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Exact comparison is fine here, since the ticks are whole numbers that a double represents
    // without rounding, even near INT_MAX.
    EXPECT_EQ(c.ticks, sample(c.start, c.stop, c.durations));
  }
}

}  // namespace
