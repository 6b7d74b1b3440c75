// The owner-drawn tree's item model and geometry: insertion orders,
// navigation, expansion and its selection repair, deletion, SetItem and
// GetItem, layout rectangles, scroll ranges and bars, hit testing.

#include <afx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "TreeCtrlTestSupport.h"
#include "ZVKWindowHelpers.h"

namespace {

using controls_test::Pump;
using tree_test::CTestTree;
using tree_test::Log;
using tree_test::Name;
using tree_test::Narrow;

// Holds one tree that a test turns into a window with Make or MakeSample. Tests that need a fresh
// tree per case, or hooks of their own, declare a local one and destroy its window themselves,
// because TearDown only looks after this member.
class TreeCtrlModel : public tree_test::TreeFixture {
 protected:
  CTestTree tree_;

  // The tree's window goes before the base fixture is torn down. The handle is checked because
  // some tests never call Make and others have already destroyed the window.
  void TearDown() override {
    if (tree_.GetSafeHwnd() != nullptr) tree_.DestroyWindow();
    TreeFixture::TearDown();
  }
  // a (expanded) { a1, a2 { a21 } }, b { b1 }, c
  void MakeSample(DWORD style = TVS_HASBUTTONS) {
    Make(tree_, style);
    // Every parent stands before its children in this list, so each path's parent is there when
    // the path is added. The seven items are what the counts in the deletion tests start from.
    for (const wchar_t* path : {L"a", L"a/a1", L"a/a2", L"a/a2/a21", L"b", L"b/b1", L"c"})
      Add(tree_, path);
    tree_.Expand(Find(tree_, L"a"), TVE_EXPAND, FALSE);
    // Empties the log, so that the first TakeLog of a test holds only the calls that the test
    // itself caused.
    tree_.TakeLog();
  }
  // Measures in the stock GUI font. The expected rectangles hold only as long as the tree lays its
  // text out in that same font.
  int TextWidth(const wchar_t* text) {
    return ZVKTextExtent(text, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))).cx;
  }
};

// ---- Insertion

struct SortCase {
  std::vector<const wchar_t*> inserted;
  const char* expected;
};

// For b, A, a: A goes before b, then a compares equal to A ignoring case and goes behind it but
// still before b, which gives "A a b".
TEST_F(TreeCtrlModel, SortedInsertionKeepsEqualTextsInInsertionOrder) {
  const SortCase cases[] = {
      {{L"b", L"A", L"a"}, "A a b"},
      {{L"a", L"A", L"b", L"B"}, "a A b B"},
      {{L"c", L"b", L"a"}, "a b c"},
      {{L"x"}, "x"},
  };
  for (const SortCase& c : cases) {
    // Make is not called for these trees, so sorted insertion has to work without it.
    CTestTree tree;
    for (const wchar_t* text : c.inserted) tree.InsertItem(text, TVI_ROOT, TVI_SORT);
    EXPECT_EQ(Children(tree, nullptr), c.expected);
  }
}

TEST_F(TreeCtrlModel, InsertPositions) {
  Make(tree_, 0);
  HTREEITEM a = Add(tree_, L"a");
  HTREEITEM b = Add(tree_, L"b");
  Add(tree_, L"first", TVI_FIRST);
  // Passing a sibling's handle as the position puts the new item directly behind that sibling:
  // "first a b" becomes "first a afterA b".
  Add(tree_, L"afterA", a);
  Add(tree_, L"a/child");
  HTREEITEM child = Find(tree_, L"a/child");
  // A handle that is no sibling (a child of a) appends at the end.
  tree_.InsertItem(L"stranger", TVI_ROOT, child);
  // A null parent stands for the root, and a null position appends at the end.
  tree_.InsertItem(L"nullAfter", nullptr, nullptr);
  EXPECT_EQ(Children(tree_, nullptr), "first a afterA b stranger nullAfter");
  EXPECT_EQ(Name(tree_, tree_.GetRootItem()), "first");
  // Six items at the root and the one child of a.
  EXPECT_EQ(tree_.GetCount(), 7u);
  // Under a parent without children the item is its first child whatever is asked.
  tree_.InsertItem(L"only", b, TVI_FIRST);
  EXPECT_EQ(Children(tree_, b), "only");
}

// Random sequences of insertions (sorted, first, last, after a sibling),
// renames and deletions give the order a plain list gives: sorted insertion
// before the first sibling whose text compares greater ignoring case. Long
// chains in and out of order both pass.
TEST_F(TreeCtrlModel, SiblingOrderMatchesAPlainList) {
  // The fixed seed makes every run take the same steps, so a failing round and step can be
  // reproduced.
  std::mt19937 random(61);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CTestTree tree;
    std::vector<HTREEITEM> items;
    std::vector<std::wstring> texts;
    // Even rounds insert sorted for 14 of the 20 op values, which leaves long runs in order. Odd
    // rounds do so for 8 of 20, so renames and unsorted insertions break the order far more often.
    const bool mostlySorted = round % 2 == 0;
    for (int step = 0; step < 400; ++step) {
      const int op = static_cast<int>(random() % 20);
      // Only 150 numbers for 400 steps, so equal texts come up often. A third of the texts are
      // upper-cased, and "ITEM 7" must then count as equal to "Item 7".
      std::wstring text = L"Item " + std::to_wstring(random() % 150);
      if (random() % 3 == 0) std::transform(text.begin(), text.end(), text.begin(), ::towupper);
      // An empty list always takes this branch. The branches further down pick an item with a
      // remainder by items.size(), which must not be zero.
      if (op < (mostlySorted ? 14 : 8) || items.empty()) {
        size_t at = texts.size();
        // Scans from the front and stops at the first greater text, even where the list is out of
        // order. With "Item 5", "Item 2", "Item 9", a new "Item 3" goes before "Item 5" and not
        // between the other two. Equal texts do not stop the scan, so the new item lands behind
        // them.
        for (size_t i = 0; i < texts.size(); ++i) {
          if (CZVKString(texts[i].c_str()).CompareNoCase(text.c_str()) > 0) {
            at = i;
            break;
          }
        }
        // The handle and its text go in at the same index. The two vectors must stay parallel,
        // since later steps and the final comparison use one index for both.
        items.insert(items.begin() + at, tree.InsertItem(text.c_str(), TVI_ROOT, TVI_SORT));
        texts.insert(texts.begin() + at, text);
      } else if (op < 15) {
        const bool first = op % 2 == 0;
        HTREEITEM item = tree.InsertItem(text.c_str(), TVI_ROOT, first ? TVI_FIRST : TVI_LAST);
        items.insert(first ? items.begin() : items.end(), item);
        texts.insert(first ? texts.begin() : texts.end(), text);
      } else if (op < 17) {
        const size_t after = random() % items.size();
        HTREEITEM item = tree.InsertItem(text.c_str(), TVI_ROOT, items[after]);
        items.insert(items.begin() + after + 1, item);
        texts.insert(texts.begin() + after + 1, text);
      } else if (op < 19) {
        const size_t i = random() % items.size();
        // A rename leaves the item where it is, so the plain list changes only the text. This is
        // one of the ways the siblings get out of order for later sorted insertions.
        tree.SetItemText(items[i], text.c_str());
        texts[i] = text;
      } else {
        const size_t i = random() % items.size();
        tree.DeleteItem(items[i]);
        items.erase(items.begin() + i);
        texts.erase(texts.begin() + i);
      }
    }
    std::vector<HTREEITEM> chain;
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
      chain.push_back(item);
    // Compares handles and not texts, because two items with the same text could change places
    // unnoticed. Stopping here on a mismatch also keeps the text loop below from reading past the
    // shorter list.
    ASSERT_EQ(chain, items);
    for (size_t i = 0; i < items.size(); ++i)
      ASSERT_EQ(std::wstring(tree.GetItemText(items[i]).GetString()), texts[i]);
  }
}

// ---- Navigation

TEST_F(TreeCtrlModel, NavigationCodes) {
  MakeSample();
  tree_.SelectDropTarget(Find(tree_, L"a/a1"));
  tree_.SelectItem(Find(tree_, L"c"), FALSE);
  // Selecting adds to the selection and moves the caret: c stays selected while a2 becomes the
  // caret. The caret case and the selected count of 2 below rest on this.
  tree_.SelectItem(Find(tree_, L"a/a2"), FALSE);
  // Scrolled or not, "first visible" is the root item.
  tree_.SetScrollPos(SB_VERT, 40, TRUE);
  struct Case {
    const wchar_t* from;
    UINT code;
    const char* expected;
  };
  // From a21, hidden under the collapsed a2, the next visible item is found by climbing to the
  // ancestors' next sibling: a2 has none, a has b.
  const Case cases[] = {
      {L"c", TVGN_ROOT, "a"},
      {L"a", TVGN_NEXT, "b"},
      {L"c", TVGN_NEXT, "null"},
      {L"b", TVGN_PREVIOUS, "a"},
      {L"a/a1", TVGN_PARENT, "a"},
      {L"a", TVGN_PARENT, "null"},
      {L"a", TVGN_CHILD, "a1"},
      {L"c", TVGN_CHILD, "null"},
      {L"c", TVGN_FIRSTVISIBLE, "a"},
      {L"a/a2", TVGN_NEXTVISIBLE, "b"},  // a2 is collapsed
      {L"a/a2/a21", TVGN_NEXTVISIBLE, "b"},
      {L"b", TVGN_NEXTVISIBLE, "c"},  // b is collapsed
      {L"c", TVGN_NEXTVISIBLE, "null"},
      {L"b", TVGN_PREVIOUSVISIBLE, "a2"},
      {L"a/a1", TVGN_PREVIOUSVISIBLE, "a"},
      {L"a", TVGN_PREVIOUSVISIBLE, "null"},
      {L"b", TVGN_DROPHILITE, "a1"},
      {L"b", TVGN_CARET, "a2"},
      {L"a", TVGN_LASTVISIBLE, "c"},
      {L"a", 11, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.from) + " code " + std::to_string(c.code));
    EXPECT_EQ(Name(tree_, tree_.GetNextItem(Find(tree_, c.from), c.code)), c.expected);
  }
  // The traversal goes into collapsed items too, so a21 and b1 appear here although the
  // next-visible steps above pass them over.
  std::string order;
  for (HTREEITEM item = tree_.GetRootItem(); item != nullptr;
       item = tree_.GetNextTraversalItem(item))
    order += Name(tree_, item) + " ";
  EXPECT_EQ(order, "a a1 a2 a21 b b1 c ");
  EXPECT_EQ(Selected(tree_), "a2 c");
  EXPECT_EQ(tree_.GetSelectedCount(), 2u);
  EXPECT_EQ(tree_.GetNextItem(nullptr, TVGN_NEXT), nullptr);
}

// ---- Expansion and selection

TEST_F(TreeCtrlModel, ExpandAnswersAndHooks) {
  // The number in the log is the action that took place, 1 for a collapse and 2 for an expansion.
  // A toggle is logged as what it came to and not as a toggle.
  MakeSample();
  HTREEITEM a = Find(tree_, L"a");
  EXPECT_FALSE(tree_.Expand(Find(tree_, L"c"), TVE_EXPAND, TRUE));  // no children
  EXPECT_TRUE(tree_.Expand(a, TVE_EXPAND, TRUE));                   // already expanded
  EXPECT_EQ(tree_.TakeLog(), Log{});
  // The sample starts with a expanded, so the first toggle collapses it and is logged as 1. The
  // second expands it again without the hook, because its last argument is FALSE; the state check
  // at the end shows that it still took effect.
  EXPECT_TRUE(tree_.Expand(a, TVE_TOGGLE, TRUE));
  EXPECT_TRUE(tree_.Expand(a, TVE_TOGGLE, FALSE));
  EXPECT_TRUE(tree_.Expand(Find(tree_, L"b"), TVE_EXPAND, TRUE));
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemExpanded a 1", "OnItemExpanded b 2"}));
  EXPECT_EQ(tree_.GetItemState(a, TVIS_EXPANDED), TVIS_EXPANDED);
}

TEST_F(TreeCtrlModel, CollapsingOverTheSelectionSelectsTheCollapsedItem) {
  MakeSample();
  // With this mode on, selection changes are logged as OnMultiSelectionChanged, where the other
  // tests see OnSelectionChanged.
  tree_.SetSelectionNotifyMode(TRUE);
  HTREEITEM a = Find(tree_, L"a");
  HTREEITEM a2 = Find(tree_, L"a/a2");
  tree_.Expand(a2, TVE_EXPAND, FALSE);
  tree_.SelectItem(Find(tree_, L"a/a2/a21"), FALSE);  // becomes the caret too
  tree_.TakeLog();
  tree_.Expand(a, TVE_COLLAPSE, TRUE);
  // The expansion hook comes first and the selection hook after it, once the hidden a21 has given
  // up the selection to a.
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemExpanded a 1", "OnMultiSelectionChanged a"}));
  EXPECT_EQ(Selected(tree_), "a");
  // The caret moved to a: Down goes on from there.
  tree_.HandleKeyDown(VK_DOWN);
  EXPECT_EQ(Selected(tree_), "b");

  // A selection elsewhere stays; nothing is selected in its place.
  tree_.Expand(a, TVE_EXPAND, FALSE);
  tree_.ClearSelection(FALSE);
  tree_.SelectItem(Find(tree_, L"a/a1"), FALSE);
  tree_.SelectItem(Find(tree_, L"c"), FALSE);
  tree_.TakeLog();
  // a1 is hidden and loses its selection, but c is still selected, so a is not selected in a1's
  // place. The hook still names a as the collapsed item.
  tree_.Expand(a, TVE_COLLAPSE, TRUE);
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemExpanded a 1", "OnMultiSelectionChanged a"}));
  EXPECT_EQ(Selected(tree_), "c");
}

TEST_F(TreeCtrlModel, SelectAndClear) {
  MakeSample();
  HTREEITEM a21 = Find(tree_, L"a/a2/a21");
  // With TRUE, selecting a21 opens its collapsed parent a2, and that is the only call logged:
  // SelectItem does not call the selection hook here, while ClearSelection(TRUE) below does.
  // Selecting the same item again, or null, answers FALSE.
  EXPECT_TRUE(tree_.SelectItem(a21, TRUE));
  EXPECT_FALSE(tree_.SelectItem(a21, TRUE));
  EXPECT_FALSE(tree_.SelectItem(nullptr, TRUE));
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a2 2"});  // a already expanded
  tree_.ClearSelection(TRUE);
  tree_.ClearSelection(TRUE);  // nothing selected any more: no hook
  EXPECT_EQ(tree_.TakeLog(), Log{"OnSelectionChanged null"});
  // The state bits through SetItemState.
  tree_.SetItemState(a21, TVIS_SELECTED | 0x0100, TVIS_SELECTED | TVIS_OVERLAYMASK);
  EXPECT_EQ(tree_.GetItemState(a21, 0xFFFF), TVIS_SELECTED | 0x0100u);
}

TEST_F(TreeCtrlModel, ExpandAllAndSelected) {
  MakeSample();
  // Only items that change call the hook: a is already expanded, and a1, a21, b1 and c have no
  // children.
  tree_.ExpandAll(TVE_EXPAND);
  EXPECT_EQ(tree_.TakeLog(), (Log{"OnItemExpanded a2 2", "OnItemExpanded b 2"}));
  tree_.ExpandAll(TVE_COLLAPSE);
  tree_.TakeLog();
  tree_.SelectItem(Find(tree_, L"a"), FALSE);
  tree_.ExpandSelected(TVE_EXPAND, TRUE);  // the descendants quietly
  EXPECT_EQ(tree_.TakeLog(), Log{"OnItemExpanded a 2"});
  EXPECT_NE(tree_.GetItemState(Find(tree_, L"a/a2"), TVIS_EXPANDED), 0u);
}

// ---- Deletion

TEST_F(TreeCtrlModel, DeletingForgetsRootCaretAndDropTarget) {
  MakeSample();
  HTREEITEM a = Find(tree_, L"a");
  tree_.SelectItem(Find(tree_, L"b"), FALSE);  // the caret
  tree_.SelectDropTarget(Find(tree_, L"c"));
  // Deleting a takes its whole subtree along, four of the seven items. The root pointer has to
  // move on to b, or it would be left pointing at a deleted item.
  EXPECT_TRUE(tree_.DeleteItem(a));
  EXPECT_EQ(tree_.TakeLog(),
            (Log{"OnDeleteItem a", "OnDeleteItem a1", "OnDeleteItem a2", "OnDeleteItem a21"}));
  EXPECT_EQ(Name(tree_, tree_.GetRootItem()), "b");
  EXPECT_EQ(tree_.GetCount(), 3u);
  // c is the drop target, so its deletion must also clear the stored handle. The caret b goes the
  // same way two lines further down.
  EXPECT_TRUE(tree_.DeleteItem(Find(tree_, L"c")));
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  EXPECT_TRUE(tree_.DeleteItem(Find(tree_, L"b")));
  EXPECT_EQ(tree_.GetRootItem(), nullptr);
  EXPECT_EQ(tree_.GetCount(), 0u);
  EXPECT_FALSE(tree_.DeleteItem(nullptr));
  // Without a caret the keys start from the (new) root again.
  Add(tree_, L"d");
  tree_.TakeLog();
  // Had the tree kept the handle of the deleted b as its caret, this key would start from an item
  // that no longer exists.
  tree_.HandleKeyDown(VK_DOWN);
  EXPECT_EQ(tree_.TakeLog(), Log{"OnSelectionChanged d"});
}

TEST_F(TreeCtrlModel, DeleteAllCallsParentsBeforeChildren) {
  MakeSample();
  EXPECT_TRUE(tree_.DeleteAllItems());
  EXPECT_EQ(tree_.TakeLog(),
            (Log{"OnDeleteItem a", "OnDeleteItem a1", "OnDeleteItem a2", "OnDeleteItem a21",
                 "OnDeleteItem b", "OnDeleteItem b1", "OnDeleteItem c"}));
  EXPECT_EQ(tree_.GetCount(), 0u);
  EXPECT_EQ(tree_.GetRootItem(), nullptr);
  // Destroying the window deletes what is left, through the hook.
  Add(tree_, L"z");
  tree_.TakeLog();
  // This also leaves TearDown nothing to destroy, which its handle check allows for.
  tree_.DestroyWindow();
  EXPECT_EQ(tree_.TakeLog(), Log{"OnDeleteItem z"});
}

// ---- SetItem and GetItem

TEST_F(TreeCtrlModel, SetItemRefusesAndIgnoresNoChanges) {
  MakeSample();
  HTREEITEM b = Find(tree_, L"b");
  TVITEMW record{};
  record.mask = TVIF_TEXT;
  record.hItem = b;
  record.pszText = const_cast<LPWSTR>(L"x");
  EXPECT_FALSE(tree_.SetItem(&record));  // no TVIF_HANDLE
  record.mask = TVIF_TEXT | TVIF_HANDLE;
  record.hItem = nullptr;
  EXPECT_FALSE(tree_.SetItem(&record));
  EXPECT_FALSE(tree_.GetItem(&record));

  // Building the sample leaves painting to do. It has to be finished first, or the update
  // rectangle would not be empty before the first setter is called.
  Pump();
  tree_.UpdateWindow();
  CRect update;
  EXPECT_FALSE(::GetUpdateRect(tree_, &update, FALSE));
  // These three calls set the values that b already has. They answer TRUE all the same, since an
  // unchanged item is not an error.
  EXPECT_TRUE(tree_.SetItemText(b, L"b"));
  EXPECT_TRUE(tree_.SetItemData(b, 0));
  EXPECT_TRUE(tree_.SetItemImage(b, -1, -1));
  EXPECT_FALSE(::GetUpdateRect(tree_, &update, FALSE)) << "nothing changed, nothing repainted";
  // Text compares case-sensitively.
  EXPECT_TRUE(tree_.SetItemText(b, L"B"));
  EXPECT_TRUE(::GetUpdateRect(tree_, &update, FALSE));
  EXPECT_EQ(Name(tree_, b), "B");
  // Paints away the area that the text change invalidated, so that the next update rectangle can
  // only come from SetItemData.
  tree_.UpdateWindow();
  EXPECT_TRUE(tree_.SetItemData(b, 42));
  EXPECT_TRUE(::GetUpdateRect(tree_, &update, FALSE));
  EXPECT_EQ(tree_.GetItemData(b), 42u);
}

// Selecting through the state bits sets the caret only while there is none, so selecting c
// afterwards leaves it on b. Up from b reaches a2, since a2 is collapsed; from c it would have
// reached b.
TEST_F(TreeCtrlModel, SetItemStateMakesTheFirstSelectedTheCaret) {
  MakeSample();
  tree_.SetItemState(Find(tree_, L"b"), TVIS_SELECTED, TVIS_SELECTED);
  tree_.SetItemState(Find(tree_, L"c"), TVIS_SELECTED, TVIS_SELECTED);
  tree_.HandleKeyDown(VK_UP);  // from the caret b
  EXPECT_EQ(Selected(tree_), "a2");
}

TEST_F(TreeCtrlModel, GetItemReadsEveryFieldAndTruncatesText) {
  MakeSample();
  HTREEITEM a = Find(tree_, L"a");
  tree_.SetItemText(a, L"abcdef");
  tree_.SetItemImage(a, 3, 4);
  // A value wider than 32 bits, so an item that kept only the lower half would show up in the
  // lParam check.
  tree_.SetItemData(a, 0x123456789ULL);
  tree_.SetItemState(a, TVIS_SELECTED | 0x0200, 0xFFFF);
  // Filled with question marks so that a missing terminator is noticed: the four places have to
  // come back as "abc" and the null.
  wchar_t buffer[4] = {L'?', L'?', L'?', L'?'};
  TVITEMW record{};
  record.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM |
                TVIF_STATE | TVIF_CHILDREN;
  record.hItem = a;
  record.pszText = buffer;
  record.cchTextMax = 4;
  // Only the overlay bits are asked for, so the state comes back as 0x0200 although the item is
  // selected too.
  record.stateMask = TVIS_OVERLAYMASK;
  ASSERT_TRUE(tree_.GetItem(&record));
  EXPECT_EQ(std::wstring(buffer), L"abc");
  EXPECT_EQ(record.iImage, 3);
  EXPECT_EQ(record.iSelectedImage, 4);
  EXPECT_EQ(record.lParam, 0x123456789LL);
  EXPECT_EQ(record.state, 0x0200u);
  EXPECT_EQ(record.cChildren, 1);
  record.hItem = Find(tree_, L"c");
  record.cchTextMax = 0;  // no room at all: an error, not a truncation
  bool thrown = false;
  try {
    tree_.GetItem(&record);
  } catch (CInvalidArgException* e) {
    thrown = true;
    // MFC exceptions are caught by pointer, and the catcher has to release them with Delete.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // Without TVIF_TEXT in the mask, the buffer length of 0 left in the record no longer matters and
  // the call succeeds.
  record.mask = TVIF_HANDLE | TVIF_CHILDREN;
  ASSERT_TRUE(tree_.GetItem(&record));
  EXPECT_EQ(record.cChildren, 0);
}

// Make is not called here either, so the getters must answer with nothing both for a null item and
// without the usual set-up. The 2 passed to GetScrollPos is neither SB_HORZ nor SB_VERT.
TEST_F(TreeCtrlModel, NullItemsAnswerNothing) {
  EXPECT_EQ(tree_.GetItemText(nullptr), CString());
  EXPECT_EQ(tree_.GetItemData(nullptr), 0u);
  EXPECT_EQ(tree_.GetItemState(nullptr, 0xFFFF), 0u);
  EXPECT_FALSE(tree_.ItemHasChildren(nullptr));
  EXPECT_EQ(tree_.GetChildItem(nullptr), nullptr);
  EXPECT_EQ(tree_.GetNextVisibleItem(nullptr), nullptr);
  EXPECT_FALSE(tree_.SetItemText(nullptr, L"x"));
  EXPECT_FALSE(tree_.GetItemRect(nullptr, nullptr, FALSE));
  EXPECT_EQ(tree_.GetEditControl(), nullptr);
  EXPECT_EQ(tree_.GetScrollPos(2), 0);
}

// ---- Layout

TEST_F(TreeCtrlModel, LayoutRectangles) {
  MakeSample();  // buttons, no images: text at 4 + 2 + 12
  CImageList images;
  images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
  images.SetImageCount(2);
  struct Case {
    const wchar_t* path;
    int left, top, textOffset;
    bool withImage;
  };
  // Rows start at y 2 and are 18 high, and each level is indented by 17. The collapsed a2 gives
  // a21 no row, so b follows at 2 + 3 * 18 = 56.
  const Case withoutList[] = {
      {L"a", 0, 2, 18, false},  {L"a/a1", 17, 20, 18, false}, {L"a/a2", 17, 38, 18, false},
      {L"b", 0, 56, 18, false}, {L"c", 0, 74, 18, false},
  };
  for (const Case& c : withoutList) {
    SCOPED_TRACE(Narrow(c.path));
    HTREEITEM item = Find(tree_, c.path);
    CRect rect, text;
    ASSERT_TRUE(tree_.GetItemRect(item, &rect, FALSE));
    tree_.GetItemRect(item, &text, TRUE);
    const int width = TextWidth(tree_.GetItemText(item).GetString());
    // The item ends 5 pixels behind its text. For a root item with a text 30 wide that is 0 + 18 +
    // 30 + 5 = 53.
    EXPECT_EQ(rect, CRect(c.left, c.top, c.left + c.textOffset + width + 5, c.top + 18));
    EXPECT_EQ(text.left, c.left + c.textOffset);
  }
  CRect hidden;
  // An item under a collapsed parent still answers TRUE but with an empty rectangle, so callers
  // have to look at the rectangle and not only at the result.
  ASSERT_TRUE(tree_.GetItemRect(Find(tree_, L"a/a2/a21"), &hidden, FALSE));
  EXPECT_TRUE(hidden.IsRectEmpty());

  // With 16-pixel images the buttons are 16 * 37 / 100 + 12 = 17 wide; an
  // item with an image has its text at 16 + 2 + 17, one without at 4 + 2 + 17.
  tree_.SetImageList(&images, TVSIL_NORMAL);
  tree_.SetItemImage(Find(tree_, L"b"), 0, 1);
  CRect withImage, withoutImage;
  tree_.GetItemRect(Find(tree_, L"b"), &withImage, TRUE);
  tree_.GetItemRect(Find(tree_, L"c"), &withoutImage, TRUE);
  EXPECT_EQ(withImage.left, 35);
  EXPECT_EQ(withoutImage.left, 23);
  // Rows are at least as high as the images; -1 measures "Mj".
  tree_.SetItemHeight(4);
  CRect row;
  tree_.GetItemRect(Find(tree_, L"a"), &row, FALSE);
  EXPECT_EQ(row.Height(), 16);
  // The image list goes first, because its 16 pixels would otherwise remain a lower limit under
  // the measured height.
  tree_.SetImageList(nullptr, TVSIL_NORMAL);
  tree_.SetItemHeight(-1);
  tree_.GetItemRect(Find(tree_, L"a"), &row, FALSE);
  EXPECT_EQ(row.Height(),
            ZVKTextExtent(L"Mj", static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))).cy);
  images.DeleteImageList();
}

TEST_F(TreeCtrlModel, ImageListsComeBackAsTheControlKeepsThem) {
  Make(tree_, 0);
  CImageList normal, state;
  normal.Create(16, 16, ILC_COLOR24, 0, 1);
  normal.SetImageCount(1);
  state.Create(8, 8, ILC_COLOR24, 0, 1);
  EXPECT_EQ(tree_.SetImageList(&normal, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree_.SetImageList(&state, TVSIL_STATE), nullptr);
  // Type 1 is neither TVSIL_NORMAL nor TVSIL_STATE. Setting it must store nothing, as the null
  // from GetImageList(1) shows.
  EXPECT_EQ(tree_.SetImageList(&normal, 1), nullptr);
  EXPECT_EQ(tree_.GetImageList(1), nullptr);
  ASSERT_NE(tree_.GetImageList(TVSIL_NORMAL), nullptr);
  // Compares the underlying handles, so the test does not depend on getting the same CImageList
  // object back.
  EXPECT_EQ(tree_.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), normal.GetSafeHandle());
  CImageList* previous = tree_.SetImageList(nullptr, TVSIL_STATE);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->GetSafeHandle(), state.GetSafeHandle());
  tree_.DestroyWindow();
  // The control never destroyed the lists.
  EXPECT_EQ(normal.GetImageCount(), 1);
  EXPECT_EQ(state.GetImageCount(), 0);
  int cx = 0, cy = 0;
  // A count of 0 alone would not tell an empty list from a destroyed one, so the icon size is
  // asked for as well: that call fails on an invalid list.
  EXPECT_TRUE(ImageList_GetIconSize(state, &cx, &cy));
}

struct BarCase {
  const char* name;
  // Does not count the wide row that the test puts on top, so a case has rows + 1 rows in all.
  int rows;
  int width;  // the widest item's right edge
  bool horizontal;
  bool vertical;
};

TEST_F(TreeCtrlModel, ScrollRangesAndWhichBarsShow) {
  // Two of the widths are derived from the bar's own width, so that they sit just either side of
  // the limit. With a bar 17 wide, 187 fits the client's 200 but not the 183 left beside the bar,
  // while 179 fits both.
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  // The client is 200 x 150: 8 rows of 18 end at 146, 9 at 164.
  const BarCase cases[] = {
      {"fits", 3, 100, false, false},
      {"tall", 20, 100, false, true},
      {"wide", 3, 260, true, false},
      {"tall, and too wide for the narrower page", 20, 200 - barWidth + 4, true, true},
      {"tall, fits beside the bar", 20, 200 - barWidth - 4, false, true},
      {"wide, and the bar's height makes it tall", 8, 260, true, true},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTestTree tree;
    Make(tree, 0);
    for (int i = 0; i < c.rows; ++i) tree.InsertItem(L"i");
    // A text whose item ends at the wanted right edge, found by measuring.
    std::wstring wide;
    HTREEITEM widest = tree.InsertItem(L"", TVI_ROOT, TVI_FIRST);
    CRect rect;
    tree.GetItemRect(widest, &rect, FALSE);
    // Grows the text by one narrow letter at a time, so the right edge stops less than one letter
    // beyond the wanted width less 2. The range check below uses the edge actually reached, not
    // c.width.
    while (rect.right < c.width - 2) {
      wide += L"i";
      tree.SetItemText(widest, wide.c_str());
      tree.GetItemRect(widest, &rect, FALSE);
    }
    Pump();
    // 100 and 101 are the control ids under which the tree keeps its horizontal and vertical bars
    // as child windows.
    CWnd* horizontal = tree.GetDlgItem(100);
    CWnd* vertical = tree.GetDlgItem(101);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(horizontal->IsWindowVisible() != FALSE, c.horizontal);
    EXPECT_EQ(vertical->IsWindowVisible() != FALSE, c.vertical);
    // A bar keeps its page within its range, as on Windows.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(*horizontal, SB_CTL, &info);
    // The horizontal range ends one past the widest item's right edge. When everything fits, the
    // page is held to nMax + 1 and not to the client width, hence the std::min in the next check.
    EXPECT_EQ(info.nMax, rect.right + 1);
    EXPECT_EQ(static_cast<int>(info.nPage),
              std::min(200 - (c.vertical ? barWidth : 0), info.nMax + 1));
    ::GetScrollInfo(*vertical, SB_CTL, &info);
    // The 2-pixel top margin plus all rows, the wide one included: 3 rows give 2 + 4 * 18 = 74,
    // and the page is then 75 instead of 150.
    EXPECT_EQ(info.nMax, 2 + (c.rows + 1) * 18);
    EXPECT_EQ(static_cast<int>(info.nPage),
              std::min(150 - (c.horizontal ? barHeight : 0), info.nMax + 1));
    tree.DestroyWindow();
  }
}

TEST_F(TreeCtrlModel, ScrollPositionsAreClampedToTheBar) {
  Make(tree_, 0);
  for (int i = 0; i < 20; ++i) tree_.InsertItem(L"row");
  // 2 + 360 - 150 + 1 = 213, the furthest position a bar with this range and page accepts.
  const int last = 2 + 20 * 18 - 150 + 1;  // maximum - page + 1
  // SetScrollPos returns the position before the call, so the first call gives 0 and the second
  // gives the clamped 213 and not 10000.
  EXPECT_EQ(tree_.SetScrollPos(SB_VERT, 10000, TRUE), 0);
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), last);
  EXPECT_EQ(tree_.SetScrollPos(SB_VERT, -5, TRUE), last);
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), 0);
  tree_.SetScrollPos(SB_VERT, 36, TRUE);
  CRect rect;
  tree_.GetItemRect(tree_.GetRootItem(), &rect, FALSE);
  EXPECT_EQ(rect.top, 2 - 36);
  EXPECT_EQ(tree_.GetVisibleCount(), 150u / 18u);
  // Making the last row visible scrolls it to the bottom edge.
  HTREEITEM lastRow = tree_.GetLastVisibleItem();
  // The last row ends at 2 + 20 * 18 = 362, so bringing its bottom to 150 scrolls to 212, one
  // short of the largest position.
  tree_.EnsureVisible(lastRow);
  tree_.GetItemRect(lastRow, &rect, FALSE);
  EXPECT_EQ(rect.bottom, 150);
  // The first row's top at the client's top: the 2-pixel margin scrolls away.
  tree_.EnsureVisible(tree_.GetRootItem());
  EXPECT_EQ(tree_.GetScrollPos(SB_VERT), 2);
}

TEST_F(TreeCtrlModel, HitTestFlags) {
  Make(tree_, TVS_HASBUTTONS, CRect(0, 0, 200, 150));
  CImageList images;
  images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
  images.SetImageCount(1);
  tree_.SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM parent = tree_.InsertItem(L"parent", 0, 0);
  HTREEITEM child = tree_.InsertItem(L"child", parent);  // no image
  tree_.Expand(parent, TVE_EXPAND, FALSE);
  // The points below are built from these edges. Within an item the button covers offsets 0 to 16,
  // the icon 17 to 32, and the label runs from 33 up to but not including the right edge. The
  // child has no image, so its label starts at offset 17. A y of 10 lies in the first row and 28
  // in the second.
  CRect p, c;
  tree_.GetItemRect(parent, &p, FALSE);
  tree_.GetItemRect(child, &c, FALSE);
  // Buttons 17 wide, images 16.
  struct Case {
    const char* where;
    CPoint point;
    HTREEITEM item;
    UINT flags;
  };
  const Case cases[] = {
      {"button", {p.left + 16, 10}, parent, TVHT_ONITEMBUTTON},
      {"icon", {p.left + 17, 10}, parent, TVHT_ONITEMICON},
      {"icon's end", {p.left + 32, 10}, parent, TVHT_ONITEMICON},
      {"label", {p.left + 33, 10}, parent, TVHT_ONITEMLABEL},
      {"last of label", {p.right - 1, 10}, parent, TVHT_ONITEMLABEL},
      {"right", {p.right, 10}, parent, TVHT_ONITEMRIGHT},
      {"indent", {c.left - 1, 28}, child, TVHT_ONITEMINDENT},
      {"child's button", {c.left, 28}, child, TVHT_ONITEMBUTTON},
      {"no image: label", {c.left + 17, 28}, child, TVHT_ONITEMLABEL},
      {"below the rows", {50, 100}, nullptr, 0},
      {"top margin", {50, 1}, nullptr, 0},
      {"left", {-1, 10}, nullptr, TVHT_TOLEFT},
      {"above", {50, -1}, nullptr, TVHT_ABOVE},
      {"right of client", {200, 10}, nullptr, TVHT_TORIGHT},
      {"below client", {50, 150}, nullptr, TVHT_BELOW},
      {"above left", {-3, -3}, nullptr, TVHT_ABOVE | TVHT_TOLEFT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    UINT flags = 0;
    EXPECT_EQ(tree_.HitTest(k.point, &flags), k.item);
    EXPECT_EQ(flags, k.flags);
    // The flags start out as 0x1000 so that overwriting them would show. All three overloads must
    // find the same item.
    TVHITTESTINFO info{{k.point.x, k.point.y}, 0x1000, nullptr};
    EXPECT_EQ(tree_.HitTest(&info), k.item);
    EXPECT_EQ(info.hItem, k.item);
    EXPECT_EQ(info.flags, k.flags | 0x1000) << "flags are added to the caller's";
    EXPECT_EQ(tree_.HitTest(k.point), k.item);
  }
  // The tree still uses the local image list, so its window is destroyed before the list is
  // deleted and not left to TearDown, which runs after the list is gone.
  tree_.DestroyWindow();
  images.DeleteImageList();
}

TEST_F(TreeCtrlModel, DragImageFromTheDragIcon) {
  class CIconTree : public CTestTree {
   public:
    HICON m_icon = nullptr;
    HICON GetDragIcon(HTREEITEM) override { return m_icon; }
  } tree;
  Make(tree, 0);
  HTREEITEM item = tree.InsertItem(L"x");
  // The hook still returns a null icon here, and without an icon there is no drag image.
  EXPECT_EQ(tree.CreateDragImage(item), nullptr);
  // A shared system icon, which must not be destroyed, so there is no DestroyIcon at the end.
  tree.m_icon = ::LoadIconW(nullptr, IDI_APPLICATION);
  CImageList* image = tree.CreateDragImage(item);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageCount(), 1);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*image, &cx, &cy);
  ICONINFO info{};
  // GetIconInfo creates copies of both bitmaps, which the caller has to delete. The colour bitmap
  // gives the size that the drag image is expected to have.
  ASSERT_TRUE(::GetIconInfo(tree.m_icon, &info));
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  EXPECT_EQ(cx, bitmap.bmWidth);
  EXPECT_EQ(cy, bitmap.bmHeight);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  // The caller owns the drag image: first the list behind it is destroyed, then the CImageList
  // object itself.
  image->DeleteImageList();
  delete image;
  tree.DestroyWindow();
}

}  // namespace
