// Names given as wide text are trimmed as CZVKString trims and kept once:
// short ASCII names take a way of their own, so each row is checked against
// the trimmed string and against the name of the same text reached the
// other way (with a character that is not ASCII, or as a tag).

#include "CZVK_XMLName.h"

#include <gtest/gtest.h>

#include <string>

#include "CZVK_XMLNode.h"

namespace {

CZVKString Trimmed(const wchar_t* text) {
  CZVKString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  return trimmed;
}

TEST(CZVK_XMLName, InternTrimmedTrimsAsStringsDo) {
  const std::wstring longName(64, L'n');
  const std::wstring longerName(65, L'n');
  const std::wstring paddedLong = L" " + longName + L" ";
  const struct {
    const char* name;
    std::wstring text;
  } rows[] = {
      {"plain", L"tick"},
      {"empty", L""},
      {"spaces alone", L" \t\r\n\v\f "},
      {"ASCII spaces around", L" \t tick\r\n"},
      {"space inside", L" a b "},
      {"letters of other cases", L"TiCk"},
      {"not ASCII", L"t\u00efck"},
      {"not ASCII at the end", L"tick\u00e9"},
      {"a wide space around", L"\u3000tick\u3000"},
      {"a no-break space around", L"\u00a0tick"},
      {"64 characters", longName},
      {"65 characters", longerName},
      {"64 characters and spaces", paddedLong},
      {"control characters that are no space", L"\x01tick\x1f"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CZVKString wanted = Trimmed(row.text.c_str());
    const CZVK_XMLName* name = CZVK_XMLName::InternTrimmed(row.text.c_str());
    EXPECT_EQ(std::wstring(wanted.AsWide()), std::wstring(name->Wide().AsWide()));
    EXPECT_EQ(wanted.Length() == 0, name->IsEmpty());
    // The same name as the interned trimmed text, kept once.
    const CZVK_XMLName* again = CZVK_XMLName::InternTrimmed(wanted.AsWide());
    EXPECT_EQ(name, again);
    // A node and a property read back the trimmed text, and find each other
    // by it ignoring case.
    CZVK_XMLNode node{CZVKString(row.text.c_str())};
    EXPECT_EQ(std::wstring(wanted.AsWide()), std::wstring(node.GetTagName().AsWide()));
    node.AddProperty(CZVK_XMLProperty(CZVKString(row.text.c_str()), CZVKVariant(7)));
    const CZVK_XMLProperty* property = node.GetNamedProperty(wanted.AsWide());
    ASSERT_NE(nullptr, property);
    EXPECT_EQ(std::wstring(wanted.AsWide()), std::wstring(property->GetName().AsWide()));
    again->Release();
    name->Release();
  }
}

// Names that compare equal ignoring case hash alike, whichever bytes carry
// them: lookups (the child index's too) compare the folded hashes first.
// Rows mix characters of one and of several bytes.
TEST(CZVK_XMLName, NamesEqualIgnoringCaseHaveEqualFoldedHashes) {
  const struct {
    const char* a;
    const char* b;
  } rows[] = {
      {"input_tension", "INPUT_TENSION"},
      {"curve_path_output_continuity", "Curve_Path_Output_Continuity"},
      {"abcdefgh", "ABCDEFGH"},
      {"abcdefghi", "ABCDEFGHi"},
      {"\xc3\xa9t\xc3\xa9_long_name_x", "\xc3\x89T\xc3\x89_LONG_NAME_X"},
      // The Kelvin sign folds to 'k' in the middle of an eight-byte step.
      {"abc\xe2\x84\xaa" "defgh", "abckdefgh"},
      {"k", "\xe2\x84\xaa"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a);
    const std::string a(row.a), b(row.b);
    if (!ZVKXmlEqualsNoCase(a.data(), a.size(), b.data(), b.size())) continue;
    EXPECT_EQ(ZVKXmlHash(a.data(), a.size()).folded, ZVKXmlHash(b.data(), b.size()).folded);
  }
  // Letters next to the ASCII letters are not folded into them.
  const std::string at = "@[`{", letters = "`{@[";
  EXPECT_FALSE(ZVKXmlEqualsNoCase(at.data(), at.size(), "`{@[", 4));
  EXPECT_NE(ZVKXmlHash(at.data(), at.size()).folded, ZVKXmlHash(letters.data(), letters.size()).folded);
  EXPECT_NE(ZVKXmlHash("abcdefgh", 8).folded, ZVKXmlHash("abcdefgi", 8).folded);
  EXPECT_NE(ZVKXmlHash("a", 1).exact, ZVKXmlHash("A", 1).exact);
  EXPECT_EQ(ZVKXmlHash("A", 1).folded, ZVKXmlHash("a", 1).folded);
}

}  // namespace
