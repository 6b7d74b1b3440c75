/*
 * Resolves a file name to an existing file, trying three places in turn and stopping at the first
 * hit. The path is tried as given, then, if relative, beside the saved document, then by its bare
 * file name in the folders listed in the user's registry. The result is emptied first, so it stays
 * empty when nothing is found.
 */
#include "QvVukFindFile.h"

#include <COrvexDoc.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path PathOf(const CString& text) {
  std::wstring wide(text.GetString());
  // Paths may come with either separator.
  for (wchar_t& c : wide) {
    if (c == L'\\') c = L'/';
  }
  return std::filesystem::path(wide);
}

bool IsFile(const std::filesystem::path& path) {
  // The error_code overload does not throw; a path that cannot be examined counts as no file.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

CString TextOf(const std::filesystem::path& path) { return CString(path.wstring().c_str()); }

std::vector<CString> SearchFolders() {
  std::vector<CString> folders;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kQvVukSearchPathsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return folders;
  }
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, kQvVukSearchPathsValue, nullptr, &type, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      type == REG_SZ && bytes > 0) {
    // The extra element stays zero, because registry text may be stored without its terminator.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, kQvVukSearchPathsValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &bytes) == ERROR_SUCCESS) {
      std::wstring all(text.data());
      std::size_t start = 0;
      // For "a; ;b" this gives a and b. The last piece sets start to size + 1, which ends the
      // loop.
      while (start <= all.size()) {
        std::size_t end = all.find(L';', start);
        if (end == std::wstring::npos) end = all.size();
        std::wstring folder = all.substr(start, end - start);
        const auto first = folder.find_first_not_of(L" \t");
        const auto last = folder.find_last_not_of(L" \t");
        // A blank piece is dropped, as it would otherwise mean the current folder.
        if (first != std::wstring::npos) {
          folders.emplace_back(folder.substr(first, last - first + 1).c_str());
        }
        start = end + 1;
      }
    }
  }
  RegCloseKey(key);
  return folders;
}

}  // namespace

bool QvVukFindFile(const COrvexDoc* doc, const wchar_t* file, CString& found) {
  found.Empty();
  if (file == nullptr || *file == 0) return false;
  const CString text(file);
  const std::filesystem::path given = PathOf(text);
  std::error_code error;
  if (IsFile(given)) {
    // An absolute path stays as the user wrote it; a relative one is made whole.
    found = given.is_absolute() ? text
                                : TextOf(std::filesystem::absolute(given, error).lexically_normal());
    return true;
  }
  if (given.is_relative() && doc != nullptr && !doc->GetPathName().IsEmpty()) {
    const std::filesystem::path beside = PathOf(doc->GetPathName()).parent_path() / given;
    if (IsFile(beside)) {
      found = TextOf(beside.lexically_normal());
      return true;
    }
  }
  // Folders in the given path are ignored here: maps/wood.png is sought as wood.png.
  const std::filesystem::path name = given.filename();
  if (name.empty()) return false;
  for (const CString& folder : SearchFolders()) {
    const std::filesystem::path candidate = PathOf(folder) / name;
    if (IsFile(candidate)) {
      found = TextOf(std::filesystem::absolute(candidate, error).lexically_normal());
      return true;
    }
  }
  return false;
}
