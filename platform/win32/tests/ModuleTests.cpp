/*
 * Checks how modules are loaded, counted, looked up, named and released, both for a test plug-in
 * on disk and for the libraries the platform layer offers under Windows names. Handles are counted
 * per module: loading adds a reference, FreeLibrary gives one back, and after the last the handle
 * is refused. The tests share one plug-in file and one process, so a test that leaves a reference
 * behind can upset the later ones that expect the module to be unloaded. Tests that leave a
 * lasting mark on a module therefore work on a copy in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ScopedTempFolder.h"
#include "win32/Errors.h"
#include "win32/Help.h"
#include "win32/Module.h"
#include "win32/Shell.h"
#include "win32/Theme.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

// The error constants are signed here while GetLastError returns an unsigned DWORD; converting
// them keeps the comparisons free of mixed signs.
DWORD Code(LONG error) { return static_cast<DWORD>(error); }

const std::wstring kModulePath = fs::path(WIN32_TEST_MODULE_PATH).wstring();

using AnswerProc = int (*)();
using OwnFileNameProc = DWORD (*)(LPWSTR, DWORD);

std::wstring FileNameOf(HMODULE module) {
  WCHAR buffer[4096];
  // The length leaves out the terminator, and a failed call returns 0, which makes an empty
  // string.
  const DWORD length = GetModuleFileNameW(module, buffer, 4096);
  return std::wstring(buffer, length);
}

HMODULE ProgramModule() {
  HMODULE program = nullptr;
  // A null name stands for the program itself. The flag takes no reference, so callers have
  // nothing to free.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &program));
  return program;
}

// Whether a module of that path is loaded, without loading it or keeping it.
bool IsLoaded(const std::wstring& path) {
  // The handle found is dropped. A failed lookup leaves its error code set, and
  // ReferencesKeepTheModuleLoaded reads it right after the call.
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &module);
}

// Does nothing; its address serves as a place known to lie inside the program and not in a
// plug-in.
void FunctionOfTheProgram() {}

TEST(ModuleLoading, LoadsAPlugInAndCallsIt) {
  HMODULE module = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(nullptr, module) << WIN32_TEST_MODULE_PATH;
  auto answer = reinterpret_cast<AnswerProc>(GetProcAddress(module, "OrvexTestModuleAnswer"));
  ASSERT_NE(nullptr, answer);
  EXPECT_EQ(42, answer());

  // Loading again, with the other separator, gives the same module.
  std::wstring backslashed = kModulePath;
  std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
  HMODULE again = LoadLibraryW(backslashed.c_str());
  EXPECT_EQ(module, again);
  // The second load returned the same handle but counted as a reference of its own, so two calls
  // to FreeLibrary are needed.
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleLoading, FindsOnlyTheModulesOwnExports) {
  HMODULE module = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(nullptr, module);
  // A plain symbol search would follow a module's dependencies and find these names; the lookup
  // must stop at the module that was asked.
  const struct {
    HMODULE module;
    const char* name;
  } missing[] = {
      {module, "OrvexTestModuleMissing"},
      // Defined by a library the module links against, not by the module.
      {module, "GetLastError"},
      // The program does not reach into the libraries it loaded either.
      {nullptr, "GetLastError"},
      {nullptr, "OrvexTestModuleAnswer"},
  };
  for (const auto& c : missing) {
    SetLastError(0);
    EXPECT_EQ(nullptr, GetProcAddress(c.module, c.name)) << c.name;
    EXPECT_EQ(Code(ERROR_PROC_NOT_FOUND), GetLastError()) << c.name;
  }
  // A small number in place of a name pointer is an ordinal. For a plug-in on disk that ends the
  // process with a message, where a missing name just returns null.
  EXPECT_DEATH(GetProcAddress(module, reinterpret_cast<LPCSTR>(7)), "GetProcAddress");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleLoading, FailuresSetWindowsErrors) {
  ScopedTempFolder folder("module");
  SetLastError(0);
  EXPECT_EQ(nullptr, LoadLibraryW(folder.Wide("missing.so").c_str()));
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, LoadLibraryW(L"liborvex-no-such-library.so"));
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, LoadLibraryW(nullptr));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
  // Refused at once: the loader would wait on a FIFO for a writer.
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.so").c_str(), 0600));
  // A folder exists under that name but can't be a module, so the error is a bad format and not a
  // missing module.
  fs::create_directory(folder.Path() / "folder.so");
  for (const char* name : {"fifo.so", "folder.so"}) {
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibraryW(folder.Wide(name).c_str())) << name;
    EXPECT_EQ(Code(ERROR_BAD_FORMAT), GetLastError()) << name;
  }

  int local = 0;
  // Null and the address of a stack variable: neither ever came from a load, so the call must
  // recognise its own handles without trusting the pointer.
  for (HMODULE bad : {static_cast<HMODULE>(nullptr), reinterpret_cast<HMODULE>(&local)}) {
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(bad));
    EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  }
  SetLastError(0);
  EXPECT_EQ(nullptr, GetProcAddress(reinterpret_cast<HMODULE>(&local), "OrvexTestModuleAnswer"));
  // The error depends on the function: for the same bad handle FreeLibrary reports an invalid
  // handle, while the lookups report a module not found.
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(0u, GetModuleFileNameW(reinterpret_cast<HMODULE>(&local), buffer, MAX_PATH));
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
}

TEST(ModuleHandles, FromAddressFindsTheModuleHoldingIt) {
  HMODULE module = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(nullptr, module);
  // With the from-address flag the name parameter carries an address, hence the casts of functions
  // to a string pointer.
  const auto inModule = reinterpret_cast<LPCWSTR>(GetProcAddress(module, "OrvexTestModuleAnswer"));
  const auto inProgram = reinterpret_cast<LPCWSTR>(&FunctionOfTheProgram);
  constexpr DWORD kFromAddress =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

  HMODULE found = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(kFromAddress, inModule, &found));
  EXPECT_EQ(module, found);
  ASSERT_TRUE(GetModuleHandleExW(kFromAddress, inProgram, &found));
  EXPECT_EQ(ProgramModule(), found);
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, kModulePath.c_str(),
                                 &found));
  EXPECT_EQ(module, found);

  // Heap memory is a valid address that belongs to no module.
  const auto heap = std::make_unique<int>(0);
  const struct {
    DWORD flags;
    LPCWSTR name;
    LONG error;
  } failures[] = {
      {kFromAddress, reinterpret_cast<LPCWSTR>(heap.get()), ERROR_MOD_NOT_FOUND},
      {0, L"liborvex-no-such-library.so", ERROR_MOD_NOT_FOUND},
      {GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr,
       ERROR_INVALID_PARAMETER},
      {0x100, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : failures) {
    // Preset to a real handle, so that the null check below proves the failed call cleared it and
    // did not merely leave it alone.
    found = module;
    SetLastError(0);
    EXPECT_FALSE(GetModuleHandleExW(c.flags, c.name, &found)) << c.flags;
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(Code(c.error), GetLastError()) << c.flags;
  }
  EXPECT_FALSE(GetModuleHandleExW(0, nullptr, nullptr));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleHandles, ReferencesKeepTheModuleLoaded) {
  HMODULE module = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(nullptr, module);
  const auto inModule = reinterpret_cast<LPCWSTR>(GetProcAddress(module, "OrvexTestModuleAnswer"));
  HMODULE second = nullptr;
  // Without the unchanged-refcount flag the lookup adds a reference, making two. The first
  // FreeLibrary then leaves the module loaded and the second one unloads it.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, inModule, &second));
  EXPECT_EQ(module, second);

  EXPECT_TRUE(FreeLibrary(module));
  ASSERT_TRUE(IsLoaded(kModulePath));
  EXPECT_EQ(42, reinterpret_cast<AnswerProc>(GetProcAddress(second, "OrvexTestModuleAnswer"))());
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_FALSE(IsLoaded(kModulePath));
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());

  // The handle is stale now.
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ(nullptr, GetProcAddress(module, "OrvexTestModuleAnswer"));
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
}

// Freeing the last reference spends the handles, but the code stays mapped for
// the life of the process: what the plug-in made (objects with its virtual
// tables, procedures handed out) keeps working, and loading it again gives the
// same module.
TEST(ModuleHandles, AFreedModulesCodeStaysMapped) {
  ScopedTempFolder folder("module");
  // A copy is a different file and so a module of its own, with a count that no other test
  // touches.
  const fs::path copy = folder.Path() / "freed.so";
  fs::copy_file(WIN32_TEST_MODULE_PATH, copy);
  HMODULE module = LoadLibraryW(copy.wstring().c_str());
  ASSERT_NE(nullptr, module);
  const auto answer = reinterpret_cast<AnswerProc>(GetProcAddress(module, "OrvexTestModuleAnswer"));
  ASSERT_NE(nullptr, answer);
  EXPECT_TRUE(FreeLibrary(module));

  EXPECT_FALSE(IsLoaded(copy.wstring()));
  EXPECT_EQ(nullptr, GetProcAddress(module, "OrvexTestModuleAnswer"));
  // The lookup by handle has just failed, yet the pointer fetched before the release must still be
  // callable.
  EXPECT_EQ(42, answer());
  HMODULE again = LoadLibraryW(copy.wstring().c_str());
  EXPECT_EQ(module, again);
  // The same address again, so pointers kept from before the release agree with those fetched
  // after it.
  EXPECT_EQ(answer, reinterpret_cast<AnswerProc>(GetProcAddress(again, "OrvexTestModuleAnswer")));
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_FALSE(FreeLibrary(again));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(ModuleHandles, PinnedModuleOutlivesItsLastReference) {
  // A copy of its own, so that pinning does not keep the shared fixture loaded.
  ScopedTempFolder folder("module");
  const fs::path copy = folder.Path() / "pinned.so";
  fs::copy_file(WIN32_TEST_MODULE_PATH, copy);
  HMODULE module = LoadLibraryW(copy.wstring().c_str());
  ASSERT_NE(nullptr, module);
  HMODULE pinned = nullptr;
  // The pin is not a reference to be given back: after the single FreeLibrary for the load, the
  // module must still be found.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, copy.wstring().c_str(), &pinned));
  EXPECT_EQ(module, pinned);
  EXPECT_TRUE(FreeLibrary(module));
  ASSERT_TRUE(IsLoaded(copy.wstring()));
  EXPECT_EQ(42, reinterpret_cast<AnswerProc>(GetProcAddress(pinned, "OrvexTestModuleAnswer"))());
}

TEST(ModuleFileName, NamesTheModuleAndTheProgram) {
  HMODULE module = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(nullptr, module);
  const std::wstring moduleName = FileNameOf(module);
  // Compares the files and not the spelling, since the path reported may be written differently
  // from the one used for loading.
  EXPECT_TRUE(fs::equivalent(WIN32_TEST_MODULE_PATH, moduleName));
  EXPECT_TRUE(moduleName.ends_with(fs::path(WIN32_TEST_MODULE_PATH).filename().wstring()));

  // The plug-in finds its own file from the inside.
  auto ownFileName =
      reinterpret_cast<OwnFileNameProc>(GetProcAddress(module, "OrvexTestModuleOwnFileName"));
  ASSERT_NE(nullptr, ownFileName);
  WCHAR buffer[4096];
  // The exported function runs inside the plug-in, so this checks that code there can identify its
  // own module and not the program.
  const DWORD length = ownFileName(buffer, 4096);
  EXPECT_EQ(moduleName, std::wstring(buffer, length));

  // On Linux this link points to the running executable, which gives an answer independent of the
  // functions under test.
  const std::wstring program = fs::read_symlink("/proc/self/exe").wstring();
  EXPECT_EQ(program, FileNameOf(nullptr));
  EXPECT_EQ(program, FileNameOf(ProgramModule()));
  EXPECT_TRUE(FreeLibrary(module));
}

// ---- The platform's own libraries

TEST(PlatformLibraries, OfferTheirProceduresByNameAndByOrdinal) {
  // Letter case and a missing .dll extension make no difference to the library's name, while
  // procedure names below must match exactly.
  const struct {
    const wchar_t* library;
    const char* name;
    UINT_PTR ordinal;
    FARPROC procedure;
  } cases[] = {
      {L"shlwapi.dll", "SHMessageBoxCheckW", 191, reinterpret_cast<FARPROC>(&SHMessageBoxCheckW)},
      {L"SHLWAPI.DLL", "SHMessageBoxCheckW", 191, reinterpret_cast<FARPROC>(&SHMessageBoxCheckW)},
      {L"shlwapi", "SHMessageBoxCheckW", 191, reinterpret_cast<FARPROC>(&SHMessageBoxCheckW)},
      {L"hhctrl.ocx", "HtmlHelpW", 15, reinterpret_cast<FARPROC>(&HtmlHelpW)},
      {L"HHCtrl.OCX", "HtmlHelpW", 15, reinterpret_cast<FARPROC>(&HtmlHelpW)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.library));
    HMODULE module = LoadLibraryW(c.library);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, c.name), c.procedure);
    // The ordinal travels in the name parameter as a small number cast to a pointer, the usual
    // Windows convention.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(c.ordinal)), c.procedure);
    // Neither another ordinal nor a name that differs in case.
    SetLastError(0);
    // For example 192 for the first library and 16 for the help library, one past the ordinal each
    // offers here.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(c.ordinal + 1)), nullptr);
    EXPECT_EQ(Code(ERROR_PROC_NOT_FOUND), GetLastError());
    std::string lower = c.name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_EQ(GetProcAddress(module, lower.c_str()), nullptr);
    EXPECT_EQ(GetProcAddress(module, "GetLastError"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
  }
  // The two are different modules.
  HMODULE shell = LoadLibraryW(L"shlwapi.dll");
  HMODULE help = LoadLibraryW(L"hhctrl.ocx");
  EXPECT_NE(shell, help);
  // 191 is an ordinal of the other library, so a table shared by both would wrongly find
  // something.
  EXPECT_EQ(GetProcAddress(help, reinterpret_cast<LPCSTR>(191)), nullptr);
  EXPECT_TRUE(FreeLibrary(shell));
  EXPECT_TRUE(FreeLibrary(help));
}

// Programs probe for visual styles by loading the theme library by name; it
// is there and says, as the classic look does, that no theme is active.
TEST(PlatformLibraries, TheThemeLibraryAnswersThatNoThemeIsActive) {
  HMODULE theme = LoadLibraryW(L"UxTheme.dll");
  ASSERT_NE(theme, nullptr);
  using Probe = BOOL(WINAPI*)();
  const auto isAppThemed = reinterpret_cast<Probe>(GetProcAddress(theme, "IsAppThemed"));
  ASSERT_NE(isAppThemed, nullptr);
  // The procedures are called through the pointers obtained by name, as a probing program would do
  // it.
  EXPECT_FALSE(isAppThemed());
  using Open = HTHEME(WINAPI*)(HWND, LPCWSTR);
  const auto openThemeData = reinterpret_cast<Open>(GetProcAddress(theme, "OpenThemeData"));
  ASSERT_NE(openThemeData, nullptr);
  EXPECT_EQ(openThemeData(nullptr, L"BUTTON"), nullptr);
  // These are only looked up, not called: a program that fetches them all before use must not meet
  // a null pointer.
  for (const char* name : {"IsThemeActive", "CloseThemeData", "DrawThemeBackground",
                           "DrawThemeText", "GetThemeColor", "EnableThemeDialogTexture",
                           "SetWindowTheme", "IsThemeBackgroundPartiallyTransparent"})
    EXPECT_NE(GetProcAddress(theme, name), nullptr) << name;
  // Found by name only: it has no ordinals.
  EXPECT_EQ(GetProcAddress(theme, reinterpret_cast<LPCSTR>(UINT_PTR{1})), nullptr);
  EXPECT_TRUE(FreeLibrary(theme));
}

// Only the bare name is the platform's library; a path names a file.
TEST(PlatformLibraries, APathIsAFileNotThePlatformsLibrary) {
  ScopedTempFolder folder("module");
  // A folder path, a Windows path, a path with a leading dot and a bare name with an extra
  // extension must all miss the built-in libraries. None of the files exists, so the load fails.
  for (const std::wstring& path :
       {folder.Wide("shlwapi.dll"), std::wstring(L"C:\\Windows\\System32\\hhctrl.ocx"),
        std::wstring(L"./shlwapi.dll"), std::wstring(L"shlwapi.dll.so")}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr) << testing::PrintToString(path);
    EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
  }
}

TEST(PlatformLibraries, CountReferencesLikeAnyModule) {
  HMODULE found = nullptr;
  // This expects the help library to be unloaded at the start, so it relies on the tests before it
  // having returned their references.
  EXPECT_FALSE(
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, L"hhctrl.ocx", &found));
  HMODULE module = LoadLibraryW(L"hhctrl.ocx");
  ASSERT_NE(module, nullptr);
  // With no flags set, the lookup takes a second reference, which is why two calls to FreeLibrary
  // follow.
  ASSERT_TRUE(GetModuleHandleExW(0, L"HHCTRL.OCX", &found));
  EXPECT_EQ(found, module);

  // Its file is this layer's library, which holds the code.
  HMODULE holder = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&HtmlHelpW), &holder));
  // The address belongs to a real shared library with its own handle. The built-in module is a
  // separate handle, though both report the same file.
  EXPECT_NE(holder, module);
  EXPECT_EQ(FileNameOf(module), FileNameOf(holder));
  EXPECT_TRUE(fs::exists(FileNameOf(module)));

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_NE(GetProcAddress(found, "HtmlHelpW"), nullptr) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(found));

  // Every reference given back: the handle is spent until it is loaded again.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "HtmlHelpW"), nullptr);
  EXPECT_EQ(Code(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(Code(ERROR_INVALID_HANDLE), GetLastError());
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(module, buffer, MAX_PATH), 0u);
  EXPECT_FALSE(GetModuleHandleExW(0, L"hhctrl.ocx", &found));
  // Loading again revives the same handle value that was refused just before.
  EXPECT_EQ(LoadLibraryW(L"hhctrl.ocx"), module);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleFileName, RelativePathBecomesFull) {
  std::wstring relative = fs::relative(WIN32_TEST_MODULE_PATH).wstring();
  // A name without a slash would be searched for on the library path instead of being taken
  // relative to the working directory, so one is added when the file lies right there.
  if (relative.find(L'/') == std::wstring::npos) relative = L"./" + relative;
  HMODULE module = LoadLibraryW(relative.c_str());
  ASSERT_NE(nullptr, module) << relative;
  const fs::path name = FileNameOf(module);
  EXPECT_TRUE(name.is_absolute()) << name;
  EXPECT_TRUE(fs::equivalent(WIN32_TEST_MODULE_PATH, name));
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleFileName, SmallBufferGetsTruncatedTerminatedPath) {
  const std::wstring full = FileNameOf(nullptr);
  ASSERT_GT(full.size(), 5u);
  const struct {
    DWORD size;
    DWORD result;
    std::wstring text;
    LONG error;
  } cases[] = {
      {6, 6, full.substr(0, 5), ERROR_INSUFFICIENT_BUFFER},
      {static_cast<DWORD>(full.size()), static_cast<DWORD>(full.size()),
       full.substr(0, full.size() - 1), ERROR_INSUFFICIENT_BUFFER},
      {static_cast<DWORD>(full.size() + 1), static_cast<DWORD>(full.size()), full, 0},
  };
  for (const auto& c : cases) {
    // One extra character lies past the size passed in, and its # must survive; otherwise the call
    // wrote beyond its limit.
    std::wstring buffer(c.size + 1, L'#');
    SetLastError(0);
    EXPECT_EQ(c.result, GetModuleFileNameW(nullptr, buffer.data(), c.size)) << c.size;
    // On success the error stays at the 0 set beforehand.
    EXPECT_EQ(Code(c.error), GetLastError()) << c.size;
    EXPECT_EQ(c.text, std::wstring(buffer.c_str())) << c.size;
    EXPECT_EQ(L'#', buffer[c.size]) << "wrote past the buffer";
  }
  WCHAR untouched = L'#';
  // With a size of 0 there is no room even for the terminator, so nothing may be written and the
  // result is 0.
  EXPECT_EQ(0u, GetModuleFileNameW(nullptr, &untouched, 0));
  EXPECT_EQ(Code(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(L'#', untouched);
}

}  // namespace
