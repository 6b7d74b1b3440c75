// The main display conduit: when it is on (the animation's entities, the
// views' switches, sleep, the SDK and the render loop), what its channels do,
// and the decorations a captured frame shows.

#include <gtest/gtest.h>

#include <COrvexDisplayConduit.h>

#include <vector>

#include "CMarloView.h"
#include "DisplayConduitFixture.h"
#include "IMarloAnimationProperties.h"
#include "IMarloProperties.h"
#include "IMarloRenderAnimationProgressBar.h"
#include "RenderExampleScene.h"
#include "model/CMarloSceneBoundingBox.h"
#include "shared/CMarloDisplayConduitEnabler.h"

namespace {

using marlo_conduit_testing::CapturedFrame;
using marlo_conduit_testing::DisplayConduitTest;
using Marlo2SDK::CMarloEntity;

std::size_t AnimatedCount() { return Marlo2SDK::CMarloDocument().AnimatedEntitiesCount(); }

// ---- Switching

TEST_F(DisplayConduitTest, TheAnimationsEntitiesSwitchItWithOneDeferredRedrawEach) {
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

  Marlo2SDK::CMarloSmartObject(box).DestroyAnimation(true);
  EXPECT_EQ(1u, AnimatedCount());
  EXPECT_TRUE(Conduit().IsEnabled());

  Marlo2SDK::CMarloSmartObject(other).DestroyAnimation(true);
  redraws = Doc().DeferredRedrawCount();
  EXPECT_EQ(0u, AnimatedCount());
  EXPECT_FALSE(Conduit().IsEnabled());
  EXPECT_EQ(redraws + 1, Doc().DeferredRedrawCount());
}

TEST_F(DisplayConduitTest, AViewsEnabledFlagChangingRedrawsOnce) {
  // Two settings to stand for a change's two sides: one enabled, one not.
  const GUID on = AnimatedBox(XG_3dPoint(0, 0, 0));
  const GUID off = AnimatedBox(XG_3dPoint(3, 0, 0));
  ObjectSettings(off, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  Marlo2SDK::CMarloSmartObject onHandle(on), offHandle(off);
  const Marlo2SDK::IMarloProperties& enabled = *onHandle.Properties();
  const Marlo2SDK::IMarloProperties& disabled = *offHandle.Properties();
  ASSERT_TRUE(enabled.Enabled());
  ASSERT_FALSE(disabled.Enabled());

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
    Conduit().OnEntityPropertiesChanged(GUID{}, c.before, c.after, c.kind);
    EXPECT_EQ(before + c.redraws, Doc().DeferredRedrawCount());
  }

  // Through the event machine: a view's animation switched off.
  Marlo2SDK::CMarloView(View()).Animate();
  const int before = Doc().DeferredRedrawCount();
  {
    Marlo2SDK::CMarloView view(View());
    view.Properties()->SetEnabled(false);
  }
  EXPECT_EQ(before + 1, Doc().DeferredRedrawCount());
}

TEST_F(DisplayConduitTest, SleepSwitchesItOffAndWakingOn) {
  AnimatedBox(XG_3dPoint(0, 0, 0));
  ASSERT_EQ(1u, AnimatedCount());
  ASSERT_TRUE(Conduit().IsEnabled());
  CoreContext().SetSleeping(true);
  EXPECT_FALSE(Conduit().IsEnabled());
  EXPECT_TRUE(Conduit().IsRegistered());
  CoreContext().SetSleeping(false);
  EXPECT_TRUE(Conduit().IsEnabled());
}

TEST_F(DisplayConduitTest, TheSdkSwitchesTheCoresConduit) {
  Marlo2SDK::CMarloApp& app = Marlo2SDK::MarloApp();
  for (bool on : {false, true, false}) {
    app.EnableDisplayConduit(on);
    EXPECT_EQ(on, Conduit().IsEnabled());
    EXPECT_EQ(on, app.IsDisplayConduitEnabled());
  }
}

TEST_F(DisplayConduitTest, TheEnablerTurnsItOnAndOffOnlyWhatItTurnedOnWithNothingToDecorate) {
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
    Edit(box, [](Marlo2SDK::CMarloSmartObject&) {});
    if (!c.animated) Marlo2SDK::CMarloSmartObject(box).DestroyAnimation(true);
    ASSERT_EQ(c.animated ? 1u : 0u, AnimatedCount());
    Marlo2SDK::MarloApp().EnableDisplayConduit(c.wasOn);
    {
      const CMarloDisplayConduitEnabler enabler;
      EXPECT_TRUE(Conduit().IsEnabled());
    }
    EXPECT_EQ(c.onAfter, Conduit().IsEnabled());
  }
}

// ---- Channels

TEST_F(DisplayConduitTest, TheBoundingBoxChannelUnitesTheAnimationsBoxIntoTheScenes) {
  const GUID box = AnimatedBox(XG_3dPoint(0, 0, 0), {});
  KeyPosition(box, 0, 0, 0, 0);
  KeyPosition(box, 100, 40, 0, 0);
  XG_BoundingBox animation;
  CoreContext().SceneBoundingBox().BoundingBox(animation, Doc());
  ASSERT_TRUE(animation.IsValid());
  ASSERT_GT(animation.Max().x, 30.0);

  const XG_BoundingBox scene(XG_3dPoint(-5, -5, -5), XG_3dPoint(1, 1, 1));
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
    pipeline.ChannelAttributes().m_bounding_box = scene;
    EXPECT_TRUE(Conduit().RunChannel(pipeline, channel, terminate));
    EXPECT_EQ(scene.Max(), pipeline.ChannelAttributes().m_bounding_box.Max());
  }
  COrvexViewport loose;
  COrvexDisplayPipeline viewless(loose);
  viewless.ChannelAttributes().m_bounding_box = scene;
  EXPECT_TRUE(Conduit().RunChannel(viewless, COrvexDisplayConduit::bounding_box, terminate));
  EXPECT_EQ(scene.Max(), viewless.ChannelAttributes().m_bounding_box.Max());
  EXPECT_FALSE(terminate);
}

// ---- Rendering

class FrameWatch : public Marlo2SDK::IMarloRenderAnimationProgressBar {
 public:
  void Start(int) override {}
  void RenderFinished() override {}
  void RenderCanceled() override {}
  void FrameStarted(int, const wchar_t*, double) override {
    conduitOn.push_back(CoreContext().DisplayConduit().IsEnabled());
  }
  void FrameFinished(int, const wchar_t*, double) override {
    conduitOn.push_back(CoreContext().DisplayConduit().IsEnabled());
  }
  bool IsCanceled() override { return false; }
  void* EVF(const wchar_t*, void*) override { return nullptr; }

  std::vector<bool> conduitOn;
};

TEST_F(DisplayConduitTest, TheRendersFramesAreMadeWithTheConduitOffAndItIsOnAfter) {
  AnimatedBox(XG_3dPoint(0, 0, 0));
  ASSERT_EQ(1u, AnimatedCount());
  for (bool before : {true, false}) {
    SCOPED_TRACE(before);
    Conduit().Enable();
    if (!before) Conduit().Disable();
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      marlo_render_testing::SetCaptureSettings(*p.AnimationProperties(), folder.Path(), L"walk",
                                               32, 18, 3);
    });
    // Posing each frame's tick then rebuilds the entity list, which outside
    // a render turns the conduit on.
    CoreContext().MarkEntityCacheDirty();
    FrameWatch watch;
    ASSERT_TRUE(Marlo2SDK::CMarloDocument().Render(&watch)) << host.Printed();
    EXPECT_EQ(std::vector<bool>(6, false), watch.conduitOn);
    EXPECT_TRUE(Conduit().IsEnabled());
  }
}

}  // namespace
