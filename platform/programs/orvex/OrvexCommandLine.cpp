#include "OrvexCommandLine.h"

const char* OrvexUsage() {
  return "Usage: orvex [options] [model file]\n"
         "Starts the host, opens the model file when one is named, then runs commands.\n"
         "\n"
         "Options:\n"
         "  --run \"<script>\"     run the commands of the text (repeatable)\n"
         "  --script <file>      run the commands of the file\n"
         "  --registry <dir>     keep the settings in this registry folder\n"
         "  --host-version <N>   the host's major version plug-ins are told: 5 (default) or 4\n"
         "  --help               print this text\n"
         "\n"
         "Without --run or --script, commands are read from standard input.\n"
         "This host has no command manager: any command given fails.\n"
         "Exit status: 0 when every command succeeded, 1 when one failed, 2 on bad arguments.\n";
}

bool ParseOrvexCommandLine(const std::vector<std::string>& args, OrvexCommandLine& line,
                           std::string& error) {
  line = OrvexCommandLine();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takes_value =
        arg == "--run" || arg == "--script" || arg == "--registry" || arg == "--host-version";
    if (takes_value && i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    if (arg == "--help") {
      line.help = true;
    } else if (arg == "--run") {
      line.runs.push_back(args[++i]);
    } else if (arg == "--script") {
      if (!line.script.empty()) {
        error = "--script is given twice";
        return false;
      }
      line.script = args[++i];
    } else if (arg == "--registry") {
      line.registry = args[++i];
    } else if (arg == "--host-version") {
      const std::string& value = args[++i];
      if (value != "4" && value != "5") {
        error = "--host-version takes 4 or 5, not \"" + value + "\"";
        return false;
      }
      line.host_version = value[0] - '0';
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (!line.model.empty()) {
      error = "only one model file can be opened, not \"" + arg + "\" too";
      return false;
    } else {
      line.model = arg;
    }
  }
  return true;
}
