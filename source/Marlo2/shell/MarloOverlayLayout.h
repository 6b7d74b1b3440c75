#pragma once

// Where the viewport overlay goes: the letterbox bars, the centre marks, the
// tick counter and the animate-mode border, in pixels of a viewport's screen
// port (x right, y down). Plain arithmetic on integers, kept apart from the
// drawing (shell/CMarloDisplayConduitOverlay.cpp) so that the layout can be
// checked at any port without a frame.

#include <array>
#include <string>

struct MarloScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const MarloScreenPoint&) const = default;
};

struct MarloScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const MarloScreenRect&) const = default;
};

// The bars that show which part of the view the rendered image covers.
struct MarloLetterbox {
  // False when the render has the port's size, when it is not wider than the
  // port (no side bars are drawn), when the bars would have no height, or
  // when a size is not positive.
  bool drawBars = false;
  MarloScreenRect topBar;
  MarloScreenRect bottomBar;
};

// Half the side of the centre box and the length of its corner arms.
inline constexpr int kMarloCentreMarkHalfSide = 15;
inline constexpr int kMarloCentreMarkArm = 10;

// A port of viewWidth x viewHeight showing a render of renderWidth x
// renderHeight: a wider render gets bars of
// trunc((h - trunc(h * a / r)) / 2) pixels at the top and the bottom, with
// a = w / h and r = W / H.
MarloLetterbox MarloLetterboxBars(int viewWidth, int viewHeight, int renderWidth,
                                  int renderHeight);

// The box around the port's centre (integer halves) whose corners get marks.
MarloScreenRect MarloCentreMarksBox(int viewWidth, int viewHeight);

// The marks at the four corners of a rectangle, each a strip of three points:
// the end of one arm, the corner, the end of the other arm. Order: top left,
// top right, bottom left, bottom right.
using MarloCornerMarkStrip = std::array<MarloScreenPoint, 3>;
std::array<MarloCornerMarkStrip, 4> MarloCornerMarks(const MarloScreenRect& rect, int arm);

// The current tick as the counter shows it: truncated, "%d", padded with
// zeros in front to six characters (a longer number is shown whole).
std::wstring MarloTickCounterText(double tick);
// Where the counter's lower left corner goes.
MarloScreenPoint MarloTickCounterPoint(int viewWidth, int viewHeight);

// The animate-mode border of a screen port (the arguments in the order the
// toolkit's viewport gives them): four outlines, each one pixel inside the
// one before, the first (left + 1, top, left + |right - left|,
// top + |bottom - top| - 1). The port need not start at 0, 0.
std::array<MarloScreenRect, 4> MarloAnimateModeBorder(int left, int right, int bottom, int top);
