#pragma once

// The shell's file operation. Only deleting files is provided: FO_DELETE of
// one or more plain files, without confirmation and without undo. Any other
// operation, a folder, a wildcard that names no file (file names may hold '*'
// and '?' here), undo (the recycle bin) or a request that would ask the user
// to confirm stops the process with a message naming it.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef WORD FILEOP_FLAGS;

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;

constexpr FILEOP_FLAGS FOF_MULTIDESTFILES = 0x0001;
constexpr FILEOP_FLAGS FOF_CONFIRMMOUSE = 0x0002;
constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
constexpr FILEOP_FLAGS FOF_RENAMEONCOLLISION = 0x0008;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
constexpr FILEOP_FLAGS FOF_WANTMAPPINGHANDLE = 0x0020;
constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
constexpr FILEOP_FLAGS FOF_FILESONLY = 0x0080;
constexpr FILEOP_FLAGS FOF_SIMPLEPROGRESS = 0x0100;
constexpr FILEOP_FLAGS FOF_NOCONFIRMMKDIR = 0x0200;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;

typedef struct _SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  // A list of paths, each terminated, the list ended by an empty one.
  LPCWSTR pFrom;
  LPCWSTR pTo;
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW, *LPSHFILEOPSTRUCTW;

extern "C" {

// 0 when every file was deleted; otherwise the error of the first file that
// could not be (a missing file: ERROR_FILE_NOT_FOUND; a read-only one:
// ERROR_ACCESS_DENIED), and the files after it are left alone. Nothing is
// shown, so the owner window changes nothing.
ORVEX_EXPORT int WINAPI SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp);

}  // extern "C"

inline int SHFileOperation(LPSHFILEOPSTRUCTW lpFileOp) { return SHFileOperationW(lpFileOp); }
