/*
 * Keeps the host's plug-ins, from the base class's default answers to the manager that opens
 * plug-in files, starts them and gives them back. A plug-in object adds itself to the manager when
 * constructed and removes itself when destroyed. Opening a file therefore means raising a flag,
 * letting the library's static objects construct themselves, then checking what they made. A file
 * that passes gets a record, which carries its state from not loaded to loaded, failed or
 * unloaded. Records outlive unloading, so the same file can be opened again with its first
 * objects. Plug-ins end in the reverse of the order in which they loaded.
 */
#include "COrvexPlugIn.h"

#include <XG_UUID.h>
#include <dlfcn.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexCommand.h"
#include "COrvexCommandManager.h"
#include "COrvexPlugInManager.h"
#include "COrvexUtilityPlugIn.h"
#include "HostProfiles.h"
#include "HostText.h"

// Only the base part exists at this point, so a virtual call such as PlugInID would not reach the
// derived class. Add therefore just stores the pointer.
COrvexPlugIn::COrvexPlugIn() { OrvexApp().PlugInManager().Add(this); }

// Menu bar entries and the manager's lists hold plain pointers to this object, so both are cleared
// before it is gone.
COrvexPlugIn::~COrvexPlugIn() {
  COrvexApp& app = OrvexApp();
  app.m_menu_bar.erase(
      std::remove_if(app.m_menu_bar.begin(), app.m_menu_bar.end(),
                     [this](const COrvexApp::MenuBarEntry& entry) { return entry.plugin == this; }),
      app.m_menu_bar.end());
  app.PlugInManager().Remove(this);
}

// CallOnLoad takes 0 as a failed load and any other number as success, so a plug-in with nothing
// to set up loads with this default.
int COrvexPlugIn::OnLoadPlugIn() { return 1; }

void COrvexPlugIn::OnUnloadPlugIn() {}

bool COrvexPlugIn::IsLoaded() const { return OrvexApp().PlugInManager().IsLoaded(this); }

BOOL COrvexPlugIn::OnDisplayPlugInHelp(HWND) const { return FALSE; }

// Menus are told apart by pointer: one already on the bar is refused, whichever plug-in put it
// there. A null title becomes an empty one.
bool COrvexPlugIn::InsertPlugInMenuToOrvexMenu(CMenu* menu, const wchar_t* title) {
  if (menu == nullptr) return false;
  COrvexApp& app = OrvexApp();
  for (const COrvexApp::MenuBarEntry& entry : app.m_menu_bar) {
    if (entry.menu == menu) return false;
  }
  app.m_menu_bar.push_back(COrvexApp::MenuBarEntry{title != nullptr ? title : L"", menu, this});
  return true;
}

// Both the menu and the plug-in must match, so a plug-in cannot take another's menu off the bar.
// The function returns straight after the erase because that invalidates the iterator.
bool COrvexPlugIn::RemovePlugInMenuFromOrvexMenu(CMenu* menu) {
  COrvexApp& app = OrvexApp();
  for (auto it = app.m_menu_bar.begin(); it != app.m_menu_bar.end(); ++it) {
    if (it->menu == menu && it->plugin == this) {
      app.m_menu_bar.erase(it);
      return true;
    }
  }
  return false;
}

void COrvexPlugIn::OnInitPlugInMenuPopups(WPARAM, LPARAM) {}

BOOL COrvexPlugIn::OnMenuCommand(WPARAM) { return FALSE; }

LPUNKNOWN COrvexPlugIn::GetPlugInObjectInterface(REFIID) { return nullptr; }

void COrvexPlugIn::AddPagesToObjectPropertiesDialog(
    XG_SimpleArray<COrvexObjectPropertiesDialogPageEx*>&) {}

// Leaves the list as it came, so a plug-in that does not override this gives the options dialog no
// pages.
void COrvexPlugIn::AddPagesToOptionsDialog(HWND, XG_SimpleArray<COrvexOptionsDialogPage*>&) {}

void COrvexPlugIn::AddPagesToDocumentPropertiesDialog(COrvexDoc&, HWND,
                                                      XG_SimpleArray<COrvexOptionsDialogPage*>&) {}

bool COrvexPlugIn::ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions&) {
  return false;
}

bool COrvexPlugIn::WriteDocumentData(const COrvexDoc&, XG_BinaryArchive&,
                                     const COrvexFileWriteOptions&) {
  return false;
}

bool COrvexPlugIn::ReadDocumentData(COrvexDoc&, XG_BinaryArchive&, const COrvexFileReadOptions&) {
  return false;
}

COrvexUtilityPlugIn::COrvexUtilityPlugIn() = default;
COrvexUtilityPlugIn::~COrvexUtilityPlugIn() = default;

// ---- COrvexPlugInManager

namespace {

using IntExport = int (*)();
using TextExport = const wchar_t* (*)();

std::wstring ComparablePath(const wchar_t* path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? std::wstring(path) : canonical.wstring();
}

// The exports read this way are optional: one that is absent or answers null gives an empty text.
// The CString holds its own copy, so the text does not depend on the module staying open.
CString ReadText(HMODULE module, const char* name) {
  const auto get = reinterpret_cast<TextExport>(GetProcAddress(module, name));
  const wchar_t* text = get != nullptr ? get() : nullptr;
  return CString(text != nullptr ? text : L"");
}

// Asks twice, first for the type and size, then for the data. A value that is not REG_SZ is
// refused, and text is left untouched on failure.
bool ReadRegistryText(HKEY key, const wchar_t* name, std::wstring& text) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  // The size is in bytes. The extra element stays zero because the second query is told the size
  // without it, so a value stored without a terminator still ends.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  text = buffer.data();
  return true;
}

// The plug-in files registered under the root's plug-ins key, in key order.
std::vector<std::wstring> RegisteredFiles(HKEY root) {
  std::vector<std::wstring> files;
  HKEY key = nullptr;
  const CString path = GetOrvexPlugInsRegistryPath(root == HKEY_CURRENT_USER);
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return files;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256] = {};
    // In: the room in the buffer, in characters; out: the length of the name. It must be set anew
    // for each key, or a short name would shrink the room for the next.
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    HKEY plugin_key = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &plugin_key) != ERROR_SUCCESS) continue;
    std::wstring file;
    // A key without a usable file name is passed over and the listing goes on.
    if (ReadRegistryText(plugin_key, L"FileName", file) && !file.empty()) files.push_back(file);
    RegCloseKey(plugin_key);
  }
  RegCloseKey(key);
  return files;
}

void WriteRegistryText(HKEY key, const wchar_t* name, const wchar_t* text) {
  // The size written below counts the terminator, as REG_SZ expects: "ab" is stored as three
  // characters. Null is stored as an empty text.
  const std::wstring value = text != nullptr ? text : L"";
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Writes the file's path and name under the current user, in a key named by the plug-in's id.
// RegisteredFiles reads the same place, so a file opened once is found by a later LoadPlugIns even
// outside the install folder. Loading goes on if the key cannot be made.
void Register(const COrvexPlugInRecord& record) {
  const CString path =
      GetOrvexPlugInsRegistryPath(true) + L"\\" + CString(XG_UuidToString(record.id).Array());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  WriteRegistryText(key, L"FileName", record.file_name);
  WriteRegistryText(key, L"Name", record.name);
  RegCloseKey(key);
}

}  // namespace

// The argument does not matter: the path is the same under both roots. With an ExeVersion of 8 it
// is Software\Orvex\8.0\Plug-ins.
CString GetOrvexPlugInsRegistryPath(bool) {
  return CString(
      (L"Software\\Orvex\\" + std::to_wstring(OrvexApp().ExeVersion()) + L".0\\Plug-ins").c_str());
}

COrvexPlugInManager::COrvexPlugInManager() = default;
COrvexPlugInManager::~COrvexPlugInManager() = default;

COrvexPlugIn* COrvexPlugInManager::GetLoadedPlugIn(const GUID& plugin_id) const {
  for (COrvexPlugIn* plugin : m_plugins) {
    if (plugin->PlugInID() == plugin_id && IsLoaded(plugin)) return plugin;
  }
  return nullptr;
}

// The built-in renderer comes first and is marked as loaded. Plug-ins still waiting for their
// OnLoadPlugIn are listed too, with the flag false; one without a record is listed as well.
std::vector<COrvexRendererInfo> COrvexPlugInManager::RenderPlugIns() const {
  std::vector<COrvexRendererInfo> renderers;
  renderers.push_back({ORVEX_BUILTIN_RENDERER_ID, ORVEX_BUILTIN_RENDERER_NAME, true});
  for (COrvexPlugIn* plugin : m_plugins) {
    if (plugin->PlugInType() != COrvexPlugIn::render_plugin) continue;
    const COrvexPlugInRecord* record = RecordOf(plugin);
    // A file that was refused or given back offers nothing.
    if (record != nullptr && record->state != COrvexPlugInRecord::loaded &&
        record->state != COrvexPlugInRecord::not_loaded)
      continue;
    renderers.push_back({plugin->PlugInID(), plugin->PlugInName(), IsLoaded(plugin)});
  }
  return renderers;
}

COrvexPlugIn* COrvexPlugInManager::PlugIn(int index) const {
  if (index < 0 || index >= PlugInCount()) return nullptr;
  return m_plugins[static_cast<std::size_t>(index)];
}

const COrvexPlugInRecord* COrvexPlugInManager::Record(int index) const {
  if (index < 0 || index >= RecordCount()) return nullptr;
  return &m_records[static_cast<std::size_t>(index)];
}

const COrvexPlugInRecord* COrvexPlugInManager::FindRecord(const GUID& plugin_id) const {
  // The newest: a file given back and loaded from another place has two.
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
    if (it->plugin != nullptr && it->id == plugin_id) return &*it;
  }
  return nullptr;
}

// Null is turned away first because a refused file's record has no plug-in and would otherwise
// match it.
const COrvexPlugInRecord* COrvexPlugInManager::RecordOf(const COrvexPlugIn* plugin) const {
  if (plugin == nullptr) return nullptr;
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
    if (it->plugin == plugin) return &*it;
  }
  return nullptr;
}

// Where the plug-in came from decides the answer, and the record is asked first. A plug-in the
// manager does not list is not loaded.
bool COrvexPlugInManager::IsLoaded(const COrvexPlugIn* plugin) const {
  if (std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end()) return false;
  if (const COrvexPlugInRecord* record = RecordOf(plugin)) {
    return record->state == COrvexPlugInRecord::loaded;
  }
  // Made by the file being loaded: not loaded until its OnLoadPlugIn.
  if (std::find(m_made_while_loading.begin(), m_made_while_loading.end(), plugin) !=
      m_made_while_loading.end()) {
    return false;
  }
  // Built into the program.
  return true;
}

void COrvexPlugInManager::Add(COrvexPlugIn* plugin) {
  if (std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end()) {
    m_plugins.push_back(plugin);
  }
  // The flag is up only while LoadLibraryW runs in LoadPlugInFile, so this list tells a file's own
  // plug-ins from those built into the program.
  if (m_loading_file) m_made_while_loading.push_back(plugin);
}

// Forgets the pointer in every list, but keeps the record with its plug-in set to null. A refused
// or failed state stays as it is, so the reason can still be read.
void COrvexPlugInManager::Remove(COrvexPlugIn* plugin) {
  m_plugins.erase(std::remove(m_plugins.begin(), m_plugins.end(), plugin), m_plugins.end());
  m_made_while_loading.erase(
      std::remove(m_made_while_loading.begin(), m_made_while_loading.end(), plugin),
      m_made_while_loading.end());
  m_load_order.erase(std::remove(m_load_order.begin(), m_load_order.end(), plugin),
                     m_load_order.end());
  for (COrvexPlugInRecord& record : m_records) {
    if (record.plugin != plugin) continue;
    record.plugin = nullptr;
    if (record.state == COrvexPlugInRecord::loaded ||
        record.state == COrvexPlugInRecord::not_loaded) {
      record.state = COrvexPlugInRecord::unloaded;
    }
  }
}

// Runs OnLoadPlugIn and puts the outcome in the plug-in's record. The record passed in must not be
// used after that call, since a nested load can add records and move the existing ones; callers
// return at once for the same reason.
bool COrvexPlugInManager::CallOnLoad(COrvexPlugInRecord& record, CString* error) {
  COrvexPlugIn* plugin = record.plugin;
  m_loading_plugin = plugin;
  const int loaded = plugin->OnLoadPlugIn();
  m_loading_plugin = nullptr;
  // OnLoadPlugIn may load other plug-ins: find the record again.
  COrvexPlugInRecord* found = nullptr;
  for (COrvexPlugInRecord& candidate : m_records) {
    if (candidate.plugin == plugin) found = &candidate;
  }
  if (found == nullptr) return false;
  if (loaded == 0) {
    // The module stays open after a failed load. A later LoadPlugInFile for the same path answers
    // false with this error instead of trying again.
    found->state = COrvexPlugInRecord::load_failed;
    found->error = CString(L"Plug-in \"") + found->name + L"\" (" + found->file_name +
                   L") did not load: its load answered 0.";
    OrvexApp().Print((found->error + L"\n").GetString());
    if (error != nullptr) *error = found->error;
    return false;
  }
  found->state = COrvexPlugInRecord::loaded;
  found->error.Empty();
  // Only successful loads are listed, and only once they finish. If A's OnLoadPlugIn loads B, the
  // order is B, A; unloading from the back ends A first, while B still stands.
  m_load_order.push_back(plugin);
  return true;
}

// Opens a plug-in file and, unless the plug-in asks to be loaded when needed, runs its
// OnLoadPlugIn. True therefore may mean opened but not yet started. A path already known is
// answered from its record or opened again with its first objects; any other is opened, checked
// and recorded.
bool COrvexPlugInManager::LoadPlugInFile(const wchar_t* path, CString* error) {
  if (path == nullptr || *path == 0) {
    if (error != nullptr) *error = L"No plug-in file was named.";
    return false;
  }
  const std::wstring comparable = ComparablePath(path);
  for (COrvexPlugInRecord& record : m_records) {
    if (ComparablePath(record.file_name) != comparable) continue;
    if (record.module != nullptr) {
      if (record.state == COrvexPlugInRecord::loaded) return true;
      if (error != nullptr) *error = record.error;
      return false;
    }
    // A refused file has neither module nor plug-in in its record, so it passes through here and
    // is tried afresh below.
    if (record.plugin == nullptr) continue;
    // Given back earlier: the module stayed mapped, so its plug-in object and
    // commands are the ones made the first time.
    record.module = LoadLibraryW(path);
    if (record.module == nullptr) continue;
    // UnloadPlugIns dropped these commands from the command manager. No constructor runs again for
    // a module that stayed mapped, so they are added back from the record.
    for (COrvexCommand* command : record.commands) OrvexApp().CommandManager().Add(command);
    HostProfiles::LoadCommandProfiles(record.id, record.commands);
    record.state = COrvexPlugInRecord::not_loaded;
    if (record.plugin->PlugInLoadTime() == COrvexPlugIn::load_plugin_when_needed) return true;
    return CallOnLoad(record, error);
  }

  COrvexPlugInRecord record;
  record.file_name = path;
  // Always answers false, so each check can return it directly. It captures the record by
  // reference and so keeps whatever was filled in before the refusal, such as the SDK version.
  // Module and plug-in are not set by then, which keeps refused files out of FindRecord and
  // UnloadPlugIns.
  auto refuse = [&](const wchar_t* reason) {
    record.state = COrvexPlugInRecord::refused;
    record.error = CString(L"Plug-in file \"") + path + L"\" was refused: " + reason + L".";
    OrvexApp().Print((record.error + L"\n").GetString());
    if (error != nullptr) *error = record.error;
    // A file refused before keeps one record.
    for (COrvexPlugInRecord& earlier : m_records) {
      if (earlier.state == COrvexPlugInRecord::refused &&
          ComparablePath(earlier.file_name) == comparable) {
        earlier = record;
        return false;
      }
    }
    m_records.push_back(record);
    return false;
  };

  std::error_code exists_error;
  if (!std::filesystem::is_regular_file(path, exists_error))
    return refuse(L"there is no such file");

  // Leftovers from an earlier opening would be counted as this file's. LoadLibraryW runs the
  // constructors of the library's static objects, and the flag must be up for exactly that time.
  m_made_while_loading.clear();
  m_commands_while_loading.clear();
  m_loading_file = true;
  const HMODULE module = LoadLibraryW(path);
  m_loading_file = false;
  std::vector<COrvexPlugIn*> made;
  // Moved to locals, which leaves the members empty for another file that this plug-in may open
  // from its OnLoadPlugIn.
  made.swap(m_made_while_loading);
  std::vector<COrvexCommand*> commands;
  commands.swap(m_commands_while_loading);
  COrvexCommandManager& command_manager = OrvexApp().CommandManager();
  // What a refused file made stays in memory but is never the host's.
  auto drop_made = [&]() {
    for (COrvexCommand* command : commands) command_manager.Remove(command);
    for (COrvexPlugIn* plugin : made) {
      m_plugins.erase(std::remove(m_plugins.begin(), m_plugins.end(), plugin), m_plugins.end());
    }
  };
  if (module == nullptr) {
    // The loader's reason names what is missing, such as a needed library.
    const char* reason = dlerror();
    return refuse((std::wstring(L"it could not be opened as a shared object") +
                   (reason != nullptr ? L" (" + orvex_host::FromUtf8(reason) + L")" : L""))
                      .c_str());
  }

  const auto sdk_version =
      reinterpret_cast<IntExport>(GetProcAddress(module, "OrvexPlugInSdkVersion"));
  const auto service_release =
      reinterpret_cast<IntExport>(GetProcAddress(module, "OrvexPlugInSdkServiceRelease"));
  const wchar_t* missing = sdk_version == nullptr       ? L"OrvexPlugInSdkVersion"
                           : service_release == nullptr ? L"OrvexPlugInSdkServiceRelease"
                                                        : nullptr;
  if (missing != nullptr) {
    // The host's lists are cleared before the module is released, since releasing it may destroy
    // the objects they point to. The refusals below keep the same order.
    drop_made();
    FreeLibrary(module);
    return refuse((std::wstring(L"it lacks the export ") + missing).c_str());
  }
  record.sdk_version = sdk_version();
  record.sdk_service_release = service_release();
  // The SDK version must match exactly. The service release is only recorded.
  if (record.sdk_version != ORVEX_PLUGIN_SDK_VERSION) {
    drop_made();
    FreeLibrary(module);
    return refuse((L"it was built for SDK version " + std::to_wstring(record.sdk_version) +
                   L", not " + std::to_wstring(ORVEX_PLUGIN_SDK_VERSION))
                      .c_str());
  }
  // The plug-in's id, name and commands are all tied to one object, so none or several cannot be
  // recorded.
  if (made.size() != 1) {
    drop_made();
    FreeLibrary(module);
    return refuse(made.empty() ? L"it holds no plug-in object"
                               : L"it holds more than one plug-in object");
  }
  COrvexPlugIn* plugin = made.front();
  record.id = plugin->PlugInID();
  for (const COrvexPlugInRecord& other : m_records) {
    // Only open modules count. A plug-in given back earlier may load from a new place under its
    // old id, which leaves two records.
    if (other.module != nullptr && other.id == record.id) {
      drop_made();
      FreeLibrary(module);
      return refuse(L"a plug-in with the same id is loaded from another file");
    }
  }
  record.name = plugin->PlugInName();
  record.version = plugin->PlugInVersion();
  record.developer_organization = ReadText(module, "OrvexPlugInDeveloperOrganization");
  record.developer_address = ReadText(module, "OrvexPlugInDeveloperAddress");
  record.developer_country = ReadText(module, "OrvexPlugInDeveloperCountry");
  record.developer_phone = ReadText(module, "OrvexPlugInDeveloperPhone");
  record.developer_fax = ReadText(module, "OrvexPlugInDeveloperFax");
  record.developer_email = ReadText(module, "OrvexPlugInDeveloperEmail");
  record.developer_website = ReadText(module, "OrvexPlugInDeveloperWebsite");
  record.update_url = ReadText(module, "OrvexPlugInUpdateURL");
  record.plugin = plugin;
  record.module = module;
  record.state = COrvexPlugInRecord::not_loaded;
  // With exactly one plug-in object in the file, every command it made belongs to that object.
  for (COrvexCommand* command : commands) command->m_plugin = plugin;
  record.commands = commands;
  // The record must be in the list before OnLoadPlugIn runs, because CallOnLoad and IsLoaded look
  // there. From here on the local one is only a copy, so the call below passes the list's own.
  m_records.push_back(record);
  Register(record);
  HostProfiles::LoadCommandProfiles(record.id, record.commands);
  // The record stays at not_loaded, and LoadPlugIn runs OnLoadPlugIn when the plug-in is first
  // asked for by id.
  if (plugin->PlugInLoadTime() == COrvexPlugIn::load_plugin_when_needed) return true;
  return CallOnLoad(m_records.back(), error);
}

// Starts a plug-in whose file is already open; it opens no file itself. A load that failed is not
// tried again.
bool COrvexPlugInManager::LoadPlugIn(const GUID& plugin_id) {
  for (COrvexPlugInRecord& record : m_records) {
    if (record.module == nullptr || record.id != plugin_id) continue;
    if (record.state == COrvexPlugInRecord::loaded) return true;
    if (record.state != COrvexPlugInRecord::not_loaded) return false;
    return CallOnLoad(record, nullptr);
  }
  // A plug-in built into the program has no record, so it is looked for among the loaded ones.
  return GetLoadedPlugIn(plugin_id) != nullptr;
}

// Gathers files from the install folder, then from the machine's registry and the user's, and
// opens each one once. The result counts the files that LoadPlugInFile accepted, including
// plug-ins that wait until they are needed, but not files open before the call.
int COrvexPlugInManager::LoadPlugIns(const wchar_t* install_folder) {
  std::vector<std::wstring> files;
  if (install_folder != nullptr && *install_folder != 0) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(install_folder) / "Plug-ins";
    std::vector<std::wstring> found;
    // With the error code passed, a folder that is missing gives an empty listing instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".ovp") found.push_back(entry.path().wstring());
    }
    // A directory listing has no set order; sorting makes the load order the same on each run.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::vector<std::wstring> registered = RegisteredFiles(root);
    files.insert(files.end(), registered.begin(), registered.end());
  }
  int loaded = 0;
  // One file often comes twice, since opening it from the folder also registers it for the user.
  // Comparable paths catch this even when the spellings differ.
  std::vector<std::wstring> tried;
  for (const std::wstring& file : files) {
    const std::wstring comparable = ComparablePath(file.c_str());
    if (std::find(tried.begin(), tried.end(), comparable) != tried.end()) continue;
    tried.push_back(comparable);
    bool open_already = false;
    for (const COrvexPlugInRecord& record : m_records) {
      if (record.module != nullptr && ComparablePath(record.file_name) == comparable) {
        open_already = true;
      }
    }
    // LoadPlugInFile would answer true for a file that is already loaded, and it would be counted
    // as new.
    if (open_already) continue;
    if (LoadPlugInFile(file.c_str())) ++loaded;
  }
  return loaded;
}

// Works in passes over all plug-ins: save settings, call OnUnloadPlugIn, take commands and menus
// away, then release the modules. Each pass finishes before the next starts, so no module is
// released while the host still lists commands or menus of its plug-in.
void COrvexPlugInManager::UnloadPlugIns() {
  COrvexApp& app = OrvexApp();
  // The host ends: the commands' remembered settings go first, while every
  // plug-in still stands.
  for (const COrvexPlugInRecord& record : m_records) {
    if (record.module != nullptr && record.plugin != nullptr) {
      HostProfiles::SaveCommandProfiles(record.id, record.commands);
    }
  }
  while (!m_load_order.empty()) {
    COrvexPlugIn* plugin = m_load_order.back();
    // Taken off the list before the call, so the loop moves on whatever OnUnloadPlugIn does. The
    // state changes only afterwards, so the plug-in still counts as loaded during its own unload.
    m_load_order.pop_back();
    plugin->OnUnloadPlugIn();
    for (COrvexPlugInRecord& record : m_records) {
      if (record.plugin == plugin) record.state = COrvexPlugInRecord::unloaded;
    }
  }
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
    if (it->plugin != nullptr) {
      // The record keeps its own list of the commands, from which LoadPlugInFile adds them back if
      // the file is opened again.
      app.CommandManager().DropCommandsOf(it->plugin);
      COrvexPlugIn* plugin = it->plugin;
      app.m_menu_bar.erase(std::remove_if(app.m_menu_bar.begin(), app.m_menu_bar.end(),
                                          [plugin](const COrvexApp::MenuBarEntry& entry) {
                                            return entry.plugin == plugin;
                                          }),
                           app.m_menu_bar.end());
      // A plug-in that was never started gets no OnUnloadPlugIn and only changes state here. A
      // failed load keeps its state.
      if (it->state == COrvexPlugInRecord::not_loaded) it->state = COrvexPlugInRecord::unloaded;
    }
  }
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
    if (it->module == nullptr) continue;
    // Releasing the module may destroy the plug-in object, whose destructor calls Remove. That
    // edits records in place and erases none, so the iterator stays valid. If the library stays
    // mapped instead, the record keeps its plug-in pointer and the file can be opened again.
    FreeLibrary(it->module);
    it->module = nullptr;
  }
}
