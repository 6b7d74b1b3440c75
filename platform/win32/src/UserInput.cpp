#include "win32/UserInput.h"

#include "Utf.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace orvex {

namespace {

struct State {
  std::mutex mutex;
  std::deque<int> queue;
  std::vector<UserAnswerRecord> log;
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
                     "\" -> " + AnswerText(record.question.kind, record.answer);
  if (record.refused) {
    line += " (scripted answer " + AnswerText(record.question.kind, record.refusedAnswer) +
            " is not one of the choices; unanswered)";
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

}  // namespace

int AskUser(const UserQuestion& question) {
  UserAnswerRecord record;
  record.question = question;
  {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.queue.empty()) {
      const int scripted = state.queue.front();
      state.queue.pop_front();
      if (IsChoice(question, scripted)) {
        record.answer = scripted;
        record.answered = true;
      } else {
        record.refused = true;
        record.refusedAnswer = scripted;
      }
    }
    if (!record.answered) record.answer = UnansweredAnswer(question);
    state.log.push_back(record);
  }
  Report(record);
  return record.answer;
}

void QueueUserAnswer(int answer) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.queue.push_back(answer);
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
