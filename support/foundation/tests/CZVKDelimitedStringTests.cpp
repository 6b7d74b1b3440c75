/*
 * Checks lists kept as one delimited text: setting the text normalizes it, reading splits it by
 * index, and adding appends an item. The delimiter comes from a virtual method, which the comma
 * subclass overrides to show that the list code does not assume a semicolon.
 */
#include "CZVKDelimitedString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CommaList : public CZVKDelimitedString {
 public:
  wchar_t Delimiter() const override { return L','; }
};

struct ListCase {
  const wchar_t* text;
  const wchar_t* normalized;
  std::vector<const wchar_t*> items;  // null: GetItem fails there
};

TEST(DelimitedString, TextIsNormalizedAndSplitIntoItems) {
  // Leading blanks and delimiters go and runs shrink to one, but a trailing delimiter stays and
  // counts as an empty last item: a;b;c; has 4, and GetItem refuses the last. Blanks around b in a
  // later row are kept.
  const ListCase cases[] = {
      {L"", L"", {}},
      {L"; a;;;b;c;", L"a;b;c;", {L"a", L"b", L"c", nullptr}},
      {L"one", L"one", {L"one"}},
      {L" ;  ;x", L"x", {L"x"}},
      {L";;;;", L"", {}},
      {L"a; b ;c", L"a; b ;c", {L"a", L" b ", L"c"}},
      {L"a;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;b", L"a;b", {L"a", L"b"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    CZVKSemicolonDelimitedString list;
    list.SetText(c.text);
    EXPECT_STREQ(c.normalized, list.GetText().GetString());
    EXPECT_EQ(static_cast<int>(c.items.size()), list.Count());
    for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
      CString item(L"unchanged");
      EXPECT_EQ(c.items[i] != nullptr, list.GetItem(i, item)) << i;
      if (c.items[i] != nullptr) {
        EXPECT_STREQ(c.items[i], item.GetString());
      }
      // ItemAt has no failure result and gives an empty string where GetItem returns false.
      EXPECT_STREQ(c.items[i] != nullptr ? c.items[i] : L"", list.ItemAt(i).AsWide());
    }
    CString item;
    EXPECT_FALSE(list.GetItem(static_cast<int>(c.items.size()), item));
    EXPECT_FALSE(list.GetItem(-1, item));
  }
}

TEST(DelimitedString, AddItemAppendsAndCanRefuseFolderPathsAlreadyThere) {
  CZVKSemicolonDelimitedString list;
  EXPECT_TRUE(list.AddItem(L"c:\\data", true));
  EXPECT_STREQ(L"c:\\data", list.GetText().GetString());
  // Case and a trailing backslash make no difference to uniqueness. Empty and null items are
  // refused even without the flag.
  EXPECT_FALSE(list.AddItem(L"C:\\Data\\", true));
  EXPECT_FALSE(list.AddItem(L"", false));
  EXPECT_FALSE(list.AddItem(nullptr, false));
  EXPECT_TRUE(list.AddItem(L"d", true));
  EXPECT_STREQ(L"c:\\data;d", list.GetText().GetString());
  // Without the unique flag a repeat is added.
  EXPECT_TRUE(list.AddItem(L"D", false));
  EXPECT_EQ(3, list.Count());

  // A trailing delimiter's empty item is taken up by the next item.
  list.SetText(L"a;");
  EXPECT_TRUE(list.AddItem(L"b", true));
  EXPECT_STREQ(L"a;b", list.GetText().GetString());
}

TEST(DelimitedString, TheDelimiterComesFromTheKind) {
  CommaList list;
  list.SetText(L",x,,y;z");
  EXPECT_STREQ(L"x,y;z", list.GetText().GetString());
  EXPECT_EQ(2, list.Count());
  // The semicolon is an ordinary character here, so y;z stays one item.
  EXPECT_STREQ(L"y;z", list.ItemAt(1).AsWide());
}

}  // namespace
