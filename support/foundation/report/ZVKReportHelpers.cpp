/*
 * Collects small helpers that mostly stand alone: number parsing, arithmetic, colour conversion,
 * UUID handling, tracing, dialogs and window messages, and two additions to the checksum builder.
 * Most keep no state between calls. Overloads lead back to one implementation: the array forms of
 * the colour functions call the scalar ones, and UUID comparison with wide text goes through
 * narrow text and then a parsed UUID to the byte comparison.
 */
#include "report/ZVKReportHelpers.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "CZVKString.h"
#include "ZVKCrcBuilder.h"
#include "ZVKWindowHelpers.h"
#include "ZVKCLocale.h"
#include "mfc/CArchive.h"
#include "report/ZVKReportStrings.h"

int ZVKWideToInt(const wchar_t* text) {
  // Parsing stops at the first character that is no digit, so "12ab" gives 12 and text without
  // leading digits gives 0.
  return text != nullptr ? static_cast<int>(std::wcstol(text, nullptr, 10)) : 0;
}

int ZVKAnsiToInt(const char* text) {
  return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

bool ZVKIsInList(WORD value, const WORD* values, int count) {
  for (int i = 0; i < count; ++i)
    if (values[i] == value) return true;
  return false;
}

int ZVKParkMillerRandom(int seed) {
  // Computes 16807 * seed modulo 2147483647 without leaving 32 bits, since 2147483647 = 16807 *
  // 127773 + 2836. Seed 127773 gives -2836, which the next line lifts to 2147480811. Seed 0 stays
  // 0, so a sequence must start from another value.
  const int next = 16807 * (seed % 127773) - 2836 * (seed / 127773);
  return next < 0 ? next + 2147483647 : next;
}

void ZVKArchiveReadExact(CArchive& archive, void* buffer, UINT n) {
  // A short read becomes an exception, so callers never go on with a half-filled buffer.
  if (archive.Read(buffer, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
}

double ZVKPowInt(double x, int n) {
  const bool reciprocal = n < 0;
  // Widened before the negation, because the lowest int has no positive counterpart in int.
  unsigned long long e = reciprocal ? 0ull - static_cast<unsigned long long>(static_cast<long long>(n))
                                    : static_cast<unsigned long long>(n);
  double result = 1.0;
  // Squares once per bit of the exponent: for 2 to the 5th, binary 101, the result takes 2 and
  // then 16, giving 32.
  for (double square = x; e != 0; e >>= 1, square *= square)
    if (e & 1) result *= square;
  return reciprocal ? 1.0 / result : result;
}

void ZVKPowerOfTen(double& holder, int n) {
  static const double kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  holder = n >= 0 && n <= 6 ? kSmall[n] : ZVKPowInt(10.0, n);
}

// Takes bare digits in either case: "1f" gives 1 * 16 + 15 = 31. With too many digits the leading
// ones are shifted out.
unsigned long ZVKHexToInt(const char* text) {
  unsigned long value = 0;
  if (text == nullptr) return 0;
  for (const char* c = text; *c != 0; ++c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Not validated: other characters count by their distance from '0' or 'A'.
    value = value * 16 + static_cast<unsigned long>(upper >= 'A' ? upper - 'A' + 10 : upper - '0');
  }
  return value;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The result must fit an int.
int ZVKRound(double x) { return static_cast<int>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)); }

// The hue is in degrees and wraps, so -30 is taken as 330; saturation runs from 0 to 1, and the
// colours come out on the scale of v. Hue 90 with s = v = 1 lies halfway through sector 1: q is
// 0.5, giving r = 0.5, g = 1, b = 0.
void ZVKHsvToRgb(double h, double s, double v, double& r, double& g, double& b) {
  if (s <= 0.0) {
    r = g = b = v;
    return;
  }
  double hue = std::fmod(h, 360.0);
  if (hue < 0) hue += 360.0;
  const double sector = std::floor(hue / 60.0);
  const double f = hue / 60.0 - sector;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (static_cast<int>(sector)) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
}

void ZVKRgbToHsv(double r, double g, double b, double& h, double& s, double& v) {
  const double max = std::fmax(r, std::fmax(g, b));
  const double min = std::fmin(r, std::fmin(g, b));
  v = max;
  // Black and, below, greys leave early, because the divisions by max and delta would otherwise be
  // by zero.
  if (max <= 0.0) {
    s = h = 0.0;
    return;
  }
  const double delta = max - min;
  s = delta / max;
  if (delta <= 0.0) {
    h = 0.0;
    return;
  }
  // The largest channel picks the third of the circle: (0.5, 1, 0) gives 2 - 0.5 = 1.5, times 60
  // is 90 degrees. Red as the largest can give a negative hue, which is lifted by 360.
  if (r == max) h = (g - b) / delta;
  else if (g == max) h = 2 + (b - r) / delta;
  else h = 4 + (r - g) / delta;
  h *= 60.0;
  if (h < 0) h += 360.0;
  if (h > 359.9999) h = 359.9999;
}

// Works in place: the array holds h, s, v on entry and r, g, b afterwards.
void ZVKHsvToRgb(double hsv[3]) {
  double r, g, b;
  ZVKHsvToRgb(hsv[0], hsv[1], hsv[2], r, g, b);
  hsv[0] = r;
  hsv[1] = g;
  hsv[2] = b;
}

void ZVKRgbToHsv(double rgb[3]) {
  double h, s, v;
  ZVKRgbToHsv(rgb[0], rgb[1], rgb[2], h, s, v);
  rgb[0] = h;
  rgb[1] = s;
  rgb[2] = v;
}

int ZVKPointDistanceSquared(const POINT& a, const POINT& b) {
  const int dx = a.x - b.x, dy = a.y - b.y;
  // The sum must fit an int: differences of 32767 on both axes still do, 32768 on both do not.
  return dx * dx + dy * dy;
}

// The tolerance is absolute, so from 16 upwards, where neighbouring floats lie further apart than
// this, only equal values pass.
bool ZVKFloatEquals(float a, float b) { return std::fabs(a - b) < 1e-6f; }

bool ZVKRandomChance(int n) {
  // For n = 4 the drawn number must be below 8191. When n is not positive the result is false and
  // no number is drawn.
  return n > 0 && ZVKRandom15() < 32767 / n;
}

int ZVKBuildDateNumber(const char* date) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  if (date == nullptr || std::strlen(date) < 10) return 0;
  int month = 1;
  for (int i = 0; i < 12; ++i)
    if (strncasecmp(date, kMonths[i], 3) == 0) month = i + 1;
  // A day padded with a blank works, as atoi skips it: "Mar  7 2020" gives 20200307. A month name
  // that is not recognised counts as January.
  const char day[3] = {date[4], date[5], 0};
  const int year = std::atoi(date + std::strlen(date) - 4);
  return year * 10000 + month * 100 + std::atoi(day);
}

bool ZVKIsUuidText(const wchar_t* text) {
  if (text == nullptr || std::wcslen(text) != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Expects the bare 8-4-4-4-12 form; text in braces already fails the length test.
    if (dash ? text[i] != L'-' : !std::iswxdigit(static_cast<wint_t>(text[i]))) return false;
  }
  return true;
}

bool ZVKUuidFromAnsiString(const char* text, UUID& uuid) {
  CZVKString wide(text);
  return UuidFromStringW(reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(wide.AsWide())), &uuid) ==
         RPC_S_OK;
}

void ZVKTrace(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  CZVKString text;
  text.FormatV(format, args);
  va_end(args);
  OutputDebugStringW((L"ZVK_TRACE: " + text + L"\n").AsWide());
}

int ZVKAssertBox(const wchar_t* expression, const wchar_t* sourcePath, int line) {
  const CZVKString file = ZVKGetFileName(sourcePath != nullptr ? sourcePath : L"").GetString();
  const CZVKString text = ZVKFormat(L"ZVKLIB DEBUG ASSERTION FAILED\n\nASSERT(%S)\n\n%S : Line %d",
                                    expression != nullptr ? expression : L"", file.AsWide(), line);
  MessageBoxW(nullptr, text.AsWide(), L"ZVKLib Assert", MB_OK | MB_ICONWARNING);
  return 1;
}

COLORREF ZVKButtonFaceColor() { return GetSysColor(COLOR_BTNFACE); }

void ZVKApplyParentFont(HWND window) {
  // A null font, which stands for the system font, is passed on like any other.
  const WPARAM font = static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0));
  EnumChildWindows(
      window,
      [](HWND child, LPARAM font) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
        return TRUE;
      },
      static_cast<LPARAM>(font));
}

void ZVKEnableDialogTexture(HWND window) {
  HMODULE theme = LoadLibraryW(L"uxtheme.dll");
  if (theme == nullptr) return;
  using Enable = HRESULT(WINAPI*)(HWND, DWORD);
  // Looked up at run time, so a system without the library or the function just leaves the dialog
  // plain.
  if (auto enable = reinterpret_cast<Enable>(GetProcAddress(theme, "EnableThemeDialogTexture")))
    enable(window, ETDT_ENABLE | ETDT_USETABTEXTURE);
  FreeLibrary(theme);
}

void ZVKPumpMessages(int n) {
  if (n == -1) n = 10000;
  MSG message;
  // Peeking first keeps GetMessageW from waiting on an empty queue. The count bounds the loop when
  // handlers keep posting new messages.
  for (int i = 0; i < n && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++i) {
    if (!GetMessageW(&message, nullptr, 0, 0)) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LONG ZVKDibStride(BITMAP& bitmap) {
  // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives 4
  // units or 16 bytes.
  bitmap.bmWidthBytes = ((bitmap.bmWidth * bitmap.bmBitsPixel + 31) / 32) * 4;
  return bitmap.bmWidthBytes;
}

CSize ZVKTextExtentDefaultFont(const wchar_t* text, HFONT font) {
  return ZVKTextExtent(text, font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

namespace {

int CALLBACK SelectStart(HWND browser, UINT message, LPARAM, LPARAM start) {
  // The start folder can be selected only once the dialog exists. TRUE says that it is given as a
  // path and not as an item list.
  if (message == BFFM_INITIALIZED && start != 0)
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

}  // namespace

bool ZVKBrowseForFolder(HWND owner, const wchar_t* title, CString& path, bool newStyle) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  if (newStyle) info.ulFlags |= BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
  info.lpfn = &SelectStart;
  // The dialog reads the path's own buffer, so the path is assigned only after the dialog has
  // closed. It stays unchanged on cancel.
  info.lParam = reinterpret_cast<LPARAM>(path.GetString());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return false;
  wchar_t folder[MAX_PATH] = {};
  const bool named = SHGetPathFromIDListW(chosen, folder) != FALSE;
  ILFree(chosen);
  if (named) path = folder;
  return named;
}

void ZVKUuidCreate(UUID& uuid) { UuidCreate(&uuid); }

bool ZVKIsUuidNil(const UUID& uuid) {
  static const UUID kNil{};
  return std::memcmp(&uuid, &kNil, sizeof uuid) == 0;
}

int ZVKUuidCompare(const UUID& a, const UUID& b) {
  // This is byte order, not numeric order: on a little-endian machine a first field of 0x100 sorts
  // before 1. It suits sorting and equality.
  const int order = std::memcmp(&a, &b, sizeof a);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int ZVKUuidCompare(const UUID& a, const char* text) {
  UUID b{};
  // Text that is no UUID compares as the nil UUID.
  if (!ZVKUuidFromAnsiString(text, b)) b = UUID{};
  return ZVKUuidCompare(a, b);
}

int ZVKUuidCompare(const UUID& a, const wchar_t* text) {
  return ZVKUuidCompare(a, CZVKString(text).AsNarrow());
}

void ZVKCrcBuilder::AddChar(char c) { AddBytes(&c, 1); }

void ZVKCrcBuilder::AddAnsiText(const char* text) {
  // The ending null is not added, so text added in pieces feeds the same bytes as the joined text.
  if (text != nullptr) AddBytes(text, std::strlen(text));
}
