// The orvex program: the headless host as a person or a script starts it.
//
// Commands come from the --run texts and the --script file, in the order
// given; without them, from standard input: typed at the prompt "Command: "
// when it is a terminal, else one script whose commands run as its lines
// arrive (a getter that wants more words waits for the next ones). Ctrl-D at
// the prompt ends the session as _Exit does, asking about unsaved changes.
// Questions (the plug-ins' while they load, the commands') are answered by the
// --answer texts, then, at a terminal, by the next typed line; otherwise they
// get cancel. On a display a dialog with no --answer waiting is the person's
// to answer in its window, also at a terminal, which then asks nothing. A
// script that holds a NUL byte is refused: the commands would end there.
//
// Between commands the host serves its message loop as a program with windows
// does: after the model is opened, after each text of commands and before it
// shuts down, the messages posted and the short timers set meanwhile are
// served until it is idle (orvex::ServeMessagesUntilIdle), so work a plug-in
// leaves on a timer is done within the same run. While the prompt waits for a
// typed line, timers that fall due are served too.
//
// Where an X display is reachable (and not --headless) the windows show there
// and every wait for standard input serves the display too, so the person can
// work with the mouse in the windows while typed or piped commands come;
// closing the main window ends the program as _Exit does.

#include <poll.h>
#include <unistd.h>
#include <win32/Display.h>
#include <win32/Messages.h>
#include <win32/Registry.h>
#include <win32/Shell.h>
#include <win32/Text.h>
#include <win32/UserInput.h>

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <gdiplus.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "OrvexCommandLine.h"
#include "OrvexTypedAnswers.h"

#include "ProgramText.h"

namespace {

using orvex_programs::Narrow;
using orvex_programs::Wide;

// The folder the program lies in: the install folder, whose Plug-ins/ the host
// loads from.
std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

// The host is idle between commands, as a program with a message loop is
// while it waits for the person: what plug-ins posted to themselves (work
// deferred until the host finished an open or a command) and the timers they
// set for it are served now.
void DeliverWaitingMessages() { orvex::ServeMessagesUntilIdle(); }

// The host's message loop offers each message to the framework windows
// first, from its target up (a modeless dialog's keys), as the home host's
// loop does.
bool PreTranslateForWindows(MSG* msg) {
  return msg->hwnd != nullptr && CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE;
}

// What ended a wait for standard input.
enum class Waited { kInput, kExit, kStopped };

// Until standard input has something to read (a typed line, piped text or its
// end), serving the timers that fall due and the display meanwhile; or until
// the person closed the main window, or `stop` says the input is no longer
// wanted (a dialog that ended itself).
Waited WaitForInput(const std::function<bool()>& stop) {
  for (;;) {
    if (OrvexApp().ExitRequested()) return Waited::kExit;
    if (stop && stop()) return Waited::kStopped;
    if (orvex::DisplayEventsWaiting()) {
      DeliverWaitingMessages();
      continue;
    }
    const DWORD next = orvex::MillisecondsToNextTimer();
    const int timeout = next == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(next, INT_MAX));
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {orvex::DisplayFd(), POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    if (ready == 0 || (ready > 0 && fds[0].revents == 0)) {
      DeliverWaitingMessages();
    } else if (ready > 0 || errno != EINTR) {
      return Waited::kInput;  // the read tells what there is, an error included
    }
  }
}

// One typed line without its line end; false at the end of input (or once
// the main window was closed, or with *stopped set once `stop` held).
bool ReadTypedLine(const char* prompt, std::string& line,
                   const std::function<bool()>& stop = nullptr, bool* stopped = nullptr) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  const Waited waited = WaitForInput(stop);
  if (waited != Waited::kInput) {
    std::fputc('\n', stdout);
    if (stopped != nullptr) *stopped = waited == Waited::kStopped;
    return false;
  }
  if (!std::getline(std::cin, line)) {
    std::fputc('\n', stdout);
    return false;
  }
  // Ctrl-D ended a partly typed line: that line is the person's, and the
  // terminal is read on for the next (its end of input is not sticky).
  if (std::cin.eof()) {
    std::fputc('\n', stdout);
    std::cin.clear();
    std::clearerr(stdin);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Set when the person ended the input (Ctrl-D) at a question rather than at
// the command prompt: that question is cancelled, and the terminal is read on.
bool g_question_cancelled_at_terminal = false;

// The person's answer to a question; a message box asks again until a button
// is named. The end of input cancels the question (TypedCancel), and the
// terminal, whose end of input was one keystroke, is read again afterwards.
bool ReadTypedAnswer(const orvex::UserQuestion& question, std::wstring& answer) {
  const std::string prompt = Narrow(TypedAnswerPrompt(question));
  for (;;) {
    std::string typed;
    bool stopped = false;
    if (!ReadTypedLine(prompt.c_str(), typed, question.ended, &stopped)) {
      // A dialog that ended itself keeps its own result.
      if (stopped) return false;
      std::cin.clear();
      std::clearerr(stdin);
      g_question_cancelled_at_terminal = true;
      return TypedCancel(question, answer);
    }
    if (TypedAnswer(question, Wide(typed), answer)) return true;
  }
}

// What a run of commands ended in, for the exit status.
enum class Outcome { kSucceeded, kFailed };

// The outcome of a text of commands that ran, and of the work they started
// (a render left on a timer runs once they end, and may fail). A failure is
// reported on standard error naming the text's source; a person at a terminal
// sees the command line's own message instead (source empty).
Outcome OutcomeOf(COrvexApp::script_result result, const std::string& source) {
  const bool work_failed = OrvexApp().StartedWorkFailed();
  if (result == COrvexApp::script_success && !work_failed) return Outcome::kSucceeded;
  if (!source.empty()) {
    std::fprintf(stderr, "orvex: %s stopped: %s\n", source.c_str(),
                 result == COrvexApp::script_unknown_command ? "a command is unknown"
                 : result != COrvexApp::script_success       ? "a command failed or was cancelled"
                                                             : "work a command started failed");
  }
  return Outcome::kFailed;
}

// Runs one text of commands, then serves what it left waiting.
Outcome RunCommands(const std::string& text, const std::string& source, int echo_mode) {
  const COrvexApp::script_result result = OrvexApp().RunScriptEx(Wide(text).c_str(), echo_mode);
  DeliverWaitingMessages();
  return OutcomeOf(result, source);
}

// The line (from 1) that holds the text's first NUL byte; 0 when none does.
// The commands would end at it without a word, so such a text is refused.
int NulByteLine(const std::string& text) {
  const std::size_t at = text.find('\0');
  if (at == std::string::npos) return 0;
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The --run texts and the --script file, in order, until one fails or a
// command asks the program to end.
Outcome RunCommandOptions(const OrvexCommandLine& line) {
  for (const OrvexCommandSource& source : line.commands) {
    std::string text = source.value;
    std::string name = "--run \"" + source.value + "\"";
    if (source.kind == OrvexCommandSource::kFile) {
      std::ifstream in(source.value, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "orvex: cannot read the script \"%s\"\n", source.value.c_str());
        return Outcome::kFailed;
      }
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      name = "the script \"" + source.value + "\"";
      if (const int line = NulByteLine(text)) {
        std::fprintf(stderr, "orvex: %s holds a NUL byte on line %d; it does not run\n",
                     name.c_str(), line);
        return Outcome::kFailed;
      }
    }
    if (RunCommands(text, name, 1) == Outcome::kFailed) return Outcome::kFailed;
    if (OrvexApp().ExitRequested()) break;
  }
  return Outcome::kSucceeded;
}

// Whether the terminal has gone (hung up): its end of input is then no
// keystroke of a person, and every read ends the same way.
bool TerminalGone() {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  return ::poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A person at a terminal: one line at a time until Exit. A failed command
// does not end the session, but it sets the exit status; a command the person
// cancelled at one of its questions is no failure. Ctrl-D at the prompt is
// Exit, which asks about unsaved changes: a person who keeps them goes on
// typing, and that is no failure either.
Outcome RunTypedCommands() {
  Outcome outcome = Outcome::kSucceeded;
  std::string typed;
  while (!OrvexApp().ExitRequested()) {
    if (!ReadTypedLine("Command: ", typed)) {
      // The main window closed, or the terminal went: the session ends as it is.
      if (OrvexApp().ExitRequested() || TerminalGone()) break;
      std::cin.clear();
      std::clearerr(stdin);
      RunCommands("_Exit", std::string(), 0);
      continue;
    }
    if (typed.find('\0') != std::string::npos) {
      std::fprintf(stderr, "orvex: the typed line holds a NUL byte; it does not run\n");
      outcome = Outcome::kFailed;
      continue;
    }
    g_question_cancelled_at_terminal = false;
    // What was typed is on the screen already.
    if (RunCommands(typed, std::string(), 0) == Outcome::kFailed &&
        !g_question_cancelled_at_terminal) {
      outcome = Outcome::kFailed;
    }
  }
  return outcome;
}

// Standard input that is no terminal, read as it arrives and handed on in
// pieces that end with a line outside double quotes (a quoted word may span
// lines). While it waits for more the host serves its messages and the
// display, as at the prompt. A NUL byte refuses the rest: the lines before
// the one that holds it have run, that line and the rest do not.
class PipedInput {
 public:
  // The next piece; false at the end of the input, once the main window was
  // closed, on a read error and at a NUL byte (NulLine tells).
  bool Next(std::wstring& piece);
  // The line (from 1) that holds the refused NUL byte; 0 when none came.
  int NulLine() const { return m_nul_line; }
  // What a failed read said; empty when none failed.
  const std::string& ReadError() const { return m_read_error; }

 private:
  // More of the input onto what is pending; false at its end.
  bool Read();

  std::string m_pending;
  // The line that the pending text starts on.
  int m_line = 1;
  bool m_ended = false;
  int m_nul_line = 0;
  std::string m_read_error;
};

bool PipedInput::Next(std::wstring& piece) {
  // Nothing runs after Exit (the main window closed while it waited).
  while (m_nul_line == 0 && !OrvexApp().ExitRequested()) {
    // Where the complete lines end; all of it once the input ended.
    std::size_t cut = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
      if (m_pending[i] == '"') quoted = !quoted;
      if (m_pending[i] == '\n' && !quoted) cut = i + 1;
    }
    if (m_ended) cut = m_pending.size();
    const std::size_t nul = m_pending.find('\0');
    if (nul != std::string::npos) {
      const std::size_t line_end = nul == 0 ? std::string::npos : m_pending.rfind('\n', nul - 1);
      if (line_end == std::string::npos) {
        m_nul_line = m_line;
        return false;
      }
      // The lines before it run first.
      cut = line_end + 1;
    }
    if (cut > 0) {
      const std::string text = m_pending.substr(0, cut);
      m_pending.erase(0, cut);
      m_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      piece = Wide(text);
      return true;
    }
    if (m_ended || !Read()) {
      m_ended = true;
      if (m_pending.empty()) return false;
    }
  }
  return false;
}

bool PipedInput::Read() {
  if (WaitForInput(nullptr) != Waited::kInput) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      m_pending.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    // Nothing there after all: the next wait tells.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // A closed standard input holds no commands.
    if (got < 0 && errno != EBADF) m_read_error = std::strerror(errno);
    return false;
  }
}

// Standard input that is not a terminal is one script, run as it arrives.
Outcome RunPipedCommands() {
  PipedInput input;
  const COrvexApp::script_result result =
      OrvexApp().RunScriptFrom([&input](std::wstring& piece) { return input.Next(piece); }, 1);
  DeliverWaitingMessages();
  if (input.NulLine() != 0) {
    std::fprintf(
        stderr,
        "orvex: standard input holds a NUL byte on line %d; from there on it does not run\n",
        input.NulLine());
    return Outcome::kFailed;
  }
  if (!input.ReadError().empty()) {
    std::fprintf(stderr, "orvex: standard input cannot be read: %s\n", input.ReadError().c_str());
    return Outcome::kFailed;
  }
  return OutcomeOf(result, "standard input");
}

// The commands ended without Exit, which would have asked: what was not
// saved is lost, and the person is told so.
void ReportUnsavedChanges() {
  COrvexApp& app = OrvexApp();
  if (app.ExitRequested()) return;
  for (int i = 0; i < app.DocumentCount(); ++i) {
    const COrvexDoc* doc = app.Document(i);
    if (doc == nullptr || !doc->IsModified()) continue;
    std::fprintf(stderr, "orvex: the changes to \"%s\" were not saved\n",
                 Narrow(doc->GetTitle().GetString()).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  OrvexCommandLine line;
  std::string error;
  if (!ParseOrvexCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "orvex: %s\n%s", error.c_str(), OrvexUsage());
    return 2;
  }
  if (line.help) {
    std::fputs(OrvexUsage(), stdout);
    return 0;
  }

  // The windows show where a display is reachable; a display named on the
  // command line must open.
  if (!line.headless) {
    std::string why;
    if (!orvex::OpenDisplay(line.display, &why) && !line.display.empty()) {
      std::fprintf(stderr, "orvex: %s\n", why.c_str());
      return 2;
    }
  }

  if (!line.registry.empty()) orvex::SetRegistryFolder(line.registry);
  orvex::SetMessagePreTranslator(&PreTranslateForWindows);
  for (const std::string& answer : line.answers) orvex::QueueUserTextAnswer(Wide(answer));

  // GDI+ is ready before any plug-in loads, and stays until they are gone.
  ULONG_PTR gdiplus = 0;
  const Gdiplus::GdiplusStartupInput gdiplusInput;
  if (Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr) != Gdiplus::Ok) {
    std::fprintf(stderr, "orvex: GDI+ did not start\n");
    return 1;
  }

  // A person at a terminal answers what nothing else answers, from the first
  // question on: plug-ins may ask while they load.
  const bool at_terminal = isatty(STDIN_FILENO) != 0;
  if (at_terminal) orvex::SetUserInputReader(ReadTypedAnswer);

  COrvexApp& app = OrvexApp();
  app.SetExeVersion(line.host_version);
  // Plug-ins load before the host starts, so that their watchers hear the
  // start and the first document, and after the main frame exists, so that
  // they can dock their bars to it. A plug-in that is refused says why on
  // the command line; the host goes on.
  app.CreateMainFrame();
  if (line.load_plugins) app.PlugInManager().LoadPlugIns(ProgramFolder().wstring().c_str());
  app.Startup();

  Outcome outcome = Outcome::kSucceeded;
  if (!line.model.empty()) {
    CString why;
    if (app.OpenDocument(Wide(line.model).c_str(), &why) == nullptr) {
      std::fprintf(stderr, "orvex: cannot open \"%s\": %s\n", line.model.c_str(),
                   Narrow(why).c_str());
      outcome = Outcome::kFailed;
    }
  }
  // On a display the person sees the document's views from the start.
  if (orvex::DisplayIsOpen()) {
    if (COrvexView* view = app.ActiveView()) view->Document()->Redraw();
  }
  DeliverWaitingMessages();
  if (outcome == Outcome::kSucceeded) {
    if (line.HasCommandOptions()) {
      outcome = RunCommandOptions(line);
    } else if (at_terminal) {
      outcome = RunTypedCommands();
    } else {
      outcome = RunPipedCommands();
    }
  }
  DeliverWaitingMessages();
  if (app.StartedWorkFailed()) outcome = Outcome::kFailed;
  ReportUnsavedChanges();
  app.ShutdownAndUnloadPlugIns();
  orvex::SetUserInputReader(nullptr);
  Gdiplus::GdiplusShutdown(gdiplus);
  // Helpers that plug-ins started (the version switch) end before the host.
  orvex::WaitForStartedPrograms();
  orvex::CloseDisplay();
  return outcome == Outcome::kSucceeded ? 0 : 1;
}
