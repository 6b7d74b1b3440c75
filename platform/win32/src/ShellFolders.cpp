// The user's folders of the shell (win32/Shell.h).

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "Utf.h"
#include "win32/Shell.h"
#include "win32/Unsupported.h"

namespace {

// The application-data folder as the XDG base directories name it; empty
// when neither variable gives one.
std::string AppDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // An empty or relative value is passed over and HOME is tried next, so the result never depends
  // on the working directory.
  if (data != nullptr && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr ? home : "";
  // With HOME unset, empty or relative, the user database entry of the real user ID supplies the
  // home folder. Without an absolute path there the result is empty, which SHGetFolderPathW turns
  // into E_FAIL.
  if (base.empty() || base[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') return {};
    base = user->pw_dir;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/.local/share";
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folder and its missing parents, owner only.
bool MakeFolders(const std::string& path) {
  if (IsFolder(path)) return true;
  const std::size_t slash = path.find_last_of('/');
  // mkdir makes one level at a time, so parents come first: /a/b/c recurses to /a/b, then to /a,
  // where slash is 0 and the recursion stops.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  // Another process may make the folder between the check and mkdir, so EEXIST counts as success
  // if a folder is there now.
  return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

}  // namespace

extern "C" HRESULT WINAPI SHGetFolderPathW(HWND, int nFolder, HANDLE, DWORD dwFlags,
                                           LPWSTR pszPath) {
  const int folder = nFolder & ~CSIDL_FLAG_CREATE;
  if (folder != CSIDL_APPDATA) OrvexUnsupported("SHGetFolderPathW", "a folder other than CSIDL_APPDATA");
  if (dwFlags != SHGFP_TYPE_CURRENT && dwFlags != SHGFP_TYPE_DEFAULT)
    OrvexUnsupported("SHGetFolderPathW", "flags other than SHGFP_TYPE_CURRENT or _DEFAULT");
  if (pszPath == nullptr) return E_INVALIDARG;
  // Cleared before the steps that can return E_FAIL, so the caller then finds an empty string.
  pszPath[0] = L'\0';
  std::string path = AppDataFolder();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return E_FAIL;
  const bool exists = (nFolder & CSIDL_FLAG_CREATE) != 0 ? MakeFolders(path) : IsFolder(path);
  if (!exists) return E_FAIL;
  const std::wstring wide = orvex::win32::DecodeUtf8(path);
  // MAX_PATH counts the terminator, and wcscpy checks no bound.
  if (wide.size() >= MAX_PATH) return E_FAIL;
  std::wcscpy(pszPath, wide.c_str());
  return S_OK;
}
