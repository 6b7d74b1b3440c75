// The plug-in file MarloUI.20.v40.ovp: its application object, its one
// plug-in object, and what the host asks of the file by name. The file names
// the core's file Marlo.20.ovp as a needed library; the host has loaded that
// one already, and the loader binds this file to it.
//
// Nothing built here calls the core: the plug-in object asks for the core
// only in OnLoadPlugIn.

#include <COrvexPlugIn.h>
#include <win32/OrvexExport.h>

#include "shared/MarloMaker.h"

#include "shell/CMarloUI20v40App.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace {

// The host's plug-in SDK this file is built for, and its service release.
constexpr int kSdkVersion = 201103035;
constexpr int kSdkServiceRelease = 201406095;
static_assert(kSdkVersion == ORVEX_PLUGIN_SDK_VERSION, "the host refuses another SDK version");

}  // namespace

// Built when the host loads the file, in this order, before the module-wide
// objects of the UI's own code (module/MarloUIModuleObjects.cpp), which the
// link places after this file; destroyed in reverse order.
CMarloUI20v40App theApp;
CMarloUI20v40PlugIn thePlugIn;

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
// The update address is the web site: one function under both names.
ORVEX_EXPORT const wchar_t* OrvexPlugInUpdateURL() __attribute__((alias("OrvexPlugInDeveloperWebsite")));

}  // extern "C"
