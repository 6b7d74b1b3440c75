// The core's start and end: what CoreInitialise makes, in its order, and what
// CoreShutdown deletes, in its own order (which is not the reverse).
// Also the sleep switch and the window hook, which reach the shell's members.

#include <OrvexSdk.h>

#include "CZVKLocalizedStrings.h"
#include "shared/MarloHostLookups.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentKeyframeRecorder.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloCurveCaches.h"
#include "motion/CMarloIKHeldEntities.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/CMarloEntityEventWatcher.h"
#include "shell/CMarloEventWatcher.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloPreviewDisplayConduit.h"
#include "shell/CMarloTargetConstraintCache.h"
#include "shell/CMarloTestCommands.h"
#include "shell/CMarloViewEventWatcher.h"
#include "shell/CMarloViewportCache.h"
#include "shell/CMarloVukPlugIn.h"

namespace {

// The host's main frame window, looked up once per installation of the hook.
HWND g_mainWnd = nullptr;
bool g_mainWndLookedUp = false;

}  // namespace

bool CoreInitialise(COrvexPlugIn& plugIn) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CMarloCoreContext& context = CoreContext();

  if (!LocalizedStrings().IsLoaded()) {
    MarloMessageBox(L"Marlo String tables missing!", MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
    return false;
  }
  ZVKSetResourceLibraryPath(
      (MarloInstallPath() + L"\\Support\\ZVKLibResources.Marlo.20.dll").AsWide());

  // A window that cannot be made is reported; the core goes on without ticks.
  context.MessageWnd().Create();

  // Made in this order.
  context.m_vukPlugIn = {new CMarloVukPlugIn(plugIn), [](CMarloVukPlugIn* kitPlugIn) {
                           kitPlugIn->Uninitialize();
                           delete kitPlugIn;
                         }};
  context.m_documentEventWatcher = {new CMarloEventWatcher(),
                                    [](CMarloEventWatcher* watcher) { delete watcher; }};
  context.m_entityEventWatcher = {new CMarloEntityEventWatcher(),
                                  [](CMarloEntityEventWatcher* watcher) { delete watcher; }};
  context.EntityCache();
  context.m_viewEventWatcher = {new CMarloViewEventWatcher(),
                                [](CMarloViewEventWatcher* watcher) { delete watcher; }};
  context.DocumentKeyframeRecorder();
  context.SceneBoundingBox();

  // The render kit accepts the render-kit plug-in object, or the core does
  // not start.
  if (!context.m_vukPlugIn->Initialize()) return false;

  // The main and the preview display conduits are made and left disabled.
  // The view event watcher is registered with the host and switched off,
  // and so is the entity event watcher. The host calls
  // watchers in registration order: the entity watcher goes before the
  // document watcher, whose command stack then still holds a command while
  // the entity watcher hears it end.
  context.DisplayConduit();
  context.PreviewDisplayConduit();
  context.m_viewEventWatcher->COrvexEventWatcher::Register();
  context.m_viewEventWatcher->COrvexDisplayConduit::Register();
  context.m_viewEventWatcher->SetEnabled(false);
  context.m_entityEventWatcher->Register();
  context.m_entityEventWatcher->SetEnabled(false);
  context.m_documentEventWatcher->Register();
  context.m_documentEventWatcher->Enable(true);

  context.m_targetConstraintCache = {new CMarloTargetConstraintCache(),
                                     [](CMarloTargetConstraintCache* cache) { delete cache; }};
  RegisterTestCommands();
  g_mainWnd = nullptr;
  g_mainWndLookedUp = false;
  context.m_hook =
      SetWindowsHookExW(WH_CALLWNDPROC, KeepMainWindowDisabledHook, nullptr, GetCurrentThreadId());
  return true;
}

void CoreShutdown() {
  CMarloCoreContext* context = ExistingCoreContext();
  if (context == nullptr) return;
  CMarloCoreContext& c = *context;

  if (c.m_hook != nullptr && UnhookWindowsHookEx(c.m_hook)) c.m_hook = nullptr;

  // The main and then the preview display conduit are disabled and
  // unregistered from the host's display pipeline.
  for (COrvexDisplayConduit* conduit :
       {static_cast<COrvexDisplayConduit*>(c.m_displayConduit.get()),
        static_cast<COrvexDisplayConduit*>(c.m_previewDisplayConduit.get())}) {
    if (conduit == nullptr) continue;
    conduit->Disable();
    conduit->Unregister();
  }

  if (c.m_eventMachine != nullptr) c.m_eventMachine->Enable(false);

  // The render kit lets go of the render-kit plug-in object, which goes.
  c.m_vukPlugIn.reset();

  // The IK chains' held handles go while their wrapper map is still there.
  CMarloIKHeldEntities::LetGoOfAll();

  // Deleted in this order.
  c.m_app.reset();  // stores the application settings
  c.m_documentData.reset();
  delete c.m_contentWrappers;
  c.m_contentWrappers = nullptr;
  delete c.m_viewWrappers;
  c.m_viewWrappers = nullptr;
  delete c.m_objectWrappers;
  c.m_objectWrappers = nullptr;
  delete c.m_lightWrappers;
  c.m_lightWrappers = nullptr;
  delete c.m_layerWrappers;
  c.m_layerWrappers = nullptr;
  c.m_viewportCache.reset();
  c.m_targetConstraintCache.reset();
  c.m_documentKeyframeRecorder.reset();
  if (c.m_entityEventWatcher != nullptr) c.m_entityEventWatcher->SetEnabled(false);
  c.m_entityEventWatcher.reset();
  delete c.m_stringTables;
  c.m_stringTables = nullptr;
  c.m_displayConduit.reset();
  c.m_previewDisplayConduit.reset();
  c.m_sceneBoundingBox.reset();
  c.m_ikChains.reset();
  c.m_entityCache.reset();
  delete c.m_eventMachine;
  c.m_eventMachine = nullptr;
  c.m_documentEventWatcher.reset();

  // Its deleter destroys the window in the module's state.
  c.m_messageWnd.reset();
}

void CMarloCoreContext::SetSleeping(bool sleep) {
  if (sleep == m_sleeping) return;
  const bool on = !sleep;
  if (m_messageWnd != nullptr) m_messageWnd->EnableTimer(on);
  if (m_viewEventWatcher != nullptr) m_viewEventWatcher->SetEnabled(on);
  if (m_entityEventWatcher != nullptr) m_entityEventWatcher->SetEnabled(on);
  m_sleeping = sleep;
  if (sleep) {
    if (m_displayConduit != nullptr) m_displayConduit->Disable();
    if (m_previewDisplayConduit != nullptr) m_previewDisplayConduit->Disable();
    EventMachine().OnMarloSleep();
  } else {
    // The preview conduit only ever by preview playback.
    DisplayConduit().Enable();
    EventMachine().OnMarloWakeUp();
  }
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->DeferredRedraw();
}

void CMarloCoreContext::DeleteViewWatcher() {
  m_viewEventWatcher.reset();
  if (m_previewDisplayConduit != nullptr) {
    m_previewDisplayConduit->ClearMorphedDuplicates();
    m_previewDisplayConduit->ClearBlockDuplicates();
  }
}

CMarloDisplayConduit& CMarloCoreContext::DisplayConduit() {
  if (m_displayConduit == nullptr) {
    m_displayConduit = {new CMarloDisplayConduit(),
                        [](CMarloDisplayConduit* conduit) { delete conduit; }};
    m_displayConduit->Register();
  }
  return *m_displayConduit;
}

CMarloPreviewDisplayConduit& CMarloCoreContext::PreviewDisplayConduit() {
  if (m_previewDisplayConduit == nullptr) {
    m_previewDisplayConduit = {new CMarloPreviewDisplayConduit(),
                               [](CMarloPreviewDisplayConduit* conduit) { delete conduit; }};
    m_previewDisplayConduit->Register();
  }
  return *m_previewDisplayConduit;
}

void ClearAnimationCaches() {
  ClearTransformCache();
  ClearViewportCache();
  ClearCurveCaches();
}

LRESULT CALLBACK KeepMainWindowDisabledHook(int code, WPARAM wParam, LPARAM lParam) {
  const CMarloCoreContext* context = ExistingCoreContext();
  if (code == 0 && context != nullptr && context->IsRenderBusy()) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (!g_mainWndLookedUp) {
      g_mainWnd = OrvexApp().MainWnd();
      g_mainWndLookedUp = true;
    }
    if (sent->message == WM_ENABLE && sent->wParam != 0 && sent->hwnd == g_mainWnd &&
        g_mainWnd != nullptr) {
      EnableWindow(g_mainWnd, FALSE);
    }
  }
  const HHOOK hook = context != nullptr ? context->m_hook : nullptr;
  return CallNextHookEx(hook, code, wParam, lParam);
}
