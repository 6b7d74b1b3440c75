// The plug-in file Marlo.20.ovp: its one plug-in object, its application
// object, and what the host and COM ask of the file by name.

#include <COrvexPlugIn.h>
#include <win32/OrvexExport.h>

#include "shared/MarloMaker.h"

#include "shell/CMarlo2App.h"
#include "shell/CMarlo2PlugIn.h"
#include "shell/MarloComExports.h"

namespace {

// The host's plug-in SDK this file is built for, and its service release.
constexpr int kSdkVersion = 201103035;
constexpr int kSdkServiceRelease = 201406095;
static_assert(kSdkVersion == ORVEX_PLUGIN_SDK_VERSION, "the host refuses another SDK version");

}  // namespace

// Built when the host loads the file, destroyed when it gives it back.
CMarlo2App theApp;
CMarlo2PlugIn thePlugIn;

extern "C" {

ORVEX_EXPORT int OrvexPlugInSdkVersion() { return kSdkVersion; }
ORVEX_EXPORT int OrvexPlugInSdkServiceRelease() { return kSdkServiceRelease; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperOrganization() { return MARLO_DEVELOPER_ORGANIZATION; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperAddress() { return MARLO_DEVELOPER_ADDRESS; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperCountry() { return MARLO_DEVELOPER_COUNTRY; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperPhone() { return MARLO_DEVELOPER_PHONE; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperFax() { return MARLO_DEVELOPER_FAX; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperEmail() { return MARLO_DEVELOPER_EMAIL; }
ORVEX_EXPORT const wchar_t* OrvexPlugInDeveloperWebsite() { return MARLO_WEB_SITE; }
ORVEX_EXPORT const wchar_t* OrvexPlugInUpdateURL() {
  return MARLO_WEB_SITE L"/update";
}

ORVEX_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return MarloDllGetClassObject(rclsid, riid, ppv);
}
ORVEX_EXPORT HRESULT DllCanUnloadNow() { return MarloDllCanUnloadNow(); }
ORVEX_EXPORT HRESULT DllRegisterServer() { return MarloDllRegisterServer(); }
ORVEX_EXPORT HRESULT DllUnregisterServer() { return MarloDllUnregisterServer(); }

}  // extern "C"
