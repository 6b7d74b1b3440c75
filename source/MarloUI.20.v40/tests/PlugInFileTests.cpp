// The plug-in file MarloUI.20.v40.ovp in the host program: orvex started as a
// process on a temporary install folder, registry and data folder, as the
// product is installed. Each case has its own folders.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <ProgramRun.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LoadedUiPlugIn.h"
#include "ScopedEnvironment.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiOrvexEventWatcher.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::ScopedEnvironment;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A temporary install folder: the host program (it finds the platform's
// libraries through its build paths), both plug-in files in Plug-ins/, the
// language files and the toolbar file; a registry and a user data folder
// ($XDG_DATA_HOME, the application-data folder) of the case's own.
class UiPlugInFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marloui-plugin-file-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    install_ = folder_ / "install";
    registry_ = folder_ / "registry";
    data_ = folder_ / "data";
    fs::create_directories(install_ / "Plug-ins");
    fs::create_directories(install_ / "Languages");
    fs::create_directories(install_ / "Support");
    fs::create_directories(data_);
    fs::copy_file(ORVEX_PROGRAM_PATH, install_ / "orvex");
    fs::copy_file(MARLO_PLUGIN_PATH, CoreFile());
    fs::copy_file(MARLOUI_PLUGIN_PATH, UiFile());
    fs::copy_file(MARLOUI_TOOLBAR_FILE_PATH, install_ / "Support" / "Marlo.20.V50.xui");
    for (const auto& entry : fs::directory_iterator(MARLO_LANGUAGES_DIR)) {
      if (entry.path().extension() == ".xml") {
        fs::copy_file(entry.path(), install_ / "Languages" / entry.path().filename());
      }
    }
    dataHome_.emplace("XDG_DATA_HOME", data_.string());
  }
  void TearDown() override {
    dataHome_.reset();
    fs::remove_all(folder_);
  }

  fs::path CoreFile() const { return install_ / "Plug-ins" / "Marlo.20.ovp"; }
  fs::path UiFile() const { return install_ / "Plug-ins" / "MarloUI.20.v40.ovp"; }
  fs::path ToolbarCopy() const { return data_ / "Tarrow" / "Marlo" / "2.0" / "Marlo.20.V50.xui"; }

  ProgramRun Install() {
    return RunProgram(ORVEX_INSTALLER_PATH, {"--registry", registry_.string(), install_.string()},
                      folder_, registry_);
  }
  ProgramRun Orvex(std::vector<std::string> args) {
    return RunProgram(install_ / "orvex", std::move(args), folder_, registry_);
  }

  fs::path folder_;
  fs::path install_;
  fs::path registry_;
  fs::path data_;
  std::optional<ScopedEnvironment> dataHome_;
};

TEST_F(UiPlugInFileTest, BothPlugInsLoadTheCoreFirst) {
  ASSERT_EQ(0, Install().status);
  const ProgramRun run = Orvex({"--run", "_ListPlugIns"});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const std::string core = "Marlo 2.0 {1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2} version ";
  const std::string ui =
      "MarloUI20v50 {EE237CF0-6F08-4B78-89FA-ACD0216569D2} version Nov 14 2014  04:06:58, loaded, " +
      UiFile().string() + "\n";
  ASSERT_TRUE(Has(run.out, core)) << run.out;
  EXPECT_TRUE(Has(run.out, ", loaded, " + CoreFile().string() + "\n")) << run.out;
  ASSERT_TRUE(Has(run.out, ui)) << run.out;
  EXPECT_LT(run.out.find(core), run.out.find(ui)) << run.out;
  EXPECT_FALSE(Has(run.err, "Marlo SDK")) << run.err;
  // The toolbar timer's tick came within the run: the install folder's file
  // was copied into the user's folder.
  EXPECT_EQ(ReadAll(install_ / "Support" / "Marlo.20.V50.xui"), ReadAll(ToolbarCopy()));
  EXPECT_FALSE(Has(run.out, "toolbars could not be loaded")) << run.out;
}

TEST_F(UiPlugInFileTest, ACoreThatRefusedItsLoadLeavesTheUiUnbuilt) {
  // No installer ran: the core finds no string tables and refuses its load.
  const ProgramRun run = Orvex({"--run", "_ListPlugIns"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.err, "Marlo String tables missing!")) << run.err;
  EXPECT_TRUE(Has(run.err, "Marlo SDK (Marlo.20.ovp) cannot be loaded.")) << run.err;
  EXPECT_TRUE(Has(run.out, "Plug-in \"MarloUI20v50\" (" + UiFile().string() +
                               ") did not load: its load answered 0.\n"))
      << run.out;
  // No toolbar timer ran: nothing was copied into the user's folder.
  EXPECT_FALSE(fs::exists(data_ / "Tarrow")) << run.out;
}

TEST_F(UiPlugInFileTest, WithoutTheCoreFileTheUiFileIsRefusedNamingIt) {
  // Without the installer too: it refuses an install folder whose plug-in
  // file does not load.
  fs::remove(CoreFile());
  const ProgramRun run = Orvex({"--run", "_ListPlugIns"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.out, "Plug-in file \"" + UiFile().string() +
                               "\" was refused: it could not be opened as a shared object "
                               "(Marlo.20.ovp: cannot open shared object file"))
      << run.out;
  EXPECT_FALSE(Has(run.err, "Marlo SDK")) << run.err;
}

// The displayed range is set in this process (no command sets it), written
// into a model file, opened and saved again by orvex, and read back here.
// A model made new in orvex is saved without UI data.
TEST_F(UiPlugInFileTest, TheUiDataRangeSurvivesAFreshOrvexAndANewModelHasNone) {
  ASSERT_EQ(0, Install().status);
  const fs::path set = folder_ / "set.kmf";
  const fs::path resaved = folder_ / "resaved.kmf";
  const fs::path made = folder_ / "made.kmf";
  {
    marloui_testing::LoadedUiPlugIn ui;
    ASSERT_EQ(1, ui.loaded);
    {
      // From tick 0, where the model's current tick is: the timeline window
      // keeps the current tick in view and would move a range without it
      // when the model is opened.
      CMarloUiDocument document;
      document.Properties()->SetTimelineTicks(0.0, 48.0);
    }
    CString error;
    ASSERT_TRUE(OrvexApp().ActiveDoc()->WriteFile(set.wstring().c_str(), COrvexFileWriteOptions(),
                                                  &error))
        << error.GetString();
  }

  ProgramRun run = Orvex({"--run", "-_SaveAs \"" + resaved.string() + "\"", "--", set.string()});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  run = Orvex({"--run", "-_SaveAs \"" + made.string() + "\""});
  ASSERT_EQ(0, run.status) << run.out << run.err;

  marloui_testing::LoadedUiPlugIn ui;
  ASSERT_EQ(1, ui.loaded);
  struct ReadBack {
    const fs::path& file;
    bool hasData;
    double start;
    double stop;
  };
  // Without UI data the range is the defaults: 0 and the core's animation
  // length in ticks (100) minus 1.
  for (const ReadBack& c : {ReadBack{resaved, true, 0.0, 48.0}, ReadBack{made, false, 0.0, 99.0}}) {
    SCOPED_TRACE(c.file.filename().string());
    OrvexApp().ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(OrvexApp().RunScript((L"_Open \"" + c.file.wstring() + L"\"").c_str(), 0));
    EXPECT_EQ(c.hasData, !MarloUI().UiWatcher()->HasNoData());
    double start = -1.0;
    double stop = -1.0;
    CMarloUiDocument document;
    document.Properties()->GetTimelineTicks(start, stop);
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.stop, stop);
  }
}

}  // namespace
