#pragma once

// The core's long-lived objects hang off one context, reached from anywhere in
// the core through CoreContext, which makes it on first use. Each member is
// made on first request. The core starts asleep.

#include <windows.h>

#include <memory>

#include "CZVKQvWrapperMap.h"

class CMarloContentWrapper;
class CMarloDocumentDataLocation;
class CMarloDocumentKeyframeRecorder;
class CMarloEntityCache;
class CMarloEventMachine;
class CMarloLayerWrapper;
class CMarloLightWrapper;
class CMarloObjectWrapper;
class CMarloViewWrapper;
class CZVKLocalizedStrings;

class CMarloCoreContext {
 public:
  CMarloCoreContext();
  // Deletes the members; the maps go without the wrappers still listed.
  ~CMarloCoreContext();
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
  // The cache of animated entities, made on first request. Deleted with the
  // context, before the event machine it listens to. Defined in model/.
  CMarloEntityCache& EntityCache();
  // Has the cache rebuilt on next use; for the floors below the model, which
  // do not know the cache's class. Defined in model/.
  void MarkEntityCacheDirty();
  // The one recorder that keys the document's render-kit properties in
  // animate mode, made enabled on first request. Defined in model/.
  CMarloDocumentKeyframeRecorder& DocumentKeyframeRecorder();

  // Nothing when the state does not change. Going to sleep raises
  // OnMarloSleep, waking OnMarloWakeUp; either way the active document gets
  // a deferred redraw.
  void SetSleeping(bool sleep);
  bool IsSleeping() const { return m_sleeping; }

  // Set while the host document is new and untouched: the core writes no
  // document data into a fresh document's model file. The first modification
  // of product data clears it.
  bool IsFreshDocument() const { return m_freshDocument; }
  void SetFreshDocument(bool fresh) { m_freshDocument = fresh; }

 private:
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
  // Members of a floor above the context: each is made by the accessor that
  // knows its class, which also hands over the deleter, so the context can
  // delete them without knowing the classes.
  template <class T>
  using Owned = std::unique_ptr<T, void (*)(T*)>;
  Owned<CMarloDocumentDataLocation> m_documentData{nullptr, nullptr};
  Owned<CMarloEntityCache> m_entityCache{nullptr, nullptr};
  Owned<CMarloDocumentKeyframeRecorder> m_documentKeyframeRecorder{nullptr, nullptr};
  bool m_sleeping = true;
  bool m_freshDocument = true;
};

CMarloCoreContext& CoreContext();

// The core plug-in's id, also the application id of the product's user data.
inline GUID PlugInId() {
  return {0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
}
