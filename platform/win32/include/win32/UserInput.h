#pragma once

// The user-input source: everything that would ask a person (message boxes
// now; getters, menus and file dialogs later) asks here instead.
//
// A question is answered from a queue of scripted answers, in order. With
// nothing queued it gets its cancel answer, or its only choice when it has one
// choice, and the log marks it unanswered. A queued answer that is not one of
// the question's choices is an error of the script: it is used up, logged as
// refused and the question is answered as unanswered. Nothing ever waits for a
// person.
//
// Every question is logged with its answer and also printed as one line to
// standard error, so a headless run shows what it asked. All of it is
// process-wide and thread-safe.

#include <cstddef>
#include <string>
#include <vector>

#include "win32/OrvexExport.h"

namespace orvex {

enum class UserQuestionKind {
  // A message box with a "do not show this again" check box: its choices are
  // the buttons' answers, each also with kUserAnswerChecked.
  MessageBoxCheck,
  MessageBox,
};

// Marks an answer given with the question's check box ticked.
constexpr int kUserAnswerChecked = 0x10000;

struct UserQuestion {
  UserQuestionKind kind = UserQuestionKind::MessageBox;
  std::wstring caption;
  std::wstring text;
  // The asker's own style bits (MB_* for a message box).
  unsigned int style = 0;
  // The answers a person could give; empty accepts any queued answer.
  std::vector<int> choices;
  // What the question answers when nobody answers it and it has more than one
  // choice (a message box: IDCANCEL, or its negative answer when it has no
  // cancel button).
  int cancel = 0;
};

struct UserAnswerRecord {
  UserQuestion question;
  int answer = 0;
  // False when the answer was not scripted (nothing queued, or a refused one).
  bool answered = false;
  // A queued answer that was not one of the choices, and its value.
  bool refused = false;
  int refusedAnswer = 0;
};

// The next queued answer, else the cancel or only choice; logs the question.
ORVEX_EXPORT int AskUser(const UserQuestion& question);

// Adds an answer at the end of the queue.
ORVEX_EXPORT void QueueUserAnswer(int answer);

// The answers still queued.
ORVEX_EXPORT std::size_t QueuedUserAnswerCount();

// Every question asked since the last reset, oldest first.
ORVEX_EXPORT std::vector<UserAnswerRecord> UserInputLog();

// Clears the queue and the log (tests call it in SetUp).
ORVEX_EXPORT void ResetUserInput();

}  // namespace orvex
