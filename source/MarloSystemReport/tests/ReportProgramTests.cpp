// The program as a person starts it: a process on a registry of its own,
// its questions answered by --answer.

#include <gtest/gtest.h>

#include "report/CMarloFileVersionInfo.h"
#include "ProgramRun.h"
#include "ReportFixture.h"

namespace {

// Starts the built program as a child process and judges it by its exit status, its output and the
// files it leaves. The fixture's machine makes the folder and registry first, SetUp then adds an
// installation, and each run is handed that same registry folder, so values written here reach the
// program. The --answer arguments are used up in the order given, one for each question.
const char kProgram[] = MARLO_REPORT_PROGRAM;

class ReportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installation the program finds: the product's language file.
    const std::filesystem::path languages = Install() / "Languages";
    // Comes before the copy because copy_file does not create missing parent folders.
    std::filesystem::create_directories(languages);
    std::filesystem::copy_file(
        std::filesystem::path(MARLO_REPORT_LANGUAGES) / "MarloUI.20.v40_1033.xml",
        languages / "MarloUI.20.v40_1033.xml");
    // Replaces the path to "marlo" that ReportMachine stored under the same key and name, so the
    // program reports on the install folder made here. The 32-bit view keeps its own path.
    report_testing::SetText(HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64",
                            L"InstallPath", Install().wstring());
    // A value the program can only know from this registry; the archive test looks for it in the
    // report.
    report_testing::SetText(HKEY_CURRENT_USER, L"Software\\Tarrow\\Orvexia\\5.0\\Fixture",
                            L"Marker", L"from the fixture");
  }

  std::filesystem::path Install() const { return machine_.Root() / "install"; }
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(kProgram, args, machine_.Root(), orvex::RegistryFolder().string());
  }
  // Tools run in a subfolder so that the output files of their run stay apart from those the
  // program's run leaves in the root.
  ProgramRun Tool(const std::string& tool, const std::vector<std::string>& args) {
    std::filesystem::create_directories(machine_.Root() / "tool");
    return RunProgram(tool, args, machine_.Root() / "tool", orvex::RegistryFolder().string());
  }

  // Built before SetUp runs and destroyed after the test, so the registry folder is in place for
  // the whole test and the previous one comes back afterwards.
  report_testing::ReportMachine machine_;
};

TEST_F(ReportProgramTest, OkAndAPathGiveAnArchiveThatZipToolsRead) {
  const std::filesystem::path archive = machine_.Root() / "r.Marloreport";
  const std::filesystem::path picture = machine_.Root() / "dialog.png";
  // The capture answer saves a picture of the dialog without closing it, so OK still has a dialog
  // to answer, and the last answer is the archive's path.
  const ProgramRun run = Run({"--answer", "<capture " + picture.string() + ">", "--answer", "OK",
                              "--answer", archive.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("dialog \"Marlo System Report\""), std::string::npos) << run.err;
  EXPECT_GT(std::filesystem::file_size(picture), 0u);
  EXPECT_FALSE(std::filesystem::exists(machine_.Root() / "r.Marloreport.tmp"));

  // With -t unzip checks the entries' data without extracting them, so the archive is judged by a
  // reader other than the program's own library.
  const ProgramRun test = Tool(MARLO_REPORT_UNZIP, {"-t", archive.string()});
  EXPECT_EQ(test.status, 0) << test.out;
  EXPECT_NE(test.out.find("testing: report.txt"), std::string::npos) << test.out;

  // Prints one line per entry, its name and whether it is deflated, and then the report text, so a
  // second entry would push the text further down.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for i in z.infolist(): print(i.filename, i.compress_type == zipfile.ZIP_DEFLATED)\n"
      "print(z.read('report.txt').decode('utf-8'))\n";
  const ProgramRun python = Tool(MARLO_REPORT_PYTHON3, {"-c", script, archive.string()});
  // Stops the test here, since the substr calls below would throw on an output shorter than their
  // start position.
  ASSERT_EQ(python.status, 0) << python.err;
  // rfind from position 0 matches at the very start only. The expected line is 10 + 1 + 4 + 1 = 16
  // characters long, which is why the banner is looked for at 16.
  EXPECT_EQ(python.out.rfind("report.txt True\n", 0), 0u) << python.out.substr(0, 200);
  EXPECT_NE(python.out.find("    InstallPath = " + Install().string() + "\r\n"), std::string::npos);
  EXPECT_NE(python.out.find("    Marker = from the fixture\r\n"), std::string::npos);
  EXPECT_NE(python.out.find("MarloUI.20.v40_1033.xml\t\t\t\t"), std::string::npos);
  // One entry only: the report's first banner follows the one name line.
  EXPECT_EQ(python.out.substr(16, 5), "*****");
}

TEST_F(ReportProgramTest, AReportNotWrittenEndsTheProgramWithAStatusOtherThan0) {
  // A folder that does not exist: the text file cannot be made.
  const std::filesystem::path archive = machine_.Root() / "missing" / "r.Marloreport";
  const ProgramRun run = Run({"--answer", "OK", "--answer", archive.string()});
  // The exact status is left open; the message on the error stream shows that the file was the
  // reason.
  EXPECT_NE(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("creating file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(archive));
}

TEST_F(ReportProgramTest, CancelWritesNothing) {
  // Counts the direct entries of the root only, so changes inside subfolders such as the registry
  // do not show.
  const auto count = [this] {
    return std::distance(std::filesystem::directory_iterator(machine_.Root()),
                         std::filesystem::directory_iterator());
  };
  const auto before = count();
  const ProgramRun run = Run({"--answer", "Cancel"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Only the run's own output files are new.
  EXPECT_EQ(count(), before + 2);
  EXPECT_FALSE(std::filesystem::exists(machine_.Root() / "r.Marloreport"));
}

TEST_F(ReportProgramTest, CancelInTheSaveAsDialogKeepsTheDialogForTheNextAnswer) {
  const std::filesystem::path archive = machine_.Root() / "second.Marloreport";
  // The first OK leads to the path question, the second answer cancels that, and the dialog is
  // still there to take the second OK and then the real path.
  const ProgramRun run =
      Run({"--answer", "OK", "--answer", "", "--answer", "OK", "--answer", archive.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // ReadArchive gives an empty name for an archive it cannot open, so this also fails when no file
  // was written.
  EXPECT_EQ(report_testing::ReadArchive(archive).name, "report.txt");
}

TEST_F(ReportProgramTest, HelpAndBadArguments) {
  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: MarloSystemReport [options]", 0), 0u) << help.out;
  // A capture answer without a path is refused with status 2 and a message on the error stream,
  // while help goes to standard output with status 0.
  const ProgramRun bad = Run({"--answer", "<capture>"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("is no capture"), std::string::npos) << bad.err;
}

TEST_F(ReportProgramTest, TheProgramAndTheImageLibraryCarryVersionRecords) {
  const std::pair<const char*, const wchar_t*> files[] = {
      {MARLO_REPORT_PROGRAM, L"Marlo System Report"},
      {MARLO_REPORT_IMAGE_SUPPORT, L"ZVK image file support"}};
  for (const auto& [file, description] : files) {
    SCOPED_TRACE(file);
    CMarloFileVersionInfo info;
    // A file without a readable record ends the whole test, so the files after it are not looked
    // at.
    ASSERT_TRUE(info.Create(std::filesystem::path(file).wstring().c_str()));
    EXPECT_EQ(info.GetFileVersion(3), 2);
    EXPECT_STREQ(info.GetFileDescription().GetString(), description);
    EXPECT_STREQ(info.GetCompanyName().GetString(), L"Tarrow");
  }
}

}  // namespace
