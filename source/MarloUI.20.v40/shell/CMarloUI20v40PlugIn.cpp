#include "shell/CMarloUI20v40PlugIn.h"

#include "shell/CMarloUI.h"

namespace {

// The plug-in object alive in this process: the module's own, or a test's.
CMarloUI20v40PlugIn* g_thePlugIn = nullptr;

}  // namespace

CMarloUI20v40PlugIn::CMarloUI20v40PlugIn() { g_thePlugIn = this; }

CMarloUI20v40PlugIn::~CMarloUI20v40PlugIn() {
  delete m_ui;
  if (g_thePlugIn == this) g_thePlugIn = nullptr;
}

CMarloUI* CMarloUI20v40PlugIn::UI() {
  if (m_ui == nullptr) m_ui = new CMarloUI;
  return m_ui;
}

CMarloUI20v40PlugIn& MarloUIPlugIn() { return *g_thePlugIn; }
