#pragma once

// The toolkit's wide string: wchar_t text (one code point per unit here),
// NUL-terminated, on the toolkit's allocator so that it may be freed in another
// module than the one that made it. Narrow text is UTF-8.

#include <type_traits>

#include <win32/OrvexExport.h>

class ORVEX_EXPORT XG_wString {
 public:
  XG_wString();
  XG_wString(const XG_wString& other);
  XG_wString(XG_wString&& other) noexcept;
  XG_wString(const wchar_t* text);  // NOLINT: converts like the host's string
  XG_wString(const wchar_t* text, int length);
  // UTF-8; invalid sequences become U+FFFD.
  XG_wString(const char* text);  // NOLINT
  XG_wString(wchar_t c, int repeat);
  ~XG_wString();

  XG_wString& operator=(const XG_wString& other);
  XG_wString& operator=(XG_wString&& other) noexcept;
  XG_wString& operator=(const wchar_t* text);
  XG_wString& operator=(const char* text);

  int Length() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  // Sets the length to 0 and keeps the memory.
  void Empty();

  // Never null: an empty string gives "".
  const wchar_t* Array() const { return m_text != nullptr ? m_text : L""; }
  operator const wchar_t*() const { return Array(); }  // NOLINT
  // The unit at the index; 0 for an index outside the text. Any integer type is taken as
  // it is, so that an unsigned index does not compete with the pointer conversion.
  template <class Index>
  requires std::is_integral_v<Index> wchar_t operator[](Index index) const {
    if constexpr (std::is_signed_v<Index>) {
      if (index < 0) return L'\0';
    }
    return static_cast<unsigned long long>(index) < static_cast<unsigned long long>(m_length)
               ? m_text[index]
               : L'\0';
  }

  // <0, 0 or >0 by code point; a null text compares like "".
  int Compare(const wchar_t* text) const;
  // As Compare on the simple case folding of both sides (orvex::CompareNoCase).
  int CompareNoCase(const wchar_t* text) const;
  bool EqualsNoCase(const wchar_t* text) const { return CompareNoCase(text) == 0; }

  XG_wString& operator+=(const XG_wString& text);
  XG_wString& operator+=(const wchar_t* text);
  XG_wString& operator+=(wchar_t c);
  void Append(const wchar_t* text, int length);

  // printf-style formatting in the "C" locale: "%s" takes a narrow (UTF-8) text,
  // "%S" and "%ls" a wide one. False, with the string emptied, for a format that
  // cannot be written.
  bool Format(const wchar_t* format, ...);

 private:
  bool Reserve(int length);

  wchar_t* m_text = nullptr;
  int m_length = 0;
  int m_capacity = 0;  // units, terminator included
};

ORVEX_EXPORT XG_wString operator+(const XG_wString& a, const XG_wString& b);
ORVEX_EXPORT XG_wString operator+(const XG_wString& a, const wchar_t* b);
ORVEX_EXPORT XG_wString operator+(const wchar_t* a, const XG_wString& b);

inline bool operator==(const XG_wString& a, const XG_wString& b) { return a.Compare(b) == 0; }
inline bool operator==(const XG_wString& a, const wchar_t* b) { return a.Compare(b) == 0; }
inline bool operator==(const wchar_t* a, const XG_wString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const XG_wString& a, const XG_wString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const XG_wString& a, const wchar_t* b) { return a.Compare(b) != 0; }
inline bool operator!=(const wchar_t* a, const XG_wString& b) { return b.Compare(a) != 0; }
inline bool operator<(const XG_wString& a, const XG_wString& b) { return a.Compare(b) < 0; }
