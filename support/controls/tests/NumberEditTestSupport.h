#pragma once

// An owner window for number edits under test: a visible pop-up that records
// the changed messages (with the operation and the value the edit had at
// that moment), the edit notifications and the private messages 1000..1999
// it gets, and answers the changed message with a chosen answer. A standard
// edit control made in it is taken over by a number edit, as a dialog's
// DDX_Control does.

#include <afx.h>

#include <vector>

#include "CZVKNumberEdit.h"

namespace numedit_test {

struct Changed {
  int code;
  double operand;
  double value;  // the edit's value when the owner heard of it
  bool undefined;
};

struct Event {
  enum Kind { kChanged, kCommand, kPrivate } kind;
  UINT code;  // the notification code, or the private message's number
};

class COwnerWnd : public CWnd {
 public:
  COwnerWnd();
  ~COwnerWnd() override;

  // Makes a bordered edit control (id 1000 upward) at the client rectangle and
  // lets the number edit take it over.
  void Attach(CZVKNumberEdit& edit, const CRect& place, DWORD extraStyle = 0);

  std::vector<Changed> changed;
  std::vector<Event> events;
  std::vector<UINT> commandCodes;  // WM_COMMAND codes from the edits
  LRESULT answer = 1;

  void Clear() {
    changed.clear();
    events.clear();
    commandCodes.clear();
  }

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  int m_nextId = 1000;
};

// Serves what is queued, paints and timers that are due included.
void Pump();
// Focuses the edit (its inner edit takes the keys) and serves the messages.
void FocusEdit(CZVKNumberEdit& edit);
// Types the text into the focused edit and presses Enter.
void TypeAndEnter(const wchar_t* text);
// The window text of the edit as it shows.
CString TextOf(const CZVKNumberEdit& edit);

}  // namespace numedit_test
