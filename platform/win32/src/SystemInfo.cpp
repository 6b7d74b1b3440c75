/*
 * Answers the Windows calls for version, processor, environment, system folders and display
 * devices from a replaceable provider of facts. Each exported call checks its arguments, asks
 * CurrentOsFacts and puts the answer into the caller's buffer with Windows return values and last
 * errors. The provider is the one put in place by a ScopedOsFacts, or else the one that queries
 * the running Linux system. A process-wide atomic pointer holds that choice, so a scope affects
 * all threads, and nested scopes must end in reverse order.
 */
#include "win32/SystemInfo.h"

#include <dlfcn.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Monitors.h"
#include "win32/Unsupported.h"

namespace {

// Copies text into a fixed field, cut to fit with its terminator.
template <std::size_t N>
void CopyField(WCHAR (&field)[N], std::wstring_view text) {
  // One element stays free for the terminator: a field of 128 takes at most 127 characters, and
  // longer text is cut without an error.
  const std::size_t count = std::min(text.size(), N - 1);
  std::wmemcpy(field, text.data(), count);
  field[count] = L'\0';
}

// The first three numbers of a kernel release ("6.1.0-18-amd64"), each 0
// when missing.
void ParseRelease(const std::string& release, DWORD numbers[3]) {
  // Zeroed first because the parser returns at the first thing that does not fit, leaving the
  // remaining numbers as they are.
  numbers[0] = numbers[1] = numbers[2] = 0;
  const char* p = release.c_str();
  for (int i = 0; i < 3; ++i) {
    if (*p < '0' || *p > '9') return;
    DWORD value = 0;
    // 6.1.0-18-amd64 gives 6, 1 and 0 and ends at the dash; 5.15-rc1 gives 5 and 15, and the third
    // number stays 0.
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<DWORD>(*p - '0');
    numbers[i] = value;
    if (*p != '.') return;
    ++p;
  }
}

// One os-release value: unquoted, or in double or single quotes, where a
// backslash takes the next character as it is.
std::string OsReleaseValue(std::string_view raw) {
  if (raw.empty() || (raw.front() != '"' && raw.front() != '\'')) return std::string(raw);
  const char quote = raw.front();
  std::string value;
  for (std::size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
    // Only double quotes know the escape; within single quotes a backslash is kept as text. The
    // bound check keeps a backslash at the very end from stepping past the text.
    if (raw[i] == '\\' && quote == '"' && i + 1 < raw.size()) ++i;
    value += raw[i];
  }
  return value;
}

// PRETTY_NAME of an os-release file's text; empty when it has none.
std::wstring PrettyNameOf(const std::string& osRelease) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  std::string_view rest = osRelease;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // When no newline is left, end is npos and substr takes all the rest, so a last line without a
    // newline is still read.
    const std::string_view line = rest.substr(0, end);
    // The key has to start the line, so a commented-out entry does not match. The first match
    // wins.
    if (line.substr(0, kKey.size()) == kKey)
      return orvex::win32::DecodeUtf8(OsReleaseValue(line.substr(kKey.size())));
    // Needed before the next step: npos + 1 wraps to 0, nothing would be removed and the loop
    // would not end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

std::string OsReleaseText() {
  // The first file that opens is used, even if it holds no PRETTY_NAME; the second is read only
  // when the first cannot be opened.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path, std::ios::binary);
    if (file) return std::string(std::istreambuf_iterator<char>(file), {});
  }
  return {};
}

DWORD ProcessorTypeOf(WORD architecture) {
  switch (architecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return PROCESSOR_AMD_X8664;
    case PROCESSOR_ARCHITECTURE_ARM64: return PROCESSOR_ARM64;
    case PROCESSOR_ARCHITECTURE_INTEL: return PROCESSOR_INTEL_PENTIUM;
    default: return 0;
  }
}

// The folder of the file that holds this library: where the platform's
// libraries are, in the build tree and in the install folder alike.
std::wstring LibraryFolder() {
  Dl_info info{};
  // The address of this very function leads dladdr to the file it was loaded from, whatever name
  // or folder that file has.
  if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
    OrvexUnsupported("GetSystemDirectoryW", "a platform library that cannot name its own file");
  std::error_code ec;
  // The loader may report a relative name, which is resolved against the current directory; if
  // that fails the name is used as reported. Normalising is purely textual and does not follow
  // symbolic links.
  std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
  if (ec) file = info.dli_fname;
  return orvex::win32::WidePath(file.lexically_normal().parent_path().string());
}

// The provider for the running system. It keeps no state and queries the system on each call, so
// answers such as the processor count can change between calls.
class LinuxOsFacts final : public orvex::OsFactsProvider {
 public:
  bool Version(OSVERSIONINFOEXW* version) override {
    // Zeroed so that a failed uname leaves an empty release, which parses as 0.0.0.
    struct utsname names{};
    ::uname(&names);
    *version = orvex::LinuxVersionRecord(names.release, OsReleaseText());
    return true;
  }

  SYSTEM_INFO NativeSystemInfo() override {
    struct utsname names{};
    ::uname(&names);
    SYSTEM_INFO info{};
    info.wProcessorArchitecture = orvex::LinuxProcessorArchitecture(names.machine);
    info.dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    // With 64-bit pointers the shift clears the top 17 bits and leaves 47 ones, 0x7FFFFFFFFFFF.
    info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(~std::uintptr_t{0} >> 17);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; callers then see one processor rather than a huge unsigned
    // number.
    info.dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // One bit for each processor: 4 gives (1 << 4) - 1 = 0xF. Shifting by the full width of the
    // type is undefined, so from 64 processors on, with a 64-bit mask, all bits are set directly.
    info.dwActiveProcessorMask =
        info.dwNumberOfProcessors >= 8 * sizeof(DWORD_PTR)
            ? ~DWORD_PTR{0}
            : (DWORD_PTR{1} << info.dwNumberOfProcessors) - 1;
    info.dwProcessorType = ProcessorTypeOf(info.wProcessorArchitecture);
    info.dwAllocationGranularity = 0x10000;
    return info;
  }

  // The process runs natively: it sees the system's processor.
  SYSTEM_INFO SystemInfo() override { return NativeSystemInfo(); }

  // Reports success with an undefined product, so GetProductInfo returns TRUE here and callers
  // have to look at the value.
  bool ProductInfo(DWORD, DWORD, DWORD, DWORD, DWORD* product) override {
    *product = PRODUCT_UNDEFINED;
    return true;
  }

  int ServerR2() override { return 0; }

  std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override {
    // getenv compares names with their case, unlike OsFactsRecord, which ignores it.
    const char* value = std::getenv(orvex::win32::EncodeUtf8(name).c_str());
    // An unset variable gives no value and a set but empty one gives an empty string;
    // GetEnvironmentVariableW and its narrow twin report the two differently.
    if (value == nullptr) return std::nullopt;
    return orvex::win32::DecodeUtf8(value);
  }

  std::wstring SystemDirectory() override { return LibraryFolder(); }

  // No value makes GetWindowsDirectoryW fail with ERROR_PATH_NOT_FOUND.
  std::optional<std::wstring> WindowsDirectory() override { return std::nullopt; }

  std::vector<DISPLAY_DEVICEW> DisplayDevices() override {
    std::vector<DISPLAY_DEVICEW> devices;
    const std::vector<RECT> monitors = orvex::VirtualScreen();
    // Device numbers start at 1 while the index starts at 0: the first rectangle becomes DISPLAY1
    // and alone gets the primary flag.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
      const std::wstring number = std::to_wstring(i + 1);
      const DWORD flags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP |
                          (i == 0 ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
      devices.push_back(orvex::MakeDisplayDevice(L"\\\\.\\DISPLAY" + number,
                                                 L"Orvex virtual display", flags,
                                                 L"ORVEX\\VIRTUAL_DISPLAY" + number, L""));
    }
    return devices;
  }
};

// The provider in place, not owned; null means the system's own facts. Being a local static, it is
// ready even when another file's static initialiser asks first.
std::atomic<orvex::OsFactsProvider*>& InPlace() {
  static std::atomic<orvex::OsFactsProvider*> provider{nullptr};
  return provider;
}

// Compares one character at a time with towupper, so what counts as equal beyond ASCII depends on
// the C locale.
bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i])))
      return false;
  return true;
}

// Copies text with its terminator as the text-returning calls do: the length
// without the terminator, or the size needed with it when it does not fit.
template <typename Char>
DWORD CopyOut(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  const auto length = static_cast<DWORD>(text.size());
  // A size equal to the length is too small, as the terminator needs room. For a text of 3
  // characters, size 3 returns 4 and leaves the buffer untouched, while size 4 copies and returns
  // 3.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, text.c_str(), sizeof(Char) * (text.size() + 1));
  return length;
}

}  // namespace

namespace orvex {

OsFactsProvider::~OsFactsProvider() = default;

OsFactsRecord::OsFactsRecord(OsFacts facts) : facts(std::move(facts)) {}

// The version is written even when the result is false: false refuses only the extended structure,
// and GetVersionExW still serves the short one from it.
bool OsFactsRecord::Version(OSVERSIONINFOEXW* version) {
  *version = facts.version;
  return facts.extendedVersion;
}

SYSTEM_INFO OsFactsRecord::NativeSystemInfo() { return facts.nativeSystemInfo; }

SYSTEM_INFO OsFactsRecord::SystemInfo() { return facts.systemInfo; }

bool OsFactsRecord::ProductInfo(DWORD, DWORD, DWORD, DWORD, DWORD* product) {
  *product = facts.product;
  return true;
}

int OsFactsRecord::ServerR2() { return facts.serverR2; }

std::optional<std::wstring> OsFactsRecord::EnvironmentVariable(const std::wstring& name) {
  // A record without an environment falls through to the process's variables; one with an empty
  // environment finds nothing.
  if (!facts.environment) return SystemOsFacts().EnvironmentVariable(name);
  // Where keys differ only in case, the first in iteration order wins.
  for (const auto& [key, value] : *facts.environment)
    if (SameNameIgnoringCase(key, name)) return value;
  return std::nullopt;
}

std::wstring OsFactsRecord::SystemDirectory() { return facts.systemDirectory; }

std::optional<std::wstring> OsFactsRecord::WindowsDirectory() { return facts.windowsDirectory; }

std::vector<DISPLAY_DEVICEW> OsFactsRecord::DisplayDevices() { return facts.displayDevices; }

// Release 6.1.0-18-amd64 becomes major 6, minor 1, build 0. The distribution's name goes into the
// service pack text, cut to that field, and fields not set here stay zero.
OSVERSIONINFOEXW LinuxVersionRecord(const std::string& release, const std::string& osRelease) {
  DWORD numbers[3];
  ParseRelease(release, numbers);
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  version.dwMajorVersion = numbers[0];
  version.dwMinorVersion = numbers[1];
  version.dwBuildNumber = numbers[2];
  version.dwPlatformId = VER_PLATFORM_LINUX;
  CopyField(version.szCSDVersion, PrettyNameOf(osRelease));
  version.wProductType = VER_NT_WORKSTATION;
  return version;
}

WORD LinuxProcessorArchitecture(const std::string& machine) {
  if (machine == "x86_64") return PROCESSOR_ARCHITECTURE_AMD64;
  if (machine == "aarch64") return PROCESSOR_ARCHITECTURE_ARM64;
  // Accepts i386, i486, i586 and i686. The size test comes first, so the indexing and the compare
  // stay within the string.
  if (machine.size() == 4 && machine[0] == 'i' && machine[1] >= '3' && machine[1] <= '6' &&
      machine.compare(2, 2, "86") == 0)
    return PROCESSOR_ARCHITECTURE_INTEL;
  return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

OsFactsProvider& SystemOsFacts() {
  // Never destroyed: the facts may be asked for while the process exits.
  static auto* const system = new LinuxOsFacts;
  return *system;
}

OsFactsProvider& CurrentOsFacts() {
  // The pointer is read once, so the null test and the use see the same provider even if a scope
  // changes it meanwhile. The reference returned is good only as long as that provider lives.
  OsFactsProvider* provider = InPlace().load();
  return provider != nullptr ? *provider : SystemOsFacts();
}

OsFacts CurrentOsFactsRecord() {
  OsFactsProvider& provider = CurrentOsFacts();
  // A record is copied whole, which also keeps its environment; the queries below do not collect
  // one.
  if (const auto* record = dynamic_cast<const OsFactsRecord*>(&provider)) return record->facts;
  OsFacts facts;
  facts.extendedVersion = provider.Version(&facts.version);
  facts.nativeSystemInfo = provider.NativeSystemInfo();
  facts.systemInfo = provider.SystemInfo();
  // Version has to be asked before this point, because the product query takes its numbers as
  // arguments.
  const OSVERSIONINFOEXW& v = facts.version;
  if (!provider.ProductInfo(v.dwMajorVersion, v.dwMinorVersion, v.wServicePackMajor,
                            v.wServicePackMinor, &facts.product))
    facts.product = PRODUCT_UNDEFINED;
  facts.serverR2 = provider.ServerR2();
  facts.systemDirectory = provider.SystemDirectory();
  facts.windowsDirectory = provider.WindowsDirectory();
  facts.displayDevices = provider.DisplayDevices();
  return facts;
}

DISPLAY_DEVICEW MakeDisplayDevice(const std::wstring& name, const std::wstring& description,
                                  DWORD stateFlags, const std::wstring& id,
                                  const std::wstring& key) {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof(DISPLAY_DEVICEW);
  CopyField(device.DeviceName, name);
  CopyField(device.DeviceString, description);
  device.StateFlags = stateFlags;
  CopyField(device.DeviceID, id);
  CopyField(device.DeviceKey, key);
  return device;
}

// The provider is borrowed and must outlive this scope. The exchange installs it and fetches the
// one to restore in a single step.
ScopedOsFacts::ScopedOsFacts(OsFactsProvider& provider)
    : previous_(InPlace().exchange(&provider)) {}

// The exchange publishes the address of record_, so the record must be built first. Members are
// initialised in declaration order, hence record_ has to be declared before previous_.
ScopedOsFacts::ScopedOsFacts(OsFacts facts)
    : record_(std::in_place, std::move(facts)), previous_(InPlace().exchange(&*record_)) {}

// Restores what was there at construction without looking at what is there now; ending an outer
// scope before an inner one would leave the inner one's restore pointing at a provider that may be
// gone.
ScopedOsFacts::~ScopedOsFacts() { InPlace().store(previous_); }

}  // namespace orvex

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (lpVersionInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = lpVersionInformation->dwOSVersionInfoSize;
  // The size the caller filled in tells which of the two structures the pointer refers to. Any
  // other value is refused before a byte is written.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXW version{};
  const bool extended = orvex::CurrentOsFacts().Version(&version);
  if (size == sizeof(OSVERSIONINFOEXW)) {
    if (!extended) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    *static_cast<LPOSVERSIONINFOEXW>(lpVersionInformation) = version;
  } else {
    *lpVersionInformation = static_cast<const OSVERSIONINFOW&>(version);
  }
  // The assignment above also copied the provider's size field, so the caller's own size is put
  // back; the short structure would otherwise claim the extended size.
  lpVersionInformation->dwOSVersionInfoSize = size;
  return TRUE;
}

void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  *lpSystemInfo = orvex::CurrentOsFacts().NativeSystemInfo();
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  *lpSystemInfo = orvex::CurrentOsFacts().SystemInfo();
}

BOOL WINAPI GetProductInfo(DWORD dwOSMajorVersion, DWORD dwOSMinorVersion,
                           DWORD dwSpMajorVersion, DWORD dwSpMinorVersion,
                           DWORD* pdwReturnedProductType) {
  if (pdwReturnedProductType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // On refusal the output is still given a defined value, and the last error is left as the
  // provider left it.
  if (!orvex::CurrentOsFacts().ProductInfo(dwOSMajorVersion, dwOSMinorVersion, dwSpMajorVersion,
                                           dwSpMinorVersion, pdwReturnedProductType)) {
    *pdwReturnedProductType = PRODUCT_UNDEFINED;
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (lpName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<std::wstring> value = orvex::CurrentOsFacts().EnvironmentVariable(lpName);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // An empty value copied to a buffer returns 0, just like a failure. The cleared last error is
  // how a caller tells it from ERROR_ENVVAR_NOT_FOUND.
  if (value->empty()) SetLastError(ERROR_SUCCESS);
  return CopyOut(*value, lpBuffer, nSize);
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  if (lpName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<std::wstring> value =
      orvex::CurrentOsFacts().EnvironmentVariable(orvex::win32::DecodeUtf8(lpName));
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  if (value->empty()) SetLastError(ERROR_SUCCESS);
  // Lengths here count UTF-8 bytes, not characters: a value of one é takes 2 bytes and needs a
  // buffer of 3.
  return CopyOut(orvex::win32::EncodeUtf8(*value), lpBuffer, nSize);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return CopyOut(orvex::CurrentOsFacts().SystemDirectory(), lpBuffer, uSize);
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  const std::optional<std::wstring> folder = orvex::CurrentOsFacts().WindowsDirectory();
  if (!folder) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return CopyOut(*folder, lpBuffer, uSize);
}

BOOL WINAPI EnumDisplayDevicesW(LPCWSTR lpDevice, DWORD iDevNum, PDISPLAY_DEVICEW lpDisplayDevice,
                                DWORD dwFlags) {
  if (lpDevice != nullptr) OrvexUnsupported("EnumDisplayDevicesW", "the monitors of an adapter");
  if (dwFlags != 0) OrvexUnsupported("EnumDisplayDevicesW", "flags");
  // The caller must set cb beforehand. A larger size is accepted, but only the known structure is
  // written.
  if (lpDisplayDevice == nullptr || lpDisplayDevice->cb < sizeof(DISPLAY_DEVICEW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<DISPLAY_DEVICEW> devices = orvex::CurrentOsFacts().DisplayDevices();
  // This ends an enumeration: callers count iDevNum up from 0 until they get FALSE, and no last
  // error is set. The list is fetched anew for each call, so an index can mean another device if
  // the monitors change in between.
  if (iDevNum >= devices.size()) return FALSE;
  // Kept across the assignment, which would replace a larger cb with the device's own.
  const DWORD cb = lpDisplayDevice->cb;
  *lpDisplayDevice = devices[iDevNum];
  lpDisplayDevice->cb = cb;
  return TRUE;
}
