/*
 * Turns the arguments after the program's name into the settings that main acts on, and holds the
 * help text. The parser makes one left-to-right pass: an argument is a model file, a switch, or an
 * option that also consumes the argument after it. The --run texts and the --script file share one
 * list, so their order relative to each other survives. The first mistake ends the pass with a
 * message, which main prints together with the help text before it exits with 2.
 */
#include "OrvexCommandLine.h"

#include <win32/UserInput.h>

// The text ends with its own newline because main prints it as it is, on standard output for
// --help and after the error message on standard error.
const char* OrvexUsage() {
  return "Usage: orvex [options] [--] [model file]\n"
         "Starts the host, loads the plug-ins of its install folder and of the registry,\n"
         "opens the model file when one is named, then runs commands.\n"
         "\n"
         "Options:\n"
         "  --run \"<script>\"     run the commands of the text (repeatable)\n"
         "  --script <file>      run the commands of the file\n"
         "  --answer <text>      answer the next question a command asks (repeatable);\n"
         "                       the text is one answer, blanks and all, never commands;\n"
         "                       \"<pause N>\" lets N milliseconds pass (timers fire) and\n"
         "                       the question is asked again; \"<capture FILE>\" writes the\n"
         "                       dialog that asks to the PNG file FILE and the dialog\n"
         "                       takes the next answer (any other question refuses it)\n"
         "  --registry <dir>     keep the settings in this registry folder\n"
         "  --no-plugins         load no plug-ins\n"
         "  --headless           show no windows, even where an X display is reachable\n"
         "  --display <name>     show the windows on this X display rather than on the one\n"
         "                       DISPLAY names\n"
         "  --host-version <N>   the host's major version plug-ins are told: 5 (default) or 4\n"
         "  --help               print this text\n"
         "\n"
         "--run texts and the --script file run in the order given; the first command\n"
         "that fails ends them. Without them, commands are read from standard input: at\n"
         "the prompt \"Command: \" on a terminal, else as one script. On a terminal a\n"
         "question that --answer leaves open (a plug-in's while it loads, a command's)\n"
         "reads the next typed line as one answer, and Ctrl-D cancels that question only;\n"
         "Ctrl-D at the prompt ends the program. A question that nothing answers gets\n"
         "cancel, and so does the command that asked it.\n"
         "\n"
         "Commands are written as typed at the host's command line: _Name for the\n"
         "English name, -_Name for the scripted form, _Option=_Value and _Enter for the\n"
         "answers, \"double quotes\" around a word with blanks, ! to cancel; an option\n"
         "that a script sets wrongly cancels its command. The command _ListPlugIns\n"
         "lists the plug-ins; _Exit ends the program. New, Open and Exit ask whether to\n"
         "save a document with unsaved changes (--answer Yes, No or Cancel); input that\n"
         "ends without Exit leaves them unsaved, which the program says on standard\n"
         "error.\n"
         "\n"
         "Where an X display is reachable the host shows its windows there, and the\n"
         "mouse and keyboard work on them; closing the main window ends the program as\n"
         "_Exit does. Without one it runs headless: windows are only pictured.\n"
         "\n"
         "Exit status: 0 when every command succeeded, 1 when one failed or was\n"
         "unknown (or the model file could not be opened), 2 on bad arguments.\n";
}

// On failure line may be partly filled, so callers use it only after true. --help does not end the
// pass: a bad argument after it still makes the whole command line fail.
bool ParseOrvexCommandLine(const std::vector<std::string>& args, OrvexCommandLine& line,
                           std::string& error) {
  // Starts from the defaults, so nothing from an earlier use of the caller's object remains.
  line = OrvexCommandLine();
  bool options_ended = false;
  bool script_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as the model file's name. Once "--" has
    // been seen, every argument does.
    const bool is_option = !options_ended && arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      if (!line.model.empty()) {
        error = "only one model file can be opened, not \"" + arg + "\" too";
        return false;
      }
      line.model = arg;
      continue;
    }
    // Only the first "--" gets here. In "-- --", the second one is taken as the model file's name.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help") {
      line.help = true;
      continue;
    }
    if (arg == "--no-plugins") {
      line.load_plugins = false;
      continue;
    }
    if (arg == "--headless") {
      line.headless = true;
      continue;
    }
    // Unknown options are refused before a value is looked for, so a misspelt last option is
    // called unknown rather than said to need a value.
    const bool takes_value = arg == "--run" || arg == "--script" || arg == "--answer" ||
                             arg == "--registry" || arg == "--host-version" || arg == "--display";
    if (!takes_value) {
      error = "unknown option " + arg;
      return false;
    }
    // An empty run text or answer is a text like any other; an empty file or
    // folder name is a mistake.
    const bool names_a_file = arg == "--script" || arg == "--registry" || arg == "--display";
    // The bounds test comes first because it guards the read of args[i + 1]. A value may begin
    // with '-': "--run --help" runs the text "--help". An empty --host-version value passes here
    // and is refused further down.
    if (i + 1 >= args.size() || (names_a_file && args[i + 1].empty())) {
      error = arg + " needs a value";
      return false;
    }
    // Moving i on keeps the loop from reading the value as an argument of its own: with --script
    // at index 0, the value is at 1 and the loop goes on at 2.
    const std::string& value = args[++i];
    if (arg == "--run") {
      line.commands.push_back({OrvexCommandSource::kText, value});
    } else if (arg == "--answer") {
      // Each byte becomes one wide character without UTF-8 decoding. This copy serves only the
      // check; the answer is stored as its original bytes, which main decodes when it queues them.
      const std::wstring text(value.begin(), value.end());
      if (!orvex::CheckScriptedAnswer(text, error)) return false;
      line.answers.push_back(value);
    } else if (arg == "--script") {
      // The list of commands also holds --run texts, so its size cannot tell whether a script was
      // given; hence the separate flag.
      if (script_given) {
        error = "--script is given twice";
        return false;
      }
      script_given = true;
      line.commands.push_back({OrvexCommandSource::kFile, value});
    } else if (arg == "--registry") {
      // A repeated --registry, --display or --host-version is no error: the last value counts.
      line.registry = value;
    } else if (arg == "--display") {
      line.display = value;
    } else if (value == "4" || value == "5") {
      // Only --host-version is left at this point. A new option added to takes_value needs its own
      // branch above, or its value would be judged as a host version.
      line.host_version = value[0] - '0';
    } else {
      error = "--host-version takes 4 or 5, not \"" + value + "\"";
      return false;
    }
  }
  // Checked after the loop so that the order of the two options does not matter. An empty
  // --display value was refused above, so a non-empty name means the option was given.
  if (line.headless && !line.display.empty()) {
    error = "--headless and --display exclude each other";
    return false;
  }
  return true;
}
