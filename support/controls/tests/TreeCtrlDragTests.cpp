// The drag-and-drop tree: drags started and dropped with injected input on
// the virtual clock, what moves and what stays, the hooks in order, the
// auto-scroll below the window, and drags cancelled by a press or by a
// rebuild.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>

#include <map>
#include <string>

#include "CTreeCtrlX.h"
#include "TreeCtrlTestSupport.h"

namespace {

using controls_test::Pump;
using tree_test::Log;
using tree_test::Name;
namespace input = orvex::input;

// Logs the drag hooks and answers them from the fields below, so that a test can refuse a drag,
// refuse a drop or send it elsewhere without a further subclass.
class CDragTree : public tree_test::CLoggingTree<CTreeCtrlX> {
 public:
  bool m_canDrag = true;
  bool m_canDrop = true;
  // When set, CanDrop puts this item in place of the one it was asked about; null leaves the
  // target as it is.
  HTREEITEM m_redirect = nullptr;
  // Item data seen by OnDeleteItem, by text.
  std::map<std::string, DWORD_PTR> m_deletedData;

  void OnDragStarting(int mode) override {
    m_log.push_back("OnDragStarting " + std::to_string(mode));
  }
  bool CanDrag(HTREEITEM& item) override {
    m_log.push_back("CanDrag " + N(item));
    return m_canDrag;
  }
  bool CanDrop(int mode, const XG_SimpleArray<HTREEITEM>& branches, HTREEITEM& target) override {
    std::string text = "CanDrop " + std::to_string(mode) + " [";
    for (int i = 0; i < branches.Count(); ++i) text += (i > 0 ? " " : "") + N(branches[i]);
    // Logged before the redirect is applied, so the entry names the row under the drag and not the
    // item that finally receives the branches.
    m_log.push_back(text + "] " + N(target));
    if (m_redirect != nullptr) target = m_redirect;
    return m_canDrop;
  }
  void OnDragEnded(int mode, const CPoint* point) override {
    m_log.push_back("OnDragEnded " + std::to_string(mode) +
                    (point != nullptr ? " at point" : " no point"));
  }
  void OnDeleteItem(HTREEITEM item) override {
    // The data is read before the base hook runs. The map is keyed by text, so deleting two items
    // with the same text would leave one record.
    m_deletedData[N(item)] = GetItemData(item);
    CLoggingTree::OnDeleteItem(item);
  }
};

class TreeCtrlDrag : public tree_test::TreeFixture {
 protected:
  CDragTree tree_;

  void TearDown() override {
    // The tree window goes before the fixture's own teardown. The check covers tests that end with
    // the window already destroyed, as DropsThatMoveNothing does.
    if (tree_.GetSafeHwnd() != nullptr) tree_.DestroyWindow();
    TreeFixture::TearDown();
  }
  // a { a1 { x, y, z }, a2 }, b, c; all expanded, data 1..8 in traversal
  // order; 200 high, so that empty space is left below the rows (to 146).
  void MakeSample() {
    Make(tree_, TVS_HASBUTTONS, CRect(0, 0, 200, 200));
    tree_.SetSelectionNotifyMode(TRUE);
    DWORD_PTR data = 1;
    for (const wchar_t* path :
         {L"a", L"a/a1", L"a/a1/x", L"a/a1/y", L"a/a1/z", L"a/a2", L"b", L"c"}) {
      HTREEITEM item = Add(tree_, path);
      tree_.SetItemData(item, data);
      // The two images are derived from the data but differ from each other: the item with data 3
      // has image 3 and selected image 13. A copy that mixes them up is therefore noticed.
      tree_.SetItemImage(item, static_cast<int>(data), static_cast<int>(data) + 10);
      ++data;
    }
    tree_.ExpandAll(TVE_EXPAND);
    tree_.SetFocus();
    Pump();
    // Drops what building the sample logged, so that a test sees entries from its own actions.
    tree_.TakeLog();
  }
  // The whole tree as text: "a(a1(x y z) a2) b c", collapsed items marked "-".
  std::string Shape(HTREEITEM parent = nullptr) {
    std::string text;
    // A null parent stands for the top level, which is how the recursion begins; deeper calls walk
    // the children of one item.
    HTREEITEM child = parent == nullptr ? tree_.GetRootItem() : tree_.GetChildItem(parent);
    for (; child != nullptr; child = tree_.GetNextSiblingItem(child)) {
      if (!text.empty()) text += " ";
      text += Name(tree_, child);
      if (tree_.ItemHasChildren(child)) {
        // The mark is written just for items with children, so a leaf reads the same whether or
        // not its expanded state is set.
        text += tree_.GetItemState(child, TVIS_EXPANDED) != 0 ? "(" : "-(";
        text += Shape(child) + ")";
      }
    }
    return text;
  }
  CPoint LabelOf(const wchar_t* path) { return Label(tree_, Find(tree_, path)); }
  // Presses on the item and moves 6 pixels: the drag has started.
  void StartDrag(const wchar_t* path, input::MouseButton button = input::MouseButton::Left) {
    Settle();
    const CPoint from = LabelOf(path);
    input::PressMouse(button, At(tree_, from));
    Pump();
    // Six pixels is beyond the four that a press may move without starting a drag.
    input::MoveMouse(At(tree_, from + CSize(6, 0)));
    Pump();
  }
  // Moves over the point and lets one auto-scroll tick run.
  void HoverAt(CPoint point) {
    input::MoveMouse(At(tree_, point));
    Pump();
    // The wait is needed before a drop: the row under the pointer becomes the highlighted target
    // on the tick, and a release without one moves nothing.
    Wait(25);
  }
  void Release(CPoint point, input::MouseButton button = input::MouseButton::Left) {
    input::ReleaseMouse(button, At(tree_, point));
    Pump();
  }
  void DragTo(const wchar_t* from, const wchar_t* to) {
    StartDrag(from);
    HoverAt(LabelOf(to));
    Release(LabelOf(to));
  }
};

TEST_F(TreeCtrlDrag, ABranchMovesWithEverythingItHolds) {
  MakeSample();
  // The branch is collapsed first so that the test also covers its state: a must arrive collapsed
  // while a1 inside it is still expanded. The new parent c ends up expanded.
  tree_.Expand(Find(tree_, L"a"), TVE_COLLAPSE, FALSE);
  tree_.TakeLog();
  const std::string before = "a-(a1(x y z) a2) b c";
  ASSERT_EQ(Shape(), before);
  DragTo(L"a", L"c");
  EXPECT_EQ(Shape(), "b c(a-(a1(x y z) a2))");
  // Texts, images and data came along; the old records gave their data up.
  DWORD_PTR data = 1;
  // The paths follow the order in which MakeSample numbered the items, so the expected data runs
  // from 1 for a to 6 for a2; b and c hold 7 and 8 and did not move.
  for (const wchar_t* path :
       {L"c/a", L"c/a/a1", L"c/a/a1/x", L"c/a/a1/y", L"c/a/a1/z", L"c/a/a2"}) {
    SCOPED_TRACE(tree_test::Narrow(path));
    HTREEITEM item = Find(tree_, path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree_.GetItemData(item), data);
    TVITEMW record{};
    record.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    record.hItem = item;
    tree_.GetItem(&record);
    EXPECT_EQ(record.iImage, static_cast<int>(data));
    EXPECT_EQ(record.iSelectedImage, static_cast<int>(data) + 10);
    ++data;
  }
  // The move makes copies and deletes the originals. An original must hold 0 by the time
  // OnDeleteItem sees it, because the copy now has the value and a handler that frees item data
  // would otherwise free it under the copy.
  for (const auto& [name, value] : tree_.m_deletedData) EXPECT_EQ(value, 0u) << name;
  // Six deletions are a, a1, x, y, z and a2; more would mean that b or c had been rebuilt too.
  EXPECT_EQ(tree_.m_deletedData.size(), 6u);
  EXPECT_EQ(Selected(tree_), "a");
  EXPECT_EQ(tree_.GetDragMode(), CTreeCtrlX::kNoDrag);
  EXPECT_EQ(tree_.GetDragItem(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
}

TEST_F(TreeCtrlDrag, HooksInOrder) {
  MakeSample();
  StartDrag(L"b");
  // The press selects b at once, and the drag begins at the point where the move crossed the
  // threshold, 6 pixels right of the press. CanDrag is asked after OnDragStarting.
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemClick b 4", "OnMultiSelectionChanged b",
                                  "OnBeginDrag b " + std::to_string(LabelOf(L"b").x + 6) + "," +
                                      std::to_string(LabelOf(L"b").y),
                                  "OnDragStarting 1", "CanDrag b"}));
  EXPECT_EQ(tree_.GetDragMode(), CTreeCtrlX::kLeftDrag);
  // With null arguments this returns the image list of the drag in progress, or null when there is
  // none, so it tells whether the drag image is up.
  EXPECT_NE(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), &tree_);
  HoverAt(LabelOf(L"c"));
  EXPECT_EQ(tree_.GetDropHilightItem(), Find(tree_, L"c"));
  Release(LabelOf(L"c"));
  Log log = tree_.TakeLog();
  // The move itself may log more entries after these two, so just the beginning is fixed. The size
  // is asserted because the next lines index the log.
  ASSERT_GE(log.size(), 2u);
  // The drag is reported as ended before CanDrop is asked, so a CanDrop handler runs after
  // OnDragEnded.
  EXPECT_EQ(log[0], "OnDragEnded 1 at point");
  EXPECT_EQ(log[1], "CanDrop 1 [b] c");
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_EQ(Shape(), "a(a1(x y z) a2) c(b)");
}

TEST_F(TreeCtrlDrag, DropsThatMoveNothing) {
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {
      {"onto its own descendant", 0}, {"released before any row was highlighted", 1},
      {"refused by CanDrop", 2},      {"redirected by CanDrop into the branch", 3},
      {"refused by CanDrag", 4},      {"cancelled by a press", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSample();
    const std::string before = Shape();
    // The three settings are assigned afresh in each round, because the tree object outlives its
    // window. An m_redirect left from an earlier round would name an item of a destroyed tree.
    tree_.m_canDrop = c.kind != 2;
    tree_.m_canDrag = c.kind != 4;
    tree_.m_redirect = c.kind == 3 ? Find(tree_, L"a/a1/y") : nullptr;
    if (c.kind == 0) {
      // y lies inside a, so this drop would make the branch its own ancestor.
      DragTo(L"a", L"a/a1/y");
    } else if (c.kind == 1) {
      // No HoverAt here: the release comes before a tick has highlighted a row, so there is no
      // target even though the pointer is over c.
      StartDrag(L"a");
      Release(LabelOf(L"c"));
    } else if (c.kind == 2 || c.kind == 3) {
      // The gesture is the same for both kinds; the outcome hangs on what CanDrop answers. In kind
      // 3 the target becomes y, inside the dragged branch, so the check for descendants must also
      // hold after the redirect.
      DragTo(L"a", L"c");
    } else if (c.kind == 4) {
      StartDrag(L"a");
      // The refusal ends the drag while the button is still down, and the hook gets a null point.
      // The hover and release that follow must then find no drag to finish.
      EXPECT_EQ(tree_.TakeLog().back(), "OnDragEnded 1 no point");
      EXPECT_EQ(tree_.GetDragMode(), CTreeCtrlX::kNoDrag);
      EXPECT_EQ(CWnd::GetCapture(), nullptr);
      HoverAt(LabelOf(L"c"));
      Release(LabelOf(L"c"));
    } else {
      StartDrag(L"a");
      HoverAt(LabelOf(L"c"));
      input::PressMouse(input::MouseButton::Right, At(tree_, LabelOf(L"c")));
      Pump();
      // Checked with both buttons still down: the press of the other button cancels the drag, not
      // a later release.
      EXPECT_EQ(tree_.GetDragItem(), nullptr);
      EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
      input::ReleaseMouse(input::MouseButton::Right, At(tree_, LabelOf(L"c")));
      Release(LabelOf(L"c"));
    }
    EXPECT_EQ(Shape(), before);
    EXPECT_EQ(tree_.GetDragItem(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    tree_.DestroyWindow();
    // The log belongs to the tree object and not to the window, so it is emptied here for the next
    // round.
    tree_.TakeLog();
  }
}

TEST_F(TreeCtrlDrag, ParentAndChildSelectedMoveOnce) {
  MakeSample();
  // The last argument of Click holds Ctrl, so the later clicks add to the selection.
  Click(tree_, LabelOf(L"a"));
  Click(tree_, LabelOf(L"a/a1"), false, true);
  Click(tree_, LabelOf(L"a/a2"), false, true);
  Click(tree_, LabelOf(L"b"), false, true);
  ASSERT_EQ(Selected(tree_), "a a1 a2 b");
  tree_.TakeLog();
  DragTo(L"a/a2", L"c");
  Log log = tree_.TakeLog();
  // a1 and a2 are selected as well, but they travel inside a. The list handed to CanDrop is cut
  // down to a and b; otherwise the children would be moved a second time.
  EXPECT_NE(std::find(log.begin(), log.end(), "CanDrop 1 [a b] c"), log.end());
  EXPECT_EQ(Shape(), "c(a(a1(x y z) a2) b)");
  EXPECT_EQ(Selected(tree_), "a a1 a2 b") << "the copies are selected as the branches were";
}

TEST_F(TreeCtrlDrag, RightDragDropsOnTheRightButtonAndRedirects) {
  MakeSample();
  tree_.m_redirect = Find(tree_, L"b");
  StartDrag(L"c", input::MouseButton::Right);
  EXPECT_EQ(tree_.GetDragMode(), CTreeCtrlX::kRightDrag);
  HoverAt(LabelOf(L"a/a2"));
  Release(LabelOf(L"a/a2"), input::MouseButton::Right);
  EXPECT_EQ(Shape(), "a(a1(x y z) a2) b(c)");
  Log log = tree_.TakeLog();
  // CanDrop heard a2, the row that was hovered, although the branch landed on b.
  EXPECT_NE(std::find(log.begin(), log.end(), "CanDrop 2 [c] a2"), log.end());
}

TEST_F(TreeCtrlDrag, ReleaseOverEmptySpaceDropsOnTheLastHighlight) {
  MakeSample();
  StartDrag(L"c");
  HoverAt(LabelOf(L"b"));
  HoverAt(CPoint(100, 180));  // below the rows
  // Empty space offers no row, so the highlight stays on b and the release uses it.
  EXPECT_EQ(tree_.GetDropHilightItem(), Find(tree_, L"b"));
  Release(CPoint(100, 180));
  EXPECT_EQ(Shape(), "a(a1(x y z) a2) b(c)");
}

TEST_F(TreeCtrlDrag, RebuildDuringADragCancelsIt) {
  MakeSample();
  StartDrag(L"b");
  HoverAt(LabelOf(L"c"));
  // Both the dragged item b and the highlighted item c disappear here, so the drag must let go of
  // them together with the capture and the drag image.
  tree_.DeleteAllItems();
  EXPECT_EQ(tree_.GetDragItem(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  Add(tree_, L"new");
  // Long enough for several 25 millisecond ticks, had the auto-scroll outlived the drag. Neither
  // they nor the release may touch the new tree through old items.
  Wait(100);
  Release(CPoint(100, 140));
  EXPECT_EQ(Shape(), "new");
}

TEST_F(TreeCtrlDrag, ElevenPixelsBelowScrollsOneRowPerTickToTheEnd) {
  Make(tree_, TVS_HASBUTTONS);  // 150 high: 8 whole rows
  for (int i = 0; i < 30; ++i) tree_.InsertItem((L"row" + std::to_wstring(i)).c_str());
  tree_.SetFocus();
  Pump();
  StartDrag(L"row0");
  input::MoveMouse(At(tree_, CPoint(50, 150 + 11)));
  Pump();
  std::vector<int> positions;
  // 30 ticks are enough. The rows are 2 + 30 * 18 = 542 high, so the last position is 542 - 150 =
  // 392, reached with the first step of 14 and 21 steps of 18, that is, after 22 ticks.
  for (int tick = 0; tick < 30; ++tick) {
    Wait(25);
    positions.push_back(tree_.GetScrollPos(SB_VERT));
  }
  // The first step brings the row below the 8 whole rows in (164 - 150).
  EXPECT_EQ(positions[0], 14);
  for (size_t i = 1; i < positions.size(); ++i) {
    const int step = positions[i] - positions[i - 1];
    EXPECT_TRUE(step == 18 || step == 0) << i << ": " << step;
    if (step == 0) {
      // A step of 0 is accepted just at the end of the way; a pause in the middle would differ
      // from the last position.
      EXPECT_EQ(positions[i], positions.back());
    }
  }
  CRect last;
  tree_.GetItemRect(Find(tree_, L"row29"), &last, FALSE);
  EXPECT_EQ(last.bottom, 150) << "the last row shows";
  // Nothing is left below: the ticks go on without scrolling.
  const int reached = tree_.GetScrollPos(SB_VERT);
  Wait(100);
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), reached);
  Release(CPoint(50, 160));
}

TEST_F(TreeCtrlDrag, ExpandBranchDeepestFirst) {
  MakeSample();
  tree_.ExpandAll(TVE_COLLAPSE);
  tree_.TakeLog();
  tree_.ExpandBranch(Find(tree_, L"a"));
  // a1 is reported before its parent a. The leaf a2 has nothing to expand and gives no entry, and
  // neither does c below.
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemExpanded a1 2", "OnItemExpanded a 2"}));
  tree_.ExpandBranch(Find(tree_, L"c"));
  EXPECT_EQ(tree_.TakeLog(), Log{});
}

TEST_F(TreeCtrlDrag, EmptyTextAndDragIcons) {
  MakeSample();
  // The qualified name calls the control's own version, past any override in the test classes.
  EXPECT_STREQ(tree_.CTreeCtrlX::EmptyText(), L"There are no items in this view");
  tree_.SelectItem(Find(tree_, L"b"), FALSE);
  // One item: the green sheet of icon 14161; several: the blue of 14162.
  auto dragColour = [this]() {
    CImageList* image = tree_.CreateDragImage(Find(tree_, L"b"));
    // EXPECT and a plain return, because ASSERT returns without a value and cannot be used in a
    // lambda that returns a colour.
    EXPECT_NE(image, nullptr);
    if (image == nullptr) return COLORREF(0);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(*image, &cx, &cy);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 48);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen and not from dc: a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 48);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ImageList_Draw(*image, 0, dc, 0, 0, ILD_NORMAL);
    const COLORREF colour = ::GetPixel(dc, 6, 6);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    // The caller owns the drag image: the list is destroyed first, then the object that wraps it.
    image->DeleteImageList();
    delete image;
    return colour;
  };
  EXPECT_EQ(dragColour(), RGB(0, 160, 0));
  // FALSE adds c to the selection and keeps b, so the drag image is now the one for several items.
  tree_.SelectItem(Find(tree_, L"c"), FALSE);
  EXPECT_EQ(dragColour(), RGB(0, 0, 160));
}

}  // namespace
