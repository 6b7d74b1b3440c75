#include "shell/CMarloUI.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <XG_SimpleArray.h>
#include <mfc/AfxModuleState.h>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CZVKLocalizedStrings.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorDockBar.h"
#include "dialogs/CMarloRenderAnimationProgressDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "render/CMarloEmailNotification.h"
#include "render/CMarloRenderFileCollection.h"
#include "IMarloDocumentProperties.h"
#include "ZVKHelpers.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI20v40PlugIn.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiOrvexEventWatcher.h"
#include "shell/CMarloUiSettings.h"
#include "timeline/CMarloTimelineDlg.h"
#include "timeline/CMarloTimelineDockBar.h"

// {BDA4EDB6-B65D-4519-AF2A-7233B323CA3E}
const GUID CMarloUI::kTimelineDockBarId = {
    0xBDA4EDB6, 0xB65D, 0x4519, {0xAF, 0x2A, 0x72, 0x33, 0xB3, 0x23, 0xCA, 0x3E}};
// {4DA54EDC-CFD2-4579-98FB-D7CA92309B61}
const GUID CMarloUI::kAnimationManagerDockBarId = {
    0x4DA54EDC, 0xCFD2, 0x4579, {0x98, 0xFB, 0xD7, 0xCA, 0x92, 0x30, 0x9B, 0x61}};
// {C10CB558-FF37-4FD4-BC1A-19567874392C}
const GUID CMarloUI::kCurveEditorDockBarId = {
    0xC10CB558, 0xFF37, 0x4FD4, {0xBC, 0x1A, 0x19, 0x56, 0x78, 0x74, 0x39, 0x2C}};

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kLanguageFiles[] = L"\\Languages\\MarloUI.20.v40_%u.xml";
const wchar_t kResourceLibrary[] = L"\\Support\\ZVKLibResources.Marlo.20.dll";

constexpr UINT kRenderUndoNameText = 4108;
constexpr UINT kTimelineBarFailedText = 7026;
constexpr UINT kCurveEditorBarFailedText = 7028;

// How the product's dock bars are made: docked along the bottom, dockable at
// the top and bottom, with the host's bar style.
constexpr DWORD kDockStyles = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD kBarStyle = 0x1434;

// Set while RenderAnimation runs: a render started from a nested message
// loop is refused.
bool g_rendering = false;

}  // namespace

CMarloUI::CMarloUI() = default;

// Only the sink base's part: Shutdown released the members.
CMarloUI::~CMarloUI() = default;

CMarloUI& MarloUI() { return *MarloUIPlugIn().UI(); }

bool CMarloUI::Initialize() {
  if (!StringTable()->IsLoaded()) {
    MessageBoxW(OrvexApp().MainWnd(), L"Marlo String tables missing!", L"Marlo UI",
                MB_ICONWARNING | MB_SYSTEMMODAL);
    return false;
  }
  // The support library loads its resource module itself when it first
  // needs a resource.
  ZVKSetResourceLibraryPath((Marlo2SDK::MarloApp().InstallPath() + kResourceLibrary).AsWide());

  m_uiWatcher = new CMarloUiOrvexEventWatcher;
  if (!CreateTimelineDockBar() || !CreateCurveEditorDockBar() || !CreateKeyframeEditor()) {
    delete m_uiWatcher;
    m_uiWatcher = nullptr;
    return false;
  }
  m_uiWatcher->Register();
  m_uiWatcher->Enable(true);
  // So are the e-mail notice and the batch-render file list.
  m_renderFileCollection = new CMarloRenderFileCollection;
  RegisterSink(true);
  if (m_emailNotification == nullptr) m_emailNotification = new CMarloEmailNotification;
  return true;
}

bool CMarloUI::Shutdown() {
  RegisterSink(false);
  // Its destructor writes the notice's settings to the registry.
  delete m_emailNotification;
  m_emailNotification = nullptr;
  {
    // The timeline window leaves the UI's sinks while they still exist.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    COrvexUiDockBarManager& bars = OrvexDockBarManager();
    const COrvexDockBar* timeline = bars.FindDockBar(kTimelineDockBarId);
    if (timeline != nullptr && dynamic_cast<CMarloTimelineDockBar*>(timeline->UiDockBar()))
      bars.DestroyDockBar(kTimelineDockBarId);
    // So does the curve editor window, and it writes its settings.
    const COrvexDockBar* curves = bars.FindDockBar(kCurveEditorDockBarId);
    if (curves != nullptr && dynamic_cast<CMarloCurveEditorDockBar*>(curves->UiDockBar()))
      bars.DestroyDockBar(kCurveEditorDockBarId);
  }
  delete m_renderProgressDlg;
  m_renderProgressDlg = nullptr;
  DestroyKeyframeEditor();
  if (m_uiEventMachine != nullptr) m_uiEventMachine->SetEnabled(false);
  delete m_uiWatcher;
  m_uiWatcher = nullptr;
  delete m_stringTable;
  m_stringTable = nullptr;
  // It writes the list to the registry.
  delete m_renderFileCollection;
  m_renderFileCollection = nullptr;
  // Listeners destroyed above still found the machine to leave.
  delete m_uiEventMachine;
  m_uiEventMachine = nullptr;
  delete m_documentDataLocation;
  m_documentDataLocation = nullptr;
  delete m_realNumberEdits;
  m_realNumberEdits = nullptr;
  // Its destructor writes the settings to the registry.
  delete m_settings;
  m_settings = nullptr;
  delete m_keyframeSelection;
  m_keyframeSelection = nullptr;
  return true;
}

CZVKString CMarloUI::LocalizedString(UINT id, bool english) {
  return StringTable()->LookupString(static_cast<int>(id), english);
}

CZVKLocalizedStrings* CMarloUI::StringTable() {
  if (m_stringTable == nullptr) {
    const CZVKString installPath = ReadMachineRegistryString(kProductKey, L"InstallPath");
    m_stringTable = new CZVKLocalizedStrings((installPath + kLanguageFiles).AsWide());
    // Whether the English file was there is asked of IsLoaded.
    m_stringTable->LoadLanguage(Marlo2SDK::MarloApp().LanguageId());
  }
  return m_stringTable;
}

bool CMarloUI::CreateDockBar(CRuntimeClass* barClass, UINT failedText) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (OrvexDockBarManager().CreateOrvexDockBar(barClass, MarloUIPlugIn().PlugInID(), false,
                                               AFX_IDW_DOCKBAR_BOTTOM, kDockStyles, nullptr,
                                               kBarStyle))
    return true;
  MessageBoxW(OrvexApp().MainWnd(), LocalizedString(failedText).AsWide(), L"Marlo", MB_ICONERROR);
  return false;
}

bool CMarloUI::CreateTimelineDockBar() {
  return CreateDockBar(RUNTIME_CLASS(CMarloTimelineDockBar), kTimelineBarFailedText);
}

bool CMarloUI::CreateCurveEditorDockBar() {
  if (!CreateDockBar(RUNTIME_CLASS(CMarloCurveEditorDockBar), kCurveEditorBarFailedText))
    return false;
  // New bars start shown on this host; the curve editor's waits for its
  // command.
  OrvexDockBarManager().ShowDockBar(kCurveEditorDockBarId, false, false);
  return true;
}

bool CMarloUI::CreateKeyframeEditor() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* editor = new CMarloKeyframeEditorDlg;
  if (!editor->Create(CMarloKeyframeEditorDlg::kTemplateId, nullptr)) {
    delete editor;
    return false;
  }
  m_keyframeEditor = editor;
  return true;
}

void CMarloUI::DestroyKeyframeEditor() {
  if (m_keyframeEditor == nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Destroyed first, so that its WM_DESTROY handler still runs and saves
  // the window's place and setting.
  if (m_keyframeEditor->GetSafeHwnd() != nullptr) m_keyframeEditor->DestroyWindow();
  delete m_keyframeEditor;
  m_keyframeEditor = nullptr;
}

namespace {

// The client window of the dock bar of the id when it is of the class; else
// null.
CWnd* DockBarClientOfClass(const GUID& id, CRuntimeClass* dialogClass) {
  const COrvexDockBar* bar = OrvexDockBarManager().FindDockBar(id);
  if (bar == nullptr || bar->UiDockBar() == nullptr) return nullptr;
  CWnd* client = bar->UiDockBar()->DockBarClientWnd();
  return client != nullptr && client->IsKindOf(dialogClass) ? client : nullptr;
}

}  // namespace

CMarloTimelineDlg* CMarloUI::TimelineDlg() const {
  return static_cast<CMarloTimelineDlg*>(
      DockBarClientOfClass(kTimelineDockBarId, RUNTIME_CLASS(CMarloTimelineDlg)));
}

CMarloCurveEditorDlg* CMarloUI::CurveEditorDlg() const {
  return static_cast<CMarloCurveEditorDlg*>(
      DockBarClientOfClass(kCurveEditorDockBarId, RUNTIME_CLASS(CMarloCurveEditorDlg)));
}

CMarloUiEventMachine* CMarloUI::UiEventMachine() {
  if (m_uiEventMachine == nullptr) {
    m_uiEventMachine = new CMarloUiEventMachine;
    m_uiEventMachine->SetEnabled(true);
  }
  return m_uiEventMachine;
}

CMarloUiSettings* CMarloUI::Settings() {
  if (m_settings == nullptr) m_settings = new CMarloUiSettings;
  return m_settings;
}

CMarloKeyframeSelectionStorage* CMarloUI::KeyframeSelectionStorage() {
  if (m_keyframeSelection == nullptr) m_keyframeSelection = new CMarloKeyframeSelectionStorage;
  return m_keyframeSelection;
}

CMarloUiDocumentDataLocation* CMarloUI::DocumentDataLocation() {
  if (m_documentDataLocation == nullptr)
    m_documentDataLocation = new CMarloUiDocumentDataLocation;
  return m_documentDataLocation;
}

XG_SimpleArray<CMarloRealNumberEdit*>* CMarloUI::RealNumberEdits() {
  if (m_realNumberEdits == nullptr) m_realNumberEdits = new XG_SimpleArray<CMarloRealNumberEdit*>;
  return m_realNumberEdits;
}

void CMarloUI::Sleep() {
  Marlo2SDK::MarloApp().Sleep(true);
  m_asleep = 1;
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  m_timelineWasVisible = bars.IsDockBarVisible(kTimelineDockBarId) ? 1 : 0;
  m_animationManagerWasVisible = bars.IsDockBarVisible(kAnimationManagerDockBarId) ? 1 : 0;
  m_curveEditorWasVisible = bars.IsDockBarVisible(kCurveEditorDockBarId) ? 1 : 0;
  for (const GUID* id : {&kTimelineDockBarId, &kAnimationManagerDockBarId, &kCurveEditorDockBarId})
    bars.ShowDockBar(*id, false, false);
  m_keyframeEditorWasVisible = 0;
  if (m_keyframeEditor != nullptr && m_keyframeEditor->GetSafeHwnd() != nullptr) {
    m_keyframeEditorWasVisible = m_keyframeEditor->IsWindowVisible() ? 1 : 0;
    m_keyframeEditor->ShowWindow(SW_HIDE);
  }
}

void CMarloUI::OnMarloWakeUp() {
  // A core that slept by itself wakes without the UI showing anything.
  if (m_asleep == 0) return;
  COrvexUiDockBarManager& bars = OrvexDockBarManager();
  if (m_timelineWasVisible != 0) bars.ShowDockBar(kTimelineDockBarId, true, true);
  if (m_animationManagerWasVisible != 0) bars.ShowDockBar(kAnimationManagerDockBarId, true, true);
  if (m_curveEditorWasVisible != 0) bars.ShowDockBar(kCurveEditorDockBarId, true, true);
  if (m_keyframeEditorWasVisible != 0 && m_keyframeEditor != nullptr &&
      m_keyframeEditor->GetSafeHwnd() != nullptr)
    m_keyframeEditor->ShowWindow(SW_SHOW);
  m_asleep = 0;
}

void CMarloUI::OnMarloSleep() {}

void CMarloUI::OnDocumentChanged(const bool& setsMerged, const bool& undone) {
  if (m_uiEventMachine != nullptr) m_uiEventMachine->FireDocumentChanged(setsMerged, undone);
}

bool CMarloUI::IsRendering() { return g_rendering; }

bool CMarloUI::RenderAnimation() {
  // The commands that start renders have ended: a render that fails or is
  // refused tells the host, for the program's exit status.
  if (g_rendering) {
    OrvexApp().ReportStartedWorkFailed();
    return false;
  }

  const CZVKString undoName = LocalizedString(kRenderUndoNameText);
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) {
    const unsigned int serial = doc->RuntimeSerialNumber();
    const unsigned int record = doc->BeginUndoRecordEx(undoName.AsWide());
    {
      Marlo2SDK::CMarloDocument document;
      document.DocumentProperties()->SetAnimateMode(false);
    }
    COrvexDoc* same = OrvexApp().GetDocument(serial);
    if (record != 0 && same != nullptr) same->EndUndoRecord(record);
  }

  struct Busy {
    Busy() { g_rendering = true; }
    ~Busy() { g_rendering = false; }
  } busy;
  // One progress window per render; the last one stays until the next
  // render or the manager's end, so it can still be looked at.
  delete m_renderProgressDlg;
  m_renderProgressDlg = nullptr;
  {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    auto* progress = new CMarloRenderAnimationProgressDlg(
        CMarloRenderAnimationProgressDlg::kTemplateId, nullptr);
    if (progress->Create(CMarloRenderAnimationProgressDlg::kTemplateId, nullptr)) {
      m_renderProgressDlg = progress;
    } else {
      delete progress;
    }
  }
  Marlo2SDK::CMarloDocument document;
  const bool rendered = document.Render(m_renderProgressDlg);
  // Stopped by the person (Stop, or the window closed) is no failure.
  const bool stopped = m_renderProgressDlg != nullptr && m_renderProgressDlg->IsCanceled();
  if (!rendered && !stopped) OrvexApp().ReportStartedWorkFailed();
  return rendered;
}
