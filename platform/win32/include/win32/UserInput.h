#pragma once

// The user-input source: everything that would ask a person (message boxes,
// the host's command-line getters) asks here instead.
//
// A question is answered from a queue of scripted answers, in order. With
// nothing queued the reader is asked when one is set (an interactive program
// reads a typed line); otherwise, or when the reader has nothing, the question
// gets its cancel answer, or its only choice when it has one choice, and the
// log marks it unanswered. A queued answer that is not one of
// the question's choices is an error of the script: it is used up, logged as
// refused and the question is answered as unanswered. Nothing ever waits for a
// person, except where one sees the question in its own window: on a display,
// a dialog with no scripted answer waiting is the person's to answer there
// (AnswersOnScreen), as a pop-up menu is, and never goes to the reader.
//
// A pause is an answer too: it lets its time pass while the thread's messages
// and due timers are served (on the virtual clock at once), and the question is
// then asked again. So a script can let a timer fire while a command waits for
// an answer. Its text form, queued or typed, is "<pause N>" with N milliseconds.
//
// A capture, "<capture FILE>" queued or typed, answers a dialog question: the
// dialog, painted with its children, is written to the PNG file FILE and the
// question takes the next answer. A point question gets it as its text answer
// (the host's point getter pictures its view). Any other question refuses it as an
// error of the script (a capture pictures a dialog, and nothing else asks with
// a window to picture): it is used up, logged as refused with that reason and
// the question is answered as unanswered. A capture that cannot be written is
// refused the same way, and the dialog is cancelled.
//
// Every question is logged with its answer and also printed as one line to
// standard error, so a headless run shows what it asked; a question the
// reader answered (a person typed the answer, it is on the screen) is printed
// only when its answer is refused. All of it is process-wide and thread-safe.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

namespace orvex {

enum class UserQuestionKind {
  // A message box with a "do not show this again" check box: its choices are
  // the buttons' answers, each also with kUserAnswerChecked.
  MessageBoxCheck,
  MessageBox,
  // The host's command-line getters; they are answered with text.
  Number,
  Option,
  String,
  Point,
  Object,
  // A modal dialog (win32/DialogBox.h), answered with AskUserDialog: a button's
  // text (without '&', any case) or id, or actions played into the dialog.
  Dialog,
  // File dialogs and the folder browser, answered with text: the path chosen.
  OpenFile,
  SaveFile,
  Folder,
  // A pop-up menu (win32/Menu.h): its choices are the ids of the items a
  // person can pick, and 0 for dismissing it; answered by id or item text.
  PopupMenu,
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
  // Names of the choices, in their order, when they have names: a text answer
  // that equals one (without regard to case, '&' left out) gives that choice.
  std::vector<std::wstring> choiceTexts;
  // What the question answers when nobody answers it and it has more than one
  // choice (a message box: IDCANCEL, or its negative answer when it has no
  // cancel button).
  int cancel = 0;
  // The dialog that asks (Dialog questions): what a capture answer pictures.
  HWND window = nullptr;
  // Dialog questions: whether the dialog has ended itself (its own timer
  // closed it). A pause stops there, and the question takes no further answer.
  std::function<bool()> ended;
};

struct UserAnswerRecord {
  UserQuestion question;
  int answer = 0;
  // False when the answer was not scripted (nothing queued, or a refused one).
  bool answered = false;
  // A queued answer that was not one of the choices, and its value.
  bool refused = false;
  int refusedAnswer = 0;
  // Why it was refused when it was for another reason than not being one of
  // the choices (a capture for a question that is no dialog).
  std::wstring refusedReason;
  // A capture was the answer (textAnswer holds its text form): the dialog was
  // written to a picture and the question asked again.
  bool captured = false;
  // For a question answered with text (AskUserText): the text given.
  std::wstring textAnswer;
  // A pause was the answer, of pause milliseconds (textAnswer holds its text
  // form); the question was asked again after it.
  bool paused = false;
  DWORD pause = 0;
};

// What a question answered with text got.
struct UserTextAnswer {
  // False when nothing answered it: the asker takes it as cancel.
  bool answered = false;
  std::wstring text;
  // AskUserTextOrPause only: a pause was the answer (answered false), of
  // pause milliseconds; the asker lets it pass and asks again.
  bool paused = false;
  DWORD pause = 0;
};

// Reads an answer for the question when the queue is empty; false when there
// is none (end of input). An interactive program reads a typed line here.
using UserInputReader = std::function<bool(const UserQuestion& question, std::wstring& answer)>;

// The next queued answer, else the cancel or only choice; logs the question.
ORVEX_EXPORT int AskUser(const UserQuestion& question);

// The next queued answer as text (a number answer as its decimal text), else
// the reader's; logs the question. Any text is accepted: the asker judges it.
ORVEX_EXPORT UserTextAnswer AskUserText(const UserQuestion& question);
// As AskUserText, but a pause is handed back (UserTextAnswer::pause) without
// its time passing, for an asker that waits itself and may stop waiting (the
// host's getters, whose command a script can cancel during the pause).
ORVEX_EXPORT UserTextAnswer AskUserTextOrPause(const UserQuestion& question);

// Adds a pause at the end of the queue.
ORVEX_EXPORT void QueueUserPause(DWORD milliseconds);
// Whether the text is a pause's text form, "<pause N>": N decimal digits, at
// most 4294967295 milliseconds (0 serves the waiting messages only), nothing
// else. False leaves milliseconds alone.
[[nodiscard]] ORVEX_EXPORT bool ParseUserPause(const std::wstring& text, DWORD& milliseconds);
// Whether the text is a capture's text form, "<capture FILE>": FILE is the
// rest up to the closing '>', not empty. False leaves path alone.
[[nodiscard]] ORVEX_EXPORT bool ParseUserCapture(const std::wstring& text, std::wstring& path);
// Whether a scripted answer given on a command line may be queued: text that
// starts like a pause or a capture must be one, or a typo would answer as
// text. False sets error to the line a program prints.
[[nodiscard]] ORVEX_EXPORT bool CheckScriptedAnswer(const std::wstring& text, std::string& error);
// What a pause does: the time passes on the clock in slices, the thread's
// waiting messages and due timers served before and after each. The slices
// are 1 ms on the virtual clock, so timers fire at their time exactly, and at
// most 10 ms on the real one. It stops early once stop (when given) answers
// true, asked after each serving.
ORVEX_EXPORT void PassUserPause(DWORD milliseconds,
                                const std::function<bool()>& stop = std::function<bool()>());

// Adds an answer at the end of the queue.
ORVEX_EXPORT void QueueUserAnswer(int answer);
// Adds a text answer at the end of the queue. A question that wants a number
// (AskUser) reads it as a decimal number, the name of one of its choices
// (choiceTexts), or, when its choices have no names, the name of a button
// answer ("OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", any case,
// with or without a leading '_'); other text is refused. A pause's text form
// is a pause.
ORVEX_EXPORT void QueueUserTextAnswer(const std::wstring& answer);

// The name a button answer is given by ("OK", "Cancel", "Abort", "Retry",
// "Ignore", "Yes", "No"); null for any other answer.
ORVEX_EXPORT const wchar_t* UserButtonName(int answer);

// Sets the reader asked when the queue is empty; an empty one removes it.
// ResetUserInput leaves it in place.
ORVEX_EXPORT void SetUserInputReader(UserInputReader reader);

// The answers still queued.
ORVEX_EXPORT std::size_t QueuedUserAnswerCount();

// Every question asked since the last reset, oldest first.
ORVEX_EXPORT std::vector<UserAnswerRecord> UserInputLog();

// What a person does in a modal dialog, played once the dialog is shown: input
// events (win32/InputEvents.h) or messages to the dialog. It answers the text or
// id of a button to press afterwards, or nothing when the actions closed the
// dialog themselves.
using UserDialogActions = std::function<std::wstring(HWND dialog)>;

struct UserDialogAnswer {
  // False when nothing answered: the dialog is cancelled, unless it ended
  // itself during a pause (ended), which keeps its own result.
  bool answered = false;
  bool ended = false;
  // The button to press: its text or its id as decimal text; empty with actions.
  std::wstring button;
  UserDialogActions actions;
};

// The next queued answer for a dialog: actions, a text (the button) or a number
// (the button's id); logs the question (the log's text answer is the button, or
// "(actions)"). A pause on the way stops as soon as question.ended answers
// true; then nothing more is taken from the queue and the answer is ended.
ORVEX_EXPORT UserDialogAnswer AskUserDialog(const UserQuestion& question);
// Adds actions for a dialog at the end of the queue.
ORVEX_EXPORT void QueueUserDialogActions(UserDialogActions actions);

// Whether the person answers the question in its own window on the display:
// a question with a window (a dialog), asked on the thread that serves the
// display while no scripted answer waits. It is then logged as answered,
// with the text answer "(on the screen)", and not printed; the asker serves
// the thread until the window has its answer. False elsewhere (headless, on
// another thread, with an answer queued): the question is the queue's and the
// reader's, as above, and nothing is logged yet.
ORVEX_EXPORT bool AnswersOnScreen(const UserQuestion& question);

// Clears the queue and the log (tests call it in SetUp).
ORVEX_EXPORT void ResetUserInput();

}  // namespace orvex
