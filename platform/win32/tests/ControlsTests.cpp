/*
 * Tests the Edit, Button and Static controls by sending them messages, characters and clicks, and
 * compares their text, state, notifications and pixels. The fixture creates a parent window whose
 * procedure logs WM_COMMAND and WM_DRAWITEM into vectors of the running test, reached through two
 * global pointers. Make adds a control to that parent, Codes lists what a given control has
 * reported, and Pixels reads what it painted. Messages that are sent take effect at once, while
 * typed keys and mouse clicks need PumpPendingMessages before their result can be checked.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The standard controls on a plain parent window that records what they tell
// it and paints nothing itself.

namespace {

struct Heard {
  int id;
  int code;
};

// Both point into the running test's fixture and are null between tests, when the window procedure
// falls back to the default handling.
std::vector<Heard>* g_heard = nullptr;
std::vector<DRAWITEMSTRUCT>* g_drawn = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_heard != nullptr) {
    g_heard->push_back({LOWORD(wParam), HIWORD(wParam)});
    return 0;
  }
  if (message == WM_DRAWITEM && g_drawn != nullptr) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The copy outlives the message, but its hDC does not: tests may look at the other fields
    // later and must not draw with it.
    g_drawn->push_back(*item);
    // Solid black is the mark by which a test can tell that the parent did the drawing.
    FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ParentProc;
    wc.lpszClassName = L"ControlsTestParent";
    RegisterClassExW(&wc);
    parent_ = CreateWindowExW(0, L"ControlsTestParent", L"parent", WS_POPUP | WS_VISIBLE, 0, 0,
                              400, 300, nullptr, nullptr, nullptr, nullptr);
    // Set after the parent exists, so nothing from its creation is logged.
    g_heard = &heard_;
    g_drawn = &drawn_;
  }
  void TearDown() override {
    // The window goes first, while the pointers still lead to live vectors, since destroying the
    // children can send messages too. Afterwards they are cleared, because the vectors die with
    // the fixture.
    DestroyWindow(parent_);
    g_heard = nullptr;
    g_drawn = nullptr;
    orvex::input::ResetInput();
  }

  // Places each control at (10, 10), so several in one test lie on top of each other; a test that
  // clicks has to move them apart. The font is set here so that text widths do not depend on the
  // control's default.
  HWND Make(LPCWSTR cls, LPCWSTR text, DWORD style, int id, int width = 120, int height = 20) {
    HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                                parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                nullptr, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return hwnd;
  }

  // The notification codes of one control, in the order they came.
  std::vector<int> Codes(int id) const {
    std::vector<int> codes;
    for (const Heard& h : heard_)
      if (h.id == id) codes.push_back(h.code);
    return codes;
  }

  static std::wstring Text(HWND hwnd) {
    wchar_t buffer[256];
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
  }

  // Sends the characters straight to the control, so neither the focus nor a message loop is
  // needed.
  static void Chars(HWND hwnd, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(hwnd, WM_CHAR, c, 0);
  }

  HWND parent_ = nullptr;
  std::vector<Heard> heard_;
  std::vector<DRAWITEMSTRUCT> drawn_;
};

TEST_F(Controls, EditStylesFilterWhatIsTyped) {
  // A style, the characters typed into an empty edit, and the text that has to be left.
  struct Case {
    DWORD style;
    const wchar_t* typed;
    const wchar_t* text;
  } cases[] = {
      {ES_AUTOHSCROLL, L"a1 b", L"a1 b"},
      {ES_AUTOHSCROLL | ES_NUMBER, L"a1 b2", L"12"},
      {ES_AUTOHSCROLL | ES_UPPERCASE, L"mixed", L"MIXED"},
      {ES_AUTOHSCROLL | ES_LOWERCASE, L"MiXed", L"mixed"},
      {ES_AUTOHSCROLL | ES_READONLY, L"abc", L""},
      {ES_AUTOHSCROLL, L"ab\bc", L"ac"},  // Backspace
      {ES_AUTOHSCROLL, L"a\rb", L"ab"},   // Enter makes no line in a single-line edit
      {ES_MULTILINE | ES_WANTRETURN, L"a\rb", L"a\r\nb"},
  };
  int id = 100;
  for (const Case& c : cases) {
    HWND edit = Make(L"Edit", L"", c.style, ++id);
    Chars(edit, c.typed);
    EXPECT_EQ(c.text, Text(edit)) << c.typed;
    DestroyWindow(edit);
  }
}

TEST_F(Controls, EditNotifiesUpdateThenChangeAndKeepsItsLimit) {
  HWND edit = Make(L"Edit", L"", ES_AUTOHSCROLL, 7);
  // Creating the edit may already have notified, so the log is emptied before the counted part.
  heard_.clear();
  SendMessageW(edit, EM_SETLIMITTEXT, 3, 0);
  Chars(edit, L"abcd");
  EXPECT_EQ(L"abc", Text(edit));
  // The three accepted characters each give EN_UPDATE and then EN_CHANGE. The fourth meets the
  // limit of 3 and gives EN_MAXTEXT alone.
  EXPECT_EQ((std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                              EN_MAXTEXT}),
            Codes(7));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  // SetWindowText replaces all, notifies and clears the modified flag.
  heard_.clear();
  SetWindowTextW(edit, L"xy");
  EXPECT_EQ((std::vector<int>{EN_UPDATE, EN_CHANGE}), Codes(7));
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  // Without ES_AUTOHSCROLL the text stops at the right edge.
  HWND narrow = Make(L"Edit", L"", 0, 8, 30);
  Chars(narrow, L"WWWWWWWWWWWW");
  // Twelve letters W do not fit into 30 pixels, so some are refused. The exact number depends on
  // the font, hence the loose bounds.
  EXPECT_LT(Text(narrow).size(), 12u);
  EXPECT_FALSE(Text(narrow).empty());
}

TEST_F(Controls, EditSelectionReplaceAndUndo) {
  HWND edit = Make(L"Edit", L"Hello world", ES_AUTOHSCROLL, 9);
  // Characters 6 up to, but not including, 11 are "world".
  SendMessageW(edit, EM_SETSEL, 6, 11);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(6u, start);
  EXPECT_EQ(11u, end);
  // TRUE makes the replacement undoable; EM_CANUNDO and EM_UNDO below rely on it.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"there"));
  EXPECT_EQ(L"Hello there", Text(edit));
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(L"Hello world", Text(edit));

  // Keys: Home, Shift+End selects to the end; Delete removes it.
  SendMessageW(edit, EM_SETSEL, 3, 3);
  SetFocus(edit);
  // Home brings the caret from 3 to 0, two steps right with the selection growing take in "He",
  // and Delete leaves "llo world".
  orvex::input::TypeKey(VK_HOME);
  orvex::input::TypeKey(VK_RIGHT, true);
  orvex::input::TypeKey(VK_RIGHT, true);
  orvex::input::TypeKey(VK_DELETE);
  orvex::PumpPendingMessages();
  EXPECT_EQ(L"llo world", Text(edit));

  // Cut and paste within the process.
  SendMessageW(edit, EM_SETSEL, 0, 3);
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(L" world", Text(edit));
  SendMessageW(edit, EM_SETSEL, 6, 6);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(L" worldllo", Text(edit));
}

TEST_F(Controls, MultiLineEditCountsItsLines) {
  HWND edit = Make(L"Edit", L"one\r\ntwo words\r\n", ES_MULTILINE | ES_AUTOHSCROLL, 10, 200, 80);
  EXPECT_EQ(3, SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  EXPECT_EQ(5, SendMessageW(edit, EM_LINEINDEX, 1, 0));
  EXPECT_EQ(9, SendMessageW(edit, EM_LINELENGTH, 5, 0));
  EXPECT_EQ(1, SendMessageW(edit, EM_LINEFROMCHAR, 7, 0));
  // EM_GETLINE reads the buffer's size from its first element and writes no terminating null, so
  // the string below is built with its length.
  wchar_t line[16] = {16};
  EXPECT_EQ(9, SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)));
  EXPECT_EQ(L"two words", std::wstring(line, 9));

  // Without ES_AUTOHSCROLL long lines wrap at the width.
  HWND wrapping = Make(L"Edit", L"alpha beta gamma delta epsilon", ES_MULTILINE, 11, 60, 80);
  EXPECT_GT(SendMessageW(wrapping, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(Controls, ButtonKindsAndTheirStates) {
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;  // BM_GETCHECK after each BM_CLICK
  } cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},  // the parent decides
      {BS_PUSHBUTTON, {BST_UNCHECKED}},
  };
  int id = 200;
  for (const Case& c : cases) {
    HWND button = Make(L"Button", L"Option", c.style, ++id);
    heard_.clear();
    // The expected list is also the number of clicks. A three-state box goes from unchecked to
    // checked, to indeterminate and back; a BS_CHECKBOX does not change by itself and just reports
    // the click.
    for (UINT expected : c.afterClicks) {
      SendMessageW(button, BM_CLICK, 0, 0);
      EXPECT_EQ(expected, SendMessageW(button, BM_GETCHECK, 0, 0)) << c.style;
    }
    // One notification for each click, whether or not the state changed.
    EXPECT_EQ(c.afterClicks.size(), Codes(id).size());
    DestroyWindow(button);
  }

  // A disabled button takes no click.
  HWND disabled = Make(L"Button", L"Off", BS_AUTOCHECKBOX | WS_DISABLED, 250);
  // BM_CLICK is sent directly here, so it is the button itself that has to refuse it.
  SendMessageW(disabled, BM_CLICK, 0, 0);
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(disabled, BM_GETCHECK, 0, 0));
}

TEST_F(Controls, ButtonsFollowAStyleChangeAtRunTime) {
  constexpr DWORD kPlainRadio = 4;
  struct Case {
    const char* name;
    DWORD from;
    DWORD to;
    bool byMessage;  // BM_SETSTYLE, else the style itself (as ModifyStyle does)
    UINT initial;
    std::vector<UINT> afterClicks;
  };
  // The state outlives the change of kind, and the first click starts from it. An indeterminate
  // box turned into a two-state one becomes checked, and a checked radio button turned into a
  // check box becomes unchecked.
  const std::vector<Case> cases = {
      {"three-state to two-state", BS_AUTO3STATE, BS_AUTOCHECKBOX, false, BST_INDETERMINATE,
       {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {"two-state to three-state", BS_AUTOCHECKBOX, BS_AUTO3STATE, true, BST_UNCHECKED,
       {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {"check box to plain radio", BS_AUTO3STATE, kPlainRadio, false, BST_UNCHECKED,
       {BST_UNCHECKED, BST_UNCHECKED}},
      {"plain radio to check box", kPlainRadio, BS_AUTOCHECKBOX, true, BST_CHECKED,
       {BST_UNCHECKED, BST_CHECKED}},
  };
  int id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND button = Make(L"Button", L"Option", c.from, ++id);
    // Set while the button is still of its old kind, because a two-state box has no indeterminate
    // state to take.
    SendMessageW(button, BM_SETCHECK, c.initial, 0);
    if (c.byMessage) {
      SendMessageW(button, BM_SETSTYLE, c.to, TRUE);
    } else {
      // Replaces the type bits alone. Writing c.to by itself would drop WS_CHILD and WS_VISIBLE.
      SetWindowLongPtrW(button, GWL_STYLE,
                        (GetWindowLongPtrW(button, GWL_STYLE) & ~LONG_PTR{BS_TYPEMASK}) | c.to);
    }
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK, c.to);
    heard_.clear();
    for (UINT expected : c.afterClicks) {
      SendMessageW(button, BM_CLICK, 0, 0);
      EXPECT_EQ(expected, SendMessageW(button, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(c.afterClicks.size(), Codes(id).size()) << "each click is heard";
    DestroyWindow(button);
  }
}

TEST_F(Controls, AButtonRepaintsInItsNewKind) {
  HWND button = Make(L"Button", L"Option", BS_AUTOCHECKBOX, 520);
  SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  // The glyph at the left end of the button, as painted.
  const auto glyph = [&] {
    // Painting first brings the pixels up to date and also leaves nothing invalid, so a later
    // pending() tells of new changes alone.
    UpdateWindow(button);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(button);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(button, dc);
    return pixels;
  };
  const auto pending = [&] {
    RECT r{};
    // FALSE asks without erasing, and the call does not validate the area, so looking does not
    // change the answer.
    return GetUpdateRect(button, &r, FALSE) != FALSE;
  };
  const std::vector<COLORREF> box = glyph();
  ASSERT_FALSE(pending());

  // A changed kind invalidates the button; a change of other bits does not.
  SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | WS_TABSTOP);
  EXPECT_FALSE(pending());
  SetWindowLongPtrW(button, GWL_STYLE,
                    (GetWindowLongPtrW(button, GWL_STYLE) & ~LONG_PTR{BS_TYPEMASK}) | 4);
  EXPECT_TRUE(pending());
  // Reading the glyph repaints the button, which also clears the pending area for the checks that
  // follow.
  EXPECT_NE(glyph(), box) << "a radio glyph in place of the box";

  // BM_SETSTYLE repaints only when asked to.
  SendMessageW(button, BM_SETSTYLE, BS_AUTOCHECKBOX, FALSE);
  EXPECT_FALSE(pending());
  SendMessageW(button, BM_SETSTYLE, 4, TRUE);
  EXPECT_TRUE(pending());
}

TEST_F(Controls, AutomaticRadioButtonsCheckOneOfTheirGroup) {
  // WS_GROUP starts a group that runs on in creation order to the next control with that style, so
  // a, b and c belong together and the fourth button stands alone.
  HWND a = Make(L"Button", L"A", BS_AUTORADIOBUTTON | WS_GROUP, 301);
  HWND b = Make(L"Button", L"B", BS_AUTORADIOBUTTON, 302);
  HWND c = Make(L"Button", L"C", BS_AUTORADIOBUTTON, 303);
  HWND other = Make(L"Button", L"Other", BS_AUTORADIOBUTTON | WS_GROUP, 304);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(a, BM_CLICK, 0, 0);
  // Checking c has to clear a, checked just before, and to leave the button of the other group
  // checked.
  SendMessageW(c, BM_CLICK, 0, 0);
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(a, BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(b, BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_CHECKED, SendMessageW(c, BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_CHECKED, SendMessageW(other, BM_GETCHECK, 0, 0));  // another group
}

TEST_F(Controls, OwnerDrawnButtonsAskTheirParentToDraw) {
  HWND button = Make(L"Button", L"", BS_OWNERDRAW, 400, 40, 20);
  // Forces the paint at once, so the parent has its WM_DRAWITEM before the log is read.
  UpdateWindow(button);
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(ODT_BUTTON, drawn_.back().CtlType);
  EXPECT_EQ(400u, drawn_.back().CtlID);
  EXPECT_EQ(button, drawn_.back().hwndItem);
  EXPECT_EQ(40, drawn_.back().rcItem.right);
  HDC dc = GetDC(button);
  // The middle of the 40 x 20 button is black because ParentProc filled it, and not the button.
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 20, 10));
  ReleaseDC(button, dc);

  // Pressed state reaches the parent as ODS_SELECTED.
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  UpdateWindow(button);
  EXPECT_TRUE(drawn_.back().itemState & ODS_SELECTED);
}

TEST_F(Controls, StaticsNotifyOnlyWithSsNotifyAndDrawTheirText) {
  HWND quiet = Make(L"Static", L"Quiet", SS_LEFT, 501, 100, 20);
  HWND notifying = Make(L"Static", L"Loud", SS_LEFT | SS_NOTIFY, 502, 100, 20);
  // Make puts both controls in the same place; moved down, each can get its own click.
  SetWindowPos(notifying, nullptr, 10, 40, 100, 20, SWP_NOZORDER);
  orvex::input::Click(orvex::input::CentreOf(quiet));
  orvex::input::Click(orvex::input::CentreOf(notifying));
  orvex::PumpPendingMessages();
  EXPECT_TRUE(Codes(501).empty());
  EXPECT_EQ((std::vector<int>{STN_CLICKED}), Codes(502));

  // Left, centred and right text: the ink starts further right each time.
  auto firstInk = [&](DWORD style) {
    HWND label = Make(L"Static", L"Ink", style, 510, 120, 20);
    UpdateWindow(label);
    HDC dc = GetDC(label);
    int first = -1;
    for (int x = 0; x < 120 && first < 0; ++x)
      for (int y = 0; y < 20; ++y)
        if (const COLORREF c = GetPixel(dc, x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
          first = x;
          break;
        }
    ReleaseDC(label, dc);
    // The labels share one place, so each is removed before the next is made.
    DestroyWindow(label);
    return first;
  };
  const int left = firstInk(SS_LEFT);
  const int centre = firstInk(SS_CENTER);
  const int right = firstInk(SS_RIGHT);
  EXPECT_GE(left, 0);
  // The margin of 20 pixels rules out that a small shift passes for another alignment.
  EXPECT_GT(centre, left + 20);
  EXPECT_GT(right, centre + 20);
}

// The pixels of a control after it painted, read through its own DC.
struct Pixels {
  // Paints the control and then holds its DC until the object goes out of scope. The tests use
  // short blocks or temporaries, so that a new object sees the control as it is after the next
  // change.
  explicit Pixels(HWND hwnd) : hwnd_(hwnd) {
    UpdateWindow(hwnd);
    dc_ = GetDC(hwnd);
  }
  ~Pixels() { ReleaseDC(hwnd_, dc_); }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // The columns where colour c appears, first and last (-1 when nowhere), and
  // how many pixels have it.
  struct Span {
    int first = -1;
    int last = -1;
    int count = 0;
  };
  // Goes column by column from the left, so the first hit fixes the left end and the latest one
  // the right end.
  Span Find(COLORREF c, int width, int height) const {
    Span span;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (At(x, y) == c) {
          if (span.first < 0) span.first = x;
          span.last = x;
          ++span.count;
        }
    return span;
  }
  // The columns with dark ink (text).
  Span Ink(int width, int height) const {
    // Ink is a pixel whose red, green and blue add up to less than 200, which takes in the dark
    // edges of smoothed letters but not a grey face.
    Span span;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (const COLORREF c = At(x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
          if (span.first < 0) span.first = x;
          span.last = x;
          ++span.count;
        }
    return span;
  }

 private:
  HWND hwnd_;
  HDC dc_ = nullptr;
};

constexpr COLORREF kGreen = RGB(0, 255, 0);

// The test program's resources (tests/resources/Test.orc): bitmap 302 is a
// strip of 4 x 2 pixels, green above white; icon 300 is 16 x 16, red at its
// top left and blue at its bottom right.
HBITMAP Strip() { return LoadBitmapW(nullptr, MAKEINTRESOURCEW(302)); }

TEST_F(Controls, ImageButtonsShowTheirPictureInsteadOfTheirText) {
  HBITMAP strip = Strip();
  ASSERT_NE(strip, nullptr);
  HWND button = Make(L"Button", L"Text", BS_PUSHBUTTON | BS_BITMAP, 601, 60, 30);
  {
    // No picture yet: neither picture nor text.
    Pixels nothing(button);
    // Looks at 54 x 24 of the 60 x 30 pixels, to keep the dark frame at the right and bottom out
    // of the count.
    EXPECT_EQ(nothing.Ink(54, 24).count, 0);
  }
  // BM_SETIMAGE answers with the picture it replaces, here none. Asking for the other kind of
  // image below gives 0 as well.
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(strip)), 0);
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(strip));
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  {
    Pixels centred(button);
    const Pixels::Span green = centred.Find(kGreen, 60, 30);
    EXPECT_EQ(green.count, 4) << "the strip's green row, once";
    // A strip 4 pixels wide in 60 covers columns 28 to 31, and 28 + 31 + 1 is 60. Any shift to one
    // side breaks the sum.
    EXPECT_EQ(green.first + green.last + 1, 60) << "centred across the button";
  }
  EnableWindow(button, FALSE);
  {
    Pixels disabled(button);
    EXPECT_EQ(disabled.Find(kGreen, 60, 30).count, 0) << "embossed, not in colour";
  }

  // An icon at the top left of a left- and top-aligned button.
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(300));
  HWND iconButton = Make(L"Button", L"Text", BS_PUSHBUTTON | BS_ICON | BS_LEFT | BS_TOP, 602, 60, 30);
  SendMessageW(iconButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  EXPECT_EQ(SendMessageW(iconButton, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
  {
    // Inside the button's 3-pixel frame and margin.
    Pixels pixels(iconButton);
    // With the icon's corner at (3, 3), one pixel further in is its red part, and 15 further in is
    // its last, blue pixel.
    EXPECT_EQ(pixels.At(3 + 1, 3 + 1), RGB(255, 0, 0));
    EXPECT_EQ(pixels.At(3 + 15, 3 + 15), RGB(0, 0, 255));
  }
  // The button does not own the bitmap it shows, so the test deletes it. The icon from LoadIconW
  // is shared and must not be destroyed.
  DeleteObject(strip);
}

TEST_F(Controls, BitmapStaticsDrawTheirBitmapWhereTheirStyleSays) {
  HBITMAP strip = Strip();
  ASSERT_NE(strip, nullptr);
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  // A static whose text names the program's bitmap loads it at creation.
  HWND named = Make(L"Static", L"#302", SS_BITMAP, 701, 40, 20);
  HWND centred = Make(L"Static", L"", SS_BITMAP | SS_CENTERIMAGE, 702, 40, 20);
  HWND filled = Make(L"Static", L"", SS_BITMAP | SS_REALSIZECONTROL, 703, 40, 20);
  for (HWND hwnd : {centred, filled})
    SendMessageW(hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(strip));
  EXPECT_NE(SendMessageW(named, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  {
    Pixels pixels(named);
    // Unscaled at the top left, the bitmap covers columns 0 to 3 and rows 0 and 1. Column 4 is
    // already the face colour.
    EXPECT_EQ(pixels.At(0, 0), kGreen);
    EXPECT_EQ(pixels.At(3, 1), RGB(255, 255, 255));
    EXPECT_EQ(pixels.At(4, 0), face);
    EXPECT_EQ(pixels.At(20, 10), face);
  }
  {
    Pixels pixels(centred);
    EXPECT_EQ(pixels.At(0, 0), face);
    // Centred, the bitmap starts at (40 - 4) / 2 = 18 and (20 - 2) / 2 = 9, so it covers columns
    // 18 to 21 and rows 9 and 10.
    EXPECT_EQ(pixels.At(18, 9), kGreen);
    EXPECT_EQ(pixels.At(21, 10), RGB(255, 255, 255));
  }
  {
    Pixels pixels(filled);
    // Stretched over 40 x 20 pixels, the green row fills the upper 10 rows and the white row the
    // lower 10. The samples keep away from the border between them.
    EXPECT_EQ(pixels.At(2, 2), kGreen);
    EXPECT_EQ(pixels.At(37, 7), kGreen);
    EXPECT_EQ(pixels.At(20, 15), RGB(255, 255, 255));
  }
  DeleteObject(strip);
}

TEST_F(Controls, EditMarginsMoveTheTextAndItsRectangle) {
  HWND edit = Make(L"Edit", L"WWW", ES_LEFT, 801, 120, 20);
  const auto margins = [&] {
    // Both margins come in one number, the left in the low word and the right in the high word.
    const auto both = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    return std::pair<int, int>(LOWORD(both), HIWORD(both));
  };
  EXPECT_EQ(margins(), std::make_pair(1, 1));
  const int before = Pixels(edit).Ink(120, 20).first;
  // The flag names the left margin alone, so the 99 given for the right one has to be ignored.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(30, 99));
  EXPECT_EQ(margins(), std::make_pair(30, 1)) << "only the left margin";
  // The margin grew from 1 to 30, so the ink moves right by 29 pixels.
  EXPECT_EQ(Pixels(edit).Ink(120, 20).first, before + 29);
  EXPECT_EQ(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 30);
  RECT rect{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(rect.left, 30);
  // The edit is 120 wide and its right margin is still 1, so the text rectangle ends at 119.
  EXPECT_EQ(rect.right, 119);

  // Right-aligned text ends at the right margin.
  HWND right = Make(L"Edit", L"WWW", ES_RIGHT, 802, 120, 20);
  const int end = Pixels(right).Ink(120, 20).last;
  SendMessageW(right, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(0, 41));
  // From 1 to 41 the margin grows by 40, and the end of the text moves left by as much.
  EXPECT_EQ(Pixels(right).Ink(120, 20).last, end - 40);

  // From the font: the same narrow margin on both sides.
  SendMessageW(edit, EM_SETMARGINS, EC_USEFONTINFO, 0);
  const auto fromFont = margins();
  // The exact width depends on the font, so the test asks for equal margins within a narrow range.
  EXPECT_EQ(fromFont.first, fromFont.second);
  EXPECT_GT(fromFont.first, 0);
  EXPECT_LT(fromFont.first, 10);
}

}  // namespace
