#include "CMarloApp.h"

#include "base/LocalizedStrings.h"
#include "model/CMarloAppSettings.h"

namespace Marlo2SDK {

namespace {

// The process-wide application object, made on first request.
CMarloApp* g_app = nullptr;

}  // namespace

CMarloApp::CMarloApp() : m_settingsSlot(new IMarloAppSettings*(nullptr)) {}

CMarloApp::~CMarloApp() {
  delete *m_settingsSlot;
  delete m_settingsSlot;
}

CZVKString CMarloApp::InstallPath() const { return MarloInstallPath(); }

UINT CMarloApp::LanguageId() const { return MarloLanguageId(); }

CZVKString CMarloApp::LocalizedString(int id, bool english) const {
  return LocalizedStrings().LookupString(id, english);
}

IMarloAppSettings* CMarloApp::AppSettings() const {
  if (*m_settingsSlot == nullptr) *m_settingsSlot = new CMarloAppSettings();
  return *m_settingsSlot;
}

CMarloApp& MarloApp() {
  if (g_app == nullptr) g_app = new CMarloApp();
  return *g_app;
}

void DeleteMarloApp() {
  delete g_app;
  g_app = nullptr;
}

}  // namespace Marlo2SDK
