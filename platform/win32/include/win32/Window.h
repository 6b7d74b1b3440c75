#pragma once

// Windows: window classes, the process's window table, window procedures,
// sent and posted window messages, places, sizes and z-order, properties, and
// the hooks of a thread. Painting is win32/Paint.h, input win32/Input.h.
//
// A window belongs to the thread that created it. Its handle is never given
// to another window, so a handle kept after DestroyWindow stays invalid
// (IsWindow FALSE) for the life of the process.
//
// - Kinds: top-level (no parent, or the desktop window as parent), child
//   (WS_CHILD with a parent window; hMenu is its control id), owned (a parent
//   window without WS_CHILD: the parent becomes the owner) and message-only
//   (HWND_MESSAGE as parent). FindWindowW finds top-level windows only, the
//   most recently created first; message-only and child windows are not found.
// - Creation sends WH_CBT hooks HCBT_CREATEWND, then WM_NCCREATE (FALSE ends the
//   creation) and WM_CREATE (-1 ends it); both carry the CREATESTRUCTW.
// - DestroyWindow sends WM_DESTROY to the window, destroys its owned and child
//   windows (each gets its WM_DESTROY and WM_NCDESTROY), then sends
//   WM_NCDESTROY to the window. From WM_DESTROY on, the window's timers are
//   gone, the messages posted to it are dropped and PostMessageW to it fails.
//   Only the window's own thread may destroy it.
// - SendMessageW calls the window procedure at once and may nest. The calling
//   thread's WH_CALLWNDPROC hooks see every sent message before the procedure
//   does. Sending to a window of another thread stops the process, naming the
//   call: the threads of this system never do it.
// - PostMessageW queues the message on the window's thread; it is taken with
//   the thread's other messages (win32/Messages.h) and DispatchMessageW calls
//   the window procedure (or the TIMERPROC of a WM_TIMER from a live timer).
// - Visibility and the enabled state are the style bits WS_VISIBLE and
//   WS_DISABLED; ShowWindow and EnableWindow send WM_SHOWWINDOW and WM_ENABLE
//   when the state changes. After WM_CREATE every window hears WM_SIZE and
//   WM_MOVE; CW_USEDEFAULT places a window at 0,0 and sizes a top-level one
//   1024x768. Menu bars take their room but are not drawn.
// - DefWindowProcW answers what Windows' does for the frame (WM_NCCALCSIZE,
//   WM_NCHITTEST, WM_NCPAINT, WM_NCACTIVATE), painting (WM_PAINT,
//   WM_ERASEBKGND with the class brush, WM_CTLCOLOR* with the classic
//   colours), WM_WINDOWPOSCHANGED (WM_MOVE, WM_SIZE), WM_SETFONT/WM_GETFONT,
//   WM_SETREDRAW, WM_SETCURSOR (the class cursor), WM_MOUSEACTIVATE,
//   WM_ACTIVATE (focus to the window), and passes WM_MOUSEWHEEL and
//   WM_CONTEXTMENU from a child to its parent.
// - Class names compare without regard to case. A class belongs to the module
//   (hInstance) that registered it; CreateWindowExW looks for the class of its
//   hInstance first and then for any class of that name.
// - Hooks are for the calling thread only (dwThreadId is the caller's id):
//   WH_CALLWNDPROC, WH_CBT (HCBT_CREATEWND) and WH_MSGFILTER (the modal
//   loops' CallMsgFilterW: a modal dialog's loop calls it with
//   MSGF_DIALOGBOX for each message before the dialog's navigation, and a
//   hook answering non-zero takes the message). The newest hook is called
//   first and each passes on with CallNextHookEx. Global hooks and other kinds
//   stop the process, naming the call.

#include "win32/BaseTypes.h"
#include "win32/Messages.h"
#include "win32/OrvexExport.h"

typedef WORD ATOM;
typedef LRESULT(CALLBACK* WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

ORVEX_DECLARE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *LPWNDCLASSEXW;
typedef WNDCLASSEXW WNDCLASSEX;

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
typedef CREATESTRUCTW CREATESTRUCT;
typedef LPCREATESTRUCTW LPCREATESTRUCT;

// What a WH_CALLWNDPROC hook gets as lParam.
typedef struct tagCWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
} CWPSTRUCT, *PCWPSTRUCT, *LPCWPSTRUCT;

// What a WH_CBT hook gets as lParam with HCBT_CREATEWND.
typedef struct tagCBT_CREATEWNDW {
  LPCREATESTRUCTW lpcs;
  HWND hwndInsertAfter;
} CBT_CREATEWNDW, *LPCBT_CREATEWNDW;
typedef CBT_CREATEWNDW CBT_CREATEWND;

// Window messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_COMMAND = 0x0111;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Indexes of GetWindowLongPtrW and SetWindowLongPtrW; 0 and above are the
// window's extra bytes (cbWndExtra).
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// GetClassLongPtrW.
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCL_STYLE = -26;
// The dialog manager's extra bytes of a dialog window.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED carry.
typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] comes in as the new window
// rectangle and goes out as the new client rectangle (parent coordinates).
typedef struct tagNCCALCSIZE_PARAMS {
  RECT rgrc[3];
  PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// WM_STYLECHANGED's lParam (wParam GWL_STYLE or GWL_EXSTYLE): the window's
// style before and after SetWindowLongPtr changed it.
typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// GetWindow.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
// GetAncestor.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

typedef BOOL(CALLBACK* WNDENUMPROC)(HWND hwnd, LPARAM lParam);

// Hooks.
constexpr int WH_MSGFILTER = -1;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;
constexpr int HC_ACTION = 0;
constexpr int HCBT_CREATEWND = 3;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)
#define HWND_DESKTOP ((HWND) nullptr)
#define MAKEINTATOM(i) ((LPCWSTR)(ULONG_PTR)((WORD)(i)))

constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr LONG ERROR_TLW_WITH_WSCHILD = 1406;
constexpr LONG ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr LONG ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr LONG ERROR_CLASS_HAS_WINDOWS = 1412;

extern "C" {

// ---- Classes

// The class's atom; 0 with ERROR_CLASS_ALREADY_EXISTS when the module has a
// class of that name, ERROR_INVALID_PARAMETER without a name or procedure.
ORVEX_EXPORT ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpwcx);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while a
// window of the class exists.
ORVEX_EXPORT BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
// The class as registered (name or atom), the module's first; lpwcx->lpszClassName
// is the given name.
ORVEX_EXPORT BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass,
                                         LPWNDCLASSEXW lpwcx);

// ---- Windows

// Null on failure: ERROR_CANNOT_FIND_WND_CLASS, ERROR_INVALID_WINDOW_HANDLE (a
// parent that is no window), ERROR_TLW_WITH_WSCHILD (WS_CHILD without parent),
// or the window itself refusing WM_NCCREATE or WM_CREATE (the error is left).
ORVEX_EXPORT HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                         DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                         HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                         LPVOID lpParam);
ORVEX_EXPORT BOOL WINAPI DestroyWindow(HWND hWnd);
// TRUE from the window's creation (WM_NCCREATE) to the end of its WM_NCDESTROY.
// The desktop window is a window.
ORVEX_EXPORT BOOL WINAPI IsWindow(HWND hWnd);
ORVEX_EXPORT HWND WINAPI GetDesktopWindow(void);
// A child's parent, a pop-up's owner; null otherwise.
ORVEX_EXPORT HWND WINAPI GetParent(HWND hWnd);
ORVEX_EXPORT BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
ORVEX_EXPORT DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
ORVEX_EXPORT int WINAPI GetDlgCtrlID(HWND hWnd);
// Top-level windows only; a null class or title matches any.
ORVEX_EXPORT HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);

ORVEX_EXPORT BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString);
ORVEX_EXPORT int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
ORVEX_EXPORT int WINAPI GetWindowTextLengthW(HWND hWnd);
ORVEX_EXPORT LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex);
// The former value; 0 with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_PARAMETER.
ORVEX_EXPORT LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Whether the window was disabled before the call.
ORVEX_EXPORT BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
ORVEX_EXPORT BOOL WINAPI IsWindowEnabled(HWND hWnd);
// Whether the window was visible before the call.
ORVEX_EXPORT BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
// The window and every parent up to the desktop carry WS_VISIBLE.
ORVEX_EXPORT BOOL WINAPI IsWindowVisible(HWND hWnd);

// ---- Place, size and order
//
// A top-level window's rectangle is in screen coordinates, a child's in its
// parent's client coordinates. The client rectangle is what WM_NCCALCSIZE
// leaves of it: DefWindowProcW takes off the classic frame (WS_THICKFRAME 4
// pixels, WS_DLGFRAME or WS_EX_DLGMODALFRAME 3, WS_BORDER 1), the edges
// (WS_EX_CLIENTEDGE 2, WS_EX_STATICEDGE 1), the caption (19, a tool window's
// 16) and the window scroll bars (16). Siblings are kept in z-order: a new
// top-level window goes on top, a new child at the bottom, so GW_CHILD then
// GW_HWNDNEXT walk the children in the order they were made.

ORVEX_EXPORT BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
// In client coordinates: left and top are 0.
ORVEX_EXPORT BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
// Sends WM_WINDOWPOSCHANGING (which may change the WINDOWPOS), WM_NCCALCSIZE,
// then WM_WINDOWPOSCHANGED, whose DefWindowProcW sends WM_MOVE and WM_SIZE.
// The uncovered and resized parts are invalidated (unless SWP_NOREDRAW).
ORVEX_EXPORT BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx,
                                      int cy, UINT uFlags);
ORVEX_EXPORT BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight,
                                    BOOL bRepaint);
ORVEX_EXPORT BOOL WINAPI BringWindowToTop(HWND hWnd);
// The window rectangle for the given client rectangle and styles.
ORVEX_EXPORT BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu,
                                            DWORD dwExStyle);
ORVEX_EXPORT BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
ORVEX_EXPORT BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
ORVEX_EXPORT BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// From the client coordinates of one window to another's (null: the screen).
// The low word of the result is the horizontal shift, the high word the
// vertical; 0 with the error set on failure.
ORVEX_EXPORT int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints,
                                        UINT cPoints);
ORVEX_EXPORT BOOL WINAPI IsIconic(HWND hWnd);
ORVEX_EXPORT BOOL WINAPI IsZoomed(HWND hWnd);

// ---- Relations

ORVEX_EXPORT HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
ORVEX_EXPORT HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags);
ORVEX_EXPORT HWND WINAPI GetTopWindow(HWND hWnd);
// The former parent. The window keeps its place in its new parent's client
// area; only a child may move to another parent.
ORVEX_EXPORT HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent);
// Every descendant, each before its own children, in z-order; stops when the
// callback answers FALSE.
ORVEX_EXPORT BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
// The top-level windows in z-order.
ORVEX_EXPORT BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
ORVEX_EXPORT BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
// The class name as registered; the number of characters copied.
ORVEX_EXPORT int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
ORVEX_EXPORT ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex);

// ---- Window properties: a value under a name, without regard to case

ORVEX_EXPORT BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData);
ORVEX_EXPORT HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString);
// The value removed, or null.
ORVEX_EXPORT HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString);

// ---- Messages to windows

ORVEX_EXPORT LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
ORVEX_EXPORT LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg,
                                            WPARAM wParam, LPARAM lParam);
// 0 with ERROR_INVALID_WINDOW_HANDLE when hWnd is no window.
ORVEX_EXPORT LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// A null hWnd posts to the calling thread, as PostThreadMessageW does.
ORVEX_EXPORT BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// A message number from 0xC000 to 0xFFFF, the same for the same name (without
// regard to case) for the life of the process; 0 for an empty name.
ORVEX_EXPORT UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString);

// ---- Hooks

ORVEX_EXPORT HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod,
                                            DWORD dwThreadId);
ORVEX_EXPORT BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk);
// Calls the hook after hhk in its chain; 0 at the end of the chain.
ORVEX_EXPORT LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
// Offers a message of a modal loop to the thread's WH_MSGFILTER hooks (code:
// MSGF_DIALOGBOX, MSGF_MENU); TRUE when one took it.
ORVEX_EXPORT BOOL WINAPI CallMsgFilterW(LPMSG lpMsg, int nCode);

}  // extern "C"

inline ATOM RegisterClassEx(const WNDCLASSEXW* lpwcx) { return RegisterClassExW(lpwcx); }
inline HWND CreateWindowEx(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                           DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                           HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowExW(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                         hWndParent, hMenu, hInstance, lpParam);
}
inline HWND FindWindow(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowW(lpClassName, lpWindowName);
}
inline LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(hWnd, Msg, wParam, lParam);
}
inline BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hWnd, Msg, wParam, lParam);
}
inline LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hWnd, Msg, wParam, lParam);
}
inline HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  return SetWindowsHookExW(idHook, lpfn, hmod, dwThreadId);
}
inline BOOL CallMsgFilter(LPMSG lpMsg, int nCode) { return CallMsgFilterW(lpMsg, nCode); }
inline UINT RegisterWindowMessage(LPCWSTR lpString) { return RegisterWindowMessageW(lpString); }
inline BOOL SetProp(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  return SetPropW(hWnd, lpString, hData);
}
inline HANDLE GetProp(HWND hWnd, LPCWSTR lpString) { return GetPropW(hWnd, lpString); }
inline HANDLE RemoveProp(HWND hWnd, LPCWSTR lpString) { return RemovePropW(hWnd, lpString); }
inline int GetClassName(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  return GetClassNameW(hWnd, lpClassName, nMaxCount);
}
inline LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) { return GetWindowLongPtrW(hWnd, nIndex); }
inline LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return SetWindowLongPtrW(hWnd, nIndex, dwNewLong);
}
inline LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                              LPARAM lParam) {
  return CallWindowProcW(lpPrevWndFunc, hWnd, Msg, wParam, lParam);
}
inline BOOL SetWindowText(HWND hWnd, LPCWSTR lpString) { return SetWindowTextW(hWnd, lpString); }
inline int GetWindowText(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  return GetWindowTextW(hWnd, lpString, nMaxCount);
}
inline int GetWindowTextLength(HWND hWnd) { return GetWindowTextLengthW(hWnd); }
