#include "win32/UserInput.h"

#include "Utf.h"
#include "display/Display.h"
#include "win32/Clock.h"
#include "win32/Dialogs.h"
#include "win32/Messages.h"
#include "win32/WindowCapture.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace orvex {

namespace {

struct QueuedAnswer {
  bool isText = false;
  int number = 0;
  std::wstring text;
  // Read by the reader: a person typed it, so it is on the screen already.
  bool typed = false;
  // Played into a dialog (QueueUserDialogActions).
  UserDialogActions actions;
  // A pause of `pause` milliseconds rather than an answer.
  bool isPause = false;
  DWORD pause = 0;
  // A capture of the dialog to the file `capture` rather than an answer.
  bool isCapture = false;
  std::wstring capture;
};

struct State {
  std::mutex mutex;
  std::deque<QueuedAnswer> queue;
  std::vector<UserAnswerRecord> log;
  UserInputReader reader;
};

// Never destroyed, so questions asked while the process exits still find it.
State& TheState() {
  static State* state = new State;
  return *state;
}

const char* KindName(UserQuestionKind kind) {
  switch (kind) {
    case UserQuestionKind::MessageBoxCheck:
      return "check-box message box";
    case UserQuestionKind::MessageBox:
      return "message box";
    case UserQuestionKind::Number:
      return "number";
    case UserQuestionKind::Option:
      return "option";
    case UserQuestionKind::String:
      return "string";
    case UserQuestionKind::Point:
      return "point";
    case UserQuestionKind::Object:
      return "object";
    case UserQuestionKind::Dialog:
      return "dialog";
    case UserQuestionKind::OpenFile:
      return "open file";
    case UserQuestionKind::SaveFile:
      return "save file";
    case UserQuestionKind::Folder:
      return "folder";
    case UserQuestionKind::PopupMenu:
      return "pop-up menu";
  }
  return "question";
}

// One line, whatever line ends the texts hold.
std::string OneLine(const std::wstring& text) {
  std::wstring flat = text;
  std::replace(flat.begin(), flat.end(), L'\r', L' ');
  std::replace(flat.begin(), flat.end(), L'\n', L' ');
  return win32::EncodeUtf8(flat);
}

// A ticked check box is shown apart from the button.
std::string AnswerText(UserQuestionKind kind, int answer) {
  if (kind == UserQuestionKind::MessageBoxCheck && (answer & kUserAnswerChecked) != 0)
    return std::to_string(answer & ~kUserAnswerChecked) + " (checked)";
  return std::to_string(answer);
}

void Report(const UserAnswerRecord& record) {
  std::string line = std::string("[user] ") + KindName(record.question.kind) + " \"" +
                     OneLine(record.question.caption) + "\": \"" + OneLine(record.question.text) +
                     "\" -> ";
  const bool numeric = record.question.kind == UserQuestionKind::MessageBox ||
                       record.question.kind == UserQuestionKind::MessageBoxCheck ||
                       record.question.kind == UserQuestionKind::PopupMenu;
  if (record.paused) {
    line += "pause " + std::to_string(record.pause) + " ms";
  } else if (record.captured) {
    line += "captured: \"" + OneLine(record.textAnswer) + "\"";
  } else if (numeric) {
    line += AnswerText(record.question.kind, record.answer);
  } else {
    line += record.answered ? "\"" + OneLine(record.textAnswer) + "\"" : "cancel";
  }
  if (record.refused && !record.refusedReason.empty()) {
    line += " (scripted answer \"" + OneLine(record.textAnswer) + "\" is refused: " +
            OneLine(record.refusedReason) + "; unanswered)";
  } else if (record.refused) {
    const std::string given = record.textAnswer.empty()
                                  ? AnswerText(record.question.kind, record.refusedAnswer)
                                  : "\"" + OneLine(record.textAnswer) + "\"";
    line += " (scripted answer " + given + " is not one of the choices; unanswered)";
  } else if (!record.answered) {
    line += " (unanswered)";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool IsChoice(const UserQuestion& question, int answer) {
  return question.choices.empty() || std::find(question.choices.begin(), question.choices.end(),
                                               answer) != question.choices.end();
}

int UnansweredAnswer(const UserQuestion& question) {
  return question.choices.size() == 1 ? question.choices.front() : question.cancel;
}

// A name as it is compared: no '&', lower case.
std::wstring Folded(const std::wstring& text) {
  std::wstring folded;
  for (wchar_t c : text) {
    if (c != L'&') folded += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  }
  return folded;
}

// The button answers and the names they are typed by.
struct ButtonName {
  int answer;
  const wchar_t* name;
};
constexpr ButtonName kButtonNames[] = {{IDOK, L"OK"},         {IDCANCEL, L"Cancel"},
                                       {IDABORT, L"Abort"},   {IDRETRY, L"Retry"},
                                       {IDIGNORE, L"Ignore"}, {IDYES, L"Yes"},
                                       {IDNO, L"No"}};

// A text answer to a question that wants a number: a decimal number, the name
// of one of the question's choices or the name of a button answer.
std::optional<int> NumberOfText(const UserQuestion& question, const std::wstring& text) {
  // Digits are an id; any other text may name a choice.
  bool digits = !text.empty();
  for (wchar_t c : text) digits = digits && std::iswdigit(static_cast<wint_t>(c)) != 0;
  const std::size_t named = std::min(question.choiceTexts.size(), question.choices.size());
  for (std::size_t i = 0; i < named && !digits; ++i) {
    if (!question.choiceTexts[i].empty() && Folded(question.choiceTexts[i]) == Folded(text))
      return question.choices[i];
  }
  std::wstring word = text;
  if (!word.empty() && word.front() == L'_') word.erase(0, 1);
  if (word.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const int number = std::stoi(word, &used, 10);
    if (used == word.size()) return number;
  } catch (...) {
  }
  // A question that names its choices takes no button names.
  if (!question.choiceTexts.empty()) return std::nullopt;
  word = Folded(word);
  for (const ButtonName& button : kButtonNames) {
    if (word == Folded(button.name)) return button.answer;
  }
  return std::nullopt;
}

std::wstring PauseText(DWORD milliseconds) {
  return L"<pause " + std::to_wstring(milliseconds) + L">";
}

// A text answer in a pause's or a capture's text form is that.
QueuedAnswer ReadSpecialText(QueuedAnswer answer) {
  DWORD pause = 0;
  if (answer.isText && ParseUserPause(answer.text, pause)) {
    answer.isPause = true;
    answer.pause = pause;
  } else if (answer.isText) {
    answer.isCapture = ParseUserCapture(answer.text, answer.capture);
  }
  return answer;
}

// The next answer: the queue's first, else the reader's (called without the
// lock held, as it may wait for a person).
std::optional<QueuedAnswer> NextAnswer(const UserQuestion& question) {
  UserInputReader reader;
  {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.queue.empty()) {
      QueuedAnswer answer = state.queue.front();
      state.queue.pop_front();
      return ReadSpecialText(std::move(answer));
    }
    reader = state.reader;
  }
  std::wstring line;
  if (!reader || !reader(question, line)) return std::nullopt;
  QueuedAnswer typed;
  typed.isText = true;
  typed.text = line;
  typed.typed = true;
  return ReadSpecialText(std::move(typed));
}

void Log(const UserAnswerRecord& record) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.log.push_back(record);
}

// Logs a pause given as the answer to the question.
void LogPause(const UserQuestion& question, const QueuedAnswer& pause) {
  UserAnswerRecord record;
  record.question = question;
  record.answered = true;
  record.paused = true;
  record.pause = pause.pause;
  record.textAnswer = PauseText(pause.pause);
  Log(record);
  if (!pause.typed) Report(record);
}

// Refuses a capture given to a question that is no dialog: nothing there to
// picture.
void RefuseCapture(UserAnswerRecord& record, const QueuedAnswer& capture) {
  record.refused = true;
  record.textAnswer = capture.text;
  record.refusedReason = std::wstring(L"a capture answers a dialog only, not a ") +
                         win32::DecodeUtf8(KindName(record.question.kind));
}

// The next answer that is not a pause: each pause on the way lets its time
// pass first.
std::optional<QueuedAnswer> NextAnswerAfterPauses(const UserQuestion& question) {
  for (;;) {
    std::optional<QueuedAnswer> next = NextAnswer(question);
    if (!next || !next->isPause) return next;
    LogPause(question, *next);
    PassUserPause(next->pause);
  }
}

// As NextAnswerAfterPauses for a dialog question: a pause stops once the
// dialog has ended itself, and then no further answer is taken (ended set).
std::optional<QueuedAnswer> NextDialogAnswer(const UserQuestion& question, bool& ended) {
  for (;;) {
    std::optional<QueuedAnswer> next = NextAnswer(question);
    if (!next || !next->isPause) return next;
    LogPause(question, *next);
    PassUserPause(next->pause, question.ended);
    if (question.ended && question.ended()) {
      ended = true;
      return std::nullopt;
    }
  }
}

// A text answer, or with hand_back_pause a pause handed back unpassed.
UserTextAnswer AskText(const UserQuestion& question, bool hand_back_pause) {
  UserAnswerRecord record;
  record.question = question;
  UserTextAnswer result;
  std::optional<QueuedAnswer> next =
      hand_back_pause ? NextAnswer(question) : NextAnswerAfterPauses(question);
  if (next && next->isPause) {
    LogPause(question, *next);
    result.paused = true;
    result.pause = next->pause;
    return result;
  }
  bool typed = false;
  // A point question's asker pictures its view itself: the capture is its text.
  if (next && next->isCapture && question.kind != UserQuestionKind::Point) {
    typed = next->typed;
    RefuseCapture(record, *next);
  } else if (next) {
    typed = next->typed;
    result.answered = true;
    result.text = next->isText ? next->text : std::to_wstring(next->number);
    record.answered = true;
    record.textAnswer = result.text;
  }
  Log(record);
  if (!typed || record.refused) Report(record);
  return result;
}

// Writes the dialog that asks to the capture's file; refuses the capture when
// it cannot. Logs it either way.
bool Capture(const UserQuestion& question, const QueuedAnswer& capture) {
  UserAnswerRecord record;
  record.question = question;
  record.textAnswer = capture.text;
  if (question.window == nullptr) {
    record.refused = true;
    record.refusedReason = L"the dialog has no window to picture";
  } else if (!CaptureWindowToPng(question.window, capture.capture)) {
    record.refused = true;
    record.refusedReason = L"the picture cannot be written to \"" + capture.capture + L"\"";
  } else {
    record.answered = true;
    record.captured = true;
  }
  Log(record);
  if (!capture.typed || record.refused) Report(record);
  return record.captured;
}

}  // namespace

const wchar_t* UserButtonName(int answer) {
  for (const ButtonName& button : kButtonNames) {
    if (button.answer == answer) return button.name;
  }
  return nullptr;
}

int AskUser(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  bool typed = false;
  if (const std::optional<QueuedAnswer> next = NextAnswerAfterPauses(question);
      next && next->isCapture) {
    typed = next->typed;
    RefuseCapture(record, *next);
  } else if (next) {
    typed = next->typed;
    const std::optional<int> scripted =
        next->isText ? NumberOfText(question, next->text) : std::optional<int>(next->number);
    if (scripted && IsChoice(question, *scripted)) {
      record.answer = *scripted;
      record.answered = true;
    } else {
      record.refused = true;
      record.refusedAnswer = scripted.value_or(0);
      record.textAnswer = next->isText ? next->text : std::wstring();
    }
  }
  if (!record.answered) record.answer = UnansweredAnswer(question);
  Log(record);
  if (!typed || record.refused) Report(record);
  return record.answer;
}

UserTextAnswer AskUserText(const UserQuestion& question) { return AskText(question, false); }

UserTextAnswer AskUserTextOrPause(const UserQuestion& question) { return AskText(question, true); }

UserDialogAnswer AskUserDialog(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  UserDialogAnswer result;
  bool typed = false;
  std::optional<QueuedAnswer> next = NextDialogAnswer(question, result.ended);
  // Each capture pictures the dialog as it stands, then the next answer is
  // taken; one that fails leaves the dialog unanswered.
  while (next && next->isCapture) {
    if (!Capture(question, *next)) return result;
    next = NextDialogAnswer(question, result.ended);
  }
  // It closed itself with a result of its own: nothing is played into it, and
  // the question is not logged a second time (the pause was).
  if (result.ended) return result;
  if (next) {
    typed = next->typed;
    result.answered = true;
    if (next->actions) {
      result.actions = std::move(next->actions);
      record.textAnswer = L"(actions)";
    } else {
      result.button = next->isText ? next->text : std::to_wstring(next->number);
      record.textAnswer = result.button;
    }
    record.answered = true;
  }
  Log(record);
  if (!typed) Report(record);
  return result;
}

bool AnswersOnScreen(const UserQuestion& question) {
  if (question.window == nullptr || !display::ServesThisThread() || QueuedUserAnswerCount() != 0)
    return false;
  UserAnswerRecord record;
  record.question = question;
  record.answered = true;
  record.textAnswer = L"(on the screen)";
  Log(record);
  return true;
}

void QueueUserDialogActions(UserDialogActions actions) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  QueuedAnswer answer;
  answer.actions = std::move(actions);
  state.queue.push_back(std::move(answer));
}

void QueueUserAnswer(int answer) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  QueuedAnswer queued;
  queued.number = answer;
  state.queue.push_back(std::move(queued));
}

void QueueUserTextAnswer(const std::wstring& answer) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  QueuedAnswer queued;
  queued.isText = true;
  queued.text = answer;
  state.queue.push_back(std::move(queued));
}

void QueueUserPause(DWORD milliseconds) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  QueuedAnswer answer;
  answer.isPause = true;
  answer.pause = milliseconds;
  state.queue.push_back(std::move(answer));
}

bool ParseUserPause(const std::wstring& text, DWORD& milliseconds) {
  static const std::wstring kStart = L"<pause ";
  if (text.size() <= kStart.size() + 1 || text.compare(0, kStart.size(), kStart) != 0 ||
      text.back() != L'>') {
    return false;
  }
  const std::wstring digits = text.substr(kStart.size(), text.size() - kStart.size() - 1);
  if (digits.size() > 10) return false;
  unsigned long long value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - L'0');
  }
  if (value > 0xFFFFFFFFull) return false;
  milliseconds = static_cast<DWORD>(value);
  return true;
}

bool ParseUserCapture(const std::wstring& text, std::wstring& path) {
  static const std::wstring kStart = L"<capture ";
  if (text.size() <= kStart.size() + 1 || text.compare(0, kStart.size(), kStart) != 0 ||
      text.back() != L'>')
    return false;
  path = text.substr(kStart.size(), text.size() - kStart.size() - 1);
  return true;
}

bool CheckScriptedAnswer(const std::wstring& text, std::string& error) {
  DWORD pause = 0;
  std::wstring path;
  const std::string shown = "--answer \"" + win32::EncodeUtf8(text) + "\"";
  if (text.rfind(L"<pause", 0) == 0 && !ParseUserPause(text, pause)) {
    error = shown + " is no pause: write <pause N>, N in milliseconds";
    return false;
  }
  if (text.rfind(L"<capture", 0) == 0 && !ParseUserCapture(text, path)) {
    error = shown + " is no capture: write <capture FILE>";
    return false;
  }
  return true;
}

void PassUserPause(DWORD milliseconds, const std::function<bool()>& stop) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  // Short slices, so timers due during the pause fire close to their time.
  const ULONGLONG slice = Clock::IsVirtual() ? 1 : 10;
  PumpPendingMessages();
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (stop && stop()) return;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, slice)));
    PumpPendingMessages();
  }
}

void SetUserInputReader(UserInputReader reader) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.reader = std::move(reader);
}

std::size_t QueuedUserAnswerCount() {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.queue.size();
}

std::vector<UserAnswerRecord> UserInputLog() {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.log;
}

void ResetUserInput() {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.queue.clear();
  state.log.clear();
}

}  // namespace orvex
