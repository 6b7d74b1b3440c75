#include "CMarloSystemReportApp.h"

#include "CMarloSystemReportDlg.h"

// The one application object; the framework's start runs it.
CMarloSystemReportApp theApp;

BOOL CMarloSystemReportApp::InitInstance() {
  AfxEnableControlContainer();
  CMarloSystemReportDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_exitStatus = dlg.ReportFailed() ? 1 : 0;
  m_pMainWnd = nullptr;
  // The dialog has closed, whichever button closed it: the program ends
  // rather than running a message loop.
  return FALSE;
}

int CMarloSystemReportApp::ExitInstance() {
  CWinApp::ExitInstance();
  return m_exitStatus;
}
