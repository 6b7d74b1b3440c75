// The owner-drawn tree as a person uses it: clicks with Ctrl and Shift,
// right clicks, drag starts, the delayed label edit and the label editor,
// keys, the wheel and the scroll bars, injected as input on the virtual
// clock; and what the hooks hear, in order.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>

#include <string>

#include "TreeCtrlTestSupport.h"

namespace {

using controls_test::Pump;
using tree_test::CTestTree;
using tree_test::Log;
using tree_test::Name;
namespace input = orvex::input;

// Drives one CTestTree with injected input and compares its log and selection. The tree object,
// with its log and its answer flags, outlives the window, so tests that run a table of cases
// destroy the window and call MakeRows again for a fresh set of rows.
class TreeCtrlInput : public tree_test::TreeFixture {
 protected:
  CTestTree tree_;

  void TearDown() override {
    if (tree_.GetSafeHwnd() != nullptr) tree_.DestroyWindow();
    TreeFixture::TearDown();
  }
  // r0 ... r5 at the top level, in a focused tree.
  void MakeRows(DWORD style = TVS_HASBUTTONS, bool multi = true) {
    Make(tree_, style);
    for (const wchar_t* text : {L"r0", L"r1", L"r2", L"r3", L"r4", L"r5"}) Add(tree_, text);
    // Decides between multiple and single selection, and with it which of the two selection hooks
    // is called.
    tree_.SetSelectionNotifyMode(multi);
    tree_.SetFocus();
    Pump();
    tree_.TakeLog();
  }
  // Looked up by text at each call, so the result follows the rows when others are deleted or
  // scrolled.
  HTREEITEM Row(int i) { return Find(tree_, (L"r" + std::to_wstring(i)).c_str()); }
  CPoint RowLabel(int i) { return Label(tree_, Row(i)); }
  void ClickRow(int i, bool shift = false, bool ctrl = false) {
    Click(tree_, RowLabel(i), shift, ctrl);
  }
  // Only the selection hooks of the log.
  Log SelectionLog() {
    Log selection;
    // TakeLog empties the whole log, so the entries that are filtered out here are gone for later
    // checks too. The search text matches both OnSelectionChanged and OnMultiSelectionChanged.
    for (const std::string& entry : tree_.TakeLog()) {
      if (entry.find("SelectionChanged") != std::string::npos) selection.push_back(entry);
    }
    return selection;
  }
  bool EditorShown() {
    CEdit* edit = tree_.GetEditControl();
    // The edit object may exist without a window, or with a hidden one; neither counts as shown.
    return edit != nullptr && edit->GetSafeHwnd() != nullptr && edit->IsWindowVisible();
  }
};

// ---- Clicks by text

// A click by text asks the tree for an item (orvex::input::TextPartMessage):
// the first item with the text, in any case, brought into view (scrolled
// to, its folded branch unfolded); a click at the point it gives selects it.
TEST_F(TreeCtrlInput, AClickByTextFindsAnItemAndBringsItIntoView) {
  MakeRows();
  // 15 rows of 18 pixels do not fit into the tree, so r14 starts below the view. The child of r2
  // is never expanded by the test itself.
  for (int i = 6; i <= 14; ++i) Add(tree_, (L"r" + std::to_wstring(i)).c_str());
  Add(tree_, L"r2/folded");
  struct Case {
    const wchar_t* text;
    const char* found;  // null: none answers
  };
  const Case cases[] = {
      {L"R3", "r3"}, {L"r14", "r14"}, {L"folded", "folded"}, {L"nobody", nullptr}, {L"", nullptr},
  };
  // The cases share one tree, and their order matters: finding r14 scrolls down, so the next case
  // has to scroll back up to r2 as well as unfold it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // Starts outside the client area, so an answer that leaves the point unset fails the check
    // below.
    POINT point{-1, -1};
    const LRESULT answer =
        tree_.SendMessage(input::TextPartMessage(), reinterpret_cast<WPARAM>(c.text),
                          reinterpret_cast<LPARAM>(&point));
    ASSERT_EQ(c.found != nullptr, answer != 0);
    if (c.found == nullptr) continue;
    CRect client;
    tree_.GetClientRect(&client);
    ASSERT_TRUE(client.PtInRect(point)) << point.x << ", " << point.y;
    UINT flags = 0;
    EXPECT_EQ(c.found, Name(tree_, tree_.HitTest(point, &flags)));
    // A hit on the row is not enough: the point has to lie on the label, where a click selects.
    EXPECT_NE(0u, flags & TVHT_ONITEMLABEL);
    Click(tree_, point);
    EXPECT_EQ(c.found, Selected(tree_));
  }
}

// ---- Clicks

TEST_F(TreeCtrlInput, CtrlAndShiftClicks) {
  MakeRows();
  struct Step {
    int row;
    bool shift;
    bool ctrl;
    const char* selected;
  };
  const Step steps[] = {
      {1, false, false, "r1"},
      {3, false, true, "r1 r3"},
      {1, false, true, "r3"},              // Ctrl toggles one off; the caret is r1
      {5, true, false, "r1 r2 r3 r4 r5"},  // r5 unselected: cleared, then r1..r5
      {5, true, false, ""},                // the same range again: all toggled off
      {2, true, false, "r1 r2"},           // the caret stays r1
      {4, false, true, "r1 r2 r4"},        // the caret becomes r4
      {0, true, false, "r0 r1 r2 r3 r4"},
  };
  int index = 0;
  // The steps build on each other: a range runs from the caret to the clicked row, and the caret
  // is what earlier steps left. The last one spans r0 to r4 because the Ctrl click before it moved
  // the caret to r4.
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    ClickRow(step.row, step.shift, step.ctrl);
    EXPECT_EQ(Selected(tree_), step.selected);
  }
}

TEST_F(TreeCtrlInput, PlainClickInAMultiSelectionWaitsForTheButtonUp) {
  MakeRows();
  ClickRow(1);
  ClickRow(2, false, true);
  ClickRow(3, false, true);
  tree_.TakeLog();
  Settle();
  // Press and release are sent apart here, because the state between them is what counts; Click
  // would hide it.
  input::PressMouse(input::MouseButton::Left, At(tree_, RowLabel(2)));
  Pump();
  EXPECT_EQ(Selected(tree_), "r1 r2 r3") << "kept for a drag of the whole selection";
  EXPECT_EQ(SelectionLog(), Log{});
  // No move came in between, so the release turns the press into a plain click: the selection
  // shrinks to r2 and is reported once.
  input::ReleaseMouse(input::MouseButton::Left, At(tree_, RowLabel(2)));
  Pump();
  EXPECT_EQ(Selected(tree_), "r2");
  EXPECT_EQ(SelectionLog(), Log{"OnMultiSelectionChanged r2"});
}

TEST_F(TreeCtrlInput, SingleSelectionCtrlClickClearsTheOthers) {
  MakeRows(TVS_HASBUTTONS, false);
  ClickRow(1);
  // Without multi-selection Ctrl adds nothing, and r3 replaces r1 as with a plain click.
  ClickRow(3, false, true);
  EXPECT_EQ(Selected(tree_), "r3");
  ClickRow(5, true, false);  // no ranges without multi-selection
  EXPECT_EQ(Selected(tree_), "r5");
  EXPECT_EQ(SelectionLog(),
            (Log{"OnSelectionChanged r1", "OnSelectionChanged r3", "OnSelectionChanged r5"}));
}

TEST_F(TreeCtrlInput, ClickHookAndButtons) {
  Make(tree_, TVS_HASBUTTONS);
  Add(tree_, L"p");
  Add(tree_, L"p/c");
  tree_.SetFocus();
  tree_.TakeLog();
  HTREEITEM p = Find(tree_, L"p");
  CRect row;
  tree_.GetItemRect(p, &row, FALSE);
  // The button toggles; the hook heard the flags.
  Click(tree_, CPoint(row.left + 5, row.top + 9));
  // 16 is the hit flag TVHT_ONITEMBUTTON, where a click on a label would give 4, and 2 is
  // TVE_EXPAND. The button opens the branch without selecting the item, as the next check shows.
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemClick p 16", "OnItemExpanded p 2"}));
  EXPECT_EQ(Selected(tree_), "");
  // A refusing click hook ends the click: nothing is selected.
  tree_.m_clickAnswer = false;
  Click(tree_, Label(tree_, p));
  EXPECT_EQ(Selected(tree_), "");
  tree_.m_clickAnswer = true;
  tree_.TakeLog();
  // Below the rows: the hook hears a null item, nothing else happens.
  Click(tree_, CPoint(50, 120));
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemClick null 0"});
  // A double click toggles unless the hook refuses.
  Settle();
  input::DoubleClick(At(tree_, Label(tree_, p)));
  Pump();
  Log log = tree_.TakeLog();
  // Just the last entry is compared, since the clicks that make up the double click are logged
  // before it. p was open, so the toggle closes it, which is reported as 1.
  EXPECT_EQ(log.back(), "OnItemExpanded p 1");
  tree_.m_doubleClickAnswer = false;
  Settle();
  input::DoubleClick(At(tree_, Label(tree_, p)));
  Pump();
  // The hook's own entry is the last one: no expansion follows a refusal.
  EXPECT_EQ(tree_.TakeLog().back(), "OnItemDoubleClick p");
}

TEST_F(TreeCtrlInput, RightClickSelectsAndAlwaysReports) {
  MakeRows();
  ClickRow(1);
  ClickRow(2, false, true);
  tree_.TakeLog();
  Click(tree_, RowLabel(2), false, false, input::MouseButton::Right);
  EXPECT_EQ(Selected(tree_), "r1 r2");
  // The selection is left alone because r2 is part of it, yet the hook is called. It names the
  // clicked item, not the whole selection.
  EXPECT_EQ(SelectionLog(), Log{"OnMultiSelectionChanged r2"});
  // r4 is outside the selection, so it replaces r1 and r2 before the report.
  Click(tree_, RowLabel(4), false, false, input::MouseButton::Right);
  EXPECT_EQ(Selected(tree_), "r4");
  EXPECT_EQ(SelectionLog(), Log{"OnMultiSelectionChanged r4"});
}

// ---- Drag start

TEST_F(TreeCtrlInput, DragStartsBeyondFourPixelsOnce) {
  MakeRows();
  struct Case {
    input::MouseButton button;
    CSize move;
    const char* hook;
  };
  const Case cases[] = {
      {input::MouseButton::Left, {5, 0}, "OnBeginDrag"},
      {input::MouseButton::Left, {0, 5}, "OnBeginDrag"},
      {input::MouseButton::Left, {-5, -5}, "OnBeginDrag"},
      {input::MouseButton::Right, {0, -5}, "OnBeginRightDrag"},
  };
  // Each case presses, moves 4 pixels in the case's direction, then to the full distance, then 10
  // pixels further. For {5, 0} the points are 4, 5 and 15 pixels to the right, and the one entry
  // must come from the second.
  for (const Case& c : cases) {
    const CPoint from = RowLabel(2);
    Settle();
    input::PressMouse(c.button, At(tree_, from));
    Pump();
    tree_.TakeLog();
    // Four pixels in both directions start nothing.
    const CPoint near(from.x + (c.move.cx > 0   ? 4
                                : c.move.cx < 0 ? -4
                                                : 0),
                      from.y + (c.move.cy > 0   ? 4
                                : c.move.cy < 0 ? -4
                                                : 0));
    input::MoveMouse(At(tree_, near));
    Pump();
    EXPECT_EQ(tree_.TakeLog(), Log{});
    const CPoint far = from + c.move;
    input::MoveMouse(At(tree_, far));
    Pump();
    input::MoveMouse(At(tree_, far + CSize(10, 0)));
    Pump();
    // The comparison is with the whole log, so a second drag start from the last move would show.
    // The point in the entry is where the threshold was crossed, not where the button went down.
    EXPECT_EQ(tree_.TakeLog(), Log{std::string(c.hook) + " r2 " + std::to_string(far.x) + "," +
                                   std::to_string(far.y)});
    input::ReleaseMouse(c.button, At(tree_, far));
    Pump();
  }
  // A press beside the items arms nothing.
  Settle();
  // The six rows end at 2 + 6 * 18 = 110, so the press at 140 is below them. The move of 40 pixels
  // is far beyond the threshold, so it would start a drag if the press had armed one.
  input::PressMouse(input::MouseButton::Left, At(tree_, CPoint(150, 140)));
  input::MoveMouse(At(tree_, CPoint(150, 100)));
  Pump();
  input::ReleaseMouse(input::MouseButton::Left, At(tree_, CPoint(150, 100)));
  Pump();
  // The press may be logged as a click, so entries are searched for a drag instead of expecting an
  // empty log.
  for (const std::string& entry : tree_.TakeLog())
    EXPECT_EQ(entry.find("Drag"), std::string::npos) << entry;
}

// ---- The delayed label edit

TEST_F(TreeCtrlInput, SecondClickOnTheSoleSelectionEditsAfter350Milliseconds) {
  MakeRows(TVS_HASBUTTONS | TVS_EDITLABELS);
  // The first click selects r1; the delay starts with the second one, when r1 is already the sole
  // selection.
  ClickRow(1);
  Wait(1000);
  EXPECT_FALSE(EditorShown()) << "a click on an unselected item never edits";
  ClickRow(1);
  // The virtual clock makes the limit exact: nothing after 349 milliseconds, the editor after one
  // more. The log is emptied in between, so CanEditLabel is shown to be asked when the delay ends
  // and not at the click.
  Wait(349);
  EXPECT_FALSE(EditorShown());
  tree_.TakeLog();
  Wait(1);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(tree_.TakeLog(), Log{"CanEditLabel r1"});
  CRect editor;
  tree_.GetEditControl()->GetWindowRect(&editor);
  // GetWindowRect gives screen coordinates and GetItemRect client ones, so the editor's rectangle
  // is converted before they are compared.
  tree_.ScreenToClient(&editor);
  CRect text;
  tree_.GetItemRect(Row(1), &text, TRUE);
  EXPECT_EQ(editor.left, text.left - 2);
  EXPECT_EQ(editor.top, text.top);
  EXPECT_EQ(CWnd::GetFocus(), tree_.GetEditControl());
}

TEST_F(TreeCtrlInput, WhatCancelsTheDelayedEdit) {
  const char* const cases[] = {"double click", "a key",    "the wheel",
                               "focus loss",   "deletion", "a press elsewhere"};
  for (const char* name : cases) {
    const std::string c = name;
    SCOPED_TRACE(c);
    MakeRows(TVS_HASBUTTONS | TVS_EDITLABELS);
    ClickRow(1);
    // The second click starts the delay, and each case then has to stop it before it runs out.
    ClickRow(1);
    if (c == "double click") {
      // Sent directly after the second click, so that the two form a double click.
      input::Click(At(tree_, RowLabel(1)));
    } else if (c == "a key") {
      tree_.HandleKeyDown(VK_F5);
    } else if (c == "the wheel") {
      input::TurnWheel(120);
    } else if (c == "focus loss") {
      host_.SetFocus();
    } else if (c == "deletion") {
      tree_.DeleteItem(Row(1));
    } else {
      // With Ctrl held, r1 stays selected while r3 is added. The press itself therefore has to
      // stop the edit, not the loss of r1's selection.
      input::PressKey(VK_CONTROL);
      input::Click(At(tree_, RowLabel(3)));
      // The click is handled before Ctrl is released; otherwise the tree could see it as a plain
      // click.
      Pump();
      input::ReleaseKey(VK_CONTROL);
    }
    Pump();
    // Longer than the 350 milliseconds of the delay, so an edit that was not cancelled would be
    // open by now.
    Wait(400);
    EXPECT_FALSE(EditorShown());
    tree_.DestroyWindow();
  }
}

// ---- The label editor

TEST_F(TreeCtrlInput, EnterEscapeAndFocusLossEndTheEdit) {
  CEdit other;
  struct Case {
    const char* name;
    bool answer;
    int ending;  // 0 Enter, 1 Escape, 2 a click into another window
    const char* text;
    const char* hook;
  };
  // The hook column shows the text the hook finds in the item, the text column what remains
  // afterwards. They differ in the last case: the hook sees "new", refuses it, and the item goes
  // back to "r1".
  const Case cases[] = {
      {"Enter", true, 0, "new", "OnEndLabelEdit new accepted"},
      {"Escape", true, 1, "r1", "OnEndLabelEdit r1 cancelled"},
      {"another window", true, 2, "new", "OnEndLabelEdit new accepted"},
      {"Enter refused", false, 0, "r1", "OnEndLabelEdit new accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeRows(TVS_HASBUTTONS | TVS_EDITLABELS);
    ASSERT_TRUE(
        other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(250, 10, 350, 30), &host_, 7));
    tree_.m_endEditAnswer = c.answer;
    HTREEITEM item = Row(1);
    CEdit* editor = tree_.EditLabel(item);
    ASSERT_NE(editor, nullptr);
    Pump();
    input::TypeText(L"new");  // replaces the selected text
    Pump();
    tree_.TakeLog();
    if (c.ending == 0) input::TypeKey(VK_RETURN);
    if (c.ending == 1) input::TypeKey(VK_ESCAPE);
    if (c.ending == 2) input::Click(At(other, CPoint(5, 5)));
    Pump();
    Log log = tree_.TakeLog();
    // Asserted because front() of an empty log is undefined.
    ASSERT_FALSE(log.empty());
    // The hook sees the item with the editor's text already in it when accepted.
    EXPECT_EQ(log.front(), c.hook);
    EXPECT_EQ(Name(tree_, item), c.text);
    EXPECT_FALSE(EditorShown());
    // The tree has the focus after each ending, the click into the other window included.
    EXPECT_EQ(CWnd::GetFocus(), &tree_);
    // The edit is over, so ending it again reports false instead of calling the hook a second
    // time.
    EXPECT_FALSE(tree_.EndLabelEdit(false)) << "nothing is edited any more";
    other.DestroyWindow();
    tree_.DestroyWindow();
  }
}

TEST_F(TreeCtrlInput, EditorRulesAndTheWholeText) {
  MakeRows(TVS_HASBUTTONS);
  EXPECT_EQ(tree_.EditLabel(Row(1)), nullptr) << "no edit-labels style";
  tree_.DestroyWindow();
  MakeRows(TVS_HASBUTTONS | TVS_EDITLABELS);
  // The style now allows editing, so the refusal can come from the CanEditLabel hook alone.
  tree_.m_canEditAnswer = false;
  EXPECT_EQ(tree_.EditLabel(Row(1)), nullptr);
  EXPECT_FALSE(EditorShown());
  tree_.m_canEditAnswer = true;
  HTREEITEM item = Row(1);
  CEdit* editor = tree_.EditLabel(item);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetDlgCtrlID(), 102);
  // Masked, so that the test asks for these style bits and leaves the others open.
  EXPECT_EQ(editor->GetStyle() & 0x40800080u, 0x40800080u);
  // Longer than the 298 characters the editor was once read back with.
  const std::wstring text(400, L'x');
  // Set directly in the control instead of typed, then accepted by EndLabelEdit(false). The whole
  // text must reach the item, however long it is.
  editor->SetWindowText(text.c_str());
  EXPECT_TRUE(tree_.EndLabelEdit(false));
  EXPECT_EQ(std::wstring(tree_.GetItemText(item).GetString()), text);
  // The editor is narrowed to the client area less 8 pixels.
  editor = tree_.EditLabel(item);
  ASSERT_NE(editor, nullptr);
  CRect rect;
  editor->GetWindowRect(&rect);
  tree_.ScreenToClient(&rect);
  CRect client;
  tree_.GetClientRect(&client);
  EXPECT_EQ(rect.right, client.right - 8);
  // true cancels the edit, where false above accepted it.
  EXPECT_TRUE(tree_.EndLabelEdit(true));
}

TEST_F(TreeCtrlInput, DeletingTheEditedItemEndsTheEditQuietly) {
  MakeRows(TVS_HASBUTTONS | TVS_EDITLABELS);
  ASSERT_NE(tree_.EditLabel(Row(1)), nullptr);
  Pump();
  tree_.TakeLog();
  tree_.DeleteItem(Row(1));
  Pump();
  // The whole log is compared: no OnEndLabelEdit may come for an item that is going away.
  EXPECT_EQ(tree_.TakeLog(), Log{"OnDeleteItem r1"});
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(tree_.EndLabelEdit(false));
  // Rebuilding everything while editing, too.
  ASSERT_NE(tree_.EditLabel(Row(2)), nullptr);
  tree_.DeleteAllItems();
  // Enter would normally accept the text. Here the edited item is gone, so the key must not reach
  // an edit that still refers to it.
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(EditorShown());
}

TEST_F(TreeCtrlInput, DeletedPressedAndHotItemsAreForgotten) {
  MakeRows();
  tree_.m_logHover = true;
  Settle();
  input::MoveMouse(At(tree_, RowLabel(3)));
  Pump();
  // rfind from position 0 tests how the entry begins; the rest of it is left open.
  EXPECT_EQ(tree_.TakeLog().back().rfind("OnHotItemChanged r3", 0), 0u);
  tree_.DeleteItem(Row(3));
  // The label is looked up again, because r4 has moved up into the place of the deleted r3. No
  // entry may mention r3 as the item that was left.
  input::MoveMouse(At(tree_, RowLabel(4)));
  Pump();
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnDeleteItem r3", "OnHotItemChanged r4 4"}));
  input::PressMouse(input::MouseButton::Left, At(tree_, RowLabel(2)));
  Pump();
  // The item is deleted between press and move. The move below is long enough for a drag, which
  // must not start with an item that no longer exists.
  tree_.DeleteItem(Row(2));
  tree_.TakeLog();
  input::MoveMouse(At(tree_, CPoint(150, 140)));
  Pump();
  input::ReleaseMouse(input::MouseButton::Left, At(tree_, CPoint(150, 140)));
  Pump();
  for (const std::string& entry : tree_.TakeLog())
    EXPECT_EQ(entry.find("Drag"), std::string::npos) << entry;
}

// ---- Keys

TEST_F(TreeCtrlInput, KeyTable) {
  // a { a1, a2 { a21 } } expanded, b { b1 } collapsed, c, and 12 rows d0..d11
  // in a tree 150 high: 8 rows a page.
  Make(tree_, TVS_HASBUTTONS | TVS_EDITLABELS);
  for (const wchar_t* path : {L"a", L"a/a1", L"a/a2", L"a/a2/a21", L"b", L"b/b1", L"c"})
    Add(tree_, path);
  for (int i = 0; i < 12; ++i) Add(tree_, (L"d" + std::to_wstring(i)).c_str());
  tree_.Expand(Find(tree_, L"a"), TVE_EXPAND, FALSE);
  tree_.Expand(Find(tree_, L"a/a2"), TVE_EXPAND, FALSE);
  tree_.SetSelectionNotifyMode(TRUE);
  struct Step {
    UINT key;
    const char* selected;
    const char* note;
  };
  // Each step starts from the caret left by the one before. Once a2 is collapsed, the rows on show
  // are a, a1, a2, b, c and d0 to d11, and paging counts those: 8 rows up from d11 is d3.
  const Step steps[] = {
      {VK_DOWN, "a", "no caret: the root is selected, nothing more"},
      {VK_DOWN, "a1", ""},
      {VK_RIGHT, "a2", "no children: moves"},
      {VK_LEFT, "a2", "expanded: collapses"},
      {VK_LEFT, "a1", "collapsed: the previous item, not the parent"},
      {VK_END, "d11", ""},
      {VK_PRIOR, "d3", "up one page of 8"},
      {VK_HOME, "a", ""},
      {VK_NEXT, "d3", "a1 a2 b c d0 d1 d2 d3"},
      {VK_UP, "d2", ""},
      {VK_SHIFT, "d2", "modifiers alone do nothing"},
      {VK_F5, "d2", "not a key of the tree"},
  };
  tree_.TakeLog();
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.key) + " " + step.note);
    tree_.HandleKeyDown(step.key);
    EXPECT_EQ(Selected(tree_), step.selected);
  }
  // Keys reduce a multi-selection to the new caret.
  tree_.SelectItem(Find(tree_, L"d5"), FALSE);
  tree_.TakeLog();
  // The caret is still d2: adding d5 to the selection did not move it. Down therefore goes to d3,
  // not to d6, and both earlier items are deselected.
  tree_.HandleKeyDown(VK_DOWN);
  EXPECT_EQ(Selected(tree_), "d3");
  EXPECT_EQ(tree_.TakeLog(), Log{"OnMultiSelectionChanged d3"});
  // Right expands a collapsed item with children; +, - and * act on the selection.
  tree_.HandleKeyDown(VK_HOME);
  tree_.HandleKeyDown(VK_DOWN);
  tree_.HandleKeyDown(VK_DOWN);  // a2, collapsed
  tree_.TakeLog();
  tree_.HandleKeyDown(VK_RIGHT);
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a2 2"});
  tree_.HandleKeyDown(VK_SUBTRACT);
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a2 1"});
  tree_.HandleKeyDown(VK_ADD);
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a2 2"});
  tree_.HandleKeyDown(VK_HOME);
  tree_.HandleKeyDown(VK_SUBTRACT);
  tree_.TakeLog();
  // a2 was left expanded inside the collapsed a, so a is the one item that changes and is
  // reported.
  tree_.HandleKeyDown(VK_MULTIPLY);
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a 2"});
  // F2 opens the editor at once, without the delay that a second click has.
  tree_.HandleKeyDown(VK_F2);
  EXPECT_EQ(tree_.TakeLog(), Log{"CanEditLabel a"});
  EXPECT_TRUE(EditorShown());
  EXPECT_TRUE(tree_.IsHandledKey(VK_F2));
  EXPECT_TRUE(tree_.IsHandledKey(VK_PRIOR));
  // A key the tree does not claim, so the caller is free to use it for something else.
  EXPECT_FALSE(tree_.IsHandledKey(VK_RETURN));
}

// ---- Wheel and scroll bars

TEST_F(TreeCtrlInput, WheelScrollsOneRowPerMessage) {
  MakeRows();
  for (int i = 0; i < 20; ++i) Add(tree_, L"more");
  tree_.SetFocus();
  Pump();
  // Three notches in one message still move a single row of 18 pixels. The quarter notch further
  // down moves a whole row as well: the sign of the turn counts, not its size.
  input::TurnWheel(-3 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), 18);
  input::TurnWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), 36);
  input::TurnWheel(WHEEL_DELTA / 4);
  Pump();
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), 18);
}

TEST_F(TreeCtrlInput, ScrollCodesAreClamped) {
  MakeRows();
  // The long text makes the rows wider than the tree, so that there is something to scroll
  // sideways for the SB_HORZ cases.
  for (int i = 0; i < 20; ++i) Add(tree_, L"more more more more more more more more more");
  Pump();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(*tree_.GetDlgItem(101), SB_CTL, &info);
  // The highest position a scroll bar with a page size can reach: a maximum of 99 and a page of 20
  // would give 80.
  const int last = info.nMax - static_cast<int>(info.nPage) + 1;
  const int page = static_cast<int>(info.nPage);
  struct Case {
    int bar;
    int from;
    UINT code;
    int expected;
  };
  // A line is 18 pixels down and 10 sideways. Results are held between 0 and last: a line up from
  // 10 would be -8 and gives 0, and a page down from last stays there. SB_ENDSCROLL changes
  // nothing.
  const Case cases[] = {
      {SB_VERT, 0, SB_LINEDOWN, 18},      {SB_VERT, 40, SB_LINEUP, 22},
      {SB_VERT, 10, SB_LINEUP, 0},        {SB_VERT, 0, SB_PAGEDOWN, page},
      {SB_VERT, last, SB_PAGEDOWN, last}, {SB_VERT, 30, SB_PAGEUP, 0},
      {SB_VERT, 30, SB_TOP, 0},           {SB_VERT, 0, SB_BOTTOM, last},
      {SB_VERT, 30, SB_ENDSCROLL, 30},    {SB_HORZ, 0, SB_LINERIGHT, 10},
      {SB_HORZ, 25, SB_LINELEFT, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bar) + " from " + std::to_string(c.from) + " code " +
                 std::to_string(c.code));
    tree_.SetScrollPos(c.bar, c.from, TRUE);
    // Asserted so that a start position the bar did not accept is not mistaken for a wrong step.
    ASSERT_EQ(tree_.GetScrollPos(c.bar), c.from);
    // The scroll bars are child controls, 101 vertical and 100 horizontal, so the message carries
    // the handle of the bar it comes from.
    tree_.SendMessage(
        c.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, c.code,
        reinterpret_cast<LPARAM>(tree_.GetDlgItem(c.bar == SB_VERT ? 101 : 100)->GetSafeHwnd()));
    EXPECT_EQ(tree_.GetScrollPos(c.bar), c.expected);
    CRect rect;
    tree_.GetItemRect(tree_.GetRootItem(), &rect, FALSE);
    // The rows must have moved with the bar, not just its thumb. The first row starts 2 pixels
    // down, so at position 22 its top is at -20; sideways there is no such margin.
    EXPECT_EQ(c.bar == SB_VERT ? rect.top : rect.left, (c.bar == SB_VERT ? 2 : 0) - c.expected);
  }
}

}  // namespace
