/*
 * Writes a text report on the system, the installed files, registry settings and the display
 * driver, and packs it into a zip archive. Create drives it all: it opens a text file beside the
 * archive, writes the environment once and the other three sections twice, for registry views 0
 * and 1, then closes the file and hands it to ZipReport. The sections reach the shared m_file
 * through WriteLine, so it must be open before they run. A failed write travels up to Create as a
 * CFileException, whereas a missing key or folder is passed over and other read failures become a
 * line of the report.
 */
#include "CMarloReportFile.h"

#include <cwctype>
#include <string>
#include <vector>

#include "CMarloSystemReportDlg.h"
#include "MarloReportArchive.h"
#include "ZVKRegistryViewKey.h"
#include "ZVKTempFileCopy.h"

namespace {

const wchar_t kAsterisks[] =
    L"****************************************************************";
const wchar_t kNumberSigns[] =
    L"################################################################";

// A title line: the mark, a TAB, blanks, the title, the right part and the
// mark again.
std::wstring Title(const wchar_t* mark, int blanks, const wchar_t* title, const wchar_t* right) {
  // For example, mark "**" with 14 blanks gives "**", a TAB, 14 blanks, the title, the right part
  // and "**". The right part carries its own padding, so a changed title needs that padding
  // adjusted by hand.
  return std::wstring(mark) + L"\t" + std::wstring(static_cast<std::size_t>(blanks), L' ') +
         title + right + mark;
}

std::wstring Blanks(int count) { return std::wstring(static_cast<std::size_t>(count), L' '); }

// The line is built on first use and kept for the life of the program, so the reference and its
// c_str() stay valid for callers.
const std::wstring& EnvironmentStart() {
  static const std::wstring line = Title(L"**", 14, L"Environment Section", Blanks(16).c_str());
  return line;
}
const std::wstring& EnvironmentEnd() {
  static const std::wstring line = Title(L"**", 14, L"End Environment Section", Blanks(16).c_str());
  return line;
}
std::wstring PassTitle(const wchar_t* title) {
  // The joined string on the right is a temporary that lasts until the end of the full expression,
  // so its c_str() is still valid while Title copies it.
  return Title(L"##", 18, title, (L"\t\t\t" + Blanks(5) + L"\t\t\t" + Blanks(1)).c_str());
}
const std::wstring& FilesStart() {
  static const std::wstring line = Title(L"**", 15, L"Marlo Related Files", Blanks(18).c_str());
  return line;
}
const std::wstring& FilesEnd() {
  static const std::wstring line =
      Title(L"**", 14, L"End File Section", (L"\t\t\t\t" + Blanks(10)).c_str());
  return line;
}
const std::wstring& ProductRegistryStart() {
  static const std::wstring line = Title(L"**", 12, L"Marlo Registry Entries", Blanks(15).c_str());
  return line;
}
const std::wstring& HostRegistryStart() {
  static const std::wstring line = Title(L"**", 14, L"Orvex Registry Entries", Blanks(16).c_str());
  return line;
}
const std::wstring& RegistryEnd() {
  static const std::wstring line = Title(L"**", 16, L"End Registry Section", Blanks(18).c_str());
  return line;
}
const std::wstring& VideoStart() {
  static const std::wstring line =
      Title(L"**", 12, L"Video Driver Section", (L"\t\t\t\t\t\t" + Blanks(1)).c_str());
  return line;
}
const std::wstring& VideoEnd() {
  static const std::wstring line =
      Title(L"**", 12, L"End Video Driver Section", (L"\t\t\t\t" + Blanks(5)).c_str());
  return line;
}

const wchar_t kProductRoot[] = L"Software\\Tarrow\\Marlo";
const wchar_t kHostRoot[] = L"Software\\Tarrow\\Orvexia";
const wchar_t kProductKey1[] = L"Software\\Tarrow\\Marlo\\Version 1.0";
const wchar_t kProductKey2x64[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64";
const wchar_t kProductKey2[] = L"Software\\Tarrow\\Marlo\\Version 2.0";

// Any root other than HKEY_LOCAL_MACHINE is labelled as the current user's. Dumping a third root
// would need a case of its own here.
const wchar_t* RootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

CZVKString Upper(const CZVKString& text) {
  // Each character is replaced by exactly one other, so the length and the positions in the text
  // stay the same.
  std::wstring upper(text.AsWide());
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return CZVKString(upper.c_str());
}

// A text of a fixed-size record, which may lack its terminator.
CZVKString RecordText(const wchar_t* text, std::size_t size) {
  // The bound is tested before the character, so a record filled to its last element is not read
  // past its end.
  std::size_t length = 0;
  while (length < size && text[length] != L'\0') ++length;
  return CZVKString(text, static_cast<int>(length));
}

// The processor architecture of the system, as the program looks it up.
WORD NativeArchitecture() {
  SYSTEM_INFO info{};
  using NativeInfo = void(WINAPI*)(LPSYSTEM_INFO);
  // GetNativeSystemInfo is looked up at run time so that the program still loads where kernel32
  // lacks it. It is preferred because a 32-bit process on 64-bit Windows is told by GetSystemInfo
  // about the emulated processor, not the real one.
  HMODULE kernel = LoadLibraryW(L"kernel32.dll");
  auto native = kernel != nullptr
                    ? reinterpret_cast<NativeInfo>(GetProcAddress(kernel, "GetNativeSystemInfo"))
                    : nullptr;
  if (native != nullptr)
    native(&info);
  else
    GetSystemInfo(&info);
  // Releases the reference taken by LoadLibraryW. The function pointer must not be used after
  // this.
  if (kernel != nullptr) FreeLibrary(kernel);
  return info.wProcessorArchitecture;
}

DWORD ProductType(DWORD major, DWORD minor) {
  // This value stays when GetProductInfo does not exist, and EditionName turns it into an empty
  // text, so the edition is simply left out.
  DWORD product = PRODUCT_UNDEFINED;
  using ProductInfo = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
  HMODULE kernel = LoadLibraryW(L"kernel32.dll");
  auto info = kernel != nullptr
                  ? reinterpret_cast<ProductInfo>(GetProcAddress(kernel, "GetProductInfo"))
                  : nullptr;
  if (info != nullptr) info(major, minor, 0, 0, &product);
  if (kernel != nullptr) FreeLibrary(kernel);
  return product;
}

const wchar_t* EditionName(DWORD product) {
  // Products not listed here give an empty text rather than a null pointer, so the caller can
  // append the result unchecked.
  switch (product) {
    case PRODUCT_ULTIMATE: return L"Ultimate Edition";
    case PRODUCT_HOME_BASIC: return L"Home Basic Edition";
    case PRODUCT_HOME_PREMIUM: return L"Home Premium Edition";
    case PRODUCT_ENTERPRISE: return L"Enterprise Edition";
    case PRODUCT_BUSINESS: return L"Business Edition";
    case PRODUCT_STANDARD_SERVER: return L"Standard Edition";
    case PRODUCT_DATACENTER_SERVER: return L"Datacenter Edition";
    case PRODUCT_SMALLBUSINESS_SERVER: return L"Small Business Server";
    case PRODUCT_ENTERPRISE_SERVER: return L"Enterprise Edition";
    case PRODUCT_STARTER: return L"Starter Edition";
    case PRODUCT_DATACENTER_SERVER_CORE: return L"Datacenter Edition (core installation)";
    case PRODUCT_STANDARD_SERVER_CORE: return L"Standard Edition (core installation)";
    case PRODUCT_ENTERPRISE_SERVER_CORE: return L"Enterprise Edition (core installation)";
    case PRODUCT_ENTERPRISE_SERVER_IA64: return L"Enterprise Edition for Itanium-based Systems";
    case PRODUCT_WEB_SERVER: return L"Web Server Edition";
    case PRODUCT_CLUSTER_SERVER: return L"Cluster Server Edition";
    default: return L"";
  }
}

// Closes a file that may be open, on a path that already failed.
void CloseQuietly(CFile& file) {
  // Covers a file that was never opened or is already closed, which lets the destructor and the
  // failure paths call this without checking first.
  if (file.m_hFile == CFile::hFileNull) return;
  // Closing can throw as well. The exception is dropped because the first failure is what gets
  // reported, and because one leaving the destructor would end the program.
  try {
    file.Close();
  } catch (CException* failure) {
    failure->Delete();
  }
}

// Parts of value names whose data the report never shows: secrets, and the
// e-mail notice's addresses and gateway, which are the user's own.
const wchar_t* const kWithheldWords[] = {
    L"password", L"passwd", L"pwd",     L"pass",      L"secret",     L"token",   L"credential",
    L"auth",     L"apikey", L"api_key", L"accesskey", L"privatekey", L"address", L"gateway"};

// A missing key or folder leaves its lines out; any other failure is said.
bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Why a key or a folder could not be read, in words for support.
const wchar_t* ReasonOf(DWORD code) {
  // The texts complete the sentence built in WriteNotRead. That line also prints the number, so a
  // code that falls to the default can still be identified.
  switch (code) {
    case ERROR_ACCESS_DENIED: return L"access is denied";
    case ERROR_BADDB: return L"the registry file is damaged";
    case ERROR_CANTREAD: return L"the registry file cannot be read";
    case ERROR_NOT_ENOUGH_MEMORY: return L"there is not enough memory";
    case ERROR_TOO_MANY_OPEN_FILES: return L"too many files are open";
    default: return L"it cannot be opened";
  }
}

}  // namespace

// Tells whether a value's data must be kept out of the report, by looking for any of the words
// anywhere in the name, in any case. "SmtpPassword" is withheld, and so is a harmless "Author",
// because it contains "auth". A null name is not withheld.
bool MarloReportWithholdsValue(const wchar_t* name) {
  if (name == nullptr) return false;
  std::wstring lower(name);
  // Only the name is lowered, so words added to the table must be in lower case or they will not
  // match.
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  for (const wchar_t* word : kWithheldWords)
    if (lower.find(word) != std::wstring::npos) return true;
  return false;
}

// The owner may be null and is not deleted here. It supplies localized texts and the parent window
// for warnings.
CMarloReportFile::CMarloReportFile(const CZVKString& archivePath, CMarloSystemReportDlg* owner)
    : m_archivePath(archivePath), m_owner(owner) {}

// The file is still open here if something other than a CFileException left Create halfway.
CMarloReportFile::~CMarloReportFile() { CloseQuietly(m_file); }

CZVKString CMarloReportFile::Localized(int id, const wchar_t* builtIn, bool format) const {
  // Without a dialog the built-in text is used. Texts with placeholders are asked for with format
  // set, which takes them through LocalizedFormat.
  if (m_owner == nullptr) return CZVKString(builtIn);
  return format ? m_owner->LocalizedFormat(id, builtIn) : m_owner->LocalizedString(id, builtIn);
}

void CMarloReportFile::ShowWarning(const CZVKString& text) {
  HWND owner = m_owner != nullptr ? m_owner->GetSafeHwnd() : nullptr;
  MessageBoxW(owner, text.AsWide(), kReportBoxCaption, MB_OK | MB_ICONWARNING);
}

// Returns true once the text report has been written and closed, and false after warning the user
// that it could not be. A failed packing does not change the result: ZipReport shows that warning
// itself and records the outcome in m_archived.
bool CMarloReportFile::Create() {
  CWaitCursor wait;
  // The suffix is added to the whole name, so "a.zip" gets its text written to "a.zip.tmp" in the
  // same folder.
  const CZVKString textPath = m_archivePath + L".tmp";
  CFileException error;
  if (!m_file.Open(textPath.AsWide(), CFile::modeCreate | CFile::modeWrite, &error)) {
    // Fetched before anything else, since the string and message calls that follow may overwrite
    // the thread's last error.
    const DWORD code = GetLastError();
    CZVKString text;
    text.Format(Localized(kReportFileErrorText, L"Error %d creating file %S", true).AsWide(),
                static_cast<int>(code), textPath.AsWide());
    ShowWarning(text);
    return false;
  }
  try {
    WriteEnvironmentSection();
    WritePassBanner(L"Write 32 bit");
    WriteFilesSection(0);
    WriteRegistrySection(0);
    WriteVideoDriverSection(0);
    WritePassBanner(L"Write 64 bit");
    WriteFilesSection(1);
    WriteRegistrySection(1);
    WriteVideoDriverSection(1);
    // Closing inside the try block lets a failure at this point be reported like a failed write.
    // It also has to come before ZipReport, whose open with shareDenyWrite would be refused while
    // this handle can still write.
    m_file.Close();
  } catch (CFileException* failure) {
    // A report cut short (a full disk) is no report: say so as for a file
    // that cannot be created, and pack nothing; the part written goes.
    const LONG code = failure->m_lOsError;
    // The exception object is gone after this, which is why its error code was copied out first.
    failure->Delete();
    // The handle has to be released before the deletion, because Windows refuses to delete a file
    // that is held open this way.
    CloseQuietly(m_file);
    DeleteFileW(textPath.AsWide());
    CZVKString text;
    text.Format(Localized(kReportFileErrorText, L"Error %d creating file %S", true).AsWide(),
                static_cast<int>(code), textPath.AsWide());
    ShowWarning(text);
    return false;
  }
  // An archive already at the path is replaced by ZipReport only once the
  // new one is whole.
  if (ZipReport(textPath)) DeleteFileW(textPath.AsWide());
  // When packing failed, the text file stays on disk beside the chosen archive path, so the report
  // itself is not lost.
  return true;
}

void CMarloReportFile::WriteLine(const CZVKString& text) {
  // The first call only measures. The length is passed explicitly, so no terminator is counted or
  // written. Characters the ANSI code page lacks are replaced by a substitute.
  const int size = WideCharToMultiByte(CP_ACP, 0, text.AsWide(), text.Length(), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, text.AsWide(), text.Length(), bytes.data(), size, nullptr,
                        nullptr);
  // An empty text measures 0 and skips the conversion, leaving just the line end.
  bytes += "\r\n";
  // Throws a CFileException when the bytes cannot be written, for instance on a full disk. Create
  // catches it, so the callers in between need no checks.
  m_file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void CMarloReportFile::WriteNotRead(const CZVKString& what, DWORD code) {
  WriteLine(ZVKFormat(L"Could not read %S: %S (error %d)", what.AsWide(), ReasonOf(code),
                      static_cast<int>(code)));
}

void CMarloReportFile::WriteTitle(const wchar_t* title) {
  WriteLine(kAsterisks);
  WriteLine(title);
  WriteLine(kAsterisks);
}

void CMarloReportFile::WritePassBanner(const wchar_t* title) {
  WriteLine(kNumberSigns);
  WriteLine(PassTitle(title).c_str());
  WriteLine(kNumberSigns);
}

void CMarloReportFile::GetWindowsName(OSVERSIONINFOW& version, CZVKString& name) {
  version = OSVERSIONINFOW{};
  // Windows reads the size to tell which form of the structure it was given, and the call fails
  // without it.
  version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  GetVersionExW(&version);
  // This plain name stays for releases not matched below. Version 6.1 becomes "Windows 7", while
  // 6.2 or 10.0 remains "Windows".
  name = L"Windows";
  const DWORD major = version.dwMajorVersion;
  const DWORD minor = version.dwMinorVersion;
  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
      if (minor == 0) name = L"Windows 95";
      else if (minor == 10) name = L"Windows 98";
      else if (minor == 90) name = L"Windows ME";
      break;
    case VER_PLATFORM_WIN32_NT:
      if (major == 4) name = L"Windows NT 4.0";
      else if (major == 5 && minor == 0) name = L"Windows 2000";
      else if (major == 5 && minor == 1) name = L"Windows XP";
      else if (major == 5 && minor == 2) name = L"Windows XP Pro / Server";
      else if (major == 6 && minor == 0) name = L"Windows Vista / Windows Server 2008";
      else if (major == 6 && minor == 1) name = L"Windows 7";
      break;
    default:
      // No Windows family: the system's own name, with its release after it
      // in the service-pack text.
      name = L"Linux";
      break;
  }
}

void CMarloReportFile::GetWindowsProductName(CZVKString& name) {
  // Emptied first, so that both early returns hand back an empty text. The environment section
  // then shows a blank line in its place.
  name = L"";
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  if (!GetVersionExW(&version)) return;
  if (version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion <= 4) return;
  const WORD architecture = NativeArchitecture();
  const DWORD major = version.dwMajorVersion;
  const DWORD minor = version.dwMinorVersion;
  const bool workstation = version.wProductType == VER_NT_WORKSTATION;
  const WORD suite = version.wSuiteMask;
  // The line is put together from left to right. A 6.1 workstation with the Ultimate product,
  // build 7601 and no service pack gives "Microsoft Windows 7 Ultimate Edition (build 7601)",
  // followed by ", 64-bit" on an AMD64 processor.
  std::wstring line = L"Microsoft ";
  if (major == 6) {
    if (minor == 0) line += workstation ? L"Windows Vista " : L"Windows Server 2008 ";
    else if (minor == 1) line += workstation ? L"Windows 7 " : L"Windows Server 2008 R2 ";
    line += EditionName(ProductType(major, minor));
  }
  if (major == 5 && minor == 2) {
    if (GetSystemMetrics(SM_SERVERR2) != 0)
      line += L"Windows Server 2003 R2";
    else if (suite == VER_SUITE_STORAGE_SERVER)
      line += L"Windows Storage Server 2003";
    else if (workstation && architecture == PROCESSOR_ARCHITECTURE_AMD64)
      line += L"Windows XP Professional x64 Edition";
    else
      line += L"Windows Server 2003";
    if (!workstation) {
      if (architecture == PROCESSOR_ARCHITECTURE_IA64) {
        if (suite & VER_SUITE_DATACENTER)
          line += L"Datacenter Edition for Itanium-based Systems";
        else if (suite & VER_SUITE_ENTERPRISE)
          line += L"Enterprise Edition for Itanium-based Systems";
      } else if (architecture == PROCESSOR_ARCHITECTURE_AMD64) {
        if (suite & VER_SUITE_DATACENTER) line += L"Datacenter x64 Edition";
        else if (suite & VER_SUITE_ENTERPRISE) line += L"Enterprise x64 Edition";
        else line += L"Standard x64 Edition";
      } else {
        // The suite mask can have several bits set at once, so the order of the tests decides: the
        // first one that matches names the edition.
        if (suite & VER_SUITE_COMPUTE_SERVER) line += L"Compute Cluster Edition";
        else if (suite & VER_SUITE_DATACENTER) line += L"Datacenter Edition";
        else if (suite & VER_SUITE_ENTERPRISE) line += L"Enterprise Edition";
        else if (suite & VER_SUITE_BLADE) line += L"Web Edition";
        else line += L"Standard Edition";
      }
    }
  }
  if (major == 5 && minor == 1) {
    line += L"Windows XP ";
    line += (suite & VER_SUITE_PERSONAL) ? L"Home Edition" : L"Professional";
  }
  if (major == 5 && minor == 0) {
    line += L"Windows 2000 ";
    if (workstation) line += L"Professional";
    else if (suite & VER_SUITE_DATACENTER) line += L"Datacenter Server";
    else if (suite & VER_SUITE_ENTERPRISE) line += L"Advanced Server";
    else line += L"Server";
  }
  const CZVKString servicePack =
      RecordText(version.szCSDVersion, sizeof version.szCSDVersion / sizeof(wchar_t));
  if (servicePack.Length() > 0) {
    line += L" ";
    line += servicePack.AsWide();
  }
  line += L" (build " + std::to_wstring(version.dwBuildNumber) + L")";
  // The word size is added for version 6 and up only, and other architectures get no suffix.
  if (major > 5) {
    if (architecture == PROCESSOR_ARCHITECTURE_AMD64) line += L", 64-bit";
    else if (architecture == PROCESSOR_ARCHITECTURE_INTEL) line += L", 32-bit";
  }
  name = line.c_str();
}

// Written once, ahead of the two passes, because nothing in it depends on the registry view.
void CMarloReportFile::WriteEnvironmentSection() {
  WriteTitle(EnvironmentStart().c_str());
  WriteLine(L"");
  OSVERSIONINFOW version{};
  CZVKString name;
  GetWindowsName(version, name);
  WriteLine(name + L" " +
            RecordText(version.szCSDVersion, sizeof version.szCSDVersion / sizeof(wchar_t)));
  WriteLine(ZVKFormat(L"OS Major Version # = %d  Minor Version # = %d, Build# = %d",
                      static_cast<int>(version.dwMajorVersion),
                      static_cast<int>(version.dwMinorVersion),
                      static_cast<int>(version.dwBuildNumber)));
  CZVKString product;
  GetWindowsProductName(product);
  WriteLine(product);
  for (const char* variable : {"WINDIR", "NUMBER_OF_PROCESSORS", "OS", "PROCESSOR_ARCHITECTURE",
                               "PROCESSOR_IDENTIFIER", "PROCESSOR_LEVEL", "PROCESSOR_REVISION"}) {
    std::string value;
    // With no buffer the call returns the size including the terminator, and 0 when the variable
    // is missing. "Windows_NT" needs 11. A missing variable still gets its line, with nothing
    // after the equals sign.
    const DWORD needed = GetEnvironmentVariableA(variable, nullptr, 0);
    if (needed > 0) {
      value.assign(needed, '\0');
      const DWORD length = GetEnvironmentVariableA(variable, value.data(), needed);
      // On success the second call returns the length without the terminator, 10 for "Windows_NT",
      // and the resize drops the spare character. If the variable grew between the calls, the
      // result is not below needed and the value is left empty.
      value.resize(length < needed ? length : 0);
    }
    CZVKString line(variable);
    line += L" = ";
    CZVKString wide;
    wide.SetAnsi(value.c_str());
    line += wide;
    WriteLine(line);
  }
  WriteLine(L"");
  WriteTitle(EnvironmentEnd().c_str());
}

// Writes the search path as a heading and then one line per matching file, without going into
// subfolders. The heading appears even when the folder is missing, so the report shows where it
// looked.
void CMarloReportFile::ListFiles(const CZVKString& folder, const CZVKString& pattern) {
  const CZVKString search =
      folder + L"\\" + (pattern.Length() > 0 ? pattern : CZVKString(L"*.*"));
  WriteLine(L"");
  WriteLine(search);
  WriteLine(L"");
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(search.AsWide(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    // A folder without a matching file also ends up here, with ERROR_FILE_NOT_FOUND. It counts as
    // missing and leaves the list empty without a message.
    const DWORD error = GetLastError();
    if (!IsMissing(error)) WriteNotRead(folder, error);
    return;
  }
  do {
    // FindFirstFileW has already delivered an entry, hence the loop with its test at the end. The
    // continue jumps to that test, so the search still moves on past a folder.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    SYSTEMTIME time{};
    FileTimeToSystemTime(&found.ftLastWriteTime, &time);
    const LCID locale = LOCALE_USER_DEFAULT;
    // Both buffers start out zeroed, so a date or time that cannot be formatted prints as empty
    // text.
    wchar_t date[128] = {};
    wchar_t clock[128] = {};
    GetDateFormatW(locale, LOCALE_NOUSEROVERRIDE | DATE_SHORTDATE, &time, nullptr, date, 128);
    GetTimeFormatW(locale, LOCALE_NOUSEROVERRIDE, &time, nullptr, clock, 128);
    const CZVKString stamp = CZVKString(date) + L"  " + clock;
    WriteLine(ZVKFormat(L"%S\t\t\t\t%S", found.cFileName, stamp.AsWide()));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

void CMarloReportFile::WriteFilesSection(int view) {
  WriteTitle(FilesStart().c_str());
  WriteLine(L"");
  // The reader is bound to the pass's registry view, so the install paths found in the two passes
  // can differ.
  ZVKRegistryViewKey reader(view);
  CZVKString install;
  if (reader.ReadString(HKEY_LOCAL_MACHINE, kProductKey1, L"InstallPath", install)) {
    ListFiles(install, L"*.*");
    for (const wchar_t* sub :
         {L"\\Support", L"\\Languages", L"\\Help", L"\\Tutorials", L"\\Bonus Tools"})
      ListFiles(install + sub, L"*.*");
  } else {
    WriteLine(L"********NO MARLO 1.0 ROOT VALUE*********");
  }
  // Cleared so that the path found for version 1.0 cannot carry over into the lookup for 2.0.
  install = L"";
  // Version 2.0 has a separate key for each pass: "Version 2.0x64" for view 1 and "Version 2.0"
  // for view 0. Version 1.0 is looked up under the same key in both.
  if (reader.ReadString(HKEY_LOCAL_MACHINE, view == 1 ? kProductKey2x64 : kProductKey2,
                        L"InstallPath", install)) {
    ListFiles(install, L"*.*");
    for (const wchar_t* sub : {L"\\Orvex4", L"\\Orvex5", L"\\Support", L"\\Languages", L"\\Help",
                               L"\\Tutorials", L"\\Bonus Tools"})
      ListFiles(install + sub, L"*.*");
  } else {
    WriteLine(L"********NO MARLO 2.0 ROOT VALUE*********");
  }
  wchar_t system[MAX_PATH + 1] = {};
  // A result of 0 means failure, and one that is not below MAX_PATH is the size needed rather than
  // a length. In both cases the buffer is not used.
  const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
  ListFiles(systemLength > 0 && systemLength < MAX_PATH ? CZVKString(system) : CZVKString(),
            L"lib*.dll");
  // On 64-bit Windows the 32-bit system DLLs live in SysWOW64, so that folder belongs to the
  // 32-bit pass alone.
  if (view == 0) {
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    CZVKString folder = length > 0 && length < MAX_PATH ? CZVKString(windows) : CZVKString();
    // A Windows folder at the root of a drive comes back as "C:\" with its backslash. It is cut
    // off so that the path joined below has one separator, not two.
    if (folder.Length() > 0 && folder.GetAt(folder.Length() - 1) == L'\\')
      folder.Truncate(folder.Length() - 1);
    ListFiles(folder + L"\\SysWOW64", L"lib*.dll");
  }
  WriteLine(L"");
  WriteTitle(FilesEnd().c_str());
}

void CMarloReportFile::WriteRegistrySection(int view) {
  WriteTitle(ProductRegistryStart().c_str());
  WriteLine(L"");
  WriteLine(L"****HKEY_LOCAL_MACHINE****");
  WriteLine(L"");
  DumpRegistryKey(HKEY_LOCAL_MACHINE, kProductRoot, view);
  WriteLine(L"");
  WriteLine(L"****HKEY_CURRENT_USER****");
  WriteLine(L"");
  DumpRegistryKey(HKEY_CURRENT_USER, kProductRoot, view);
  WriteLine(L"");
  WriteTitle(HostRegistryStart().c_str());
  WriteLine(L"");
  WriteLine(L"****ORVEX HKEY_LOCAL_MACHINE****");
  WriteLine(L"");
  DumpRegistryKey(HKEY_LOCAL_MACHINE, kHostRoot, view);
  WriteLine(L"");
  WriteLine(L"****ORVEX HKEY_CURRENT_USER****");
  WriteLine(L"");
  DumpRegistryKey(HKEY_CURRENT_USER, kHostRoot, view);
  WriteLine(L"");
  WriteTitle(RegistryEnd().c_str());
  WriteLine(L"");
}

// Walks the tree below path depth first: for each subkey it writes the full name, then the values,
// then calls itself for the level below. The values held directly by the starting key are not
// listed. A branch ends when a key has no subkeys or cannot be opened.
void CMarloReportFile::DumpRegistryKey(HKEY root, const CZVKString& path, int view) {
  ZVKRegistryViewKey keys(view);
  if (!keys.Open(root, path.AsWide())) {
    // A product that is not installed has no key, which is normal and leaves no trace. Other
    // failures are named, so that a reader does not take them for an empty key.
    if (!IsMissing(static_cast<DWORD>(keys.OpenError())))
      WriteNotRead(CZVKString(RootName(root)) + L"\\" + path,
                   static_cast<DWORD>(keys.OpenError()));
    return;
  }
  CZVKString name;
  while (keys.NextSubKeyName(name)) {
    const CZVKString subPath = path + L"\\" + name;
    WriteLine(L"");
    WriteLine(CZVKString(RootName(root)) + L"\\" + subPath);
    // The values are read through an object of their own, so that going through them does not
    // disturb the position of the subkey loop.
    ZVKRegistryViewKey values(view);
    if (values.Open(root, subPath.AsWide())) {
      CZVKString valueName;
      DWORD type = REG_NONE;
      while (values.NextValueName(valueName, type))
        WriteRegistryValue(root, subPath, valueName, type, view);
    } else if (!IsMissing(static_cast<DWORD>(values.OpenError()))) {
      WriteNotRead(CZVKString(RootName(root)) + L"\\" + subPath,
                   static_cast<DWORD>(values.OpenError()));
    }
    // Runs whether or not the values could be read, because it opens the path anew to look for
    // subkeys.
    DumpRegistryKey(root, subPath, view);
  }
}

void CMarloReportFile::WriteRegistryValue(HKEY root, const CZVKString& path,
                                          const CZVKString& name, DWORD type, int view) {
  // Strings and 32-bit numbers are reported. Values of other types, such as binary data or string
  // lists, leave no line at all.
  if (type != REG_SZ && type != REG_DWORD) return;
  // The report goes to other people: a secret is named, never shown.
  if (MarloReportWithholdsValue(name.AsWide())) {
    WriteLine(ZVKFormat(L"    %S = (withheld)", name.AsWide()));
    return;
  }
  // Reads by path and name in the same view the name was enumerated in. In the other view the
  // value could differ or not exist.
  ZVKRegistryViewKey reader(view);
  if (type == REG_SZ) {
    CZVKString text;
    // If the value can no longer be read, an empty line takes its place and the dump goes on.
    if (reader.ReadString(root, path.AsWide(), name.AsWide(), text))
      WriteLine(ZVKFormat(L"    %S = %S", name.AsWide(), text.AsWide()));
    else
      WriteLine(L"");
  } else {
    // The number is held and printed as a signed int, so a DWORD above 2147483647 does not appear
    // as that positive number.
    int number = 0;
    if (reader.ReadDword(root, path.AsWide(), name.AsWide(), number))
      WriteLine(ZVKFormat(L"    %S = %d", name.AsWide(), number));
    else
      WriteLine(L"");
  }
}

// Describes the primary display device and lists the values of its driver's registry key in the
// given view. Without a primary device the section is left out whole, titles included.
void CMarloReportFile::WriteVideoDriverSection(int view) {
  DISPLAY_DEVICEW device{};
  bool found = false;
  // The loop normally ends when no device has the index. The limit of 1000 keeps it finite should
  // the call go on succeeding.
  for (DWORD index = 0; index < 1000; ++index) {
    // Reset on each round so that no text of the previous device remains, with cb set again
    // because the call requires it.
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof device;
    if (!EnumDisplayDevicesW(nullptr, index, &device, 0)) break;
    if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
      found = true;
      break;
    }
  }
  if (!found) return;
  WriteTitle(VideoStart().c_str());
  WriteLine(L" ");
  // The sizes keep each read inside its array: the name has 32 characters, the other three fields
  // 128.
  const CZVKString key = RecordText(device.DeviceKey, 128);
  WriteLine(CZVKString(L"Name: ") + RecordText(device.DeviceName, 32));
  WriteLine(CZVKString(L"ID: ") + RecordText(device.DeviceID, 127));
  WriteLine(CZVKString(L"Description: ") + RecordText(device.DeviceString, 127));
  WriteLine(CZVKString(L"Key: ") + key);
  WriteLine(L" ");
  // Both texts are put in upper case so that the search ignores case. The path cut out below is
  // then in upper case too, which does no harm, since registry key names are not case-sensitive.
  const CZVKString upperKey = Upper(key);
  const CZVKString machine = Upper(CZVKString(L"\\REGISTRY\\Machine"));
  const int at = upperKey.Find(machine.AsWide());
  // The machine prefix has 17 characters. For "\REGISTRY\MACHINE\SYSTEM\X" at is 0 and from is 18,
  // so the path becomes "SYSTEM\X".
  const int from = at + machine.Length() + 1;
  // Find gives a negative position when the prefix is absent. The second test excludes a key that
  // ends at the prefix and leaves nothing to open.
  if (at >= 0 && from < upperKey.Length()) {
    // The key under HKEY_LOCAL_MACHINE: past the machine's root and its backslash.
    const CZVKString path(upperKey.PointerAt(from));
    ZVKRegistryViewKey values(view);
    if (values.Open(HKEY_LOCAL_MACHINE, path.AsWide())) {
      CZVKString valueName;
      DWORD type = REG_NONE;
      // The values pass through WriteRegistryValue, so the withheld names and the limit to two
      // types apply to the driver's key as well.
      while (values.NextValueName(valueName, type))
        WriteRegistryValue(HKEY_LOCAL_MACHINE, path, valueName, type, view);
    } else if (!IsMissing(static_cast<DWORD>(values.OpenError()))) {
      WriteNotRead(CZVKString(L"HKEY_LOCAL_MACHINE\\") + path,
                   static_cast<DWORD>(values.OpenError()));
    }
  }
  WriteLine(L" ");
  WriteTitle(VideoEnd().c_str());
}

namespace {

// Adds the text file as the one entry "report.txt"; false when the entry
// could not be written whole.
bool AddReportEntry(zipFile archive, const CZVKString& textPath) {
  CFile text;
  // Others may read the text while it is packed, but not change it. The open fails if someone
  // still holds it for writing.
  if (!text.Open(textPath.AsWide(), CFile::modeRead | CFile::shareDenyWrite)) return false;
  SYSTEMTIME now{};
  // Zip entries carry no time zone and by custom hold local time, hence GetLocalTime.
  GetLocalTime(&now);
  zip_fileinfo info{};
  info.tmz_date.tm_sec = now.wSecond;
  info.tmz_date.tm_min = now.wMinute;
  info.tmz_date.tm_hour = now.wHour;
  info.tmz_date.tm_mday = now.wDay;
  // SYSTEMTIME counts months from 1 and zip_fileinfo from 0, so January goes from 1 to 0. The year
  // is passed in full.
  info.tmz_date.tm_mon = now.wMonth - 1;
  info.tmz_date.tm_year = now.wYear;
  if (zipOpenNewFileInZip64(archive, "report.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
    return false;
  bool written = true;
  try {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const UINT count = text.Read(buffer.data(), static_cast<UINT>(buffer.size()));
      // Zero bytes mark the end of the file; a read error arrives as an exception instead.
      if (count == 0) break;
      if (zipWriteInFileInZip(archive, buffer.data(), count) != ZIP_OK) {
        written = false;
        break;
      }
    }
  } catch (CException* failure) {
    // A read failure becomes a false result rather than leaving the function, so the entry here
    // and the archive in ZipReport still get closed.
    failure->Delete();
    written = false;
  }
  CloseQuietly(text);
  // The close stands first in the condition so that it runs even after a failed write. With the
  // operands swapped, the entry would stay open in that case.
  return zipCloseFileInZip(archive) == ZIP_OK && written;
}

}  // namespace

bool CMarloReportFile::ZipReport(const CZVKString& textPath) {
  // Reset first, so that a result from an earlier call cannot pass for this one.
  m_archived = false;
  // Packed beside the chosen path under a name of its own, then renamed over
  // it: an archive already there is replaced by a whole one or not at all.
  const CZVKString partial = ZVKReserveSiblingFile(m_archivePath.AsWide());
  // An empty name means that no sibling file could be reserved. Control then goes straight to the
  // warning at the end.
  if (partial.Length() > 0) {
    zlib_filefunc64_def functions = MarloReportArchiveFileFunctions();
    zipFile archive = zipOpen2_64(partial.AsWide(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (archive != nullptr) {
      const bool added = AddReportEntry(archive, textPath);
      // Closed whether or not the entry was added, to release the file. The result counts because
      // zipClose writes the archive's directory, without which the zip cannot be read.
      const bool closed = zipClose(archive, nullptr) == ZIP_OK;
      // The order of the conditions keeps the rename from running unless the entry is whole and
      // the archive is closed. Until then whatever stands at the chosen path is untouched.
      m_archived = added && closed &&
                   MoveFileExW(partial.AsWide(), m_archivePath.AsWide(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    // Also covers an archive that could not be opened and a failed rename, so no partial file is
    // left beside the chosen path.
    if (!m_archived) DeleteFileW(partial.AsWide());
  }
  if (m_archived) return true;
  // The user is told here, so Create only needs the result to decide whether the text file may be
  // deleted.
  ShowWarning(Localized(kReportZipErrorText, L"Error creating zip.", false));
  return false;
}
