#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>

#include <filesystem>
#include <new>

#include "CMarloApp.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloAppSettings.h"

namespace Marlo2SDK {

struct CMarloAppTestAccess {
  static IMarloAppSettings** Slot(const CMarloApp& app) { return app.m_settingsSlot; }

  // Copies cannot be destroyed (only the core destroys the application
  // object), so they live in storage that is never given back.
  static CMarloApp& CopyOfApp() {
    alignas(CMarloApp) static unsigned char storage[sizeof(CMarloApp)];
    return *new (storage) CMarloApp(MarloApp());
  }
};

}  // namespace Marlo2SDK

namespace {

using Marlo2SDK::CMarloApp;
using Marlo2SDK::CMarloAppTestAccess;
using Marlo2SDK::MarloApp;

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

class CountingSettings : public CMarloAppSettings {
 public:
  explicit CountingSettings(int& deleted) : m_deleted(deleted) {}
  ~CountingSettings() override { ++m_deleted; }

 private:
  int& m_deleted;
};

TEST(MarloApp, OneObjectOnEveryCall) {
  CMarloApp& app = MarloApp();
  EXPECT_EQ(&app, &MarloApp());
  // The settings are made on first request and kept in the slot.
  Marlo2SDK::IMarloAppSettings* settings = app.AppSettings();
  ASSERT_NE(nullptr, settings);
  EXPECT_EQ(settings, *CMarloAppTestAccess::Slot(app));
  EXPECT_EQ(settings, app.AppSettings());
}

TEST(MarloApp, AnswersWhatTheStringTablesUse) {
  orvex::testing::OrvexHostFixture host;
  const CMarloApp& app = MarloApp();
  // The test set-up stores the install folder with a trailing separator.
  EXPECT_STREQ(CZVKString(ORVEX_INSTALL_DIR).AsWide(), app.InstallPath().AsWide());

  // Czech, Polish and Brazilian Portuguese read the English texts.
  const struct {
    int host;
    UINT expected;
  } languages[] = {{1031, 1031}, {1045, 1033}, {1029, 1033}, {1046, 1033}, {1033, 1033}};
  for (const auto& language : languages) {
    OrvexApp().AppSettings().SetLanguageId(language.host);
    EXPECT_EQ(language.expected, app.LanguageId()) << language.host;
  }

  const struct {
    int id;
    const wchar_t* text;
  } texts[] = {
      {100, L"Rotation"},
      {119, L"Translation Z"},
      {2000, L"To path"},
      {99999, L"??? [99999]"},
  };
  for (const auto& text : texts) {
    for (const bool english : {false, true}) {
      EXPECT_STREQ(text.text, app.LocalizedString(text.id, english).AsWide()) << text.id;
    }
  }
  EXPECT_STREQ(L"Translation", app.LocalizedString(102, true).AsWide());
}

TEST(MarloApp, InstallPathDropsOneTrailingBackslash) {
  // The other cases run in parallel and find the language files through the
  // shared value: this case changes it in a registry of its own.
  struct OwnRegistry {
    std::filesystem::path shared = orvex::RegistryFolder();
    orvex::testing::ScopedTempFolder folder{"install-path"};
    OwnRegistry() { orvex::SetRegistryFolder(folder.Path()); }
    ~OwnRegistry() { orvex::SetRegistryFolder(shared); }
  };
  const OwnRegistry registry;

  const struct {
    const wchar_t* stored;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\Program Files\\Marlo\\", L"C:\\Program Files\\Marlo"},
      {L"C:\\Program Files\\Marlo", L"C:\\Program Files\\Marlo"},
      {L"C:\\Marlo\\\\", L"C:\\Marlo\\"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(
        ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath", c.stored));
    EXPECT_STREQ(c.expected, MarloApp().InstallPath().AsWide()) << c.stored;
  }

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE, &key));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, L"InstallPath"));
  RegCloseKey(key);
  EXPECT_STREQ(L"", MarloApp().InstallPath().AsWide());
}

TEST(MarloApp, CopiesShareTheSettingsAndShutdownDeletesThem) {
  // The settings read the registry when made and write it when deleted.
  struct OwnRegistry {
    std::filesystem::path shared = orvex::RegistryFolder();
    orvex::testing::ScopedTempFolder folder{"app-shutdown"};
    OwnRegistry() { orvex::SetRegistryFolder(folder.Path()); }
    ~OwnRegistry() { orvex::SetRegistryFolder(shared); }
  };
  const OwnRegistry registry;
  // Starts from a fresh application object whatever earlier tests made.
  Marlo2SDK::DeleteMarloApp();

  CMarloApp& copy = CMarloAppTestAccess::CopyOfApp();
  Marlo2SDK::IMarloAppSettings** slot = CMarloAppTestAccess::Slot(MarloApp());
  EXPECT_EQ(slot, CMarloAppTestAccess::Slot(copy));
  copy = MarloApp();
  EXPECT_EQ(slot, CMarloAppTestAccess::Slot(copy));

  int deleted = 0;
  *slot = new CountingSettings(deleted);
  Marlo2SDK::DeleteMarloApp();
  EXPECT_EQ(1, deleted);
  // A later request starts again with no settings.
  EXPECT_EQ(nullptr, *CMarloAppTestAccess::Slot(MarloApp()));
}

}  // namespace
