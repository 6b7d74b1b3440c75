#include "win32/UserInput.h"

#include "Utf.h"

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
  if (numeric) {
    line += AnswerText(record.question.kind, record.answer);
  } else {
    line += record.answered ? "\"" + OneLine(record.textAnswer) + "\"" : "cancel";
  }
  if (record.refused) {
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
  for (wchar_t& c : word) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  static const std::pair<const wchar_t*, int> kNames[] = {
      {L"ok", 1},     {L"cancel", 2}, {L"abort", 3}, {L"retry", 4},
      {L"ignore", 5}, {L"yes", 6},    {L"no", 7}};
  for (const auto& [name, value] : kNames) {
    if (word == name) return value;
  }
  return std::nullopt;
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
      return answer;
    }
    reader = state.reader;
  }
  std::wstring line;
  if (reader && reader(question, line)) return QueuedAnswer{true, 0, line, true, {}};
  return std::nullopt;
}

void Log(const UserAnswerRecord& record) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.log.push_back(record);
}

}  // namespace

int AskUser(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  bool typed = false;
  if (const std::optional<QueuedAnswer> next = NextAnswer(question)) {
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

UserTextAnswer AskUserText(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  UserTextAnswer result;
  bool typed = false;
  if (const std::optional<QueuedAnswer> next = NextAnswer(question)) {
    typed = next->typed;
    result.answered = true;
    result.text = next->isText ? next->text : std::to_wstring(next->number);
    record.answered = true;
    record.textAnswer = result.text;
  }
  Log(record);
  if (!typed) Report(record);
  return result;
}

UserDialogAnswer AskUserDialog(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  UserDialogAnswer result;
  bool typed = false;
  if (std::optional<QueuedAnswer> next = NextAnswer(question)) {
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
  state.queue.push_back(QueuedAnswer{false, answer, {}, false, {}});
}

void QueueUserTextAnswer(const std::wstring& answer) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.queue.push_back(QueuedAnswer{true, 0, answer, false, {}});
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
