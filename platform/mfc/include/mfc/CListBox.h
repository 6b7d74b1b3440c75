/*
 * Presents a list box window as an object: the inline methods pack their arguments into LB_
 * messages for m_hWnd and hand back the control's reply. Items, selection and item data live in
 * the control, and indices are zero-based positions that shift as items are inserted or deleted.
 * An error reply such as LB_ERR is passed on unchanged by the methods that return one, so callers
 * have to check for it. Traffic the other way arrives from the parent through OnChildNotify, which
 * leads to the virtual owner-drawing and key handlers.
 */
#pragma once

// The framework's list box over the "ListBox" class (win32/ListControls.h).
// Owner-drawn lists draw through DrawItem and MeasureItem when their parent
// hands them the WM_DRAWITEM / WM_MEASUREITEM it gets about them.

#include <windows.h>

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class ORVEX_EXPORT CListBox : public CWnd {
 public:
  CListBox() = default;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Send(LB_GETCOUNT); }
  int GetHorizontalExtent() const { return Send(LB_GETHORIZONTALEXTENT); }
  void SetHorizontalExtent(int cxExtent) { Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
  int GetTopIndex() const { return Send(LB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return Send(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
  DWORD_PTR GetItemData(int nIndex) const {
    // Sent directly rather than through Send, whose int result would cut a 64-bit value or pointer
    // in half. An item whose data is -1 looks the same as LB_ERR.
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    // Send is enough here: the data travels in the full-width LPARAM, and only the status comes
    // back as an int.
    return Send(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
  }
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
  }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return Send(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
  }
  int GetSel(int nIndex) const { return Send(LB_GETSEL, static_cast<WPARAM>(nIndex)); }
  // The control copies the whole text without knowing the buffer's size, so the buffer needs
  // GetTextLen(nIndex) + 1 characters, the last for the terminating null.
  int GetText(int nIndex, LPWSTR lpszBuffer) const {
    return Send(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return Send(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
  void SetColumnWidth(int cxWidth) { Send(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth)); }
  // The stops are in dialog units and take effect only in a list made with LBS_USETABSTOPS.
  BOOL SetTabStops(int nTabStops, int* rgTabStops) {
    return Send(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops));
  }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Send(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight));
  }
  int GetItemHeight(int nIndex) const { return Send(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
  }
  int GetCaretIndex() const { return Send(LB_GETCARETINDEX); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return Send(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll);
  }
  // The item nearest the client point; bOutside tells whether the point lies
  // outside every item.
  UINT ItemFromPoint(POINT pt, BOOL& bOutside) const;

  // Single selection.
  int GetCurSel() const { return Send(LB_GETCURSEL); }
  // Passing -1 clears the selection, and the reply is then LB_ERR although nothing failed.
  int SetCurSel(int nSelect) { return Send(LB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
  // Multiple selection.
  int SetSel(int nIndex, BOOL bSelect = TRUE) {
    // Unlike the single-selection message, LB_SETSEL takes the flag in wParam and the index in
    // lParam; index -1 applies the flag to every item.
    return Send(LB_SETSEL, static_cast<WPARAM>(bSelect), static_cast<LPARAM>(nIndex));
  }
  int GetSelCount() const { return Send(LB_GETSELCOUNT); }
  // rgIndex must have room for nMaxItems ints; GetSelCount gives the number needed.
  int GetSelItems(int nMaxItems, int* rgIndex) const {
    return Send(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
  }
  void SetAnchorIndex(int nIndex) { Send(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
  int GetAnchorIndex() const { return Send(LB_GETANCHORINDEX); }
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    // Both indices share one 32-bit value, first in the low word and last in the high word: items
    // 2 to 5 become 0x00050002. An index above 65535 does not fit.
    return Send(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                static_cast<LPARAM>(MAKELONG(nFirstItem, nLastItem)));
  }

  // In a list with LBS_SORT the item goes to its sorted place, so use the returned index rather
  // than assuming the end.
  int AddString(LPCWSTR lpszItem) { return Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }
  // Answers the number of items left, not an index. When deleting several items, go from the
  // highest index down so that the remaining ones stay valid.
  int DeleteString(UINT nIndex) { return Send(LB_DELETESTRING, nIndex); }
  // Index -1 appends. The item goes exactly where told, even in a list with LBS_SORT.
  int InsertString(int nIndex, LPCWSTR lpszItem) {
    return Send(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem));
  }
  void ResetContent() { Send(LB_RESETCONTENT); }
  // Matches by prefix, starting after nStartAfter and wrapping round to the top; -1 searches from
  // the first item. FindStringExact is the one that compares the whole text.
  int FindString(int nStartAfter, LPCWSTR lpszItem) const {
    return Send(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
  }
  int SelectString(int nStartAfter, LPCWSTR lpszItem) {
    return Send(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
  }

  // Owner drawing; the defaults stop the process, as MFC asserts.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  // WM_VKEYTOITEM and WM_CHARTOITEM handed on by the parent: -1 by default.
  virtual int VKeyToItem(UINT nKey, UINT nIndex);
  virtual int CharToItem(UINT nKey, UINT nIndex);

  // The owner-drawing and key messages the parent hands on; others go to
  // the reflected entries of the message map.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  // Narrows the reply to int, which suits counts, indices and status codes; a message that answers
  // a pointer-sized value has to call SendMessageW itself, as GetItemData does.
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(::SendMessageW(m_hWnd, message, wParam, lParam));
  }
};
