// The "Marlo" page of the host's Properties panel on a real host and core:
// the plug-in gives it when the panel is made; eleven sections in the page's
// order; a burst of core events re-reads them once, 100 ms after the first;
// hidden, nothing is re-read, shown again once; the expanded flags are
// remembered across page windows; a document's change counts only when its
// IK switch changed. A picture of the page goes to the pictures folder.

#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <cstdio>
#include <filesystem>
#include <typeinfo>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "ObjectPropertiesPageTestSupport.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesConstraintSection.h"
#include "panels/CMarloObjectPropertiesGeneralSection.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"
#include "panels/CMarloObjectPropertiesMonitorSection.h"
#include "panels/CMarloObjectPropertiesPivotSection2.h"
#include "panels/CMarloObjectPropertiesSettingsSection.h"

namespace {

using namespace object_page_testing;
using Settings = CMarloObjectPropertiesSettingsSection;
using Limits = CMarloObjPropJointLimitsSection;

// Uses the loop check box as a probe for refreshes: a case changes the loop flag in the core, past
// the page, and the box shows the change only once the page has read its objects again. Time is
// the virtual clock, so Wait moves it by exact steps. Showing the page queues a refresh of its
// own, so cases that ask whether one is pending first wait that one out. Which sections are
// expanded is remembered outside the page object and so carries over from case to case; the case
// that changes it puts it back.
class ObjectPropertiesPage : public ObjectPropertiesPageTest {
 protected:
  // Whether the settings section shows the loop box checked.
  static bool ShowsLooping(Page& page) {
    return CheckState(*page.Section(Page::kSettings), Settings::kLoopBox) == BST_CHECKED;
  }
  static void SetLooping(const GUID& id, bool loop) {
    CMarloSmartObject handle(id);
    handle.ObjectProperties()->SetLoopEnabled(loop);
  }
  CQvVukExpandingSectionHolder& HolderOf(Page& page) {
    return *static_cast<CQvVukExpandingSectionHolder*>(page.Holder()->GetWnd());
  }
};

TEST_F(ObjectPropertiesPage, TheHostGetsTheMarloPageWithItsTitlesIconAndAnswers) {
  Page& page = ShowPage();
  EXPECT_EQ(1, Panel::PageCount());
  EXPECT_STREQ(L"Marlo", page.EnglishPageTitle());
  EXPECT_EQ(UiText(0), page.LocalPageTitle());
  EXPECT_NE(nullptr, page.PageIcon(CSize(24, 24)));
  EXPECT_EQ(5000, page.PageOrder());
  EXPECT_EQ(1, page.ShowForSelection());
  EXPECT_EQ(0, page.PageFlags());
  EXPECT_TRUE(Panel::IsPanelVisible());
  EXPECT_TRUE(page.IsWindowVisible());
  // The holder fills the page.
  CRect pageRect, holderRect;
  page.GetClientRect(&pageRect);
  page.Holder()->GetWnd()->GetWindowRect(&holderRect);
  // Only the sizes are compared, because one rectangle is in client and the other in screen
  // coordinates.
  EXPECT_EQ(pageRect.Size(), holderRect.Size());
}

TEST_F(ObjectPropertiesPage, StacksElevenSectionsInThePagesOrder) {
  Page& page = ShowPage();
  // The three limits sections share a class, so typeid cannot tell them apart; their Kind is
  // compared separately below.
  const std::type_info* kinds[Page::kSectionCount] = {
      &typeid(CMarloObjectPropertiesGeneralSection),
      &typeid(CMarloObjectPropertiesSettingsSection),
      &typeid(CMarloObjectPropertiesPivotSection2),
      &typeid(CMarloObjectPropertiesJointSection),
      &typeid(Limits),
      &typeid(Limits),
      &typeid(Limits),
      &typeid(CMarloObjPropUniversalJointLimitsSection),
      &typeid(CMarloObjectPropertiesGlobalConstraintSection),
      &typeid(CMarloObjectPropertiesConstraintSection),
      &typeid(CMarloObjectPropertiesMonitorSection)};
  const int limitKinds[3] = {Limits::kRotation, Limits::kScaling, Limits::kTranslation};
  CQvVukExpandingSectionHolder& holder = HolderOf(page);
  ASSERT_EQ(Page::kSectionCount, holder.SectionCount());
  for (int i = 0; i < Page::kSectionCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(nullptr, page.Section(i));
    // Page and holder must use the same index for a section, since the cases pass the page's
    // constants to the holder's methods.
    EXPECT_EQ(page.Section(i), holder.SectionAt(i));
    EXPECT_EQ(*kinds[i], typeid(*page.Section(i)));
    // This holds only while the remembered flags are all expanded, so a case that collapses a
    // section has to restore it.
    EXPECT_TRUE(holder.IsSectionExpanded(i));
  }
  for (int i = 0; i < 3; ++i) {
    // The three limits sections must sit side by side from kRotationLimits on, in the order
    // rotation, scaling, translation.
    EXPECT_EQ(limitKinds[i],
              static_cast<Limits*>(page.Section(Page::kRotationLimits + i))->Kind());
  }
  // With nothing selected the pivot role hides the joint, global-constraint
  // and constraint sections; general, settings, pivot and monitor show.
  for (int i : {Page::kGeneral, Page::kSettings, Page::kPivot, Page::kMonitor})
    EXPECT_TRUE(holder.IsSectionShown(i)) << i;
  for (int i : {Page::kJoint, Page::kGlobalConstraint, Page::kConstraint})
    EXPECT_FALSE(holder.IsSectionShown(i)) << i;
}

// A second event must not restart the delay. The first change comes at 0 ms and the second at 60;
// at 99 nothing has been read, and at 100 both are. A delay restarted by the second event would
// end only at 160.
TEST_F(ObjectPropertiesPage, ABurstOfEventsIsReadOnce100MsAfterTheFirst) {
  const GUID first = AddAnimated();
  const GUID second = AddAnimated();
  Page& page = ShowPage();
  Wait(Page::kRefreshMs);
  // The refresh from showing the page must be over, or the pending flag below could stem from it
  // rather than from the change.
  ASSERT_FALSE(page.IsRefreshPending());
  ASSERT_FALSE(ShowsLooping(page));

  SetLooping(first, true);
  EXPECT_TRUE(page.IsRefreshPending());
  Wait(60);
  SetLooping(second, true);
  Wait(39);
  EXPECT_FALSE(ShowsLooping(page)) << "nothing is read before 100 ms";
  EXPECT_TRUE(page.IsRefreshPending());
  Wait(1);
  EXPECT_TRUE(ShowsLooping(page)) << "both changes read at once, 100 ms after the first";
  EXPECT_FALSE(page.IsRefreshPending());
}

TEST_F(ObjectPropertiesPage, HiddenItReadsNothingAndShownAgainItReadsOnce) {
  const GUID box = AddAnimated();
  Page& page = ShowPage();
  Wait(Page::kRefreshMs);
  ASSERT_TRUE(OrvexDockBarManager().ShowDockBar(Panel::kPanelId, false));
  Pump();
  EXPECT_FALSE(page.IsWindowVisible());

  SetLooping(box, true);
  EXPECT_FALSE(page.IsRefreshPending()) << "a hidden page does not listen";
  Wait(500);
  EXPECT_FALSE(ShowsLooping(page));

  ASSERT_TRUE(OrvexApp().RunScript(L"_Properties", 0));
  // The change made while hidden was not noted, so becoming visible has to ask for a refresh by
  // itself; otherwise the box would stay unchecked.
  EXPECT_TRUE(page.IsRefreshPending());
  Wait(Page::kRefreshMs);
  EXPECT_TRUE(ShowsLooping(page));
  EXPECT_FALSE(page.IsRefreshPending());
}

TEST_F(ObjectPropertiesPage, CoreEventsAboutObjectsAndLightsAskForARefresh) {
  using Marlo2SDK::CMarloEntity;
  const GUID box = AddAnimated();
  Page& page = ShowPage();
  Wait(Page::kRefreshMs);
  CMarloSmartObject handle(box);
  // The change handlers take two value objects; the same one is passed for both, so the expected
  // answer depends on the kind of entity and not on a difference in the data.
  Marlo2SDK::IMarloProperties& properties = *handle.Properties();
  Marlo2SDK::IMarloKeyframes& keyframes = *handle.Keyframes();
  Marlo2SDK::IMarloConstraints& constraints = *handle.Constraints();
  using Event = void (*)(Page&, const GUID&, CMarloEntity::eEntityType, Marlo2SDK::IMarloProperties&,
                         Marlo2SDK::IMarloKeyframes&, Marlo2SDK::IMarloConstraints&);
  struct Row {
    const char* what;
    Event fire;
  };
  // Each lambda captures nothing and so converts to the plain function pointer in Row; it takes
  // from the common parameter list just what its handler needs.
  const Row rows[] = {
      {"animated", [](Page& p, const GUID& id, CMarloEntity::eEntityType t, auto&, auto&, auto&) {
         p.OnEntityAnimated(id, t);
       }},
      {"un-animated", [](Page& p, const GUID& id, CMarloEntity::eEntityType t, auto&, auto&,
                         auto&) { p.OnEntityUnAnimated(id, t); }},
      {"properties", [](Page& p, const GUID& id, CMarloEntity::eEntityType t, auto& pr, auto&,
                        auto&) { p.OnEntityPropertiesChanged(id, pr, pr, t); }},
      {"keyframes", [](Page& p, const GUID& id, CMarloEntity::eEntityType t, auto&, auto& k,
                       auto&) { p.OnEntityKeyframesChanged(id, k, k, t); }},
      {"constraints", [](Page& p, const GUID& id, CMarloEntity::eEntityType t, auto&, auto&,
                         auto& c) { p.OnEntityConstraintsChanged(id, c, c, t); }},
      {"selection", [](Page& p, const GUID&, CMarloEntity::eEntityType t, auto&, auto&, auto&) {
         p.OnEntitySelectionChanged(t);
       }},
  };
  const struct {
    CMarloEntity::eEntityType kind;
    bool refreshes;
  } kinds[] = {{CMarloEntity::Object, true},
               {CMarloEntity::Light, true},
               {CMarloEntity::View, false},
               {CMarloEntity::Layer, false},
               {CMarloEntity::Content, false}};
  for (const Row& row : rows) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(testing::Message() << row.what << ", kind " << kind.kind);
      row.fire(page, box, kind.kind, properties, keyframes, constraints);
      EXPECT_EQ(kind.refreshes, page.IsRefreshPending());
      // Clears the pending refresh before the next combination. Without it, the view kind would
      // still find the refresh that the light kind asked for, and fail.
      Wait(Page::kRefreshMs);
    }
  }
  page.OnDocumentChanged(false, true);
  EXPECT_TRUE(page.IsRefreshPending()) << "a document opened or undone is always read";
}

TEST_F(ObjectPropertiesPage, ADocumentChangeCountsOnlyWhenItsIkSwitchChanged) {
  Page& page = ShowPage();
  Wait(Page::kRefreshMs);
  struct Change {
    const char* what;
    void (*apply)(Marlo2SDK::IMarloDocumentProperties&);
    bool refreshes;
  };
  // Both changes flip the current value, so each is a real change whatever the document starts
  // with; only the second touches the IK switch.
  const Change changes[] = {
      {"reticle shown", [](auto& p) { p.SetShowReticleInAnimatedViewport(
                                          !p.ShowReticleInAnimatedViewport()); },
       false},
      {"IK switched", [](auto& p) { p.SetIkEnabled(!p.IkEnabled()); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    {
      Marlo2SDK::CMarloDocument document;
      change.apply(*document.DocumentProperties());
    }
    EXPECT_EQ(change.refreshes, page.IsRefreshPending());
    Wait(Page::kRefreshMs);
  }
}

// Two ways of losing the window are told apart: destroying it and showing the panel again keeps
// the collapsed monitor section, while deleting the page drops a collapse made since.
TEST_F(ObjectPropertiesPage, ExpandedFlagsAreRememberedWhenThePageIsBuiltAgain) {
  Page& page = ShowPage();
  ASSERT_TRUE(HolderOf(page).ExpandSection(Page::kMonitor, false));
  // The same page object, a new window: the sections of the window before
  // give their flags.
  page.DestroyWindow();
  ASSERT_TRUE(OrvexApp().RunScript(L"_Properties", 0));
  ASSERT_NE(nullptr, page.Holder());
  EXPECT_FALSE(HolderOf(page).IsSectionExpanded(Page::kMonitor));
  EXPECT_TRUE(HolderOf(page).IsSectionExpanded(Page::kSettings));
  EXPECT_FALSE(Page::RememberedExpanded(Page::kMonitor));

  // A new page object (the panel made again) starts from the remembered
  // flags; deleting a page saves nothing.
  ASSERT_TRUE(HolderOf(page).ExpandSection(Page::kSettings, false));
  // This deletes the page, so the reference taken at the start must not be used from here on.
  Panel::DestroyPanel();
  Page& again = ShowPage();
  EXPECT_FALSE(HolderOf(again).IsSectionExpanded(Page::kMonitor));
  // Collapsed just before the page was deleted, hence never remembered: the new page starts with
  // the older flag.
  EXPECT_TRUE(HolderOf(again).IsSectionExpanded(Page::kSettings));

  // Everything expanded again for the cases that follow.
  ASSERT_TRUE(HolderOf(again).ExpandSection(Page::kMonitor, true));
  // Expanding alone does not settle the remembered flag; destroying the window and showing the
  // panel again carries it over. The flags outlive this case, and the case on the order of
  // sections expects them expanded.
  again.DestroyWindow();
  ASSERT_TRUE(OrvexApp().RunScript(L"_Properties", 0));
  EXPECT_TRUE(Page::RememberedExpanded(Page::kMonitor));
}

TEST_F(ObjectPropertiesPage, PictureOfThePageForAnAnimatedObject) {
  AddAnimated([](CMarloSmartObject& h) { h.ObjectProperties()->SetLoopEnabled(true); });
  Page& page = ShowPage();
  Wait(Page::kRefreshMs);
  CWnd* bar = PanelWindow();
  ASSERT_NE(nullptr, bar);
  const std::filesystem::path file = PictureFolder() / "object-properties-page.png";
  // Removing an older picture first makes the later check for the file prove that this run wrote
  // it; a missing file is no error for remove.
  std::filesystem::remove(file);
  ASSERT_TRUE(orvex::CaptureWindowToPng(bar->GetSafeHwnd(), file.wstring()));
  std::printf("picture: %s\n", file.string().c_str());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(ShowsLooping(page));
  auto* general = static_cast<CMarloObjectPropertiesGeneralSection*>(page.Section(Page::kGeneral));
  for (int id : CMarloObjectPropertiesGeneralSection::kButtons) {
    EXPECT_TRUE(IsVisible(*general, id)) << id << " fits the panel's first width";
  }
}

}  // namespace
