#pragma once

// The core's long-lived objects hang off one context. The plug-in object makes
// it at load and deletes it at unload; everything else reaches it through
// CoreContext, which makes it when it is missing (a sink destroyed after the
// unload then finds a fresh, empty context). CoreInitialise fills it and
// CoreShutdown empties it (both below). Members without an
// initialisation step of their own are made on first request. The core starts
// asleep.
//
// Members of the floors above are held through a deleter that the floor which
// knows the class hands over, so this floor can delete them without knowing
// them. Their accessors are defined in that floor.

#include <windows.h>

#include <memory>

#include "CZVKQvWrapperMap.h"

class CMarloContentWrapper;
class CMarloDocumentDataLocation;
class CMarloDocumentKeyframeRecorder;
class CMarloEntityCache;
class CMarloEventMachine;
class CMarloEventWatcher;
class CMarloLayerWrapper;
class CMarloLightWrapper;
class CMarloMessageWnd;
class CMarloObjectWrapper;
class CMarloSceneBoundingBox;
class CMarloViewWrapper;
class CMarloVukPlugIn;
class COrvexPlugIn;
class CZVKLocalizedStrings;
namespace Marlo2SDK {
class CMarloApp;
}
// Members that other parts of the core bring; their places in the context
// are kept in the creation and shutdown lists (shell/MarloCoreLifecycle.cpp).
class CMarloDisplayConduit;
class CMarloPreviewDisplayConduit;
class CMarloEntityEventWatcher;
class CMarloViewEventWatcher;
class CMarloIkChains;
class CMarloTargetConstraintCache;
class CMarloViewportCache;

class CMarloCoreContext {
 public:
  CMarloCoreContext(const CMarloCoreContext&) = delete;
  CMarloCoreContext& operator=(const CMarloCoreContext&) = delete;

  // Made, and enabled, on first request.
  CMarloEventMachine& EventMachine();
  // The core's texts, loaded on first use from the install folder's language
  // files in the host's language.
  CZVKLocalizedStrings& StringTables();

  // One wrapper per host thing of each kind, keyed by the thing's id, made on
  // first use. The map's operations need the complete wrapper class, which
  // this header only declares, so each accessor is instantiated where it is
  // called, by code that includes the wrapper's header; W is always the
  // default.
  template <class W = CMarloViewWrapper>
  CZVKQvWrapperMap<W>& ViewWrapperMap() {
    return MapOf<W>(m_viewWrappers);
  }
  template <class W = CMarloObjectWrapper>
  CZVKQvWrapperMap<W>& ObjectWrapperMap() {
    return MapOf<W>(m_objectWrappers);
  }
  template <class W = CMarloLightWrapper>
  CZVKQvWrapperMap<W>& LightWrapperMap() {
    return MapOf<W>(m_lightWrappers);
  }
  template <class W = CMarloLayerWrapper>
  CZVKQvWrapperMap<W>& LayerWrapperMap() {
    return MapOf<W>(m_layerWrappers);
  }
  template <class W = CMarloContentWrapper>
  CZVKQvWrapperMap<W>& ContentWrapperMap() {
    return MapOf<W>(m_contentWrappers);
  }
  // The live document data, made with the default tree on first request.
  // Defined in model/, the floor that knows the class.
  CMarloDocumentDataLocation& DocumentDataLocation();
  // The cache of animated entities, made on first request (CoreInitialise
  // asks for it). Defined in model/.
  CMarloEntityCache& EntityCache();
  // Has the cache rebuilt on next use; for the floors below the model, which
  // do not know the cache's class. Defined in model/.
  void MarkEntityCacheDirty();
  // The one recorder that keys the document's render-kit properties in
  // animate mode, made enabled on first request. Defined in model/.
  CMarloDocumentKeyframeRecorder& DocumentKeyframeRecorder();
  // The box the animation moves through, made on first request. Defined in
  // model/.
  CMarloSceneBoundingBox& SceneBoundingBox();
  // The cameras of views at ticks, made on first request. Defined in shell/.
  CMarloViewportCache& ViewportCache();
  // Null until made, and after CoreShutdown.
  CMarloViewportCache* ViewportCacheIfMade() const { return m_viewportCache.get(); }
  // The SDK application object, made on first request. Defined in sdk/.
  Marlo2SDK::CMarloApp& App();
  // Deletes it, which stores the application settings; the next request
  // makes a new one.
  void DeleteApp() { m_app.reset(); }

  // The hidden message window's object, made on first request; its window
  // exists from CoreInitialise on. Defined in shell/.
  CMarloMessageWnd& MessageWnd();
  // Null until made, and after CoreShutdown.
  CMarloMessageWnd* MessageWndIfMade() const { return m_messageWnd.get(); }
  // The document event watcher, made and registered with the host by
  // CoreInitialise; null before and after.
  CMarloEventWatcher* DocumentEventWatcher() const { return m_documentEventWatcher.get(); }
  // The view event watcher, made and registered with the host (switched
  // off) by CoreInitialise; null before, and after DeleteViewWatcher.
  CMarloViewEventWatcher* ViewEventWatcher() const { return m_viewEventWatcher.get(); }
  // The render-kit plug-in object, made by CoreInitialise; null before and
  // after.
  CMarloVukPlugIn* VukPlugIn() const { return m_vukPlugIn.get(); }
  // The document's IK chains, made (dirty) on first request. Defined in
  // motion/.
  CMarloIkChains& IkChains();
  // Null until made, and after CoreShutdown.
  CMarloIkChains* IkChainsIfMade() const { return m_ikChains.get(); }
  // For the floors below the motion, which do not know the chains' class.
  // Drops the cached IK solutions of every chain that depends on the object;
  // chains never made have cached nothing. Defined in motion/.
  void DropIkSolutionsOf(const GUID& objectId);
  // Marks the chains for rebuilding and empties the IK solution cache: the
  // animation set shown changed. Defined in motion/.
  void ResetIkModel();
  // The entity event watcher, made and registered with the host (switched
  // off) by CoreInitialise; null before and after.
  CMarloEntityEventWatcher* EntityEventWatcher() const { return m_entityEventWatcher.get(); }
  // The ids of the objects constraints aim at, made by CoreInitialise; null
  // before and after.
  CMarloTargetConstraintCache* TargetConstraintCache() const {
    return m_targetConstraintCache.get();
  }
  // The main display conduit (pivots, paths, reticle), made, registered with
  // the host's display pipeline and left disabled on first request. Defined
  // in shell/.
  CMarloDisplayConduit& DisplayConduit();
  // Null until made, and after CoreShutdown.
  CMarloDisplayConduit* DisplayConduitIfMade() const { return m_displayConduit.get(); }
  // The preview display conduit (morphs, block members, lights and
  // registered values in preview playback), made, registered and left
  // disabled on first request. Defined in shell/.
  CMarloPreviewDisplayConduit& PreviewDisplayConduit();
  // Null until made, and after CoreShutdown.
  CMarloPreviewDisplayConduit* PreviewDisplayConduitIfMade() const {
    return m_previewDisplayConduit.get();
  }
  // Preview playback shows poses through the host's dynamic transforms: on
  // sets those of the enabled animated objects and lights of the active
  // document (and of block members when animating inside blocks) to their
  // pose at the current tick, off removes them. Nothing without an active
  // document. Defined in shell/.
  void SetPreviewDynamicTransforms(bool on);

  // Nothing when the state does not change. Switches the message window's
  // tick (and the watchers that only work while awake) to the new state;
  // going to sleep raises OnMarloSleep, waking OnMarloWakeUp; either way the
  // active document gets a deferred redraw. Defined in shell/, which knows
  // the members it switches.
  void SetSleeping(bool sleep);
  bool IsSleeping() const { return m_sleeping; }
  // Deletes the view event watcher and empties the preview conduit's drawn
  // duplicates; the document event watcher calls it when the host closes.
  // Defined in shell/.
  void DeleteViewWatcher();

  // Set while the host document is new and untouched: the core writes no
  // document data into a fresh document's model file. The first modification
  // of product data clears it.
  bool IsFreshDocument() const { return m_freshDocument; }
  void SetFreshDocument(bool fresh) { m_freshDocument = fresh; }

  // Set while an animation renders: the window hook then keeps the host's
  // main window disabled (KeepMainWindowDisabledHook).
  void SetRenderBusy(bool busy) { m_renderBusy = busy; }
  bool IsRenderBusy() const { return m_renderBusy; }

  // The plug-in object's menu-dirty flag: the check marks of the product menu
  // are refreshed before the menu next opens while it is set. It outlives
  // the context (it is the plug-in object's, made with the module), so it is
  // no member; the plug-in object reads and clears it, the SDK application
  // object and the event machine set it. Set at module load.
  static void SetMenuDirty(bool dirty);
  static bool IsMenuDirty();

 private:
  // Only CoreContext makes the context and only DeleteCoreContext deletes it.
  CMarloCoreContext();
  // Runs CoreShutdown, which deletes the members in their order; the maps go
  // without the wrappers still listed.
  ~CMarloCoreContext();

  friend bool CoreInitialise(COrvexPlugIn& plugIn);
  friend void CoreShutdown();
  friend CMarloCoreContext& CoreContext();
  friend void DeleteCoreContext();
  friend LRESULT CALLBACK KeepMainWindowDisabledHook(int code, WPARAM wParam, LPARAM lParam);

  template <class W>
  static CZVKQvWrapperMap<W>& MapOf(IZVKQvWrapperMap<W>*& map) {
    if (map == nullptr) map = new CZVKQvWrapperMap<W>();
    return static_cast<CZVKQvWrapperMap<W>&>(*map);
  }

  CMarloEventMachine* m_eventMachine = nullptr;
  CZVKLocalizedStrings* m_stringTables = nullptr;
  // Held by their interface, whose destructor the context can call without
  // the wrapper classes.
  IZVKQvWrapperMap<CMarloViewWrapper>* m_viewWrappers = nullptr;
  IZVKQvWrapperMap<CMarloObjectWrapper>* m_objectWrappers = nullptr;
  IZVKQvWrapperMap<CMarloLightWrapper>* m_lightWrappers = nullptr;
  IZVKQvWrapperMap<CMarloLayerWrapper>* m_layerWrappers = nullptr;
  IZVKQvWrapperMap<CMarloContentWrapper>* m_contentWrappers = nullptr;
  // Members of a floor above the context: each is made by the code that
  // knows its class, which also hands over the deleter.
  template <class T>
  using Owned = std::unique_ptr<T, void (*)(T*)>;
  Owned<CMarloVukPlugIn> m_vukPlugIn{nullptr, nullptr};
  Owned<CMarloMessageWnd> m_messageWnd{nullptr, nullptr};
  Owned<CMarloDocumentKeyframeRecorder> m_documentKeyframeRecorder{nullptr, nullptr};
  Owned<CMarloEntityCache> m_entityCache{nullptr, nullptr};
  Owned<CMarloEventWatcher> m_documentEventWatcher{nullptr, nullptr};
  Owned<CMarloViewEventWatcher> m_viewEventWatcher{nullptr, nullptr};
  Owned<CMarloEntityEventWatcher> m_entityEventWatcher{nullptr, nullptr};
  Owned<CMarloTargetConstraintCache> m_targetConstraintCache{nullptr, nullptr};
  Owned<CMarloSceneBoundingBox> m_sceneBoundingBox{nullptr, nullptr};
  Owned<CMarloIkChains> m_ikChains{nullptr, nullptr};
  Owned<CMarloViewportCache> m_viewportCache{nullptr, nullptr};
  Owned<Marlo2SDK::CMarloApp> m_app{nullptr, nullptr};
  Owned<CMarloDocumentDataLocation> m_documentData{nullptr, nullptr};
  Owned<CMarloDisplayConduit> m_displayConduit{nullptr, nullptr};
  Owned<CMarloPreviewDisplayConduit> m_previewDisplayConduit{nullptr, nullptr};
  // The window hook that keeps the main window disabled while rendering.
  HHOOK m_hook = nullptr;
  bool m_sleeping = true;
  bool m_freshDocument = true;
  bool m_renderBusy = false;
};

// The context, made when missing.
CMarloCoreContext& CoreContext();
// The context when it exists; null otherwise. Makes nothing.
CMarloCoreContext* ExistingCoreContext();
// Deletes the context (the plug-in's unload, after CoreShutdown). A later
// CoreContext makes a new, empty one.
void DeleteCoreContext();

// Fills the context at the plug-in's load: the message window, the watchers,
// the render-kit plug-in object of the host plug-in given, the caches, the
// test commands and the window hook. False, after telling the user when the
// string tables are missing, when the core cannot start; the caller then runs
// CoreShutdown. Defined in shell/.
bool CoreInitialise(COrvexPlugIn& plugIn);
// Empties the context in the core's shutdown order; does nothing for members
// that are gone already, so a second call does nothing. Defined in shell/.
void CoreShutdown();

// Empties the caches of evaluated animation: transforms, viewports, curve
// parameters and normals. Defined in shell/.
void ClearAnimationCaches();

// The core's WH_CALLWNDPROC hook: while an animation renders, an enable
// request for the host's main window disables the window again at once.
// CoreInitialise installs it for the host's thread, CoreShutdown removes it.
LRESULT CALLBACK KeepMainWindowDisabledHook(int code, WPARAM wParam, LPARAM lParam);

// The core plug-in's id, also the application id of the product's user data.
inline GUID PlugInId() {
  return {0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
}
