#pragma once

// The hourglass for the lifetime of a scope, as the framework's wait cursor:
// the first live one shows the system's wait cursor, and when the last one
// ends the cursor that showed before the first comes back. They nest, and
// may end in any order.
//
// Tests read the state: how many are alive, and whether the wait cursor
// shows (a handler that set its own cursor meanwhile hides it until
// Restore).

#include <windows.h>

class ORVEX_EXPORT CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

  // Shows the wait cursor again, after something else set the cursor.
  void Restore();

  // The number of wait cursors alive in the process.
  static int AliveCount();
  // Whether the cursor now is the system's wait cursor.
  static bool WaitCursorShows();
};
