#include <afx.h>

#include <DialogPump.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"

// Dialog 200 of tests/resources/Dialogs.orc: a name edit, a check box, a
// kind combo box, a scale edit, a list control, an etched line, a progress
// bar, OK and Cancel.

namespace {

constexpr int kName = 2001;
constexpr int kVisible = 2002;
constexpr int kKind = 2003;
constexpr int kScale = 2004;
constexpr int kList = 2005;
constexpr int kLine = 2006;
constexpr int kProgress = 2007;

// A control object that notes when it takes its window.
class CTakingWnd : public CWnd {
 public:
  void PreSubclassWindow() override {
    ++presubclassed;
    procedureAtPresubclass = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
  }
  int presubclassed = 0;
  WNDPROC procedureAtPresubclass = nullptr;
};

class CSettingsDialog : public CDialog {
 public:
  CSettingsDialog() : CDialog(200) {}

  CString m_name = L"start";
  int m_visible = 0;
  int m_kind = 1;
  double m_scale = 1.5;
  CTakingWnd m_list;
  int m_nameChanges = 0;
  HWND m_focusAtInit = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_name);
    DDX_Check(pDX, kVisible, m_visible);
    DDX_CBIndex(pDX, kKind, m_kind);
    DDX_Text(pDX, kScale, m_scale);
    DDV_MinMaxDouble(pDX, m_scale, 0.1, 10.0);
    DDX_Control(pDX, kList, m_list);
  }

  BOOL OnInitDialog() override {
    HWND combo = ::GetDlgItem(m_hWnd, kKind);
    for (const wchar_t* kind : {L"Linear", L"Smooth", L"Step"})
      ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 120;
    column.pszText = const_cast<LPWSTR>(L"Object");
    ::SendMessageW(::GetDlgItem(m_hWnd, kList), LVM_INSERTCOLUMNW, 0,
                   reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(L"Box01");
    ::SendMessageW(::GetDlgItem(m_hWnd, kList), LVM_INSERTITEMW, 0,
                   reinterpret_cast<LPARAM>(&item));
    ::SendDlgItemMessageW(m_hWnd, kProgress, PBM_SETRANGE32, 0, 100);
    ::SendDlgItemMessageW(m_hWnd, kProgress, PBM_SETPOS, 40, 0);
    const BOOL result = CDialog::OnInitDialog();
    m_nameChanges = 0;  // loading the controls is no change by the person
    return result;
  }

  afx_msg void OnNameChange() { ++m_nameChanges; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDialog, CDialog)
  ON_EN_CHANGE(kName, &CSettingsDialog::OnNameChange)
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    orvex::input::ResetInput();
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
  }
  void TearDown() override {
    orvex::ResetUserInput();
    orvex::input::ResetInput();
  }
};

// Pumps what the input calls posted, through the dialog's navigation.
void Pump(HWND dialog) { orvex::testing::PumpDialogMessages(dialog); }

TEST_F(Dialogs, DoModalWithAScriptedOkReadsTheControlsBack) {
  CSettingsDialog dialog;
  int changesSeen = -1;
  orvex::QueueUserDialogActions([&](HWND hwnd) {
    // The person types a name (the focus starts there, its text selected),
    // ticks the box, picks the third kind and types a scale.
    orvex::input::TypeText(L"Cube");
    orvex::input::Click(orvex::input::CentreOf(::GetDlgItem(hwnd, kVisible)));
    ::SendDlgItemMessageW(hwnd, kKind, CB_SETCURSEL, 2, 0);
    orvex::input::Click(orvex::input::CentreOf(::GetDlgItem(hwnd, kScale)));
    orvex::input::TypeKey('A', false, true);  // select all
    orvex::input::TypeText(L"2.5");
    Pump(hwnd);
    changesSeen = dialog.m_nameChanges;
    return std::wstring(L"OK");
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(CString(L"Cube"), dialog.m_name);
  EXPECT_EQ(BST_CHECKED, dialog.m_visible);
  EXPECT_EQ(2, dialog.m_kind);
  EXPECT_DOUBLE_EQ(2.5, dialog.m_scale);
  EXPECT_EQ(4, changesSeen);  // one EN_CHANGE per character
  EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}

// A dialog that takes F5 itself before the dialog's navigation sees it.
class CKeyedDialog : public CSettingsDialog {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    keys.push_back(pMsg->wParam);
    return pMsg->wParam == VK_F5 ? TRUE : FALSE;
  }
  std::vector<WPARAM> keys;
};

TEST_F(Dialogs, DoModalOffersTheKeysToPreTranslateMessageBeforeTheNavigation) {
  CKeyedDialog dialog;
  int focusAfterTab = 0;
  orvex::QueueUserDialogActions([&](HWND) {
    orvex::input::TypeKey(VK_F5);
    orvex::input::TypeKey(VK_TAB);
    // Served as whatever serves the thread while the dialog waits (a pause,
    // a person at the screen) serves it.
    orvex::PumpPendingMessages();
    focusAfterTab = ::GetDlgCtrlID(::GetFocus());
    return std::wstring(L"Cancel");
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(dialog.keys, (std::vector<WPARAM>{VK_F5, VK_TAB}));
  EXPECT_EQ(focusAfterTab, kVisible);  // Tab went on to the navigation
}

TEST_F(Dialogs, UnansweredDoModalCancelsAndKeepsTheMembers) {
  CSettingsDialog dialog;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(CString(L"start"), dialog.m_name);
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(orvex::UserQuestionKind::Dialog, log[0].question.kind);
  EXPECT_FALSE(log[0].answered);
}

TEST_F(Dialogs, AValueOutOfRangeKeepsTheDialogOpenWithTheFocusOnIt) {
  CSettingsDialog dialog;
  HWND focusAfterRefusal = nullptr;
  orvex::QueueUserDialogActions([&](HWND hwnd) {
    ::SetDlgItemTextW(hwnd, kScale, L"20");
    ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);  // refused: the message box says so
    focusAfterRefusal = ::GetFocus();
    return std::wstring(L"Cancel");
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_DOUBLE_EQ(20, dialog.m_scale);  // stored before the check, as the framework does
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(orvex::UserQuestionKind::MessageBox, log[1].question.kind);
  EXPECT_EQ(L"Please enter a number between 0.1 and 10.", log[1].question.text);
  EXPECT_NE(nullptr, focusAfterRefusal);
}

class ModelessDialog : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    ASSERT_TRUE(dialog_.Create(200));
    ::ShowWindow(dialog_.GetSafeHwnd(), SW_SHOW);
    hwnd_ = dialog_.GetSafeHwnd();
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    Dialogs::TearDown();
  }
  CSettingsDialog dialog_;
  HWND hwnd_ = nullptr;
};

TEST_F(ModelessDialog, ControlsSitAtTheirDialogUnitsAndTabFollowsTheTemplate) {
  struct Case {
    int id;
    RECT units;
  } cases[] = {{kName, {40, 7, 140, 19}},     {kKind, {7, 24, 107, 84}},
               {kList, {7, 42, 213, 102}},    {kLine, {7, 106, 213, 108}},
               {kProgress, {7, 112, 213, 122}}, {IDOK, {106, 128, 156, 142}}};
  for (const Case& c : cases) {
    RECT expected = c.units;
    ::MapDialogRect(hwnd_, &expected);
    RECT actual;
    ::GetWindowRect(::GetDlgItem(hwnd_, c.id), &actual);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(expected.left, actual.left) << c.id;
    EXPECT_EQ(expected.top, actual.top) << c.id;
    EXPECT_EQ(expected.right, actual.right) << c.id;
    if (c.id != kKind) {
      EXPECT_EQ(expected.bottom, actual.bottom) << c.id;  // a closed combo is shorter
    }
  }

  EXPECT_EQ(::GetDlgItem(hwnd_, kName), ::GetFocus());
  for (int id : {kVisible, kKind, kScale, kList, IDOK, IDCANCEL, kName}) {
    orvex::input::TypeKey(VK_TAB);
    Pump(hwnd_);
    EXPECT_EQ(::GetDlgItem(hwnd_, id), ::GetFocus()) << id;
  }
}

// DDX_Control takes the control as SubclassWindow does: the object's
// PreSubclassWindow runs once, while the control's own procedure is in place.
TEST_F(ModelessDialog, DdxControlLetsTheObjectSetUpItsWindowFirst) {
  EXPECT_EQ(dialog_.m_list.GetSafeHwnd(), ::GetDlgItem(hwnd_, kList));
  EXPECT_EQ(dialog_.m_list.presubclassed, 1);
  EXPECT_NE(dialog_.m_list.procedureAtPresubclass, &CWnd::AfxWndProc);
  EXPECT_NE(dialog_.m_list.procedureAtPresubclass, nullptr);
}

TEST_F(ModelessDialog, ItsPixelsShowTheControls) {
  ::SetDlgItemTextW(hwnd_, kName, L"WWWW");
  ::CheckDlgButton(hwnd_, kVisible, BST_CHECKED);
  ::SetFocus(::GetDlgItem(hwnd_, IDOK));  // no selection, no caret in the edit
  ::UpdateWindow(hwnd_);
  HDC dc = ::GetDC(hwnd_);
  // A control's pixel, from its place in the dialog's client area.
  auto pixelOf = [&](int id, int x, int y) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(hwnd_, id), &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    return ::GetPixel(dc, r.left + x, r.top + y);
  };

  // The dialog's face, the etched line's shadow over its highlight.
  EXPECT_EQ(::GetSysColor(COLOR_3DFACE), ::GetPixel(dc, 2, 2));
  EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), pixelOf(kLine, 20, 0));
  EXPECT_EQ(::GetSysColor(COLOR_3DHILIGHT), pixelOf(kLine, 20, 1));

  // The check mark inside the box (13 pixels, vertically centred).
  RECT box;
  ::GetClientRect(::GetDlgItem(hwnd_, kVisible), &box);
  const int top = (box.bottom - 13) / 2;
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), pixelOf(kVisible, 6, top + 8));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), pixelOf(kVisible, 10, top + 3));
  ::CheckDlgButton(hwnd_, kVisible, BST_UNCHECKED);
  ::UpdateWindow(::GetDlgItem(hwnd_, kVisible));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), pixelOf(kVisible, 6, top + 8));

  // The edit's text: dark ink (smoothed at its edges) on the window colour in
  // its left part, none at its right end.
  RECT edit;
  ::GetClientRect(::GetDlgItem(hwnd_, kName), &edit);
  POINT editOrigin{0, 0};  // the edit's client area, inside its sunken border
  ::MapWindowPoints(::GetDlgItem(hwnd_, kName), hwnd_, &editOrigin, 1);
  auto inkIn = [&](int from, int to) {
    int ink = 0;
    for (int y = 0; y < edit.bottom; ++y)
      for (int x = from; x < to; ++x)
        if (const COLORREF c = ::GetPixel(dc, editOrigin.x + x, editOrigin.y + y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
          ++ink;
    return ink;
  };
  EXPECT_GT(inkIn(0, 30), 10);

  EXPECT_EQ(0, inkIn(edit.right - 20, edit.right - 4));
  ::ReleaseDC(hwnd_, dc);
}

TEST_F(ModelessDialog, ItsPngPictureShowsTheControls) {
  ::SetDlgItemTextW(hwnd_, kName, L"WWWW");
  ::CheckDlgButton(hwnd_, kVisible, BST_CHECKED);
  ::SetFocus(::GetDlgItem(hwnd_, IDOK));
  orvex::testing::ScopedTempFolder folder;
  const std::wstring path = (folder.Path() / "dialog.png").wstring();
  ASSERT_TRUE(orvex::CaptureWindowToPng(hwnd_, path));

  // The picture holds the whole window with its frame: a control's pixel is
  // at its place relative to the window's corner.
  auto picture = static_cast<HBITMAP>(
      ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(nullptr, picture);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  RECT window;
  ::GetWindowRect(hwnd_, &window);
  auto pixelAt = [&](HWND control, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(control, &p);
    return ::GetPixel(dc, p.x - window.left, p.y - window.top);
  };
  HWND line = ::GetDlgItem(hwnd_, kLine);
  HWND box = ::GetDlgItem(hwnd_, kVisible);
  HWND edit = ::GetDlgItem(hwnd_, kName);
  EXPECT_EQ(::GetSysColor(COLOR_3DFACE), pixelAt(hwnd_, 2, 2));
  EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), pixelAt(line, 20, 0));
  EXPECT_EQ(::GetSysColor(COLOR_3DHILIGHT), pixelAt(line, 20, 1));
  RECT boxRect;
  ::GetClientRect(box, &boxRect);
  const int top = (boxRect.bottom - 13) / 2;
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), pixelAt(box, 6, top + 8));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), pixelAt(box, 10, top + 3));
  RECT editRect;
  ::GetClientRect(edit, &editRect);
  int ink = 0;
  for (int y = 0; y < editRect.bottom; ++y)
    for (int x = 0; x < 30; ++x)
      if (const COLORREF c = pixelAt(edit, x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
        ++ink;
  EXPECT_GT(ink, 10);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
}

}  // namespace
