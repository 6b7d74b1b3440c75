/*
 * Serves the Windows registry calls from a tree of keys kept in files by a RegistryStore. A call
 * turns its HKEY into a KeyHandle through the Registry singleton, checks its arguments and the
 * rights it needs, then passes a callback to the store's Read or Write, which runs it on the
 * current tree of one hive. A handle holds a path instead of a pointer into the tree, so each use
 * looks the key up again and reports ERROR_KEY_DELETED once it is gone. Writing callbacks set
 * *changed when they alter the tree, which is what makes the store save the file.
 */
#include "win32/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RegistryStore.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

using orvex::win32::FindRegistryKey;
using orvex::win32::FoldRegistryName;
using orvex::win32::IsStorableRegistryName;
using orvex::win32::RegistryHive;
using orvex::win32::RegistryKey;
using orvex::win32::RegistryStore;
using orvex::win32::RegistryValue;

namespace {

// Sets both registry view bits too, so ApplyView must get the caller's samDesired and not
// handle->access: it refuses a mask that has both.
constexpr REGSAM kAllRights = ~REGSAM{0};

// What a key handle stands for. Keys are named by path, not held, because
// every call may read the tree again from the file.
struct KeyHandle {
  // Keeps the store alive for as long as the handle is open. A handle opened before SetFolder
  // therefore goes on using the old folder, while the predefined keys move to the new one.
  std::shared_ptr<RegistryStore> store;
  RegistryHive hive;
  std::vector<std::wstring> path;  // names below the hive's root
  // The rights asked for at open or create. The value calls, RegEnumKeyExW and key creation test
  // their bit here before they act.
  REGSAM access;
};

// Tries ORVEX_REGISTRY_DIR, then HOME, then the user database; a variable set to an empty string
// counts as unset. If none gives a home folder, the result is the relative path
// .config/orvex/registry, which Absolute then places under the working folder.
std::filesystem::path DefaultFolder() {
  if (const char* dir = std::getenv("ORVEX_REGISTRY_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // The entry's strings live in buffer, so pw_dir has to be copied into home before this block
    // ends.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
      home = found->pw_dir;
  }
  return std::filesystem::path(home) / ".config" / "orvex" / "registry";
}

std::filesystem::path Absolute(const std::filesystem::path& folder) {
  // Fixed now, so that a later change of the working folder does not move
  // the registry.
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  // If the path cannot be made absolute, the folder is used as it was given instead of failing the
  // call.
  return ec ? folder : absolute;
}

// The process's registry: the store that the predefined keys use now, and
// the table of open key handles.
class Registry {
 public:
  static Registry& Instance() {
    // Never destroyed, so that calls made while the process exits still work.
    static Registry* const registry = new Registry;
    return *registry;
  }

  // Creates the default store on first use, so the environment is read then and not at start-up. A
  // SetFolder made earlier means the default folder is never worked out.
  std::shared_ptr<RegistryStore> CurrentStore() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!store_) store_ = std::make_shared<RegistryStore>(Absolute(DefaultFolder()));
    return store_;
  }

  void SetFolder(const std::filesystem::path& folder) {
    // Built before the lock is taken, so other threads do not wait while the path is resolved.
    auto store = std::make_shared<RegistryStore>(Absolute(folder));
    std::lock_guard<std::mutex> guard(mutex_);
    store_ = std::move(store);
  }

  // Takes over the handle's data and returns the number it is filed under. Entries are const and
  // shared, so a thread that got one from Find can go on using it after another thread closes the
  // handle.
  HKEY Add(KeyHandle handle) {
    auto shared = std::make_shared<const KeyHandle>(std::move(handle));
    std::lock_guard<std::mutex> guard(mutex_);
    // Values are never reused, so a closed handle stays invalid; multiples of
    // four as Windows hands them out, far below the predefined keys.
    next_ += 4;
    handles_.emplace(next_, std::move(shared));
    return reinterpret_cast<HKEY>(next_);
  }

  // The handle, a handle for a predefined key on the current store, or null.
  std::shared_ptr<const KeyHandle> Find(HKEY key) {
    // Predefined keys are not in the table; a fresh handle with an empty path, meaning the hive's
    // root, is made for each lookup. This must come before the lock below, because CurrentStore
    // takes the same mutex and std::mutex cannot be locked twice by one thread.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
      const RegistryHive hive =
          key == HKEY_CURRENT_USER ? RegistryHive::CurrentUser : RegistryHive::LocalMachine;
      return std::make_shared<const KeyHandle>(KeyHandle{CurrentStore(), hive, {}, kAllRights});
    }
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = handles_.find(reinterpret_cast<std::uintptr_t>(key));
    return it == handles_.end() ? nullptr : it->second;
  }

  bool Remove(HKEY key) {
    std::shared_ptr<const KeyHandle> removed;  // released after the lock
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = handles_.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == handles_.end()) return false;
    removed = std::move(it->second);
    handles_.erase(it);
    return true;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<RegistryStore> store_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<const KeyHandle>> handles_;
  // Raised before use, so the first handle given out is 0x104.
  std::uintptr_t next_ = 0x100;
};

bool IsPredefined(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// Splits a subkey path on '\'. Trailing separators are ignored; a leading one
// or an empty name between two is ERROR_BAD_PATHNAME.
LONG SplitPath(LPCWSTR subKey, std::vector<std::wstring>* names) {
  // A null or empty subkey gives no names, so the joined path is the handle's own key.
  if (subKey == nullptr) return ERROR_SUCCESS;
  std::wstring_view rest(subKey);
  // Checked before trailing separators are cut, so that a lone "\" is an error and not an empty
  // path.
  if (!rest.empty() && rest.front() == L'\\') return ERROR_BAD_PATHNAME;
  while (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);
  // For example "A\B\" has already become "A\B" and gives the names A and B, while "A\\B" stops at
  // the empty middle name with ERROR_BAD_PATHNAME. Names found before an error stay in *names, so
  // callers must drop the list when this fails.
  while (!rest.empty()) {
    const std::size_t slash = rest.find(L'\\');
    const std::wstring_view name = rest.substr(0, slash);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    names->emplace_back(name);
    if (slash == std::wstring_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return ERROR_SUCCESS;
}

std::vector<std::wstring> Join(const std::vector<std::wstring>& base,
                               const std::vector<std::wstring>& more) {
  std::vector<std::wstring> path = base;
  path.insert(path.end(), more.begin(), more.end());
  return path;
}

// The registry view that the access mask asks for, as a 64-bit program on a
// 64-bit system has it: the 32-bit view keeps HKEY_LOCAL_MACHINE\Software
// under Software\WOW6432Node; everything else is shared. A path already
// inside WOW6432Node (a handle of the 32-bit view) stays as it is.
LONG ApplyView(RegistryHive hive, REGSAM access, std::vector<std::wstring>* path) {
  // The two views exclude each other, so asking for both is an error whatever the hive or path.
  if ((access & KEY_WOW64_32KEY) != 0 && (access & KEY_WOW64_64KEY) != 0)
    return ERROR_INVALID_PARAMETER;
  // Names are compared folded, so "SOFTWARE" is redirected as well. The whole path from the hive's
  // root is needed here, which is why callers join the handle's path and the subkey first.
  if ((access & KEY_WOW64_32KEY) == 0 || hive != RegistryHive::LocalMachine || path->empty() ||
      FoldRegistryName((*path)[0]) != FoldRegistryName(L"Software"))
    return ERROR_SUCCESS;
  constexpr std::wstring_view kNode = L"WOW6432Node";
  if (path->size() >= 2 && FoldRegistryName((*path)[1]) == FoldRegistryName(kNode))
    return ERROR_SUCCESS;
  // Software\Vendor becomes Software\WOW6432Node\Vendor, and Software alone becomes
  // Software\WOW6432Node. The result is stored in the new handle, so later calls on that handle
  // reach the 32-bit view without being given the flag again.
  path->insert(path->begin() + 1, std::wstring(kNode));
  return ERROR_SUCCESS;
}

// Copies value data as RegQueryValueExW and RegEnumValueW hand it out.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE lpData, LPDWORD lpcbData) {
  // Without a size pointer there is nothing to report or copy; callers have already refused a data
  // buffer that comes without one.
  if (lpcbData == nullptr) return ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(data.size());
  // A null buffer is a size query: it succeeds and stores the needed byte count. A buffer that is
  // too small gets the same count but ERROR_MORE_DATA, and its contents are left alone.
  if (lpData != nullptr) {
    if (*lpcbData < needed) {
      *lpcbData = needed;
      return ERROR_MORE_DATA;
    }
    if (needed != 0) std::memcpy(lpData, data.data(), needed);
  }
  *lpcbData = needed;
  return ERROR_SUCCESS;
}

// Copies a name with its terminator into a buffer of *lpcch characters.
LONG CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD lpcch) {
  // The capacity counts the terminator but the length returned does not: "abc" needs *lpcch to be
  // at least 4 and sets it to 3. On ERROR_MORE_DATA neither the buffer nor *lpcch changes.
  if (name.size() >= *lpcch) return ERROR_MORE_DATA;
  std::wmemcpy(buffer, name.c_str(), name.size() + 1);
  *lpcch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

// Joins the handle's path and the subkey, applies the view, and registers a new handle only if the
// key exists in the store now. The rights of the new handle come from samDesired, not from the
// parent handle.
LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired,
                          PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  std::vector<std::wstring> names;
  if (const LONG error = SplitPath(lpSubKey, &names)) return error;

  std::vector<std::wstring> path = Join(handle->path, names);
  if (const LONG error = ApplyView(handle->hive, samDesired, &path)) return error;
  const LONG result =
      handle->store->Read(handle->hive, [&](const RegistryKey& root, const FILETIME&) {
        // Tested first, to tell a parent key that was deleted after it was opened from a subkey
        // that was never there.
        if (FindRegistryKey(root, handle->path) == nullptr) return ERROR_KEY_DELETED;
        if (FindRegistryKey(root, path) == nullptr) return ERROR_FILE_NOT_FOUND;
        return ERROR_SUCCESS;
      });
  if (result != ERROR_SUCCESS) return result;
  *phkResult = Registry::Instance().Add({handle->store, handle->hive, std::move(path), samDesired});
  return ERROR_SUCCESS;
}

// Opens the key if the whole path exists, and otherwise adds the names from the first absent one
// down. The options that OrvexUnsupported names are dealt with before the arguments are checked.
LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/,
                            DWORD dwOptions, REGSAM samDesired,
                            const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
  if (lpSecurityAttributes && lpSecurityAttributes->lpSecurityDescriptor)
    OrvexUnsupported("RegCreateKeyExW", "a security descriptor");
  if (dwOptions & REG_OPTION_VOLATILE) OrvexUnsupported("RegCreateKeyExW", "a volatile key");
  if (dwOptions != REG_OPTION_NON_VOLATILE)
    OrvexUnsupported("RegCreateKeyExW", "these key options");
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  std::vector<std::wstring> names;
  if (const LONG error = SplitPath(lpSubKey, &names)) return error;
  std::vector<std::wstring> path = Join(handle->path, names);
  if (const LONG error = ApplyView(handle->hive, samDesired, &path)) return error;
  // The hive parser also bounds the depth of a key, so an unlimited path here could be saved into
  // a file that no longer loads.
  if (path.size() > orvex::win32::kMaxRegistryDepth) return ERROR_BAD_PATHNAME;

  DWORD disposition = REG_OPENED_EXISTING_KEY;
  const LONG result = handle->store->Write(handle->hive, [&](RegistryKey& root, bool* changed) {
    if (FindRegistryKey(root, handle->path) == nullptr) return ERROR_KEY_DELETED;
    // Walked from the root: the view may have put its node above the
    // handle's own key.
    RegistryKey* key = &root;
    // Counts how many leading names exist already. For A\B\C with only A present it ends at 1, key
    // is A, and B and C remain to be added.
    std::size_t found = 0;
    for (; found < path.size(); ++found) {
      RegistryKey* next = key->FindSubkey(path[found]);
      if (next == nullptr) break;
      key = next;
    }
    // Nothing was added, so *changed stays false and the file is not rewritten; the disposition
    // keeps its initial value of opened.
    if (found == path.size()) return ERROR_SUCCESS;
    // The right is needed only when something has to be created; opening an existing key through
    // this call works without it.
    if ((handle->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    // Every new name is checked before the first is added, so that a bad name further down does
    // not leave half the path in the tree.
    for (std::size_t i = found; i < path.size(); ++i)
      if (!IsStorableRegistryName(path[i])) return ERROR_INVALID_PARAMETER;
    for (std::size_t i = found; i < path.size(); ++i) key = &key->AddSubkey(path[i]);
    disposition = REG_CREATED_NEW_KEY;
    *changed = true;
    return ERROR_SUCCESS;
  });
  // The handle is registered only after Write has succeeded, which includes saving the file, so a
  // failed save gives the caller no handle.
  if (result != ERROR_SUCCESS) return result;
  *phkResult = Registry::Instance().Add({handle->store, handle->hive, std::move(path), samDesired});
  if (lpdwDisposition != nullptr) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                             LPBYTE lpData, LPDWORD lpcbData) {
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
    return ERROR_INVALID_PARAMETER;
  if ((handle->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // A null name means the key's default value, which is stored under the empty name.
  const std::wstring_view name = lpValueName != nullptr ? lpValueName : L"";

  return handle->store->Read(handle->hive, [&](const RegistryKey& root, const FILETIME&) {
    const RegistryKey* key = FindRegistryKey(root, handle->path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    const RegistryValue* value = key->FindValue(name);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    // Set before the data is copied, so a size query or a call that ends in ERROR_MORE_DATA still
    // learns the type.
    if (lpType != nullptr) *lpType = value->type;
    return CopyData(value->data, lpData, lpcbData);
  });
}

// Copies and checks the data before entering the store, then replaces the value or appends a new
// one. Text types must be whole wchar_t units that survive the trip through UTF-16; other types
// are stored as given.
LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType,
                           const BYTE* lpData, DWORD cbData) {
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  if ((handle->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  const std::wstring_view name = lpValueName != nullptr ? lpValueName : L"";
  // The name ends up on a line of the hive file, so one with a line break or without a UTF-8 form
  // is refused here and not at save time.
  if (!IsStorableRegistryName(name)) return ERROR_INVALID_PARAMETER;

  std::vector<BYTE> data(lpData, lpData + cbData);
  if (orvex::win32::IsRegistryTextType(dwType)) {
    // The file keeps wide text as UTF-16: the units must come back unchanged.
    if (cbData % sizeof(wchar_t) != 0) return ERROR_INVALID_PARAMETER;
    std::wstring units(cbData / sizeof(wchar_t), L'\0');
    if (cbData != 0) std::memcpy(units.data(), lpData, cbData);
    // Compares the units after a round trip. A unit above 0x10FFFF, for instance, has no UTF-16
    // form and so cannot come back the same.
    if (orvex::win32::FromUtf16(orvex::win32::ToUtf16(units)) != units)
      return ERROR_INVALID_PARAMETER;
  }

  return handle->store->Write(handle->hive, [&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindRegistryKey(root, handle->path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    if (RegistryValue* value = key->FindValue(name)) {
      // Writing the same type and bytes again leaves *changed false, which spares a rewrite of the
      // whole file.
      if (value->type == dwType && value->data == data) return ERROR_SUCCESS;
      value->type = dwType;
      value->data = std::move(data);
    } else {
      // The folded name must be filled in along with the name, because FindValue and
      // RegDeleteValueW compare only that field. A new value goes last, so the indexes of existing
      // values stay the same.
      key->values.push_back({std::wstring(name), FoldRegistryName(name), dwType, std::move(data)});
    }
    *changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  if ((handle->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::wstring folded = FoldRegistryName(lpValueName != nullptr ? lpValueName : L"");

  return handle->store->Write(handle->hive, [&](RegistryKey& root, bool* changed) {
    RegistryKey* key = FindRegistryKey(root, handle->path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
      if (it->folded == folded) {
        key->values.erase(it);
        *changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

// Removes one key that has no subkeys, together with its values. Handles still open on it stay in
// the table and get ERROR_KEY_DELETED until a key with the same path is created again.
LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  std::vector<std::wstring> names;
  if (const LONG error = SplitPath(lpSubKey, &names)) return error;
  std::vector<std::wstring> path = Join(handle->path, names);
  // An empty name deletes the handle's own key; a hive's root stays.
  if (path.empty()) return ERROR_ACCESS_DENIED;
  // Splits the path into parent and last name, because the erase has to be made in the parent's
  // map.
  const std::wstring name = std::move(path.back());
  path.pop_back();

  return handle->store->Write(handle->hive, [&](RegistryKey& root, bool* changed) {
    if (FindRegistryKey(root, handle->path) == nullptr) return ERROR_KEY_DELETED;
    RegistryKey* parent = FindRegistryKey(root, path);
    if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
    const auto it = parent->subkeys.find(FoldRegistryName(name));
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // Subkeys are not deleted along with their parent: the caller has to remove them first,
    // deepest ones before the rest.
    if (!it->second->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(it);
    *changed = true;
    return ERROR_SUCCESS;
  });
}

// Returns the subkey at a position in the tree as it is now. Positions are not kept between calls,
// so deleting subkeys while counting the index upwards skips some.
LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                          LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                          FILETIME* lpftLastWriteTime) {
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr ||
      (lpClass != nullptr && lpcchClass == nullptr))
    return ERROR_INVALID_PARAMETER;
  if ((handle->access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;

  return handle->store->Read(handle->hive, [&](const RegistryKey& root, const FILETIME& lastWrite) {
    const RegistryKey* key = FindRegistryKey(root, handle->path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    if (dwIndex >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    // Steps from the first subkey, so the cost grows with the index.
    const RegistryKey& subkey = *std::next(key->subkeys.begin(), dwIndex)->second;
    // Keys have no class here: the class is always empty.
    if (lpClass != nullptr && *lpcchClass < 1) return ERROR_MORE_DATA;
    // The class buffer was checked above, before this copy, so a class buffer without room does
    // not leave a name behind.
    if (const LONG error = CopyName(subkey.name, lpName, lpcchName)) return error;
    if (lpClass != nullptr) lpClass[0] = L'\0';
    if (lpcchClass != nullptr) *lpcchClass = 0;
    // This is the time stamp of the hive's file, so all keys of a hive report the same time.
    if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = lastWrite;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  const auto handle = Registry::Instance().Find(hKey);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
      (lpData != nullptr && lpcbData == nullptr))
    return ERROR_INVALID_PARAMETER;
  if ((handle->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;

  return handle->store->Read(handle->hive, [&](const RegistryKey& root, const FILETIME&) {
    const RegistryKey* key = FindRegistryKey(root, handle->path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    // Values are kept in the order they were added, and dwIndex is a position in that list;
    // deleting a value moves the later ones down by one.
    if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = key->values[dwIndex];
    if (const LONG error = CopyName(value.name, lpValueName, lpcchValueName)) return error;
    if (lpType != nullptr) *lpType = value.type;
    return CopyData(value.data, lpData, lpcbData);
  });
}

LONG WINAPI RegCloseKey(HKEY hKey) {
  // Predefined keys have no entry in the table, so closing one does nothing and it stays usable.
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  return Registry::Instance().Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace orvex {

// Affects the predefined keys from the next call on; handles already open keep the store they came
// from.
void SetRegistryFolder(const std::filesystem::path& folder) {
  Registry::Instance().SetFolder(folder);
}

// Sets up the default store if none is in use yet, so asking for the folder also fixes it for
// later calls.
std::filesystem::path RegistryFolder() { return Registry::Instance().CurrentStore()->Folder(); }

}  // namespace orvex
