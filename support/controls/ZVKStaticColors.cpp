/*
 * Supplies static controls with a background brush asked of their parent window and with a shade
 * computed from the system's button face.
 */
#include "ZVKStaticColors.h"

#include <algorithm>

HBRUSH ZVKParentStaticBrush(CWnd* control, CDC* dc) {
  HBRUSH brush = nullptr;
  if (CWnd* parent = control->GetParent()) {
    brush = reinterpret_cast<HBRUSH>(parent->SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
        reinterpret_cast<LPARAM>(control->GetSafeHwnd())));
  }
  return brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE);
}

COLORREF ZVKShadedButtonFace() {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const int r = GetRValue(face), g = GetGValue(face), b = GetBValue(face);
  // A face of (240, 240, 240) has luma 240 and gives (200, 200, 200).
  const int shift = 0.299 * r + 0.587 * g + 0.114 * b > 80 ? -40 : 40;
  // Pure red has luma 76, so its red becomes 295, clamped to 255.
  auto channel = [shift](int value) { return static_cast<BYTE>(std::clamp(value + shift, 0, 255)); };
  return RGB(channel(r), channel(g), channel(b));
}
