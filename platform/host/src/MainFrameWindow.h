#pragma once

// The host's main frame window: a real window of the Win32 window table, so
// that what plug-ins do to it (message boxes over it, disabling it while they
// work, finding it by its title) happens to a window.

#include <windows.h>

class COrvexDoc;
class COrvexView;

namespace HostMainFrame {

// The title the frame carries.
inline constexpr wchar_t kTitle[] = L"Orvex";

// A new, visible, enabled main frame of the calling thread; null when the
// window table refused it.
HWND Create();
// Destroys a frame that Create made, when it is still a window.
void Destroy(HWND frame);

// On a display the frame shows the active document's views, each drawn by
// the display pipeline when the host redraws it; headless these do nothing.
void ViewRedrawn(COrvexView& view);

// While one lives, a view redrawn on a display is only marked for painting:
// the host handles a mouse move over a view by the getter's move and then a
// redraw of that view, and a redraw the move asks for itself (a scene
// refresh) would otherwise put a frame on the screen that the next one
// replaces at once. Views still marked when the host next serves its messages
// are painted then.
class HeldViewPaints {
 public:
  HeldViewPaints();
  ~HeldViewPaints();
  HeldViewPaints(const HeldViewPaints&) = delete;
  HeldViewPaints& operator=(const HeldViewPaints&) = delete;
};
// The document asked for a redraw once the host is idle.
void DeferredRedraw(COrvexDoc& doc);
// The frame's own messages for the views; true when handled.
bool HandleFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace HostMainFrame
