#pragma once

// The core's long-lived objects hang off one context, reached from anywhere in
// the core through CoreContext, which makes it on first use. Each member is
// made on first request. The core starts asleep.

#include <windows.h>

#include "CZVKQvWrapperMap.h"

class CMarloContentWrapper;
class CMarloDocumentDataLocation;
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

  // One wrapper per host thing of each kind, keyed by the thing's id.
  CZVKQvWrapperMap<CMarloViewWrapper>& ViewWrapperMap();
  CZVKQvWrapperMap<CMarloObjectWrapper>& ObjectWrapperMap();
  CZVKQvWrapperMap<CMarloLightWrapper>& LightWrapperMap();
  CZVKQvWrapperMap<CMarloLayerWrapper>& LayerWrapperMap();
  CZVKQvWrapperMap<CMarloContentWrapper>& ContentWrapperMap();
  // The live document data, made with the default tree on first request.
  CMarloDocumentDataLocation& DocumentDataLocation();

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
  CMarloEventMachine* m_eventMachine = nullptr;
  CZVKLocalizedStrings* m_stringTables = nullptr;
  CZVKQvWrapperMap<CMarloViewWrapper>* m_viewWrappers = nullptr;
  CZVKQvWrapperMap<CMarloObjectWrapper>* m_objectWrappers = nullptr;
  CZVKQvWrapperMap<CMarloLightWrapper>* m_lightWrappers = nullptr;
  CZVKQvWrapperMap<CMarloLayerWrapper>* m_layerWrappers = nullptr;
  CZVKQvWrapperMap<CMarloContentWrapper>* m_contentWrappers = nullptr;
  CMarloDocumentDataLocation* m_documentData = nullptr;
  bool m_sleeping = true;
  bool m_freshDocument = true;
};

CMarloCoreContext& CoreContext();

// The core plug-in's id, also the application id of the product's user data.
inline GUID PlugInId() {
  return {0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
}
