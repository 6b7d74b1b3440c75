#pragma once

// What the UI plug-in's benchmarks share: each makes a host of its own, with
// the registry in a folder of the run's own.

#include <COrvexApp.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>
#include <win32/Registry.h>

#include <filesystem>

#include "CZVKString.h"
#include "ZVKRegistryKey.h"

// The registry in a folder of the run's own, with the install path whose
// Languages/ the plug-ins read their texts from, for the object's life; the
// registry folder before it comes back afterwards.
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

// False, with the reason, when a host runs already: the benchmark makes its own.
inline bool NoHostRunning(benchmark::State& state) {
  if (!OrvexApp().IsRunning()) return true;
  state.SkipWithError("a host is running already: run this benchmark on its own");
  return false;
}
