// The dialog base (small icon, help from button 9 and F1, the host's
// initialisation without the dialog's id) and the splash: its picture and
// text block, the about box captured as shown, the modal one without a timer
// and the modeless one closing after two seconds or at a click.

#include <gtest/gtest.h>

#include <ScopedTempFolder.h>
#include <mfc/AfxModuleState.h>
#include <win32/Clock.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>

#include <string>

#include "CMarloApp.h"
#include "UiCommandFixture.h"
#include "commands/CMarloHelpCommands.h"
#include "dialogs/CMarloDialog.h"
#include "dialogs/CMarloSplashDlg.h"
#include "shared/MarloModuleIcon.h"

namespace {

using marloui_testing::kProductKey;
using marloui_testing::UiCommandTest;

constexpr UINT kSplashTemplate = 126;

// A dialog on the base that counts the help it would open.
class HelpCountingDialog : public CMarloDialog {
 public:
  HelpCountingDialog() : CMarloDialog(kSplashTemplate, nullptr) {}
  void ShowHelp() override { ++helpShown; }
  int helpShown = 0;
};

using Dialogs = UiCommandTest;

TEST_F(Dialogs, TheBaseShowsTheSmallIconAndHelpFromButtonNineAndF1) {
  HelpCountingDialog dialog;
  LRESULT f1Answer = 0;
  HICON shownIcon = nullptr;
  orvex::QueueUserDialogActions([&](HWND window) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), 0);
    HELPINFO help{};
    help.cbSize = sizeof(help);
    f1Answer = SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    shownIcon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    return std::wstring();
  });
  dialog.DoModal();
  EXPECT_EQ(2, dialog.helpShown);
  EXPECT_EQ(TRUE, f1Answer);
  EXPECT_NE(nullptr, shownIcon);
  EXPECT_EQ(dialog.SmallIcon(), shownIcon);
}

TEST_F(Dialogs, TheHostInitialisesTheBaseWithoutItsIdWhichItKeepsAfterwards) {
  const UUID id = {0x5E1F0B01, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // A host dialog with the id leaves its place to be taken again.
  COrvexUiDialog host(kSplashTemplate, nullptr);
  host.m_dialogId = id;
  orvex::QueueUserDialogActions([](HWND window) {
    SetWindowPos(window, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return std::wstring();
  });
  host.DoModal();

  HelpCountingDialog dialog;
  dialog.m_dialogId = id;
  RECT shownAt{};
  orvex::QueueUserDialogActions([&](HWND window) {
    GetWindowRect(window, &shownAt);
    return std::wstring();
  });
  dialog.DoModal();
  EXPECT_FALSE(shownAt.left == 321 && shownAt.top == 123);
  EXPECT_TRUE(dialog.m_dialogId == id);
}

TEST_F(Dialogs, TheSplashTakesThePicturesSizeAndShowsTheBuildDateAndTheLanguage) {
  struct Case {
    const wchar_t* language;
    const wchar_t* secondLine;
  };
  for (const Case c : {Case{nullptr, L""}, Case{L"English", L"English"}}) {
    SCOPED_TRACE(c.secondLine);
    if (c.language != nullptr) {
      ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"Language",
                                              CZVKString(c.language)));
    }
    SIZE shown{};
    orvex::QueueUserDialogActions([&](HWND window) {
      RECT rect{};
      GetWindowRect(window, &rect);
      shown = {rect.right - rect.left, rect.bottom - rect.top};
      return std::wstring();
    });
    CMarloSplashDlg splash(nullptr);
    splash.DoModal();
    EXPECT_EQ(538, splash.BitmapWidth());
    EXPECT_EQ(283, splash.BitmapHeight());
    EXPECT_EQ(538, shown.cx);
    EXPECT_EQ(283, shown.cy);
    const CZVKString expected = Marlo2SDK::MarloApp().BuildDate() + L"\n" + c.secondLine;
    EXPECT_STREQ(expected.AsWide(), splash.TextBlock().AsWide());
  }
}

// Pixels of the picture within the rectangle that are dark: text ink on the
// light upper right of the splash.
int DarkPixels(const orvex::DecodedImage& image, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom && y < image.height; ++y) {
    for (int x = left; x < right && x < image.width; ++x) {
      const unsigned char* pixel =
          &image.pixels[static_cast<std::size_t>((y * image.width + x) * image.channels)];
      if (pixel[0] + pixel[1] + pixel[2] < 200) ++dark;
    }
  }
  return dark;
}

TEST_F(Dialogs, TheAboutBoxIsCapturedAsShownWithTheTextBlockInItsUpperRight) {
  const orvex::testing::ScopedTempFolder folder("about");
  CMarloAboutCmd about;
  struct Case {
    const wchar_t* language;
    bool secondLineInked;
  };
  for (const Case c : {Case{L"English", true}, Case{L"", false}}) {
    SCOPED_TRACE(c.secondLineInked);
    ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"Language",
                                            CZVKString(c.language)));
    const std::wstring picture = folder.Wide(c.secondLineInked ? "english.png" : "none.png");
    orvex::QueueUserTextAnswer(L"<capture " + picture + L">");
    // The box then closes unanswered; the command succeeds however it closes.
    EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloAbout", 0));
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile(CZVKString(picture.c_str()).AsNarrow(), image, &error))
        << error;
    EXPECT_EQ(538, image.width);
    EXPECT_EQ(283, image.height);
    ASSERT_GE(image.channels, 3);
    // The text block starts 225 pixels left of the right edge, 15 down; its
    // lines are 13 pixels high. The date is always there.
    EXPECT_GT(DarkPixels(image, 538 - 225, 15, 538, 15 + 15), 20);
    const int secondLine = DarkPixels(image, 538 - 225, 15 + 15, 538, 15 + 30);
    if (c.secondLineInked) {
      EXPECT_GT(secondLine, 20);
    } else {
      EXPECT_EQ(0, secondLine);
    }
    // Nothing is drawn left of the block or below it in that part.
    EXPECT_EQ(0, DarkPixels(image, 538 - 225 - 60, 0, 538 - 225, 60));
  }
}

TEST_F(Dialogs, TheModalSplashHasNoTimerAndAClickClosesIt) {
  const orvex::VirtualClockScope clock;
  bool openAfterPause = false;
  orvex::QueueUserDialogActions([&](HWND window) {
    orvex::PassUserPause(5000);
    openAfterPause = IsWindow(window) && IsWindowVisible(window);
    return std::wstring();
  });
  CMarloSplashDlg waiting(nullptr);
  // Unanswered, the dialog is cancelled: no timer ended it with OK.
  EXPECT_EQ(IDCANCEL, waiting.DoModal());
  EXPECT_TRUE(openAfterPause);

  orvex::QueueUserDialogActions([](HWND window) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 200));
    return std::wstring();
  });
  CMarloSplashDlg clicked(nullptr);
  EXPECT_EQ(IDOK, clicked.DoModal());
}

TEST_F(Dialogs, TheModelessSplashClosesItselfAfterTwoSecondsOrAtAClick) {
  const orvex::VirtualClockScope clock;
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  // Shown as the loader shows it; the object deletes itself with its window.
  auto show = [] {
    auto* splash = new CMarloSplashDlg(nullptr);
    splash->m_modeless = 1;
    EXPECT_TRUE(splash->Create(kSplashTemplate, nullptr));
    splash->CenterWindow();
    splash->ShowWindow(SW_SHOW);
    return splash->GetSafeHwnd();
  };
  HWND timed = show();
  ASSERT_NE(nullptr, timed);
  orvex::PassUserPause(1990);
  EXPECT_TRUE(IsWindow(timed));
  orvex::PassUserPause(20);
  EXPECT_FALSE(IsWindow(timed));

  HWND clicked = show();
  ASSERT_NE(nullptr, clicked);
  orvex::PassUserPause(500);
  SendMessageW(clicked, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  EXPECT_FALSE(IsWindow(clicked));
  // Its timer went with it.
  orvex::PassUserPause(3000);
}

TEST_F(Dialogs, ModuleIconsComeAtTheAskedSizeAndAMissingOneIsNull) {
  for (const int size : {16, 32}) {
    SCOPED_TRACE(size);
    HICON icon = LoadModuleIcon(14167, size, size);
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP picture{};
    GetObjectW(info.hbmColor, sizeof(picture), &picture);
    EXPECT_EQ(size, picture.bmWidth);
    EXPECT_EQ(size, picture.bmHeight);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  // No icon of the module has this id.
  EXPECT_EQ(nullptr, LoadModuleIcon(9999, 16, 16));
}

}  // namespace
