/*
 * Drives an Edit control by turning method calls into window messages. Create makes the window
 * through the base class; after that the methods send an EM_ or clipboard message to m_hWnd
 * through the private Send and cast the reply to the type they return. No copy of the text,
 * selection or limit is kept in this class, so a query reads the control's present state, and a
 * window must be attached first.
 */
#pragma once

// The Edit control (win32/Controls.h) as the framework wraps it.

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class ORVEX_EXPORT CEdit : public CWnd {
 public:
  CEdit() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, WC_EDITW, L"", dwStyle, rect, pParentWnd, nID);
  }
  DWORD GetSel() const { return static_cast<DWORD>(Send(EM_GETSEL)); }
  void GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
  }
  // The low word is the start and the high word the end, read as signed 16-bit numbers so that
  // 0xFFFF means -1: 0xFFFF0000 gives start 0 and end -1, which selects all the text. Positions
  // above 32767 need the overload with two ints.
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)),
           bNoScroll);
  }
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    Send(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    // EM_SETSEL does not scroll by itself, so without this the caret could stay out of view.
    if (!bNoScroll) Send(EM_SCROLLCARET);
  }
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE) {
    Send(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
  }
  void SetLimitText(UINT nMax) { Send(EM_SETLIMITTEXT, nMax); }
  void LimitText(int nChars = 0) { Send(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  UINT GetLimitText() const { return static_cast<UINT>(Send(EM_GETLIMITTEXT)); }
  BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { Send(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
    return static_cast<BOOL>(Send(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
  }
  int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
  int LineIndex(int nLine = -1) const {
    return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
  }
  int LineLength(int nLine = -1) const {
    return static_cast<int>(Send(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
  }
  int LineFromChar(int nIndex = -1) const {
    return static_cast<int>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
  }
  BOOL CanUndo() const { return static_cast<BOOL>(Send(EM_CANUNDO)); }
  BOOL Undo() { return static_cast<BOOL>(Send(EM_UNDO)); }
  void EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
  void Cut() { Send(WM_CUT); }
  void Copy() { Send(WM_COPY); }
  void Paste() { Send(WM_PASTE); }
  void Clear() { Send(WM_CLEAR); }
  void SetPasswordChar(wchar_t ch) { Send(EM_SETPASSWORDCHAR, ch); }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
};
