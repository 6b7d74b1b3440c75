#pragma once

// The framework's thread: a user-interface thread with its own message queue
// and message loop, made from its run-time class (mfc/CObject.h).
//
//   class CWorker : public CWinThread {
//     DECLARE_DYNCREATE(CWorker)
//     BOOL InitInstance() override;
//     afx_msg void OnStop(WPARAM, LPARAM);
//     DECLARE_MESSAGE_MAP()
//   };
//   IMPLEMENT_DYNCREATE(CWorker, CWinThread)
//   BEGIN_MESSAGE_MAP(CWorker, CWinThread)
//     ON_THREAD_MESSAGE(WM_APP + 1, &CWorker::OnStop)
//   END_MESSAGE_MAP()
//
//   CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWorker));
//
// The thread starts with its queue made, so PostThreadMessage reaches it as
// soon as CreateThread (or AfxBeginThread) returns, even while it is held by
// CREATE_SUSPENDED. It works in the module state that was current where it
// was created. It runs InitInstance; when that fails, ExitInstance; otherwise
// Run: the message loop, which calls OnIdle with a growing count while the
// queue is empty (until OnIdle answers FALSE; an idle-relevant message starts
// the count again at 0), takes each message with PumpMessage (thread messages
// go to the thread's message map; a window's message is offered to the
// PreTranslateMessage of the window and its parents up to the top-level or
// main window, then dispatched to the window) and on WM_QUIT
// answers ExitInstance, whose default is the quit code. When the thread ends,
// Delete deletes the object if m_bAutoDelete is set (the default).
//
// Threads run at one priority: SetThreadPriority keeps the value it is given.

#include <windows.h>

#include <memory>

#include "mfc/AfxModuleState.h"
#include "mfc/CCmdTarget.h"

class CWnd;

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

// A thread message's handler: void OnMessage(WPARAM, LPARAM), given as &Class::Member.
#define ON_THREAD_MESSAGE(message, memberFxn)                        \
  {static_cast<UINT>(message), nullptr,                              \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     (static_cast<ThisClass*>(target)->*(memberFxn))(wParam, lParam); \
     return 0;                                                       \
   }},

class ORVEX_EXPORT CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  // The thread's main window, if any.
  CWnd* m_pMainWnd = nullptr;
  CWnd* GetMainWnd() { return m_pMainWnd; }

  // Delete the object when its thread ends.
  BOOL m_bAutoDelete = TRUE;
  // The thread's id once CreateThread has run; 0 before.
  DWORD m_nThreadID = 0;
  // The message the loop is handling (the quit message once it has ended).
  MSG m_msgCur{};

  // Starts the thread; CREATE_SUSPENDED holds it before InitInstance until
  // ResumeThread. FALSE when the object already has a thread.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                    LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  // 1 when the thread was held and now runs, 0 when it ran already, -1
  // without a thread.
  DWORD ResumeThread();
  int GetThreadPriority() const { return m_priority; }
  BOOL SetThreadPriority(int nPriority);
  // FALSE without a thread (or once its queue is gone).
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // TRUE: the start went well.
  virtual BOOL InitInstance();
  virtual int Run();
  // TRUE when the message was handled here: a thread message of the map, or
  // a window's message that a window's PreTranslateMessage took.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Takes and dispatches one message, waiting for it; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Idle work; TRUE asks for another call. The default has none: FALSE.
  virtual BOOL OnIdle(LONG lCount);
  // Whether the message starts idle work again (not paint messages nor
  // mouse moves that did not move).
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // The exit code; by default the quit code of m_msgCur.
  virtual int ExitInstance();
  // Deletes the object when m_bAutoDelete is set.
  virtual void Delete();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  struct Start;
  void ThreadMain(std::shared_ptr<Start> start);

  std::shared_ptr<Start> m_start;
  int m_priority = THREAD_PRIORITY_NORMAL;
  AFX_MODULE_STATE* m_pModuleState = nullptr;
  POINT m_lastMousePoint{-1, -1};
  UINT m_lastMouseMessage = 0;
};

// Makes an object of the class (a CWinThread), starts its thread at the
// priority and answers it; null when the class is no thread class or the
// thread could not start. Without CREATE_SUSPENDED the thread runs at once.
ORVEX_EXPORT CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass,
                                        int nPriority = THREAD_PRIORITY_NORMAL,
                                        UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
