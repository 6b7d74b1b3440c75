#pragma once

// The names under which a tangent kind (1 linear, 2 cardinal spline, 3
// Kochanek-Bartels spline, 4 custom, 5 step) is kept wherever it is stored as
// text. 0 stands for a kind that is not known.

// "unknown" for any kind outside 1 to 5.
const wchar_t* TweenTypeNames(int kind);

// Ignores case; 0 for "unknown", for any other text and for null.
int TweenTypeFromName(const wchar_t* name);
