#pragma once

// The UI plug-in object: the one object the host talks to. It refuses to load
// unless the core is loaded and is the one build this plug-in was made for,
// builds and tears down the UI manager, hands the UI document data to the host
// with the model file, and installs the product's toolbar file once, on the
// first tick after load.
//
// The module holds one instance (module/); a test may make its own. The
// instance alive is reached through MarloUIPlugIn().

#include <COrvexUtilityPlugIn.h>
#include <windows.h>

#include <XG_SimpleArray.h>
#include <XG_wString.h>

#include "CZVKString.h"
#include "CZVKTimer.h"

class CMarloUI;
class CMarloUIVukPlugIn;
class CMarloAppSettingsDlg;
class CMarloDocSettingsDlg;
class CMarloObjectPropertiesDLG;

class CMarloUI20v40PlugIn : public COrvexUtilityPlugIn, public CZVKTimer {
 public:
  // {EE237CF0-6F08-4B78-89FA-ACD0216569D2}: this plug-in, its render-kit
  // plug-in and the owner of its dock bars.
  static const GUID kPlugInId;
  // {1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2}: the core plug-in looked up at load.
  static const GUID kCorePlugInId;
  // {8D919E8B-7507-4A41-9948-C3B433D86637}: the toolbar file asked of the host.
  static const GUID kToolbarFileId;
  // The one core build this plug-in works with.
  static constexpr int kCoreBuild = 20130830;
  static constexpr UINT kToolbarTimerMs = 500;
  static constexpr const wchar_t* kToolbarFileName = L"Marlo.20.V50.xui";
  // Under the user's application-data folder.
  static constexpr const wchar_t* kToolbarFolder = L"\\Tarrow\\Marlo\\2.0";

  CMarloUI20v40PlugIn();
  // Deletes a manager that still exists, then stops the timer.
  ~CMarloUI20v40PlugIn() override;

  // The manager, made on first use (also before load and after unload).
  CMarloUI* UI();

  GUID PlugInID() const override;
  const wchar_t* PlugInName() const override;     // "MarloUI20v50"
  const wchar_t* PlugInVersion() const override;  // the version text
  // 1 once the UI is built; 0, with a message, when the core is missing,
  // unreachable or another build, or when the manager does not initialise.
  int OnLoadPlugIn() override;
  void OnUnloadPlugIn() override;
  // Only when loaded, for a real file (no undo snapshot, no template), and
  // when the document has UI data worth writing.
  bool ShouldWriteDocumentData(const COrvexDoc& doc, const COrvexFileWriteOptions& options) override;
  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override;
  // A file being imported or referenced keeps its UI data to itself: skipped,
  // true.
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override;
  // The "Marlo" page, made anew each time the host asks (the page made
  // before is deleted); the plug-in owns it.
  void AddPagesToObjectPropertiesDialog(
      XG_SimpleArray<COrvexObjectPropertiesDialogPageEx*>& pages) override;
  // The page made last; null before the host asked.
  CMarloObjectPropertiesDLG* ObjectPropertiesPage() const { return m_objectPage; }
  // The "Marlo" options page (with its colours page as child), made anew
  // each time the host opens its options dialog; the plug-in owns it.
  void AddPagesToOptionsDialog(HWND parent,
                               XG_SimpleArray<COrvexOptionsDialogPage*>& pages) override;
  // The "Marlo" document properties page, made anew each time the host opens
  // its document properties dialog; the plug-in owns it.
  void AddPagesToDocumentPropertiesDialog(COrvexDoc& doc, HWND parent,
                                          XG_SimpleArray<COrvexOptionsDialogPage*>& pages) override;
  // The pages made last; null before the host asked.
  CMarloAppSettingsDlg* OptionsPage() const { return m_optionsPage; }
  CMarloDocSettingsDlg* DocumentPropertiesPage() const { return m_documentPage; }

  // The first tick after load: stops the timer and installs the toolbar file.
  void OnTimer() override;
  // Copies the install folder's toolbar file into the user's folder (never
  // over an existing one) and opens it, unless the host has it open already.
  void LoadToolbarFile();
  // When the user wants it: the self-closing splash, modeless, over the
  // host's main window.
  void ShowSplashDialog();
  bool IsLoaded() const { return m_loaded != 0; }

 private:
  void DeleteObjectPropertiesPage();
  void DeleteOptionsPage();
  void DeleteDocumentPropertiesPage();

  XG_wString m_versionText;
  BYTE m_loaded = 0;
  CMarloAppSettingsDlg* m_optionsPage = nullptr;
  CMarloDocSettingsDlg* m_documentPage = nullptr;
  CMarloObjectPropertiesDLG* m_objectPage = nullptr;
  CMarloUIVukPlugIn* m_vukPlugIn = nullptr;
  CMarloUI* m_ui = nullptr;
};

// The plug-in object alive in this process; never null while the module is loaded.
CMarloUI20v40PlugIn& MarloUIPlugIn();

// Writes the UI plug-in id.
void UiPlugInId(GUID& id);

// The core's class-library version, found in the module of the loaded core
// plug-in. False when no core plug-in is loaded, its module lacks the
// function, or the call threw; the out-parameters then keep what they held.
bool GetCoreSdkVersion(int& major, int& minor, int& build, CZVKString& text);
