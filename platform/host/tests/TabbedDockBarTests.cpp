// The host's tabbed dock bar: registered page classes become page windows
// when the bar is first shown or asked about; one page shows at a time and
// names the bar.

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <string>
#include <vector>

namespace {

// The three ids share every field up to the last array and differ in its first byte (1, 2, 9), so
// a lookup that compared less than the whole id would mix the tabs up. No page class returns
// kUnknownTab.
constexpr GUID kFirstTab = {0x5A1, 0x2, 0x3, {1, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kSecondTab = {0x5A1, 0x2, 0x3, {2, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kUnknownTab = {0x5A1, 0x2, 0x3, {9, 0, 0, 0, 0, 0, 0, 0}};

// What the pages heard, by tab.
struct Heard {
  std::vector<std::wstring> events;
};
// Global because the pages are made from their runtime classes, without arguments, so a test has
// no way to hand them a log.
Heard g_heard;

class FirstPage : public COrvexTabbedDockBarDialog {
  DECLARE_DYNCREATE(FirstPage)

 public:
  CString Caption() const override { return L"First Page"; }
  UUID TabId() const override { return kFirstTab; }
  UUID PlugInId() const override { return GUID(); }
  // Logs the width asked for, so a test can check both the size and how often the icon is
  // requested. Null means the page brings no icon.
  HICON Icon(const CSize& size) override {
    g_heard.events.push_back(L"first icon " + std::to_wstring(size.cx));
    return nullptr;
  }
  void OnBarShown() override { g_heard.events.push_back(L"first shown"); }
  void OnToggleDocking(bool docked) override {
    g_heard.events.push_back(docked ? L"first docked" : L"first floating");
  }
};
IMPLEMENT_DYNCREATE(FirstPage, COrvexTabbedDockBarDialog)

class SecondPage : public FirstPage {
  // Derives from FirstPage, so each override that would log a "first" entry is replaced here. The
  // icon and docking overrides log nothing, which keeps this page out of the expected event lists.
  DECLARE_DYNCREATE(SecondPage)

 public:
  CString Caption() const override { return L"Second Page"; }
  UUID TabId() const override { return kSecondTab; }
  HICON Icon(const CSize&) override { return nullptr; }
  void OnBarShown() override { g_heard.events.push_back(L"second shown"); }
  void OnToggleDocking(bool) override {}
};
IMPLEMENT_DYNCREATE(SecondPage, FirstPage)

using Tabs = COrvexTabbedDockBarDialog;

class TabbedDockBarTest : public ::testing::Test {
 protected:
  void SetUp() override { g_heard = Heard(); }
  // Runs before host_ is destroyed. The results of Unregister are ignored, since a test may have
  // registered neither class or already removed one.
  void TearDown() override {
    Tabs::Unregister(RUNTIME_CLASS(FirstPage));
    Tabs::Unregister(RUNTIME_CLASS(SecondPage));
    OrvexDockBarManager().Clear();
  }
  // A failed ASSERT_TRUE here ends this helper, not the test that called it. The first page is
  // registered first, and its tab stands leftmost.
  static void RegisterBoth() {
    ASSERT_TRUE(Tabs::Register(RUNTIME_CLASS(FirstPage), 302, nullptr));
    ASSERT_TRUE(Tabs::Register(RUNTIME_CLASS(SecondPage), 302, nullptr));
  }
  static const COrvexDockBar* Record() {
    return OrvexDockBarManager().FindDockBar(Tabs::kTabbedDockBarId);
  }
  orvex::testing::OrvexHostFixture host_;
};

TEST_F(TabbedDockBarTest, OnlyPageClassesRegisterAndEachOnce) {
  EXPECT_FALSE(Tabs::Register(nullptr, 302, nullptr));
  EXPECT_FALSE(Tabs::Register(RUNTIME_CLASS(CWnd), 302, nullptr));
  // The abstract base cannot be made.
  EXPECT_FALSE(Tabs::Register(RUNTIME_CLASS(COrvexTabbedDockBarDialog), 302, nullptr));
  EXPECT_TRUE(Tabs::Register(RUNTIME_CLASS(FirstPage), 302, nullptr));
  // Registering a class twice is refused, and a single Unregister is enough to remove it: the
  // second returns false.
  EXPECT_FALSE(Tabs::Register(RUNTIME_CLASS(FirstPage), 302, nullptr));
  EXPECT_TRUE(Tabs::Unregister(RUNTIME_CLASS(FirstPage)));
  EXPECT_FALSE(Tabs::Unregister(RUNTIME_CLASS(FirstPage)));
}

TEST_F(TabbedDockBarTest, WithoutRegisteredPagesNothingIsMadeOrVisible) {
  EXPECT_FALSE(Tabs::IsTabVisible(kFirstTab));
  EXPECT_FALSE(Tabs::ShowDockbarTab(kFirstTab));
  // Checked last so that it covers both calls above: neither may leave a record behind when there
  // are no pages.
  EXPECT_EQ(nullptr, Record());
}

TEST_F(TabbedDockBarTest, AskingMakesEveryPageHiddenAndShowingShowsOne) {
  RegisterBoth();
  // FindPage looks without making anything, so it must come before IsTabVisible, the call that
  // makes the pages.
  EXPECT_EQ(nullptr, Tabs::FindPage(kFirstTab));
  EXPECT_FALSE(Tabs::IsTabVisible(kFirstTab));
  ASSERT_NE(nullptr, Record());
  EXPECT_FALSE(Record()->IsVisible());
  COrvexTabbedDockBarDialog* first = Tabs::FindPage(kFirstTab);
  COrvexTabbedDockBarDialog* second = Tabs::FindPage(kSecondTab);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(::IsWindow(first->GetSafeHwnd()));
  // One entry in all: the icon was asked for once at 16 pixels, and no "first shown" came because
  // the bar is still hidden.
  EXPECT_EQ(std::vector<std::wstring>{L"first icon 16"}, g_heard.events);
  const HWND bar = Record()->UiDockBar()->GetSafeHwnd();
  EXPECT_EQ(bar, ::GetParent(first->GetSafeHwnd()));

  ASSERT_TRUE(Tabs::ShowDockbarTab(kSecondTab));
  EXPECT_TRUE(Tabs::IsTabVisible(kSecondTab));
  EXPECT_FALSE(Tabs::IsTabVisible(kFirstTab));
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_EQ(L"second shown", g_heard.events.back());
  // The bar is named after the page it shows and found by that name.
  EXPECT_EQ(bar, orvex::FindWindowByTitleOrClass(L"Second Page"));
  // The page sits below the strip of tabs, as wide as the bar.
  CRect client, page;
  ::GetClientRect(bar, &client);
  second->GetWindowRect(&page);
  // Compared before the conversion below, which maps just the left and top to the bar's client
  // area and leaves right and bottom in screen coordinates.
  EXPECT_EQ(client.Width(), page.Width());
  ::ScreenToClient(bar, reinterpret_cast<POINT*>(&page.left));
  EXPECT_EQ(Tabs::kTabStripHeight, page.top);

  // Hiding a page that does not show leaves the bar up.
  EXPECT_TRUE(Tabs::ShowDockbarTab(kFirstTab, false));
  EXPECT_TRUE(Tabs::IsTabVisible(kSecondTab));
  ASSERT_TRUE(Tabs::ShowDockbarTab(kFirstTab));
  EXPECT_EQ(L"first shown", g_heard.events.back()) << "brought up in the shown bar";
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_FALSE(second->IsWindowVisible());
  EXPECT_EQ(bar, orvex::FindWindowByTitleOrClass(L"First Page"));
  // Hiding the page that shows takes the whole bar down; the other page does not step in.
  EXPECT_TRUE(Tabs::ShowDockbarTab(kFirstTab, false));
  EXPECT_FALSE(Tabs::IsTabVisible(kFirstTab));
  EXPECT_FALSE(Record()->IsVisible());

  // Both pages exist by now, so the refusal comes from the id and not from an empty bar.
  EXPECT_FALSE(Tabs::IsTabVisible(kUnknownTab));
  EXPECT_FALSE(Tabs::ShowDockbarTab(kUnknownTab));
}

TEST_F(TabbedDockBarTest, AClickOnATabShowsItsPage) {
  RegisterBoth();
  ASSERT_TRUE(Tabs::ShowDockbarTab(kFirstTab));
  const HWND bar = Record()->UiDockBar()->GetSafeHwnd();
  // The second tab stands to the right of the first; the strip's right end
  // holds no tab.
  ::SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 10));
  EXPECT_TRUE(Tabs::IsTabVisible(kFirstTab));
  // The tab widths are not known here, so clicks walk right in steps of 5 until the second page
  // shows. SendMessageW returns after the click is handled, so the loop condition sees its effect.
  for (int x = 10; x < 250 && !Tabs::IsTabVisible(kSecondTab); x += 5)
    ::SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
  EXPECT_TRUE(Tabs::IsTabVisible(kSecondTab));
  EXPECT_TRUE(Tabs::FindPage(kSecondTab)->IsWindowVisible());
}

TEST_F(TabbedDockBarTest, PagesHearTheBarFloatAndDock) {
  RegisterBoth();
  ASSERT_TRUE(Tabs::ShowDockbarTab(kFirstTab));
  // Drops the entries from making and showing the page. The bar starts docked, so the first toggle
  // floats it and the second docks it again.
  g_heard.events.clear();
  Record()->UiDockBar()->ToggleDocking();
  Record()->UiDockBar()->ToggleDocking();
  EXPECT_EQ((std::vector<std::wstring>{L"first floating", L"first docked"}), g_heard.events);
}

TEST_F(TabbedDockBarTest, AnUnregisteredPageGoesWithItsTab) {
  RegisterBoth();
  ASSERT_TRUE(Tabs::ShowDockbarTab(kSecondTab));
  // The page is removed while it shows: its tab is gone from the manager too, and the bar stays up
  // with the remaining page in its place.
  ASSERT_TRUE(Tabs::Unregister(RUNTIME_CLASS(SecondPage)));
  EXPECT_EQ(nullptr, Tabs::FindPage(kSecondTab));
  EXPECT_FALSE(Tabs::IsTabVisible(kSecondTab));
  EXPECT_EQ(nullptr, OrvexDockBarManager().FindDockBarOfTab(kSecondTab));
  EXPECT_TRUE(Tabs::IsTabVisible(kFirstTab));
}

// A modeless dialog moves the focus with Tab when the loop hands it the key.
TEST_F(TabbedDockBarTest, AModelessDialogTakesItsKeysBeforeTheyAreDispatched) {
  COrvexUiDialog dialog(300);
  ASSERT_TRUE(dialog.Create(300, nullptr));
  CWnd* edit = dialog.GetDlgItem(3001);
  ASSERT_NE(nullptr, edit);
  edit->SetFocus();
  // Built by hand as the message loop would have fetched it. A true result tells the loop that the
  // key is used up and must not be dispatched.
  MSG tab{edit->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(dialog.PreTranslateMessage(&tab));
  EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetSafeHwnd(), ::GetFocus());
  // Keys of other windows are left alone.
  MSG other{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  other.hwnd = OrvexApp().MainWnd();
  EXPECT_FALSE(dialog.PreTranslateMessage(&other));
  dialog.DestroyWindow();
}

}  // namespace
