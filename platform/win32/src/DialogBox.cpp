#include "win32/DialogBox.h"

#include "win32/Unsupported.h"

#define ORVEX_NOT_YET(name) OrvexUnsupported(name, "the dialog manager")

HWND WINAPI CreateDialogParamW(HINSTANCE, LPCWSTR, HWND, DLGPROC, LPARAM) {
  ORVEX_NOT_YET("CreateDialogParamW");
}
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM) {
  ORVEX_NOT_YET("CreateDialogIndirectParamW");
}
INT_PTR WINAPI DialogBoxParamW(HINSTANCE, LPCWSTR, HWND, DLGPROC, LPARAM) {
  ORVEX_NOT_YET("DialogBoxParamW");
}
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM) {
  ORVEX_NOT_YET("DialogBoxIndirectParamW");
}
BOOL WINAPI EndDialog(HWND, INT_PTR) { ORVEX_NOT_YET("EndDialog"); }
LRESULT WINAPI DefDlgProcW(HWND, UINT, WPARAM, LPARAM) { ORVEX_NOT_YET("DefDlgProcW"); }
HWND WINAPI GetDlgItem(HWND, int) { ORVEX_NOT_YET("GetDlgItem"); }
LRESULT WINAPI SendDlgItemMessageW(HWND, int, UINT, WPARAM, LPARAM) {
  ORVEX_NOT_YET("SendDlgItemMessageW");
}
BOOL WINAPI SetDlgItemTextW(HWND, int, LPCWSTR) { ORVEX_NOT_YET("SetDlgItemTextW"); }
UINT WINAPI GetDlgItemTextW(HWND, int, LPWSTR, int) { ORVEX_NOT_YET("GetDlgItemTextW"); }
BOOL WINAPI SetDlgItemInt(HWND, int, UINT, BOOL) { ORVEX_NOT_YET("SetDlgItemInt"); }
UINT WINAPI GetDlgItemInt(HWND, int, BOOL*, BOOL) { ORVEX_NOT_YET("GetDlgItemInt"); }
BOOL WINAPI CheckDlgButton(HWND, int, UINT) { ORVEX_NOT_YET("CheckDlgButton"); }
UINT WINAPI IsDlgButtonChecked(HWND, int) { ORVEX_NOT_YET("IsDlgButtonChecked"); }
BOOL WINAPI CheckRadioButton(HWND, int, int, int) { ORVEX_NOT_YET("CheckRadioButton"); }
HWND WINAPI GetNextDlgTabItem(HWND, HWND, BOOL) { ORVEX_NOT_YET("GetNextDlgTabItem"); }
HWND WINAPI GetNextDlgGroupItem(HWND, HWND, BOOL) { ORVEX_NOT_YET("GetNextDlgGroupItem"); }
BOOL WINAPI IsDialogMessageW(HWND, LPMSG) { ORVEX_NOT_YET("IsDialogMessageW"); }
BOOL WINAPI MapDialogRect(HWND, LPRECT) { ORVEX_NOT_YET("MapDialogRect"); }
LONG WINAPI GetDialogBaseUnits(void) { ORVEX_NOT_YET("GetDialogBaseUnits"); }
