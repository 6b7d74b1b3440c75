// Feeds arbitrary bytes to the registry as the text file of a hive, walks every
// key and value it holds through the registry calls, then changes one value
// (which writes the hive file anew) and walks it again from the written file:
// what was read must be read back the same. The first byte picks the hive;
// the rest is the file.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "FuzzScratch.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr wchar_t kChanged[] = L"fuzz written";
// Longer than any name the registry keeps.
constexpr DWORD kNameRoom = 32768;

// The value the walk sets, in any letter case (as the registry matches it).
bool IsChanged(const std::wstring& name) { return ::wcscasecmp(name.c_str(), kChanged) == 0; }

// One room for the names the calls hand back, which the walk copies out
// before it goes deeper.
wchar_t* NameRoom() {
  static std::vector<wchar_t> room(kNameRoom);
  return room.data();
}

// Every key and value below key as text, in enumeration order; the value the
// walk itself sets is left out. False when a call fails on the way.
bool Walk(HKEY key, int depth, std::wstring& out) {
  Check(depth <= 600);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = kNameRoom;
    DWORD type = 0;
    DWORD size = 0;
    const LONG found =
        RegEnumValueW(key, index, NameRoom(), &nameLength, nullptr, &type, nullptr, &size);
    if (found == ERROR_NO_MORE_ITEMS) break;
    if (found != ERROR_SUCCESS) return false;
    const std::wstring valueName(NameRoom(), nameLength);
    std::vector<BYTE> data(size + 1);
    DWORD read = size;
    DWORD readType = 0;
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &readType, data.data(), &read) !=
        ERROR_SUCCESS) {
      return false;
    }
    Check(readType == type && read == size);
    if (IsChanged(valueName)) continue;
    out += L"value " + valueName + L" " + std::to_wstring(type) + L":";
    for (DWORD i = 0; i < read; ++i) out += static_cast<wchar_t>(data[i] + 1);
    out += L"\n";
  }
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = kNameRoom;
    const LONG found =
        RegEnumKeyExW(key, index, NameRoom(), &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_NO_MORE_ITEMS) break;
    if (found != ERROR_SUCCESS) return false;
    const std::wstring keyName(NameRoom(), nameLength);
    out += L"key " + keyName + L"\n";
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, keyName.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) return false;
    const bool walked = Walk(child, depth + 1, out);
    RegCloseKey(child);
    if (!walked) return false;
    out += L"end\n";
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_fuzz::Scratch::Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool machine = (data[0] & 1) != 0;
  const HKEY hive = machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::filesystem::path folder = orvex_fuzz::Scratch::Folder() / "hive";
  std::filesystem::create_directory(folder);
  orvex_fuzz::Scratch::Write(
      std::string("hive/") + (machine ? "HKEY_LOCAL_MACHINE.reg" : "HKEY_CURRENT_USER.reg"),
      data + 1, size - 1);
  // A store of its own for each input: nothing of the last one is kept.
  orvex::SetRegistryFolder(folder);
  std::wstring first;
  const bool read = Walk(hive, 0, first);
  const DWORD number = 7;
  const LONG changed = RegSetValueExW(hive, kChanged, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&number), sizeof number);
  if (read && changed == ERROR_SUCCESS) {
    orvex::SetRegistryFolder(folder);
    std::wstring again;
    Check(Walk(hive, 0, again));
    Check(again == first);
  }
  orvex::SetRegistryFolder(orvex_fuzz::Scratch::Folder() / "registry");
  orvex_fuzz::Scratch::Clear();
  return 0;
}
