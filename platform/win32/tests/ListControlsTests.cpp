/*
 * Drives list boxes, drag lists and combo boxes with window messages and synthetic mouse and
 * keyboard input, then checks their answers, the notifications their parent hears and the pixels
 * they paint. Most tests create a Host, place controls in it, fill them, send input and call Pump
 * before reading results. Two tests need a parent with behaviour of its own and use a window
 * procedure that records into globals or static members; that state outlives a test, so it is
 * reset before use.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ControlTestSupport.h"

using controls_test::Host;
using controls_test::PixelOf;
using controls_test::Pump;
namespace input = orvex::input;

namespace {

constexpr int kListId = 10;
constexpr int kComboId = 11;

// Asks for the length first and sizes the buffer from it. A bad index makes LB_GETTEXTLEN answer
// LB_ERR, which is negative, and the marker text then shows up in the failed comparison.
std::wstring ListText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length < 0) return L"<error>";
  // LB_GETTEXT writes a terminating null as well, hence the extra character, which the resize
  // below drops again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The add message is a parameter because list boxes and combo boxes use different ones,
// LB_ADDSTRING and CB_ADDSTRING. In a sorted list the resulting indexes need not follow the order
// given here.
void Fill(HWND list, UINT add, const std::vector<std::wstring>& items) {
  for (const std::wstring& item : items) SendMessageW(list, add, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// ---- List boxes

TEST(ListBoxTest, ItemsAreAddedInsertedFoundAndDeleted) {
  Host host;
  HWND list = host.Child(L"ListBox", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 10, 10, 120, 100, kListId);
  Fill(list, LB_ADDSTRING, {L"pear", L"Apple", L"fig"});
  EXPECT_EQ(ListText(list, 0), L"Apple") << "sorted without regard to case";
  EXPECT_EQ(ListText(list, 2), L"pear");
  // LB_INSERTSTRING puts the item where it is told even in a sorted list, so the order becomes
  // Apple, kiwi, fig, pear.
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(L"kiwi")), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
  // A start index of -1 searches from the top. LB_FINDSTRING matches a prefix without regard to
  // case, so "PE" finds pear, whereas the exact search below refuses "fi" although fig begins with
  // it.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"PE")), 3);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"fi")), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 2, 77), TRUE);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 77);
  // The answer is the number of items left. Removing Apple moves fig from index 2 to 1, and its
  // data has to follow.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 77) << "the data moved up with its item";
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_TRUE(host.heard().empty()) << "messages from the program notify nobody";
}

TEST(ListBoxTest, SelectionAnswersFollowTheSelectionMode) {
  Host host;
  HWND single = host.Child(L"ListBox", 0, 10, 10, 120, 100, 1);
  HWND multiple = host.Child(L"ListBox", LBS_MULTIPLESEL, 140, 10, 120, 100, 2);
  for (HWND list : {single, multiple}) Fill(list, LB_ADDSTRING, {L"a", L"b", L"c", L"d"});
  EXPECT_EQ(SendMessageW(single, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR) << "clears, answering LB_ERR";
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), LB_ERR);
  // LB_SETSEL and LB_GETSELCOUNT serve multiple-selection lists only, just as LB_SETCURSEL serves
  // single-selection ones; the wrong kind answers LB_ERR.
  EXPECT_EQ(SendMessageW(single, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(SendMessageW(single, LB_GETSELCOUNT, 0, 0), LB_ERR);

  EXPECT_EQ(SendMessageW(multiple, LB_SETCURSEL, 1, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(multiple, LB_SETSEL, TRUE, 1), 0);
  // Adds items 2 and 3 to the selected item 1, which makes three.
  EXPECT_EQ(SendMessageW(multiple, LB_SELITEMRANGEEX, 2, 3), 0);
  EXPECT_EQ(SendMessageW(multiple, LB_GETSELCOUNT, 0, 0), 3);
  int selected[4] = {};
  ASSERT_EQ(SendMessageW(multiple, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 3);
  EXPECT_EQ(selected[0], 1);
  EXPECT_EQ(selected[2], 3);
  // With the first index above the last the range 2 to 3 is deselected, and only item 1 stays
  // selected.
  EXPECT_EQ(SendMessageW(multiple, LB_SELITEMRANGEEX, 3, 2), 0) << "backwards: deselects";
  EXPECT_EQ(SendMessageW(multiple, LB_GETSELCOUNT, 0, 0), 1);
  // An index of -1 applies the change to the whole list.
  EXPECT_EQ(SendMessageW(multiple, LB_SETSEL, FALSE, -1), 0);
  EXPECT_EQ(SendMessageW(multiple, LB_GETSELCOUNT, 0, 0), 0);
}

TEST(ListBoxTest, ClicksSelectByModeAndNotifyTheParent) {
  Host host;
  HWND single = host.Child(L"ListBox", LBS_NOTIFY, 10, 10, 120, 100, 1);
  HWND multiple = host.Child(L"ListBox", LBS_NOTIFY | LBS_MULTIPLESEL, 140, 10, 120, 100, 2);
  HWND extended = host.Child(L"ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL, 270, 10, 120, 100, 3);
  HWND quiet = host.Child(L"ListBox", 0, 10, 150, 120, 100, 4);
  for (HWND list : {single, multiple, extended, quiet}) Fill(list, LB_ADDSTRING, {L"a", L"b", L"c", L"d"});
  // LB_GETITEMRECT answers in the list's client coordinates; OnWindow turns the middle of the item
  // into the point that the input helpers take.
  const auto itemPoint = [](HWND list, int index) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return input::OnWindow(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };

  input::Click(itemPoint(single, 1));
  input::Click(itemPoint(single, 3));
  Pump();
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(GetFocus(), single);

  // Each click toggles its item: 1 on, 2 on, 1 off. That is three selection changes, although only
  // item 2 ends up selected.
  input::Click(itemPoint(multiple, 1));
  input::Click(itemPoint(multiple, 2));
  input::Click(itemPoint(multiple, 1));
  Pump();
  EXPECT_EQ(SendMessageW(multiple, LB_GETSEL, 1, 0), 0) << "a second click deselects";
  EXPECT_GT(SendMessageW(multiple, LB_GETSEL, 2, 0), 0);

  // The plain click sets the anchor at item 0, and the click with Shift held selects 0 to 2. Shift
  // has to be released before the next list is clicked, or that click would carry it too.
  input::Click(itemPoint(extended, 0));
  input::PressKey(VK_SHIFT);
  input::Click(itemPoint(extended, 2));
  input::ReleaseKey(VK_SHIFT);
  Pump();
  EXPECT_EQ(SendMessageW(extended, LB_GETSELCOUNT, 0, 0), 3) << "Shift extends from the anchor";

  input::Click(itemPoint(quiet, 2));
  Pump();
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 2);

  // Two clicks on the single list, three on the multiple and two on the extended one. The quiet
  // list did change its selection but adds nothing.
  EXPECT_EQ(host.Count(WM_COMMAND, LBN_SELCHANGE), 2 + 3 + 2);
  for (const auto& heard : host.heard()) EXPECT_NE(heard.id, 4) << "without LBS_NOTIFY nothing is told";
}

TEST(ListBoxTest, ArrowKeysMoveTheSelectionAndDoubleClicksNotify) {
  Host host;
  // At 40 pixels high the list cannot show 20 items at once, so reaching the last one forces it to
  // scroll.
  HWND list = host.Child(L"ListBox", LBS_NOTIFY | WS_VSCROLL, 10, 10, 120, 40, kListId);
  for (int i = 0; i < 20; ++i) {
    const std::wstring text = L"item " + std::to_wstring(i);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetFocus(list);
  // Selecting by message sends no LBN_SELCHANGE, so the count of 2 below comes from the two keys
  // alone.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  input::TypeKey(VK_DOWN);
  input::TypeKey(VK_END);
  Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 19);
  EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0) << "the list scrolled to the selection";
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_VERT, &info);
  EXPECT_EQ(info.nPos, SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  EXPECT_EQ(host.Count(WM_COMMAND, LBN_SELCHANGE), 2);

  RECT r{};
  // The rectangle is asked for after the scrolling, since it depends on the current top item.
  SendMessageW(list, LB_GETITEMRECT, 19, reinterpret_cast<LPARAM>(&r));
  input::DoubleClick(input::OnWindow(list, 5, r.top + 2));
  Pump();
  EXPECT_EQ(host.Count(WM_COMMAND, LBN_DBLCLK), 1);
}

TEST(ListBoxTest, TheSelectedItemIsPaintedInTheHighlightColour) {
  Host host;
  HWND list = host.Child(L"ListBox", 0, 10, 10, 120, 100, kListId);
  Fill(list, LB_ADDSTRING, {L"a", L"b"});
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  RECT selected{};
  RECT other{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&selected));
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&other));
  // The probe sits near the right edge, clear of the one-letter text at the left, so it reads the
  // item's background.
  EXPECT_EQ(PixelOf(list, selected.right - 3, selected.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelOf(list, other.right - 3, other.top + 2), GetSysColor(COLOR_WINDOW));
}

TEST(DragListTest, APressOnAnItemDragsAndReportsEachStepWithTheItemUnderThePointer) {
  Host host;
  HWND list = host.Child(L"ListBox", LBS_NOTIFY, 40, 10, 120, 100, kListId);
  Fill(list, LB_ADDSTRING, {L"a", L"b", L"c", L"d"});
  HWND multiple = host.Child(L"ListBox", LBS_EXTENDEDSEL, 200, 10, 120, 100, 2);
  ASSERT_TRUE(MakeDragList(list));
  EXPECT_FALSE(MakeDragList(multiple)) << "only single-selection lists drag";
  EXPECT_FALSE(MakeDragList(host.hwnd()));
  RECT first{};
  RECT third{};
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  // The queue is pumped after press, move and release in turn, so the list handles one step before
  // the next arrives.
  input::PressMouse(input::MouseButton::Left, input::OnWindow(list, 10, first.top + 2));
  Pump();
  input::MoveMouse(input::OnWindow(list, 10, third.top + 2));
  Pump();
  input::ReleaseMouse(input::MouseButton::Left, input::OnWindow(list, 10, third.top + 2));
  Pump();
  // Registering the same string again answers the same message number, so the test can look it up
  // after the drag is over.
  const UINT dragMessage = RegisterWindowMessageW(DRAGLISTMSGSTRING);
  std::vector<std::pair<UINT, int>> steps;
  // The host also hears other messages, such as the list's own notifications, so only the drag
  // reports are kept, in the order they came.
  for (const auto& heard : host.heard()) {
    if (heard.message == dragMessage) steps.emplace_back(heard.code, heard.item);
  }
  const std::vector<std::pair<UINT, int>> expected{{DL_BEGINDRAG, 0}, {DL_DRAGGING, 2}, {DL_DROPPED, 2}};
  EXPECT_EQ(steps, expected);
  // The press selected item 0, and moving on to item 2 left it selected.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0) << "the drag does not move the selection";
  // A point above the list is over no item. FALSE keeps the call from scrolling the list.
  EXPECT_EQ(LBItemFromPt(list, input::OnWindow(list, 10, -5), FALSE), -1);
}

// ---- Combo boxes

TEST(ComboBoxTest, ADropDownListTakesItsFieldHeightAndForwardsToItsList) {
  Host host;
  // The height of 120 asked for here is meant for the dropped list; the box itself shrinks to its
  // field.
  HWND combo = host.Child(L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 120, kComboId);
  RECT window{};
  GetWindowRect(combo, &window);
  EXPECT_LT(window.bottom - window.top, 40) << "as tall as its field, not as asked";
  RECT client{};
  GetClientRect(combo, &client);
  EXPECT_EQ(client.right, window.right - window.left) << "WS_VSCROLL is the list's, not the box's";
  Fill(combo, CB_ADDSTRING, {L"One", L"Two", L"Three"});
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // The search is by prefix and ignores case, so "tw" selects Two at index 1.
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"tw")), 1);
  wchar_t text[32] = {};
  // The answer counts the characters copied without the terminating null: 3 for Two, and 5 for
  // Three below.
  EXPECT_EQ(SendMessageW(combo, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_STREQ(text, L"Two");
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, L"Three");
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 0, 5), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), 5);
  // Index -1 asks for the height of the selection field rather than of a list item; the window is
  // 6 pixels taller than that.
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6,
            window.bottom - window.top);
  EXPECT_TRUE(host.heard().empty());
}

// What the host window reads of a combo box while it hears WM_DESTROY, as a
// dialog does that frees what its items' data point at.
WNDPROC g_hostProc = nullptr;
HWND g_comboRead = nullptr;
// A value of -1 means that nothing was read, which differs from both expected answers.
LRESULT g_countAtDestroy = -1;
LRESULT g_dataAtDestroy = -1;
// Reads the combo box before passing the message on. A parent gets WM_DESTROY before its children
// are destroyed, so the box should still answer with its items at this point.
LRESULT CALLBACK ReadComboAtDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    g_countAtDestroy = SendMessageW(g_comboRead, CB_GETCOUNT, 0, 0);
    g_dataAtDestroy = SendMessageW(g_comboRead, CB_GETITEMDATA, 2, 0);
  }
  return CallWindowProcW(g_hostProc, hwnd, message, wParam, lParam);
}

TEST(ComboBoxTest, ItsItemsAreThereWhenItsParentHearsWmDestroy) {
  for (const DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN, CBS_SIMPLE}) {
    SCOPED_TRACE(kind);
    // Holding the host in an optional lets the test destroy it at a chosen moment, with reset(),
    // and look at the recorded answers afterwards.
    std::optional<Host> host;
    host.emplace();
    g_comboRead = host->Child(L"ComboBox", kind, 10, 10, 150, 120, kComboId);
    Fill(g_comboRead, CB_ADDSTRING, {L"One", L"Two", L"Three"});
    SendMessageW(g_comboRead, CB_SETITEMDATA, 2, 42);
    g_hostProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        host->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReadComboAtDestroy)));
    // Cleared for each kind, so that answers left from the previous kind cannot pass for this
    // one's.
    g_countAtDestroy = g_dataAtDestroy = -1;
    host.reset();
    EXPECT_EQ(3, g_countAtDestroy);
    EXPECT_EQ(42, g_dataAtDestroy);
  }
}

TEST(ComboBoxTest, AClickDropsTheListAndAPickClosesItWithItsNotifications) {
  Host host;
  HWND combo = host.Child(L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 120, kComboId);
  Fill(combo, CB_ADDSTRING, {L"One", L"Two", L"Three"});
  // Starting from item 0 makes the later pick of item 2 a real change.
  SendMessageW(combo, CB_SETCURSEL, 0, 0);

  input::Click(input::CentreOf(combo));
  Pump();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_DROPDOWN), 1);
  RECT dropped{};
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  RECT field{};
  GetWindowRect(combo, &field);
  EXPECT_GT(dropped.bottom, field.bottom) << "the list lies below the field";

  // The third item of the dropped list, a little below the field.
  const int itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // In screen coordinates, this skips 2 pixels and two whole items and lands in the middle of the
  // third. With items 16 pixels high it would be 2 + 32 + 8 = 42 pixels below the field.
  input::Click(POINT{field.left + 20, field.bottom + 2 + itemHeight * 2 + itemHeight / 2});
  Pump();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  // A pick from the dropped list is accepted, closes the list and changes the selection, and each
  // of these is told exactly once.
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELENDOK), 1);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_CLOSEUP), 1);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);
}

TEST(ComboBoxTest, EscapeClosesTheListKeepingTheFormerSelection) {
  Host host;
  HWND combo = host.Child(L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 120, kComboId);
  Fill(combo, CB_ADDSTRING, {L"One", L"Two", L"Three"});
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  // F4 opens the list from the keyboard. The Down key then moves to item 1 within the open list,
  // and Escape has to bring back item 0.
  input::TypeKey(VK_F4);
  Pump();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  input::TypeKey(VK_DOWN);
  input::TypeKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELENDCANCEL), 1);

  // Closed, the arrows change the selection at once.
  host.Clear();
  input::TypeKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);
}

TEST(ComboBoxTest, TheFieldShowsTheSelectionHighlightedWhileFocused) {
  Host host;
  HWND combo = host.Child(L"ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120, kComboId);
  Fill(combo, CB_ADDSTRING, {L"One"});
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  RECT client{};
  GetClientRect(combo, &client);
  const int y = client.bottom / 2;
  // The same pixel is read before and after the focus arrives, so the change of colour can only
  // come from the focus.
  EXPECT_EQ(PixelOf(combo, 60, y), GetSysColor(COLOR_WINDOW));
  SetFocus(combo);
  Pump();
  EXPECT_EQ(PixelOf(combo, 60, y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelOf(combo, client.right - 8, y), GetSysColor(COLOR_BTNFACE)) << "the button";
}

TEST(ComboBoxTest, ADropDownEditsItsTextAndShowsPicksInTheEdit) {
  Host host;
  HWND combo = host.Child(L"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 10, 150, 120, kComboId);
  Fill(combo, CB_ADDSTRING, {L"One", L"Two"});
  // The edit is the first child window of a CBS_DROPDOWN box.
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  SetFocus(combo);
  Pump();
  EXPECT_EQ(GetFocus(), edit) << "the combo box hands the focus to its edit";
  input::TypeText(L"Thr");
  Pump();
  wchar_t text[32] = {};
  SendMessageW(combo, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Thr");
  // One notification for each of the three characters typed.
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_EDITCHANGE), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "typing selects nothing";

  host.Clear();
  // With nothing selected, Down goes to the first item, and its text replaces what was typed.
  input::TypeKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  SendMessageW(combo, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"One");
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_EDITCHANGE), 0) << "the pick, not the person, changed the text";
}

TEST(ComboBoxTest, ASimpleComboBoxShowsItsListAndTakesPicksFromIt) {
  Host host;
  HWND combo = host.Child(L"ComboBox", CBS_SIMPLE, 10, 10, 150, 120, kComboId);
  Fill(combo, CB_ADDSTRING, {L"One", L"Two", L"Three"});
  HWND list = GetWindow(combo, GW_CHILD);
  wchar_t className[16] = {};
  // The comma operator fetches the class name before comparing it. The walk over the siblings is
  // needed because the box has an edit as a child as well as the list.
  while (list != nullptr && (GetClassNameW(list, className, 16), std::wstring(className) != L"ComboLBox")) {
    list = GetWindow(list, GW_HWNDNEXT);
  }
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT item{};
  // The item's place is asked of the inner list itself, so the click below is given relative to
  // that window and not to the combo box.
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  input::Click(input::OnWindow(list, 10, item.top + 2));
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  wchar_t text[32] = {};
  SendMessageW(combo, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Two");
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);
}

// An owner-drawn list's parent: measures each item 20 pixels high, draws the
// selected items red, and hears the deletions.
struct OwnerDrawnHost {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
        ++measured;
        // TRUE tells the list that its parent has handled the message.
        return TRUE;
      case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        HBRUSH brush = CreateSolidBrush((draw->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
        FillRect(draw->hDC, &draw->rcItem, brush);
        DeleteObject(brush);
        drawnData = draw->itemData;
        return TRUE;
      }
      case WM_DELETEITEM:
        // Keeps the items' data in the order of deletion, which the test compares as a whole.
        deletedData.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData);
        return TRUE;
      default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }
  static inline int measured = 0;
  static inline ULONG_PTR drawnData = 0;
  static inline std::vector<ULONG_PTR> deletedData;
};

TEST(ListBoxTest, AnOwnerDrawnListAsksItsParentToMeasureDrawAndForget) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &OwnerDrawnHost::Proc;
  wc.lpszClassName = L"OwnerDrawnHost";
  RegisterClassExW(&wc);
  HWND parent = CreateWindowExW(0, L"OwnerDrawnHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                nullptr, nullptr, nullptr, nullptr);
  // Reset before the list is created, because a fixed-height list asks for its item height during
  // its creation.
  OwnerDrawnHost::measured = 0;
  HWND list = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 0, 0,
                              100, 100, parent, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(OwnerDrawnHost::measured, 1) << "a fixed list measures once";
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20);
  // Without LBS_HASSTRINGS an item is its data.
  SendMessageW(list, LB_ADDSTRING, 0, 0x1111);
  SendMessageW(list, LB_ADDSTRING, 0, 0x2222);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 0x2222);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  // Items are 20 pixels high, so y = 30 falls in item 1, the selected one, and y = 10 in item 0.
  EXPECT_EQ(PixelOf(list, 50, 30), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(list, 50, 10), RGB(0, 0, 255));
  OwnerDrawnHost::deletedData.clear();
  // Deleting item 0 reports 0x1111. Destroying the parent takes the list with it, and the
  // remaining item then reports 0x2222.
  SendMessageW(list, LB_DELETESTRING, 0, 0);
  DestroyWindow(parent);
  const std::vector<ULONG_PTR> expected{0x1111, 0x2222};
  EXPECT_EQ(OwnerDrawnHost::deletedData, expected) << "deleted, then left at destruction";
}

}  // namespace
