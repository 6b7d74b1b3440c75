#pragma once

// The process's registry folder moved to a temporary one for a scope, with
// the product's install path written there unless asked not to: core tests
// that store application settings keep them out of the shared registry.

#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CZVKString.h"
#include "ZVKRegistryKey.h"

class OwnRegistry {
 public:
  explicit OwnRegistry(const char* name, bool withInstallPath = true) : m_folder(name) {
    orvex::SetRegistryFolder(m_folder.Path());
    if (withInstallPath) {
      EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE,
                                              L"Software\\Tarrow\\Marlo\\Version 2.0x64\\",
                                              L"InstallPath", CZVKString(ORVEX_INSTALL_DIR "/")));
    }
  }
  ~OwnRegistry() { orvex::SetRegistryFolder(m_shared); }
  OwnRegistry(const OwnRegistry&) = delete;
  OwnRegistry& operator=(const OwnRegistry&) = delete;

 private:
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_folder;
};
