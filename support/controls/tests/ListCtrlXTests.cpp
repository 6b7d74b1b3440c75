// The editable report list with injected input: a first click selects and a
// second one on an editable cell opens editor 4660; Enter, Escape, focus loss
// and a parent refusing through message 2048; the editor widening while the
// person types; rows dragged onto other rows, released where they started, or
// refused; Delete with and without a selection mark; MoveRow.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloListCtrlX.h"
#include "ControlsTestSupport.h"

namespace {

namespace input = orvex::input;
using Log = std::vector<std::string>;
using controls_test::Pump;

std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

// The list's parent: writes down what the list tells it and answers message
// 2048 as asked.
class CListParent : public CWnd {
 public:
  LRESULT m_validateAnswer = 0;
  Log m_log;

  Log TakeLog() { return std::exchange(m_log, {}); }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_BEGINLABELEDITW) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      m_log.push_back("begin " + Cell(info->item.iItem, info->item.iSubItem) + " " +
                      Narrow(info->item.pszText));
    } else if (header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (change->uChanged & LVIF_TEXT)
        m_log.push_back("changed " + Cell(change->iItem, change->iSubItem));
    } else if (header->code == LVN_BEGINDRAG) {
      m_log.push_back("begin drag " + std::to_string(reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem));
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == CMarloListCtrlX::kValidateEditMessage) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(wParam);
      m_log.push_back("validate " + Cell(info->item.iItem, info->item.iSubItem) + " " +
                      Narrow(info->item.pszText) + " " + std::to_string(lParam));
      *pResult = m_validateAnswer;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  static std::string Cell(int item, int subItem) {
    return std::to_string(item) + "," + std::to_string(subItem);
  }
};

// Writes the drag hooks down and answers CanDragRow as asked.
class CHookedList : public CMarloListCtrlX {
 public:
  bool m_canDrag = true;
  Log m_log;

  void OnRowDragStarting(int nMode) override {
    m_log.push_back("starting " + std::to_string(nMode));
  }
  bool CanDragRow(int nRow) override {
    m_log.push_back("can drag " + std::to_string(nRow));
    return m_canDrag;
  }
  void OnRowDragEnded(int nMode, const CPoint* pPoint) override {
    m_log.push_back("ended " + std::to_string(nMode) + (pPoint != nullptr ? " at point" : " no point"));
  }
};

// A list of five rows "r0".."r4" with values "v0".."v4", a third column
// "w0".."w4" and item data 100..104, in a host window, virtual time.
class ListCtrlX : public ::testing::Test {
 protected:
  static constexpr UINT kListId = 77;

  void SetUp() override { Make(); }
  void TearDown() override { input::ResetInput(); }

  // A fresh parent and list.
  void Make() {
    input::ResetInput();
    // The old list goes before its parent.
    m_list.reset();
    m_parent = std::make_unique<CListParent>();
    m_list = std::make_unique<CHookedList>();
    ASSERT_TRUE(m_parent->CreateEx(0, AfxRegisterWndClass(0), L"ListHost",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 400, 300),
                                  nullptr, 0));
    // Report and single selection come from the list itself.
    ASSERT_TRUE(m_list->Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 200), m_parent.get(), kListId));
    m_list->InsertColumn(0, L"Name", LVCFMT_LEFT, 80);
    m_list->InsertColumn(1, L"Value", LVCFMT_RIGHT, 100);
    m_list->InsertColumn(2, L"Note", LVCFMT_LEFT, 60);
    for (int i = 0; i < 5; ++i) {
      const std::wstring n = std::to_wstring(i);
      m_list->InsertItem(i, (L"r" + n).c_str());
      m_list->SetItemText(i, 1, (L"v" + n).c_str());
      m_list->SetItemText(i, 2, (L"w" + n).c_str());
      m_list->SetItemData(i, 100 + i);
    }
    Pump();
    m_parent->TakeLog();
  }

  // The middle of a cell, in screen coordinates.
  POINT At(int row, int column) {
    CRect cell;
    m_list->GetSubItemRect(row, column, LVIR_BOUNDS, cell);
    if (column == 0) cell.right = cell.left + m_list->GetColumnWidth(0);
    return input::OnWindow(m_list->GetSafeHwnd(), cell.CenterPoint().x, cell.CenterPoint().y);
  }
  // Clicks apart in time, so that no two make a double click. With
  // `m_pressApart` the release comes after the press was handled, as on a
  // display, rather than waiting in the queue while the press is handled.
  void ClickCell(int row, int column) {
    Wait();
    if (m_pressApart) {
      input::PressMouse(input::MouseButton::Left, At(row, column));
      Pump();
      input::ReleaseMouse(input::MouseButton::Left, At(row, column));
    } else {
      input::Click(At(row, column));
    }
    Pump();
  }
  void Wait() {
    orvex::Clock::Advance(1000);
    Pump();
  }
  CWnd* Editor() { return m_list->GetDlgItem(CMarloListCtrlX::kEditorId); }
  // The first-column texts, in row order.
  std::string Rows() {
    std::string rows;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
      rows += (i > 0 ? " " : "") + Narrow(m_list->GetItemText(i, 0));
    return rows;
  }
  std::vector<int> RowsWithState(UINT state) {
    std::vector<int> rows;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
      if (m_list->GetItemState(i, state) != 0) rows.push_back(i);
    return rows;
  }
  // Presses on a row, moves over the rows given and releases on the last.
  void DragOver(int from, const std::vector<int>& over) {
    Wait();
    input::PressMouse(input::MouseButton::Left, At(from, 0));
    Pump();
    for (int row : over) {
      POINT p = At(row, 0);
      // Two steps, so that each row is entered past the drag distance.
      input::MoveMouse(POINT{p.x + 3, p.y});
      Pump();
      input::MoveMouse(p);
      Pump();
    }
    input::ReleaseMouse(input::MouseButton::Left, At(over.back(), 0));
    Pump();
  }

  orvex::VirtualClockScope m_clock{1000};
  bool m_pressApart = false;
  // Declared in this order, the list goes before its parent.
  std::unique_ptr<CListParent> m_parent;
  std::unique_ptr<CHookedList> m_list;
};

TEST_F(ListCtrlX, CreatesAReportListWithOneSelection) {
  const DWORD style = m_list->GetStyle();
  EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
  EXPECT_NE(style & LVS_SINGLESEL, 0u);
  EXPECT_NE(style & LVS_SHOWSELALWAYS, 0u);
}

TEST_F(ListCtrlX, FirstClickSelectsAndASecondClickOnAnEditableCellOpensTheEditor) {
  for (const bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "release after the press was handled" : "release queued with the press");
    Make();
    m_pressApart = apart;
    m_list->AddEditableCell(1, 1);
    m_list->AddEditableCell(2, 1);
    EXPECT_EQ(m_list->EditableCellCount(), 2);

    ClickCell(1, 1);
    EXPECT_EQ(m_list->SelectedRow(), 1);
    EXPECT_EQ(Editor(), nullptr) << "the click that selects only selects";
    ClickCell(1, 0);
    EXPECT_EQ(Editor(), nullptr) << "not an editable cell";
    EXPECT_EQ(m_parent->TakeLog(), Log{});

    ClickCell(1, 1);
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(m_parent->TakeLog(), Log{"begin 1,1 v1"});
    CString text;
    editor->GetWindowText(text);
    EXPECT_EQ(text, CString(L"v1"));
    EXPECT_EQ(CWnd::GetFocus(), editor);
    EXPECT_NE(editor->GetStyle() & ES_RIGHT, 0u) << "as its column is aligned";
    CRect cell, placed;
    m_list->GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    editor->GetWindowRect(&placed);
    m_list->ScreenToClient(&placed);
    EXPECT_EQ(placed.left, cell.left);
    EXPECT_EQ(placed.right, cell.left + m_list->GetColumnWidth(1));

    // Another row's editable cell: its first click moves the selection only.
    ClickCell(2, 1);
    EXPECT_EQ(Editor(), nullptr) << "the editor went with the focus";
    EXPECT_EQ(m_list->SelectedRow(), 2);
    ClickCell(2, 1);
    EXPECT_NE(Editor(), nullptr);

    m_list->DeleteEditableCells();
    EXPECT_EQ(m_list->EditableCellCount(), 0);
    m_pressApart = false;
  }
}

TEST_F(ListCtrlX, EditCellScrollsACellBeyondTheRightEdgeIntoView) {
  // With room to scroll, the cell comes to the left edge; near the end of the
  // columns the list scrolls as far as it can and the editor sits on the cell.
  for (const bool roomToScroll : {true, false}) {
    SCOPED_TRACE(roomToScroll);
    Make();
    CRect client;
    m_list->GetClientRect(&client);
    m_list->SetColumnWidth(0, client.Width() + 40);
    m_list->SetColumnWidth(2, roomToScroll ? 400 : 60);
    CZVKListEditItem* editor = m_list->EditCell(1, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Item(), 1);
    EXPECT_EQ(editor->SubItem(), 1);
    CRect placed, cell;
    editor->GetWindowRect(&placed);
    m_list->ScreenToClient(&placed);
    m_list->GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(placed.left, cell.left);
    if (roomToScroll) {
      EXPECT_EQ(cell.left, 0) << "scrolled by the cell's left edge";
    }
    EXPECT_GE(cell.left, 0);
    EXPECT_LE(cell.left, client.right);
    EXPECT_EQ(placed.right, std::min<LONG>(cell.left + m_list->GetColumnWidth(1), client.right));
  }
}

TEST_F(ListCtrlX, EndsAnEditAsTheKeyAndTheParentSay) {
  struct Case {
    const char* name;
    int column;
    int endKey;  // 0: the focus moves to the list
    LRESULT validateAnswer;
    const char* text;  // the cell's text after the edit
    Log log;
  };
  const std::vector<Case> cases = {
      {"Enter", 1, VK_RETURN, 0, "42", {"validate 2,1 42 0", "changed 2,1"}},
      {"Escape", 1, VK_ESCAPE, 0, "v2", {}},
      {"parent refuses", 1, VK_RETURN, 1, "v2", {"validate 2,1 42 0"}},
      {"focus moves away", 1, 0, 0, "42", {"validate 2,1 42 0", "changed 2,1"}},
      // The list view itself reports the first column's text, once.
      {"first column", 0, VK_RETURN, 0, "42", {"validate 2,0 42 0", "changed 2,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_list->SetItemText(2, c.column, c.column == 0 ? L"r2" : L"v2");
    m_list->DeleteEditableCells();
    m_list->AddEditableCell(2, c.column);
    m_parent->m_validateAnswer = c.validateAnswer;
    ClickCell(3, 2);
    ClickCell(2, c.column);
    ClickCell(2, c.column);
    ASSERT_NE(Editor(), nullptr);
    m_parent->TakeLog();

    input::TypeText(L"42");
    Pump();
    if (c.endKey != 0) {
      input::TypeKey(c.endKey);
      Pump();
    } else {
      m_list->SetFocus();
      Pump();
    }
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), m_list.get());
    EXPECT_EQ(Narrow(m_list->GetItemText(2, c.column)), c.text);
    EXPECT_EQ(m_parent->TakeLog(), c.log);
  }
}

TEST_F(ListCtrlX, TheEditorWidensWithTheTextUpToTheListsRightEdge) {
  m_list->AddEditableCell(0, 1);
  CRect client;
  m_list->GetClientRect(&client);
  struct Case {
    const wchar_t* typed;
    bool widerThanCell;
  };
  for (const Case& c : {Case{L"a", false}, Case{L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true}}) {
    SCOPED_TRACE(c.widerThanCell);
    ClickCell(3, 0);
    ClickCell(0, 1);
    ClickCell(0, 1);
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    input::TypeText(c.typed);
    Pump();
    CRect placed;
    editor->GetWindowRect(&placed);
    m_list->ScreenToClient(&placed);
    if (c.widerThanCell) {
      EXPECT_EQ(placed.right, client.right) << "as wide as the list allows";
    } else {
      EXPECT_EQ(placed.Width(), m_list->GetColumnWidth(1));
    }
    input::TypeKey(VK_ESCAPE);
    Pump();
  }
}

TEST_F(ListCtrlX, DraggedRowsMoveOnlyWhereTheDropRowDiffers) {
  struct Case {
    const char* name;
    bool enabled;
    bool canDrag;
    int from;
    std::vector<int> over;  // the rows passed, the last one released on
    const char* rows;
    std::vector<int> selected;
    Log hooks;
  };
  const std::vector<Case> cases = {
      {"row 0 onto row 3", true, true, 0, {1, 2, 3}, "r1 r2 r3 r0 r4", {3},
       {"starting 1", "can drag 0", "ended 1 at point"}},
      {"released where it started", true, true, 1, {2, 1}, "r0 r1 r2 r3 r4", {1},
       {"starting 1", "can drag 1", "ended 1 at point"}},
      {"refused", true, false, 0, {3}, "r0 r1 r2 r3 r4", {0},
       {"starting 1", "can drag 0", "ended 1 no point"}},
      {"not enabled", false, true, 0, {3}, "r0 r1 r2 r3 r4", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    m_list->EnableDrag(c.enabled);
    m_list->m_canDrag = c.canDrag;
    m_list->m_log.clear();
    DragOver(c.from, c.over);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(RowsWithState(LVIS_SELECTED), c.selected);
    EXPECT_EQ(RowsWithState(LVIS_DROPHILITED), std::vector<int>{});
    EXPECT_EQ(m_list->m_log, c.hooks);
    EXPECT_FALSE(m_list->IsDragging());
    EXPECT_EQ(m_list->GetDragMode(), CMarloListCtrlX::kNoDrag);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    if (c.selected == std::vector<int>{3} && c.from == 0) {
      EXPECT_EQ(RowsWithState(LVIS_FOCUSED), std::vector<int>{3});
      EXPECT_EQ(m_list->GetItemData(3), 100u) << "the data moves with the row";
      EXPECT_EQ(Narrow(m_list->GetItemText(3, 1)), "v0");
    }
  }
}

TEST_F(ListCtrlX, DeleteRemovesTheRowAtTheSelectionMarkOnly) {
  // Selected by the program: no selection mark, nothing goes.
  m_list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list->SetFocus();
  ASSERT_EQ(m_list->GetSelectionMark(), -1);
  input::TypeKey(VK_DELETE);
  Pump();
  EXPECT_EQ(Rows(), "r0 r1 r2 r3 r4");

  // Selected by a click: the mark is there.
  ClickCell(2, 0);
  ASSERT_EQ(m_list->GetSelectionMark(), 2);
  input::TypeKey(VK_DELETE);
  Pump();
  EXPECT_EQ(Rows(), "r0 r1 r3 r4");
}

TEST_F(ListCtrlX, MoveRowCarriesTheFirstTwoColumnsAndTheData) {
  struct Case {
    int from;
    int to;
    const char* rows;
  };
  const std::vector<Case> cases = {
      {0, 3, "r1 r2 r3 r0 r4"}, {4, 0, "r4 r0 r1 r2 r3"}, {2, 2, "r0 r1 r2 r3 r4"},
      {-1, 2, "r0 r1 r2 r3 r4"}, {2, -1, "r0 r1 r2 r3 r4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Make();
    m_list->MoveRow(c.from, c.to);
    EXPECT_EQ(Rows(), c.rows);
    for (int i = 0; i < 5; ++i) {
      const std::string n = Narrow(m_list->GetItemText(i, 0)).substr(1);
      EXPECT_EQ(Narrow(m_list->GetItemText(i, 1)), "v" + n);
      EXPECT_EQ(m_list->GetItemData(i), 100u + std::stoul(n));
      const bool moved = c.from != c.to && c.from >= 0 && c.to >= 0 && i == c.to;
      EXPECT_EQ(Narrow(m_list->GetItemText(i, 2)), moved ? "" : "w" + n) << "other columns stay";
    }
  }
}

}  // namespace
