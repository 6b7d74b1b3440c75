#pragma once

// Key state. GetAsyncKeyState reads one process-wide table of keys held down.
// Until the user-input source answers it, nothing but a test changes the
// table, through orvex::SetAsyncKeyDown; every key reads as up otherwise.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

extern "C" {

// The high bit (0x8000) is set while the key is held down. The low bit
// ("pressed since the last call") is never set. Codes outside 0..255 read 0.
ORVEX_EXPORT SHORT WINAPI GetAsyncKeyState(int vKey);

}  // extern "C"

namespace orvex {

// Marks a virtual key as held down or released; codes outside 0..255 are
// ignored.
ORVEX_EXPORT void SetAsyncKeyDown(int vKey, bool down);
// Releases every key.
ORVEX_EXPORT void ReleaseAllKeys();

}  // namespace orvex
