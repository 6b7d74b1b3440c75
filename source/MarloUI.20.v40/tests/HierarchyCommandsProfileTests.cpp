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

  // Three boxes, then the commands, on the case's one registry.
  ProgramRun Run(const std::vector<std::string>& commands) {
    std::vector<std::string> args;
    for (const char* box : {"Ball 0,0,0", "Crate 5,0,0", "Marker 10,0,0"}) {
      args.push_back("--run");
      args.push_back(std::string("-_Box _Width=2 _Depth=2 _Height=2 _Name=") + box);
    }
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    return RunProgram(install_ / "orvex", args, folder_.Path(), registry_.string());
  }

  // Ball under Crate, then both re-parented to Marker, then Ball offered as
  // Crate's parent: with keep hierarchy Ball stayed below Crate and the pick
  // is refused; without it both went under Marker and the pick is taken.
  bool BallStayedBelowCrate() {
    // A command leaves its objects selected; the next one picks its own.
    const ProgramRun run = Run({"-_MarloSelectParent Ball _Enter Crate", "_SelectNone",
                                "-_MarloSelectParent Ball Crate _Enter Marker", "_SelectNone",
                                "-_MarloSelectParent Crate _Enter Ball"});
    return run.out.find("That pick would make an object its own ancestor.") != std::string::npos;
  }

  orvex::testing::ScopedTempFolder folder_{"hierarchy-profile"};
  fs::path install_;
  fs::path registry_;
  std::optional<marloui_testing::ScopedEnvironment> dataHome_;
};

TEST_F(HierarchyCommandsProfile, KeepHierarchyIsOnInAFirstRun) {
  EXPECT_TRUE(BallStayedBelowCrate());
}

TEST_F(HierarchyCommandsProfile, TogglesChangedInOneRunAreTheNextRunsDefaults) {
  const ProgramRun first =
      Run({"-_MarloSelectParent Ball _Enter _KeepHierarchy=_No _Snap=_No Crate"});
  ASSERT_EQ(0, first.status) << first.out << first.err;
  EXPECT_FALSE(BallStayedBelowCrate());
}

}  // namespace
