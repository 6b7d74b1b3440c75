/*
 * Checks popup menus without a user at the screen: a test queues an answer, tracks the menu and
 * then compares the returned id, the messages the owner heard and the log of questions asked.
 * Answers are used up one per tracked menu, and queue and log both last until they are reset, so
 * the order of reset, queue and track matters. The fixture builds a fresh menu and owner for each
 * test; the last test works on menus of its own and covers replacing items.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<UINT> g_heard;
// Holds the whole wParam of the last WM_COMMAND. A menu command has 0 in the high word, so it can
// be compared with the item's id directly.
WPARAM g_command = 0;
// What the owner does when the menu is about to show: grey item 3.
bool g_greyOnInit = false;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      g_heard.push_back(message);
      return 0;
    case WM_INITMENUPOPUP:
      g_heard.push_back(message);
      // wParam is the menu about to open. Without MF_BYPOSITION the 3 is an id and is looked up in
      // sub-menus too, so Copy is found from the main menu.
      if (g_greyOnInit) EnableMenuItem(reinterpret_cast<HMENU>(wParam), 3, MF_GRAYED);
      return 0;
    case WM_COMMAND:
      g_heard.push_back(message);
      g_command = wParam;
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// A menu: Delete (1), Move (2), separator, More > [Copy (3), Grey (4, grey)],
// "&Keys\tCtrl+K" (5) as the default item; owned by a window "Timeline".
class PopupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"OrvexPopupMenuOwner";
    // Runs for every test. From the second one on the class already exists and this call fails,
    // but the name still leads to the first registration.
    RegisterClassExW(&wc);
    owner_ = CreateWindowExW(0, wc.lpszClassName, L"Timeline", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    menu_ = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, 1, L"&Delete");
    AppendMenuW(menu_, MF_STRING, 2, L"Move");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(more, MF_STRING, 3, L"Copy");
    AppendMenuW(more, MF_STRING | MF_GRAYED, 4, L"Grey");
    // From here on the main menu owns the sub-menu, and DestroyMenu on the main menu in TearDown
    // destroys both.
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More");
    AppendMenuW(menu_, MF_STRING, 5, L"&Keys\tCtrl+K");
    ASSERT_TRUE(SetMenuDefaultItem(menu_, 5, FALSE));
    orvex::ResetUserInput();
    g_heard.clear();
    g_command = 0;
    g_greyOnInit = false;
  }
  void TearDown() override {
    DestroyMenu(menu_);
    DestroyWindow(owner_);
    orvex::ResetUserInput();
  }

  // By default returns the chosen id, or 0 when dismissed. Without TPM_RETURNCMD the result only
  // tells success, and the id is posted to the owner.
  int Track(UINT flags = TPM_RETURNCMD | TPM_NONOTIFY) {
    return TrackPopupMenu(menu_, flags, 10, 20, 0, owner_, nullptr);
  }

  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(PopupMenu, ReturnsTheScriptedItemByIdOrTextAndZeroWhenDismissed) {
  // The text answers show what is ignored in matching: case, the ampersand and the part after the
  // tab. So "delete" finds "&Delete" and "Keys" finds "&Keys\tCtrl+K", while "5" is taken as an
  // id.
  struct Case {
    const wchar_t* text;  // null: a number answer
    int number;
    int expected;
    bool answered;
  } cases[] = {
      {nullptr, 2, 2, true},           {L"delete", 0, 1, true},  {L"COPY", 0, 3, true},
      {L"Keys", 0, 5, true},           {L"&Move", 0, 2, true},   {L"5", 0, 5, true},
      {nullptr, 4, 0, false},          // grey: refused
      {L"Grey", 0, 0, false},          {L"Nothing", 0, 0, false},
      {L"Cancel", 0, 0, false},        // no button names in a menu
      {nullptr, 0, 0, true},           // dismissed on purpose
  };
  for (const Case& c : cases) {
    // Empties the log as well, which is why exactly one entry is expected per case.
    orvex::ResetUserInput();
    if (c.text != nullptr)
      orvex::QueueUserTextAnswer(c.text);
    else
      orvex::QueueUserAnswer(c.number);
    EXPECT_EQ(Track(), c.expected) << (c.text != nullptr ? c.text : std::to_wstring(c.number));
    const auto log = orvex::UserInputLog();
    ASSERT_EQ(log.size(), 1u);
    // A refused answer and a deliberate 0 both return 0; only this flag tells them apart.
    EXPECT_EQ(log[0].answered, c.answered);
    EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::PopupMenu);
  }
  // Nothing queued: dismissed, and the log says so.
  orvex::ResetUserInput();
  EXPECT_EQ(Track(), 0);
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].answered);
  EXPECT_EQ(log[0].question.caption, L"Timeline");
  // The 0 for dismissing comes first, then the ids that can be chosen in menu order, going into
  // the sub-menu. Grey item 4 and the separator are left out.
  EXPECT_EQ(log[0].question.choices, (std::vector<int>{0, 1, 2, 3, 5}));
  EXPECT_NE(log[0].question.text.find(L"Keys (5)"), std::wstring::npos);
}

TEST_F(PopupMenu, TellsTheOwnerAndPostsTheCommandWithoutReturnCmd) {
  g_greyOnInit = true;
  // Two answers for two menus: the refused 3 is used up by the first call, so the second call gets
  // the 2.
  orvex::QueueUserAnswer(3);
  orvex::QueueUserAnswer(2);
  // The owner greys Copy as the menu opens: the answer 3 is refused.
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
  EXPECT_EQ(g_heard, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  g_heard.clear();
  EXPECT_EQ(Track(TPM_LEFTALIGN | TPM_RIGHTBUTTON), TRUE);
  EXPECT_EQ(g_command, 0u);  // posted, not sent
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(g_command, 2u);
  EXPECT_EQ(g_heard.back(), WM_COMMAND);

  // TPM_NONOTIFY: not a word to the owner.
  g_heard.clear();
  orvex::QueueUserAnswer(1);
  EXPECT_EQ(Track(TPM_NONOTIFY), TRUE);
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(PopupMenu, BadHandlesFailAndDefaultItemsAreKept) {
  EXPECT_FALSE(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x7), TPM_RETURNCMD, 0, 0, owner_, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  // Calls with a bad owner or menu fail before a question is asked, so nothing is logged.
  EXPECT_TRUE(orvex::UserInputLog().empty());

  EXPECT_EQ(GetMenuDefaultItem(menu_, FALSE, 0), 5u);
  // Position 4 counts from 0 and includes the separator and the sub-menu's item.
  EXPECT_EQ(GetMenuDefaultItem(menu_, TRUE, 0), 4u);
  EXPECT_NE(GetMenuState(menu_, 5, MF_BYCOMMAND) & MF_DEFAULT, 0u);
  // By position this time, so 0 means Delete. A menu has one default item, and Keys loses its
  // mark.
  EXPECT_TRUE(SetMenuDefaultItem(menu_, 0, TRUE));
  EXPECT_EQ(GetMenuState(menu_, 5, MF_BYCOMMAND) & MF_DEFAULT, 0u);
  EXPECT_FALSE(SetMenuDefaultItem(menu_, 3, FALSE));  // Copy is the sub-menu's item
  EnableMenuItem(menu_, 1, MF_GRAYED);
  EXPECT_EQ(GetMenuDefaultItem(menu_, FALSE, 0), static_cast<UINT>(-1));
  // The default is still Delete: the failed call for item 3 changed nothing, and greying merely
  // hides it from a query without this flag.
  EXPECT_EQ(GetMenuDefaultItem(menu_, FALSE, GMDI_USEDISABLED), 1u);

  wchar_t text[5];
  // Without a buffer the length is returned: five characters for "&Keys", one tab and six for
  // "Ctrl+K" make 12. With room for 5, one goes to the terminating null.
  EXPECT_EQ(GetMenuStringW(menu_, 5, nullptr, 0, MF_BYCOMMAND), 12);
  EXPECT_EQ(GetMenuStringW(menu_, 5, text, 5, MF_BYCOMMAND), 4);
  EXPECT_EQ(std::wstring(text), L"&Key");
}

TEST(MenuModify, ReplacesItemsByPositionOrId) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 21, L"inner");
  AppendMenuW(menu, MF_STRING, 10, L"[1]");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"[2]");
  wchar_t text[32];

  EXPECT_TRUE(ModifyMenuW(menu, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 11, L"One"));
  GetMenuStringW(menu, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"One");
  // The replacement brings its own id, so 10 no longer exists in this menu.
  EXPECT_EQ(GetMenuItemID(menu, 0), 11u);
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);

  // Keeping the sub-menu: the same handle with MF_POPUP.
  EXPECT_TRUE(ModifyMenuW(menu, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Two"));
  // Passing the handle the item already holds must not destroy the sub-menu, unlike the change to
  // a plain item further down.
  EXPECT_EQ(GetSubMenu(menu, 1), sub);
  EXPECT_TRUE(IsMenu(sub));
  // By id, searched in sub-menus too.
  EXPECT_TRUE(ModifyMenuW(menu, 21, MF_BYCOMMAND | MF_STRING, 22, L"Inner"));
  GetMenuStringW(sub, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"Inner");
  // Replacing the sub-menu's item by a plain one destroys the sub-menu.
  EXPECT_TRUE(ModifyMenuW(menu, 1, MF_BYPOSITION | MF_STRING, 12, L"Plain"));
  EXPECT_FALSE(IsMenu(sub));
  // The menu has two items, so position 9 matches none and the call fails.
  EXPECT_FALSE(ModifyMenuW(menu, 9, MF_BYPOSITION | MF_STRING, 13, L"none"));
  DestroyMenu(menu);
}

}  // namespace
