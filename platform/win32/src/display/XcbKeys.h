#pragma once

// The display's keyboard through xkbcommon: the server's key codes with the
// display's own layout become virtual keys and the characters they make
// there, dead keys composed.

#include "win32/OrvexExport.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace orvex::display {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A key went down (a press while it is down repeats it) or up.
  virtual void Key(xcb_keycode_t code, bool press) = 0;
  // An event that is no window's: the keyboard's layout changed.
  virtual void ServerEvent(const xcb_generic_event_t* event) = 0;
};

// Null when the server has no keyboard extension: keys are then not read.
std::unique_ptr<Keyboard> MakeKeyboard(xcb_connection_t* conn);

// The virtual key of a key: by what it gives without modifiers (`plain`),
// else, for the keys whose virtual key follows their place on the keyboard,
// by its key code (evdev). 0 for none.
ORVEX_EXPORT int VirtualKeyOf(xkb_keysym_t plain, xcb_keycode_t code);

}  // namespace orvex::display
