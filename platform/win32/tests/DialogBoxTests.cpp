/*
 * Drives dialog template 100 with simulated keys, clicks and queued answers, and checks focus,
 * notifications, layout and results. The modeless tests open the dialog, inject input and then
 * pump messages through IsDialogMessageW. The modal tests queue their answers before calling
 * DialogBoxParamW, since that call returns only once the dialog has ended. The dialog procedures
 * are plain callbacks without a fixture pointer, so RecordingProc reaches the running test through
 * two globals that SetUp sets. The input state is global as well and is reset before and after
 * each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Dialog 100 of tests/resources/Test.orc: a name edit (1001, WS_TABSTOP), a
// check box (1002), a group box with the radio buttons 1011..1013 (the first
// a tab stop starting the group), an etched line (1005), a hidden number edit
// (1006), OK (1, default) and Cancel (2).

namespace {

struct Notification {
  int id;
  int code;
};

// Points at the running fixture's vector and is null outside these tests, so RecordingProc checks
// it before recording.
std::vector<Notification>* g_notifications = nullptr;
// When false, OK and Cancel are recorded but do not end the dialog, so one test can press them
// several times.
bool g_endOnCommand = true;

// WM_COMMAND carries the control id in the low word of wParam and the notification code in the
// high word. TRUE from WM_INITDIALOG lets the dialog manager choose the first focus; returning
// FALSE would leave that to the procedure.
INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    if (g_notifications != nullptr)
      g_notifications->push_back({LOWORD(wParam), HIWORD(wParam)});
    const int id = LOWORD(wParam);
    if (g_endOnCommand && (id == IDOK || id == IDCANCEL)) EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    orvex::input::ResetInput();
    g_notifications = &notifications_;
    g_endOnCommand = true;
  }
  void TearDown() override {
    // The window goes first, while g_notifications still points at a live vector, because controls
    // may notify their parent during destruction. IsWindow covers both the modal tests, where
    // dialog_ stays null, and a dialog that is already gone.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    g_notifications = nullptr;
    orvex::ResetUserInput();
    orvex::input::ResetInput();
  }

  HWND Open() {
    dialog_ = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &RecordingProc, 0);
    return dialog_;
  }

  // What the application's loop does with a modeless dialog.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A nonzero result means the message has been fully handled, dispatch included. Dispatching
      // it again would make a key act twice.
      if (!IsDialogMessageW(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }

  // Pumps after the key, so its effect on focus and notifications can be checked as soon as this
  // returns.
  void Type(int key, bool shift = false) {
    orvex::input::TypeKey(key, shift);
    Pump();
  }

  // True if the pair was recorded at least once; order and count need a look at notifications_
  // itself.
  bool Has(int id, int code) const {
    for (const Notification& n : notifications_)
      if (n.id == id && n.code == code) return true;
    return false;
  }

  HWND dialog_ = nullptr;
  std::vector<Notification> notifications_;
};

// Rounds to the nearest integer, halves upward, for values that are not negative: 50 units at a
// base of 7 over 4 give (350 + 2) / 4 = 88 for 87.5. The product is formed in long long so that it
// cannot overflow int.
int Scale(int value, int numerator, int denominator) {
  return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

RECT ChildRect(HWND dialog, int id) {
  RECT rect;
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  // A RECT is laid out as two POINTs, hence the cast and the count of 2. The null source window
  // stands for screen coordinates, which is what GetWindowRect returns.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(Dialogs, ControlsSitWhereTheDialogUnitsOfTheFontPutThem) {
  ASSERT_NE(nullptr, Open());
  // The bases measured independently from the dialog's font.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
  ASSERT_NE(nullptr, font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE letters;
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  // The font is deselected before the DC is deleted. It belongs to the dialog, so it is not
  // deleted here.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The string holds 52 letters, so cx / 26 is twice the average width, and adding 1 before
  // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7.
  const int baseX = (letters.cx / 26 + 1) / 2;
  const int baseY = metrics.tmHeight;

  // Four horizontal units make one baseX and eight vertical units one baseY, so mapping this
  // rectangle yields the two bases themselves.
  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog_, &units));
  EXPECT_EQ(baseX, units.right);
  EXPECT_EQ(baseY, units.bottom);

  // The rectangles hold edges, not sizes: 1001 runs from 50 to 150, so it is 100 units wide. Each
  // edge is scaled on its own, which can differ by a pixel from scaling the position and the width
  // separately.
  struct Case {
    int id;
    RECT dialogUnits;
  } cases[] = {{1001, {50, 7, 150, 19}}, {1002, {7, 25, 87, 35}}, {1, {90, 84, 140, 98}}};
  for (const Case& c : cases) {
    const RECT expected{Scale(c.dialogUnits.left, baseX, 4), Scale(c.dialogUnits.top, baseY, 8),
                        Scale(c.dialogUnits.right, baseX, 4),
                        Scale(c.dialogUnits.bottom, baseY, 8)};
    const RECT actual = ChildRect(dialog_, c.id);
    EXPECT_EQ(expected.left, actual.left) << c.id;
    EXPECT_EQ(expected.top, actual.top) << c.id;
    EXPECT_EQ(expected.right, actual.right) << c.id;
    EXPECT_EQ(expected.bottom, actual.bottom) << c.id;
  }
  RECT client;
  GetClientRect(dialog_, &client);
  EXPECT_EQ(Scale(200, baseX, 4), client.right);
  EXPECT_EQ(Scale(100, baseY, 8), client.bottom);
}

TEST_F(Dialogs, TabMovesThroughTheTabStopsInTemplateOrder) {
  ASSERT_NE(nullptr, Open());
  ShowWindow(dialog_, SW_SHOW);
  // WM_INITDIALOG answered TRUE: the first tab stop has the focus, its text
  // selected.
  EXPECT_EQ(GetDlgItem(dialog_, 1001), GetFocus());
  // Both start out different from the expected 0 and 5, so a message that fills in nothing fails
  // the test. Five is the length of the initial text "start".
  DWORD start = 1, end = 0;
  SendDlgItemMessageW(dialog_, 1001, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(5u, end);

  // The hidden edit 1006 and the statics are skipped; the order wraps.
  for (int id : {1002, 1011, 1, 2, 1001}) {
    Type(VK_TAB);
    EXPECT_EQ(GetDlgItem(dialog_, id), GetFocus()) << id;
  }
  // Shift+Tab wraps backwards from 1001 to Cancel. The radio group is entered at 1011, its only
  // tab stop.
  for (int id : {2, 1, 1011}) {
    Type(VK_TAB, true);
    EXPECT_EQ(GetDlgItem(dialog_, id), GetFocus()) << id;
  }
}

// A control that edits through a child window of its own: from that child
// the dialog moves on from the control, as WM_NEXTDLGCTL does for it.
TEST_F(Dialogs, TheNextTabStopFromAControlsOwnChildFollowsThatControl) {
  ASSERT_NE(nullptr, Open());
  const HWND control = GetDlgItem(dialog_, 1002);
  // The parent is the check box, not the dialog, so the search has to climb from this window to
  // the control that contains it before it looks for a neighbour.
  const HWND inner = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, control,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(GetDlgItem(dialog_, 1011), GetNextDlgTabItem(dialog_, inner, FALSE));
  EXPECT_EQ(GetDlgItem(dialog_, 1001), GetNextDlgTabItem(dialog_, inner, TRUE));
  SetFocus(inner);
  // With both parameters 0 the message means the next tab stop after the focused window, which is
  // why the inner edit gets the focus first.
  SendMessageW(dialog_, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetDlgItem(dialog_, 1011), GetFocus());
  DestroyWindow(inner);
}

TEST_F(Dialogs, ArrowsMoveWithinTheRadioGroupAndCheckWhereTheyLand) {
  ASSERT_NE(nullptr, Open());
  ShowWindow(dialog_, SW_SHOW);
  SetFocus(GetDlgItem(dialog_, 1011));
  // Three presses go from 1011 to 1012, to 1013 and back to 1011. Each landing moves the check
  // mark, so at the end only 1011 is checked.
  Type(VK_RIGHT);
  EXPECT_EQ(1012, GetDlgCtrlID(GetFocus()));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog_, 1012));
  Type(VK_RIGHT);
  Type(VK_RIGHT);  // wraps within the group, not into OK
  EXPECT_EQ(GetDlgItem(dialog_, 1011), GetFocus());
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog_, 1011));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog_, 1012));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog_, 1013));
  EXPECT_TRUE(Has(1011, BN_CLICKED));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
  // Must be off before the keys are typed, or Enter would end the dialog and leave nothing for
  // Escape and the later presses.
  g_endOnCommand = false;
  ASSERT_NE(nullptr, Open());
  ShowWindow(dialog_, SW_SHOW);
  // The reply packs the default button's id in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(MAKELONG(IDOK, DC_HASDEFID), SendMessageW(dialog_, DM_GETDEFID, 0, 0));
  // Rebuilds the list on each call from all clicks so far, so back() is the latest press.
  auto pressed = [&] {
    std::vector<int> ids;
    for (const Notification& n : notifications_)
      if (n.code == BN_CLICKED) ids.push_back(n.id);
    return ids;
  };
  Type(VK_RETURN);
  Type(VK_ESCAPE);
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), pressed());

  // Another default; a focused push button is pressed itself.
  SendMessageW(dialog_, DM_SETDEFID, IDCANCEL, 0);
  Type(VK_RETURN);
  EXPECT_EQ(IDCANCEL, pressed().back());
  // Cancel was made the default just above, so IDOK as the last press shows that the focused
  // button wins.
  SetFocus(GetDlgItem(dialog_, IDOK));
  Type(VK_RETURN);
  EXPECT_EQ(IDOK, pressed().back());
}

TEST_F(Dialogs, TypingChangesTheEditAndNotifiesTheParentInOrder) {
  ASSERT_NE(nullptr, Open());
  ShowWindow(dialog_, SW_SHOW);
  orvex::input::TypeText(L"Cube");  // replaces the selected "start"
  Pump();
  wchar_t text[32];
  GetDlgItemTextW(dialog_, 1001, text, 32);
  EXPECT_STREQ(L"Cube", text);
  std::vector<int> codes;
  for (const Notification& n : notifications_)
    if (n.id == 1001) codes.push_back(n.code);
  // Four characters send EN_UPDATE and EN_CHANGE each, which makes eight. Other codes such as
  // EN_SETFOCUS may come before them, so the size is only a lower bound and the pair is read from
  // the end.
  ASSERT_GE(codes.size(), 8u);
  EXPECT_EQ(EN_UPDATE, codes[codes.size() - 2]);
  EXPECT_EQ(EN_CHANGE, codes.back());
  EXPECT_TRUE(SendDlgItemMessageW(dialog_, 1001, EM_GETMODIFY, 0, 0));

  // Tab leaves it: EN_KILLFOCUS.
  Type(VK_TAB);
  EXPECT_TRUE(Has(1001, EN_KILLFOCUS));
}

TEST_F(Dialogs, AClickOnTheCheckBoxTogglesIt) {
  ASSERT_NE(nullptr, Open());
  ShowWindow(dialog_, SW_SHOW);
  HWND box = GetDlgItem(dialog_, 1002);
  orvex::input::Click(orvex::input::CentreOf(box));
  Pump();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog_, 1002));
  EXPECT_TRUE(Has(1002, BN_CLICKED));
  EXPECT_EQ(box, GetFocus());
  // Space goes to the focused control, so this relies on the click having moved the focus to the
  // box.
  Type(VK_SPACE);
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog_, 1002));
}

TEST_F(Dialogs, ModalDialogsTakeTheirAnswerFromTheUserInputSource) {
  struct Case {
    const wchar_t* answer;
    INT_PTR result;
    bool answered;
  } cases[] = {
      {L"OK", IDOK, true},        // a button's text
      {L"&cancel", IDCANCEL, true},  // any case, with or without '&'
      {L"1", IDOK, true},         // its id
      {L"Apply", IDCANCEL, true},   // not in the dialog: cancelled
      {nullptr, IDCANCEL, false},   // unanswered: cancelled
  };
  for (const Case& c : cases) {
    // Clears the log and any unused answer, so the single record checked below belongs to this
    // round's dialog.
    orvex::ResetUserInput();
    if (c.answer != nullptr) orvex::QueueUserTextAnswer(c.answer);
    EXPECT_EQ(c.result, DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &RecordingProc, 0))
        << (c.answer ? "answer" : "none");
    const auto log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(orvex::UserQuestionKind::Dialog, log[0].question.kind);
    EXPECT_EQ(L"Test Settings", log[0].question.caption);
    // Separates two cases that both return IDCANCEL: "Apply" was answered but matched no button,
    // while null means no answer was queued.
    EXPECT_EQ(c.answered, log[0].answered);
  }
  // There is no template 999, so no dialog opens and the call reports failure with -1, which no
  // button id can be confused with.
  EXPECT_EQ(-1, DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, &RecordingProc, 0));
}

TEST_F(Dialogs, ScriptedActionsPlayIntoTheDialogBeforeItsButton) {
  std::wstring typed;
  // The callback injects input without pumping it; the modal loop has to process it before the
  // button named by the returned string is pressed.
  orvex::QueueUserDialogActions([&](HWND dialog) {
    orvex::input::Click(orvex::input::CentreOf(GetDlgItem(dialog, 1002)));
    orvex::input::TypeKey(VK_TAB, true);  // back to the edit
    orvex::input::TypeText(L"Sphere");
    return std::wstring(L"OK");
  });
  INT_PTR result = DialogBoxParamW(
      nullptr, MAKEINTRESOURCEW(100), nullptr,
      [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
          wchar_t text[32];
          GetDlgItemTextW(dialog, 1001, text, 32);
          // Ends with 100 only if both the click and the text had arrived by the time OK was
          // pressed. The exact comparison also shows that the typed text replaced "start" and was
          // not added to it.
          EndDialog(dialog, IsDlgButtonChecked(dialog, 1002) && std::wstring(text) == L"Sphere"
                                ? 100
                                : 200);
          return TRUE;
        }
        return FALSE;
      },
      0);
  EXPECT_EQ(100, result);
  (void)typed;
}

TEST_F(Dialogs, ModalDialogsNestAndDisableTheirOwner) {
  // The outer dialog opens the inner one from WM_INITDIALOG; each takes the
  // next answer, and the owner is enabled again afterwards.
  static INT_PTR inner = 0;
  // Starts as TRUE so that the check below fails if the scripted actions never run.
  BOOL ownerEnabledInside = TRUE;
  HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  // Queue order matters: the inner dialog opens during the outer one's WM_INITDIALOG and asks
  // first, so its answer has to be in front.
  orvex::QueueUserTextAnswer(L"Cancel");  // the inner one
  orvex::QueueUserDialogActions([&](HWND dialog) {  // the outer one, once it shows
    // For an owned pop-up, GetParent returns the owner, here the window that the modal call should
    // have disabled.
    ownerEnabledInside = IsWindowEnabled(GetParent(dialog));
    return std::wstring(L"OK");
  });
  // The procedure must convert to a plain function pointer, so it cannot capture anything; this is
  // why inner is static.
  const INT_PTR outer = DialogBoxParamW(
      nullptr, MAKEINTRESOURCEW(100), owner,
      [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          inner = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), dialog, &RecordingProc, 0);
          return TRUE;
        }
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        }
        return FALSE;
      },
      0);
  EXPECT_EQ(IDOK, outer);
  EXPECT_EQ(IDCANCEL, inner);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(Dialogs, DialogItemIntegersReadOnlyWholeNumbersInRange) {
  ASSERT_NE(nullptr, Open());
  // A failed conversion gives 0 with translated FALSE, so the flag is what tells it from a real
  // zero. The signed limits are uneven: 2147483648 is one too large, while -2147483648 fits and
  // comes back as 0x80000000.
  struct Case {
    const wchar_t* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  } cases[] = {
      {L"42", FALSE, TRUE, 42},          {L" -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
      {L"-7", FALSE, FALSE, 0},          {L"4x", TRUE, FALSE, 0},
      {L"", TRUE, FALSE, 0},             {L"4294967295", FALSE, TRUE, 4294967295u},
      {L"2147483648", TRUE, FALSE, 0},   {L"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(dialog_, 1001, c.text);
    // Starts as the opposite of the expected flag, so a call that leaves it untouched is caught.
    BOOL translated = !c.translated;
    EXPECT_EQ(c.value, GetDlgItemInt(dialog_, 1001, &translated, c.isSigned)) << c.text;
    EXPECT_EQ(c.translated, translated) << c.text;
  }
  // The last argument asks for a signed reading; as unsigned, the same bits would print as
  // 4294967284.
  SetDlgItemInt(dialog_, 1001, static_cast<UINT>(-12), TRUE);
  wchar_t text[16];
  GetDlgItemTextW(dialog_, 1001, text, 16);
  EXPECT_STREQ(L"-12", text);
}

}  // namespace

TEST_F(Dialogs, AButtonThatLeavesTheDialogOpenLetsItTakeTheNextAnswer) {
  // The check box stands for an Apply: pressed, it leaves the dialog open.
  struct Case {
    std::vector<std::wstring> answers;
    INT_PTR result;
    // Counts each time the dialog asks, including the last time when no answer is left. The single
    // answer "1002" therefore gives 2 questions: one answered, one that cancels.
    std::size_t questions;
  };
  const Case cases[] = {
      {{L"1002", L"OK"}, IDOK, 2},
      {{L"1002", L"1002", L"Cancel"}, IDCANCEL, 3},
      // Nothing more to answer: cancelled.
      {{L"1002"}, IDCANCEL, 2},
  };
  for (const Case& c : cases) {
    orvex::ResetUserInput();
    // The fixture's vector outlives each round, so without this the clicks of earlier cases would
    // be counted again.
    notifications_.clear();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(c.result,
              DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &RecordingProc, 0));
    EXPECT_EQ(c.questions, orvex::UserInputLog().size());
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    int clicks = 0;
    for (const Notification& n : notifications_) clicks += n.id == 1002 && n.code == BN_CLICKED;
    // Each "1002" answer must press the box exactly once, so the second case expects 2 clicks.
    EXPECT_EQ(static_cast<int>(std::count(c.answers.begin(), c.answers.end(), L"1002")), clicks);
  }
  // Played actions that leave it open without a button still cancel it.
  orvex::ResetUserInput();
  orvex::QueueUserDialogActions([](HWND) { return std::wstring(); });
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_EQ(IDCANCEL, DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &RecordingProc, 0));
  // The queued OK is still there: after played actions the dialog cancels and does not go on to
  // the next answer, unlike after a button answer.
  EXPECT_EQ(1u, orvex::QueuedUserAnswerCount());
}

// A dialog that ends itself with 42 50 ms after it opens, as a play pop-up
// does on reaching its stop.
static INT_PTR CALLBACK SelfEndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTimer(dialog, 7, 50, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == 7) {
    // A timer set with SetTimer repeats until it is killed, so it is stopped before the dialog
    // ends.
    KillTimer(dialog, 7);
    EndDialog(dialog, 42);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

TEST_F(Dialogs, ADialogThatEndsItselfDuringAPauseKeepsItsResultAndTakesNoMoreAnswers) {
  struct Case {
    const char* name;
    std::vector<std::wstring> answers;
    INT_PTR result;
    ULONGLONG elapsed;   // the clock stops with the dialog, not at the pause's end
    std::size_t left;    // answers that stay queued for whatever asks next
    std::size_t logged;  // questions logged
  };
  // In the second case the pause of 30 ends at 30 ms and the pause of 200 is cut off when the
  // timer fires at 50. That makes 2 questions logged and leaves "<pause 5>" and "OK" queued. In
  // the last case OK arrives at 20 ms, before the timer, so its own id is the result.
  const Case cases[] = {
      {"ends in the pause", {L"<pause 200>", L"OK"}, 42, 50, 1, 1},
      {"a second pause is not taken", {L"<pause 30>", L"<pause 200>", L"<pause 5>", L"OK"}, 42,
       50, 2, 2},
      {"nothing after the pause", {L"<pause 100>"}, 42, 50, 0, 1},
      // Answered before its timer: the answer's result.
      {"answered first", {L"<pause 20>", L"OK"}, IDOK, 20, 0, 2},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh clock starting at 1000, so the tick count can be compared exactly,
    // for example 1050 when the timer ends the dialog.
    orvex::VirtualClockScope clock(1000);
    orvex::ResetUserInput();
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    EXPECT_EQ(c.result,
              DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &SelfEndingProc, 0))
        << c.name;
    EXPECT_EQ(1000 + c.elapsed, GetTickCount64()) << c.name;
    EXPECT_EQ(c.left, orvex::QueuedUserAnswerCount()) << c.name;
    const auto log = orvex::UserInputLog();
    EXPECT_EQ(c.logged, log.size()) << c.name;
    // Ending in the middle of a pause must not be recorded as a refused question.
    for (const auto& record : log) EXPECT_FALSE(record.refused) << c.name;
  }
}
