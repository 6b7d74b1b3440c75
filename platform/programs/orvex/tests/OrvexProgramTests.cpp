#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <OrvexHostFixture.h>
#include <ProgramRun.h>
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win32/ImageFiles.h>
#include <win32/Registry.h>
#include "OrvexCommandLine.h"
#include "OrvexTypedAnswers.h"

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
      {{"a b.kmf"}, true, 5, "a b.kmf", ""},
      {{"--host-version", "4", "m.kmf"}, true, 4, "m.kmf", ""},
      {{"--host-version", "5"}, true, 5, "", ""},
      {{"--host-version", "3"}, false, 5, "", "--host-version takes 4 or 5, not \"3\""},
      {{"--host-version"}, false, 5, "", "--host-version needs a value"},
      {{"--frobnicate"}, false, 5, "", "unknown option --frobnicate"},
      {{"a.kmf", "b.kmf"}, false, 5, "", "only one model file can be opened, not \"b.kmf\" too"},
      {{"--script", "a", "--script", "b"}, false, 5, "", "--script is given twice"},
      {{"--script", ""}, false, 5, "", "--script needs a value"},
      {{"--registry", "", "m.kmf"}, false, 5, "", "--registry needs a value"},
      {{"--answer"}, false, 5, "", "--answer needs a value"},
      {{"--run"}, false, 5, "", "--run needs a value"},
      // A pause must be written exactly, or a typo would answer as text.
      {{"--answer", "<pause 500>"}, true, 5, "", ""},
      {{"--answer", "<pause soon>"},
       false,
       5,
       "",
       "--answer \"<pause soon>\" is no pause: write <pause N>, N in milliseconds"},
      // So must a capture.
      {{"--answer", "<capture look/about.png>"}, true, 5, "", ""},
      {{"--answer", "<capture>"},
       false,
       5,
       "",
       "--answer \"<capture>\" is no capture: write <capture FILE>"},
      // After "--" a name that begins with '-' is the model file.
      {{"--", "-m.kmf"}, true, 5, "-m.kmf", ""},
      {{"--", "--help"}, true, 5, "--help", ""},
      {{"-m.kmf"}, false, 5, "", "unknown option -m.kmf"},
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
       "--answer", "", "--run", "_Save", "--no-plugins", "--help", "m.kmf"},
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
  EXPECT_EQ(line.model, "m.kmf");

  ASSERT_TRUE(ParseOrvexCommandLine({}, line, error));
  EXPECT_TRUE(line.load_plugins);
  EXPECT_FALSE(line.HasCommandOptions());
}

// What a person at a terminal sees of a question and what the typed line
// answers, and what Ctrl-D answers.
TEST(OrvexTypedAnswersTest, PromptsAnswersAndCancels) {
  orvex::UserQuestion save;
  save.kind = orvex::UserQuestionKind::MessageBox;
  save.text = L"Save changes to Untitled?";
  save.choices = {IDYES, IDNO, IDCANCEL};
  save.cancel = IDCANCEL;
  orvex::UserQuestion name;
  name.kind = orvex::UserQuestionKind::String;
  name.text = L"Name";
  orvex::UserQuestion file;
  file.kind = orvex::UserQuestionKind::OpenFile;
  file.text = L"Open";
  EXPECT_EQ(TypedAnswerPrompt(save), L"Save changes to Untitled? (Yes/No/Cancel): ");
  EXPECT_EQ(TypedAnswerPrompt(name), L"Name: ");

  const struct {
    const orvex::UserQuestion* question;
    const wchar_t* typed;
    bool answers;
    const wchar_t* answer;
  } cases[] = {
      {&save, L"yes", true, L"Yes"},       {&save, L" _NO ", true, L"No"},
      {&save, L"Cancel", true, L"Cancel"}, {&save, L"maybe", false, L""},
      {&save, L"", false, L""},            {&save, L"6", false, L""},
      {&name, L"any text", true, L"any text"}, {&name, L"", true, L""},
      // The source refuses a capture for a message box, and says why.
      {&save, L"<capture a.png>", true, L"<capture a.png>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.typed)));
    std::wstring answer = L"untouched";
    EXPECT_EQ(TypedAnswer(*c.question, c.typed, answer), c.answers);
    EXPECT_EQ(answer, c.answers ? c.answer : L"untouched");
  }

  std::wstring answer;
  ASSERT_TRUE(TypedCancel(save, answer));
  EXPECT_EQ(answer, L"Cancel");
  save.choices = {IDYES, IDNO};
  save.cancel = IDNO;
  ASSERT_TRUE(TypedCancel(save, answer));
  EXPECT_EQ(answer, L"No");
  ASSERT_TRUE(TypedCancel(name, answer));
  EXPECT_EQ(answer, L"!");
  EXPECT_FALSE(TypedCancel(file, answer));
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


struct CommandCase;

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

  std::string RunCase(const CommandCase& c);

  ProgramRun Run(std::vector<std::string> args, const std::string& stdin_path = "/dev/null") {
    return RunProgram(install_ / "orvex", std::move(args), folder_, registry_, stdin_path);
  }
  // The same with `input` as standard input (none when empty).
  ProgramRun RunWithInput(std::vector<std::string> args, const std::string& input) {
    if (input.empty()) return Run(std::move(args));
    const std::string stdin_path = (folder_ / "input.txt").string();
    WriteText(stdin_path, input);
    return Run(std::move(args), stdin_path);
  }

  // The example's scene: the lines of its script that the host serves
  // itself. The keying lines name the product's commands, whose plug-ins
  // these runs do not load.
  std::string WriteExampleScene() const {
    std::ifstream in(ORVEX_EXAMPLES_DIR "/MakeExample.txt");
    std::string scene;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("_Marlo", 0) != 0 && line.rfind("-_Marlo", 0) != 0) scene += line + "\n";
    }
    const std::string path = (folder_ / "Scene.txt").string();
    WriteText(path, scene);
    return path;
  }

  // A model with a box, written by the host itself.
  std::string WriteModel() const {
    const std::filesystem::path path = folder_ / "a b.kmf";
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
  const std::string missing = (folder_ / "missing.kmf").string();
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

// Runs the case and checks what it printed and how it ended; what it printed
// on standard output is handed back.
std::string OrvexProgramTest::RunCase(const CommandCase& c) {
  SCOPED_TRACE(c.what);
  const ProgramRun run = RunWithInput(c.args, c.input);
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  std::size_t at = 0;
  for (const std::string& text : c.printed) {
    at = run.out.find(text, at);
    EXPECT_NE(at, std::string::npos) << "\"" << text << "\" in order in:\n" << run.out;
    if (at == std::string::npos) break;
  }
  for (const std::string& text : c.not_printed) EXPECT_FALSE(Has(run.out, text)) << run.out;
  if (!c.error.empty()) {
    EXPECT_TRUE(Has(run.err, c.error)) << run.err;
  }
  // Standard error logs the questions asked; errors are the program's own lines.
  if (c.status == 0) {
    EXPECT_FALSE(Has(run.err, "orvex:")) << run.err;
  }
  return run.out;
}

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
      {"--answer answers what the text leaves open, each one answer",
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
      {"a misspelled option cancels its command, and the rest does not run",
       {"--run", "_Box _Widht=3 0,0,0", "--run", "_ProgramTestEcho after"},
       "",
       1,
       {"Unknown option: Widht\n"},
       {"Echo: after"},
       "orvex: --run \"_Box _Widht=3 0,0,0\" stopped: a command failed or was cancelled"},
      {"an option out of its range cancels its command",
       {"--run", "_Box _Width=-3 0,0,0 _ProgramTestEcho after"},
       "",
       1,
       {"The value of Width must lie from"},
       {"Echo: after"},
       "stopped: a command failed or was cancelled"},
      {"--no-plugins leaves the plug-in's commands out",
       {"--no-plugins", "--run", "_ProgramTestEcho x"},
       "",
       1,
       {"Unknown command: ProgramTestEcho"},
       {},
       ""},
  };
  for (const CommandCase& c : cases) RunCase(c);
}

// How often the text is in the output.
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The host serves its message loop after each text of commands and before it
// exits: a short timer a command sets ticks before the next text runs and
// before the program ends; a periodic one ticks without keeping it alive, and
// one that falls due after a second does not hold it.
TEST_F(OrvexProgramTest, TimersACommandSetsTickBeforeTheNextTextAndBeforeExit) {
  WriteText(folder_ / "timer.txt", "_ProgramTestTimer once\n");
  const CommandCase cases[] = {
      {"a one-shot of 100 ms before the next --run text",
       {"--run", "_ProgramTestTimer once", "--run", "_ProgramTestEcho after"},
       "",
       0,
       {"Timer: once\n", "Echo: after\n"},
       {},
       ""},
      {"a one-shot of 100 ms before exit",
       {"--run", "_ProgramTestTimer once"},
       "",
       0,
       {"Timer: once\n"},
       {},
       ""},
      {"a window's timer as a thread's",
       {"--run", "_ProgramTestTimer window", "--run", "_ProgramTestEcho after"},
       "",
       0,
       {"Timer: window\n", "Echo: after\n"},
       {},
       ""},
      {"after the whole text, not between its commands",
       {"--run", "_ProgramTestTimer once _ProgramTestEcho same"},
       "",
       0,
       {"Echo: same\n", "Timer: once\n"},
       {},
       ""},
      {"after Exit, before the host shuts down",
       {"--run", "_ProgramTestTimer once _Exit"},
       "",
       0,
       {"Timer: once\n"},
       {},
       ""},
      {"from a script file",
       {"--script", (folder_ / "timer.txt").string(), "--run", "_ProgramTestEcho after"},
       "",
       0,
       {"Timer: once\n", "Echo: after\n"},
       {},
       ""},
      {"from piped input", {}, "_ProgramTestTimer once\n", 0, {"Timer: once\n"}, {}, ""},
      {"a periodic timer ticks and lets the program end",
       {"--run", "_ProgramTestTimer periodic"},
       "",
       0,
       {"Timer: periodic\n"},
       {},
       ""},
      {"a timer due after a second does not hold the program",
       {"--run", "_ProgramTestTimer late", "--run", "_ProgramTestEcho after"},
       "",
       0,
       {"Echo: after\n"},
       {"Timer: late"},
       ""},
  };
  for (const CommandCase& c : cases) {
    // A one-shot ticks once, whoever set it.
    EXPECT_LE(CountOf(RunCase(c), "Timer: once"), 1u) << c.what;
  }
}

// When the commands end without Exit, which asks, changes that were not saved
// are lost, and the program says so.
TEST_F(OrvexProgramTest, InputThatEndsWithUnsavedChangesSaysSo) {
  const std::string missing = (folder_ / "missing.kmf").string();
  const std::string saved = (folder_ / "saved.kmf").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    bool unsaved;
  } cases[] = {
      {"a box made and left", {"--run", "_Box _Enter"}, "", 0, true},
      {"piped input", {}, "_Box _Enter\n", 0, true},
      {"nothing changed", {"--run", "_ListObjects"}, "", 0, false},
      {"saved", {"--run", "_Box _Enter _SaveAs \"" + saved + "\""}, "", 0, false},
      {"Exit asks, and No lets the changes go", {"--answer", "No", "--run", "_Box _Enter _Exit"},
       "", 0, false},
      {"Exit asks, and Yes saves them",
       {"--answer", "Yes", "--run", "_Box _Enter _Exit \"" + saved + "\""}, "", 0, false},
      {"Exit unanswered is cancelled", {"--run", "_Box _Enter _Exit"}, "", 1, true},
      {"a refused Open keeps the open document",
       {"--answer", "No", "--run", "_Box _Enter", "--run", "_Open \"" + missing + "\""}, "", 1,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(saved);
    const ProgramRun run = RunWithInput(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(Has(run.err, "orvex: the changes to \"Untitled\" were not saved\n"), c.unsaved)
        << run.err;
    EXPECT_EQ(std::filesystem::exists(saved), !c.args.empty() && Has(c.args.back(), saved));
  }
}

TEST_F(OrvexProgramTest, ABoxSavedByOneRunIsOpenedAndListedByTheNext) {
  const std::filesystem::path model = folder_ / "a b.kmf";
  const ProgramRun save = Run({"--run", "_Box _Enter _SaveAs \"" + model.string() + "\""});
  ASSERT_EQ(save.status, 0) << save.out << save.err;
  ASSERT_TRUE(std::filesystem::exists(model));

  const ProgramRun list = Run({model.string(), "--run", "_ListObjects"});
  EXPECT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_TRUE(Has(list.out, "Document a b")) << list.out;
  EXPECT_TRUE(Has(list.out, "  mesh \"\" {")) << list.out;
}

// The example's scene commands, run as scripts/make-example runs them, make
// a model with objects on their layers, two lights and a named view.
TEST_F(OrvexProgramTest, TheExampleScriptMakesTheExampleModel) {
  const std::filesystem::path model = folder_ / "Example.kmf";
  const ProgramRun make =
      Run({"--script", WriteExampleScene(), "--run", "-_SaveAs \"" + model.string() + "\""});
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

// What a person at a terminal saw: everything the program wrote there (what
// was typed is echoed in between), and how it ended.
struct TerminalRun {
  int status = -1;
  std::string screen;
};

// What a person types once the screen shows a text (at once when it is empty).
struct TypedStep {
  std::string wait_for;
  std::string typed;
};

// Runs the program on a pseudo-terminal and types the steps' texts in turn,
// each once the screen shows what the step waits for (after what the step
// before it waited for): the terminal keeps the lines until the program reads them, and
// Ctrl-D ("\x04") at the start of a line is an end of input there. A step
// whose text does not show within ten seconds ends the run.
TerminalRun RunAtTerminalInSteps(const std::filesystem::path& program, std::vector<std::string> args,
                                 const std::vector<TypedStep>& steps, const std::string& registry) {
  TerminalRun run;
  int terminal = -1;
  const pid_t pid = StartAtTerminal(program, std::move(args), registry, &terminal);
  if (pid == 0) return run;
  // Reads what the program shows until the text is there after `from` (with
  // no text, until the program has closed its side) or the time is up; where
  // the text ends, npos when it is not there.
  bool closed = false;
  auto read_until = [&](const std::string& text, std::size_t from) {
    char buffer[4096];
    for (int waited = 0; waited < 10000 && !closed; waited += 50) {
      if (!text.empty() && run.screen.find(text, from) != std::string::npos) break;
      pollfd ready{terminal, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const ssize_t got = ::read(terminal, buffer, sizeof(buffer));
      closed = got <= 0;  // EIO once the program has closed its side
      if (!closed) run.screen.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t at = text.empty() ? std::string::npos : run.screen.find(text, from);
    return at == std::string::npos ? at : at + text.size();
  };
  // The steps' texts are looked for one after another.
  std::size_t seen = 0;
  for (const TypedStep& step : steps) {
    if (!step.wait_for.empty()) {
      seen = read_until(step.wait_for, seen);
      if (seen == std::string::npos) break;
    }
    if (::write(terminal, step.typed.data(), step.typed.size()) !=
        static_cast<ssize_t>(step.typed.size()))
      break;
  }
  read_until(std::string(), 0);
  // A program still running has waited in vain for what was not typed.
  if (!closed) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The typed text written ahead, all of it at once.
TerminalRun RunAtTerminal(const std::filesystem::path& program, std::vector<std::string> args,
                          const std::string& typed, const std::string& registry) {
  return RunAtTerminalInSteps(program, std::move(args), {{std::string(), typed}}, registry);
}

// The texts, one after another, in the screen; the first missing one.
::testing::AssertionResult ShowsInOrder(const std::string& screen,
                                        const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const std::string& text : texts) {
    at = screen.find(text, at);
    if (at == std::string::npos) {
      return ::testing::AssertionFailure() << "\"" << text << "\" in order in:\n" << screen;
    }
    at += text.size();
  }
  return ::testing::AssertionSuccess();
}

// The part of the picture that differs from its background (the colour of its
// top left corner), as left, top, right, bottom; all -1 when nothing does.
std::array<int, 4> DrawnPart(const orvex::DecodedImage& image) {
  std::array<int, 4> part{-1, -1, -1, -1};
  const int channels = std::min(image.channels, 3);
  auto differs = [&](int x, int y) {
    for (int c = 0; c < channels; ++c) {
      const int here = image.pixels[(static_cast<std::size_t>(y) * image.width + x) *
                                        image.channels + c];
      if (std::abs(here - image.pixels[c]) > 8) return true;
    }
    return false;
  };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!differs(x, y)) continue;
      if (part[0] < 0) part = {x, y, x, y};
      part = {std::min(part[0], x), std::min(part[1], y), std::max(part[2], x),
              std::max(part[3], y)};
    }
  }
  return part;
}

// "<capture FILE>" answers a dialog: the dialog, as it shows, is written to
// the picture, and the dialog takes the next answer. A message box refuses it
// as an error of the script, and the command it was for is cancelled.
TEST_F(OrvexProgramTest, ACaptureAnswerPicturesADialogAndAMessageBoxRefusesIt) {
  const std::filesystem::path picture = folder_ / "look" / "dialog.png";
  std::filesystem::create_directories(picture.parent_path());
  const ProgramRun dialog = Run({"--answer", "<capture " + picture.string() + ">", "--answer",
                                 "OK", "--run", "_ProgramTestDialog"});
  EXPECT_EQ(dialog.status, 0) << dialog.out << dialog.err;
  EXPECT_TRUE(Has(dialog.out, "Dialog: 1\n")) << dialog.out;
  EXPECT_TRUE(Has(dialog.err, "captured: \"<capture " + picture.string() + ">\"")) << dialog.err;
  int width = 0;
  int height = 0;
  ASSERT_EQ(std::sscanf(LineWith(dialog.out, "Dialog size: ").c_str(), "Dialog size: %d x %d",
                        &width, &height),
            2)
      << dialog.out;
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture.string(), image, &error)) << error;
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  // Not one colour: the dialog's frame, text and buttons are drawn.
  EXPECT_NE(DrawnPart(image)[0], -1);

  const std::filesystem::path refused = folder_ / "look" / "box.png";
  const ProgramRun box =
      Run({"--answer", "<capture " + refused.string() + ">", "--run", "_Box _Enter _New"});
  EXPECT_EQ(box.status, 1) << box.out << box.err;
  EXPECT_TRUE(Has(box.err, "message box \"") &&
              Has(box.err, "is refused: a capture answers a dialog only, not a message box; "
                           "unanswered"))
      << box.err;
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// The example's main view and its named view show the whole scene, filling
// most of the picture, as a person who opens the example sees it.
TEST_F(OrvexProgramTest, TheExampleViewsFrameTheScene) {
  const std::filesystem::path model = folder_ / "Example.kmf";
  const ProgramRun make =
      Run({"--script", WriteExampleScene(), "--run", "-_SaveAs \"" + model.string() + "\""});
  ASSERT_EQ(make.status, 0) << make.out << make.err;

  const int width = 320;
  const int height = 180;
  const struct {
    const char* view;
    std::string commands;
  } cases[] = {
      {"the main view", ""},
      {"the named view", "-_NamedView _Restore Overview _Enter "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    const std::filesystem::path picture = folder_ / "view.png";
    const ProgramRun capture =
        Run({model.string(), "--run",
             c.commands + "-_ViewCaptureToFile \"" + picture.string() + "\" _Width=" +
                 std::to_string(width) + " _Height=" + std::to_string(height) +
                 " _DrawGrid=_No _DrawWorldAxes=_No _DrawCPlaneAxes=_No _Enter"});
    ASSERT_EQ(capture.status, 0) << capture.out << capture.err;
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile(picture.string(), image, &error)) << error;
    ASSERT_EQ(image.width, width);
    const std::array<int, 4> part = DrawnPart(image);
    SCOPED_TRACE(::testing::Message() << "drawn from " << part[0] << "," << part[1] << " to "
                                      << part[2] << "," << part[3]);
    // Nothing cut off at the edges ...
    EXPECT_GT(part[0], 0);
    EXPECT_GT(part[1], 0);
    EXPECT_LT(part[2], width - 1);
    EXPECT_LT(part[3], height - 1);
    // ... and most of the picture filled.
    EXPECT_GE(part[2] - part[0], width / 2);
    EXPECT_GE(part[3] - part[1], height / 2);
  }
}

// An --answer is one answer, whatever it holds: a file name with blanks is
// that file, and no part of an answer runs as a command.
TEST_F(OrvexProgramTest, AnAnswerIsOneAnswerWhateverItHolds) {
  const std::string model = WriteModel();
  const std::filesystem::path out = folder_ / "out dir";
  std::filesystem::create_directories(out);
  WriteText(out / "a.kmf", "not a model");
  const ProgramRun save = Run({model, "--answer", (out / "a b.kmf").string(), "--run", "_SaveAs"});
  EXPECT_EQ(save.status, 0) << save.out << save.err;
  EXPECT_TRUE(std::filesystem::exists(out / "a b.kmf"));
  EXPECT_EQ(ReadAll(out / "a.kmf"), "not a model");
  EXPECT_FALSE(Has(save.out, "Unknown command")) << save.out;

  // Taken as one name, which no object has; asked again, unanswered: cancel.
  const ProgramRun select =
      Run({model, "--answer", "Box _Enter _SelectAll _Delete", "--run", "_SelectByName"});
  EXPECT_EQ(select.status, 1) << select.out << select.err;
  EXPECT_TRUE(Has(select.out, "No object is named Box _Enter _SelectAll _Delete.")) << select.out;
  EXPECT_FALSE(Has(select.out, "selected.")) << select.out;
  EXPECT_FALSE(Has(select.out, "deleted")) << select.out;

  // So is a line a person types at a question.
  const TerminalRun typed = RunAtTerminal(
      install_ / "orvex", {}, "_ProgramTestEcho\nhello _NoSuchCommand\n\x04", registry_);
  EXPECT_EQ(typed.status, 0) << typed.screen;
  EXPECT_TRUE(Has(typed.screen, "Echo: hello _NoSuchCommand")) << typed.screen;
  EXPECT_FALSE(Has(typed.screen, "Unknown command")) << typed.screen;
}

// A person at a terminal: the prompt, a question that reads the next typed
// line, a failed command that does not end the session, and the end of input.
TEST_F(OrvexProgramTest, AtATerminalCommandsAndAnswersAreTypedLineByLine) {
  const TerminalRun run = RunAtTerminal(
      install_ / "orvex", {},
      "_ProgramTestEcho\ntyped\n_NoSuchCommand\n_ProgramTestEcho again\n\x04", registry_);
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_TRUE(ShowsInOrder(run.screen, {"Command: ", "Text to echo: ", "Echo: typed", "Command: ",
                                        "Unknown command: NoSuchCommand", "Command: ",
                                        "Echo: again", "Command: "}));
  // The person sees the command line: typed answers are not logged again, and
  // the host's own message says what failed.
  EXPECT_FALSE(Has(run.screen, "[user]")) << run.screen;
  EXPECT_FALSE(Has(run.screen, "orvex:")) << run.screen;
}

// At a terminal the prompt waits for the person and the timers together: a
// periodic timer goes on ticking while nothing is typed.
TEST_F(OrvexProgramTest, AtATerminalTimersTickWhileThePromptWaits) {
  const TerminalRun run = RunAtTerminalInSteps(
      install_ / "orvex", {},
      {{"Command: ", "_ProgramTestTimer periodic\n"},
       // The loop after the command waits for the first tick; the next ones
       // come while the prompt waits.
       {"Timer: periodic", ""},
       {"Command: ", ""},
       {"Timer: periodic", ""},
       {"Timer: periodic", "_ProgramTestEcho typed\n"},
       {"Echo: typed", "\x04"}},
      registry_);
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_TRUE(ShowsInOrder(run.screen, {"Command: ", "Timer: periodic", "Command: ",
                                        "Timer: periodic", "Timer: periodic", "Echo: typed"}));
}

// Ctrl-D at a question cancels the command that asked it, and the person goes
// on at the prompt; a cancelled command is no failure. Ctrl-D at the prompt
// ends the program as Exit does.
TEST_F(OrvexProgramTest, CtrlDAtAQuestionCancelsTheCommandOnly) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string typed;
    std::vector<std::string> shown;
  } cases[] = {
      {"a command's question",
       {},
       "_ProgramTestEcho\n\x04_ProgramTestEcho\nafter\n\x04",
       {"Command: ", "Text to echo: ", "Command: ", "Text to echo: ", "Echo: after",
        "Command: "}},
      {"a message box a command asks",
       {},
       "_Box _Enter\n_New\n\x04_ListObjects\n\x04No\n",
       {"Command: ", "Command: ", "Save changes to Untitled? (Yes/No/Cancel): ",
        "The document Untitled stays open with its changes.", "Command: ", "  mesh \"\" {",
        "Command: ", "Save changes to Untitled? (Yes/No/Cancel): "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalRun run = RunAtTerminal(install_ / "orvex", c.args, c.typed, registry_);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(ShowsInOrder(run.screen, c.shown));
    EXPECT_FALSE(Has(run.screen, "Echo: \n")) << run.screen;
    EXPECT_FALSE(Has(run.screen, "[user]")) << run.screen;
  }
}

// Ctrl-D at the prompt is Exit: it asks about unsaved changes, and a person
// who keeps them goes on typing, which is no failure. (Where piped input
// ends, the changes are lost and the program says so.)
TEST_F(OrvexProgramTest, CtrlDAtThePromptAsksAboutChangesAsExitDoes) {
  const std::string saved = (folder_ / "saved.kmf").string();
  const std::string asked = "Save changes to Untitled? (Yes/No/Cancel): ";
  const struct {
    const char* what;
    std::string typed;
    std::vector<std::string> shown;
    bool saved;
  } cases[] = {
      {"No lets them go", "_Box _Enter\n\x04No\n", {"Command: ", "Command: ", asked}, false},
      {"Yes saves them",
       "_Box _Enter\n\x04Yes\n\"" + saved + "\"\n",
       {"Command: ", "Command: ", asked, "File to save"},
       true},
      {"Cancel keeps them and the session",
       "_Box _Enter\n\x04" "Cancel\n_ListObjects\n\x04No\n",
       {"Command: ", "Command: ", asked, "The document Untitled stays open with its changes.",
        "Command: ", "  mesh \"\" {", "Command: ", asked},
       false},
      {"Ctrl-D at the question keeps them too",
       "_Box _Enter\n\x04\x04_ListObjects\n\x04No\n",
       {"Command: ", "Command: ", asked, "The document Untitled stays open with its changes.",
        "Command: ", "  mesh \"\" {", "Command: ", asked},
       false},
      {"nothing to ask about", "_ListObjects\n\x04", {"Command: ", "Command: "}, false},
      // The first Ctrl-D hands the partly typed line over, the second ends it;
      // the line typed next is a command again.
      {"Ctrl-D ending a partly typed line",
       "_Box _Enter\n_ListObjects\x04\x04_ListObjects\n\x04No\n",
       {"Command: ", "Command: ", "  mesh \"\" {", "Command: ", "  mesh \"\" {", "Command: ",
        asked},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(saved);
    const TerminalRun run = RunAtTerminal(install_ / "orvex", {}, c.typed, registry_);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(ShowsInOrder(run.screen, c.shown));
    EXPECT_FALSE(Has(run.screen, "were not saved")) << run.screen;
    EXPECT_EQ(std::filesystem::exists(saved), c.saved) << run.screen;
  }
}

// A NUL byte would end the commands where it stands and drop the rest without
// a word. A script file that holds one is refused whole; piped input runs up
// to the line that holds it; a typed line that holds one does not run, and
// the person goes on. Each says where, and the run fails.
TEST_F(OrvexProgramTest, ANulByteInTheCommandsIsRefusedNamingItsLine) {
  const char kText[] =
      "_ProgramTestEcho first\n_ProgramTestEcho se\0cond\n_ProgramTestEcho third\n";
  const std::string text(kText, sizeof kText - 1);
  const std::string script = (folder_ / "nul.txt").string();
  WriteText(script, text);

  const ProgramRun file = Run({"--script", script});
  EXPECT_EQ(file.status, 1) << file.out << file.err;
  EXPECT_TRUE(Has(file.err, "orvex: the script \"" + script + "\" holds a NUL byte on line 2"))
      << file.err;
  EXPECT_FALSE(Has(file.out, "Echo:")) << file.out;

  const ProgramRun piped = RunWithInput({}, text);
  EXPECT_EQ(piped.status, 1) << piped.out << piped.err;
  EXPECT_TRUE(Has(piped.err, "orvex: standard input holds a NUL byte on line 2")) << piped.err;
  EXPECT_TRUE(Has(piped.out, "Echo: first")) << piped.out;
  EXPECT_FALSE(Has(piped.out, "Echo: se")) << piped.out;
  EXPECT_FALSE(Has(piped.out, "third")) << piped.out;

  const char kTyped[] = "_ProgramTestEcho se\0cond\n_ProgramTestEcho after\n\x04";
  const TerminalRun typed =
      RunAtTerminal(install_ / "orvex", {}, std::string(kTyped, sizeof kTyped - 1), registry_);
  EXPECT_EQ(typed.status, 1) << typed.screen;
  EXPECT_TRUE(ShowsInOrder(typed.screen, {"orvex: the typed line holds a NUL byte", "Echo: after"}));
  EXPECT_FALSE(Has(typed.screen, "Echo: se")) << typed.screen;
}

// A plug-in that asks while it loads asks the person at a terminal, who
// answers with a button's name; the answer is no command. Elsewhere the
// question goes unanswered at once.
TEST_F(OrvexProgramTest, AQuestionWhileThePlugInsLoadIsPutToThePersonAtATerminal) {
  ::setenv("ORVEX_PROGRAM_TEST_ASK_AT_LOAD", "1", 1);
  const TerminalRun typed = RunAtTerminal(install_ / "orvex", {}, "maybe\nyes\n\x04", registry_);
  const ProgramRun piped = Run({"--run", "_ProgramTestEcho piped"});
  ::unsetenv("ORVEX_PROGRAM_TEST_ASK_AT_LOAD");

  EXPECT_EQ(typed.status, 0) << typed.screen;
  EXPECT_TRUE(ShowsInOrder(typed.screen,
                           {"Load the program test plug-in? (Yes/No): ",
                            "Load the program test plug-in? (Yes/No): ", "Asked at load: 6",
                            "Command: "}));
  EXPECT_FALSE(Has(typed.screen, "Unknown command")) << typed.screen;

  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(ShowsInOrder(piped.out, {"Asked at load: 7\n", "Echo: piped\n"}));
  EXPECT_TRUE(Has(piped.err, "(unanswered)")) << piped.err;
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
