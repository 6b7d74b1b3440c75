// orvexinstall [--registry <dir>] <install folder>
//
// Writes into the registry what the product's installer writes: the install
// folder as "InstallPath" under the product's key of HKEY_LOCAL_MACHINE
// (kProductKey; with a trailing separator, as the installer stores it), the
// installation's language as "Language" beside it ("English", the one
// language installed here), the facts of the installed build that the
// update check describes the product by ("VersionDate", "LanguageID",
// "Version", "VersionType"), and a registration with the host for each plug-in file of the folder's
// Plug-ins/ (under GetOrvexPlugInsRegistryPath of HKEY_LOCAL_MACHINE, for host
// versions 5 and 4). A plug-in's id and name are known only from its plug-in
// object, so each file is loaded by the host to learn them. Registrations
// that point into that Plug-ins/ folder at files that are gone are removed,
// so running it again leaves the registry as one run would.
//
// Exit status: 0 when everything was written, 1 when a plug-in file was
// refused (it is not registered; the others are) or the registry could not be
// written, 2 on bad arguments.

#include <XG_UUID.h>
#include <win32/Registry.h>
#include <win32/Text.h>

#include <COrvexApp.h>
#include <COrvexPlugInManager.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ProgramText.h"

namespace {

using orvex_programs::Narrow;

constexpr wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64";
constexpr wchar_t kLanguage[] = L"English";

// The installed build, as the installer of this build writes it.
struct InstallFact {
  const wchar_t* name;
  const wchar_t* value;
};
constexpr InstallFact kInstallFacts[] = {
    {L"VersionDate", L"20130830"},
    {L"LanguageID", L"1033"},
    {L"Version", L"2.0"},
    {L"VersionType", L"Full"},
};

const char kUsage[] =
    "Usage: orvexinstall [--registry <dir>] <install folder>\n"
    "Writes the install folder and the host's registration of its plug-ins into the registry.\n";

bool SetString(HKEY root, const std::wstring& key_path, const wchar_t* name,
               const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool GetString(HKEY key, const wchar_t* name, std::wstring& value) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  data.resize(bytes / sizeof(wchar_t));
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  value = data;
  return true;
}

// The registration's key name: the id without braces, as the host writes it.
std::wstring IdKeyName(const GUID& id) { return XG_UuidToString(id).Array(); }

struct Registration {
  std::wstring key_name;
  std::wstring name;
  std::wstring file_name;
};

// Removes the registrations under key_path whose file lies in plugins_folder
// and is not one of the files registered now.
void RemoveStaleRegistrations(const std::wstring& key_path,
                              const std::filesystem::path& plugins_folder,
                              const std::vector<Registration>& current) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return;
  }
  std::vector<std::wstring> stale;
  for (DWORD index = 0;; ++index) {
    wchar_t subkey_name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, subkey_name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    HKEY subkey = nullptr;
    if (RegOpenKeyExW(key, subkey_name, 0, KEY_READ, &subkey) != ERROR_SUCCESS) continue;
    std::wstring file_name;
    const bool has_file = GetString(subkey, L"FileName", file_name);
    RegCloseKey(subkey);
    if (!has_file || std::filesystem::path(file_name).parent_path() != plugins_folder) continue;
    const bool registered_now =
        std::any_of(current.begin(), current.end(),
                    [&](const Registration& r) { return r.file_name == file_name; });
    if (!registered_now) stale.push_back(subkey_name);
  }
  for (const std::wstring& name : stale) {
    std::printf("orvexinstall: removed the registration %s: its plug-in file is gone\n",
                Narrow(name).c_str());
    RegDeleteKeyW(key, name.c_str());
  }
  RegCloseKey(key);
}

// Loads each plug-in file of the folder through the host to learn its id and
// name. A refused file is reported and left out.
bool ReadPlugIns(const std::filesystem::path& plugins_folder, std::vector<Registration>& found) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(plugins_folder, error)) {
    if (entry.path().extension() == ".ovp") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  bool all = true;
  COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  for (const std::filesystem::path& file : files) {
    CString why;
    manager.LoadPlugInFile(file.wstring().c_str(), &why);
    const COrvexPlugInRecord* record = nullptr;
    for (int i = 0; i < manager.RecordCount(); ++i) {
      const COrvexPlugInRecord* candidate = manager.Record(i);
      if (std::filesystem::path(static_cast<const wchar_t*>(candidate->file_name)) == file) {
        record = candidate;
      }
    }
    if (record == nullptr || record->state == COrvexPlugInRecord::refused) {
      std::fprintf(stderr, "orvexinstall: %s is not registered: %s\n", file.string().c_str(),
                   Narrow(static_cast<const wchar_t*>(why)).c_str());
      all = false;
      continue;
    }
    found.push_back(
        {IdKeyName(record->id), static_cast<const wchar_t*>(record->name), file.wstring()});
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string folder_arg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--registry" && i + 1 < args.size() && !args[i + 1].empty()) {
      orvex::SetRegistryFolder(args[++i]);
    } else if (args[i] == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!args[i].empty() && args[i][0] != '-' && folder_arg.empty()) {
      folder_arg = args[i];
    } else {
      std::fprintf(stderr, "orvexinstall: unexpected argument \"%s\"\n%s", args[i].c_str(), kUsage);
      return 2;
    }
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(folder_arg, error);
  if (folder_arg.empty() || error || !std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "orvexinstall: \"%s\" is not a folder\n%s", folder_arg.c_str(), kUsage);
    return 2;
  }

  int status = 0;
  const std::wstring install_path = folder.wstring() + L"/";
  if (!SetString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath", install_path)) {
    std::fprintf(stderr, "orvexinstall: cannot write the install folder into the registry\n");
    return 1;
  }
  std::printf("orvexinstall: InstallPath = %s\n", Narrow(install_path).c_str());
  if (!SetString(HKEY_LOCAL_MACHINE, kProductKey, L"Language", kLanguage)) {
    std::fprintf(stderr, "orvexinstall: cannot write the installation's language into the registry\n");
    return 1;
  }
  std::printf("orvexinstall: Language = %s\n", Narrow(kLanguage).c_str());
  for (const InstallFact& fact : kInstallFacts) {
    if (!SetString(HKEY_LOCAL_MACHINE, kProductKey, fact.name, fact.value)) {
      std::fprintf(stderr, "orvexinstall: cannot write %s into the registry\n",
                   Narrow(fact.name).c_str());
      return 1;
    }
  }

  COrvexApp& app = OrvexApp();
  app.Startup();
  std::vector<Registration> plugins;
  if (!ReadPlugIns(folder / "Plug-ins", plugins)) status = 1;
  app.ShutdownAndUnloadPlugIns();

  for (const int version : {5, 4}) {
    app.SetExeVersion(version);
    const std::wstring key_path = static_cast<const wchar_t*>(GetOrvexPlugInsRegistryPath(false));
    for (const Registration& plugin : plugins) {
      const std::wstring plugin_key = key_path + L"\\" + plugin.key_name;
      if (!SetString(HKEY_LOCAL_MACHINE, plugin_key, L"FileName", plugin.file_name) ||
          !SetString(HKEY_LOCAL_MACHINE, plugin_key, L"Name", plugin.name)) {
        std::fprintf(stderr, "orvexinstall: cannot register %s\n",
                     Narrow(plugin.file_name).c_str());
        status = 1;
      } else {
        std::printf("orvexinstall: registered %s (%s) with host version %d\n",
                    Narrow(plugin.name).c_str(), Narrow(plugin.file_name).c_str(), version);
      }
    }
    RemoveStaleRegistrations(key_path, folder / "Plug-ins", plugins);
  }
  app.SetExeVersion(5);
  return status;
}
