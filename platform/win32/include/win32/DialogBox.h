#pragma once

// The dialog manager: dialog boxes made from templates (win32/Resources.h), their
// controls, keyboard navigation and the default button.
//
// - A dialog is a window of the dialog class (WC_DIALOG) whose procedure is
//   DefDlgProcW; it calls the dialog's DLGPROC first and does the default work
//   for what the DLGPROC leaves (FALSE). A DLGPROC's answer to a message that
//   returns a value goes in DWLP_MSGRESULT, as on Windows.
// - Creation converts the template's dialog units to pixels by the dialog's
//   font (DS_SETFONT; else the system font): the horizontal base is the average
//   width of "A".."Z""a".."z" (its width / 26, plus 1, halved), the vertical
//   base the font's height (tmHeight); x pixels = MulDiv(x, base, 4), y pixels =
//   MulDiv(y, base, 8). The controls are made in template order, which is the
//   tab order, and each gets the dialog's font (WM_SETFONT). Then WM_INITDIALOG
//   goes to the DLGPROC with the first WS_TABSTOP control; TRUE gives that
//   control the focus.
// - Navigation (IsDialogMessageW on key messages): Tab and Shift+Tab move to the
//   next or previous visible, enabled WS_TABSTOP control, wrapping; the arrow keys
//   move within a group (WS_GROUP starts one) and check an automatic radio
//   button they land on; Enter presses the default button (DM_GETDEFID, else
//   IDOK) and Esc sends IDCANCEL. A control answering WM_GETDLGCODE with
//   DLGC_WANTTAB, DLGC_WANTARROWS, DLGC_WANTALLKEYS or DLGC_WANTMESSAGE keeps
//   those keys. Moving the focus onto a push button makes it the default button
//   for the time, as on Windows; DM_SETDEFID makes one the dialog's default.
// - A modal dialog (DialogBoxParamW) runs a nested loop on the calling thread's
//   queue until EndDialog. Nobody sits at the screen, so the loop asks the
//   user-input source (win32/UserInput.h, kind Dialog) what the person does once
//   the dialog has shown itself: a scripted answer names the button to press (its
//   text without '&', or its id) or plays a sequence of input events into the
//   dialog. A pressed button that leaves the dialog open lets it take the next
//   answer; when played events leave it open without naming a button, or
//   nothing answers, the dialog is cancelled (IDCANCEL) and the log says so.
//   A pause answer serves the dialog's timers; a dialog that ends itself
//   during it keeps its own result, the pause stops there and no further
//   answer is taken. The loop never waits. Whatever serves the thread's
//   messages while the dialog waits for its answer (a pause; a program's
//   reader while a person works in the dialog on a display) gives each message
//   to the dialog first, as its own loop does: the thread's WH_MSGFILTER hooks
//   (CallMsgFilterW, MSGF_DIALOGBOX), then the navigation above.
// - The owner of a modal dialog is disabled while it runs, as on Windows.

#include "win32/BaseTypes.h"
#include "win32/Dialogs.h"
#include "win32/Messages.h"
#include "win32/OrvexExport.h"
#include "win32/Resources.h"
#include "win32/Window.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

#pragma pack(push, 2)
// The classic template header, followed by the menu, class and caption
// (each 0x0000, 0xFFFF + ordinal, or a terminated text), the font when
// DS_SETFONT is set, then the items (each DWORD aligned).
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEW;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef LPCDLGTEMPLATEW LPCDLGTEMPLATE;
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Messages (WM_INITDIALOG, WM_GETDLGCODE, WM_NEXTDLGCTL: win32/Messages.h).
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
// The high word of DM_GETDEFID's answer when the dialog has a default button.
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// The indexes DWLP_* of a dialog's extra bytes are in win32/Window.h.
// The extra bytes a dialog window has (cbWndExtra of WC_DIALOG).
constexpr int DLGWINDOWEXTRA = 30;

// The dialog class, by the name Windows also knows it by (its atom is not
// given out here).
#define WC_DIALOG L"#32770"

constexpr LONG ERROR_CONTROL_ID_NOT_FOUND = 1421;

extern "C" {

// ---- Making dialogs

// Modeless: the dialog window, or null when the template is missing or the
// window refused creation. dwInitParam reaches WM_INITDIALOG as lParam.
ORVEX_EXPORT HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                            HWND hWndParent, DLGPROC lpDialogFunc,
                                            LPARAM dwInitParam);
ORVEX_EXPORT HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                                    HWND hWndParent, DLGPROC lpDialogFunc,
                                                    LPARAM dwInitParam);
// Modal: EndDialog's result, or -1 when the dialog could not be made.
ORVEX_EXPORT INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                            HWND hWndParent, DLGPROC lpDialogFunc,
                                            LPARAM dwInitParam);
ORVEX_EXPORT INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance,
                                                    LPCDLGTEMPLATEW hDialogTemplate,
                                                    HWND hWndParent, DLGPROC lpDialogFunc,
                                                    LPARAM dwInitParam);
// Ends a modal dialog (its loop returns nResult, and the dialog is destroyed);
// a modeless dialog is only hidden, as on Windows.
ORVEX_EXPORT BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
ORVEX_EXPORT LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);

// ---- Controls of a dialog

ORVEX_EXPORT HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
ORVEX_EXPORT LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg,
                                                WPARAM wParam, LPARAM lParam);
ORVEX_EXPORT BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
ORVEX_EXPORT UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
ORVEX_EXPORT BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// *lpTranslated FALSE (result 0) when the text is no number in range.
ORVEX_EXPORT UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated,
                                       BOOL bSigned);
ORVEX_EXPORT BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
ORVEX_EXPORT UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
ORVEX_EXPORT BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton,
                                          int nIDCheckButton);

// ---- Navigation

// The next (or previous) visible, enabled WS_TABSTOP control after hCtl,
// wrapping; hCtl null starts at the first (or last). A window inside a
// control (its own child) counts as that control.
ORVEX_EXPORT HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// The next (or previous) visible, enabled control of hCtl's group, wrapping
// within the group.
ORVEX_EXPORT HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// TRUE when the message was a dialog's keyboard message and has been handled
// (dispatched, or used for navigation).
ORVEX_EXPORT BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg);

// ---- Dialog units

// Dialog units of the dialog's font to pixels.
ORVEX_EXPORT BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
// The system font's bases: horizontal in the low word, vertical in the high.
ORVEX_EXPORT LONG WINAPI GetDialogBaseUnits(void);

}  // extern "C"

inline HWND CreateDialogParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                              DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
}
inline HWND CreateDialogW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                          DLGPROC lpDialogFunc) {
  return CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
inline HWND CreateDialog(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                         DLGPROC lpDialogFunc) {
  return CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
inline INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                              DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
}
inline INT_PTR DialogBoxW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                          DLGPROC lpDialogFunc) {
  return DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
inline INT_PTR DialogBox(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                         DLGPROC lpDialogFunc) {
  return DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
inline LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                  LPARAM lParam) {
  return SendDlgItemMessageW(hDlg, nIDDlgItem, Msg, wParam, lParam);
}
inline BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  return SetDlgItemTextW(hDlg, nIDDlgItem, lpString);
}
inline UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  return GetDlgItemTextW(hDlg, nIDDlgItem, lpString, cchMax);
}
inline BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) { return IsDialogMessageW(hDlg, lpMsg); }
inline LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hDlg, Msg, wParam, lParam);
}
