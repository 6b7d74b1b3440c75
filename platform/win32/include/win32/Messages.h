#pragma once

// The thread message queue and the timers without a window.
//
// Each thread gets a queue at its first call here (or when it posts to
// itself). A message is taken in this order, as on Windows: posted messages
// first, in the order they were posted; then the quit request of
// PostQuitMessage (whatever the filter asks for); then WM_TIMER for a timer that
// is due. Timers run on orvex::Clock: a due timer gives one WM_TIMER however
// many intervals it missed, and taking that message off the queue
// (PM_REMOVE or GetMessageW) starts its next interval. So on the virtual clock
// a test advances the clock and pumps, and the due timers fire.
//
// GetMessageW waits while there is nothing to take. On the virtual clock it
// does not wait for a timer: it advances the clock to the next due timer, as
// Sleep does.
//
// DispatchMessageW calls a timer's TIMERPROC only while that timer is alive on
// the calling thread; a WM_TIMER with a TIMERPROC that names no live timer,
// posted or left from a killed timer, is dispatched to nobody. Any other
// message of a window goes to the window procedure (win32/Window.h).
//
// Messages posted to a window (PostMessageW) and the timers of a window (SetTimer
// with its handle; the window and the id name the timer) belong to the queue of
// the window's thread. A window filter of GetMessageW and PeekMessageW takes the
// messages of that window and its descendants; -1 takes only the thread's own
// messages (no window); null takes all.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

constexpr DWORD MAKELONG(WORD low, WORD high) {
  return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(MAKELONG(low, high));
}

typedef void(CALLBACK* TIMERPROC)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Every window message number of the layer is defined here or in
// win32/Window.h, so no two headers define one.

// Painting and the window's frame.
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
// A minimised window's icon background (wParam the paint DC); the default
// fills it with the window class's brush.
constexpr UINT WM_ICONERASEBKGND = 0x0027;
// The icon to drag a minimised window by; 0 lets the system choose.
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_NOTIFYFORMAT = 0x0055;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
// WM_SETICON's and WM_GETICON's wParam: the window keeps one icon of each
// size and answers the one it replaced; ICON_SMALL2 asks for the small icon,
// else the big one. The window does not own them.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr WPARAM ICON_SMALL2 = 2;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_THEMECHANGED = 0x031A;

// Keyboard.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;

// Mouse.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// Which control asks with WM_CTLCOLOR* (the framework's nCtlColor).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// WM_SYSCOMMAND's commands (the low four bits are the system's own).
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_CONTEXTHELP = 0xF180;

// What WM_HELP carries in lParam.
constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;
typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;

// Owner-drawn controls: WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM and
// WM_COMPAREITEM to the control's parent.
struct HDC__;
typedef struct HDC__* HDC;
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;

typedef struct tagCOMPAREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  HWND hwndItem;
  UINT itemID1;
  ULONG_PTR itemData1;
  UINT itemID2;
  ULONG_PTR itemData2;
  DWORD dwLocaleId;
} COMPAREITEMSTRUCT, *LPCOMPAREITEMSTRUCT;

// What WM_NOTIFY carries in lParam: the control, its id and the code.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Timer intervals are kept within these bounds, as on Windows.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

constexpr LONG ERROR_INVALID_THREAD_ID = 1444;

extern "C" {

// The id of the calling thread, unique among live threads; never 0.
ORVEX_EXPORT DWORD WINAPI GetCurrentThreadId(void);

// FALSE for WM_QUIT, TRUE for any other message; waits until there is one.
// Filters: hWnd null (all), (HWND)-1 (thread messages) or a window (its
// messages and its descendants'); message range with 0 and 0 meaning all.
// -1 with ERROR_INVALID_WINDOW_HANDLE when the filter names no window.
ORVEX_EXPORT BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                                     UINT wMsgFilterMax);
// TRUE when a message was there; never waits.
ORVEX_EXPORT BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                                      UINT wMsgFilterMax, UINT wRemoveMsg);
// Nothing to translate without a keyboard: FALSE. Key messages stop the process.
ORVEX_EXPORT BOOL WINAPI TranslateMessage(const MSG* lpMsg);
ORVEX_EXPORT LRESULT WINAPI DispatchMessageW(const MSG* lpMsg);
// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue.
ORVEX_EXPORT BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
ORVEX_EXPORT void WINAPI PostQuitMessage(int nExitCode);

// A timer of the calling thread. With hWnd null, nIDEvent names an existing
// timer of the thread to restart it; otherwise a new id is chosen. With a
// window of the calling thread, the window and nIDEvent name the timer, a
// timer of that name restarts, and the result is nIDEvent (1 when it is 0).
// 0 on failure: ERROR_INVALID_WINDOW_HANDLE, or ERROR_ACCESS_DENIED for a
// window of another thread.
ORVEX_EXPORT UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse,
                                      TIMERPROC lpTimerFunc);
// FALSE when the calling thread has no timer of that window and id.
ORVEX_EXPORT BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

}  // extern "C"

inline BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  return GetMessageW(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
}
inline BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                        UINT wRemoveMsg) {
  return PeekMessageW(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}
inline LRESULT DispatchMessage(const MSG* lpMsg) { return DispatchMessageW(lpMsg); }
inline BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageW(idThread, Msg, wParam, lParam);
}

namespace orvex {

// What a modal loop that must not block does (a message box answered from the
// script): dispatches the messages waiting now and the timers due now, no more
// messages than were waiting and timers alive when it started. A quit request
// stops it and stays queued for the outer loop. Returns the number of messages
// dispatched. While a modal dialog runs on the thread it takes each message
// first (its message filter hooks, then its keyboard navigation), as its own
// loop would; otherwise the program's pre-translator does (below).
ORVEX_EXPORT int PumpPendingMessages();

// What the program's message loop does with a message before dispatching it,
// as a framework's loop does (the windows' PreTranslateMessage, which gives a
// modeless dialog its keys); true when it took the message. Asked by
// PumpPendingMessages (and so ServeMessagesUntilIdle and the pauses) when no
// modal dialog runs on the thread. Process-wide; null (the default) asks
// nothing.
using MessagePreTranslator = bool (*)(MSG* msg);
ORVEX_EXPORT void SetMessagePreTranslator(MessagePreTranslator translator);

// The longest interval of a timer that holds ServeMessagesUntilIdle: work a
// program leaves on a short timer is done before it goes idle, while a timer
// meant for later (a splash shown for seconds) does not keep it waiting.
constexpr UINT kIdleTimerHorizon = 1000;

// What a program's message loop does before it goes idle (waits for the
// person or exits): serves posted messages and timers of the calling thread,
// waiting on the clock (on the virtual clock advancing it), until nothing is
// posted and no timer holds the loop. A timer holds it when it was set or
// reset since the last idle point with an interval of at most
// kIdleTimerHorizon and has not ticked since; once it ticked it holds no
// more, even when set again, so a periodic timer never keeps the loop alive.
// Returns at once when nothing is due and nothing holds it. A quit request
// stops it and stays queued. Returning is the idle point. Returns the number
// of messages dispatched.
ORVEX_EXPORT int ServeMessagesUntilIdle();

// Milliseconds until the calling thread's next timer falls due on the clock:
// 0 when one is due now, INFINITE when it has none. A program that waits for
// input waits no longer than this, then serves its messages.
ORVEX_EXPORT DWORD MillisecondsToNextTimer();

}  // namespace orvex
