/*
 * Reads the product's install folder from the machine-wide registry key, maps the host's interface
 * language to one with string tables, and hands out the tables that the core context holds.
 */
#include "base/LocalizedStrings.h"

#include <OrvexSdk.h>

#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

}  // namespace

CZVKString MarloInstallPath() {
  CZVKString path;
  // A failed read returns a fresh empty string, whatever the call left in path.
  if (!ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath", path))
    return CZVKString();
  path.RemoveTrailingBackslash();
  return path;
}

UINT MarloLanguageId() {
  const int id = OrvexApp().AppSettings().LanguageId();
  if (id == 1029 || id == 1045 || id == 1046) return CZVKLocalizedStrings::kEnglish;
  return static_cast<UINT>(id);
}

CZVKLocalizedStrings& LocalizedStrings() { return CoreContext().StringTables(); }
