#pragma once

// What the UI plug-in's benchmarks share: each makes a host of its own, with
// the registry in a folder of the run's own.

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <benchmark/benchmark.h>
#include <gdiplus.h>
#include <win32/Registry.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "CMarloObject.h"
#include "CZVKString.h"
#include "IMarloKeyframes.h"
#include "ZVKRegistryKey.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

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

// A host of the benchmark's own with the UI plug-in's object and GDI+ started;
// a subclass fills the document. m_failure names the first step that failed,
// and Ready() says so to the benchmark.
class UiBenchHost {
 public:
  UiBenchHost() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr) != Gdiplus::Ok)
      m_failure = "GDI+ did not start";
  }
  ~UiBenchHost() {
    MarloUI().Shutdown();
    if (m_gdiplus != 0) Gdiplus::GdiplusShutdown(m_gdiplus);
  }
  UiBenchHost(const UiBenchHost&) = delete;
  UiBenchHost& operator=(const UiBenchHost&) = delete;

  bool Ready(benchmark::State& state) const {
    if (OrvexApp().IsRunning() && m_failure == nullptr) return true;
    state.SkipWithError(m_failure != nullptr ? m_failure : "the host did not start");
    return false;
  }

 protected:
  // Starts the UI manager, so that its windows are there (and hear the
  // document being made); false, with the reason kept, when it or an earlier
  // step failed.
  bool StartUi() {
    if (m_failure == nullptr && !MarloUI().Initialize())
      m_failure = "the UI plug-in's manager did not start";
    return m_failure == nullptr;
  }

  // A unit box at x = position in the document, animated and keyed at the
  // ticks; its id, nil when the box could not be added. m_failure names a
  // step that was refused.
  GUID AddKeyedBox(int position, std::span<const int> ticks) {
    const COrvexObject* box =
        m_host.AddBox(XG_3dPoint(position, 0, 0), XG_3dPoint(position + 1, 1, 1));
    if (box == nullptr) {
      m_failure = "a box could not be added";
      return GUID();
    }
    const GUID id = box->ModelObjectId();
    Marlo2SDK::CMarloObject handle(id);
    if (!handle.Animate()) m_failure = "a box could not be animated";
    for (const int tick : ticks) {
      if (m_failure == nullptr && handle.Keyframes()->AddKeyframe(tick) == nullptr)
        m_failure = "a key was refused";
    }
    return id;
  }

  BenchRegistry m_registry;
  orvex::testing::OrvexHostFixture m_host;
  CMarloUI20v40PlugIn m_plugIn;
  const char* m_failure = nullptr;

 private:
  ULONG_PTR m_gdiplus = 0;
};

#ifdef MARLOUI_BENCH_EXAMPLE_SCRIPT
// The example in the host's document, made by MakeExample.txt's commands as
// scripts/make-example makes it (Ball keyed by the script's own command, so
// the add-keyframe command must be registered); false when a step was
// refused.
inline bool MakeExample() {
  std::ifstream in(MARLOUI_BENCH_EXAMPLE_SCRIPT, std::ios::binary);
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (script.empty()) return false;
  const std::wstring wide(script.begin(), script.end());  // the script is ASCII
  return OrvexApp().RunScriptEx(wide.c_str(), 0) == COrvexApp::script_success;
}
#endif
