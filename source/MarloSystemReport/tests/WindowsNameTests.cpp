// The short system name and the long product line from injected version
// records.

#include <gtest/gtest.h>

#include "CMarloReportFile.h"
#include "win32/SystemInfo.h"

namespace {

// Puts made-up system facts in place with ScopedOsFacts and checks two texts that CMarloReportFile
// derives from them: the short system name and the long product line. Facts() gives a base record,
// which the tests use as it is or change field by field. The scope has to exist before the call
// and outlive it, so every table row builds its own inside the loop. Expected texts are compared
// exactly, spaces included.
struct NameCase {
  DWORD platform;
  DWORD major;
  DWORD minor;
  const wchar_t* name;
};

// The base is a workstation with an AMD64 processor, both native and as the process sees it. The
// build is 9200 whatever the version, which is why even the Windows 2000 rows expect "(build
// 9200)". It returns by value, so a caller can change its facts without touching another row's.
orvex::OsFacts Facts(DWORD platform, DWORD major, DWORD minor) {
  orvex::OsFacts facts;
  facts.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  facts.version.dwPlatformId = platform;
  facts.version.dwMajorVersion = major;
  facts.version.dwMinorVersion = minor;
  facts.version.dwBuildNumber = 9200;
  facts.version.wProductType = VER_NT_WORKSTATION;
  facts.nativeSystemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  facts.systemInfo.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  return facts;
}

TEST(WindowsName, ShortNamesAsATable) {
  // The platform is decided before the version: 6.1 is "Windows 7" on NT but "Linux" on the Linux
  // platform. Versions without a name of their own, such as 4.3 in the 95 family or 6.2 and 10.0
  // on NT, give plain "Windows".
  const NameCase cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, L"Windows 95"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, L"Windows 98"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, L"Windows ME"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 3, L"Windows"},
      {VER_PLATFORM_WIN32_NT, 4, 0, L"Windows NT 4.0"},
      {VER_PLATFORM_WIN32_NT, 5, 0, L"Windows 2000"},
      {VER_PLATFORM_WIN32_NT, 5, 1, L"Windows XP"},
      {VER_PLATFORM_WIN32_NT, 5, 2, L"Windows XP Pro / Server"},
      {VER_PLATFORM_WIN32_NT, 6, 0, L"Windows Vista / Windows Server 2008"},
      {VER_PLATFORM_WIN32_NT, 6, 1, L"Windows 7"},
      {VER_PLATFORM_WIN32_NT, 6, 2, L"Windows"},
      {VER_PLATFORM_WIN32_NT, 10, 0, L"Windows"},
      {VER_PLATFORM_LINUX, 6, 1, L"Linux"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    const orvex::ScopedOsFacts scope(Facts(c.platform, c.major, c.minor));
    // Starts zeroed, its size field too, so the major and minor checks below prove that the call
    // filled the record in.
    OSVERSIONINFOW version{};
    CZVKString name;
    CMarloReportFile::GetWindowsName(version, name);
    EXPECT_STREQ(name.AsWide(), c.name);
    EXPECT_EQ(version.dwMajorVersion, c.major);
    EXPECT_EQ(version.dwMinorVersion, c.minor);
  }
}

// One row of facts with the line expected from them; the name only labels a failure. In the rows
// for 6.x the edition comes from product and suite is 0, while the 5.x rows leave product at 0 and
// choose the edition by suite, product type and architecture.
struct ProductCase {
  const char* name;
  DWORD platform;
  DWORD major;
  DWORD minor;
  BYTE productType;
  WORD suite;
  WORD architecture;
  DWORD product;
  int serverR2;
  const wchar_t* servicePack;
  const wchar_t* line;
};

TEST(WindowsName, ProductLinesAsATable) {
  constexpr BYTE ws = VER_NT_WORKSTATION;
  constexpr BYTE sv = VER_NT_SERVER;
  constexpr WORD amd64 = PROCESSOR_ARCHITECTURE_AMD64;
  constexpr WORD ia64 = PROCESSOR_ARCHITECTURE_IA64;
  constexpr WORD x86 = PROCESSOR_ARCHITECTURE_INTEL;
  constexpr WORD arm64 = PROCESSOR_ARCHITECTURE_ARM64;
  constexpr DWORD nt = VER_PLATFORM_WIN32_NT;
  // With 6.2 neither a system name nor an edition is added, so "Microsoft " meets " (build 9200)"
  // and two spaces remain; the 7 Business N row has two for want of an edition. The bit suffix
  // belongs to the 6.x rows, and ARM64 gets none. Version 5.2 is XP x64 for a workstation but
  // Server 2003 for a server. Where the compute and datacenter bits are both set, Compute Cluster
  // wins, so the order of the suite checks matters.
  const ProductCase cases[] = {
      {"6.2, unknown product", nt, 6, 2, ws, 0, amd64, 0x30, 0, L"",
       L"Microsoft  (build 9200), 64-bit"},
      {"6.2 on x86", nt, 6, 2, ws, 0, x86, 0, 0, L"", L"Microsoft  (build 9200), 32-bit"},
      {"6.2 on ARM64", nt, 6, 2, ws, 0, arm64, 0, 0, L"", L"Microsoft  (build 9200)"},
      {"Vista Ultimate", nt, 6, 0, ws, 0, amd64, PRODUCT_ULTIMATE, 0, L"Service Pack 2",
       L"Microsoft Windows Vista Ultimate Edition Service Pack 2 (build 9200), 64-bit"},
      {"Server 2008 Datacenter core", nt, 6, 0, sv, 0, amd64, PRODUCT_DATACENTER_SERVER_CORE, 0,
       L"", L"Microsoft Windows Server 2008 Datacenter Edition (core installation) (build 9200), 64-bit"},
      {"7 Home Premium", nt, 6, 1, ws, 0, x86, PRODUCT_HOME_PREMIUM, 0, L"",
       L"Microsoft Windows 7 Home Premium Edition (build 9200), 32-bit"},
      {"Server 2008 R2 Enterprise", nt, 6, 1, sv, 0, amd64, PRODUCT_ENTERPRISE_SERVER, 0, L"",
       L"Microsoft Windows Server 2008 R2 Enterprise Edition (build 9200), 64-bit"},
      {"7 Business N: no edition", nt, 6, 1, ws, 0, amd64, PRODUCT_BUSINESS_N, 0, L"",
       L"Microsoft Windows 7  (build 9200), 64-bit"},
      {"2003 R2", nt, 5, 2, sv, 0, x86, 0, 1, L"", L"Microsoft Windows Server 2003 R2Standard Edition (build 9200)"},
      {"Storage Server", nt, 5, 2, sv, VER_SUITE_STORAGE_SERVER, x86, 0, 0, L"",
       L"Microsoft Windows Storage Server 2003Standard Edition (build 9200)"},
      {"XP x64", nt, 5, 2, ws, 0, amd64, 0, 0, L"Service Pack 2",
       L"Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 9200)"},
      {"2003 Itanium Datacenter", nt, 5, 2, sv, VER_SUITE_DATACENTER, ia64, 0, 0, L"",
       L"Microsoft Windows Server 2003Datacenter Edition for Itanium-based Systems (build 9200)"},
      {"2003 Itanium Enterprise", nt, 5, 2, sv, VER_SUITE_ENTERPRISE, ia64, 0, 0, L"",
       L"Microsoft Windows Server 2003Enterprise Edition for Itanium-based Systems (build 9200)"},
      {"2003 Itanium plain", nt, 5, 2, sv, 0, ia64, 0, 0, L"",
       L"Microsoft Windows Server 2003 (build 9200)"},
      {"2003 x64 Datacenter", nt, 5, 2, sv, VER_SUITE_DATACENTER, amd64, 0, 0, L"",
       L"Microsoft Windows Server 2003Datacenter x64 Edition (build 9200)"},
      {"2003 x64 Enterprise", nt, 5, 2, sv, VER_SUITE_ENTERPRISE, amd64, 0, 0, L"",
       L"Microsoft Windows Server 2003Enterprise x64 Edition (build 9200)"},
      {"2003 x64 Standard", nt, 5, 2, sv, 0, amd64, 0, 0, L"",
       L"Microsoft Windows Server 2003Standard x64 Edition (build 9200)"},
      {"2003 Compute Cluster", nt, 5, 2, sv, VER_SUITE_COMPUTE_SERVER | VER_SUITE_DATACENTER, x86,
       0, 0, L"", L"Microsoft Windows Server 2003Compute Cluster Edition (build 9200)"},
      {"2003 Datacenter", nt, 5, 2, sv, VER_SUITE_DATACENTER, x86, 0, 0, L"",
       L"Microsoft Windows Server 2003Datacenter Edition (build 9200)"},
      {"2003 Enterprise", nt, 5, 2, sv, VER_SUITE_ENTERPRISE, x86, 0, 0, L"",
       L"Microsoft Windows Server 2003Enterprise Edition (build 9200)"},
      {"2003 Web", nt, 5, 2, sv, VER_SUITE_BLADE, x86, 0, 0, L"",
       L"Microsoft Windows Server 2003Web Edition (build 9200)"},
      {"XP Home", nt, 5, 1, ws, VER_SUITE_PERSONAL, x86, 0, 0, L"Service Pack 3",
       L"Microsoft Windows XP Home Edition Service Pack 3 (build 9200)"},
      {"XP Professional", nt, 5, 1, ws, 0, x86, 0, 0, L"",
       L"Microsoft Windows XP Professional (build 9200)"},
      {"2000 Professional", nt, 5, 0, ws, 0, x86, 0, 0, L"",
       L"Microsoft Windows 2000 Professional (build 9200)"},
      {"2000 Datacenter", nt, 5, 0, sv, VER_SUITE_DATACENTER, x86, 0, 0, L"",
       L"Microsoft Windows 2000 Datacenter Server (build 9200)"},
      {"2000 Advanced", nt, 5, 0, sv, VER_SUITE_ENTERPRISE, x86, 0, 0, L"",
       L"Microsoft Windows 2000 Advanced Server (build 9200)"},
      {"2000 Server", nt, 5, 0, sv, 0, x86, 0, 0, L"", L"Microsoft Windows 2000 Server (build 9200)"},
      {"NT 4: none", nt, 4, 0, ws, 0, x86, 0, 0, L"", L""},
      {"95 family: none", VER_PLATFORM_WIN32_WINDOWS, 4, 10, ws, 0, x86, 0, 0, L"", L""},
      {"this system: none", VER_PLATFORM_LINUX, 6, 1, ws, 0, amd64, 0, 0, L"Debian", L""},
  };
  for (const ProductCase& c : cases) {
    // The label tells failing rows apart, since several of them share a version and expect similar
    // lines.
    SCOPED_TRACE(c.name);
    orvex::OsFacts facts = Facts(c.platform, c.major, c.minor);
    // Replaces the workstation type from Facts(); with 6.1 it alone separates Windows 7 from
    // Server 2008 R2, as serverR2 is 0 in both rows.
    facts.version.wProductType = c.productType;
    facts.version.wSuiteMask = c.suite;
    // The target is a fixed array of 128 characters, so a row's service pack text has to stay
    // shorter than that.
    wcscpy(facts.version.szCSDVersion, c.servicePack);
    facts.nativeSystemInfo.wProcessorArchitecture = c.architecture;
    // The process's own processor differs: the native one counts.
    facts.systemInfo.wProcessorArchitecture = x86;
    facts.product = c.product;
    // Only the 2003 R2 row sets this; the R2 in the Server 2008 R2 line follows from version 6.1.
    facts.serverR2 = c.serverR2;
    // All fields are set before the scope takes the facts, and it lasts to the end of the
    // iteration, past the call below.
    const orvex::ScopedOsFacts scope(facts);
    // Starts empty, so the rows that expect no line cannot show whether old text is cleared; the
    // next test does that.
    CZVKString line;
    CMarloReportFile::GetWindowsProductName(line);
    EXPECT_STREQ(line.AsWide(), c.line);
  }
}

TEST(WindowsName, NoExtendedRecordGivesNoProductLine) {
  orvex::OsFacts facts = Facts(VER_PLATFORM_WIN32_NT, 6, 1);
  // Version 6.1 on NT would otherwise give a Windows 7 line, so the empty result comes from this
  // flag alone.
  facts.extendedVersion = false;
  const orvex::ScopedOsFacts scope(facts);
  // Holds text beforehand to prove that the call empties the string rather than leaving it as it
  // was.
  CZVKString line(L"before");
  CMarloReportFile::GetWindowsProductName(line);
  EXPECT_STREQ(line.AsWide(), L"");
}

}  // namespace
