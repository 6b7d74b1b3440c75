#pragma once

// The report program's one dialog: a short explanation, OK and Cancel. OK
// asks where to save the report, writes it (CMarloReportFile) and ends the
// program. The dialog's texts are placeholders "[n]" replaced by the texts of
// the UI plug-in's language file, found through the installation facts in the
// registry and the host's user-interface language.

#include <afx.h>

#include "CZVKString.h"
#include "CZVK_XMLStringTable.h"
#include "resource.h"

// The ids of the program's texts in the language file.
constexpr int kReportCaptionText = 12600;
constexpr int kReportOkText = 12601;
constexpr int kReportExplanationText = 12602;
constexpr int kReportCancelText = 12603;
constexpr int kReportFileDialogErrorText = 12604;
constexpr int kReportFileErrorText = 12605;
constexpr int kReportZipErrorText = 12606;

// The caption of the program's message boxes.
extern const wchar_t kReportBoxCaption[];

class CMarloSystemReportDlg : public CDialog {
 public:
  enum { IDD = IDD_MARLOSYSTEMREPORT_DIALOG };

  explicit CMarloSystemReportDlg(CWnd* pParent = nullptr);
  ~CMarloSystemReportDlg() override;

  // The table's text for the id when the table holds one, else the built-in
  // text; the built-in text without a table.
  CZVKString LocalizedString(int id, const wchar_t* builtIn);
  // A format: the translation when its conversions are those of the built-in
  // format (MarloSameFormatConversions), else the built-in format.
  CZVKString LocalizedFormat(int id, const wchar_t* builtIn);

  // Finds the install folder and the host's language, builds the language
  // table and localises the dialog's texts.
  void SetUpLocalization();

  // The language table; null before SetUpLocalization and without an install
  // path.
  CZVK_XMLStringTable* LanguageTable() const { return m_pLanguageTable; }
  HICON Icon() const { return m_hIcon; }
  // Whether OK was chosen and the report archive was not made (the user was
  // told why); the program's exit status says so.
  bool ReportFailed() const { return m_reportFailed; }

  // The host's user-interface language as the registry holds it: 1 to 5
  // decimal digits under the host's 4.0 settings, else under its 5.0
  // settings, else "1033".
  static CZVKString HostLanguage();
  // The language file for the install path (a trailing backslash removed),
  // the language and the program's file path: the language's file in the
  // install's Languages folder when it exists, else the 1033 file there when
  // it exists, else the 1033 file in the parent of the program's folder.
  static CZVKString LanguageFilePath(const CZVKString& installPath, const CZVKString& language,
                                     const CZVKString& programPath);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  HICON m_hIcon;
  CZVK_XMLStringTable* m_pLanguageTable = nullptr;
  bool m_reportFailed = false;
};
