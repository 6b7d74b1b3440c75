/*
 * Exercises Win32 registry calls that keep their data in .reg text files, one per root key, and
 * pins down the result codes, the stored bytes and the file text. The fixture points the layer at
 * a temporary folder before a test and puts the earlier folder back afterwards, while small
 * helpers create, open, set and query through handles they own. Setting the folder again starts a
 * fresh store, so a test that writes, reopens and reads shows that data passed through the file,
 * not just memory. Handles from before a reopen stay on their old store, which lets one process
 * play two programs. Other tests plant files directly and check how they are read or refused.
 */
#include "win32/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "ScopedTempFolder.h"
#include "win32/Errors.h"

namespace {

namespace fs = std::filesystem;

// Lets unique_ptr close registry handles. A unique_ptr never calls its deleter on null, so a
// UniqueKey left empty by a failed open closes nothing. The result of RegCloseKey is dropped here,
// so tests that care about it call RegCloseKey themselves.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Copies the wide characters as they lie in memory, adding no terminator, so a test decides
// exactly which bytes are stored. wchar_t has four bytes on this platform: L"abc" gives 12 bytes.
std::vector<BYTE> Bytes(std::wstring_view units) {
  std::vector<BYTE> bytes(units.size() * sizeof(wchar_t));
  // An empty vector or view may hand out a null pointer, which memcpy must not be given even for
  // zero bytes.
  if (!bytes.empty()) std::memcpy(bytes.data(), units.data(), bytes.size());
  return bytes;
}
// Adds exactly one terminator, the usual form of REG_SZ data. Text(L"") is therefore four zero
// bytes, which is different data from an empty vector.
std::vector<BYTE> Text(std::wstring_view text) { return Bytes(std::wstring(text) + L'\0'); }
// Lays the number out low byte first, as REG_DWORD data is stored: 0x8000000A becomes 0A 00 00 80.
std::vector<BYTE> Dword(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
          static_cast<BYTE>(v >> 24)};
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// fails when the file is missing. Binary mode keeps line ends as they are.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Makes missing parent folders and replaces any earlier content. The stream is a temporary that
// closes at the end of its statement, so the bytes are in the file before the next registry call
// looks at it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A failure is recorded without stopping the test, and the caller then gets an empty UniqueKey.
// Dropping the result closes the handle at once but leaves the key in the registry, which is how
// tests make keys they need no handle for.
UniqueKey Create(HKEY parent, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           access, nullptr, &key, nullptr));
  return UniqueKey(key);
}

// Unlike Create, this expects the key to exist already, so a bare call serves as a check that a
// path can be found.
UniqueKey Open(HKEY parent, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(parent, path, 0, access, &key));
  return UniqueKey(key);
}

// Passes the bytes and the type through unchanged, so data that does not fit its type can be
// stored too. A null name means the key's default value.
void Set(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
  EXPECT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())));
}

// Receives one query result. When Query fails on its first call, data keeps what an earlier query
// put there, so check the result before trusting the contents of a reused Value.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Asks for the size first, as callers do.
LONG Query(HKEY key, const wchar_t* name, Value* value) {
  DWORD size = 0;
  LONG result = RegQueryValueExW(key, name, nullptr, &value->type, nullptr, &size);
  if (result != ERROR_SUCCESS) return result;
  // The filler makes bytes that the second call reports but does not write show up as a mismatch.
  // For an empty value data() may be null, which turns the second call into another size query
  // that also succeeds.
  value->data.assign(size, 0xCC);
  result = RegQueryValueExW(key, name, nullptr, &value->type, value->data.data(), &size);
  // Trims to the size given by the second call, so a call that reported a different length the
  // second time would change the compared data.
  value->data.resize(size);
  return result;
}

// The names that an enumeration (RegEnumKeyExW or RegEnumValueW) lists, in
// its order, up to ERROR_NO_MORE_ITEMS.
template <typename Enumerate>
std::vector<std::wstring> EnumeratedNames(HKEY key, Enumerate enumerate) {
  std::vector<std::wstring> names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    // Must be set again in each round, because a successful call replaces it with the length of
    // the name. 256 leaves room for 255 characters and the terminator.
    DWORD length = 256;
    const LONG result = enumerate(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
      // Any other error ends the loop too, but is recorded as a test failure. The names gathered
      // so far are still returned.
      EXPECT_EQ(ERROR_NO_MORE_ITEMS, result);
      return names;
    }
    // The returned length leaves out the terminator, so the string gets just the characters of the
    // name.
    names.emplace_back(name, length);
  }
}

// Both enumeration calls take eight parameters, and the last four may be null in each, which is
// why one template can drive them.
std::vector<std::wstring> SubkeyNames(HKEY key) { return EnumeratedNames(key, RegEnumKeyExW); }

std::vector<std::wstring> ValueNames(HKEY key) { return EnumeratedNames(key, RegEnumValueW); }

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";

// Gives each test its own registry folder. The folder setting belongs to the process, so tests
// that switch it must leave the restoring to TearDown.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before the next line replaces the setting, or TearDown would restore the
    // temporary folder.
    previous_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(folder_.Path());
  }
  void TearDown() override { orvex::SetRegistryFolder(previous_); }

  // A second store on the same folder, as another program would have.
  void Reopen() const { orvex::SetRegistryFolder(folder_.Path()); }

  fs::path HiveFile(const char* name = "HKEY_CURRENT_USER.reg") const {
    return folder_.Path() / name;
  }

  // TearDown runs before the fixture's members are destroyed, so the layer no longer points at
  // this folder when the object goes.
  orvex::testing::ScopedTempFolder folder_{"registry"};

 private:
  fs::path previous_;
};

TEST_F(RegistryTest, ValuesComeBackAsStored) {
  // Long enough to need several lines in the hive file. The values wrap at 256, so element 37 is
  // 259 - 256 = 3 and the bytes do not simply count upwards.
  std::vector<BYTE> longBinary(200);
  for (std::size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = static_cast<BYTE>(i * 7);
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // The rows cover data that a plain quoted string or a dword cannot express: text with no
  // terminator or two, line breaks, a two-byte REG_DWORD and a type number without a name.
  // Literals with embedded zeros carry an explicit length, because a wstring built from the
  // pointer alone would stop at the first zero.
  const Case cases[] = {
      {L"Text", REG_SZ, Text(L"Marlo")},
      {L"Beyond the BMP", REG_SZ, Text(L"smile \U0001F600")},
      {L"Empty without bytes", REG_SZ, {}},
      {L"Empty with terminator", REG_SZ, Text(L"")},
      {L"Without terminator", REG_SZ, Bytes(L"open")},
      {L"Two terminators", REG_SZ, Bytes(std::wstring(L"ab\0\0", 4))},
      {L"Line break", REG_SZ, Text(L"a\r\nb")},
      {L"Quotes and backslashes", REG_SZ, Text(L"C:\\x \"y\" \\")},
      {L"Expand", REG_EXPAND_SZ, Text(L"%HOME%\\x")},
      {L"Multi", REG_MULTI_SZ, Bytes(std::wstring(L"one\0two\0\0", 9))},
      {L"Dword", REG_DWORD, Dword(0x8000000A)},
      {L"Short dword", REG_DWORD, {1, 2}},
      {L"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {L"Binary", REG_BINARY, {0, 0xFF, 0x10}},
      {L"Empty binary", REG_BINARY, {}},
      {L"Long binary", REG_BINARY, longBinary},
      {L"Unknown type", 42, {9, 8, 7}},
      {L"", REG_SZ, Text(L"the default value")},
  };
  {
    // The handle is closed at the end of this block, so the later passes depend on what the store
    // kept and not on an open handle.
    const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\Marlo");
    for (const Case& c : cases) Set(key.get(), c.name, c.type, c.data);
  }
  // The first pass reads through the store that wrote the values. The second starts a new store,
  // which can know them only from the hive file, so a loss in writing or parsing shows up there
  // alone.
  for (const bool freshStore : {false, true}) {
    if (freshStore) Reopen();
    const UniqueKey key = Open(HKEY_CURRENT_USER, L"Software\\Tarrow\\Marlo", KEY_READ);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "value \"" << c.name << "\", fresh store " << freshStore);
      Value value;
      ASSERT_EQ(ERROR_SUCCESS, Query(key.get(), c.name, &value));
      EXPECT_EQ(c.type, value.type);
      EXPECT_EQ(c.data, value.data);
    }
  }
}

TEST_F(RegistryTest, SetValueRefusesDataThatCannotBeKept) {
  // Six bytes are one and a half four-byte characters. The same buffer is refused as text and
  // accepted as binary, so the limit belongs to the text types and not to the size itself.
  const std::vector<BYTE> six(6, 0x41);
  // One above U+10FFFF, the last Unicode code point, and so not expressible in the UTF-8 text of
  // the hive file.
  const std::vector<BYTE> beyondUnicode = Bytes(std::wstring(1, static_cast<wchar_t>(0x110000)));
  // In UTF-16 these two units spell U+1F600. With four-byte characters that code point has to be a
  // single unit, and two surrogates are refused rather than joined.
  const std::vector<BYTE> pairInUnits =
      Bytes(std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)});
  struct Case {
    const char* label;
    const wchar_t* name;
    DWORD type;
    const BYTE* data;
    DWORD size;
    LONG expected;
  };
  const Case cases[] = {
      {"no data but a size", L"a", REG_BINARY, nullptr, 4, ERROR_INVALID_PARAMETER},
      {"text of half a unit", L"b", REG_SZ, six.data(), 6, ERROR_INVALID_PARAMETER},
      {"expandable text of half a unit", L"c", REG_EXPAND_SZ, six.data(), 2,
       ERROR_INVALID_PARAMETER},
      {"multi text of half a unit", L"d", REG_MULTI_SZ, six.data(), 6, ERROR_INVALID_PARAMETER},
      {"unit above U+10FFFF", L"e", REG_SZ, beyondUnicode.data(), 4, ERROR_INVALID_PARAMETER},
      {"surrogate pair as two units", L"f", REG_SZ, pairInUnits.data(), 8, ERROR_INVALID_PARAMETER},
      {"line feed in the name", L"g\nh", REG_DWORD, six.data(), 4, ERROR_INVALID_PARAMETER},
      {"binary of any size", L"i", REG_BINARY, six.data(), 6, ERROR_SUCCESS},
      {"no data and no size", L"j", REG_SZ, nullptr, 0, ERROR_SUCCESS},
  };
  const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.expected, RegSetValueExW(key.get(), c.name, 0, c.type, c.data, c.size));
    Value value;
    // A refused call must leave nothing behind, not even an empty value, so the query has to miss
    // it. The two accepted rows must be found.
    EXPECT_EQ(c.expected == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND,
              Query(key.get(), c.name, &value));
  }
}

TEST_F(RegistryTest, QueryValueReportsSizesWithoutAddingATerminator) {
  const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  // Three characters of four bytes, so 12 bytes in all.
  const std::vector<BYTE> stored = Bytes(L"abc");  // no terminator
  Set(key.get(), L"Name", REG_SZ, stored);

  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key.get(), L"Name", nullptr, &type, nullptr, &size));
  EXPECT_EQ(REG_SZ, type);
  EXPECT_EQ(stored.size(), size);

  // Eight filler bytes beyond the data show whether a read writes past the stored size.
  std::vector<BYTE> buffer(stored.size() + 8, 0xCC);
  // 11 bytes of room for 12 bytes of data. The call must fail and still set size to 12, so that a
  // caller can allocate and try again.
  size = static_cast<DWORD>(stored.size() - 1);
  EXPECT_EQ(ERROR_MORE_DATA,
            RegQueryValueExW(key.get(), L"Name", nullptr, &type, buffer.data(), &size));
  EXPECT_EQ(stored.size(), size);

  // With 20 bytes of room the call must lower size to the 12 bytes in use, not leave the capacity
  // in it.
  size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key.get(), L"Name", nullptr, &type, buffer.data(), &size));
  EXPECT_EQ(stored.size(), size);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), buffer.begin()));
  // The eight bytes after the data still hold the filler, so no terminator was appended although
  // the stored text lacks one and there was room.
  EXPECT_EQ(std::vector<BYTE>(8, 0xCC), std::vector<BYTE>(buffer.begin() + size, buffer.end()));

  // With no type, buffer or size asked for, the call is a plain test of whether the value exists.
  // A buffer without a size is refused instead, since the call could not know its room.
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key.get(), L"Name", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegQueryValueExW(key.get(), L"Name", nullptr, &type, buffer.data(), nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExW(key.get(), L"Missing", nullptr, &type, nullptr, &size));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstCase) {
  // The names mix cases and go beyond ASCII. The spelling used here, when the keys are first made,
  // is the one that enumeration must give back later.
  const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\MixedCase\\\u00C4rger\u03A3");
  HKEY again = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\tarrow\\MIXEDCASE", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &again, &disposition));
  const UniqueKey mixed(again);
  // The path differs from the first one in case alone, so the call must find the key and not make
  // a second one beside it.
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  // Beyond ASCII too: "Ärger" and "äRGER" are one name.
  Open(HKEY_CURRENT_USER, L"software\\TARROW\\mixedcase\\\u00E4RGER\u03C3");

  // The second call replaces the data of the first but not the spelling: one value remains, named
  // "Colour" and holding 2.
  Set(mixed.get(), L"Colour", REG_DWORD, Dword(1));
  Set(mixed.get(), L"COLOUR", REG_DWORD, Dword(2));
  // The fresh store takes the spellings from the hive file, so this pass shows that the first case
  // is written out as well as remembered.
  for (const bool freshStore : {false, true}) {
    SCOPED_TRACE(freshStore ? "fresh store" : "same store");
    if (freshStore) Reopen();
    const UniqueKey tarrow = Open(HKEY_CURRENT_USER, L"Software\\Tarrow");
    const UniqueKey reopened = Open(tarrow.get(), L"mixedCASE");
    Value value;
    ASSERT_EQ(ERROR_SUCCESS, Query(reopened.get(), L"colour", &value));
    EXPECT_EQ(Dword(2), value.data);
    EXPECT_EQ(std::vector<std::wstring>{L"Colour"}, ValueNames(reopened.get()));
    EXPECT_EQ(std::vector<std::wstring>{L"MixedCase"}, SubkeyNames(tarrow.get()));
    EXPECT_EQ(std::vector<std::wstring>{L"\u00C4rger\u03A3"}, SubkeyNames(reopened.get()));
  }
}

TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesInTheOrderFirstSet) {
  {
    // The new subkeys are closed as soon as they are made, and the parent handle closes with this
    // block.
    const UniqueKey parent = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\List");
    // Upper-case order puts '_' after the letters; lower-case order would not.
    for (const wchar_t* name : {L"beta", L"_under", L"Alpha", L"Zeta", L"gamma"})
      Create(parent.get(), name);
    // "z" is set twice. The second time must change the value in place, leaving the order z, a, M
    // with no move to the end and no duplicate.
    for (const wchar_t* name : {L"z", L"a", L"M", L"z"})
      Set(parent.get(), name, REG_DWORD, Dword(1));
  }
  for (const bool freshStore : {false, true}) {
    SCOPED_TRACE(freshStore ? "fresh store" : "same store");
    if (freshStore) Reopen();
    const UniqueKey parent = Open(HKEY_CURRENT_USER, L"Software\\Tarrow\\List", KEY_READ);
    // '_' has code 0x5F, after 'Z' (0x5A) but before 'a' (0x61). It therefore comes last when
    // names are compared in upper case.
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"beta", L"gamma", L"Zeta", L"_under"}),
              SubkeyNames(parent.get()));
    EXPECT_EQ((std::vector<std::wstring>{L"z", L"a", L"M"}), ValueNames(parent.get()));
  }
}

TEST_F(RegistryTest, EnumerationNeedsRoomForTheNameAndItsTerminator) {
  const UniqueKey parent = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Create(parent.get(), L"Marlo");
  Set(parent.get(), L"Speed", REG_DWORD, Dword(5));

  struct Case {
    DWORD room;
    LONG expected;
  };
  // Both names have five characters and need six with the terminator. Room for five is the
  // boundary that must still fail.
  for (const Case c :
       {Case{0, ERROR_MORE_DATA}, Case{5, ERROR_MORE_DATA}, Case{6, ERROR_SUCCESS}}) {
    SCOPED_TRACE(testing::Message() << "room for " << c.room << " characters");
    // Larger than any room tried, so a call that ignored the stated room would stay within the
    // array and be caught by its result.
    wchar_t name[8] = {};
    DWORD length = c.room;
    FILETIME written{0, 0};
    EXPECT_EQ(c.expected,
              RegEnumKeyExW(parent.get(), 0, name, &length, nullptr, nullptr, nullptr, &written));
    if (c.expected == ERROR_SUCCESS) {
      // On success the length leaves the terminator out: 6 goes in and 5 comes back.
      EXPECT_EQ(5u, length);
      EXPECT_STREQ(L"Marlo", name);
      EXPECT_NE(0u, written.dwHighDateTime);  // the hive file's time
    }
    // The key enumeration may have changed length, so it is set again before the value
    // enumeration.
    length = c.room;
    EXPECT_EQ(c.expected,
              RegEnumValueW(parent.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(5u, length);
      EXPECT_STREQ(L"Speed", name);
    }
  }

  wchar_t name[8];
  DWORD length = 8;
  DWORD type = 0;
  // Two bytes for a four-byte DWORD. The name fits, so the error here comes from the data buffer,
  // and size must come back as the 4 bytes needed.
  BYTE data[2];
  DWORD size = sizeof data;
  EXPECT_EQ(ERROR_MORE_DATA,
            RegEnumValueW(parent.get(), 0, name, &length, nullptr, &type, data, &size));
  EXPECT_EQ(4u, size);
  length = 8;
  // There is one value and one subkey, both at index 0, so index 1 is the first one past the end.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumValueW(parent.get(), 1, name, &length, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumKeyExW(parent.get(), 1, name, &length, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, OpenAndCreateCheckTheirArguments) {
  Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  // Neither a predefined root nor a handle that was given out. It also serves below as a non-null
  // start for output handles.
  const HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x1234});
  struct Case {
    const char* label;
    HKEY parent;
    const wchar_t* path;
    LONG open;
    LONG create;
  };
  // The rows run in order on one registry, and in each row the open comes before the create. That
  // is why "missing key" can fail to open and then succeed in being created. A single trailing
  // backslash is accepted, while an empty name at the start or in the middle is not. A null path
  // opens the handle's own key but cannot be used to create.
  const Case cases[] = {
      {"missing key", HKEY_CURRENT_USER, L"Software\\Nothing", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
      {"leading backslash", HKEY_CURRENT_USER, L"\\Software", ERROR_BAD_PATHNAME,
       ERROR_BAD_PATHNAME},
      {"empty name inside", HKEY_CURRENT_USER, L"Software\\\\Tarrow", ERROR_BAD_PATHNAME,
       ERROR_BAD_PATHNAME},
      {"trailing backslash", HKEY_CURRENT_USER, L"Software\\Tarrow\\", ERROR_SUCCESS,
       ERROR_SUCCESS},
      {"other case", HKEY_LOCAL_MACHINE, L"Software", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
      {"null path", HKEY_CURRENT_USER, nullptr, ERROR_SUCCESS, ERROR_INVALID_PARAMETER},
      {"empty path", HKEY_CURRENT_USER, L"", ERROR_SUCCESS, ERROR_SUCCESS},
      {"unknown handle", bogus, L"Software", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
      {"null handle", nullptr, L"Software", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts as non-null so that the check after the call proves a failed open sets the output to
    // null, and did not just leave it alone. The create below gets the same treatment.
    HKEY key = bogus;
    EXPECT_EQ(c.open, RegOpenKeyExW(c.parent, c.path, 0, KEY_READ, &key));
    EXPECT_EQ(c.open == ERROR_SUCCESS, key != nullptr);
    if (key != nullptr) {
      EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    }
    key = bogus;
    EXPECT_EQ(c.create,
              RegCreateKeyExW(c.parent, c.path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr));
    EXPECT_EQ(c.create == ERROR_SUCCESS, key != nullptr);
    if (key != nullptr) {
      EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    }
  }
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0,
                                                     KEY_READ, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, CreateTellsNewFromExistingKeys) {
  // Both rounds make the same call. The first creates the key and the second finds it, so the
  // expected dispositions have to stand in this order.
  for (const DWORD expected : {REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY}) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tarrow\\A\\B", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(expected, disposition);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  }
  // Keys on the way were made too.
  const UniqueKey a = Open(HKEY_CURRENT_USER, L"Software\\Tarrow\\A");
  EXPECT_EQ(std::vector<std::wstring>{L"B"}, SubkeyNames(a.get()));
}

TEST_F(RegistryTest, HandlesCloseOnceAndStandAlone) {
  const UniqueKey tarrow = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  HKEY second = nullptr;
  // A null path gives a new handle to the same key, not the same handle again, so closing one must
  // not affect the other.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(tarrow.get(), nullptr, 0, KEY_ALL_ACCESS, &second));
  EXPECT_NE(tarrow.get(), second);
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(second));
  // The first close has ended this handle, and a second must be refused. Code that owns a handle
  // through UniqueKey must therefore not also close it by hand.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(second));
  Set(tarrow.get(), L"Still", REG_DWORD, Dword(1));  // the first handle is unaffected

  // The predefined roots are not handles that were opened. Closing them succeeds and changes
  // nothing, and other tests go on using them.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{0x1234})));
  // No handle has been opened since second was closed, so its number cannot have been given out
  // anew and the query must refuse it.
  DWORD size = 0;
  EXPECT_EQ(ERROR_INVALID_HANDLE,
            RegQueryValueExW(second, L"Still", nullptr, nullptr, nullptr, &size));
}

TEST_F(RegistryTest, HandleRightsLimitWhatItMayDo) {
  const UniqueKey full = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Set(full.get(), L"V", REG_DWORD, Dword(1));
  Create(full.get(), L"Sub");

  // NO means the right is missing. NF means the right was there and the call went on to look for a
  // name that does not exist.
  constexpr LONG OK = ERROR_SUCCESS;
  constexpr LONG NO = ERROR_ACCESS_DENIED;
  constexpr LONG NF = ERROR_FILE_NOT_FOUND;
  struct Case {
    const char* label;
    REGSAM access;
    LONG query, enumValues, enumKeys, set, deleteValue, createExisting, createNew;
  };
  // Listing values needs the query right, while listing subkeys is a separate right:
  // KEY_QUERY_VALUE has the first and lacks the second. Creating a key that already exists works
  // even with no rights, since nothing is made. Creating a new one takes a right that the
  // read-only rows lack.
  const Case cases[] = {
      {"KEY_READ", KEY_READ, OK, OK, OK, NO, NO, OK, NO},
      {"KEY_WRITE", KEY_WRITE, NO, NO, NO, OK, NF, OK, OK},
      {"KEY_ALL_ACCESS", KEY_ALL_ACCESS, OK, OK, OK, OK, NF, OK, OK},
      {"KEY_QUERY_VALUE", KEY_QUERY_VALUE, OK, OK, NO, NO, NO, OK, NO},
      {"no rights", 0, NO, NO, NO, NO, NO, OK, NO},
  };
  // Each row leaves "New" absent for the next, either because it was refused or because it is
  // deleted at the end. Without that, a later row would open an existing key and not test
  // creation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const UniqueKey key = Open(HKEY_CURRENT_USER, L"Software\\Tarrow", c.access);
    DWORD size = 0;
    EXPECT_EQ(c.query, RegQueryValueExW(key.get(), L"V", nullptr, nullptr, nullptr, &size));
    wchar_t name[16];
    DWORD length = 16;
    EXPECT_EQ(c.enumValues,
              RegEnumValueW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    length = 16;
    EXPECT_EQ(c.enumKeys,
              RegEnumKeyExW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    const DWORD one = 1;
    EXPECT_EQ(c.set, RegSetValueExW(key.get(), L"W", 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&one), 4));
    // The name never exists, so the call tells the right from its absence without changing what
    // later rows see.
    EXPECT_EQ(c.deleteValue, RegDeleteValueW(key.get(), L"Missing"));
    HKEY sub = nullptr;
    EXPECT_EQ(c.createExisting,
              RegCreateKeyExW(key.get(), L"Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    // The calls give back a handle only on success. It is closed here so that sub can be used
    // again for the next create.
    if (sub != nullptr) RegCloseKey(sub);
    sub = nullptr;
    EXPECT_EQ(c.createNew,
              RegCreateKeyExW(key.get(), L"New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    if (sub != nullptr) RegCloseKey(sub);
    // Deleting a subkey needs no right on the parent handle.
    EXPECT_EQ(c.createNew == OK ? OK : NF, RegDeleteKeyW(key.get(), L"New"));
  }
}

TEST_F(RegistryTest, DeletesValuesAndKeysWithoutSubkeys) {
  const UniqueKey tarrow = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  {
    const UniqueKey doomed = Create(tarrow.get(), L"Doomed");
    Create(doomed.get(), L"Child");
    Set(doomed.get(), L"V", REG_DWORD, Dword(1));
    // Deleting ignores case too: "v" removes "V", and a second attempt finds nothing.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(doomed.get(), L"v"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(doomed.get(), L"V"));
    Value value;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Query(doomed.get(), L"V", &value));
  }
  struct Case {
    const char* label;
    HKEY parent;
    const wchar_t* path;
    LONG expected;
  };
  // The order matters. "Doomed" is refused while it still has "Child", then the child goes, then
  // the emptied key, and the last row finds it gone. Moving a row changes what the others should
  // return.
  const Case cases[] = {
      {"key with a subkey", tarrow.get(), L"Doomed", ERROR_ACCESS_DENIED},
      {"missing key", tarrow.get(), L"Doomed\\Missing", ERROR_FILE_NOT_FOUND},
      {"missing parent", tarrow.get(), L"Missing\\Child", ERROR_FILE_NOT_FOUND},
      {"null path", tarrow.get(), nullptr, ERROR_INVALID_PARAMETER},
      {"a hive's root", HKEY_CURRENT_USER, L"", ERROR_ACCESS_DENIED},
      {"leaf, in other case", tarrow.get(), L"DOOMED\\child", ERROR_SUCCESS},
      {"emptied key", HKEY_CURRENT_USER, L"Software\\Tarrow\\Doomed", ERROR_SUCCESS},
      {"already deleted", tarrow.get(), L"Doomed", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.expected, RegDeleteKeyW(c.parent, c.path));
  }
  {
    // An empty path deletes the handle's own key.
    const UniqueKey self = Create(tarrow.get(), L"Self");
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(self.get(), L""));
  }
  // A fresh store has to read the file, so the empty list shows that the deletions were saved.
  Reopen();
  const UniqueKey reopened = Open(HKEY_CURRENT_USER, L"Software\\Tarrow");
  EXPECT_TRUE(SubkeyNames(reopened.get()).empty());
}

TEST_F(RegistryTest, HandleOfADeletedKeyReportsKeyDeleted) {
  // Each entry makes one call on the handle it is given. Those that name "Sub" would report a
  // missing file if the handle's own key were not checked first. The null data with size 0 is
  // valid, so it cannot be the cause of the failure.
  const std::function<LONG(HKEY)> operations[] = {
      [](HKEY k) {
        DWORD n = 0;
        return RegQueryValueExW(k, L"V", nullptr, nullptr, nullptr, &n);
      },
      [](HKEY k) { return RegSetValueExW(k, L"V", 0, REG_BINARY, nullptr, 0); },
      [](HKEY k) { return RegDeleteValueW(k, L"V"); },
      [](HKEY k) {
        wchar_t n[8];
        DWORD c = 8;
        return RegEnumKeyExW(k, 0, n, &c, nullptr, nullptr, nullptr, nullptr);
      },
      [](HKEY k) {
        wchar_t n[8];
        DWORD c = 8;
        return RegEnumValueW(k, 0, n, &c, nullptr, nullptr, nullptr, nullptr);
      },
      [](HKEY k) {
        HKEY r;
        return RegOpenKeyExW(k, nullptr, 0, KEY_READ, &r);
      },
      [](HKEY k) {
        HKEY r;
        return RegOpenKeyExW(k, L"Sub", 0, KEY_READ, &r);
      },
      [](HKEY k) {
        HKEY r;
        return RegCreateKeyExW(k, L"Sub", 0, nullptr, 0, KEY_READ, nullptr, &r, nullptr);
      },
      [](HKEY k) { return RegDeleteKeyW(k, L"Sub"); },
  };
  // In the second round the deletion goes through a new store on the same folder. The old store
  // has to learn from the file that the key of its open handle is gone.
  for (const bool otherStore : {false, true}) {
    SCOPED_TRACE(otherStore ? "deleted through another store" : "deleted through the same store");
    HKEY stale = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tarrow\\Gone", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale, nullptr));
    // The value exists before the deletion, so a later failure to read it cannot come from a
    // missing name.
    Set(stale, L"V", REG_DWORD, Dword(1));
    if (otherStore) Reopen();  // the handle keeps the store it was opened on
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tarrow\\Gone"));
    for (std::size_t i = 0; i < std::size(operations); ++i)
      EXPECT_EQ(ERROR_KEY_DELETED, operations[i](stale)) << "operation " << i;
    // Closing must keep working after the key is gone, or owners of such handles would have no way
    // to release them.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(stale));
  }
}

// Two stores in one process stand in for two programs. Handle a stays on the store that was
// current before Reopen, and b belongs to the one after it.
TEST_F(RegistryTest, StoresOnOneFolderSeeEachOthersWrites) {
  const UniqueKey a = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Reopen();
  const UniqueKey b = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Value value;
  // Rewrites of one size in quick succession still count as changes.
  for (DWORD i = 0; i < 20; ++i) {
    // Even rounds write the counter through b and the name through a, odd rounds the other way
    // round. Each store thus writes right after the other did, and a save made from an outdated
    // copy would drop the other's last change.
    Set(i % 2 ? a.get() : b.get(), L"Counter", REG_DWORD, Dword(i));
    Set(i % 2 ? b.get() : a.get(), (L"Name" + std::to_wstring(i)).c_str(), REG_DWORD, Dword(i));
    // The store that did not write the counter must return the new number at once, without being
    // reopened.
    for (HKEY reader : {a.get(), b.get()}) {
      ASSERT_EQ(ERROR_SUCCESS, Query(reader, L"Counter", &value));
      EXPECT_EQ(Dword(i), value.data) << "round " << i;
    }
  }
  // Neither store wrote over the other's values.
  Reopen();
  // One "Counter" and twenty names, Name0 to Name19, make 21. The temporary UniqueKey lives until
  // the end of the statement, so the handle is still open while the names are listed.
  EXPECT_EQ(21u, ValueNames(Open(HKEY_CURRENT_USER, L"Software\\Tarrow").get()).size());
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  const UniqueKey first = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\Busy");
  Reopen();
  const UniqueKey second = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\Busy");
  constexpr int kThreads = 4;
  constexpr int kWrites = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Two threads share each handle, and each store has two writers.
    const HKEY shared = t % 2 ? first.get() : second.get();
    // The handle and the thread number are captured by value, because both change or end with the
    // loop round while the thread runs on.
    threads.emplace_back([shared, t] {
      for (int i = 0; i < kWrites; ++i) {
        HKEY own = nullptr;
        // Failures inside a thread are not reported here. A write that was skipped or refused
        // shows up as a missing name in the final count.
        if (RegOpenKeyExW(shared, nullptr, 0, KEY_SET_VALUE, &own) != ERROR_SUCCESS) return;
        const DWORD v = static_cast<DWORD>(i);
        // The names are unique across threads, such as T2.7, so no write replaces another and the
        // expected total is exact.
        const std::wstring name = L"T" + std::to_wstring(t) + L"." + std::to_wstring(i);
        // Odd writes use the thread's own handle and even ones the shared handle, while other
        // threads open and close theirs.
        RegSetValueExW(i % 2 ? own : shared, name.c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(own);
      }
    });
  }
  // The threads use the handles first and second, so they have to end before those are destroyed
  // and before the values are counted.
  for (std::thread& thread : threads) thread.join();
  Reopen();
  // 4 threads times 10 writes give 40 names, read by a third store that took no part in the
  // writing.
  EXPECT_EQ(std::size_t{kThreads * kWrites},
            ValueNames(Open(HKEY_CURRENT_USER, L"Software\\Tarrow\\Busy").get()).size());
}

TEST_F(RegistryTest, ReadsWhatAnotherProcessWrote) {
  const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Value value;
  // Makes this process read the hive before the child changes it, so the query after the fork can
  // succeed only if the store notices the newer file.
  ASSERT_EQ(ERROR_FILE_NOT_FOUND, Query(key.get(), L"FromChild", &value));

  const pid_t child = ::fork();
  ASSERT_NE(-1, child);
  // The child reports through its exit code, since a test failure recorded in its copy of memory
  // would never reach the parent. It leaves with _exit, which skips the destructors and the test
  // framework's shutdown, so the parent's folder and output are not handled twice.
  if (child == 0) {
    HKEY own = nullptr;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tarrow", 0, KEY_SET_VALUE, &own);
    const DWORD v = 77;
    if (result == ERROR_SUCCESS)
      result =
          RegSetValueExW(own, L"FromChild", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    ::_exit(result == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // A child killed by a signal has no exit code, so this has to hold before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  ASSERT_EQ(ERROR_SUCCESS, Query(key.get(), L"FromChild", &value));
  EXPECT_EQ(Dword(77), value.data);
}

TEST_F(RegistryTest, FolderIsMadeOnFirstWrite) {
  // Neither level exists yet, so the first write has to make more than one folder.
  const fs::path nested = folder_.Path() / "a" / "b";
  orvex::SetRegistryFolder(nested);
  EXPECT_EQ(nested, orvex::RegistryFolder());
  HKEY key = nullptr;
  // Reading from a folder that is not there counts as an empty registry, not as an error of its
  // own, and must not create anything.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key));
  EXPECT_FALSE(fs::exists(nested));
  Create(HKEY_CURRENT_USER, L"Software");
  EXPECT_TRUE(fs::exists(nested / "HKEY_CURRENT_USER.reg"));
  // A hive's file appears when that hive is first written, so the machine hive still has none.
  EXPECT_FALSE(fs::exists(nested / "HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(RegistryTest, HiveFileHasTheExportForm) {
  {
    const UniqueKey tarrow = Create(HKEY_CURRENT_USER, L"Software\\Tarrow");
    const UniqueKey marlo = Create(tarrow.get(), L"Marlo");
    Create(tarrow.get(), L"alpha");
    // 30 bytes are more than one line of hex holds here: 22 go on the first line and the other 8
    // on an indented continuation.
    std::vector<BYTE> raw(30);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<BYTE>(i);
    // The null name is the default value, which the file writes as @.
    Set(marlo.get(), nullptr, REG_SZ, Text(L"Marlo 20"));
    Set(marlo.get(), L"Path", REG_SZ, Text(L"C:\\Tarrow\\\"Marlo\""));
    Set(marlo.get(), L"Count", REG_DWORD, Dword(10));
    Set(marlo.get(), L"Raw", REG_BINARY, raw);
    Set(marlo.get(), L"Lines", REG_SZ, Text(L"a\r\nb"));
    Set(marlo.get(), L"Expand", REG_EXPAND_SZ, Text(L"%A%"));
    Set(marlo.get(), L"Emoji", REG_SZ, Text(L"\U0001F600"));
    Set(marlo.get(), L"Odd", 42, {1, 2});
    Set(marlo.get(), L"Empty", REG_SZ, {});
  }
  // Sections follow the sorted key order, so alpha precedes Marlo although it was made later, and
  // keys without values still get a section. Values keep the order they were set in. Text with a
  // line break, or with no terminator as in "Empty", is written as hex(1), in which characters are
  // UTF-16 with the low byte first: 'a' is 61,00. Type 42 appears in hex as 2a.
  EXPECT_EQ(std::string(kHeader) +
                "[HKEY_CURRENT_USER]\n"
                "\n"
                "[HKEY_CURRENT_USER\\Software]\n"
                "\n"
                "[HKEY_CURRENT_USER\\Software\\Tarrow]\n"
                "\n"
                "[HKEY_CURRENT_USER\\Software\\Tarrow\\alpha]\n"
                "\n"
                "[HKEY_CURRENT_USER\\Software\\Tarrow\\Marlo]\n"
                "@=\"Marlo 20\"\n"
                "\"Path\"=\"C:\\\\Tarrow\\\\\\\"Marlo\\\"\"\n"
                "\"Count\"=dword:0000000a\n"
                "\"Raw\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
                "  16,17,18,19,1a,1b,1c,1d\n"
                "\"Lines\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\n"
                "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
                "\"Emoji\"=\"\xF0\x9F\x98\x80\"\n"
                "\"Odd\"=hex(2a):01,02\n"
                "\"Empty\"=hex(1):\n"
                "\n",
            ReadFile(HiveFile()));
  EXPECT_FALSE(fs::exists(HiveFile("HKEY_LOCAL_MACHINE.reg")));
}

TEST_F(RegistryTest, ReadsAHandWrittenExport) {
  // The text differs from what this layer writes: a byte order mark, CRLF line ends, a one-digit
  // dword, upper-case hex, a differently indented continuation, no sections for the parent keys,
  // and a second section that spells the same path in other case.
  WriteFile(HiveFile(),
            "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Tarrow]\r\n"
            "\"Count\"=dword:A\r\n"
            "\"Big\"=hex(b):01,02,03,04,\\\r\n"
            "    05,06,07,08\r\n"
            "\"Name\"=hex(1):4D,00,3D,D8,00,DE,00,00\r\n"
            "\r\n"
            "[hkey_current_user\\SOFTWARE\\tarrow\\Sub]\r\n");
  const UniqueKey tarrow = Open(HKEY_CURRENT_USER, L"Software\\Tarrow");
  Value value;
  ASSERT_EQ(ERROR_SUCCESS, Query(tarrow.get(), L"Count", &value));
  EXPECT_EQ(REG_DWORD, value.type);
  // "dword:A" may have fewer than eight digits and is read as a hexadecimal number, 10.
  EXPECT_EQ(Dword(10), value.data);
  ASSERT_EQ(ERROR_SUCCESS, Query(tarrow.get(), L"Big", &value));
  EXPECT_EQ(REG_QWORD, value.type);
  // The bytes on the continuation line must follow the first four directly, with the backslash,
  // line end and indentation dropped.
  EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}), value.data);
  ASSERT_EQ(ERROR_SUCCESS, Query(tarrow.get(), L"Name", &value));
  EXPECT_EQ(Text(L"M\U0001F600"), value.data);  // a surrogate pair is one unit here
  // The section in other case was joined to the key already read, so Sub lies under the same
  // Tarrow.
  EXPECT_EQ(std::vector<std::wstring>{L"Sub"}, SubkeyNames(tarrow.get()));

  // The next write puts the file into the form this layer writes.
  Set(tarrow.get(), L"Added", REG_DWORD, Dword(1));
  // One added value rewrites the whole file: the byte order mark and the CRs are gone, the parent
  // keys have sections, the dword has eight digits and the surrogate pair has become one UTF-8
  // character in quotes. The key names keep the spelling of the first section.
  EXPECT_EQ(std::string(kHeader) +
                "[HKEY_CURRENT_USER]\n\n"
                "[HKEY_CURRENT_USER\\Software]\n\n"
                "[HKEY_CURRENT_USER\\Software\\Tarrow]\n"
                "\"Count\"=dword:0000000a\n"
                "\"Big\"=hex(b):01,02,03,04,05,06,07,08\n"
                "\"Name\"=\"M\xF0\x9F\x98\x80\"\n"
                "\"Added\"=dword:00000001\n\n"
                "[HKEY_CURRENT_USER\\Software\\Tarrow\\Sub]\n\n",
            ReadFile(HiveFile()));
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndNeverWrittenOver) {
  const std::string h = kHeader;
  const std::string root = h + "[HKEY_CURRENT_USER]\n";
  struct Case {
    const char* label;
    std::string text;
    // The line that the message must name, counted from 1. A list that continues past the end of
    // the file is reported at the line where it starts.
    int line;
  };
  // The rows for deleting a key or a value are forms known from .reg files meant for import. A
  // hive holds a state and not a set of changes, so they count as damage. The NUL row gives its
  // length of 9, because a string built from the pointer alone would end at the zero byte.
  const Case cases[] = {
      {"empty file", "", 1},
      {"no header", "[HKEY_CURRENT_USER]\n", 1},
      {"older header", "REGEDIT4\n\n[HKEY_CURRENT_USER]\n", 1},
      {"missing bracket", h + "[HKEY_CURRENT_USER\\Software\n", 3},
      {"other hive", h + "[HKEY_LOCAL_MACHINE\\Software]\n", 3},
      {"deletion of a key", h + "[-HKEY_CURRENT_USER\\Software]\n", 3},
      {"empty key name", h + "[HKEY_CURRENT_USER\\\\Software]\n", 3},
      {"key nested too deep", h + "[HKEY_CURRENT_USER" + Repeat("\\a", 600) + "]\n", 3},
      {"value before any key", h + "\"a\"=dword:00000001\n", 3},
      {"stray line", root + "hello\n", 4},
      {"bad hex digit", root + "\"a\"=hex:0g,01\n", 4},
      {"one-digit hex byte", root + "\"a\"=hex:1,02\n", 4},
      {"trailing comma", root + "\"a\"=hex:01,\n", 4},
      {"list continues past the end", root + "\"a\"=hex:01,\\\n", 4},
      {"bad hex type", root + "\"a\"=hex(zz):01\n", 4},
      {"unclosed hex type", root + "\"a\"=hex(1:01\n", 4},
      {"odd UTF-16 bytes", root + "\"a\"=hex(1):41\n", 4},
      {"dword too long", root + "\"a\"=dword:123456789\n", 4},
      {"dword not hex", root + "\"a\"=dword:xyz\n", 4},
      {"unclosed name", root + "\"a=\n", 4},
      {"unclosed text", root + "\"a\"=\"x\n", 4},
      {"text after the quote", root + "\"a\"=\"x\"y\n", 4},
      {"unknown escape", root + "\"a\"=\"\\n\"\n", 4},
      {"missing equals", root + "\"a\" \"x\"\n", 4},
      {"unknown data form", root + "\"a\"=qword:1\n", 4},
      {"value deletion", root + "\"a\"=-\n", 4},
      {"non-UTF-8 name", root + "\"\xFF\"=\"x\"\n", 4},
      {"non-UTF-8 key", h + "[HKEY_CURRENT_USER\\\xC3]\n", 3},
      {"NUL byte", root + std::string("\"a\0\"=\"x\"\n", 9), 4},
      {"long unclosed line", root + "\"" + std::string(1 << 20, 'x') + "\n", 4},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    // Each row has its own folder and store, so a report already made for one damaged file cannot
    // silence the next.
    const fs::path folder = folder_.Path() / std::to_string(i);
    WriteFile(folder / "HKEY_CURRENT_USER.reg", c.text);
    orvex::SetRegistryFolder(folder);

    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\New", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // Writing has to fail as well. A save built on a hive that could not be read would replace the
    // file and lose what a person might still repair.
    EXPECT_EQ(ERROR_BADDB, RegSetValueExW(HKEY_CURRENT_USER, L"x", 0, REG_BINARY, nullptr, 0));
    EXPECT_EQ(ERROR_BADDB, RegDeleteKeyW(HKEY_CURRENT_USER, L"Software"));
    wchar_t name[8];
    DWORD length = 8;
    EXPECT_EQ(ERROR_BADDB, RegEnumKeyExW(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr,
                                         nullptr, nullptr));
    // The other hive is untouched by the damage.
    Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow");
    const std::string said = testing::internal::GetCapturedStderr();

    const std::string expected = "HKEY_CURRENT_USER.reg: line " + std::to_string(c.line) + ": ";
    // The message must be the first thing written, and must name the file and the line.
    EXPECT_EQ(0u, said.find("orvex registry: ")) << said;
    EXPECT_NE(std::string::npos, said.find(expected)) << said;
    // The first and the last occurrence are the same place, so there was one report although five
    // calls failed.
    EXPECT_EQ(said.find("orvex registry"), said.rfind("orvex registry"))
        << "said more than once: " << said;
    // Byte for byte the planted text, after calls that would have created, set and deleted.
    EXPECT_EQ(c.text, ReadFile(folder / "HKEY_CURRENT_USER.reg"));
  }
}

// A FIFO or a folder in a hive's place is never waited on nor replaced: it
// is reported once, and every call on the hive fails as on a damaged one.
TEST_F(RegistryTest, AHiveThatIsNoFileIsReportedAndNeverWrittenOver) {
  // Each row pairs the way to put something in the hive's place with the check that it is still
  // there afterwards. The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* label;
    void (*make)(const fs::path&);
    bool (*still)(const fs::path&);
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600)); },
       [](const fs::path& p) { return fs::is_fifo(p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = folder_.Path() / c.label;
    fs::create_directories(folder);
    c.make(folder / "HKEY_CURRENT_USER.reg");
    orvex::SetRegistryFolder(folder);

    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a call that
    // waited would hang the test.
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\New", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
    Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow");
    const std::string said = testing::internal::GetCapturedStderr();
    // Compares the whole output, so a second report for the create, or any message about the other
    // hive, would fail too.
    EXPECT_EQ(
        "orvex registry: " + (folder / "HKEY_CURRENT_USER.reg").string() + ": not a regular file\n",
        said);
    EXPECT_TRUE(c.still(folder / "HKEY_CURRENT_USER.reg"));
  }
}

TEST_F(RegistryTest, RepairedHiveIsReadAgain) {
  WriteFile(HiveFile(), "garbage\n");
  testing::internal::CaptureStderr();
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key));
  // Ends the capture and drops the expected complaint, which keeps it out of the test output.
  testing::internal::GetCapturedStderr();

  WriteFile(HiveFile(),
            std::string(kHeader) + "[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:00000003\n");
  // There is no Reopen before this. The store that refused the file must itself notice that the
  // file changed, and not hold on to its earlier failure.
  const UniqueKey software = Open(HKEY_CURRENT_USER, L"Software");
  Value value;
  ASSERT_EQ(ERROR_SUCCESS, Query(software.get(), L"V", &value));
  EXPECT_EQ(Dword(3), value.data);
}

// Mangled versions of a good file: every call either works or reports
// ERROR_BADDB, and whatever was read is written back in a form that reads.
TEST_F(RegistryTest, MangledHivesNeverCrashAndWritesStayReadable) {
  // The starting text uses many forms of the syntax: escapes, a continued list, a text type in
  // hex, a nested key, a non-ASCII name and an empty list. Small edits can therefore reach many
  // branches of the reader.
  const std::string good = std::string(kHeader) +
                           "[HKEY_CURRENT_USER\\Software\\Tarrow]\n"
                           "@=\"Marlo \\\"20\\\"\"\n"
                           "\"Count\"=dword:0000000a\n"
                           "\"Raw\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,\\\n"
                           "  16,17,18,19\n"
                           "\"Wide\"=hex(7):41,00,00,00,00,00\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\Software\\Tarrow\\Sub]\n"
                           "\"\xC3\x84\"=hex(2a):\n";
  // Characters with a meaning in the syntax, plus a zero byte and a byte that is never valid
  // UTF-8. They break the structure far more often than a random byte would.
  const char specials[] = {'\\', '"', '[', ']',  '\n',   '\r', ',',
                           '=',  ':', '@', '\0', '\xFF', '(',  ')'};
  testing::internal::CaptureStderr();
  for (unsigned seed = 0; seed < 300; ++seed) {
    // Seeding with the round number makes the same build repeat the same edits, so the seed shown
    // in a failure is enough to reproduce it.
    std::mt19937 random(seed);
    std::string text = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    // Erasing can use up the whole text, and the modulo below needs a size above zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          text[at] = specials[random() % sizeof specials];
          break;
        case 2:
          // erase stops at the end of the text by itself, as does substr in the last case, so the
          // length may reach past it.
          text.erase(at, 1 + random() % 20);
          break;
        default:
          text.insert(at, text.substr(random() % text.size(), 1 + random() % 20));
          break;
      }
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const fs::path folder = folder_.Path() / std::to_string(seed);
    WriteFile(folder / "HKEY_CURRENT_USER.reg", text);
    orvex::SetRegistryFolder(folder);

    HKEY key = nullptr;
    const LONG opened =
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tarrow", 0, KEY_ALL_ACCESS, &key);
    // A key that is not found is a fair outcome, since an edit may leave the file valid but change
    // or remove the key's name.
    ASSERT_TRUE(opened == ERROR_SUCCESS || opened == ERROR_FILE_NOT_FOUND || opened == ERROR_BADDB)
        << opened;
    const LONG written = RegSetValueExW(HKEY_CURRENT_USER, L"Touched", 0, REG_BINARY, nullptr, 0);
    // Both calls must agree on the state of the file. If the open judged it damaged, the write
    // must refuse too; if the file was readable, the write on the root works even when the key was
    // missing.
    ASSERT_EQ(opened == ERROR_BADDB ? ERROR_BADDB : ERROR_SUCCESS, written);
    if (written == ERROR_BADDB) {
      // A refused write leaves the mangled text exactly as planted.
      EXPECT_EQ(text, ReadFile(folder / "HKEY_CURRENT_USER.reg"));
    } else {
      orvex::SetRegistryFolder(folder);  // a fresh store must read what was written
      Value value;
      EXPECT_EQ(ERROR_SUCCESS, Query(HKEY_CURRENT_USER, L"Touched", &value));
    }
    // This handle was opened before the store was replaced and must still work. The lists are
    // dropped, but the helpers record a failure if an enumeration ends with anything other than
    // ERROR_NO_MORE_ITEMS.
    if (key != nullptr) {
      ValueNames(key);
      SubkeyNames(key);
      RegCloseKey(key);
    }
  }
  testing::internal::GetCapturedStderr();
}

// A save holds the folder's lock while its temporary exists, so whatever
// temporary the next locked call finds was left by a save that never finished.
TEST_F(RegistryTest, TemporariesOfInterruptedSavesGoAtTheNextStartOrSave) {
  // A leading dot, the hive's file name and a suffix of six letters or digits. One belongs to each
  // hive, and both must go although the test touches only the user's hive.
  const std::vector<std::string> stale = {".HKEY_CURRENT_USER.reg.Ab12Cd",
                                          ".HKEY_LOCAL_MACHINE.reg.zz99zz"};
  // Near misses that must stay: a longer suffix with a dot in it, no leading dot, and a name that
  // is not a hive's.
  const std::vector<std::string> others = {".HKEY_CURRENT_USER.reg.notes.txt",
                                           "HKEY_CURRENT_USER.reg.Ab12Cd", ".other.reg.Ab12Cd"};
  for (const bool byWrite : {false, true}) {
    SCOPED_TRACE(byWrite ? "a save" : "a fresh store's first read");
    // The store has to be started before the files are planted. Otherwise its first read might
    // clear them, and the pass would not show that a save does so.
    if (byWrite) {
      Create(HKEY_CURRENT_USER, L"Software\\Tarrow");  // the store has started
    }
    for (const std::string& name : stale) WriteFile(folder_.Path() / name, "half a hive");
    for (const std::string& name : others) WriteFile(folder_.Path() / name, "keep");
    if (byWrite) {
      // Creating a key that is not there yet forces a save, where opening an existing one might
      // not.
      const UniqueKey key = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\Saved");
    } else {
      Reopen();
      HKEY key = nullptr;
      // Looking for a missing key is enough to start the store and make it read the folder.
      EXPECT_EQ(ERROR_FILE_NOT_FOUND,
                RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Missing", 0, KEY_READ, &key));
    }
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder_.Path() / name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder_.Path() / name)) << name;
  }
}

// The view a 64-bit program has on a 64-bit system: 32-bit programs' machine
// software under Software\WOW6432Node, the user's hive shared.
TEST_F(RegistryTest, ThirtyTwoBitViewKeepsMachineSoftwareUnderItsOwnNode) {
  {
    // The two keys are asked for under the same parent path but in different views, so they end up
    // in separate branches of one hive.
    const UniqueKey old = Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0",
                                 KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    Set(old.get(), L"InstallPath", REG_SZ, Text(L"C:\\32"));
    const UniqueKey current = Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64",
                                     KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    Set(current.get(), L"InstallPath", REG_SZ, Text(L"C:\\64"));
    // Asks for the 32-bit view on a path outside Software. The last check of this test finds the
    // key in its plain place.
    const UniqueKey system =
        Create(HKEY_LOCAL_MACHINE, L"System\\Video", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  }
  // Checks the file itself, so the placement does not rest on the lookup code that the rows below
  // also use.
  EXPECT_NE(std::string::npos,
            ReadFile(HiveFile("HKEY_LOCAL_MACHINE.reg"))
                .find("[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Tarrow\\Marlo\\Version 2.0]"));

  // Without a view flag the result is the same as with the 64-bit flag. A path that already names
  // WOW6432Node is not redirected a second time, and the redirection ignores case as other lookups
  // do. The null rows show that neither view falls back to the other.
  const struct {
    const wchar_t* path;
    REGSAM view;
    const wchar_t* installPath;  // null: the key is not there
  } cases[] = {
      {L"Software\\Tarrow\\Marlo\\Version 2.0", KEY_WOW64_32KEY, L"C:\\32"},
      {L"software\\TARROW\\Marlo\\Version 2.0", KEY_WOW64_32KEY, L"C:\\32"},
      {L"Software\\WOW6432Node\\Tarrow\\Marlo\\Version 2.0", KEY_WOW64_32KEY, L"C:\\32"},
      {L"Software\\WOW6432Node\\Tarrow\\Marlo\\Version 2.0", 0, L"C:\\32"},
      {L"Software\\Tarrow\\Marlo\\Version 2.0", 0, nullptr},
      {L"Software\\Tarrow\\Marlo\\Version 2.0", KEY_WOW64_64KEY, nullptr},
      {L"Software\\Tarrow\\Marlo\\Version 2.0x64", 0, L"C:\\64"},
      {L"Software\\Tarrow\\Marlo\\Version 2.0x64", KEY_WOW64_64KEY, L"C:\\64"},
      {L"Software\\Tarrow\\Marlo\\Version 2.0x64", KEY_WOW64_32KEY, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.path) << " view " << c.view);
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.path, 0, KEY_READ | c.view, &key);
    if (c.installPath == nullptr) {
      EXPECT_EQ(ERROR_FILE_NOT_FOUND, result);
      continue;
    }
    ASSERT_EQ(ERROR_SUCCESS, result);
    Value value;
    EXPECT_EQ(ERROR_SUCCESS, Query(key, L"InstallPath", &value));
    EXPECT_EQ(Text(c.installPath), value.data);
    RegCloseKey(key);
  }

  // Each view enumerates its own keys; the program's own view shows the node.
  EXPECT_EQ(std::vector<std::wstring>{L"Version 2.0"},
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo",
                             KEY_READ | KEY_WOW64_32KEY).get()));
  EXPECT_EQ(std::vector<std::wstring>{L"Version 2.0x64"},
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo", KEY_READ).get()));
  // In the 32-bit view Software is the node itself, so the list holds what lies inside it and not
  // the node.
  EXPECT_EQ(std::vector<std::wstring>{L"Tarrow"},
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"Software", KEY_READ | KEY_WOW64_32KEY).get()));
  EXPECT_EQ((std::vector<std::wstring>{L"Tarrow", L"WOW6432Node"}),
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"Software", KEY_READ).get()));
  // Only Software is redirected.
  EXPECT_EQ(std::vector<std::wstring>{L"Video"},
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"System", KEY_READ).get()));
}

TEST_F(RegistryTest, PathsRelativeToAHandleFollowTheViewAskedFor) {
  // "Old" exists only below the node and "New" only outside it, so finding or missing "Old" tells
  // which branch a call went to.
  Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Old", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  Create(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\New", KEY_ALL_ACCESS);

  // A handle of the 32-bit view keeps to it, whatever the later calls ask.
  const UniqueKey thirtyTwo =
      Open(HKEY_LOCAL_MACHINE, L"Software\\Tarrow", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  // Even the 64-bit flag must not lead out of the node, because the path starts at a key that
  // already lies inside it.
  for (const REGSAM view : {REGSAM{0}, KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(thirtyTwo.get(), L"Marlo\\Old", 0, KEY_READ | view, &key))
        << view;
    RegCloseKey(key);
  }
  // From a handle of the program's own view, the 32-bit flag reaches the node
  // above the handle's key, for opening and for creating.
  const UniqueKey own = Open(HKEY_LOCAL_MACHINE, L"Software\\Tarrow", KEY_ALL_ACCESS);
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(own.get(), L"Marlo\\Old", 0, KEY_READ | KEY_WOW64_32KEY, &key));
  RegCloseKey(key);
  // The same handle and path without the flag stay in the program's own view, where Marlo holds
  // only "New". The redirected open did not change the handle.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(own.get(), L"Marlo\\Old", 0, KEY_READ, &key));
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(own.get(), L"Marlo\\Made", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, &disposition));
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  Set(key, L"Where", REG_SZ, Text(L"32"));
  RegCloseKey(key);
  // Opens the node by its full path, without a view flag, to show that the create went there and
  // joined the existing "Old".
  EXPECT_EQ((std::vector<std::wstring>{L"Made", L"Old"}),
            SubkeyNames(Open(HKEY_LOCAL_MACHINE, L"Software\\WOW6432Node\\Tarrow\\Marlo",
                             KEY_READ).get()));
  // Without create rights on the handle nothing is made in either view.
  const UniqueKey readOnly = Open(HKEY_LOCAL_MACHINE, L"Software\\Tarrow", KEY_READ);
  // The handle's own rights decide, even though the key would be made in the other branch and full
  // access is asked for the new handle.
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            RegCreateKeyExW(readOnly.get(), L"Marlo\\Refused", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr));
}

TEST_F(RegistryTest, UserHiveIsSharedByBothViewsAndBothFlagsAreRefused) {
  {
    // The 32-bit flag is given for the user's hive, where it must make no difference: the same
    // value is found below with either flag or none.
    const UniqueKey user = Create(HKEY_CURRENT_USER, L"Software\\Tarrow\\Marlo",
                                  KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    Set(user.get(), L"Shared", REG_DWORD, Dword(7));
  }
  for (const REGSAM view : {REGSAM{0}, KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    const UniqueKey user = Open(HKEY_CURRENT_USER, L"Software\\Tarrow\\Marlo", KEY_READ | view);
    Value value;
    EXPECT_EQ(ERROR_SUCCESS, Query(user.get(), L"Shared", &value)) << view;
  }
  HKEY key = nullptr;
  // No node was made in the user's hive as a side effect of the create above.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\WOW6432Node", 0, KEY_READ, &key));

  // The flags ask for opposite views. The call is refused under both roots, although the path
  // exists under the user's root alone, so the flags are judged before the key is looked for.
  const REGSAM both = KEY_ALL_ACCESS | KEY_WOW64_32KEY | KEY_WOW64_64KEY;
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegOpenKeyExW(root, L"Software\\Tarrow\\Marlo", 0, both, &key));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExW(root, L"Software\\Tarrow\\Both", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              both, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
  }
}

}  // namespace
