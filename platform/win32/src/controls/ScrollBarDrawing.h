#pragma once

// The parts of a scroll bar (arrows, track, thumb) and what a press on each
// does, shared by the scroll bar control and the windows' own bars.

#include <windows.h>

#include "ScrollState.h"

namespace orvex::controls {

struct ScrollBarParts {
  RECT arrowBefore{};  // up or left
  RECT arrowAfter{};   // down or right
  RECT track{};        // between the arrows
  RECT thumb{};        // empty when the bar cannot scroll
  bool vertical = true;
  bool enabled = true;
};

// The parts of a bar lying in `rect` with the given values.
ScrollBarParts LayOutScrollBar(const RECT& rect, bool vertical, const ScrollState& state);
// The position for a thumb whose leading edge is at `edge` (along the bar).
int ScrollPosForThumb(const ScrollBarParts& parts, const ScrollState& state, int edge);
// The WM_*SCROLL code of a press at the point (SB_THUMBTRACK on the thumb),
// -1 outside the bar or on a disabled bar.
int ScrollCodeAt(const ScrollBarParts& parts, POINT p);
void DrawScrollBarParts(HDC hdc, const ScrollBarParts& parts, int pressedCode);
// Repaints a bar after its values changed.
void RedrawScrollBar(HWND hwnd, int bar);

}  // namespace orvex::controls
