/*
 * Compares, creates, parses and prints UUIDs with the Windows RPC functions. Creation and parsing
 * set the output to the nil UUID when they fail.
 */
#include "XG_UUID.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

int XG_UuidCompare(const XG_UUID& a, const XG_UUID& b) {
  // This orders by the bytes in memory, which on a little-endian machine is not the order of the
  // printed text.
  const int c = std::memcmp(&a, &b, sizeof(XG_UUID));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool XG_CreateUuid(XG_UUID& id) {
  if (UuidCreate(&id) == RPC_S_OK) return true;
  id = XG_nil_uuid;
  return false;
}

bool XG_UuidFromString(const wchar_t* text, XG_UUID& id) {
  id = XG_nil_uuid;
  if (text == nullptr) return false;
  std::size_t length = std::wcslen(text);
  // Braces are accepted only as a pair: 38 characters with them, 36 without.
  if (length == 38 && text[0] == L'{' && text[37] == L'}') {
    ++text;
    length -= 2;
  }
  if (length != 36) return false;
  wchar_t bare[37];
  std::wmemcpy(bare, text, 36);
  bare[36] = L'\0';
  XG_UUID parsed;
  if (UuidFromStringW(bare, &parsed) != RPC_S_OK) return false;
  id = parsed;
  return true;
}

XG_wString XG_UuidToString(const XG_UUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(id.Data1), static_cast<unsigned>(id.Data2),
                static_cast<unsigned>(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return XG_wString(text);
}
