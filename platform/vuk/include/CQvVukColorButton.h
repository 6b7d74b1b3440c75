#pragma once

// The render kit's colour button. Of the button, what the plug-ins use is the
// message it sends its parent when its colour changed: a registered window
// message, the same number in every module of the process.

#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT CQvVukColorButton {
 public:
  // The number of the colour-changed message.
  static UINT ChangedMessageNumber();
};
