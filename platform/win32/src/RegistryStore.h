#pragma once

// The file-backed registry of one folder: the key trees of the two hives, how
// they are read from and written to their export-style text files, and the
// locking that lets several stores (in this process or others) share a folder.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "win32/BaseTypes.h"
#include "win32/Registry.h"
#include "win32/Time.h"

namespace orvex::win32 {

// Registry names compare without case: by their simple case folding
// (orvex::FoldCase), as every name the platform compares without case.
std::wstring FoldRegistryName(std::wstring_view name);

// Whether a name can be kept in the hive file: no CR or LF (they would break
// the line structure) and nothing that UTF-8 cannot carry (lone surrogates,
// values above U+10FFFF).
bool IsStorableRegistryName(std::wstring_view name);

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ: wide text, kept as UTF-16 in the file.
inline bool IsRegistryTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A key tree deeper than this is refused, as Windows refuses one; it also
// bounds the recursion over a tree read from a file.
constexpr std::size_t kMaxRegistryDepth = 512;

struct RegistryValue {
  std::wstring name;    // as first set
  std::wstring folded;  // FoldRegistryName(name)
  DWORD type = 0;
  std::vector<BYTE> data;
};

// The enumeration order of subkeys, on folded names: code point by code point,
// with the ASCII letters ranked as their capitals (so '_' comes after them), as
// Windows lists keys in upper-case order.
struct RegistryNameOrder {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

struct RegistryKey {
  std::wstring name;                  // as first created
  std::vector<RegistryValue> values;  // in the order first set
  // By folded name, in enumeration order.
  std::map<std::wstring, std::unique_ptr<RegistryKey>, RegistryNameOrder> subkeys;

  RegistryKey* FindSubkey(std::wstring_view name) const;
  // The existing subkey of that name, or a new one named as given.
  RegistryKey& AddSubkey(std::wstring_view name, bool* created = nullptr);
  RegistryValue* FindValue(std::wstring_view name);
  const RegistryValue* FindValue(std::wstring_view name) const;
};

// The key at a path of names below root, or null.
const RegistryKey* FindRegistryKey(const RegistryKey& root, const std::vector<std::wstring>& path);
RegistryKey* FindRegistryKey(RegistryKey& root, const std::vector<std::wstring>& path);

enum class RegistryHive { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE": the hive's root key in the file
// and, with ".reg", the file's name.
std::wstring_view RegistryHiveName(RegistryHive hive);

// The hive file's text for a tree. Every key is written, empty ones too, so
// that created keys persist.
std::string FormatRegistryHive(const RegistryKey& root, std::wstring_view rootName);

// Reads a hive file's text into root (which must be empty). On failure returns
// false with the 1-based line and what is wrong with it.
bool ParseRegistryHive(std::string_view text, std::wstring_view rootName, RegistryKey& root,
                       std::size_t* errorLine, std::string* error);

class RegistryStore {
 public:
  explicit RegistryStore(std::filesystem::path folder);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // The first call that holds the file lock, and every write, first remove
  // the temporaries of saves that were interrupted (".<hive file>.XXXXXX").
  //
  // Runs fn on the hive's current tree under a shared file lock and returns
  // what fn returns. lastWrite is the hive file's modification time (zero when
  // there is no file yet). Returns ERROR_BADDB for a damaged file.
  using Reader = std::function<LONG(const RegistryKey& root, const FILETIME& lastWrite)>;
  LONG Read(RegistryHive hive, const Reader& fn);

  // Runs fn on the hive's current tree under an exclusive file lock; when fn
  // succeeds and sets *changed, the tree replaces the hive file. fn must
  // leave the tree as it was when it fails.
  using Writer = std::function<LONG(RegistryKey& root, bool* changed)>;
  LONG Write(RegistryHive hive, const Writer& fn);

 private:
  struct Hive;

  LONG Refresh(Hive& hive);
  LONG Save(Hive& hive);
  // Removes the temporaries that interrupted saves left in the folder. Only
  // under the file lock: a save under way holds it exclusively, so any
  // temporary seen then is one whose save ended without its rename.
  void RemoveInterruptedSaves();
  std::filesystem::path HivePath(const Hive& hive) const;

  const std::filesystem::path folder_;
  std::mutex mutex_;
  std::unique_ptr<Hive> hives_[2];
  bool swept_ = false;  // the first locked call has cleared the folder
};

}  // namespace orvex::win32
