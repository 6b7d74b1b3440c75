/*
 * Wraps a native combo box window so that callers work through typed methods instead of raw CB_
 * messages. Nearly every inline method packs its arguments into one message and passes it through
 * Send to m_hWnd, so the items, selection and edit text stay in the control and are not cached
 * here. The methods therefore need a window behind m_hWnd. Owner drawing runs the other way: a
 * message returned by the parent enters at OnChildNotify and is passed to the virtual item
 * methods.
 */
#pragma once

// The framework's combo box over the "ComboBox" class (win32/ListControls.h).
// Owner-drawn combo boxes draw through DrawItem and MeasureItem when their
// parent hands them the WM_DRAWITEM / WM_MEASUREITEM it gets about them.

#include <windows.h>

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class ORVEX_EXPORT CComboBox : public CWnd {
 public:
  CComboBox() = default;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Send(CB_GETCOUNT); }
  int GetCurSel() const { return Send(CB_GETCURSEL); }
  // An index of -1 clears the selection; the control answers CB_ERR (-1) for that too, so -1 here
  // need not mean failure.
  int SetCurSel(int nSelect) { return Send(CB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
  DWORD GetEditSel() const { return static_cast<DWORD>(Send(CB_GETEDITSEL)); }
  BOOL LimitText(int nMaxChars) { return Send(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)); }
  // Both positions share one LPARAM, 16 bits each: 2 and 5 travel as 0x00050002. An end of -1
  // becomes 0xFFFF, which selects to the end of the text.
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    return Send(CB_SETEDITSEL, 0, static_cast<LPARAM>(MAKELONG(nStartChar, nEndChar)));
  }
  // Calls SendMessageW directly because Send narrows to int, which would cut a 64-bit pointer kept
  // as item data. A bad index gives CB_ERR, which as DWORD_PTR has all bits set, so GetItemDataPtr
  // does not return null for it.
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Send(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
  }
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
  }
  // The caller's buffer must hold GetLBTextLen(nIndex) + 1 characters, as the message carries no
  // buffer size.
  int GetLBText(int nIndex, LPWSTR lpszText) const {
    return Send(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)); }
  // Index -1 addresses the selection field rather than a list item.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight));
  }
  int GetItemHeight(int nIndex) const { return Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
  }
  int SetExtendedUI(BOOL bExtended = TRUE) { return Send(CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended)); }
  BOOL GetExtendedUI() const { return Send(CB_GETEXTENDEDUI); }
  void GetDroppedControlRect(LPRECT lprect) const {
    Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
  }
  BOOL GetDroppedState() const { return Send(CB_GETDROPPEDSTATE); }
  int GetDroppedWidth() const { return Send(CB_GETDROPPEDWIDTH); }
  int SetDroppedWidth(UINT nWidth) { return Send(CB_SETDROPPEDWIDTH, nWidth); }
  int GetTopIndex() const { return Send(CB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return Send(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
  void ShowDropDown(BOOL bShowIt = TRUE) { Send(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
  int AddString(LPCWSTR lpszString) { return Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)); }
  int DeleteString(UINT nIndex) { return Send(CB_DELETESTRING, nIndex); }
  // Index -1 appends; unlike AddString, this does not sort the list even under CBS_SORT.
  int InsertString(int nIndex, LPCWSTR lpszString) {
    return Send(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString));
  }
  void ResetContent() { Send(CB_RESETCONTENT); }
  // The search starts after nStartAfter and wraps round; -1 searches from the first item.
  int FindString(int nStartAfter, LPCWSTR lpszString) const {
    return Send(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
  }
  int SelectString(int nStartAfter, LPCWSTR lpszString) {
    return Send(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
  }

  // Owner drawing; the defaults stop the process, as MFC asserts.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

  // The owner-drawing messages the parent hands on (WM_DRAWITEM,
  // WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM); others go to the
  // reflected entries of the message map.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(::SendMessageW(m_hWnd, message, wParam, lParam));
  }
};
