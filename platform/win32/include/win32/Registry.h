#pragma once

// The registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each kept in a text
// file in the form of a registry export ("HKEY_CURRENT_USER.reg" and
// "HKEY_LOCAL_MACHINE.reg", UTF-8) inside one folder: the folder that
// ORVEX_REGISTRY_DIR names, by default ~/.config/orvex/registry.
//
// Every call reads the current file (when it changed since the last call) and
// every change is written through at once: the new file replaces the old one
// atomically, under a file lock, so a store written by one process is read by
// another and concurrent writers lose nothing.
//
// As on Windows:
// - key and value names compare without regard to case and keep the case they
//   were created with; subkeys enumerate in name order, values in the order
//   they were first set;
// - an empty or null value name is the key's default value;
// - REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data are wide text: bytes of
//   wchar_t (4 bytes a unit here), terminator included when the caller gave
//   one; REG_DWORD and REG_BINARY are bytes; every other type is kept and
//   returned as the bytes it was given;
// - a handle opened without an access right fails the calls that need it with
//   ERROR_ACCESS_DENIED; a key deleted under an open handle gives
//   ERROR_KEY_DELETED;
// - a key with subkeys cannot be deleted (ERROR_ACCESS_DENIED).
// A store file that cannot be read is reported with ERROR_BADDB (and a line on
// standard error naming the file and line) and is never written over.
// There is no separate classes hive: HKEY_CLASSES_ROOT is not provided, and
// what COM servers register (class factories, type libraries) is kept under
// HKEY_LOCAL_MACHINE\Software\Classes, where that hive's machine part lies.
// Volatile keys, remote registries and security descriptors are not provided
// (asking for one stops the process).
//
// Registry views, as a 64-bit program on a 64-bit system has them: opening or
// creating a key with KEY_WOW64_32KEY reaches HKEY_LOCAL_MACHINE "Software\..."
// of the 32-bit view under "Software\WOW6432Node\..." (the key itself, for
// "Software"); HKEY_CURRENT_USER and the rest of the machine hive are shared.
// KEY_WOW64_64KEY, like no flag, is the program's own view, where
// "Software\WOW6432Node" is an ordinary key; both flags together are
// ERROR_INVALID_PARAMETER. Paths relative to a handle of a key under
// "Software\WOW6432Node" stay under it.
//
// Where Windows leaves a choice, or the file sets a limit:
// - a subkey path is split on '\'; trailing separators are ignored, a leading
//   one, an empty name inside, or a tree deeper than 512 keys is
//   ERROR_BAD_PATHNAME;
// - wide text is kept as UTF-16 in the file, so REG_SZ, REG_EXPAND_SZ and
//   REG_MULTI_SZ data must be whole wchar_t units that UTF-16 gives back
//   unchanged (no unit above U+10FFFF, no surrogate pair split over two units),
//   and new key and value names must hold no CR or LF and no lone surrogate;
//   otherwise ERROR_INVALID_PARAMETER;
// - a handle names its key by path: once the key is deleted, by this process
//   or another, the handle gives ERROR_KEY_DELETED, but a key created again
//   under the same path is reached through it again;
// - RegCreateKeyExW needs KEY_CREATE_SUB_KEY on hKey only when it creates a
//   key; a null lpSubKey is ERROR_INVALID_PARAMETER, an empty one opens hKey's
//   key again; REG_OPTION_VOLATILE and the other options stop the process;
// - RegDeleteKeyW needs no right on hKey; a null lpSubKey is
//   ERROR_INVALID_PARAMETER, an empty one deletes hKey's own key, and a
//   hive's root is ERROR_ACCESS_DENIED;
// - the enumerations return ERROR_MORE_DATA without changing *lpcchName when
//   the name and its terminator do not fit; when only the data does not fit,
//   RegEnumValueW fills in the name and type and sets *lpcbData to the size
//   needed; keys have no class (an empty one is returned), and a key's last
//   write time is that of its hive file.

#include <filesystem>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Time.h"

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0000;
constexpr DWORD REG_OPTION_VOLATILE = 0x0001;

constexpr DWORD REG_CREATED_NEW_KEY = 0x0001;
constexpr DWORD REG_OPENED_EXISTING_KEY = 0x0002;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

extern "C" {

ORVEX_EXPORT LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                                       REGSAM samDesired, PHKEY phkResult);
ORVEX_EXPORT LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved,
                                         LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                                         const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                                         PHKEY phkResult, LPDWORD lpdwDisposition);
ORVEX_EXPORT LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
ORVEX_EXPORT LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved,
                                        DWORD dwType, const BYTE* lpData, DWORD cbData);
ORVEX_EXPORT LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
ORVEX_EXPORT LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
ORVEX_EXPORT LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                       LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                       FILETIME* lpftLastWriteTime);
ORVEX_EXPORT LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName,
                                       LPDWORD lpcchValueName, LPDWORD lpReserved, LPDWORD lpType,
                                       LPBYTE lpData, LPDWORD lpcbData);
ORVEX_EXPORT LONG WINAPI RegCloseKey(HKEY hKey);

}  // extern "C"

inline LONG RegOpenKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                         PHKEY phkResult) {
  return RegOpenKeyExW(hKey, lpSubKey, ulOptions, samDesired, phkResult);
}
inline LONG RegCreateKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                           DWORD dwOptions, REGSAM samDesired,
                           const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                           LPDWORD lpdwDisposition) {
  return RegCreateKeyExW(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired,
                         lpSecurityAttributes, phkResult, lpdwDisposition);
}
inline LONG RegQueryValueEx(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                            LPBYTE lpData, LPDWORD lpcbData) {
  return RegQueryValueExW(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
}
inline LONG RegSetValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                          const BYTE* lpData, DWORD cbData) {
  return RegSetValueExW(hKey, lpValueName, Reserved, dwType, lpData, cbData);
}
inline LONG RegDeleteValue(HKEY hKey, LPCWSTR lpValueName) {
  return RegDeleteValueW(hKey, lpValueName);
}
inline LONG RegDeleteKey(HKEY hKey, LPCWSTR lpSubKey) { return RegDeleteKeyW(hKey, lpSubKey); }
inline LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                         LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                         FILETIME* lpftLastWriteTime) {
  return RegEnumKeyExW(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                       lpftLastWriteTime);
}
inline LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                         LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return RegEnumValueW(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData,
                       lpcbData);
}

namespace orvex {

// Points the process's registry at another folder (tests give each case its
// own). Keys opened before keep working on the folder they were opened in.
ORVEX_EXPORT void SetRegistryFolder(const std::filesystem::path& folder);

// The folder the process's registry uses now.
ORVEX_EXPORT std::filesystem::path RegistryFolder();

}  // namespace orvex
