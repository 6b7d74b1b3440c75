#pragma once

// The scroll bars' values, kept per window and bar outside the windows: a
// window's own horizontal and vertical bars and a scroll bar control's bar.
// Windows are never given a used handle again, so an entry of a destroyed
// window is never read by another window.

#include "win32/ListControls.h"

namespace orvex::controls {

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  UINT disabledArrows = ESB_ENABLE_BOTH;
};

// The highest position the range and page allow.
int MaxScrollPos(const ScrollState& state);
// A copy of the bar's values; a bar never set has the defaults of Windows:
// 0..100 for a window's own bar, 0..0 for a scroll bar control.
ScrollState GetScrollState(HWND hwnd, int bar);
void SetScrollState(HWND hwnd, int bar, const ScrollState& state);

}  // namespace orvex::controls
