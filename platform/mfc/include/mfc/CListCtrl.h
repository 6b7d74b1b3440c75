/*
 * Drives a list view window by messages: the inline methods pack their arguments into WPARAM and
 * LPARAM and pass them through the private Send, Int or Bool, which differ only in how they
 * convert the answer. The class declares no data members, so the inline getters ask the window
 * anew at each call and need m_hWnd to name a live list view. Items and columns are addressed by
 * zero-based index, and an index goes stale when something is inserted or deleted before it.
 */
#pragma once

// The framework's list control over the list view "SysListView32"
// (win32/CommCtrl.h): columns, items and sub-items, item state and data,
// image lists, label editing and drag images.

#include <windows.h>

#include "mfc/CImageList.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"
#include "win32/CommCtrl.h"

class CEdit;

class ORVEX_EXPORT CListCtrl : public CWnd {
 public:
  CListCtrl() = default;

  // Registers the class (InitCommonControlsEx) first.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- The control

  COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF cr) { return Bool(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return Bool(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF cr) { return Bool(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)); }
  // The list's image list of the kind (LVSIL_*); the previous one's handle
  // wrapped in a temporary object that this control keeps.
  HIMAGELIST GetImageListHandle(int nImageList) const {
    return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
  }
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType);
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero WPARAM is an empty mask, which makes the message replace the whole extended style.
  // With 0x21 set, passing 0x1 leaves 0x1 and drops 0x20, so combine the new bits with
  // GetExtendedStyle to keep the others. The answer is the previous style.
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
  }
  int GetTopIndex() const { return Int(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return Int(LVM_GETCOUNTPERPAGE); }
  BOOL GetViewRect(LPRECT lpRect) const { return Bool(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
  int GetStringWidth(LPCWSTR lpsz) const { return Int(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(lpsz)); }
  // The amounts are relative, in pixels, and may be negative: the cast of cx sign-extends, so the
  // control gets the same signed value back.
  BOOL Scroll(SIZE size) { return Bool(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy); }
  // Both ends are included, so one item is redrawn with nFirst equal to nLast. The message only
  // invalidates the items; they are painted at the next WM_PAINT.
  BOOL RedrawItems(int nFirst, int nLast) {
    return Bool(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast);
  }
  BOOL Update(int nItem) { return Bool(LVM_UPDATE, static_cast<WPARAM>(nItem)); }

  // ---- Columns

  int InsertColumn(int nCol, const LVCOLUMNW* pColumn) {
    return Int(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
  }
  int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return Bool(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)); }
  BOOL GetColumn(int nCol, LVCOLUMNW* pColumn) const {
    return Bool(LVM_GETCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
  }
  BOOL SetColumn(int nCol, const LVCOLUMNW* pColumn) {
    return Bool(LVM_SETCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
  }
  int GetColumnWidth(int nCol) const { return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)); }
  // cx may also be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER; these are negative and keep their
  // sign on the way to LPARAM.
  BOOL SetColumnWidth(int nCol, int cx) { return Bool(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), cx); }

  // ---- Items

  int GetItemCount() const { return Int(LVM_GETITEMCOUNT); }
  void SetItemCount(int nItems) { Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)); }
  // Use the index answered, not pItem->iItem, for later calls: a sorting style can place the item
  // elsewhere, and -1 means failure.
  int InsertItem(const LVITEMW* pItem) { return Int(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem)); }
  int InsertItem(int nItem, LPCWSTR lpszItem);
  int InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                 LPARAM lParam);
  // Later items move down by one. To delete several, go from the highest index to the lowest:
  // deleting 2 and then 5 would remove the item that was at 6.
  BOOL DeleteItem(int nItem) { return Bool(LVM_DELETEITEM, static_cast<WPARAM>(nItem)); }
  BOOL DeleteAllItems() { return Bool(LVM_DELETEALLITEMS); }
  // pItem is input as well as output: iItem, iSubItem and mask choose what is fetched, and for
  // LVIF_TEXT the caller supplies pszText and its size in cchTextMax.
  BOOL GetItem(LVITEMW* pItem) const { return Bool(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)); }
  BOOL SetItem(const LVITEMW* pItem) { return Bool(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)); }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
  }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // Only the state and stateMask fields of pItem count here, and bits outside stateMask stay as
  // they are. An nItem of -1 applies the change to every item.
  BOOL SetItemState(int nItem, LVITEMW* pItem) {
    return Bool(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem));
  }
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // The search leaves out nItem itself, so start with -1 and pass each answer back in to walk the
  // matches, for example with LVNI_SELECTED, until -1 comes back.
  int GetNextItem(int nItem, int nFlags) const {
    return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags);
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return Int(LVM_GETSELECTIONMARK); }
  int SetSelectionMark(int iIndex) { return Int(LVM_SETSELECTIONMARK, 0, iIndex); }
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, RECT& ref) const;
  BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const {
    return Bool(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint));
  }
  BOOL GetOrigin(LPPOINT lpPoint) const { return Bool(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return Bool(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK);
  }
  // The caller fills in pt, in client coordinates; the control writes flags and iItem into the
  // same structure. Answers -1 when no item is hit.
  int HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return Int(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo));
  }
  int HitTest(POINT pt, UINT* pFlags = nullptr) const;
  int SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return Int(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo));
  }
  // The search begins after nStart, so the default -1 covers the list from item 0. Answers -1 when
  // nothing matches.
  int FindItem(LVFINDINFOW* pFindInfo, int nStart = -1) const {
    return Int(LVM_FINDITEMW, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo));
  }
  // The message takes the caller's value in WPARAM and the function in LPARAM, the reverse of the
  // parameter order here. pfnCompare is given the two items' lParam data, not their indexes, so
  // items need distinguishing data before a sort.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return Bool(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare));
  }

  // ---- Label editing and dragging

  // The label editor's window while an edit runs, else null.
  HWND GetEditControlHandle() const { return reinterpret_cast<HWND>(Send(LVM_GETEDITCONTROL)); }
  HWND EditLabelHandle(int nItem) {
    return reinterpret_cast<HWND>(Send(LVM_EDITLABELW, static_cast<WPARAM>(nItem)));
  }
  BOOL CancelEditLabel() { return Bool(LVM_CANCELEDITLABEL); }
  // A new image list holding the item's drag image (the caller deletes it);
  // null when the item does not exist.
  CImageList* CreateDragImage(int nItem, LPPOINT lpPoint);

 private:
  // Const because it only reads m_hWnd, even when the message changes the control. SendMessageW
  // returns after the window has handled the message, so pointers to the caller's locals are good
  // for the call.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  // Narrows the answer to 32 bits; a -1 for "none" or "failed" survives the cast.
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
  // Tests the full-width answer before narrowing, so a nonzero result becomes exactly TRUE, even
  // one whose low 32 bits are zero.
  BOOL Bool(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return Send(message, wParam, lParam) != 0 ? TRUE : FALSE;
  }
};
