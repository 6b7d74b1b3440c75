#include "gdiplus/GdiplusFont.h"

#include "Internal.h"
#include "gdiplus/GdiplusGraphics.h"

#include <win32/Unsupported.h>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace Gdiplus {

namespace internal {

// Encodes each wchar_t as one whole code point, so it expects 32-bit wide characters; surrogate
// pairs are not joined. For example U+20AC takes the third branch and becomes E2 82 AC.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    const auto c = static_cast<uint32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace internal

namespace {

// Lowercases byte by byte for comparing names without regard to case. The cast to unsigned char is
// needed because tolower is undefined for negative values other than EOF.
std::string Folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The Windows faces the system's windows ask for, and what stands for them.
const char* StandIn(const std::string& folded) {
  static const std::pair<const char*, const char*> kFaces[] = {
      {"ms shell dlg", "DejaVu Sans"},
      {"ms shell dlg 2", "DejaVu Sans"},
      {"microsoft sans serif", "DejaVu Sans"},
      {"ms sans serif", "DejaVu Sans"},
      {"tahoma", "DejaVu Sans"},
      {"segoe ui", "DejaVu Sans"},
      {"arial", "DejaVu Sans"},
      {"verdana", "DejaVu Sans"},
      {"courier new", "DejaVu Sans Mono"},
      {"courier", "DejaVu Sans Mono"},
      {"consolas", "DejaVu Sans Mono"},
      {"lucida console", "DejaVu Sans Mono"},
      {"lucida sans typewriter", "DejaVu Sans Mono"},
      {"times new roman", "DejaVu Serif"},
      {"times", "DejaVu Serif"},
      {"georgia", "DejaVu Serif"},
      {"garamond", "DejaVu Serif"},
      {"book antiqua", "DejaVu Serif"},
      {"palatino linotype", "DejaVu Serif"},
  };
  // The table's names must be in lower case, since the argument has been folded and the comparison
  // is exact.
  for (const auto& [face, standIn] : kFaces) {
    if (folded == face) return standIn;
  }
  return nullptr;
}

// The mutex is deliberately left allocated, so code that still uses fonts while static objects are
// being destroyed can lock it.
std::mutex& FontMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// The fontconfig family of that name, or empty when fontconfig has none.
std::string FindFamily(const std::string& name) {
  std::lock_guard<std::mutex> lock(FontMutex());
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
  // rules first and the defaults after them.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string found;
  if (match != nullptr) {
    FcChar8* family = nullptr;
    // FcFontMatch answers with the nearest font even if the family is not installed, so a match
    // alone proves nothing. A font can carry several family names, for instance in different
    // languages, and one of them must equal the requested name apart from case.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      if (Folded(reinterpret_cast<const char*>(family)) == Folded(name)) {
        found = reinterpret_cast<const char*>(family);
        break;
      }
    }
    FcPatternDestroy(match);
  }
  return found;
}

// Font faces by family and style, made once and kept for the process.
cairo_font_face_t* FaceOf(const std::string& family, int style) {
  static auto* faces = new std::map<std::pair<std::string, int>, cairo_font_face_t*>;
  std::lock_guard<std::mutex> lock(FontMutex());
  // Only bold and italic select a face. Other style bits are masked off, so they do not create
  // duplicate entries.
  const auto key = std::make_pair(family, style & FontStyleBoldItalic);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      (style & FontStyleBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT,
                      (style & FontStyleItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) OrvexUnsupported("Font", ("no font file for " + family).c_str());
  // Cairo takes its own reference to the matched pattern, which is why it can be released straight
  // away.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  // The map keeps the face's reference. Callers borrow the pointer and must not destroy it.
  faces->emplace(key, face);
  return face;
}

// Makes a scaled font that the caller must destroy. With an identity device matrix, size is the em
// height in device pixels.
cairo_scaled_font_t* MakeScaled(cairo_font_face_t* face, double size, bool antialias) {
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  // Metrics stay fractional and are not rounded to whole pixels, so they scale in proportion to
  // the size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

// Design units to the em, reported for every available family whatever its font file uses;
// DesignExtents scales to this same number, so ratios between the metrics hold.
constexpr int kEmUnits = 2048;

}  // namespace

// ---- FontFamily

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name, const FontCollection* fontCollection) {
  if (fontCollection != nullptr) OrvexUnsupported("FontFamily", "private font collections");
  m_name = name != nullptr ? name : L"";
  const std::string utf8 = internal::Utf8(m_name);
  if (const char* standIn = StandIn(Folded(utf8))) {
    m_matched = standIn;
  } else if (!utf8.empty()) {
    m_matched = FindFamily(utf8);
  }
  m_available = !m_matched.empty();
  if (!m_available) m_lastStatus = FontFamilyNotFound;
}

FontFamily::FontFamily(const FontFamily& other) = default;
FontFamily& FontFamily::operator=(const FontFamily& other) = default;
FontFamily::~FontFamily() = default;

// Created on first use and kept for the life of the process; callers must not delete it. The serif
// and monospace getters work the same way.
const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily* family = new FontFamily(L"Microsoft Sans Serif");
  return family;
}

const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily* family = new FontFamily(L"Times New Roman");
  return family;
}

const FontFamily* FontFamily::GenericMonospace() {
  static const FontFamily* family = new FontFamily(L"Courier New");
  return family;
}

Status FontFamily::GetFamilyName(WCHAR name[32], WORD) const {
  if (name == nullptr) return InvalidParameter;
  const std::wstring shown = m_name.substr(0, 31);
  std::copy(shown.begin(), shown.end(), name);
  name[shown.size()] = L'\0';
  return Ok;
}

Status FontFamily::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

namespace {

// At 2048 pixels to the em, an ascent of 1901 pixels is an ascent of 1901 design units. The scaled
// font is made and destroyed at each call; only the face is cached.
cairo_font_extents_t DesignExtents(const std::string& family, int style) {
  cairo_scaled_font_t* scaled = MakeScaled(FaceOf(family, style), kEmUnits, true);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  cairo_scaled_font_destroy(scaled);
  return extents;
}

}  // namespace

WORD FontFamily::GetEmHeight(INT) const { return m_available ? kEmUnits : 0; }

WORD FontFamily::GetCellAscent(INT style) const {
  return m_available ? static_cast<WORD>(std::lround(DesignExtents(m_matched, style).ascent)) : 0;
}

WORD FontFamily::GetCellDescent(INT style) const {
  return m_available ? static_cast<WORD>(std::lround(DesignExtents(m_matched, style).descent)) : 0;
}

WORD FontFamily::GetLineSpacing(INT style) const {
  return m_available ? static_cast<WORD>(std::lround(DesignExtents(m_matched, style).height)) : 0;
}

// ---- Font

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit,
           const FontCollection* fontCollection)
    : Font(static_cast<const FontFamily*>(nullptr), emSize, style, unit) {
  // The delegated constructor has already checked size, style and unit with no family. If the
  // family is then missing, FontFamilyNotFound replaces an InvalidParameter recorded there.
  m_family = FontFamily(familyName, fontCollection);
  if (!m_family.IsAvailable()) m_lastStatus = FontFamilyNotFound;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_size(emSize), m_style(style), m_unit(unit) {
  if (family != nullptr) m_family = *family;
  if ((style & (FontStyleUnderline | FontStyleStrikeout)) != 0)
    OrvexUnsupported("Font", "underlined and struck-out text");
  if (family != nullptr && !family->IsAvailable()) m_lastStatus = FontFamilyNotFound;
  // Checked last, so here a bad size or unit takes precedence over a missing family.
  if (emSize <= 0 || unit == UnitDisplay) m_lastStatus = InvalidParameter;
}

// The scaled fonts are left out because each Font destroys its own; sharing the pointers would
// free them twice. The copy makes new ones when needed, and the status is not carried over either.
Font::Font(const Font& other)
    : m_family(other.m_family), m_size(other.m_size), m_style(other.m_style), m_unit(other.m_unit) {}

Font::~Font() {
  for (cairo_scaled_font_t* scaled : m_scaled) {
    if (scaled != nullptr) cairo_scaled_font_destroy(scaled);
  }
}

Font* Font::Clone() const { return new Font(*this); }

Status Font::GetFamily(FontFamily* family) const {
  if (family == nullptr) return InvalidParameter;
  *family = m_family;
  return Ok;
}

Status Font::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

namespace {

// Pixels per unit at the given resolution.
double UnitPixels(Unit unit, double dpi) {
  // A point is 1/72 inch, so 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels. Units without a
  // physical length count as pixels.
  switch (unit) {
    case UnitPoint:
      return dpi / 72.0;
    case UnitInch:
      return dpi;
    case UnitDocument:
      return dpi / 300.0;
    case UnitMillimeter:
      return dpi / 25.4;
    default:
      return 1.0;
  }
}

}  // namespace

// Fixed at 96 dpi, unlike GetHeight, which takes the resolution from its caller.
REAL Font::EmPixels() const { return static_cast<REAL>(m_size * UnitPixels(m_unit, 96.0)); }

REAL Font::GetHeight(REAL dpi) const {
  if (!m_family.IsAvailable()) return 0;
  const double em = m_size * UnitPixels(m_unit, dpi);
  // Line spacing is in design units, so dividing by 2048 gives a fraction of the em: 16 pixels
  // with a spacing of 2384 give 18.625.
  return static_cast<REAL>(em * m_family.GetLineSpacing(m_style) / kEmUnits);
}

REAL Font::GetHeight(const Graphics* graphics) const {
  return GetHeight(graphics != nullptr ? graphics->GetDpiY() : 96.0f);
}

// Returns a font that still belongs to this object, valid until the Font is destroyed, or null
// without a usable family or a positive size. The smoothed and unsmoothed versions are cached
// separately.
cairo_scaled_font_t* Font::ScaledFont(bool antialias) const {
  if (!m_family.IsAvailable() || m_size <= 0) return nullptr;
  // A reference to the cache slot, so the assignment below fills the cache itself.
  cairo_scaled_font_t*& scaled = m_scaled[antialias ? 1 : 0];
  if (scaled == nullptr) scaled = MakeScaled(FaceOf(m_family.MatchedFamily(), m_style), EmPixels(), antialias);
  return scaled;
}

// ---- StringFormat

StringFormat::StringFormat(INT formatFlags, WORD) : m_flags(formatFlags) {}

// A null format yields the defaults; otherwise all members are copied, including the padding
// setting, which no constructor argument covers.
StringFormat::StringFormat(const StringFormat* format) : StringFormat() {
  if (format != nullptr) *this = *format;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat* format = new StringFormat();
  return format;
}

const StringFormat* StringFormat::GenericTypographic() {
  // The lambda runs once, so the shared object has its padding switched off before anyone can see
  // it.
  static const StringFormat* format = [] {
    auto* made = new StringFormat(StringFormatFlagsNoClip | StringFormatFlagsLineLimit |
                                  StringFormatFlagsNoFitBlackBox);
    made->m_padded = false;
    return made;
  }();
  return format;
}

Status StringFormat::SetFormatFlags(INT flags) {
  m_flags = flags;
  return Ok;
}

Status StringFormat::SetAlignment(StringAlignment align) {
  // Relies on near and far being the lowest and highest values. A rejected value leaves the
  // alignment unchanged.
  if (align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  m_alignment = align;
  return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
  if (align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  m_lineAlignment = align;
  return Ok;
}

}  // namespace Gdiplus
