/*
 * Spells bytes as hex text, high nibble first.
 */
#include "ZVKHexBytes.h"

CZVKString ZVKHexOfBytes(const char* bytes, std::size_t count) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  CZVKString hex;
  for (std::size_t i = 0; i < count; ++i) {
    // A negative char would index before the digits; 0xE9 gives "E9".
    const auto byte = static_cast<unsigned char>(bytes[i]);
    hex.AppendChar(kDigits[byte >> 4]);
    hex.AppendChar(kDigits[byte & 0x0F]);
  }
  return hex;
}
