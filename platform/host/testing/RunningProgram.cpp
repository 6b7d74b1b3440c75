/*
 * Keeps a child process alive across the steps of a test and gathers its output in one growing
 * string. WaitFor and Status both drain the output through ReadSome, so the child does not stall
 * on a full pipe while the test waits. WaitFor moves a mark past each match, and later waits
 * search only behind it. Once Running() has reaped the child, the process id is cleared and the
 * exit status kept, so nothing waits for it or kills it twice.
 */
#include "RunningProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramRun.h"

namespace {

constexpr int kLimitMilliseconds = 30000;
// A wait is cut into at most 30000 / 50 = 600 slices, so a text or an exit is noticed soon after
// it comes.
constexpr int kSliceMilliseconds = 50;

// The program started with its standard input from the pipe's reading end and
// its output and error into the other's writing end; 0 when it did not start.
pid_t SpawnPiped(const std::filesystem::path& program, std::vector<std::string> args,
                 const std::string& registry, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose the close-on-exec flag of the pipe ends, so the child keeps just
  // 0, 1 and 2 of them.
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_adddup2(&actions, output, 2);
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = EnvironmentWith(registry);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

RunningProgram::RunningProgram(Input input, const std::filesystem::path& program,
                               std::vector<std::string> args, const std::string& registry) {
  if (input == kAtTerminal) {
    m_pid = StartAtTerminal(program, std::move(args), registry, &m_output);
    // One descriptor serves both ways here. As m_piped stays false, EndInput leaves it alone and
    // the destructor closes it once.
    m_input = m_output;
  } else {
    m_piped = true;
    // A write after the program ended fails rather than ending the test.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec matters: a child that inherited the writing end of its own input would never
    // see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    // The child's ends are closed here right afterwards; an open copy of out[1] would keep
    // ReadSome from ever seeing the end of the output.
    m_pid = SpawnPiped(program, std::move(args), registry, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    m_output = out[0];
  }
  m_started = m_pid > 0;
}

RunningProgram::~RunningProgram() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  EndInput();
  if (m_output >= 0) ::close(m_output);
}

bool RunningProgram::WaitFor(const std::string& text) {
  for (int waited = 0; waited < kLimitMilliseconds; waited += kSliceMilliseconds) {
    // Searches all text behind the mark again, so a text split over two reads is still found.
    const std::size_t at = m_screen.find(text, m_seen);
    if (at != std::string::npos) {
      m_seen = at + text.size();
      return true;
    }
    if (!ReadSome(kSliceMilliseconds)) break;
  }
  // The last read may have brought the text after its slice was searched.
  const std::size_t at = m_screen.find(text, m_seen);
  if (at == std::string::npos) return false;
  m_seen = at + text.size();
  return true;
}

void RunningProgram::Type(const std::string& text) {
  if (m_input < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(m_input, text.data(), text.size());
}

void RunningProgram::EndInput() {
  if (m_piped && m_input >= 0) ::close(m_input);
  if (m_piped) m_input = -1;
}

bool RunningProgram::Running() {
  if (m_pid <= 0) return false;
  int status = 0;
  if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
  m_pid = 0;
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int RunningProgram::Status() {
  for (int waited = 0; waited < kLimitMilliseconds; waited += kSliceMilliseconds) {
    if (!Running()) return m_status;
    // The output's end says nothing of when the process is reaped.
    if (!ReadSome(kSliceMilliseconds)) ::poll(nullptr, 0, kSliceMilliseconds);
  }
  return Running() ? -1 : m_status;
}

bool RunningProgram::ReadSome(int milliseconds) {
  if (m_output < 0) return false;
  pollfd ready{m_output, POLLIN, 0};
  // A timeout answers true as well: it means the output is still open, not that something was
  // read.
  if (::poll(&ready, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  const ssize_t got = ::read(m_output, buffer, sizeof buffer);
  // A terminal whose program has closed its side reads an error (EIO).
  if (got <= 0) return false;
  m_screen.append(buffer, static_cast<std::size_t>(got));
  return true;
}
