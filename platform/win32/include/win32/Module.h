#pragma once

// Dynamic loading over dlopen. A module handle is the loader's handle of the
// shared object; the program itself has one too.
//
// LoadLibrary takes a path ('\' read as '/') or a bare name, which the system
// loader looks up in its own search path. Symbols are bound at load and stay
// local to the module. A module that LoadLibrary loaded stays mapped for the
// life of the process, so that what a plug-in made (user data on documents,
// objects of its classes) outlives FreeLibrary; once every reference to it is
// given back its handles are spent, as on Windows (not found, invalid), until
// it is loaded again. A failure sets ERROR_MOD_NOT_FOUND or
// ERROR_PROC_NOT_FOUND; a path to something that is no regular file (a FIFO,
// which the loader would wait on, a folder) fails at once with
// ERROR_BAD_FORMAT. A shared object's procedures are found by name only:
// asking one for an ordinal stops the process with a message.
//
// A bare name ending in ".dll" (any case) that is none of the platform's own
// libraries names the shared object of the same name ending in ".so": the
// one in the program's folder, else the one the system loader finds
// ("libpxm-6.4.0.dll" loads libpxm-6.4.0.so beside orvex).
//
// The platform's own libraries are loaded by their bare Windows name (compared
// ignoring case; without an extension, ".dll" is assumed) and offer their
// procedures by name and by ordinal:
//   "shlwapi.dll"  SHMessageBoxCheckW, ordinal 191 (win32/Shell.h)
//   "hhctrl.ocx"   HtmlHelpW, ordinal 15 (win32/Help.h)
//   "kernel32.dll" GetNativeSystemInfo, GetProductInfo, by name only
//                  (win32/SystemInfo.h)
// They count references like any module; GetModuleFileName names the file
// that holds their code, this layer's own library.
// "wininet.dll" loads the platform's internet library, liborvex_net.so
// (platform/net), a shared object of its own.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// Cast to the procedure's own type before the call. A procedure pointer of type
// void(*)(void) converts to any other function pointer without a warning.
typedef void (*FARPROC)(void);

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

extern "C" {

ORVEX_EXPORT HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
// Finds only the module's own exports, as on Windows, not those of the
// libraries it depends on; a null module is the program itself. An
// ordinal is passed as a name pointer whose value is below 0x10000.
ORVEX_EXPORT FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
ORVEX_EXPORT BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, lpModuleName is an address
// inside the module wanted: a module finds its own handle from the address of
// one of its functions. Otherwise lpModuleName null names the program, and a
// name finds a module only if it is loaded already, as the loader matches
// names (the path it was loaded by, or its soname). Each call takes a reference
// unless UNCHANGED_REFCOUNT; PIN keeps the module loaded for good and takes
// none.
ORVEX_EXPORT BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
// The full path of the module's file; null names the program. A buffer that is
// too small gets the truncated, terminated path, the result is nSize and the
// error ERROR_INSUFFICIENT_BUFFER.
ORVEX_EXPORT DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

}  // extern "C"

inline HMODULE LoadLibrary(LPCWSTR lpLibFileName) { return LoadLibraryW(lpLibFileName); }
inline BOOL GetModuleHandleEx(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  return GetModuleHandleExW(dwFlags, lpModuleName, phModule);
}
inline DWORD GetModuleFileName(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  return GetModuleFileNameW(hModule, lpFilename, nSize);
}
