#pragma once

// Drawing: device contexts, pens, brushes, fonts, bitmaps, regions, text,
// shapes and the classic frame drawing of user32, on Cairo image surfaces.
//
// - Every DC draws on a Cairo ARGB32 image surface: a window's DC on the
//   window's picture, a memory DC on the bitmap selected into it. Pixels are
//   kept opaque (alpha 255); GDI ignores alpha and so does every call here
//   except where a bitmap is read back as 32-bit DIB bits.
// - Shapes are drawn without anti-aliasing, on whole pixels, as GDI draws
//   them: a rectangle's right and bottom edges are excluded from fills,
//   Rectangle/Ellipse take the pen's width inside their bounding box, LineTo
//   leaves out its last point. Text is drawn with grey-scale anti-aliasing.
// - Drawing modes other than R2_COPYPEN and every raster operation other
//   than a plain copy are computed on the pixels (all 16 binary and all 256
//   ternary operations), since Cairo has no such operators.
// - Fonts come from fontconfig. The Windows face names the system asks for
//   ("MS Shell Dlg", "MS Sans Serif", "Tahoma", "Segoe UI", "Arial", "Courier
//   New", "Times New Roman", ...) map to DejaVu Sans, DejaVu Sans Mono and
//   DejaVu Serif, so text is wider than on Windows; every size is measured
//   from the font that is drawn, never assumed.
// - The device is a 96-DPI, 32-bit-per-pixel display. There is no printer,
//   no palette (8-bit palettes are not kept) and no metafile.
// - Regions are sets of rectangles; elliptic, polygonal and round regions
//   are not provided.
// - Objects are shared by the process, as on Windows; a handle names one
//   object until DeleteObject, and a deleted handle is never given again.
//   Deleting an object selected into a DC fails (FALSE), as on Windows.
// - Icons are a colour bitmap with an AND mask (CreateIconIndirect); cursors
//   are icons with a hot spot.
//
// Calls and forms not listed here stop the process, naming the call
// (win32/Unsupported.h).

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

// ---- Handles

ORVEX_DECLARE_HANDLE(HDC);
ORVEX_DECLARE_HANDLE(HPEN);
ORVEX_DECLARE_HANDLE(HFONT);
ORVEX_DECLARE_HANDLE(HBITMAP);
ORVEX_DECLARE_HANDLE(HRGN);
ORVEX_DECLARE_HANDLE(HPALETTE);
typedef void* HGDIOBJ;

typedef int* LPINT;

// ---- Colours

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// ---- Structures

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

constexpr int LF_FACESIZE = 32;

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;
typedef LPLOGFONTW LPLOGFONT;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;
typedef LPTEXTMETRICW LPTEXTMETRIC;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION;

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

typedef struct tagDRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;
} DRAWTEXTPARAMS, *LPDRAWTEXTPARAMS;

typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC hdc, LPARAM lData, WPARAM wData, int cx, int cy);

// ---- Constants

// Object types (GetObjectType, GetCurrentObject).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8;
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Binary drawing modes (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, StretchBlt, PatBlt).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD NOMIRRORBITMAP = 0x80000000;
constexpr DWORD CAPTUREBLT = 0x40000000;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Stretching modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// Region combination and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Graphics modes (only GM_COMPATIBLE is kept).
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Font weights, character sets, precisions, qualities, pitches, families.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_REGULAR = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
// tmPitchAndFamily bits.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 0x04;

// GetDeviceCaps indexes and answers.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int VREFRESH = 116;
constexpr int DESKTOPVERTRES = 117;
constexpr int DESKTOPHORZRES = 118;
constexpr int SHADEBLENDCAPS = 120;
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr UINT BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x0010;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFC_POPUPMENU = 5;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_MENUARROWRIGHT = 0x0004;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_SCROLLSIZEGRIPRIGHT = 0x0010;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_TRANSPARENT = 0x0800;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// DrawState.
constexpr UINT DST_COMPLEX = 0x0000;
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_UNION = 0x0010;
constexpr UINT DSS_DISABLED = 0x0020;
constexpr UINT DSS_MONO = 0x0080;
constexpr UINT DSS_HIDEPREFIX = 0x0200;
constexpr UINT DSS_PREFIXONLY = 0x0400;
constexpr UINT DSS_RIGHT = 0x8000;

// DrawIconEx.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

extern "C" {

// ---- Rectangles (a rectangle holds its left and top edges, not its right
// and bottom ones)

ORVEX_EXPORT BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
ORVEX_EXPORT BOOL WINAPI SetRectEmpty(LPRECT lprc);
ORVEX_EXPORT BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
ORVEX_EXPORT BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
ORVEX_EXPORT BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
// FALSE and an empty result when the two do not overlap.
ORVEX_EXPORT BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
ORVEX_EXPORT BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
ORVEX_EXPORT BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
ORVEX_EXPORT BOOL WINAPI IsRectEmpty(const RECT* lprc);
ORVEX_EXPORT BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
ORVEX_EXPORT BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2);

// ---- Device contexts

// A memory DC holding a 1x1 monochrome bitmap; hdc may be null (the screen).
ORVEX_EXPORT HDC WINAPI CreateCompatibleDC(HDC hdc);
// Only L"DISPLAY" with null device and output: a DC on a picture of the
// whole virtual screen.
ORVEX_EXPORT HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort,
                                  const void* pdm);
ORVEX_EXPORT BOOL WINAPI DeleteDC(HDC hdc);
// The DC's state (objects, colours, modes, origins, clip) on a stack; the
// level, 0 on failure.
ORVEX_EXPORT int WINAPI SaveDC(HDC hdc);
// A negative level counts back from the newest.
ORVEX_EXPORT BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
ORVEX_EXPORT int WINAPI GetDeviceCaps(HDC hdc, int index);
ORVEX_EXPORT HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
ORVEX_EXPORT BOOL WINAPI GdiFlush(void);
// The window whose DC this is; null for memory and screen DCs.
ORVEX_EXPORT HWND WINAPI WindowFromDC(HDC hDC);

// ---- Objects

ORVEX_EXPORT HGDIOBJ WINAPI GetStockObject(int i);
// Selecting a region is SelectClipRgn and answers its region type cast to
// HGDIOBJ; other objects answer the one they replace, null on failure.
ORVEX_EXPORT HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// Stock objects are never deleted (TRUE, nothing happens).
ORVEX_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ ho);
ORVEX_EXPORT DWORD WINAPI GetObjectType(HGDIOBJ h);
// LOGPEN, LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION; with a null buffer, the
// size needed.
ORVEX_EXPORT int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv);

// ---- Pens and brushes

ORVEX_EXPORT HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
ORVEX_EXPORT HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
// PS_GEOMETRIC with a solid brush, or PS_COSMETIC (PS_ALTERNATE included)
// of width 1; user styles are not provided.
ORVEX_EXPORT HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush,
                                      DWORD cStyle, const DWORD* pstyle);
ORVEX_EXPORT HBRUSH WINAPI CreateSolidBrush(COLORREF color);
ORVEX_EXPORT HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
// The bitmap's pixels repeated from the brush origin; a monochrome bitmap
// draws its 0 bits in the text colour and its 1 bits in the background
// colour of the DC it fills on. The brush keeps a copy of the pixels.
ORVEX_EXPORT HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
ORVEX_EXPORT HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
ORVEX_EXPORT COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
ORVEX_EXPORT COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
ORVEX_EXPORT BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);

// ---- Colours and modes of a DC

ORVEX_EXPORT COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
ORVEX_EXPORT COLORREF WINAPI GetTextColor(HDC hdc);
ORVEX_EXPORT COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
ORVEX_EXPORT COLORREF WINAPI GetBkColor(HDC hdc);
ORVEX_EXPORT int WINAPI SetBkMode(HDC hdc, int mode);
ORVEX_EXPORT int WINAPI GetBkMode(HDC hdc);
ORVEX_EXPORT int WINAPI SetROP2(HDC hdc, int rop2);
ORVEX_EXPORT int WINAPI GetROP2(HDC hdc);
ORVEX_EXPORT int WINAPI SetPolyFillMode(HDC hdc, int mode);
ORVEX_EXPORT int WINAPI GetPolyFillMode(HDC hdc);
ORVEX_EXPORT int WINAPI SetStretchBltMode(HDC hdc, int mode);
ORVEX_EXPORT int WINAPI GetStretchBltMode(HDC hdc);
ORVEX_EXPORT UINT WINAPI SetTextAlign(HDC hdc, UINT align);
ORVEX_EXPORT UINT WINAPI GetTextAlign(HDC hdc);
ORVEX_EXPORT int WINAPI SetGraphicsMode(HDC hdc, int iMode);
ORVEX_EXPORT int WINAPI GetGraphicsMode(HDC hdc);
ORVEX_EXPORT COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);

// ---- Mapping modes and origins

ORVEX_EXPORT int WINAPI SetMapMode(HDC hdc, int iMode);
ORVEX_EXPORT int WINAPI GetMapMode(HDC hdc);
ORVEX_EXPORT BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
ORVEX_EXPORT BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
ORVEX_EXPORT BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// Kept only in MM_ISOTROPIC and MM_ANISOTROPIC (FALSE is not answered in the
// fixed modes: the call is ignored there, as on Windows).
ORVEX_EXPORT BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
ORVEX_EXPORT BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
ORVEX_EXPORT BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
ORVEX_EXPORT BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
ORVEX_EXPORT BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
ORVEX_EXPORT BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);

// ---- Lines and shapes (logical coordinates)

ORVEX_EXPORT BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
ORVEX_EXPORT BOOL WINAPI LineTo(HDC hdc, int x, int y);
ORVEX_EXPORT BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
ORVEX_EXPORT BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
ORVEX_EXPORT BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
ORVEX_EXPORT BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
ORVEX_EXPORT BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
ORVEX_EXPORT BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
ORVEX_EXPORT BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width,
                                   int height);
ORVEX_EXPORT BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Counter-clockwise from the radial through (x3, y3) to the one through (x4, y4).
ORVEX_EXPORT BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                             int y4);
ORVEX_EXPORT BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1,
                             int xr2, int yr2);
ORVEX_EXPORT COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
ORVEX_EXPORT BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip region or the surface.
ORVEX_EXPORT COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

// user32's rectangle drawing: the brush may also be a system colour index + 1.
ORVEX_EXPORT int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ORVEX_EXPORT int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ORVEX_EXPORT BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc);
// A dotted frame (every other pixel) drawn with XOR: twice removes it.
ORVEX_EXPORT BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);

// ---- Regions and clipping

ORVEX_EXPORT HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
ORVEX_EXPORT HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
ORVEX_EXPORT BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// The destination must already exist; answers its new type, ERROR on failure.
ORVEX_EXPORT int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
ORVEX_EXPORT int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
ORVEX_EXPORT int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
ORVEX_EXPORT BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
ORVEX_EXPORT BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
ORVEX_EXPORT BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
ORVEX_EXPORT BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
ORVEX_EXPORT BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
ORVEX_EXPORT BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
ORVEX_EXPORT BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
// The region is in device units and is copied; null removes the clip region.
ORVEX_EXPORT int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
ORVEX_EXPORT int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// In logical units.
ORVEX_EXPORT int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
ORVEX_EXPORT int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
ORVEX_EXPORT int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
// The bounds of what can be drawn, in logical units.
ORVEX_EXPORT int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
// 1 and a copy of the clip region in hrgn; 0 when the DC has none.
ORVEX_EXPORT int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
ORVEX_EXPORT BOOL WINAPI PtVisible(HDC hdc, int x, int y);
ORVEX_EXPORT BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect);

// ---- Fonts and text

ORVEX_EXPORT HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation,
                                      int cWeight, DWORD bItalic, DWORD bUnderline,
                                      DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                                      DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                      LPCWSTR pszFaceName);
ORVEX_EXPORT HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
// The face name of the selected font as it was asked for.
ORVEX_EXPORT int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
ORVEX_EXPORT BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
ORVEX_EXPORT BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
// How many characters fit in nMaxExtent (when lpnFit is given) and the
// extent of each prefix (when lpnDx is given).
ORVEX_EXPORT BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString,
                                               int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                                               LPSIZE lpSize);
ORVEX_EXPORT BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// lpDx (the advance of each character) is honoured.
ORVEX_EXPORT BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                     LPCWSTR lpString, UINT c, const INT* lpDx);
// A count of -1 takes the string to its NUL. Answers the height of the text
// (from the rectangle's top; with DT_VCENTER or DT_BOTTOM the offset to the
// bottom of the text). With DT_CALCRECT nothing is drawn and the rectangle's
// right and bottom are set to the text's extent.
ORVEX_EXPORT int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc,
                                  UINT format);
ORVEX_EXPORT int WINAPI DrawTextExW(HDC hdc, LPWSTR lpchText, int cchText, LPRECT lprc,
                                    UINT format, LPDRAWTEXTPARAMS lpdtp);

// ---- Bitmaps

// 1 bit (monochrome) or 32 bits per pixel with one plane; the bits, when
// given, in rows padded to 16 bits as Windows takes them.
ORVEX_EXPORT HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                         const void* lpBits);
ORVEX_EXPORT HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm);
// Of the DC's format: 32 bits for a window or screen DC, the format of the
// selected bitmap for a memory DC (monochrome for a fresh one, as on
// Windows). Black at first.
ORVEX_EXPORT HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// 32-bit (BI_RGB) DIB sections with *ppvBits readable and writable at any
// time; bottom-up (positive height) and top-down (negative height) rows. The
// other depths stop the process, naming the call.
ORVEX_EXPORT HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                             void** ppvBits, HANDLE hSection, DWORD offset);
// 32-, 24-, 8-, 4- and 1-bit BI_RGB source bits (with their colour tables).
ORVEX_EXPORT HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit,
                                           const void* pjBits, const BITMAPINFO* pbmi,
                                           UINT iUsage);
// Reads rows as 32- or 24-bit BI_RGB DIB bits (null lpvBits fills in the
// header's size fields only).
ORVEX_EXPORT int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
                                  LPBITMAPINFO lpbmi, UINT usage);
ORVEX_EXPORT int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines,
                                  const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse);
ORVEX_EXPORT int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth,
                                      int DestHeight, int xSrc, int ySrc, int SrcWidth,
                                      int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                                      UINT iUsage, DWORD rop);
ORVEX_EXPORT int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h,
                                          int xSrc, int ySrc, UINT StartScan, UINT cLines,
                                          const void* lpvBits, const BITMAPINFO* lpbmi,
                                          UINT ColorUse);
// Colour to monochrome: pixels of the source's background colour become 1
// (white), others 0. Monochrome to colour: 0 bits take the destination's
// text colour, 1 bits its background colour.
ORVEX_EXPORT BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1,
                                int y1, DWORD rop);
ORVEX_EXPORT BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                    HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
                                    DWORD rop);
ORVEX_EXPORT BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Source pixels of crTransparent are left out.
ORVEX_EXPORT BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest,
                                        int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                                        int yoriginSrc, int wSrc, int hSrc, UINT crTransparent);

// ---- Icons

ORVEX_EXPORT HICON WINAPI CreateIconIndirect(PICONINFO piconinfo);
// New copies of the icon's bitmaps, which the caller deletes.
ORVEX_EXPORT BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo);
ORVEX_EXPORT HICON WINAPI CopyIcon(HICON hIcon);
ORVEX_EXPORT BOOL WINAPI DestroyIcon(HICON hIcon);
ORVEX_EXPORT BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
ORVEX_EXPORT BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth,
                                    int cyWidth, UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw,
                                    UINT diFlags);

// ---- The classic frame drawing of user32

// Edges in the 3-D colours: the outer and inner borders, then BF_MIDDLE's
// fill; BF_ADJUST shrinks the rectangle by what was drawn.
ORVEX_EXPORT BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
ORVEX_EXPORT BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
ORVEX_EXPORT BOOL WINAPI DrawStateW(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack,
                                    LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
                                    UINT uFlags);

}  // extern "C"

inline HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* pdm) {
  return CreateDCW(driver, device, port, pdm);
}
inline int GetObject(HGDIOBJ h, int c, LPVOID pv) { return GetObjectW(h, c, pv); }
inline HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                        DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                        DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                        DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  return CreateFontW(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline,
                     bStrikeOut, iCharSet, iOutPrecision, iClipPrecision, iQuality,
                     iPitchAndFamily, pszFaceName);
}
inline HFONT CreateFontIndirect(const LOGFONTW* lplf) { return CreateFontIndirectW(lplf); }
inline int GetTextFace(HDC hdc, int c, LPWSTR lpName) { return GetTextFaceW(hdc, c, lpName); }
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICW lptm) { return GetTextMetricsW(hdc, lptm); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR s, int c, LPSIZE psizl) {
  return GetTextExtentPoint32W(hdc, s, c, psizl);
}
inline BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR s, int c, int nMaxExtent, LPINT lpnFit,
                                 LPINT lpnDx, LPSIZE lpSize) {
  return GetTextExtentExPointW(hdc, s, c, nMaxExtent, lpnFit, lpnDx, lpSize);
}
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR s, int c) { return TextOutW(hdc, x, y, s, c); }
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR s, UINT c,
                       const INT* lpDx) {
  return ExtTextOutW(hdc, x, y, options, lprect, s, c, lpDx);
}
inline int DrawText(HDC hdc, LPCWSTR s, int c, LPRECT lprc, UINT format) {
  return DrawTextW(hdc, s, c, lprc, format);
}
inline int DrawTextEx(HDC hdc, LPWSTR s, int c, LPRECT lprc, UINT format, LPDRAWTEXTPARAMS p) {
  return DrawTextExW(hdc, s, c, lprc, format, p);
}
inline BOOL DrawState(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData,
                      WPARAM wData, int x, int y, int cx, int cy, UINT uFlags) {
  return DrawStateW(hdc, hbrFore, qfnCallBack, lData, wData, x, y, cx, cy, uFlags);
}
