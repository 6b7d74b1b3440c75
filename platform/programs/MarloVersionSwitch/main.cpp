// MarloVersionSwitch /2
//
// Started by the core plug-in when a host of an older major version loads it.
// It removes the host's own registrations of the product's two plug-ins (the
// core and the UI plug-in) under HKEY_CURRENT_USER, for both host versions, so
// that the host registers them afresh from the installed files at its next
// start. The installer's registrations under HKEY_LOCAL_MACHINE stay. It
// prints what it removed.
//
// Exit status: 0 when every registration that was there is gone, 1 when one
// could not be removed, 2 on bad arguments.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProgramText.h"

namespace {

using orvex_programs::Narrow;

const char kUsage[] =
    "Usage: MarloVersionSwitch /2\n"
    "Removes the host's registrations of the Marlo 2.0 plug-ins so that the host registers them "
    "afresh.\n";

// The host's plug-in registrations of both major versions.
const wchar_t* const kPlugInsPaths[] = {L"Software\\Orvex\\5.0\\Plug-ins",
                                        L"Software\\Orvex\\4.0\\Plug-ins"};
// The core plug-in and the UI plug-in, as the host names their keys.
const wchar_t* const kPlugInIds[] = {L"1ABD5EFC-2C65-11D7-B6F7-0050BABF6BC2",
                                     L"EE237CF0-6F08-4B78-89FA-ACD0216569D2"};

// Deletes the key with its subkeys (a key with subkeys cannot be deleted
// directly); the status of the key's own deletion.
LONG DeleteTree(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return status;
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    subkeys.emplace_back(name);
  }
  RegCloseKey(key);
  for (const std::wstring& subkey : subkeys) DeleteTree(root, path + L"\\" + subkey);
  return RegDeleteKeyW(root, path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "/2") {
    std::fputs(kUsage, argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr);
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  int status = 0;
  for (const wchar_t* path : kPlugInsPaths) {
    for (const wchar_t* id : kPlugInIds) {
      const std::wstring key = std::wstring(path) + L"\\" + id;
      const std::string name = "HKEY_CURRENT_USER\\" + Narrow(key);
      const LONG result = DeleteTree(HKEY_CURRENT_USER, key);
      if (result == ERROR_SUCCESS) {
        std::printf("MarloVersionSwitch: removed %s\n", name.c_str());
      } else if (result == ERROR_FILE_NOT_FOUND) {
        std::printf("MarloVersionSwitch: %s was not registered\n", name.c_str());
      } else {
        std::fprintf(stderr, "MarloVersionSwitch: could not remove %s (error %ld)\n", name.c_str(),
                     static_cast<long>(result));
        status = 1;
      }
    }
  }
  std::fflush(stdout);
  return status;
}
