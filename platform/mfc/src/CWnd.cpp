#include "mfc/CWnd.h"

#include <win32/Unsupported.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace {

// Window objects by handle. Process-wide and never destroyed: a static window
// object may be destroyed after the main thread's thread-local data.
struct HandleMap {
  std::mutex mutex;
  std::map<HWND, CWnd*> windows;
};

HandleMap& TheHandleMap() {
  static HandleMap* map = new HandleMap;
  return *map;
}

// The object that CreateEx is making a window for, until the window's
// creation hook attaches it.
thread_local CWnd* t_creating = nullptr;
thread_local HHOOK t_creationHook = nullptr;

// The message being handled on this thread, for Default.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
thread_local CurrentMessage t_message;

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd == nullptr || m_hWnd == ::GetDesktopWindow()) return;
  // The derived parts are gone: the window's last messages go to the class's
  // own procedure, not to this object.
  HWND hwnd = Detach();
  if (hwnd != nullptr && m_pfnSuper != nullptr)
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  if (hwnd != nullptr) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.windows.find(hWnd);
  return it != map.windows.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (hWnd == ::GetDesktopWindow()) return GetDesktopWindow();
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  OrvexUnsupported("CWnd::FromHandle",
                   "a temporary object for a window made outside the framework");
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (m_hWnd != nullptr || hWndNew == nullptr) return FALSE;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  if (!map.windows.emplace(hWndNew, this).second) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd == nullptr) return nullptr;
  HandleMap& map = TheHandleMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.windows.find(hwnd);
  if (it != map.windows.end() && it->second == this) map.windows.erase(it);
  m_hWnd = nullptr;
  return hwnd;
}

CWnd* CWnd::GetDesktopWindow() {
  static CWnd* desktop = [] {
    auto* wnd = new CWnd;
    wnd->m_hWnd = ::GetDesktopWindow();
    return wnd;
  }();
  return desktop;
}

// ---- Creation

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_creating != nullptr) {
    CWnd* wnd = t_creating;
    t_creating = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hwnd);
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    if (old != &CWnd::AfxWndProc) wnd->m_pfnSuper = old;
  }
  return CallNextHookEx(t_creationHook, code, wParam, lParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  m_pModuleState = AfxGetModuleState();
  CREATESTRUCT cs{
      lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
      x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) return FALSE;

  // Creations nest (a window may make another while it is made): the
  // outermost one hooks the thread, and the innermost object waits for the
  // next window.
  CWnd* const outerCreating = t_creating;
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
  t_creating = outerCreating;

  if (hwnd == nullptr) {
    // The window refused its creation; the object lets go of the handle.
    if (m_hWnd != nullptr) Detach();
    m_pfnSuper = nullptr;
    return FALSE;
  }
  return m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// ---- Messages

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hWnd);
  if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  const CurrentMessage outer = t_message;
  t_message = {message, wParam, lParam};
  LRESULT result;
  {
    AFX_MANAGE_STATE(wnd->m_pModuleState != nullptr ? wnd->m_pModuleState : AfxGetModuleState());
    result = wnd->WindowProc(message, wParam, lParam);
  }
  t_message = outer;
  // A map whose WM_NCDESTROY handler did not reach CWnd's still lets go.
  if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == wnd) {
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return DispatchMessageMap(message, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  return DefWindowProc(t_message.message, t_message.wParam, t_message.lParam);
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

void CWnd::OnNcDestroy() {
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
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
void CWnd::GetWindowText(CString& rString) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
  rString = CString(text.c_str(), copied);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  const HINSTANCE instance = AfxGetInstanceHandle();
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"Afx:%p:%x:%p:%p:%p",
                static_cast<void*>(instance), nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  // The names handed out live as long as the process.
  static std::mutex mutex;
  static auto* names = new std::set<std::wstring>;
  std::lock_guard<std::mutex> lock(mutex);
  const std::wstring& kept = *names->insert(name).first;
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(instance, kept.c_str(), &wc)) return kept.c_str();
  wc.cbSize = sizeof wc;
  wc.style = nClassStyle;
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
