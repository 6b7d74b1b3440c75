#pragma once

// GUIDs (UUIDs) with the RPC functions that make, parse and print them.
//
// The text form is the 36-character RPC form, 8-4-4-4-12 hexadecimal digits
// with hyphens and no braces. UuidFromString takes either case and nothing
// else (RPC_S_INVALID_STRING_UUID); a null text gives the nil UUID.
// UuidToString writes lower case into a string that RpcStringFree releases.
// UuidCreate makes a random (version 4) UUID.

#include <cstring>
#include <functional>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef struct _GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
} GUID;
typedef GUID UUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;

static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
// An order for sorted containers: the bytes as they lie in memory.
inline bool operator<(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& g) const noexcept {
    std::uint64_t halves[2];
    std::memcpy(halves, &g, sizeof halves);
    return std::hash<std::uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
  }
};

typedef LONG RPC_STATUS;
typedef WCHAR* RPC_WSTR;

constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;
constexpr RPC_STATUS RPC_S_INVALID_STRING_UUID = 1705;

extern "C" {

ORVEX_EXPORT RPC_STATUS WINAPI UuidCreate(UUID* Uuid);
ORVEX_EXPORT RPC_STATUS WINAPI UuidCreateNil(UUID* NilUuid);
ORVEX_EXPORT RPC_STATUS WINAPI UuidFromStringW(RPC_WSTR StringUuid, UUID* Uuid);
ORVEX_EXPORT RPC_STATUS WINAPI UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid);
ORVEX_EXPORT RPC_STATUS WINAPI RpcStringFreeW(RPC_WSTR* String);

}  // extern "C"

inline RPC_STATUS UuidFromString(RPC_WSTR StringUuid, UUID* Uuid) {
  return UuidFromStringW(StringUuid, Uuid);
}
inline RPC_STATUS UuidToString(const UUID* Uuid, RPC_WSTR* StringUuid) {
  return UuidToStringW(Uuid, StringUuid);
}
inline RPC_STATUS RpcStringFree(RPC_WSTR* String) { return RpcStringFreeW(String); }
