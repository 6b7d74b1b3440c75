#pragma once

// The UI plug-in loaded in this process as the host loads it: the core started
// afresh, a registry of the case's own (with the install path), a running
// host, a plug-in file standing in for the core (of the build the UI was made
// for, so the UI's load finds it as it finds the core) and the UI plug-in
// object, whose OnLoadPlugIn ran. The destructor unloads in the host's order.

#include <COrvexApp.h>
#include <COrvexPlugInManager.h>
#include <COrvexUiDockBarManager.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <string>

#include "CMarloApp.h"
#include "UiManagerFixture.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace marloui_testing {

// Loads a copy of a stand-in core file from a folder of its own (the loader
// answers a path it opened before with the module it opened then); false
// when the host refused it.
inline bool LoadCoreStandIn(const char* built, const std::filesystem::path& folder) {
  static int copies = 0;
  const std::filesystem::path file = folder / std::to_string(++copies) / "Marlo.20.ovp";
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(built, file);
  CString error;
  const bool loaded = OrvexApp().PlugInManager().LoadPlugInFile(file.wstring().c_str(), &error);
  EXPECT_TRUE(loaded) << error.GetString();
  return loaded;
}

class LoadedUiPlugIn {
 public:
  LoadedUiPlugIn() {
    orvex::ResetUserInput();
    coreWasSleeping_ = Marlo2SDK::MarloApp().IsSleeping();
    if (LoadCoreStandIn(MARLOUI_TEST_CORE_OF_ITS_BUILD, folder_.Path())) {
      loaded = plugIn.OnLoadPlugIn();
    }
  }
  ~LoadedUiPlugIn() {
    plugIn.OnUnloadPlugIn();
    OrvexDockBarManager().Clear();
    OrvexApp().PlugInManager().UnloadPlugIns();
    Marlo2SDK::MarloApp().Sleep(coreWasSleeping_);
    orvex::ResetUserInput();
  }
  LoadedUiPlugIn(const LoadedUiPlugIn&) = delete;
  LoadedUiPlugIn& operator=(const LoadedUiPlugIn&) = delete;

  FreshCore core;
  CaseRegistry registry;
  orvex::testing::OrvexHostFixture host;
  CMarloUI20v40PlugIn plugIn;
  // What OnLoadPlugIn answered.
  int loaded = 0;

 private:
  orvex::testing::ScopedTempFolder folder_{"ui-core"};
  bool coreWasSleeping_ = false;
};

}  // namespace marloui_testing
