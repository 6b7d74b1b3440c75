#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Heard> g_heard;
// What the recording procedure answers, by message; DefWindowProcW otherwise.
LRESULT g_ncCreateAnswer = TRUE;
LRESULT g_createAnswer = 0;
// What the last WM_CREATE carried.
CREATESTRUCTW g_lastCreate{};
std::wstring g_lastCreateName;

bool Logged(UINT message) {
  return message == WM_NCCREATE || message == WM_CREATE || message == WM_DESTROY ||
         message == WM_NCDESTROY || message == WM_ENABLE || message == WM_SHOWWINDOW ||
         message == WM_TIMER || message >= WM_USER;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Logged(message)) g_heard.push_back({hwnd, message, wParam, lParam});
  switch (message) {
    case WM_NCCREATE:
      return g_ncCreateAnswer;
    case WM_CREATE:
      g_lastCreate = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
      g_lastCreateName = g_lastCreate.lpszName != nullptr ? g_lastCreate.lpszName : L"";
      return g_createAnswer;
    // Sends on to itself: sent messages nest.
    case WM_USER + 10:
      return SendMessageW(hwnd, WM_USER + 11, wParam + 1, 0) * 10;
    case WM_USER + 11:
      return static_cast<LRESULT>(wParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

std::vector<UINT> MessagesOf(HWND hwnd) {
  std::vector<UINT> messages;
  for (const Heard& heard : g_heard)
    if (heard.hwnd == hwnd) messages.push_back(heard.message);
  return messages;
}

const wchar_t kClass[] = L"OrvexTestWindow";

// A class with the recording procedure, the virtual clock at 1000, an empty
// queue and log; every window still there is destroyed at the end.
class Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.lpszClassName = kClass;
    ASSERT_NE(0, RegisterClassExW(&wc));
  }
  static void TearDownTestSuite() { UnregisterClassW(kClass, nullptr); }

  void SetUp() override {
    Drain();
    g_heard.clear();
    g_ncCreateAnswer = TRUE;
    g_createAnswer = 0;
  }
  void TearDown() override {
    for (HWND hwnd : made_)
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    Drain();
  }

  HWND Make(HWND parent = nullptr, DWORD style = 0, const wchar_t* title = L"", UINT_PTR id = 0) {
    HWND hwnd = CreateWindowExW(0, kClass, title, style, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(id), nullptr, nullptr);
    if (hwnd != nullptr) made_.push_back(hwnd);
    return hwnd;
  }

  // Takes and dispatches everything there is now; the messages taken.
  static std::vector<UINT> Pump(HWND filter = nullptr) {
    std::vector<UINT> taken;
    MSG msg;
    while (PeekMessageW(&msg, filter, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      DispatchMessageW(&msg);
    }
    return taken;
  }
  static void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  orvex::VirtualClockScope clock_{1000};
  std::vector<HWND> made_;
};

TEST_F(Windows, CreationAndDestructionSendTheirMessagesInOrder) {
  int param = 42;
  HWND hwnd = CreateWindowExW(0, kClass, L"Main", WS_OVERLAPPEDWINDOW, 1, 2, 30, 40, nullptr,
                              nullptr, nullptr, &param);
  ASSERT_NE(nullptr, hwnd);
  made_.push_back(hwnd);
  ASSERT_EQ((std::vector<UINT>{WM_NCCREATE, WM_CREATE}), MessagesOf(hwnd));
  EXPECT_EQ(&param, g_lastCreate.lpCreateParams);
  EXPECT_EQ(30, g_lastCreate.cx);
  EXPECT_EQ(2, g_lastCreate.y);
  EXPECT_EQ(L"Main", g_lastCreateName);

  HWND child = Make(hwnd, WS_CHILD, L"", 81);
  HWND owned = Make(hwnd, WS_POPUP);
  ASSERT_NE(nullptr, child);
  ASSERT_NE(nullptr, owned);
  EXPECT_EQ(hwnd, GetParent(child));
  EXPECT_EQ(81, GetDlgCtrlID(child));
  EXPECT_EQ(hwnd, GetParent(owned));
  EXPECT_TRUE(IsChild(hwnd, child));
  EXPECT_FALSE(IsChild(hwnd, owned));

  g_heard.clear();
  EXPECT_TRUE(DestroyWindow(hwnd));
  // Owned windows go first; the parent hears WM_DESTROY before its children
  // and WM_NCDESTROY after them.
  std::vector<std::pair<HWND, UINT>> order;
  for (const Heard& heard : g_heard) order.emplace_back(heard.hwnd, heard.message);
  EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY},
                                                {owned, WM_NCDESTROY},
                                                {hwnd, WM_DESTROY},
                                                {child, WM_DESTROY},
                                                {child, WM_NCDESTROY},
                                                {hwnd, WM_NCDESTROY}}),
            order);
  for (HWND gone : {hwnd, child, owned}) EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, static_cast<LONG>(GetLastError()));

  // A handle is never given again.
  HWND next = Make();
  EXPECT_NE(hwnd, next);
  EXPECT_NE(child, next);
  EXPECT_NE(owned, next);
}

TEST_F(Windows, IconsAreKeptPerSizeAndTheReplacedOneAnswered) {
  HWND hwnd = Make();
  HICON big = LoadIconW(nullptr, IDI_APPLICATION);
  HICON small = LoadIconW(nullptr, IDI_WARNING);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  // Without a small icon, ICON_SMALL2 answers the big one.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Windows, RefusedCreationsGiveNoWindow) {
  HWND gone = Make();
  DestroyWindow(gone);
  struct Case {
    const char* name;
    const wchar_t* className;
    HWND parent;
    DWORD style;
    LRESULT ncCreate;
    LRESULT create;
    LONG error;  // 0: the window's own refusal, no error set
  };
  const Case cases[] = {
      {"unknown class", L"NoSuchClass", nullptr, 0, TRUE, 0, ERROR_CANNOT_FIND_WND_CLASS},
      {"child without parent", kClass, nullptr, WS_CHILD, TRUE, 0, ERROR_TLW_WITH_WSCHILD},
      {"parent that is gone", kClass, gone, WS_CHILD, TRUE, 0, ERROR_INVALID_WINDOW_HANDLE},
      {"WM_NCCREATE answers FALSE", kClass, nullptr, 0, FALSE, 0, 0},
      {"WM_CREATE answers -1", kClass, nullptr, 0, TRUE, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ncCreateAnswer = c.ncCreate;
    g_createAnswer = c.create;
    g_heard.clear();
    SetLastError(0);
    HWND hwnd = CreateWindowExW(0, c.className, L"", c.style, 0, 0, 0, 0, c.parent, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(nullptr, hwnd);
    if (c.error != 0) {
      EXPECT_EQ(c.error, static_cast<LONG>(GetLastError()));
      EXPECT_TRUE(g_heard.empty());
    } else {
      // The window existed for a moment and was ended properly.
      ASSERT_FALSE(g_heard.empty());
      EXPECT_EQ(WM_NCDESTROY, g_heard.back().message);
      EXPECT_FALSE(IsWindow(g_heard.back().hwnd));
    }
  }
}

TEST_F(Windows, SentMessagesRunAtOnceAndNestPostedOnesWaitForTheQueue) {
  HWND hwnd = Make();
  ASSERT_NE(nullptr, hwnd);
  g_heard.clear();
  EXPECT_EQ(60, SendMessageW(hwnd, WM_USER + 10, 5, 0));
  EXPECT_EQ((std::vector<UINT>{WM_USER + 10, WM_USER + 11}), MessagesOf(hwnd));

  g_heard.clear();
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 1, 7, 8));
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0));
  EXPECT_TRUE(g_heard.empty());
  MSG msg;
  // The thread-message filter leaves the window's message; the window's filter
  // takes it.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_USER + 2, msg.message);
  EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  ASSERT_TRUE(GetMessageW(&msg, hwnd, 0, 0));
  EXPECT_EQ(hwnd, msg.hwnd);
  EXPECT_EQ(WM_USER + 1, msg.message);
  EXPECT_TRUE(g_heard.empty());
  DispatchMessageW(&msg);
  ASSERT_EQ(1u, g_heard.size());
  EXPECT_EQ(7u, g_heard[0].wParam);
  EXPECT_EQ(8, g_heard[0].lParam);

  // Messages waiting for a window go with it; posting to it then fails.
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 3, 0, 0));
  DestroyWindow(hwnd);
  EXPECT_TRUE(Pump().empty());
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, static_cast<LONG>(GetLastError()));
  EXPECT_EQ(0, SendMessageW(hwnd, WM_USER + 11, 3, 0));
  EXPECT_EQ(-1, GetMessageW(&msg, hwnd, 0, 0));
  EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
}

TEST_F(Windows, WindowTimersArriveAsWmTimerAtTheWindowProcedure) {
  HWND hwnd = Make();
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(8021975u, SetTimer(hwnd, 8021975, 300, nullptr));
  g_heard.clear();
  orvex::Clock::Advance(299);
  EXPECT_TRUE(Pump().empty());
  orvex::Clock::Advance(1);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  ASSERT_EQ(1u, g_heard.size());
  EXPECT_EQ(hwnd, g_heard[0].hwnd);
  EXPECT_EQ(8021975u, g_heard[0].wParam);

  // GetMessageW waits on the virtual clock by moving it to the tick.
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, hwnd, 0, 0));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_EQ(hwnd, msg.hwnd);
  EXPECT_EQ(1600u, GetTickCount());

  // The window and the id name the timer: the same id of another window, or
  // of the thread, is another timer.
  HWND other = Make();
  ASSERT_EQ(8021975u, SetTimer(other, 8021975, 100, nullptr));
  EXPECT_FALSE(KillTimer(nullptr, 8021975));
  EXPECT_TRUE(KillTimer(hwnd, 8021975));
  EXPECT_FALSE(KillTimer(hwnd, 8021975));
  g_heard.clear();
  orvex::Clock::Advance(1000);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  ASSERT_EQ(1u, g_heard.size());
  EXPECT_EQ(other, g_heard[0].hwnd);

  // A destroyed window's timers end with it.
  DestroyWindow(other);
  orvex::Clock::Advance(1000);
  EXPECT_TRUE(Pump().empty());
}

UINT_PTR g_procTimer = 0;
HWND g_procWindow = nullptr;
void CALLBACK WindowTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  g_procWindow = hwnd;
  g_procTimer = id;
}

TEST_F(Windows, WindowTimerWithProcedureCallsItInsteadOfTheWindow) {
  HWND hwnd = Make();
  ASSERT_NE(nullptr, hwnd);
  ASSERT_EQ(666u, SetTimer(hwnd, 666, 100, WindowTimerProc));
  g_heard.clear();
  orvex::Clock::Advance(100);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  EXPECT_EQ(hwnd, g_procWindow);
  EXPECT_EQ(666u, g_procTimer);
  EXPECT_TRUE(MessagesOf(hwnd).empty());

  // A timer of a window that is gone, or of no window at all, is refused.
  HWND gone = Make();
  DestroyWindow(gone);
  EXPECT_EQ(0u, SetTimer(gone, 1, 100, nullptr));
  EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, static_cast<LONG>(GetLastError()));
  EXPECT_FALSE(KillTimer(gone, 1));
}

HWND g_keepDisabled = nullptr;
std::vector<UINT> g_hooked;
HHOOK g_hook = nullptr;
HHOOK g_outerHook = nullptr;

LRESULT CALLBACK KeepDisabledHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION) {
    g_hooked.push_back(sent->message);
    if (sent->message == WM_ENABLE && sent->wParam && sent->hwnd == g_keepDisabled)
      EnableWindow(sent->hwnd, FALSE);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::vector<UINT> g_outerHooked;
LRESULT CALLBACK OuterHook(int code, WPARAM wParam, LPARAM lParam) {
  g_outerHooked.push_back(reinterpret_cast<const CWPSTRUCT*>(lParam)->message);
  return CallNextHookEx(g_outerHook, code, wParam, lParam);
}

TEST_F(Windows, CallWndProcHookSeesSentEnableAndCanDisableTheWindowAgain) {
  HWND main = Make(nullptr, WS_DISABLED);
  ASSERT_NE(nullptr, main);
  EXPECT_FALSE(IsWindowEnabled(main));
  g_keepDisabled = main;
  g_hooked.clear();
  g_hook = SetWindowsHookExW(WH_CALLWNDPROC, KeepDisabledHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, g_hook);
  g_heard.clear();

  EXPECT_TRUE(EnableWindow(main, TRUE));  // it was disabled
  EXPECT_FALSE(IsWindowEnabled(main));
  // The hook heard the request first; its own refusal reached the window
  // before the request did.
  EXPECT_EQ((std::vector<UINT>{WM_ENABLE, WM_ENABLE}), g_hooked);
  ASSERT_EQ(2u, g_heard.size());
  EXPECT_EQ(FALSE, static_cast<BOOL>(g_heard[0].wParam));
  EXPECT_EQ(TRUE, static_cast<BOOL>(g_heard[1].wParam));

  // Nothing changes, nothing is sent.
  g_hooked.clear();
  EXPECT_TRUE(EnableWindow(main, FALSE));
  EXPECT_TRUE(g_hooked.empty());

  // Posted messages pass no WH_CALLWNDPROC hook. A newer hook is called first
  // and passes on along the chain.
  g_outerHook = SetWindowsHookExW(WH_CALLWNDPROC, OuterHook, nullptr, GetCurrentThreadId());
  g_outerHooked.clear();
  ASSERT_TRUE(PostMessageW(main, WM_USER + 1, 0, 0));
  Pump();
  EXPECT_TRUE(g_hooked.empty());
  SendMessageW(main, WM_USER + 2, 0, 0);
  EXPECT_EQ(std::vector<UINT>{WM_USER + 2}, g_outerHooked);
  EXPECT_EQ(std::vector<UINT>{WM_USER + 2}, g_hooked);

  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
  EXPECT_TRUE(UnhookWindowsHookEx(g_outerHook));
  g_hooked.clear();
  EXPECT_TRUE(EnableWindow(main, TRUE));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(g_hooked.empty());
}

TEST_F(Windows, WindowsWithoutScreenGetPostedMessages) {
  struct Case {
    const char* name;
    HWND parent;
    bool found;  // by FindWindowW
  };
  const Case cases[] = {
      {"desktop as parent", GetDesktopWindow(), true},
      {"message-only", HWND_MESSAGE, false},
      {"no parent", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Make(c.parent, 0, L"Hidden Message Window", 81);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(nullptr, GetParent(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(c.found ? hwnd : nullptr, FindWindowW(nullptr, L"hidden message window"));
    g_heard.clear();
    ASSERT_TRUE(PostMessageW(hwnd, 40344, 0, 0));
    EXPECT_EQ(std::vector<UINT>{40344}, Pump());
    EXPECT_EQ(std::vector<UINT>{40344}, MessagesOf(hwnd));
    DestroyWindow(hwnd);
  }
}

TEST_F(Windows, FindWindowAndVisibility) {
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  EXPECT_TRUE(IsWindowVisible(GetDesktopWindow()));
  HWND older = Make(nullptr, 0, L"Marlo Keyframe Editor");
  HWND newer = Make(nullptr, 0, L"Marlo Keyframe Editor");
  HWND child = Make(older, WS_CHILD | WS_VISIBLE, L"Inner");
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(newer, FindWindowW(nullptr, L"Marlo Keyframe Editor"));
  EXPECT_EQ(newer, FindWindowW(L"orvextestwindow", L"MARLO KEYFRAME EDITOR"));
  EXPECT_EQ(nullptr, FindWindowW(L"OtherClass", L"Marlo Keyframe Editor"));
  EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Inner"));  // children are not top-level
  DestroyWindow(newer);
  EXPECT_EQ(older, FindWindowW(nullptr, L"Marlo Keyframe Editor"));

  // A child is visible only with its parent.
  g_heard.clear();
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_FALSE(ShowWindow(older, SW_SHOW));
  EXPECT_TRUE(ShowWindow(older, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(older, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(older));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ((std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}), MessagesOf(older));

  wchar_t text[8];
  EXPECT_TRUE(SetWindowTextW(older, L"Renamed window"));
  EXPECT_EQ(14, GetWindowTextLengthW(older));
  EXPECT_EQ(7, GetWindowTextW(older, text, 8));
  EXPECT_STREQ(L"Renamed", text);
  EXPECT_EQ(older, FindWindowW(nullptr, L"Renamed window"));
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto super = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, 0));
  if (message == WM_USER + 11) return 1000 + CallWindowProcW(super, hwnd, message, wParam, lParam);
  return CallWindowProcW(super, hwnd, message, wParam, lParam);
}

TEST_F(Windows, WindowLongsHoldProcedureDataAndExtraBytes) {
  HWND hwnd = Make();
  ASSERT_NE(nullptr, hwnd);
  const LONG_PTR old = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecordingProc), old);
  SetWindowLongPtrW(hwnd, 0, old);
  EXPECT_EQ(1005, SendMessageW(hwnd, WM_USER + 11, 5, 0));

  EXPECT_EQ(0, SetWindowLongPtrW(hwnd, GWLP_USERDATA, 77));
  EXPECT_EQ(77, GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  EXPECT_EQ(0, SetWindowLongPtrW(hwnd, sizeof(LONG_PTR), -5));
  EXPECT_EQ(-5, GetWindowLongPtrW(hwnd, sizeof(LONG_PTR)));
  // Past the class's extra bytes.
  EXPECT_EQ(0, GetWindowLongPtrW(hwnd, 2 * sizeof(LONG_PTR)));
  EXPECT_EQ(1413, static_cast<LONG>(GetLastError()));
  EnableWindow(hwnd, FALSE);
  EXPECT_EQ(static_cast<LONG_PTR>(WS_DISABLED), GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_DISABLED);
}

// A window that keeps its text itself, as a subclassed control may.
LRESULT CALLBACK OwnTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  static const wchar_t kOwn[] = L"Own text";
  if (message == WM_GETTEXTLENGTH) return 8;
  if (message == WM_GETTEXT) {
    const auto room = static_cast<std::size_t>(wParam);
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    if (room == 0) return 0;
    const std::size_t count = std::min<std::size_t>(8, room - 1);
    std::wmemcpy(buffer, kOwn, count);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  auto super = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, 0));
  return CallWindowProcW(super, hwnd, message, wParam, lParam);
}

TEST_F(Windows, WindowTextIsWhatTheWindowAnswers) {
  HWND hwnd = Make(nullptr, 0, L"Kept");
  ASSERT_NE(nullptr, hwnd);
  SetWindowLongPtrW(hwnd, 0, SetWindowLongPtrW(hwnd, GWLP_WNDPROC,
                                               reinterpret_cast<LONG_PTR>(OwnTextProc)));
  wchar_t text[16];
  EXPECT_EQ(8, GetWindowTextLengthW(hwnd));
  EXPECT_EQ(8, GetWindowTextW(hwnd, text, 16));
  EXPECT_STREQ(L"Own text", text);
  EXPECT_EQ(3, GetWindowTextW(hwnd, text, 4));
  EXPECT_STREQ(L"Own", text);
  // The text the window was made with is still what DefWindowProc keeps.
  EXPECT_EQ(4, DefWindowProcW(hwnd, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text)));
  EXPECT_STREQ(L"Kept", text);
  EXPECT_EQ(4, DefWindowProcW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

TEST_F(Windows, ClassesAndRegisteredMessages) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"ORVEXTESTWINDOW";
  EXPECT_EQ(0, RegisterClassExW(&wc));
  EXPECT_EQ(ERROR_CLASS_ALREADY_EXISTS, static_cast<LONG>(GetLastError()));
  // Another module may have a class of the same name; its own windows use it.
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x5000);
  wc.hInstance = module;
  const ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(0, atom);
  WNDCLASSEXW found{};
  ASSERT_TRUE(GetClassInfoExW(module, kClass, &found));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(DefWindowProcW), found.lpfnWndProc);
  ASSERT_TRUE(GetClassInfoExW(nullptr, kClass, &found));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(RecordingProc), found.lpfnWndProc);
  HWND hwnd =
      CreateWindowExW(0, MAKEINTATOM(atom), L"", 0, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
  ASSERT_NE(nullptr, hwnd);
  EXPECT_FALSE(UnregisterClassW(L"OrvexTestWindow", module));
  EXPECT_EQ(ERROR_CLASS_HAS_WINDOWS, static_cast<LONG>(GetLastError()));
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassW(L"OrvexTestWindow", module));
  EXPECT_FALSE(UnregisterClassW(L"OrvexTestWindow", module));

  const UINT message = RegisterWindowMessageW(L"Orvex.Test.Message");
  EXPECT_GE(message, 0xC000u);
  EXPECT_LE(message, 0xFFFFu);
  EXPECT_EQ(message, RegisterWindowMessageW(L"ORVEX.test.message"));
  EXPECT_NE(message, RegisterWindowMessageW(L"Orvex.Test.Other"));
  EXPECT_EQ(0u, RegisterWindowMessageW(L""));
}

HWND g_created = nullptr;
bool g_sawCreateFirst = false;
HHOOK g_cbt = nullptr;
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    g_created = reinterpret_cast<HWND>(wParam);
    g_sawCreateFirst = g_heard.empty();
    const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    if (cbt->lpcs->lpszName != nullptr && std::wstring(cbt->lpcs->lpszName) == L"Refused") return 1;
  }
  return CallNextHookEx(g_cbt, code, wParam, lParam);
}

TEST_F(Windows, CbtHookHearsOfEachWindowBeforeItsFirstMessage) {
  g_cbt = SetWindowsHookExW(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, g_cbt);
  HWND hwnd = Make();
  EXPECT_EQ(hwnd, g_created);
  EXPECT_TRUE(g_sawCreateFirst);
  g_heard.clear();
  EXPECT_EQ(nullptr, Make(nullptr, 0, L"Refused"));
  EXPECT_TRUE(g_heard.empty());
  EXPECT_FALSE(IsWindow(g_created));
  EXPECT_TRUE(UnhookWindowsHookEx(g_cbt));
}

TEST_F(Windows, WindowsBelongToTheirThread) {
  HWND hwnd = Make();
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(hwnd, nullptr));

  // Another thread may post to it, but not destroy it or give it a timer.
  BOOL destroyed = TRUE;
  UINT_PTR timer = 1;
  LONG timerError = 0;
  std::thread([&] {
    PostMessageW(hwnd, WM_USER + 4, 0, 0);
    destroyed = DestroyWindow(hwnd);
    timer = SetTimer(hwnd, 3, 100, nullptr);
    timerError = static_cast<LONG>(GetLastError());
  }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(0u, timer);
  EXPECT_EQ(ERROR_ACCESS_DENIED, timerError);
  g_heard.clear();
  EXPECT_EQ(std::vector<UINT>{WM_USER + 4}, Pump());
  EXPECT_EQ(std::vector<UINT>{WM_USER + 4}, MessagesOf(hwnd));
}

TEST(WindowsDeathTest, SendingToAnotherThreadsWindowStopsTheProcess) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"OrvexDeathTestWindow";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  EXPECT_DEATH(std::thread([hwnd] { SendMessageW(hwnd, WM_USER, 0, 0); }).join(), "SendMessageW");
  EXPECT_DEATH(SetWindowsHookExW(
                   WH_CALLWNDPROC, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0),
               "SetWindowsHookExW");
  DestroyWindow(hwnd);
  UnregisterClassW(wc.lpszClassName, nullptr);
}

}  // namespace

namespace {

TEST(WindowState, MinimisedAndTopMostAreKeptAsTheWindowsState) {
  HWND window = CreateWindowExW(0, L"Static", L"state", WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0,
                                50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(window));
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));

  const auto topMost = [&] { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(topMost());
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(topMost());
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(topMost());
  DestroyWindow(window);
}

}  // namespace
