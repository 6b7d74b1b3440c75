#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <OrvexHostFixture.h>
#include <ProgramRun.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win32/Registry.h>
#include "OrvexCommandLine.h"

extern char** environ;

namespace {

struct ParseCase {
  std::vector<std::string> args;
  bool ok;
  int host_version;
  std::string model;
  std::string error;
};

TEST(OrvexCommandLineTest, ReadsOptionsAndRefusesBadOnes) {
  const ParseCase cases[] = {
      {{}, true, 5, "", ""},
      {{"a b.ovx"}, true, 5, "a b.ovx", ""},
      {{"--host-version", "4", "m.ovx"}, true, 4, "m.ovx", ""},
      {{"--host-version", "5"}, true, 5, "", ""},
      {{"--host-version", "3"}, false, 5, "", "--host-version takes 4 or 5, not \"3\""},
      {{"--host-version"}, false, 5, "", "--host-version needs a value"},
      {{"--frobnicate"}, false, 5, "", "unknown option --frobnicate"},
      {{"a.ovx", "b.ovx"}, false, 5, "", "only one model file can be opened, not \"b.ovx\" too"},
      {{"--script", "a", "--script", "b"}, false, 5, "", "--script is given twice"},
      {{"--script", ""}, false, 5, "", "--script needs a value"},
      {{"--registry", "", "m.ovx"}, false, 5, "", "--registry needs a value"},
      {{"--answer"}, false, 5, "", "--answer needs a value"},
      {{"--run"}, false, 5, "", "--run needs a value"},
      // A pause must be written exactly, or a typo would answer as text.
      {{"--answer", "<pause 500>"}, true, 5, "", ""},
      {{"--answer", "<pause soon>"},
       false,
       5,
       "",
       "--answer \"<pause soon>\" is no pause: write <pause N>, N in milliseconds"},
      // After "--" a name that begins with '-' is the model file.
      {{"--", "-m.ovx"}, true, 5, "-m.ovx", ""},
      {{"--", "--help"}, true, 5, "--help", ""},
      {{"-m.ovx"}, false, 5, "", "unknown option -m.ovx"},
      // A lone '-' is a name, not an option.
      {{"-"}, true, 5, "-", ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    OrvexCommandLine line;
    std::string error;
    EXPECT_EQ(ParseOrvexCommandLine(c.args, line, error), c.ok);
    EXPECT_EQ(error, c.error);
    if (c.ok) {
      EXPECT_EQ(line.host_version, c.host_version);
      EXPECT_EQ(line.model, c.model);
    }
  }
}

TEST(OrvexCommandLineTest, KeepsCommandsAndAnswersInOrderAndTheRest) {
  OrvexCommandLine line;
  std::string error;
  ASSERT_TRUE(ParseOrvexCommandLine(
      {"--run", "_Box _Enter", "--answer", "6", "--registry", "/tmp/r", "--script", "s.txt",
       "--answer", "", "--run", "_Save", "--no-plugins", "--help", "m.ovx"},
      line, error))
      << error;
  const std::vector<OrvexCommandSource> commands = {{OrvexCommandSource::kText, "_Box _Enter"},
                                                    {OrvexCommandSource::kFile, "s.txt"},
                                                    {OrvexCommandSource::kText, "_Save"}};
  EXPECT_EQ(line.commands, commands);
  EXPECT_EQ(line.answers, (std::vector<std::string>{"6", ""}));
  EXPECT_EQ(line.registry, "/tmp/r");
  EXPECT_FALSE(line.load_plugins);
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.model, "m.ovx");

  ASSERT_TRUE(ParseOrvexCommandLine({}, line, error));
  EXPECT_TRUE(line.load_plugins);
  EXPECT_FALSE(line.HasCommandOptions());
}


void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The line of text that holds part; empty when none does.
std::string LineWith(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = text.rfind('\n', at) + 1;  // npos + 1 is 0
  return text.substr(begin, text.find('\n', at) - begin);
}


// A temporary folder with an install folder in it: a copy of the program (it
// finds the libraries through its build paths) and Plug-ins/ with the test
// plug-in file. Runs use a registry folder of their own.
class OrvexProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex-program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    install_ = folder_ / "install";
    std::filesystem::create_directories(install_ / "Plug-ins");
    std::filesystem::copy_file(ORVEX_PROGRAM_PATH, install_ / "orvex");
    std::filesystem::copy_file(ORVEX_TEST_PLUGIN_PATH, install_ / "Plug-ins" / "ProgramTest.ovp");
    registry_ = (folder_ / "registry").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  ProgramRun Run(std::vector<std::string> args, const std::string& stdin_path = "/dev/null") {
    return RunProgram(install_ / "orvex", std::move(args), folder_, registry_, stdin_path);
  }

  // A model with a box, written by the host itself.
  std::string WriteModel() const {
    const std::filesystem::path path = folder_ / "a b.ovx";
    orvex::testing::OrvexHostFixture host;
    host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
    EXPECT_TRUE(host.Doc().WriteFile(path.wstring().c_str(), COrvexFileWriteOptions()));
    return path.string();
  }

  std::filesystem::path folder_;
  std::filesystem::path install_;
  std::string registry_;
};

TEST_F(OrvexProgramTest, HelpListsTheOptions) {
  const ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--run", "--script", "--answer", "--registry", "--no-plugins",
                             "--host-version", "Command: ", "<pause N>"}) {
    EXPECT_TRUE(Has(run.out, option)) << option;
  }
}

TEST_F(OrvexProgramTest, BadArgumentsExitTwoAndSayWhy) {
  const ProgramRun unknown = Run({"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(Has(unknown.err, "orvex: unknown option --frobnicate")) << unknown.err;
  const ProgramRun version = Run({"--host-version", "6"});
  EXPECT_EQ(version.status, 2);
  EXPECT_TRUE(Has(version.err, "--host-version takes 4 or 5")) << version.err;
}

TEST_F(OrvexProgramTest, OpensAModelOnEitherHostVersion) {
  const std::string model = WriteModel();
  const ProgramRun newer = Run({model});
  EXPECT_EQ(newer.status, 0) << newer.err;
  const ProgramRun older = Run({"--host-version", "4", model});
  EXPECT_EQ(older.status, 0) << older.err;
  EXPECT_EQ(older.err, "");
}

TEST_F(OrvexProgramTest, AModelThatCannotBeOpenedFailsAndRunsNoCommand) {
  const std::string missing = (folder_ / "missing.ovx").string();
  const ProgramRun run = Run({"--run", "_ProgramTestEcho ran", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "orvex: cannot open \"" + missing + "\"")) << run.err;
  EXPECT_FALSE(Has(run.out, "Echo: ran"));
}

// Plug-ins draw with GDI+ as soon as they run: the program started it.
TEST_F(OrvexProgramTest, PlugInsFindGdiplusStarted) {
  const ProgramRun run = Run({"--run", "_ProgramTestGdiplus"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "GDI+: 0 FFFF0000")) << run.out;
  EXPECT_FALSE(Has(run.err, "GdiplusStartup")) << run.err;
}

// The host is idle between commands: what a plug-in posted to itself arrives
// before the next command runs.
TEST_F(OrvexProgramTest, PostedMessagesArriveBetweenCommands) {
  const ProgramRun run = Run({"--run", "_ProgramTestPost", "--run", "_ProgramTestEcho after"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t delivered = run.out.find("Posted: delivered");
  ASSERT_NE(std::string::npos, delivered) << run.out;
  EXPECT_LT(delivered, run.out.find("Echo: after")) << run.out;
}

// What the commands of one run saw and printed, and how the run ended. The
// command ProgramTestEcho comes from the plug-in file of the install folder.
struct CommandCase {
  const char* what;
  std::vector<std::string> args;
  // Standard input; nothing when empty.
  std::string input;
  int status;
  // Texts on standard output, in this order.
  std::vector<std::string> printed;
  std::vector<std::string> not_printed;
  std::string error;
};

TEST_F(OrvexProgramTest, RunsCommandsFromOptionsFilesAndInputInOrder) {
  WriteText(folder_ / "commands.txt", "_ProgramTestEcho first\n_ProgramTestEcho \"second one\"\n");
  const std::string script = (folder_ / "commands.txt").string();
  const CommandCase cases[] = {
      {"a word answers the command's question",
       {"--run", "_ProgramTestEcho hello"},
       "",
       0,
       {"Echo: hello\n"},
       {},
       ""},
      {"double quotes keep blanks in one answer",
       {"--run", "_ProgramTestEcho \"a b\""},
       "",
       0,
       {"Echo: a b\n"},
       {},
       ""},
      {"--answer answers what the text leaves open, as typed words",
       {"--answer", "first", "--answer", "\"second answer\"", "--run", "_ProgramTestEcho", "--run",
        "_ProgramTestEcho"},
       "",
       0,
       {"Echo: first\n", "Echo: second answer\n"},
       {},
       ""},
      {"an --answer pause lets its time pass, then the question takes the next answer",
       {"--answer", "<pause 20>", "--answer", "later", "--run", "_ProgramTestEcho"},
       "",
       0,
       {"Echo: later\n"},
       {},
       "-> pause 20 ms"},
      {"an unanswered question cancels, and says so",
       {"--run", "_ProgramTestEcho"},
       "",
       1,
       {},
       {"Echo:"},
       "orvex: --run \"_ProgramTestEcho\" stopped: a command failed or was cancelled"},
      {"an unknown command fails the run",
       {"--run", "_NoSuchCommand"},
       "",
       1,
       {"Unknown command: NoSuchCommand"},
       {},
       "orvex: --run \"_NoSuchCommand\" stopped: a command is unknown"},
      {"the first failure ends the run",
       {"--run", "_ProgramTestEcho one", "--run", "_NoSuchCommand", "--run",
        "_ProgramTestEcho two"},
       "",
       1,
       {"Echo: one\n"},
       {"Echo: two"},
       ""},
      {"--run texts and the --script file run in the order given",
       {"--run", "_ProgramTestEcho zero", "--script", script, "--run", "_ProgramTestEcho last"},
       "",
       0,
       {"Echo: zero\n", "Echo: first\n", "Echo: second one\n", "Echo: last\n"},
       {},
       ""},
      {"a script file that cannot be read fails",
       {"--script", (folder_ / "missing.txt").string()},
       "",
       1,
       {},
       {},
       "cannot read the script"},
      {"without options, standard input is the script",
       {},
       "_ProgramTestEcho piped\n_ProgramTestEcho again\n",
       0,
       {"Echo: piped\n", "Echo: again\n"},
       {},
       ""},
      {"piped input never waits for an answer",
       {},
       "_ProgramTestEcho\n",
       1,
       {},
       {"Echo:"},
       "stopped: a command failed or was cancelled"},
      {"blank input holds no command", {}, " \n\t\n", 0, {}, {}, ""},
      {"options take the place of standard input",
       {"--run", "_ProgramTestEcho option"},
       "_NoSuchCommand\n",
       0,
       {"Echo: option\n"},
       {},
       ""},
      {"Exit ends the run, and the program succeeds",
       {"--run", "_ProgramTestEcho one", "--run", "_Exit", "--run", "_ProgramTestEcho two"},
       "",
       0,
       {"Echo: one\n"},
       {"Echo: two"},
       ""},
      {"--no-plugins leaves the plug-in's commands out",
       {"--no-plugins", "--run", "_ProgramTestEcho x"},
       "",
       1,
       {"Unknown command: ProgramTestEcho"},
       {},
       ""},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string stdin_path = "/dev/null";
    if (!c.input.empty()) {
      stdin_path = (folder_ / "input.txt").string();
      WriteText(stdin_path, c.input);
    }
    const ProgramRun run = Run(c.args, stdin_path);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    std::size_t at = 0;
    for (const std::string& text : c.printed) {
      at = run.out.find(text, at);
      ASSERT_NE(at, std::string::npos) << "\"" << text << "\" in order in:\n" << run.out;
    }
    for (const std::string& text : c.not_printed) EXPECT_FALSE(Has(run.out, text)) << run.out;
    if (!c.error.empty()) {
      EXPECT_TRUE(Has(run.err, c.error)) << run.err;
    }
    // Standard error logs the questions asked; errors are the program's own lines.
    if (c.status == 0) {
      EXPECT_FALSE(Has(run.err, "orvex:")) << run.err;
    }
  }
}

TEST_F(OrvexProgramTest, ABoxSavedByOneRunIsOpenedAndListedByTheNext) {
  const std::filesystem::path model = folder_ / "a b.ovx";
  const ProgramRun save = Run({"--run", "_Box _Enter _SaveAs \"" + model.string() + "\""});
  ASSERT_EQ(save.status, 0) << save.out << save.err;
  ASSERT_TRUE(std::filesystem::exists(model));

  const ProgramRun list = Run({model.string(), "--run", "_ListObjects"});
  EXPECT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_TRUE(Has(list.out, "Document a b")) << list.out;
  EXPECT_TRUE(Has(list.out, "  mesh \"\" {")) << list.out;
}

// The example's commands, run as scripts/run runs them, make a model with
// objects on their layers, two lights and a named view.
TEST_F(OrvexProgramTest, TheExampleScriptMakesTheExampleModel) {
  const std::filesystem::path model = folder_ / "Example.ovx";
  const ProgramRun make = Run({"--script", ORVEX_EXAMPLES_DIR "/MakeExample.txt", "--run",
                               "-_SaveAs \"" + model.string() + "\""});
  ASSERT_EQ(make.status, 0) << make.out << make.err;
  // Every question was answered by the script's own words.
  EXPECT_EQ(make.err, "");

  const ProgramRun list = Run({model.string(), "--run", "_ListObjects"});
  ASSERT_EQ(list.status, 0) << list.out << list.err;
  for (const char* line :
       {"  mesh \"Floor\" {", "  mesh \"Crate\" {", "  mesh \"Ball\" {", "  curve \"Path\" {",
        "  point \"Marker\" {", "  light \"Lamp\" {", "  light \"Spot\" {", "  layer \"Ground\"",
        "  layer \"Props\"", "  named view \"Overview\""}) {
    EXPECT_TRUE(Has(list.out, line)) << line << " in:\n" << list.out;
  }
  EXPECT_TRUE(Has(LineWith(list.out, "\"Floor\""), "layer \"Ground\"")) << list.out;
  EXPECT_TRUE(Has(LineWith(list.out, "\"Path\""), "layer \"Props\"")) << list.out;
}

// A person at a terminal: the prompt, a question that reads the next typed
// line, a failed command that does not end the session, and the end of input.
TEST_F(OrvexProgramTest, AtATerminalCommandsAndAnswersAreTypedLineByLine) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string side = ::ptsname(terminal);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, side.c_str(), O_RDWR, 0);
  }
  posix_spawn_file_actions_addclose(&actions, terminal);
  std::string program = (install_ / "orvex").string();
  std::vector<char*> argv = {program.data(), nullptr};
  std::vector<std::string> env = EnvironmentWith(registry_);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Typed ahead: the terminal keeps the lines until the program reads them;
  // Ctrl-D on a line of its own is the end of input.
  const std::string typed = "_ProgramTestEcho\ntyped\n_NoSuchCommand\n_ProgramTestEcho again\n\x04";
  ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string screen;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(terminal, buffer, sizeof(buffer));
    if (got <= 0) break;  // EIO once the program has closed its side
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << screen;
  std::size_t at = 0;
  for (const char* text :
       {"Command: ", "Text to echo: ", "Echo: typed", "Command: ", "Unknown command: NoSuchCommand",
        "Command: ", "Echo: again", "Command: "}) {
    at = screen.find(text, at);
    ASSERT_NE(at, std::string::npos) << "\"" << text << "\" in order in:\n" << screen;
    at += std::strlen(text);
  }
  // The person sees the command line: typed answers are not logged again, and
  // the host's own message says what failed.
  EXPECT_FALSE(Has(screen, "[user]")) << screen;
  EXPECT_FALSE(Has(screen, "orvex:")) << screen;
}

TEST_F(OrvexProgramTest, ARefusedPlugInFileIsNamedAndTheOthersStillLoad) {
  WriteText(install_ / "Plug-ins" / "Broken.ovp", "not a shared object\n");
  const ProgramRun run = Run({"--run", "_ProgramTestEcho still"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out + run.err, "Broken.ovp")) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "Echo: still\n")) << run.out;
}

// The text value under HKEY_LOCAL_MACHINE of a registry folder; false when
// the key or the value is missing.
bool ReadMachineText(const std::string& registry, const std::wstring& key_path, const wchar_t* name,
                     std::wstring& text) {
  const std::filesystem::path before = orvex::RegistryFolder();
  orvex::SetRegistryFolder(registry);
  bool found = false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    wchar_t data[1024] = {};
    DWORD type = 0;
    DWORD size = sizeof(data) - sizeof(wchar_t);
    found = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ;
    text = data;
    RegCloseKey(key);
  }
  orvex::SetRegistryFolder(before);
  return found;
}

TEST_F(OrvexProgramTest, TheInstallerWritesTheInstallFolderAndRegistersItsPlugIns) {
  const std::filesystem::path installer = ORVEX_INSTALLER_PATH;
  const std::wstring plugin_key = L"6A0C41D2-57B3-4E19-8F2A-11C49D037BE5";
  const std::filesystem::path plugin_file = install_ / "Plug-ins" / "ProgramTest.ovp";

  const ProgramRun install = RunProgram(installer, {install_.string()}, folder_, registry_);
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  std::wstring text;
  ASSERT_TRUE(
      ReadMachineText(registry_, L"Software\\Tarrow\\Marlo\\Version 2.0x64", L"InstallPath", text));
  EXPECT_EQ(text, install_.wstring() + L"/");
  for (const wchar_t* version : {L"4.0", L"5.0"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(version)));
    const std::wstring key =
        std::wstring(L"Software\\Orvex\\") + version + L"\\Plug-ins\\" + plugin_key;
    ASSERT_TRUE(ReadMachineText(registry_, key, L"FileName", text));
    EXPECT_EQ(text, plugin_file.wstring());
    ASSERT_TRUE(ReadMachineText(registry_, key, L"Name", text));
    EXPECT_EQ(text, L"Program Test Plug-in");
  }

  // A host elsewhere, with no plug-in files of its own, finds the plug-in
  // through the registration, as a host finds a product's plug-ins.
  const std::filesystem::path other = folder_ / "other";
  std::filesystem::create_directories(other);
  std::filesystem::copy_file(install_ / "orvex", other / "orvex");
  const ProgramRun run =
      RunProgram(other / "orvex", {"--run", "_ProgramTestEcho registered"}, folder_, registry_);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "Echo: registered\n")) << run.out;

  // A file the host refuses is named and left out; the run fails. A file that
  // is gone loses its registration.
  WriteText(install_ / "Plug-ins" / "Broken.ovp", "not a shared object\n");
  std::filesystem::remove(plugin_file);
  const ProgramRun again = RunProgram(installer, {install_.string()}, folder_, registry_);
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(Has(again.err, "Broken.ovp is not registered")) << again.err;
  EXPECT_FALSE(ReadMachineText(registry_, L"Software\\Orvex\\5.0\\Plug-ins\\" + plugin_key,
                               L"FileName", text));
  EXPECT_TRUE(
      ReadMachineText(registry_, L"Software\\Tarrow\\Marlo\\Version 2.0x64", L"InstallPath", text));

  const ProgramRun no_folder =
      RunProgram(installer, {(folder_ / "missing").string()}, folder_, registry_);
  EXPECT_EQ(no_folder.status, 2);
  EXPECT_TRUE(Has(no_folder.err, "is not a folder")) << no_folder.err;
}

}  // namespace
