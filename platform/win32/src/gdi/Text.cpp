// Fonts and text: Windows face names matched to DejaVu through fontconfig,
// metrics and extents measured from the font that is drawn, TextOut,
// ExtTextOut and DrawText.

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <tuple>

#include "gdi/GdiInternal.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

namespace {

// Turns a device context's LOGFONTW into a cached cairo font, then measures and draws text with
// it. A face name is reduced to one of three families, which gives a fontconfig face and then a
// scaled font at the wanted pixel size; faces, scaled fonts and character advances stay cached for
// the life of the process under one lock. The inner functions work in device pixels, while the
// exported ones take the drawing lock, look up the context and convert results to logical units.
// DrawTextW adds a layout step that splits text into lines before the same run drawing is used.
enum class Family { Sans, Mono, Serif };

std::wstring Lower(const WCHAR* s) {
  std::wstring out;
  for (; s && *s; ++s) out.push_back(static_cast<wchar_t>(std::towlower(*s)));
  return out;
}

// A listed name decides by itself, without regard to case. The pitch and family bits count just
// when the name is empty, so an unlisted name marked FIXED_PITCH still becomes Sans.
Family FamilyOf(const LOGFONTW& lf) {
  const std::wstring face = Lower(lf.lfFaceName);
  static const wchar_t* const mono[] = {
      L"courier new", L"courier",  L"lucida console",        L"consolas",
      L"terminal",    L"fixedsys", L"lucida sans typewriter"};
  static const wchar_t* const serif[] = {L"times new roman",  L"times",    L"georgia",
                                         L"ms serif",         L"garamond", L"book antiqua",
                                         L"palatino linotype"};
  for (const wchar_t* m : mono)
    if (face == m) return Family::Mono;
  for (const wchar_t* s : serif)
    if (face == s) return Family::Serif;
  if (face.empty()) {
    // The low two bits of lfPitchAndFamily hold the pitch and the high four the family, so both
    // are masked before comparing.
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
      return Family::Mono;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return Family::Serif;
  }
  // "MS Shell Dlg", "MS Sans Serif", "Tahoma", "Segoe UI", "Arial", "System"
  // and every other name.
  return Family::Sans;
}

// The font tables below are shared by every thread that draws text (a
// user-interface thread paints its own windows), so one lock guards them.
std::mutex& FontTablesLock() {
  static std::mutex lock;
  return lock;
}

// Returns a face owned by the table, which callers must not destroy. The same family, weight and
// slant give the same pointer, and Scaled relies on that by using the pointer in its own key.
cairo_font_face_t* FaceFor(Family family, bool bold, bool italic) {
  std::lock_guard<std::mutex> hold(FontTablesLock());
  static std::map<std::tuple<Family, bool, bool>, cairo_font_face_t*> faces;
  auto key = std::make_tuple(family, bold, italic);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  const char* name = family == Family::Mono    ? "DejaVu Sans Mono"
                     : family == Family::Serif ? "DejaVu Serif"
                                               : "DejaVu Sans";
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  // Fontconfig expects both substitutions to be applied to a pattern before FcFontMatch, or the
  // match may be wrong.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) OrvexUnsupported("fonts", "a system without the DejaVu fonts");
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  // The cairo face holds its own reference to what it needs, so the matched pattern can be
  // released here.
  FcPatternDestroy(match);
  faces.emplace(key, face);
  return face;
}

// The key holds the size in 64ths of a pixel, so an em of 11 is stored as 704 and sizes that round
// to the same 64th share the font made first. The returned font belongs to the table.
cairo_scaled_font_t* Scaled(cairo_font_face_t* face, double em, bool antialias) {
  std::lock_guard<std::mutex> hold(FontTablesLock());
  static std::map<std::tuple<cairo_font_face_t*, long, bool>, cairo_scaled_font_t*> fonts;
  auto key = std::make_tuple(face, std::lround(em * 64), antialias);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinted metrics round advances to whole pixels; the summed widths and per-character drawing
  // below depend on it.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options,
                                   antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fm, &ctm, options);
  cairo_font_options_destroy(options);
  fonts.emplace(key, font);
  return font;
}

// Falls back to the stock system font when the selected handle finds no font. The reference points
// into the font object, so it is good just while that object lives.
const Font& CurrentFont(Dc& dc) {
  Font* font = FindFont(dc.state.font);
  if (!font) font = FindFont(GetStockObject(SYSTEM_FONT));
  return *font;
}

bool AntialiasFor(Dc& dc, const Font& font) {
  if (font.log.lfQuality == NONANTIALIASED_QUALITY) return false;
  if (dc.kind == DcKind::Memory) {
    // A one-bit bitmap has no grey levels to hold smoothed edges, so text on it is drawn without
    // antialiasing.
    if (Bitmap* b = FindBitmap(dc.state.bitmap); b && b->bitsPixel == 1) return false;
  }
  return true;
}

// Picks face, pixel size and smoothing for a logical font. Escapement and orientation must both be
// 0.
cairo_scaled_font_t* FontFor(Dc& dc, const Font& font) {
  const LOGFONTW& lf = font.log;
  if (lf.lfEscapement != 0 || lf.lfOrientation != 0)
    OrvexUnsupported("fonts", "rotated text (escapement)");
  // Weights fall into two groups: 600 and above use the bold face, and 500 still uses the regular
  // one.
  cairo_font_face_t* face = FaceFor(FamilyOf(lf), lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
  const double scale = ScaleY(dc.state);
  double em;
  // A negative height is the em size itself: -11 at a scale of 1 gives 11 pixels.
  if (lf.lfHeight < 0) {
    em = -lf.lfHeight * scale;
  } else {
    // A positive height is the cell: ascent and descent together.
    cairo_scaled_font_t* unit = Scaled(face, 100, true);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(unit, &e);
    // A height of 0 asks for a default, here a cell of 16 logical units.
    const double cell = (lf.lfHeight > 0 ? lf.lfHeight : 16) * scale;
    // Scales from the font measured at size 100: if its ascent and descent added up to 125, a cell
    // of 16 would need an em of 16 * 100 / 125 = 12.8.
    em = cell * 100 / (e.ascent + e.descent);
  }
  // At least one pixel, because a zero em would give cairo a font matrix it cannot invert.
  return Scaled(face, std::max(1.0, em), AntialiasFor(dc, font));
}

// Advances are whole pixels (metrics are hinted), so a text's width is the
// sum of its characters'; kept per font since layout asks again and again.
double Advance(cairo_scaled_font_t* font, wchar_t c) {
  // Scaled and FaceFor take this same non-recursive lock, so a caller must have its font already
  // and must not hold the lock.
  std::lock_guard<std::mutex> hold(FontTablesLock());
  static std::map<std::pair<cairo_scaled_font_t*, wchar_t>, double> advances;
  auto key = std::make_pair(font, c);
  auto it = advances.find(key);
  if (it != advances.end()) return it->second;
  const wchar_t s[2] = {c, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_text_extents(font, ToUtf8(s).c_str(), &e);
  advances.emplace(key, e.x_advance);
  return e.x_advance;
}

}  // namespace

// Encodes one wchar_t at a time as a whole code point. U+00E9 takes the two-byte branch and
// becomes C3 A9; U+20AC takes three bytes, E2 82 AC.
std::string ToUtf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    // Surrogates and values past the Unicode range become U+FFFD, so a surrogate pair turns into
    // two replacement characters and is not joined.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

cairo_scaled_font_t* DeviceFont(Dc& dc) { return FontFor(dc, CurrentFont(dc)); }

// Fills the metrics in device pixels; GetTextMetricsW converts them afterwards, while drawing and
// layout use them as they are.
void DeviceTextMetrics(Dc& dc, TEXTMETRICW& tm) {
  const Font& font = CurrentFont(dc);
  cairo_scaled_font_t* sf = FontFor(dc, font);
  cairo_font_extents_t e;
  cairo_scaled_font_extents(sf, &e);
  cairo_matrix_t fm;
  cairo_scaled_font_get_font_matrix(sf, &fm);
  // Read back from the scaled font, so it is the size in use after FontFor's cell conversion and
  // one-pixel minimum.
  const double em = fm.yy;
  tm = TEXTMETRICW{};
  // The small allowance keeps rounding noise from adding a pixel: 11.004 becomes 11 and not 12.
  tm.tmAscent = static_cast<LONG>(std::ceil(e.ascent - 0.01));
  tm.tmDescent = static_cast<LONG>(std::ceil(e.descent - 0.01));
  // Summed from the rounded parts, so that a baseline placed at tmAscent leaves exactly tmDescent
  // below it.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell beyond the em: a height of 13 with an em of 11 gives 2.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
  tm.tmExternalLeading =
      std::max<LONG>(0, static_cast<LONG>(std::lround(e.height - e.ascent - e.descent)));
  tm.tmAveCharWidth = static_cast<LONG>(std::lround(Advance(sf, L'x')));
  tm.tmMaxCharWidth = static_cast<LONG>(std::lround(e.max_x_advance));
  tm.tmWeight = font.log.lfWeight ? font.log.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font.log.lfItalic;
  tm.tmUnderlined = font.log.lfUnderline;
  tm.tmStruckOut = font.log.lfStrikeOut;
  const Family family = FamilyOf(font.log);
  // The low bit set means a variable pitch, as GDI has it.
  tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                          (family == Family::Mono ? 0 : TMPF_FIXED_PITCH) |
                                          (family == Family::Mono    ? FF_MODERN
                                           : family == Family::Serif ? FF_ROMAN
                                                                     : FF_SWISS));
  tm.tmCharSet = font.log.lfCharSet;
}

// Adds up single advances without kerning, which matches DrawTextRun, where characters are placed
// one by one.
double DeviceTextWidth(Dc& dc, const std::wstring& text) {
  cairo_scaled_font_t* sf = DeviceFont(dc);
  double w = 0;
  for (wchar_t c : text) w += Advance(sf, c);
  return w;
}

// Takes the top left corner of the run in device pixels. When dx is given it needs an entry for
// every character, in logical units, and replaces the font's own advances.
void DrawTextRun(Dc& dc, Target& target, double x, double y, const std::wstring& text,
                 const INT* dx, bool underlineAll) {
  const Font& font = CurrentFont(dc);
  cairo_scaled_font_t* sf = FontFor(dc, font);
  TEXTMETRICW tm;
  DeviceTextMetrics(dc, tm);
  std::vector<double> advances;
  double width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const double a = dx ? dx[i] * ScaleX(dc.state) : Advance(sf, text[i]);
    advances.push_back(a);
    width += a;
  }
  cairo_t* cr = target.Context();
  // The background goes down before the glyphs, since filling it later would cover them.
  if (dc.state.bkMode == OPAQUE && width > 0) {
    SetSourceColor(cr, OnTarget(target, dc.state.bkColor));
    cairo_rectangle(cr, std::floor(x), std::floor(y), std::ceil(width), tm.tmHeight);
    cairo_fill(cr);
  }
  SetSourceColor(cr, OnTarget(target, dc.state.textColor));
  cairo_set_scaled_font(cr, sf);
  const double baseline = std::floor(y) + tm.tmAscent;
  // Starts on a whole pixel, like the background and underline, so that they line up.
  double pen = std::floor(x);
  for (size_t i = 0; i < text.size(); ++i) {
    // A space leaves no ink, so it just moves the pen.
    if (text[i] != L' ') {
      cairo_move_to(cr, pen, baseline);
      cairo_show_text(cr, ToUtf8(std::wstring(1, text[i])).c_str());
    }
    pen += advances[i];
  }
  // One pixel for every 14 of height, rounded and at least 1: a height of 13 gives 1 and a height
  // of 28 gives 2.
  const double thickness = std::max(1.0, std::round(tm.tmHeight / 14.0));
  if (font.log.lfUnderline || underlineAll) {
    cairo_rectangle(cr, std::floor(x), baseline + 1, std::ceil(width), thickness);
    cairo_fill(cr);
  }
  if (font.log.lfStrikeOut) {
    // The strike line sits a third of the ascent above the baseline: 4 pixels for an ascent of 12.
    cairo_rectangle(cr, std::floor(x), baseline - std::round(tm.tmAscent / 3.0), std::ceil(width),
                    thickness);
    cairo_fill(cr);
  }
  target.MarkDirty();
}

}  // namespace orvex::gdi

using namespace orvex::gdi;

namespace {

// A negative count means the string runs to its terminator. Otherwise exactly that many characters
// are taken, zeros included, so the caller must really have them.
std::wstring Slice(LPCWSTR s, int c) {
  if (!s) return {};
  if (c < 0) return std::wstring(s);
  return std::wstring(s, static_cast<size_t>(c));
}

// Converts a length, not a position: it undoes the scale but applies no origin.
LONG ToLogicalX(const Dc& dc, double v) {
  return static_cast<LONG>(std::lround(v / ScaleX(dc.state)));
}
LONG ToLogicalY(const Dc& dc, double v) {
  return static_cast<LONG>(std::lround(v / ScaleY(dc.state)));
}

}  // namespace

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  const std::wstring face = CurrentFont(*dc).log.lfFaceName;
  // With no buffer the result counts the terminator, so "Tahoma" gives 7; with a buffer the return
  // below leaves it out and gives 6.
  if (!lpName) return static_cast<int>(face.size()) + 1;
  if (c <= 0) return 0;
  // One place is kept for the terminator: a buffer of 4 receives "Tah" and the result is 3.
  const size_t n = std::min(face.size(), static_cast<size_t>(c - 1));
  std::copy_n(face.begin(), n, lpName);
  lpName[n] = 0;
  return static_cast<int>(n);
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || !lptm) return FALSE;
  TEXTMETRICW tm;
  DeviceTextMetrics(*dc, tm);
  // In logical units.
  const double sy = ScaleY(dc->state), sx = ScaleX(dc->state);
  // Values are rounded one by one, so the sum may be off by one: at a scale of 1.5, an ascent of
  // 10 and descent of 4 become 7 and 3, while the height of 14 becomes 9.
  auto ly = [&](LONG v) { return static_cast<LONG>(std::lround(v / sy)); };
  auto lx = [&](LONG v) { return static_cast<LONG>(std::lround(v / sx)); };
  tm.tmHeight = ly(tm.tmHeight);
  tm.tmAscent = ly(tm.tmAscent);
  tm.tmDescent = ly(tm.tmDescent);
  tm.tmInternalLeading = ly(tm.tmInternalLeading);
  tm.tmExternalLeading = ly(tm.tmExternalLeading);
  tm.tmAveCharWidth = lx(tm.tmAveCharWidth);
  tm.tmMaxCharWidth = lx(tm.tmMaxCharWidth);
  *lptm = tm;
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  // With no fit or dx arrays wanted, the maximum extent of 0 has no effect on the size.
  return GetTextExtentExPointW(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || !lpSize || cchString < 0 || (cchString > 0 && !lpszString)) return FALSE;
  cairo_scaled_font_t* sf = DeviceFont(*dc);
  TEXTMETRICW tm;
  DeviceTextMetrics(*dc, tm);
  double total = 0;
  int fit = 0;
  for (int i = 0; i < cchString; ++i) {
    total += Advance(sf, lpszString[i]);
    // Converts the running total and not the single advance, so rounding errors do not pile up
    // along the string.
    const LONG logical = ToLogicalX(*dc, total);
    if (lpnDx) lpnDx[i] = logical;
    // With advances of 7 at a scale of 1 and a limit of 20, the totals 7, 14 and 21 give a fit of
    // 2. The loop goes on past the limit because lpnDx and the size cover the whole string.
    if (logical <= nMaxExtent) fit = i + 1;
  }
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = ToLogicalX(*dc, total);
  lpSize->cy = ToLogicalY(*dc, tm.tmHeight);
  return TRUE;
}

namespace {

// Places and draws one run at a logical point with the DC's text alignment.
BOOL TextAt(Dc& dc, Target& t, int x, int y, const std::wstring& text, const INT* dx) {
  const bool updateCp = (dc.state.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the coordinates passed in are ignored and the current position is used.
  if (updateCp) {
    x = dc.state.position.x;
    y = dc.state.position.y;
  }
  const POINT p = ToDevicePoint(dc.state, x, y);
  TEXTMETRICW tm;
  DeviceTextMetrics(dc, tm);
  double width = 0;
  if (dx) {
    for (size_t i = 0; i < text.size(); ++i) width += dx[i] * ScaleX(dc.state);
  } else {
    width = DeviceTextWidth(dc, text);
  }
  double left = p.x, top = p.y;
  // The alignment values share bits: TA_CENTER contains TA_RIGHT, and TA_BASELINE contains
  // TA_BOTTOM. The masked value is therefore compared whole, as a test for the TA_RIGHT bit would
  // also match centred text.
  const UINT h = dc.state.textAlign & TA_CENTER;
  if (h == TA_CENTER)
    left -= width / 2;
  else if (h == TA_RIGHT)
    left -= width;
  const UINT v = dc.state.textAlign & TA_BASELINE;
  if (v == TA_BASELINE)
    top -= tm.tmAscent;
  else if (v == TA_BOTTOM)
    top -= tm.tmHeight;
  DrawTextRun(dc, t, left, top, text, dx, false);
  if (updateCp) {
    const LONG advance = ToLogicalX(dc, width);
    // Left-aligned text moves the current position forward and right-aligned text moves it back;
    // centred text leaves it alone.
    if (h == TA_LEFT)
      dc.state.position.x += advance;
    else if (h == TA_RIGHT)
      dc.state.position.x -= advance;
  }
  return TRUE;
}

}  // namespace

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || c < 0 || (c > 0 && !lpString)) return FALSE;
  Target t(*dc);
  if (!t.Ok()) return FALSE;
  return TextAt(*dc, t, x, y, Slice(lpString, c), nullptr);
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || (c > 0 && !lpString)) return FALSE;
  const bool opaque = lprect && (options & ETO_OPAQUE);
  // An opaque rectangle is first tried as a direct fill, and a drawing target is opened when that
  // is refused. Without an opaque rectangle the block just checks that a target can be opened.
  if (!opaque || !FillSolidDirect(*dc, ToDeviceRect(dc->state, *lprect), dc->state.bkColor)) {
    // One target at a time: each brings a DIB section's bits in and out.
    Target t(*dc);
    if (!t.Ok()) return FALSE;
    if (opaque) {
      const RECT r = ToDeviceRect(dc->state, *lprect);
      cairo_t* cr = t.Context();
      SetSourceColor(cr, OnTarget(t, dc->state.bkColor));
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr);
      t.MarkDirty();
    }
  }
  // A call without characters is a plain way to fill a rectangle, so it succeeds here.
  if (c == 0) return TRUE;
  const std::wstring text(lpString, c);
  // ETO_CLIPPED narrows the DC's clip for this call only.
  cairo_region_t* saved = nullptr;
  const bool clip = lprect && (options & ETO_CLIPPED);
  if (clip) {
    // A null region means the context had no clip, and restoring null brings that state back.
    saved = dc->state.clip ? cairo_region_copy(dc->state.clip) : nullptr;
    IntersectClipRect(hdc, lprect->left, lprect->top, lprect->right, lprect->bottom);
  }
  BOOL ok;
  {
    // The inner scope ends the target, and with it the drawing, before the clip is put back.
    Target t(*dc);
    ok = TextAt(*dc, t, x, y, text, lpDx);
  }
  if (clip) {
    // Frees the narrowed region and gives ownership of the saved copy back to the context.
    if (dc->state.clip) cairo_region_destroy(dc->state.clip);
    dc->state.clip = saved;
  }
  return ok;
}

// ---- DrawText

namespace {

struct Line {
  std::wstring text;
  int underline = -1;  // index of the prefixed character in text
};

// Removes prefix marks: "&&" is "&", "&x" underlines x.
Line StripPrefix(const std::wstring& s, UINT format) {
  Line line;
  if (format & DT_NOPREFIX) {
    line.text = s;
    return line;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    // "Save && E&xit" becomes "Save & Exit" with underline 8, the place of the x in the stripped
    // text. With several marks the last one wins.
    if (s[i] == L'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != L'&') line.underline = static_cast<int>(line.text.size());
    } else if (s[i] == L'&') {
      // A lone mark at the very end has nothing to underline and is dropped.
      continue;
    }
    line.text.push_back(s[i]);
  }
  if (format & DT_HIDEPREFIX) line.underline = -1;
  return line;
}

// Measures and splits text for one context and format, in device pixels. It keeps a reference to
// the context, so that must outlive it, and line height and tab width are taken once from the font
// selected at construction.
class Layout {
 public:
  Layout(Dc& dc, UINT format) : dc_(dc), format_(format) {
    TEXTMETRICW tm;
    DeviceTextMetrics(dc, tm);
    lineHeight_ = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // Tab stops lie eight average characters apart: 56 pixels when the average is 7.
    tab_ = 8.0 * tm.tmAveCharWidth;
  }

  double Width(const std::wstring& s) const {
    if (!(format_ & DT_EXPANDTABS)) return DeviceTextWidth(dc_, s);
    double x = 0;
    std::wstring run;
    for (wchar_t c : s) {
      if (c == L'\t') {
        x += DeviceTextWidth(dc_, run);
        run.clear();
        // Moves to the next stop strictly beyond x: with stops 56 apart, 20 goes to 56 and 56 goes
        // to 112.
        x = (std::floor(x / tab_) + 1) * tab_;
      } else {
        run.push_back(c);
      }
    }
    return x + DeviceTextWidth(dc_, run);
  }

  // Shortens a line that does not fit with "..." as the format asks.
  std::wstring Ellipsis(const std::wstring& s, double width) const {
    if (!(format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) || Width(s) <= width)
      return s;
    const std::wstring dots = L"...";
    // Keeps the last separator and what follows, and drops characters before it until the line
    // fits. If there is no separator or even the tail is too wide, the end is shortened instead.
    if (format_ & DT_PATH_ELLIPSIS) {
      const size_t sep = s.find_last_of(L"\\/");
      if (sep != std::wstring::npos) {
        const std::wstring tail = s.substr(sep);
        for (size_t n = sep; n-- > 0;) {
          const std::wstring candidate = s.substr(0, n) + dots + tail;
          if (Width(candidate) <= width) return candidate;
        }
      }
    }
    for (size_t n = s.size(); n-- > 0;) {
      const std::wstring candidate = s.substr(0, n) + dots;
      if (Width(candidate) <= width) return candidate;
    }
    // Nothing shorter is tried, so the dots come back even when they are wider than the space.
    return dots;
  }

  std::vector<Line> Lines(const std::wstring& text, double width) const {
    std::vector<std::wstring> paragraphs;
    if (format_ & DT_SINGLELINE) {
      paragraphs.push_back(text);
    } else {
      std::wstring cur;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
          // A carriage return with its line feed is one break, so "a\r\nb" gives two paragraphs.
          if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
          paragraphs.push_back(cur);
          cur.clear();
        } else if (text[i] == L'\n') {
          paragraphs.push_back(cur);
          cur.clear();
        } else {
          cur.push_back(text[i]);
        }
      }
      // Added even when empty, so text ending in a line break has a last empty line and empty text
      // still yields one line.
      paragraphs.push_back(cur);
    }
    std::vector<Line> lines;
    for (const std::wstring& p : paragraphs) {
      Line stripped = StripPrefix(p, format_);
      if (!(format_ & DT_WORDBREAK) || (format_ & DT_SINGLELINE)) {
        stripped.text = Ellipsis(stripped.text, width);
        lines.push_back(stripped);
        continue;
      }
      // Greedy breaking at spaces; a word longer than the width stays whole.
      size_t start = 0;
      const std::wstring& s = stripped.text;
      // The test includes equality so that an empty paragraph goes round once and gives its empty
      // line.
      while (start <= s.size()) {
        size_t end = start, lastBreak = std::wstring::npos;
        while (end < s.size()) {
          size_t next = s.find(L' ', end);
          if (next == std::wstring::npos) next = s.size();
          // Breaks just when an earlier space is known, so the first word is accepted at whatever
          // width. With room for five equal characters, "aa bb cc" is cut at index 5 into "aa bb"
          // and "cc".
          if (Width(s.substr(start, next - start)) > width && lastBreak != std::wstring::npos)
            break;
          lastBreak = next;
          end = next < s.size() ? next + 1 : next;
          if (next == s.size()) break;
        }
        size_t stop = lastBreak == std::wstring::npos ? s.size() : lastBreak;
        // When the scan reached the end and the rest fits, trailing spaces are taken along, so
        // they do not start another line.
        if (end >= s.size() && Width(s.substr(start)) <= width) stop = s.size();
        Line line;
        line.text = s.substr(start, stop - start);
        while (!line.text.empty() && line.text.back() == L' ') line.text.pop_back();
        // Rebases the mark to its own line: index 7 in the paragraph is index 1 on a line that
        // starts at 6.
        if (stripped.underline >= static_cast<int>(start) &&
            stripped.underline < static_cast<int>(stop))
          line.underline = stripped.underline - static_cast<int>(start);
        lines.push_back(line);
        if (stop >= s.size()) break;
        start = stop;
        while (start < s.size() && s[start] == L' ') ++start;
        if (start >= s.size()) break;
      }
    }
    return lines;
  }

  int LineHeight() const { return lineHeight_; }
  double Tab() const { return tab_; }

 private:
  Dc& dc_;
  UINT format_;
  int lineHeight_ = 0;
  double tab_ = 64;
};

}  // namespace

// Lays out and draws in device pixels, then returns the height in logical units. Layout comes
// first because measuring, alignment and drawing all use the same lines.
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc || !lprc) return 0;
  if (format & DT_RTLREADING) OrvexUnsupported("DrawTextW", "right-to-left reading");
  const std::wstring text = Slice(lpchText, cchText);
  const RECT box = ToDeviceRect(dc->state, *lprc);
  Layout layout(*dc, format);
  const double width = box.right - box.left;
  const std::vector<Line> lines = layout.Lines(text, width);
  double widest = 0;
  for (const Line& l : lines) widest = std::max(widest, layout.Width(l.text));
  // Empty text still lays out as one line, so its height of 0 is set separately.
  const int height = text.empty() ? 0 : layout.LineHeight() * static_cast<int>(lines.size());

  double top = box.top;
  // Vertical alignment applies to single-line text; otherwise the top of the box is kept. A
  // 30-pixel box with a 13-pixel line starts floor(17 / 2) = 8 pixels down when centred.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = box.top + std::floor((box.bottom - box.top - layout.LineHeight()) / 2.0);
    else if (format & DT_BOTTOM)
      top = box.bottom - layout.LineHeight();
  }
  // Returns before a target is opened, so measuring does not need a surface to draw on. The left
  // and top edges stay as they were.
  if (format & DT_CALCRECT) {
    // Measures only: the rectangle takes the text's extent.
    lprc->right = lprc->left + ToLogicalX(*dc, std::ceil(widest));
    lprc->bottom = lprc->top + ToLogicalY(*dc, height);
    return ToLogicalY(*dc, height);
  }
  // A temporary target that ends with this statement, so it is gone before the clip changes and
  // the real one is opened.
  if (!Target(*dc).Ok()) return 0;
  // The clip is copied even with DT_NOCLIP, because the restore at the end destroys the current
  // region in both cases.
  cairo_region_t* saved = dc->state.clip ? cairo_region_copy(dc->state.clip) : nullptr;
  if (!(format & DT_NOCLIP))
    IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  {
    Target clipped(*dc);
    double y = top;
    for (const Line& l : lines) {
      // DT_PREFIXONLY skips the text but still draws the underline and moves down a line.
      if (!(format & DT_PREFIXONLY)) {
        const double w = layout.Width(l.text);
        double x = box.left;
        if (format & DT_CENTER)
          x = box.left + std::floor((width - w) / 2);
        else if (format & DT_RIGHT)
          x = box.right - w;
        if (format & DT_EXPANDTABS) {
          // Draw run by run between tab stops.
          std::wstring run;
          double pen = x;
          // The added line feed acts as an end mark that flushes the last run.
          for (wchar_t c : l.text + L'\n') {
            if (c == L'\t' || c == L'\n') {
              DrawTextRun(*dc, clipped, pen, y, run, nullptr, false);
              pen += DeviceTextWidth(*dc, run);
              run.clear();
              // Stops are counted from the start of the line, as Layout::Width does, so the drawn
              // line is as wide as the measured one.
              if (c == L'\t') pen = x + (std::floor((pen - x) / layout.Tab()) + 1) * layout.Tab();
            } else {
              run.push_back(c);
            }
          }
        } else {
          DrawTextRun(*dc, clipped, x, y, l.text, nullptr, false);
        }
        if (l.underline >= 0) {
          const double ux =
              x + DeviceTextWidth(*dc, l.text.substr(0, static_cast<size_t>(l.underline)));
          const int saveMode = dc->state.bkMode;
          dc->state.bkMode = TRANSPARENT;
          const std::wstring ch(1, l.text[static_cast<size_t>(l.underline)]);
          TEXTMETRICW tm;
          DeviceTextMetrics(*dc, tm);
          cairo_t* cr = clipped.Context();
          SetSourceColor(cr, OnTarget(clipped, dc->state.textColor));
          // Covers the width of the marked character, one pixel below the baseline.
          cairo_rectangle(cr, std::floor(ux), std::floor(y) + tm.tmAscent + 1,
                          std::ceil(DeviceTextWidth(*dc, ch)), 1);
          cairo_fill(cr);
          clipped.MarkDirty();
          dc->state.bkMode = saveMode;
        }
      }
      y += layout.LineHeight();
    }
  }
  if (dc->state.clip) cairo_region_destroy(dc->state.clip);
  dc->state.clip = saved;
  // Measured from the top of the box to the bottom of the text: an offset of 8 and a line of 13
  // give 21.
  if (format & (DT_VCENTER | DT_BOTTOM)) return ToLogicalY(*dc, top - box.top + height);
  return ToLogicalY(*dc, height);
}

// Wraps DrawTextW with margins and a drawn length; the rectangle is changed for the call and put
// back afterwards.
int WINAPI DrawTextExW(HDC hdc, LPWSTR lpchText, int cchText, LPRECT lprc, UINT format,
                       LPDRAWTEXTPARAMS lpdtp) {
  if (format & DT_MODIFYSTRING) OrvexUnsupported("DrawTextExW", "DT_MODIFYSTRING");
  if (lpdtp && (format & DT_TABSTOP)) OrvexUnsupported("DrawTextExW", "tab lengths");
  if (!lprc) return 0;
  // Margins narrow the rectangle the text is laid out in.
  const int left = lpdtp ? lpdtp->iLeftMargin : 0, right = lpdtp ? lpdtp->iRightMargin : 0;
  lprc->left += left;
  lprc->right -= right;
  const int height = DrawTextW(hdc, lpchText, cchText, lprc, format);
  // Undoing the margins also corrects a DT_CALCRECT result: from a left edge of 0, margins of 5
  // and a text 40 wide at a scale of 1 give 5 to 45 inside and 0 to 50 for the caller.
  lprc->left -= left;
  lprc->right += right;
  if (lpdtp) {
    // Reports the length of the input, counted up to the terminator when cchText is negative, and
    // does not depend on how much was visible.
    lpdtp->uiLengthDrawn = static_cast<UINT>(cchText < 0 ? (lpchText ? std::wcslen(lpchText) : 0)
                                                         : static_cast<size_t>(cchText));
  }
  return height;
}
