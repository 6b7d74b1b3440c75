// Unicode's simple case folding, the one comparison without case of the
// platform: registry names, toolkit and MFC strings and the host's tables all
// compare through it.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>

#include "win32/Errors.h"
#include "win32/Text.h"

namespace {

// One run of code points that fold by the same signed distance. Both ends are included, and just
// the code points a whole number of steps from `first` fold, which lets one entry cover
// alternating upper and lower case letters.
struct FoldRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t delta;
  std::uint32_t step;
};

// Sorted by first code point, no two overlapping.
constexpr FoldRange kFoldRanges[] = {
#include "CaseFoldingTable.inc"
};

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Orders by the first differing folded character, else by length: "AB" against "abc" agrees on two
// characters and gives -1, since 2 < 3. The unsigned casts keep the order the same whether wchar_t
// is signed or not.
int CompareFolded(const wchar_t* a, std::size_t lengthA, const wchar_t* b, std::size_t lengthB) {
  const std::size_t common = std::min(lengthA, lengthB);
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<std::uint32_t>(orvex::FoldCase(a[i]));
    const auto cb = static_cast<std::uint32_t>(orvex::FoldCase(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

int CompareExact(const wchar_t* a, std::size_t lengthA, const wchar_t* b, std::size_t lengthB) {
  const std::size_t common = std::min(lengthA, lengthB);
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<std::uint32_t>(a[i]);
    const auto cb = static_cast<std::uint32_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

}  // namespace

namespace orvex {

wchar_t FoldCase(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  if (code < 0x41) return c;
  // ASCII is settled without the table: 'A' (0x41) becomes 0x61, while 0x5B to 0x7F stay as they
  // are.
  if (code <= 0x7F) return code <= 0x5A ? static_cast<wchar_t>(code + 32) : c;
  // The last range that starts at or before the code point.
  const FoldRange* range =
      std::upper_bound(std::begin(kFoldRanges), std::end(kFoldRanges), code,
                       [](std::uint32_t value, const FoldRange& r) { return value < r.first; });
  // No range starts at or before the code point, so stepping back would leave the table.
  if (range == std::begin(kFoldRanges)) return c;
  --range;
  // The range found may end before the code point, or step over it: with first 0x100 and step 2,
  // 0x101 has offset 1 and is returned unchanged.
  if (code > range->last || (code - range->first) % range->step != 0) return c;
  return static_cast<wchar_t>(static_cast<std::int64_t>(code) + range->delta);
}

std::wstring FoldCase(std::wstring_view text) {
  std::wstring folded(text);
  for (wchar_t& c : folded) c = FoldCase(c);
  return folded;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  return Sign(CompareFolded(a.data(), a.size(), b.data(), b.size()));
}

int CompareNoCase(const wchar_t* a, const wchar_t* b) {
  // A null pointer compares as an empty string.
  return CompareNoCase(std::wstring_view(a != nullptr ? a : L""),
                       std::wstring_view(b != nullptr ? b : L""));
}

}  // namespace orvex

int WINAPI CompareStringOrdinal(LPCWCH lpString1, int cchCount1, LPCWCH lpString2, int cchCount2,
                                BOOL bIgnoreCase) {
  // A count of -1 means null-terminated; other negative counts are refused. The 0 returned here
  // means failure, not equality, which is CSTR_EQUAL.
  if (lpString1 == nullptr || lpString2 == nullptr || cchCount1 < -1 || cchCount2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t length1 = cchCount1 == -1 ? std::wcslen(lpString1) : std::size_t(cchCount1);
  const std::size_t length2 = cchCount2 == -1 ? std::wcslen(lpString2) : std::size_t(cchCount2);
  const int order = bIgnoreCase ? CompareFolded(lpString1, length1, lpString2, length2)
                                : CompareExact(lpString1, length1, lpString2, length2);
  return order < 0 ? CSTR_LESS_THAN : (order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL);
}
