#pragma once

// The product installed into a folder of a case's own, as its installer
// leaves it: the host program, both plug-in files, the language and toolbar
// files under <folder>/install, the install facts in the registry folder
// <folder>/registry, and an empty user data folder <folder>/data.

#include <ProgramRun.h>

#include <filesystem>

namespace marloui_testing {

// The installer's run; status 0 when the product is installed.
inline ProgramRun InstallProductInto(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path install = folder / "install";
  const fs::path registry = folder / "registry";
  fs::create_directories(install / "Plug-ins");
  fs::create_directories(install / "Languages");
  fs::create_directories(install / "Support");
  fs::create_directories(folder / "data");
  fs::copy_file(ORVEX_PROGRAM_PATH, install / "orvex");
  fs::copy_file(MARLO_PLUGIN_PATH, install / "Plug-ins" / "Marlo.20.ovp");
  fs::copy_file(MARLOUI_PLUGIN_PATH, install / "Plug-ins" / "MarloUI.20.v40.ovp");
  fs::copy_file(MARLOUI_TOOLBAR_FILE_PATH, install / "Support" / "Marlo.20.V50.xui");
  for (const auto& entry : fs::directory_iterator(MARLO_LANGUAGES_DIR)) {
    if (entry.path().extension() == ".xml")
      fs::copy_file(entry.path(), install / "Languages" / entry.path().filename());
  }
  return RunProgram(ORVEX_INSTALLER_PATH, {"--registry", registry.string(), install.string()},
                    folder, registry.string());
}

}  // namespace marloui_testing
