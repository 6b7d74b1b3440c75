#pragma once

// Number, colour, window and UUID helpers of the report program's build of the
// support library.

#include <afx.h>
#include <windows.h>

#include "CZVKString.h"
#include "mfc/CString.h"

class CArchive;
class CWnd;

int ZVKWideToInt(const wchar_t* text);
int ZVKAnsiToInt(const char* text);
bool ZVKIsInList(WORD value, const WORD* values, int count);
// One step of the minimal standard generator (16807 x seed mod 2^31 - 1).
int ZVKParkMillerRandom(int seed);
// Exactly n bytes, else CArchiveException::endOfFile.
void ZVKArchiveReadExact(CArchive& archive, void* buffer, UINT n);
double ZVKPowInt(double x, int n);
void ZVKPowerOfTen(double& holder, int n);
unsigned long ZVKHexToInt(const char* text);
// Nearest integer, halves away from zero.
int ZVKRound(double x);
// Hue in degrees, saturation and value from 0 to 1; components from 0 to 1.
void ZVKHsvToRgb(double h, double s, double v, double& r, double& g, double& b);
void ZVKRgbToHsv(double r, double g, double b, double& h, double& s, double& v);
void ZVKHsvToRgb(double hsv[3]);
void ZVKRgbToHsv(double rgb[3]);
int ZVKPointDistanceSquared(const POINT& a, const POINT& b);
bool ZVKFloatEquals(float a, float b);
// True with a chance of one in n.
bool ZVKRandomChance(int n);
// "Mmm dd yyyy" (the compiler's build date) to yyyymmdd.
int ZVKBuildDateNumber(const char* date);
// 36 characters, '-' at 8, 13, 18 and 23, hex digits elsewhere.
bool ZVKIsUuidText(const wchar_t* text);
bool ZVKUuidFromAnsiString(const char* text, UUID& uuid);
// "ZVK_TRACE: " and the formatted text to the debugger.
void ZVKTrace(const wchar_t* format, ...);
int ZVKAssertBox(const wchar_t* expression, const wchar_t* sourcePath, int line);
COLORREF ZVKButtonFaceColor();
void ZVKApplyParentFont(HWND window);
// The tab-page texture through "uxtheme.dll" when it offers it.
void ZVKEnableDialogTexture(HWND window);
// Sets the bitmap's bytes per row to whole 32-bit words and returns it.
LONG ZVKDibStride(BITMAP& bitmap);
// ZVKTextExtent with the default GUI font when no font is given.
CSize ZVKTextExtentDefaultFont(const wchar_t* text, HFONT font);
// The shell's folder browser, starting at (and selecting) path; only file
// system folders. On OK path becomes the chosen folder and the result is true.
bool ZVKBrowseForFolder(HWND owner, const wchar_t* title, CString& path, bool newStyle);
void ZVKUuidCreate(UUID& uuid);
bool ZVKIsUuidNil(const UUID& uuid);
// Three-way comparison of the bytes; a text that is no UUID compares as nil.
int ZVKUuidCompare(const UUID& a, const UUID& b);
int ZVKUuidCompare(const UUID& a, const char* text);
int ZVKUuidCompare(const UUID& a, const wchar_t* text);
// Up to n pending messages (10000 for -1).
void ZVKPumpMessages(int n);
