/*
 * Drives dialogs through the host fixture and checks what ends them, where they reopen, which
 * messages they take and what a message box logs. DoModal blocks until the dialog ends, so a test
 * queues its action first; the action receives the dialog's window, and the text it returns names
 * the button to press. Findings come back through locals captured by reference. Queued input and
 * its log outlive a single dialog, so the fixture resets them before and after each test.
 */
#include <COrvexApp.h>
#include <COrvexDialog.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <DialogPump.h>
#include <gtest/gtest.h>

#include <string>

#include <OrvexHostFixture.h>

// Dialog 300 of tests/resources/Dialogs.orc: an edit, OK and Cancel.

namespace {

constexpr UINT kDialog = 300;
constexpr UUID kPlacedId = {0x5A1E0001, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};

class HostDialogs : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }
  orvex::testing::OrvexHostFixture host_;
};

// Pumps what the input calls posted, through the dialog's navigation.
void Pump(HWND dialog) { orvex::testing::PumpDialogMessages(dialog); }

TEST_F(HostDialogs, EscapeAndEnterEndTheDialogOnlyWhenAllowed) {
  struct Case {
    bool allowed;
    int key;
    INT_PTR result;  // -2: still open after the key
  };
  const Case cases[] = {
      {true, VK_ESCAPE, IDCANCEL},
      {true, VK_RETURN, IDOK},
      {false, VK_ESCAPE, -2},
      {false, VK_RETURN, -2},
  };
  for (const Case& c : cases) {
    COrvexUiDialog dialog(kDialog, CWnd::FromHandle(OrvexApp().MainWnd()));
    dialog.SetAllowEscapeAndEnter(c.allowed);
    bool openAfterKey = false;
    orvex::QueueUserDialogActions([&](HWND hwnd) {
      orvex::input::TypeKey(c.key);
      // Without this pump the next line would look at the dialog before it had handled the key.
      Pump(hwnd);
      openAfterKey = IsWindowVisible(hwnd) != FALSE && IsWindow(hwnd) != FALSE;
      // The buttons still end it.
      return std::wstring(openAfterKey ? L"Cancel" : L"");
    });
    const INT_PTR result = dialog.DoModal();
    // Cancel also gives IDCANCEL, so for a refused Escape the result alone proves nothing;
    // openAfterKey tells the two apart.
    if (c.result == -2) {
      EXPECT_TRUE(openAfterKey) << c.key;
      EXPECT_EQ(result, IDCANCEL);
    } else {
      EXPECT_FALSE(openAfterKey) << c.key;
      EXPECT_EQ(result, c.result) << c.key;
    }
  }
}

TEST_F(HostDialogs, ADialogWithAnIdComesBackWhereTheLastOneWasAndANilIdDoesNot) {
  // Returns the rectangle the dialog opened with, read before the optional move, so a move shows
  // only in the next call's result.
  const auto placeOf = [](const UUID& id, bool moveBy) {
    COrvexUiDialog dialog(kDialog, CWnd::FromHandle(OrvexApp().MainWnd()));
    dialog.m_dialogId = id;
    RECT at{};
    orvex::QueueUserDialogActions([&](HWND hwnd) {
      ::GetWindowRect(hwnd, &at);
      if (moveBy) ::SetWindowPos(hwnd, nullptr, at.left + 40, at.top + 30, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER);
      return std::wstring(L"OK");
    });
    dialog.DoModal();
    return at;
  };
  // The order matters: if the first opens at left 100 and is moved to 140, the second must open at
  // 140.
  const RECT first = placeOf(kPlacedId, true);
  const RECT second = placeOf(kPlacedId, false);
  EXPECT_EQ(second.left, first.left + 40);
  EXPECT_EQ(second.top, first.top + 30);
  // Nil ids share nothing: the template's place each time.
  const RECT nilFirst = placeOf(UUID(), true);
  const RECT nilSecond = placeOf(UUID(), false);
  // The first nil dialog was moved as well, so equal corners show that its move was not kept.
  EXPECT_EQ(nilSecond.left, nilFirst.left);
  EXPECT_EQ(nilSecond.top, nilFirst.top);
}

// The splash's way of using the plain dialog: its map names the host's
// handlers, and it draws in its erase-background handler.
class CPictureDialog : public COrvexDialog {
 public:
  CPictureDialog() : COrvexDialog(kDialog) {}
  int erases = 0;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC*) {
    ++erases;
    return TRUE;
  }
  // The dialog object lives on the test's stack and is still queried after DestroyWindow, so it
  // must not delete itself here.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureDialog, COrvexDialog)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

TEST_F(HostDialogs, PlainDialogServesCreatePaintHelpAndDestroy) {
  CPictureDialog dialog;
  ASSERT_TRUE(dialog.Create(kDialog, CWnd::FromHandle(OrvexApp().MainWnd())));
  dialog.ShowWindow(SW_SHOW);
  // TRUE asks for the background to be erased too, and UpdateWindow then paints at once, without a
  // message loop.
  dialog.Invalidate(TRUE);
  dialog.UpdateWindow();
  EXPECT_GE(dialog.erases, 1);
  // Painting validated the window: nothing waits to be painted.
  RECT update{};
  EXPECT_FALSE(::GetUpdateRect(dialog.GetSafeHwnd(), &update, FALSE));
  // F1 is taken by the dialog.
  HELPINFO help{};
  help.cbSize = sizeof(help);
  EXPECT_EQ(dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(COrvexDialog)));
  EXPECT_FALSE(dialog.IsKindOf(RUNTIME_CLASS(COrvexUiDialog)));
}

TEST_F(HostDialogs, MessageBoxAsksOverTheMainWindow) {
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_EQ(OrvexMessageBox(L"Marlo SDK cannot be loaded.", L"Marlo", 0x1010), IDOK);
  const auto log = orvex::UserInputLog();
  // Stops the test here if nothing was logged, since the lines below index the first entry.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBox);
  EXPECT_EQ(log[0].question.caption, L"Marlo");
  EXPECT_EQ(log[0].question.text, L"Marlo SDK cannot be loaded.");
  EXPECT_EQ(log[0].question.style, 0x1010u);
}

}  // namespace
