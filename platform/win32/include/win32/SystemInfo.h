#pragma once

// Facts about the system: its version records, processor, product type,
// folders, environment and display devices, as GetVersionExW and its kin
// report them. One provider answers all of them; a test puts its own in place
// for a scope (orvex::ScopedOsFacts), so that code reading the facts can be
// run against any system it knows by name.
//
// This system's own facts (the default provider):
// - the version record has a platform id of its own, VER_PLATFORM_LINUX (not
//   one of the Windows families 1 and 2); major, minor and build are the first
//   three numbers of the kernel release (uname), a missing one 0; the service
//   pack text is os-release's PRETTY_NAME (empty when there is none), no
//   service pack numbers, suite mask 0, a workstation;
// - the processor architecture comes from uname's machine: x86_64 is AMD64
//   (9), aarch64 ARM64 (12), i386 to i686 INTEL (0), any other unknown
//   (0xFFFF); native and process architecture are the same;
// - GetProductInfo gives PRODUCT_UNDEFINED, GetSystemMetrics(SM_SERVERR2) 0;
// - the environment is the process's (names compare with case);
// - the system folder is the folder that holds the platform's libraries; there
//   is no Windows folder (GetWindowsDirectoryW fails);
// - the display devices are the virtual screen's monitors (win32/Monitors.h),
//   "\\.\DISPLAY1" and on, all attached to the desktop, the first the primary
//   one; they have no registry key (an empty DeviceKey).
//
// "kernel32.dll" loads by name (win32/Module.h) and offers GetNativeSystemInfo
// and GetProductInfo by name.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// Platform ids of the version record.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// This system's own: none of the Windows families.
constexpr DWORD VER_PLATFORM_LINUX = 0x100;

// Product types.
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;

// Suite mask bits.
constexpr WORD VER_SUITE_ENTERPRISE = 0x0002;
constexpr WORD VER_SUITE_DATACENTER = 0x0080;
constexpr WORD VER_SUITE_PERSONAL = 0x0200;
constexpr WORD VER_SUITE_BLADE = 0x0400;
constexpr WORD VER_SUITE_STORAGE_SERVER = 0x2000;
constexpr WORD VER_SUITE_COMPUTE_SERVER = 0x4000;

// Processor architectures.
constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

// Processor types of SYSTEM_INFO.
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;
constexpr DWORD PROCESSOR_ARM64 = 0xAA64;

// Products of GetProductInfo.
constexpr DWORD PRODUCT_UNDEFINED = 0x00;
constexpr DWORD PRODUCT_ULTIMATE = 0x01;
constexpr DWORD PRODUCT_HOME_BASIC = 0x02;
constexpr DWORD PRODUCT_HOME_PREMIUM = 0x03;
constexpr DWORD PRODUCT_ENTERPRISE = 0x04;
constexpr DWORD PRODUCT_HOME_BASIC_N = 0x05;
constexpr DWORD PRODUCT_BUSINESS = 0x06;
constexpr DWORD PRODUCT_STANDARD_SERVER = 0x07;
constexpr DWORD PRODUCT_DATACENTER_SERVER = 0x08;
constexpr DWORD PRODUCT_SMALLBUSINESS_SERVER = 0x09;
constexpr DWORD PRODUCT_ENTERPRISE_SERVER = 0x0A;
constexpr DWORD PRODUCT_STARTER = 0x0B;
constexpr DWORD PRODUCT_DATACENTER_SERVER_CORE = 0x0C;
constexpr DWORD PRODUCT_STANDARD_SERVER_CORE = 0x0D;
constexpr DWORD PRODUCT_ENTERPRISE_SERVER_CORE = 0x0E;
constexpr DWORD PRODUCT_ENTERPRISE_SERVER_IA64 = 0x0F;
constexpr DWORD PRODUCT_BUSINESS_N = 0x10;
constexpr DWORD PRODUCT_WEB_SERVER = 0x11;
constexpr DWORD PRODUCT_CLUSTER_SERVER = 0x12;

// Display device state flags.
constexpr DWORD DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x00000001;
constexpr DWORD DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004;

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

// The extended record begins with the basic one, so either passes to
// GetVersionExW; dwOSVersionInfoSize says which the caller has.
typedef struct _OSVERSIONINFOEXW : public _OSVERSIONINFOW {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

typedef OSVERSIONINFOW OSVERSIONINFO;
typedef LPOSVERSIONINFOW LPOSVERSIONINFO;
typedef OSVERSIONINFOEXW OSVERSIONINFOEX;

typedef struct _SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    };
  };
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

typedef struct _DISPLAY_DEVICEW {
  DWORD cb;
  WCHAR DeviceName[32];
  WCHAR DeviceString[128];
  DWORD StateFlags;
  WCHAR DeviceID[128];
  WCHAR DeviceKey[128];
} DISPLAY_DEVICEW, *PDISPLAY_DEVICEW, *LPDISPLAY_DEVICEW;

typedef DISPLAY_DEVICEW DISPLAY_DEVICE;
typedef PDISPLAY_DEVICEW PDISPLAY_DEVICE;

extern "C" {

// dwOSVersionInfoSize must be the size of OSVERSIONINFOW or OSVERSIONINFOEXW;
// another size fails with ERROR_INSUFFICIENT_BUFFER. A provider that cannot
// give the extended record fails it with ERROR_NOT_SUPPORTED.
ORVEX_EXPORT BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
// The system's processor; GetSystemInfo that of the process.
ORVEX_EXPORT void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo);
ORVEX_EXPORT void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
// The product for the given version and service pack; FALSE with
// PRODUCT_UNDEFINED when the provider knows none for it.
ORVEX_EXPORT BOOL WINAPI GetProductInfo(DWORD dwOSMajorVersion, DWORD dwOSMinorVersion,
                                        DWORD dwSpMajorVersion, DWORD dwSpMinorVersion,
                                        DWORD* pdwReturnedProductType);
// The value's length without its terminator; when nSize is too small the size
// needed with it (nothing written). 0 with ERROR_ENVVAR_NOT_FOUND for a
// variable that is not set, 0 with ERROR_SUCCESS for an empty one. The A form
// gives the value in the ANSI code page (UTF-8), counted in bytes.
ORVEX_EXPORT DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
ORVEX_EXPORT DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
// The folder's length without its terminator; when uSize is too small the
// size needed with it (nothing written). GetWindowsDirectoryW gives 0 with
// ERROR_PATH_NOT_FOUND when the provider has no Windows folder.
ORVEX_EXPORT UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
ORVEX_EXPORT UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
// The display adapters by index from 0; FALSE past the last one, or when cb
// is smaller than DISPLAY_DEVICEW. The monitors of one adapter (a device
// name) and the flags are not provided: they stop the process, naming them.
ORVEX_EXPORT BOOL WINAPI EnumDisplayDevicesW(LPCWSTR lpDevice, DWORD iDevNum,
                                             PDISPLAY_DEVICEW lpDisplayDevice, DWORD dwFlags);

}  // extern "C"

inline BOOL GetVersionEx(LPOSVERSIONINFOW lpVersionInformation) {
  return GetVersionExW(lpVersionInformation);
}
inline DWORD GetEnvironmentVariable(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  return GetEnvironmentVariableW(lpName, lpBuffer, nSize);
}
inline UINT GetSystemDirectory(LPWSTR lpBuffer, UINT uSize) {
  return GetSystemDirectoryW(lpBuffer, uSize);
}
inline UINT GetWindowsDirectory(LPWSTR lpBuffer, UINT uSize) {
  return GetWindowsDirectoryW(lpBuffer, uSize);
}
inline BOOL EnumDisplayDevices(LPCWSTR lpDevice, DWORD iDevNum, PDISPLAY_DEVICEW lpDisplayDevice,
                               DWORD dwFlags) {
  return EnumDisplayDevicesW(lpDevice, iDevNum, lpDisplayDevice, dwFlags);
}

namespace orvex {

// What answers the calls above. Each call asks the provider in place at the
// time of the call.
class ORVEX_EXPORT OsFactsProvider {
 public:
  virtual ~OsFactsProvider();
  // The extended record (the basic one is its first part); false when the
  // extended record cannot be read.
  virtual bool Version(OSVERSIONINFOEXW* version) = 0;
  virtual SYSTEM_INFO NativeSystemInfo() = 0;
  virtual SYSTEM_INFO SystemInfo() = 0;
  // False when there is no product for the version.
  virtual bool ProductInfo(DWORD major, DWORD minor, DWORD spMajor, DWORD spMinor,
                           DWORD* product) = 0;
  // GetSystemMetrics(SM_SERVERR2).
  virtual int ServerR2() = 0;
  // Nothing for a variable that is not set.
  virtual std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) = 0;
  virtual std::wstring SystemDirectory() = 0;
  // Nothing when there is no Windows folder.
  virtual std::optional<std::wstring> WindowsDirectory() = 0;
  virtual std::vector<DISPLAY_DEVICEW> DisplayDevices() = 0;
};

// The facts as one record, for a test to fill in.
struct OsFacts {
  // What GetVersionExW gives for the extended record (and the basic one).
  OSVERSIONINFOEXW version{};
  // False: only the basic record can be read.
  bool extendedVersion = true;
  SYSTEM_INFO nativeSystemInfo{};
  SYSTEM_INFO systemInfo{};
  // GetProductInfo's answer for every version.
  DWORD product = PRODUCT_UNDEFINED;
  int serverR2 = 0;
  // Nothing: the process's environment. Otherwise these variables only,
  // names compared without regard to case as on Windows.
  std::optional<std::map<std::wstring, std::wstring>> environment;
  std::wstring systemDirectory;
  std::optional<std::wstring> windowsDirectory;
  std::vector<DISPLAY_DEVICEW> displayDevices;
};

// A provider that answers from a record.
class ORVEX_EXPORT OsFactsRecord : public OsFactsProvider {
 public:
  explicit OsFactsRecord(OsFacts facts);
  bool Version(OSVERSIONINFOEXW* version) override;
  SYSTEM_INFO NativeSystemInfo() override;
  SYSTEM_INFO SystemInfo() override;
  bool ProductInfo(DWORD major, DWORD minor, DWORD spMajor, DWORD spMinor,
                   DWORD* product) override;
  int ServerR2() override;
  std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override;
  std::wstring SystemDirectory() override;
  std::optional<std::wstring> WindowsDirectory() override;
  std::vector<DISPLAY_DEVICEW> DisplayDevices() override;

  OsFacts facts;
};

// This system's facts (see the top of this file).
ORVEX_EXPORT OsFactsProvider& SystemOsFacts();
// How this system's facts are read (exposed for tests): the version record
// from a kernel release ("6.1.0-18-amd64") and the text of an os-release
// file, and the processor architecture from uname's machine name.
ORVEX_EXPORT OSVERSIONINFOEXW LinuxVersionRecord(const std::string& release,
                                                 const std::string& osRelease);
ORVEX_EXPORT WORD LinuxProcessorArchitecture(const std::string& machine);
// The provider in place now.
ORVEX_EXPORT OsFactsProvider& CurrentOsFacts();
// The facts of the provider in place now as a record, to change a few of
// them and put the record in place. A record in place is copied whole;
// another provider's environment is not (the record's stays the process's).
ORVEX_EXPORT OsFacts CurrentOsFactsRecord();

// A display device record as the calls fill it in.
ORVEX_EXPORT DISPLAY_DEVICEW MakeDisplayDevice(const std::wstring& name,
                                               const std::wstring& description, DWORD stateFlags,
                                               const std::wstring& id, const std::wstring& key);

// Puts a provider in place for the scope's life, for the whole process; the
// one before comes back when it ends. Scopes nest; they end in reverse order.
class ORVEX_EXPORT ScopedOsFacts {
 public:
  explicit ScopedOsFacts(OsFactsProvider& provider);
  explicit ScopedOsFacts(OsFacts facts);
  ~ScopedOsFacts();
  ScopedOsFacts(const ScopedOsFacts&) = delete;
  ScopedOsFacts& operator=(const ScopedOsFacts&) = delete;

 private:
  std::optional<OsFactsRecord> record_;
  OsFactsProvider* previous_;
};

}  // namespace orvex
