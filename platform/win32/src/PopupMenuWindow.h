#pragma once

// A pop-up menu shown on the display for a person to pick from (Menu.cpp
// uses it when the calling thread serves a display and no scripted answer
// waits).

#include <string>
#include <vector>

#include "win32/BaseTypes.h"

namespace orvex::menuinternal {

// One item of a menu as it is when the menu opens.
struct ItemView {
  UINT flags = 0;
  UINT id = 0;
  std::wstring text;
  HMENU popup = nullptr;
};

// The menu's items (Menu.cpp); empty for a handle that names no menu.
std::vector<ItemView> ItemsOf(HMENU menu);

// Shows the menu at the screen point (placed by the TPM_ alignment flags and
// kept on the monitor), runs its modal loop until the person picks a command
// item (its id) or dismisses the menu (0): Escape at the top level, a press
// outside every open level, the owner going away, losing the mouse capture or
// the display. Sub-menus open when the mouse rests on their item; the owner
// gets WM_INITMENUPOPUP for each one that opens when notify is set.
int TrackOnScreen(HMENU menu, UINT flags, POINT at, HWND owner, bool notify);

}  // namespace orvex::menuinternal
