/*
 * Runs the report from a modal dialog. Start-up reads the install path and the host's language
 * from the registry, builds the string table from the chosen language file and localises the
 * window with it. Later messages draw on the same table and fall back to built-in texts. OK asks
 * for a path and passes it to CMarloReportFile with this dialog as owner; the dialog then ends,
 * whereas a cancelled file choice leaves it open.
 */
#include "CMarloSystemReportDlg.h"

#include "CMarloReportFile.h"
#include "MarloReportFormats.h"
#include "ZVKRegistryKey.h"
#include "report/ZVKLocalize.h"

const wchar_t kReportBoxCaption[] = L"Marlo System Report";

namespace {

const wchar_t kProductKey64[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64";
const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0";
const wchar_t* const kHostAppearanceKeys[] = {
    L"Software\\Tarrow\\Orvexia\\4.0\\Scheme: Default\\Options\\AppearanceSettings",
    L"Software\\Tarrow\\Orvexia\\5.0\\Scheme: Default\\Options\\AppearanceSettings"};

// A language id as the language file's name takes it. Anything else (a path
// piece such as "../..") would lead the file name elsewhere.
bool IsLanguageId(const CZVKString& text) {
  // "../.." is five characters long and passes the length test; the digit test stops it at its
  // first dot.
  const int length = text.Length();
  if (length < 1 || length > 5) return false;
  for (int i = 0; i < length; ++i)
    if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9') return false;
  return true;
}

bool IsExistingFile(const CZVKString& path) {
  const DWORD attributes = GetFileAttributesW(path.AsWide());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The folder of a path: everything before its last separator.
CZVKString FolderOf(const CZVKString& path) {
  // "C:\Marlo\Bin\Report.exe" gives "C:\Marlo\Bin"; a name without a separator gives an empty
  // string.
  int cut = -1;
  for (int i = path.Length() - 1; i >= 0; --i) {
    if (path.GetAt(i) == L'\\' || path.GetAt(i) == L'/') {
      cut = i;
      break;
    }
  }
  return cut < 0 ? CZVKString() : path.Left(cut);
}

void RemoveTrailingSeparator(CZVKString& path) {
  const int length = path.Length();
  if (length > 0 && (path.GetAt(length - 1) == L'\\' || path.GetAt(length - 1) == L'/'))
    path.Truncate(length - 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMarloSystemReportDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CMarloSystemReportDlg::CMarloSystemReportDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_hIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

CMarloSystemReportDlg::~CMarloSystemReportDlg() { delete m_pLanguageTable; }

CZVKString CMarloSystemReportDlg::LocalizedString(int id, const wchar_t* builtIn) {
  CZVKString text;
  if (m_pLanguageTable != nullptr && m_pLanguageTable->IsAssigned(id, text)) return text;
  return CZVKString(builtIn);
}

CZVKString CMarloSystemReportDlg::LocalizedFormat(int id, const wchar_t* builtIn) {
  CZVKString format = LocalizedString(id, builtIn);
  // Callers pass arguments that fit the built-in format. A translation with %s in place of %d
  // would make Format read an int as a pointer.
  if (!MarloSameFormatConversions(format.AsWide(), builtIn)) return CZVKString(builtIn);
  return format;
}

CZVKString CMarloSystemReportDlg::HostLanguage() {
  for (const wchar_t* key : kHostAppearanceKeys) {
    CZVKString language;
    // A missing value or one that is not a plain id moves the search on to the next key.
    if (ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, key, L"language_identifier", language) &&
        IsLanguageId(language))
      return language;
  }
  return CZVKString(L"1033");
}

CZVKString CMarloSystemReportDlg::LanguageFilePath(const CZVKString& installPath,
                                                   const CZVKString& language,
                                                   const CZVKString& programPath) {
  CZVKString install = installPath;
  if (install.Length() > 0 && install.GetAt(install.Length() - 1) == L'\\')
    install.Truncate(install.Length() - 1);
  // "C:\Marlo\" and "1031" give "C:\Marlo\Languages\MarloUI.20.v40_1031.xml".
  CZVKString path = install + L"\\Languages\\MarloUI.20.v40_" + language + L".xml";
  if (IsExistingFile(path)) return path;
  path = install + L"\\Languages\\MarloUI.20.v40_1033.xml";
  if (IsExistingFile(path)) return path;
  // The last resort is taken untested: the table reports it when it is missing.
  CZVKString parent = FolderOf(programPath);
  // A doubled separator, as in "C:\Marlo\Bin\\Report.exe", leaves "C:\Marlo\Bin\" after the first
  // cut. Unless that last backslash goes, the second cut would remove it alone and not climb to
  // "C:\Marlo".
  RemoveTrailingSeparator(parent);
  parent = FolderOf(parent);
  return parent + L"\\MarloUI.20.v40_1033.xml";
}

void CMarloSystemReportDlg::SetUpLocalization() {
  CZVKString installPath;
  // The second key is read when the first yields no path. With neither, the table stays as it was,
  // null on the first call, and the built-in texts serve.
  if (!ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey64, L"InstallPath",
                                  installPath) &&
      !ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath", installPath))
    return;
  wchar_t program[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const CZVKString file = LanguageFilePath(installPath, HostLanguage(), CZVKString(program));
  // A repeated call replaces the table, so a pointer taken earlier from LanguageTable is dead
  // afterwards.
  delete m_pLanguageTable;
  m_pLanguageTable = new CZVK_XMLStringTable(file.AsWide(), 100000, 0);
  ZVKLocalizeWindow(*m_pLanguageTable, GetSafeHwnd());
}

BOOL CMarloSystemReportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // This has to follow the window's creation, because the texts are replaced through its handle.
  SetUpLocalization();
  return TRUE;
}

void CMarloSystemReportDlg::OnOK() {
  CFileDialog dialog(FALSE, L".Marloreport", L"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Marlo Report Files (*.Marloreport)|*.Marloreport||", this, 0, TRUE);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    CMarloReportFile report(CZVKString(dialog.GetPathName().GetString()), this);
    // Whatever the result the dialog ends: failures were shown to the user
    // already. Only the exit status still tells a script.
    report.Create();
    // Create also returns true when the text was written but packing failed, so its result cannot
    // stand for the archive.
    m_reportFailed = !report.Archived();
    EndDialog(IDOK);
    return;
  }
  // Cancelling the file choice returns to the open dialog and leaves m_reportFailed false, so it
  // does not count as a failure.
  if (result == IDCANCEL) return;
  // The dialog's own failure code says what went wrong; the thread's last
  // error may be left over from an earlier call.
  DWORD error = CommDlgExtendedError();
  if (error == 0) error = GetLastError();
  CZVKString text;
  text.Format(LocalizedFormat(kReportFileDialogErrorText, L"Error creating file dialog: %d").AsWide(),
              static_cast<int>(error));
  MessageBoxW(GetSafeHwnd(), text.AsWide(), kReportBoxCaption, MB_OKCANCEL | MB_ICONWARNING);
}

void CMarloSystemReportDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  // The added 1 rounds an odd gap up: a width of 41 with a 32 pixel icon gives (41 - 32 + 1) / 2 =
  // 5.
  const int x = (rect.Width() - iconWidth + 1) / 2;
  const int y = (rect.Height() - iconHeight + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMarloSystemReportDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CMarloSystemReportDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  CDialog::OnSysCommand(nID, lParam);
}
