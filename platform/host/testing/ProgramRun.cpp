/*
 * Starts child processes with posix_spawn and collects what they print. RunProgram sends the
 * output to two files, waits, and then reads them back, so a long output cannot fill a pipe and
 * block the child. StartAtTerminal joins the child to a new pseudo-terminal and returns at once,
 * which leaves waiting and closing to the caller. Both go through Spawn for the argument and
 * environment arrays.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EnvironmentWith(const std::string& registry) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The match includes the equals sign and must be at position 0, so a variable with a longer
    // name is kept. The inherited entry has to go, as a lookup could find it before the new one.
    if (std::string(*entry).rfind("ORVEX_REGISTRY_DIR=", 0) != 0) env.emplace_back(*entry);
  }
  env.push_back("ORVEX_REGISTRY_DIR=" + registry);
  return env;
}

namespace {

// The program started with the arguments (its path first) in the environment
// with the registry folder replaced; 0 when it could not start.
pid_t Spawn(const std::filesystem::path& program, std::vector<std::string> args,
            const std::string& registry, const posix_spawn_file_actions_t& actions) {
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  // The pointers refer into the strings of args, which must not be changed or moved until the
  // spawn has returned; the same holds for env below.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = EnvironmentWith(registry);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    return 0;
  return pid;
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, std::vector<std::string> args,
                      const std::filesystem::path& folder, const std::string& registry,
                      const std::string& stdin_path) {
  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  const pid_t pid = Spawn(program, std::move(args), registry, actions);
  if (pid != 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGKILL (9) gives 137. When nothing was started, the status stays -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

pid_t StartAtTerminal(const std::filesystem::path& program, std::vector<std::string> args,
                      const std::string& registry, int* terminal) {
  *terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (*terminal < 0) return 0;
  if (::grantpt(*terminal) != 0 || ::unlockpt(*terminal) != 0) {
    ::close(*terminal);
    *terminal = -1;
    return 0;
  }
  // ptsname may answer a shared static buffer, so the name is copied at once.
  const std::string side = ::ptsname(*terminal);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, side.c_str(), O_RDWR, 0);
  // Without this the child would hold the caller's side open too, and the caller's close would not
  // hang up the terminal.
  posix_spawn_file_actions_addclose(&actions, *terminal);
  const pid_t pid = Spawn(program, std::move(args), registry, actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid == 0) {
    ::close(*terminal);
    *terminal = -1;
  }
  return pid;
}
