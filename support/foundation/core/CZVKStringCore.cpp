// The wide string's operations that only the core plug-in uses.

#include <cstdio>
#include <cstring>
#include <vector>

#include "CZVKString.h"
#include "CZVK_UTF.h"
#include "ZVKCrcBuilder.h"
#include "ZVKFileDelete.h"
#include "ZVKHexBytes.h"

// Hashes the text as UTF-16LE bytes, so the result does not depend on the width of wchar_t. An
// empty string gives the fixed value 4660.
DWORD CZVKString::Crc() const {
  const int length = Length();
  if (length == 0) return 4660;
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(length) * 2);
  const wchar_t* text = AsWide();
  for (int i = 0; i < length; ++i) {
    // Room for a surrogate pair, which takes four bytes; the reserve above counts two per
    // character.
    unsigned char unit[4];
    const std::size_t n = ZVKWideCharToUtf16LE(text[i], unit);
    bytes.insert(bytes.end(), unit, unit + n);
  }
  return ZVKCrc32(bytes.data(), bytes.size());
}

int CZVKString::FindChar(char c) const { return FindCharFrom(c, 0); }

int CZVKString::FindCharFrom(char c, int start) const {
  const int length = Length();
  // A start equal to the length is accepted, but the loop then finds nothing and -1 is returned
  // too.
  if (start < 0 || start > length) return -1;
  const wchar_t wide = ZVKAnsiToWideChar(c);
  const wchar_t* text = AsWide();
  for (int i = start; i < length; ++i) {
    if (text[i] == wide) return i;
  }
  return -1;
}

int CZVKString::ReplaceAnsi(const char* oldText, const char* newText) {
  // Null counts as empty text here, so a null newText deletes the matches.
  const CZVKString oldWide(oldText != nullptr ? oldText : "");
  const CZVKString newWide(newText != nullptr ? newText : "");
  return Replace(oldWide.AsWide(), newWide.AsWide());
}

void CZVKString::AppendAnsi(const char* text) {
  if (text == nullptr) return;
  Append(CZVKString(text));
}

CZVKString CZVKString::HexOfAnsi() const {
  const char* narrow = AsNarrow();
  // The bytes are those of the narrow form up to its first null; a null pointer gives a count of
  // zero.
  return ZVKHexOfBytes(narrow, narrow != nullptr ? std::strlen(narrow) : 0);
}

bool CZVKString::DeleteNamedFile() const { return ZVKDeleteFile(AsWide(), nullptr); }
