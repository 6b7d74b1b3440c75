/*
 * Exercises views through the host: their defaults, lookup and listing, the events they raise, and
 * how a viewport takes over another's camera. Each test starts from the document of a newly built
 * fixture, which already has one active standard view. Views are then reached through the document
 * or the application, and their camera state is read through the main viewport.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

#include "EventLog.h"
#include "TestUserData.h"

namespace {

class ViewTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture object for each test, so views added or changed in one
  // test don't carry over to the next.
  orvex::testing::OrvexHostFixture host;
  COrvexDoc& Doc() { return host.Doc(); }
};

TEST_F(ViewTest, ANewDocumentHasOneStandardViewWithTheDefaultCamera) {
  XG_SimpleArray<COrvexView*> views;
  // Fatal on a mismatch, because views[0] is read next.
  ASSERT_EQ(Doc().GetViewList(views, true, true), 1);
  COrvexView* view = views[0];
  EXPECT_EQ(OrvexApp().ActiveView(), view);
  EXPECT_EQ(view->Document(), &Doc());
  const XG_Viewport& vp = view->MainViewport().VP();
  EXPECT_TRUE(vp.IsValid());
  EXPECT_TRUE(vp.CameraLocation() == XG_3dPoint(100, -100, 100));
  EXPECT_TRUE(vp.TargetPoint() == XG_3dPoint(0, 0, 0));
  double lens = 0;
  ASSERT_TRUE(vp.GetCamera35mmLensLength(lens));
  EXPECT_NEAR(lens, 50.0, 1e-9);
  EXPECT_STREQ(vp.Name(), L"Perspective");
  RECT rect{};
  view->GetClientRect(rect);
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 600);
}

TEST_F(ViewTest, ViewsAreFoundByIdAndListedByKind) {
  // Built before the first NewView, so the log holds the three creations below but not the view
  // the document started with.
  EventLog log;
  COrvexView* page = Doc().NewView(true);
  XG_Viewport custom = COrvexViewport::DefaultViewport();
  custom.SetName(L"Top");
  custom.AttachUserData(new HostTestUserData(4, 0));
  COrvexView* top = Doc().NewView(false, &custom);
  EXPECT_STREQ(top->MainViewport().Name(), L"Top");
  EXPECT_NE(HostTestUserData::On(top->MainViewport().VP()), nullptr);
  EXPECT_EQ(OrvexApp().LookupView(top->ViewId()), top);
  EXPECT_EQ(OrvexApp().LookupView(top->MainViewport().ViewportId()), top);
  EXPECT_EQ(OrvexApp().LookupView(GUID()), nullptr);

  struct Case {
    bool standard;
    bool pages;
    int count;
  };
  // Three views exist here: the initial one and top are standard, page is the only page view,
  // hence 2, 1 and 3. The array is declared inside the loop so that each count starts from an
  // empty list.
  for (const Case& c : {Case{true, false, 2}, Case{false, true, 1}, Case{true, true, 3}}) {
    XG_SimpleArray<COrvexView*> views;
    EXPECT_EQ(Doc().GetViewList(views, c.standard, c.pages), c.count);
  }
  // A view made from a record with a used id gets its own.
  COrvexView* again = Doc().NewView(false, &top->MainViewport().VP());
  EXPECT_FALSE(again->ViewId() == top->ViewId());

  // Copied while the view exists: after DestroyView the id is still needed for the lookup and the
  // expected log lines, and page may then only be compared as a pointer.
  const GUID page_id = page->ViewId();
  ASSERT_TRUE(Doc().RenameView(top, L"Plan"));
  ASSERT_TRUE(OrvexApp().SetActiveView(page));
  ASSERT_TRUE(Doc().DestroyView(page));
  EXPECT_NE(OrvexApp().ActiveView(), page);
  EXPECT_EQ(OrvexApp().LookupView(page_id), nullptr);
  // Three creations, the rename, the activation of page, its destruction, and the activation of a
  // successor make 7.
  ASSERT_EQ(log.lines.size(), 7u);
  EXPECT_EQ(log.lines[0].substr(0, 11), L"create view");
  EXPECT_EQ(log.lines[3], L"rename view Plan");
  EXPECT_EQ(log.lines[4], L"active view " + EventLog::Id(page_id));
  EXPECT_EQ(log.lines[5], L"destroy view " + EventLog::Id(page_id));
  // Only the 11-character prefix is compared, which leaves open which remaining view becomes
  // active.
  EXPECT_EQ(log.lines[6].substr(0, 11), L"active view");
}

TEST_F(ViewTest, SetVPTakesTheCameraAndKeepsTheViewportsOwnData) {
  COrvexViewport& viewport = OrvexApp().ActiveView()->MainViewport();
  viewport.ModifiableVP().AttachUserData(new HostTestUserData(1));
  const GUID id = viewport.ViewportId();
  XG_Viewport other = COrvexViewport::DefaultViewport();
  other.SetCameraLocation(XG_3dPoint(5, 5, 5));
  other.SetName(L"Other");
  other.SetTargetPoint(XG_3dPoint(1, 1, 1));
  other.AttachUserData(new HostTestUserData(2));
  // Read after the user data is attached through ModifiableVP, so only the calls below count.
  const unsigned int changes = viewport.ChangeCounter();

  // With true, the viewport keeps its own target (0,0,0) although other's is (1,1,1); the call
  // with false further down takes it.
  ASSERT_TRUE(viewport.SetVP(other, true));
  EXPECT_TRUE(viewport.VP().CameraLocation() == XG_3dPoint(5, 5, 5));
  EXPECT_TRUE(viewport.ViewportId() == id);
  EXPECT_STREQ(viewport.Name(), L"Perspective");
  EXPECT_TRUE(viewport.VP().TargetPoint() == XG_3dPoint(0, 0, 0));
  ASSERT_NE(HostTestUserData::On(viewport.VP()), nullptr);
  EXPECT_EQ(HostTestUserData::On(viewport.VP())->number, 1);
  // Nothing of other's data came along, and other keeps its own.
  EXPECT_EQ(viewport.VP().FirstUserData()->Next(), nullptr);
  ASSERT_NE(HostTestUserData::On(other), nullptr);
  EXPECT_EQ(HostTestUserData::On(other)->number, 2);

  // The viewport's own camera given back to it changes nothing but the count.
  ASSERT_TRUE(viewport.SetVP(viewport.VP(), false));
  EXPECT_TRUE(viewport.VP().CameraLocation() == XG_3dPoint(5, 5, 5));
  EXPECT_STREQ(viewport.Name(), L"Perspective");
  EXPECT_EQ(HostTestUserData::On(viewport.VP())->number, 1);

  ASSERT_TRUE(viewport.SetVP(other, false));
  EXPECT_TRUE(viewport.VP().TargetPoint() == XG_3dPoint(1, 1, 1));
  ASSERT_TRUE(viewport.SetTarget(XG_3dPoint(0, 0, 5)));
  EXPECT_TRUE(viewport.VP().TargetPoint() == XG_3dPoint(0, 0, 5));
  // Three SetVP calls, including the one with its own camera, plus one SetTarget give 4.
  EXPECT_EQ(viewport.ChangeCounter(), changes + 4);

  EXPECT_FALSE(viewport.SetTarget(XG_3dPoint::UnsetPoint));
  EXPECT_TRUE(viewport.VP().CameraLocation() == XG_3dPoint(5, 5, 5));
}

}  // namespace
