/*
 * Creates a system list box and turns the notifications that reach its parent into virtual calls.
 * OnChildNotify unpacks an owner-draw or keyboard message, calls the matching method and stores
 * the answer for the parent. The drawing, measuring and comparing defaults report an unsupported
 * use, so a class with an owner-drawn list overrides those it needs.
 */
#include "mfc/CListBox.h"

#include <win32/Unsupported.h>

#include <string>

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  const int length = GetTextLen(nIndex);
  // LB_ERR is -1, so a bad index leaves an empty string.
  if (length < 0) {
    rString.Empty();
    return;
  }
  // One more than the length, since the control writes a terminating null too.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetText(nIndex, text.data());
  rString = CString(text.c_str(), length);
}

UINT CListBox::ItemFromPoint(POINT pt, BOOL& bOutside) const {
  const DWORD result = static_cast<DWORD>(
      ::SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, static_cast<LPARAM>(MAKELONG(pt.x, pt.y))));
  // The low word holds the nearest item's index, and the high word is nonzero when the point lies
  // outside the client area.
  bOutside = HIWORD(result) != 0 ? TRUE : FALSE;
  return LOWORD(result);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {
  OrvexUnsupported("CListBox::DrawItem", "an owner-drawn list box whose class does not draw");
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {
  OrvexUnsupported("CListBox::MeasureItem", "an owner-drawn list box whose class does not measure");
}

int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  OrvexUnsupported("CListBox::CompareItem", "a sorted owner-drawn list box without strings");
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// -1 asks the list box to carry out its default action for the key.
int CListBox::VKeyToItem(UINT, UINT) { return -1; }

int CListBox::CharToItem(UINT, UINT) { return -1; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // TRUE answers the messages whose handlers return nothing.
  LRESULT result = TRUE;
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      break;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      break;
    case WM_COMPAREITEM:
      result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      break;
    case WM_DELETEITEM:
      DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      break;
    case WM_VKEYTOITEM:
      result = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_CHARTOITEM:
      result = CharToItem(LOWORD(wParam), HIWORD(wParam));
      break;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}
