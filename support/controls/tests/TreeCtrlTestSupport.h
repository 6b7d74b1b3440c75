#pragma once

// Trees that write down their hooks in order ("OnItemExpanded b 1"), items
// named by their texts, and a fixture with a host window, the virtual clock
// and injected input.

#include <afx.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <string>
#include <utility>
#include <vector>

#include "CTreeCtrlX.h"
#include "CZVKNewTreeCtrl.h"
#include "ControlsTestSupport.h"

namespace tree_test {

using Log = std::vector<std::string>;

std::string Narrow(const wchar_t* text);
// The item's text, or "null".
std::string Name(CZVKNewTreeCtrl& tree, HTREEITEM item);

// Writes every hook of the base tree down; answers as the members say.
template <typename Base>
class CLoggingTree : public Base {
 public:
  Log m_log;
  bool m_clickAnswer = true;
  bool m_doubleClickAnswer = true;
  bool m_canEditAnswer = true;
  bool m_endEditAnswer = true;
  bool m_logHover = false;

  Log TakeLog() { return std::exchange(m_log, {}); }
  std::string N(HTREEITEM item) { return Name(*this, item); }

  bool OnItemClick(HTREEITEM item, UINT flags) override {
    m_log.push_back("OnItemClick " + N(item) + " " + std::to_string(flags));
    return m_clickAnswer;
  }
  bool OnItemDoubleClick(HTREEITEM item) override {
    m_log.push_back("OnItemDoubleClick " + N(item));
    return m_doubleClickAnswer;
  }
  void OnHotItemChanged(HTREEITEM item, UINT flags) override {
    if (m_logHover) m_log.push_back("OnHotItemChanged " + N(item) + " " + std::to_string(flags));
  }
  void OnItemExpanded(HTREEITEM item, UINT action) override {
    m_log.push_back("OnItemExpanded " + N(item) + " " + std::to_string(action));
  }
  void OnSelectionChanged(HTREEITEM item) override {
    m_log.push_back("OnSelectionChanged " + N(item));
  }
  void OnMultiSelectionChanged(HTREEITEM item) override {
    m_log.push_back("OnMultiSelectionChanged " + N(item));
  }
  void OnDeleteItem(HTREEITEM item) override { m_log.push_back("OnDeleteItem " + N(item)); }
  bool CanEditLabel(HTREEITEM item) override {
    m_log.push_back("CanEditLabel " + N(item));
    return m_canEditAnswer;
  }
  bool OnEndLabelEdit(HTREEITEM item, bool cancelled) override {
    m_log.push_back("OnEndLabelEdit " + N(item) + (cancelled ? " cancelled" : " accepted"));
    return m_endEditAnswer;
  }
  void OnBeginDrag(HTREEITEM item, CPoint point) override {
    m_log.push_back("OnBeginDrag " + N(item) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
    Base::OnBeginDrag(item, point);
  }
  void OnBeginRightDrag(HTREEITEM item, CPoint point) override {
    m_log.push_back("OnBeginRightDrag " + N(item) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
    Base::OnBeginRightDrag(item, point);
  }
  LPCWSTR EmptyText() override { return L"Nothing here"; }
};

// The base tree alone (its EmptyText given here).
using CTestTree = CLoggingTree<CZVKNewTreeCtrl>;

// A host window (400 x 300) and a tree in it, virtual time, no input held.
class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The tree as a child of the host, at the rectangle, with the style bits
  // (WS_CHILD | WS_VISIBLE added) and an item height of 18.
  void Make(CZVKNewTreeCtrl& tree, DWORD style, const RECT& rect = CRect(0, 0, 200, 150));

  // Items by their texts: "a" top level, "a/b" under a, and so on. The tree
  // must have distinct texts along each path.
  HTREEITEM Add(CZVKNewTreeCtrl& tree, const wchar_t* path, HTREEITEM after = TVI_LAST);
  HTREEITEM Find(CZVKNewTreeCtrl& tree, const wchar_t* path);
  // Texts of the children of parent (null: top level), joined by spaces.
  std::string Children(CZVKNewTreeCtrl& tree, HTREEITEM parent);
  // Texts of the selected items in traversal order.
  std::string Selected(CZVKNewTreeCtrl& tree);

  // Input at client points of the tree.
  POINT At(CWnd& tree, CPoint point) {
    return orvex::input::OnWindow(tree.GetSafeHwnd(), point.x, point.y);
  }
  // The middle of an item's label.
  CPoint Label(CZVKNewTreeCtrl& tree, HTREEITEM item);
  void Settle() { Wait(600); }
  void Wait(ULONGLONG milliseconds) {
    orvex::Clock::Advance(milliseconds);
    controls_test::Pump();
  }
  void Click(CWnd& tree, CPoint point, bool shift = false, bool ctrl = false,
             orvex::input::MouseButton button = orvex::input::MouseButton::Left);

  orvex::VirtualClockScope clock_{1000};
  ULONG_PTR gdiplusToken_ = 0;
  CWnd host_;
};

}  // namespace tree_test
