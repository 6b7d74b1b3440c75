#pragma once

#include "win32/BaseTypes.h"
#include "win32/UserInput.h"

namespace orvex::win32 {

// The question a message box of that style asks: its texts (a null caption is
// "Error", as on Windows), the buttons' answers as choices, and the answer
// when nobody answers. A button set this layer does not know stops the
// process with a message naming `call`.
UserQuestion MessageBoxQuestion(const char* call, LPCWSTR text, LPCWSTR caption, UINT style);

}  // namespace orvex::win32
