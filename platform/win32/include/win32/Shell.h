#pragma once

// The shell: starting programs, the message box with a "do not show this
// again" check box, the file operation and the user's folders.

#include <string>
#include <string_view>
#include <vector>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// ---- Starting programs
//
// ShellExecuteW starts a program with the verb "open" (also a null or empty
// verb) or "runas". The file names the program: a path ('\' read as '/'),
// relative to the current folder, or a bare name looked up in PATH; a pair of
// double quotes around it is taken off. Programs here carry no extension, so a
// name ending in ".exe" that names no file is tried without it. The parameters
// are split into the argument vector by the Windows rules for a command line
// (SplitCommandLine) and the program is started with posix_spawn, never
// through a shell. Its first argument is the path it was started from.
//
// The program starts in lpDirectory when one is given, else in the current
// folder. It reads standard input from /dev/null, so it never takes the host's
// script, and writes to the host's standard output and error. The owner window
// and the show state change nothing: there is no screen. It gets the host's
// environment with ORVEX_REGISTRY_DIR naming the registry folder the host
// uses when it starts the program (win32/Registry.h), so a helper reads and
// changes the host's registry, not the user's default one. "runas" does not raise
// rights on this platform: the program runs as the same user, as with "open".
// The start is the only answer (the program runs on; it is waited for in the
// background so that it leaves no zombie behind).
//
// The result is a value above 32 when the program started. Otherwise it is
// the error, also set as the last error: SE_ERR_FNF for a missing program,
// SE_ERR_PNF for a missing folder on its path or a missing lpDirectory,
// SE_ERR_ACCESSDENIED (also for what cannot run: a folder, a document, a
// program that lost its execute bit or lies on a file system mounted without
// execution; no application opens a document here), SE_ERR_OOM, SE_ERR_SHARE
// (the file is being written), or ERROR_BAD_FORMAT (not a program the system
// can start). Any other verb stops the process with a message naming it.

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_SHARE = 26;

// ---- Starting a program and waiting for it
//
// ShellExecuteExW starts the program as ShellExecuteW does, from lpVerb,
// lpFile, lpParameters and lpDirectory (hwnd and nShow change nothing). With
// SEE_MASK_NOCLOSEPROCESS in fMask, hProcess receives a handle of the
// program's process: WaitForSingleObject (win32/Threads.h) waits for it to
// end, GetExitCodeProcess gives its exit status, CloseHandle lets it go (the
// program runs on). Without that bit hProcess is null. SEE_MASK_NOASYNC and
// SEE_MASK_FLAG_NO_UI change nothing (the start is synchronous and shows
// nothing); any other bit, lpIDList or lpClass stops the process with a
// message naming it. WaitForStartedPrograms waits for these programs too.
//
// TRUE when the program started, hInstApp then above 32. Otherwise FALSE:
// hInstApp holds ShellExecuteW's error and the last error is set to it. A
// null pointer or a cbSize other than the structure's size: FALSE with
// ERROR_INVALID_PARAMETER.
//
// GetExitCodeProcess: STILL_ACTIVE while the program runs; once it has
// ended, its exit status, or 128 + the signal's number when a signal ended
// it (as a shell reports it); 255 when the status was lost (the process
// ignores its children's ends). FALSE with ERROR_INVALID_HANDLE for a handle
// that is no process.

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

typedef struct _SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
} SHELLEXECUTEINFOW, *LPSHELLEXECUTEINFOW;

// ---- The check-box message box
//
// SHMessageBoxCheckW is a message box with a "do not show this again" check
// box. When the current user's key
//   HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\DontShowMeThisDialogAgain
// holds the value pszRegVal, the box is not shown: the answer stored there
// (a number) is returned, or iDefault when the value holds no number.
// Otherwise the box asks the user-input source (win32/UserInput.h, kind
// MessageBoxCheck): an answer may carry the ticked check box
// (answer | kUserAnswerChecked), and a ticked answer other than IDCANCEL is
// stored under pszRegVal. The buttons and the unanswered answer are those of
// MessageBoxW (win32/Dialogs.h), and so is the modal loop. A null or empty
// pszRegVal fails: -1 with ERROR_INVALID_PARAMETER, and nothing is shown.
// Programs bind it from the platform's own "shlwapi.dll" (by name or by
// ordinal 191, win32/Module.h), as they would at home, or call it directly.

// ---- The file operation
//
// Deleting files (FO_DELETE of one or more plain files) and copying or moving
// one plain file (FO_COPY, FO_MOVE), without confirmation and without undo. A
// copy or move goes to the path pTo names, or into it when it is an existing
// folder; an existing target file is replaced. A missing target folder is
// made (FOF_NOCONFIRMATION, always given, answers the shell's question). The
// names come from files and settings, so what they cannot do is an error
// with nothing changed: a folder as the source gives ERROR_ACCESS_DENIED, and
// a name that names no file gives ERROR_FILE_NOT_FOUND even when it holds '*'
// or '?' (legal in file names here; it is never taken for a pattern). Any
// other operation, several sources, undo (the recycle bin) or a request that
// would ask the user to confirm stops the process with a message naming it.
// FOF_SILENT, FOF_NOERRORUI and FOF_NOCOPYSECURITYATTRIBS change
// nothing: nothing is shown, and files carry no security attributes here.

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
constexpr FILEOP_FLAGS FOF_NOCOPYSECURITYATTRIBS = 0x0800;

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

// ---- Dropped files
//
// The block that drag and drop hands over (an HGLOBAL): this header, then at
// pFiles bytes from its start the names, each with its end mark, ended by an
// empty one; wide names when fWide is set, else ANSI (UTF-8) ones.

typedef struct _DROPFILES {
  DWORD pFiles;
  POINT pt;
  BOOL fNC;
  BOOL fWide;
} DROPFILES, *LPDROPFILES;

// ---- The user's folders
//
// SHGetFolderPathW knows one folder: CSIDL_APPDATA, the user's application
// data, which is $XDG_DATA_HOME when that is an absolute path, else
// $HOME/.local/share (the XDG base directories). With CSIDL_FLAG_CREATE in
// nFolder a missing folder is made with its missing parents (owner only);
// without it a missing folder fails with E_FAIL. pszPath (MAX_PATH
// characters) receives the path without a trailing '/'; it is empty on
// failure (E_FAIL also for a path that does not fit or a folder that cannot
// be made). hwnd and hToken change nothing, dwFlags must be
// SHGFP_TYPE_CURRENT (or SHGFP_TYPE_DEFAULT: the same folder); any other
// folder or flag stops the process with a message naming it. A null pszPath
// is E_INVALIDARG.

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

extern "C" {

ORVEX_EXPORT HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile,
                                            LPCWSTR lpParameters, LPCWSTR lpDirectory,
                                            INT nShowCmd);

ORVEX_EXPORT BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW pExecInfo);
ORVEX_EXPORT BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

ORVEX_EXPORT int WINAPI SHMessageBoxCheckW(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption,
                                           UINT uType, int iDefault, LPCWSTR pszRegVal);

// 0 when every file was deleted, copied or moved; otherwise the error of the
// first file that could not be (a missing file: ERROR_FILE_NOT_FOUND; a
// read-only one: ERROR_ACCESS_DENIED), and the files after it are left alone.
// Nothing is shown, so the owner window changes nothing.
ORVEX_EXPORT int WINAPI SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp);
// A path of the form "\\server\share..." (also "\\?\UNC\..."). Paths
// with '/' are local here: "//x" is not one.
ORVEX_EXPORT BOOL WINAPI PathIsUNCW(LPCWSTR pszPath);
ORVEX_EXPORT HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int nFolder, HANDLE hToken, DWORD dwFlags,
                                            LPWSTR pszPath);

}  // extern "C"

inline int SHFileOperation(LPSHFILEOPSTRUCTW lpFileOp) { return SHFileOperationW(lpFileOp); }
inline BOOL PathIsUNC(LPCWSTR pszPath) { return PathIsUNCW(pszPath); }
inline HINSTANCE ShellExecute(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                              LPCWSTR lpDirectory, INT nShowCmd) {
  return ShellExecuteW(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}
inline int SHMessageBoxCheck(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType,
                             int iDefault, LPCWSTR pszRegVal) {
  return SHMessageBoxCheckW(hwnd, pszText, pszCaption, uType, iDefault, pszRegVal);
}

namespace orvex {

// The shell's key of the check-box message boxes, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kDontShowAgainKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

// Splits a command line's arguments as a Windows program's C runtime does:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote opens or closes a quoted part, which may hold blanks;
//   inside one, two double quotes in a row give one and the part goes on;
// - 2n backslashes followed by a double quote give n backslashes and the
//   quote opens or closes; 2n+1 give n backslashes and a literal quote;
//   backslashes followed by anything else stay as they are;
// - "" alone is an empty argument.
// The text holds only arguments: its first word is not read as a program path.
ORVEX_EXPORT std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// Waits until every program that ShellExecuteW started has ended (tests, and a
// host that waits for its helpers before it exits).
ORVEX_EXPORT void WaitForStartedPrograms();

}  // namespace orvex
