#pragma once

// The host's main frame window: a real window of the Win32 window table, so
// that what plug-ins do to it (message boxes over it, disabling it while they
// work, finding it by its title) happens to a window.

#include <windows.h>

namespace HostMainFrame {

// The title the frame carries.
inline constexpr wchar_t kTitle[] = L"Orvex";

// A new, visible, enabled main frame of the calling thread; null when the
// window table refused it.
HWND Create();
// Destroys a frame that Create made, when it is still a window.
void Destroy(HWND frame);

}  // namespace HostMainFrame
