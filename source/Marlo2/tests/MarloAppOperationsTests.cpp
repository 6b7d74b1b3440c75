// The application object's operations beyond texts and settings: help, the
// build date and number, the class library's version, sleep and the menu.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "CMarloApp.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"

namespace {

using Marlo2SDK::MarloApp;

// Checks how the application object finds help files and string tables, formats its build date,
// reports its numbers and passes sleep and menu state to the core. The help and text tests point
// the registry at a temporary install folder, set the host language, then call MarloApp() and
// compare the captured command line or the returned text. Registry folder, command line writer,
// environment variables and core flags outlive a single test, so guard objects or closing lines
// put them back.
const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// Global so that the writer lambda needs no capture. Text is appended, so several writes within
// one capture add up.
std::wstring g_commandLine;

// Catches what the help entry writes on the host's command line.
class CommandLineCapture {
 public:
  CommandLineCapture() {
    // Starts each capture empty; the help test makes one per case, so text from an earlier case
    // can't satisfy a later one.
    g_commandLine.clear();
    orvex::SetCommandLineWriter([](const wchar_t* text) { g_commandLine += text; });
  }
  ~CommandLineCapture() { orvex::SetCommandLineWriter(nullptr); }
  CommandLineCapture(const CommandLineCapture&) = delete;
  CommandLineCapture& operator=(const CommandLineCapture&) = delete;
};

// An install folder of its own with the given help files, named in a registry
// of its own.
class HelpInstall {
 public:
  // The redirect has to come before WriteString, or the temporary install path would land in the
  // shared registry and outlast the test.
  HelpInstall() {
    orvex::SetRegistryFolder(m_registry.Path());
    std::filesystem::create_directories(Languages());
    EXPECT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                            CZVKString(m_install.Path().wstring().c_str())));
  }
  // Runs before the members are destroyed, so the registry no longer points at the temporary
  // folder when that goes.
  ~HelpInstall() { orvex::SetRegistryFolder(m_shared); }
  HelpInstall(const HelpInstall&) = delete;
  HelpInstall& operator=(const HelpInstall&) = delete;

  std::filesystem::path Languages() const { return m_install.Path() / "Languages"; }
  // The installed English table, and a table of another language whose text
  // 100 is the one given.
  void AddStringTables(int language, const char* text100) const {
    // Overwriting matters because a test may add several languages: the second call finds the
    // English table already there, and copy_file would throw.
    std::filesystem::copy_file(std::filesystem::path(ORVEX_INSTALL_DIR) / "Languages" /
                                   "Marlo.20.v40_1033.xml",
                               Languages() / "Marlo.20.v40_1033.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // The text goes into the XML unescaped, so it must hold no quotes, ampersands or angle
    // brackets. Passing 1033 would replace the English table just copied. The temporary stream
    // closes at the end of the statement, so the file is complete on return.
    std::ofstream(Languages() / ("Marlo.20.v40_" + std::to_string(language) + ".xml"))
        << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string_table language=\""
        << language << "\">\r\n  <string id=\"100\" localized=\"" << text100
        << "\" />\r\n</string_table>\r\n";
  }
  void AddHelpFile(int language) const {
    std::ofstream(Languages() / ("marlo.20." + std::to_string(language) + ".chm")) << "help";
  }
  void RemoveHelpFiles() const {
    // Removes every entry, string tables included, so a case sees just the files it adds itself.
    for (const auto& entry : std::filesystem::directory_iterator(Languages()))
      std::filesystem::remove(entry.path());
  }

 private:
  // Initialised before the constructor body redirects the registry, so it keeps the folder to
  // return to.
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_registry{"help-registry"};
  orvex::testing::ScopedTempFolder m_install{"help-install"};
};

TEST(MarloAppHelp, OpensTheHelpFileOfTheLanguageElseTheEnglishOne) {
  orvex::testing::OrvexHostFixture host;
  const HelpInstall install;
  const std::wstring folder = install.Languages().wstring();
  const struct {
    int hostLanguage;
    int files[2];  // help files installed (0: none)
    const wchar_t* opened;  // file name shown, or null for nothing
  } cases[] = {
      {1031, {1031, 1033}, L"marlo.20.1031.chm"},
      {1031, {1033, 0}, L"marlo.20.1033.chm"},
      // Polish reads the English texts and help.
      {1045, {1045, 1033}, L"marlo.20.1033.chm"},
      {1033, {0, 0}, nullptr},
      {1031, {1031, 0}, L"marlo.20.1031.chm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostLanguage);
    install.RemoveHelpFiles();
    for (const int language : c.files) {
      if (language != 0) install.AddHelpFile(language);
    }
    OrvexApp().AppSettings().SetLanguageId(c.hostLanguage);
    const CommandLineCapture capture;
    MarloApp().DoHelp(L"timeline_overview.htm#Timeline_Window_Overview");
    if (c.opened == nullptr) {
      EXPECT_EQ(L"", g_commandLine);
    } else {
      // The first case expects the folder, then "/marlo.20.1031.chm", then "::/" and the topic
      // with its anchor unchanged.
      EXPECT_EQ(L"Help: " + folder + L"/" + c.opened +
                    L"::/timeline_overview.htm#Timeline_Window_Overview\n",
                g_commandLine);
    }
  }
  // The last case leaves the host in German (1031), so English is set again.
  OrvexApp().AppSettings().SetLanguageId(1033);
}

TEST(MarloAppTexts, PolishReadsTheEnglishTables) {
  orvex::testing::OrvexHostFixture host;
  const HelpInstall install;
  install.AddStringTables(1031, "Drehung");
  install.AddStringTables(1045, "Obrot");
  const struct {
    int hostLanguage;
    const wchar_t* text;
  } cases[] = {
      {1031, L"Drehung"},
      {1045, L"Rotation"},
      {1033, L"Rotation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostLanguage);
    OrvexApp().AppSettings().SetLanguageId(c.hostLanguage);
    // The tables are read once per context.
    DeleteCoreContext();
    // For 1045 a table with "Obrot" exists, yet "Rotation" is expected: the language's own table
    // must be passed over, not merely be absent.
    EXPECT_STREQ(c.text, MarloApp().LocalizedString(100).AsWide());
    // With true as second argument the English text comes back whatever the host language: under
    // 1031 the line above gives "Drehung", this one "Rotation".
    EXPECT_STREQ(L"Rotation", MarloApp().LocalizedString(100, true).AsWide());
  }
  OrvexApp().AppSettings().SetLanguageId(1033);
  DeleteCoreContext();
}

TEST(MarloAppHelp, WithoutAnInstallFolderThereIsNoHelp) {
  orvex::testing::OrvexHostFixture host;
  const HelpInstall install;
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE, &key));
  // Deletes from the registry HelpInstall set up, so the shared install path stays untouched.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, L"InstallPath"));
  RegCloseKey(key);
  const CommandLineCapture capture;
  MarloApp().DoHelp(L"keyframes.htm");
  EXPECT_EQ(L"", g_commandLine);
}

// The environment's locale for times, set for a scope.
class TimeLocale {
 public:
  explicit TimeLocale(const char* name) {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* value = std::getenv(variable);
      // An empty optional marks a variable that was unset, as distinct from one set to an empty
      // string. The value is copied because unsetenv may invalidate the pointer from getenv.
      m_saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(variable);
    }
    setenv("LC_ALL", name, 1);
  }
  ~TimeLocale() {
    // The index pairs saved values with names, so this list must keep the constructor's order.
    int i = 0;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
      if (m_saved[i]) setenv(variable, m_saved[i]->c_str(), 1);
      else unsetenv(variable);
      ++i;
    }
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;

 private:
  std::vector<std::optional<std::string>> m_saved;
};

TEST(MarloApp, BuildDateIsInTheUsersShortDateFormat) {
  const struct {
    const char* locale;
    const wchar_t* date;
  } cases[] = {
      {"de_DE.UTF-8", L"14.11.2014"},
      {"C", L"11/14/2014"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Must stay alive across the BuildDate call, which is expected to follow the environment's
    // locale.
    const TimeLocale locale(c.locale);
    EXPECT_STREQ(c.date, MarloApp().BuildDate().AsWide());
  }
}

TEST(MarloApp, BuildAndVersionOfTheClassLibrary) {
  EXPECT_EQ(20130830, MarloApp().Build());
  // Starting at -1 shows that each number is really written; a minor of 0 left untouched would
  // otherwise pass.
  int major = -1;
  int minor = -1;
  int build = -1;
  CZVKString text;
  Marlo2SDK::SdkVersion(major, minor, build, text);
  EXPECT_EQ(2, major);
  EXPECT_EQ(0, minor);
  EXPECT_EQ(20130830, build);
  EXPECT_STREQ(L"2.0.20130830", text.AsWide());
}

TEST(MarloApp, SleepAndMenuGoToTheCore) {
  orvex::testing::OrvexHostFixture host;
  const bool wasSleeping = CoreContext().IsSleeping();
  // Waking first makes the later Sleep(true) a real change, whatever state earlier tests left.
  MarloApp().Sleep(false);
  EXPECT_FALSE(CoreContext().IsSleeping());
  EXPECT_FALSE(MarloApp().IsSleeping());
  MarloApp().Sleep(true);
  EXPECT_TRUE(MarloApp().IsSleeping());
  CoreContext().SetSleeping(wasSleeping);

  const bool wasDirty = CMarloCoreContext::IsMenuDirty();
  // Cleared first, so a flag that was already set can't make the check pass.
  CMarloCoreContext::SetMenuDirty(false);
  MarloApp().SetMenuDirty();
  EXPECT_TRUE(CMarloCoreContext::IsMenuDirty());
  CMarloCoreContext::SetMenuDirty(wasDirty);
}

}  // namespace
