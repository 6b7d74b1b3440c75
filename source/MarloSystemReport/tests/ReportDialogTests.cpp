// The report dialog: its texts from the language file the installation and
// the host's language lead to, the program's own texts and formats, and what
// OK and Cancel do.

#include <gtest/gtest.h>

#include "CMarloSystemReportDlg.h"
#include "ReportFixture.h"

namespace {

using report_testing::SetText;

const wchar_t kProductKey64[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64";
const wchar_t kHost4[] = L"Software\\Tarrow\\Orvexia\\4.0\\Scheme: Default\\Options\\AppearanceSettings";
const wchar_t kHost5[] = L"Software\\Tarrow\\Orvexia\\5.0\\Scheme: Default\\Options\\AppearanceSettings";

// A language file of the UI plug-in with the program's texts.
void WriteLanguageFile(const std::filesystem::path& path, const std::string& tag,
                       const std::string& extra = "") {
  // The tag starts every standard text, so a test can tell from a caption which of several files
  // was read. Further string elements come in through extra, ahead of the closing tag.
  std::filesystem::create_directories(path.parent_path());
  orvex::testing::WriteFileBytes(
      path.wstring(),
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<strings>\r\n"
      "  <string id=\"0\" localized=\"" + tag + " zero\" />\r\n"
      "  <string id=\"12600\" localized=\"" + tag + " caption\" />\r\n"
      "  <string id=\"12601\" localized=\"" + tag + " ok\" />\r\n"
      "  <string id=\"12602\" localized=\"" + tag + " explanation\" />\r\n"
      "  <string id=\"12603\" localized=\"" + tag + " cancel\" />\r\n" + extra +
      "</strings>\r\n");
}

// The count of 300 includes the terminator, so at most 299 characters come back; the zeroed buffer
// gives an empty text when the window has none.
std::wstring TextOf(HWND window) {
  wchar_t text[300] = {};
  GetWindowTextW(window, text, 300);
  return text;
}

// Queued answers and the log of asked questions are reached through free functions and not through
// the fixture, so both are reset before and after each test; an answer left over would otherwise
// reach the next test's dialog.
class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  std::filesystem::path Install() const { return machine_.Root() / "install"; }
  void SetInstallPath(const std::wstring& path) {
    SetText(HKEY_LOCAL_MACHINE, kProductKey64, L"InstallPath", path);
  }

  // gtest builds a fixture object for each test, so every test has its own machine and its own
  // root folder.
  report_testing::ReportMachine machine_;
};

// One row: what the registry and the Languages folder hold, and the caption the dialog must then
// show. A row with an install path needs a caption that starts with the two-letter tag, because
// the button texts are derived from it.
struct LocalisationCase {
  const char* name;
  bool installPath;
  bool trailingBackslash;
  const wchar_t* host4;  // null: not set
  const wchar_t* host5;
  bool file1036;
  bool file1033;
  const wchar_t* caption;
};

TEST_F(ReportDialogTest, TheLanguageFileAsATable) {
  const LocalisationCase cases[] = {
      {"the host's language file", true, false, L"1036", nullptr, true, true, L"fr caption"},
      {"a trailing backslash changes nothing", true, true, L"1036", nullptr, true, true,
       L"fr caption"},
      {"without the language's file, 1033", true, false, L"1036", nullptr, false, true,
       L"en caption"},
      {"the 5.0 setting when 4.0 has none", true, false, nullptr, L"1036", true, true,
       L"fr caption"},
      {"no setting at all: 1033", true, false, nullptr, nullptr, true, true, L"en caption"},
      {"a language value that is no id is unreadable", true, false, L"../../x", L"1036", true,
       true, L"fr caption"},
      {"six digits are no id", true, false, L"103600", nullptr, true, true, L"en caption"},
      {"no install path: the template's texts", false, false, L"1036", nullptr, true, true,
       L"[12600]"},
  };
  // The rows lead from the language value to the file: "../../x" under 4.0 is passed over and 1036
  // under 5.0 gives the French file, while "103600" with nothing under 5.0 ends at 1033.
  for (const LocalisationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A machine for each row, so that no setting or language file of an earlier row can decide a
    // later one.
    report_testing::ReportMachine machine;
    const std::filesystem::path install = machine.Root() / "install";
    if (c.file1036) WriteLanguageFile(install / "Languages" / "MarloUI.20.v40_1036.xml", "fr");
    if (c.file1033) WriteLanguageFile(install / "Languages" / "MarloUI.20.v40_1033.xml", "en");
    // Where "../../x" would lead.
    WriteLanguageFile(install / "x.xml", "elsewhere");
    // The machine comes with an install path of its own, so leaving the value unset is not enough
    // for this row.
    if (!c.installPath) machine.RemoveInstallPath();
    if (c.installPath)
      SetText(HKEY_LOCAL_MACHINE, kProductKey64, L"InstallPath",
              install.wstring() + (c.trailingBackslash ? L"\\" : L""));
    if (c.host4 != nullptr) SetText(HKEY_CURRENT_USER, kHost4, L"language_identifier", c.host4);
    if (c.host5 != nullptr) SetText(HKEY_CURRENT_USER, kHost5, L"language_identifier", c.host5);

    CMarloSystemReportDlg dlg;
    // Created without a modal loop: the texts can be read as soon as Create returns, and the row
    // has to destroy the window itself.
    ASSERT_TRUE(dlg.Create(CMarloSystemReportDlg::IDD));
    EXPECT_EQ(TextOf(dlg.GetSafeHwnd()), c.caption);
    // In the row without an install path both language files are on the disk all the same; there
    // is no table because nothing leads to them.
    EXPECT_EQ(dlg.LanguageTable() != nullptr, c.installPath);
    if (c.installPath) {
      // "fr caption" gives the tag "fr", so OK must read "fr ok": the buttons have to come from
      // the same file as the caption.
      const std::wstring tag = std::wstring(c.caption).substr(0, 2);
      EXPECT_EQ(TextOf(dlg.GetDlgItem(IDOK)->GetSafeHwnd()), tag + L" ok");
      EXPECT_EQ(TextOf(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd()), tag + L" cancel");
    } else {
      EXPECT_EQ(TextOf(dlg.GetDlgItem(IDOK)->GetSafeHwnd()), L"[12601]");
      // Without a table a window keeps the placeholder of its template, but a text asked for in
      // code falls back to the built-in one passed along.
      EXPECT_STREQ(dlg.LocalizedString(12600, L"built-in").AsWide(), L"built-in");
    }
    dlg.DestroyWindow();
  }
}

TEST_F(ReportDialogTest, PlaceholdersAsATable) {
  // The file and the install path have to be in place before Create, which already gives the
  // windows their texts.
  WriteLanguageFile(Install() / "Languages" / "MarloUI.20.v40_1033.xml", "en");
  SetInstallPath(Install().wstring());
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"[12600]", L"en caption"},
      {L"Press [12601] now, [12601] again", L"Press en ok now, en ok again"},
      {L"[12600] then [12601]", L"en caption then [12601]"},  // the first only
      {L"[ab]", L"[ab]"},
      {L"[]", L"[]"},
      {L"[0]", L"en zero"},
      {L"[000]", L"en zero"},
      {L"[12x]", L"??? [12]"},  // leading digits; the whole "[12x]" replaced
      {L"[99999]", L"??? [99999]"},
      {L"no placeholder", L"no placeholder"},
      {L"[12600", L"[12600"},
  };
  CMarloSystemReportDlg dlg;
  ASSERT_TRUE(dlg.Create(CMarloSystemReportDlg::IDD));
  // The Cancel button merely holds the text under test. SetUpLocalization can be run again on the
  // same window, so one dialog serves all rows.
  CWnd* text = dlg.GetDlgItem(IDCANCEL);
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(testing::PrintToString(before));
    SetWindowTextW(text->GetSafeHwnd(), before);
    dlg.SetUpLocalization();
    EXPECT_EQ(TextOf(text->GetSafeHwnd()), after);
  }
  dlg.DestroyWindow();
}

TEST_F(ReportDialogTest, MissingLanguageFilesLeadBesideTheProgramsFolder) {
  // This folder is never made, so neither the 1036 nor the 1033 file can be found below it.
  const std::filesystem::path none = machine_.Root() / "none";
  const CZVKString path = CMarloSystemReportDlg::LanguageFilePath(
      CZVKString((none.wstring() + L"\\").c_str()), L"1036",
      CZVKString((machine_.Root() / "a" / "b" / "MarloSystemReport").wstring().c_str()));
  // Two parts are taken off root/a/b/MarloSystemReport, which leaves root/a. The name ends in 1033
  // although 1036 was asked for, and the path comes back even though the test has put no file
  // there.
  EXPECT_EQ(std::wstring(path.AsWide()),
            (machine_.Root() / "a").wstring() + L"\\MarloUI.20.v40_1033.xml");
}

TEST_F(ReportDialogTest, TranslatedFormatsStandOnlyWithTheBuiltInConversions) {
  WriteLanguageFile(Install() / "Languages" / "MarloUI.20.v40_1033.xml", "en",
                    "  <string id=\"12604\" localized=\"File dialog failed (%d)\" />\r\n"
                    "  <string id=\"12605\" localized=\"Cannot write %S: error %d\" />\r\n"
                    "  <string id=\"12606\" localized=\"The archive %S failed\" />\r\n");
  SetInstallPath(Install().wstring());
  CMarloSystemReportDlg dlg;
  ASSERT_TRUE(dlg.Create(CMarloSystemReportDlg::IDD));
  // Both texts have the single conversion d, so the translation is taken.
  EXPECT_STREQ(dlg.LocalizedFormat(12604, L"Error creating file dialog: %d").AsWide(),
               L"File dialog failed (%d)");
  // The translation converts S and then d, the built-in text d and then S. With the arguments
  // passed in the built-in order, the translation would take the number for a pointer to text, so
  // it is refused.
  EXPECT_STREQ(dlg.LocalizedFormat(12605, L"Error %d creating file %S").AsWide(),
               L"Error %d creating file %S");
  // Not a format: shown as it stands.
  EXPECT_STREQ(dlg.LocalizedString(12606, L"Error creating zip.").AsWide(),
               L"The archive %S failed");

  // The report's own message takes the built-in format, not the swapped one.
  const std::wstring archive = (machine_.Root() / "missing" / "r.Marloreport").wstring();
  {
    // The report gets the dialog and takes its message format from there, so the refusal of the
    // swapped text is seen here in a real message.
    const orvex::ScopedOsFacts scope(machine_.Facts());
    CMarloReportFile report(CZVKString(archive.c_str()), &dlg);
    // The folder "missing" does not exist, so the text file beside the archive cannot be made and
    // Create ends with error 3, path not found.
    EXPECT_FALSE(report.Create());
  }
  const auto boxes = report_testing::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, L"Marlo System Report");
  EXPECT_EQ(boxes[0].second, L"Error 3 creating file " + archive + L".tmp");
  dlg.DestroyWindow();
}

// Runs the dialog modally with the answers queued; its result.
INT_PTR RunDialog(const std::vector<std::wstring>& answers) {
  // The answers are used up in order by the report dialog and by whatever it opens, so all of them
  // are queued before DoModal, which returns only when the dialog has ended.
  for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
  CMarloSystemReportDlg dlg;
  return dlg.DoModal();
}

TEST_F(ReportDialogTest, OkWritesTheArchiveAndEndsTheDialog) {
  WriteLanguageFile(Install() / "Languages" / "MarloUI.20.v40_1033.xml", "en");
  SetInstallPath(Install().wstring());
  const std::filesystem::path archive = machine_.Root() / "out" / "support.Marloreport";
  std::filesystem::create_directories(archive.parent_path());
  const orvex::ScopedOsFacts scope(machine_.Facts());
  // The first answer presses the button by its translated caption; the second is a file name
  // without an extension, which must become support.Marloreport.
  EXPECT_EQ(RunDialog({L"en ok", (machine_.Root() / "out" / "support").wstring()}), IDOK);
  // The default extension came with the name; only the archive is left.
  EXPECT_EQ(report_testing::ReadArchive(archive).name, "report.txt");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(archive.parent_path()),
                          std::filesystem::directory_iterator()),
            1);
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // Only the report dialog and the save-as dialog asked something: a report that succeeds shows no
  // message box.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].question.caption, L"en caption");
  EXPECT_EQ(log[1].question.kind, orvex::UserQuestionKind::SaveFile);
}

TEST_F(ReportDialogTest, CancelInTheSaveAsDialogKeepsTheReportDialog) {
  machine_.RemoveInstallPath();
  const std::filesystem::path archive = machine_.Root() / "r.Marloreport";
  const orvex::ScopedOsFacts scope(machine_.Facts());
  // Without an install path the buttons keep their placeholders: pressed by id.
  EXPECT_EQ(RunDialog({L"1", L"", L"1", archive.wstring()}), IDOK);
  EXPECT_TRUE(std::filesystem::exists(archive));
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // OK, an empty answer that cancels the save-as dialog, OK again and then the path make four
  // questions; the third is the report dialog, still open after the cancelled one.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].question.kind, orvex::UserQuestionKind::SaveFile);
  EXPECT_EQ(log[2].question.kind, orvex::UserQuestionKind::Dialog);
}

TEST_F(ReportDialogTest, CancelEndsWithoutAnyFile) {
  machine_.RemoveInstallPath();
  const orvex::ScopedOsFacts scope(machine_.Facts());
  // Counted through all subfolders, so a file left anywhere below the machine's root would change
  // the number.
  const auto before = std::distance(std::filesystem::recursive_directory_iterator(machine_.Root()),
                                    std::filesystem::recursive_directory_iterator());
  EXPECT_EQ(RunDialog({L"2"}), IDCANCEL);
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(machine_.Root()),
                          std::filesystem::recursive_directory_iterator()),
            before);
}

TEST_F(ReportDialogTest, AFailedSaveAsDialogIsReportedAndTheDialogStays) {
  machine_.RemoveInstallPath();
  const orvex::ScopedOsFacts scope(machine_.Facts());
  // A name longer than the dialog's buffer makes the save-as dialog fail.
  const std::wstring tooLong = (machine_.Root() / std::wstring(2000, L'n')).wstring();
  // An unrelated error is planted in the thread, so that a message built from GetLastError would
  // show 5 and fail the comparison below.
  SetLastError(ERROR_ACCESS_DENIED);
  // "1" presses OK, the long name makes the save-as dialog fail, "Cancel" answers the message box,
  // and "2" ends the report dialog, which must still be there to take it.
  EXPECT_EQ(RunDialog({L"1", tooLong, L"Cancel", L"2"}), IDCANCEL);
  const auto boxes = report_testing::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, L"Marlo System Report");
  // The dialog's own code (the buffer was too small), whatever error the
  // thread had before.
  EXPECT_EQ(boxes[0].second,
            L"Error creating file dialog: " + std::to_wstring(FNERR_BUFFERTOOSMALL));
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 4u);
  // The low four bits of a message box style hold its set of buttons; the flags above them, such
  // as the icon, are masked off.
  EXPECT_EQ(log[2].question.style & 0xF, static_cast<unsigned>(MB_OKCANCEL));
  EXPECT_EQ(log[3].question.kind, orvex::UserQuestionKind::Dialog);
}

TEST_F(ReportDialogTest, TheIconIsTheDialogsBigAndSmallIcon) {
  machine_.RemoveInstallPath();
  CMarloSystemReportDlg dlg;
  ASSERT_TRUE(dlg.Create(CMarloSystemReportDlg::IDD));
  ASSERT_NE(dlg.Icon(), nullptr);
  EXPECT_EQ(dlg.GetIcon(TRUE), dlg.Icon());
  EXPECT_EQ(dlg.GetIcon(FALSE), dlg.Icon());
  // Windows sends this message to ask for the icon of a minimised window, and the dialog has to
  // answer it with the same handle.
  EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)), dlg.Icon());
  orvex::IconPicture picture;
  ASSERT_TRUE(orvex::GetIconPicture(dlg.Icon(), &picture));
  // The width shows that the handle stands for a picture of the system's big icon size, which a
  // handle that is merely not null would not prove.
  EXPECT_EQ(picture.width, GetSystemMetrics(SM_CXICON));
  dlg.DestroyWindow();
}

}  // namespace
