#include "win32/Dialogs.h"

#include "win32/Messages.h"
#include "win32/Unsupported.h"
#include "win32/UserInput.h"

int WINAPI MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  orvex::UserQuestion question;
  question.kind = orvex::UserQuestionKind::MessageBox;
  question.caption = lpCaption != nullptr ? lpCaption : L"Error";
  question.text = lpText != nullptr ? lpText : L"";
  question.style = uType;
  switch (uType & MB_TYPEMASK) {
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
      question.cancel = IDNO;
      break;
    case MB_RETRYCANCEL:
      question.choices = {IDRETRY, IDCANCEL};
      question.cancel = IDCANCEL;
      break;
    default:
      OrvexUnsupported("MessageBoxW", "a button set other than the MB_OK to MB_RETRYCANCEL kinds");
  }
  orvex::PumpPendingMessages();
  return orvex::AskUser(question);
}
