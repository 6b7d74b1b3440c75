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
// object; for a window made outside the framework it answers a temporary
// object, which lives until that window is gone and never destroys it.
//
// WM_COMMAND and WM_NOTIFY from a control go first to the control's own
// object as reflected messages (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT), then
// through OnCommand and OnNotify to the parent's map. So do the messages a
// control sends its parent about itself: WM_CTLCOLOR*, WM_DRAWITEM,
// WM_MEASUREITEM (the control found by its id), WM_DELETEITEM, WM_COMPAREITEM,
// WM_VKEYTOITEM, WM_CHARTOITEM and the drag list's registered message
// (DRAGLISTMSGSTRING): the control's OnChildNotify answers them first.
//
// PreSubclassWindow runs whenever the object takes a window: as CreateEx
// makes it (before WM_NCCREATE) and in SubclassWindow, before the object's
// procedure takes over.

#include <windows.h>

#include "mfc/CCmdTarget.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

class CDC;
class CFont;
class CRgn;
class CScrollBar;
class CMenu;

// Reflected messages: what a control's parent hands back to the control.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

class ORVEX_EXPORT CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  // Destroys a window that is still attached.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The places SetWindowPos puts a window in the order: HWND_TOP,
  // HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST as objects.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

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

  // Makes the object the window's: its messages go through the object's map
  // and then to the window's former procedure.
  BOOL SubclassWindow(HWND hWnd);
  // The object has just taken the window (attached, its procedure not yet
  // replaced); classes set up what their window needs here.
  virtual void PreSubclassWindow();
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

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
  int GetWindowTextLength() const;
  void GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Removes then adds style bits; with nFlags, SetWindowPos with those flags
  // (and SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) after.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

  // ---- Place and size

  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  // Centres the window on its owner (or parent), or on the alternate window.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  void BringWindowToTop();
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  // The window's big (bBigIcon TRUE) or small icon (WM_SETICON, WM_GETICON);
  // SetIcon answers the one it replaced. The window does not own them.
  HICON SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
  }
  HICON GetIcon(BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL2, 0));
  }

  // ---- Relations

  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetTopWindow() const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  CWnd* GetTopLevelParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  BOOL IsChild(const CWnd* pWnd) const;
  CWnd* GetDlgItem(int nID) const;
  void GetDlgItem(int nID, HWND* phWnd) const;
  void SetDlgItemText(int nID, LPCWSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  // A child with the id anywhere below the window, or null.
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

  // ---- Painting

  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr,
                    LPCRECT lpClipRect = nullptr);
  // WM_SETREDRAW.
  void SetRedraw(BOOL bRedraw = TRUE);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;

  // ---- Input

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();

  // A message before it is dispatched (the thread's loop asks the windows
  // from the target up); TRUE when it was handled and goes no further.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers the message to PreTranslateMessage of the framework windows from
  // its target up through the parents, stopping after hWndStop (null: at the
  // top); TRUE when one handled it.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  // The message being handled now on this thread.
  static const MSG* GetCurrentMessage();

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
  // WM_COMMAND: the control's reflected entries, then the map; TRUE when taken.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY likewise.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A message the parent reflects to this control (WM_COMMAND, WM_NOTIFY,
  // WM_CTLCOLOR*, WM_DRAWITEM...); TRUE when a reflected entry took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // Handlers of the ON_WM_ entries; each gives the message to Default.
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnClose();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  // pt in screen coordinates.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnMouseLeave();
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnCancelMode();
  afx_msg UINT OnGetDlgCode();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // pos in screen coordinates; -1,-1 from the keyboard.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
  afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg void OnSysColorChange();
  afx_msg void OnSettingChange(UINT uFlags, LPCWSTR lpszSection);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg LRESULT OnThemeChanged();

  WNDPROC m_pfnSuper = nullptr;
  // A temporary object of FromHandle: never destroys its window.
  bool m_bTemporary = false;
  // One of the order places above: it holds a special handle, never a window.
  struct OrderPlace {};
  CWnd(OrderPlace, HWND special) : m_hWnd(special), m_bTemporary(true) {}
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

#define ORVEX_AFX_POINT(lParam) CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
#define ORVEX_AFX_WND(handle) CWnd::FromHandle(reinterpret_cast<HWND>(handle))
#define ORVEX_AFX_DC(handle) CDC::FromHandle(reinterpret_cast<HDC>(handle))
#define ORVEX_AFX_MOUSE_ENTRY(message, handler)                                              \
  ORVEX_AFX_WM_ENTRY(message, self->handler(static_cast<UINT>(wParam), ORVEX_AFX_POINT(lParam)); \
                     return 0;)
#define ORVEX_AFX_KEY_ENTRY(message, handler)                                            \
  ORVEX_AFX_WM_ENTRY(message,                                                            \
                     self->handler(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                     return 0;)

#define ON_WM_PAINT() ORVEX_AFX_WM_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_ERASEBKGND() \
  ORVEX_AFX_WM_ENTRY(WM_ERASEBKGND, return self->OnEraseBkgnd(ORVEX_AFX_DC(wParam));)
#define ON_WM_NCPAINT() ORVEX_AFX_WM_ENTRY(WM_NCPAINT, self->OnNcPaint(); return 0;)
#define ON_WM_NCCALCSIZE()                                                              \
  ORVEX_AFX_WM_ENTRY(WM_NCCALCSIZE,                                                     \
                     self->OnNcCalcSize(static_cast<BOOL>(wParam),                      \
                                        reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)); \
                     return 0;)
#define ON_WM_NCHITTEST() \
  ORVEX_AFX_WM_ENTRY(WM_NCHITTEST, return self->OnNcHitTest(ORVEX_AFX_POINT(lParam));)
#define ON_WM_NCACTIVATE() \
  ORVEX_AFX_WM_ENTRY(WM_NCACTIVATE, return self->OnNcActivate(static_cast<BOOL>(wParam));)
#define ON_WM_SIZE()                                                                      \
  ORVEX_AFX_WM_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), \
                                           HIWORD(lParam));                           \
                     return 0;)
#define ON_WM_SIZING()                                                                    \
  ORVEX_AFX_WM_ENTRY(WM_SIZING,                                                           \
                     self->OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); \
                     return TRUE;)
#define ON_WM_MOVING()                                                                    \
  ORVEX_AFX_WM_ENTRY(WM_MOVING,                                                           \
                     self->OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); \
                     return TRUE;)
#define ON_WM_MOVE()                                                                          \
  ORVEX_AFX_WM_ENTRY(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(lParam)),              \
                                           static_cast<short>(HIWORD(lParam)));             \
                     return 0;)
#define ON_WM_WINDOWPOSCHANGING()                                                   \
  ORVEX_AFX_WM_ENTRY(WM_WINDOWPOSCHANGING,                                          \
                     self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); \
                     return 0;)
#define ON_WM_WINDOWPOSCHANGED()                                                   \
  ORVEX_AFX_WM_ENTRY(WM_WINDOWPOSCHANGED,                                          \
                     self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); \
                     return 0;)
#define ON_WM_GETMINMAXINFO()                                                  \
  ORVEX_AFX_WM_ENTRY(WM_GETMINMAXINFO,                                         \
                     self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); \
                     return 0;)
#define ON_WM_MOUSEMOVE() ORVEX_AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() ORVEX_AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ORVEX_AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ORVEX_AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ORVEX_AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ORVEX_AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ORVEX_AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() ORVEX_AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() ORVEX_AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() ORVEX_AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEHOVER() ORVEX_AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_NCMOUSEMOVE() ORVEX_AFX_MOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() ORVEX_AFX_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() ORVEX_AFX_MOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() ORVEX_AFX_MOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() ORVEX_AFX_MOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() ORVEX_AFX_MOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_MOUSEWHEEL()                                                                 \
  ORVEX_AFX_WM_ENTRY(WM_MOUSEWHEEL,                                                        \
                     return self->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam),                \
                                               GET_WHEEL_DELTA_WPARAM(wParam),             \
                                               ORVEX_AFX_POINT(lParam));)
#define ON_WM_MOUSEHWHEEL()                                                              \
  ORVEX_AFX_WM_ENTRY(WM_MOUSEHWHEEL,                                                     \
                     self->OnMouseHWheel(GET_KEYSTATE_WPARAM(wParam),                    \
                                         GET_WHEEL_DELTA_WPARAM(wParam),                 \
                                         ORVEX_AFX_POINT(lParam));                       \
                     return 0;)
#define ON_WM_MOUSELEAVE() ORVEX_AFX_WM_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_MOUSEACTIVATE()                                                          \
  ORVEX_AFX_WM_ENTRY(WM_MOUSEACTIVATE,                                                 \
                     return self->OnMouseActivate(ORVEX_AFX_WND(wParam), LOWORD(lParam), \
                                                  HIWORD(lParam));)
#define ON_WM_ACTIVATE()                                                                 \
  ORVEX_AFX_WM_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), ORVEX_AFX_WND(lParam), \
                                                   HIWORD(wParam) != 0);                  \
                     return 0;)
#define ON_WM_KEYDOWN() ORVEX_AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() ORVEX_AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() ORVEX_AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() ORVEX_AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() ORVEX_AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() ORVEX_AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETFOCUS() \
  ORVEX_AFX_WM_ENTRY(WM_SETFOCUS, self->OnSetFocus(ORVEX_AFX_WND(wParam)); return 0;)
#define ON_WM_KILLFOCUS() \
  ORVEX_AFX_WM_ENTRY(WM_KILLFOCUS, self->OnKillFocus(ORVEX_AFX_WND(wParam)); return 0;)
#define ON_WM_SETCURSOR()                                                                  \
  ORVEX_AFX_WM_ENTRY(WM_SETCURSOR, return self->OnSetCursor(ORVEX_AFX_WND(wParam),        \
                                                           LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_CAPTURECHANGED() \
  ORVEX_AFX_WM_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(ORVEX_AFX_WND(lParam)); return 0;)
#define ON_WM_CANCELMODE() ORVEX_AFX_WM_ENTRY(WM_CANCELMODE, self->OnCancelMode(); return 0;)
#define ON_WM_GETDLGCODE() ORVEX_AFX_WM_ENTRY(WM_GETDLGCODE, return self->OnGetDlgCode();)
// One entry for each WM_CTLCOLOR* message; nCtlColor says which.
#define ORVEX_AFX_CTLCOLOR_ENTRY(message)                                                   \
  ORVEX_AFX_WM_ENTRY(message,                                                               \
                     return reinterpret_cast<LRESULT>(self->OnCtlColor(                     \
                         ORVEX_AFX_DC(wParam), ORVEX_AFX_WND(lParam), (message) - WM_CTLCOLORMSGBOX));)
#define ON_WM_CTLCOLOR()                           \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX)      \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT)        \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX)     \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORBTN)         \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORDLG)         \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR)   \
  ORVEX_AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC)
#define ORVEX_AFX_SCROLL_ENTRY(message, handler)                                           \
  ORVEX_AFX_WM_ENTRY(message,                                                              \
                     self->handler(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),    \
                                   static_cast<CScrollBar*>(ORVEX_AFX_WND(lParam)));      \
                     return 0;)
#define ON_WM_HSCROLL() ORVEX_AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() ORVEX_AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_CONTEXTMENU()                                                              \
  ORVEX_AFX_WM_ENTRY(WM_CONTEXTMENU,                                                     \
                     self->OnContextMenu(ORVEX_AFX_WND(wParam), ORVEX_AFX_POINT(lParam)); \
                     return 0;)
#define ON_WM_HELPINFO() \
  ORVEX_AFX_WM_ENTRY(WM_HELP, return self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));)
#define ON_WM_QUERYDRAGICON() \
  ORVEX_AFX_WM_ENTRY(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)
#define ON_WM_SYSCOMMAND()                                                       \
  ORVEX_AFX_WM_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); \
                     return 0;)
#define ON_WM_DRAWITEM()                                                                    \
  ORVEX_AFX_WM_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam),                \
                                                   reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
                     return TRUE;)
#define ON_WM_MEASUREITEM()                                                       \
  ORVEX_AFX_WM_ENTRY(WM_MEASUREITEM,                                              \
                     self->OnMeasureItem(static_cast<int>(wParam),                \
                                         reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); \
                     return TRUE;)
#define ON_WM_DELETEITEM()                                                      \
  ORVEX_AFX_WM_ENTRY(WM_DELETEITEM,                                             \
                     self->OnDeleteItem(static_cast<int>(wParam),               \
                                        reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); \
                     return TRUE;)
#define ON_WM_COMPAREITEM()                                                        \
  ORVEX_AFX_WM_ENTRY(WM_COMPAREITEM,                                               \
                     return self->OnCompareItem(static_cast<int>(wParam),          \
                                                reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));)
#define ON_WM_PARENTNOTIFY() \
  ORVEX_AFX_WM_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(wParam), lParam); return 0;)
#define ON_WM_SYSCOLORCHANGE() \
  ORVEX_AFX_WM_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return 0;)
#define ON_WM_SETTINGCHANGE()                                                          \
  ORVEX_AFX_WM_ENTRY(WM_SETTINGCHANGE,                                                 \
                     self->OnSettingChange(static_cast<UINT>(wParam),                  \
                                           reinterpret_cast<LPCWSTR>(lParam));         \
                     return 0;)
#define ON_WM_ENTERIDLE()                                                                  \
  ORVEX_AFX_WM_ENTRY(WM_ENTERIDLE, self->OnEnterIdle(static_cast<UINT>(wParam),            \
                                                     ORVEX_AFX_WND(lParam));              \
                     return 0;)
#define ON_WM_INITMENUPOPUP()                                                             \
  ORVEX_AFX_WM_ENTRY(WM_INITMENUPOPUP,                                                    \
                     self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), \
                                           LOWORD(lParam), HIWORD(lParam) != 0);         \
                     return 0;)
#define ON_WM_THEMECHANGED() \
  ORVEX_AFX_WM_ENTRY(WM_THEMECHANGED, return self->OnThemeChanged();)

// ---- Control notifications as WM_COMMAND carries them (void OnNotification())

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- WM_NOTIFY entries

#define ORVEX_AFX_NOTIFY_ENTRY(message, notifyCode, firstId, lastId, call)                                 \
  {message, nullptr, nullptr,                                                                  \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL {             \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);                       \
     (void)wParam;                                                                             \
     NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);                                         \
     if (pNMHDR == nullptr || pNMHDR->code != static_cast<UINT>(notifyCode)) return FALSE;           \
     [[maybe_unused]] const UINT nID = static_cast<UINT>(pNMHDR->idFrom);                      \
     /* One unsigned test of first <= id <= last: no "id < 0" for the reflected entries. */    \
     if (nID - static_cast<UINT>(firstId) > static_cast<UINT>(lastId) - static_cast<UINT>(firstId)) \
       return FALSE;                                                                           \
     *result = 0;                                                                              \
     call                                                                                      \
   }},
// void OnNotify(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY(code, id, memberFxn)                         \
  ORVEX_AFX_NOTIFY_ENTRY(WM_NOTIFY, code, id, id,              \
                         (self->*(memberFxn))(pNMHDR, result); \
                         return TRUE;)
// void OnNotifyRange(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                \
  ORVEX_AFX_NOTIFY_ENTRY(WM_NOTIFY, code, id, idLast,               \
                         (self->*(memberFxn))(nID, pNMHDR, result); \
                         return TRUE;)
// BOOL OnNotifyEx(UINT nID, NMHDR* pNMHDR, LRESULT* pResult): FALSE passes it on.
#define ON_NOTIFY_EX(code, id, memberFxn) \
  ORVEX_AFX_NOTIFY_ENTRY(WM_NOTIFY, code, id, id, return (self->*(memberFxn))(nID, pNMHDR, result);)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
  ORVEX_AFX_NOTIFY_ENTRY(WM_NOTIFY, code, id, idLast,   \
                         return (self->*(memberFxn))(nID, pNMHDR, result);)

// ---- Reflected to the control itself

// void OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                    \
  ORVEX_AFX_NOTIFY_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFFFFFFu,   \
                         (self->*(memberFxn))(pNMHDR, result);                \
                         return TRUE;)
// BOOL OnReflectedNotifyEx(NMHDR* pNMHDR, LRESULT* pResult): FALSE lets the parent have it too.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                               \
  ORVEX_AFX_NOTIFY_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFFFFFFu, \
                         return (self->*(memberFxn))(pNMHDR, result);)
// void OnReflectedCommand()
#define ON_CONTROL_REFLECT(code, memberFxn)                                                  \
  {WM_REFLECT_BASE + WM_COMMAND, nullptr, nullptr,                                          \
   [](CCmdTarget* target, WPARAM wParam, LPARAM, LRESULT* result) -> BOOL {                 \
     if (HIWORD(wParam) != static_cast<UINT>(code)) return FALSE;                           \
     *result = 0;                                                                           \
     (static_cast<ThisClass*>(target)->*(memberFxn))();                                     \
     return TRUE;                                                                           \
   }},
// BOOL OnReflectedCommandEx(): FALSE lets the parent have it too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                               \
  {WM_REFLECT_BASE + WM_COMMAND, nullptr, nullptr,                                          \
   [](CCmdTarget* target, WPARAM wParam, LPARAM, LRESULT* result) -> BOOL {                 \
     if (HIWORD(wParam) != static_cast<UINT>(code)) return FALSE;                           \
     *result = 0;                                                                           \
     return (static_cast<ThisClass*>(target)->*(memberFxn))();                              \
   }},
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): null lets the parent answer.
#define ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(message)                                              \
  {WM_REFLECT_BASE + (message), nullptr, nullptr,                                             \
   [](CCmdTarget* target, WPARAM wParam, LPARAM, LRESULT* result) -> BOOL {                   \
     HBRUSH brush = static_cast<ThisClass*>(target)->CtlColor(ORVEX_AFX_DC(wParam),           \
                                                              (message) - WM_CTLCOLORMSGBOX); \
     if (brush == nullptr) return FALSE;                                                      \
     *result = reinterpret_cast<LRESULT>(brush);                                              \
     return TRUE;                                                                             \
   }},
#define ON_WM_CTLCOLOR_REFLECT()                          \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORMSGBOX)     \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLOREDIT)       \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORLISTBOX)    \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORBTN)        \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORDLG)        \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSCROLLBAR)  \
  ORVEX_AFX_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSTATIC)
// A window class of the current module with the framework's procedure and the
// given style, cursor, brush and icon; the same name for the same values. The
// name stays valid for the life of the process.
ORVEX_EXPORT LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                         HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
