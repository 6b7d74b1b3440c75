/*
 * Works out pixel rectangles, mark points and counter text from port sizes, a render size and a
 * tick. The functions keep no shared state, so they can be called in any order. The centre box can
 * be handed to the corner marks function, which works on whatever rectangle it gets.
 */
#include "shell/MarloOverlayLayout.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>

MarloLetterbox MarloLetterboxBars(int viewWidth, int viewHeight, int renderWidth,
                                  int renderHeight) {
  MarloLetterbox box;
  if (viewWidth <= 0 || viewHeight <= 0 || renderWidth <= 0 || renderHeight <= 0) return box;
  if (viewWidth == renderWidth && viewHeight == renderHeight) return box;
  const double h = viewHeight;
  const double viewAspect = viewWidth / h;
  const double renderAspect = static_cast<double>(renderWidth) / renderHeight;
  if (!(renderAspect > viewAspect)) return box;
  // With a 1000 x 700 port and a 1920 x 1080 render the image is trunc(562.5) = 562 pixels high,
  // so each bar gets (700 - 562) / 2 = 69: rows 0 to 69 and 631 to 700.
  const int bar = static_cast<int>((h - std::trunc(h * viewAspect / renderAspect)) * 0.5);
  if (bar <= 0) return box;
  box.drawBars = true;
  box.topBar = {0, 0, viewWidth, bar};
  box.bottomBar = {0, viewHeight - bar, viewWidth, viewHeight};
  return box;
}

MarloScreenRect MarloCentreMarksBox(int viewWidth, int viewHeight) {
  const int cx = viewWidth / 2, cy = viewHeight / 2;
  return {cx - kMarloCentreMarkHalfSide, cy - kMarloCentreMarkHalfSide,
          cx + kMarloCentreMarkHalfSide, cy + kMarloCentreMarkHalfSide};
}

std::array<MarloCornerMarkStrip, 4> MarloCornerMarks(const MarloScreenRect& r, int a) {
  return {{
      {{{r.left, r.top + a}, {r.left, r.top}, {r.left + a, r.top}}},
      {{{r.right - a, r.top}, {r.right, r.top}, {r.right, r.top + a}}},
      {{{r.left, r.bottom - a}, {r.left, r.bottom}, {r.left + a, r.bottom}}},
      {{{r.right - a, r.bottom}, {r.right, r.bottom}, {r.right, r.bottom - a}}},
  }};
}

std::wstring MarloTickCounterText(double tick) {
  // Ticks beyond an int's range show its limits rather than an undefined
  // conversion.
  int n = 0;
  if (tick >= static_cast<double>(INT_MAX)) {
    n = INT_MAX;
  } else if (tick <= static_cast<double>(INT_MIN)) {
    n = INT_MIN;
  } else if (!std::isnan(tick)) {
    // NaN fails both comparisons above and skips this cast, so it shows as 000000.
    n = static_cast<int>(tick);
  }
  wchar_t digits[16];
  std::swprintf(digits, sizeof digits / sizeof digits[0], L"%d", n);
  std::wstring text(digits);
  constexpr std::size_t kWidth = 6;
  // The zeros go before a minus sign too, so -5 becomes 0000-5.
  if (text.size() < kWidth) text.insert(0, kWidth - text.size(), L'0');
  return text;
}

MarloScreenPoint MarloTickCounterPoint(int viewWidth, int viewHeight) {
  return {viewWidth - 72, viewHeight - 30};
}

std::array<MarloScreenRect, 4> MarloAnimateModeBorder(int left, int right, int bottom, int top) {
  // Corners from the port's own corner and its sizes, so a port away from
  // 0, 0 keeps its border on its own edges.
  const int width = std::abs(right - left), height = std::abs(bottom - top);
  std::array<MarloScreenRect, 4> rects;
  MarloScreenRect r{left + 1, top, left + width, top + height - 1};
  for (MarloScreenRect& each : rects) {
    // Stored before shrinking, so the first outline is the full one: a 100 x 50 port at 0, 0 gives
    // {1, 0, 100, 49}, then {2, 1, 99, 48}.
    each = r;
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return rects;
}
