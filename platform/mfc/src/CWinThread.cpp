/*
 * Runs a message loop on a thread of its own for a CWinThread object. AfxBeginThread makes the
 * object from its runtime class and starts it held; CreateThread returns once ThreadMain has a
 * message queue and an id, so messages can be posted from then on. After the release ThreadMain
 * calls InitInstance, then Run, which alternates idle work with PumpMessage until WM_QUIT, and at
 * last Delete. Creator and thread share a Start record, whose mutex guards both flags.
 */
#include "mfc/CWinThread.h"

#include "mfc/CWnd.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kPaint = 0x000F;
constexpr UINT kNcMouseMove = 0x00A0;
constexpr UINT kMouseMove = 0x0200;
constexpr UINT kSysTimer = 0x0118;

}  // namespace

// How the creator and the new thread meet: the thread is ready once its id
// is known and its queue made; it is held until it is resumed.
struct CWinThread::Start {
  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;
  bool held = false;
};

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() = default;

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT, LPSECURITY_ATTRIBUTES) {
  // m_start stays set after the first start, so an object can start one thread in its life.
  if (m_start) return FALSE;
  m_start = std::make_shared<Start>();
  m_start->held = (dwCreateFlags & CREATE_SUSPENDED) != 0;
  // Taken on the creator's thread, because ThreadMain enters this same state on the new one.
  m_pModuleState = AfxGetModuleState();
  // Both sides hold the record by shared_ptr: a thread that is not held may finish and delete this
  // object while the creator is still waking up from the wait below.
  std::shared_ptr<Start> start = m_start;
  std::thread([this, start] { ThreadMain(start); }).detach();
  std::unique_lock<std::mutex> lock(start->mutex);
  start->changed.wait(lock, [&] { return start->ready; });
  return TRUE;
}

void CWinThread::ThreadMain(std::shared_ptr<Start> start) {
  AFX_MAINTAIN_STATE2 state(m_pModuleState);
  MSG peeked;
  PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
  {
    std::unique_lock<std::mutex> lock(start->mutex);
    m_nThreadID = GetCurrentThreadId();
    start->ready = true;
    start->changed.notify_all();
    start->changed.wait(lock, [&] { return !start->held; });
  }
  if (!InitInstance())
    ExitInstance();
  else
    Run();
  Delete();
}

// Answers like the system call, with the former suspend count: 1 if the thread was held, 0 if it
// was already running, -1 if there is none.
DWORD CWinThread::ResumeThread() {
  if (!m_start) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(m_start->mutex);
  if (!m_start->held) return 0;
  m_start->held = false;
  m_start->changed.notify_all();
  return 1;
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
  m_priority = nPriority;
  return TRUE;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_nThreadID == 0) return FALSE;
  return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() { return TRUE; }

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // OnIdle gets 0, 1, 2 and so on until it returns FALSE or a message arrives. After FALSE,
    // PumpMessage blocks until the next message.
    while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == nullptr) {
    LRESULT result = 0;
    return DispatchMessageMap(pMsg->message, pMsg->wParam, pMsg->lParam, &result);
  }
  // The windows from the target up to its top-level window (or the main window).
  return CWnd::WalkPreTranslateTree(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr,
                                    pMsg);
}

BOOL CWinThread::PumpMessage() {
  if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG) { return FALSE; }

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // The system can repeat a mouse move although the pointer stands still; such a repeat must not
  // start idle work again.
  if (pMsg->message == kMouseMove || pMsg->message == kNcMouseMove) {
    const bool same = pMsg->message == m_lastMouseMessage && pMsg->pt.x == m_lastMousePoint.x &&
                      pMsg->pt.y == m_lastMousePoint.y;
    m_lastMouseMessage = pMsg->message;
    m_lastMousePoint = pMsg->pt;
    return same ? FALSE : TRUE;
  }
  return pMsg->message != kPaint && pMsg->message != kSysTimer;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (pThreadClass == nullptr) return nullptr;
  CObject* object = pThreadClass->CreateObject();
  auto* thread = dynamic_cast<CWinThread*>(object);
  if (thread == nullptr) {
    delete object;
    return nullptr;
  }
  // Held in every case, so that the priority is set before InitInstance can run.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    thread->Delete();
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  if ((dwCreateFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}
