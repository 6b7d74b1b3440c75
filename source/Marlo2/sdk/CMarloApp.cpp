/*
 * Answers the UI plug-in's questions about the installation and passes its commands on to the core
 * context, which owns the one application object. Settings are made on first request behind a slot
 * that copies share, and deleting them with the object is what stores them. Help goes from install
 * folder and language to a help file, then through a system entry bound once while the module is
 * loaded. MarloApp leads to CMarloCoreContext::App, which makes the object when there is none and
 * keeps it with the class's own deleter, since the destructor is private.
 */
#include "CMarloApp.h"

#include <OrvexSdk.h>

#include "shared/MarloHostLookups.h"
#include "ZVKBuildDate.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloAppSettings.h"
#include "shell/CMarloDisplayConduit.h"

namespace Marlo2SDK {

namespace {

// The date this release was built; the build text of the plug-in carries the
// same date.
const char kBuildDate[] = "Nov 14 2014";

// The date of the class library's interface, which the UI plug-in checks.
constexpr int kBuild = 20130830;

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The HTML Help entry, bound on first use from the help control registered
// for its class, else from the control by name. A failed binding is not
// retried: help stays unavailable while the module is loaded.
HtmlHelpFunction HtmlHelpEntry() {
  static const HtmlHelpFunction entry = [] {
    const CZVKString registered = ReadMachineRegistryString(
        L"Software\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32", L"");
    // Without a registered path the first load is skipped; the plain name is then tried, as it is
    // when the registered file fails to load. The library is not freed, because the returned
    // pointer leads into it.
    HMODULE control = registered.Length() == 0 ? nullptr : LoadLibraryW(registered.AsWide());
    if (control == nullptr) control = LoadLibraryW(L"hhctrl.ocx");
    if (control == nullptr) return HtmlHelpFunction(nullptr);
    // An ordinal, not a name: GetProcAddress takes a value with only its low word set as an
    // export's number, here 15.
    return reinterpret_cast<HtmlHelpFunction>(GetProcAddress(control, reinterpret_cast<LPCSTR>(ULONG_PTR{15})));
  }();
  return entry;
}

}  // namespace

CMarloApp::CMarloApp() : m_settingsSlot(new IMarloAppSettings*(nullptr)) {}

CMarloApp::~CMarloApp() {
  delete *m_settingsSlot;
  delete m_settingsSlot;
}

void CMarloApp::Destroy(CMarloApp* app) { delete app; }

CZVKString CMarloApp::InstallPath() const { return MarloInstallPath(); }

UINT CMarloApp::LanguageId() const { return MarloLanguageId(); }

CZVKString CMarloApp::LocalizedString(int id, bool english) const {
  return LocalizedStrings().LookupString(id, english);
}

IMarloAppSettings* CMarloApp::AppSettings() const {
  // Writing through the slot keeps the method const and lets copies see the object made here.
  if (*m_settingsSlot == nullptr) *m_settingsSlot = new CMarloAppSettings();
  return *m_settingsSlot;
}

void CMarloApp::Sleep(bool sleep) const { CoreContext().SetSleeping(sleep); }

bool CMarloApp::IsSleeping() const { return CoreContext().IsSleeping(); }

void CMarloApp::SetMenuDirty() const { CMarloCoreContext::SetMenuDirty(true); }

void CMarloApp::EnableDisplayConduit(bool enable) const {
  CMarloDisplayConduit& conduit = CoreContext().DisplayConduit();
  if (enable) {
    conduit.Enable();
  } else {
    conduit.Disable();
  }
}

bool CMarloApp::IsDisplayConduitEnabled() const {
  return CoreContext().DisplayConduit().IsEnabled();
}

CZVKString CMarloApp::BuildDate() const {
  const __time64_t time = ZVKParseBuildDate(kBuildDate);
  struct tm local = {};
  if (_localtime64_s(&local, &time) != 0) return CZVKString();
  SYSTEMTIME date = {};
  // tm counts years from 1900 and months from 0, SYSTEMTIME does not: November 2014 arrives as 114
  // and 10 and becomes 2014 and 11.
  date.wYear = static_cast<WORD>(local.tm_year + 1900);
  date.wMonth = static_cast<WORD>(local.tm_mon + 1);
  date.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  date.wDay = static_cast<WORD>(local.tm_mday);
  wchar_t text[128] = {};
  if (GetDateFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &date, nullptr, text, 128) == 0)
    return CZVKString();
  return CZVKString(text);
}

int CMarloApp::Build() const { return kBuild; }

void CMarloApp::DoHelp(const wchar_t* topic) const {
  const CZVKString folder = InstallPath();
  CZVKString file;
  file.Format(L"%S\\Languages\\marlo.20.%d.chm", folder.AsWide(), static_cast<int>(LanguageId()));
  // For language 1031 marlo.20.1031.chm is tried first, then the English marlo.20.1033.chm.
  if (!file.IsExistingFile()) {
    file.Format(L"%S\\Languages\\marlo.20.1033.chm", folder.AsWide());
    if (!file.IsExistingFile()) return;
  }
  const HtmlHelpFunction htmlHelp = HtmlHelpEntry();
  if (htmlHelp == nullptr) return;
  // A null topic leaves nothing after the "::/".
  const CZVKString target = file + L"::/" + (topic != nullptr ? topic : L"");
  htmlHelp(OrvexApp().MainWnd(), target.AsWide(), 0, 0);
}

Marlo2SDK::CMarloApp& MarloApp() { return CoreContext().App(); }

void DeleteMarloApp() {
  // Shutdown must not make a context only to delete from it.
  if (CMarloCoreContext* context = ExistingCoreContext()) context->DeleteApp();
}

void SdkVersion(int& major, int& minor, int& build, CZVKString& text) {
  major = 2;
  minor = 0;
  build = kBuild;
  // Gives "2.0.20130830".
  text.Format(L"%d.%d.%d", major, minor, build);
}

}  // namespace Marlo2SDK

Marlo2SDK::CMarloApp& CMarloCoreContext::App() {
  if (m_app == nullptr) m_app = {new Marlo2SDK::CMarloApp(), &Marlo2SDK::CMarloApp::Destroy};
  return *m_app;
}
