// The host's object properties panel: a floating "Properties" bar that asks
// the loaded plug-ins for pages the first time it is shown, orders them,
// shows one at a time below the strip of titles and tells each page when it
// is shown, hidden and placed; and the commands that show it.

#include <COrvexObjectPropertiesDialogPageEx.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_SimpleArray.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Panel = COrvexObjectPropertiesDialogPageEx;

// What the pages heard, in order.
std::vector<std::wstring> g_heard;

// Writes what the panel tells it into g_heard under its own title, so the order of calls across
// several pages can be compared as one list.
class TestPage : public COrvexObjectPropertiesDialogPageEx {
 public:
  TestPage(const wchar_t* title, int order, int shown = 1)
      : COrvexObjectPropertiesDialogPageEx(302), m_title(title), m_order(order), m_shown(shown) {}

  const wchar_t* EnglishPageTitle() override { return m_title.c_str(); }
  const wchar_t* LocalPageTitle() override { return m_title.c_str(); }
  HICON PageIcon(const CSize&) override { return nullptr; }
  int PageOrder() override { return m_order; }
  // Zero keeps the page from being offered for the selection, although it stays in the panel's
  // list.
  int ShowForSelection() override { return m_shown; }
  int PageFlags() override { return 0; }
  BOOL OnActivate(BOOL bActive) override {
    g_heard.push_back(m_title + (bActive ? L" active" : L" inactive"));
    return TRUE;
  }
  void MovePage() override {
    // Recorded before the base class moves the window, so messages caused by the move would come
    // later in the list.
    g_heard.push_back(m_title + L" placed");
    COrvexObjectPropertiesDialogPageEx::MovePage();
  }

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // WM_SHOWWINDOW carries a nonzero wParam when the window is being shown and zero when it is
    // being hidden.
    if (message == WM_SHOWWINDOW) g_heard.push_back(m_title + (wParam ? L" shown" : L" hidden"));
    return COrvexObjectPropertiesDialogPageEx::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  std::wstring m_title;
  int m_order;
  int m_shown;
};

// A plug-in whose pages are given in a mixed order: a late page, an early
// one, and one that is not offered for the selection.
class PagesPlugIn : public COrvexUtilityPlugIn {
 public:
  GUID PlugInID() const override { return {0x5B0, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* PlugInName() const override { return L"Pages"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
  void AddPagesToObjectPropertiesDialog(XG_SimpleArray<Panel*>& pages) override {
    ++asked;
    // The panel receives pointers to members of this object. The plug-in keeps ownership, so
    // deleting it deletes pages that the panel may still list.
    pages.Append(&late);
    pages.Append(&early);
    pages.Append(&hidden);
  }

  // Sorted by order the pages are hidden (50), early (100), late (5000), which is neither the
  // order here nor the order of appending.
  TestPage late{L"Late Page", 5000};
  TestPage early{L"Early Page", 100};
  TestPage hidden{L"Hidden Page", 50, 0};
  int asked = 0;
};

class PropertiesPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { g_heard.clear(); }
  // Runs before the fixture's members are destroyed, so the panel goes while the host and any
  // remaining pages still exist.
  void TearDown() override { Panel::DestroyPanel(); }

  static bool Run(const wchar_t* script) { return OrvexApp().RunScript(script, 0); }
  // Null both when no bar is registered and when a registered bar has no window yet.
  static HWND PanelWindow() {
    const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(Panel::kPanelId);
    return record != nullptr && record->UiDockBar() != nullptr
               ? record->UiDockBar()->GetSafeHwnd()
               : nullptr;
  }

  orvex::testing::OrvexHostFixture host;
  // Held by pointer so that a test can delete the plug-in early. It is declared after the host and
  // therefore destroyed before it.
  std::unique_ptr<PagesPlugIn> plugIn = std::make_unique<PagesPlugIn>();
};

TEST_F(PropertiesPanelTest, FirstShowAsksThePlugInsOnceAndOrdersTheirPages) {
  EXPECT_EQ(0, plugIn->asked) << "nothing is made before the panel is shown";
  EXPECT_EQ(nullptr, PanelWindow());
  ASSERT_TRUE(Run(L"_Properties"));
  EXPECT_EQ(1, plugIn->asked);
  ASSERT_EQ(3, Panel::PageCount());
  // The page that is not offered still takes index 0 because its order is lowest; choosing the
  // current page skips it.
  EXPECT_EQ(&plugIn->hidden, Panel::PageAt(0));
  EXPECT_EQ(&plugIn->early, Panel::PageAt(1));
  EXPECT_EQ(&plugIn->late, Panel::PageAt(2));
  // The first page offered for the selection shows, made in the page area.
  EXPECT_EQ(&plugIn->early, Panel::CurrentPage());
  EXPECT_TRUE(Panel::IsPanelVisible());
  EXPECT_TRUE(plugIn->early.IsWindowVisible());
  EXPECT_EQ(nullptr, plugIn->late.GetSafeHwnd()) << "a page's window is made when it first shows";
  EXPECT_EQ(nullptr, plugIn->hidden.GetSafeHwnd());
  EXPECT_EQ((std::vector<std::wstring>{L"Early Page shown", L"Early Page active",
                                       L"Early Page placed"}),
            g_heard);

  ASSERT_TRUE(Run(L"_Properties"));
  EXPECT_EQ(1, plugIn->asked) << "the panel is made once";
}

TEST_F(PropertiesPanelTest, FloatsCaptionedPropertiesAtItsFirstSizeWithThePageBelowTheTitles) {
  ASSERT_TRUE(Run(L"_Properties"));
  const HWND bar = PanelWindow();
  ASSERT_NE(nullptr, bar);
  const COrvexUiDockBar* window = OrvexDockBarManager().FindDockBar(Panel::kPanelId)->UiDockBar();
  EXPECT_TRUE(window->IsFloating());
  // Found by its caption: the floating frame that carries it.
  const HWND found = orvex::FindWindowByTitleOrClass(Panel::kPanelCaption);
  ASSERT_NE(nullptr, found);
  // The caption may belong to the bar itself or to a frame around it, so both are accepted.
  EXPECT_TRUE(found == bar || ::IsChild(found, bar));
  // The page fills the area below the strip of titles.
  CRect client, page;
  ::GetClientRect(bar, &client);
  EXPECT_EQ(CSize(Panel::kInitialWidth, Panel::kInitialHeight), client.Size());
  // GetWindowRect answers in screen coordinates. The two conversions below treat left/top and
  // right/bottom as points and bring them into the bar's client area.
  plugIn->early.GetWindowRect(&page);
  ::ScreenToClient(bar, reinterpret_cast<POINT*>(&page.left));
  ::ScreenToClient(bar, reinterpret_cast<POINT*>(&page.right));
  EXPECT_EQ(CRect(0, Panel::kTitleStripHeight, client.Width(), client.Height()), page);
}

TEST_F(PropertiesPanelTest, PropertiesPageShowsThePageNamedByItsTitleWithoutBlanks) {
  // A member pointer names the page without needing an object, so the table stays constant and is
  // applied to the fixture's plug-in in the loop.
  struct Case {
    const wchar_t* script;
    TestPage PagesPlugIn::*shown;
  };
  // The rows depend on their order: the second starts with the late page showing, so it proves
  // that Enter alone goes to the early one. The third shows that the page name is matched without
  // regard to case.
  const Case cases[] = {
      {L"-_PropertiesPage _LatePage", &PagesPlugIn::late},
      {L"-_PropertiesPage _Enter", &PagesPlugIn::early},
      {L"_PropertiesPage _latepage _Enter", &PagesPlugIn::late},
      {L"-_PropertiesPage _EarlyPage _Enter", &PagesPlugIn::early},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_TRUE(Run(c.script)) << "a stray Enter after the page does nothing";
    EXPECT_EQ(&(plugIn.get()->*c.shown), Panel::CurrentPage());
    EXPECT_TRUE((plugIn.get()->*c.shown).IsWindowVisible());
  }
  EXPECT_FALSE(plugIn->late.IsWindowVisible());
  // A page that is not offered is no option.
  host.ClearPrinted();
  // The script fails and the page shown before stays current.
  EXPECT_FALSE(Run(L"-_PropertiesPage _HiddenPage"));
  EXPECT_EQ(&plugIn->early, Panel::CurrentPage());
}

TEST_F(PropertiesPanelTest, PagesHearActivationAndPlacementWhenShownHiddenAndResized) {
  ASSERT_TRUE(Run(L"-_PropertiesPage _LatePage"));
  g_heard.clear();
  ASSERT_TRUE(Run(L"-_PropertiesPage _EarlyPage"));
  // The old page is deactivated and hidden before the new one is shown, activated and placed, so
  // two pages are never active together.
  EXPECT_EQ((std::vector<std::wstring>{L"Late Page inactive", L"Late Page hidden",
                                       L"Early Page shown", L"Early Page active",
                                       L"Early Page placed"}),
            g_heard);

  // The panel hidden and shown again: the page hides with it and is shown,
  // activated and placed again.
  g_heard.clear();
  ASSERT_TRUE(OrvexDockBarManager().ShowDockBar(Panel::kPanelId, false));
  // Hiding the whole panel sends no "inactive", unlike switching pages.
  EXPECT_EQ(std::vector<std::wstring>{L"Early Page hidden"}, g_heard);
  g_heard.clear();
  ASSERT_TRUE(Run(L"_Properties"));
  EXPECT_EQ((std::vector<std::wstring>{L"Early Page shown", L"Early Page active",
                                       L"Early Page placed"}),
            g_heard);

  g_heard.clear();
  ::SetWindowPos(PanelWindow(), nullptr, 0, 0, 300, 500, SWP_NOZORDER | SWP_NOMOVE);
  // A change of size alone places the page again without another show or activation.
  EXPECT_EQ(std::vector<std::wstring>{L"Early Page placed"}, g_heard);
}

TEST_F(PropertiesPanelTest, ADeletedPageLeavesThePanel) {
  ASSERT_TRUE(Run(L"-_PropertiesPage _LatePage"));
  // The handle is copied now because the page object is gone after the reset and could not be
  // asked for it.
  const HWND late = plugIn->late.GetSafeHwnd();
  plugIn.reset();
  EXPECT_FALSE(::IsWindow(late));
  EXPECT_EQ(0, Panel::PageCount());
  EXPECT_EQ(nullptr, Panel::CurrentPage());
  host.ClearPrinted();
  // With no pages left the command fails and explains why, so an empty panel counts as an error.
  EXPECT_FALSE(Run(L"_Properties"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"There is no properties page to show."));
}

TEST_F(PropertiesPanelTest, ThePanelIsMadeAgainAfterItWasDestroyedAndAsksAgain) {
  ASSERT_TRUE(Run(L"_Properties"));
  Panel::DestroyPanel();
  EXPECT_FALSE(Panel::IsPanelVisible());
  EXPECT_EQ(nullptr, plugIn->early.GetSafeHwnd()) << "the pages' windows went with the panel";
  ASSERT_TRUE(Run(L"_Properties"));
  // The plug-in is asked a second time, yet the count below is 3 and not 6: destroying the panel
  // also emptied its list of pages.
  EXPECT_EQ(2, plugIn->asked);
  EXPECT_EQ(3, Panel::PageCount());
  EXPECT_TRUE(plugIn->early.IsWindowVisible());
}

}  // namespace
