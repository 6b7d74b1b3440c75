/*
 * Tests the window helpers against real windows, and reads clip results as pixels of a memory
 * bitmap. The fixture points t_answers at its own Answers, and TestProc looks there when a message
 * arrives, so a test steers its windows by changing fields before it calls a helper. Windows
 * handed to Keep are destroyed in TearDown while that pointer is still set; child windows go with
 * their parents.
 */
#include "ZVKWindowHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <COrvexUiPaintManager.h>


// The dialogs come from tests/resources/Dialogs.orc.

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// What a test window answers; set before it is made.
struct Answers {
  // Null is an answer too: with answerDialogColour set, TestProc returns it as it is, which
  // differs from leaving the message to DefWindowProcW.
  HBRUSH dialogColour = nullptr;
  bool answerDialogColour = false;
  LRESULT groupBoxQuery = 0;
  int paints = 0;
  bool validates = true;
};
// A window procedure gets no pointer to the test, so it finds the answers here. Windows calls it
// on the thread that made the window, which makes thread-local storage enough. While this is null,
// TestProc acts as DefWindowProcW.
thread_local Answers* t_answers = nullptr;

LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Answers* answers = t_answers;
  if (answers != nullptr) {
    switch (message) {
      case WM_CTLCOLORDLG:
        if (answers->answerDialogColour) return reinterpret_cast<LRESULT>(answers->dialogColour);
        break;
      case WM_PAINT:
        ++answers->paints;
        // Returning without BeginPaint leaves the update region in place, so Windows keeps
        // producing WM_PAINT; the other path reaches DefWindowProcW, which validates the window.
        if (!answers->validates) return 0;
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* TestClass() {
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TestProc;
    wc.lpszClassName = L"ZVKWindowHelpersTest";
    RegisterClassExW(&wc);
    return L"ZVKWindowHelpersTest";
  }();
  return name;
}

HWND MakeWindow(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, RECT r) {
  // The rectangle holds edges while CreateWindowExW wants a size: {10, 10, 60, 30} gives 50 by 20
  // pixels at (10, 10). With a parent the position counts from its client area, without one from
  // the screen.
  return CreateWindowExW(0, cls, text, style | (parent != nullptr ? WS_CHILD : WS_POPUP), r.left,
                         r.top, r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr,
                         nullptr);
}

// A group box whose procedure answers the group-box query, as the support
// library's own group box does.
WNDPROC g_buttonProc = nullptr;
// The answer travels in the window's user data, so one procedure serves boxes with different
// answers; other messages go on to the button procedure saved by MakeGroupBox.
LRESULT CALLBACK AnsweringGroupBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ZVK_WM_GROUPBOX_QUERY) return static_cast<LRESULT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return CallWindowProcW(g_buttonProc, hwnd, message, wParam, lParam);
}

HWND MakeGroupBox(HWND parent, const wchar_t* caption, RECT r, LRESULT answer) {
  HWND box = MakeWindow(parent, L"Button", caption, WS_VISIBLE | BS_GROUPBOX, r);
  if (answer != 0) {
    SetWindowLongPtrW(box, GWLP_USERDATA, answer);
    g_buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringGroupBoxProc)));
  }
  return box;
}

// A memory picture of the dialog's client area: the helper clips, then the
// whole picture is filled red; what stays white was excluded.
class ClipPicture {
 public:
  ClipPicture(HWND dialog, int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a one-pixel monochrome
    // bitmap and a bitmap compatible with that would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ZVKExcludeChildrenFromClip(dialog, dc_);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc_, &all, red);
    DeleteObject(red);
    // Probed without the clip: a clipped pixel cannot be read.
    SelectClipRgn(dc_, nullptr);
  }
  ~ClipPicture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class ZVKWindowHelpers : public ::testing::Test {
 protected:
  void SetUp() override { t_answers = &answers_; }
  void TearDown() override {
    // DestroyWindow sends messages that still reach TestProc, so the answers stay connected until
    // the loop is done.
    for (HWND hwnd : made_) DestroyWindow(hwnd);
    t_answers = nullptr;
  }
  HWND Keep(HWND hwnd) {
    made_.push_back(hwnd);
    return hwnd;
  }
  Answers answers_;
  std::vector<HWND> made_;
};

TEST_F(ZVKWindowHelpers, WindowTextIsCutToTwoLessThanTheBufferAndEmptyForNoWindow) {
  HWND window = Keep(MakeWindow(nullptr, TestClass(), L"Hello world", 0, {0, 0, 50, 20}));
  // A size of 7 leaves 7 - 2 = 5 characters, "Hello"; 13 is the smallest size that keeps all 11,
  // and at 2 or below nothing is left.
  const struct {
    int n;
    const wchar_t* expected;
  } cases[] = {{100, L"Hello world"}, {13, L"Hello world"}, {12, L"Hello worl"},
               {7, L"Hello"},         {3, L"H"},            {2, L""},
               {0, L""},              {-5, L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_STREQ(ZVKWindowText(window, c.n).AsWide(), c.expected);
  }
  CWnd* object = CWnd::FromHandle(window);
  EXPECT_STREQ(ZVKCWndText(object, 7).AsWide(), L"Hello");
  EXPECT_STREQ(ZVKCWndText(nullptr, 100).AsWide(), L"");
  // The list is cleared so that TearDown does not destroy the same handle again; the dead handle
  // is then asked for its text.
  DestroyWindow(window);
  made_.clear();
  EXPECT_STREQ(ZVKWindowText(window, 100).AsWide(), L"");
}

TEST_F(ZVKWindowHelpers, PaintPumpDispatchesOnlyPaintMessagesAndStopsAfter999) {
  HWND window = Keep(MakeWindow(nullptr, TestClass(), L"", WS_VISIBLE, {0, 0, 50, 20}));
  // Paints left over from creation are drained first, so that the count below comes from the one
  // InvalidateRect.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  answers_.paints = 0;
  InvalidateRect(window, nullptr, FALSE);
  PostMessageW(window, WM_USER + 7, 0, 0);
  ZVKPumpPaintMessages();
  EXPECT_EQ(answers_.paints, 1);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 7u) << "the posted message waits for the loop";

  // A window that never validates keeps asking; the pump gives up.
  answers_.paints = 0;
  answers_.validates = false;
  InvalidateRect(window, nullptr, FALSE);
  ZVKPumpPaintMessages();
  EXPECT_EQ(answers_.paints, 999);
  // The window validates again and the pending request is withdrawn, so no endless WM_PAINT is
  // left behind.
  answers_.validates = true;
  ValidateRect(window, nullptr);
}

TEST_F(ZVKWindowHelpers, TextExtentsGrowWithTheTextInTheGivenFont) {
  HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const CSize one = ZVKTextExtent(L"M", gui);
  const CSize three = ZVKTextExtent(L"MMM", gui);
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(three.cx, 3 * one.cx);
  EXPECT_EQ(three.cy, one.cy);
  EXPECT_EQ(ZVKTextExtent(L"", gui).cx, 0);
  EXPECT_EQ(ZVKTextExtent(nullptr, gui).cx, 0);
  HFONT large = CreateFontW(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                            0, L"Tahoma");
  EXPECT_GT(ZVKTextExtent(L"MMM", large).cx, three.cx);
  EXPECT_GT(ZVKTextExtent(L"MMM", large).cy, three.cy);
  DeleteObject(large);
  EXPECT_EQ(ZVKDialogTextExtent(L"Marlo", true).cx, ZVKTextExtent(L"Marlo", gui).cx);
  EXPECT_GT(ZVKDialogTextExtent(L"Marlo", false).cx, 0);
}

// Dialog units from the helpers land where the dialog manager puts them in a
// dialog of the same font.
TEST_F(ZVKWindowHelpers, DialogUnitsMatchTheDialogManagersInTheSameFont) {
  const struct {
    int templateId;
    bool useGuiFont;
  } fonts[] = {{100, true}, {101, false}};
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.templateId);
    HWND dialog = Keep(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(font.templateId), nullptr,
                                          nullptr, 0));
    ASSERT_NE(dialog, nullptr);
    // A horizontal unit is a quarter of the font's base width and a vertical one an eighth of its
    // base height, so odd values test the rounding: with a base of 6 by 13, 7 units are 10.5 and
    // 11.375 pixels, and both become 11.
    for (int units : {0, 1, 3, 7, 11, 12, 50, 213}) {
      RECT r{0, 0, units, units};
      MapDialogRect(dialog, &r);
      EXPECT_EQ(ZVKDialogUnitsToPixelsX(units, font.useGuiFont), r.right) << units;
      EXPECT_EQ(ZVKDialogUnitsToPixelsY(units, font.useGuiFont), r.bottom) << units;
    }
  }
  EXPECT_LT(ZVKDialogUnitsToPixelsX(-8, true), 0);
  EXPECT_EQ(ZVKDialogUnitsToPixelsX(-8, true), -ZVKDialogUnitsToPixelsX(8, true));
}

TEST_F(ZVKWindowHelpers, ParentBackgroundIsTheParentsDialogBrushElseTheButtonFace) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  const struct {
    const char* name;
    bool answer;
    HBRUSH brush;
    bool hasParent;
    COLORREF expected;
  } cases[] = {
      {"the parent's brush", true, green, true, RGB(0, 200, 0)},
      {"a parent that answers no brush", true, nullptr, true, face},
      {"the default answer", false, nullptr, true, face},
      {"no parent", false, nullptr, false, face},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.answerDialogColour = c.answer;
    answers_.dialogColour = c.brush;
    HWND parent = Keep(MakeWindow(nullptr, TestClass(), L"", WS_VISIBLE, {0, 0, 100, 100}));
    HWND child = MakeWindow(c.hasParent ? parent : nullptr, L"Button", L"x", WS_VISIBLE,
                            {5, 5, 40, 20});
    // Without a parent the button is a top-level window and must be destroyed by itself.
    if (!c.hasParent) Keep(child);
    EXPECT_EQ(ZVKParentBackgroundColor(child), c.expected);
  }
  // The last case has put null in answers_, so the windows still open cannot hand out the deleted
  // brush.
  DeleteObject(green);
  EXPECT_EQ(ZVKButtonFaceColor(nullptr, false), face);
}

// Inside a control bar the colour comes from the host's paint manager.
TEST_F(ZVKWindowHelpers, ButtonFaceInsideAControlBarIsTheHostsOwn) {
  CControlBar bar;
  ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), L"Bar", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                           100, nullptr, nullptr));
  // The panel stands between bar and button, so looking at the button's direct parent alone would
  // miss the bar.
  HWND panel = MakeWindow(bar.GetSafeHwnd(), TestClass(), L"", WS_VISIBLE, {0, 0, 100, 50});
  HWND button = MakeWindow(panel, L"Button", L"x", WS_VISIBLE, {5, 5, 40, 20});
  EXPECT_EQ(ZVKButtonFaceColor(button, true), OrvexUiPaintManager().ColorButtonFace(true));
  EXPECT_EQ(ZVKButtonFaceColor(button, false), OrvexUiPaintManager().ColorButtonFace(false));
}

TEST_F(ZVKWindowHelpers, ClipKeepsVisibleDirectChildrenOutAndNothingElse) {
  // At (100, 100) the screen and client coordinates differ: the first child is at (110, 110) on
  // the screen but must be excluded at (10, 10) in the picture.
  HWND dialog = Keep(MakeWindow(nullptr, TestClass(), L"", WS_VISIBLE, {100, 100, 400, 300}));
  MakeWindow(dialog, L"Static", L"shown", WS_VISIBLE, {10, 10, 60, 30});
  MakeWindow(dialog, L"Static", L"hidden", 0, {100, 10, 150, 30});
  // A grandchild reaching out of its parent does not count for the dialog.
  HWND holder = MakeWindow(dialog, TestClass(), L"", WS_VISIBLE, {10, 50, 30, 70});
  // In dialog coordinates this spans x from 10 to 130 and y from 50 to 70, so the probe at (80,
  // 60) lies inside it but beyond the holder, which ends at x = 30.
  MakeWindow(holder, L"Static", L"deep", WS_VISIBLE, {0, 0, 120, 20});
  ClipPicture picture(dialog, 300, 200);
  EXPECT_EQ(picture.At(35, 20), kWhite) << "a visible child";
  EXPECT_EQ(picture.At(60, 20), kRed) << "just beside it";
  EXPECT_EQ(picture.At(125, 20), kRed) << "a hidden child";
  EXPECT_EQ(picture.At(15, 60), kWhite) << "the grandchild's parent";
  EXPECT_EQ(picture.At(80, 60), kRed) << "the grandchild beyond its parent";
  EXPECT_EQ(picture.At(200, 150), kRed);

  // The children keep their WS_VISIBLE style when the dialog is hidden, so that bit alone cannot
  // decide what is excluded.
  ShowWindow(dialog, SW_HIDE);
  ClipPicture hidden(dialog, 300, 200);
  EXPECT_EQ(hidden.At(35, 20), kRed) << "a hidden dialog excludes nothing";
  ZVKExcludeChildrenFromClip(nullptr, nullptr);
}

// Group boxes keep only their caption clear, plus their frame and check
// square when they answer the query.
TEST_F(ZVKWindowHelpers, GroupBoxesKeepTheirCaptionAndAnsweredFrameClear) {
  HWND dialog = Keep(MakeWindow(nullptr, TestClass(), L"", WS_VISIBLE, {0, 0, 400, 400}));
  const RECT plain{10, 10, 190, 90};
  const RECT framed{210, 10, 390, 90};
  const RECT checked{10, 110, 190, 190};
  const RECT bare{210, 110, 390, 190};
  const RECT bareFramed{10, 210, 190, 290};
  // Answer 0 leaves a standard button, 1 has the frame kept clear and 2 the check square.
  MakeGroupBox(dialog, L"Group", plain, 0);
  MakeGroupBox(dialog, L"Group", framed, 1);
  MakeGroupBox(dialog, L"Group", checked, 2);
  MakeGroupBox(dialog, L"", bare, 0);
  MakeGroupBox(dialog, L"", bareFramed, 1);
  ClipPicture picture(dialog, 400, 400);
  const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);
  // The boxes have no font of their own: the caption is measured in the
  // context's, and the top line runs through its middle.
  const int lineTop = framed.top + ZVKTextExtent(L" Group ", nullptr).cy / 2;
  // Neighbouring probes pin the edges: the framed box's left line is white at x = 211 and its
  // inside is red at 212. The plain box is red at x = 16 and white at 22, while the check square
  // makes x = 16 white and the caption is probed checkWidth further right.
  const struct {
    const char* where;
    int x, y;
    COLORREF expected;
  } probes[] = {
      {"plain caption", plain.left + 12, plain.top + 3, kWhite},
      {"plain caption's left gap", plain.left + 6, plain.top + 3, kRed},
      {"plain left line", plain.left, plain.top + 40, kRed},
      {"plain bottom line", plain.left + 90, plain.bottom - 1, kRed},
      {"plain inside", plain.left + 90, plain.top + 40, kRed},
      {"framed caption", framed.left + 12, framed.top + 3, kWhite},
      {"framed left line", framed.left + 1, framed.top + 40, kWhite},
      {"framed right line", framed.right - 1, framed.top + 40, kWhite},
      {"framed bottom line", framed.left + 90, framed.bottom - 2, kWhite},
      {"framed top line", framed.right - 20, lineTop + 1, kWhite},
      {"framed above its top line", framed.right - 20, lineTop - 1, kRed},
      {"framed inside", framed.left + 90, framed.top + 40, kRed},
      {"framed just inside its left line", framed.left + 2, framed.top + 40, kRed},
      {"check square", checked.left + 6, checked.top + 2, kWhite},
      {"caption after the square", checked.left + 12 + checkWidth, checked.top + 3, kWhite},
      {"bare top-left", bare.left + 10, bare.top + 3, kRed},
      {"bare left line", bare.left, bare.top + 40, kRed},
      {"bare framed left line", bareFramed.left + 1, bareFramed.top + 40, kWhite},
      {"bare framed inside", bareFramed.left + 10, bareFramed.top + 3, kRed},
  };
  for (const auto& p : probes) EXPECT_EQ(picture.At(p.x, p.y), p.expected) << p.where;
}

}  // namespace
