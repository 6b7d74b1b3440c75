/*
 * Converts between the wide text the rest of the library uses and the two Unicode encodings it
 * meets outside, UTF-8 and UTF-16. Decoding walks the bytes sequence by sequence and encoding
 * walks the code units, joining surrogate pairs. Ill-formed input does not stop either UTF-8
 * direction: a replacement goes out, a flag is remembered and the walk goes on. The path helpers
 * are thin layers over the same two functions. There is no shared state, so the functions can be
 * called in any order and from any thread.
 */
#include "Utf.h"

namespace orvex::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// Writes the shortest form, chosen by the size of c. The bits are split into groups of six from
// the right: U+00E9 gives 0xC0|3 and 0x80|0x29, so C3 A9. Surrogates and values above U+10FFFF are
// not filtered here; EncodeUtf8 sorts them out before it calls.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::wstring DecodeUtf8(std::string_view bytes, bool* invalid) {
  std::wstring out;
  out.reserve(bytes.size());
  bool bad = false;
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    // The well-formed sequences of the Unicode standard: the lead byte decides
    // the length and the range of the second byte; later bytes are 80..BF.
    std::size_t length = 0;
    // Narrower second-byte ranges for four leads shut out what the length alone would let through:
    // E0 and F0 the overlong forms, ED the surrogates, F4 everything above U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    char32_t c = 0;
    if (InRange(lead, 0xC2, 0xDF)) {
      length = 2;
      c = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
      length = 3;
      c = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
      length = 4;
      c = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (length == 0) {  // stray continuation byte, C0, C1 or F5..FF
      out.push_back(static_cast<wchar_t>(kReplacement));
      bad = true;
      ++i;
      continue;
    }
    std::size_t used = 1;
    bool ok = true;
    for (; used < length; ++used) {
      if (i + used >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(bytes[i + used]);
      const unsigned low = used == 1 ? lo : 0x80;
      const unsigned high = used == 1 ? hi : 0xBF;
      if (!InRange(b, low, high)) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC starts with c = 2, becomes 0x82 and then
      // 0x20AC.
      c = (c << 6) | (b & 0x3F);
    }
    if (ok) {
      out.push_back(static_cast<wchar_t>(c));
    } else {
      // The maximal subpart read so far stands for one replacement character;
      // the byte that broke it starts the next sequence.
      out.push_back(static_cast<wchar_t>(kReplacement));
      bad = true;
    }
    // On failure `used` counts just the bytes accepted before the break, at least the lead, so the
    // loop moves on. For E2 82 41 it is 2, and the 41 is then decoded as a plain letter.
    i += used;
  }
  if (invalid) *invalid = bad;
  return out;
}

std::string EncodeUtf8(std::wstring_view text, bool* invalid, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  bool bad = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<char32_t>(text[i]);
    if (IsHighSurrogate(c) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      // The high unit gives the upper ten bits and the low unit the lower ten: D83D DE00 becomes
      // 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
      bad = true;
      if (replacement.empty())
        AppendUtf8(out, kReplacement);
      else
        out.append(replacement);
      continue;
    }
    AppendUtf8(out, c);
  }
  if (invalid) *invalid = bad;
  return out;
}

std::string NativePath(std::wstring_view path) {
  std::string out = EncodeUtf8(path);
  // Replacing byte by byte is sound in UTF-8, because the bytes of a multi-byte sequence are 0x80
  // or above and cannot equal a backslash.
  for (char& ch : out)
    if (ch == '\\') ch = '/';
  return out;
}

std::wstring WidePath(std::string_view path) { return DecodeUtf8(path); }

}  // namespace orvex::win32

namespace orvex {

using win32::IsHighSurrogate;
using win32::IsLowSurrogate;

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    auto c = static_cast<char32_t>(w);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else if (c > 0x10FFFF) {
      out.push_back(static_cast<char16_t>(win32::kReplacement));
    } else {
      // A surrogate already in the wide text passes through unchanged, so text holding unpaired
      // units survives the trip to UTF-16.
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t c = units[i];
    if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else {
      // An unpaired surrogate is kept as its own wide character, not replaced; ToUtf16 gives the
      // same unit back.
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

}  // namespace orvex
