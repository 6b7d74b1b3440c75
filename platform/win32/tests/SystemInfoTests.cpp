/*
 * Checks that the Windows system queries answer from a source of facts that a test can replace.
 * With nothing installed the answers describe the Linux machine itself, and are compared with
 * uname, the os-release file and the virtual screen. Other tests install a record, usually the one
 * from WindowsFacts, through ScopedOsFacts, and then make the ordinary Windows calls. The end of
 * the scope puts back whatever answered before, so the scope object has to stay alive for as long
 * as its answers are wanted.
 */
#include "win32/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win32/Errors.h"
#include "win32/Module.h"
#include "win32/Monitors.h"
#include "win32/SystemMetrics.h"

namespace {

// GetLastError returns an unsigned DWORD; converting the constant first keeps signed and unsigned
// values from being compared.
DWORD Code(LONG code) { return static_cast<DWORD>(code); }

// The first file that opens wins, so /etc comes before /usr/lib. With neither present the text is
// empty, which LinuxVersionRecord takes as a system without a name.
std::string OsReleaseText() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path, std::ios::binary);
    if (file) return std::string(std::istreambuf_iterator<char>(file), {});
  }
  return {};
}

// Sets or clears a variable of the process's environment for one test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may no longer hold once the
    // variable is changed.
    if (const char* old = std::getenv(name)) saved_ = old;
    // A null value removes the variable, while an empty string sets it to nothing; the lookups
    // tell these two apart.
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    // An empty optional means the variable did not exist before, so it is removed again and not
    // left behind as an empty one.
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer and used again by the destructor, so the name must outlive the object;
  // string literals do.
  const char* name_;
  std::optional<std::string> saved_;
};

// A Windows machine as a test would describe it.
orvex::OsFacts WindowsFacts() {
  orvex::OsFacts facts;
  facts.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  facts.version.dwMajorVersion = 6;
  facts.version.dwMinorVersion = 1;
  facts.version.dwBuildNumber = 7601;
  facts.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::wcscpy(facts.version.szCSDVersion, L"Service Pack 1");
  facts.version.wServicePackMajor = 1;
  facts.version.wSuiteMask = VER_SUITE_ENTERPRISE;
  facts.version.wProductType = VER_NT_SERVER;
  // The machine and the process differ here, as for a 32-bit program on a 64-bit system, so a test
  // can tell GetNativeSystemInfo's answer from GetSystemInfo's.
  facts.nativeSystemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  facts.systemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  facts.product = PRODUCT_ENTERPRISE_SERVER;
  facts.serverR2 = 1;
  // The tests look these names up in other letter case. EMPTY exists without a value, which must
  // not be reported as a missing variable.
  facts.environment = std::map<std::wstring, std::wstring>{{L"WINDIR", L"C:\\Windows"},
                                                           {L"OS", L"Windows_NT"},
                                                           {L"EMPTY", L""}};
  facts.systemDirectory = L"C:\\Windows\\system32";
  // The closing backslash belongs to the stored text and counts in the length the call returns: 11
  // characters, not 10.
  facts.windowsDirectory = L"C:\\Windows\\";
  // The primary device is the second one, so an answer that took the first entry as primary would
  // be noticed.
  facts.displayDevices = {
      orvex::MakeDisplayDevice(L"\\\\.\\DISPLAY1", L"Adapter A", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP,
                               L"PCI\\VEN_1", L"\\Registry\\Machine\\System\\Video\\A\\0000"),
      orvex::MakeDisplayDevice(L"\\\\.\\DISPLAY2", L"Adapter B",
                               DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE,
                               L"PCI\\VEN_2", L"\\Registry\\Machine\\System\\Video\\B\\0000")};
  return facts;
}

std::vector<DISPLAY_DEVICEW> EnumeratedDevices() {
  std::vector<DISPLAY_DEVICEW> devices;
  // The loop has no upper bound: the first index that is refused ends it, so an empty list returns
  // on index 0. The record is made anew each time because cb must hold its size before the call.
  for (DWORD i = 0;; ++i) {
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    if (!EnumDisplayDevicesW(nullptr, i, &device, 0)) return devices;
    devices.push_back(device);
  }
}

TEST(LinuxFacts, VersionRecordFromTheKernelReleaseAndOsRelease) {
  const struct {
    const char* release;
    DWORD major, minor, build;
  } releases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.90.1-microsoft-standard-WSL2", 5, 15, 90},
      {"6.8", 6, 8, 0},
      {"4.19.0rc1", 4, 19, 0},
      {"6", 6, 0, 0},
      {"", 0, 0, 0},
      {"abc", 0, 0, 0},
  };
  for (const auto& r : releases) {
    SCOPED_TRACE(r.release);
    const OSVERSIONINFOEXW v = orvex::LinuxVersionRecord(r.release, "");
    EXPECT_EQ(r.major, v.dwMajorVersion);
    EXPECT_EQ(r.minor, v.dwMinorVersion);
    EXPECT_EQ(r.build, v.dwBuildNumber);
    EXPECT_EQ(VER_PLATFORM_LINUX, v.dwPlatformId);
    // A program that branches on either Windows platform number must not take this system for one
    // of them.
    EXPECT_NE(VER_PLATFORM_WIN32_WINDOWS, v.dwPlatformId);
    EXPECT_NE(VER_PLATFORM_WIN32_NT, v.dwPlatformId);
    EXPECT_EQ(VER_NT_WORKSTATION, v.wProductType);
    EXPECT_EQ(0, v.wSuiteMask);
    EXPECT_EQ(0, v.wServicePackMajor);
    EXPECT_EQ(0, v.wServicePackMinor);
    EXPECT_EQ(sizeof(OSVERSIONINFOEXW), v.dwOSVersionInfoSize);
  }

  // szCSDVersion holds 128 characters with its terminator, so a name of 200 is cut to 127.
  const std::string longName(200, 'x');
  const struct {
    std::string osRelease;
    std::wstring name;
  } names[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       L"Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME=Plain", L"Plain"},
      {"PRETTY_NAME='Single \"quoted\"'\n", L"Single \"quoted\""},
      {"PRETTY_NAME=\"Escaped \\\"name\\\" \\\\ here\"\n", L"Escaped \"name\" \\ here"},
      {"PRETTY_NAME=\"Caf\xC3\xA9 OS\"\n", L"Caf\u00E9 OS"},
      {"NAME=Other\n#PRETTY_NAME=\"commented\"\n", L""},
      {"", L""},
      {"PRETTY_NAME=\"" + longName + "\"\n", std::wstring(127, L'x')},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.osRelease);
    EXPECT_EQ(n.name, orvex::LinuxVersionRecord("6.1.0", n.osRelease).szCSDVersion);
  }
}

TEST(LinuxFacts, ProcessorArchitectureFromTheMachineName) {
  // The 32-bit names are matched one by one, not by a pattern: i386 and i686 are known, i786 is
  // not.
  const struct {
    const char* machine;
    WORD architecture;
  } cases[] = {
      {"x86_64", PROCESSOR_ARCHITECTURE_AMD64}, {"aarch64", PROCESSOR_ARCHITECTURE_ARM64},
      {"i686", PROCESSOR_ARCHITECTURE_INTEL},   {"i386", PROCESSOR_ARCHITECTURE_INTEL},
      {"riscv64", PROCESSOR_ARCHITECTURE_UNKNOWN}, {"", PROCESSOR_ARCHITECTURE_UNKNOWN},
      {"i786", PROCESSOR_ARCHITECTURE_UNKNOWN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.architecture, orvex::LinuxProcessorArchitecture(c.machine)) << c.machine;
  EXPECT_EQ(9, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(12, PROCESSOR_ARCHITECTURE_ARM64);
  // Intel is 0, so a record nobody filled in reads as Intel, whereas an unrecognised machine has
  // to be reported as unknown explicitly.
  EXPECT_EQ(0, PROCESSOR_ARCHITECTURE_INTEL);
}

TEST(LinuxFacts, CallsAnswerWithThisSystemsFacts) {
  struct utsname names{};
  ASSERT_EQ(0, uname(&names));
  // The expectation is built from the same kernel release and file text that describe this
  // machine, so the test holds on whichever distribution runs it.
  const OSVERSIONINFOEXW expected = orvex::LinuxVersionRecord(names.release, OsReleaseText());

  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(&ex));
  EXPECT_EQ(expected.dwMajorVersion, ex.dwMajorVersion);
  EXPECT_EQ(expected.dwBuildNumber, ex.dwBuildNumber);
  EXPECT_EQ(VER_PLATFORM_LINUX, ex.dwPlatformId);
  EXPECT_STREQ(expected.szCSDVersion, ex.szCSDVersion);
  EXPECT_EQ(VER_NT_WORKSTATION, ex.wProductType);

  SYSTEM_INFO native{}, process{};
  GetNativeSystemInfo(&native);
  GetSystemInfo(&process);
  EXPECT_EQ(orvex::LinuxProcessorArchitecture(names.machine), native.wProcessorArchitecture);
  // Without an injected record the process and the machine have the same architecture.
  EXPECT_EQ(native.wProcessorArchitecture, process.wProcessorArchitecture);
  EXPECT_GE(native.dwNumberOfProcessors, 1u);
  EXPECT_GT(native.dwPageSize, 0u);

  // Starts with a value other than the expected one, so the check below shows that the call wrote
  // its answer.
  DWORD product = 99;
  EXPECT_TRUE(GetProductInfo(6, 1, 0, 0, &product));
  EXPECT_EQ(PRODUCT_UNDEFINED, product);
  EXPECT_EQ(0, GetSystemMetrics(SM_SERVERR2));

  // The system folder is the one that holds the platform's libraries.
  HMODULE platform = nullptr;
  // With the from-address flag the name argument carries an address inside the module, hence the
  // cast. The unchanged-refcount flag means that no FreeLibrary is owed for the handle.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&GetVersionExW), &platform));
  wchar_t file[1024] = {};
  ASSERT_NE(0u, GetModuleFileNameW(platform, file, 1024));
  wchar_t folder[1024] = {};
  const UINT length = GetSystemDirectoryW(folder, 1024);
  EXPECT_EQ(std::wcslen(folder), length);
  EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(folder));

  // There is no Windows folder.
  SetLastError(0);
  // The last error was cleared just before, so the code read next must have been set by this call.
  EXPECT_EQ(0u, GetWindowsDirectoryW(folder, 1024));
  EXPECT_EQ(Code(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST(LinuxFacts, DisplayDevicesAreTheVirtualScreensMonitors) {
  orvex::SetVirtualScreen({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  const std::vector<DISPLAY_DEVICEW> devices = EnumeratedDevices();
  // Reset before the first assertion: a failing ASSERT leaves the test at once and would otherwise
  // leave the two monitors in place for later tests. The devices were already copied.
  orvex::SetVirtualScreen({});
  ASSERT_EQ(2u, devices.size());
  EXPECT_STREQ(L"\\\\.\\DISPLAY1", devices[0].DeviceName);
  EXPECT_STREQ(L"\\\\.\\DISPLAY2", devices[1].DeviceName);
  // Only the first monitor, the one at the origin, carries the primary flag.
  EXPECT_EQ(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE,
            devices[0].StateFlags);
  EXPECT_EQ(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, devices[1].StateFlags);
  for (const DISPLAY_DEVICEW& device : devices) {
    EXPECT_EQ(sizeof(DISPLAY_DEVICEW), device.cb);
    EXPECT_NE(L'\0', device.DeviceString[0]);
    EXPECT_NE(L'\0', device.DeviceID[0]);
    EXPECT_STREQ(L"", device.DeviceKey);
  }
  // With the screen list emptied there is still one device to enumerate, not none.
  EXPECT_EQ(1u, EnumeratedDevices().size());
}

TEST(OsFacts, VersionRecordsBySize) {
  const orvex::ScopedOsFacts facts(WindowsFacts());
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  // The fill leaves no terminator in the field, so the text compares equal only if the call wrote
  // its own.
  std::memset(basic.szCSDVersion, 0x55, sizeof basic.szCSDVersion);
  ASSERT_TRUE(GetVersionExW(&basic));
  EXPECT_EQ(sizeof(OSVERSIONINFOW), basic.dwOSVersionInfoSize);
  EXPECT_EQ(6u, basic.dwMajorVersion);
  EXPECT_EQ(1u, basic.dwMinorVersion);
  EXPECT_EQ(7601u, basic.dwBuildNumber);
  EXPECT_EQ(VER_PLATFORM_WIN32_NT, basic.dwPlatformId);
  EXPECT_STREQ(L"Service Pack 1", basic.szCSDVersion);

  // The basic record is written alone: what follows it stays.
  struct {
    OSVERSIONINFOW record;
    BYTE after[8];
  } guarded{};
  std::memset(guarded.after, 0x77, sizeof guarded.after);
  guarded.record.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  ASSERT_TRUE(GetVersionExW(&guarded.record));
  for (BYTE b : guarded.after) EXPECT_EQ(0x77, b);

  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx(&ex));
  EXPECT_EQ(sizeof(OSVERSIONINFOEXW), ex.dwOSVersionInfoSize);
  EXPECT_EQ(1, ex.wServicePackMajor);
  EXPECT_EQ(VER_SUITE_ENTERPRISE, ex.wSuiteMask);
  EXPECT_EQ(VER_NT_SERVER, ex.wProductType);

  // The size tells the call which record it was given, and just the two exact sizes are accepted.
  // Besides zero, these are one byte short of the basic record, 4 bytes past it and so between the
  // two, and one byte past the extended record.
  for (DWORD size : {DWORD{0}, DWORD{sizeof(OSVERSIONINFOW) - 1}, DWORD{sizeof(OSVERSIONINFOW) + 4},
                     DWORD{sizeof(OSVERSIONINFOEXW) + 1}}) {
    OSVERSIONINFOEXW wrong{};
    wrong.dwOSVersionInfoSize = size;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&wrong)) << size;
    EXPECT_EQ(Code(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // A refused call leaves the record as it was.
    EXPECT_EQ(0u, wrong.dwMajorVersion);
  }
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(nullptr));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(OsFacts, ARecordWithoutTheExtendedVersionStillGivesTheBasicOne) {
  orvex::OsFacts record = WindowsFacts();
  // Describes a system that knows only the basic record. The extended size is then refused as
  // unsupported, not as a wrong size, and a caller can fall back to the basic record, as the
  // second call does.
  record.extendedVersion = false;
  const orvex::ScopedOsFacts facts(record);
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(&ex));
  EXPECT_EQ(Code(ERROR_NOT_SUPPORTED), GetLastError());
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  EXPECT_TRUE(GetVersionExW(&basic));
  EXPECT_EQ(6u, basic.dwMajorVersion);
}

TEST(OsFacts, InjectedRecordAnswersEveryCall) {
  const orvex::ScopedOsFacts facts(WindowsFacts());
  SYSTEM_INFO native{}, process{};
  GetNativeSystemInfo(&native);
  GetSystemInfo(&process);
  EXPECT_EQ(PROCESSOR_ARCHITECTURE_AMD64, native.wProcessorArchitecture);
  EXPECT_EQ(PROCESSOR_ARCHITECTURE_INTEL, process.wProcessorArchitecture);
  DWORD product = 0;
  EXPECT_TRUE(GetProductInfo(6, 1, 0, 0, &product));
  EXPECT_EQ(PRODUCT_ENTERPRISE_SERVER, product);
  // There is nowhere to put the answer, so the call fails.
  EXPECT_FALSE(GetProductInfo(6, 1, 0, 0, nullptr));
  EXPECT_EQ(1, GetSystemMetrics(SM_SERVERR2));

  wchar_t text[64] = {};
  // On success the length leaves out the terminator: "C:\Windows\system32" has 19 characters.
  EXPECT_EQ(19u, GetSystemDirectoryW(text, 64));
  EXPECT_STREQ(L"C:\\Windows\\system32", text);
  EXPECT_EQ(11u, GetWindowsDirectory(text, 64));
  EXPECT_STREQ(L"C:\\Windows\\", text);

  const std::vector<DISPLAY_DEVICEW> devices = EnumeratedDevices();
  ASSERT_EQ(2u, devices.size());
  EXPECT_STREQ(L"Adapter B", devices[1].DeviceString);
  EXPECT_STREQ(L"PCI\\VEN_2", devices[1].DeviceID);
  EXPECT_STREQ(L"\\Registry\\Machine\\System\\Video\\B\\0000", devices[1].DeviceKey);
  EXPECT_EQ(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE,
            devices[1].StateFlags);
}

TEST(OsFacts, ScopesNestAndGiveBackWhatWasThere) {
  // Taken before any scope exists, to be compared once they have all ended.
  const DWORD linuxMajor = orvex::CurrentOsFactsRecord().version.dwMajorVersion;
  {
    const orvex::ScopedOsFacts outer(WindowsFacts());
    {
      orvex::OsFacts xp = WindowsFacts();
      xp.version.dwMajorVersion = 5;
      xp.serverR2 = 0;
      // Destroyed before the outer scope, so it must give back the outer record and not the
      // machine's own facts.
      const orvex::ScopedOsFacts inner(xp);
      EXPECT_EQ(5u, orvex::CurrentOsFactsRecord().version.dwMajorVersion);
      EXPECT_EQ(0, GetSystemMetrics(SM_SERVERR2));
    }
    EXPECT_EQ(6u, orvex::CurrentOsFactsRecord().version.dwMajorVersion);
    EXPECT_EQ(1, GetSystemMetrics(SM_SERVERR2));
  }
  // The addresses are compared, so this shows the system provider itself is back in place, not a
  // copy with equal contents.
  EXPECT_EQ(&orvex::SystemOsFacts(), &orvex::CurrentOsFacts());
  {
    // A record in place comes back whole, its environment too.
    const orvex::ScopedOsFacts windows(WindowsFacts());
    const orvex::OsFacts copy = orvex::CurrentOsFactsRecord();
    ASSERT_TRUE(copy.environment.has_value());
    EXPECT_EQ(3u, copy.environment->size());
    EXPECT_EQ(PRODUCT_ENTERPRISE_SERVER, copy.product);
  }
  EXPECT_EQ(linuxMajor, orvex::CurrentOsFactsRecord().version.dwMajorVersion);

  // A provider of the test's own answers as well, each call asking it anew.
  struct Counting : orvex::OsFactsRecord {
    // The base holds a whole Windows record, so every query that is not overridden still has an
    // answer.
    Counting() : OsFactsRecord(WindowsFacts()) {}
    // Counts before it answers, so the first call gives 1 and the second 2; a remembered answer
    // would give 1 twice.
    int ServerR2() override { return ++asked; }
    int asked = 0;
  } counting;
  // The override can answer only if the scope refers to this very object, so counting is declared
  // first and is destroyed after the scope.
  const orvex::ScopedOsFacts own(counting);
  EXPECT_EQ(1, GetSystemMetrics(SM_SERVERR2));
  EXPECT_EQ(2, GetSystemMetrics(SM_SERVERR2));
}

TEST(OsFacts, ARecordOfTheCurrentFactsChangesOnlyWhatTheTestSets) {
  struct utsname names{};
  ASSERT_EQ(0, uname(&names));
  orvex::OsFacts record = orvex::CurrentOsFactsRecord();
  // An absent value is not an empty one: it stands for what the system itself does, here the
  // process's environment and the lack of a Windows folder.
  EXPECT_FALSE(record.environment.has_value());
  EXPECT_FALSE(record.windowsDirectory.has_value());
  record.windowsDirectory = L"/windows";
  const orvex::ScopedOsFacts facts(record);
  wchar_t text[64] = {};
  // Without the terminator, "/windows" is 8 characters long.
  EXPECT_EQ(8u, GetWindowsDirectoryW(text, 64));
  SYSTEM_INFO native{};
  GetNativeSystemInfo(&native);
  EXPECT_EQ(orvex::LinuxProcessorArchitecture(names.machine), native.wProcessorArchitecture);
  // Set after the record was taken and installed, yet still found: with no environment of its own
  // the record reads the process's at the time of the call.
  const ScopedVariable variable("ORVEX_OSFACTS_TEST", "kept");
  EXPECT_EQ(4u, GetEnvironmentVariableW(L"ORVEX_OSFACTS_TEST", text, 64));
}

TEST(OsFacts, TextCallsReportTheSizeTheyNeed) {
  const orvex::ScopedOsFacts facts(WindowsFacts());
  // The third case also asks for "windir" where the record holds "WINDIR".
  const struct {
    const char* call;
    std::function<UINT(LPWSTR, UINT)> get;
    std::wstring text;
  } cases[] = {
      {"GetSystemDirectoryW", [](LPWSTR b, UINT n) { return GetSystemDirectoryW(b, n); },
       L"C:\\Windows\\system32"},
      {"GetWindowsDirectoryW", [](LPWSTR b, UINT n) { return GetWindowsDirectoryW(b, n); },
       L"C:\\Windows\\"},
      {"GetEnvironmentVariableW",
       [](LPWSTR b, UINT n) { return GetEnvironmentVariableW(L"windir", b, n); }, L"C:\\Windows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const auto length = static_cast<UINT>(c.text.size());
    wchar_t buffer[64];
    std::wmemset(buffer, L'#', 64);
    // For the 19 characters of the system folder, a null buffer and one of 19 both return 20, the
    // room needed with the terminator, and one of 20 returns 19. A result not below the given size
    // therefore means that the text did not fit.
    EXPECT_EQ(length + 1, c.get(nullptr, 0));
    EXPECT_EQ(length + 1, c.get(buffer, length));  // no room for the terminator
    // A buffer that is too small is not touched, not even with a shortened text.
    EXPECT_EQ(L'#', buffer[0]);
    EXPECT_EQ(length, c.get(buffer, length + 1));
    EXPECT_EQ(c.text, buffer);
  }
}

TEST(Environment, VariablesOfTheProcess) {
  const ScopedVariable set("ORVEX_OSFACTS_TEST", "caf\xC3\xA9");
  const ScopedVariable empty("ORVEX_OSFACTS_EMPTY", "");
  const ScopedVariable unset("ORVEX_OSFACTS_UNSET", nullptr);

  wchar_t wide[16] = {};
  EXPECT_EQ(4u, GetEnvironmentVariableW(L"ORVEX_OSFACTS_TEST", wide, 16));
  EXPECT_STREQ(L"caf\u00E9", wide);
  // Counted in bytes of the ANSI code page (UTF-8).
  char narrow[16] = {};
  // The text is 4 characters but 5 bytes, since the accented letter takes two; with the terminator
  // that makes 6. The size of 5 on the next call is therefore one too small.
  EXPECT_EQ(6u, GetEnvironmentVariableA("ORVEX_OSFACTS_TEST", nullptr, 0));
  EXPECT_EQ(6u, GetEnvironmentVariableA("ORVEX_OSFACTS_TEST", narrow, 5));
  EXPECT_EQ(5u, GetEnvironmentVariableA("ORVEX_OSFACTS_TEST", narrow, 16));
  EXPECT_STREQ("caf\xC3\xA9", narrow);

  // Starts from an error other than success. The length 0 can mean an empty variable or a missing
  // one, and only the last error tells them apart, so the call has to set ERROR_SUCCESS itself.
  SetLastError(ERROR_INVALID_FUNCTION);
  EXPECT_EQ(0u, GetEnvironmentVariableW(L"ORVEX_OSFACTS_EMPTY", wide, 16));
  EXPECT_EQ(Code(ERROR_SUCCESS), GetLastError());
  // The buffer still held the earlier text, so an empty string here shows that the terminator was
  // written.
  EXPECT_STREQ(L"", wide);

  for (const bool ansi : {false, true}) {
    SetLastError(0);
    EXPECT_EQ(0u, ansi ? GetEnvironmentVariableA("ORVEX_OSFACTS_UNSET", narrow, 16)
                       : GetEnvironmentVariableW(L"ORVEX_OSFACTS_UNSET", wide, 16));
    EXPECT_EQ(Code(ERROR_ENVVAR_NOT_FOUND), GetLastError());
  }
  SetLastError(0);
  EXPECT_EQ(0u, GetEnvironmentVariableW(nullptr, wide, 16));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(Environment, AnInjectedEnvironmentReplacesTheProcesssAndIgnoresCase) {
  // Really set in the process, so that not finding it below proves the injected environment
  // replaces the real one and is not merely searched first.
  const ScopedVariable set("ORVEX_OSFACTS_TEST", "process");
  const orvex::ScopedOsFacts facts(WindowsFacts());
  char narrow[32] = {};
  EXPECT_EQ(10u, GetEnvironmentVariableA("Os", narrow, 32));
  EXPECT_STREQ("Windows_NT", narrow);
  SetLastError(0);
  EXPECT_EQ(0u, GetEnvironmentVariableA("EMPTY", narrow, 32));
  EXPECT_EQ(Code(ERROR_SUCCESS), GetLastError());
  SetLastError(0);
  EXPECT_EQ(0u, GetEnvironmentVariableA("ORVEX_OSFACTS_TEST", narrow, 32));
  EXPECT_EQ(Code(ERROR_ENVVAR_NOT_FOUND), GetLastError());
}

TEST(DisplayDevices, AskedOutsideTheListOrWithTooSmallARecord) {
  const orvex::ScopedOsFacts facts(WindowsFacts());
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  // The record has two devices, at 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 2, &device, 0));
  EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 1000, &device, 0));
  device.cb = sizeof device - 1;
  SetLastError(0);
  EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &device, 0));
  EXPECT_EQ(Code(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, nullptr, 0));

  // Nested inside the first scope. An empty list in a record means no device at all, unlike an
  // empty virtual screen, which still reports one.
  orvex::OsFacts none = WindowsFacts();
  none.displayDevices.clear();
  const orvex::ScopedOsFacts empty(none);
  EXPECT_TRUE(EnumeratedDevices().empty());
}

TEST(DisplayDevicesDeathTest, MonitorsOfAnAdapterAreNotProvided) {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  // Naming an adapter asks for its monitors, which ends the process with a message naming the
  // call; the death test runs it in a child process.
  EXPECT_DEATH(EnumDisplayDevicesW(L"\\\\.\\DISPLAY1", 0, &device, 0), "EnumDisplayDevicesW");
}

TEST(Kernel32, OffersTheProceduresLookedUpAtRunTime) {
  // The library is found whatever the letter case, and with or without its extension.
  for (const wchar_t* name : {L"kernel32.dll", L"KERNEL32.DLL", L"kernel32"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    HMODULE kernel = LoadLibraryW(name);
    ASSERT_NE(nullptr, kernel);
    // The lookup must give the address that the program links to directly, so both ways reach the
    // same function.
    EXPECT_EQ(reinterpret_cast<FARPROC>(&GetNativeSystemInfo),
              GetProcAddress(kernel, "GetNativeSystemInfo"));
    EXPECT_EQ(reinterpret_cast<FARPROC>(&GetProductInfo), GetProcAddress(kernel, "GetProductInfo"));
    SetLastError(0);
    // Being callable directly does not make a function available here: this one is used throughout
    // these tests, yet its lookup fails.
    EXPECT_EQ(nullptr, GetProcAddress(kernel, "GetVersionExW"));
    EXPECT_EQ(Code(ERROR_PROC_NOT_FOUND), GetLastError());
    // Each successful load is matched by one release.
    EXPECT_TRUE(FreeLibrary(kernel));
  }
  // Looked up and called as a program does.
  const orvex::ScopedOsFacts facts(WindowsFacts());
  HMODULE kernel = LoadLibraryW(L"kernel32.dll");
  using NativeInfo = void(WINAPI*)(LPSYSTEM_INFO);
  // FARPROC says nothing about the parameters, so the pointer has to be cast to the function's
  // true signature before it is called.
  auto native = reinterpret_cast<NativeInfo>(GetProcAddress(kernel, "GetNativeSystemInfo"));
  ASSERT_NE(nullptr, native);
  SYSTEM_INFO info{};
  native(&info);
  // The function reached by lookup answers from the injected record too.
  EXPECT_EQ(PROCESSOR_ARCHITECTURE_AMD64, info.wProcessorArchitecture);
  FreeLibrary(kernel);
}

}  // namespace
