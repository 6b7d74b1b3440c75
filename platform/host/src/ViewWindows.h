#pragma once

// The windows of the standard views: each a child window of the main frame,
// its client area the viewport's port, painted through the display pipeline.
// Mouse input over them goes to the sink a waiting point getter installs.
// Private to the host library.

#include <windows.h>

class COrvexView;

namespace HostViewWindows {

// Hears the mouse over a view window (client pixels, MK_ flags).
class MouseSink {
 public:
  virtual ~MouseSink() = default;
  virtual void OnViewMouse(COrvexView& view, UINT message, int x, int y, UINT flags) = 0;
};

// The window of the view, made on first use and shown as the active one (the
// other views' windows hidden); null without a main frame or for a page view.
HWND WindowFor(COrvexView& view);
// The sink that hears the mouse; null: nobody listens. Returns the previous one.
MouseSink* SetMouseSink(MouseSink* sink);

}  // namespace HostViewWindows
