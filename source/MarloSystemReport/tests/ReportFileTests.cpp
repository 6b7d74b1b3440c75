// The report text: its sections in order from a machine of known facts, the
// edge cases of its registry and file lines, and its archive.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <fstream>
#include <sstream>

#include "MarloReportArchive.h"
#include "ReportFixture.h"
#include "SmallFileSystem.h"

namespace {

using report_testing::ReportMachine;

// The expected report with plain line feeds and without the machine's root. It is read as binary
// so that no byte is translated, and a fixture that cannot be opened gives an empty text, which
// fails the comparison.
std::string Golden() {
  std::ifstream in(std::filesystem::path(MARLO_REPORT_FIXTURES) / "report_golden.txt",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Drops a carriage return only when a line feed follows: "a\r\nb\rc" becomes "a\nb\rc", so a stray
// return still shows up as a difference. The length check keeps a return at the very end.
std::string WithLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override {
    // The limit belongs to the archive code and not to the fixture. A test that stops at a failed
    // ASSERT would otherwise leave it set for the tests after it.
    MarloSetReportArchiveWriteLimit(-1);
    orvex::ResetUserInput();
  }
};

TEST_F(ReportFileTest, TheReportOfAKnownMachineIsTheGoldenText) {
  ReportMachine machine;
  const std::string text = machine.Report();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  // Every line ends in CR LF, the last one too.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
    ASSERT_EQ(text[at - 1], '\r') << "a bare line feed at byte " << at;
  // The root is a folder of this run only, so its path is taken out, and the line ends are brought
  // to those of the golden file, before the two are compared.
  const std::string report = report_testing::WithoutRoot(WithLf(text), machine.Root());
  EXPECT_EQ(report, Golden());
  // After a mismatch the new text is put in the test's temporary folder, where it can be compared
  // with the fixture or, when the change is meant, replace it.
  if (report != Golden()) {
    std::ofstream(std::filesystem::path(testing::TempDir()) / "report_golden.txt",
                  std::ios::binary)
        << report;
  }
  EXPECT_TRUE(report_testing::MessageBoxes().empty());
}

// One row: a change made to a fresh machine, the pieces its report must then hold and those it
// must not. Pieces are searched for in the raw text, so they carry CR LF, which also pins where a
// line ends.
struct EdgeCase {
  const char* name;
  std::function<void(ReportMachine&)> setUp;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST_F(ReportFileTest, EdgeCasesAsATable) {
  using report_testing::SetNumber;
  using report_testing::SetText;
  using report_testing::SetValue;
  // The lambdas of the table capture both names by reference, so they have to live as long as the
  // table does.
  const std::wstring product = L"Software\\Tarrow\\Marlo";
  const std::wstring extra = product + L"\\Extra";
  const EdgeCase cases[] = {
      {"values at the top of the dump are not written",
       [&](ReportMachine&) { SetText(HKEY_LOCAL_MACHINE, product, L"TopLevel", L"hidden"); },
       {},
       {"TopLevel"}},
      {"other value types write nothing",
       [&](ReportMachine&) {
         // One value of a type that is written makes the key's section appear. The expected piece
         // runs from the key's line to the blank line after this value, so the other types may not
         // leave even an empty line there.
         SetText(HKEY_CURRENT_USER, extra, L"Shown", L"yes");
         const wchar_t expand[] = L"%TEMP%";
         SetValue(HKEY_CURRENT_USER, extra, L"Expand", REG_EXPAND_SZ, expand, sizeof expand);
         // The array holds a, zero, b, zero and the literal's own zero, so sizeof takes in the
         // double terminator that ends a REG_MULTI_SZ.
         const wchar_t multi[] = L"a\0b\0";
         SetValue(HKEY_CURRENT_USER, extra, L"Multi", REG_MULTI_SZ, multi, sizeof multi);
         const BYTE binary[] = {1, 2, 3};
         SetValue(HKEY_CURRENT_USER, extra, L"Binary", REG_BINARY, binary, sizeof binary);
         const unsigned long long quad = 5;
         SetValue(HKEY_CURRENT_USER, extra, L"Quad", REG_QWORD, &quad, sizeof quad);
       },
       {"HKEY_CURRENT_USER\\Software\\Tarrow\\Marlo\\Extra\r\n    Shown = yes\r\n\r\n"},
       {"Expand", "Multi", "Binary", "Quad"}},
      {"a DWORD with all bits set is -1",
       [&](ReportMachine&) { SetNumber(HKEY_CURRENT_USER, extra, L"AllBits", 0xFFFFFFFFu); },
       {"    AllBits = -1\r\n"},
       {}},
      // The reader takes 16383 units, the terminator included.
      {"a string past the reader's limit gives an empty line",
       [&](ReportMachine&) {
         // With its terminator this text has 16384 units, 32768 bytes against the 32766 that
         // ReadString offers, so the read fails and an empty line stands in its place. The next
         // one has 16383 units with the terminator and just fits.
         SetText(HKEY_CURRENT_USER, extra, L"Long", std::wstring(16383, L'x'));
         SetText(HKEY_CURRENT_USER, extra, L"Longest", std::wstring(16382, L'y'));
       },
       {"HKEY_CURRENT_USER\\Software\\Tarrow\\Marlo\\Extra\r\n\r\n    Longest = yyyy"},
       {"Long = x"}},
      {"an install path ending in a backslash doubles it at the joins",
       [&](ReportMachine& m) {
         SetText(HKEY_LOCAL_MACHINE, product + L"\\Version 2.0x64", L"InstallPath",
                 m.Wide("marlo") + L"\\");
       },
       {"/marlo\\\\*.*\r\n", "/marlo\\\\Languages\\*.*\r\n"},
       {}},
      {"a secret is named, not shown",
       [&](ReportMachine&) {
         SetText(HKEY_CURRENT_USER, extra, L"Api_TOKEN", L"abc");
         // A number is withheld like a text: the name decides, not the type. The SmtpPassword line
         // expected below comes from the machine's own registry and is not set in this row.
         SetNumber(HKEY_CURRENT_USER, extra, L"passwdHash", 7);
         SetText(HKEY_CURRENT_USER, extra, L"MyCredentials", L"me:pw");
         SetText(HKEY_CURRENT_USER, extra, L"Secret", L"s");
       },
       {"    Api_TOKEN = (withheld)\r\n", "    passwdHash = (withheld)\r\n",
        "    MyCredentials = (withheld)\r\n", "    Secret = (withheld)\r\n",
        "    SmtpPassword = (withheld)\r\n"},
       {"abc", "me:pw", "hunter2", "= s\r\n", "= 7\r\n"}},
      {"the e-mail notice's addresses and gateway are named, not shown",
       [&](ReportMachine&) {
         const std::wstring email = product + L"\\Version 2.0x64\\email";
         SetText(HKEY_CURRENT_USER, email, L"SenderAddress", L"me@example.org");
         SetText(HKEY_CURRENT_USER, email, L"ReceiverAddress", L"you@example.org");
         SetText(HKEY_CURRENT_USER, email, L"SmtpGateway", L"smtp.example.org");
         SetText(HKEY_CURRENT_USER, email, L"ApiKey", L"k-123");
         SetText(HKEY_CURRENT_USER, email, L"AuthPwd", L"pw-456");
         // Port lies in the same key and has to stay visible, so the values are withheld by name
         // and not by leaving out the whole key.
         SetNumber(HKEY_CURRENT_USER, email, L"Port", 25);
       },
       {"    SenderAddress = (withheld)\r\n", "    ReceiverAddress = (withheld)\r\n",
        "    SmtpGateway = (withheld)\r\n", "    ApiKey = (withheld)\r\n",
        "    AuthPwd = (withheld)\r\n", "    Port = 25\r\n"},
       {"example.org", "k-123", "pw-456"}},
      {"a hive that cannot be read is said to be so, in both passes",
       [&](ReportMachine& m) {
         // The registry is kept as one text file for each hive, so damaging this one makes both
         // the product's and the host's keys unreadable, and each pass has to say so for its own
         // key.
         orvex::testing::WriteFileBytes((m.Root() / "registry" / "HKEY_CURRENT_USER.reg").wstring(),
                                        "this is no registry file\n");
       },
       {"****HKEY_CURRENT_USER****\r\n\r\nCould not read "
        "HKEY_CURRENT_USER\\Software\\Tarrow\\Marlo: the registry file is damaged (error 1009)\r\n",
        "****ORVEX HKEY_CURRENT_USER****\r\n\r\nCould not read "
        "HKEY_CURRENT_USER\\Software\\Tarrow\\Orvexia: the registry file is damaged (error "
        "1009)\r\n\r\n"},
       {"LanguageID"}},
      {"a folder that cannot be opened is said to be so; a missing one is left out",
       [&](ReportMachine& m) {
         // A link to itself exists but cannot be opened, since following it never ends. That sets
         // a folder that fails, which gets a message, apart from a missing one such as Bonus
         // Tools, whose listing is just empty.
         std::filesystem::create_directory_symlink(m.Root() / "marlo" / "Tutorials",
                                                   m.Root() / "marlo" / "Tutorials");
       },
       {"/marlo\\Tutorials\\*.*\r\n\r\nCould not read ",
        "/marlo\\Tutorials: it cannot be opened (error 1)\r\n",
        "/marlo\\Bonus Tools\\*.*\r\n\r\n\r\n"},
       {"Bonus Tools: "}},
      {"no primary display: no video section in either pass",
       [&](ReportMachine& m) { m.Facts().displayDevices.resize(1); },
       {},
       {"Video Driver Section", "Name: "}},
      {"no display at all", [&](ReportMachine& m) { m.Facts().displayDevices.clear(); }, {},
       {"Video Driver Section"}},
      {"no install path of either version",
       [&](ReportMachine&) {
         RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64");
         // RegDeleteKeyW has no parameter for the view, so the 32-bit key is reached through a
         // parent that was opened with KEY_WOW64_32KEY.
         HKEY software = nullptr;
         RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo", 0,
                       KEY_ALL_ACCESS | KEY_WOW64_32KEY, &software);
         RegDeleteKeyW(software, L"Version 2.0");
         RegCloseKey(software);
       },
       {"********NO MARLO 1.0 ROOT VALUE*********\r\n********NO MARLO 2.0 ROOT VALUE*********"},
       {"MarloSystemReport\t"}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportMachine machine;
    c.setUp(machine);
    const std::string text = machine.Report();
    // An empty report would pass every check for absent pieces, so the test stops here instead.
    ASSERT_FALSE(text.empty());
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece;
  }
}

TEST_F(ReportFileTest, SysWowIsListedInThe32BitPassOnly) {
  ReportMachine machine;
  const std::string text = machine.Report();
  // The heading of the 64-bit pass divides the text: what is found before this offset belongs to
  // the 32-bit pass, and a search that starts at it sees the 64-bit pass only.
  const std::size_t pass64 = text.find("Write 64 bit");
  ASSERT_NE(pass64, std::string::npos);
  const std::size_t wow = text.find("SysWOW64\\lib*.dll");
  // A failed search gives npos, the largest value there is, so this also fails when the folder is
  // not listed at all.
  EXPECT_LT(wow, pass64);
  EXPECT_EQ(text.find("SysWOW64", pass64), std::string::npos);
  EXPECT_NE(text.find("libwow.dll\t\t\t\t12/31/2023  23:59:58"), std::string::npos);
  // The system folder in both passes, its other files not.
  EXPECT_NE(text.find("system32\\lib*.dll", pass64), std::string::npos);
  EXPECT_EQ(text.find("other.dll"), std::string::npos);
}

TEST_F(ReportFileTest, TheArchiveHoldsOneDeflatedReportAndReplacesAnOldOne) {
  ReportMachine machine;
  // These bytes are no zip file, so whatever ReadArchive finds below must come from a new archive
  // put in their place.
  orvex::testing::WriteFileBytes(machine.Wide("r.Marloreport"), "an old archive");
  const std::string text = machine.Report();
  const report_testing::ArchiveContent archive =
      report_testing::ReadArchive(machine.Root() / "r.Marloreport");
  EXPECT_EQ(archive.entries, 1);
  EXPECT_EQ(archive.name, "report.txt");
  EXPECT_EQ(archive.method, Z_DEFLATED);
  EXPECT_NE(archive.text.find("Environment Section"), std::string::npos);
  // The text file is only a step on the way and goes once the archive is in place; the failure
  // cases further down expect it to stay.
  EXPECT_FALSE(std::filesystem::exists(machine.Root() / "r.Marloreport.tmp"));
  EXPECT_TRUE(report_testing::MessageBoxes().empty());
}

TEST_F(ReportFileTest, ATextFileThatCannotBeMadeIsReportedAndNothingIsWritten) {
  ReportMachine machine;
  const std::wstring archive = machine.Wide("missing/r.Marloreport");
  // Create is called directly here, so the test itself puts the machine's facts in force, and they
  // have to last until Create has returned.
  const orvex::ScopedOsFacts scope(machine.Facts());
  CMarloReportFile report(CZVKString(archive.c_str()), nullptr);
  EXPECT_FALSE(report.Create());
  const auto boxes = report_testing::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, L"Marlo System Report");
  EXPECT_EQ(boxes[0].second,
            L"Error " + std::to_wstring(ERROR_PATH_NOT_FOUND) + L" creating file " + archive +
                L".tmp");
  // The missing folder must not be made on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(machine.Root() / "missing"));
}

// One way to keep the archive from being finished: a limit on its bytes or a folder at its path.
// The limit is a function because the size of a whole archive is known only after a first run.
struct ArchiveFailure {
  const char* name;
  // The write limit, from the size of a whole archive; -1: none.
  std::function<std::int64_t(std::int64_t whole)> limit;
  bool folderInTheWay;
};

// The files of the folder whose names start so: what a run left behind.
std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                           const std::string& start) {
  // The names are returned rather than a count, so that a failed comparison with the empty list
  // shows which files were left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(start, 0) == 0) names.push_back(name);
  }
  return names;
}

TEST_F(ReportFileTest, AnArchiveThatCannotBeMadeWholeLeavesTheOldOneAndTheTextStays) {
  std::int64_t whole = 0;
  {
    // A run without a limit measures the whole archive. Its machine ends with this block, before
    // the rows build their own.
    ReportMachine machine;
    machine.Report();
    whole = static_cast<std::int64_t>(std::filesystem::file_size(machine.Root() / "r.Marloreport"));
  }
  const ArchiveFailure cases[] = {
      {"the archive cannot be created", [](std::int64_t) { return -1; }, true},
      {"adding the entry fails", [](std::int64_t) { return 0; }, false},
      {"closing fails", [](std::int64_t size) { return size - 10; }, false},
  };
  for (const ArchiveFailure& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    ReportMachine machine;
    // A folder at the target path cannot give way to a file. Its subfolder keeps it from being
    // empty and later shows that it was not touched.
    if (c.folderInTheWay)
      std::filesystem::create_directories(machine.Root() / "r.Marloreport" / "inside");
    else
      orvex::testing::WriteFileBytes(machine.Wide("r.Marloreport"), "an old archive");
    // Set only after the old archive is in place. With 0 the first byte already fails; with a
    // whole of 5,000 bytes the closing row allows 4,990, which cuts into the record of at least 22
    // bytes that ends a zip file; -1 sets no limit and leaves the failure to the folder.
    MarloSetReportArchiveWriteLimit(c.limit(whole));
    const orvex::ScopedOsFacts scope(machine.Facts());
    CMarloReportFile report(CZVKString(machine.Wide("r.Marloreport").c_str()), nullptr);
    // The text was written: the report counts as made.
    EXPECT_TRUE(report.Create());
    // Lifted as soon as Create has returned, so that the limit covers this one run.
    MarloSetReportArchiveWriteLimit(-1);
    const auto boxes = report_testing::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, L"Error creating zip.");
    // What the path held stays; nothing half made is left beside it.
    if (c.folderInTheWay)
      EXPECT_TRUE(std::filesystem::is_directory(machine.Root() / "r.Marloreport" / "inside"));
    else
      EXPECT_EQ(orvex::testing::ReadFileBytes(machine.Wide("r.Marloreport")), "an old archive");
    EXPECT_EQ(FilesStartingWith(machine.Root(), "zvk"), std::vector<std::string>{});
    // Create and Archived answer different questions: the first whether the text was written, the
    // second whether the archive took its place. Here they have to differ.
    EXPECT_FALSE(report.Archived());
    const std::string kept =
        orvex::testing::ReadFileBytes(machine.Wide("r.Marloreport.tmp"));
    EXPECT_NE(kept.find("End Video Driver Section"), std::string::npos);
  }
}

// ---- A full disk: the old archive stays whatever runs out of room

// Run by the case below on a file system of its own; the report's machine
// stays on the real disk, the archive goes to the small one.
TEST_F(ReportFileTest, AFullDiskLeavesTheOldArchive_OnSmallDisk) {
  // An ordinary run of all tests has no small file system, so the case skips itself unless the
  // test below has started it.
  const std::filesystem::path disk = orvex::testing::SmallFileSystemFolder();
  if (disk.empty()) GTEST_SKIP() << "run by ReportFileTest.AFullDiskLeavesTheOldArchive";
  std::uintmax_t textSize = 0;
  {
    ReportMachine machine;
    machine.Report();
    // The size is taken from the entry in the archive, since the text file itself is gone after a
    // successful run.
    textSize = report_testing::ReadArchive(machine.Root() / "r.Marloreport").text.size();
  }
  ASSERT_GT(textSize, 0u);
  struct statvfs facts {};
  ASSERT_EQ(0, statvfs(disk.c_str(), &facts));
  // Rounded up to whole pages, since a page begun is a page used: with 4,096 bytes to a page a
  // text of 10,000 bytes needs 14,095 / 4,096 = 3 pages.
  const unsigned long long textPages = (textSize + facts.f_bsize - 1) / facts.f_bsize;
  const struct {
    const char* name;
    // The room left once the old archive is on the disk. Exactly the pages of the text let it be
    // written whole and leave nothing for the new archive beside it.
    unsigned long long freePages;
    // Both the result expected of Create and whether the text file may remain afterwards.
    bool textWritten;
    std::wstring warning;
  } cases[] = {
      {"no room for the text", 0, false, L"Error 112 creating file "},
      {"room for the text, none for the archive", textPages, true, L"Error creating zip."},
  };
  const std::filesystem::path archive = disk / "r.Marloreport";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    ReportMachine machine;
    orvex::testing::WriteFileBytes(archive.wstring(), "an old archive");
    // Done after the old archive is written, because on a disk that is already full there would be
    // no room for it.
    ASSERT_TRUE(orvex::testing::LeaveFreePages(disk, c.freePages));
    {
      // The block ends the report and the facts before the checks look at what is left on the
      // disk.
      const orvex::ScopedOsFacts scope(machine.Facts());
      CMarloReportFile report(CZVKString(archive.wstring().c_str()), nullptr);
      EXPECT_EQ(c.textWritten, report.Create());
      EXPECT_FALSE(report.Archived());
    }
    const auto boxes = report_testing::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start is compared, because the message about the text file goes on with its path.
    EXPECT_EQ(boxes[0].second.rfind(c.warning, 0), 0u)
        << CZVKString(boxes[0].second.c_str()).AsNarrow();
    EXPECT_EQ(orvex::testing::ReadFileBytes(archive.wstring()), "an old archive");
    // A text cut short goes; a whole one stays for the user to send.
    EXPECT_EQ(c.textWritten, std::filesystem::exists(disk / "r.Marloreport.tmp"));
    EXPECT_EQ(FilesStartingWith(disk, "zvk"), std::vector<std::string>{});
    // Everything on the small disk is removed, so that the next row sets its free pages from an
    // empty disk again.
    for (const auto& entry : std::filesystem::directory_iterator(disk))
      std::filesystem::remove(entry.path());
  }
}

TEST_F(ReportFileTest, AFullDiskLeavesTheOldArchive) {
  const orvex::testing::ScopedTempFolder work("report-disk");
  // The small file system needs a mount namespace, which a system may refuse; the test then skips
  // and gives the reason.
  if (const auto refused = orvex::testing::MountNamespacesRefused(work.Path()))
    GTEST_SKIP() << *refused;
  // Starts the case above by its full name as a separate run with a small file system, so renaming
  // that case means changing this text too.
  const ProgramRun run = orvex::testing::RunCaseOnSmallFileSystem(
      "ReportFileTest.AFullDiskLeavesTheOldArchive_OnSmallDisk", work.Path(), "1m");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // A status of 0 is not enough: a run whose name matches no test, or whose case skipped itself,
  // ends with 0 as well. Only the line about one passed test shows that the case really ran.
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
}

TEST_F(ReportFileTest, WithheldNamesAsATable) {
  // The harmless names lie close to the secret ones: "KeyframeColor" holds "key" just as "ApiKey"
  // does, and "Tokyo" starts like "token", so neither "key" alone nor a few first letters may be
  // enough to withhold a value. An empty name stays shown.
  const std::pair<const wchar_t*, bool> cases[] = {
      // Secrets, in any case and anywhere in the name.
      {L"Password", true},
      {L"SMTPPASSWD", true},
      {L"client_secret", true},
      {L"AuthToken", true},
      {L"credential", true},
      {L"AuthPwd", true},
      {L"ApiKey", true},
      {L"API_KEY", true},
      {L"AccessKeyId", true},
      {L"PrivateKey", true},
      {L"pass", true},
      {L"Authorization", true},
      // The e-mail notice's addresses and gateway.
      {L"SenderAddress", true},
      {L"ReceiverAddress", true},
      {L"SmtpGateway", true},
      // Harmless names stay shown.
      {L"Server", false},
      {L"Tokyo", false},
      {L"KeyframeColor", false},
      {L"InstallPath", false},
      {L"Language", false},
      {L"LanguageID", false},
      {L"language_identifier", false},
      {L"Port", false},
      {L"Subject", false},
      {L"Memory", false},
      {L"", false},
  };
  // The rows have no titles, so the name is printed with a failure to tell which one it was.
  for (const auto& [name, withheld] : cases)
    EXPECT_EQ(MarloReportWithholdsValue(name), withheld) << testing::PrintToString(name);
}

}  // namespace
