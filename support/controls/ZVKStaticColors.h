#pragma once

// The colours the support library's static controls share.

#include <afx.h>

// The brush the control's parent answers to WM_CTLCOLORSTATIC for it (the
// parent may set the context's text and background colours on the way); the
// button-face brush when the parent answers none.
HBRUSH ZVKParentStaticBrush(CWnd* control, CDC* dc);

// The colour a shade away from the button face: 40 darker on each channel
// when the face is light (luma above 80), 40 lighter otherwise, clamped.
COLORREF ZVKShadedButtonFace();
