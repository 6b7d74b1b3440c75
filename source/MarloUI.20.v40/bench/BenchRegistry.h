#pragma once

// The registry in a folder of the benchmark run's own, with the install path
// whose Languages/ the plug-ins read their texts from, for the object's life;
// the registry folder before it comes back afterwards.

#include <ScopedTempFolder.h>
#include <win32/Registry.h>

#include <filesystem>

#include "CZVKString.h"
#include "ZVKRegistryKey.h"

class BenchRegistry {
 public:
  BenchRegistry() {
    orvex::SetRegistryFolder(m_folder.Path());
    ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64\\",
                                L"InstallPath", CZVKString(ORVEX_INSTALL_DIR "/"));
  }
  ~BenchRegistry() { orvex::SetRegistryFolder(m_shared); }
  BenchRegistry(const BenchRegistry&) = delete;
  BenchRegistry& operator=(const BenchRegistry&) = delete;

 private:
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_folder{"bench-registry"};
};
