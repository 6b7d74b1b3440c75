#pragma once

// What KeyExample finds in KeyBall.so.

#include <windows.h>

extern "C" {
// Keys the object with the id (Ball) in the active document at Path's four
// through-points and sets the render's ticks to the keys' span; false when
// the core refused a key, a parameter or the settings.
bool KeyExampleBall(const GUID* ball);
using KeyExampleBallFunction = bool (*)(const GUID*);
}
