/*
 * Checks when NotifyConduit is called and with which view's pipeline. A logging conduit stores
 * what it receives while the tests change cameras directly, open a view, or undo and redo a
 * recorded change. A conduit hears a change after both Register and Enable, in either order, and
 * is silent again once either is reversed. The last test changes the set of listeners from inside
 * a notification.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Logs what it is told: the code and the view of the pipeline.
class LoggingConduit : public COrvexDisplayConduit {
 public:
  explicit LoggingConduit(unsigned int mask = 2) : COrvexDisplayConduit(mask) {}

  void NotifyConduit(notification code, COrvexDisplayPipeline& pipeline) override {
    codes.push_back(code);
    views.push_back(pipeline.View());
    // Runs after both entries are stored, so a callback that deletes or disables other conduits
    // leaves this one's log complete.
    if (onNotify) onNotify();
  }

  std::vector<int> codes;
  std::vector<COrvexView*> views;
  std::function<void()> onNotify;
};

class DisplayConduitTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  COrvexDoc& Doc() { return host.Doc(); }
  COrvexView* View() { return OrvexApp().ActiveView(); }
  COrvexViewport& Viewport() { return View()->MainViewport(); }
  // Edits a copy, so the view's camera stays put until the caller passes the result to SetVP.
  XG_Viewport Moved(double x) {
    XG_Viewport vp = Viewport().VP();
    vp.SetCameraLocation(XG_3dPoint(x, -100, 100));
    return vp;
  }
};

TEST_F(DisplayConduitTest, OnlyARegisteredEnabledConduitHearsCameraChanges) {
  LoggingConduit unregistered;
  unregistered.Enable();
  LoggingConduit disabled;
  disabled.Register();
  LoggingConduit conduit(2);
  EXPECT_EQ(conduit.ChannelMask(), 2u);
  EXPECT_FALSE(conduit.IsEnabled());
  EXPECT_FALSE(conduit.IsRegistered());
  conduit.Register();
  conduit.Register();  // once only
  conduit.Enable();

  ASSERT_TRUE(Viewport().SetVP(Moved(50)));
  ASSERT_TRUE(Viewport().SetTarget(XG_3dPoint(1, 2, 3), true));
  COrvexView* added = Doc().NewView();
  // One 7 each for SetVP, SetTarget and NewView. If the second Register had counted, there would
  // be six.
  EXPECT_EQ(conduit.codes, (std::vector<int>{7, 7, 7}));
  // View() is read after NewView, so this holds just while the new view has not become the active
  // one.
  EXPECT_EQ(conduit.views, (std::vector<COrvexView*>{View(), View(), added}));
  EXPECT_TRUE(unregistered.codes.empty());
  EXPECT_TRUE(disabled.codes.empty());

  // A refused change changes no camera and tells nobody.
  EXPECT_FALSE(Viewport().SetTarget(XG_3dPoint::UnsetPoint));
  EXPECT_EQ(conduit.codes.size(), 3u);

  conduit.codes.clear();
  conduit.Disable();
  ASSERT_TRUE(Viewport().SetVP(Moved(60)));
  EXPECT_TRUE(conduit.codes.empty());
  conduit.Enable();
  conduit.Unregister();
  ASSERT_TRUE(Viewport().SetVP(Moved(70)));
  EXPECT_TRUE(conduit.codes.empty());
}

TEST_F(DisplayConduitTest, UndoAndRedoOfACameraTellTheConduits) {
  const unsigned int record = Doc().BeginUndoRecordEx(L"camera");
  ASSERT_TRUE(Viewport().SetVP(Moved(10)));
  Doc().EndUndoRecord(record);

  // Created after the recorded move, so its log holds the undo and the redo alone.
  LoggingConduit conduit;
  conduit.Register();
  conduit.Enable();
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(conduit.codes, std::vector<int>{7});
  EXPECT_EQ(Viewport().VP().CameraLocation().x, 100.0);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(conduit.codes, (std::vector<int>{7, 7}));
  EXPECT_EQ(Viewport().VP().CameraLocation().x, 10.0);
}

TEST_F(DisplayConduitTest, AConduitMayGoWhileTheOthersAreTold) {
  LoggingConduit first;
  // On the heap so that the callback can delete it while it is still registered and enabled.
  auto* second = new LoggingConduit();
  LoggingConduit third;
  LoggingConduit fourth;
  for (LoggingConduit* c : {&first, second, &third, &fourth}) {
    c->Register();
    c->Enable();
  }
  // The first one, told first, deletes the second and switches the third off.
  first.onNotify = [&] {
    delete second;
    second = nullptr;
    third.Disable();
  };
  ASSERT_TRUE(Viewport().SetVP(Moved(5)));
  EXPECT_EQ(first.codes.size(), 1u);
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(third.codes.empty());
  EXPECT_EQ(fourth.codes.size(), 1u);
  first.onNotify = nullptr;

  // A viewport of no view belongs to no pipeline.
  COrvexViewport loose;
  XG_Viewport vp = loose.VP();
  vp.SetCameraLocation(XG_3dPoint(1, 1, 1));
  ASSERT_TRUE(loose.SetVP(vp));
  // The fourth conduit is still registered and enabled, so its unchanged count comes from the
  // viewport having no view.
  EXPECT_EQ(fourth.codes.size(), 1u);
}

}  // namespace
