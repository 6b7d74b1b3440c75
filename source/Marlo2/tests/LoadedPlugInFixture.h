#pragma once

// The core plug-in object loaded as the host loads it, with a host and a
// document, for tests that go through model files: the host's save, open
// and import hand the core's chunk to the plug-in object. The plug-in's load
// writes registrations, so each case works in a registry of its own that
// starts with the install path.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDockBarManager.h>
#include <COrvexFileOptions.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Registry.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ZVKRegistryKey.h"

namespace marlo_plugin_testing {

inline constexpr const wchar_t* kInstallKey = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// PlugIn: CMarlo2PlugIn or a class derived from it.
template <class PlugIn>
class LoadedPlugInTest : public ::testing::Test {
 protected:
  struct OwnRegistry {
    OwnRegistry() {
      CZVKString installPath;
      ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kInstallKey, L"InstallPath", installPath);
      orvex::SetRegistryFolder(folder.Path());
      EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kInstallKey, L"InstallPath",
                                              installPath));
    }
    ~OwnRegistry() { orvex::SetRegistryFolder(shared); }
    std::filesystem::path shared = orvex::RegistryFolder();
    orvex::testing::ScopedTempFolder folder{"loaded-plugin-registry"};
  };

  // A case whose plug-in is meant to refuse its load passes false and reads
  // loaded.
  explicit LoadedPlugInTest(bool expectLoad = true) {
    orvex::ResetUserInput();
    OrvexApp().ClearPrintedText();
    loaded = plugIn.OnLoadPlugIn();
    printedAtLoad = OrvexApp().PrintedText();
    if (expectLoad) {
      EXPECT_NE(0, loaded);
    }
    host.emplace();
  }
  ~LoadedPlugInTest() override {
    host.reset();
    plugIn.OnUnloadPlugIn();
    OrvexDockBarManager().Clear();
  }

  // A new document with nothing asked or printed before.
  static void StartAfresh() {
    // What the case changed may go without the question New would ask.
    if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->SetModifiedFlag(false);
    OrvexApp().RunScript(L"_New", 0);
    orvex::ResetUserInput();
    OrvexApp().ClearPrintedText();
  }

  // Saves the active document into the case's folder; its path.
  std::wstring Save(const char* fileName) {
    const std::wstring path = temp.Wide(fileName);
    CString error;
    EXPECT_TRUE(OrvexApp().ActiveDoc()->WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    return path;
  }

  // Opens the file as a person does, with the host's command.
  static bool Open(const std::wstring& path) {
    return OrvexApp().RunScript((L"_Open \"" + path + L"\"").c_str(), 0);
  }

  // First, so that the plug-in object loads from it and goes before it.
  OwnRegistry registry;
  PlugIn plugIn;
  // What the plug-in's load answered and printed.
  int loaded = 0;
  std::wstring printedAtLoad;
  std::optional<orvex::testing::OrvexHostFixture> host;
  orvex::testing::ScopedTempFolder temp{"loaded-plugin"};
};

}  // namespace marlo_plugin_testing
