// The UI plug-in object in this process: its refusals when the core is not
// the one it was made for. A plug-in file standing in for the core
// (fixtures/CoreStandIn.cpp) is loaded as the host loads the core.

#include <COrvexApp.h>
#include <COrvexPlugInManager.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Registry.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/CMarloUI20v40PlugIn.h"

namespace {

// A registry of the case's own (loading a plug-in file registers it) and a
// host.
class UiPlugInLoadTest : public ::testing::Test {
 protected:
  UiPlugInLoadTest() : previousRegistry_(orvex::RegistryFolder()) {
    orvex::SetRegistryFolder(registry_.Path());
    orvex::ResetUserInput();
  }
  ~UiPlugInLoadTest() override {
    OrvexApp().PlugInManager().UnloadPlugIns();
    orvex::SetRegistryFolder(previousRegistry_);
    orvex::ResetUserInput();
  }

  // Loads a copy of the stand-in file, as the host loads the core's file.
  // Each copy has a folder of its own: the loader answers a path it opened
  // before with the module it opened then.
  void LoadCore(const char* built) {
    const std::filesystem::path file =
        folder_.Path() / std::to_string(++cores_) / "Marlo.20.ovp";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(built, file);
    CString error;
    ASSERT_TRUE(OrvexApp().PlugInManager().LoadPlugInFile(file.wstring().c_str(), &error))
        << error.GetString();
  }

  orvex::testing::ScopedTempFolder registry_{"ui-registry"};
  orvex::testing::ScopedTempFolder folder_{"ui-core"};
  std::filesystem::path previousRegistry_;
  orvex::testing::OrvexHostFixture host_;
  int cores_ = 0;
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
    if (c.core != nullptr) LoadCore(c.core);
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
