/*
 * Creates UUIDs, random or nil, and converts them to and from 36-character text, reporting each
 * outcome as an RPC status. Parsing checks length and hyphens first, then reads the hex fields
 * into a local value, so a failed parse leaves the caller's UUID untouched. Formatted text goes
 * out in a heap buffer that the caller owns until it is passed to RpcStringFreeW. The random
 * engine is kept per thread, so calls on different threads share no generator state.
 */
#include "win32/Guid.h"

#include <cstdlib>
#include <cwchar>
#include <random>

namespace {

constexpr int kTextLength = 36;
constexpr bool IsHyphenPosition(int i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Takes either letter case; -1 marks any other character and makes ReadHex fail.
int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at text[pos].
bool ReadHex(const wchar_t* text, int pos, int digits, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    // Earlier digits move up four bits: "1f" gives 1, then 0x1f. Eight digits fill the 32 bits
    // exactly.
    value = (value << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

}  // namespace

RPC_STATUS WINAPI UuidCreate(UUID* Uuid) {
  if (Uuid == nullptr) return RPC_S_INVALID_ARG;
  // A version 4 UUID: random bits but for the version and variant fields.
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }());
  std::uint64_t bits[2] = {engine(), engine()};
  std::memcpy(Uuid, bits, sizeof bits);
  // Keeps the low 12 bits and sets the top digit to 4: 0xABCD becomes 0x4BCD.
  Uuid->Data3 = static_cast<std::uint16_t>((Uuid->Data3 & 0x0FFF) | 0x4000);
  // Forces the top two bits to 10, so 0xFF becomes 0xBF.
  Uuid->Data4[0] = static_cast<std::uint8_t>((Uuid->Data4[0] & 0x3F) | 0x80);
  return RPC_S_OK;
}

RPC_STATUS WINAPI UuidCreateNil(UUID* NilUuid) {
  if (NilUuid == nullptr) return RPC_S_INVALID_ARG;
  std::memset(NilUuid, 0, sizeof(UUID));
  return RPC_S_OK;
}

RPC_STATUS WINAPI UuidFromStringW(RPC_WSTR StringUuid, UUID* Uuid) {
  if (Uuid == nullptr) return RPC_S_INVALID_ARG;
  // A null string yields the nil UUID and success, not an error.
  if (StringUuid == nullptr) return UuidCreateNil(Uuid);
  if (std::wcslen(StringUuid) != kTextLength) return RPC_S_INVALID_STRING_UUID;
  for (int i = 0; i < kTextLength; ++i) {
    const bool hyphen = StringUuid[i] == L'-';
    if (hyphen != IsHyphenPosition(i)) return RPC_S_INVALID_STRING_UUID;
  }
  UUID result{};
  std::uint32_t value = 0;
  if (!ReadHex(StringUuid, 0, 8, value)) return RPC_S_INVALID_STRING_UUID;
  result.Data1 = value;
  if (!ReadHex(StringUuid, 9, 4, value)) return RPC_S_INVALID_STRING_UUID;
  result.Data2 = static_cast<std::uint16_t>(value);
  if (!ReadHex(StringUuid, 14, 4, value)) return RPC_S_INVALID_STRING_UUID;
  result.Data3 = static_cast<std::uint16_t>(value);
  // Text offsets of the last eight bytes; the step from 21 to 24 skips the hyphen at 23.
  static constexpr int kBytePositions[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(StringUuid, kBytePositions[i], 2, value)) return RPC_S_INVALID_STRING_UUID;
    result.Data4[i] = static_cast<std::uint8_t>(value);
  }
  *Uuid = result;
  return RPC_S_OK;
}

RPC_STATUS WINAPI UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid) {
  if (Uuid == nullptr || StringUuid == nullptr) return RPC_S_INVALID_ARG;
  auto* text = static_cast<wchar_t*>(std::malloc((kTextLength + 1) * sizeof(wchar_t)));
  if (text == nullptr) return RPC_S_OUT_OF_MEMORY;
  std::swprintf(text, kTextLength + 1, L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned>(Uuid->Data1), Uuid->Data2, Uuid->Data3, Uuid->Data4[0],
                Uuid->Data4[1], Uuid->Data4[2], Uuid->Data4[3], Uuid->Data4[4], Uuid->Data4[5],
                Uuid->Data4[6], Uuid->Data4[7]);
  *StringUuid = text;
  return RPC_S_OK;
}

RPC_STATUS WINAPI RpcStringFreeW(RPC_WSTR* String) {
  if (String == nullptr) return RPC_S_INVALID_ARG;
  // free accepts null, so a second call on the cleared pointer does nothing.
  std::free(*String);
  *String = nullptr;
  return RPC_S_OK;
}
