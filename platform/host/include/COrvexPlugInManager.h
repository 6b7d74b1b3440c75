#pragma once

// The host's plug-ins: the plug-in objects that exist, and a record for every
// plug-in file the host tried, loaded or not.
//
// Loading a file: dlopen (LoadLibraryW), check the declaration exports (see
// COrvexPlugIn.h), find the one plug-in object its static initialisation
// made, then, unless the plug-in loads when needed, call OnLoadPlugIn. A file
// that fails to open, lacks an export, answers another SDK version or makes no
// (or more than one) plug-in object is refused; the reason, naming the file,
// is printed on the command line and kept in its record, and the host goes on.
//
// Registration: plug-in files are also found through the registry. Under the
// key GetOrvexPlugInsRegistryPath() of HKEY_LOCAL_MACHINE (installers) and of
// HKEY_CURRENT_USER (the host), each plug-in has a subkey named by its id
// without braces ("1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2") with the string
// values "FileName" (the plug-in file's path) and "Name". The host writes the
// subkey under HKEY_CURRENT_USER for every plug-in it loads.
//
// Unloading (at exit): the loaded plug-ins hear OnUnloadPlugIn in the reverse
// order of loading, their commands and menus are dropped, then the files are
// given back in reverse order.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class COrvexCommand;
class COrvexPlugIn;

// A renderer the host offers.
struct COrvexRendererInfo {
  GUID id = {};
  CString name;
  // False for a render plug-in that loads when needed and has not yet.
  bool loaded = false;
};

// The name of the renderer built into the host.
inline constexpr wchar_t ORVEX_BUILTIN_RENDERER_NAME[] = L"Orvex Renderer";

// The registry path of the host's plug-in registrations, the same under both
// hives: "Software\Orvex\5.0\Plug-ins" (the host's major version). With
// current_user the key of HKEY_CURRENT_USER is meant, else that of
// HKEY_LOCAL_MACHINE.
ORVEX_EXPORT CString GetOrvexPlugInsRegistryPath(bool current_user);

struct ORVEX_EXPORT COrvexPlugInRecord {
  enum load_state : int {
    // The file was refused (see Error()).
    refused = 0,
    // The file is open; the plug-in loads when it is needed.
    not_loaded = 1,
    loaded = 2,
    // OnLoadPlugIn answered 0.
    load_failed = 3,
    // Loaded once, unloaded since.
    unloaded = 4,
  };
  GUID id = {};
  CString name;
  CString version;
  // The plug-in file; empty for a plug-in built into the program.
  CString file_name;
  load_state state = refused;
  // Why the file was refused or did not load; empty otherwise.
  CString error;
  int sdk_version = 0;
  int sdk_service_release = 0;
  CString developer_organization;
  CString developer_address;
  CString developer_country;
  CString developer_phone;
  CString developer_fax;
  CString developer_email;
  CString developer_website;
  CString update_url;
  // The plug-in object; null for a refused file.
  COrvexPlugIn* plugin = nullptr;
  // The open file; null once given back (or for a refused file).
  HMODULE module = nullptr;
  // The commands the file made; registered while the file is open.
  std::vector<COrvexCommand*> commands;
};

class ORVEX_EXPORT COrvexPlugInManager {
 public:
  COrvexPlugInManager();
  ~COrvexPlugInManager();
  COrvexPlugInManager(const COrvexPlugInManager&) = delete;
  COrvexPlugInManager& operator=(const COrvexPlugInManager&) = delete;

  // Null when no loaded plug-in has the id.
  COrvexPlugIn* GetLoadedPlugIn(const GUID& plugin_id) const;
  // Every plug-in object that exists, loaded or not, in the order made; null
  // outside the range.
  int PlugInCount() const { return static_cast<int>(m_plugins.size()); }
  COrvexPlugIn* PlugIn(int index) const;

  // ---- Files

  // A program loads its plug-ins before COrvexApp::Startup, as the host does,
  // so that their watchers hear the host start and the first document.
  // A plug-in file that needs another one (the UI plug-in links against the
  // core) must come after it in name order: a file whose loading brings in
  // another plug-in file's objects is refused (more than one plug-in object).
  //
  // Loads the plug-in files of <install_folder>/Plug-ins ("*.ovp", in name
  // order), then the files registered in the registry (HKEY_LOCAL_MACHINE,
  // then HKEY_CURRENT_USER) that are not open yet. Answers the number of
  // files accepted: loaded, or waiting to load when needed.
  int LoadPlugIns(const wchar_t* install_folder);
  // Loads one plug-in file; false (error says why) when it was refused or its
  // OnLoadPlugIn answered 0; true for a plug-in that loads when needed. A file
  // already open answers whether it is loaded.
  bool LoadPlugInFile(const wchar_t* path, CString* error = nullptr);
  // Loads a plug-in that loads when needed; true when it is loaded.
  bool LoadPlugIn(const GUID& plugin_id);
  // Unloads every loaded plug-in (reverse order) and gives back the files.
  void UnloadPlugIns();

  // The records, in the order the files were tried (built-in plug-ins first
  // seen are listed too).
  int RecordCount() const { return static_cast<int>(m_records.size()); }
  const COrvexPlugInRecord* Record(int index) const;
  const COrvexPlugInRecord* FindRecord(const GUID& plugin_id) const;
  // The record of a plug-in object; null when it has none.
  const COrvexPlugInRecord* RecordOf(const COrvexPlugIn* plugin) const;

  // The renderers: the host's built-in one first (ORVEX_BUILTIN_RENDERER_ID),
  // then every plug-in object of the render kind whose file is open, loaded
  // or waiting to load when needed, in the order made.
  std::vector<COrvexRendererInfo> RenderPlugIns() const;

  // The plug-in whose file is being loaded now; null otherwise.
  COrvexPlugIn* PlugInBeingLoaded() const { return m_loading_plugin; }
  bool IsLoadingFile() const { return m_loading_file; }

 private:
  friend class COrvexPlugIn;
  friend class COrvexCommand;
  void Add(COrvexPlugIn* plugin);
  void Remove(COrvexPlugIn* plugin);
  bool IsLoaded(const COrvexPlugIn* plugin) const;
  bool CallOnLoad(COrvexPlugInRecord& record, CString* error);
  std::vector<COrvexPlugIn*> m_plugins;
  std::vector<COrvexPlugInRecord> m_records;
  // Loaded plug-ins in loading order (built-in ones included).
  std::vector<COrvexPlugIn*> m_load_order;
  // Plug-in objects made during the file load in progress.
  std::vector<COrvexPlugIn*> m_made_while_loading;
  // Commands made during the file load in progress; they become the plug-in's.
  std::vector<COrvexCommand*> m_commands_while_loading;
  bool m_loading_file = false;
  COrvexPlugIn* m_loading_plugin = nullptr;
};
