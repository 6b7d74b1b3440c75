/*
 * Checks CMenu on a small menu with one sub-menu: addressing items by position or id, their
 * states, edits, ownership of handles and scripted pop-ups. A position counts within one menu,
 * while an id is also searched for in the sub-menu. Attaching the sub-menu ties its lifetime to
 * the parent, so destroying the parent ends both handles, and a null from FromHandle is how the
 * tests see that a handle is gone. The tracking test queues an answer first, and the pop-up call
 * consumes it.
 */
#include <afx.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Text(const CMenu& menu, UINT item, UINT flags) {
  CString text;
  menu.GetMenuString(item, text, flags);
  return text.GetString();
}

// A menu: Open (1), separator, More > [Deep (2), Grey (3, grey)], Last (4).
class CMenuTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since a fatal assertion returns from its function and can't be used
  // in a constructor.
  CMenuTest() {
    EXPECT_TRUE(menu_.CreatePopupMenu());
    EXPECT_TRUE(more_.CreatePopupMenu());
    EXPECT_TRUE(menu_.AppendMenu(MF_STRING, 1, L"&Open"));
    EXPECT_TRUE(menu_.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(more_.AppendMenu(MF_STRING, 2, L"Deep"));
    EXPECT_TRUE(more_.AppendMenu(MF_STRING | MF_GRAYED, 3, L"Grey"));
    EXPECT_TRUE(menu_.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more_.m_hMenu), L"More"));
    EXPECT_TRUE(menu_.AppendMenu(MF_STRING, 4, L"Last"));
  }
  CMenu menu_;
  CMenu more_;
};

TEST_F(CMenuTest, ItemsAreFoundByPositionAndByIdInSubMenusToo) {
  ASSERT_EQ(menu_.GetMenuItemCount(), 4);
  EXPECT_EQ(menu_.GetMenuItemID(0), 1u);
  EXPECT_EQ(menu_.GetMenuItemID(1), 0u);
  // A sub-menu has no id and answers -1, the same as a position past the end, while the separator
  // answers 0.
  EXPECT_EQ(menu_.GetMenuItemID(2), static_cast<UINT>(-1));
  EXPECT_EQ(menu_.GetMenuItemID(9), static_cast<UINT>(-1));
  EXPECT_EQ(Text(menu_, 0, MF_BYPOSITION), L"&Open");
  EXPECT_EQ(Text(menu_, 3, MF_BYCOMMAND), L"Grey");
  EXPECT_NE(menu_.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  // A sub-menu's state holds its item count in the high byte.
  EXPECT_EQ(menu_.GetMenuState(2, MF_BYPOSITION), MF_POPUP | (2u << 8));
  CMenu* sub = menu_.GetSubMenu(2);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->m_hMenu, more_.m_hMenu);
  EXPECT_EQ(menu_.GetSubMenu(0), nullptr);
  EXPECT_EQ(CMenu::FromHandle(more_.m_hMenu), sub);
}

TEST_F(CMenuTest, GreyAndCheckStatesAnswerTheStateBefore) {
  EXPECT_EQ(menu_.EnableMenuItem(3, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(menu_.GetMenuState(3, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(menu_.CheckMenuItem(4, MF_CHECKED), MF_UNCHECKED);
  // Position 3 is Last, the item with id 4 checked just above, so the former state is checked.
  EXPECT_EQ(menu_.CheckMenuItem(3, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(menu_.EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(menu_.GetMenuState(1, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(menu_.CheckMenuItem(99, MF_CHECKED), static_cast<UINT>(-1));
}

TEST_F(CMenuTest, InsertingAndTakingOutItems) {
  // With id 5 before Last and First at the front, the order is First, Open, separator, More,
  // Before last, Last. That puts More at position 3 for the removal below; appended again it sits
  // at 5.
  EXPECT_TRUE(menu_.InsertMenu(4, MF_BYCOMMAND, 5, L"Before last"));
  EXPECT_TRUE(menu_.InsertMenu(0, MF_BYPOSITION, 6, L"First"));
  EXPECT_TRUE(menu_.InsertMenu(3, MF_BYCOMMAND, 7, L"Before grey"));
  EXPECT_FALSE(menu_.InsertMenu(99, MF_BYCOMMAND, 8, L"Nowhere"));
  EXPECT_EQ(Text(menu_, 0, MF_BYPOSITION), L"First");
  EXPECT_EQ(Text(menu_, 4, MF_BYPOSITION), L"Before last");
  EXPECT_EQ(Text(more_, 1, MF_BYPOSITION), L"Before grey");

  const HMENU more = more_.m_hMenu;
  // Removing keeps the sub-menu; deleting destroys it.
  EXPECT_TRUE(menu_.RemoveMenu(3, MF_BYPOSITION));
  EXPECT_NE(CMenu::FromHandle(more), nullptr);
  EXPECT_TRUE(menu_.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More"));
  EXPECT_TRUE(menu_.DeleteMenu(5, MF_BYPOSITION));
  EXPECT_EQ(CMenu::FromHandle(more), nullptr);
  EXPECT_EQ(menu_.GetMenuItemCount(), 5);
  // Its own CMenu then finds nothing to destroy.
  EXPECT_FALSE(more_.DestroyMenu());
}

TEST_F(CMenuTest, DestroyingAMenuDestroysItsSubMenus) {
  // Kept because Detach leaves menu_ without a handle; owner's destructor then destroys the menu.
  const HMENU menu = menu_.m_hMenu;
  const HMENU more = more_.m_hMenu;
  {
    CMenu owner;
    ASSERT_TRUE(owner.Attach(menu_.Detach()));
  }
  EXPECT_EQ(CMenu::FromHandle(menu), nullptr);
  EXPECT_EQ(CMenu::FromHandle(more), nullptr);
  EXPECT_EQ(menu_.GetMenuItemCount(), -1);
  EXPECT_FALSE(menu_.AppendMenu(MF_STRING, 1, L"Gone"));
}

// A sub-menu destroyed on its own leaves the menu it was on.
TEST_F(CMenuTest, ASubMenuDestroyedOnItsOwnLeavesItsMenu) {
  EXPECT_TRUE(more_.DestroyMenu());
  // The More item goes with it: 4 items become 3 and Last moves from position 3 to 2.
  EXPECT_EQ(menu_.GetMenuItemCount(), 3);
  EXPECT_EQ(Text(menu_, 2, MF_BYPOSITION), L"Last");
}

}  // namespace

namespace {

// The owner of the pop-up: a framework window.
class CMenuTrackTest : public CMenuTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), L"Owner", 0, 0, 0, 10, 10, nullptr,
                                nullptr));
    orvex::ResetUserInput();
  }
  void TearDown() override {
    owner_.DestroyWindow();
    orvex::ResetUserInput();
  }
  CWnd owner_;
};

TEST_F(CMenuTrackTest, TrackPopupMenuReturnsTheScriptedItem) {
  // TRUE selects by position: position 3 is Last, whose id 4 is read back.
  EXPECT_TRUE(menu_.SetDefaultItem(3, TRUE));
  EXPECT_EQ(menu_.GetDefaultItem(0, FALSE), 4u);
  orvex::QueueUserTextAnswer(L"Deep");
  EXPECT_EQ(menu_.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 5, 5, &owner_), 2);
  orvex::QueueUserAnswer(4);
  TPMPARAMS params{sizeof(TPMPARAMS), {0, 0, 1, 1}};
  EXPECT_EQ(menu_.TrackPopupMenuEx(TPM_RETURNCMD, 5, 5, &owner_, &params), 4);
  // Both answers are used up, so the pop-up yields 0 and the third log entry is unanswered.
  EXPECT_EQ(menu_.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner_), 0);
  ASSERT_EQ(orvex::UserInputLog().size(), 3u);
  EXPECT_FALSE(orvex::UserInputLog()[2].answered);
}

}  // namespace
