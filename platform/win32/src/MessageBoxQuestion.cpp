/*
 * Builds the record that describes a message box from its call arguments, choosing the possible
 * answers from the button bits of the style; it only fills in data and asks nobody.
 */
#include "MessageBoxQuestion.h"

#include "win32/Dialogs.h"
#include "win32/Unsupported.h"

namespace orvex::win32 {

UserQuestion MessageBoxQuestion(const char* call, LPCWSTR text, LPCWSTR caption, UINT style) {
  UserQuestion question;
  question.kind = UserQuestionKind::MessageBox;
  question.caption = caption != nullptr ? caption : L"Error";
  question.text = text != nullptr ? text : L"";
  question.style = style;
  // The style also carries icon and default-button bits, so they are masked off first: MB_YESNO |
  // MB_ICONWARNING is 0x34, and 0x34 & 0xF gives 4, MB_YESNO.
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      question.choices = {IDOK};
      question.cancel = IDOK;
      break;
    case MB_OKCANCEL:
      question.choices = {IDOK, IDCANCEL};
      question.cancel = IDCANCEL;
      break;
    case MB_ABORTRETRYIGNORE:
      question.choices = {IDABORT, IDRETRY, IDIGNORE};
      question.cancel = IDABORT;
      break;
    case MB_YESNOCANCEL:
      question.choices = {IDYES, IDNO, IDCANCEL};
      question.cancel = IDCANCEL;
      break;
    case MB_YESNO:
      question.choices = {IDYES, IDNO};
      // There is no IDCANCEL among these choices, so the fallback must be one of the two offered.
      question.cancel = IDNO;
      break;
    case MB_RETRYCANCEL:
      question.choices = {IDRETRY, IDCANCEL};
      question.cancel = IDCANCEL;
      break;
    default:
      OrvexUnsupported(call, "a button set other than the MB_OK to MB_RETRYCANCEL kinds");
  }
  return question;
}

}  // namespace orvex::win32
