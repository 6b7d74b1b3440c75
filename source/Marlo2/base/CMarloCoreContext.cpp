#include "base/CMarloCoreContext.h"

#include <OrvexSdk.h>

#include "CZVKLocalizedStrings.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"

namespace {

// The one context of the module; null before the first request and after the
// unload deleted it.
CMarloCoreContext* g_context = nullptr;

// The plug-in object's menu-dirty flag: set when the module loads.
bool g_menuDirty = true;

}  // namespace

CMarloCoreContext::CMarloCoreContext() = default;

CMarloCoreContext::~CMarloCoreContext() {
  // What CoreShutdown has not emptied yet goes in its order. The context is
  // still the module's while it empties, so the members' last calls (sinks
  // leaving the event machine) reach it and not a new one.
  if (g_context == this) CoreShutdown();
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

void CMarloCoreContext::SetMenuDirty(bool dirty) { g_menuDirty = dirty; }

bool CMarloCoreContext::IsMenuDirty() { return g_menuDirty; }

CMarloCoreContext& CoreContext() {
  if (g_context == nullptr) g_context = new CMarloCoreContext();
  return *g_context;
}

CMarloCoreContext* ExistingCoreContext() { return g_context; }

void DeleteCoreContext() {
  delete g_context;
  g_context = nullptr;
}
