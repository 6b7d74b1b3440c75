#pragma once

// The command line of the orvex program: orvex [options] [model file].

#include <string>
#include <vector>

// A text of commands from the command line: a --run text or a --script file.
struct OrvexCommandSource {
  enum Kind { kText, kFile };
  Kind kind = kText;
  // The commands for kText, the file's name for kFile.
  std::string value;

  bool operator==(const OrvexCommandSource&) const = default;
};

struct OrvexCommandLine {
  bool help = false;
  // The host's major version the plug-ins are told (COrvexApp::ExeVersion).
  int host_version = 5;
  // The registry folder; empty for the default one.
  std::string registry;
  // No windows on a display even where one is reachable.
  bool headless = false;
  // The X display to show the windows on; empty for the one DISPLAY names.
  std::string display;
  // Whether the plug-ins of the install folder and the registry are loaded.
  bool load_plugins = true;
  // The --run texts and the --script file, in the order given; they run in
  // that order.
  std::vector<OrvexCommandSource> commands;
  // Answers given with --answer, queued in order for the questions commands
  // ask; pauses ("<pause N>") and captures ("<capture FILE>") among them.
  std::vector<std::string> answers;
  // The model file to open; empty when none.
  std::string model;

  // Whether commands come from the options rather than standard input.
  bool HasCommandOptions() const { return !commands.empty(); }
};

// Reads argv[1..]. False with error set on an unknown option, a missing or bad
// option value (an --answer that starts like a pause or a capture but is
// none), or a second model file. An argument "--" ends the options: what
// follows is the model file, even when it begins with '-'.
bool ParseOrvexCommandLine(const std::vector<std::string>& args, OrvexCommandLine& line,
                           std::string& error);

// What orvex --help prints.
const char* OrvexUsage();
