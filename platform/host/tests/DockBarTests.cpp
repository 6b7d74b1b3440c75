/*
 * Tests a dock bar manager on two levels. The first group works with its records alone: bars made
 * by id, shown, hidden, given pages and destroyed. The second group has the manager create real
 * bars from a runtime class, with a dialog as content, and checks parent windows, rectangles and
 * callbacks while they dock, float and close. That bar class reads its template and height from
 * one global script and writes the callbacks it gets back into it, so a test sets the script,
 * calls the manager and then compares script and window geometry.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The two bar ids differ in a single byte, as do the two page ids, so a lookup that compared less
// than the whole GUID would mix them up.
constexpr GUID kBarA = {0x1, 0x2, 0x3, {1, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kBarB = {0x1, 0x2, 0x3, {2, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kTab1 = {0x4, 0x5, 0x6, {1, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kTab2 = {0x4, 0x5, 0x6, {2, 0, 0, 0, 0, 0, 0, 0}};

class DockBarTest : public ::testing::Test {
 protected:
  // Drops bars a test leaves behind, also when a failed ASSERT ends it early.
  void TearDown() override { manager_.Clear(); }
  COrvexUiDockBarManager manager_;
};

TEST_F(DockBarTest, BarsAreFoundByIdAndShownOrHidden) {
  EXPECT_EQ(manager_.FindDockBar(kBarA), nullptr);
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"A"));
  // The second bar under the same id is refused and changes nothing: the name read below is still
  // "A", not "again".
  EXPECT_FALSE(manager_.CreateDockBar(kBarA, L"again"));
  EXPECT_FALSE(manager_.CreateDockBar(GUID(), L"nil"));
  // The record pointer is kept across the ShowDockBar call below and must see the new state, so it
  // points at the manager's record and not at a copy. It is not used after DestroyDockBar.
  const COrvexDockBar* bar = manager_.FindDockBar(kBarA);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->DockBarName(), L"A");
  // New bars start hidden.
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, true));
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_FALSE(manager_.ShowDockBar(kBarB, true));
  EXPECT_TRUE(manager_.DestroyDockBar(kBarA));
  EXPECT_EQ(manager_.FindDockBar(kBarA), nullptr);
  EXPECT_FALSE(manager_.DestroyDockBar(kBarA));
}

TEST_F(DockBarTest, VisibilityAsThePlugInsAskAndSetIt) {
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"A"));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarA));
  // A delayed show is done at once.
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, true, true));
  EXPECT_TRUE(manager_.IsDockBarVisible(kBarA));
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, false, false));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarA));
  // An unknown bar is not visible and cannot be shown.
  EXPECT_FALSE(manager_.ShowDockBar(kBarB, true, false));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarB));
  EXPECT_FALSE(manager_.IsDockBarVisible(GUID()));
}

TEST_F(DockBarTest, APageShowsWhenItsBarIsVisibleAndShowsIt) {
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"Tabs"));
  ASSERT_TRUE(manager_.CreateDockBar(kBarB, L"Other"));
  ASSERT_TRUE(manager_.AddTab(kBarA, kTab1));
  ASSERT_TRUE(manager_.AddTab(kBarA, kTab2));
  // One page belongs to one bar.
  EXPECT_FALSE(manager_.AddTab(kBarB, kTab1));
  EXPECT_FALSE(manager_.AddTab(GUID(), kTab1));
  // Each page finds its bar; an unknown one none.
  ASSERT_NE(nullptr, manager_.FindDockBarOfTab(kTab2));
  EXPECT_TRUE(manager_.FindDockBarOfTab(kTab2)->DockBarID() == kBarA);
  // A bar's id is not a page's id, so asking for it as a page finds nothing even though that bar
  // exists.
  EXPECT_EQ(nullptr, manager_.FindDockBarOfTab(kBarA));

  EXPECT_FALSE(manager_.IsTabVisible(kTab1));  // the bar is hidden
  manager_.ShowDockBar(kBarA, true);
  EXPECT_TRUE(manager_.IsTabVisible(kTab1));  // the first page added shows
  EXPECT_FALSE(manager_.IsTabVisible(kTab2));
  // Selecting is exclusive within a bar: kTab2 shows and kTab1 stops showing in the same step.
  EXPECT_TRUE(manager_.SelectTab(kTab2));
  EXPECT_FALSE(manager_.IsTabVisible(kTab1));
  EXPECT_TRUE(manager_.IsTabVisible(kTab2));

  // Removing the selected page hands the selection to the one that is left, so kTab1 shows without
  // a SelectTab call. The removed page can no longer be selected.
  EXPECT_TRUE(manager_.RemoveTab(kTab2));
  EXPECT_TRUE(manager_.IsTabVisible(kTab1));
  EXPECT_FALSE(manager_.IsTabVisible(kTab2));
  EXPECT_FALSE(manager_.SelectTab(kTab2));
  // Destroying the bar takes its pages along.
  manager_.DestroyDockBar(kBarA);
  EXPECT_FALSE(manager_.IsTabVisible(kTab1));
  EXPECT_EQ(nullptr, manager_.FindDockBarOfTab(kTab1));
  // The same call was refused above while kBarA held kTab1. That it succeeds now proves the
  // destroyed bar gave the page up.
  EXPECT_TRUE(manager_.AddTab(kBarB, kTab1));
}

}  // namespace

// ---- Dock bars as windows

namespace {

// The id the bar reports from BarGuid. Create() passes an empty GUID to the manager, yet the
// record is found under this one.
constexpr GUID kPanelId = {0x7, 0x8, 0x9, {1, 0, 0, 0, 0, 0, 0, 0}};

// The dynamic-creation macros let the bar make the dialog from its RUNTIME_CLASS, which needs a
// default constructor.
class TestDockDialog : public COrvexUiDockBarDialog {
  DECLARE_DYNCREATE(TestDockDialog)
};
IMPLEMENT_DYNCREATE(TestDockDialog, COrvexUiDockBarDialog)

// What the tests steer and see of the bar.
struct PanelScript {
  // Dialog resource for the content. A number without a template makes CreateBarContent fail,
  // which is how a test gets a refused bar.
  UINT dialogTemplate = 302;
  // Height of the content alone; OnCalcDynamicLayout adds the borders to it.
  int idealHeight = 55;
  // One entry for each OnBarShown call, in order, so a missing or doubled notice shows up in a
  // comparison.
  std::vector<bool> shown;
  std::vector<bool> docked;
  int helps = 0;
};
// Global because the manager creates the bar from its runtime class, which leaves the test no way
// to pass the bar a pointer.
PanelScript g_panel;

// A bar as the plug-ins make theirs: a dialog as content, at least 560
// wide, as high as its content asks, re-floated when that changes.
class TestPanelBar : public COrvexUiDockBar {
  DECLARE_DYNCREATE(TestPanelBar)

 public:
  // The width of 500 lies below the 560 that the layout enforces, so a bar created floating still
  // comes out 560 wide.
  TestPanelBar() { SetInitialSizeFloating(CSize(500, 85)); }
  UUID BarGuid() const override { return kPanelId; }
  CString BarCaption() const override { return L"Test Panel"; }
  // Returning false refuses the whole bar: CreateOrvexDockBar then fails and the manager keeps no
  // record.
  bool CreateBarContent() override {
    if (!CreateDockBarClientDialog(g_panel.dialogTemplate, nullptr, RUNTIME_CLASS(TestDockDialog),
                                   nullptr))
      return false;
    ShowCaptionButton(3, true);
    return true;
  }
  void OnBarHelp() override { ++g_panel.helps; }
  void OnToggleDocking(bool docked) override { g_panel.docked.push_back(docked); }
  void OnBarShown(bool shown) override { g_panel.shown.push_back(shown); }
  // Keeps the base class's width unless it is under 560 and replaces its height altogether. A
  // request for 100 gives 560; with a content height of 55 and borders 20 high, the height is 75.
  CSize OnCalcDynamicLayout(int nLength, DWORD dwMode) override {
    CSize size = COrvexUiDockBar::OnCalcDynamicLayout(nLength, dwMode);
    size.cx = std::max<LONG>(size.cx, 560);
    size.cy = CalculateNCBorderSize(DockLocation()).cy + g_panel.idealHeight;
    return size;
  }
  // Floats the bar again where it floats, at its width and its content's
  // height now.
  void RefloatAtWidth() {
    // While the bar is docked this is the main frame, whose rectangle would be the wrong one to
    // use, so call this only on a floating bar.
    CFrameWnd* frame = GetDockingFrame();
    if (frame == nullptr) return;
    const CSize borders = CalculateNCBorderSize(DockLocation());
    CRect rect;
    frame->GetWindowRect(&rect);
    // The layout adds the borders to the width it is asked for, so they are taken off first.
    // Without this the bar would grow by borders.cx on each call.
    rect.right -= borders.cx;
    m_pDockContext->m_nHitTest = 0;
    // Called for its effect, not its result: while the bar floats, the size worked out here
    // becomes the floating size that FloatControlBar then uses.
    CalcDynamicLayout(rect.Width(), LM_HORZ);
    frame->FloatControlBar(this, rect.TopLeft(),
                           CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (GetBarStyle() & CBRS_FLOAT_MULTI));
  }
};
IMPLEMENT_DYNCREATE(TestPanelBar, COrvexUiDockBar)

class DockBarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { g_panel = PanelScript(); }
  void TearDown() override { manager_.Clear(); }
  // The dock site is fixed to the bottom, so dock_styles must include CBRS_ALIGN_BOTTOM or
  // creation is refused. The default, 0x2000 | 0x8000, is the 0xA000 that GetDockStyle is compared
  // with.
  bool Create(bool floating = false, DWORD dock_styles = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM) {
    return manager_.CreateOrvexDockBar(RUNTIME_CLASS(TestPanelBar), GUID(), floating,
                                       AFX_IDW_DOCKBAR_BOTTOM, dock_styles, nullptr, 0x1434);
  }
  // Null when the manager holds no such bar. The cast holds because TestPanelBar is the one class
  // created under kPanelId here.
  TestPanelBar* Bar() const {
    const COrvexDockBar* record = manager_.FindDockBar(kPanelId);
    return record != nullptr ? static_cast<TestPanelBar*>(record->UiDockBar()) : nullptr;
  }
  static CRect WindowRect(const CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect;
  }
  // Declared before manager_, so it is destroyed after it.
  orvex::testing::OrvexHostFixture host_;
  COrvexUiDockBarManager manager_;
};

TEST_F(DockBarWindowTest, ANewBarIsShownDockedAlongTheFrameBottomWithItsContent) {
  ASSERT_TRUE(Create());
  TestPanelBar* bar = Bar();
  ASSERT_NE(nullptr, bar);
  const HWND frame = OrvexApp().MainWnd();
  EXPECT_EQ(frame, ::GetParent(bar->GetSafeHwnd()));
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_TRUE(manager_.IsDockBarVisible(kPanelId));
  // Creation itself reports the bar as shown, exactly once.
  EXPECT_EQ(std::vector<bool>{true}, g_panel.shown);
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), bar->DockLocation());
  EXPECT_EQ(static_cast<DWORD>(0x1434), bar->GetBarStyle());
  EXPECT_EQ(static_cast<DWORD>(0xA000), bar->GetDockStyle());
  EXPECT_NE(nullptr, bar->m_pDockContext);
  EXPECT_TRUE(bar->IsCaptionButtonShown(3));
  CString caption;
  bar->GetWindowText(caption);
  EXPECT_EQ(CString(L"Test Panel"), caption);

  // Along the bottom at the client width, as high as its layout says.
  CRect client;
  ::GetClientRect(frame, &client);
  CRect placed = WindowRect(bar);
  // The window rectangle is in screen coordinates and has to be mapped to the frame's client area
  // before it can be compared with client.
  CWnd::FromHandle(frame)->ScreenToClient(&placed);
  const CSize borders = bar->CalculateNCBorderSize(AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_GT(borders.cy, 0);  // the docked caption
  // With a client area of 800 by 600 and borders 20 high, the top is 600 - 20 - 55 = 525 and the
  // bar covers (0, 525) to (800, 600).
  EXPECT_EQ(CRect(0, client.bottom - borders.cy - 55, client.right, client.bottom), placed);

  // The content fills the bar and knows it.
  auto* dialog = dynamic_cast<TestDockDialog*>(bar->DockBarClientWnd());
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(bar, dialog->GetOrvexDockBar());
  EXPECT_EQ(bar->GetSafeHwnd(), ::GetParent(dialog->GetSafeHwnd()));
  EXPECT_TRUE(dialog->IsWindowVisible());
  CRect inner, content;
  bar->GetClientRect(&inner);
  dialog->GetClientRect(&content);
  EXPECT_EQ(inner.Size(), content.Size());
  EXPECT_NE(nullptr, dialog->GetDlgItem(3021));
}

TEST_F(DockBarWindowTest, RefusedBarsLeaveNothingBehind) {
  // Not a dock bar, no content, a dock site the bar may not use.
  EXPECT_FALSE(manager_.CreateOrvexDockBar(RUNTIME_CLASS(CWnd), GUID(), false,
                                           AFX_IDW_DOCKBAR_BOTTOM, 0xA000, nullptr, 0));
  g_panel.dialogTemplate = 9999;
  EXPECT_FALSE(Create());
  // Restored first, so that the next refusal can come only from the dock styles.
  g_panel.dialogTemplate = 302;
  EXPECT_FALSE(Create(false, CBRS_ALIGN_TOP));
  EXPECT_EQ(0, manager_.DockBarCount());
  EXPECT_EQ(nullptr, orvex::FindWindowByTitleOrClass(L"Test Panel"));
  // No refused bar got as far as its OnBarShown notice.
  EXPECT_TRUE(g_panel.shown.empty());
  // One bar per id.
  ASSERT_TRUE(Create());
  EXPECT_FALSE(Create());
  EXPECT_EQ(1, manager_.DockBarCount());
}

TEST_F(DockBarWindowTest, ShowingAndLayingOutAgain) {
  ASSERT_TRUE(Create());
  TestPanelBar* bar = Bar();
  ASSERT_TRUE(manager_.ShowDockBar(kPanelId, false, false));
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_FALSE(manager_.IsDockBarVisible(kPanelId));
  // Showing again a shown bar lays the site out anew without telling it.
  ASSERT_TRUE(manager_.ShowDockBar(kPanelId, true, false));
  g_panel.idealHeight = 85;
  ASSERT_TRUE(manager_.ShowDockBar(kPanelId, true, false));
  // The entries come from the creation, the hiding and the first showing. The second showing finds
  // the bar visible and adds none, though it does apply the new height of 85.
  EXPECT_EQ((std::vector<bool>{true, false, true}), g_panel.shown);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->CalculateNCBorderSize(AFX_IDW_DOCKBAR_BOTTOM).cy + 85, WindowRect(bar).Height());

  // Help on the bar is the bar's.
  bar->SendMessage(WM_HELP, 0, 0);
  EXPECT_EQ(1, g_panel.helps);

  // Gone with its id.
  const HWND window = bar->GetSafeHwnd();
  // The window handle is saved beforehand so that it can be tested after the bar is gone.
  EXPECT_TRUE(manager_.DestroyDockBar(kPanelId));
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(DockBarWindowTest, FloatingInAPopUpAndReFloatedAtANewHeight) {
  ASSERT_TRUE(Create());
  TestPanelBar* bar = Bar();
  CFrameWnd* dockSite = bar->GetDockingFrame();
  ASSERT_NE(nullptr, dockSite);
  EXPECT_EQ(OrvexApp().MainWnd(), dockSite->GetSafeHwnd());

  bar->ToggleDocking();
  // The argument is the new state, so false means the bar has just left its dock.
  EXPECT_EQ(std::vector<bool>{false}, g_panel.docked);
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT), bar->DockLocation());
  CFrameWnd* popup = bar->GetDockingFrame();
  ASSERT_NE(dockSite, popup);
  EXPECT_NE(0u, popup->GetStyle() & WS_POPUP);
  EXPECT_EQ(OrvexApp().MainWnd(), ::GetWindow(popup->GetSafeHwnd(), GW_OWNER));
  EXPECT_TRUE(popup->IsWindowVisible());
  EXPECT_EQ(popup->GetSafeHwnd(), ::GetParent(bar->GetSafeHwnd()));
  EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC),
            bar->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_SIZE_DYNAMIC));

  // The dynamic layout never goes below 560; while floating it becomes the
  // floating size.
  EXPECT_EQ(560, bar->CalcDynamicLayout(100, LM_HORZ).cx);
  const CSize borders = bar->CalculateNCBorderSize(AFX_IDW_DOCKBAR_FLOAT);
  // 700 is above the minimum of 560, so the base width stands, borders included.
  EXPECT_EQ(CSize(700 + borders.cx, borders.cy + 55), bar->CalcDynamicLayout(700, LM_HORZ));

  // Re-floated where it is, as wide as it is, as high as the content now.
  bar->RefloatAtWidth();
  // Measured after a first re-float, so that only the content height differs between the two
  // rectangles.
  const CRect before = WindowRect(popup);
  g_panel.idealHeight = 25;
  bar->RefloatAtWidth();
  // The frame is asked for again because FloatControlBar may put the bar into another one.
  const CRect after = WindowRect(bar->GetDockingFrame());
  EXPECT_EQ(before.TopLeft(), after.TopLeft());
  EXPECT_EQ(before.Width(), after.Width());
  EXPECT_EQ(borders.cy + 25, after.Height());
  CRect content;
  bar->DockBarClientWnd()->GetClientRect(&content);
  EXPECT_EQ(25, content.Height());

  // Hidden and shown with its pop-up.
  manager_.ShowDockBar(kPanelId, false);
  EXPECT_FALSE(bar->GetDockingFrame()->IsWindowVisible());
  manager_.ShowDockBar(kPanelId, true);
  EXPECT_TRUE(bar->GetDockingFrame()->IsWindowVisible());

  // Docked again along the bottom.
  const HWND popupWindow = bar->GetDockingFrame()->GetSafeHwnd();
  bar->ToggleDocking();
  EXPECT_EQ((std::vector<bool>{false, true}), g_panel.docked);
  EXPECT_FALSE(bar->IsFloating());
  // Docking destroys the pop-up. Its handle was taken before the toggle, as GetDockingFrame
  // answers with the main frame afterwards.
  EXPECT_FALSE(::IsWindow(popupWindow));
  EXPECT_EQ(OrvexApp().MainWnd(), ::GetParent(bar->GetSafeHwnd()));
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->CalculateNCBorderSize(AFX_IDW_DOCKBAR_BOTTOM).cy + 25, WindowRect(bar).Height());
}

TEST_F(DockBarWindowTest, AFloatingBarOutlivesTheFrameItDocksTo) {
  ASSERT_TRUE(Create(true));
  TestPanelBar* bar = Bar();
  ASSERT_TRUE(bar->IsFloating());
  CPoint corner(0, 0);
  ::ClientToScreen(OrvexApp().MainWnd(), &corner);
  EXPECT_EQ(corner, WindowRect(bar->GetDockingFrame()).TopLeft());
  // The floating size as the bar's own layout answers it: at least 560 wide,
  // as high as its content.
  EXPECT_EQ(CSize(560, bar->CalculateNCBorderSize(AFX_IDW_DOCKBAR_FLOAT).cy + 55),
            WindowRect(bar->GetDockingFrame()).Size());
  // The main window goes first and the manager is cleared second, so Clear() must cope with a bar
  // whose dock site no longer exists. The app is then started again, leaving it running as the
  // test found it.
  OrvexApp().Shutdown();
  manager_.Clear();
  EXPECT_EQ(0, manager_.DockBarCount());
  ASSERT_TRUE(OrvexApp().Startup());
}

TEST_F(DockBarWindowTest, ADockedBarIsPicturedByItsCaption) {
  ASSERT_TRUE(Create());
  // The lower-case title finds "Test Panel", so the search ignores case.
  EXPECT_EQ(Bar()->GetSafeHwnd(), orvex::FindWindowByTitleOrClass(L"test panel"));
  // A writable array, since mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/orvex-dockbar-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string file = std::string(folder) + "/panel.png";
  const std::wstring script =
      L"-_WindowCapture \"Test Panel\" \"" + std::wstring(file.begin(), file.end()) + L"\"";
  ASSERT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(script.c_str(), 0));
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
  // On failure cairo returns an error surface and not null, so the status is what tells whether
  // the file was read.
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(image));
  // The picture has the size of the bar, not of the main frame it is docked in.
  EXPECT_EQ(WindowRect(Bar()).Width(), cairo_image_surface_get_width(image));
  EXPECT_EQ(WindowRect(Bar()).Height(), cairo_image_surface_get_height(image));
  cairo_surface_destroy(image);
  std::filesystem::remove_all(folder);
}

}  // namespace
