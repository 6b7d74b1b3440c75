#pragma once

// Version records of files. A module carries one when its resource file has a
// version block (orvex_rc.py); the record is kept in Windows' compiled form
// (a VS_VERSIONINFO tree of 16-bit texts) in the module's ELF section
// ".orvex_version", and GetFileVersionInfoW reads that section from the file
// on disk without loading it. Files without the section have no record.
//
// The copy that GetFileVersionInfoW fills is the record followed by a wide
// (wchar_t) mirror of it, so that VerQueryValueW can hand out texts as wide
// text; the size GetFileVersionInfoSizeW asks for makes room for both.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Resources.h"  // the errors of a missing record

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;


extern "C" {

// The bytes GetFileVersionInfoW needs; 0 when the file has no record
// (ERROR_FILE_NOT_FOUND for a missing file, ERROR_RESOURCE_TYPE_NOT_FOUND for a
// file without one, ERROR_RESOURCE_DATA_NOT_FOUND for a damaged record).
// lpdwHandle, when given, is set to 0.
ORVEX_EXPORT DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
// Fills lpData (dwLen bytes, at least the size asked for, else
// ERROR_INSUFFICIENT_BUFFER); the same errors as the size otherwise.
ORVEX_EXPORT BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen,
                                             LPVOID lpData);
// lpSubBlock: "\" gives the VS_FIXEDFILEINFO (puLen 52); "\VarFileInfo\Translation"
// the pairs of language and code page (16-bit each; puLen in bytes);
// "\StringFileInfo\<language><code page>\<name>" the text (puLen in characters
// with the end mark). Names compare ignoring case. FALSE for a path the record
// does not hold.
ORVEX_EXPORT BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer,
                                        UINT* puLen);

}  // extern "C"

inline DWORD GetFileVersionInfoSize(LPCWSTR name, LPDWORD handle) {
  return GetFileVersionInfoSizeW(name, handle);
}
inline BOOL GetFileVersionInfo(LPCWSTR name, DWORD handle, DWORD length, LPVOID data) {
  return GetFileVersionInfoW(name, handle, length, data);
}
inline BOOL VerQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  return VerQueryValueW(block, subBlock, buffer, length);
}
