// The plug-in's number edits: the decimals setting reaches every live
// real-number edit, the product's steps, Enter in an integer edit, and the
// plug-in's drag cursor.

#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>

#include <memory>
#include <vector>

#include "UiManagerFixture.h"
#include "XG_SimpleArray.h"
#include "controls/CMarloNumberEdits.h"
#include "shell/CMarloUiSettings.h"

namespace {

using marloui_testing::UiManagerTest;
namespace input = orvex::input;

using marloui_testing::Pump;

// A pop-up that owns the edits and notes, in order, the changed messages and
// the integer edit's Enter message.
class COwner : public CWnd {
 public:
  COwner() {
    EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"EditsOwner", WS_POPUP | WS_VISIBLE,
                         CRect(0, 0, 300, 300), nullptr, 0));
    SetActiveWindow();
  }
  ~COwner() override { DestroyWindow(); }

  // A standard edit control at the row, taken over by the number edit.
  void Attach(CZVKNumberEdit& edit, int row) {
    const HWND control = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10 + 30 * row, 120,
        24, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + row)), nullptr, nullptr);
    ASSERT_TRUE(edit.SubclassWindow(control));
    Pump();
  }

  std::vector<UINT> heard;  // the changed message as 0, else the message

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == CZVKNumberEdit::ChangedMessage()) {
      heard.push_back(0);
      *result = 1;
      return TRUE;
    }
    if (message == kMarloIntegerEditEnterMessage) heard.push_back(message);
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
};

class ProductNumberEdits : public UiManagerTest {
 protected:
  ProductNumberEdits() : UiManagerTest(false) { input::ResetInput(); }
  ~ProductNumberEdits() override { input::ResetInput(); }

  int Listed() const { return MarloUI().RealNumberEdits()->Count(); }

  orvex::VirtualClockScope clock_{1000};
};

TEST_F(ProductNumberEdits, TheDecimalsSettingReachesEveryLiveRealNumberEdit) {
  MarloUI().Settings()->SetEditBoxDigits(2);
  COwner owner;
  CMarloRealNumberEdit shown;
  owner.Attach(shown, 0);
  CMarloRealNumberEdit hidden;
  owner.Attach(hidden, 1);
  hidden.ShowWindow(SW_HIDE);
  CMarloRealNumberEdit windowless;
  EXPECT_EQ(Listed(), 3);
  {
    CMarloRealNumberEdit gone;
    EXPECT_EQ(Listed(), 4);
  }
  EXPECT_EQ(Listed(), 3) << "a destroyed edit leaves the list";

  for (CMarloRealNumberEdit* edit : {&shown, &hidden, &windowless})
    EXPECT_EQ(edit->GetDecimals(), 2);
  shown.SetValue(1.5);
  hidden.SetValue(2.25);
  CString text;
  shown.GetWindowText(text);
  EXPECT_EQ(text, L"1.50");

  MarloUI().Settings()->SetEditBoxDigits(4);
  for (CMarloRealNumberEdit* edit : {&shown, &hidden, &windowless})
    EXPECT_EQ(edit->GetDecimals(), 4);
  shown.GetWindowText(text);
  EXPECT_EQ(text, L"1.5000");
  hidden.GetWindowText(text);
  EXPECT_EQ(text, L"2.2500");
  // A new edit starts with the setting as it is now.
  CMarloRealNumberEdit later;
  EXPECT_EQ(later.GetDecimals(), 4);

  // Setting the same number again leaves the edits alone.
  shown.SetDecimals(1);
  MarloUI().Settings()->SetEditBoxDigits(4);
  EXPECT_EQ(shown.GetDecimals(), 1);
}

TEST_F(ProductNumberEdits, ARealEditStepsByOneDragsByATenthAndTakesATenthWithCtrl) {
  COwner owner;
  CMarloRealNumberEdit edit;
  owner.Attach(edit, 0);
  EXPECT_EQ(edit.GetStep(), 1.0);
  EXPECT_EQ(edit.GetDragStep(), 0.1);
  EXPECT_EQ(edit.GetFineFactor(), 0.1);
  EXPECT_EQ(edit.GetMinimum(), -1e300);
  EXPECT_EQ(edit.GetMaximum(), 1e300);

  const struct {
    int key;  // held during the wheel notch
    double change;
  } notches[] = {{0, 0.1}, {VK_SHIFT, 0.5}, {VK_CONTROL, 0.01}};
  for (const auto& notch : notches) {
    edit.SetValue(1.0);
    edit.SetFocus();
    Pump();
    if (notch.key != 0) input::PressKey(notch.key);
    input::TurnWheel(WHEEL_DELTA);
    Pump();
    if (notch.key != 0) input::ReleaseKey(notch.key);
    Pump();
    EXPECT_NEAR(edit.GetValue(), 1.0 + notch.change, 1e-12) << "key " << notch.key;
  }

  // A drag: 0.025 per pixel.
  edit.SetValue(1.0);
  const POINT upper = input::OnWindow(edit, 110, 5);
  input::PressMouse(input::MouseButton::Left, upper);
  Pump();
  input::MoveMouse({upper.x, upper.y + 8});
  Pump();
  EXPECT_NEAR(edit.GetValue(), 0.8, 1e-12);
  // The plug-in's drag cursor shows while it drags.
  const HCURSOR dragCursor = LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(14094));
  ASSERT_NE(dragCursor, nullptr);
  EXPECT_EQ(GetCursor(), dragCursor);
  input::ReleaseMouse(input::MouseButton::Left, {upper.x, upper.y + 8});
  Pump();

  // The arrow key: one step of 1.
  edit.SetValue(1.0);
  input::TypeKey(VK_UP);
  Pump();
  EXPECT_DOUBLE_EQ(edit.GetValue(), 2.0);
}

TEST_F(ProductNumberEdits, EnterInAnIntegerEditTellsTheParentAfterTheChangedMessage) {
  COwner owner;
  CMarloIntegerNumberEdit edit;
  owner.Attach(edit, 0);
  edit.SetValue(3);
  edit.SetFocus();
  Pump();
  owner.heard.clear();
  input::TypeText(L"12");
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(edit.GetIntegerValue(), 12);
  ASSERT_EQ(owner.heard.size(), 2u);
  EXPECT_EQ(owner.heard[0], 0u) << "the commit's changed message is sent first";
  EXPECT_EQ(owner.heard[1], kMarloIntegerEditEnterMessage);

  // Enter without a change still tells the parent.
  owner.heard.clear();
  input::TypeKey(VK_RETURN);
  Pump();
  ASSERT_EQ(owner.heard.size(), 1u);
  EXPECT_EQ(owner.heard[0], kMarloIntegerEditEnterMessage);
}

}  // namespace
