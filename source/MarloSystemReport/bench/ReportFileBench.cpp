// The report of a large installation, as the person waits for it under the
// wait cursor: 5,000 values under the product's and the host's keys (half
// each, in keys of 50 values) and an install folder of 2,000 files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CMarloReportFile.h"
#include "ScopedTempFolder.h"
#include "win32/Registry.h"

namespace {

class LargeInstallation {
 public:
  LargeInstallation() {
    orvex::SetRegistryFolder(folder_.Path() / "registry");
    const std::filesystem::path install = folder_.Path() / "install";
    std::filesystem::create_directories(install);
    for (int i = 0; i < 2000; ++i)
      std::ofstream(install / ("file" + std::to_string(i) + ".dat")) << i;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::wstring path = install.wstring();
    RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // The user's hive is written as the registry keeps it, an export's text:
    // 5,000 values set one by one would rewrite the file 5,000 times.
    std::ofstream hive(folder_.Path() / "registry" / "HKEY_CURRENT_USER.reg", std::ios::binary);
    hive << "Windows Registry Editor Version 5.00\n\n";
    const char* const parents[] = {"Software", "Software\\Tarrow", "Software\\Tarrow\\Marlo",
                                   "Software\\Tarrow\\Marlo\\Version 2.0x64",
                                   "Software\\Tarrow\\Orvexia", "Software\\Tarrow\\Orvexia\\5.0"};
    for (const char* parent : parents) hive << "[HKEY_CURRENT_USER\\" << parent << "]\n\n";
    const char* const roots[] = {"Software\\Tarrow\\Marlo\\Version 2.0x64\\Bench",
                                 "Software\\Tarrow\\Orvexia\\5.0\\Bench"};
    for (const char* root : roots) {
      hive << "[HKEY_CURRENT_USER\\" << root << "]\n\n";
      for (int k = 0; k < 50; ++k) {
        hive << "[HKEY_CURRENT_USER\\" << root << "\\Key" << k << "]\n";
        for (int v = 0; v < 50; ++v) {
          char line[96];
          if (v % 2 == 0)
            std::snprintf(line, sizeof line, "\"Number%d\"=dword:%08x\n", v, k * 50 + v);
          else
            std::snprintf(line, sizeof line, "\"Text%d\"=\"a setting of some length %d\"\n", v,
                          v);
          hive << line;
        }
        hive << "\n";
      }
    }
  }
  std::filesystem::path Archive() const { return folder_.Path() / "bench.Marloreport"; }

 private:
  orvex::testing::ScopedTempFolder folder_{"report-bench"};
};

void BM_ReportOfALargeInstallation(benchmark::State& state) {
  static LargeInstallation* installation = new LargeInstallation;
  const CZVKString archive(installation->Archive().wstring().c_str());
  for (auto _ : state) {
    CMarloReportFile report(archive, nullptr);
    benchmark::DoNotOptimize(report.Create());
  }
  // The report holds the 5,000 values and the 2,000 files.
  state.counters["archive bytes"] =
      static_cast<double>(std::filesystem::file_size(installation->Archive()));
}
BENCHMARK(BM_ReportOfALargeInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
