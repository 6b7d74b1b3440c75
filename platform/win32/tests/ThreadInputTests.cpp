// Focus, activation and capture of windows on two threads: each thread keeps
// its own, and no change sends a message to another thread's window.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "win32/InputEvents.h"

namespace {

// A message a window heard, and the thread that handled it.
struct Message {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  DWORD handler;
};

// What the windows of both threads heard, in order.
class Journal {
 public:
  void Add(HWND hwnd, UINT message, WPARAM wParam) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      heard_.push_back({hwnd, message, wParam, GetCurrentThreadId()});
    }
    changed_.notify_all();
  }
  std::vector<Message> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Message> out;
    out.swap(heard_);
    return out;
  }
  // Waits for the window to hear the message; false when it never does.
  bool WaitFor(HWND hwnd, UINT message) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] {
      for (const Message& heard : heard_)
        if (heard.hwnd == hwnd && heard.message == message) return true;
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Message> heard_;
};

Journal* g_journal = nullptr;

bool Journalled(UINT message) {
  return message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_ACTIVATE ||
         message == WM_NCACTIVATE || message == WM_MOUSEACTIVATE ||
         message == WM_CAPTURECHANGED || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
         message == WM_CHAR || message == WM_KEYUP || message == WM_COMMAND;
}

LRESULT CALLBACK JournalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_journal != nullptr && Journalled(message)) g_journal->Add(hwnd, message, wParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A system control's messages pass through the journal on their way.
LRESULT CALLBACK JournalSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_journal != nullptr && Journalled(message)) g_journal->Add(hwnd, message, wParam);
  auto original = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"Original"));
  return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

const wchar_t kClass[] = L"OrvexThreadInputWindow";

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A thread with a message loop of its own; Run calls a function on it.
class WindowThread {
 public:
  WindowThread() {
    std::future<DWORD> id = started_.get_future();
    thread_ = std::thread([this] { Loop(); });
    id_ = id.get();
  }
  ~WindowThread() {
    PostThreadMessageW(id_, kQuit, 0, 0);
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  DWORD id() const { return id_; }

  template <class Result>
  Result Run(std::function<Result()> work) {
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    std::function<void()> call = [&task] { task(); };
    PostThreadMessageW(id_, kRun, 0, reinterpret_cast<LPARAM>(&call));
    return result.get();
  }

 private:
  static constexpr UINT kRun = WM_APP + 10;
  static constexpr UINT kQuit = WM_APP + 11;

  void Loop() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here
    started_.set_value(GetCurrentThreadId());
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.hwnd == nullptr && msg.message == kRun) {
        (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
      } else if (msg.hwnd == nullptr && msg.message == kQuit) {
        PostQuitMessage(0);
      } else {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    // Its windows go with it, on it.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM windows) {
          reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows_));
    for (HWND hwnd : windows_)
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }

  std::promise<DWORD> started_;
  std::thread thread_;
  DWORD id_ = 0;
  std::vector<HWND> windows_;
};

// The thread's input state as the thread itself reads it.
struct Answers {
  HWND focus;
  HWND active;
  HWND capture;
};

Answers Ask() { return Answers{GetFocus(), GetActiveWindow(), GetCapture()}; }

class ThreadInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &JournalProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
  }

  void SetUp() override {
    orvex::input::ResetInput();
    g_journal = &journal_;
    // This thread: a window with a child that has the focus.
    main_ = CreateWindowExW(0, kClass, L"Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    field_ = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, main_,
                             nullptr, nullptr, nullptr);
    SetFocus(field_);
    // The other thread: a dialog-like window with a push button.
    other_.Run<bool>([this] {
      dialog_ = CreateWindowExW(0, kClass, L"Other", WS_POPUP | WS_VISIBLE, 400, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
      button_ = CreateWindowExW(0, L"Button", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                50, 40, 80, 24, dialog_, reinterpret_cast<HMENU>(IDCANCEL),
                                nullptr, nullptr);
      SetPropW(button_, L"Original",
               reinterpret_cast<HANDLE>(GetWindowLongPtrW(button_, GWLP_WNDPROC)));
      SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JournalSubclass));
      return true;
    });
    Pump();
    journal_.Take();
  }

  void TearDown() override {
    if (IsWindow(main_)) DestroyWindow(main_);
    Pump();
    orvex::input::ResetInput();
    g_journal = nullptr;
  }

  Answers AskOther() { return other_.Run<Answers>(&Ask); }

  // Whether every message was handled on its window's own thread, and none
  // of them went to a window of this thread.
  static void ExpectAllOnTheOtherThread(const std::vector<Message>& heard, DWORD other) {
    for (const Message& h : heard) {
      EXPECT_EQ(h.handler, GetWindowThreadProcessId(h.hwnd, nullptr)) << "message " << h.message;
      EXPECT_EQ(h.handler, other) << "message " << h.message;
    }
  }

  static bool Heard(const std::vector<Message>& heard, HWND hwnd, UINT message) {
    for (const Message& h : heard)
      if (h.hwnd == hwnd && h.message == message) return true;
    return false;
  }

  Journal journal_;
  HWND main_ = nullptr;
  HWND field_ = nullptr;
  HWND dialog_ = nullptr;
  HWND button_ = nullptr;
  WindowThread other_;
};

TEST_F(ThreadInput, AClickOnAnotherThreadsButtonActivatesItThereAndLeavesThisThreadAlone) {
  ASSERT_EQ(GetActiveWindow(), main_);
  ASSERT_EQ(GetFocus(), field_);
  EXPECT_EQ(GetForegroundWindow(), main_);
  // The other thread has nothing active yet.
  Answers before = AskOther();
  EXPECT_EQ(before.focus, nullptr);
  EXPECT_EQ(before.active, nullptr);

  orvex::input::Click(orvex::input::CentreOf(button_));
  ASSERT_TRUE(journal_.WaitFor(dialog_, WM_COMMAND));
  Pump();  // anything posted to this thread's windows would show now
  std::vector<Message> heard = journal_.Take();
  // The press activated the dialog and focused the button, on their thread;
  // the button was clicked.
  EXPECT_TRUE(Heard(heard, button_, WM_MOUSEACTIVATE));
  EXPECT_TRUE(Heard(heard, dialog_, WM_NCACTIVATE));
  EXPECT_TRUE(Heard(heard, dialog_, WM_ACTIVATE));
  EXPECT_TRUE(Heard(heard, button_, WM_SETFOCUS));
  EXPECT_TRUE(Heard(heard, button_, WM_LBUTTONUP));
  for (const Message& h : heard) {
    if (h.message == WM_COMMAND) {
      EXPECT_EQ(LOWORD(h.wParam), IDCANCEL);
    }
  }
  ExpectAllOnTheOtherThread(heard, other_.id());

  // Each thread answers for itself.
  Answers after = AskOther();
  EXPECT_EQ(after.focus, button_);
  EXPECT_EQ(after.active, dialog_);
  EXPECT_EQ(after.capture, nullptr);
  EXPECT_EQ(GetFocus(), field_);
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), dialog_);

  // Keys go to the foreground window's thread.
  orvex::input::TypeText(L"x");
  ASSERT_TRUE(journal_.WaitFor(button_, WM_KEYUP));
  Pump();
  heard = journal_.Take();
  EXPECT_TRUE(Heard(heard, button_, WM_CHAR));
  EXPECT_FALSE(Heard(heard, field_, WM_CHAR));
  ExpectAllOnTheOtherThread(heard, other_.id());

  // A click back on this thread's window takes the foreground back without
  // telling the other thread; this window was never deactivated here.
  orvex::input::Click(orvex::input::CentreOf(field_));
  Pump();
  heard = journal_.Take();
  EXPECT_TRUE(Heard(heard, field_, WM_MOUSEACTIVATE));
  EXPECT_TRUE(Heard(heard, field_, WM_LBUTTONUP));
  EXPECT_FALSE(Heard(heard, main_, WM_ACTIVATE));
  for (const Message& h : heard) EXPECT_EQ(h.handler, GetCurrentThreadId()) << h.message;
  EXPECT_EQ(GetForegroundWindow(), main_);
  EXPECT_EQ(AskOther().focus, button_);
  orvex::input::TypeText(L"y");
  Pump();
  heard = journal_.Take();
  EXPECT_TRUE(Heard(heard, field_, WM_CHAR));
}

TEST_F(ThreadInput, AnotherThreadsWindowsCannotTakeThisThreadsFocusActivationOrCapture) {
  SetLastError(0);
  EXPECT_EQ(SetFocus(button_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetActiveWindow(dialog_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetCapture(button_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFocus(), field_);
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetCapture(), nullptr);

  // Captures of two threads are two: neither hears of the other's.
  EXPECT_EQ(SetCapture(field_), nullptr);
  EXPECT_EQ(other_.Run<HWND>([this] { return SetCapture(button_); }), nullptr);
  EXPECT_EQ(GetCapture(), field_);
  EXPECT_EQ(AskOther().capture, button_);
  // The foreground window's thread has the mouse: a press far away goes to
  // this thread's capture.
  orvex::input::PressMouse(orvex::input::MouseButton::Left, POINT{900, 700});
  Pump();
  EXPECT_TRUE(journal_.WaitFor(field_, WM_LBUTTONDOWN));
  orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, POINT{900, 700});
  Pump();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(AskOther().capture, button_);
  EXPECT_TRUE(other_.Run<bool>([] { return ReleaseCapture() != FALSE; }));
  const std::vector<Message> heard = journal_.Take();
  // Each capture changed once, told on its own thread.
  int changes = 0;
  for (const Message& h : heard) {
    EXPECT_EQ(h.handler, GetWindowThreadProcessId(h.hwnd, nullptr)) << h.message;
    EXPECT_FALSE(h.hwnd == button_ && h.message == WM_LBUTTONDOWN);
    if (h.message == WM_CAPTURECHANGED) ++changes;
  }
  EXPECT_EQ(changes, 2);
}

TEST_F(ThreadInput, TheForegroundMovesToAnotherThreadsWindowByItsOwnThread) {
  // The dialog is not active on its thread: its thread activates it.
  EXPECT_TRUE(SetForegroundWindow(button_));
  ASSERT_TRUE(journal_.WaitFor(dialog_, WM_ACTIVATE));
  EXPECT_EQ(AskOther().active, dialog_);
  EXPECT_EQ(GetForegroundWindow(), dialog_);
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetFocus(), field_);
  ExpectAllOnTheOtherThread(journal_.Take(), other_.id());
  // Back to this thread's active window, and over again to the other one,
  // active on its thread already: nobody is told.
  EXPECT_TRUE(SetForegroundWindow(main_));
  EXPECT_EQ(GetForegroundWindow(), main_);
  EXPECT_TRUE(SetForegroundWindow(dialog_));
  EXPECT_EQ(GetForegroundWindow(), dialog_);
  Pump();
  EXPECT_EQ(AskOther().active, dialog_);
  EXPECT_TRUE(journal_.Take().empty());
  // When the foreground window goes, the window active before takes it back.
  other_.Run<bool>([this] { return DestroyWindow(dialog_) != FALSE; });
  EXPECT_EQ(GetForegroundWindow(), main_);
  orvex::input::TypeText(L"z");
  Pump();
  EXPECT_TRUE(Heard(journal_.Take(), field_, WM_CHAR));
}

}  // namespace
