/*
 * Defines the plain values that brushes, pens, fonts and graphics take and return, with the types
 * underneath them coming from windows.h. Points, sizes and rectangles exist in an integer and a
 * real form; they are open structures without validation, so a negative width is stored as given
 * and shows up when IsEmptyArea is asked. A rectangle keeps its origin and extent and derives
 * right and bottom on request. A Point turns into a PointF by itself, while sizes and rectangles
 * have no such conversion and must be rebuilt field by field. The library's lifetime runs from a
 * filled GdiplusStartupInput through GdiplusStartup to a token, which GdiplusShutdown takes back.
 */
#pragma once

// The GDI+ value types: status codes, points, sizes and rectangles in whole
// and real numbers, the drawing enumerations, and the start and end of the
// library (GdiplusStartup, GdiplusShutdown).
//
// Until GdiplusStartup has run, graphics and bitmaps are made in the state
// GdiplusNotInitialized: each of their calls answers that status and draws
// nothing, and the first such object prints one line to standard error.

#include <windows.h>

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef int PixelFormat;

// Ok is zero, so a status used directly as a condition is true on failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

// The first four values are borrowed from QualityMode, so None and AntiAlias continue at 3 and 4.
// Default (0) and None (3) are different numbers although both draw without antialiasing; a test
// against None alone would miss Default and HighSpeed.
enum SmoothingMode {
  SmoothingModeInvalid = QualityModeInvalid,
  SmoothingModeDefault = QualityModeDefault,
  SmoothingModeHighSpeed = QualityModeLow,
  SmoothingModeHighQuality = QualityModeHigh,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
  CompositingQualityInvalid = QualityModeInvalid,
  CompositingQualityDefault = QualityModeDefault,
  CompositingQualityHighSpeed = QualityModeLow,
  CompositingQualityHighQuality = QualityModeHigh,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};

// Default, LowQuality and HighQuality are values of their own, not aliases of the named filters
// from 3 up, so code choosing a filter has to map them too.
enum InterpolationMode {
  InterpolationModeInvalid = QualityModeInvalid,
  InterpolationModeDefault = QualityModeDefault,
  InterpolationModeLowQuality = QualityModeLow,
  InterpolationModeHighQuality = QualityModeHigh,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

// Alternate fills by the even-odd rule, Winding by the nonzero rule. They differ where a figure
// overlaps itself: the centre of a five-pointed star drawn in one stroke stays open with Alternate
// and is filled with Winding.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum DashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum WrapMode {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};

// The numbers jump from 5 to 12, so the values cannot index a dense table. LargeGrid equals Cross,
// and a switch naming both would not compile.
enum HatchStyle {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
  HatchStyle50Percent = 12,
  HatchStyleLargeGrid = HatchStyleCross,
};

enum BrushType {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4,
};

// Bits that combine: Bold | Italic is 1 | 2 = 3, the BoldItalic value.
// FontFamily::IsStyleAvailable masks with that 3, so a style containing Underline (4) or Strikeout
// (8) is reported as unavailable.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Separate bits, joined with | into the INT that StringFormat keeps; test them with &, not with
// equality.
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x00000001,
  StringFormatFlagsDirectionVertical = 0x00000002,
  StringFormatFlagsNoFitBlackBox = 0x00000004,
  StringFormatFlagsDisplayFormatControl = 0x00000020,
  StringFormatFlagsNoFontFallback = 0x00000400,
  StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000,
};

enum ImageLockMode {
  ImageLockModeRead = 0x0001,
  ImageLockModeWrite = 0x0002,
  ImageLockModeUserInputBuf = 0x0004,
};

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// Pixel formats: index in the low byte, bits per pixel in the second, kind
// flags above.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
// Works out as 8 | 0x1800 | 0x20000 = 0x21808.
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppARGB =
    10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// PAlpha marks colour channels already multiplied by alpha. It comes with Alpha, so testing Alpha
// alone matches both this format and 32bppARGB.
constexpr PixelFormat PixelFormat32bppPARGB =
    11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

// The mask drops the kind flags that remain after the shift: 32bppARGB is 0x26200A, shifted
// 0x2620, masked 0x20 = 32 bits. The result is in bits, not bytes, and is 0 for
// PixelFormatUndefined.
constexpr UINT GetPixelFormatSize(PixelFormat format) { return (format >> 8) & 0xFF; }

// ---- Points, sizes and rectangles

class Point {
 public:
  Point() : X(0), Y(0) {}
  Point(INT x, INT y) : X(x), Y(y) {}
  Point operator+(const Point& p) const { return Point(X + p.X, Y + p.Y); }
  Point operator-(const Point& p) const { return Point(X - p.X, Y - p.Y); }
  BOOL Equals(const Point& p) const { return X == p.X && Y == p.Y; }
  INT X;
  INT Y;
};

class PointF {
 public:
  PointF() : X(0), Y(0) {}
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  // Left implicit so that a Point can be passed where a PointF is expected. A float holds whole
  // numbers exactly up to 16777216; larger coordinates may be rounded.
  PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}  // NOLINT
  PointF operator+(const PointF& p) const { return PointF(X + p.X, Y + p.Y); }
  PointF operator-(const PointF& p) const { return PointF(X - p.X, Y - p.Y); }
  // Exact comparison without tolerance, so points reached by different arithmetic can differ in
  // the last bit.
  BOOL Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
  REAL X;
  REAL Y;
};

class Size {
 public:
  Size() : Width(0), Height(0) {}
  Size(INT width, INT height) : Width(width), Height(height) {}
  // True when both sides are zero: Size(0, 5) is not Empty, though a Rect of that size has an
  // empty area.
  BOOL Empty() const { return Width == 0 && Height == 0; }
  INT Width;
  INT Height;
};

class SizeF {
 public:
  SizeF() : Width(0), Height(0) {}
  SizeF(REAL width, REAL height) : Width(width), Height(height) {}
  BOOL Empty() const { return Width == 0 && Height == 0; }
  REAL Width;
  REAL Height;
};

class Rect {
 public:
  Rect() : X(0), Y(0), Width(0), Height(0) {}
  Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
  Rect(const Point& location, const Size& size)
      : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  // The first column past the rectangle: X 2 and Width 3 cover columns 2 to 4 and give 5. The sum
  // must fit an INT.
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // Left and top edges belong to the rectangle, right and bottom do not, so adjoining rectangles
  // never share a point. Rect(0, 0, 10, 10) contains (9, 9) but not (10, 9); a zero or negative
  // extent contains nothing.
  BOOL Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  BOOL Equals(const Rect& r) const {
    return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
  }
  // Moves each edge outwards by the distance, hence twice that in the extent: (10, 10, 20, 20)
  // inflated by (2, 3) becomes (8, 7, 24, 26). Negative distances shrink around the same centre,
  // and nothing stops the extent going below zero.
  void Inflate(INT dx, INT dy) {
    X -= dx;
    Y -= dy;
    Width += 2 * dx;
    Height += 2 * dy;
  }
  void Offset(INT dx, INT dy) {
    X += dx;
    Y += dy;
  }
  INT X;
  INT Y;
  INT Width;
  INT Height;
};

class RectF {
 public:
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  RectF(const PointF& location, const SizeF& size)
      : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // Half-open like Rect, but fractions count: a width of 10 from 0 contains 9.5 and not 10.
  BOOL Contains(REAL x, REAL y) const {
    return x >= X && x < X + Width && y >= Y && y < Y + Height;
  }
  void Inflate(REAL dx, REAL dy) {
    X -= dx;
    Y -= dy;
    Width += 2 * dx;
    Height += 2 * dy;
  }
  void Offset(REAL dx, REAL dy) {
    X += dx;
    Y += dy;
  }
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

// ---- Start and end

typedef void(WINAPI* DebugEventProc)(int level, CHAR* message);
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupInput {
  // The defaults give a version 1 request without callback, which is what GdiplusStartup accepts.
  // Being explicit, it keeps a bare callback pointer from turning into an input structure.
  explicit GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr,
                               BOOL suppressBackgroundThread = FALSE,
                               BOOL suppressExternalCodecs = FALSE)
      : GdiplusVersion(1),
        DebugEventCallback(debugEventCallback),
        SuppressBackgroundThread(suppressBackgroundThread),
        SuppressExternalCodecs(suppressExternalCodecs) {}
  UINT GdiplusVersion;
  DebugEventProc DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

// Filled when the caller runs the background work itself; there is none
// here, so the hooks only hand out and take back a token.
struct GdiplusStartupOutput {
  // The hook writes its token through a pointer; the unhook takes that token by value.
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;
};

// Version 1 only (UnsupportedGdiplusVersion otherwise). Each start gives its
// own token; the library stays started until every token has been shut down.
ORVEX_EXPORT Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                          GdiplusStartupOutput* output);
// Takes the token itself, not its address as GdiplusStartup does, so the caller must keep the
// value from its own start until this call.
ORVEX_EXPORT void WINAPI GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
