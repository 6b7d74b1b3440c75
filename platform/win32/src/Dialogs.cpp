/*
 * Answers a message box call by building a user question, pumping pending messages, then returning
 * what AskUser gives.
 */
#include "win32/Dialogs.h"

#include "MessageBoxQuestion.h"
#include "win32/Messages.h"
#include "win32/UserInput.h"

int WINAPI MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  const orvex::UserQuestion question =
      orvex::win32::MessageBoxQuestion("MessageBoxW", lpText, lpCaption, uType);
  orvex::PumpPendingMessages();
  return orvex::AskUser(question);
}
