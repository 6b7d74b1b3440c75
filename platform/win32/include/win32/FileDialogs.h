#pragma once

// The common file dialogs and the shell's folder browser. Nobody sits at the
// screen: each asks the user-input source (win32/UserInput.h, kinds OpenFile,
// SaveFile and Folder) for the path the person would choose. Unanswered, the
// dialog is cancelled (FALSE, CommDlgExtendedError 0; a null item list) and the
// log says so.
//
// - The file dialogs take the answer as typed into the file name box: a name
//   without an extension gets lpstrDefExt; with OFN_FILEMUSTEXIST a missing
//   file is refused, with OFN_OVERWRITEPROMPT an existing one is confirmed
//   through a message box (its answer also from the user-input source).
//   OFN_ALLOWMULTISELECT is not supported and stops the process.
// - The folder browser gives its callback BFFM_INITIALIZED (with the browser's
//   window, which answers BFFM_SETSELECTIONW and BFFM_SETSTATUSTEXTW) and
//   BFFM_SELCHANGED for the chosen folder; the item list it answers holds the
//   folder's path (SHGetPathFromIDListW) and is freed with ILFree.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Window.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
typedef OPENFILENAMEW OPENFILENAME;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
// Files are not locked against other programs here: nothing to check.
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The folder browser.
struct ORVEX_ITEMIDLIST;
typedef ORVEX_ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;
typedef BROWSEINFOW BROWSEINFO;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_STATUSTEXT = 0x00000004;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_VALIDATE = 0x00000020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDW = 4;
constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;

extern "C" {

ORVEX_EXPORT BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn);
ORVEX_EXPORT BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn);
// The reason of the last FALSE from a file dialog; 0 when it was cancelled.
ORVEX_EXPORT DWORD WINAPI CommDlgExtendedError(void);

ORVEX_EXPORT PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// The list's path (at most MAX_PATH characters with the terminator); FALSE
// for a null list.
ORVEX_EXPORT BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
ORVEX_EXPORT void WINAPI ILFree(PIDLIST_ABSOLUTE pidl);

// Item lists. A list here holds a path, and its items are the path's parts
// between '/' or '\' (an absolute path's first item keeps its leading '/');
// the desktop's list is the empty path. An item pointer points into a list at
// the start of a part and reads as the list of the parts from there to the
// end, so lists and items take the same functions. Programs bind these from
// the platform's own "shell32.dll" by ordinal (win32/Module.h).
// ILGetSize (152): the bytes of the list with its end mark; 0 for null.
ORVEX_EXPORT UINT WINAPI ILGetSize(PCIDLIST_ABSOLUTE pidl);
// ILFindLastID (16): the last item; the list itself when it holds one or none.
ORVEX_EXPORT ITEMIDLIST* WINAPI ILFindLastID(PCIDLIST_ABSOLUTE pidl);
// ILGetNext (153): the item after the first; null at the end of the list.
ORVEX_EXPORT ITEMIDLIST* WINAPI ILGetNext(PCIDLIST_ABSOLUTE pidl);
// ILClone (18), ILCombine (25): new lists that ILFree (155) frees; null for a
// null list or a path past MAX_PATH characters.
ORVEX_EXPORT PIDLIST_ABSOLUTE WINAPI ILClone(PCIDLIST_ABSOLUTE pidl);
ORVEX_EXPORT PIDLIST_ABSOLUTE WINAPI ILCombine(PCIDLIST_ABSOLUTE pidl1, PCIDLIST_ABSOLUTE pidl2);

typedef ULONG SFGAOF;
constexpr SFGAOF SFGAO_FOLDER = 0x20000000;
constexpr SFGAOF SFGAO_FILESYSTEM = 0x40000000;
constexpr SFGAOF SFGAO_HASSUBFOLDER = 0x80000000;
constexpr SFGAOF SFGAO_READONLY = 0x00040000;
constexpr SFGAOF SFGAO_STREAM = 0x00400000;

// The list of an existing file or folder named by its path; *psfgaoOut (when
// given) gets the asked bits of: SFGAO_FILESYSTEM, SFGAO_FOLDER for a folder,
// SFGAO_STREAM for a file, SFGAO_READONLY when it cannot be written.
// E_INVALIDARG for null arguments, 0x80070002 (ERROR_FILE_NOT_FOUND as a result)
// for a path that names nothing (or one past MAX_PATH characters).
ORVEX_EXPORT HRESULT WINAPI SHParseDisplayName(LPCWSTR pszName, void* pbc, PIDLIST_ABSOLUTE* ppidl,
                                               SFGAOF sfgaoIn, SFGAOF* psfgaoOut);

}  // extern "C"

inline BOOL GetOpenFileName(LPOPENFILENAMEW lpofn) { return GetOpenFileNameW(lpofn); }
inline BOOL GetSaveFileName(LPOPENFILENAMEW lpofn) { return GetSaveFileNameW(lpofn); }
inline PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFOW lpbi) { return SHBrowseForFolderW(lpbi); }
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  return SHGetPathFromIDListW(pidl, pszPath);
}
