// The link commands' options are remembered across runs of orvex: changed in
// one run, they are what the next run's prompt shows and uses.

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "InstalledProduct.h"
#include "ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

class HierarchyCommandsProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = folder_.Path() / "install";
    registry_ = folder_.Path() / "registry";
    dataHome_.emplace("XDG_DATA_HOME", (folder_.Path() / "data").string());
    const ProgramRun installed = marloui_testing::InstallProductInto(folder_.Path());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  }

  // Two boxes, then the commands, on the case's one registry.
  ProgramRun Run(const std::vector<std::string>& commands) {
    std::vector<std::string> args = {
        "--run", "-_Box _Width=2 _Depth=2 _Height=2 _Name=Ball 0,0,0",
        "--run", "-_Box _Width=2 _Depth=2 _Height=2 _Name=Crate 5,0,0"};
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    return RunProgram(install_ / "orvex", args, folder_.Path(), registry_.string());
  }

  orvex::testing::ScopedTempFolder folder_{"hierarchy-profile"};
  fs::path install_;
  fs::path registry_;
  std::optional<marloui_testing::ScopedEnvironment> dataHome_;
};

TEST_F(HierarchyCommandsProfile, TogglesChangedInOneRunAreTheNextRunsDefaults) {
  const ProgramRun first = Run({"-_MarloSelectParent Ball _Enter _Snap=_No _KeepHierarchy=_No Crate"});
  ASSERT_EQ(0, first.status) << first.out << first.err;
  EXPECT_NE(std::string::npos, first.out.find("Snap=Yes KeepHierarchy=Yes")) << first.out;
  EXPECT_NE(std::string::npos, first.out.find("Snap=No KeepHierarchy=No")) << first.out;

  const ProgramRun second = Run({"-_MarloSelectChildren Crate Ball _Enter",
                                 "-_MarloSelectParent Ball _Enter _Enter"});
  ASSERT_EQ(0, second.status) << second.out << second.err;
  // Each command has a profile of its own: the children's options stayed on.
  EXPECT_NE(std::string::npos, second.out.find("Select the child objects Snap=Yes KeepHierarchy=Yes"))
      << second.out;
  EXPECT_NE(std::string::npos,
            second.out.find("Select the parent object (Enter for none) Snap=No KeepHierarchy=No"))
      << second.out;
}

}  // namespace
