// Registry enumerators and deletion. Every case has a registry of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZVKRegistryEnumerator.h"
#include "ZVKRegistryKey.h"

namespace {

// The cases of this module run in parallel over one registry folder, so each
// case works below a key named after itself.
std::wstring CaseBase() {
  // The test name becomes the last part of the key, so the case DeleteValue works below
  // Software\Tarrow\Tests\DeleteValue. There is a current test only while one runs, fixture set-up
  // included, so call this from there only. Widening char by char is enough because a test name is
  // a C++ identifier.
  const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return L"Software\\Tarrow\\Tests\\" + std::wstring(name, name + std::strlen(name));
}

std::wstring Path(const wchar_t* relative) { return CaseBase() + L"\\" + relative; }

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  // Opening, unlike RegCreateKeyExW, leaves a missing key missing. Any failure counts as absent,
  // so a key that exists but may not be read gives false too.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// ASSERT_EQ returns from this function only: a failure is recorded, but the caller goes on. The
// macro also needs a function that returns void.
void CreateKey(const std::wstring& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// tree with two values, subkeys b (with c below) and a (empty), and a sibling
// keep, below the case's own key.
class RegistryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, Path(L"tree").c_str(), L"count", 3));
    ASSERT_TRUE(
        ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, Path(L"tree").c_str(), L"name", L"x"));
    // Nothing has created b at this point, so this write must also create the key between tree and
    // c.
    ASSERT_TRUE(
        ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, Path(L"tree\\b\\c").c_str(), L"deep", 1));
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, Path(L"tree\\b").c_str(), L"v", 2));
    CreateKey(Path(L"tree\\a"));
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, Path(L"keep").c_str(), L"v", 1));
  }
};

TEST_F(RegistryTreeTest, EnumeratorsListSubkeysAndValuesThenStop) {
  ZVKRegistryKeyEnumerator keys;
  ASSERT_TRUE(keys.Open(HKEY_CURRENT_USER, Path(L"tree").c_str()));
  std::vector<std::wstring> names;
  CZVKString name;
  while (keys.NextSubKeyName(name)) names.push_back(name.AsWide());
  // b was created before a, so this expects the order of the names, not of creation.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_FALSE(keys.NextSubKeyName(name));
  // Opening again starts at the first name.
  ASSERT_TRUE(keys.Open(HKEY_CURRENT_USER, Path(L"tree").c_str()));
  ASSERT_TRUE(keys.NextSubKeyName(name));
  EXPECT_STREQ(name.AsWide(), L"a");

  ZVKRegistryValueEnumerator values;
  ASSERT_TRUE(values.Open(HKEY_CURRENT_USER, Path(L"tree").c_str()));
  std::vector<std::pair<std::wstring, DWORD>> found;
  DWORD type = 0;
  while (values.NextValueName(name, type)) found.emplace_back(name.AsWide(), type);
  EXPECT_EQ(found, (std::vector<std::pair<std::wstring, DWORD>>{{L"count", REG_DWORD},
                                                                {L"name", REG_SZ}}));
  ZVKRegistryKeyEnumerator missing;
  EXPECT_FALSE(missing.Open(HKEY_CURRENT_USER, Path(L"nothing").c_str()));
  // After a failed Open the enumerator has to behave like an exhausted one.
  EXPECT_FALSE(missing.NextSubKeyName(name));
}

TEST_F(RegistryTreeTest, DeleteValue) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    bool deleted;
  };
  // The rows build on each other over one tree: the first deletes count, so the second finds it
  // gone. A missing value and a missing key give the same false.
  const Case cases[] = {
      {L"tree", L"count", true},
      {L"tree", L"count", false},
      {L"tree", L"other", false},
      {L"nothing", L"count", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVKRegistryDeleteValue(HKEY_CURRENT_USER, Path(c.key).c_str(), c.value), c.deleted)
        << c.key << " " << c.value;
  }
  // The neighbouring value must have survived all the rows above.
  CZVKString text;
  EXPECT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, Path(L"tree").c_str(), L"name", text));
}

TEST_F(RegistryTreeTest, DeleteKeyTreeTakesTheWholeTreeAndNothingElse) {
  // The Windows call for a single key refuses one that still has subkeys, so c has to go before b,
  // and a and b before tree.
  EXPECT_TRUE(ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER, Path(L"tree").c_str()));
  for (const wchar_t* gone : {L"tree", L"tree\\a", L"tree\\b", L"tree\\b\\c"}) {
    EXPECT_FALSE(KeyExists(Path(gone))) << gone;
  }
  EXPECT_TRUE(KeyExists(Path(L"keep")));
  EXPECT_FALSE(ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER, Path(L"tree").c_str()));
  // An empty path would name the whole hive.
  EXPECT_FALSE(ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER, L""));
  EXPECT_TRUE(KeyExists(Path(L"keep")));
}

}  // namespace
