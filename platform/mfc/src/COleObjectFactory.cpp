/*
 * Serves COM classes from a module and writes their registry entries. A factory adds itself to its
 * module state's list on construction and leaves it on destruction; the functions for the whole
 * module walk that list. A class request goes through AfxDllGetClassObject to the first registered
 * factory with the class ID, whose nested class factory then makes objects through OnCreateObject.
 * The module's object count, which LockServer also changes, decides whether the DLL may unload.
 * The type library functions use the same registry helpers under HKEY_LOCAL_MACHINE.
 */
#include "mfc/COleObjectFactory.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const wchar_t kClasses[] = L"Software\\Classes\\";

std::wstring GuidText(REFGUID id) {
  // 38 characters for the GUID with its braces and dashes, plus the terminating null.
  wchar_t text[39];
  StringFromGUID2(id, text, 39);
  return text;
}

// The module's file; empty when it cannot be found.
std::wstring ModuleFile(HINSTANCE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, sizeof path / sizeof path[0]);
  // A length equal to the buffer size means the path was cut, so it counts as not found.
  if (length == 0 || length >= sizeof path / sizeof path[0]) return std::wstring();
  return std::wstring(path, length);
}

// Sets the key's default value (or the named one), making the key.
bool SetText(const std::wstring& key, const std::wstring& text, LPCWSTR name = nullptr) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kClasses + key).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return false;
  // REG_SZ data is measured in bytes and includes the null: "abc" is stored as (3 + 1) * 2 = 8
  // bytes.
  const LONG result =
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return result == ERROR_SUCCESS;
}

// Deletes the key with everything under it; true when it is gone (or never was
// there).
bool DeleteTree(const std::wstring& key) {
  const std::wstring path = kClasses + key;
  HKEY handle = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &handle);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  // The names are gathered before anything is deleted, because deleting a subkey while enumerating
  // would shift the indexes and skip others.
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = sizeof name / sizeof name[0];
    if (RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    subkeys.emplace_back(name, length);
  }
  RegCloseKey(handle);
  // Children go first, since RegDeleteKeyW refuses a key that still has subkeys. A failure stops
  // the walk and leaves what has not been deleted yet.
  for (const std::wstring& subkey : subkeys)
    if (!DeleteTree(key + L"\\" + subkey)) return false;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS;
}

bool HasSubkeys(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kClasses + key).c_str(), 0, KEY_READ, &handle) !=
      ERROR_SUCCESS)
    return false;
  wchar_t name[256];
  DWORD length = sizeof name / sizeof name[0];
  const bool any =
      RegEnumKeyExW(handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return any;
}

bool KeyExists(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kClasses + key).c_str(), 0, KEY_READ, &handle) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, PFN_CREATEOBJECT pfnCreate,
                                     BOOL /*bMultiInstance*/, LPCWSTR lpszProgID,
                                     AFX_MODULE_STATE* pModuleState)
    : m_clsid(clsid),
      m_pfnCreate(pfnCreate),
      m_lpszProgID(lpszProgID),
      m_pModuleState(pModuleState != nullptr ? pModuleState : AfxGetAppModuleState()),
      m_xClassFactory(this) {
  // The list holds a bare pointer, so the factory has to stay at this address until its destructor
  // removes it.
  m_pModuleState->m_factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  auto& factories = m_pModuleState->m_factories;
  factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

BOOL COleObjectFactory::Register() {
  // Sets a flag that AfxDllGetClassObject checks; nothing is announced to COM here.
  m_bRegistered = TRUE;
  return TRUE;
}

void COleObjectFactory::Revoke() { m_bRegistered = FALSE; }

BOOL COleObjectFactory::RegisterAll() {
  BOOL all = TRUE;
  // A failure is remembered but does not stop the others from registering.
  for (COleObjectFactory* factory : AfxGetModuleState()->m_factories)
    if (!factory->Register()) all = FALSE;
  return all;
}

void COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* factory : AfxGetModuleState()->m_factories) factory->Revoke();
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  const std::wstring clsid = GuidText(m_clsid);
  const std::wstring classKey = L"CLSID\\" + clsid;
  const std::wstring progId = m_lpszProgID != nullptr ? m_lpszProgID : L"";
  if (!bRegister) {
    bool removed = DeleteTree(classKey);
    // An empty ProgID must not get through: DeleteTree would then address Software\Classes itself.
    // The call stands before && so that it runs even if the class key could not be removed.
    if (!progId.empty()) removed = DeleteTree(progId) && removed;
    return removed ? TRUE : FALSE;
  }
  const std::wstring file = ModuleFile(m_pModuleState->m_hCurrentInstanceHandle);
  if (file.empty()) return FALSE;
  // The && chain stops at the first failed write; keys already written stay.
  bool written = SetText(classKey, progId) && SetText(classKey + L"\\InprocServer32", file);
  if (!progId.empty())
    written =
        written && SetText(classKey + L"\\ProgID", progId) && SetText(progId + L"\\CLSID", clsid);
  return written ? TRUE : FALSE;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  BOOL all = TRUE;
  for (COleObjectFactory* factory : AfxGetModuleState()->m_factories)
    if (!factory->UpdateRegistry(bRegister)) all = FALSE;
  return all;
}

LPUNKNOWN COleObjectFactory::GetInterface(const void* iid) {
  if (iid == nullptr) return nullptr;
  const IID& wanted = *static_cast<const IID*>(iid);
  // Both interfaces lead to the nested object, whose reference calls go back to the factory that
  // contains it.
  if (wanted == IID_IUnknown || wanted == IID_IClassFactory) return &m_xClassFactory;
  return nullptr;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  CCmdTarget* object = m_pfnCreate != nullptr ? m_pfnCreate() : nullptr;
  if (object != nullptr) object->CountForModule(m_pModuleState);
  return object;
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID riid, void** ppvObject) {
  return m_owner->ExternalQueryInterface(&riid, ppvObject);
}

ULONG COleObjectFactory::XClassFactory::AddRef() { return m_owner->ExternalAddRef(); }

ULONG COleObjectFactory::XClassFactory::Release() { return m_owner->ExternalRelease(); }

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                                         void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  CCmdTarget* object = m_owner->OnCreateObject();
  if (object == nullptr) return E_OUTOFMEMORY;
  // On success the object goes from one reference to two and then back to one, held by the caller.
  // On refusal it goes from one to none.
  const HRESULT hr = object->ExternalQueryInterface(&riid, ppvObject);
  // The maker's first reference goes; a refused interface ends the object.
  object->ExternalRelease();
  return hr;
}

// Locks share the counter that AfxDllCanUnloadNow tests, so one lock keeps the module loaded; a
// surplus unlock leaves the count at zero.
HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  if (fLock)
    ++m_owner->m_pModuleState->m_nObjectCount;
  else if (m_owner->m_pModuleState->m_nObjectCount > 0)
    --m_owner->m_pModuleState->m_nObjectCount;
  return S_OK;
}

HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  for (COleObjectFactory* factory : AfxGetModuleState()->m_factories) {
    if (factory->GetClassID() != rclsid || !factory->IsRegistered()) continue;
    return factory->ExternalQueryInterface(&riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow() { return AfxGetModuleState()->m_nObjectCount == 0 ? S_OK : S_FALSE; }

namespace {

std::wstring TypeLibKey(REFGUID tlid) { return L"TypeLib\\" + GuidText(tlid); }

// Both parts are written in hexadecimal, as TypeLib keys have them: major 1 and minor 10 become
// "1.a".
std::wstring VersionText(WORD major, WORD minor) {
  wchar_t text[16];
  std::swprintf(text, sizeof text / sizeof text[0], L"%x.%x", major, minor);
  return text;
}

}  // namespace

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCWSTR pszFileName,
                           LPCWSTR pszHelpDir, WORD wVerMajor, WORD wVerMinor) {
  const std::wstring file = pszFileName != nullptr ? pszFileName : ModuleFile(hInstance);
  if (file.empty()) return FALSE;
  const std::filesystem::path path(file);
  // For a library C:\Libs\Shapes.tlb the description becomes "Shapes" and, if no help directory is
  // given, C:\Libs is used.
  const std::wstring helpDir = pszHelpDir != nullptr ? pszHelpDir : path.parent_path().wstring();
  const std::wstring key = TypeLibKey(tlid) + L"\\" + VersionText(wVerMajor, wVerMinor);
  const bool written = SetText(key, path.stem().wstring()) && SetText(key + L"\\0\\win64", file) &&
                       SetText(key + L"\\FLAGS", L"0") && SetText(key + L"\\HELPDIR", helpDir);
  return written ? TRUE : FALSE;
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlID, WORD wVerMajor, WORD wVerMinor, LCID) {
  const std::wstring library = TypeLibKey(tlID);
  const std::wstring key = library + L"\\" + VersionText(wVerMajor, wVerMinor);
  // Checked first because DeleteTree reports success for a missing key, whereas a version that is
  // not registered must give FALSE.
  if (!KeyExists(key)) return FALSE;
  if (!DeleteTree(key)) return FALSE;
  // Other versions may share the library's key, so it goes when the last of them has gone.
  if (!HasSubkeys(library) && !DeleteTree(library)) return FALSE;
  return TRUE;
}
