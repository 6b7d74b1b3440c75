/*
 * Runs the registry helpers against a registry kept in a temporary folder, so the values one test
 * writes are gone for the next. The fixture redirects the registry before a test body and puts the
 * former folder back afterwards; its two static helpers look up keys and values for the checks.
 * The tests cover string defaults, binary blocks, copying and deleting of key trees, and the debug
 * switch read from a value.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"

namespace {

// Each case has a registry of its own.
class ReportRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(folder_.Path());
  }
  // The redirection outlives the fixture unless it is undone. This runs before folder_ is
  // destroyed, so the registry no longer points into that folder by then.
  void TearDown() override { orvex::SetRegistryFolder(previous_); }

  static bool KeyExists(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  static std::wstring Text(HKEY root, const wchar_t* key, const wchar_t* value) {
    CString text;
    // A marker text stands for a failed read, which keeps it apart from a stored empty string.
    return ZVKRegistryKey::ReadStringW(root, key, value, text) ? text.GetString() : L"<none>";
  }

  orvex::testing::ScopedTempFolder folder_;
  std::filesystem::path previous_;
};

TEST_F(ReportRegistry, StringsDefaultsAndValues) {
  const wchar_t* key = L"Software\\Tarrow\\Report";
  CString text;
  EXPECT_TRUE(ZVKRegistryKey::ReadStringOrDefaultW(HKEY_CURRENT_USER, key, L"Name", text, L"first"));
  EXPECT_STREQ(text.GetString(), L"first");
  EXPECT_TRUE(ZVKRegistryKey::ReadStringOrDefaultW(HKEY_CURRENT_USER, key, L"Name", text, L"second"));
  EXPECT_STREQ(text.GetString(), L"first");  // written the first time, read the second
  CZVKString wide;
  EXPECT_TRUE(ZVKRegistryKey::ReadStringOrDefault(HKEY_CURRENT_USER, key, L"Other", wide, L"d"));
  EXPECT_STREQ(wide.AsWide(), L"d");

  DWORD type = 0;
  EXPECT_TRUE(ZVKRegistryKey::ValueExistsW(HKEY_CURRENT_USER, key, L"Name", type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_FALSE(ZVKRegistryKey::ValueExistsW(HKEY_CURRENT_USER, key, L"Missing", type));
  EXPECT_FALSE(ZVKRegistryKey::ValueExists(HKEY_CURRENT_USER, L"Software\\None", L"Name", type));

  // Null text is stored as an empty string, not refused.
  EXPECT_TRUE(ZVKRegistryKey::WriteStringW(HKEY_CURRENT_USER, key, L"Null", nullptr));
  EXPECT_EQ(Text(HKEY_CURRENT_USER, key, L"Null"), L"");
  // The zero inside shows that the count, not a terminator, sets the length.
  const BYTE bytes[] = {1, 2, 3, 0, 255};
  EXPECT_TRUE(ZVKRegistryKey::WriteBinaryW(HKEY_CURRENT_USER, key, L"Bytes", bytes, 5));
  BYTE* block = nullptr;
  DWORD count = 0;
  // The call allocates the block and the caller releases it with free.
  ASSERT_TRUE(ZVKRegistryKey::ReadBinaryW(HKEY_CURRENT_USER, key, L"Bytes", block, count));
  ASSERT_EQ(count, 5u);
  EXPECT_EQ(std::memcmp(block, bytes, 5), 0);
  std::free(block);
  // block still holds the freed address here, so the failed read has to reset both outputs.
  EXPECT_FALSE(ZVKRegistryKey::ReadBinaryW(HKEY_CURRENT_USER, key, L"Missing", block, count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(block, nullptr);

  EXPECT_TRUE(ZVKRegistryKey::DeleteValueW(HKEY_CURRENT_USER, key, L"Bytes"));
  EXPECT_FALSE(ZVKRegistryKey::DeleteValueW(HKEY_CURRENT_USER, key, L"Bytes"));
}

TEST_F(ReportRegistry, CopyAndDeleteTrees) {
  const wchar_t* source = L"Software\\Tarrow\\Source";
  // An empty value name stands for the key's default value.
  ZVKRegistryKey::WriteStringW(HKEY_LOCAL_MACHINE, source, L"", L"root default");
  ZVKRegistryKey::WriteStringW(HKEY_LOCAL_MACHINE, source, L"Top", L"top");
  ZVKRegistryKey::WriteDwordW(HKEY_LOCAL_MACHINE, source, L"Count", 7);
  ZVKRegistryKey::WriteStringW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Source\\A", L"", L"a default");
  ZVKRegistryKey::WriteStringW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Source\\A\\B", L"Deep", L"deep");
  ZVKRegistryKey::WriteStringW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Source\\C", L"c", L"c");

  // The target has one value of its own already.
  const wchar_t* target = L"Software\\Tarrow\\Target";
  ZVKRegistryKey::WriteStringW(HKEY_CURRENT_USER, target, L"Top", L"mine");
  // The order matters: the pass without overwriting must find "mine" still in place, and the
  // second then replaces it with "top". Values the target lacks are added even without
  // overwriting.
  for (bool overwrite : {false, true}) {
    ASSERT_TRUE(ZVKRegistryKey::CopyTreeW(HKEY_LOCAL_MACHINE, source, HKEY_CURRENT_USER, target,
                                          overwrite));
    const struct {
      const wchar_t* key;
      const wchar_t* value;
      std::wstring text;
    } cases[] = {
        {target, L"", L"root default"},
        {target, L"Top", overwrite ? L"top" : L"mine"},
        {L"Software\\Tarrow\\Target\\A", L"", L"a default"},
        {L"Software\\Tarrow\\Target\\A\\B", L"Deep", L"deep"},
        {L"Software\\Tarrow\\Target\\C", L"c", L"c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(HKEY_CURRENT_USER, c.key, c.value), c.text) << c.key;
    int count = 0;
    EXPECT_TRUE(ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, target, L"Count", count));
    EXPECT_EQ(count, 7);  // the type goes with the data
  }
  // A missing source fails and leaves no target key behind.
  EXPECT_FALSE(ZVKRegistryKey::CopyTreeW(HKEY_LOCAL_MACHINE, L"Software\\None", HKEY_CURRENT_USER,
                                         L"Software\\Else", false));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Else"));

  // Deleting takes the subkeys along; a second attempt finds nothing and reports failure.
  EXPECT_TRUE(ZVKRegistryKey::DeleteTreeW(HKEY_CURRENT_USER, target));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, target));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tarrow\\Target\\A\\B"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Source\\A\\B"));  // the source stays
  EXPECT_FALSE(ZVKRegistryKey::DeleteTreeW(HKEY_CURRENT_USER, target));
}

// The switch is off while the value is missing or 0 and on for 2, so it is not compared with 1.
// The changing answers within one test show that the first one is not cached.
TEST_F(ReportRegistry, DebugSwitch) {
  EXPECT_FALSE(ZVKIsDebugEnabled());
  ZVKRegistryKey::WriteDwordW(HKEY_CURRENT_USER, L"Software\\Tarrow", L"ZVKDebug", 0);
  EXPECT_FALSE(ZVKIsDebugEnabled());
  ZVKRegistryKey::WriteDwordW(HKEY_CURRENT_USER, L"Software\\Tarrow", L"ZVKDebug", 2);
  EXPECT_TRUE(ZVKIsDebugEnabled());
}

}  // namespace
