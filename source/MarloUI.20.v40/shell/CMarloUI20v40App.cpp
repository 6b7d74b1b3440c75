/*
 * Starts sockets before the base initialisation; a failure is kept in m_initialised, which the
 * plug-in's load checks later.
 */
#include "shell/CMarloUI20v40App.h"

#include <afxsock.h>


CMarloUI20v40App::CMarloUI20v40App() : CWinApp(nullptr) {}

BOOL CMarloUI20v40App::InitInstance() {
  if (!AfxSocketInit()) {
    MessageBoxW(nullptr, L"Failed to initialize Windows Sockets.", m_pszAppName, MB_ICONERROR);
    m_initialised = false;
    return FALSE;
  }
  return CWinApp::InitInstance();
}
