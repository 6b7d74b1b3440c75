// The framework's hash map over text keys and GUID values, as the
// expression completion keeps its objects: look-ups, overwriting, removal,
// enumeration of every entry once, and the bucket count.

#include <afxtempl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using TextToGuid = CMap<CString, LPCWSTR, GUID, const GUID&>;

GUID IdOf(unsigned long n) {
  GUID id{};
  id.Data1 = n;
  return id;
}

TEST(CMapTests, FindsOverwritesAndRemovesByExactText) {
  TextToGuid map;
  map.InitHashTable(17);
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  EXPECT_TRUE(map.IsEmpty());
  map.SetAt(L"Cube", IdOf(1));
  map.SetAt(L"Box", IdOf(2));
  // Cube is already present, so this replaces value 1 with 3 and the count stays at 2.
  map.SetAt(L"Cube", IdOf(3));
  EXPECT_EQ(map.GetCount(), 2);

  // 99 is a value no entry holds, so a lookup that wrote nothing would show.
  GUID found = IdOf(99);
  ASSERT_TRUE(map.Lookup(L"Cube", found));
  EXPECT_EQ(found.Data1, 3ul) << "the second SetAt overwrote the first";
  found = IdOf(99);
  EXPECT_FALSE(map.Lookup(L"cube", found)) << "text keys compare with case";
  EXPECT_EQ(found.Data1, 99ul) << "a miss leaves the value untouched";
  EXPECT_FALSE(map.Lookup(L"", found));

  EXPECT_TRUE(map.RemoveKey(L"Box"));
  EXPECT_FALSE(map.RemoveKey(L"Box"));
  EXPECT_FALSE(map.Lookup(L"Box", found));
  EXPECT_EQ(map.GetCount(), 1);

  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  // Indexing a missing key inserts an entry and returns a reference to its value, so the
  // assignment reaches the map.
  map[L"Sphere"].Data1 = 5;
  ASSERT_TRUE(map.Lookup(L"Sphere", found));
  EXPECT_EQ(found.Data1, 5ul) << "the map works again after RemoveAll";
}

TEST(CMapTests, EnumerationVisitsEveryEntryOnce) {
  TextToGuid map;
  // Forty keys in 3 buckets force collisions: one bucket must hold at least 14, so the enumeration
  // has to walk entries that share a bucket as well as move between buckets.
  map.InitHashTable(3);
  std::set<std::wstring> expected;
  for (int i = 0; i < 40; ++i) {
    const std::wstring key = L"object" + std::to_wstring(i);
    map.SetAt(key.c_str(), IdOf(static_cast<unsigned long>(i)));
    expected.insert(key);
  }
  std::set<std::wstring> seen;
  POSITION position = map.GetStartPosition();
  while (position != nullptr) {
    CString key;
    GUID value{};
    // Advances position to the next entry and leaves it null after the last, which ends the loop.
    map.GetNextAssoc(position, key, value);
    EXPECT_EQ(std::wstring(L"object") + std::to_wstring(value.Data1), key.GetString());
    EXPECT_TRUE(seen.insert(key.GetString()).second) << "visited twice: " << value.Data1;
  }
  EXPECT_EQ(seen, expected);
}

TEST(CMapTests, BucketCountChangesOnlyWhileEmpty) {
  TextToGuid map;
  EXPECT_EQ(map.GetHashTableSize(), TextToGuid::kDefaultHashTableSize);
  map.SetAt(L"Cube", IdOf(1));
  // The call leaves a filled map alone; a new count could make the lookup for Cube search a
  // different bucket from the one that holds it.
  map.InitHashTable(101);
  EXPECT_EQ(map.GetHashTableSize(), TextToGuid::kDefaultHashTableSize);
  GUID found{};
  EXPECT_TRUE(map.Lookup(L"Cube", found)) << "entries stay where they were hashed";
}

}  // namespace
