// List views with check boxes: the state images the items get, what a click
// on the state icon and Space do to the checks (and not to the selection),
// what the parent hears, the boxes' pictures, and switching them off.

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

// State image indices count from one and sit in bits 12 to 15 of an item's state, so these are
// 0x1000 and 0x2000. Zero in those bits means no state image at all, which
// SwitchedOffTheItemsLoseTheirBoxes expects once the boxes are gone.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

class ListViewCheckBoxes : public ::testing::Test {
 protected:
  // Turning the style on between the first two inserts covers both a row that is given its box
  // afterwards and rows created with one. The host is cleared last, because notifications from the
  // setup would otherwise be counted by the tests.
  void SetUp() override {
    list_ = host_.Child(WC_LISTVIEWW, LVS_LIST | LVS_SHOWSELALWAYS, 10, 10, 200, 150, kId);
    ASSERT_NE(list_, nullptr);
    // One row made before the boxes come, one after.
    Insert(0, L"Front");
    // A mask of 0 replaces all the extended styles with the value given; the test that switches
    // the boxes off passes a mask instead, to clear this one bit.
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    Insert(1, L"Overview");
    Insert(2, L"Top");
    host_.Clear();
  }

  void Insert(int at, const wchar_t* text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // LVM_GETITEMSTATE returns just the bits named in the mask, so the result compares directly with
  // kUnchecked and kChecked.
  UINT StateImage(int item) const {
    return static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK));
  }
  UINT Selection(int item) const {
    return static_cast<UINT>(
        SendMessageW(list_, LVM_GETITEMSTATE, item, LVIS_SELECTED | LVIS_FOCUSED));
  }
  std::vector<UINT> StateImages() const {
    std::vector<UINT> images;
    for (int i = 0; i < 3; ++i) images.push_back(StateImage(i));
    return images;
  }
  // The middle of the item's state icon (left of its label), client pixels.
  POINT StateIconCentre(int item) const {
    RECT icon{};
    // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the
    // rectangle, so this must be set before the call.
    icon.left = LVIR_ICON;
    SendMessageW(list_, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&icon));
    // Steps back from the icon's left edge: with icon.left at 16, x comes out as 8.
    return POINT{icon.left - 8, (icon.top + icon.bottom) / 2};
  }

  static constexpr int kId = 30;
  Host host_;
  HWND list_ = nullptr;
};

TEST_F(ListViewCheckBoxes, EveryItemStartsUncheckedWithTheListsOwnImages) {
  EXPECT_EQ((std::vector<UINT>{kUnchecked, kUnchecked, kUnchecked}), StateImages());
  const auto images =
      reinterpret_cast<HIMAGELIST>(SendMessageW(list_, LVM_GETIMAGELIST, LVSIL_STATE, 0));
  ASSERT_NE(nullptr, images);
  // State indices are one-based but the image list is zero-based: index 1 draws image 0 and index
  // 2 draws image 1.
  EXPECT_EQ(2, ImageList_GetImageCount(images));
  EXPECT_EQ(static_cast<LRESULT>(LVS_EX_CHECKBOXES),
            SendMessageW(list_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // The hit test finds the box left of the label.
  LVHITTESTINFO hit{};
  hit.pt = StateIconCentre(1);
  EXPECT_EQ(1, SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(static_cast<UINT>(LVHT_ONITEMSTATEICON), hit.flags);
}

TEST_F(ListViewCheckBoxes, TheStateIconAndSpaceFlipTheCheckAndTheParentHearsIt) {
  struct Step {
    const char* name;
    // A click on the state icon of the row, else Space (the focus on the row).
    bool click;
    int row;
    std::vector<UINT> after;
  };
  // The steps run in order on one list, so each expected vector carries the checks left by the
  // steps before it: row 1 is checked by the first, still checked after the second and cleared by
  // the third.
  const Step steps[] = {
      {"a click checks", true, 1, {kUnchecked, kChecked, kUnchecked}},
      {"another row", true, 2, {kUnchecked, kChecked, kChecked}},
      {"a second click unchecks", true, 1, {kUnchecked, kUnchecked, kChecked}},
      {"Space checks the focused row", false, 0, {kChecked, kUnchecked, kChecked}},
      {"Space again unchecks it", false, 0, {kUnchecked, kUnchecked, kChecked}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const UINT before = StateImage(step.row);
    if (!step.click) {
      LVITEMW focus{};
      // Space acts on the focused row, so the item focus is moved there without selecting it, and
      // the list takes the keyboard focus. Both can send notifications of their own, hence the
      // second Clear before anything is counted.
      focus.state = focus.stateMask = LVIS_FOCUSED;
      SendMessageW(list_, LVM_SETITEMSTATE, step.row, reinterpret_cast<LPARAM>(&focus));
      SetFocus(list_);
      host_.Clear();
    }
    // Read after the focus has been moved; taken earlier, the focus bit set above would look like
    // a change made by Space.
    const std::vector<UINT> selectionBefore = {Selection(0), Selection(1), Selection(2)};
    if (step.click) {
      const POINT at = StateIconCentre(step.row);
      input::Click(input::OnWindow(list_, at.x, at.y));
    } else {
      input::TypeKey(VK_SPACE);
    }
    Pump();
    EXPECT_EQ(step.after, StateImages());
    EXPECT_EQ(selectionBefore, (std::vector<UINT>{Selection(0), Selection(1), Selection(2)}))
        << "the selection stays";
    int changed = 0;
    for (const auto& heard : host_.heard()) {
      // Other notifications may arrive with the input, so they are skipped here and just the item
      // changes are checked and counted.
      if (heard.message != WM_NOTIFY || heard.code != LVN_ITEMCHANGED) continue;
      ++changed;
      EXPECT_EQ(step.row, heard.item);
      EXPECT_EQ(static_cast<UINT>(LVIF_STATE), heard.changed);
      EXPECT_EQ(before, heard.oldState & LVIS_STATEIMAGEMASK);
      EXPECT_EQ(StateImage(step.row), heard.newState & LVIS_STATEIMAGEMASK);
    }
    // One flip must be one change: a check cleared and set again in two steps would end in the
    // right state but fail here.
    EXPECT_EQ(1, changed);
    EXPECT_EQ(1, host_.Count(WM_NOTIFY, LVN_ITEMCHANGING));
    host_.Clear();
  }
}

TEST_F(ListViewCheckBoxes, AClickOnTheLabelSelectsAndLeavesTheCheck) {
  RECT label{};
  // As in StateIconCentre, the wanted part goes in through left. The click then lands 6 pixels
  // inside the label, clear of the box.
  label.left = LVIR_LABEL;
  SendMessageW(list_, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&label));
  input::Click(input::OnWindow(list_, label.left + 6, (label.top + label.bottom) / 2));
  Pump();
  EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED), Selection(2));
  EXPECT_EQ((std::vector<UINT>{kUnchecked, kUnchecked, kUnchecked}), StateImages());
}

TEST_F(ListViewCheckBoxes, TheBoxShowsItsMarkOnlyWhenChecked) {
  // The check mark crosses the middle of the box; unchecked, the middle is
  // the window colour.
  LVITEMW check{};
  // The check is set by message, so this test depends on the drawing and not on mouse handling.
  check.state = kChecked;
  check.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&check));
  const POINT checkedAt = StateIconCentre(1);
  const POINT uncheckedAt = StateIconCentre(0);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelOf(list_, uncheckedAt.x, uncheckedAt.y));
  int dark = 0;
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      const COLORREF c = PixelOf(list_, checkedAt.x + dx, checkedAt.y + dy);
      // The channel sum runs from 0 for black to 765 for white, and a mid grey of 128 gives 384,
      // so a sum below 200 counts as part of the mark. Three such pixels among the 25 sampled are
      // enough, which leaves room for the mark's exact shape.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
    }
  }
  EXPECT_GT(dark, 2) << "the mark in the checked box";
}

TEST_F(ListViewCheckBoxes, SwitchedOffTheItemsLoseTheirBoxes) {
  LVITEMW check{};
  check.state = kChecked;
  check.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&check));
  // Mask and value differ here: the mask picks the check box style and the value 0 clears it,
  // leaving other extended styles alone.
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
  EXPECT_EQ((std::vector<UINT>{0, 0, 0}), StateImages());
  EXPECT_EQ(0, SendMessageW(list_, LVM_GETIMAGELIST, LVSIL_STATE, 0));
  // A click where the box was selects the row instead.
  input::Click(input::OnWindow(list_, 4, StateIconCentre(2).y));
  Pump();
  EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED), Selection(2));
  EXPECT_EQ(0u, StateImage(2));
}

}  // namespace
