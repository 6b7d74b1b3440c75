/*
 * Drives progress bars, trackbars, tooltips, list views and image list dragging through their
 * window messages and API calls, then checks the answers, the notifications sent to the parent and
 * the painted pixels. A test usually creates a Host, a visible parent that logs what its children
 * tell it, adds a control with Child and queues mouse or key input. Pump then has to run before
 * the expectations, because queued input takes effect when it is handled. The list view tests
 * share a fixture that fills a report list with known rows and empties the log, so their counts
 * start from zero.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"

using controls_test::Host;
using controls_test::PixelOf;
using controls_test::Pump;
namespace input = orvex::input;

namespace {

// ---- Progress bars

TEST(ProgressTest, RangePositionAndStepFollowTheMessages) {
  Host host;
  HWND bar = host.Child(PROGRESS_CLASSW, PBS_SMOOTH, 10, 10, 200, 20, 1);
  // One row per message. The rows run in order on the same bar, so an answer depends on the state
  // the rows above it left: moving or adding a row changes the numbers after it.
  struct Step {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    int posAfter;
  };
  // The setters answer with the value they replace. From 30 a step of 15 gives 45; the next would
  // give 60, which is 10 past the end at 50, so the bar goes on from 10. The last row raises the
  // lower limit to 100, which pulls the position of 50 up with it.
  const Step steps[] = {
      {PBM_SETRANGE, 0, MAKELPARAM(0, 50), MAKELONG(0, 100), 0},
      {PBM_SETPOS, 20, 0, 0, 20},
      {PBM_DELTAPOS, 10, 0, 20, 30},
      {PBM_SETSTEP, 15, 0, 10, 30},
      {PBM_STEPIT, 0, 0, 30, 45},
      {PBM_STEPIT, 0, 0, 45, 10},  // past the end it starts again
      {PBM_SETPOS, 80, 0, 10, 50},  // kept in range
      {PBM_SETRANGE32, 100, 200, MAKELONG(0, 50), 100},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SendMessageW(bar, s.message, s.wParam, s.lParam), s.answer) << std::hex << s.message;
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), s.posAfter) << std::hex << s.message;
  }
  PBRANGE range{};
  // TRUE makes the message return the lower limit; the upper one is read from the filled
  // structure.
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 100);
  EXPECT_EQ(range.iHigh, 200);
}

TEST(ProgressTest, TheFilledPartGrowsWithThePosition) {
  Host host;
  HWND bar = host.Child(PROGRESS_CLASSW, PBS_SMOOTH, 10, 10, 200, 20, 1);
  SendMessageW(bar, PBM_SETPOS, 50, 0);
  SendMessageW(bar, PBM_SETBARCOLOR, 0, RGB(0, 0, 200));
  RECT client{};
  GetClientRect(bar, &client);
  // At 50 in the default range of 0 to 100 the fill ends about halfway, so the point at a quarter
  // of the width has the bar colour and the point at three quarters has not. At 100 the second
  // point is covered too.
  EXPECT_EQ(PixelOf(bar, client.right / 4, client.bottom / 2), RGB(0, 0, 200));
  EXPECT_NE(PixelOf(bar, client.right * 3 / 4, client.bottom / 2), RGB(0, 0, 200));
  SendMessageW(bar, PBM_SETPOS, 100, 0);
  EXPECT_EQ(PixelOf(bar, client.right * 3 / 4, client.bottom / 2), RGB(0, 0, 200));
}

// ---- Trackbars

TEST(TrackbarTest, KeysMoveThePositionAndTellTheParent) {
  Host host;
  HWND track = host.Child(TRACKBAR_CLASSW, 0, 10, 10, 200, 30, 7);
  SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
  SendMessageW(track, TBM_SETPAGESIZE, 0, 4);
  SendMessageW(track, TBM_SETPOS, TRUE, 5);
  // Typed keys go to the window with the focus, so the trackbar must have it before the first key.
  SetFocus(track);
  // From 5 the keys lead to 6, then by a page of 4 to 10, then back to 0. The final position shows
  // just the last key, so the codes below prove that the other two arrived.
  input::TypeKey(VK_RIGHT);
  input::TypeKey(VK_NEXT);
  input::TypeKey(VK_HOME);
  Pump();
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 0);
  std::vector<int> codes;
  for (const auto& heard : host.heard()) {
    if (heard.message == WM_HSCROLL && heard.id == 7) codes.push_back(static_cast<int>(heard.code));
  }
  // A key gives its movement code when pressed and TB_ENDTRACK when released, so three keys make
  // six codes.
  const std::vector<int> expected{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(SendMessageW(track, TBM_SETPOS, TRUE, 99), 0);
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 10) << "kept in range";
}

TEST(TrackbarTest, DraggingTheThumbTracksAndEndsAtTheRelease) {
  Host host;
  HWND track = host.Child(TRACKBAR_CLASSW, 0, 10, 10, 200, 30, 7);
  SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  RECT thumb{};
  // The rectangles come from the control, so the test does not depend on the thumb's size. The
  // press has to land on the thumb, because a press on the bare channel pages instead of starting
  // a drag.
  SendMessageW(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT channel{};
  SendMessageW(track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const int y = (thumb.top + thumb.bottom) / 2;
  // Each step handled before the next, so the capture holds the moves past the end.
  input::PressMouse(input::MouseButton::Left, input::OnWindow(track, (thumb.left + thumb.right) / 2, y));
  Pump();
  // The last point lies 20 pixels beyond the channel, so the position must stop at the upper limit
  // of 100 however far the mouse goes.
  for (int x : {60, 120, static_cast<int>(channel.right) + 20}) {
    input::MoveMouse(input::OnWindow(track, x, y));
    Pump();
  }
  input::ReleaseMouse(input::MouseButton::Left, input::OnWindow(track, channel.right + 20, y));
  Pump();
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 100);
  EXPECT_GE(host.Count(WM_HSCROLL, TB_THUMBTRACK), 1);
  // The two newest records are read below, so the test stops here when there are fewer.
  ASSERT_GE(host.heard().size(), 2u);
  const auto& last = host.heard().back();
  EXPECT_EQ(last.code, static_cast<UINT>(TB_ENDTRACK));
  // The release reports TB_THUMBPOSITION with the final position and then TB_ENDTRACK, so the
  // position is in the record before the last.
  const auto& position = host.heard()[host.heard().size() - 2];
  EXPECT_EQ(position.code, static_cast<UINT>(TB_THUMBPOSITION));
  EXPECT_EQ(position.item, 100);
}

// ---- Tooltips

TEST(TooltipTest, TheTipShowsAfterTheInitialDelayOverItsTool) {
  // Time stands under the test's control, so the tip's delay passes through Advance and not by
  // waiting. Declared before the host, the clock is still there while the host is torn down.
  orvex::VirtualClockScope clock;
  Host host;
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             host.hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // With TTF_SUBCLASS the tip watches the tool window's mouse messages itself; without it the test
  // would have to relay them with TTM_RELAYEVENT.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = host.hwnd();
  tool.uId = 1;
  // The tool is an area in the host's client coordinates. The point (20, 20) used below is inside
  // it, (200, 200) is outside.
  tool.rect = RECT{10, 10, 60, 40};
  wchar_t text[] = L"Helpful words";
  tool.lpszText = text;
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  input::MoveMouse(input::OnWindow(host.hwnd(), 20, 20));
  Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  // The delay is asked from the tip and passed by 10 ms, so the test holds for other default
  // delays too. The Pump after it lets the timer message be handled.
  orvex::Clock::Advance(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 10);
  Pump();
  ASSERT_TRUE(IsWindowVisible(tip));
  RECT shown{};
  GetWindowRect(tip, &shown);
  // A width above 20 shows that the tip sized itself to its text, since it was created with no
  // size.
  EXPECT_GT(shown.right - shown.left, 20);
  EXPECT_EQ(PixelOf(tip, 2, 2), GetSysColor(COLOR_INFOBK));

  input::MoveMouse(input::OnWindow(host.hwnd(), 200, 200));
  Pump();
  EXPECT_FALSE(IsWindowVisible(tip)) << "leaving the tool hides the tip";
  DestroyWindow(tip);
}

// A procedure set above another one, as a framework subclasses a control:
// it passes everything on.
WNDPROC g_under = nullptr;
// Works for one window at a time, because g_under is a single global. It must hold the procedure
// that was replaced before a message arrives, or there is nothing to pass on to.
LRESULT CALLBACK PassOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_under, hwnd, message, wParam, lParam);
}

// A tool window subclassed by its tip goes on hearing its messages once the
// tip ends, whether or not another procedure was set above the tip's since.
TEST(TooltipTest, ASubclassedToolHearsEverythingAfterItsTipEnds) {
  for (const bool procedureAbove : {false, true}) {
    SCOPED_TRACE(procedureAbove ? "a procedure above the tip's" : "the tip's procedure first");
    Host host;
    HWND button = host.Child(L"Button", BS_AUTOCHECKBOX, 10, 10, 100, 20, 7, L"Check");
    // The procedure before the tip touches the button, kept to see both that it gets replaced and
    // that it comes back.
    const LONG_PTR own = GetWindowLongPtrW(button, GWLP_WNDPROC);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               host.hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId a window handle, so the whole button is the tool and no rectangle is
    // needed.
    tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
    tool.hwnd = host.hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    wchar_t text[] = L"Tick it";
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    // If adding the tool left the procedure alone, the rest of the test would prove nothing.
    ASSERT_NE(own, GetWindowLongPtrW(button, GWLP_WNDPROC));
    if (procedureAbove) {
      // What comes back here is the tip's procedure. PassOn goes on calling it after the tip is
      // destroyed, so it still has to forward messages to the button's own procedure.
      g_under = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PassOn)));
    }

    DestroyWindow(tip);
    // Setting and reading the check mark needs the Button class's own procedure, so the right
    // answer shows that messages still get through the whole chain.
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(button, BM_GETCHECK, 0, 0));
    // With PassOn on top, putting the old procedure back would cut PassOn out of the chain, so the
    // return to it is expected just in the other round.
    if (!procedureAbove) {
      EXPECT_EQ(own, GetWindowLongPtrW(button, GWLP_WNDPROC)) << "its own procedure back";
    }
  }
}

// ---- List views

class ListViewTest : public ::testing::Test {
 protected:
  // Builds a report list with two columns and five rows. Row i has the label "row i", the value i
  // * 10 and the data 100 + i, so row 3 holds "row 3", "30" and 103. The tests below count on
  // these numbers.
  void SetUp() override {
    list_ = host_.Child(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 10, 10, 300,
                        200, kId);
    ASSERT_NE(list_, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<LPWSTR>(L"Name");
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<LPWSTR>(L"Value");
    SendMessageW(list_, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 5; ++i) {
      const std::wstring name = L"row " + std::to_wstring(i);
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(name.c_str());
      item.lParam = 100 + i;
      SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      const std::wstring value = std::to_wstring(i * 10);
      // An item is inserted with its label alone; the second column's text needs a message of its
      // own. That message takes the row from wParam and reads the column and text from the reused
      // structure.
      item.iSubItem = 1;
      item.pszText = const_cast<LPWSTR>(value.c_str());
      SendMessageW(list_, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    }
    // Inserting sends notifications as well. Dropping them here lets a test count what it caused
    // itself.
    host_.Clear();
  }

  // Reads the text of one cell; sub 0 is the label. Text longer than 63 characters would be cut to
  // fit the buffer.
  std::wstring Text(int item, int sub) {
    wchar_t buffer[64] = {};
    LVITEMW lv{};
    lv.iSubItem = sub;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    SendMessageW(list_, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
    return buffer;
  }
  // A point to click in a cell: 10 pixels from its left edge, at half its height. The rectangle is
  // input as well as output here: top carries the column and left the part wanted, and the message
  // then overwrites both.
  POINT CellPoint(int item, int sub) {
    RECT r{};
    r.top = sub;
    r.left = LVIR_LABEL;
    SendMessageW(list_, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    return input::OnWindow(list_, r.left + 10, (r.top + r.bottom) / 2);
  }
  // The mask limits the answer to the two bits the tests compare, so other state bits cannot upset
  // an exact comparison.
  UINT State(int item) { return static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, item, LVIS_SELECTED | LVIS_FOCUSED)); }

  static constexpr int kId = 20;
  // The list is a child of this host's window and goes with it, so the fixture needs no TearDown.
  Host host_;
  HWND list_ = nullptr;
};

TEST_F(ListViewTest, ItemsSubItemsAndDataAreKept) {
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(Text(3, 0), L"row 3");
  EXPECT_EQ(Text(3, 1), L"30");
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = 4;
  ASSERT_TRUE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 104);
  EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0), 100);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, 60);
  EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0), 60);
  EXPECT_TRUE(SendMessageW(list_, LVM_DELETEITEM, 0, 0));
  // With row 0 deleted the others move up by one, so row 0 now shows the value of the former row
  // 1.
  EXPECT_EQ(Text(0, 1), L"10");
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_DELETEITEM), 1);
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = 103;
  // Starting at -1 searches from the first row. The data 103 belonged to row 3, which is now at
  // index 2.
  EXPECT_EQ(SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
}

TEST_F(ListViewTest, ALabelsNewTextIsReportedASubItemsIsNot) {
  LVITEMW item{};
  item.iSubItem = 1;
  item.pszText = const_cast<LPWSTR>(L"value");
  // The row is given in wParam, so the same structure serves for both columns and for the row that
  // does not exist.
  SendMessageW(list_, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_ITEMCHANGED), 0);
  item.iSubItem = 0;
  item.pszText = const_cast<LPWSTR>(L"label");
  SendMessageW(list_, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));
  ASSERT_EQ(host_.Count(WM_NOTIFY, LVN_ITEMCHANGED), 1);
  EXPECT_EQ(host_.heard().back().item, 2);
  EXPECT_EQ(host_.heard().back().changed, LVIF_TEXT);
  // The list has five rows, so index 9 names none and the message has to fail.
  EXPECT_FALSE(SendMessageW(list_, LVM_SETITEMTEXTW, 9, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheRowsAndTheBarFollows) {
  // Adds rows 5 to 39, for 40 rows in all.
  for (int i = 5; i < 40; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(L"more");
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  const int perPage = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
  // The list must hold fewer rows on a page than there are in total, or no scrolling would be
  // needed and the expectations below would mean nothing.
  ASSERT_GT(perPage, 3);
  ASSERT_LT(perPage, 40);
  EXPECT_TRUE(SendMessageW(list_, LVM_ENSUREVISIBLE, 30, FALSE));
  const int top = static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
  // Row 30 comes in at the bottom, with no more scrolling than needed. With 10 rows on a page the
  // top row would be 30 - 10 + 1 = 21.
  EXPECT_EQ(top, 30 - perPage + 1);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &info));
  EXPECT_EQ(info.nPos, top);
  // The bar counts in rows: its maximum is the last index, 39, and its page is the number of rows
  // that fit.
  EXPECT_EQ(info.nMax, 39);
  EXPECT_EQ(info.nPage, static_cast<UINT>(perPage));
  // A row above the top scrolls back up to it.
  EXPECT_TRUE(SendMessageW(list_, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0), 2);
}

TEST_F(ListViewTest, SettingTheStateNotifiesChangingAndChanged) {
  LVITEMW state{};
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state)));
  EXPECT_EQ(State(2), LVIS_SELECTED | LVIS_FOCUSED);
  // Exactly two records, the question before the change and the report after it. The order matters
  // because the first can still refuse the change.
  ASSERT_EQ(host_.heard().size(), 2u);
  EXPECT_EQ(host_.heard()[0].code, LVN_ITEMCHANGING);
  const auto& changed = host_.heard()[1];
  EXPECT_EQ(changed.code, LVN_ITEMCHANGED);
  EXPECT_EQ(changed.item, 2);
  EXPECT_EQ(changed.changed, LVIF_STATE);
  EXPECT_EQ(changed.newState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // A parent that answers TRUE to LVN_ITEMCHANGING keeps the state.
  host_.Clear();
  host_.Answer(LVN_ITEMCHANGING, TRUE);
  // The mask still names both bits, so a state of 0 asks to clear them. Without the refusal, row 2
  // would lose its selection and focus.
  state.state = 0;
  SendMessageW(list_, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(State(2), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_ITEMCHANGED), 0);
}

TEST_F(ListViewTest, AClickSelectsAndIsReportedWhileThePressIsHandled) {
  // What the parent knows when NM_CLICK comes: the selection the press made.
  input::Click(CellPoint(1, 1));
  Pump();
  EXPECT_EQ(State(1), LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_EQ(host_.Count(WM_NOTIFY, NM_CLICK), 1);
  for (const auto& heard : host_.heard()) {
    // The press also causes state notifications, so the records of other codes are passed over.
    if (heard.code != NM_CLICK) continue;
    EXPECT_EQ(heard.item, 1);
    EXPECT_EQ(heard.subItem, 1);
  }
  EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTIONMARK, 0, 0), 1);
  // The click came before the press was over: nothing of it is left queued.
  MSG msg{};
  EXPECT_FALSE(PeekMessageW(&msg, list_, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));

  host_.Clear();
  input::Click(CellPoint(3, 0));
  Pump();
  EXPECT_EQ(State(1), 0u) << "single clicks select one row";
  EXPECT_EQ(State(3), LVIS_SELECTED | LVIS_FOCUSED);
}

TEST_F(ListViewTest, ARightClickAsksForTheContextMenuUnlessTheParentTookIt) {
  input::Click(CellPoint(1, 0), input::MouseButton::Right);
  Pump();
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_RCLICK), 1);
  // The host logs WM_CONTEXTMENU with code 0, which is why 0 is counted here.
  EXPECT_EQ(host_.Count(WM_CONTEXTMENU, 0), 1);

  host_.Clear();
  // A nonzero answer to NM_RCLICK says that the parent has dealt with the click, so the list must
  // not go on to ask for a menu.
  host_.Answer(NM_RCLICK, TRUE);
  input::Click(CellPoint(2, 0), input::MouseButton::Right);
  Pump();
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_RCLICK), 1);
  EXPECT_EQ(host_.Count(WM_CONTEXTMENU, 0), 0);
}

TEST_F(ListViewTest, TheReleaseOfARightDoubleClickAsksForTheContextMenu) {
  // Two right clicks at one place in quick succession: the second press is
  // a double click, and its release still asks for the menu.
  input::DoubleClick(CellPoint(3, 0), input::MouseButton::Right);
  Pump();
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_RCLICK), 1);
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_RDBLCLK), 1);
  // One menu request for the release of the first press and one for the release of the second.
  EXPECT_EQ(host_.Count(WM_CONTEXTMENU, 0), 2);
  EXPECT_EQ(State(3), LVIS_SELECTED | LVIS_FOCUSED);

  // A left double click asks for none.
  host_.Clear();
  input::DoubleClick(CellPoint(1, 0));
  Pump();
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_DBLCLK), 1);
  EXPECT_EQ(host_.Count(WM_CONTEXTMENU, 0), 0);
}

TEST_F(ListViewTest, ADragFromARowBeginsADrag) {
  POINT from = CellPoint(0, 0);
  // Sixty pixels is well past the distance at which a press turns into a drag, so the release must
  // not count as a click.
  input::Drag(from, POINT{from.x, from.y + 60});
  Pump();
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_BEGINDRAG), 1);
  EXPECT_EQ(host_.Count(WM_NOTIFY, NM_CLICK), 0);
  POINT upperLeft{};
  HIMAGELIST image = reinterpret_cast<HIMAGELIST>(
      SendMessageW(list_, LVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(&upperLeft)));
  // The image list made for the drag belongs to the caller, who has to destroy it.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(image), 1);
  ImageList_Destroy(image);
}

TEST_F(ListViewTest, LabelEditingUsesAnEditAndAsksTheParent) {
  WNDCLASSEXW editClass{};
  editClass.cbSize = sizeof(editClass);
  if (!GetClassInfoExW(nullptr, L"Edit", &editClass)) GTEST_SKIP() << "no Edit control yet";
  // The new text is taken over if the parent answers TRUE when the edit ends. The host's usual
  // answer of 0 would leave the old label.
  host_.Answer(LVN_ENDLABELEDITW, TRUE);
  HWND edit = reinterpret_cast<HWND>(SendMessageW(list_, LVM_EDITLABELW, 2, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETEDITCONTROL, 0, 0)), edit);
  // The focus matters for what follows, since the Return and Escape keys are typed to whichever
  // window has it.
  EXPECT_EQ(GetFocus(), edit);
  SetWindowTextW(edit, L"renamed");
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(Text(2, 0), L"renamed");
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_BEGINLABELEDITW), 1);
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_ENDLABELEDITW), 1);

  // Escape ends the edit without text; the label stays.
  host_.Clear();
  // Clear empties the log but keeps the registered answers, so the parent would still accept a new
  // text. That the label stays is therefore due to Escape alone.
  edit = reinterpret_cast<HWND>(SendMessageW(list_, LVM_EDITLABELW, 2, 0));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"thrown away");
  input::TypeKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Text(2, 0), L"renamed");
  ASSERT_EQ(host_.Count(WM_NOTIFY, LVN_ENDLABELEDITW), 1);
  for (const auto& heard : host_.heard()) {
    if (heard.code == LVN_ENDLABELEDITW) {
      // For this notification the host stores 1 in newState when text came with it and 0 when the
      // text pointer was null.
      EXPECT_EQ(heard.newState, 0u) << "no text when cancelled";
    }
  }
}

// The items go with the control, each told to the parent (which frees what
// their data hold) while the parent is still there.
TEST_F(ListViewTest, DestroyingTheListTellsItsParentOfEveryItem) {
  // The log lives in the host object, so it can still be read after the list is gone.
  DestroyWindow(list_);
  // The host answers 0 to this one. A parent that answers TRUE asks not to be told of the single
  // items.
  EXPECT_EQ(1, host_.Count(WM_NOTIFY, LVN_DELETEALLITEMS));
  ASSERT_EQ(5, host_.Count(WM_NOTIFY, LVN_DELETEITEM));
  std::vector<int> items;
  for (const auto& heard : host_.heard()) {
    if (heard.message == WM_NOTIFY && heard.code == LVN_DELETEITEM) items.push_back(heard.item);
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), items);
}

TEST_F(ListViewTest, TheHeaderClickAndKeysAreReported) {
  RECT r{};
  // The bounds of column 1 in the first row give the x position of its header; y = 4 lies in the
  // header, above the rows.
  r.top = 1;
  r.left = LVIR_BOUNDS;
  SendMessageW(list_, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  input::Click(input::OnWindow(list_, r.left + 10, 4));
  Pump();
  ASSERT_EQ(host_.Count(WM_NOTIFY, LVN_COLUMNCLICK), 1);
  for (const auto& heard : host_.heard()) {
    if (heard.code == LVN_COLUMNCLICK) {
      EXPECT_EQ(heard.subItem, 1);
    }
  }
  SetFocus(list_);
  input::TypeKey(VK_DELETE);
  input::TypeKey(VK_DOWN);
  Pump();
  // Both keys are reported. Delete removes nothing by itself: what it means is left to the parent.
  EXPECT_EQ(host_.Count(WM_NOTIFY, LVN_KEYDOWN), 2);
  EXPECT_EQ(State(0), LVIS_SELECTED | LVIS_FOCUSED) << "Down from no focus takes the first row";
}

TEST_F(ListViewTest, TheDropHighlightShowsOnItsRowWhereverTheFocusIs) {
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(list_, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&label));
  LVITEMW state{};
  // The mask names just the drop highlight, so the selection and focus bits are left as they are
  // in both rounds.
  state.stateMask = LVIS_DROPHILITED;
  for (const bool highlighted : {true, false}) {
    SCOPED_TRACE(highlighted);
    state.state = highlighted ? LVIS_DROPHILITED : 0;
    SendMessageW(list_, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    // A row drag keeps the mouse, not the focus.
    SetFocus(nullptr);
    Pump();
    // The sample lies near the label's corner, to hit its ground and not its letters.
    EXPECT_EQ(PixelOf(list_, label.left + 3, label.top + 2),
              GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMSTATE, 2, LVIS_DROPHILITED),
              highlighted ? LVIS_DROPHILITED : 0);
  }
}

TEST_F(ListViewTest, SelectedRowsAndTheHeaderArePaintedClassically) {
  LVITEMW state{};
  state.state = LVIS_SELECTED;
  state.stateMask = LVIS_SELECTED;
  SendMessageW(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  // The focus decides the colour: a list that shows its selection without having the focus paints
  // it in a different colour than COLOR_HIGHLIGHT.
  SetFocus(list_);
  Pump();
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
  EXPECT_EQ(PixelOf(list_, label.left + 3, label.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  RECT other{};
  other.left = LVIR_LABEL;
  SendMessageW(list_, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(PixelOf(list_, other.right - 3, other.top + 2), GetSysColor(COLOR_WINDOW));
  // One row height above row 1 is the top of row 0, and 8 pixels more lead into the header. With
  // row 1 at 36 and rows 16 high, y is 36 - 16 - 8 = 12.
  EXPECT_EQ(PixelOf(list_, 50, label.top - (label.bottom - label.top) - 8),
            GetSysColor(COLOR_BTNFACE)) << "the header row";
}

}  // namespace

namespace {

// A parent that paints list views its own way: row 1 on a yellow ground
// through custom drawing, and gives list boxes a dark green background.
struct PaintingParent {
  // Custom drawing is a dialogue. At CDDS_PREPAINT the parent has to ask for the item stages with
  // CDRF_NOTIFYITEMDRAW, or the stage in which row 1 gets its colour is not sent. The cast to
  // NMLVCUSTOMDRAW holds for list views; other controls send other structures.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW) {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.dwItemSpec == 1) {
        // Setting the colour is enough: with CDRF_DODEFAULT the list paints the row itself and
        // uses it.
        draw->clrTextBk = RGB(255, 255, 0);
      }
      return CDRF_DODEFAULT;
    }
    if (message == WM_CTLCOLORLISTBOX) {
      // The list box borrows the brush and does not free it. One static brush avoids creating
      // another with each paint.
      static HBRUSH green = CreateSolidBrush(RGB(0, 100, 0));
      return reinterpret_cast<LRESULT>(green);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

TEST(ControlColoursTest, CustomDrawingAndTheParentsBrushColourTheControls) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &PaintingParent::Proc;
  wc.lpszClassName = L"PaintingParent";
  RegisterClassExW(&wc);
  // No Host is used here, so the test has to register the list view class itself.
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  HWND parent = CreateWindowExW(0, L"PaintingParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200,
                              150, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 150;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(L"x");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  RECT row{};
  row.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  // The text is a single "x" at the left, so a point near the right end shows the row's ground.
  EXPECT_EQ(PixelOf(list, row.right - 5, row.top + 2), RGB(255, 255, 0));
  RECT other{};
  other.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(PixelOf(list, other.right - 5, other.top + 2), GetSysColor(COLOR_WINDOW));

  HWND box = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE, 210, 0, 100, 100, parent,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
  // The box has no items, so its middle shows nothing but the parent's brush.
  EXPECT_EQ(PixelOf(box, 50, 50), RGB(0, 100, 0));
  DestroyWindow(parent);
}

}  // namespace

namespace {

// Finds the window that shows the drag image by its class name; null when there is none.
HWND DragImageWindow() { return FindWindowW(L"OrvexDragImage", nullptr); }

TEST(DragImageTest, TheDragImageFollowsTheDragOverEveryWindow) {
  Host host;
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    // The bitmap has to leave the DC before the DC is deleted and before the image list reads it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // The image list copies the pixels, so the bitmap can be deleted right after. The answer is the
  // index of the new image, 0 for the first.
  ASSERT_EQ(ImageList_Add(list, bitmap, nullptr), 0);
  DeleteObject(bitmap);

  // The hotspot (4, 4) is the point of the image that stays under the mouse. The positions below
  // are therefore 4 less than the drag point.
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 4, 4));
  ImageList_Destroy(list);  // the drag keeps its own copy
  ASSERT_TRUE(ImageList_DragEnter(host.hwnd(), 50, 60));
  Pump();
  HWND image = DragImageWindow();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(IsWindowVisible(image));
  RECT hostRect{};
  GetWindowRect(host.hwnd(), &hostRect);
  RECT at{};
  GetWindowRect(image, &at);
  // The drag point counts from the host's corner: with the host at 100 the image's left edge is at
  // 100 + 50 - 4 = 146.
  EXPECT_EQ(at.left, hostRect.left + 50 - 4);
  EXPECT_EQ(at.top, hostRect.top + 60 - 4);
  EXPECT_EQ(at.right - at.left, 16);
  EXPECT_EQ(PixelOf(image, 8, 8), RGB(255, 0, 0));

  ASSERT_TRUE(ImageList_DragMove(80, 90));
  GetWindowRect(image, &at);
  EXPECT_EQ(at.left, hostRect.left + 80 - 4);
  POINT position{};
  POINT hotspot{};
  EXPECT_NE(ImageList_GetDragImage(&position, &hotspot), nullptr);
  // The position is reported as it was given to DragMove, relative to the window and without the
  // hotspot taken off.
  EXPECT_EQ(position.x, 80);
  EXPECT_EQ(hotspot.y, 4);

  // Hiding does not end the drag. The window goes with ImageList_EndDrag, after which the calls
  // below find no drag.
  ImageList_DragShowNolock(FALSE);
  EXPECT_FALSE(IsWindowVisible(image));
  ImageList_DragLeave(host.hwnd());
  ImageList_EndDrag();
  EXPECT_EQ(DragImageWindow(), nullptr);
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ImageList_DragMove(1, 1)) << "no drag runs";
}

}  // namespace
