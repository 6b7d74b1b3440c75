/*
 * Binds an application object to its module state: the constructor records the object and its name
 * there, and the destructor withdraws both if that object is still the current one.
 */
#include "mfc/CWinApp.h"

#include <filesystem>
#include <string>

namespace {

// The module's file name without folder and extension.
CString ModuleTitle(HINSTANCE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, sizeof path / sizeof path[0]);
  if (length == 0) return CString();
  return CString(std::filesystem::path(std::wstring(path, length)).stem().wstring().c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCWSTR lpszAppName, AFX_MODULE_STATE* pModuleState)
    : m_pModuleState(pModuleState != nullptr ? pModuleState : AfxGetAppModuleState()) {
  m_hInstance = m_pModuleState->m_hCurrentInstanceHandle;
  m_appName = lpszAppName != nullptr ? CString(lpszAppName) : ModuleTitle(m_hInstance);
  m_pszAppName = m_appName;
  m_pModuleState->m_pCurrentWinApp = this;
  m_pModuleState->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp() {
  // A later application object may have taken the state over, and its entries must stay. Otherwise
  // the name pointer has to go, because it points into m_appName, which dies with this object.
  if (m_pModuleState->m_pCurrentWinApp == this) {
    m_pModuleState->m_pCurrentWinApp = nullptr;
    m_pModuleState->m_lpszCurrentAppName = nullptr;
    m_pModuleState->m_bInitRun = FALSE;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void AfxEnableControlContainer() {}
