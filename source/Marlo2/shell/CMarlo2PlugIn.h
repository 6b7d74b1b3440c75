#pragma once

// The core plug-in object: what the host talks to. It answers the host's
// questions, builds the product menu and turns its items into command macros,
// makes and deletes the core context at load and unload, and keeps the
// product's data in the model file as a versioned plug-in chunk.
//
// The module holds one instance (made by its static initialisation). Code of
// the core reaches it through TheMarlo2PlugIn(), which is null while none
// exists (as in the core's own tests, which make their own when they need one).

#include <COrvexUtilityPlugIn.h>
#include <windows.h>

#include "CZVKString.h"
#include "shell/CMarloScriptObject.h"

class CMarloCoreContext;
class CMenu;

class CMarlo2PlugIn : public COrvexUtilityPlugIn {
 public:
  // Chunk versions: written as kChunkVersion; a chunk whose version, cut to
  // an integer, is above kChunkVersion is refused, one of kLastLegacyVersion
  // or below holds the older keyframe-engine data.
  static constexpr double kChunkVersion = 204.0;
  static constexpr int kNewestChunkVersion = 204;
  static constexpr int kLastLegacyVersion = 25;

  // Menu ids of the product menu: kFirstMenuId..kLastMenuId.
  static constexpr UINT kFirstMenuId = 1800;
  static constexpr UINT kLastMenuId = 1826;
  // The item that stays greyed.
  static constexpr UINT kCheckForUpdatesMenuId = 1823;

  CMarlo2PlugIn();
  // Deletes a remaining context and the menus, then runs the registration
  // clean-up.
  ~CMarlo2PlugIn() override;

  // {1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2}, also the application id of the
  // product's user data.
  static GUID Id();
  // {EE237CF0-6F08-4B78-89FA-ACD0216569D2}
  static GUID UIPlugInId();

  // ---- The host's questions
  GUID PlugInID() const override { return Id(); }
  const wchar_t* PlugInName() const override;     // "Marlo 2.0"
  const wchar_t* PlugInVersion() const override;  // the version text

  // Load: typed XML values, host version and plug-ins registry path, the
  // version-switch question on an older host, the core context and its
  // initialisation, then the menu. 0 when the core does not initialise (the
  // context is shut down and deleted, no menu is built).
  int OnLoadPlugIn() override;
  // Shuts down and deletes the context, deletes the menus.
  void OnUnloadPlugIn() override;

  bool AddToPlugInHelpMenu() const override { return true; }
  // Runs "! _MarloHelp"; whether the host ran it.
  BOOL OnDisplayPlugInHelp(HWND parent) const override;
  // Refreshes the check marks when the menu is dirty (the bar's menu only).
  void OnInitPlugInMenuPopups(WPARAM wparam, LPARAM lparam) override;
  // Runs the item's command macro; false for ids that are not the product's.
  BOOL OnMenuCommand(WPARAM wparam) override;

  // ---- The chunk
  bool ShouldWriteDocumentData(const COrvexDoc& doc,
                               const COrvexFileWriteOptions& options) override;
  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override;
  // False for a chunk that cannot be read; for an imported or referenced
  // file, nothing of such a chunk is merged into the document.
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override;

  // IUnknown and IDispatch of the automation object, with a reference
  // added; null for any other interface (or when it has none).
  LPUNKNOWN GetPlugInObjectInterface(REFIID iid) override;

  // ---- State
  // The check marks are refreshed before the menu is next shown. The flag is
  // kept where the floors below the shell can set it too (the core context).
  static void SetMenuDirty(bool dirty = true);
  static bool IsMenuDirty();
  // Set by a successful load, until unload.
  bool IsMarloLoaded() const { return m_loaded; }
  // The context, null before load and after unload.
  CMarloCoreContext* Context() const { return m_context; }
  // The product menu, null until built.
  CMenu* Menu() const { return m_menu; }

  // ---- The version switch
  // Starts the install folder's MarloVersionSwitch with "/2" (verb "runas");
  // prints why and answers false when it cannot.
  bool StartVersionSwitch();
  bool IsVersionSwitchStarted() const { return m_versionSwitchStarted; }
  // After a version switch: removes the host's registrations of both plug-ins
  // under HKEY_CURRENT_USER so the host registers them afresh. Does nothing
  // unless a switch was started; runs once per switch.
  void CleanUpRegistrationsAfterVersionSwitch();
  // The host's plug-ins registry path stored at load.
  const CZVKString& PlugInsRegistryPath() const { return m_plugInsRegistryPath; }

  // The registry key (under HKEY_CURRENT_USER) of a plug-in's registration:
  // the path, a backslash and the id without braces.
  static CZVKString RegistrationKey(const CZVKString& plugInsPath, const GUID& id);

 private:
  void BuildMenu();
  void DeleteMenus();
  // Core shutdown, then the context goes; nothing when there is none.
  void DeleteContext();
  void RefreshCheckMarks();
  bool IsUIPlugInLoaded() const;
  // The item's command macros through the host's menu-script entry; false
  // for an id that is not the product's.
  bool RunMenuItem(UINT id) const;
  void OpenViewPage(UINT id) const;

  CZVKString m_versionText;
  CMarloScriptObject m_scriptObject;
  CMenu* m_menu = nullptr;
  CMenu* m_subMenu = nullptr;
  CMarloCoreContext* m_context = nullptr;
  bool m_loaded = false;
  bool m_versionSwitchStarted = false;
  CZVKString m_plugInsRegistryPath;
};

// The one plug-in object; null while none exists.
CMarlo2PlugIn* TheMarlo2PlugIn();
