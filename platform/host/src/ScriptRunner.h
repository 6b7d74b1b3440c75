#pragma once

// The host's command line: scripts split into words, the commands running and
// the words their getters read. Private to the host library.

#include <win32/UserInput.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexCommand.h"

class COrvexCommandContext;

namespace HostScripts {

struct Word {
  std::wstring text;
  // Began with a double quote: always literal text, never an option or Enter.
  bool quoted = false;
  // An answer of the user-input source (typed, or given with --answer) rather
  // than a word of the script.
  bool asked = false;
};

// Splits a script into words: blanks separate; double quotes, anywhere in a
// word, keep the blanks between them in the word and are dropped.
std::vector<Word> SplitWords(const std::wstring& text);

// What a getter reads next.
struct Input {
  enum kind_t { word, cancel, unanswered } kind = unanswered;
  Word value;
};

// The next input for a getter of the running command: a word of its script,
// else the user-input source's answer (whose words go on the command's
// script). A command that '!' cancelled reads cancel; a word starting with '!'
// is left for the script and read as cancel.
Input NextInput(const orvex::UserQuestion& question);
// Drops what is left of a refused answer of the user-input source: the words
// it put on the running command's script after the refused one.
void DropAskedWords();
// Prints "<prompt>: <answer>" when the running command's script echoes.
void EchoAnswer(const std::wstring& prompt, const std::wstring& answer);
// The running command's name for questions; empty when none runs.
std::wstring RunningCommandName();

COrvexApp::script_result Run(const wchar_t* script, int echo_mode);
COrvexApp::script_result RunFrom(std::function<bool(std::wstring&)> more, int echo_mode);
bool RunMenu(const wchar_t* script);
COrvexCommand::result RunCommand(COrvexCommand& command, const COrvexCommandContext& context);
// What a '!' does, for a command that cancels the others: every command
// running below the innermost one is cancelled (its getters answer cancel,
// the rest of its script is dropped).
void CancelRunningCommands();

}  // namespace HostScripts
