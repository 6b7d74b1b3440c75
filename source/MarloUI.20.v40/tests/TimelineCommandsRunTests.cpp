// The timeline commands and window toggles in orvex as a process, on an
// install folder of the case's own: what a script's run exits with, what it
// prints, and the limits dialog pictured as a person would see it.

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

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TimelineCommandsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = folder_.Path() / "install";
    registry_ = folder_.Path() / "registry";
    dataHome_.emplace("XDG_DATA_HOME", (folder_.Path() / "data").string());
    const ProgramRun installed = marloui_testing::InstallProductInto(folder_.Path());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  }

  // orvex with the answers queued and the commands run in order.
  ProgramRun Orvex(const std::vector<std::string>& answers,
                   const std::vector<std::string>& commands) {
    std::vector<std::string> args;
    for (const std::string& answer : answers) {
      args.push_back("--answer");
      args.push_back(answer);
    }
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    return RunProgram(install_ / "orvex", args, folder_.Path(), registry_.string());
  }

  std::string File(const char* name) const { return (folder_.Path() / name).string(); }

  orvex::testing::ScopedTempFolder folder_{"timeline-commands-run"};
  fs::path install_;
  fs::path registry_;
  std::optional<marloui_testing::ScopedEnvironment> dataHome_;
};

TEST_F(TimelineCommandsRun, TheCurrentTickWrapsAndATickPastTheLastOneFailsTheRun) {
  ProgramRun run = Orvex({}, {"-_MarloSetCurrentTick 99", "-_MarloSetCurrentTick _Next",
                              "-_MarloSetCurrentTick _Previous", "-_MarloSetCurrentTick _Enter"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // Refused, asked again, unanswered: the command is cancelled.
  run = Orvex({}, {"-_MarloSetCurrentTick 100"});
  EXPECT_NE(0, run.status) << run.out << run.err;
}

TEST_F(TimelineCommandsRun, TheTimelineTogglesAndTheCurveEditorShows) {
  ProgramRun run = Orvex({}, {"-_MarloTimeLine _Visible _Toggle _Enter",
                              "-_MarloTimeline _Visible=_Toggle _Enter", "_MarloTimeline"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  run = Orvex({}, {"_MarloCurveEditor", "-_MarloCurveEditor _Visible=_No _Enter"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_FALSE(Has(run.out, "is not there")) << run.out;
}

TEST_F(TimelineCommandsRun, TheRangeDialogIsPicturedWithTheDisplayedRange) {
  const std::string picture = File("range.png");
  const ProgramRun run =
      Orvex({"<capture " + picture + ">", "Cancel"}, {"_MarloSetTimelineDisplayRange"});
  // Cancelled: the run fails, the picture is there.
  EXPECT_NE(0, run.status) << run.out << run.err;
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error << run.err;
  EXPECT_GT(image.width, 200);
  EXPECT_GT(image.height, 120);
}

TEST_F(TimelineCommandsRun, ThePreviewPlaysAfterTheCommandWithThePlayPopUp) {
  // The pop-up comes from the host's loop once the command has ended; it is
  // pictured, then its stop button pressed.
  const std::string picture = File("play.png");
  const ProgramRun run =
      Orvex({"<capture " + picture + ">", "1194"}, {"-_MarloPreviewAnimation _Play"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error << run.err;
  EXPECT_GT(image.width, 0);
}

}  // namespace
