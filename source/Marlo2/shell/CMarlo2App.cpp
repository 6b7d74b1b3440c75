/*
 * Holds OLE open for the object's lifetime and registers the class factories ahead of the
 * framework's own initialisation.
 */
#include "shell/CMarlo2App.h"

#include <mfc/COleObjectFactory.h>

CMarlo2App::CMarlo2App() : CWinApp(nullptr) {
  m_oleInitialised = SUCCEEDED(OleInitialize(nullptr));
}

CMarlo2App::~CMarlo2App() {
  if (m_oleInitialised) OleUninitialize();
}

BOOL CMarlo2App::InitInstance() {
  COleObjectFactory::RegisterAll();
  return CWinApp::InitInstance();
}
