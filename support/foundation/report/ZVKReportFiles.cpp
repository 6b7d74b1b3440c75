/*
 * Gives path, file and folder helpers: cleaning and numbering names, searching trees, copying
 * through the shell, finding special folders, and probing files by their first bytes. The
 * functions share no state, and each works from its arguments and what the disk or registry holds
 * at the time. Several are thin CString or CZVKString forms of one implementation. The format
 * tests read file heads through ReadHead, which returns fewer bytes than asked on a short or
 * unreadable file, so callers check the size before indexing.
 */
#include "report/ZVKReportFiles.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "ZVKFiles.h"
#include "ZVKRegistryKey.h"
#include "ZVKTempFileCopy.h"

namespace {

constexpr const wchar_t* kInvalidFileNameCharacters = L"\\:*?\"<>|/";

bool IsFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Carries out both the copy and the move. The source must be an existing file, not a folder.
bool ShellFileOperation(UINT what, const wchar_t* source, const wchar_t* target, HWND owner) {
  if (source == nullptr || target == nullptr || !IsFile(source)) return false;
  // The operation takes lists ended by an empty name.
  wchar_t from[MAX_PATH + 2] = {};
  // A path may have up to MAX_PATH characters; the two extra places hold its own null and the
  // empty name that ends the list. Both are there already, as the buffers start zeroed.
  wchar_t to[MAX_PATH + 2] = {};
  if (std::wcslen(source) > MAX_PATH || std::wcslen(target) > MAX_PATH) return false;
  std::wcscpy(from, source);
  std::wcscpy(to, target);
  SHFILEOPSTRUCTW op{};
  op.hwnd = owner != nullptr ? owner : GetDesktopWindow();
  op.wFunc = what;
  op.pFrom = from;
  op.pTo = to;
  // No dialog is shown: an existing target is replaced and a missing folder made without asking.
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOCOPYSECURITYATTRIBS;
  return SHFileOperationW(&op) == 0;
}

// Walks pattern and text together and recurses only at a '*'. With "*.txt" and "a.b.txt", the rest
// ".txt" is tried at each position: it fails at the first dot, where 'b' meets 't', and matches at
// the second.
bool MatchFrom(const wchar_t* pattern, const wchar_t* text) {
  for (;; ++pattern, ++text) {
    if (*pattern == L'*') {
      while (*pattern == L'*') ++pattern;
      // A '*' at the end accepts whatever text is left, even none.
      if (*pattern == 0) return true;
      for (; *text != 0; ++text)
        if (MatchFrom(pattern, text)) return true;
      return false;
    }
    // The pattern's end is tested before the text's, so that both ending together is a match.
    if (*pattern == 0) return *text == 0;
    if (*text == 0) return false;
    if (*pattern == L'?') {
      if (*text == L'.') return false;
    } else if (std::towlower(static_cast<wint_t>(*pattern)) !=
               std::towlower(static_cast<wint_t>(*text))) {
      return false;
    }
  }
}

}  // namespace

CZVKString ZVKDriveLetter(const wchar_t* path) {
  // The empty test comes first so that the second character is read only when there is a first.
  // The first character is not checked to be a letter.
  if (path == nullptr || path[0] == 0 || path[1] != L':') return CZVKString();
  return CZVKString(path, 1);
}

CZVKString ZVKMakeValidFileName(const wchar_t* text) {
  CZVKString result(text != nullptr ? text : L"");
  // Separators are replaced too, so this is for a bare name and not a path: "a/b:c" becomes
  // "a_b_c".
  for (const wchar_t* c = kInvalidFileNameCharacters; *c != 0; ++c) result.ReplaceChar(*c, L'_');
  return result;
}

CString ZVKMakeValidFileNameCString(const wchar_t* text) {
  return CString(ZVKMakeValidFileName(text).AsWide());
}

CString ZVKMakeUniqueFileName(const wchar_t* path) {
  if (path == nullptr || !IsFile(path)) return CString(path != nullptr ? path : L"");
  const CZVKString whole(path);
  const int slash = std::max(whole.ReverseFind(L'\\'), whole.ReverseFind(L'/'));
  int dot = whole.ReverseFind(L'.');
  // A dot before the last separator belongs to a folder: in "C:\v1.2\readme" the name has no
  // extension, and the number goes at the end.
  if (dot <= slash) dot = whole.Length();
  CZVKString base = whole.Left(dot);
  const CZVKString extension(whole.PointerAt(dot));
  // Dropping an old number keeps the numbers from piling up: "a (1).txt" has the base "a", so the
  // next candidates are "a (1).txt" and then "a (2).txt".
  base.TrimRightAny(L"()0123456789 ");
  for (int n = 1;; ++n) {
    const CZVKString candidate = ZVKFormat(L"%S (%d)%S", base.AsWide(), n, extension.AsWide());
    // Attributes exist for folders as well, so a folder of that name also makes the loop go on.
    if (GetFileAttributesW(candidate.AsWide()) == INVALID_FILE_ATTRIBUTES)
      return CString(candidate.AsWide());
  }
}

CZVKString ZVKUniqueFileName(const wchar_t* path) {
  return CZVKString(ZVKMakeUniqueFileName(path).GetString());
}

bool ZVKPathIsUNC(const wchar_t* path) { return PathIsUNCW(path) != FALSE; }

CString ZVKPathWithoutTrailingBackslashCString(const wchar_t* path) {
  return CString(ZVKPathWithoutTrailingBackslash(path).AsWide());
}

int ZVKFindFileInTree(const wchar_t* folder, const wchar_t* name, CZVKString& out,
                      const CZVKDelimitedString* extensions, int depth) {
  if (depth < 0 || folder == nullptr || name == nullptr) return 0;
  // The out text is also the working space for each path tried, so after a failed search it holds
  // the last candidate and not its old value.
  out = ZVKFormat(L"%S\\%S", folder, name);
  if (IsFile(out.AsWide())) return 1;
  // Other extensions are tried before any subfolder, so "a.png" in this folder wins over an exact
  // "a.jpg" deeper down.
  if (extensions != nullptr) {
    const CZVKString title = ZVKPathTitle(name);
    for (int i = 0; i < extensions->Count(); ++i) {
      out = ZVKFormat(L"%S\\%S.%S", folder, title.AsWide(), extensions->ItemAt(i).AsWide());
      if (IsFile(out.AsWide())) return 1;
    }
  }
  // Depth 0 searches this folder alone; each level below uses up one.
  if (depth == 0) return 0;
  WIN32_FIND_DATAW data;
  const CZVKString pattern = ZVKFormat(L"%S\\*", folder);
  HANDLE find = FindFirstFileW(pattern.AsWide(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    // In a do-while loop, continue goes to the condition, so the next entry is still fetched. The
    // dot test also leaves out "." and "..", which would lead back into this folder or up out of
    // it.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == L'.') continue;
    const CZVKString sub = ZVKFormat(L"%S\\%S", folder, data.cFileName);
    found = ZVKFindFileInTree(sub.AsWide(), name, out, extensions, depth - 1);
  } while (found == 0 && FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

int ZVKFindFileInTree(const wchar_t* folder, const wchar_t* name, CString& out,
                      const CZVKDelimitedString* extensions, int depth) {
  CZVKString path;
  const int found = ZVKFindFileInTree(folder, name, path, extensions, depth);
  out = path.AsWide();
  return found;
}

bool ZVKCopyIfNewer(const wchar_t* source, const wchar_t* target) {
  WIN32_FILE_ATTRIBUTE_DATA from, to;
  if (!GetFileAttributesExW(source, GetFileExInfoStandard, &from)) return false;
  // Equal times count as up to date. A target whose attributes cannot be read is treated as
  // missing and the copy goes ahead.
  if (GetFileAttributesExW(target, GetFileExInfoStandard, &to) &&
      CompareFileTime(&from.ftLastWriteTime, &to.ftLastWriteTime) <= 0)
    return false;
  CopyFileW(source, target, FALSE);
  return true;
}

bool ZVKShellCopyFile(const wchar_t* source, const wchar_t* target, HWND owner) {
  return ShellFileOperation(FO_COPY, source, target, owner);
}

bool ZVKShellMoveFile(const wchar_t* source, const wchar_t* target, HWND owner) {
  return ShellFileOperation(FO_MOVE, source, target, owner);
}

// The buffer must hold MAX_PATH characters. It is written only on success.
bool ZVKGetSpecialFolder(wchar_t* buffer, int folderId) {
  static const wchar_t* kShellFolders =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  HKEY root = HKEY_CURRENT_USER;
  const wchar_t* key = kShellFolders;
  const wchar_t* value = nullptr;
  switch (folderId) {
    case 0x10005: value = L"Personal"; break;
    case 0x10010: value = L"Desktop"; break;
    case 0x10023: root = HKEY_LOCAL_MACHINE; value = L"Common AppData"; break;
    case 0x1002B:
      root = HKEY_LOCAL_MACHINE;
      key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
      value = L"CommonFilesDir";
      break;
    default:
      return false;
  }
  CString text;
  if (!ZVKRegistryKey::ReadStringW(root, key, value, text)) {
    // Only the common application data folder has a fallback, built from the Windows directory;
    // for the other ids a missing registry value is a failure.
    if (folderId != 0x10023) return false;
    wchar_t windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) return false;
    text = CString(windows) + L"\\Profiles\\All Users\\Application Data";
  }
  // Leaves room for the ending null, so the longest accepted path has MAX_PATH - 1 characters.
  if (text.GetLength() >= MAX_PATH) return false;
  std::wcscpy(buffer, text.GetString());
  return true;
}

int ZVKIsFolderReadOnly(const wchar_t* folder) {
  CZVKString path(folder != nullptr ? folder : L"");
  path.TrimRightAny(L"\\/");
  // Text made up only of separators is empty after the trim and is answered with 1.
  if (path.Length() == 0 || !IsFolder(path.AsWide())) return 1;
  // A probe of a name of its own, made only where no file has it: deleting
  // it afterwards can never take a file of the user's.
  path.Append(L"\\probe");
  const CZVKString probe = ZVKReserveSiblingFile(path.AsWide());
  if (probe.Length() == 0) return 1;
  DeleteFileW(probe.AsWide());
  return 0;
}

int ZVKIsFileLocked(const wchar_t* path, bool forWriting) {
  HANDLE file = CreateFileW(path, forWriting ? GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == 1326 ? 1 : 0;
  }
  CloseHandle(file);
  return 0;
}

namespace {

std::vector<unsigned char> ReadHead(const wchar_t* path, DWORD count, DWORD offset = 0) {
  std::vector<unsigned char> bytes;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER at;
  at.QuadPart = offset;
  if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
    bytes.resize(count);
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), count, &read, nullptr)) read = 0;
    // Cuts the buffer to what was read; an offset past the end of the file gives an empty result.
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace

bool ZVKIsRadianceFile(const wchar_t* path) {
  const std::vector<unsigned char> head = ReadHead(path, 50);
  // Built from a range, so null bytes among the first 50 do not cut the search short.
  const std::string text(head.begin(), head.end());
  return text.find("#?RADIANCE") != std::string::npos;
}

bool ZVKJpegSegmentTest(const wchar_t* path, bool& flag) {
  const std::vector<unsigned char> head = ReadHead(path, 6);
  if (head.size() < 6 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF || head[3] != 0xE0)
    return false;
  // The segment's length counts its own two bytes, after the marker at 2.
  const DWORD next = 4 + ((static_cast<DWORD>(head[4]) << 8) | head[5]);
  const std::vector<unsigned char> marker = ReadHead(path, 2, next);
  if (marker.size() < 2 || marker[0] != 0xFF) {
    flag = false;
    return true;
  }
  // Where the result is false, the flag keeps the caller's value.
  if (marker[1] == 0xDB) return false;
  flag = marker[1] == 0xEE;
  return true;
}

bool ZVKWildcardMatch(const wchar_t* pattern, const wchar_t* text) {
  if (pattern == nullptr || text == nullptr) return false;
  return MatchFrom(pattern, text);
}
