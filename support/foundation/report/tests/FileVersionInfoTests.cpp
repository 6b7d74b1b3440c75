/*
 * Checks how one translation is picked from a version resource and how the version data is then
 * read. The first test hands language lists straight to the chooser. The second runs the same
 * choice through a real module by switching LANG before each Create, and puts LANG back before it
 * goes on to the numbers. The last covers paths with no version record and a module that is
 * already loaded.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"
#include "report/CMarloFileVersionInfo.h"

namespace {

const std::wstring kModule = std::filesystem::path(REPORT_TEST_VERSION_MODULE).wstring();

TEST(FileVersionInfo, ChoosesTheTranslation) {
  // (language, code page) pairs; the user's language; the pair chosen.
  const WORD german = 0x0407, spanish = 0x0C0A, englishUk = 0x0809, english = 0x0009;
  // The pairs lie flat, two words each, while chosen is an index of pairs: four words make two
  // pairs, and 1 means the words at 2 and 3. The order tried is exact language, its low byte,
  // neutral, low byte 9, then the first pair.
  const struct {
    std::vector<WORD> pairs;
    WORD user;
    int chosen;
  } cases[] = {
      {{german, 1200, englishUk, 1200}, 0x0809, 1},               // the user's language
      {{german, 1200, englishUk, 1200}, 0x0409, 1},               // its low byte (English)
      {{german, 1200, 0x0000, 1200, english, 1200}, 0x0411, 1},   // neutral
      {{german, 1200, 0x0400, 1200, english, 1200}, 0x0411, 1},   // low byte 0
      {{german, 1200, spanish, 1200, english, 1252}, 0x0411, 2},  // 9: English
      {{german, 1200, englishUk, 1200}, 0x0411, 1},               // low byte 9
      {{german, 1200, spanish, 1200}, 0x0411, 0},                 // the first
      {{spanish, 1200, 0x040A, 1200}, 0x040A, 1},                 // exact before low byte
      {{}, 0x0409, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMarloFileVersionInfo::ChooseTranslation(c.pairs.data(),
                                                       static_cast<int>(c.pairs.size() / 2), c.user),
              c.chosen)
        << std::hex << c.user;
}

TEST(FileVersionInfo, ReadsAModuleWithSeveralTranslations) {
  // The text is copied because setenv may invalidate the pointer getenv returned; later the
  // pointer is only compared with null.
  const char* saved = std::getenv("LANG");
  const std::string keep = saved != nullptr ? saved : "";
  // Both variables outrank LANG in the locale lookup and would hide the values set below.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  const struct {
    const char* lang;
    const wchar_t* company;
  } cases[] = {
      {"de_DE.UTF-8", L"German"},            // the user's own language
      {"es_ES.UTF-8", L"Spanish (modern)"},  // 0x0C0A by the low byte of 0x040A
      {"ja_JP.UTF-8", L"Neutral"},           // none for Japanese: neutral first
      {"en_US.UTF-8", L"English, no region"},
  };
  for (const auto& c : cases) {
    setenv("LANG", c.lang, 1);
    CMarloFileVersionInfo info;
    ASSERT_TRUE(info.Create(kModule.c_str()));
    EXPECT_STREQ(info.GetCompanyName().GetString(), c.company) << c.lang;
  }
  if (saved != nullptr) setenv("LANG", keep.c_str(), 1); else unsetenv("LANG");

  CMarloFileVersionInfo info;
  ASSERT_TRUE(info.Create(kModule.c_str()));
  // From part 3 down the file version reads 11, 4, 2026, 17; parts outside 0 to 3 give 0.
  const struct {
    int part;
    WORD file, product;
  } parts[] = {{3, 11, 2}, {2, 4, 0}, {1, 2026, 0}, {0, 17, 9}, {4, 0, 0}, {-1, 0, 0}};
  for (const auto& p : parts) {
    EXPECT_EQ(info.GetFileVersion(p.part), p.file) << p.part;
    EXPECT_EQ(info.GetProductVersion(p.part), p.product) << p.part;
  }
  EXPECT_EQ(info.GetFileType(), 2u);
  EXPECT_EQ(info.FileDate(), 0);  // no date: before 1900
  info.Reset();
  EXPECT_TRUE(info.GetCompanyName().IsEmpty());
  EXPECT_EQ(info.GetFileVersion(3), 0);
}

TEST(FileVersionInfo, FilesWithoutARecord) {
  orvex::testing::ScopedTempFolder folder;
  orvex::testing::WriteFileBytes(folder.Wide("plain.txt"), "text");
  for (const std::wstring& path : {folder.Wide("plain.txt"), folder.Wide("missing"),
                                   std::wstring(L"/proc/self/exe")}) {
    CMarloFileVersionInfo info;
    EXPECT_FALSE(info.Create(path.c_str())) << path;
  }
  // Reading through the handle must give the same part 3, 11, as reading by path.
  HMODULE module = LoadLibraryW(kModule.c_str());
  ASSERT_NE(module, nullptr);
  CMarloFileVersionInfo fromModule;
  EXPECT_TRUE(fromModule.CreateFromModule(module));
  EXPECT_EQ(fromModule.GetFileVersion(3), 11);
  FreeLibrary(module);
}

}  // namespace
