#pragma once

// Conversion between the wide text of CZVKString and UTF-8, and the UTF-16LE
// form in which wide text is stored in files and fingerprints.
//
// The wide text is the master: the code points and the UTF-8 bytes are derived
// from it on demand and kept until the text changes. Wide text holds one code
// point per wchar_t; a surrogate pair in it is read as the one character it
// stands for, and an unpaired surrogate has no UTF-8 form.

#include <cstddef>
#include <cstdint>

class CZVKString;
struct CZVK_UTFData;

class CZVK_UTF {
 public:
  CZVK_UTF();
  ~CZVK_UTF();
  CZVK_UTF(const CZVK_UTF&) = delete;
  CZVK_UTF& operator=(const CZVK_UTF&) = delete;

  // Stores a copy of the text, dropping the derived forms when it differs
  // from the stored one. Null counts as the empty text.
  void SetWide(const wchar_t* text);
  const CZVKString& GetWide() const;

  // The UTF-8 bytes of the wide text, null-terminated; null when the text
  // holds an unpaired surrogate or a code point above U+10FFFD. Valid until
  // the text changes.
  const char* GetUtf8();
  // The number of bytes behind GetUtf8 (terminator excluded); 0 when none.
  size_t GetUtf8Length();

  // Sets the wide text from null-terminated UTF-8 bytes (unless they are the
  // stored bytes themselves). A sequence cut short by the terminator becomes
  // U+FFFD; bytes that decode to an invalid code point leave the text empty.
  void SetUtf8(const char* bytes);

 private:
  CZVK_UTFData* m_data;
};

// Writes one wide character as UTF-16LE into `out` (room for 4 bytes) and
// returns the number of bytes: 2, or 4 for a character above U+FFFF (a
// surrogate pair). A value beyond U+10FFFF is written as U+FFFD.
size_t ZVKWideCharToUtf16LE(wchar_t c, unsigned char out[4]);

// One code point of UTF-8 read by the lax rules at p, which moves past it: the
// lead byte alone gives the length of a sequence (F0 and above 4, E0 to EF 3,
// C0 to DF 2, anything else 1), continuation bytes are taken as they come and
// overlong forms are accepted. A sequence cut short by `end` or a zero byte
// gives U+FFFD. p must stand before `end` and not on a zero byte.
std::uint32_t ZVKLaxUtf8CodePoint(const unsigned char*& p, const unsigned char* end);
// Whether wide text can hold the code point.
bool ZVKIsWideCodePoint(std::uint32_t c);
