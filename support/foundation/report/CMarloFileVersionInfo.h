#pragma once

// The version record of a file: its fixed part and the twelve standard texts
// of the translation that suits the user best.

#include <windows.h>

#include <ctime>

#include "mfc/CString.h"

class CMarloFileVersionInfo {
 public:
  enum Text {
    kCompanyName,
    kFileDescription,
    kFileVersion,
    kInternalName,
    kLegalCopyright,
    kOriginalFileName,
    kProductName,
    kProductVersion,
    kComments,
    kLegalTrademarks,
    kPrivateBuild,
    kSpecialBuild,
    kTextCount
  };

  CMarloFileVersionInfo();
  virtual ~CMarloFileVersionInfo() = default;

  // Resets, then reads the file's record; false when it has none or it cannot
  // be read.
  bool Create(LPCWSTR path);
  bool CreateFromModule(HMODULE module);
  virtual void Reset();

  // Part 3 is the major number, 0 the lowest; any other part gives 0.
  WORD GetFileVersion(int part) const;
  WORD GetProductVersion(int part) const;
  DWORD GetFileFlagsMask() const { return m_fixed.dwFileFlagsMask; }
  DWORD GetFileFlags() const { return m_fixed.dwFileFlags; }
  DWORD GetFileOs() const { return m_fixed.dwFileOS; }
  DWORD GetFileType() const { return m_fixed.dwFileType; }
  DWORD GetFileSubtype() const { return m_fixed.dwFileSubtype; }
  // The record's file date in local time; 0 before 1900. A date the system
  // cannot convert throws COleException (E_INVALIDARG).
  std::time_t FileDate() const;

  CString GetText(Text which) const { return m_texts[which]; }
  CString GetCompanyName() const { return m_texts[kCompanyName]; }
  CString GetFileDescription() const { return m_texts[kFileDescription]; }
  CString GetFileVersionText() const { return m_texts[kFileVersion]; }
  CString GetInternalName() const { return m_texts[kInternalName]; }
  CString GetLegalCopyright() const { return m_texts[kLegalCopyright]; }
  CString GetOriginalFileName() const { return m_texts[kOriginalFileName]; }
  CString GetProductName() const { return m_texts[kProductName]; }
  CString GetProductVersionText() const { return m_texts[kProductVersion]; }
  CString GetComments() const { return m_texts[kComments]; }
  CString GetLegalTrademarks() const { return m_texts[kLegalTrademarks]; }
  CString GetPrivateBuild() const { return m_texts[kPrivateBuild]; }
  CString GetSpecialBuild() const { return m_texts[kSpecialBuild]; }

  // The index of the pair to read among (language, code page) pairs: the
  // user's language, else its low byte; language 0, else low byte 0;
  // language 9, else low byte 9; else the first. -1 for no pairs.
  static int ChooseTranslation(const WORD* pairs, int count, WORD userLanguage);

 private:
  VS_FIXEDFILEINFO m_fixed;
  CString m_texts[kTextCount];
};
