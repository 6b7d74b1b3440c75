#pragma once

// Files and folders. Paths are wide text; '\' and '/' both separate folders,
// and names reach the file system as UTF-8. Names compare as the file system
// here compares them (case-sensitively).
//
// As on Windows:
// - a read-only file (FILE_ATTRIBUTE_READONLY: no write permission for its
//   owner) cannot be deleted, replaced or overwritten (ERROR_ACCESS_DENIED);
// - a find over a folder lists "." and ".." first when the pattern matches
//   them (a root folder has neither), then the other names in ascending order
//   of their UTF-8 bytes; '*' matches any run of characters, '?' exactly one,
//   and a trailing ".*" also matches a name without an extension, so "*.*"
//   matches every name. The folder is read once, by FindFirstFile;
// - GetTempFileName builds <folder>/<prefix, at most 3 characters><hex number>.tmp
//   and, when asked for a unique name (uUnique 0), creates the empty file.
// Attributes: DIRECTORY for a folder, ARCHIVE for every other file (so NORMAL
// is never reported), READONLY without the owner's write permission, HIDDEN
// for a name that starts with '.'.
// Share modes hold between the file handles of this process, as Windows holds
// them: an open that asks for access an open handle does not share, or does
// not share access an open handle has, fails with ERROR_SHARING_VIOLATION, and
// so do DeleteFile and MoveFileEx of a file open without FILE_SHARE_DELETE.
// Other processes' handles are not seen. File times are the modification time
// for all three FILETIME fields but the access time.
// Handles are checked on every use: a closed or made-up one fails with
// ERROR_INVALID_HANDLE. CloseHandle closes file handles; find handles need
// FindClose.
// MoveFileEx with MOVEFILE_WRITE_THROUGH returns once the moved content and the
// new name are on the disk (the file and its folder are synced), so a crash
// leaves the old or the new content under the name, never a part of it.

#include <string>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Time.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// Overlapped input and output is not provided; the type exists for signatures.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

typedef enum _GET_FILEEX_INFO_LEVELS {
  GetFileExInfoStandard,
  GetFileExMaxInfoLevel
} GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;

extern "C" {

// The temp folder (TMPDIR, else /tmp) with a trailing '/'. Returns its length,
// or, when the buffer is too small, the size needed with the terminator.
ORVEX_EXPORT DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// lpTempFileName must hold MAX_PATH characters. Returns the number used in the
// name, or 0 (ERROR_DIRECTORY when the folder does not exist).
ORVEX_EXPORT UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                          LPWSTR lpTempFileName);

ORVEX_EXPORT DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
ORVEX_EXPORT BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName,
                                              GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                              LPVOID lpFileInformation);
// Only FILE_ATTRIBUTE_READONLY changes anything here; the other bits are
// accepted and ignored, as a file system without them would. Setting it clears
// every write permission; clearing it gives back those that the umask allows.
ORVEX_EXPORT BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

ORVEX_EXPORT BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttributes);
ORVEX_EXPORT BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName);
// The space of the file system that holds the folder (null: the current
// folder), from statvfs: the bytes free to this process (f_bavail), the size
// (f_blocks) and all free bytes (f_bfree), each times f_frsize. Each pointer
// may be null. Fails as GetFileAttributesW does for a path that does not
// exist.
ORVEX_EXPORT BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName,
                                             PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                             PULARGE_INTEGER lpTotalNumberOfBytes,
                                             PULARGE_INTEGER lpTotalNumberOfFreeBytes);
ORVEX_EXPORT BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
// Copies content, read-only attribute and modification time. Only a regular
// file is copied: a folder, a FIFO (never waited on) or a device gives
// ERROR_ACCESS_DENIED.
ORVEX_EXPORT BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                                   BOOL bFailIfExists);
ORVEX_EXPORT BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                                     DWORD dwFlags);

ORVEX_EXPORT HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
ORVEX_EXPORT BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
ORVEX_EXPORT BOOL WINAPI FindClose(HANDLE hFindFile);

// Access is GENERIC_READ and/or GENERIC_WRITE. Template files, security
// descriptors and FILE_FLAG_ options are not provided (the call stops loudly).
// FILE_ATTRIBUTE_READONLY makes a new or overwritten file read-only; the other
// attributes are accepted and ignored. Only regular files open: a folder, a
// FIFO, a socket or a device fails with ERROR_ACCESS_DENIED, at once (the
// open never waits for a FIFO's other end).
ORVEX_EXPORT HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                       LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                       DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                       HANDLE hTemplateFile);
ORVEX_EXPORT BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);

// Synchronous file input and output on a handle from CreateFile. Overlapped
// input and output is not provided (a non-null OVERLAPPED stops loudly).
// Reading needs GENERIC_READ and writing GENERIC_WRITE, as on Windows; a read
// at the end of the file succeeds with 0 bytes.
ORVEX_EXPORT BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                  LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
ORVEX_EXPORT BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                   LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// A position before the start of the file is refused with ERROR_NEGATIVE_SEEK;
// one past the end is allowed and the file grows when written there.
ORVEX_EXPORT BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                          PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod);
// Cuts or extends the file at the current position (needs GENERIC_WRITE).
ORVEX_EXPORT BOOL WINAPI SetEndOfFile(HANDLE hFile);
ORVEX_EXPORT BOOL WINAPI FlushFileBuffers(HANDLE hFile);
ORVEX_EXPORT BOOL WINAPI CloseHandle(HANDLE hObject);

}  // extern "C"

inline DWORD GetTempPath(DWORD nBufferLength, LPWSTR lpBuffer) {
  return GetTempPathW(nBufferLength, lpBuffer);
}
inline UINT GetTempFileName(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                            LPWSTR lpTempFileName) {
  return GetTempFileNameW(lpPathName, lpPrefixString, uUnique, lpTempFileName);
}
inline DWORD GetFileAttributes(LPCWSTR lpFileName) { return GetFileAttributesW(lpFileName); }
inline BOOL GetFileAttributesEx(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                LPVOID lpFileInformation) {
  return GetFileAttributesExW(lpFileName, fInfoLevelId, lpFileInformation);
}
inline BOOL SetFileAttributes(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  return SetFileAttributesW(lpFileName, dwFileAttributes);
}
inline BOOL CreateDirectory(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  return CreateDirectoryW(lpPathName, lpSecurityAttributes);
}
inline BOOL RemoveDirectory(LPCWSTR lpPathName) { return RemoveDirectoryW(lpPathName); }
inline BOOL DeleteFile(LPCWSTR lpFileName) { return DeleteFileW(lpFileName); }
inline BOOL CopyFile(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  return CopyFileW(lpExistingFileName, lpNewFileName, bFailIfExists);
}
inline BOOL MoveFileEx(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  return MoveFileExW(lpExistingFileName, lpNewFileName, dwFlags);
}
inline HANDLE FindFirstFile(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  return FindFirstFileW(lpFileName, lpFindFileData);
}
inline BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  return FindNextFileW(hFindFile, lpFindFileData);
}
inline HANDLE CreateFile(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                         LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                         DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  return CreateFileW(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                     dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}

namespace orvex {

// A write that replaces a file through a temporary beside it names the
// temporary <prefix><process id><'-' or '.'><anything>. Removes those files in
// the folder whose process no longer runs (this process's own are writes under
// way, and stay); answers how many went.
ORVEX_EXPORT int RemoveStaleTemporaryFiles(const std::wstring& folder, const std::wstring& prefix);

// The file that a save to path replaces: where path's last component is a
// symbolic link, the file the link finally names (followed link by link, a
// relative target read from its link's folder; a link to nothing gives the
// name it points at), else path itself. The save's temporary goes beside it
// and is renamed over it, so the link stays a link and its file gets the new
// content. False with ERROR_CANT_RESOLVE_FILENAME for links that do not end
// (a loop), or with the error of a link that cannot be read.
ORVEX_EXPORT bool FinalLinkTarget(const std::wstring& path, std::wstring& target);

// Makes temporary, a new empty file that a save renames over replaced once it
// is complete. When replaced is a file, the temporary takes its permission
// bits (with read and write for the owner, who writes it) and its group where
// this user may give that group, else no group permissions: a private file
// stays private while it is written and after. Otherwise the temporary gets
// what any new file gets. False with ERROR_FILE_EXISTS when temporary exists,
// or with the error that stopped it.
ORVEX_EXPORT bool CreateReplacementFile(const std::wstring& temporary,
                                        const std::wstring& replaced);

}  // namespace orvex
