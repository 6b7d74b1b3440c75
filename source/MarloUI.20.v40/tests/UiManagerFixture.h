#pragma once

// The UI manager as the loaded UI plug-in has it: the core started afresh, a
// registry of the case's own (with the install path the installer writes), a
// running host with a document, the UI plug-in object alive (MarloUI()
// answers its manager) and, unless asked not to, the manager initialised. The
// destructor shuts the manager down (which releases its members, initialised
// or not) before the host goes.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "CMarloApp.h"
#include "CZVKString.h"
#include "FreshCore.h"
#include "ZVKRegistryKey.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace marloui_testing {

inline constexpr const wchar_t* kProductKey = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// A help file in the folder's Languages, and the product's install path at
// the folder, so that help shows "<folder>/Languages/marlo.20.1033.chm::/<topic>";
// false when the install path could not be written.
inline bool InstallHelpFileIn(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "Languages");
  std::ofstream(folder / "Languages" / "marlo.20.1033.chm") << "help";
  return ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                     CZVKString(folder.wstring().c_str()));
}

// The process's registry folder moved to the case's own for its life.
class CaseRegistry {
 public:
  explicit CaseRegistry(bool withInstallPath = true) {
    orvex::SetRegistryFolder(m_folder.Path());
    if (withInstallPath) {
      EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                              CZVKString(ORVEX_INSTALL_DIR "/")));
    }
  }
  ~CaseRegistry() { orvex::SetRegistryFolder(m_shared); }
  CaseRegistry(const CaseRegistry&) = delete;
  CaseRegistry& operator=(const CaseRegistry&) = delete;

 private:
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_folder{"ui-registry"};
};

class UiManagerTest : public ::testing::Test {
 protected:
  explicit UiManagerTest(bool initialize = true) {
    orvex::ResetUserInput();
    m_coreWasSleeping = Marlo2SDK::MarloApp().IsSleeping();
    if (initialize) {
      EXPECT_TRUE(MarloUI().Initialize());
    }
  }
  ~UiManagerTest() override {
    // Also releases what was made on first use without Initialize.
    MarloUI().Shutdown();
    OrvexDockBarManager().Clear();
    Marlo2SDK::MarloApp().Sleep(m_coreWasSleeping);
  }

  FreshCore core;
  CaseRegistry registry;
  orvex::testing::OrvexHostFixture host;
  CMarloUI20v40PlugIn plugIn;

 private:
  bool m_coreWasSleeping = false;
};

// Handles what is queued, paints and due timers included.
inline void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace marloui_testing
