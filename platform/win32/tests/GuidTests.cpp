/*
 * Checks UUID text conversion, creation and comparison. ToText and FromText wrap the RPC calls so
 * that the tests can work with std::wstring, and the remaining tests use the UUID operators and
 * std::hash directly, both alone and through standard containers.
 */
#include <rpc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

namespace {

// Copies the text before RpcStringFreeW releases it, and checks that the free also nulls the
// pointer. EXPECT is used because gtest's ASSERT macros need a function returning void.
std::wstring ToText(const UUID& uuid) {
  RPC_WSTR text = nullptr;
  EXPECT_EQ(RPC_S_OK, UuidToStringW(&uuid, &text));
  std::wstring result(text);
  EXPECT_EQ(RPC_S_OK, RpcStringFreeW(&text));
  EXPECT_EQ(nullptr, text);
  return result;
}

// The text is taken by value because data() must give a writable buffer.
RPC_STATUS FromText(std::wstring text, UUID& uuid) { return UuidFromStringW(text.data(), &uuid); }

TEST(GuidText, RoundTripsInTheRpcForm) {
  UUID uuid{};
  ASSERT_EQ(RPC_S_OK, FromText(L"AF435A48-DB93-47c5-AACE-CB3199F98E8D", uuid));
  EXPECT_EQ(0xAF435A48u, uuid.Data1);
  EXPECT_EQ(0xDB93u, uuid.Data2);
  EXPECT_EQ(0x47C5u, uuid.Data3);
  // The last two groups fill Data4 in written order: AACE gives 0xAA, 0xCE, and CB3199F98E8D gives
  // the other six bytes.
  const std::uint8_t tail[8] = {0xAA, 0xCE, 0xCB, 0x31, 0x99, 0xF9, 0x8E, 0x8D};
  EXPECT_EQ(0, std::memcmp(tail, uuid.Data4, 8));
  EXPECT_EQ(L"af435a48-db93-47c5-aace-cb3199f98e8d", ToText(uuid));

  for (int i = 0; i < 100; ++i) {
    UUID made{}, back{};
    ASSERT_EQ(RPC_S_OK, UuidCreate(&made));
    ASSERT_EQ(RPC_S_OK, FromText(ToText(made), back));
    EXPECT_EQ(made, back);
  }
}

TEST(GuidText, RefusesMalformedText) {
  const wchar_t* malformed[] = {
      L"",
      L"{AF435A48-DB93-47C5-AACE-CB3199F98E8D}",  // braces are the caller's business
      L"AF435A48-DB93-47C5-AACE-CB3199F98E8",     // 35 characters
      L"AF435A48-DB93-47C5-AACE-CB3199F98E8DD",   // 37 characters
      L"AF435A48DDB93-47C5-AACE-CB3199F98E8D",    // hyphen missing
      L"AF435A4-8DB93-47C5-AACE-CB3199F98E8D",    // hyphen misplaced
      L"AF435A48-DB93-47C5-AACE-CB3199F98E8G",    // not a hex digit
      L"AF435A48-DB93-47C5-AACE-CB3199F98E 8",    // space
      L"+F435A48-DB93-47C5-AACE-CB3199F98E8D",    // sign
  };
  for (const wchar_t* text : malformed) {
    UUID uuid{};
    // A nonzero marker, so that a parser which clears the output before refusing would be noticed.
    uuid.Data1 = 7;
    EXPECT_EQ(RPC_S_INVALID_STRING_UUID, FromText(text, uuid)) << text;
    EXPECT_EQ(7u, uuid.Data1) << "a refused text leaves the UUID as it was: " << text;
  }
  UUID uuid{};
  uuid.Data1 = 7;
  // Called directly, since a null pointer cannot pass through FromText's std::wstring.
  EXPECT_EQ(RPC_S_OK, UuidFromStringW(nullptr, &uuid));
  UUID nil{};
  EXPECT_EQ(RPC_S_OK, UuidCreateNil(&nil));
  EXPECT_EQ(nil, uuid) << "a null text gives the nil UUID";
}

TEST(GuidCreate, MakesDistinctVersion4Uuids) {
  std::set<UUID> ordered;
  std::unordered_set<UUID> hashed;
  for (int i = 0; i < 1000; ++i) {
    UUID uuid{};
    ASSERT_EQ(RPC_S_OK, UuidCreate(&uuid));
    // The top four bits of Data3 hold the version, 4. The top two bits of Data4[0] are binary 10,
    // so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(0x4000, uuid.Data3 & 0xF000);
    EXPECT_EQ(0x80, uuid.Data4[0] & 0xC0);
    ordered.insert(uuid);
    hashed.insert(uuid);
  }
  // The set depends on operator<, the unordered set on std::hash and equality; a repeated UUID
  // would leave either below 1000.
  EXPECT_EQ(1000u, ordered.size());
  EXPECT_EQ(1000u, hashed.size());
}

TEST(GuidCompare, EqualityAndOrderFollowTheBytes) {
  UUID a{}, b{};
  UuidCreateNil(&a);
  UuidCreateNil(&b);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_EQ(std::hash<UUID>{}(a), std::hash<UUID>{}(b));
  // Only the very last byte differs, so a comparison that stopped short of it would still call the
  // two equal.
  b.Data4[7] = 1;
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(IsEqualGUID(a, b));
}

}  // namespace
