#pragma once

// The UI module's application object of the window framework: one, made by
// the module's static initialisation. Its initialisation starts the sockets
// library; without it the plug-in does not load.

#include <afx.h>
#include <mfc/CWinApp.h>

class CMarloUI20v40App : public CWinApp {
 public:
  CMarloUI20v40App();

  // Starts the sockets library, then the framework's own initialisation.
  // FALSE, after a message box, when the sockets library does not start.
  BOOL InitInstance() override;

  // False once InitInstance failed; the plug-in object then refuses to load.
  bool IsInitialised() const { return m_initialised; }

 private:
  bool m_initialised = true;
};
