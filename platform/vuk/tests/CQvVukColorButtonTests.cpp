/*
 * Clicks a real colour button inside a parent window and checks what the button reports, holds and
 * paints. ButtonParent catches the registered changed message in its WindowProc and stores it in
 * heard. The click test queues an answer, clicks, pumps messages, then compares heard, the
 * button's colour and a pixel read by PixelAt. The answer has to be queued first, because
 * SendMessage returns only once the click has been handled.
 */
#include <CQvVukColorButton.h>
#include <OrvexHostFixture.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <vector>

namespace {

TEST(CQvVukColorButtonTest, ChangedMessageIsARegisteredMessageOfItsOwn) {
  const UINT number = CQvVukColorButton::ChangedMessageNumber();
  // Registered messages lie from 0xC000 to 0xFFFF.
  EXPECT_GE(number, 0xC000u);
  EXPECT_LE(number, 0xFFFFu);
  // Registering one string again yields the same number for the whole session, so a second call
  // has to agree with the first, while a different string gets a different number.
  EXPECT_EQ(CQvVukColorButton::ChangedMessageNumber(), number);
  EXPECT_NE(::RegisterWindowMessageW(L"SomeOtherMessage"), number);
}

// A framework window holding one colour button (id 77) that records the
// changed messages it is sent.
class ButtonParent : public CWnd {
 public:
  struct Heard {
    WPARAM id;
    LPARAM window;
  };
  ButtonParent() {
    CreateEx(0, AfxRegisterWndClass(0), L"Colour", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100,
             nullptr, nullptr);
    button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 40), this, 77);
  }
  // Destroys the window while button and heard still exist, since the child window goes down with
  // its parent and messages still reach WindowProc meanwhile.
  ~ButtonParent() override { DestroyWindow(); }
  CQvVukColorButton button;
  std::vector<Heard> heard;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The number is only known at run time, so it cannot be a case label.
    if (message == CQvVukColorButton::ChangedMessageNumber()) {
      heard.push_back({wParam, lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

COLORREF PixelAt(CWnd& window, int x, int y) {
  // Forces a pending paint first, so that the pixel read is current. Coordinates are client ones:
  // in the 60 x 30 button, (30, 15) is the centre.
  window.UpdateWindow();
  HDC dc = ::GetDC(window.GetSafeHwnd());
  const COLORREF colour = ::GetPixel(dc, x, y);
  ::ReleaseDC(window.GetSafeHwnd(), dc);
  return colour;
}

TEST(CQvVukColorButtonTest, AClickTakesAnotherColourAndTellsTheParent) {
  orvex::testing::OrvexHostFixture host;
  ButtonParent parent;
  parent.button.SetColor(CQvVukColor(RGB(0, 0, 255), 0.5f));
  EXPECT_TRUE(parent.heard.empty()) << "a colour set by the program is not reported";
  EXPECT_EQ(PixelAt(parent.button, 30, 15), RGB(0, 0, 255));

  struct Case {
    const wchar_t* answer;
    bool taken;
    COLORREF shown;
  };
  const Case cases[] = {
      {L"200,10,10", true, RGB(200, 10, 10)},
      {L"200,10,10", false, RGB(200, 10, 10)},  // the same colour: nothing to tell
      {L"!", false, RGB(200, 10, 10)},          // cancelled
  };
  // Running total of expected messages: 1 after the first answer, still 1 after the repeated
  // colour and after the cancel.
  std::size_t told = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer);
    orvex::QueueUserTextAnswer(c.answer);
    parent.button.SendMessage(BM_CLICK);
    orvex::PumpPendingMessages();
    if (c.taken) ++told;
    ASSERT_EQ(parent.heard.size(), told);
    EXPECT_EQ(parent.button.GetColor().ColorRef(), c.shown);
  }
  EXPECT_EQ(parent.heard[0].id, 77u);
  EXPECT_EQ(parent.heard[0].window, reinterpret_cast<LPARAM>(parent.button.GetSafeHwnd()));
  // The alpha set by the program stays.
  EXPECT_NEAR(parent.button.GetColor().Alpha(), 0.5, 0.01);
  EXPECT_EQ(PixelAt(parent.button, 30, 15), RGB(200, 10, 10));

  parent.button.EnableWindow(FALSE);
  EXPECT_NE(PixelAt(parent.button, 30, 15), RGB(200, 10, 10)) << "disabled: no swatch";
}

}  // namespace
