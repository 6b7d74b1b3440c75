#include "win32/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Utf.h"
#include "win32/Errors.h"
#include "win32/FileDialogs.h"
#include "win32/Help.h"
#include "win32/Shell.h"
#include "win32/SystemInfo.h"
#include "win32/Theme.h"
#include "win32/Unsupported.h"

using orvex::win32::NativePath;
using orvex::win32::WidePath;

// A module handle is what dlopen returns. With glibc that is the object's
// link map, which lets a handle be checked against the loader's list of loaded
// objects before it is used: a stale or made-up handle then fails instead of
// crashing inside the loader.

namespace {

void* ProgramHandle() {
  static void* const handle = ::dlopen(nullptr, RTLD_LAZY);
  return handle;
}

link_map* LinkMapOf(void* handle) {
  link_map* map = nullptr;
  return ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

struct LoadedSearch {
  const link_map* first;
  const void* handle;
  bool found;
};

bool IsLoaded(const void* handle) {
  static link_map* const programMap = LinkMapOf(ProgramHandle());
  LoadedSearch search{programMap, handle, false};
  // dl_iterate_phdr holds the loader's lock while it calls back, so the list
  // of link maps cannot change under the walk.
  ::dl_iterate_phdr(
      [](dl_phdr_info*, size_t, void* data) {
        auto* s = static_cast<LoadedSearch*>(data);
        for (const link_map* map = s->first; map != nullptr && !s->found; map = map->l_next)
          s->found = map == s->handle;
        return 1;
      },
      &search);
  return search.found;
}

HMODULE ToModule(void* handle) { return reinterpret_cast<HMODULE>(handle); }

// Modules that LoadLibrary mapped stay mapped for the life of the process
// (RTLD_NODELETE): objects a plug-in made (user data on documents, registered
// classes, watchers) keep their code and virtual tables after the plug-in is
// freed. A module still counts the references handed out for it, so that once
// the last is given back its handles are spent, as on Windows: it is not
// found, and its handles fail, until it is loaded again.
class References {
 public:
  void Take(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[handle];
  }
  // A module that LoadLibrary mapped: whether a reference was there to give back.
  enum class Given { NotCounted, Given, NoneLeft };
  Given GiveBack(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = counts_.find(handle);
    if (it == counts_.end()) return Given::NotCounted;
    if (it->second == 0) return Given::NoneLeft;
    --it->second;
    return Given::Given;
  }
  void Pin(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    pinned_.insert(handle);
  }
  // Mapped by LoadLibrary, every reference given back, not pinned.
  bool Spent(const void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = counts_.find(const_cast<void*>(handle));
    return it != counts_.end() && it->second == 0 && pinned_.count(it->first) == 0;
  }
  bool Counted(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_.count(handle) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<void*, long> counts_;
  std::unordered_set<void*> pinned_;
};

References& ModuleReferences() {
  // Never destroyed: modules may be freed while the process exits.
  static auto* references = new References;
  return *references;
}

// Loaded, and not a module whose references were all given back.
bool IsUsable(const void* handle) { return IsLoaded(handle) && !ModuleReferences().Spent(handle); }

// The platform's own libraries: parts of this library that a program loads by
// their Windows name and whose procedures it finds by name or by ordinal, as
// it would find those of the system's libraries. Their handles are the
// addresses of these records, which the loader's handles can never be.
struct BuiltInExport {
  const char* name;
  // 0: found by name only.
  WORD ordinal;
  FARPROC procedure;
};

struct BuiltInModule {
  const wchar_t* name;
  std::vector<BuiltInExport> exports;
  // Guarded by the table's mutex.
  long references = 0;
  bool pinned = false;
};

template <typename Procedure>
FARPROC AsFarProc(Procedure procedure) {
  return reinterpret_cast<FARPROC>(procedure);
}

class BuiltInModules {
 public:
  BuiltInModules() {
    modules_.push_back(
        {L"shlwapi.dll", {{"SHMessageBoxCheckW", 191, AsFarProc(&SHMessageBoxCheckW)}}});
    modules_.push_back({L"hhctrl.ocx", {{"HtmlHelpW", 15, AsFarProc(&HtmlHelpW)}}});
    // The item-list functions that programs import by ordinal (win32/FileDialogs.h).
    modules_.push_back({L"shell32.dll",
                        {{"ILFindLastID", 16, AsFarProc(&ILFindLastID)},
                         {"ILClone", 18, AsFarProc(&ILClone)},
                         {"ILCombine", 25, AsFarProc(&ILCombine)},
                         {"ILGetSize", 152, AsFarProc(&ILGetSize)},
                         {"ILGetNext", 153, AsFarProc(&ILGetNext)},
                         {"ILFree", 155, AsFarProc(&ILFree)}}});
    // The procedures that programs look up at run time because older systems
    // lack them (win32/SystemInfo.h).
    modules_.push_back({L"kernel32.dll",
                        {{"GetNativeSystemInfo", 0, AsFarProc(&GetNativeSystemInfo)},
                         {"GetProductInfo", 0, AsFarProc(&GetProductInfo)}}});
    // The theme library, for programs that probe for visual styles by loading
    // it: it answers, as the classic look does, that no theme is active.
    modules_.push_back(
        {L"uxtheme.dll",
         {{"IsAppThemed", 0, AsFarProc(&IsAppThemed)},
          {"IsThemeActive", 0, AsFarProc(&IsThemeActive)},
          {"OpenThemeData", 0, AsFarProc(&OpenThemeData)},
          {"CloseThemeData", 0, AsFarProc(&CloseThemeData)},
          {"DrawThemeBackground", 0, AsFarProc(&DrawThemeBackground)},
          {"DrawThemeText", 0, AsFarProc(&DrawThemeText)},
          {"GetThemeColor", 0, AsFarProc(&GetThemeColor)},
          {"IsThemeBackgroundPartiallyTransparent", 0,
           AsFarProc(&IsThemeBackgroundPartiallyTransparent)},
          {"EnableThemeDialogTexture", 0, AsFarProc(&EnableThemeDialogTexture)},
          {"SetWindowTheme", 0, AsFarProc(&SetWindowTheme)}}});
  }

  // The module of that name: a bare file name, compared ignoring case; a name
  // without an extension is taken as a ".dll", as the Windows loader does.
  BuiltInModule* Named(std::wstring_view name) {
    if (name.find_first_of(L"\\/") != std::wstring_view::npos) return nullptr;
    std::wstring wanted(name);
    for (wchar_t& c : wanted) c = (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c;
    if (wanted.find(L'.') == std::wstring::npos) wanted += L".dll";
    for (BuiltInModule& module : modules_) {
      if (wanted == module.name) return &module;
    }
    return nullptr;
  }

  BuiltInModule* FromHandle(const void* handle) {
    for (BuiltInModule& module : modules_) {
      if (handle == &module) return &module;
    }
    return nullptr;
  }

  std::mutex& Mutex() { return mutex_; }

 private:
  std::mutex mutex_;
  // Filled once; records never move, so their addresses stay valid handles.
  std::vector<BuiltInModule> modules_;
};

BuiltInModules& TheBuiltInModules() {
  // Never destroyed: modules may be freed while the process exits.
  static auto* modules = new BuiltInModules;
  return *modules;
}

// Called with the table's mutex held.
bool IsUsable(const BuiltInModule& module) { return module.references > 0 || module.pinned; }

HMODULE LoadBuiltIn(BuiltInModule& module) {
  std::lock_guard<std::mutex> lock(TheBuiltInModules().Mutex());
  ++module.references;
  return reinterpret_cast<HMODULE>(&module);
}

FARPROC BuiltInProcedure(BuiltInModule& module, LPCSTR name) {
  {
    std::lock_guard<std::mutex> lock(TheBuiltInModules().Mutex());
    if (!IsUsable(module)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  const auto ordinal = reinterpret_cast<UINT_PTR>(name);
  for (const BuiltInExport& e : module.exports) {
    if (ordinal < 0x10000 ? e.ordinal != 0 && e.ordinal == ordinal
                          : std::string_view(e.name) == name)
      return e.procedure;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeBuiltIn(BuiltInModule& module) {
  std::lock_guard<std::mutex> lock(TheBuiltInModules().Mutex());
  if (module.references == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --module.references;
  return TRUE;
}

// The file that holds the built-in modules' code: this library's.
std::string FileOfThisLibrary() {
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&FileOfThisLibrary), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

// A bare Windows library name ("libpxm-6.4.0.dll") names the shared object of
// the same name ending in ".so". Windows looks in the program's folder first
// (names compared ignoring case), then along its search path: here the
// program's folder, then the loader's own search path. Any other name stays as
// it is.
std::string SharedObjectOfLibraryName(const std::string& path) {
  if (path.find('/') != std::string::npos || path.size() <= 4) return path;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (extension != ".dll") return path;
  // Names compare ignoring case, as Windows compares them.
  const auto folded = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  };
  // The system's internet library is the platform's own, over libcurl (platform/net).
  const std::string name = folded(path) == "wininet.dll" ? "liborvex_net.so"
                                                         : path.substr(0, path.size() - 4) + ".so";
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& entry : std::filesystem::directory_iterator(program.parent_path(), ec)) {
      if (folded(entry.path().filename().string()) == folded(name) &&
          entry.is_regular_file(ec)) {
        return entry.path().string();
      }
    }
  }
  return name;
}

}  // namespace

extern "C" {

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  if (lpLibFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (BuiltInModule* builtIn = TheBuiltInModules().Named(lpLibFileName))
    return LoadBuiltIn(*builtIn);
  std::string path = SharedObjectOfLibraryName(NativePath(lpLibFileName));
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The loader keeps the name it was given; anchored now, GetModuleFileName
  // reports a full path even after the working folder changes.
  if (path.find('/') != std::string::npos && path.front() != '/') {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    if (!ec) path = absolute.string();
  }
  // The loader would wait on a FIFO until something wrote to it: only a
  // regular file is a library.
  struct stat st;
  if (path.find('/') != std::string::npos && ::stat(path.c_str(), &st) == 0 &&
      !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    // dlerror() still tells why, for a caller that wants to report it.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ModuleReferences().Take(handle);
  return ToModule(handle);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (lpProcName == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (BuiltInModule* builtIn = TheBuiltInModules().FromHandle(hModule))
    return BuiltInProcedure(*builtIn, lpProcName);
  // A shared object has no ordinals; only the platform's own libraries do.
  if (reinterpret_cast<UINT_PTR>(lpProcName) < 0x10000)
    OrvexUnsupported("GetProcAddress", "finding a procedure of a shared object by ordinal");
  // No module means the program itself, as on Windows.
  void* handle = hModule ? static_cast<void*>(hModule) : ProgramHandle();
  if (!IsUsable(handle)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* symbol = ::dlsym(handle, lpProcName);
  // dlsym goes on into the module's dependencies; a Windows module offers
  // only its own exports, so a symbol found elsewhere does not count.
  Dl_info info;
  link_map* owner = nullptr;
  if (symbol == nullptr ||
      ::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
      owner != LinkMapOf(handle)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  if (BuiltInModule* builtIn = TheBuiltInModules().FromHandle(hLibModule))
    return FreeBuiltIn(*builtIn);
  if (hLibModule == nullptr || !IsLoaded(hLibModule) ||
      ModuleReferences().GiveBack(hLibModule) == References::Given::NoneLeft ||
      ::dlclose(hLibModule) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Each call takes a reference, as dlopen does; UNCHANGED_REFCOUNT gives it
// back at once. PIN marks the object never to be unloaded (RTLD_NODELETE) and
// takes no reference either, since a pinned module needs no FreeLibrary.
BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  if (phModule != nullptr) *phModule = nullptr;
  constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                           GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  const bool pin = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
  const bool unchanged = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0;
  if (phModule == nullptr || (dwFlags & ~kKnown) != 0 || (pin && unchanged)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  void* handle = nullptr;
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info;
    link_map* map = nullptr;
    if (::dladdr1(lpModuleName, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map != nullptr) {
      // The program's link map has an empty name.
      handle = map->l_name[0] == '\0' ? ::dlopen(nullptr, RTLD_LAZY)
                                      : ::dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    }
  } else if (lpModuleName == nullptr) {
    handle = ::dlopen(nullptr, RTLD_LAZY);
  } else if (BuiltInModule* builtIn = TheBuiltInModules().Named(lpModuleName)) {
    std::lock_guard<std::mutex> lock(TheBuiltInModules().Mutex());
    if (!IsUsable(*builtIn)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (pin) builtIn->pinned = true;
    if (!pin && !unchanged) ++builtIn->references;
    *phModule = reinterpret_cast<HMODULE>(builtIn);
    return TRUE;
  } else {
    const std::string name = NativePath(lpModuleName);
    if (!name.empty()) handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  }
  // A module whose references were all given back is gone, as far as
  // callers can tell.
  if (handle != nullptr && ModuleReferences().Spent(handle)) {
    ::dlclose(handle);
    handle = nullptr;
  }
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }

  if (pin) ModuleReferences().Pin(handle);
  if (!pin && !unchanged && ModuleReferences().Counted(handle)) ModuleReferences().Take(handle);
  if (pin) {
    const link_map* map = LinkMapOf(handle);
    if (map != nullptr && map->l_name[0] != '\0') {
      if (void* pinned = ::dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        ::dlclose(pinned);
    }
  }
  if (pin || unchanged) ::dlclose(handle);
  *phModule = ToModule(handle);
  return TRUE;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (lpFilename == nullptr && nSize > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  void* handle = hModule ? static_cast<void*>(hModule) : ProgramHandle();
  std::string path;
  if (BuiltInModule* builtIn = TheBuiltInModules().FromHandle(handle)) {
    bool usable = false;
    {
      std::lock_guard<std::mutex> lock(TheBuiltInModules().Mutex());
      usable = IsUsable(*builtIn);
    }
    if (usable) path = FileOfThisLibrary();
    if (path.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  } else {
    const link_map* map = IsUsable(handle) ? LinkMapOf(handle) : nullptr;
    if (map == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = map->l_name;
  }
  if (path.empty()) {
    std::error_code ec;
    path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  const std::wstring wide = WidePath(path);
  if (wide.size() + 1 > nSize) {
    if (nSize > 0) {
      wide.copy(lpFilename, nSize - 1);
      lpFilename[nSize - 1] = L'\0';
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  wide.copy(lpFilename, wide.size());
  lpFilename[wide.size()] = L'\0';
  return static_cast<DWORD>(wide.size());
}

}  // extern "C"
