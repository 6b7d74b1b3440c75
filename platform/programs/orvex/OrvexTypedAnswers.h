#pragma once

// What a person at a terminal sees of a question and may type to answer it.

#include <win32/UserInput.h>

#include <string>

// The prompt of the question: its text, and for a message box the buttons a
// person can answer with, as "Save changes to Untitled? (Yes/No/Cancel): ".
std::wstring TypedAnswerPrompt(const orvex::UserQuestion& question);

// What the typed line answers: for a question answered with text, the line
// itself (its asker judges it); for a message box, the name of the button the
// line names, in any case, with or without a leading '_' and blanks around;
// a capture ("<capture FILE>") as typed, which only a dialog takes. False,
// answer untouched, when a message box has no such button.
bool TypedAnswer(const orvex::UserQuestion& question, const std::wstring& typed,
                 std::wstring& answer);

// What the end of input (Ctrl-D) at the question answers, as a person who
// gives up on it: "!" for a command's getter, which cancels the command; the
// cancel button's name for a message box. False for other questions, which
// then go unanswered.
bool TypedCancel(const orvex::UserQuestion& question, std::wstring& answer);
