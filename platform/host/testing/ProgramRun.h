#pragma once

// Runs a program of the build (orvex, its installer, a helper) as a separate
// process for a test, on a registry folder of the test's own, and keeps what
// it printed.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// The environment of this process with the registry folder replaced, so that a
// run never reads or writes another case's registry.
std::vector<std::string> EnvironmentWith(const std::string& registry);

// Runs the program with the arguments and standard input from stdin_path, as a
// script would, and waits for it. Its output goes through files in folder.
ProgramRun RunProgram(const std::filesystem::path& program, std::vector<std::string> args,
                      const std::filesystem::path& folder, const std::string& registry,
                      const std::string& stdin_path = "/dev/null");

// Starts the program with the arguments and its standard input, output and
// error on a new pseudo-terminal, and does not wait. The process id comes
// back, and the terminal's own side in `terminal` (the caller reads and
// writes it and closes it); 0, with `terminal` -1, when it could not start.
pid_t StartAtTerminal(const std::filesystem::path& program, std::vector<std::string> args,
                      const std::string& registry, int* terminal);
