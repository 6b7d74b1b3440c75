// Feeds arbitrary bytes to the readers of the language files, as the file of
// a table, then looks texts up. The first byte picks the reader: even, the
// localised strings over the language files (bit 1: the same file serves as
// the user's language too, else English serves alone); odd, the plain
// numbered-text table. The next four bytes give an id to look up beside a
// few fixed ones; the rest is the file.

#include <win32/UserInput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CZVKLocalizedStrings.h"
#include "CZVKString.h"
#include "CZVKUnicodeStringTable.h"
#include "FuzzScratch.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const int kFixedIds[] = {0, 1, 12, 100, 1000, 99999, 100000, -1};

void LookUpLocalized(CZVKLocalizedStrings& strings, int id) {
  const CZVKString text = strings.LookupString(id);
  CZVKString into;
  strings.LookupStringInto(id, into);
  // Both ways give the same text.
  Check(std::wcscmp(text.AsWide(), into.AsWide()) == 0);
  strings.LookupString(id, true);
  strings.LocalHasString(id);
  strings.LocalString(id);
  strings.EnglishString(id);
}

void LookUpPlain(CZVKUnicodeStringTable& table, int id) {
  const CZVKString text = table.GetString(id);
  const wchar_t* stored = table.Text(id);
  Check(table.HasString(id) == (stored != nullptr));
  if (stored != nullptr) Check(std::wcscmp(stored, text.AsWide()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_fuzz::Scratch::Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t mode = data[0];
  std::int32_t asked = 0;
  std::memcpy(&asked, data + 1, 4);
  const std::uint8_t* file = data + 5;
  const std::size_t length = size - 5;

  if ((mode & 1) == 0) {
    const std::wstring english =
        orvex_fuzz::Scratch::Write("lang_1033.xml", file, length).wstring();
    if ((mode & 2) != 0) orvex_fuzz::Scratch::Write("lang_1031.xml", file, length);
    const std::wstring pattern = (orvex_fuzz::Scratch::Folder() / "lang_%u.xml").wstring();
    CZVKLocalizedStrings strings(pattern.c_str());
    strings.LoadLanguage(1031);
    for (const int id : kFixedIds) LookUpLocalized(strings, id);
    LookUpLocalized(strings, asked);
  } else {
    const std::wstring path = orvex_fuzz::Scratch::Write("table.txt", file, length).wstring();
    CZVKUnicodeStringTable table(path.c_str(), 100000, 0);
    for (const int id : kFixedIds) LookUpPlain(table, id);
    LookUpPlain(table, asked);
  }
  // A refused file shows a message box: the next input starts with none
  // asked, and with none of this one's files.
  orvex::ResetUserInput();
  orvex_fuzz::Scratch::Clear();
  return 0;
}
