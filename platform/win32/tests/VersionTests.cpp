#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "win32/Errors.h"
#include "win32/Locale.h"
#include "win32/Version.h"

namespace {

namespace fs = std::filesystem;

const std::wstring kModulePath = fs::path(WIN32_TEST_MODULE_PATH).wstring();

std::vector<unsigned char> ReadVersion(const std::wstring& path) {
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<unsigned char> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

std::wstring Text(const std::vector<unsigned char>& block, const wchar_t* path) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path, &value, &length)) return L"<none>";
  const auto* text = static_cast<const wchar_t*>(value);
  EXPECT_EQ(text[length - 1], L'\0');
  return std::wstring(text, length - 1);
}

TEST(VersionInfoTest, ReadsTheRecordFromTheFileWithoutLoadingIt) {
  const std::vector<unsigned char> block = ReadVersion(kModulePath);
  ASSERT_FALSE(block.empty());

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00070008u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0x2u);
  EXPECT_EQ(fixed->dwFileType, 2u);

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 8u);
  const auto* pairs = static_cast<const WORD*>(value);
  EXPECT_EQ(pairs[0], 0x0407);
  EXPECT_EQ(pairs[1], 1200);
  EXPECT_EQ(pairs[2], 0x0409);
  EXPECT_EQ(pairs[3], 1200);
}

TEST(VersionInfoTest, TextsByTranslationAndName) {
  const std::vector<unsigned char> block = ReadVersion(kModulePath);
  ASSERT_FALSE(block.empty());
  const struct {
    const wchar_t* path;
    const wchar_t* text;
  } cases[] = {
      {L"\\StringFileInfo\\040704B0\\CompanyName", L"Tarrow Werkstatt"},
      {L"\\StringFileInfo\\040904B0\\CompanyName", L"Tarrow Workshop"},
      {L"\\StringFileInfo\\040904b0\\companyname", L"Tarrow Workshop"},
      {L"\\StringFileInfo\\040904B0\\Comments", L"Flügel ✓"},
      {L"\\StringFileInfo\\040704B0\\Comments", L"<none>"},
      {L"\\StringFileInfo\\041104B0\\CompanyName", L"<none>"},
      {L"\\StringFileInfo\\040904B0\\CompanyNam", L"<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(block, c.path), c.text) << c.path;
}

TEST(VersionInfoTest, FilesWithoutARecord) {
  orvex::testing::ScopedTempFolder folder;
  const std::wstring text = (folder.Path() / "plain.txt").wstring();
  std::ofstream(fs::path(text)) << "no module";
  // Not waited on for a writer.
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.so").c_str(), 0600));
  const struct {
    std::wstring path;
    DWORD error;
  } cases[] = {
      {(folder.Path() / "missing.so").wstring(), ERROR_FILE_NOT_FOUND},
      {text, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {(folder.Path() / "fifo.so").wstring(), ERROR_RESOURCE_TYPE_NOT_FOUND},
      // A module of ours whose resources have no version block.
      {fs::path("/proc/self/exe").wstring(), ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    unsigned char buffer[64];
    EXPECT_FALSE(GetFileVersionInfoW(c.path.c_str(), 0, sizeof buffer, buffer));
  }
  const DWORD size = GetFileVersionInfoSizeW(kModulePath.c_str(), nullptr);
  std::vector<unsigned char> small(size - 1);
  SetLastError(0);
  EXPECT_FALSE(GetFileVersionInfoW(kModulePath.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(UserLanguageTest, FromTheMessagesLocale) {
  const char* saved[3];
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i] != nullptr) keep[i] = saved[i];
    unsetenv(names[i]);
  }
  const struct {
    const char* lang;
    const char* messages;
    LANGID id;
  } cases[] = {{nullptr, nullptr, 0x0409}, {"C", nullptr, 0x0409},
               {"de_AT.UTF-8", nullptr, 0x0407}, {"de_DE.UTF-8", "fr_FR.UTF-8", 0x040C},
               {"xx_YY", nullptr, 0x0409}, {"ja_JP", nullptr, 0x0411}};
  for (const auto& c : cases) {
    if (c.lang) setenv("LANG", c.lang, 1); else unsetenv("LANG");
    if (c.messages) setenv("LC_MESSAGES", c.messages, 1); else unsetenv("LC_MESSAGES");
    EXPECT_EQ(GetUserDefaultLangID(), c.id) << (c.lang ? c.lang : "(none)");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) setenv(names[i], keep[i].c_str(), 1); else unsetenv(names[i]);
  }
}

}  // namespace
