/*
 * Hands the owner-draw messages that reach the combo box to virtual methods, and reads list texts
 * into a CString. The draw, measure and compare defaults report an unsupported case, so a class
 * must override those its style calls for.
 */
#include "mfc/CComboBox.h"

#include <win32/Unsupported.h>

#include <string>

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, L"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int length = GetLBTextLen(nIndex);
  // A negative length means there is no such item, and the caller gets an empty string.
  if (length < 0) {
    rString.Empty();
    return;
  }
  // The extra place is for the terminating null that the control writes.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetLBText(nIndex, text.data());
  rString = CString(text.c_str(), length);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {
  OrvexUnsupported("CComboBox::DrawItem", "an owner-drawn combo box whose class does not draw");
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {
  OrvexUnsupported("CComboBox::MeasureItem",
                   "an owner-drawn combo box whose class does not measure");
}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  OrvexUnsupported("CComboBox::CompareItem", "a sorted owner-drawn combo box without strings");
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      break;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      break;
    case WM_COMPAREITEM: {
      const int result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      // The sort order itself is the answer, so this case returns before the shared TRUE below
      // could replace it.
      if (pResult != nullptr) *pResult = result;
      return TRUE;
    }
    case WM_DELETEITEM:
      DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      break;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}
