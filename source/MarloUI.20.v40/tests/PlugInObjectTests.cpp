// The UI plug-in object in this process: its refusals when the core is not
// the one it was made for. A plug-in file standing in for the core
// (fixtures/CoreStandIn.cpp) is loaded as the host loads the core.

#include <COrvexApp.h>
#include <COrvexPlugInManager.h>
#include <COrvexUiFile.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LoadedUiPlugIn.h"
#include "dialogs/CMarloSplashDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"
#include "shell/CMarloUiOrvexEventWatcher.h"
#include "shell/CMarloUiSettings.h"

namespace {

// A registry of the case's own (loading a plug-in file registers it) and a
// host.
class UiPlugInLoadTest : public ::testing::Test {
 protected:
  UiPlugInLoadTest() { orvex::ResetUserInput(); }
  ~UiPlugInLoadTest() override {
    OrvexApp().PlugInManager().UnloadPlugIns();
    orvex::ResetUserInput();
  }

  marloui_testing::CaseRegistry registry_;
  orvex::testing::ScopedTempFolder folder_{"ui-core"};
  orvex::testing::OrvexHostFixture host_;
};

struct RefusalCase {
  const char* name;
  // The stand-in core file to load; null loads none.
  const char* core;
  const wchar_t* message;
};

TEST_F(UiPlugInLoadTest, RefusesACoreItCannotUseWithOneMessage) {
  const RefusalCase cases[] = {
      {"no core", nullptr, L"Marlo SDK (Marlo.20.ovp) cannot be loaded."},
      {"no SdkVersion", MARLOUI_TEST_CORE_WITHOUT_VERSION,
       L"Marlo SDK (Marlo.20.ovp) cannot be accessed."},
      {"another build", MARLOUI_TEST_CORE_OF_ANOTHER_BUILD,
       L"Marlo SDK (Marlo.20.ovp) version 2.0.20130831 not compatible."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.core != nullptr) {
      ASSERT_TRUE(marloui_testing::LoadCoreStandIn(c.core, folder_.Path()));
    }
    orvex::ResetUserInput();
    CMarloUI20v40PlugIn plugIn;
    EXPECT_EQ(0, plugIn.OnLoadPlugIn());
    // Nothing of the UI was built: not loaded, no toolbar timer.
    EXPECT_FALSE(plugIn.IsLoaded());
    EXPECT_FALSE(plugIn.IsRunning());
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(orvex::UserQuestionKind::MessageBox, log[0].question.kind);
    EXPECT_EQ(L"Marlo", log[0].question.caption);
    EXPECT_EQ(c.message, log[0].question.text);
    EXPECT_EQ(0x1010u, log[0].question.style);
    OrvexApp().PlugInManager().UnloadPlugIns();
  }
}

TEST(UiPlugInLoadedTest, BuildsTheUiAndStartsTheToolbarTimer) {
  marloui_testing::LoadedUiPlugIn ui;
  EXPECT_EQ(1, ui.loaded);
  EXPECT_TRUE(ui.plugIn.IsLoaded());
  EXPECT_TRUE(ui.plugIn.IsRunning());
  EXPECT_NE(nullptr, MarloUI().UiWatcher());
  // Nothing was asked on the way.
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    EXPECT_NE(orvex::UserQuestionKind::MessageBox, record.question.kind) << record.question.text;
  }

  // Unloaded: the manager is gone and a fresh, uninitialised one answers;
  // the loaded flag stays.
  ui.plugIn.OnUnloadPlugIn();
  EXPECT_TRUE(ui.plugIn.IsLoaded());
  EXPECT_EQ(nullptr, MarloUI().UiWatcher());
}

// The splash windows alive in this process.
std::vector<HWND> SplashWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM list) -> BOOL {
        if (dynamic_cast<CMarloSplashDlg*>(CWnd::FromHandlePermanent(hwnd)) != nullptr) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(UiPlugInLoadedTest, ShowsTheModelessSplashOnlyWhenTheUserWantsIt) {
  const orvex::VirtualClockScope clock;
  marloui_testing::LoadedUiPlugIn ui;
  ASSERT_EQ(1, ui.loaded);
  // The setting's default shows it at load, and its own timer closes it.
  std::vector<HWND> shown = SplashWindows();
  ASSERT_EQ(1u, shown.size());
  EXPECT_TRUE(IsWindowVisible(shown[0]));
  orvex::PassUserPause(2010);
  EXPECT_FALSE(IsWindow(shown[0]));

  MarloUI().Settings()->SetShowSplashScreen(false);
  ui.plugIn.ShowSplashDialog();
  EXPECT_TRUE(SplashWindows().empty());
  MarloUI().Settings()->SetShowSplashScreen(true);
  ui.plugIn.ShowSplashDialog();
  shown = SplashWindows();
  ASSERT_EQ(1u, shown.size());
  // A click closes it before its time.
  SendMessageW(shown[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(SplashWindows().empty());
}

// The user's application-data folder of the case's own ($XDG_DATA_HOME), on
// the virtual clock, with no toolbar file open before or after.
class UiToolbarFileTest : public ::testing::Test {
 protected:
  UiToolbarFileTest() {
    if (const char* former = std::getenv("XDG_DATA_HOME")) formerDataHome_ = former;
    ::setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
    COrvexUiFile::CloseAll();
  }
  ~UiToolbarFileTest() override {
    COrvexUiFile::CloseAll();
    if (formerDataHome_) {
      ::setenv("XDG_DATA_HOME", formerDataHome_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }

  std::filesystem::path Copy() const {
    return data_.Path() / "Tarrow" / "Marlo" / "2.0" / "Marlo.20.V50.xui";
  }
  static std::wstring OpenToolbarFile() {
    return COrvexUiFile::FileName(CMarloUI20v40PlugIn::kToolbarFileId).GetString();
  }

  orvex::testing::ScopedTempFolder data_{"ui-data"};
  std::optional<std::string> formerDataHome_;
  orvex::VirtualClockScope clock_;
};

TEST_F(UiToolbarFileTest, IsCopiedAndOpenedOnTheFirstTickOnly) {
  marloui_testing::LoadedUiPlugIn ui;
  ASSERT_EQ(1, ui.loaded);
  OrvexApp().ClearPrintedText();
  orvex::PassUserPause(CMarloUI20v40PlugIn::kToolbarTimerMs - 1);
  EXPECT_FALSE(std::filesystem::exists(Copy()));
  EXPECT_EQ(L"", OpenToolbarFile());

  orvex::PassUserPause(1);
  ASSERT_TRUE(std::filesystem::exists(Copy()));
  EXPECT_EQ(orvex::testing::ReadFileBytes(ORVEX_INSTALL_DIR L"/Support/Marlo.20.V50.xui"),
            orvex::testing::ReadFileBytes(Copy().wstring()));
  // Open under the copy's path (the host keeps the path as it was given).
  EXPECT_NE(L"", OpenToolbarFile());
  EXPECT_TRUE(COrvexUiFile::FileIsOpen(Copy().wstring().c_str(), false));
  const UUID group = COrvexUiFile::GroupID(CMarloUI20v40PlugIn::kToolbarFileId, 0);
  EXPECT_NE(GUID{}, group);
  EXPECT_TRUE(COrvexUiFile::IsGroupVisible(CMarloUI20v40PlugIn::kToolbarFileId, group));
  // The timer stopped with its first tick.
  EXPECT_FALSE(ui.plugIn.IsRunning());
  EXPECT_EQ(L"", OrvexApp().PrintedText());
}

TEST_F(UiToolbarFileTest, NeverOverwritesTheUsersCopyNorOpensItTwice) {
  marloui_testing::LoadedUiPlugIn ui;
  ASSERT_EQ(1, ui.loaded);
  // The user's own copy, with a group of another name.
  std::filesystem::create_directories(Copy().parent_path());
  const std::string own =
      "orvex-toolbar-file 1\n"
      "file {8D919E8B-7507-4A41-9948-C3B433D86637}\n"
      "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} \"Mine\"\n";
  orvex::testing::WriteFileBytes(Copy().wstring(), own);

  ui.plugIn.LoadToolbarFile();
  EXPECT_EQ(own, orvex::testing::ReadFileBytes(Copy().wstring()));
  // Open under the copy's path (the host keeps the path as it was given).
  EXPECT_NE(L"", OpenToolbarFile());
  EXPECT_TRUE(COrvexUiFile::FileIsOpen(Copy().wstring().c_str(), false));
  const UUID group = COrvexUiFile::GroupID(CMarloUI20v40PlugIn::kToolbarFileId, 0);
  EXPECT_EQ(L"Mine",
            std::wstring(COrvexUiFile::GroupName(CMarloUI20v40PlugIn::kToolbarFileId, group)));

  // Open already (the person hid the group since): not opened again, the
  // group stays hidden.
  COrvexUiFile::GroupShow(CMarloUI20v40PlugIn::kToolbarFileId, group, false);
  ui.plugIn.LoadToolbarFile();
  EXPECT_EQ(1, COrvexUiFile::FileCount());
  EXPECT_FALSE(COrvexUiFile::IsGroupVisible(CMarloUI20v40PlugIn::kToolbarFileId, group));
}

TEST_F(UiToolbarFileTest, AFileThatDoesNotOpenIsReportedOnTheCommandLine) {
  marloui_testing::LoadedUiPlugIn ui;
  ASSERT_EQ(1, ui.loaded);
  std::filesystem::create_directories(Copy().parent_path());
  orvex::testing::WriteFileBytes(Copy().wstring(), "not a toolbar file\n");
  OrvexApp().ClearPrintedText();
  ui.plugIn.LoadToolbarFile();
  EXPECT_EQ(L"", OpenToolbarFile());
  EXPECT_EQ(L"The Marlo toolbars could not be loaded.\n", OrvexApp().PrintedText());
}

TEST(UiPlugInIdentityTest, AnswersTheHostsQuestions) {
  CMarloUI20v40PlugIn plugIn;
  EXPECT_EQ(&plugIn, &MarloUIPlugIn());
  const GUID expected = {
      0xEE237CF0, 0x6F08, 0x4B78, {0x89, 0xFA, 0xAC, 0xD0, 0x21, 0x65, 0x69, 0xD2}};
  EXPECT_EQ(expected, plugIn.PlugInID());
  GUID id = {};
  UiPlugInId(id);
  EXPECT_EQ(expected, id);
  EXPECT_STREQ(L"MarloUI20v50", plugIn.PlugInName());
  EXPECT_STREQ(L"Nov 14 2014  04:06:58", plugIn.PlugInVersion());
  EXPECT_EQ(COrvexPlugIn::utility_plugin, plugIn.PlugInType());
}

}  // namespace
