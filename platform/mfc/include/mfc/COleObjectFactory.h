#pragma once

// OLE class factories of the framework and the module's COM server entries.
//
// A factory belongs to the module whose code builds it (a static object, made
// with DECLARE_OLECREATE and IMPLEMENT_OLECREATE) and makes objects of one
// class id through IClassFactory. Registering a module's servers writes, under
// HKEY_LOCAL_MACHINE\Software\Classes (win32/Registry.h):
//
//   CLSID\{clsid}                   (default) = the program id
//   CLSID\{clsid}\InprocServer32    (default) = the module's file
//   CLSID\{clsid}\ProgID            (default) = the program id
//   <program id>\CLSID              (default) = {clsid}
//   TypeLib\{libid}\<major>.<minor>          (default) = the module's name
//   TypeLib\{libid}\<major>.<minor>\0\win64  (default) = the module's file
//   TypeLib\{libid}\<major>.<minor>\FLAGS    (default) = "0"
//   TypeLib\{libid}\<major>.<minor>\HELPDIR  (default) = the help folder
//
// There are no binary type libraries on this platform: a module registers the
// id and version that its library has, and the registry names the module file.

#include <windows.h>

#include "mfc/AfxModuleState.h"
#include "mfc/CCmdTarget.h"

class ORVEX_EXPORT COleObjectFactory : public CCmdTarget {
 public:
  typedef CCmdTarget* (*PFN_CREATEOBJECT)();

  // pfnCreate makes a new object with its first reference. The factory joins
  // the list of the module whose code builds it. Objects are made in the
  // caller's process only: bMultiInstance is accepted and has no effect.
  COleObjectFactory(REFCLSID clsid, PFN_CREATEOBJECT pfnCreate, BOOL bMultiInstance,
                    LPCWSTR lpszProgID, AFX_MODULE_STATE* pModuleState = AfxGetStaticModuleState());
  ~COleObjectFactory() override;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCWSTR GetProgID() const { return m_lpszProgID; }
  BOOL IsRegistered() const { return m_bRegistered; }

  // Marks the factory as open for DllGetClassObject.
  virtual BOOL Register();
  void Revoke();
  // Writes (TRUE) or removes (FALSE) the factory's registry entries; FALSE when
  // the registry refused or the module's file is unknown.
  virtual BOOL UpdateRegistry(BOOL bRegister);

  // The current module state's factories.
  static BOOL RegisterAll();
  static void RevokeAll();
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

  LPUNKNOWN GetInterface(const void* iid) override;

 protected:
  // A new object of the class, counted against the module; null on failure.
  virtual CCmdTarget* OnCreateObject();
  // Static factories are never deleted.
  void OnFinalRelease() override {}

 private:
  class XClassFactory : public IClassFactory {
   public:
    explicit XClassFactory(COleObjectFactory* owner) : m_owner(owner) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;

   private:
    COleObjectFactory* m_owner;
  };

  CLSID m_clsid;
  PFN_CREATEOBJECT m_pfnCreate;
  LPCWSTR m_lpszProgID;
  AFX_MODULE_STATE* m_pModuleState;
  BOOL m_bRegistered = FALSE;
  XClassFactory m_xClassFactory;
};

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(                                                          \
      class_name::guid, []() -> CCmdTarget* { return new class_name; }, FALSE,                    \
      ORVEX_AFX_WIDE(external_name));

// ---- What a module's COM entries call, in the module's state

// The factory of the current module for the class id: CLASS_E_CLASSNOTAVAILABLE
// when there is none (or it is not registered).
ORVEX_EXPORT HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when the current module has no live object and no lock, else S_FALSE.
ORVEX_EXPORT HRESULT AfxDllCanUnloadNow();

// Records the type library of the module hInstance (or of the file named). FALSE
// when the module's file is unknown or the registry refused.
ORVEX_EXPORT BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid,
                                        LPCWSTR pszFileName = nullptr, LPCWSTR pszHelpDir = nullptr,
                                        WORD wVerMajor = 1, WORD wVerMinor = 0);
// Removes that version's record, and the library's key when no version is left.
// FALSE when it was not registered or the registry refused.
ORVEX_EXPORT BOOL AfxOleUnregisterTypeLib(REFGUID tlID, WORD wVerMajor = 0, WORD wVerMinor = 0,
                                          LCID lcid = 0);
