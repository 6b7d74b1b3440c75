/*
 * Splits a path into folder, title without trailing digits, those digits and extension, then looks
 * on disk for files that differ only in the number. The parsing helpers work on views and copy
 * text only when a string is handed out. The constructor parses once; GetExistingFileName joins
 * the pieces again for a given number, and FindRange walks up and down from the path's own number
 * until a file is missing.
 */
#include "ZVKNumberedFileSequence.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string_view>

#include "ZVKFiles.h"

namespace {

constexpr int kMaxPadding = 40;

struct TitleParts {
  std::wstring_view base;    // the title without its trailing digits
  std::wstring_view digits;  // the trailing digits, possibly empty
};

std::wstring_view FileNamePart(std::wstring_view path) {
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// Without a dot rfind gives npos, which min turns into the whole name; ".png" has an empty title.
std::wstring_view TitleOf(std::wstring_view path) {
  const std::wstring_view name = FileNamePart(path);
  return name.substr(0, std::min(name.rfind(L'.'), name.size()));
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "a/frame0042.png" gives "frame" and "0042". Both views point into `path`, so they are good only
// while that text lives.
TitleParts SplitTitle(const wchar_t* path) {
  const std::wstring_view title = TitleOf(path ? path : L"");
  std::size_t start = title.size();
  while (start > 0 && IsDigit(title[start - 1])) --start;
  // A title made only of digits is a name, not a numbered one.
  if (start == 0) return {title, {}};
  return {title.substr(0, start), title.substr(start)};
}

CZVKString ToString(std::wstring_view text) {
  return CZVKString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

CZVKString ZVKTrailingDigits(const wchar_t* path) { return ToString(SplitTitle(path).digits); }

int ZVKTrailingDigitCount(const wchar_t* path) {
  return static_cast<int>(SplitTitle(path).digits.size());
}

int ZVKTrailingNumber(const wchar_t* path) {
  long long value = 0;
  for (const wchar_t c : SplitTitle(path).digits) {
    value = value * 10 + (c - L'0');
    // Checked after every digit, so `value` is at most INT_MAX before the next multiplication and
    // cannot overflow however long the run is.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

CZVKString ZVKNameWithoutNumber(const wchar_t* path) { return ToString(SplitTitle(path).base); }

ZVKNumberedFileSequence::ZVKNumberedFileSequence(const wchar_t* path)
    : m_path(path), m_digitCount(0), m_usable(false), m_hasFolder(false) {
  const std::wstring_view text = m_path.AsWide();
  const TitleParts parts = SplitTitle(m_path.AsWide());
  m_digitCount = static_cast<int>(parts.digits.size());
  m_baseName = ToString(parts.base);

  const std::wstring_view name = FileNamePart(text);
  const auto dot = name.rfind(L'.');
  if (dot != std::wstring_view::npos) m_extension = ToString(name.substr(dot + 1));

  const auto separator = text.find_last_of(L"\\/");
  m_hasFolder = separator != std::wstring_view::npos;
  if (m_hasFolder) m_folder = ToString(text.substr(0, separator));

  m_usable = m_digitCount > 0 || !text.empty() || m_extension.Length() > 0;
}

bool ZVKNumberedFileSequence::GetExistingFileName(int number, CZVKString& path) const {
  if (!m_usable) return false;
  wchar_t digits[16];
  std::swprintf(digits, sizeof digits / sizeof digits[0], L"%d", number);
  const int length = static_cast<int>(std::wcslen(digits));
  // For a path numbered 0042, number 7 gets three zeros (0007), while 12345 gives 4 - 5 = -1,
  // clamped to no padding.
  const int padding = std::clamp(m_digitCount - length, 0, kMaxPadding);

  CZVKString built;
  // The flag decides, not the folder's length: "/frame0042.png" has an empty folder and would turn
  // into a relative path without its separator.
  if (m_hasFolder) {
    built.Append(m_folder);
    built.AppendChar(L'/');
  }
  built.Append(m_baseName);
  built.InsertChars(built.Length(), L'0', padding);
  built.Append(digits);
  // Windows drops a trailing '.', so a name without extension gets none.
  if (m_extension.Length() > 0) {
    built.AppendChar(L'.');
    built.Append(m_extension);
  }
  // Set even when the file is missing, so the caller can use the built path either way.
  path = built;
  return ZVKFileExists(path.AsWide());
}

bool ZVKNumberedFileSequence::Exists(int number) const {
  CZVKString path;
  return GetExistingFileName(number, path);
}

bool ZVKNumberedFileSequence::FindRange(int& first, int& last) const {
  if (!m_usable) return false;
  const int own = ZVKTrailingNumber(m_path.AsWide());
  if (!Exists(own)) return false;
  // The limits keep high + 1 and low - 1 from overflowing. Each step asks the file system once, so
  // the cost grows with the length of the run.
  int high = own;
  while (high < INT_MAX && Exists(high + 1)) ++high;
  int low = own;
  while (low > INT_MIN && Exists(low - 1)) --low;
  first = low;
  last = high;
  return true;
}

bool ZVKNumberedFileSequence::IsSequence() const {
  int first = 0, last = 0;
  return FindRange(first, last);
}
