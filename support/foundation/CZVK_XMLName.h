#pragma once

// The compact text of the XML tree, and its names.
//
// Names and values are kept as bytes: UTF-8, where a character that has no
// UTF-8 form (an unpaired surrogate, a value past U+10FFFF, any other 32-bit
// value that wide text can hold) takes a sequence of the same pattern, up to
// seven bytes, so that every wide text comes back exactly as it was given. A
// text is "clean" when it holds no such sequence: its bytes are then UTF-8 as
// a file stores it.
//
// Tag and property names repeat throughout a tree, so each distinct name is
// kept once, process-wide, with its wide form, and counted by the nodes and
// properties that use it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CZVKString.h"

// Appends the compact form of wide text; false when it is not clean.
bool ZVKXmlAppendWide(const wchar_t* text, std::size_t count, std::string& out);
// The wide text of compact bytes.
void ZVKXmlAssignWide(const char* bytes, std::size_t count, CZVKString& out);
// Writes the wide text of compact bytes, null-terminated, to `wide`, which
// holds at least count + 1 characters; answers the characters written.
std::size_t ZVKXmlWidenInto(const char* bytes, std::size_t count, wchar_t* wide);
// The number of wide characters that compact bytes hold.
std::size_t ZVKXmlWideLength(const char* bytes, std::size_t count);
// The character that starts at `bytes` (lead byte first), and its byte count.
std::uint32_t ZVKXmlCharAt(const char* bytes, std::size_t& size);
// The length of the strictly valid UTF-8 prefix of the bytes: shortest forms,
// no surrogates, nothing past U+10FFFD; with `toNull`, it also ends at the
// first null byte.
std::size_t ZVKXmlCleanUtf8Prefix(const char* bytes, std::size_t count, bool toNull = false);

// Characters as the support library's "C" locale sees them (its character
// category is UTF-8): white space (CZVKString's trimming) and lower case
// (CZVKString::EqualsNoCase, which folds every letter that has a lower case,
// so that U+0130 equals 'i').
bool ZVKXmlIsSpace(std::uint32_t c);
std::uint32_t ZVKXmlFold(std::uint32_t c);

// Hashes of the bytes and of their characters folded to lower case: names
// equal ignoring case have equal folded hashes.
struct ZVKXmlHashes {
  std::uint32_t exact;
  std::uint32_t folded;
};
ZVKXmlHashes ZVKXmlHash(const char* bytes, std::size_t count);
// Compact texts equal ignoring case, as CZVKString::EqualsNoCase compares.
bool ZVKXmlEqualsNoCase(const char* a, std::size_t aCount, const char* b, std::size_t bCount);

class CZVK_XMLName {
 public:
  // A reference to the name of the bytes, made when it is new.
  static const CZVK_XMLName* Intern(const char* bytes, std::size_t count, bool clean);
  static const CZVK_XMLName* Intern(const char* bytes, std::size_t count, bool clean,
                                    const ZVKXmlHashes& hashes);
  // The name of wide text, trimmed of white space at both ends (as
  // CZVKString::TrimLeft and TrimRight do).
  static const CZVK_XMLName* InternTrimmed(const wchar_t* text);
  // The empty name: no reference is counted for it.
  static const CZVK_XMLName* Empty();
  // The number of names kept, the empty one aside.
  static std::size_t Count();

  void AddRef(std::int32_t count = 1) const {
    if (!m_immortal) m_refs.fetch_add(count, std::memory_order_relaxed);
  }
  void Release() const;

  const CZVKString& Wide() const { return m_wide; }
  const char* Bytes() const { return m_bytes; }
  std::uint32_t Length() const { return m_length; }
  std::uint32_t FoldedHash() const { return m_hashes.folded; }
  bool IsClean() const { return m_clean; }
  // Only ASCII letters, digits, '_', '-', '.' and ':': the name needs nothing
  // undone or checked when it stands in a tag.
  bool IsPlain() const { return m_plain; }
  bool IsEmpty() const { return m_length == 0; }
  // Equal ignoring case, as CZVKString::EqualsNoCase compares.
  bool EqualsNoCase(const CZVK_XMLName* other) const {
    return other == this ||
           (other->m_hashes.folded == m_hashes.folded &&
            ZVKXmlEqualsNoCase(other->m_bytes, other->m_length, m_bytes, m_length));
  }
  bool EqualsNoCase(const char* bytes, std::size_t count, std::uint32_t foldedHash) const {
    return foldedHash == m_hashes.folded && ZVKXmlEqualsNoCase(bytes, count, m_bytes, m_length);
  }

 private:
  friend struct CZVK_XMLNameTable;

  CZVK_XMLName(const char* bytes, std::size_t count, bool clean, const ZVKXmlHashes& hashes,
               bool immortal);
  ~CZVK_XMLName() = default;

  CZVKString m_wide;
  mutable std::atomic<std::int32_t> m_refs{1};
  ZVKXmlHashes m_hashes;
  std::uint32_t m_length;
  bool m_clean;
  bool m_plain;
  bool m_immortal;
  CZVK_XMLName* m_nextInBucket = nullptr;
  const char* m_bytes;
};

// Bytes of plain names (see CZVK_XMLName::IsPlain).
constexpr bool ZVKXmlIsPlainNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// A name given as wide text, in compact form, to be compared with names.
class ZVKXmlNameQuery {
 public:
  explicit ZVKXmlNameQuery(const wchar_t* name);
  ZVKXmlNameQuery(const ZVKXmlNameQuery&) = delete;
  ZVKXmlNameQuery& operator=(const ZVKXmlNameQuery&) = delete;
  bool Matches(const CZVK_XMLName* name) const {
    return name->EqualsNoCase(m_data, m_size, m_folded);
  }
  const char* Bytes() const { return m_data; }
  std::size_t Size() const { return m_size; }
  std::uint32_t FoldedHash() const { return m_folded; }

 private:
  // Setting names are short ASCII: they are held in place, so that a lookup
  // allocates nothing; longer or other names go to m_bytes.
  static constexpr std::size_t kInPlace = 64;
  char m_inPlace[kInPlace];
  std::string m_bytes;
  const char* m_data = m_inPlace;
  std::size_t m_size = 0;
  std::uint32_t m_folded;
};
