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
// An answer of the user-input source as the one word it is, however many
// blanks it holds: blanks around it go, double quotes are dropped as in a
// script (an answer that begins with one is literal text).
Word AnswerWord(const std::wstring& answer);

struct Stream;

// What a getter reads next.
struct Input {
  enum kind_t { word, cancel, unanswered } kind = unanswered;
  Word value;
  // The script the word came from; null for an answer of the user-input source.
  std::shared_ptr<const Stream> source;
};

// The next input for a getter of the running command: a word of its script
// (once the command's own words run out, the words of the script that was
// running the command that ran it, outwards), else the user-input source's
// answer, taken whole. A command that '!' cancelled reads cancel; a script
// word starting with '!' is left for the script and read as cancel; an answer
// starting with '!' cancels the asking command and nothing of it runs.
Input NextInput(const orvex::UserQuestion& question);
// A script's word was refused as an option (a misspelled name, a value out of
// range or not among the list's): the script went astray, so every running
// command reading that script is cancelled (its getters answer cancel) and
// its run counts as failed. An answer of the user-input source is asked again
// instead, and does nothing here.
void RefuseScriptWord(const Input& input);
// Prints "<prompt>: <answer>" when the running command's script echoes.
void EchoAnswer(const std::wstring& prompt, const std::wstring& answer);
// Whether the running command's script echoes (a person sees its commands);
// false when none runs.
bool RunningCommandEchoes();
// The running command's name for questions; empty when none runs.
std::wstring RunningCommandName();

// Runs the script. From inside a command, once the script's own words run out
// its getters read on in the running command's script, as a command given in
// that script would.
COrvexApp::script_result Run(const wchar_t* script, int echo_mode);
// Runs a script whose words come in pieces: `more` gives the next piece, or
// false when there is none.
COrvexApp::script_result RunFrom(std::function<bool(std::wstring&)> more, int echo_mode);
// A menu script runs later when a command runs, so it reads no words but its own.
bool RunMenu(const wchar_t* script);
// Runs the command; from inside a command it reads the rest of the running
// command's script, as a command given in that script does.
COrvexCommand::result RunCommand(COrvexCommand& command, const COrvexCommandContext& context);
// What a '!' does, for a command that cancels the others: every command
// running below the innermost one is cancelled (its getters answer cancel,
// the rest of its script is dropped).
void CancelRunningCommands();

}  // namespace HostScripts
