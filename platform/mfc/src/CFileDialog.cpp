/*
 * Wraps the system's open and save dialogs. The constructor prepares m_ofn, DoModal runs the
 * dialog on it, and the getters then cut the chosen path apart using the offsets the system wrote
 * back.
 */
#include "mfc/CFileDialog.h"

#include <cwchar>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName,
                         DWORD dwFlags, LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog) {
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof(m_ofn);
  // m_ofn holds pointers into this object's own arrays and strings, so they must live and stay in
  // place until DoModal is done.
  m_ofn.lpstrFile = m_file;
  m_ofn.nMaxFile = sizeof(m_file) / sizeof(m_file[0]);
  m_ofn.lpstrFileTitle = m_fileTitle;
  m_ofn.nMaxFileTitle = sizeof(m_fileTitle) / sizeof(m_fileTitle[0]);
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  if (lpszDefExt != nullptr) {
    m_defExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_defExt.c_str();
  }
  if (lpszFileName != nullptr) {
    // Longer names are cut, and the last element is not written.
    std::wcsncpy(m_file, lpszFileName, m_ofn.nMaxFile - 1);
  }
  if (lpszFilter != nullptr) {
    // '|' separates the pairs; the system wants NUL characters, two at the end.
    m_filter = lpszFilter;
    for (wchar_t& c : m_filter)
      if (c == L'|') c = L'\0';
    // "Text|*.txt|" becomes Text, NUL, *.txt, NUL, and this adds one more. The pointer is taken
    // after it, since growing the string may move its buffer.
    m_filter.push_back(L'\0');
    m_ofn.lpstrFilter = m_filter.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  if (chosen) return IDOK;
  // No extended error means the user cancelled; 0 tells the caller that the dialog itself failed.
  return ::CommDlgExtendedError() == 0 ? IDCANCEL : 0;
}

CString CFileDialog::GetPathName() const { return CString(m_file); }

CString CFileDialog::GetFileName() const { return CString(m_file + m_ofn.nFileOffset); }

CString CFileDialog::GetFileExt() const {
  const std::size_t length = std::wcslen(m_file);
  // An offset of 0 means no extension. For a name ending in a dot the offset points at the closing
  // NUL, which also gives an empty string.
  if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= length) return CString();
  return CString(m_file + m_ofn.nFileExtension);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  const int dot = name.ReverseFind(L'.');
  return dot >= 0 ? name.Left(dot) : name;
}
