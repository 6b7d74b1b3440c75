#pragma once

// The core's application object: the UI plug-in's window onto the core's
// install facts, texts and settings. There is one, made on first use; only the
// core destroys it.

#include <windows.h>

#include "CMarloSdkBase.h"
#include "CZVKString.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class CMarloApp;
class IMarloAppSettings;

// The application object, made on the toolkit heap on first use.
MARLO2_EXPORT CMarloApp& MarloApp();

// For the core's shutdown: deletes the application object; a later MarloApp
// makes a new one.
void DeleteMarloApp();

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

 private:
  friend CMarloApp& MarloApp();
  friend void DeleteMarloApp();
  // Lets the tests look into the settings slot.
  friend struct CMarloAppTestAccess;

  CMarloApp();
  // Deletes the settings object (which stores the settings) and the slot.
  ~CMarloApp() override;

  // Holds the settings object, made on first request; shared by copies.
  IMarloAppSettings** m_settingsSlot;
};

}  // namespace Marlo2SDK
