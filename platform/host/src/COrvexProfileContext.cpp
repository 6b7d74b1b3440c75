/*
 * Stores profile values as DWORDs under HKEY_CURRENT_USER, in a key made of the plug-ins' registry
 * path, the plug-in's id, CommandProfiles and a section name. The load and save members get that
 * key from SectionKey and pass it to ReadDword or WriteDword, which open and close it within the
 * call, so the context keeps no handle. The HostProfiles functions make one context for a plug-in
 * and hand it to its commands in turn.
 */
#include "COrvexProfileContext.h"

#include <XG_UUID.h>
#include <win32/Registry.h>

#include "COrvexCommand.h"
#include "COrvexPlugInManager.h"
#include "HostProfiles.h"

namespace {

// Writes value only on success, so a caller's default survives a missing key or entry. A null or
// empty entry is refused, since the registry would take it as the key's unnamed default value.
bool ReadDword(const XG_wString& key_path, const wchar_t* entry, DWORD& value) {
  if (entry == nullptr || *entry == 0) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path.Array(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  const LONG read =
      RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  // The type must be checked besides the size: a REG_SZ holding one character and its terminator
  // also fills four bytes.
  if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data)) return false;
  value = data;
  return true;
}

// RegCreateKeyExW opens the key or makes it with its missing parents, so a first save needs no
// preparation.
bool WriteDword(const XG_wString& key_path, const wchar_t* entry, DWORD value) {
  if (entry == nullptr || *entry == 0) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path.Array(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG written = RegSetValueExW(key, entry, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

}  // namespace

COrvexProfileContext::COrvexProfileContext(const GUID& plugin_id) : m_plugin_id(plugin_id) {}

XG_wString COrvexProfileContext::SectionKey(const wchar_t* section) const {
  const CString path = GetOrvexPlugInsRegistryPath(true) + L"\\" +
                       CString(XG_UuidToString(m_plugin_id).Array()) + L"\\CommandProfiles\\" +
                       CString(section != nullptr ? section : L"");
  return XG_wString(path.GetString());
}

bool COrvexProfileContext::LoadProfileBool(const wchar_t* section, const wchar_t* entry,
                                           bool* value) const {
  DWORD data = 0;
  if (value == nullptr || !ReadDword(SectionKey(section), entry, data)) return false;
  *value = data != 0;
  return true;
}

bool COrvexProfileContext::LoadProfileInt(const wchar_t* section, const wchar_t* entry,
                                          int* value) const {
  DWORD data = 0;
  if (value == nullptr || !ReadDword(SectionKey(section), entry, data)) return false;
  *value = static_cast<int>(data);
  return true;
}

bool COrvexProfileContext::SaveProfileBool(const wchar_t* section, const wchar_t* entry,
                                           bool value) {
  return WriteDword(SectionKey(section), entry, value ? 1u : 0u);
}

bool COrvexProfileContext::SaveProfileInt(const wchar_t* section, const wchar_t* entry,
                                          int value) {
  // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and LoadProfileInt casts it back to -1.
  return WriteDword(SectionKey(section), entry, static_cast<DWORD>(value));
}

namespace HostProfiles {

void LoadCommandProfiles(const GUID& plugin_id, const std::vector<COrvexCommand*>& commands) {
  COrvexProfileContext profile(plugin_id);
  for (COrvexCommand* command : commands) {
    command->LoadProfile(command->EnglishCommandName(), profile);
  }
}

void SaveCommandProfiles(const GUID& plugin_id, const std::vector<COrvexCommand*>& commands) {
  COrvexProfileContext profile(plugin_id);
  for (COrvexCommand* command : commands) {
    command->SaveProfile(command->EnglishCommandName(), profile);
  }
}

}  // namespace HostProfiles
