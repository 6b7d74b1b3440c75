#pragma once

// The module state of the window framework: each module (the program, each
// plug-in) has its own application object, instance handle and OLE class
// factories, and a thread works in one module's state at a time.
//
// AfxGetStaticModuleState() is the calling module's own state: it is compiled
// into every module that uses the framework (the static part, orvex_mfc_module,
// which linking orvex_mfc brings along), as the framework's per-module part
// is. In the program it is the application's state, the one a thread works in
// when nothing switched it.
//
//   extern "C" ORVEX_EXPORT HRESULT DllCanUnloadNow() {
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());
//     return AfxDllCanUnloadNow();
//   }
//
// A plug-in module has no start entry that the loader calls after its static
// objects are built, so the first switch into a plug-in module's state runs its
// application's InitInstance, once, as that entry would; ExitInstance is not
// called when the module goes.

#include <windows.h>

#include <vector>

class CWinApp;
class COleObjectFactory;

struct ORVEX_EXPORT AFX_MODULE_STATE {
  explicit AFX_MODULE_STATE(BOOL bDLL, HINSTANCE hInstance);
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCWSTR m_lpszCurrentAppName = nullptr;
  // TRUE for a plug-in module, FALSE for the program.
  BOOL m_bDLL;
  // Objects made by the module's class factories and still alive, plus
  // LockServer locks: DllCanUnloadNow answers S_OK only at 0.
  LONG m_nObjectCount = 0;
  // The module's class factories, in the order they were built.
  std::vector<COleObjectFactory*> m_factories;
  // Whether the application's InitInstance ran on the first switch here.
  BOOL m_bInitRun = FALSE;
};

// The state the calling thread works in: the one a switch made current, else
// the program's.
ORVEX_EXPORT AFX_MODULE_STATE* AfxGetModuleState();
ORVEX_EXPORT AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes the state current for the calling thread; the former one.
ORVEX_EXPORT AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState);

// The calling module's own state (see above). Hidden: each module has its own.
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();

ORVEX_EXPORT CWinApp* AfxGetApp();
ORVEX_EXPORT HINSTANCE AfxGetInstanceHandle();
ORVEX_EXPORT HINSTANCE AfxGetResourceHandle();
// The module whose resources hold the resource: the current module's, else
// the program's; the current module's when neither holds it.
ORVEX_EXPORT HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);

namespace orvex::afx {

// The state of the module that holds `address`: the program's for an address
// of the program, otherwise one made for that module. For the static part.
ORVEX_EXPORT AFX_MODULE_STATE* ModuleStateAt(const void* address);

}  // namespace orvex::afx

// Switches the thread into a module's state for the life of a scope.
class ORVEX_EXPORT AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
