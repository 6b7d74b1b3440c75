#pragma once

// The colours the host's own user interface paints with, for plug-in windows
// that sit inside it (dock bars and their dialogs) and want to match it.
// Without visual themes the host paints with the system's classic colours.

#include <windows.h>

class ORVEX_EXPORT COrvexUiPaintManager {
 public:
  // The face colour of buttons and bars. The flag picks the variant of a
  // themed look; with the classic colours both variants are the system's
  // button face (COLOR_BTNFACE).
  COLORREF ColorButtonFace(bool bAlternate = false) const;
};

// The host's one paint manager.
ORVEX_EXPORT COrvexUiPaintManager& OrvexUiPaintManager();
