/*
 * Ties window handles to CWnd objects and carries messages to them. CreateEx and SubclassWindow
 * enter an object in the permanent handle map and install AfxWndProc, which finds the object by
 * its handle and calls WindowProc. OnWndMsg then tries OnCommand, OnNotify, the child control
 * concerned or the message map; what stays unhandled goes to the earlier procedure in m_pfnSuper.
 * Handlers reach that procedure through Default, which reads the thread's current message.
 * FromHandle wraps other windows in temporary objects. The tie ends at WM_NCDESTROY, or sooner
 * through Detach.
 */
#include "mfc/CWnd.h"

#include "mfc/CDC.h"
#include "mfc/CFont.h"
#include "mfc/CRgn.h"

#include <win32/CommCtrl.h>
#include <win32/Unsupported.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace {

// Window objects by handle. Process-wide and never destroyed: a static window
// object may be destroyed after the main thread's thread-local data.
struct HandleMap {
  // Held just while the map is read or changed. It is not recursive, so no message may be sent
  // under it: a handler would look up a handle and lock it again.
  std::mutex mutex;
  // The map does not own these objects; Detach takes an entry out, and the destructor of CWnd
  // calls it.
  std::map<HWND, CWnd*> windows;
};

HandleMap& TheHandleMap() {
  static HandleMap* map = new HandleMap;
  return *map;
}

// The object that CreateEx is making a window for, until the window's
// creation hook attaches it.
thread_local CWnd* t_creating = nullptr;
// Set while the outermost CreateEx on this thread is running, which is also how a nested CreateEx
// knows that it needs no hook of its own.
thread_local HHOOK t_creationHook = nullptr;

// The message being handled on this thread, for Default.
thread_local MSG t_message{};

// Temporary objects of windows made outside the framework, by handle. A
// handle is never given to another window, so an object whose window is gone
// is only dropped, never reused.
struct TemporaryMap {
  std::mutex mutex;
  // Owns its objects. A pointer that FromHandle returned dies when a later call sweeps out windows
  // that are gone, so code that needs a window for long should keep the handle.
  std::map<HWND, std::unique_ptr<CWnd>> windows;
};

TemporaryMap& TheTemporaryMap() {
  static TemporaryMap* map = new TemporaryMap;
  return *map;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Places in the window order, meant for SetWindowPos; no window stands behind these handles.
// HWND_TOP is the null handle, so wndTop and a null pointer lead to the same call.
const CWnd CWnd::wndTop(OrderPlace{}, HWND_TOP);
const CWnd CWnd::wndBottom(OrderPlace{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(OrderPlace{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(OrderPlace{}, HWND_NOTOPMOST);

CWnd::~CWnd() {
  // A temporary object does not own its window, and the desktop belongs to the system, so neither
  // may be destroyed here.
  if (m_bTemporary || m_hWnd == nullptr || m_hWnd == ::GetDesktopWindow()) return;
  // The derived parts are gone: the window's last messages go to the class's
  // own procedure, not to this object.
  HWND hwnd = Detach();
  // m_pfnSuper is null when the class's own procedure is AfxWndProc. That finds no object after
  // Detach and hands the last messages to DefWindowProcW. PostNcDestroy is therefore not called
  // for an object that is destroyed before its window.
  if (hwnd != nullptr && m_pfnSuper != nullptr)
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  if (hwnd != nullptr) ::DestroyWindow(hwnd);
}

// Finds attached objects and makes none. The lock covers the lookup but not the object's life
// afterwards, so the caller must know that the object is not being destroyed on another thread.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.windows.find(hWnd);
  return it != map.windows.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  // The desktop's object is not entered in either map, so it has to be recognised before the
  // lookups.
  if (hWnd == ::GetDesktopWindow()) return GetDesktopWindow();
  // Asked before the temporary map, so that a window which was wrapped first and subclassed later
  // yields its real object from then on.
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  // A dead handle gives null. As the test precedes the temporary map, an old entry that has not
  // been swept out yet is not returned either.
  if (!::IsWindow(hWnd)) return nullptr;
  TemporaryMap& map = TheTemporaryMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.windows.find(hWnd);
  if (it != map.windows.end()) return it->second.get();
  // Drop the objects of windows that are gone now and then, so the map does
  // not grow with every window ever asked about.
  if (map.windows.size() >= 64)
    std::erase_if(map.windows, [](const auto& entry) { return !::IsWindow(entry.first); });
  // The handle is set directly and not through Attach, which keeps the wrapper out of the
  // permanent map; m_bTemporary keeps its destructor from destroying a window it does not own.
  auto made = std::make_unique<CWnd>();
  made->m_hWnd = hWnd;
  made->m_bTemporary = true;
  return map.windows.emplace(hWnd, std::move(made)).first->second.get();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (m_hWnd != nullptr || hWndNew == nullptr) return FALSE;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  // emplace refuses a handle that already has an object, so no window is attached to two. m_hWnd
  // is set after that, and a failed call leaves the object unchanged.
  if (!map.windows.emplace(hWndNew, this).second) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

// Breaks the tie but leaves the window alive and its procedure as it is. A window that still has
// AfxWndProc then gets DefWindowProcW for its messages, so callers that need the earlier procedure
// must put it back themselves.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd == nullptr) return nullptr;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.windows.find(hwnd);
  // The entry may belong to another object if this one merely carries the handle, as a temporary
  // one does; that entry must survive.
  if (it != map.windows.end() && it->second == this) map.windows.erase(it);
  m_hWnd = nullptr;
  return hwnd;
}

CWnd* CWnd::GetDesktopWindow() {
  // One object for the process, made at the first call and not deleted. It has no entry in the
  // handle map, so no messages are routed to it.
  static CWnd* desktop = [] {
    auto* wnd = new CWnd;
    wnd->m_hWnd = ::GetDesktopWindow();
    return wnd;
  }();
  return desktop;
}

// ---- Creation

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  // The system calls this hook before the window gets its first message. Attaching here, and not
  // after CreateWindowExW returns, is what lets the object handle WM_NCCREATE and WM_CREATE.
  if (code == HCBT_CREATEWND && t_creating != nullptr) {
    CWnd* wnd = t_creating;
    // Cleared before anything else runs, so that the next window made on this thread, perhaps by
    // PreSubclassWindow below, is not taken for this object's.
    t_creating = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hwnd);
    // m_hWnd is valid here, but the procedure is not swapped yet: for a system class, messages
    // sent from an override still go to the class's procedure.
    wnd->PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // A class made by AfxRegisterWndClass has AfxWndProc already. Stored as m_pfnSuper it would be
    // called by DefWindowProc, come back to the same object and recurse without end.
    if (old != &CWnd::AfxWndProc) wnd->m_pfnSuper = old;
  }
  return CallNextHookEx(t_creationHook, code, wParam, lParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  // AfxWndProc switches to this state for each message of the window, so handlers run in the
  // module that was current when the window was made.
  m_pModuleState = AfxGetModuleState();
  // The values follow the field order of CREATESTRUCT, in which height comes before width and y
  // before x.
  CREATESTRUCT cs{
      lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
      x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  // An override may change cs. The creation below takes its values from cs, not from the
  // arguments, so the changes count.
  if (!PreCreateWindow(cs)) return FALSE;

  // Creations nest (a window may make another while it is made): the
  // outermost one hooks the thread, and the innermost object waits for the
  // next window.
  CWnd* const outerCreating = t_creating;
  // Example: a frame's CreateEx sets the hook, and the hook clears t_creating. The frame's
  // WM_CREATE handler then creates a button: that call finds the hook in place, puts the button
  // into t_creating, and afterwards restores null. The frame's call removes the hook when it
  // returns.
  const bool outermost = t_creationHook == nullptr;
  t_creating = this;
  if (outermost)
    t_creationHook = SetWindowsHookExW(WH_CBT, &CWnd::CreationHook, nullptr, GetCurrentThreadId());
  HWND hwnd =
      CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                      cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (outermost) {
    UnhookWindowsHookEx(t_creationHook);
    t_creationHook = nullptr;
  }
  // If the hook was not reached, for instance because the class is unknown, t_creating still
  // points to this object. Left so, it would be attached to the next window that a hooked creation
  // makes.
  t_creating = outerCreating;

  if (hwnd == nullptr) {
    // The window refused its creation; the object lets go of the handle.
    if (m_hWnd != nullptr) Detach();
    // When the window got as far as WM_NCDESTROY, OnNcDestroy has usually cleared this and the
    // handle. Otherwise the old procedure would remain for the next creation on this object.
    m_pfnSuper = nullptr;
    return FALSE;
  }
  // The handles differ if Attach failed in the hook or if a handler detached the object during
  // creation.
  return m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Edges become sizes: left 10 and right 110 give a width of 100. The control's id travels in the
  // menu parameter, where CreateWindowExW expects it for a child window.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The object is detached during this call, when WM_NCDESTROY arrives. A PostNcDestroy override
  // may delete it there, so no member may be used afterwards.
  return ::DestroyWindow(m_hWnd);
}

// ---- Messages

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hWnd);
  if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  // Handlers can send further messages, which come through here again. Putting the outer message
  // back afterwards lets Default in the outer handler still forward its own message and not the
  // inner one.
  const MSG outer = t_message;
  t_message = MSG{hWnd, message, wParam, lParam, 0, {}};
  LRESULT result;
  {
    // The state lasts to the end of this block. It is read before the handler runs, because wnd
    // may be deleted by the time WindowProc returns.
    AFX_MANAGE_STATE(wnd->m_pModuleState != nullptr ? wnd->m_pModuleState : AfxGetModuleState());
    result = wnd->WindowProc(message, wParam, lParam);
  }
  t_message = outer;
  // A map whose WM_NCDESTROY handler did not reach CWnd's still lets go.
  if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == wnd) {
    // The test above compares pointers without using wnd, which a PostNcDestroy override may have
    // deleted. A match in the map shows that the object is still attached, so it can be called
    // here.
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A handled message does not go to the earlier procedure by itself; a handler that wants this
  // calls Default.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

namespace {

// The system gives this number out at run time, so it cannot be a case label in the switch below.
// It stays the same for the whole session, and one registration is enough.
UINT DragListMessage() {
  static const UINT message = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
  return message;
}

// The control that a message to its parent is about, or null for a message
// that is about none.
HWND ControlOfMessage(HWND parent, UINT message, LPARAM lParam) {
  // The WM_CTLCOLOR messages are numbered in a row from 0x0132 to 0x0138, and their lParam is a
  // window handle.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    return reinterpret_cast<HWND>(lParam);
  switch (message) {
    case WM_DRAWITEM:
      return lParam != 0 ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
      return lParam != 0 ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_COMPAREITEM:
      return lParam != 0 ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return reinterpret_cast<HWND>(lParam);
    case WM_MEASUREITEM: {
      // The structure names the control only by its id; a menu's item is
      // measured by the menu's owner itself.
      const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      if (measure == nullptr || measure->CtlType == ODT_MENU) return nullptr;
      // Searches direct children in their window order, so the first one wins if several share an
      // id.
      for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
           child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == measure->CtlID) return child;
      }
      return nullptr;
    }
    default:
      break;
  }
  if (message == DragListMessage() && lParam != 0)
    return reinterpret_cast<const DRAGLISTINFO*>(lParam)->hWnd;
  return nullptr;
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    // FALSE makes WindowProc pass the command on to DefWindowProc, as for any message without a
    // handler.
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    if (pResult != nullptr) *pResult = result;
    return TRUE;
  }
  // The control answers what it asks about itself first.
  HWND control = ControlOfMessage(m_hWnd, message, lParam);
  if (control != nullptr) {
    // A child without a permanent object has no message map to ask, so this window's own map gets
    // the message directly. The same happens when the child does not handle it.
    if (CWnd* child = FromHandlePermanent(control)) {
      LRESULT result = 0;
      if (child->OnChildNotify(message, wParam, lParam, &result)) {
        if (pResult != nullptr) *pResult = result;
        return TRUE;
      }
    }
  }
  return DispatchMessageMap(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A control's notification goes to the control's object first.
  if (lParam != 0) {
    if (CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam))) {
      LRESULT result = 0;
      // The child's result is dropped, since OnWndMsg answers a handled WM_COMMAND with 0.
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
    }
  }
  // The low half is the id and the high half the code. Example: wParam 0x03000065 is id 101 with
  // code 0x0300, an edit control's EN_CHANGE. A menu choice has code 0 and lParam 0.
  const UINT nID = LOWORD(wParam);
  int nCode = HIWORD(wParam);
  // An accelerator's command is a command like a menu's.
  if (lParam == 0 && nCode == 1) nCode = CN_COMMAND;
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  // If the sender has no permanent object, the notification goes straight to this window's map.
  if (CWnd* child = FromHandlePermanent(header->hwndFrom)) {
    if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  }
  return DispatchMessageMap(WM_NOTIFY, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The offset keeps reflected messages apart from those sent to the control itself: an entry for
  // plain WM_NOTIFY in the control's map does not catch a notification that the control sent to
  // its parent.
  return DispatchMessageMap(WM_REFLECT_BASE + message, wParam, lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // Goes outward from the target. hWndStop still gets its turn, because the test for it comes
  // last; if it is null or not on the path, the walk ends where GetParent gives null. The first
  // object that returns TRUE ends it, and the message is then not dispatched.
  for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd); wnd != nullptr && wnd->PreTranslateMessage(pMsg))
      return TRUE;
    if (hwnd == hWndStop) break;
  }
  return FALSE;
}

// The record belongs to the calling thread and changes with the next message. AfxWndProc leaves
// its time and point at zero, so just the handle, the number and the two parameters are of use.
const MSG* CWnd::GetCurrentMessage() { return &t_message; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The stored value need not be a plain function address; the system may give out a special
  // handle when character sets differ, and CallWindowProcW accepts both.
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Forwards the message as it arrived, so a handler that changes its own copies of the parameters
  // does not affect the outcome. To forward other values, call DefWindowProc.
  return DefWindowProc(t_message.message, t_message.wParam, t_message.lParam);
}

// Comes last for a window, with the object already detached. An override may delete the object,
// because OnNcDestroy and AfxWndProc do not use it after this call.
void CWnd::PostNcDestroy() {}

// The handlers from here to OnThemeChanged ignore their parameters and forward the current
// message, so they make sense only while that message is being handled. Where there is a result,
// it is the earlier procedure's answer cast to the handler's type; here, -1 refuses the creation.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT) { Default(); }
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCWSTR) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
LRESULT CWnd::OnThemeChanged() { return Default(); }

void CWnd::OnNcDestroy() {
  // The order matters: Default needs both the handle and m_pfnSuper, so the two are dropped after
  // it, and PostNcDestroy comes last since it may delete the object.
  Default();
  Detach();
  m_pfnSuper = nullptr;
  PostNcDestroy();
}

// ---- The window

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
// Returns before the message is handled, so a pointer in lParam must outlive the caller's stack
// frame.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
// The result is the former state, not success: nonzero means that the window was disabled before.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// Here too the result is the former state, nonzero if the window was visible.
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
void CWnd::GetWindowText(CString& rString) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  // One more character for the terminating null. The reported length may exceed the real text, so
  // the count that was copied decides the string's length.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
  rString = CString(text.c_str(), copied);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const {
  ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ModifyStyleOf(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, index));
  // Adding comes after removing, so a bit in both masks ends up set. Example: 0x50010000 without
  // 0x00010000 and with 0x00800000 becomes 0x50800000.
  const DWORD changed = (style & ~remove) | add;
  // FALSE means that nothing had to change; no repaint or frame update follows then.
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<LONG>(changed)));
  // A changed frame style shows after SWP_FRAMECHANGED, which the caller passes in flags. The
  // flags added here make the system ignore the zero position and size.
  if (flags != 0)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleOf(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two points, hence the count of 2. With that count the system also keeps
// left and right in order for a mirrored window.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}
// A null target stands for the screen, so the points come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
             lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // wndTop, wndBottom... hold the special handles; a null pointer is HWND_TOP.
  HWND after = pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : HWND_TOP;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  HWND around = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : nullptr;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  // Without a given window, a child is centred in its parent and another window on its owner.
  if (around == nullptr) around = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  // Must end up in the coordinates that SetWindowPos uses for this window: the parent's client
  // area for a child, the screen otherwise.
  RECT area;
  if (child) {
    ::GetClientRect(::GetParent(m_hWnd), &area);
    // Another window was named for a child: its screen rectangle is converted to the parent's
    // client coordinates.
    if (around != ::GetParent(m_hWnd) && around != nullptr) {
      ::GetWindowRect(around, &area);
      ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
    }
  } else if (around != nullptr && ::IsWindowVisible(around)) {
    ::GetWindowRect(around, &area);
  } else {
    // Reached without an owner or with a hidden one. The work area leaves out the taskbar.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
    area = info.rcWork;
  }
  RECT rect;
  ::GetWindowRect(m_hWnd, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Example: an area from 0 to 1000 and a width of 300 give x = 350. A width of 1200 gives -100,
  // so a window that is too large sticks out equally on both sides.
  const int x = (area.left + area.right - width) / 2;
  const int y = (area.top + area.bottom - height) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopLevelParent() const {
  // GA_ROOT follows parents but not owners, so for a control in an owned dialog this is the dialog
  // and not its owner.
  return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}
// A null parent makes the window a child of the desktop. The result is the former parent, possibly
// as a temporary object.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  return FromHandle(
      ::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const {
  // True for a descendant at any depth, not just for a direct child.
  return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

namespace {

// The child of hwnd with the id, or null.
HWND ChildWithId(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}

HWND DescendantWithId(HWND parent, int id) {
  // Direct children are all tried before the search goes deeper, so with a repeated id a near
  // window wins over one nested in an earlier sibling.
  if (HWND direct = ChildWithId(parent, id)) return direct;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (HWND deeper = DescendantWithId(child, id)) return deeper;
  }
  return nullptr;
}

}  // namespace

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(ChildWithId(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  if (phWnd != nullptr) *phWnd = ChildWithId(m_hWnd, nID);
}
void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString) {
  HWND child = ChildWithId(m_hWnd, nID);
  if (child == nullptr) return;
  ::SetWindowTextW(child, lpszString);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so that a missing control gives an empty string along with the result 0.
  rString = CString();
  HWND child = ChildWithId(m_hWnd, nID);
  if (child == nullptr) return 0;
  const int length = ::GetWindowTextLengthW(child);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(child, text.data(), length + 1);
  rString = CString(text.c_str(), copied);
  return copied;
}
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  HWND found = DescendantWithId(m_hWnd, nID);
  // The search ignores objects: if the first window found has no permanent one, bOnlyPerm gives
  // null even though another window with the same id might have one.
  return bOnlyPerm ? FromHandlePermanent(found) : FromHandle(found);
}
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Leaves out the message, not the subtree: the children of a window without a permanent object
    // are still visited below.
    if (!bOnlyPerm || FromHandlePermanent(child) != nullptr)
      ::SendMessageW(child, message, wParam, lParam);
    // The handler may have destroyed the child, which then has no descendants to visit.
    if (bDeep && ::IsWindow(child)) {
      // A short-lived wrapper that exists to make the recursive call. m_bTemporary must be set, or
      // its destructor would destroy the child.
      CWnd temporary;
      temporary.m_hWnd = child;
      temporary.m_bTemporary = true;
      temporary.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      temporary.m_hWnd = nullptr;
    }
  }
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  ::InvalidateRect(m_hWnd, lpRect, bErase);
}
// A null region means the whole client area.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, pRgn != nullptr ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr,
                  bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
// Sends WM_PAINT directly and not through the queue, provided that something is invalid.
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate,
                        prgnUpdate != nullptr ? static_cast<HRGN>(prgnUpdate->GetSafeHandle())
                                              : nullptr,
                        flags);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
  return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
// Turning drawing on again does not repaint what was missed; the caller invalidates the window for
// that.
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
// A device context obtained here or from GetWindowDC must be given back with ReleaseDC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) {
  return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()) : 0;
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessageW(m_hWnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->GetSafeHandle() : nullptr),
                 bRedraw);
}
CFont* CWnd::GetFont() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  // WM_GETFONT answers null for a control that uses the system font.
  return font != nullptr ? CFont::FromHandle(font) : nullptr;
}

// The result is the window that had the focus before, so null is no sure sign of failure.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

// ---- Subclassing

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attached before the swap, so that the first message through AfxWndProc already finds the
  // object.
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  const auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
  // The swap fails for a window of another process, for example. Without Detach the object would
  // stay tied to a window whose messages it does not get.
  if (old == nullptr) {
    Detach();
    return FALSE;
  }
  if (old != &CWnd::AfxWndProc) m_pfnSuper = old;
  // A state set earlier is kept, so subclassing does not move the object to another module.
  if (m_pModuleState == nullptr) m_pModuleState = AfxGetModuleState();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  HWND control = ChildWithId(pParent->m_hWnd, static_cast<int>(nID));
  return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // Put back before Detach; the other way round, messages in between would go to DefWindowProcW
  // and miss the class's own procedure.
  if (m_pfnSuper != nullptr)
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  const HINSTANCE instance = AfxGetInstanceHandle();
  wchar_t name[96];
  // The name is made of the arguments, so equal arguments share one class. With 64-bit pointers it
  // takes 4 + 4*16 + 8 + 4 = 80 characters, or 88 where %p writes 0x in front, and fits in 96 with
  // its terminator.
  std::swprintf(name, sizeof name / sizeof name[0], L"Afx:%p:%x:%p:%p:%p",
                static_cast<void*>(instance), nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  // The names handed out live as long as the process.
  static std::mutex mutex;
  static auto* names = new std::set<std::wstring>;
  // Held through the registration, so that two threads asking for the same class do not both find
  // it missing.
  std::lock_guard<std::mutex> lock(mutex);
  // insert returns the existing entry for a known name. A set does not move its elements, so the
  // pointer handed out stays valid as others are added.
  const std::wstring& kept = *names->insert(name).first;
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(instance, kept.c_str(), &wc)) return kept.c_str();
  wc.cbSize = sizeof wc;
  wc.style = nClassStyle;
  // Windows of this class call AfxWndProc from the start, which is why CreationHook leaves their
  // m_pfnSuper null and unhandled messages go to DefWindowProcW.
  wc.lpfnWndProc = &CWnd::AfxWndProc;
  wc.hInstance = instance;
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszClassName = kept.c_str();
  if (RegisterClassExW(&wc) == 0)
    OrvexUnsupported("AfxRegisterWndClass", "a window class that the window table refuses");
  return kept.c_str();
}
