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

#include <XG_wString.h>

#include "CZVKTimer.h"

class CMarloUI;
class CMarloUIVukPlugIn;
class CMarloAppSettingsDlg;
class CMarloDocSettingsDlg;
class CMarloObjectPropertiesDLG;

class CMarloUI20v40PlugIn : public COrvexUtilityPlugIn, public CZVKTimer {
 public:
  CMarloUI20v40PlugIn();
  ~CMarloUI20v40PlugIn() override;

  // The manager, made on first use (also before load and after unload).
  CMarloUI* UI();

  GUID PlugInID() const override;
  const wchar_t* PlugInName() const override;
  const wchar_t* PlugInVersion() const override;
  int OnLoadPlugIn() override;
  void OnUnloadPlugIn() override;
  bool ShouldWriteDocumentData(const COrvexDoc& doc, const COrvexFileWriteOptions& options) override;
  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override;
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override;

  void OnTimer() override;
  void LoadToolbarFile();
  bool IsLoaded() const { return m_loaded != 0; }

 private:
  XG_wString m_versionText;
  BYTE m_loaded = 0;
  CMarloAppSettingsDlg* m_optionsPage = nullptr;
  CMarloDocSettingsDlg* m_documentPage = nullptr;
  CMarloObjectPropertiesDLG* m_objectPage = nullptr;
  CMarloUI* m_ui = nullptr;
  CMarloUIVukPlugIn* m_vukPlugIn = nullptr;
};

// The plug-in object alive in this process; never null while the module is loaded.
CMarloUI20v40PlugIn& MarloUIPlugIn();
