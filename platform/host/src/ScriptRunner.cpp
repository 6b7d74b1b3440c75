#include "ScriptRunner.h"

#include <win32/Messages.h>
#include <win32/Text.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexCommandManager.h"
#include "COrvexDoc.h"
#include "COrvexPlugIn.h"
#include "COrvexPlugInManager.h"

namespace HostScripts {

struct Stream {
  std::vector<Word> words;
  std::size_t next = 0;
  bool echo = false;
  // The script of the command that was running when this one began: its
  // words answer this one's getters once this one's words run out.
  std::shared_ptr<Stream> outer;
  // Where the rest of a script comes from that arrives in pieces (a pipe read
  // as it arrives): asked for the next piece once the words run out; false at
  // the script's end.
  std::function<bool(std::wstring&)> more;
  bool AtEnd() const { return next >= words.size(); }
};

namespace {

struct Running {
  COrvexCommand* command = nullptr;
  std::shared_ptr<Stream> stream;
  // '!' cancelled it: its getters answer cancel, and its cancel does not stop
  // the script that cancelled it.
  bool cancelled = false;
  // A word of its script was refused as an option: its getters answer cancel
  // and its run fails whatever it answers.
  bool refused = false;
};

// How a run ended besides its result.
struct Ending {
  bool cancelled_by_bang = false;
  bool refused = false;
};

// A script that runs once no command runs any more.
struct Queued {
  std::shared_ptr<Stream> stream;
  // A menu script's failure counts for the script that ran the command; a
  // script that cancelled a waiting getter is someone else's (a timer's).
  bool counts = true;
};

struct State {
  std::vector<Running> running;
  std::vector<Queued> queued;
  bool flushing = false;
  bool queued_failed = false;
  // Getters waiting for the user-input source (nested ones count too).
  int waiting = 0;
};

State& TheState() {
  static State* state = new State;
  return *state;
}

// A getter waiting for its answer (the user-input source's, or the next piece
// of its script), for as long as it lives.
class Waiting {
 public:
  explicit Waiting(State& state) : m_state(state) { ++m_state.waiting; }
  ~Waiting() { --m_state.waiting; }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  State& m_state;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool SameName(const std::wstring& a, const wchar_t* b) { return orvex::CompareNoCase(a, b) == 0; }

// Leaves out the innermost commands given (a command cancelling the others).
void CancelRunning(std::size_t keep_innermost = 0) {
  std::vector<Running>& all = TheState().running;
  for (std::size_t i = 0; i + keep_innermost < all.size(); ++i) {
    Running& running = all[i];
    running.cancelled = true;
    // The rest of its script goes with it, also what has not arrived yet.
    running.stream->next = running.stream->words.size();
    running.stream->more = nullptr;
  }
}

COrvexApp::script_result RunStream(const std::shared_ptr<Stream>& stream);

// Whether the stream has a word to read; once its words ran out, the pieces
// of a script that arrives in pieces are taken until one holds a word or the
// script ends.
bool HasWords(Stream& stream) {
  while (stream.AtEnd() && stream.more) {
    // Held: a '!' run while it waits drops the source.
    const std::function<bool(std::wstring&)> more = stream.more;
    std::wstring piece;
    const bool got = more(piece);
    if (!stream.more) break;
    if (!got) {
      stream.more = nullptr;
      break;
    }
    std::vector<Word> words = SplitWords(piece);
    stream.words.insert(stream.words.end(), words.begin(), words.end());
  }
  return !stream.AtEnd();
}

void FlushQueued() {
  State& state = TheState();
  if (state.flushing || !state.running.empty()) return;
  state.flushing = true;
  while (!state.queued.empty()) {
    const Queued queued = state.queued.front();
    state.queued.erase(state.queued.begin());
    if (RunStream(queued.stream) != COrvexApp::script_success && queued.counts) {
      state.queued_failed = true;
    }
  }
  state.flushing = false;
}

// Undo and Redo put records back, which they cannot do inside one.
bool RunsInUndoRecord(const COrvexCommand& command) {
  const wchar_t* name = command.EnglishCommandName();
  return command.PlugIn() != nullptr || !(SameName(name, L"Undo") || SameName(name, L"Redo"));
}

// The document a command changes: its context's, else the active one.
COrvexDoc* DocumentOf(const COrvexCommandContext& context) {
  COrvexDoc* doc = context.Document();
  return doc != nullptr ? doc : OrvexApp().ActiveDoc();
}

// Runs the command with its getters reading the stream; ending tells whether
// a '!' ended it or a word of its script was refused.
COrvexCommand::result RunWith(COrvexCommand& command, const COrvexCommandContext& context,
                              const std::shared_ptr<Stream>& stream, Ending& ending) {
  COrvexApp& app = OrvexApp();
  ending = Ending();
  COrvexPlugIn* plugin = command.PlugIn();
  if (plugin != nullptr && !plugin->IsLoaded()) {
    if (!app.PlugInManager().LoadPlugIn(plugin->PlugInID())) {
      app.Print((std::wstring(L"The plug-in of the command ") + command.EnglishCommandName() +
                 L" did not load.\n")
                    .c_str());
      return COrvexCommand::failure;
    }
  }
  State& state = TheState();
  state.running.push_back(Running{&command, stream, false, false});
  app.BeginCommand(command, context);
  // What the command changes is one undo step, named after it; a nested
  // command folds into the outermost one's record. The record closes before
  // the watchers hear the end, so what they change then is a step of its own.
  // The document may close while the command runs (Open), taking the record.
  COrvexDoc* doc = RunsInUndoRecord(command) ? DocumentOf(context) : nullptr;
  const unsigned int doc_serial = doc != nullptr ? doc->RuntimeSerialNumber() : 0;
  const unsigned int record =
      doc != nullptr ? doc->BeginUndoRecordEx(command.EnglishCommandName()) : 0;
  const COrvexCommand::result result = command.Run(context);
  ending.refused = state.running.back().refused;
  ending.cancelled_by_bang = state.running.back().cancelled && !ending.refused;
  state.running.pop_back();
  if (record != 0) {
    if (COrvexDoc* still_open = app.GetDocument(doc_serial)) still_open->EndUndoRecord(record);
  }
  app.EndCommand(command, context, result);
  FlushQueued();
  return result;
}

// Asks the user-input source as a waiting getter does: the thread's waiting
// messages are served first, so timers due fire inside the command, and a
// pause lets its time pass the same way before the question is asked again.
// False when a '!' script run meanwhile cancelled the asking command (the
// running command at depth, counted from 1; 0 when none runs).
bool AskWaiting(const orvex::UserQuestion& question, std::size_t depth,
                orvex::UserTextAnswer& answer) {
  State& state = TheState();
  const Waiting waiting(state);
  // Commands run meanwhile come and go: the asker is found by its depth.
  auto cancelled = [&] { return depth > 0 && state.running[depth - 1].cancelled; };
  orvex::PumpPendingMessages();
  for (;;) {
    if (cancelled()) return false;
    answer = orvex::AskUserTextOrPause(question);
    if (!answer.paused) return true;
    // A cancel ends the wait: the script that cancelled runs next.
    orvex::PassUserPause(answer.pause, cancelled);
  }
}

}  // namespace

std::vector<Word> SplitWords(const std::wstring& text) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    Word word;
    // The mouse's answers hold a blank: "<move X,Y>", "<click X,Y>", "<capture FILE>".
    if (text.compare(i, 6, L"<move ") == 0 || text.compare(i, 7, L"<click ") == 0 ||
        text.compare(i, 9, L"<capture ") == 0) {
      const std::size_t close = text.find(L'>', i);
      if (close != std::wstring::npos) {
        word.text = text.substr(i, close + 1 - i);
        i = close + 1;
        words.push_back(std::move(word));
        continue;
      }
    }
    word.quoted = text[i] == L'"';
    bool in_quotes = false;
    for (; i < text.size() && (in_quotes || !IsBlank(text[i])); ++i) {
      if (text[i] == L'"') {
        in_quotes = !in_quotes;
      } else {
        word.text += text[i];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

Word AnswerWord(const std::wstring& answer) {
  std::size_t begin = 0;
  std::size_t end = answer.size();
  while (begin < end && IsBlank(answer[begin])) ++begin;
  while (end > begin && IsBlank(answer[end - 1])) --end;
  Word word;
  word.asked = true;
  word.quoted = begin < end && answer[begin] == L'"';
  for (std::size_t i = begin; i < end; ++i) {
    if (answer[i] != L'"') word.text += answer[i];
  }
  return word;
}

Input NextInput(const orvex::UserQuestion& question) {
  State& state = TheState();
  Input input;
  const std::size_t depth = state.running.size();
  if (depth > 0 && state.running.back().cancelled) {
    input.kind = Input::cancel;
    return input;
  }
  // Held: the running list may grow and shrink while the getter waits.
  std::shared_ptr<Stream> stream = depth > 0 ? state.running.back().stream : nullptr;
  while (stream != nullptr && stream->AtEnd()) {
    if (stream->more) {
      // Waiting for the rest of a script that arrives in pieces is waiting
      // for an answer; a '!' run meanwhile cancels the asker.
      const Waiting waiting(state);
      HasWords(*stream);
      if (state.running[depth - 1].cancelled) {
        input.kind = Input::cancel;
        return input;
      }
      if (!stream->AtEnd()) break;
    }
    stream = stream->outer;
  }
  if (stream == nullptr) {
    orvex::UserTextAnswer answer;
    if (!AskWaiting(question, depth, answer)) {
      input.kind = Input::cancel;
      return input;
    }
    if (!answer.answered) return input;
    // One answer, whatever it holds: no part of it is a command or a further
    // answer.
    input.value = AnswerWord(answer.text);
    if (!input.value.quoted && input.value.text.rfind(L'!', 0) == 0) {
      // As Escape: the asking command is cancelled.
      if (depth > 0) state.running[depth - 1].cancelled = true;
      input.kind = Input::cancel;
      return input;
    }
    input.kind = Input::word;
    return input;
  }
  const Word& word = stream->words[stream->next];
  if (!word.quoted && word.text.rfind(L'!', 0) == 0) {
    // Left for the script, which cancels every running command with it.
    state.running[depth - 1].cancelled = true;
    input.kind = Input::cancel;
    return input;
  }
  ++stream->next;
  input.kind = Input::word;
  input.value = word;
  input.source = stream;
  return input;
}

void RefuseScriptWord(const Input& input) {
  if (input.source == nullptr) return;
  for (Running& running : TheState().running) {
    for (const Stream* reads = running.stream.get(); reads != nullptr; reads = reads->outer.get()) {
      if (reads == input.source.get()) {
        running.cancelled = true;
        running.refused = true;
        break;
      }
    }
  }
}

void EchoAnswer(const std::wstring& prompt, const std::wstring& answer) {
  State& state = TheState();
  if (state.running.empty() || !state.running.back().stream->echo) return;
  OrvexApp().Print((prompt + L": " + answer + L"\n").c_str());
}

bool RunningCommandEchoes() {
  State& state = TheState();
  return !state.running.empty() && state.running.back().stream->echo;
}

std::wstring RunningCommandName() {
  State& state = TheState();
  if (state.running.empty()) return std::wstring();
  return static_cast<const COrvexCommand*>(state.running.back().command)->EnglishCommandName();
}

namespace {

std::shared_ptr<Stream> StreamOf(const wchar_t* script, int echo_mode,
                                 std::shared_ptr<Stream> outer) {
  auto stream = std::make_shared<Stream>();
  stream->words = SplitWords(script != nullptr ? script : L"");
  stream->echo = echo_mode != 0;
  stream->outer = std::move(outer);
  return stream;
}

// The script of the running command; null when none runs.
std::shared_ptr<Stream> RunningStream() {
  const State& state = TheState();
  return state.running.empty() ? nullptr : state.running.back().stream;
}

COrvexApp::script_result RunStream(const std::shared_ptr<Stream>& stream) {
  COrvexApp& app = OrvexApp();
  COrvexApp::script_result outcome = COrvexApp::script_success;
  while (HasWords(*stream)) {
    const Word word = stream->words[stream->next++];
    std::size_t start = 0;
    bool cancel = false;
    bool english = false;
    bool scripted = false;
    if (!word.quoted) {
      for (; start < word.text.size(); ++start) {
        const wchar_t c = word.text[start];
        if (c == L'!') {
          cancel = true;
        } else if (c == L'_') {
          english = true;
        } else if (c == L'-') {
          scripted = true;
        } else if (c != L'\'') {
          break;
        }
      }
    }
    if (cancel) {
      CancelRunning();
      State& state = TheState();
      // Run while a getter waits (from a timer): the cancelled commands end
      // first, then the script goes on from here, not nested inside them.
      if (state.waiting > 0 && !state.running.empty()) {
        --stream->next;
        stream->outer = nullptr;
        state.queued.push_back(Queued{stream, false});
        break;
      }
    }
    const std::wstring name = word.text.substr(start);
    // A lone '!' or '_', and Enter with no command asking, do nothing.
    if (!word.quoted && (name.empty() || (english && SameName(name, L"Enter")))) continue;
    COrvexCommandManager& commands = app.CommandManager();
    COrvexCommand* command = nullptr;
    if (!word.quoted) {
      command = english ? commands.LookupEnglishCommandName(name.c_str())
                        : commands.LookupLocalCommandName(name.c_str());
    }
    if (command == nullptr) {
      app.Print((L"Unknown command: " + name + L"\n").c_str());
      outcome = COrvexApp::script_unknown_command;
      break;
    }
    if (stream->echo) app.Print((word.text + L"\n").c_str());
    const COrvexCommandContext context(
        app.ActiveDoc(), scripted ? COrvexCommandContext::script : COrvexCommandContext::interactive);
    State& state = TheState();
    const bool was_failed = state.queued_failed;
    state.queued_failed = false;
    Ending ending;
    const COrvexCommand::result result = RunWith(*command, context, stream, ending);
    const bool queued_failed = state.queued_failed;
    state.queued_failed = was_failed;
    const bool failed = ending.refused || result == COrvexCommand::failure ||
                        (result == COrvexCommand::cancel && !ending.cancelled_by_bang);
    if (failed || queued_failed) {
      outcome = COrvexApp::script_failed;
      break;
    }
    // Nothing runs after Exit.
    if (app.ExitRequested()) break;
  }
  return outcome;
}

}  // namespace

COrvexApp::script_result Run(const wchar_t* script, int echo_mode) {
  return RunStream(StreamOf(script, echo_mode, RunningStream()));
}

COrvexApp::script_result RunFrom(std::function<bool(std::wstring&)> more, int echo_mode) {
  const std::shared_ptr<Stream> stream = StreamOf(nullptr, echo_mode, RunningStream());
  stream->more = std::move(more);
  return RunStream(stream);
}

bool RunMenu(const wchar_t* script) {
  State& state = TheState();
  if (state.running.empty()) return Run(script, 1) == COrvexApp::script_success;
  // It runs once the running script's command has ended: that script's words
  // are not its own.
  state.queued.push_back(Queued{StreamOf(script, 1, nullptr), true});
  return true;
}

COrvexCommand::result RunCommand(COrvexCommand& command, const COrvexCommandContext& context) {
  auto stream = std::make_shared<Stream>();
  stream->outer = RunningStream();
  if (stream->outer != nullptr) stream->echo = stream->outer->echo;
  Ending ending;
  State& state = TheState();
  const bool was_failed = state.queued_failed;
  const COrvexCommand::result result = RunWith(command, context, stream, ending);
  // Menu scripts it queued have run; their outcome is the caller's to see
  // only through a script.
  state.queued_failed = was_failed;
  return result;
}

void CancelRunningCommands() { CancelRunning(1); }

}  // namespace HostScripts
