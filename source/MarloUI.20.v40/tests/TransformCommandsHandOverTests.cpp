// The hand-over in orvex as a process: with the timeline shown and its
// Animate button pressed as a person presses it, the host's Rotate or Scale
// on a selected long box is taken over by MarloRotate or MarloScale after
// 500 ms; answered with the box, a reference click and mouse moves, the bar
// is keyed at the current tick (50) and not at 0, so views captured at the
// two ticks differ.

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "InstalledProduct.h"
#include "ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

class TransformCommandsHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = folder_.Path() / "install";
    registry_ = folder_.Path() / "registry";
    dataHome_.emplace("XDG_DATA_HOME", (folder_.Path() / "data").string());
    const ProgramRun installed = marloui_testing::InstallProductInto(folder_.Path());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  }

  // The host's command handed over, answered, then the view captured at
  // ticks 50 and 0.
  ProgramRun HandOver(const std::string& hostCommand, const std::vector<std::string>& answers) {
    std::vector<std::string> args;
    for (const std::string& answer : answers) {
      args.push_back("--answer");
      args.push_back(answer);
    }
    const std::vector<std::string> commands = {
        "-_Box _Width=20 _Depth=2 _Height=2 _Name=Bar -10,-1,0",
        "_SelectByName Bar _Enter",
        "_MarloTimeline",
        "-_Click Animate",
        "-_MarloSetCurrentTick 50",
        hostCommand,
        Capture("at50.png"),
        "-_MarloSetCurrentTick 0",
        Capture("at0.png"),
    };
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    return RunProgram(install_ / "orvex", args, folder_.Path(), registry_.string());
  }

  std::string File(const char* name) const { return (folder_.Path() / name).string(); }
  std::string Capture(const char* name) const {
    return "-_ViewCaptureToFile \"" + File(name) + "\" _Width=640 _Height=360 _Enter";
  }

  // How many pixels differ between the two captures.
  int DifferingPixels() const {
    orvex::DecodedImage at50;
    orvex::DecodedImage at0;
    std::string error;
    if (!orvex::ReadImageFile(File("at50.png"), at50, &error) ||
        !orvex::ReadImageFile(File("at0.png"), at0, &error) || at50.pixels.size() != at0.pixels.size())
      return -1;
    int differing = 0;
    for (std::size_t i = 0; i < at50.pixels.size(); i += 4) {
      if (at50.pixels[i] != at0.pixels[i] || at50.pixels[i + 1] != at0.pixels[i + 1] ||
          at50.pixels[i + 2] != at0.pixels[i + 2])
        ++differing;
    }
    return differing;
  }

  orvex::testing::ScopedTempFolder folder_{"transform-hand-over"};
  fs::path install_;
  fs::path registry_;
  std::optional<marloui_testing::ScopedEnvironment> dataHome_;
};

TEST_F(TransformCommandsHandOver, RotateIsTakenOverAndKeysTheCurrentTick) {
  const ProgramRun run = HandOver("_Rotate", {"<pause 600>", "Bar", "_Enter", "<click 470,300>",
                                              "<move 440,260>", "<click 420,240>"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // The product command asked for the objects and the angle.
  EXPECT_NE(std::string::npos, (run.out + run.err).find("Select objects to rotate")) << run.err;
  EXPECT_NE(std::string::npos, (run.out + run.err).find("Angle (or angle in degrees)")) << run.err;
  EXPECT_GT(DifferingPixels(), 100) << run.out << run.err;
}

TEST_F(TransformCommandsHandOver, ScaleIsTakenOverAndKeysTheCurrentTick) {
  const ProgramRun run = HandOver("_Scale", {"<pause 600>", "Bar", "_Enter", "<click 470,300>",
                                             "<move 560,300>", "<click 600,300>"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_NE(std::string::npos, (run.out + run.err).find("Second reference point")) << run.err;
  EXPECT_GT(DifferingPixels(), 100) << run.out << run.err;
}

}  // namespace
