/*
 * COM server entry points that switch to this module's MFC state and then leave the work to MFC.
 */
#include "shell/MarloComExports.h"

#include <afx.h>

HRESULT MarloDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}

HRESULT MarloDllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

HRESULT MarloDllRegisterServer() {
  // Without the switch, AfxGetInstanceHandle could give another module's handle, and the type
  // library would be looked for in the wrong file.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kMarloTypeLibId, nullptr, nullptr,
                             kMarloTypeLibMajor, kMarloTypeLibMinor))
    return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT MarloDllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!AfxOleUnregisterTypeLib(kMarloTypeLibId, kMarloTypeLibMajor, kMarloTypeLibMinor, 0))
    return SELFREG_E_TYPELIB;
  // FALSE makes the call remove the entries that TRUE writes.
  if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
  return S_OK;
}
