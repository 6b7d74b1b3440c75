#pragma once

// The framework's application object (its thread class is in
// mfc/CWinThread.h). Each module has at most one application object; building
// it makes it the application of the module whose code builds it (the default
// argument names that module's state, see mfc/AfxModuleState.h).

#include <windows.h>

#include "mfc/AfxModuleState.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"
#include "mfc/CWinThread.h"

class CWnd;

class ORVEX_EXPORT CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // A null name is the module's file name without folder and extension.
  explicit CWinApp(LPCWSTR lpszAppName = nullptr,
                   AFX_MODULE_STATE* pModuleState = AfxGetStaticModuleState());
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The application's name and module.
  LPCWSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  CString m_appName;
  AFX_MODULE_STATE* m_pModuleState;
};

// Lets dialogs hold ActiveX controls. The platform hosts none, so a program's
// call has nothing to prepare.
ORVEX_EXPORT void AfxEnableControlContainer();
