/*
 * Checks the registry helper's reads and writes of numbers, texts and binary blocks against the
 * plain Win32 registry calls. The fixture points the registry at a temporary folder for each test,
 * so a test begins without the keys it uses. Store puts raw bytes in and Stored takes them out
 * without going through the helper, which lets the tests show odd types and lengths and see the
 * exact bytes written. Out values are filled with a marker before a read, so that it shows whether
 * a failed read left them alone.
 */
#include "ZVKRegistryKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "ZVKAllocator.h"

namespace {

constexpr const wchar_t* kKey = L"Software\\Tarrow\\Tests";

// The bytes of the text as they lie in memory, without a terminator; a case that wants one puts it
// into the text. The copy is skipped for an empty text because an empty vector may have no storage
// to point at.
std::vector<BYTE> Units(const std::wstring& text) {
  std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

// Each case has a registry of its own.
class RegistryKey : public ::testing::Test {
 protected:
  // The old folder must be read before the new one is set, or TearDown would have nothing to go
  // back to.
  void SetUp() override {
    previous_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(folder_.Path());
  }
  // Runs before the fixture's members are destroyed, so the registry no longer points at the
  // temporary folder when that object goes.
  void TearDown() override { orvex::SetRegistryFolder(previous_); }

  // Stores a value as another program would.
  static void Store(const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    // Opens the key or creates it when missing. A failure here leaves Store but not the calling
    // test, which goes on without the value.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, &key, nullptr));
    // The length is passed just as given, so a text can be stored without its terminator and a
    // number with too few or too many bytes.
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())));
    RegCloseKey(key);
  }

  // The stored type and bytes, or false when the value is missing.
  static bool Stored(const wchar_t* name, DWORD& type, std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
      return false;
    DWORD size = 0;
    // The first query has no buffer and asks for the type and size alone; the second fetches the
    // bytes. An empty value needs no second query and counts as found, with no bytes.
    LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    bytes.resize(size);
    if (result == ERROR_SUCCESS && size != 0)
      result = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
  }

  orvex::testing::ScopedTempFolder folder_{"registry-key"};
  std::filesystem::path previous_;
};

// One stored value and what reading it as a number must give. The value field counts only when ok
// is true; otherwise the out value must keep its marker.
struct DwordCase {
  const char* what;
  bool present;
  DWORD type;
  std::vector<BYTE> bytes;
  bool ok;
  DWORD value;
};

// Missing high bytes read as zero, so the bytes 34 12 give 0x1234. Length decides and not
// magnitude: the 64-bit 1 is refused although it would fit.
TEST_F(RegistryKey, ReadDwordTakesUpToFourBytesOfAnyType) {
  const DwordCase cases[] = {
      {"a number", true, REG_DWORD, {0x78, 0x56, 0x34, 0x12}, true, 0x12345678},
      {"two binary bytes are the low 16 bits", true, REG_BINARY, {0x34, 0x12}, true, 0x1234},
      {"no bytes read as 0", true, REG_BINARY, {}, true, 0},
      {"one wide character", true, REG_SZ, Units(L"A"), true, 0x41},
      {"five bytes are too many", true, REG_BINARY, {1, 2, 3, 4, 5}, false, 0},
      {"a 64-bit number is too long", true, REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
      {"a missing value", false, REG_NONE, {}, false, 0},
  };
  for (const DwordCase& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY key = nullptr;
    // The cases share one registry, so the value of the case before must go, or the missing one
    // would be found. In the first round the key does not exist yet and there is nothing to
    // delete.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, L"value");
      RegCloseKey(key);
    }
    if (c.present) Store(L"value", c.type, c.bytes);

    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(c.ok, ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"value", value));
    EXPECT_EQ(c.ok ? c.value : 0xDEADBEEF, value);
    // The signed variant must accept and refuse the same values; -7 is its marker.
    int signedValue = -7;
    EXPECT_EQ(c.ok, ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, kKey, L"value", signedValue));
    EXPECT_EQ(c.ok ? static_cast<int>(c.value) : -7, signedValue);
  }
}

TEST_F(RegistryKey, NumbersAreWrittenAsLittleEndianDwords) {
  EXPECT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kKey, L"a", 0x01020304));
  // The signed reader below gets the same 32 bits back as -1.
  EXPECT_TRUE(ZVKRegistryKey::WriteDwordW(HKEY_CURRENT_USER, kKey, L"b", 0xFFFFFFFF));
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(Stored(L"a", type, bytes));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ((std::vector<BYTE>{4, 3, 2, 1}), bytes);
  int value = 0;
  EXPECT_TRUE(ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, kKey, L"b", value));
  EXPECT_EQ(-1, value);
}

// A missing value still counts as success when the default could be stored in its place. False
// means that this write failed, yet the out value holds the default then too.
TEST_F(RegistryKey, ReadDwordDefaultStoresTheDefaultOfAMissingValue) {
  DWORD value = 1;
  // Neither key nor value exists: both are made, holding the default.
  EXPECT_TRUE(ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kKey, L"count", value, 42));
  EXPECT_EQ(42u, value);
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(Stored(L"count", type, bytes));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ((std::vector<BYTE>{42, 0, 0, 0}), bytes);

  // A stored value wins over the default and stays as it is.
  EXPECT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kKey, L"count", 7));
  EXPECT_TRUE(ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, kKey, L"count", value, 42));
  EXPECT_EQ(7u, value);

  // When the default cannot be written either, the caller still gets it.
  value = 1;
  EXPECT_FALSE(
      ZVKRegistryKey::ReadDwordDefault(HKEY_CURRENT_USER, L"\\Bad\\\\Path", L"x", value, 9));
  EXPECT_EQ(9u, value);
}

// One stored byte sequence and the text expected from it; for a refused one that is the marker the
// strings start with.
struct StringCase {
  const char* what;
  std::vector<BYTE> bytes;
  bool ok;
  std::wstring text;
};

// The limit is tried from both sides: kMaxStringChars characters without a terminator are read
// whole, and one more makes the read fail instead of cutting the text.
TEST_F(RegistryKey, ReadStringTakesTheTextUpToItsFirstNull) {
  const std::wstring longest(ZVKRegistryKey::kMaxStringChars, L'x');
  // The text with a null inside is built with an explicit length of 5, since without it the
  // literal would end at the null and "cd" would never be stored.
  const StringCase cases[] = {
      {"with a terminator", Units(std::wstring(L"abc") + L'\0'), true, L"abc"},
      {"without a terminator", Units(L"abc"), true, L"abc"},
      {"a null inside", Units(std::wstring(L"ab\0cd", 5)), true, L"ab"},
      {"no bytes", {}, true, L""},
      {"the longest text, no terminator", Units(longest), true, longest},
      {"one character too long", Units(longest + L"x"), false, L"unchanged"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the text of the case before, so nothing has to be deleted between rounds.
    Store(L"text", REG_SZ, c.bytes);
    CZVKString text(L"unchanged");
    EXPECT_EQ(c.ok, ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kKey, L"text", text));
    EXPECT_EQ(c.text, std::wstring(text.AsWide()));
    CString mfcText(L"unchanged");
    EXPECT_EQ(c.ok, ZVKRegistryKey::ReadStringW(HKEY_CURRENT_USER, kKey, L"text", mfcText));
    EXPECT_EQ(c.text, std::wstring(mfcText.GetString()));
  }
}

TEST_F(RegistryKey, WrittenTextsReadBackEqual) {
  // A path with backslashes, the empty text, and characters beyond ASCII, the last of which takes
  // two units where wchar_t has 16 bits.
  const wchar_t* texts[] = {L"C:\\Program Files\\Marlo", L"", L"Gr\u00fc\u00dfe \U0001F600"};
  for (const wchar_t* written : texts) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(written)));
    ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kKey, L"path", written));
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(Stored(L"path", type, bytes));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(Units(written), bytes);  // no terminator stored
    // The old content makes the empty text a real check: the read must clear the string, not just
    // succeed.
    CZVKString text(L"before");
    EXPECT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kKey, L"path", text));
    EXPECT_STREQ(written, text.AsWide());
    CString mfcText(L"before");
    EXPECT_TRUE(ZVKRegistryKey::ReadStringW(HKEY_CURRENT_USER, kKey, L"path", mfcText));
    EXPECT_STREQ(written, mfcText.GetString());
  }
}

TEST_F(RegistryKey, BinaryBlocksRoundTripIncludingTheEmptyOne) {
  const std::vector<BYTE> blocks[] = {{1, 2, 3, 0, 255}, {}};
  for (const auto& written : blocks) {
    ASSERT_TRUE(ZVKRegistryKey::WriteBinary(HKEY_CURRENT_USER, kKey, L"blob", written.data(),
                                            static_cast<DWORD>(written.size())));
    BYTE* block = nullptr;
    // A count other than 0 shows that reading the empty block really sets it.
    DWORD count = 99;
    ASSERT_TRUE(ZVKRegistryKey::ReadBinary(HKEY_CURRENT_USER, kKey, L"blob", block, count));
    // Even an empty block comes back as a pointer that is not null, and the caller releases it
    // with ZVKFree like a filled one.
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(written, std::vector<BYTE>(block, block + count));
    ZVKFree(block);
  }
  // The loop ends with the empty block, so this looks at the type stored for a value without
  // bytes.
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(Stored(L"blob", type, bytes));
  EXPECT_EQ(REG_BINARY, type);
}

TEST_F(RegistryKey, MissingKeysAndValuesFailAndLeaveTheOutValues) {
  CZVKString text(L"kept");
  CString mfcText(L"kept");
  DWORD value = 5;
  int signedValue = 6;
  // Any address that is not null will do here, so that the reset to null shows; it is never read
  // through or freed.
  BYTE* block = reinterpret_cast<BYTE*>(&value);
  DWORD count = 3;
  for (const wchar_t* path : {L"Software\\Nowhere", kKey}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    EXPECT_FALSE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, path, L"none", text));
    EXPECT_FALSE(ZVKRegistryKey::ReadStringW(HKEY_CURRENT_USER, path, L"none", mfcText));
    EXPECT_FALSE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, path, L"none", value));
    EXPECT_FALSE(ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, path, L"none", signedValue));
    EXPECT_FALSE(ZVKRegistryKey::ReadBinary(HKEY_CURRENT_USER, path, L"none", block, count));
    // Creates kKey at the end of the first round. The first path therefore fails for want of the
    // key, the second for want of the value in a key that exists.
    Store(L"other", REG_DWORD, {1, 0, 0, 0});  // the key exists for the second round
  }
  EXPECT_STREQ(L"kept", text.AsWide());
  EXPECT_STREQ(L"kept", mfcText.GetString());
  EXPECT_EQ(5u, value);
  EXPECT_EQ(6, signedValue);
  // A failed binary read leaves the caller no block.
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(0u, count);
}

// Nothing creates the nested key beforehand, so the write has to make each of its levels, under
// either root.
TEST_F(RegistryKey, KeysOfBothRootsAreCreatedOnWrite) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    EXPECT_TRUE(ZVKRegistryKey::WriteString(root, L"Software\\A\\B\\C", L"InstallPath", L"/opt"));
    CZVKString text;
    EXPECT_TRUE(ZVKRegistryKey::ReadString(root, L"Software\\A\\B\\C", L"InstallPath", text));
    EXPECT_STREQ(L"/opt", text.AsWide());
  }
}

}  // namespace
