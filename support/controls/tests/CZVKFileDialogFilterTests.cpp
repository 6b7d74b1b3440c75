/*
 * Checks the texts a file dialog filter builds from its entries: one form with bars, one with NULs
 * for the dialog, and a list of the single patterns. A table gives the entries and the expected
 * bar form, and the NUL form is derived from it by replacing the bars.
 */
#include "CZVKFileDialogFilter.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// A null pattern makes the shown text serve as the pattern too, and an empty shown text leaves out
// the parentheses.
struct Entry {
  const wchar_t* description;
  const wchar_t* shown;
  const wchar_t* pattern;
};

// The filter's text with its terminator, NULs included.
std::wstring WithTerminator(const wchar_t* text, std::size_t length) {
  // The length is passed because a string built from the pointer alone would end at the first NUL
  // inside the text.
  return std::wstring(text, length + 1);
}

TEST(CZVKFileDialogFilter, BuildsTheBarAndTheNulSeparatedForms) {
  struct Row {
    const char* what;
    std::vector<Entry> entries;
    std::wstring bars;
    std::vector<std::wstring> patterns;
  };
  const Row rows[] = {
      {"no entries", {}, L"", {}},
      {"shown patterns are the pattern",
       {{L"Bitmap", L"*.bmp", nullptr}, {L"Video", L"", L"*.avi;*.wmv"}},
       L"Bitmap (*.bmp)|*.bmp|Video|*.avi;*.wmv|",
       {L"*.bmp", L"*.avi", L"*.wmv"}},
      {"shown differ from the pattern",
       {{L"Images", L"bmp, png", L"*.bmp;*.png"}},
       L"Images (bmp, png)|*.bmp;*.png|",
       {L"*.bmp", L"*.png"}},
      {"duplicates are kept", {{L"A", L"*.kmf", nullptr}, {L"B", L"*.kmf", nullptr}},
       L"A (*.kmf)|*.kmf|B (*.kmf)|*.kmf|", {L"*.kmf", L"*.kmf"}},
      {"null texts count as empty", {{nullptr, nullptr, nullptr}, {L"All", nullptr, L"*.*"}},
       L"||All|*.*|", {L"*.*"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKFileDialogFilter filter;
    for (const Entry& e : row.entries) filter.AddFilter(e.description, e.shown, e.pattern);

    EXPECT_EQ(WithTerminator(filter.GetFilter(false), row.bars.size()), row.bars + L'\0');

    std::wstring nuls = row.bars;
    for (wchar_t& c : nuls) c = c == L'|' ? L'\0' : c;
    const wchar_t* forDialog = filter.GetFilter(true);
    EXPECT_EQ(WithTerminator(forDialog, nuls.size()), nuls + L'\0');
    // With a null first description the text begins with a NUL, and the walk below would end at
    // once.
    const bool readable = !row.entries.empty() && row.entries.front().description != nullptr;
    if (readable) {
      // What the file dialog reads: pairs of texts up to an empty one.
      const wchar_t* p = forDialog;
      int texts = 0;
      // Steps over each text and its NUL. The Bitmap and Video entries give four texts.
      for (; *p != L'\0'; p += std::wcslen(p) + 1) ++texts;
      EXPECT_EQ(texts, 2 * static_cast<int>(row.entries.size()));
    }

    ASSERT_EQ(filter.Patterns().Count(), static_cast<int>(row.patterns.size()));
    for (int i = 0; i < filter.Patterns().Count(); ++i)
      EXPECT_STREQ(filter.Patterns().ItemAt(i).AsWide(), row.patterns[i].c_str());
  }
}

}  // namespace
