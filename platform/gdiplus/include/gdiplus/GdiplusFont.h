#pragma once

// Font families, fonts and string formats.
//
// Families are found through fontconfig. The Windows face names stand for
// the DejaVu families as in GDI: "MS Shell Dlg" (and "MS Shell Dlg 2"),
// "Microsoft Sans Serif", "MS Sans Serif", "Tahoma", "Segoe UI", "Arial" and
// "Verdana" for DejaVu Sans; "Courier New", "Courier", "Consolas", "Lucida
// Console" and "Lucida Sans Typewriter" for DejaVu Sans Mono; "Times New
// Roman", "Times", "Georgia", "Garamond", "Book Antiqua" and "Palatino
// Linotype" for DejaVu Serif. Any other name must be a family fontconfig has
// (compared without case), else the family is not available
// (FontFamilyNotFound), as GDI+ does not fall back to another family.
//
// Sizes: a font's em size is in its unit (points by default); the screen has
// 96 pixels per inch, so 8 points are 10.67 pixels. A line is the family's
// line spacing high (its ascent, descent and gap).
//
// Text layout (Graphics::DrawString and MeasureString): lines break at line
// feeds and, inside a layout rectangle of non-zero width without
// StringFormatFlagsNoWrap, between words (a word too long for a line breaks
// between characters). Each line is padded by 1/6 of the em size on both ends
// except with GenericTypographic. Text outside the layout rectangle is clipped
// unless StringFormatFlagsNoClip is set. Underline, strikeout, vertical and
// right-to-left text are not provided and stop the process, naming the call.

#include <string>

#include "gdiplus/GdiplusTypes.h"

struct _cairo_scaled_font;

namespace Gdiplus {

class Graphics;
class FontCollection;

class ORVEX_EXPORT FontFamily {
 public:
  FontFamily();
  explicit FontFamily(const WCHAR* name, const FontCollection* fontCollection = nullptr);
  FontFamily(const FontFamily& other);
  FontFamily& operator=(const FontFamily& other);
  ~FontFamily();

  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  static const FontFamily* GenericMonospace();

  // The name the family was asked for; at most 32 characters with the NUL.
  Status GetFamilyName(WCHAR name[32], WORD language = 0) const;
  BOOL IsAvailable() const { return m_available; }
  BOOL IsStyleAvailable(INT style) const { return m_available && (style & ~FontStyleBoldItalic) == 0; }
  // Design units (the em is 2048 of them).
  WORD GetEmHeight(INT style) const;
  WORD GetCellAscent(INT style) const;
  WORD GetCellDescent(INT style) const;
  WORD GetLineSpacing(INT style) const;
  Status GetLastStatus() const;

  // The fontconfig family the name stands for.
  const std::string& MatchedFamily() const { return m_matched; }

 private:
  std::wstring m_name;
  std::string m_matched;
  bool m_available = false;
  mutable Status m_lastStatus = Ok;
};

class ORVEX_EXPORT Font {
 public:
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const FontCollection* fontCollection = nullptr);
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const Font& other);
  Font& operator=(const Font&) = delete;
  ~Font();

  Font* Clone() const;
  Status GetFamily(FontFamily* family) const;
  REAL GetSize() const { return m_size; }
  INT GetStyle() const { return m_style; }
  Unit GetUnit() const { return m_unit; }
  BOOL IsAvailable() const { return m_family.IsAvailable(); }
  // The line spacing in pixels at 96 dots per inch, or at the graphics'.
  REAL GetHeight(const Graphics* graphics) const;
  REAL GetHeight(REAL dpi) const;
  Status GetLastStatus() const;

  // The em size in pixels.
  REAL EmPixels() const;
  // The Cairo font at the em size (owned by the font), or null when the
  // family is not available.
  _cairo_scaled_font* ScaledFont(bool antialias) const;

 private:
  FontFamily m_family;
  REAL m_size;
  INT m_style;
  Unit m_unit;
  mutable _cairo_scaled_font* m_scaled[2] = {nullptr, nullptr};
  mutable Status m_lastStatus = Ok;
};

class ORVEX_EXPORT StringFormat {
 public:
  explicit StringFormat(INT formatFlags = 0, WORD language = 0);
  StringFormat(const StringFormat* format);  // NOLINT: as GDI+ copies
  StringFormat(const StringFormat&) = default;
  StringFormat& operator=(const StringFormat&) = default;

  // Padded lines, no flags; near alignment both ways.
  static const StringFormat* GenericDefault();
  // No padding; StringFormatFlagsNoClip, LineLimit and NoFitBlackBox.
  static const StringFormat* GenericTypographic();

  StringFormat* Clone() const { return new StringFormat(*this); }
  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return m_flags; }
  // Horizontal placement of each line.
  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment() const { return m_alignment; }
  // Vertical placement of the lines.
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment() const { return m_lineAlignment; }
  Status GetLastStatus() const { return Ok; }

  bool Padded() const { return m_padded; }

 private:
  INT m_flags;
  StringAlignment m_alignment = StringAlignmentNear;
  StringAlignment m_lineAlignment = StringAlignmentNear;
  bool m_padded = true;
};

}  // namespace Gdiplus
