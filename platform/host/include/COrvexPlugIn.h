#pragma once

// The base of every plug-in. Making one puts it on the plug-in manager's list;
// destroying it takes it off. A plug-in made while its file is loaded is the
// file's one plug-in object and counts as loaded once OnLoadPlugIn answered
// non-zero; one made outside a file load (built into the program) counts as
// loaded from the start. The document-data hooks let a plug-in keep a chunk of
// its own in the model file (and in undo snapshots).
//
// A plug-in file is a shared object ("*.ovp") that exports, with C names:
//   int OrvexPlugInSdkVersion()          required; must answer ORVEX_PLUGIN_SDK_VERSION
//   int OrvexPlugInSdkServiceRelease()   required
//   const wchar_t* OrvexPlugInDeveloperOrganization(), ...Address(),
//     ...Country(), ...Phone(), ...Fax(), ...Email(), ...Website(),
//     OrvexPlugInUpdateURL()            optional; kept for the plug-in manager
// and holds exactly one plug-in object, made by its static initialisation.

#include <win32/OrvexExport.h>
#include <windows.h>

class CMenu;
class COrvexDoc;
class COrvexObjectPropertiesDialogPageEx;
class COrvexOptionsDialogPage;
class COrvexFileReadOptions;
class COrvexFileWriteOptions;
class XG_BinaryArchive;
template <class T>
class XG_SimpleArray;

// The SDK version a plug-in file must answer.
inline constexpr int ORVEX_PLUGIN_SDK_VERSION = 201103035;

class ORVEX_EXPORT COrvexPlugIn {
 public:
  enum plugin_type : int {
    general_plugin = 0,
    utility_plugin = 1,
    // A renderer: the host lists it among its render plug-ins (see
    // COrvexPlugInManager::RenderPlugIns).
    render_plugin = 2,
  };
  enum plugin_load_time : int {
    // Loaded when the host starts (after its file is opened).
    load_plugin_at_startup = 0,
    // Loaded when one of its commands is first run, or when asked to.
    load_plugin_when_needed = 1,
  };

  COrvexPlugIn();
  virtual ~COrvexPlugIn();
  COrvexPlugIn(const COrvexPlugIn&) = delete;
  COrvexPlugIn& operator=(const COrvexPlugIn&) = delete;

  virtual plugin_type PlugInType() const { return general_plugin; }
  virtual GUID PlugInID() const = 0;
  virtual const wchar_t* PlugInName() const = 0;
  virtual const wchar_t* PlugInVersion() const = 0;
  virtual plugin_load_time PlugInLoadTime() const { return load_plugin_at_startup; }

  // 0 refuses: the plug-in is not loaded and the host says so. The default
  // answers 1.
  virtual int OnLoadPlugIn();
  // Called once, before the host drops the plug-in's commands and menus.
  virtual void OnUnloadPlugIn();
  bool IsLoaded() const;

  // Help: whether the host lists the plug-in in its help menu, and showing it.
  virtual bool AddToPlugInHelpMenu() const { return false; }
  virtual BOOL OnDisplayPlugInHelp(HWND parent) const;

  // Menus. The plug-in owns the menu; the host shows it in its menu bar under
  // the title until the plug-in unloads or takes it out. False when the menu is
  // null or already there.
  bool InsertPlugInMenuToOrvexMenu(CMenu* menu, const wchar_t* title);
  bool RemovePlugInMenuFromOrvexMenu(CMenu* menu);
  // Before one of the plug-in's menus is shown: wparam is the CMenu* shown,
  // lparam 0 for the menu in the bar and the depth for a sub-menu of it.
  virtual void OnInitPlugInMenuPopups(WPARAM wparam, LPARAM lparam);
  // An item of the plug-in's menus was picked: wparam is its id. True when the
  // plug-in handled it.
  virtual BOOL OnMenuCommand(WPARAM wparam);

  // Whether the plug-in has a chunk to write for the document; the default: no.
  virtual bool ShouldWriteDocumentData(const COrvexDoc& doc, const COrvexFileWriteOptions& options);
  // Writes the chunk's content; the host frames it with the plug-in's id and
  // version. The default writes nothing and answers false.
  virtual bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                                 const COrvexFileWriteOptions& options);
  // Reads what WriteDocumentData wrote. The default reads nothing and answers false.
  virtual bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                                const COrvexFileReadOptions& options);

  // The plug-in's automation object for scripts, as the interface asked for,
  // with a reference added for the caller. The default has none: null.
  virtual LPUNKNOWN GetPlugInObjectInterface(REFIID iid);

  // ---- The object properties panel
  // The host asks when it makes its object properties panel: the plug-in
  // appends the pages it offers. The pages stay the plug-in's (see
  // COrvexStackedDialogPage). The default adds none.
  virtual void AddPagesToObjectPropertiesDialog(
      XG_SimpleArray<COrvexObjectPropertiesDialogPageEx*>& pages);

  // ---- The options and document properties dialogs
  // The host asks at each opening of its options dialog: the plug-in appends
  // the pages it offers, made with the dialog's window as their parent. The
  // pages stay the plug-in's (see COrvexOptionsDialogPage). The default adds
  // none.
  virtual void AddPagesToOptionsDialog(HWND parent,
                                       XG_SimpleArray<COrvexOptionsDialogPage*>& pages);
  // The same for the document properties dialog of the document.
  virtual void AddPagesToDocumentPropertiesDialog(COrvexDoc& doc, HWND parent,
                                                  XG_SimpleArray<COrvexOptionsDialogPage*>& pages);
};
