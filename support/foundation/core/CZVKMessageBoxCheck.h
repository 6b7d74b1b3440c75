#pragma once

// A message box with a "do not show this again" check box. Any answer but
// cancel is remembered in the current user's registry under the shell's key
// for such boxes, in the number value "<name>_default", and handed to the
// shell's box as its default. The shell keeps its own value "<name>" for an
// answer given with the box ticked, and from then on answers without asking.

#include <windows.h>

#include "CZVKString.h"

class CZVKMessageBoxCheck {
 public:
  static constexpr const wchar_t* kRegistryKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

  // Reads the remembered answer (-1 when there is none).
  explicit CZVKMessageBoxCheck(const wchar_t* name);
  // Stores the remembered answer.
  ~CZVKMessageBoxCheck();
  CZVKMessageBoxCheck(const CZVKMessageBoxCheck&) = delete;
  CZVKMessageBoxCheck& operator=(const CZVKMessageBoxCheck&) = delete;

  // Shows the shell's check-box message box, or a plain message box when the
  // shell does not offer one; returns the answer. An answer of the check-box
  // box other than IDCANCEL is remembered.
  int Show(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

 private:
  CZVKString ValueName() const;

  CZVKString m_name;
  int m_answer = -1;
};
