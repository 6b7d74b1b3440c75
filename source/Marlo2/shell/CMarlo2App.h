#pragma once

// The core module's application object of the window framework: one, made by
// the module's static initialisation. Making it starts OLE for the thread; its
// initialisation opens the module's OLE class factories.

#include <afx.h>
#include <mfc/CWinApp.h>

class CMarlo2App : public CWinApp {
 public:
  CMarlo2App();
  ~CMarlo2App() override;

  // Registers every OLE object factory of the module, then the framework's
  // own initialisation.
  BOOL InitInstance() override;

 private:
  // Whether OleInitialize succeeded, so that it is balanced.
  bool m_oleInitialised = false;
};
