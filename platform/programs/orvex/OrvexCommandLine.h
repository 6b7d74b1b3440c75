#pragma once

// The command line of the orvex program: orvex [options] [model file].

#include <string>
#include <vector>

struct OrvexCommandLine {
  bool help = false;
  // The host's major version the plug-ins are told (COrvexApp::ExeVersion).
  int host_version = 5;
  // The registry folder; empty for the default one.
  std::string registry;
  // Command texts given with --run, in order.
  std::vector<std::string> runs;
  // A file of commands given with --script; empty when none.
  std::string script;
  // The model file to open; empty when none.
  std::string model;
};

// Reads argv[1..]. False with error set on an unknown option, a missing or bad
// option value, or a second model file.
bool ParseOrvexCommandLine(const std::vector<std::string>& args, OrvexCommandLine& line,
                           std::string& error);

// What orvex --help prints.
const char* OrvexUsage();
