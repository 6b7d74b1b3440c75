/*
 * Checks that the core's texts load from the install folder into one shared table object, and that
 * host languages without a table fall back to English.
 */
#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>

#include "base/LocalizedStrings.h"

namespace {

TEST(LocalizedStrings, LoadsTheCoreTablesFromTheInstallFolder) {
  orvex::testing::OrvexHostFixture host;
  // The installer's trailing separator is dropped.
  EXPECT_STREQ(CZVKString(ORVEX_INSTALL_DIR).AsWide(), MarloInstallPath().AsWide());
  CZVKLocalizedStrings& strings = LocalizedStrings();
  EXPECT_TRUE(strings.IsLoaded());
  EXPECT_STREQ(L"Marlo Frames", strings.LookupString(2200).AsWide());
  // Compares addresses, so a second call must return the same object, not an equal copy.
  EXPECT_EQ(&strings, &LocalizedStrings());
}

TEST(LocalizedStrings, LanguagesWithoutATableUseEnglish) {
  orvex::testing::OrvexHostFixture host;
  const struct {
    int host;
    UINT used;
  } cases[] = {{1033, 1033}, {1031, 1031}, {1029, 1033}, {1045, 1033}, {1046, 1033}};
  for (const auto& c : cases) {
    // The language changes within one host session, so an id cached from the first case would fail
    // at 1031.
    OrvexApp().AppSettings().SetLanguageId(c.host);
    EXPECT_EQ(c.used, MarloLanguageId()) << c.host;
  }
}

}  // namespace
