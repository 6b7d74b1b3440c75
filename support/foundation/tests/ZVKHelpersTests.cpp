/*
 * Checks UUID text conversion, comparison of doubles, colour blending, key state, and the loading
 * of the resource and theme libraries. Most tests walk a table of inputs and expected results. The
 * key table and the remembered library path outlive a single test, so their fixtures reset them in
 * TearDown to keep the tests independent of order.
 */
#include "ZVKHelpers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "CZVKString.h"
#include "ScopedTempFolder.h"

namespace {

const UUID kSample = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xA0, 0xC9, 0x1E, 0x6B, 0xF8}};

// Sets every byte alike. Filled with 0xAB, a UUID equals neither nil nor kSample, so it shows
// whether a call wrote to its target.
UUID Filled(unsigned char byte) {
  UUID uuid;
  std::memset(&uuid, byte, sizeof uuid);
  return uuid;
}

TEST(ZVKUuid, FromStringReadsTheTextFormsAndGivesNilOtherwise) {
  const UUID nil = ZVKUuidNil();
  // An opening brace is optional and changes what may follow: after it, a missing closing brace or
  // further text is accepted, while without it the text must end after the 36 characters. Anything
  // else gives nil, not an error.
  const struct {
    const wchar_t* text;
    UUID expected;
  } cases[] = {
      {L"6B29FC40-CA47-1067-B31D-00A0C91E6BF8", kSample},
      {L"6b29fc40-ca47-1067-b31d-00a0c91e6bf8", kSample},
      {L"{6B29FC40-CA47-1067-B31D-00A0C91E6BF8}", kSample},
      {L"{6B29FC40-CA47-1067-B31D-00A0C91E6BF8", kSample},
      {L"{6B29FC40-CA47-1067-B31D-00A0C91E6BF8} and more", kSample},
      {L"6B29FC40-CA47-1067-B31D-00A0C91E6BF", nil},
      {L"6B29FC40-CA47-1067-B31D-00A0C91E6BF8}", nil},
      {L"6B29FC40+CA47-1067-B31D-00A0C91E6BF8", nil},
      {L"{{6B29FC40-CA47-1067-B31D-00A0C91E6BF8}", nil},
      {L"{", nil},
      {L"", nil},
  };
  for (const auto& c : cases) {
    UUID uuid = Filled(0xAB);
    ZVKUuidFromString(c.text, uuid);
    EXPECT_EQ(uuid, c.expected) << "text: " << testing::PrintToString(std::wstring(c.text));
  }

  // Null text leaves the target as it was, unlike malformed text, which overwrites it with nil.
  UUID untouched = Filled(0xAB);
  ZVKUuidFromString(nullptr, untouched);
  EXPECT_EQ(untouched, Filled(0xAB));
}

TEST(ZVKUuid, ToStringIsUpperCaseAndShortensWithDots) {
  // n is the number of characters kept before the dots, which come on top: 35 gives 38 characters
  // in all. From 36 on the text is complete and gets no dots, and a negative n acts like 0.
  const struct {
    int n;
    const wchar_t* expected;
  } cases[] = {
      {36, L"6B29FC40-CA47-1067-B31D-00A0C91E6BF8"},
      {100, L"6B29FC40-CA47-1067-B31D-00A0C91E6BF8"},
      {35, L"6B29FC40-CA47-1067-B31D-00A0C91E6BF..."},
      {8, L"6B29FC40..."},
      {0, L"..."},
      {-5, L"..."},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(ZVKUuidToString(kSample, c.n).AsWide(), c.expected) << "n = " << c.n;
    // The old content shows that this overload replaces the string rather than appending to it.
    CZVKString out(L"old");
    ZVKUuidToString(kSample, out, c.n);
    EXPECT_STREQ(out.AsWide(), c.expected) << "n = " << c.n;
  }
  EXPECT_EQ(ZVKUuidFromCZVKString(ZVKUuidToString(kSample)), kSample);
}

TEST(ZVKUuid, NilCopyAndCrc) {
  EXPECT_EQ(ZVKUuidNil(), Filled(0));
  UUID copy = Filled(0xAB);
  ZVKUuidCopy(copy, kSample);
  EXPECT_EQ(copy, kSample);
  // The CRC covers the 16 bytes as they lie in memory.
  const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(&kSample), sizeof kSample);
  EXPECT_EQ(ZVKUuidCrc(kSample), static_cast<DWORD>(expected));
}

TEST(ZVKDoubleEquals, ComparesWithinTheDecimals) {
  // The size of the difference decides, not the matching of digits: 1.0 and 0.996 are equal at two
  // decimals. With -1 the tolerance lies between 1e-11 and 1e-9.
  const struct {
    double a, b;
    int decimals;
    bool equal;
  } cases[] = {
      {1.0, 1.004, 2, true},        {1.0, 1.01, 2, false}, {1.0, 0.996, 2, true},
      {0.0, 0.4, 0, true},          {0.0, 1.0, 0, false},  {1.0, 1.0 + 1e-11, -1, true},
      {1.0, 1.0 + 1e-9, -1, false}, {5.0, 5.0, 15, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZVKDoubleEquals(c.a, c.b, c.decimals), c.equal)
        << c.a << " vs " << c.b << " at " << c.decimals;
  }
}

TEST(ZVKBlendColor, BlendsEachChannelTruncatingTowardZero) {
  // Each channel moves from a to b by the fraction t: 30 towards 90 at 0.25 gives 30 + 60 * 0.25 =
  // 45.
  const struct {
    COLORREF a, b;
    double t;
    COLORREF expected;
  } cases[] = {
      {RGB(10, 200, 30), RGB(20, 100, 90), 0.0, RGB(10, 200, 30)},
      {RGB(10, 200, 30), RGB(20, 100, 90), 1.0, RGB(20, 100, 90)},
      {RGB(0, 0, 0), RGB(255, 255, 255), 0.5, RGB(127, 127, 127)},
      // 12.5 and 175.75 are cut, not rounded.
      {RGB(10, 201, 30), RGB(20, 100, 90), 0.25, RGB(12, 175, 45)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZVKBlendColor(c.a, c.b, c.t), c.expected) << "t = " << c.t;
  }
}

class ZVKKeyState : public testing::Test {
 protected:
  void TearDown() override { orvex::ReleaseAllKeys(); }
};

TEST_F(ZVKKeyState, IsKeyDownFollowsTheKeyTable) {
  orvex::SetAsyncKeyDown(VK_SHIFT, true);
  EXPECT_TRUE(ZVKIsKeyDown(VK_SHIFT));
  EXPECT_FALSE(ZVKIsKeyDown(VK_CONTROL));
  // Only the high bit is set; the low bit stays clear even right after the key goes down.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), static_cast<SHORT>(0x8000));
  orvex::SetAsyncKeyDown(VK_SHIFT, false);
  EXPECT_FALSE(ZVKIsKeyDown(VK_SHIFT));
  // Codes outside 0 to 255 must read as up even after being set, rather than wrap round to another
  // key.
  for (const int outside : {-1, 256, 0x10000}) {
    orvex::SetAsyncKeyDown(outside, true);
    EXPECT_FALSE(ZVKIsKeyDown(outside)) << outside;
  }
}

class ZVKResourceLibrary : public testing::Test {
 protected:
  void TearDown() override { ZVKSetResourceLibraryPath(L""); }

  static std::wstring Folder() {
    // Each char is widened on its own, which is right only for an ASCII folder path.
    const std::string folder = ZVK_TEST_RESOURCE_LIBRARY_DIR;
    return std::wstring(folder.begin(), folder.end());
  }
  static std::wstring WithBackslashes(std::wstring path) {
    for (wchar_t& c : path) {
      if (c == L'/') c = L'\\';
    }
    return path;
  }
};

TEST_F(ZVKResourceLibrary, LoadsFromTheFolderOrTheFilePath) {
  const std::wstring paths[] = {
      Folder(),
      Folder() + L"/",
      Folder() + L"\\",
      Folder() + L"//",
      WithBackslashes(Folder() + L"/"),
      Folder() + L"/ZVKLibResources.dll",
  };
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(testing::PrintToString(path));
    EXPECT_TRUE(ZVKSetResourceLibraryPath(path.c_str()));
    const HMODULE library = ZVKLoadResourceLibrary();
    ASSERT_NE(library, nullptr);
    // Calling an exported function proves that the handle belongs to the expected library and that
    // its code can run.
    const auto marker =
        reinterpret_cast<int (*)()>(GetProcAddress(library, "ZVKResourceLibraryMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker(), 1107);
    FreeLibrary(library);
  }
}

TEST_F(ZVKResourceLibrary, NullWhenTheRememberedPlaceHasNoLibrary) {
  orvex::testing::ScopedTempFolder empty;
  const std::wstring paths[] = {
      L"",
      empty.Wide(),
      empty.Wide("missing/"),
      empty.Wide("ZVKLibResources.dll"),
  };
  for (const std::wstring& path : paths) {
    ZVKSetResourceLibraryPath(path.c_str());
    EXPECT_EQ(ZVKLoadResourceLibrary(), nullptr) << testing::PrintToString(path);
  }
}

TEST(ZVKIsAppThemed, LoadsTheThemeLibraryKeepsItAndFindsNoActiveTheme) {
  EXPECT_FALSE(ZVKIsAppThemed());
  HMODULE theme = nullptr;
  // This looks up only modules that are already loaded, so success proves that the call above left
  // the library in the process. The flag keeps the lookup from adding a reference.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, L"uxtheme.dll",
                                 &theme));
}

}  // namespace
