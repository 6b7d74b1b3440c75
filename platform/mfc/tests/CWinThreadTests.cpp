#include <afx.h>
#include <gtest/gtest.h>

#include "win32/InputEvents.h"

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT kQuit = 2260;
constexpr UINT kWork = WM_APP + 1;

// What the thread did, in order, for the test to read once it has ended.
struct Journal {
  std::mutex mutex;
  std::vector<std::wstring> events;
  DWORD threadId = 0;
  AFX_MODULE_STATE* state = nullptr;
  BOOL initAnswer = TRUE;
  bool withWindow = false;
  HWND window = nullptr;
  std::promise<void> ended;
  std::promise<void> idleDone;

  void Add(const std::wstring& event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(event);
  }
};
Journal* g_journal = nullptr;

constexpr UINT kPing = WM_APP + 2;
constexpr UINT kSwallowed = WM_APP + 3;

// The thread's window: pings are handled, one message is taken before dispatch.
class CThreadWnd : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != kSwallowed) return FALSE;
    g_journal->Add(L"pretranslated");
    return TRUE;
  }

 protected:
  LRESULT OnPing(WPARAM wParam, LPARAM) {
    g_journal->Add(L"ping " + std::to_wstring(wParam) +
                   (GetCurrentThreadId() == g_journal->threadId ? L" on the thread" : L" elsewhere"));
    return 0;
  }
  LRESULT OnSwallowed(WPARAM, LPARAM) {
    g_journal->Add(L"dispatched");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThreadWnd, CWnd)
ON_MESSAGE(kPing, &CThreadWnd::OnPing)
ON_MESSAGE(kSwallowed, &CThreadWnd::OnSwallowed)
END_MESSAGE_MAP()

// A user-interface thread that quits on thread message 2260.
class CTestThread : public CWinThread {
  DECLARE_DYNCREATE(CTestThread)

 public:
  ~CTestThread() override {
    g_journal->Add(L"deleted");
    g_journal->ended.set_value();
  }
  BOOL InitInstance() override {
    g_journal->threadId = GetCurrentThreadId();
    g_journal->state = AfxGetModuleState();
    g_journal->Add(L"init");
    if (g_journal->initAnswer && g_journal->withWindow) {
      m_wnd.CreateEx(0, AfxRegisterWndClass(0), L"On the thread", 0, 0, 0, 10, 10, nullptr, nullptr);
      m_pMainWnd = &m_wnd;
      g_journal->window = m_wnd.GetSafeHwnd();
    }
    return g_journal->initAnswer;
  }
  int ExitInstance() override {
    if (m_wnd.GetSafeHwnd() != nullptr) m_wnd.DestroyWindow();
    const int code = CWinThread::ExitInstance();
    g_journal->Add(L"exit " + std::to_wstring(code));
    return code;
  }
  BOOL OnIdle(LONG count) override {
    // Only the first idle run is journalled: a later one starts whenever the
    // queue runs dry between the test's posts.
    if (m_idleDone) return count < 2;
    g_journal->Add(L"idle " + std::to_wstring(count));
    if (count == 2) {
      m_idleDone = true;
      g_journal->idleDone.set_value();
    }
    return count < 2;
  }

 protected:
  CThreadWnd m_wnd;
  bool m_idleDone = false;
  afx_msg void OnWork(WPARAM wParam, LPARAM) { g_journal->Add(L"work " + std::to_wstring(wParam)); }
  afx_msg void OnQuit(WPARAM, LPARAM) {
    g_journal->Add(L"quit");
    PostQuitMessage(7);
  }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestThread, CWinThread)

BEGIN_MESSAGE_MAP(CTestThread, CWinThread)
ON_THREAD_MESSAGE(kWork, &CTestThread::OnWork)
ON_THREAD_MESSAGE(kQuit, &CTestThread::OnQuit)
END_MESSAGE_MAP()

class CWinThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal_; }
  void TearDown() override { g_journal = nullptr; }

  // Waits for the thread's end; a thread that never ends fails the case.
  bool Ended() {
    return journal_.ended.get_future().wait_for(std::chrono::seconds(30)) ==
           std::future_status::ready;
  }

  Journal journal_;
};

TEST_F(CWinThreadTest, AThreadRunsItsOwnQueueAndQuitsOnItsThreadMessage) {
  // The thread works in the module state current where it was begun.
  AFX_MODULE_STATE other(TRUE, nullptr);
  CWinThread* thread = nullptr;
  {
    AFX_MAINTAIN_STATE2 switched(&other);
    thread = AfxBeginThread(RUNTIME_CLASS(CTestThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  }
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->m_nThreadID, 0u);
  EXPECT_NE(thread->m_nThreadID, GetCurrentThreadId());
  // The thread deletes its object as it ends.
  const DWORD threadId = thread->m_nThreadID;
  // Its queue exists while it is held: the message waits for it.
  EXPECT_TRUE(thread->PostThreadMessage(kWork, 5, 0));
  EXPECT_TRUE(journal_.events.empty());
  EXPECT_EQ(thread->ResumeThread(), 1u);
  ASSERT_EQ(journal_.idleDone.get_future().wait_for(std::chrono::seconds(30)),
            std::future_status::ready);
  EXPECT_TRUE(PostThreadMessageW(journal_.threadId, kQuit, 0, 0));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(journal_.threadId, threadId);
  EXPECT_EQ(journal_.state, &other);
  EXPECT_EQ(journal_.events,
            (std::vector<std::wstring>{L"init", L"work 5", L"idle 0", L"idle 1", L"idle 2",
                                       L"quit", L"exit 7", L"deleted"}));
}

TEST_F(CWinThreadTest, TheThreadsWindowsGetTheirMessagesOnTheThread) {
  journal_.withWindow = true;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CTestThread));
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(journal_.idleDone.get_future().wait_for(std::chrono::seconds(30)),
            std::future_status::ready);
  ASSERT_NE(journal_.window, nullptr);
  // Posted in order to the thread's queue: the window's messages first.
  EXPECT_TRUE(PostMessageW(journal_.window, kPing, 1, 0));
  EXPECT_TRUE(PostMessageW(journal_.window, kSwallowed, 0, 0));
  EXPECT_TRUE(PostThreadMessageW(journal_.threadId, kQuit, 0, 0));
  ASSERT_TRUE(Ended());
  const std::vector<std::wstring> expected = {L"init", L"idle 0", L"idle 1", L"idle 2",
                                              L"ping 1 on the thread", L"pretranslated",
                                              L"quit", L"exit 7", L"deleted"};
  EXPECT_EQ(journal_.events, expected);
}

TEST_F(CWinThreadTest, AFailedStartExitsWithoutRunning) {
  journal_.initAnswer = FALSE;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CTestThread));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(journal_.events, (std::vector<std::wstring>{L"init", L"exit 0", L"deleted"}));
}

TEST_F(CWinThreadTest, OnlyThreadClassesBegin) {
  CWinThread plain;
  EXPECT_EQ(plain.PostThreadMessage(kWork, 0, 0), FALSE);
  EXPECT_EQ(plain.ResumeThread(), static_cast<DWORD>(-1));
  CRuntimeClass notMakeable = {"CNothing", 0, 0xFFFF, nullptr, nullptr};
  EXPECT_EQ(AfxBeginThread(&notMakeable), nullptr);
}

// ---- A dialog on a user-interface thread, clicked while a window of the
// test's thread is active

// What the dialog's thread saw when Cancel was clicked.
struct CancelSeen {
  DWORD thread = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
};

struct DialogThreadJournal {
  std::promise<HWND> opened;
  std::promise<CancelSeen> cancelled;
  std::promise<void> ended;
  DWORD threadId = 0;
};
DialogThreadJournal* g_dialogJournal = nullptr;

// Dialog 200 of tests/resources/Dialogs.orc, with OK and Cancel.
class CCancelDialog : public CDialog {
 public:
  CCancelDialog() : CDialog(200) {}

 protected:
  void OnCancel() override {
    g_dialogJournal->cancelled.set_value(
        CancelSeen{GetCurrentThreadId(), ::GetFocus(), ::GetActiveWindow()});
  }
};

class CDialogThread : public CWinThread {
  DECLARE_DYNCREATE(CDialogThread)

 public:
  ~CDialogThread() override { g_dialogJournal->ended.set_value(); }
  BOOL InitInstance() override {
    g_dialogJournal->threadId = GetCurrentThreadId();
    if (!m_dialog.Create(200)) return FALSE;
    m_pMainWnd = &m_dialog;
    m_dialog.ShowWindow(SW_SHOW);
    g_dialogJournal->opened.set_value(m_dialog.GetSafeHwnd());
    return TRUE;
  }
  int ExitInstance() override {
    m_dialog.DestroyWindow();
    return CWinThread::ExitInstance();
  }

 protected:
  CCancelDialog m_dialog;
  afx_msg void OnQuit(WPARAM, LPARAM) { PostQuitMessage(0); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CDialogThread, CWinThread)

BEGIN_MESSAGE_MAP(CDialogThread, CWinThread)
ON_THREAD_MESSAGE(kQuit, &CDialogThread::OnQuit)
END_MESSAGE_MAP()

// A window of the test's thread that notes the focus and activation messages
// it hears, and on which thread.
class CNotingWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, DWORD>> heard;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_ACTIVATE ||
        message == WM_NCACTIVATE || message == WM_MOUSEACTIVATE || message == WM_CAPTURECHANGED)
      heard.emplace_back(message, GetCurrentThreadId());
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class DialogThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::input::ResetInput();
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    g_dialogJournal = &journal_;
  }
  void TearDown() override {
    if (main_.GetSafeHwnd() != nullptr) main_.DestroyWindow();
    orvex::input::ResetInput();
    g_dialogJournal = nullptr;
  }

  template <class T>
  static bool Ready(std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  }

  DialogThreadJournal journal_;
  CNotingWnd main_;
};

TEST_F(DialogThreadTest, CancelClickedOnTheThreadsDialogLeavesThisThreadsFocusAlone) {
  // This thread's window, away from the dialog, is active and has the focus.
  ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_POPUP | WS_VISIBLE, 900, 600,
                             200, 100, nullptr, nullptr));
  main_.SetFocus();
  ASSERT_EQ(::GetActiveWindow(), main_.GetSafeHwnd());
  ASSERT_EQ(::GetFocus(), main_.GetSafeHwnd());
  main_.heard.clear();

  ASSERT_NE(AfxBeginThread(RUNTIME_CLASS(CDialogThread)), nullptr);
  std::future<HWND> opened = journal_.opened.get_future();
  ASSERT_TRUE(Ready(opened));
  const HWND dialog = opened.get();
  const HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
  ASSERT_NE(cancel, nullptr);

  orvex::input::Click(orvex::input::CentreOf(cancel));
  std::future<CancelSeen> cancelled = journal_.cancelled.get_future();
  ASSERT_TRUE(Ready(cancelled));
  const CancelSeen seen = cancelled.get();
  // The button took the click and the focus on the dialog's thread, whose
  // active window is the dialog.
  EXPECT_EQ(seen.thread, journal_.threadId);
  EXPECT_EQ(seen.focus, cancel);
  EXPECT_EQ(seen.active, dialog);
  EXPECT_EQ(::GetForegroundWindow(), dialog);
  // This thread answers as before, and its window heard nothing, here or on
  // the other thread.
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_EQ(::GetActiveWindow(), main_.GetSafeHwnd());
  EXPECT_EQ(::GetFocus(), main_.GetSafeHwnd());
  EXPECT_TRUE(main_.heard.empty());

  EXPECT_TRUE(::PostThreadMessageW(journal_.threadId, kQuit, 0, 0));
  std::future<void> ended = journal_.ended.get_future();
  ASSERT_TRUE(Ready(ended));
  EXPECT_FALSE(::IsWindow(dialog));
  // With the dialog gone, this thread's window has the foreground again.
  EXPECT_EQ(::GetForegroundWindow(), main_.GetSafeHwnd());
}

}  // namespace
