#include "shell/CMarloUI20v40PlugIn.h"

#include <COrvexApp.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugInManager.h>
#include <COrvexTabbedDockBarDialog.h>
#include <COrvexUiFile.h>
#include <afx.h>
#include <win32/Shell.h>

#include <type_traits>

#include "CMarloApp.h"
#include "animationmanager/CMarloAnimationManagerDlg.h"
#include "dialogs/CMarloAppSettingsDlg.h"
#include "dialogs/CMarloDocSettingsDlg.h"
#include "dialogs/CMarloSplashDlg.h"
#include "panels/CMarloObjectPropertiesDLG.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40App.h"
#include "shell/CMarloUIVukPlugIn.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiOrvexEventWatcher.h"
#include "shell/CMarloUiSettings.h"

const GUID CMarloUI20v40PlugIn::kPlugInId = {
    0xEE237CF0, 0x6F08, 0x4B78, {0x89, 0xFA, 0xAC, 0xD0, 0x21, 0x65, 0x69, 0xD2}};
const GUID CMarloUI20v40PlugIn::kCorePlugInId = {
    0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
const GUID CMarloUI20v40PlugIn::kToolbarFileId = {
    0x8D919E8B, 0x7507, 0x4A41, {0x99, 0x48, 0xC3, 0xB4, 0x33, 0xD8, 0x66, 0x37}};

namespace {

// The plug-in object alive in this process: the module's own, or a test's.
CMarloUI20v40PlugIn* g_thePlugIn = nullptr;

constexpr const wchar_t* kPlugInName = L"MarloUI20v50";
// The build's date and time, fixed for this release.
constexpr const wchar_t* kVersionText = L"Nov 14 2014  04:06:58";

constexpr const wchar_t* kCoreNotLoaded = L"Marlo SDK (Marlo.20.ovp) cannot be loaded.";
constexpr const wchar_t* kCoreNotReached = L"Marlo SDK (Marlo.20.ovp) cannot be accessed.";
constexpr const wchar_t* kCoreNotCompatible = L"Marlo SDK (Marlo.20.ovp) version %S not compatible.";

// The core's class-library version function, found by its linker name in the
// core's module: the UI asks the module the host loaded rather than trusting
// the binding, so a core without it is refused with a message, not a crash.
using SdkVersionFunction = void (*)(int&, int&, int&, CZVKString&);
static_assert(std::is_same_v<decltype(&Marlo2SDK::SdkVersion), SdkVersionFunction>,
              "the linker name below is that of this signature");
constexpr const char* kSdkVersionName = "_ZN9Marlo2SDK10SdkVersionERiS0_S0_R10CZVKString";

// Error icon, system modal.
constexpr UINT kRefusalFlags = MB_ICONERROR | MB_SYSTEMMODAL;

void ShowRefusal(const wchar_t* text) { OrvexMessageBox(text, L"Marlo", kRefusalFlags); }

// Text of the command line when the toolbar file does not open.
constexpr UINT kToolbarNotOpenedText = 3802;
// The splash's dialog template.
constexpr UINT kSplashDialog = 126;

// Deletes a page the plug-in made, under the module's state as it was made,
// and forgets it.
template <class Page>
void DeletePage(Page*& page) {
  if (page == nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete page;
  page = nullptr;
}

}  // namespace

CMarloUI20v40PlugIn::CMarloUI20v40PlugIn() : m_versionText(kVersionText) { g_thePlugIn = this; }

// The timer base stops the timer after this.
CMarloUI20v40PlugIn::~CMarloUI20v40PlugIn() {
  DeleteOptionsPage();
  DeleteDocumentPropertiesPage();
  DeleteObjectPropertiesPage();
  delete m_ui;
  m_ui = nullptr;
  if (g_thePlugIn == this) g_thePlugIn = nullptr;
}

CMarloUI* CMarloUI20v40PlugIn::UI() {
  if (m_ui == nullptr) m_ui = new CMarloUI;
  return m_ui;
}

GUID CMarloUI20v40PlugIn::PlugInID() const { return kPlugInId; }

const wchar_t* CMarloUI20v40PlugIn::PlugInName() const { return kPlugInName; }

const wchar_t* CMarloUI20v40PlugIn::PlugInVersion() const { return m_versionText.Array(); }

int CMarloUI20v40PlugIn::OnLoadPlugIn() {
  {
    // The first entry into the module's state runs the application's
    // initialisation; the module cannot be used when that failed (it said
    // why).
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const auto* app = dynamic_cast<const CMarloUI20v40App*>(AfxGetApp());
    if (app != nullptr && !app->IsInitialised()) return 0;
  }
  if (OrvexApp().PlugInManager().GetLoadedPlugIn(kCorePlugInId) == nullptr) {
    ShowRefusal(kCoreNotLoaded);
    return 0;
  }
  int major = 2;
  int minor = 0;
  int build = 0;
  CZVKString version;
  if (!GetCoreSdkVersion(major, minor, build, version)) {
    ShowRefusal(kCoreNotReached);
    return 0;
  }
  if (build != kCoreBuild) {
    CZVKString text;
    text.Format(kCoreNotCompatible, version.AsWide());
    ShowRefusal(text.AsWide());
    return 0;
  }

  // A manager made on first use before the load is the one initialised, so
  // what already holds it stays valid.
  if (!UI()->Initialize()) {
    // The manager said why.
    delete m_ui;
    m_ui = nullptr;
    return 0;
  }
  // The animation manager is a page of the host's tabbed dock bar.
  COrvexTabbedDockBarDialog::Register(RUNTIME_CLASS(CMarloAnimationManagerDlg),
                                      CMarloAnimationManagerDlg::kTemplateId,
                                      AfxGetStaticModuleState());
  ShowSplashDialog();
  // The render kit's side: its content types. The kit says nothing the
  // plug-in could act on when it refuses, so the result is not looked at.
  m_vukPlugIn = new CMarloUIVukPlugIn();
  m_vukPlugIn->Initialize();
  Start(kToolbarTimerMs);
  m_loaded = 1;
  return COrvexUtilityPlugIn::OnLoadPlugIn();
}

void CMarloUI20v40PlugIn::OnUnloadPlugIn() {
  if (m_vukPlugIn != nullptr) {
    m_vukPlugIn->Uninitialize();
    delete m_vukPlugIn;
    m_vukPlugIn = nullptr;
  }
  // The pages leave the host's dialogs and panel before the module goes.
  DeleteOptionsPage();
  DeleteDocumentPropertiesPage();
  DeleteObjectPropertiesPage();
  // The page's class and window go before the module does.
  COrvexTabbedDockBarDialog::Unregister(RUNTIME_CLASS(CMarloAnimationManagerDlg));
  if (m_ui != nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_ui->Shutdown();
    delete m_ui;
    m_ui = nullptr;
  }
  COrvexUtilityPlugIn::OnUnloadPlugIn();
}

void CMarloUI20v40PlugIn::AddPagesToObjectPropertiesDialog(
    XG_SimpleArray<COrvexObjectPropertiesDialogPageEx*>& pages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DeleteObjectPropertiesPage();
  m_objectPage = new CMarloObjectPropertiesDLG(nullptr);
  pages.Append(m_objectPage);
}

void CMarloUI20v40PlugIn::DeleteObjectPropertiesPage() { DeletePage(m_objectPage); }

void CMarloUI20v40PlugIn::AddPagesToOptionsDialog(
    HWND parent, XG_SimpleArray<COrvexOptionsDialogPage*>& pages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DeleteOptionsPage();
  m_optionsPage = new CMarloAppSettingsDlg(CWnd::FromHandle(parent));
  pages.Append(m_optionsPage);
}

void CMarloUI20v40PlugIn::DeleteOptionsPage() { DeletePage(m_optionsPage); }

void CMarloUI20v40PlugIn::AddPagesToDocumentPropertiesDialog(
    COrvexDoc&, HWND parent, XG_SimpleArray<COrvexOptionsDialogPage*>& pages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DeleteDocumentPropertiesPage();
  m_documentPage = new CMarloDocSettingsDlg(CWnd::FromHandle(parent));
  pages.Append(m_documentPage);
}

void CMarloUI20v40PlugIn::DeleteDocumentPropertiesPage() { DeletePage(m_documentPage); }

bool CMarloUI20v40PlugIn::ShouldWriteDocumentData(const COrvexDoc&,
                                                  const COrvexFileWriteOptions& options) {
  if (!IsLoaded()) return false;
  if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode) ||
      options.Mode(COrvexFileWriteOptions::template_mode)) {
    return false;
  }
  const CMarloUiOrvexEventWatcher* watcher = MarloUI().UiWatcher();
  return watcher != nullptr && !watcher->HasNoData();
}

bool CMarloUI20v40PlugIn::WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                                            const COrvexFileWriteOptions&) {
  const CMarloUiDocument document;
  return document.WriteToArchive(archive);
}

bool CMarloUI20v40PlugIn::ReadDocumentData(COrvexDoc&, XG_BinaryArchive& archive,
                                           const COrvexFileReadOptions&) {
  if (const CMarloUiOrvexEventWatcher* watcher = MarloUI().UiWatcher()) {
    const CZVKQvOpenDocStackItem* top = watcher->OpenDocStack().Top();
    if (top != nullptr && (top->m_referencing || top->m_importing)) return true;
  }
  CMarloUiDocument document;
  return document.ReadFromArchive(archive);
}

void CMarloUI20v40PlugIn::OnTimer() {
  Stop();
  LoadToolbarFile();
}

void CMarloUI20v40PlugIn::LoadToolbarFile() {
  wchar_t appData[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                              SHGFP_TYPE_CURRENT, appData))) {
    return;
  }
  CZVKString folder(appData);
  folder.RemoveTrailingBackslash();
  folder += kToolbarFolder;
  if (!folder.IsExistingFolder()) folder.CreateFolderPath();

  const CZVKString target = folder + L"\\" + kToolbarFileName;
  if (!target.IsExistingFile()) {
    const CZVKString source =
        Marlo2SDK::MarloApp().InstallPath() + L"\\Support\\" + kToolbarFileName;
    // Never over the user's own copy; a failed copy shows in the open below.
    CopyFileW(source.AsWide(), target.AsWide(), TRUE);
  }

  if (!COrvexUiFile::FileName(kToolbarFileId).IsEmpty() ||
      COrvexUiFile::FileIsOpen(target.AsWide(), false)) {
    return;
  }
  const UUID fileId = COrvexUiFile::FileOpen(target.AsWide());
  if (fileId == GUID{}) {
    OrvexApp().Print((MarloUI().LocalizedString(kToolbarNotOpenedText) + L"\n").AsWide());
    return;
  }
  const UUID groupId = COrvexUiFile::GroupID(fileId, 0);
  if (groupId != GUID{}) COrvexUiFile::GroupShow(fileId, groupId, true);
}

void CMarloUI20v40PlugIn::ShowSplashDialog() {
  if (!MarloUI().Settings()->ShowSplashScreen()) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The dialog deletes itself when its window is gone.
  CWnd* mainWindow = CWnd::FromHandle(OrvexApp().MainWnd());
  auto* splash = new CMarloSplashDlg(mainWindow);
  splash->m_modeless = 1;
  if (!splash->Create(kSplashDialog, mainWindow)) {
    delete splash;
    return;
  }
  splash->CenterWindow();
  splash->ShowWindow(SW_SHOW);
}

CMarloUI20v40PlugIn& MarloUIPlugIn() { return *g_thePlugIn; }

void UiPlugInId(GUID& id) { id = CMarloUI20v40PlugIn::kPlugInId; }

bool GetCoreSdkVersion(int& major, int& minor, int& build, CZVKString& text) {
  const COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  const COrvexPlugInRecord* record =
      manager.RecordOf(manager.GetLoadedPlugIn(CMarloUI20v40PlugIn::kCorePlugInId));
  if (record == nullptr || record->module == nullptr) return false;
  const auto sdkVersion =
      reinterpret_cast<SdkVersionFunction>(GetProcAddress(record->module, kSdkVersionName));
  if (sdkVersion == nullptr) return false;
  try {
    sdkVersion(major, minor, build, text);
  } catch (...) {
    return false;
  }
  return true;
}
