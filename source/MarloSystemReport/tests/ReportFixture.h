#pragma once

// What the report tests share: a machine of known facts (injected OS facts, a
// temporary install folder with fixed file times, registry values in both
// views) and the report text read back from its archive.

#include <gtest/gtest.h>
#include <unzip.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CMarloReportFile.h"
#include "ScopedTempFolder.h"
#include "win32/SystemInfo.h"
#include "win32/UserInput.h"

namespace report_testing {

// The registry value of a test: written in a view (KEY_WOW64_32KEY or 0).
inline void SetValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
                     const void* data, DWORD size, REGSAM view = 0) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS | view, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size));
  RegCloseKey(key);
}
inline void SetText(HKEY root, const std::wstring& path, const std::wstring& name,
                    const std::wstring& text, REGSAM view = 0) {
  SetValue(root, path, name, REG_SZ, text.c_str(),
           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), view);
}
inline void SetNumber(HKEY root, const std::wstring& path, const std::wstring& name, DWORD number,
                      REGSAM view = 0) {
  SetValue(root, path, name, REG_DWORD, &number, sizeof number, view);
}

// Sets an environment variable for the scope's life.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A file with its last-write time at a fixed UTC moment.
inline void MakeFile(const std::filesystem::path& path, int year, int month, int day, int hour,
                     int minute, int second) {
  std::filesystem::create_directories(path.parent_path());
  orvex::testing::WriteFileBytes(path.wstring(), "x");
  using namespace std::chrono;
  const sys_seconds when = sys_days{std::chrono::year{year} / month / day} + hours{hour} +
                           minutes{minute} + seconds{second};
  std::filesystem::last_write_time(path, file_clock::from_sys(when));
}

// The content of the archive's entry, and how many entries it has; empty
// when the archive cannot be read.
struct ArchiveContent {
  int entries = 0;
  std::string name;
  int method = -1;
  std::string text;
};
inline ArchiveContent ReadArchive(const std::filesystem::path& path) {
  ArchiveContent content;
  unzFile archive = unzOpen64(path.string().c_str());
  if (archive == nullptr) return content;
  unz_global_info64 global{};
  unzGetGlobalInfo64(archive, &global);
  content.entries = static_cast<int>(global.number_entry);
  if (unzGoToFirstFile(archive) == UNZ_OK) {
    char name[256] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    content.name = name;
    content.method = static_cast<int>(info.compression_method);
    if (unzOpenCurrentFile(archive) == UNZ_OK) {
      char buffer[65536];
      int count = 0;
      while ((count = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
        content.text.append(buffer, static_cast<std::size_t>(count));
      unzCloseCurrentFile(archive);
    }
  }
  unzClose(archive);
  return content;
}

// A registry of the scope's own: a folder that starts empty.
class ScopedRegistry {
 public:
  explicit ScopedRegistry(const std::filesystem::path& folder)
      : previous_(orvex::RegistryFolder()) {
    std::filesystem::create_directories(folder);
    orvex::SetRegistryFolder(folder);
  }
  ~ScopedRegistry() { orvex::SetRegistryFolder(previous_); }

 private:
  std::filesystem::path previous_;
};

// A machine the report describes: Windows 7 facts, an install folder of the
// product in both registry views, the host's settings, a display with its
// registry key. Times are formatted in the invariant locale.
class ReportMachine {
 public:
  ReportMachine() : locale_("LC_ALL", "C"), root_(folder_.Path()), registry_(root_ / "registry") {
    orvex::OsFacts facts;
    facts.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    facts.version.dwMajorVersion = 6;
    facts.version.dwMinorVersion = 1;
    facts.version.dwBuildNumber = 7601;
    facts.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    wcscpy(facts.version.szCSDVersion, L"Service Pack 1");
    facts.version.wProductType = VER_NT_WORKSTATION;
    facts.nativeSystemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    facts.systemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    facts.product = PRODUCT_ULTIMATE;
    facts.environment = std::map<std::wstring, std::wstring>{
        {L"WINDIR", L"C:\\Windows"}, {L"NUMBER_OF_PROCESSORS", L"8"}, {L"OS", L"Windows_NT"},
        {L"PROCESSOR_ARCHITECTURE", L"AMD64"}};
    facts.systemDirectory = (root_ / "system32").wstring();
    facts.windowsDirectory = (root_ / "windows").wstring() + L"\\";
    facts.displayDevices = {
        orvex::MakeDisplayDevice(L"\\\\.\\DISPLAY1", L"Spare adapter", 0, L"PCI\\SPARE", L""),
        orvex::MakeDisplayDevice(
            L"\\\\.\\DISPLAY2", L"Main adapter",
            DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, L"PCI\\MAIN",
            L"\\Registry\\Machine\\System\\Video\\{A1}\\0000")};
    facts_ = facts;

    MakeFile(root_ / "system32" / "libcore.dll", 2024, 3, 5, 14, 30, 15);
    MakeFile(root_ / "system32" / "other.dll", 2024, 3, 5, 14, 30, 15);
    MakeFile(root_ / "windows" / "SysWOW64" / "libwow.dll", 2023, 12, 31, 23, 59, 58);
    MakeFile(root_ / "marlo" / "MarloSystemReport", 2026, 1, 2, 3, 4, 5);
    MakeFile(root_ / "marlo" / "Languages" / "MarloUI.20.v40_1033.xml", 2026, 1, 2, 3, 4, 6);
    MakeFile(root_ / "marlo" / "Support" / "Marlo.20.V50.xui", 2026, 1, 2, 3, 4, 7);
    std::filesystem::create_directories(root_ / "marlo" / "Help");
    MakeFile(root_ / "marlo32" / "Marlo.20.ovp", 2020, 6, 7, 8, 9, 10);

    const std::wstring product = L"Software\\Tarrow\\Marlo";
    SetText(HKEY_LOCAL_MACHINE, product + L"\\Version 2.0x64", L"InstallPath", Wide("marlo"));
    SetText(HKEY_LOCAL_MACHINE, product + L"\\Version 2.0x64", L"Language", L"English");
    SetText(HKEY_LOCAL_MACHINE, product + L"\\Version 2.0", L"InstallPath", Wide("marlo32"),
            KEY_WOW64_32KEY);
    SetNumber(HKEY_CURRENT_USER, product + L"\\Version 2.0x64", L"LanguageID", 1033);
    SetText(HKEY_CURRENT_USER, product + L"\\Version 2.0x64\\email", L"Server", L"mail.example");
    SetText(HKEY_CURRENT_USER, product + L"\\Version 2.0x64\\email", L"SmtpPassword", L"hunter2");
    const std::wstring host = L"Software\\Tarrow\\Orvexia";
    SetText(HKEY_CURRENT_USER, host + L"\\5.0\\Scheme: Default\\Options\\AppearanceSettings",
            L"language_identifier", L"1033");
    SetText(HKEY_LOCAL_MACHINE, L"SYSTEM\\VIDEO\\{A1}\\0000", L"Device Description",
            L"Main adapter");
    SetNumber(HKEY_LOCAL_MACHINE, L"SYSTEM\\VIDEO\\{A1}\\0000", L"Memory", 256);
  }

  const std::filesystem::path& Root() const { return root_; }
  // The product's 64-bit install facts go (the 32-bit view keeps its own).
  void RemoveInstallPath() {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                           L"Software\\Tarrow\\Marlo\\Version 2.0x64", 0,
                                           KEY_ALL_ACCESS, &key));
    RegDeleteValueW(key, L"InstallPath");
    RegCloseKey(key);
  }
  std::wstring Wide(const std::string& relative) const { return (root_ / relative).wstring(); }
  orvex::OsFacts& Facts() { return facts_; }

  // The report made with the facts in place, as the archive holds it.
  std::string Report(const std::string& archive = "r.Marloreport");

 private:
  orvex::testing::ScopedTempFolder folder_{"report"};
  ScopedVariable locale_;
  std::filesystem::path root_;
  ScopedRegistry registry_;
  orvex::OsFacts facts_;
};

inline std::string ReportMachine::Report(const std::string& archive) {
  const orvex::ScopedOsFacts scope(facts_);
  CMarloReportFile report(CZVKString((root_ / archive).wstring().c_str()), nullptr);
  EXPECT_TRUE(report.Create());
  return ReadArchive(root_ / archive).text;
}

// The message boxes asked since the last reset: caption, text.
inline std::vector<std::pair<std::wstring, std::wstring>> MessageBoxes() {
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    if (record.question.kind == orvex::UserQuestionKind::MessageBox)
      boxes.emplace_back(record.question.caption, record.question.text);
  return boxes;
}

// The text with every occurrence of the root folder replaced by "{ROOT}".
inline std::string WithoutRoot(std::string text, const std::filesystem::path& root) {
  const std::string from = root.string();
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;)
    text.replace(at, from.size(), "{ROOT}");
  return text;
}

}  // namespace report_testing
