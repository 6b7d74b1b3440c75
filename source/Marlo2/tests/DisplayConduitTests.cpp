// The main display conduit: when it is on (the animation's entities, the
// views' switches, sleep, the SDK and the render loop), what its channels do,
// and the decorations a captured frame shows.

#include <gtest/gtest.h>

#include <COrvexDisplayConduit.h>
#include <COrvexLightTable.h>
#include <COrvexObjectAttributes.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CMarloLight.h"
#include "CMarloView.h"
#include "DisplayConduitFixture.h"
#include "IMarloAnimationProperties.h"
#include "IMarloProperties.h"
#include "IMarloRenderAnimationProgressBar.h"
#include "MotionFixture.h"
#include "RenderExampleScene.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSceneBoundingBox.h"
#include "shared/CMarloDisplayConduitEnabler.h"

namespace {

using marlo_conduit_testing::CapturedFrame;
using marlo_conduit_testing::DisplayConduitTest;
using marlo_motion_testing::Rz;
using marlo_motion_testing::Tr;
using Marlo2SDK::CMarloEntity;
using orvex::OrvexDrawRecord;

// The overlay is the channel in which these tests look for decorations; the render test at the end
// turns this round and expects no record in it.
constexpr unsigned int kOverlay = COrvexDisplayConduit::overlay;
// The viewport's dotted line: two pixels on, two off.
constexpr unsigned int kDotted = 0x33333333;

// Reading the count is a step in itself. A stale entity list is rebuilt by the read, and the
// rebuild is what switches the conduit, so tests take their redraw baseline before calling this.
std::size_t AnimatedCount() { return Marlo2SDK::CMarloDocument().AnimatedEntitiesCount(); }

::testing::AssertionResult Near(const XG_3dPoint& expected, const XG_3dPoint& actual,
                                double tolerance = 1e-9) {
  // The tolerance is inclusive and applies to the distance between the points, not to each
  // coordinate. Callers pass 1e-6 where the pose comes from interpolated keys.
  if (expected.DistanceTo(actual) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Turns a settings colour into the type that draw records carry, so that the two can be compared
// exactly.
XG_Color Color(const CQvVukColor& color) { return color.ToXGColor(); }

// The pivots whose tripods a frame shows: the start of each X arm, in the
// first grid colour.
std::vector<XG_3dPoint> TripodPivots(const CapturedFrame& frame) {
  // The colour is read from the settings at each call. It has to differ from the other line
  // colours in the frame, or a Y arm, link or heading would count as a pivot.
  const XG_Color x = Color(Marlo2SDK::MarloApp().AppSettings()->HostGridColor1());
  std::vector<XG_3dPoint> pivots;
  for (const OrvexDrawRecord& line : frame.OfKind(OrvexDrawRecord::line, kOverlay)) {
    // Each tripod has one X arm, so it adds one pivot, and the result keeps the drawing order,
    // which the test of lights before objects relies on.
    if (line.color == x) pivots.push_back(line.world[0]);
  }
  return pivots;
}

// A pixel of the 3 x 3 neighbourhood of the screen point has the colour
// (within 2 levels a channel).
bool ShowsColorNear(const CapturedFrame& frame, const XG_3dPoint& screen, const XG_Color& color) {
  // The casts cut the fraction off: 160.7 becomes 160, and columns 159 to 161 are searched. The
  // neighbourhood absorbs rounding and the width of a thin line.
  const int cx = static_cast<int>(screen.x), cy = static_cast<int>(screen.y);
  const int want[3] = {color.Red(), color.Green(), color.Blue()};
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x) {
      // CapturedFrame::Pixel does no range check, so neighbours outside the picture are skipped
      // here. A point well outside the picture gives false.
      if (x < 0 || y < 0 || x >= frame.picture.width || y >= frame.picture.height) continue;
      const std::vector<int> pixel = frame.Pixel(x, y);
      bool same = true;
      // All three channels must match in the same pixel: a wanted 250 accepts 248 to 252.
      for (int c = 0; c < 3; ++c) same = same && std::abs(pixel[c] - want[c]) <= 2;
      if (same) return true;
    }
  }
  return false;
}

// Looks for the pivot wherever it stands in the drawing order; an empty list gives false.
bool HasPivotAt(const std::vector<XG_3dPoint>& pivots, const XG_3dPoint& point) {
  for (const XG_3dPoint& pivot : pivots) {
    if (pivot.DistanceTo(point) < 1e-9) return true;
  }
  return false;
}

// ---- Switching

TEST_F(DisplayConduitTest, TheAnimationsEntitiesSwitchItWithOneDeferredRedrawEach) {
  // Switched off by hand first, so that finding it on later can only come from the rebuild of the
  // entity list.
  Conduit().Disable();
  const GUID box = AnimatedBox(XG_3dPoint(0, 0, 0));
  // The entity list is rebuilt when next read; that tells the conduit.
  int redraws = Doc().DeferredRedrawCount();
  EXPECT_EQ(1u, AnimatedCount());
  EXPECT_TRUE(Conduit().IsEnabled());
  EXPECT_EQ(redraws + 1, Doc().DeferredRedrawCount());

  // A second entity keeps it on.
  const GUID other = AnimatedBox(XG_3dPoint(3, 0, 0));
  EXPECT_EQ(2u, AnimatedCount());
  EXPECT_TRUE(Conduit().IsEnabled());

  // One of two entities goes. The list still has one in it after the rebuild, so the conduit has
  // to stay on.
  Marlo2SDK::CMarloSmartObject(box).DestroyAnimation(true);
  EXPECT_EQ(1u, AnimatedCount());
  EXPECT_TRUE(Conduit().IsEnabled());

  Marlo2SDK::CMarloSmartObject(other).DestroyAnimation(true);
  // Taken after the animation is destroyed, so that only the redraw caused by the rebuild in the
  // next line is counted.
  redraws = Doc().DeferredRedrawCount();
  EXPECT_EQ(0u, AnimatedCount());
  EXPECT_FALSE(Conduit().IsEnabled());
  EXPECT_EQ(redraws + 1, Doc().DeferredRedrawCount());

  // News while the list is stale waits for the rebuild, which tells once.
  AnimatedBox(XG_3dPoint(6, 0, 0));
  // Animating the box only marks the list stale. The steps below depend on that: had the list been
  // read already, the event would find it up to date.
  ASSERT_TRUE(CoreContext().EntityCache().IsDirty());
  redraws = Doc().DeferredRedrawCount();
  // The event is raised by hand with the list stale. It must neither switch the conduit, nor
  // rebuild the list, nor ask for a redraw; otherwise the later rebuild would announce the same
  // change a second time.
  CoreContext().EventMachine().OnAnimatedEntityListChanged();
  EXPECT_FALSE(Conduit().IsEnabled());
  EXPECT_TRUE(CoreContext().EntityCache().IsDirty());
  EXPECT_EQ(redraws, Doc().DeferredRedrawCount());
  EXPECT_EQ(1u, AnimatedCount());
  EXPECT_TRUE(Conduit().IsEnabled());
  EXPECT_EQ(redraws + 1, Doc().DeferredRedrawCount());
}

TEST_F(DisplayConduitTest, AViewsEnabledFlagChangingRedrawsOnce) {
  // Two settings to stand for a change's two sides: one enabled, one not.
  const GUID on = AnimatedBox(XG_3dPoint(0, 0, 0));
  const GUID off = AnimatedBox(XG_3dPoint(3, 0, 0));
  ObjectSettings(off, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  // Both handles stay in scope for the whole test, because the property references below are taken
  // from them and used in every row of the table.
  Marlo2SDK::CMarloSmartObject onHandle(on), offHandle(off);
  const Marlo2SDK::IMarloProperties& enabled = *onHandle.Properties();
  const Marlo2SDK::IMarloProperties& disabled = *offHandle.Properties();
  ASSERT_TRUE(enabled.Enabled());
  ASSERT_FALSE(disabled.Enabled());

  // A redraw needs both a view and a flag that differs between the two sides. The third row has
  // the view without a change, and the last two have the change without a view.
  const struct {
    CMarloEntity::eEntityType kind;
    const Marlo2SDK::IMarloProperties& before;
    const Marlo2SDK::IMarloProperties& after;
    int redraws;
  } cases[] = {
      {CMarloEntity::View, enabled, disabled, 1},
      {CMarloEntity::View, disabled, enabled, 1},
      {CMarloEntity::View, enabled, enabled, 0},
      {CMarloEntity::Object, enabled, disabled, 0},
      {CMarloEntity::Light, disabled, enabled, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.before.Enabled() << " to "
                                    << c.after.Enabled());
    const int before = Doc().DeferredRedrawCount();
    // Calls the handler directly with a null id, so that the result rests on the kind and the two
    // flags and no real entity has to change.
    Conduit().OnEntityPropertiesChanged(GUID{}, c.before, c.after, c.kind);
    EXPECT_EQ(before + c.redraws, Doc().DeferredRedrawCount());
  }

  // Through the event machine: a view's animation switched off.
  Marlo2SDK::CMarloView(View()).Animate();
  // Read after the view has been animated, so a redraw caused by that step is not counted as one
  // for switching the flag.
  const int before = Doc().DeferredRedrawCount();
  {
    // The handle commits its edit when it is destroyed, so the block has to close before the
    // redraw count is compared.
    Marlo2SDK::CMarloView view(View());
    view.Properties()->SetEnabled(false);
  }
  EXPECT_EQ(before + 1, Doc().DeferredRedrawCount());
}

TEST_F(DisplayConduitTest, SleepSwitchesItOffAndWakingOn) {
  AnimatedBox(XG_3dPoint(0, 0, 0));
  // The read brings the entity list up to date, which turns the conduit on. Without it there would
  // be nothing for sleep to switch off.
  ASSERT_EQ(1u, AnimatedCount());
  ASSERT_TRUE(Conduit().IsEnabled());
  CoreContext().SetSleeping(true);
  EXPECT_FALSE(Conduit().IsEnabled());
  // Sleep clears the enabled state but leaves the registration, so waking only has to enable the
  // conduit again.
  EXPECT_TRUE(Conduit().IsRegistered());
  CoreContext().SetSleeping(false);
  EXPECT_TRUE(Conduit().IsEnabled());
}

TEST_F(DisplayConduitTest, TheSdkSwitchesTheCoresConduit) {
  Marlo2SDK::CMarloApp& app = Marlo2SDK::MarloApp();
  // The sequence covers a change in both directions, whatever the state at the start. The core and
  // the SDK must report the same state after each call.
  for (bool on : {false, true, false}) {
    app.EnableDisplayConduit(on);
    EXPECT_EQ(on, Conduit().IsEnabled());
    EXPECT_EQ(on, app.IsDisplayConduitEnabled());
  }
}

TEST_F(DisplayConduitTest, TheEnablerTurnsItOnAndOffOnlyWhatItTurnedOnWithNothingToDecorate) {
  // The last column is wasOn or animated: the enabler leaves the conduit off only where it found
  // it off and there is no animated entity.
  const struct {
    bool wasOn;
    bool animated;
    bool onAfter;
  } cases[] = {
      {false, false, false},
      {false, true, true},
      {true, false, true},
      {true, true, true},
  };
  const GUID box = AnimatedBox(XG_3dPoint(0, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "was on " << c.wasOn << ", animated " << c.animated);
    // Animates the box again, since an earlier row may have destroyed its animation: the first row
    // does, and the second needs it back.
    Edit(box, [](Marlo2SDK::CMarloSmartObject&) {});
    if (!c.animated) Marlo2SDK::CMarloSmartObject(box).DestroyAnimation(true);
    // The count is read before the conduit is set by hand. A list still stale at that point could
    // be rebuilt later and override the state this row asks for.
    ASSERT_EQ(c.animated ? 1u : 0u, AnimatedCount());
    Marlo2SDK::MarloApp().EnableDisplayConduit(c.wasOn);
    {
      // The enabler acts through its lifetime: on when constructed, and the decision whether to
      // turn the conduit off again falls at the closing brace.
      const CMarloDisplayConduitEnabler enabler;
      EXPECT_TRUE(Conduit().IsEnabled());
    }
    EXPECT_EQ(c.onAfter, Conduit().IsEnabled());
  }
}

// ---- Channels

TEST_F(DisplayConduitTest, TheBoundingBoxChannelUnitesTheAnimationsBoxIntoTheScenes) {
  // Created without keys, so that the two keys set next are the only ones and the box travels from
  // x = 0 to x = 40.
  const GUID box = AnimatedBox(XG_3dPoint(0, 0, 0), {});
  KeyPosition(box, 0, 0, 0, 0);
  KeyPosition(box, 100, 40, 0, 0);
  XG_BoundingBox animation;
  CoreContext().SceneBoundingBox().BoundingBox(animation, Doc());
  ASSERT_TRUE(animation.IsValid());
  // The scene box below ends at x = 1, so an animation reaching past 30 guarantees that the union
  // differs from it. Without this the comparison could pass with nothing united.
  ASSERT_GT(animation.Max().x, 30.0);

  const XG_BoundingBox scene(XG_3dPoint(-5, -5, -5), XG_3dPoint(1, 1, 1));
  // The pipeline is built by hand and the channel run directly, so the test controls the box that
  // goes in and needs no captured frame.
  COrvexDisplayPipeline pipeline(View()->ActiveViewport());
  pipeline.ChannelAttributes().m_bounding_box = scene;
  bool terminate = false;
  EXPECT_TRUE(Conduit().RunChannel(pipeline, COrvexDisplayConduit::bounding_box, terminate));
  EXPECT_FALSE(terminate);
  const XG_BoundingBox united = XG_BoundingBox::Union(scene, animation);
  EXPECT_EQ(united.Min(), pipeline.ChannelAttributes().m_bounding_box.Min());
  EXPECT_EQ(united.Max(), pipeline.ChannelAttributes().m_bounding_box.Max());

  // The other channels of its mask leave the box alone, and so does a
  // viewport of no view.
  for (unsigned int channel : {COrvexDisplayConduit::pre_objects,
                               COrvexDisplayConduit::draw_object,
                               COrvexDisplayConduit::post_objects}) {
    // Put back for each channel, because the box left by the bounding box channel already contains
    // the animation and would hide a further union.
    pipeline.ChannelAttributes().m_bounding_box = scene;
    EXPECT_TRUE(Conduit().RunChannel(pipeline, channel, terminate));
    EXPECT_EQ(scene.Max(), pipeline.ChannelAttributes().m_bounding_box.Max());
  }
  COrvexViewport loose;
  COrvexDisplayPipeline viewless(loose);
  viewless.ChannelAttributes().m_bounding_box = scene;
  // With no view behind the viewport the channel still returns true and does not ask to terminate;
  // it only leaves the box as it was.
  EXPECT_TRUE(Conduit().RunChannel(viewless, COrvexDisplayConduit::bounding_box, terminate));
  EXPECT_EQ(scene.Max(), viewless.ChannelAttributes().m_bounding_box.Max());
  EXPECT_FALSE(terminate);
}

// ---- Decorations in a frame

class DecorationTest : public DisplayConduitTest {
 protected:
  // Runs after the base constructor has started and woken the core, which the settings and the
  // view need. Tests that need another camera call LookAt again.
  DecorationTest() {
    OnlyEntityDecorations();
    LookAt(XG_3dPoint(0, -30, 12), XG_3dPoint(0, 0, 0));
  }
  // The attributes are copied, changed and handed back to the document, and the object is then
  // looked up afresh by id to confirm the result. A failed ASSERT returns from this helper only,
  // not from the calling test.
  void Hide(const GUID& id) {
    const COrvexObject* object = Doc().LookupObject(id);
    ASSERT_NE(nullptr, object);
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetMode(COrvexObjectAttributes::hidden_object);
    ASSERT_TRUE(Doc().ModifyObjectAttributes(object, attributes));
    ASSERT_TRUE(Doc().LookupObject(id)->IsHidden());
  }
  void Select(const GUID& id) { ASSERT_TRUE(Doc().LookupObject(id)->Select(true)); }
  // Takes the setter as a member pointer, so one helper serves every boolean document property.
  // Its document handle is gone when it returns, before the next frame is drawn.
  static void DocumentFlag(void (Marlo2SDK::IMarloDocumentProperties::*set)(bool), bool on) {
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) { (p.*set)(on); });
  }
};

TEST_F(DecorationTest, ATripodHasArmsInTheGridColoursWithConesAndLabelsFourTimesAsThickSelected) {
  const GUID box = AnimatedBox(XG_3dPoint(2, 1, 0));
  // Turned a quarter about Z: the X arm points along +Y.
  ObjectSettings(box, [](Marlo2SDK::IMarloObjectProperties& p) {
    // The rotation applies first and the translation second, so the pivot stays at (2, 1, 0) and
    // only the arms turn: X onto +Y and Y onto -X, as in the table below.
    p.SetObjectXform(Tr(2, 1, 0) * Rz(90));
  });
  const Marlo2SDK::IMarloAppSettings& app = AppSettings();
  const XG_3dPoint pivot(2, 1, 0);
  // pivot_size 5 in world units.
  const struct {
    XG_3dVector direction;
    XG_Color color;
    const wchar_t* label;
  } arms[] = {{XG_3dVector(0, 1, 0), Color(app.HostGridColor1()), L"X"},
              {XG_3dVector(-1, 0, 0), Color(app.HostGridColor2()), L"Y"},
              {XG_3dVector(0, 0, 1), Color(app.HostGridColor3()), L"Z"}};

  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    // Nothing clears the selection again, so the unselected pass has to come first.
    if (selected) Select(box);
    const CapturedFrame frame = DrawFrame(320, 180);
    std::vector<OrvexDrawRecord> drawn = frame.InChannel(kOverlay);
    // Three arms with a line, a cone and a label each. The exact count also shows that no other
    // decoration got into the overlay, which the indexing below relies on.
    ASSERT_EQ(9u, drawn.size());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The records of an arm follow each other, so the Y arm, i = 1, has its line at 3, its cone
      // at 4 and its label at 5.
      const OrvexDrawRecord& line = drawn[3 * i];
      const OrvexDrawRecord& cone = drawn[3 * i + 1];
      const OrvexDrawRecord& label = drawn[3 * i + 2];
      // For the X arm this is (2, 1, 0) + 5 x (0, 1, 0) = (2, 6, 0).
      const XG_3dPoint tip = pivot + arms[i].direction * 5.0;
      ASSERT_EQ(OrvexDrawRecord::line, line.kind);
      EXPECT_TRUE(Near(pivot, line.world[0]));
      EXPECT_TRUE(Near(tip, line.world[1]));
      EXPECT_EQ(arms[i].color, line.color);
      EXPECT_EQ(selected ? 4 : 1, line.thickness);
      // All bits set means an unbroken line, in contrast to the dotted pattern of the constraint
      // heading.
      EXPECT_EQ(0xFFFFFFFFu, line.pattern);

      ASSERT_EQ(OrvexDrawRecord::cone, cone.kind);
      EXPECT_TRUE(Near(tip, cone.world[0]));
      // The cone's first point is its apex at the arm's tip and the second lies 0.4 back along the
      // arm, at (2, 5.6, 0) for X. Length and radius are 0.08 and 0.04 of the arm, the proportions
      // the heading's cone has too.
      EXPECT_TRUE(Near(tip - arms[i].direction * 0.4, cone.world[1]));
      EXPECT_NEAR(0.2, cone.radius, 1e-9);
      EXPECT_EQ(arms[i].color, cone.color);

      ASSERT_EQ(OrvexDrawRecord::string, label.kind);
      EXPECT_EQ(arms[i].label, label.text);
      EXPECT_EQ(12, label.height);
      EXPECT_EQ(L"Arial", label.font);
      EXPECT_NEAR(line.screen[1].x, label.screen[0].x, 1e-6);
      EXPECT_NEAR(line.screen[1].y, label.screen[0].y, 1e-6);
      // And the picture shows the arm beyond the box.
      const XG_3dPoint middle = (line.screen[0] + line.screen[1]) * 0.5;
      EXPECT_TRUE(ShowsColorNear(frame, middle, arms[i].color));
    }
  }
}

TEST_F(DecorationTest, InPreviewTheTripodFollowsThePoseAtTheCurrentTick) {
  const GUID box = AnimatedBox(XG_3dPoint(2, 0, 0), {0});
  KeyPosition(box, 100, 10, 0, 0);
  // Preview playback leaves the object where tick 0 put it.
  DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
    // The tick is set before preview mode goes on, so the object rests at its pose for tick 0 when
    // the later tick change comes.
    p.SetCurrentTickAsDouble(0);
    p.SetPreviewMode(true);
  });
  DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) { p.SetCurrentTickAsDouble(50); });
  // The object itself must still be at x = 2. Only then does a tripod at 7 show that the pivot
  // comes from the animation and not from the object.
  ASSERT_TRUE(Near(XG_3dPoint(2, 0, 0), Doc().LookupObject(box)->BoundingBox().Center()));
  std::vector<XG_3dPoint> pivots = TripodPivots(DrawFrame(320, 180));
  ASSERT_EQ(1u, pivots.size());
  // Keys are offsets from where the box was made: halfway from 0 to 10 is 5, and 2 + 5 = 7.
  EXPECT_TRUE(Near(XG_3dPoint(7, 0, 0), pivots[0]));

  // With its animation disabled the tripod stays on the object.
  ObjectSettings(box, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  // PivotFrame is asked directly because a disabled animation gets no tripod, so a captured frame
  // would have nothing to measure.
  EXPECT_TRUE(marlo_motion_testing::XformsNear(
      Tr(2, 0, 0), CMarloDisplayConduit::PivotFrame(Doc(), Marlo2SDK::CMarloSmartObject(box))));
}

TEST_F(DecorationTest, EachPassDrawsWithTheSettingsAndKeysAsTheyAreThen) {
  DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowConstraintHeading, true);
  const GUID box = AnimatedBox(XG_3dPoint(2, 0, 0), {0});
  KeyPosition(box, 100, 10, 0, 0);
  ObjectSettings(box, [](Marlo2SDK::IMarloObjectProperties& p) {
    // The constraint transform is set on the core's own class behind the SDK interface. The cast
    // is to a reference, so another implementation would throw std::bad_cast instead of giving
    // null.
    dynamic_cast<CMarloObjectProperties&>(p).SetConstraintXform(Rz(90));
  });
  DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
    p.SetCurrentTickAsDouble(0);
    p.SetPreviewMode(true);
  });
  const XG_Color red(250, 0, 0);
  // Each row's edit, then a frame: where its tripod stands, how long its
  // arms and its heading are, and the heading's colour.
  const struct {
    // The rows build on each other and cannot be reordered: each makes one edit and keeps the
    // earlier ones. Moving the key to 20 at tick 50 gives 2 + 10 = 12, and that pivot stays until
    // the tick returns to 0.
    const char* edit;
    std::function<void()> apply;
    XG_3dPoint pivot;
    double length;
    bool redHeading;
  } rows[] = {
      {"tick 50", [] { DocumentSettings([](auto& p) { p.SetCurrentTickAsDouble(50); }); },
       XG_3dPoint(7, 0, 0), 5, false},
      {"a key moved", [&] { KeyPosition(box, 100, 20, 0, 0); }, XG_3dPoint(12, 0, 0), 5, false},
      {"pivot size 2", [] { DocumentSettings([](auto& p) { p.SetPivotSize(2); }); },
       XG_3dPoint(12, 0, 0), 2, false},
      {"heading colour", [&] { AppSettings().SetConstraintHeadingColor(CQvVukColor(red)); },
       XG_3dPoint(12, 0, 0), 2, true},
      {"tick 0", [] { DocumentSettings([](auto& p) { p.SetCurrentTickAsDouble(0); }); },
       XG_3dPoint(2, 0, 0), 2, true},
  };
  const XG_Color xColor = Color(AppSettings().HostGridColor1());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edit);
    row.apply();
    const CapturedFrame frame = DrawFrame(320, 180);
    const std::vector<OrvexDrawRecord> lines = frame.OfKind(OrvexDrawRecord::line, kOverlay);
    // Three arms and one heading. The checks below take the X arm from the front and the heading
    // from the back.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(xColor, lines[0].color);
    EXPECT_TRUE(Near(row.pivot, lines[0].world[0], 1e-6));
    EXPECT_TRUE(Near(row.pivot + XG_3dVector(row.length, 0, 0), lines[0].world[1], 1e-6));
    // The heading, last: 1.3 arm lengths along +Y.
    const OrvexDrawRecord& heading = lines.back();
    EXPECT_EQ(kDotted, heading.pattern);
    // The heading scales with the pivot size: 1.3 x 5 = 6.5 at first, and 1.3 x 2 = 2.6 once the
    // size is 2.
    EXPECT_TRUE(Near(row.pivot + XG_3dVector(0, 1.3 * row.length, 0), heading.world[1], 1e-6));
    // Compares two booleans, so the rows before the colour edit also check that the heading is not
    // yet red.
    EXPECT_EQ(row.redHeading, heading.color == red);
    // The X label stands at the X arm's tip on the screen.
    const std::vector<OrvexDrawRecord> labels = frame.OfKind(OrvexDrawRecord::string, kOverlay);
    ASSERT_EQ(3u, labels.size());
    EXPECT_NEAR(lines[0].screen[1].x, labels[0].screen[0].x, 1e-6);
    EXPECT_NEAR(lines[0].screen[1].y, labels[0].screen[0].y, 1e-6);
  }
}

TEST_F(DecorationTest, ScaledToTheViewportAnArmIsPivotSizePercentOfItsHeightAtAnyZoom) {
  AppSettings().SetScalePivotToViewport(true);
  AnimatedBox(XG_3dPoint(0, 0, 0));
  // 5 percent of 400 pixels.
  for (double distance : {15.0, 90.0}) {
    SCOPED_TRACE(distance);
    // The camera sits on the Y axis level with the target, so the X and Z arms are square to the
    // view and not foreshortened. The second distance is six times the first, yet the length in
    // pixels must not change.
    LookAt(XG_3dPoint(0, -distance, 0), XG_3dPoint(0, 0, 0));
    const CapturedFrame frame = DrawFrame(200, 400);
    const std::vector<OrvexDrawRecord> lines = frame.OfKind(OrvexDrawRecord::line, kOverlay);
    ASSERT_EQ(3u, lines.size());
    // X and Z lie in the screen's plane; Y points into it.
    for (int i : {0, 2}) {
      const XG_3dPoint& a = lines[i].screen[0];
      const XG_3dPoint& b = lines[i].screen[1];
      // 5 percent of 400 is 20 pixels, measured between the projected ends of the arm.
      EXPECT_NEAR(20.0, std::hypot(b.x - a.x, b.y - a.y), 0.01) << "arm " << i;
    }
  }
  // Off, the arm is pivot_size world units whatever the view.
  AppSettings().SetScalePivotToViewport(false);
  // The camera is still at distance 90 from the last pass, where a viewport-scaled arm would not
  // end at x = 5.
  const CapturedFrame frame = DrawFrame(200, 400);
  ASSERT_FALSE(frame.OfKind(OrvexDrawRecord::line, kOverlay).empty());
  EXPECT_TRUE(
      Near(XG_3dPoint(5, 0, 0), frame.OfKind(OrvexDrawRecord::line, kOverlay)[0].world[1]));
}

TEST_F(DecorationTest, TheConstraintHeadingIsADottedArrowOfOnePointThreePivotSizes) {
  // With the tripods off, the heading is the only thing left to draw, so one line and one cone can
  // be expected below.
  DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowPivot, false);
  DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowConstraintHeading, true);
  const GUID headed = AnimatedBox(XG_3dPoint(3, 0, 0));
  AnimatedBox(XG_3dPoint(-3, 0, 0));  // no constraint_xform: no heading
  ObjectSettings(headed, [](Marlo2SDK::IMarloObjectProperties& p) {
    dynamic_cast<CMarloObjectProperties&>(p).SetConstraintXform(Rz(90));
  });

  const CapturedFrame frame = DrawFrame(320, 180);
  const std::vector<OrvexDrawRecord> lines = frame.OfKind(OrvexDrawRecord::line, kOverlay);
  const std::vector<OrvexDrawRecord> cones = frame.OfKind(OrvexDrawRecord::cone, kOverlay);
  ASSERT_EQ(1u, lines.size());
  ASSERT_EQ(1u, cones.size());
  const XG_Color color = Color(AppSettings().ConstraintHeadingColor());
  // H = 1.3 x 5 along the constraint's X turned onto +Y.
  const XG_3dPoint tip(3, 6.5, 0);
  EXPECT_TRUE(Near(XG_3dPoint(3, 0, 0), lines[0].world[0]));
  EXPECT_TRUE(Near(tip, lines[0].world[1]));
  EXPECT_EQ(kDotted, lines[0].pattern);
  EXPECT_EQ(color, lines[0].color);
  EXPECT_TRUE(Near(tip, cones[0].world[0]));
  // The cone keeps the tripod's proportions on the longer arrow: 0.08 x 6.5 = 0.52 back from the
  // tip, and a radius of 0.04 x 6.5 = 0.26.
  EXPECT_TRUE(Near(XG_3dPoint(3, 6.5 - 0.52, 0), cones[0].world[1]));
  EXPECT_NEAR(0.26, cones[0].radius, 1e-9);
  EXPECT_EQ(color, cones[0].color);

  DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowConstraintHeading, false);
  // With pivots and headings both off the overlay must be empty, which also shows that no other
  // decoration was counted above.
  EXPECT_TRUE(DrawFrame(320, 180).InChannel(kOverlay).empty());
}

TEST_F(DecorationTest, AChildIsLinkedToAnAnimatedParentOnly) {
  const GUID parent = AnimatedBox(XG_3dPoint(0, 0, 0));
  const GUID child = AnimatedBox(XG_3dPoint(4, 0, 0));
  const COrvexObject* plain = host.AddBox(XG_3dPoint(-6, 0, 0), XG_3dPoint(-5, 1, 1));
  const GUID orphan = AnimatedBox(XG_3dPoint(-3, 0, 0));
  Link(child, parent);
  // The orphan does get a parent id, but that object has no animation, so no link may be drawn for
  // it.
  Link(orphan, plain->ModelObjectId());
  // Selected, the child's thick tripod comes first: the link keeps the
  // frame's thickness.
  Select(child);

  const XG_Color color = Color(AppSettings().ParentChildLinksColor());
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowParentChildLinks, show);
    std::vector<OrvexDrawRecord> links;
    // OfKind returns a vector of its own, which the loop keeps alive although the temporary frame
    // is gone once the range has been evaluated.
    for (const OrvexDrawRecord& line : DrawFrame(320, 180).OfKind(OrvexDrawRecord::line, kOverlay)) {
      // The colour separates links from tripod arms, which are lines in the same channel.
      if (line.color == color) links.push_back(line);
    }
    // One link for two objects with a parent: the child's is drawn, the orphan's is not.
    ASSERT_EQ(show ? 1u : 0u, links.size());
    if (!show) break;
    EXPECT_TRUE(Near(XG_3dPoint(0, 0, 0), links[0].world[0]));
    EXPECT_TRUE(Near(XG_3dPoint(4, 0, 0), links[0].world[1]));
    // The selected child's arms are 4 thick in the same frame; the link must not inherit that.
    EXPECT_EQ(1, links[0].thickness);
  }
}

TEST_F(DecorationTest, AKeylessUnselectedChildHasNoTripodUnlessAllObjectsShowTheirs) {
  const GUID parent = AnimatedBox(XG_3dPoint(0, 0, 6));
  // A tripod is missing only when three things meet: no keys, a parent, and no selection. The
  // first row has all three, and each other row breaks one of them.
  const struct {
    const char* what;
    XG_3dPoint at;
    bool keyed;
    bool child;
    bool selected;
    bool tripod;
  } cases[] = {
      {"keyless child", XG_3dPoint(-6, 0, 0), false, true, false, false},
      {"keyless child, selected", XG_3dPoint(-3, 0, 0), false, true, true, true},
      {"keyed child", XG_3dPoint(0, 0, 0), true, true, false, true},
      {"keyless, no parent", XG_3dPoint(3, 0, 0), false, false, false, true},
  };
  for (const auto& c : cases) {
    // The default argument keys ticks 0 and 100, while the empty list leaves the box animated but
    // without keys.
    const GUID id = c.keyed ? AnimatedBox(c.at) : AnimatedBox(c.at, {});
    if (c.child) Link(id, parent);
    if (c.selected) Select(id);
  }
  for (bool all : {false, true}) {
    DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowPivotsForAllObjects, all);
    const std::vector<XG_3dPoint> pivots = TripodPivots(DrawFrame(320, 180));
    EXPECT_TRUE(HasPivotAt(pivots, XG_3dPoint(0, 0, 6)));
    for (const auto& c : cases) {
      // Showing all pivots overrides the column, so in the second pass even the keyless child must
      // have its tripod.
      EXPECT_EQ(all || c.tripod, HasPivotAt(pivots, c.at)) << c.what << (all ? ", all" : "");
    }
  }
}

TEST_F(DecorationTest, AnimatedLightsAreDecoratedBeforeObjects) {
  AnimatedBox(XG_3dPoint(0, 0, 0));
  // The light is added after the box, so drawing in order of creation would put it second and fail
  // the order check below.
  const int index = host.AddLight(XG_3dPoint(4, 0, 3));
  ASSERT_GE(index, 0);
  const GUID light = Doc().LightTable()[index].ModelObjectId();
  {
    // The handle's scope ends before the frame is drawn, so the light's animation is committed by
    // then.
    Marlo2SDK::CMarloLight handle(light);
    ASSERT_TRUE(handle.Animate());
  }
  // Applying the frame to the origin gives the light's pivot, so the expected position is not tied
  // to an assumption about where a light's pivot sits.
  const XG_3dPoint lightPivot =
      CMarloDisplayConduit::PivotFrame(Doc(), Marlo2SDK::CMarloSmartObject(light)) *
      XG_3dPoint(0, 0, 0);
  const std::vector<XG_3dPoint> pivots = TripodPivots(DrawFrame(320, 180));
  ASSERT_EQ(2u, pivots.size());
  EXPECT_TRUE(Near(lightPivot, pivots[0]));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 0), pivots[1]));
}

TEST_F(DecorationTest, HiddenObjectsAreDecoratedOnRequestDisabledAnimationsNever) {
  AnimatedBox(XG_3dPoint(-3, 0, 0));
  const GUID hidden = AnimatedBox(XG_3dPoint(0, 0, 0));
  const GUID disabled = AnimatedBox(XG_3dPoint(3, 0, 0));
  // The three boxes stand at different x positions, so a pivot's place tells which of them was
  // decorated.
  Hide(hidden);
  ObjectSettings(disabled, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  for (bool showHidden : {false, true}) {
    SCOPED_TRACE(showHidden);
    DocumentFlag(&Marlo2SDK::IMarloDocumentProperties::SetShowHiddenDeco, showHidden);
    const std::vector<XG_3dPoint> pivots = TripodPivots(DrawFrame(320, 180));
    EXPECT_TRUE(HasPivotAt(pivots, XG_3dPoint(-3, 0, 0)));
    EXPECT_EQ(showHidden, HasPivotAt(pivots, XG_3dPoint(0, 0, 0)));
    EXPECT_FALSE(HasPivotAt(pivots, XG_3dPoint(3, 0, 0)));
    // The exact count rules out extra tripods: the plain box alone, then the plain and the hidden
    // one. The disabled box is in neither.
    EXPECT_EQ(showHidden ? 2u : 1u, pivots.size());
  }
}

// ---- Rendering

class FrameWatch : public Marlo2SDK::IMarloRenderAnimationProgressBar {
 public:
  void Start(int) override {}
  void RenderFinished() override {}
  void RenderCanceled() override {}
  void FrameStarted(int, const wchar_t*, double) override {
    // The state is sampled when a frame starts and again when it finishes, so a conduit that was
    // turned on while the frame was being made would show up.
    conduitOn.push_back(CoreContext().DisplayConduit().IsEnabled());
  }
  void FrameFinished(int, const wchar_t*, double) override {
    conduitOn.push_back(CoreContext().DisplayConduit().IsEnabled());
  }
  // The render is never cancelled, so both callbacks are reached for each of its frames.
  bool IsCanceled() override { return false; }
  void* EVF(const wchar_t*, void*) override { return nullptr; }

  std::vector<bool> conduitOn;
};

TEST_F(DisplayConduitTest, TheRendersFramesCarryNoDecorationsAndItIsOnAfter) {
  AnimatedBox(XG_3dPoint(0, 0, 0));
  ASSERT_EQ(1u, AnimatedCount());
  for (bool before : {true, false}) {
    SCOPED_TRACE(before);
    // Enabled first in both passes, then disabled for the second, so each pass starts from a known
    // state whatever the previous one left.
    Conduit().Enable();
    if (!before) Conduit().Disable();
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      marlo_render_testing::SetCaptureSettings(*p.AnimationProperties(), folder.Path(), L"walk",
                                               32, 18, 2);
    });
    // Posing each frame's tick then rebuilds the entity list, which outside
    // a render turns the conduit on.
    CoreContext().MarkEntityCacheDirty();
    // A new watch for each pass, since its samples only accumulate.
    FrameWatch watch;
    orvex::StartDrawLog();
    const bool rendered = Marlo2SDK::CMarloDocument().Render(&watch);
    // The log is stopped before DrawFrame is called further down, because that starts and stops
    // the same log for its own capture.
    const std::vector<OrvexDrawRecord> log = orvex::StopDrawLog();
    ASSERT_TRUE(rendered) << host.Printed();
    // Two frames with two samples each, all of them off, although the entity list was left stale
    // on purpose.
    EXPECT_EQ(std::vector<bool>(4, false), watch.conduitOn);
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(log.empty());
    for (const OrvexDrawRecord& record : log) EXPECT_NE(kOverlay, record.channel);
    // Holds for the second pass too, where the conduit was off beforehand: rendering ends with it
    // on, not with the earlier state restored.
    EXPECT_TRUE(Conduit().IsEnabled());
    // An ordinary capture after the render shows the tripod again, so the conduit is drawing and
    // not merely marked as enabled.
    EXPECT_EQ(1u, TripodPivots(DrawFrame(32, 18)).size());
  }
}

}  // namespace
