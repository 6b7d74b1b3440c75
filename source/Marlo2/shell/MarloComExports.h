#pragma once

// The core module's COM server entries. The plug-in file exports
// DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer with C names by calling these. Each runs in the calling
// module's own framework state (AfxGetStaticModuleState).

#include <windows.h>

// The module's type library: id {50900B84-2A31-4AA0-874E-EE09E230A406},
// version 2.0.
inline constexpr GUID kMarloTypeLibId = {
    0x50900B84, 0x2A31, 0x4AA0, {0x87, 0x4E, 0xEE, 0x09, 0xE2, 0x30, 0xA4, 0x06}};
inline constexpr WORD kMarloTypeLibMajor = 2;
inline constexpr WORD kMarloTypeLibMinor = 0;

// The class object of one of the module's registered OLE factories;
// CLASS_E_CLASSNOTAVAILABLE (and *ppv null) when the module has none for the
// class id.
HRESULT MarloDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no object made by the module's factories is alive and no lock is
// held, else S_FALSE.
HRESULT MarloDllCanUnloadNow();
// Records the type library from the module's file, then the registry entries
// of every OLE factory of the module (see mfc/COleObjectFactory.h for the
// keys). S_OK; SELFREG_E_TYPELIB when the type library could not be recorded
// (the factories are then left alone); SELFREG_E_CLASS when a factory's
// entries could not be written.
HRESULT MarloDllRegisterServer();
// Removes the type library's record (version 2.0, language 0), then the
// factories' entries. S_OK; SELFREG_E_TYPELIB when the type library was not
// recorded or could not be removed; SELFREG_E_CLASS when a factory's entries
// could not be removed.
HRESULT MarloDllUnregisterServer();
