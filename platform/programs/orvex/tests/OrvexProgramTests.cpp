#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <OrvexHostFixture.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with standard input from stdin_path, as a script would.
ProgramRun RunOrvex(std::vector<std::string> args, const std::string& stdin_path = "/dev/null") {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvex-program-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  args.insert(args.begin(), ORVEX_PROGRAM_PATH);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, ORVEX_PROGRAM_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  std::filesystem::remove_all(folder);
  return run;
}

class OrvexProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex-program-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A model with a box, written by the host itself.
  std::string WriteModel() const {
    const std::filesystem::path path = folder_ / "a b.ovx";
    orvex::testing::OrvexHostFixture host;
    host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
    EXPECT_TRUE(host.Doc().WriteFile(path.wstring().c_str(), COrvexFileWriteOptions()));
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(OrvexProgramTest, HelpListsTheOptions) {
  const ProgramRun run = RunOrvex({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--run", "--script", "--registry", "--host-version"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST_F(OrvexProgramTest, BadArgumentsExitTwoAndSayWhy) {
  const ProgramRun unknown = RunOrvex({"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("orvex: unknown option --frobnicate"), std::string::npos);
  const ProgramRun version = RunOrvex({"--host-version", "6"});
  EXPECT_EQ(version.status, 2);
  EXPECT_NE(version.err.find("--host-version takes 4 or 5"), std::string::npos);
}

TEST_F(OrvexProgramTest, OpensAModelOnEitherHostVersion) {
  const std::string model = WriteModel();
  const std::string registry = (folder_ / "registry").string();
  EXPECT_EQ(RunOrvex({"--registry", registry, model}).status, 0);
  const ProgramRun older = RunOrvex({"--registry", registry, "--host-version", "4", model});
  EXPECT_EQ(older.status, 0) << older.err;
  EXPECT_EQ(older.err, "");
}

TEST_F(OrvexProgramTest, AModelThatCannotBeOpenedFails) {
  const std::string missing = (folder_ / "missing.ovx").string();
  const ProgramRun run = RunOrvex({missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("orvex: cannot open \"" + missing + "\""), std::string::npos);
}

TEST_F(OrvexProgramTest, CommandsFailLoudlyWithoutACommandManager) {
  const char* message = "orvex: cannot run commands: this host has no command manager";
  const ProgramRun from_option = RunOrvex({"--run", "_Box _Enter"});
  EXPECT_EQ(from_option.status, 1);
  EXPECT_NE(from_option.err.find(message), std::string::npos);

  const std::filesystem::path script = folder_ / "commands.txt";
  std::ofstream(script) << "_Box _Enter\n";
  const ProgramRun from_input = RunOrvex({}, script.string());
  EXPECT_EQ(from_input.status, 1);
  EXPECT_NE(from_input.err.find(message), std::string::npos);

  // Blank input holds no command.
  std::ofstream(script, std::ios::trunc) << " \n\t\n";
  EXPECT_EQ(RunOrvex({}, script.string()).status, 0);
}

}  // namespace
