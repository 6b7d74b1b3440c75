/*
 * Runs the built orvexinstall on a temporary install folder and reads back the registry values it
 * leaves. The program writes to a registry folder inside that temporary folder, and
 * ReadMachineValue points this process at the same place for one read at a time. The install
 * folder has no Plug-ins/, so the values under the product key are what is checked.
 */
#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/Registry.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

using orvex::testing::ScopedTempFolder;

// Ends in a backslash, unlike the key orvexinstall writes to; both spellings have to open the same
// key.
constexpr wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// found stays false when the key or the value is missing, so check it before type and text.
struct Value {
  bool found = false;
  DWORD type = 0;
  std::wstring text;
};

// A value of HKEY_LOCAL_MACHINE in the registry folder given.
Value ReadMachineValue(const std::string& registry, const wchar_t* key_path, const wchar_t* name) {
  const std::filesystem::path before = orvex::RegistryFolder();
  orvex::SetRegistryFolder(registry);
  Value value;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    wchar_t data[1024] = {};
    // One wchar_t is held back, so text stored without a terminator still ends in a zero of the
    // cleared buffer.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    value.found = RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data),
                                   &size) == ERROR_SUCCESS;
    value.text = data;
    RegCloseKey(key);
  }
  orvex::SetRegistryFolder(before);
  return value;
}

TEST(InstallerTest, WritesTheInstallFolderAndTheLanguageAsTheProductsInstallerDoes) {
  ScopedTempFolder folder("installer");
  const std::filesystem::path install = folder.Path() / "Marlo 2.0";
  std::filesystem::create_directories(install);
  const std::string registry = (folder.Path() / "registry").string();
  // The second run meets the values of the first and must leave them the same.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ProgramRun result =
        RunProgram(ORVEX_INSTALLER_PATH, {install.string()}, folder.Path(), registry);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const Value path = ReadMachineValue(registry, kProductKey, L"InstallPath");
    ASSERT_TRUE(path.found);
    EXPECT_EQ(path.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(path.text, install.wstring() + L"/");
    const Value language = ReadMachineValue(registry, kProductKey, L"Language");
    ASSERT_TRUE(language.found);
    EXPECT_EQ(language.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(language.text, L"English");
    const std::pair<const wchar_t*, const wchar_t*> facts[] = {
        {L"VersionDate", L"20130830"},
        {L"LanguageID", L"1033"},
        {L"Version", L"2.0"},
        {L"VersionType", L"Full"}};
    for (const auto& [name, expected] : facts) {
      const Value fact = ReadMachineValue(registry, kProductKey, name);
      ASSERT_TRUE(fact.found) << std::filesystem::path(name).string();
      EXPECT_EQ(fact.type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(fact.text, expected);
    }
  }
}

}  // namespace
