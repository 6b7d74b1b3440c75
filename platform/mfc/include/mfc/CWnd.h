#pragma once

// The framework's window: a CWnd object attached to a window of the Win32
// window table (win32/Window.h), whose messages run through the object's
// message map.
//
// CreateEx makes the window and attaches the object before the window's first
// message (WM_NCCREATE), so the message map hears its creation. A window class
// whose procedure is not the framework's keeps that procedure as the object's
// default procedure (DefWindowProc), which every message that no map entry
// takes goes to. The object lets go of the window at WM_NCDESTROY and then
// calls PostNcDestroy. Its messages run in the module state that was current
// when CreateEx made the window, whoever dispatches them.
//
// FromHandle answers the object attached to a window, and the desktop window's
// object; a window made outside the framework has none and asking for one
// stops the process, naming the call (temporary objects are not made).

#include <windows.h>

#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"

class ORVEX_EXPORT CWnd : public CCmdTarget {
 public:
  CWnd();
  // Destroys a window that is still attached.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  static CWnd* FromHandle(HWND hWnd);
  // The attached object, or null.
  static CWnd* FromHandlePermanent(HWND hWnd);
  // FALSE when the object has a window or the window has an object.
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  // ---- Creation and destruction

  // hWndParent and nIDorHMenu as CreateWindowExW takes them; the instance
  // handle is that of the current module state. FALSE when the window was
  // not made (the object stays without one).
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                        DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                        HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                        DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  // Last look at the creation's parameters; FALSE stops it.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  // The object of the desktop window; never destroyed.
  static CWnd* GetDesktopWindow();

  // ---- The window

  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  int GetDlgCtrlID() const;
  void SetWindowText(LPCWSTR lpszString);
  void GetWindowText(CString& rString) const;
  CWnd* GetParent() const;

  // The window procedure of every framework window.
  static LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Offers the message to the message map, then to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message map's turn; FALSE when no entry took the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The class's own procedure, or DefWindowProcW.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window is gone and the object let go of it.
  virtual void PostNcDestroy();
  // DefWindowProc with the message being handled now.
  LRESULT Default();

  // Handlers of the ON_WM_ entries; each gives the message to Default.
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnClose();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

  WNDPROC m_pfnSuper = nullptr;
  // The module state of the window's maker.
  AFX_MODULE_STATE* m_pModuleState = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
};

// Entries of the framework's window messages.
#define ORVEX_AFX_WM_ENTRY(message, body)                                              \
  {message, nullptr, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);               \
     (void)wParam;                                                                     \
     (void)lParam;                                                                     \
     body                                                                              \
   }},
#define ON_WM_CREATE() \
  ORVEX_AFX_WM_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() ORVEX_AFX_WM_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() ORVEX_AFX_WM_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_TIMER() \
  ORVEX_AFX_WM_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_ENABLE() \
  ORVEX_AFX_WM_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return 0;)
#define ON_WM_CLOSE() ORVEX_AFX_WM_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_SHOWWINDOW()                                                                     \
  ORVEX_AFX_WM_ENTRY(WM_SHOWWINDOW,                                                            \
                     self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); \
                     return 0;)

// A window class of the current module with the framework's procedure and the
// given style, cursor, brush and icon; the same name for the same values. The
// name stays valid for the life of the process.
ORVEX_EXPORT LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                         HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
