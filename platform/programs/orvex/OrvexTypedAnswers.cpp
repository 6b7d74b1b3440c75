/*
 * Words a question for the terminal and turns the typed line, or the end of input, into an answer.
 * The reader in main builds the prompt once, then reads lines until TypedAnswer accepts one; at
 * the end of input it uses TypedCancel instead. Prompt and matching take the button names from the
 * same list, so the buttons offered are the ones accepted.
 */
#include "OrvexTypedAnswers.h"

#include <windows.h>

#include <cwctype>
#include <vector>

namespace {

// A further kind of message box must be added here and in the switch of TypedCancel.
bool IsMessageBox(const orvex::UserQuestion& question) {
  return question.kind == orvex::UserQuestionKind::MessageBox ||
         question.kind == orvex::UserQuestionKind::MessageBoxCheck;
}

// The names of the buttons, in the question's order; a ticked check box is
// not typed.
std::vector<std::wstring> ButtonNames(const orvex::UserQuestion& question) {
  std::vector<std::wstring> names;
  for (int choice : question.choices) {
    if ((choice & orvex::kUserAnswerChecked) != 0) continue;
    // A choice without a name is left out, as nobody could type it.
    if (const wchar_t* name = orvex::UserButtonName(choice)) names.emplace_back(name);
  }
  return names;
}

// Serves comparison only; the answer keeps the button's own spelling.
std::wstring Folded(const std::wstring& text) {
  std::wstring folded;
  for (wchar_t c : text) folded += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return folded;
}

}  // namespace

std::wstring TypedAnswerPrompt(const orvex::UserQuestion& question) {
  std::wstring prompt = question.text;
  if (IsMessageBox(question)) {
    std::wstring buttons;
    for (const std::wstring& name : ButtonNames(question)) {
      buttons += (buttons.empty() ? L"" : L"/") + name;
    }
    if (!buttons.empty()) prompt += L" (" + buttons + L")";
  }
  return prompt + L": ";
}

bool TypedAnswer(const orvex::UserQuestion& question, const std::wstring& typed,
                 std::wstring& answer) {
  // A capture goes to the user-input source, which refuses it for a message
  // box and says why.
  std::wstring capture;
  if (!IsMessageBox(question) || orvex::ParseUserCapture(typed, capture)) {
    // Text goes on untrimmed, with its blanks and any leading '_'.
    answer = typed;
    return true;
  }
  std::wstring word = typed;
  while (!word.empty() && std::iswspace(static_cast<wint_t>(word.back()))) word.pop_back();
  while (!word.empty() && std::iswspace(static_cast<wint_t>(word.front()))) word.erase(0, 1);
  // Blanks go first so that the '_' is in front: " _yes " becomes "_yes", then "yes", and matches
  // Yes. Only one '_' is dropped.
  if (!word.empty() && word.front() == L'_') word.erase(0, 1);
  for (const std::wstring& name : ButtonNames(question)) {
    if (Folded(name) == Folded(word)) {
      answer = name;
      return true;
    }
  }
  // The reader in main then shows the prompt again.
  return false;
}

bool TypedCancel(const orvex::UserQuestion& question, std::wstring& answer) {
  switch (question.kind) {
    case orvex::UserQuestionKind::Number:
    case orvex::UserQuestionKind::Option:
    case orvex::UserQuestionKind::String:
    case orvex::UserQuestionKind::Point:
    case orvex::UserQuestionKind::Object:
      answer = L"!";
      return true;
    case orvex::UserQuestionKind::MessageBox:
    case orvex::UserQuestionKind::MessageBoxCheck:
      // Without a name for the cancel button there is nothing to answer with, and answer stays as
      // it was.
      if (const wchar_t* name = orvex::UserButtonName(question.cancel)) {
        answer = name;
        return true;
      }
      return false;
    default:
      return false;
  }
}
