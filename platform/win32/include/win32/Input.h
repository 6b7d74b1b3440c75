#pragma once

// Key state, the mouse cursor, capture, focus and activation.
//
// The keys and buttons held down change only with the input events of
// win32/InputEvents.h (or orvex::SetAsyncKeyDown in a test).
// GetAsyncKeyState reads them as they are now; GetKeyState reads them as
// they were when the calling thread took its latest input message off its
// queue, as on Windows, so a handler sees the state of its own event.
//
// Focus, activation and capture belong to each thread, as on Windows: a
// thread sets and reads them for its own windows only, and its changes send
// messages to its own windows only. SetFocus sends WM_KILLFOCUS to the
// window losing it and WM_SETFOCUS to the window getting it, and activates
// the top-level window above it (WM_NCACTIVATE, WM_ACTIVATE). DefWindowProcW
// gives the focus to a window activated by WM_ACTIVATE. Capture sends mouse
// messages to the capturing window wherever the mouse is; losing it sends
// WM_CAPTURECHANGED.
//
// The foreground window is the active window that a thread activated last
// (one desktop, one person): keys go to its thread's focus window, and the
// mouse to that thread's capture. Activating a window of one thread leaves
// the other threads' focus and active windows as they are, untold.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;

// The keys and buttons of a mouse message's wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the wheel.
constexpr int WHEEL_DELTA = 120;

// WM_NCHITTEST's answers.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// WM_ACTIVATE's low word.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE's answers.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// ChildWindowFromPointEx.
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// TrackMouseEvent.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

constexpr short GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
constexpr short GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<short>(HIWORD(wp)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(wp); }

extern "C" {

// The high bit (0x8000) is set while the key is held down. The low bit
// ("pressed since the last call") is never set. Codes outside 0..255 read 0.
ORVEX_EXPORT SHORT WINAPI GetAsyncKeyState(int vKey);
// The high bit while the key was down at the thread's latest input message;
// the low bit is the toggle of VK_CAPITAL, VK_NUMLOCK and VK_SCROLL.
ORVEX_EXPORT SHORT WINAPI GetKeyState(int nVirtKey);
ORVEX_EXPORT BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState);

// ---- The mouse cursor

ORVEX_EXPORT BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
// Moves the cursor without a mouse message, as on Windows a program does.
ORVEX_EXPORT BOOL WINAPI SetCursorPos(int X, int Y);
// The former cursor.
ORVEX_EXPORT HCURSOR WINAPI SetCursor(HCURSOR hCursor);
ORVEX_EXPORT HCURSOR WINAPI GetCursor(void);
// The deepest visible window under the screen point (WM_NCHITTEST's
// HTTRANSPARENT passes through), or null.
ORVEX_EXPORT HWND WINAPI WindowFromPoint(POINT Point);
// The child of the window under the point (client coordinates), the window
// itself when no child is there, or null outside it.
ORVEX_EXPORT HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point);
ORVEX_EXPORT HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
ORVEX_EXPORT HWND WINAPI RealChildWindowFromPoint(HWND hwndParent, POINT ptParentClientCoords);
// Posts WM_MOUSELEAVE when the mouse leaves the window (TME_LEAVE).
ORVEX_EXPORT BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
// In milliseconds of orvex::Clock; 500 unless set.
ORVEX_EXPORT UINT WINAPI GetDoubleClickTime(void);
ORVEX_EXPORT BOOL WINAPI SetDoubleClickTime(UINT uInterval);
// Whether the mouse, with the left button held, leaves the drag rectangle
// (SM_CXDRAG by SM_CYDRAG around pt) before the button is released. Reads
// the input messages already queued for the window; TRUE on the first move
// out, FALSE on the release or when the queue runs out.
ORVEX_EXPORT BOOL WINAPI DragDetect(HWND hwnd, POINT pt);

// ---- Capture, focus, activation

// The former capture window of the calling thread; null with
// ERROR_ACCESS_DENIED for another thread's window.
ORVEX_EXPORT HWND WINAPI SetCapture(HWND hWnd);
ORVEX_EXPORT BOOL WINAPI ReleaseCapture(void);
ORVEX_EXPORT HWND WINAPI GetCapture(void);
// The former focus window; null with the error set when hWnd is no window,
// is disabled or belongs to another thread. A null hWnd takes the calling
// thread's focus away.
ORVEX_EXPORT HWND WINAPI SetFocus(HWND hWnd);
ORVEX_EXPORT HWND WINAPI GetFocus(void);
// Activates the window's top-level window, which takes the foreground; null
// with ERROR_ACCESS_DENIED for another thread's window.
ORVEX_EXPORT HWND WINAPI SetActiveWindow(HWND hWnd);
ORVEX_EXPORT HWND WINAPI GetActiveWindow(void);
// A window of another thread that is not that thread's active window is
// activated by its own thread when it next reads its messages.
ORVEX_EXPORT BOOL WINAPI SetForegroundWindow(HWND hWnd);
ORVEX_EXPORT HWND WINAPI GetForegroundWindow(void);

}  // extern "C"

namespace orvex {

// Marks a virtual key as held down or released; codes outside 0..255 are
// ignored.
ORVEX_EXPORT void SetAsyncKeyDown(int vKey, bool down);
// Releases every key.
ORVEX_EXPORT void ReleaseAllKeys();

}  // namespace orvex
