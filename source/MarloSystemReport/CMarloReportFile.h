#pragma once

// The support report: a text file of facts about the machine, the product's
// installation and the host's settings, packed into a ZIP archive (one
// deflated entry "report.txt") at the path the user chose. The text is
// written at that path + ".tmp", line by line in the ANSI code page with
// CR LF, and deleted once the archive holds it.
//
// The file, registry and video driver sections are written twice: through
// the 32-bit registry view first (view 0), then through the 64-bit one
// (view 1).

#include <afx.h>

#include "CZVKString.h"

class CMarloSystemReportDlg;

class CMarloReportFile {
 public:
  // owner: the message boxes' owner and the source of their texts; may be
  // null (no owner window, built-in texts).
  CMarloReportFile(const CZVKString& archivePath, CMarloSystemReportDlg* owner);
  virtual ~CMarloReportFile();
  CMarloReportFile(const CMarloReportFile&) = delete;
  CMarloReportFile& operator=(const CMarloReportFile&) = delete;

  // Writes the report and packs it. True when the text was written, also
  // when packing failed (the text then stays at archive path + ".tmp");
  // false when the text file cannot be created or written (what was written
  // of it goes). An archive already at the path stays until a whole new one
  // takes its place.
  bool Create();
  // Whether the archive was made at the path by the last Create.
  bool Archived() const { return m_archived; }

  // The short system name ("Windows 7"; this system's own name off Windows)
  // into name; version is filled with the basic version record.
  static void GetWindowsName(OSVERSIONINFOW& version, CZVKString& name);
  // The long product line; empty off the NT family and for NT 4 and before.
  static void GetWindowsProductName(CZVKString& name);

  // Packs the text file into the archive; false when the archive could not
  // be made whole (the warning was shown, and the path holds what it held
  // before).
  bool ZipReport(const CZVKString& textPath);

  const CZVKString& ArchivePath() const { return m_archivePath; }

 protected:
  void WriteLine(const CZVKString& text);
  void WriteEnvironmentSection();
  void WriteFilesSection(int view);
  void WriteRegistrySection(int view);
  void WriteVideoDriverSection(int view);
  void DumpRegistryKey(HKEY root, const CZVKString& path, int view);
  void WriteRegistryValue(HKEY root, const CZVKString& path, const CZVKString& name, DWORD type,
                          int view);
  void ListFiles(const CZVKString& folder, const CZVKString& pattern);
  void ShowWarning(const CZVKString& text);
  // The line that says a key or a folder could not be read, and why: a
  // missing one leaves its lines out, anything else is said.
  void WriteNotRead(const CZVKString& what, DWORD code);

 private:
  void WritePassBanner(const wchar_t* title);
  void WriteTitle(const wchar_t* title);
  CZVKString Localized(int id, const wchar_t* builtIn, bool format) const;

  CZVKString m_archivePath;
  CFile m_file;
  CMarloSystemReportDlg* m_owner;
  bool m_archived = false;
};

// Whether a registry value's name says its data is not for support, any case:
// a secret (it holds "password", "passwd", "pwd", "pass", "secret", "token",
// "credential", "auth", "apikey", "api_key", "accesskey" or "privatekey"), or
// the e-mail notice's addresses and gateway ("address", "gateway"). The report
// names such a value without its data.
bool MarloReportWithholdsValue(const wchar_t* name);
