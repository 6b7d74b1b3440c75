#pragma once

// Serves what input calls posted to a modeless dialog, through its keyboard
// navigation (IsDialogMessageW), as the dialog's owner's loop would.

#include <windows.h>

namespace orvex::testing {

inline void PumpDialogMessages(HWND dialog) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace orvex::testing
