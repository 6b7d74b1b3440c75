#include "base/CMarloCoreContext.h"

#include <OrvexSdk.h>

#include "CZVKLocalizedStrings.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"

CMarloCoreContext::CMarloCoreContext() = default;

CMarloCoreContext::~CMarloCoreContext() {
  // The order of the core's shutdown. The maps go without their wrappers.
  m_sceneBoundingBox.reset();
  m_entityCache.reset();
  m_documentData.reset();
  delete m_contentWrappers;
  delete m_viewWrappers;
  delete m_objectWrappers;
  delete m_lightWrappers;
  delete m_layerWrappers;
  delete m_stringTables;
  delete m_eventMachine;
}

CMarloEventMachine& CMarloCoreContext::EventMachine() {
  if (m_eventMachine == nullptr) {
    m_eventMachine = new CMarloEventMachine();
    m_eventMachine->Enable(true);
  }
  return *m_eventMachine;
}

CZVKLocalizedStrings& CMarloCoreContext::StringTables() {
  if (m_stringTables == nullptr) {
    m_stringTables = new CZVKLocalizedStrings(
        (MarloInstallPath() + L"\\Languages\\Marlo.20.v40_%u.xml").AsWide());
    // Whether the files were there is asked of IsLoaded by whoever needs it.
    m_stringTables->LoadLanguage(MarloLanguageId());
  }
  return *m_stringTables;
}

void CMarloCoreContext::SetSleeping(bool sleep) {
  if (sleep == m_sleeping) return;
  m_sleeping = sleep;
  if (sleep) {
    EventMachine().OnMarloSleep();
  } else {
    EventMachine().OnMarloWakeUp();
  }
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->DeferredRedraw();
}

CMarloCoreContext& CoreContext() {
  // Never destroyed: sinks that outlive the module's statics still reach it.
  static CMarloCoreContext* context = new CMarloCoreContext();
  return *context;
}
