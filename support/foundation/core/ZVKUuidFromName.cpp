#include "ZVKUuidFromName.h"

#include <cstring>
#include <string>

#include "ZVKCrcBuilder.h"
#include "ZVKHelpers.h"
#include "ZVKHexBytes.h"

UUID ZVKUuidFromName(const char* name) {
  const std::string text = name != nullptr ? name : "";
  CZVKString hex;
  if (text.size() <= 16) {
    const std::string padded = (text + "00000000000000000").substr(0, 16);
    hex = ZVKHexOfBytes(padded.data(), padded.size());
  } else {
    // Without leading zeros, as ids made before were: the text may then hold
    // fewer than 32 digits, and the last group overlaps the one before it.
    const DWORD crc = ZVKCrc32(text.data(), text.size());
    hex = ZVKHexOfBytes(text.data(), 12);
    hex.Append(ZVKFormat(L"%X", static_cast<unsigned int>(crc)));
  }
  const int length = hex.Length();
  CZVKString form = hex.Mid(0, 8) + L"-" + hex.Mid(8, 4) + L"-" + hex.Mid(12, 4) + L"-" +
                    hex.Mid(16, 4) + L"-" + hex.Mid(length - 12, 12);
  form.MakeUpper();
  return ZVKUuidFromCZVKString(form);
}
