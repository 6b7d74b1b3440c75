#pragma once

// The framework's file dialog over GetOpenFileNameW / GetSaveFileNameW
// (win32/FileDialogs.h): the path comes from the user-input source. A filter
// is given the framework's way, "Text (*.txt)|*.txt|All (*.*)|*.*||".

#include <string>

#include "mfc/CDialog.h"
#include "mfc/CString.h"
#include "win32/FileDialogs.h"

class ORVEX_EXPORT CFileDialog : public CDialog {
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr,
                       LPCWSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCWSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr, DWORD dwSize = 0,
                       BOOL bVistaStyle = TRUE);

  // IDOK with the chosen path, IDCANCEL when the person chose none; 0 when
  // the dialog failed (CommDlgExtendedError says why).
  INT_PTR DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;

  OPENFILENAMEW m_ofn{};

 private:
  BOOL m_bOpenFileDialog;
  std::wstring m_filter;
  std::wstring m_defExt;
  wchar_t m_file[MAX_PATH * 4] = {};
  wchar_t m_fileTitle[MAX_PATH] = {};
};
