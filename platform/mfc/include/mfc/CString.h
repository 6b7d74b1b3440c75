#pragma once

// MFC's wide string, as far as the system's code uses it: text, length,
// comparison, concatenation and the usual slices and searches.

#include <windows.h>

#include <string>

class ORVEX_EXPORT CString {
 public:
  CString() = default;
  CString(LPCWSTR text);
  // Narrow text in the ANSI code page (UTF-8).
  CString(LPCSTR text);
  CString(LPCWSTR text, int length);
  explicit CString(wchar_t c, int repeat = 1);
  CString(const CString& other) = default;
  CString(CString&& other) noexcept = default;
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(LPCWSTR text);
  CString& operator=(LPCSTR text);
  CString& operator=(wchar_t c);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  LPCWSTR GetString() const { return m_text.c_str(); }
  operator LPCWSTR() const { return m_text.c_str(); }
  wchar_t GetAt(int index) const;
  wchar_t operator[](int index) const { return GetAt(index); }

  // Ordinal comparison of the wide units: negative, 0 or positive.
  int Compare(LPCWSTR text) const;
  // The same on the simple case folding of both texts (orvex::CompareNoCase).
  int CompareNoCase(LPCWSTR text) const;

  CString& operator+=(const CString& text);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(wchar_t c);

  // Counts and indices are clamped to the text, as MFC does.
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Index of the first occurrence at or after start, -1 when none.
  int Find(wchar_t c, int start = 0) const;
  int Find(LPCWSTR text, int start = 0) const;
  // Index of the last occurrence, -1 when none.
  int ReverseFind(wchar_t c) const;

 private:
  std::wstring m_text;
};

ORVEX_EXPORT CString operator+(const CString& a, const CString& b);
ORVEX_EXPORT CString operator+(const CString& a, LPCWSTR b);
ORVEX_EXPORT CString operator+(LPCWSTR a, const CString& b);
ORVEX_EXPORT CString operator+(const CString& a, wchar_t b);
ORVEX_EXPORT CString operator+(wchar_t a, const CString& b);

ORVEX_EXPORT bool operator==(const CString& a, const CString& b);
ORVEX_EXPORT bool operator==(const CString& a, LPCWSTR b);
ORVEX_EXPORT bool operator<(const CString& a, const CString& b);
