/*
 * Turns bytes into Base64 text and back, three bytes against four symbols of six bits each. Encode
 * sizes the buffer first, writes the full groups, then a padded tail. Decode gathers four symbols
 * at a time and passes each group to a local lambda that both counts and writes, so a call with a
 * null target gives the size for a second call.
 */
#include "CZVKBase64.h"

#include "CZVKString.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a symbol; '=' counts as 0. -1 for characters outside the alphabet.
int SymbolValue(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  if (c == L'=') return 0;
  return -1;
}

}  // namespace

bool CZVKBase64::Encode(const BYTE* bytes, size_t count, CZVKString& text, bool append) {
  if (bytes == nullptr) count = 0;
  const size_t kept = append ? static_cast<size_t>(text.Length()) : 0;
  // Four characters for every three bytes, rounded up.
  const size_t room = (count + 2) / 3 * 4 + kept;
  if (room > 0x7FFFFFFF) return false;
  wchar_t* out = text.GetBuffer(static_cast<int>(room));
  if (out == nullptr) return false;
  wchar_t* p = out + kept;
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    *p++ = kAlphabet[(group >> 18) & 0x3F];
    *p++ = kAlphabet[(group >> 12) & 0x3F];
    *p++ = kAlphabet[(group >> 6) & 0x3F];
    *p++ = kAlphabet[group & 0x3F];
  }
  // One leftover byte fills two symbols, the second ending in four zero bits: 0x4D gives 19 and
  // 16, so TQ==.
  if (count - i == 1) {
    const unsigned group = bytes[i] << 16;
    *p++ = kAlphabet[(group >> 18) & 0x3F];
    *p++ = kAlphabet[(group >> 12) & 0x3F];
    *p++ = L'=';
    *p++ = L'=';
  } else if (count - i == 2) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8);
    *p++ = kAlphabet[(group >> 18) & 0x3F];
    *p++ = kAlphabet[(group >> 12) & 0x3F];
    *p++ = kAlphabet[(group >> 6) & 0x3F];
    *p++ = L'=';
  }
  *p = L'\0';
  text.ReleaseBuffer();
  return true;
}

size_t CZVKBase64::Decode(BYTE* target, const wchar_t* text, size_t maximum) {
  if (text == nullptr) return 0;
  size_t produced = 0;
  int values[4];
  bool padded[4];
  int symbols = 0;
  // Emits the bytes of a group of n symbols (n = 4 for a whole group; fewer
  // only for the unpadded tail). False when the target is full.
  const auto emit = [&](int n) {
    const unsigned group = (values[0] << 18) | (values[1] << 12) | (n > 2 ? values[2] << 6 : 0) |
                           (n > 3 ? values[3] : 0);
    // n symbols carry 6n bits, which hold n - 1 whole bytes: 12 bits give one, 18 give two.
    size_t bytes = static_cast<size_t>(n - 1);
    // TWE= has the values 19, 22, 4, 0, so group is 0x4D6100; with only the last place padded,
    // 0x4D and 0x61 come out.
    if (n == 4 && padded[3]) bytes = padded[2] ? 1 : 2;
    if (n == 3 && padded[2]) bytes = 1;
    const BYTE out[3] = {static_cast<BYTE>(group >> 16), static_cast<BYTE>(group >> 8),
                         static_cast<BYTE>(group)};
    for (size_t b = 0; b < bytes; ++b) {
      if (target != nullptr) {
        if (produced >= maximum) return false;
        target[produced] = out[b];
      }
      ++produced;
    }
    return target == nullptr || produced < maximum;
  };
  for (; *text != L'\0'; ++text) {
    const int value = SymbolValue(*text);
    if (value < 0) continue;
    values[symbols] = value;
    // Kept apart from the value, because '=' and 'A' both count as 0.
    padded[symbols] = *text == L'=';
    if (++symbols == 4) {
      symbols = 0;
      if (!emit(4)) return produced;
    }
  }
  // A tail without its padding still holds whole bytes.
  if (symbols >= 2) emit(symbols);
  return produced;
}
