// The host's options list: rows under expandable groups, each kind of row
// edited by a click on its value, the parent told through the list's
// registered message; and a picture of every kind of row.

#include <COrvexUiOptionsListCtrl.h>
#include <DialogPump.h>
#include <OrvexHostFixture.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = COrvexUiOptionsListCtrlItem;
using List = COrvexUiOptionsListCtrl;
using Edit = COrvexUiOptionsListCtrlEditBox;

// Dialog 304 of tests/resources/Dialogs.orc, which takes the list's
// notifications down and answers them as the test says.
class ListHost : public CDialog {
 public:
  std::vector<std::pair<int, Item*>> heard;
  // Left empty, each notification is answered with 0, which leaves the work to the list.
  std::function<LRESULT(int event, Item* item)> answer;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == List::m_custom_win_msg_id) {
      Item* item = reinterpret_cast<Item*>(lParam);
      // Noted before the answer is worked out, so heard keeps the order in which the list sent its
      // events.
      heard.emplace_back(static_cast<int>(wParam), item);
      *pResult = answer ? answer(static_cast<int>(wParam), item) : 0;
      return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
  }
};

// Runs the list as a real window in a real dialog and works it with simulated mouse and keyboard
// input. The tests put rows in, click or type through the helpers, and then compare the rows'
// state with what the parent heard.
class OptionsListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    orvex::input::ResetInput();
    ASSERT_TRUE(parent.Create(304u, nullptr));
    CRect area;
    CWnd* placeholder = parent.GetDlgItem(3041);
    ASSERT_NE(nullptr, placeholder);
    // The dialog's placeholder control gives the place for the list. Its rectangle comes in screen
    // coordinates, while a child window is created in its parent's client coordinates, hence the
    // conversion.
    placeholder->GetWindowRect(&area);
    parent.ScreenToClient(&area);
    list.SetFixedColumnWidth(120);
    list.SetIndentItems(true);
    list.SetIndentSpacing(2);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, area, &parent, 3041));
    parent.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    parent.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // The child window goes before its parent. Rows that are locals of a test body are already
    // destroyed by now and have left the list by themselves.
    list.DestroyWindow();
    parent.DestroyWindow();
    orvex::input::ResetInput();
    orvex::ResetUserInput();
  }

  // Lets the windows handle the input and painting that are waiting. ClickValue and TypeOver end
  // with it, so a test can check the result straight after them; one that sends keys itself has to
  // call it.
  void Pump() { orvex::testing::PumpDialogMessages(parent.GetSafeHwnd()); }

  // A group expanded, and the row under it (a member: not deleted).
  int AddGroup(const wchar_t* label) {
    // AddItem answers an id that is the row's index plus one, leaving 0 for a refusal; calls that
    // take an index therefore get id - 1. The separator is not marked, so the list owns and
    // deletes it.
    const int id = list.AddItem(new COrvexUiOptionsListCtrlSeparator(label));
    list.ExpandItem(id - 1);
    return id;
  }
  void AddRow(Item& row, int groupId) {
    // Must come before the row is left to the list: the rows passed here are locals of the tests,
    // and the list would otherwise delete them.
    row.SetDoNotDelete(true);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_NE(0, list.AddItem(&row, groupId - 1));
  }

  // Clicks in the row's value: at its left part, or at the given x from its
  // right end, on the given line.
  void ClickValue(const Item& row, int fromRight = -1, int line = 0) {
    CRect value;
    ASSERT_TRUE(list.GetValueRect(row.ItemIndex(), value)) << row.Label();
    const int x = fromRight < 0 ? value.left + 6 : value.right - fromRight;
    const int y = value.top + line * list.LineHeight() + list.LineHeight() / 2;
    orvex::input::Click(orvex::input::OnWindow(list.GetSafeHwnd(), x, y));
    Pump();
  }
  // Types the text over the whole text of the edit being edited, then the key.
  void TypeOver(const std::wstring& text, int key) {
    // Typing replaces the text because all of it is selected when editing begins. An empty string
    // has no key to type, so Delete clears the selection instead.
    if (text.empty())
      orvex::input::TypeKey(VK_DELETE);
    else
      orvex::input::TypeText(text);
    orvex::input::TypeKey(key);
    Pump();
  }

  orvex::testing::OrvexHostFixture host;
  ListHost parent;
  List list;
};

TEST_F(OptionsListCtrlTest, AddItemAnswersItemIdsAndRefusesWhatCannotBeARow) {
  const int group = list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Group"));
  COrvexUiOptionsListCtrlCheckBox check(L"Check", L"", 1);
  check.SetDoNotDelete(true);
  EXPECT_EQ(1, group);
  // The group has id 1 and so index 0, which is the parent index given here; the check gets id 2
  // and index 1.
  EXPECT_EQ(2, list.AddItem(&check, group - 1));
  EXPECT_EQ(0, check.ParentIndex());
  EXPECT_EQ(1, check.ItemIndex());
  EXPECT_EQ(&list, check.List());
  EXPECT_EQ(1, check.IndentLevel()) << "the constructor's third argument";

  COrvexUiOptionsListCtrlStaticText loose(L"Loose");
  loose.SetDoNotDelete(true);
  struct Case {
    const char* what;
    Item* item;
    int parent;
  };
  // With two rows the valid parents are 0 and 1, plus -1 for the top level, so 2 and -2 lie just
  // outside. The row loose is in no list, which leaves the parent as the only reason to refuse it.
  const Case refused[] = {
      {"no row", nullptr, -1},
      {"a row in a list already", &check, -1},
      {"a parent that is no row", &loose, 2},
      {"a parent index below -1", &loose, -2},
  };
  for (const Case& c : refused) EXPECT_EQ(0, list.AddItem(c.item, c.parent)) << c.what;
  EXPECT_EQ(2, list.ItemCount());
  // A refused row is left untouched and still belongs to the caller.
  EXPECT_EQ(nullptr, loose.List());
}

TEST_F(OptionsListCtrlTest, GroupsShowTheirRowsOnlyWhileExpanded) {
  const int outer = list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Outer"));
  const int inner = list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Inner"), outer - 1);
  COrvexUiOptionsListCtrlStaticText row(L"Row", L"", 1);
  AddRow(row, inner);
  CRect rect;
  EXPECT_FALSE(list.IsItemShown(row.ItemIndex())) << "groups start collapsed";
  EXPECT_FALSE(list.GetItemRect(row.ItemIndex(), rect));
  // A group keeps its own expanded state even while it is hidden. The inner one is opened first
  // and takes effect only once the outer one opens.
  list.ExpandItem(inner - 1);
  EXPECT_FALSE(list.IsItemShown(row.ItemIndex())) << "its outer group is still collapsed";
  list.ExpandItem(outer - 1);
  ASSERT_TRUE(list.GetItemRect(row.ItemIndex(), rect));
  // Nothing is scrolled and each group row is one line high, so the third row begins at two line
  // heights.
  EXPECT_EQ(2 * list.LineHeight(), rect.top) << "below the two group rows";

  // A click on the inner group's box collapses it; a double click on its
  // label expands it again.
  CRect group;
  ASSERT_TRUE(list.GetItemRect(inner - 1, group));
  // The offset of 4 + 14 + 4 = 22 pixels falls on the box of this nested group, while the 80 used
  // below falls on its label.
  orvex::input::Click(
      orvex::input::OnWindow(list.GetSafeHwnd(), group.left + 4 + 14 + 4, group.CenterPoint().y));
  Pump();
  EXPECT_FALSE(list.IsItemShown(row.ItemIndex()));
  orvex::input::Click(
      orvex::input::OnWindow(list.GetSafeHwnd(), group.left + 80, group.CenterPoint().y));
  Pump();
  EXPECT_FALSE(list.IsItemShown(row.ItemIndex())) << "a single click on the label does nothing";
  orvex::input::DoubleClick(
      orvex::input::OnWindow(list.GetSafeHwnd(), group.left + 80, group.CenterPoint().y));
  Pump();
  EXPECT_TRUE(list.IsItemShown(row.ItemIndex()));
}

TEST_F(OptionsListCtrlTest, ChecksAndRadioButtonsChangeAtAClickOnTheirValue) {
  const int group = AddGroup(L"Group");
  COrvexUiOptionsListCtrlCheckBox full(L"Full row", L"", 1);
  COrvexUiOptionsListCtrlCheckBox plain(L"Plain", L"", 1);
  COrvexUiOptionsListCtrlCheckBox disabled(L"Disabled", L"", 1);
  COrvexUiOptionsListCtrlRadioButtonColumn radio(L"", L"", 3);
  COrvexUiOptionsListCtrlRadioButtonColumn labelled(L"Mode", L"", 1);
  COrvexUiOptionsListCtrlStaticText text(L"Text", L"", 1);
  full.SetFullRowItem(true);
  full.SetCheckText(L"Full row");
  disabled.SetEnabled(false);
  // The rows join the list before the radio columns have buttons. The line counts checked below
  // show that a column grows while it is already in the list.
  for (Item* row : std::vector<Item*>{&full, &plain, &disabled, &radio, &labelled, &text})
    AddRow(*row, group);
  for (const wchar_t* button : {L"One", L"Two", L"Three"}) {
    radio.AddButton(button);
    labelled.AddButton(button);
  }
  EXPECT_EQ(3, radio.LineCount());
  EXPECT_EQ(4, labelled.LineCount()) << "a label takes a line above the buttons";
  // The check has changed when the parent hears of it.
  std::vector<int> checkWhenHeard;
  // The cast holds because it is made only for check_changed, which here comes from check boxes.
  // Reading the state inside the callback is what shows that the change precedes the message.
  parent.answer = [&](int event, Item* item) -> LRESULT {
    if (event == List::check_changed)
      checkWhenHeard.push_back(static_cast<COrvexUiOptionsListCtrlCheckBox*>(item)->GetCheck());
    return 0;
  };

  ClickValue(full);
  ClickValue(plain);
  ClickValue(plain);
  ClickValue(disabled);
  ClickValue(radio, -1, 2);
  ClickValue(labelled, -1, 1);
  ClickValue(text);
  EXPECT_EQ(1, full.GetCheck()) << "a full-row check toggles at a click on its text";
  EXPECT_EQ(0, plain.GetCheck());
  EXPECT_EQ(0, disabled.GetCheck());
  EXPECT_EQ(2, radio.SelectedButton());
  EXPECT_EQ(0, labelled.SelectedButton());
  EXPECT_EQ(-1, list.EditingItem()) << "static text does not edit";
  EXPECT_FALSE(list.BeginEdit(text.ItemIndex()));
  // One entry for full and two for plain, which was clicked on and off again. The disabled check,
  // both radio columns and the static text send nothing, although the radio selection did change.
  const std::vector<std::pair<int, Item*>> expected{
      {List::check_changed, &full}, {List::check_changed, &plain}, {List::check_changed, &plain}};
  EXPECT_EQ(expected, parent.heard);
  EXPECT_EQ((std::vector<int>{1, 1, 0}), checkWhenHeard);
}

TEST_F(OptionsListCtrlTest, AnEditKeepsReadableNumbersInItsRangeAndOtherTextAsTyped) {
  struct Case {
    Edit::edit_type type;
    bool hasMin, hasMax;
    double min, max;
    const wchar_t* typed;
    const wchar_t* kept;
    bool readsInt;
    // Compared only where readsInt is true.
    int intValue;
  };
  // A readable number is moved to the nearer limit and rewritten: 9 in 1 to 7 becomes 7, " 42 "
  // loses its blanks and 3e2 becomes 300. What cannot be read, such as abc, an empty text or 1,5
  // with a comma, stays as typed and gives no value. 2.5 stays in an integer edit but does not
  // read as an integer, while a real 5 limited to 1 does.
  const Case cases[] = {
      {Edit::integer_edit, true, true, 1, 7, L"9", L"7", true, 7},
      {Edit::integer_edit, true, true, 1, 7, L"0", L"1", true, 1},
      {Edit::integer_edit, true, true, 1, 7, L"-3", L"1", true, 1},
      {Edit::integer_edit, true, false, 2, 0, L"100000", L"100000", true, 100000},
      {Edit::integer_edit, true, true, 0, 1000, L" 42 ", L"42", true, 42},
      {Edit::integer_edit, true, true, 0, 1000, L"3e2", L"300", true, 300},
      {Edit::integer_edit, true, true, 0, 1000, L"abc", L"abc", false, 0},
      {Edit::integer_edit, true, true, 0, 1000, L"", L"", false, 0},
      {Edit::integer_edit, true, true, 0, 1000, L"2.5", L"2.5", false, 0},
      {Edit::real_edit, true, true, 0.0001, 1, L"5", L"1", true, 1},
      {Edit::real_edit, true, true, 0.0001, 1, L"0", L"0.0001", false, 0},
      {Edit::real_edit, true, true, 0.0001, 1, L"0.25", L"0.25", false, 0},
      {Edit::real_edit, true, true, 0.0001, 1, L"1,5", L"1,5", false, 0},
      {Edit::text_edit, false, false, 0, 0, L"99x", L"99x", false, 0},
  };
  const int group = AddGroup(L"Edits");
  for (const Case& c : cases) {
    const std::wstring what = std::wstring(L"typed \"") + c.typed + L"\"";
    Edit edit(L"Value", L"5", 4);
    edit.SetEditType(c.type);
    // A limit that is not set does not bind: 100000 passes the case without a maximum, whose max
    // of 0 is never handed over.
    if (c.hasMin) edit.SetMinimum(c.min);
    if (c.hasMax) edit.SetMaximum(c.max);
    AddRow(edit, group);
    ClickValue(edit);
    ASSERT_EQ(edit.ItemIndex(), list.EditingItem()) << what;
    ASSERT_NE(nullptr, list.EditWindow());
    EXPECT_TRUE(list.EditWindow()->IsWindowVisible());
    TypeOver(c.typed, VK_RETURN);
    EXPECT_EQ(-1, list.EditingItem()) << what;
    EXPECT_EQ(std::wstring(c.kept), edit.Text()) << what;
    int value = -99;
    EXPECT_EQ(c.readsInt, edit.GetIntValue(value)) << what;
    if (c.readsInt) {
      EXPECT_EQ(c.intValue, value) << what;
    }
    double real = 0.0;
    // Each numeric edit should give a real value except for the three unreadable texts, so 2.5 in
    // an integer edit does. The texts are compared as std::wstring because comparing the pointers
    // would not compare the characters.
    EXPECT_EQ(c.type != Edit::text_edit && std::wstring(c.kept) != L"abc" &&
                  std::wstring(c.kept) != L"" && std::wstring(c.kept) != L"1,5",
              edit.GetRealValue(real))
        << what;
    // Takes the row out before it goes out of scope and deletes the group with it. The new group
    // is the first row again, so it gets id 1 and the id in group stays right for the next case.
    list.RemoveAllItems();
    AddGroup(L"Edits");
  }
  EXPECT_TRUE(parent.heard.empty()) << "edits tell the parent nothing";
}

TEST_F(OptionsListCtrlTest, EscapeRestoresTheTextAndLeavingTheEditKeepsIt) {
  const int group = AddGroup(L"Edits");
  Edit first(L"First", L"10", 1);
  Edit second(L"Second", L"20", 1);
  first.SetEditType(Edit::integer_edit);
  AddRow(first, group);
  AddRow(second, group);
  ClickValue(first);
  TypeOver(L"77", VK_ESCAPE);
  EXPECT_EQ(std::wstring(L"10"), first.Text());
  ClickValue(first);
  // No Return follows: the click on the second row alone has to end this editing and keep the 33.
  orvex::input::TypeText(L"33");
  ClickValue(second);
  EXPECT_EQ(std::wstring(L"33"), first.Text()) << "a click elsewhere keeps the typed text";
  EXPECT_EQ(second.ItemIndex(), list.EditingItem());
  // Disabling the row being edited ends the editing without keeping.
  orvex::input::TypeText(L"44");
  // Lets the typed 44 reach the edit window first, so that the 20 found below means the text was
  // dropped and not that it had yet to arrive.
  Pump();
  second.SetEnabled(false);
  EXPECT_EQ(-1, list.EditingItem());
  EXPECT_EQ(std::wstring(L"20"), second.Text());
}

TEST_F(OptionsListCtrlTest, TheSpinnerStepsByOneWithinTheRange) {
  const int group = AddGroup(L"Edits");
  Edit edit(L"Digits", L"2", 1);
  edit.SetEditType(Edit::integer_edit);
  edit.SetSpinner();
  edit.SetRange(1, 3);
  AddRow(edit, group);
  CRect value;
  ASSERT_TRUE(list.GetValueRect(edit.ItemIndex(), value));
  // The upper half of the spinner steps up and the lower half down; a quarter of a line from the
  // top or bottom is the middle of each half.
  const int quarter = list.LineHeight() / 4;
  auto spin = [&](bool up) {
    orvex::input::Click(orvex::input::OnWindow(list.GetSafeHwnd(), value.right - 6,
                                               up ? value.top + quarter : value.bottom - quarter));
    Pump();
  };
  struct Step {
    bool up;
    const wchar_t* text;
  };
  // Starting from 2 in the range 1 to 3: up gives 3, up again stays at 3, then down gives 2 and 1
  // and stays at 1.
  const Step steps[] = {{true, L"3"}, {true, L"3"}, {false, L"2"}, {false, L"1"}, {false, L"1"}};
  for (const Step& step : steps) {
    spin(step.up);
    EXPECT_EQ(std::wstring(step.text), edit.Text());
  }
  EXPECT_EQ(-1, list.EditingItem()) << "the spinner does not begin editing";
  // Text that is no number has nothing to step from. The result is the minimum itself, 1, and not
  // the minimum plus a step.
  edit.SetText(L"many");
  spin(true);
  EXPECT_EQ(std::wstring(L"1"), edit.Text()) << "unreadable text starts again at the minimum";
}

TEST_F(OptionsListCtrlTest, ADropDownIsFilledByItsParentAndTellsTheChoice) {
  const int group = AddGroup(L"Choices");
  COrvexUiOptionsListCtrlComboBox combo(L"Tangent", L"Two", 1);
  combo.SetShowDropDownOnBeginEdit();
  AddRow(combo, group);
  parent.answer = [&](int event, Item* item) -> LRESULT {
    auto* row = static_cast<COrvexUiOptionsListCtrlComboBox*>(item);
    // Returning 1 tells the list that the parent has done the work; the 0 at the end leaves it to
    // the list. The reset is needed because fill comes each time editing begins, and the strings
    // would otherwise pile up.
    if (event == List::fill) {
      row->ResetContent();
      for (const wchar_t* text : {L"One", L"Two", L"Three"}) row->AddString(text);
      return 1;
    }
    // Picks the second string whatever the row's text is, so each opening starts at Two.
    if (event == List::show_current) {
      row->SetCurSel(1);
      return 1;
    }
    return 0;
  };
  ClickValue(combo);
  ASSERT_EQ(combo.ItemIndex(), list.EditingItem());
  auto* window = static_cast<CComboBox*>(list.EditWindow());
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->GetDroppedState()) << "it drops down as editing begins";
  EXPECT_EQ(3, window->GetCount());
  EXPECT_EQ(1, window->GetCurSel());
  // One step down from the shown index 1 reaches 2, Three, and Return takes it.
  orvex::input::TypeKey(VK_DOWN);
  orvex::input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(-1, list.EditingItem()) << "the choice ends the editing";
  EXPECT_EQ(2, combo.GetCurSel());
  EXPECT_EQ(std::wstring(L"Three"), combo.Text());
  const std::vector<std::pair<int, Item*>> expected{
      {List::fill, &combo}, {List::show_current, &combo}, {List::choice_made, &combo}};
  EXPECT_EQ(expected, parent.heard);

  // Closed without a choice: nothing is chosen and the text stays.
  parent.heard.clear();
  // The parent shows index 1 again and Down moves to Three, which is also the text already kept.
  // The text would be the same either way, so it is the count of two messages, without
  // choice_made, that shows nothing was chosen.
  ClickValue(combo);
  orvex::input::TypeKey(VK_DOWN);
  orvex::input::TypeKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(std::wstring(L"Three"), combo.Text());
  EXPECT_EQ(2, parent.heard.size()) << "fill and show only";
}

TEST_F(OptionsListCtrlTest, ADropDownLeftToTheListShowsItsOwnStringsAndTheTextsChoice) {
  const int group = AddGroup(L"Choices");
  COrvexUiOptionsListCtrlComboBox combo(L"Kind", L"Beta", 1);
  combo.AddString(L"Alpha");
  combo.AddString(L"Beta");
  AddRow(combo, group);
  // The parent has no answer set and returns 0, so the list falls back on the strings added to the
  // row and selects the one that equals its text.
  ClickValue(combo);
  auto* window = static_cast<CComboBox*>(list.EditWindow());
  ASSERT_NE(nullptr, window);
  EXPECT_FALSE(window->GetDroppedState());
  EXPECT_EQ(2, window->GetCount());
  EXPECT_EQ(1, window->GetCurSel()) << "the string equal to the row's text";
  orvex::input::TypeKey(VK_UP);
  Pump();
  EXPECT_EQ(std::wstring(L"Alpha"), combo.Text()) << "a key on the closed list chooses at once";
  // Return only ends the editing here. The choice was already told at the Up key, so no fourth
  // message follows.
  orvex::input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(-1, list.EditingItem());
  ASSERT_EQ(3u, parent.heard.size());
  EXPECT_EQ(List::choice_made, parent.heard[2].first);
}

TEST_F(OptionsListCtrlTest, AColourAsksForRedGreenAndBlue) {
  const int group = AddGroup(L"Colours");
  COrvexUiOptionsListCtrlColorButton color(L"Path", L"", 1);
  color.SetColor(RGB(1, 2, 3));
  AddRow(color, group);
  struct Case {
    const wchar_t* answer;  // null: nothing queued
    COLORREF color;
  };
  // The cases build on each other. The first sets 10,20,30; a part above 255, a word and no answer
  // at all each leave that colour in place; the last shows that a good answer still works after
  // them.
  const Case cases[] = {
      {L"10,20,30", RGB(10, 20, 30)}, {L"300,0,0", RGB(10, 20, 30)}, {L"red", RGB(10, 20, 30)},
      {nullptr, RGB(10, 20, 30)},     {L"0,0,255", RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    // Empties the log as well as the queue, so the first entry read below belongs to this click.
    // The question is asked even when no answer is waiting.
    orvex::ResetUserInput();
    if (c.answer != nullptr) orvex::QueueUserTextAnswer(c.answer);
    ClickValue(color);
    EXPECT_EQ(c.color, color.GetColor()) << (c.answer != nullptr ? c.answer : L"(none)");
    const auto log = orvex::UserInputLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(orvex::UserQuestionKind::String, log.front().question.kind);
  }
}

TEST_F(OptionsListCtrlTest, TheListDeletesItsRowsButNotThoseMarkedDoNotDelete) {
  // Static because a local struct cannot use its function's ordinary locals. It keeps its value
  // between runs of the test in one process and is therefore set to 0 again below.
  static int deleted = 0;
  struct Counted : COrvexUiOptionsListCtrlSeparator {
    Counted() : COrvexUiOptionsListCtrlSeparator(L"Counted") {}
    ~Counted() override { ++deleted; }
  };
  deleted = 0;
  // Declared outside the block so that it outlives the other list. Its own destructor also counts,
  // but only at the end of the test, after the checks.
  Counted kept;
  kept.SetDoNotDelete(true);
  {
    // This list never gets a window: its destructor alone has to delete the two rows it owns and
    // let go of the kept one.
    List other;
    other.AddItem(new Counted);
    other.AddItem(&kept);
    other.AddItem(new Counted);
  }
  EXPECT_EQ(2, deleted);
  EXPECT_EQ(nullptr, kept.List()) << "the kept row left the list";
  list.AddItem(new Counted);
  list.RemoveAllItems();
  EXPECT_EQ(3, deleted);
  EXPECT_EQ(0, list.ItemCount());

  // A page's member rows may be destroyed before the page's list: each
  // leaves the list, its rows going to its parent.
  const int top = list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Top"));
  COrvexUiOptionsListCtrlStaticText after(L"After");
  after.SetDoNotDelete(true);
  {
    // Destroyed at the end of the block while still in the list. The indexes are Top 0, Group 1
    // and After 2; once Group leaves, After moves up to 1 and its parent becomes Top at 0.
    COrvexUiOptionsListCtrlSeparator group(L"Group");
    group.SetDoNotDelete(true);
    const int groupId = list.AddItem(&group, top - 1);
    list.AddItem(&after, groupId - 1);
  }
  EXPECT_EQ(2, list.ItemCount());
  EXPECT_EQ(1, after.ItemIndex());
  EXPECT_EQ(0, after.ParentIndex());
}

// Every kind of row, as a page would set them up: written to a picture.
TEST_F(OptionsListCtrlTest, PictureOfEveryKindOfRow) {
  parent.SetWindowPos(nullptr, 0, 0, 420, 420, SWP_NOMOVE | SWP_NOZORDER);
  list.SetWindowPos(nullptr, 8, 8, 400, 370, SWP_NOZORDER);
  list.SetBorders(0, 0, 0, 0);
  list.ModifyListStyle(1, 138);
  // The last check of the test looks for this colour in the label column.
  list.SetLabelBackgroundColor(::GetSysColor(COLOR_BTNFACE));
  const int general = AddGroup(L"General");
  COrvexUiOptionsListCtrlCheckBox check(L"Show splash screen", L"", 1);
  check.SetFullRowItem(true);
  check.SetCheckText(check.Label());
  check.SetDrawInLabelColors(true);
  check.SetCheck(1);
  COrvexUiOptionsListCtrlCheckBox unchecked(L"Smooth tracking", L"", 1);
  unchecked.SetFullRowItem(true);
  unchecked.SetCheckText(unchecked.Label());
  unchecked.SetDrawInLabelColors(true);
  Edit weight(L"Object default weight", L"100", 1);
  weight.SetEditType(Edit::integer_edit);
  weight.SetSpinner();
  Edit disabled(L"Samples", L"12", 4);
  disabled.SetSpinner();
  disabled.SetEnabled(false);
  COrvexUiOptionsListCtrlComboBox combo(L"Tangent type", L"Smooth", 1);
  for (Item* row : std::vector<Item*>{&check, &unchecked, &weight, &disabled, &combo})
    AddRow(*row, general);
  const int display = AddGroup(L"Display");
  COrvexUiOptionsListCtrlStaticText caption(L"Marker:", L"", 1);
  caption.SetFullRowItem(true);
  COrvexUiOptionsListCtrlRadioButtonColumn radio(L"", L"", 3);
  radio.AddButton(L"Dots");
  radio.AddButton(L"Ticks");
  radio.SetSelectedButton(1);
  Edit tolerance(L"Tolerance", L"0.001", 4);
  tolerance.SetEditType(Edit::real_edit);
  COrvexUiOptionsListCtrlColorButton red(L"Object colour", L"", 1);
  red.SetColor(RGB(255, 0, 0));
  COrvexUiOptionsListCtrlColorButton path(L"Path colour", L"", 1);
  path.SetColor(RGB(0x40, 0x80, 0xC0));
  for (Item* row : std::vector<Item*>{&caption, &radio, &tolerance, &red, &path})
    AddRow(*row, display);
  // Added without AddGroup, which would expand it, so its row stays out of the picture.
  const int closed = list.AddItem(new COrvexUiOptionsListCtrlSeparator(L"Collapsed group"));
  COrvexUiOptionsListCtrlStaticText hidden(L"Hidden", L"", 1);
  AddRow(hidden, closed);
  list.ShowScrollBar(SB_VERT);
  list.Invalidate();
  // The painting has to be done before the window is captured and its pixels are read.
  Pump();

  // The variable names the folder for the picture; unset or empty, the test's temporary folder is
  // used. The folder is made if it is not there yet.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  const std::filesystem::path folder = named != nullptr && *named != '\0'
                                           ? std::filesystem::path(named)
                                           : std::filesystem::path(::testing::TempDir());
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "options-list.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(parent.GetSafeHwnd(), file.wstring()));
  std::printf("options list picture: %s\n", file.string().c_str());

  // The swatch shows its colour; the label column its background.
  CRect swatch;
  ASSERT_TRUE(list.GetValueRect(red.ItemIndex(), swatch));
  // Reads pixels in the list's client coordinates, the same ones GetValueRect and GetItemRect
  // answer in, so no conversion is needed.
  CClientDC dc(&list);
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(swatch.CenterPoint()));
  CRect row;
  ASSERT_TRUE(list.GetItemRect(weight.ItemIndex(), row));
  // A point close to the row's top left corner lies in the label column but clear of the label's
  // text, so it shows the plain background.
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(CPoint(row.left + 1, row.top + 2)));
}

}  // namespace
