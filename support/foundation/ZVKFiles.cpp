/*
 * Answers questions about paths and creates folder chains. The existence tests ask the file system
 * on every call and keep nothing between calls, while the path-part functions only cut the text at
 * its last separator and never touch the disk. Folder creation joins the two, cutting off the
 * parent and testing it before it makes anything.
 */
#include "ZVKFiles.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "CZVKString.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index of the last separator, or npos.
std::wstring_view::size_type LastSeparator(std::wstring_view path) {
  return path.find_last_of(L"\\/");
}

}  // namespace

bool ZVKPathIsDirectory(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  // The failure value has every bit set, the directory bit included, so it must be ruled out
  // before that bit is tested.
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ZVKIsExistingFolder(const wchar_t* path) { return ZVKPathIsDirectory(path); }

bool ZVKFileExists(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(path, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ZVKIsExistingFile(const wchar_t* path) { return ZVKFileExists(path); }

bool ZVKIsValidFileName(const wchar_t* name) {
  if (name == nullptr) return false;
  // An empty name passes, since it holds none of these characters.
  return std::wcspbrk(name, L"\\:*?\"<>|/") == nullptr;
}

bool ZVKCreateDirectoryPath(const wchar_t* path) {
  if (path == nullptr) return false;
  std::wstring folder = path;
  // "a/b/" names the folder a/b; a root stays as it is.
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  if (folder.empty() || ZVKPathIsDirectory(folder.c_str())) return false;

  // For "a/b/c" the parent is "a/b"; the recursion climbs until a parent exists, then creates
  // folders on the way back down. A separator at index 0 means the parent is the root, which is
  // not created.
  const auto separator = LastSeparator(folder);
  if (separator != std::wstring::npos && separator > 0) {
    const std::wstring parent = folder.substr(0, separator);
    // The parent is tested first because the recursive call returns false for a folder that
    // already exists.
    if (!ZVKPathIsDirectory(parent.c_str()) && !ZVKCreateDirectoryPath(parent.c_str()))
      return false;
  }
  return CreateDirectoryW(folder.c_str(), nullptr) != FALSE;
}

CString ZVKGetFileExtension(const wchar_t* path) {
  if (path == nullptr) return CString();
  std::wstring_view name = path;
  const auto separator = LastSeparator(name);
  // Dropping the folders first keeps their dots out of the search: "a.b/c" gives an empty
  // extension, not "b/c".
  if (separator != std::wstring_view::npos) name.remove_prefix(separator + 1);
  const auto dot = name.rfind(L'.');
  if (dot == std::wstring_view::npos) return CString();
  return CString(std::wstring(name.substr(dot + 1)).c_str());
}

CString ZVKGetFolderPart(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return CString();
  const std::wstring_view text = path;
  const auto separator = LastSeparator(text);
  // A bare file name is in the current folder, and "/name" in the root: the
  // folder part names the folder that holds the file, and callers check that
  // it exists.
  if (separator == std::wstring_view::npos) return CString(L".");
  if (separator == 0) return CString(std::wstring(1, text[0]).c_str());
  // The shortened view has no end mark at the separator, so a std::wstring copy supplies one.
  return CString(std::wstring(text.substr(0, separator)).c_str());
}

CString ZVKFileNamePartOfPath(const wchar_t* path) { return ZVKGetFileName(path); }
