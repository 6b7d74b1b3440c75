#pragma once

// A program of the build (orvex) started for a test and left running while
// the test works with it: at a pseudo-terminal, as a person starts it, or with
// pipes for its input and its output, as another program does. The test waits
// for texts in what it wrote, types, ends its input and reads its exit
// status. Every wait has a generous limit; a program still running when the
// object goes is killed.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class RunningProgram {
 public:
  enum Input {
    // Standard input, output and error on a new pseudo-terminal.
    kAtTerminal,
    // Standard input from a pipe; standard output and error into another.
    kPiped,
  };

  // Starts the program with the arguments on the registry folder, as
  // RunProgram does; Started() tells whether it did.
  RunningProgram(Input input, const std::filesystem::path& program, std::vector<std::string> args,
                 const std::string& registry);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return m_started; }

  // Until what it wrote shows the text after what was waited for before;
  // false when it does not within 30 seconds or the output ends first.
  bool WaitFor(const std::string& text);
  // Writes the text to its input (at a terminal, as typed: "\x04" at the
  // start of a line is an end of input there).
  void Type(const std::string& text);
  // Closes the pipe of its input: the end of the input. Nothing at a terminal.
  void EndInput();
  // Whether it is still running.
  bool Running();
  // Its exit status once it ended by itself (128 + the signal when one ended
  // it); -1 when it did not within 30 seconds.
  int Status();

  // Everything it wrote so far.
  const std::string& Screen() const { return m_screen; }

 private:
  // Reads what it wrote within the time; false at the end of its output.
  bool ReadSome(int milliseconds);

  bool m_started = false;
  bool m_piped = false;
  int m_input = -1;
  int m_output = -1;
  pid_t m_pid = 0;
  int m_status = -1;
  std::string m_screen;
  std::size_t m_seen = 0;
};
