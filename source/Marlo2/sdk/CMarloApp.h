#pragma once

// The core's application object: the UI plug-in's window onto the core's
// install facts, texts, settings, sleep state, menu and help. There is one per
// core context, made on first use; only the core destroys it (at shutdown).

#include <windows.h>

#include "CMarloSdkBase.h"
#include "CZVKString.h"
#include "Marlo2Export.h"

class CMarloCoreContext;

namespace Marlo2SDK {

class CMarloApp;
class IMarloAppSettings;

// The application object, made on the toolkit heap on first use.
MARLO2_EXPORT CMarloApp& MarloApp();

// For the core's shutdown: deletes the application object; a later MarloApp
// makes a new one.
void DeleteMarloApp();

// The version of this class library: 2, 0 and the build (CMarloApp::Build),
// and the three as "major.minor.build".
MARLO2_EXPORT void SdkVersion(int& major, int& minor, int& build, CZVKString& text);

class MARLO2_EXPORT CMarloApp : public CMarloSdkBase {
 public:
  // A copy shares the settings of the object it was copied from.
  CMarloApp(const CMarloApp& other) = default;
  CMarloApp& operator=(const CMarloApp& other) = default;

  // The product's install folder from the registry, without a trailing
  // backslash; empty when missing.
  CZVKString InstallPath() const;
  // The host's interface language; languages without a table of the product
  // give English.
  UINT LanguageId() const;
  // The core's text of that number, from the English table when asked.
  CZVKString LocalizedString(int id, bool english = false) const;
  // The per-user settings, read from the registry on first request; they are
  // written back when the application object is destroyed.
  IMarloAppSettings* AppSettings() const;

  // Puts the core to sleep or wakes it; nothing when it already is so.
  void Sleep(bool sleep) const;
  bool IsSleeping() const;
  // Has the product menu's check marks refreshed before it next opens.
  void SetMenuDirty() const;
  // The main display conduit, made on first use.
  void EnableDisplayConduit(bool enable) const;
  bool IsDisplayConduitEnabled() const;

  // The date of this build in the user's default short date format.
  CZVKString BuildDate() const;
  // The build number: the date of the class library's interface, 20130830,
  // which the UI plug-in requires.
  int Build() const;
  // Shows the help file of the user's language (else the English one) at the
  // topic; nothing when neither file is installed or help cannot be shown.
  void DoHelp(const wchar_t* topic) const;

 private:
  friend CMarloApp& MarloApp();
  friend void DeleteMarloApp();
  friend class ::CMarloCoreContext;
  // Lets the tests look into the settings slot.
  friend struct CMarloAppTestAccess;

  CMarloApp();
  // Deletes the settings object (which stores the settings) and the slot.
  ~CMarloApp() override;
  // The deleter the core context holds.
  static void Destroy(CMarloApp* app);

  // Holds the settings object, made on first request; shared by copies.
  IMarloAppSettings** m_settingsSlot;
};

}  // namespace Marlo2SDK
