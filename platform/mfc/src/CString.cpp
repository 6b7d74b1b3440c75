/*
 * Keeps text as a std::wstring behind an interface that forgives bad arguments: null pointers
 * count as empty text in construction and comparison, and positions outside the text are cut to
 * its ends or answered with a null character or -1. Narrow text is converted through the ANSI code
 * page on the way in. The free operators build on the constructors, += and Compare, so those set
 * the rules for null and for order.
 */
#include "mfc/CString.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

namespace {

std::wstring FromNarrow(LPCSTR text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  // Passing -1 makes the call count the terminating null too: "abc" gives 4. So 0 means failure
  // and 1 an empty text.
  int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  // Drops the null that the conversion wrote as the last character.
  wide.resize(static_cast<size_t>(size - 1));
  return wide;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

CString::CString(LPCWSTR text) : m_text(text != nullptr ? text : L"") {}

CString::CString(LPCSTR text) : m_text(FromNarrow(text)) {}

CString::CString(LPCWSTR text, int length) {
  // wcsnlen stops at the first null, so a length larger than the text does not read past its end.
  if (text != nullptr && length > 0) m_text.assign(text, wcsnlen(text, length));
}

CString::CString(wchar_t c, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), c);
}

CString& CString::operator=(LPCWSTR text) {
  m_text = text != nullptr ? text : L"";
  return *this;
}

CString& CString::operator=(LPCSTR text) {
  m_text = FromNarrow(text);
  return *this;
}

CString& CString::operator=(wchar_t c) {
  m_text.assign(1, c);
  return *this;
}

wchar_t CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return L'\0';
  return m_text[static_cast<size_t>(index)];
}

int CString::Compare(LPCWSTR text) const {
  // Reduced to -1, 0 or 1, as wstring::compare promises no more than the sign.
  return Sign(m_text.compare(text != nullptr ? text : L""));
}

int CString::CompareNoCase(LPCWSTR text) const {
  return orvex::CompareNoCase(std::wstring_view(m_text),
                              std::wstring_view(text != nullptr ? text : L""));
}

CString& CString::operator+=(const CString& text) {
  m_text += text.m_text;
  return *this;
}

CString& CString::operator+=(LPCWSTR text) {
  if (text != nullptr) m_text += text;
  return *this;
}

CString& CString::operator+=(wchar_t c) {
  m_text += c;
  return *this;
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // first is clamped before count, so that GetLength() - first is never negative. Mid(3, 10) of
  // "hello" keeps first at 3, cuts count to 2 and gives "lo".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  CString result;
  result.m_text = m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count));
  return result;
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

int CString::Find(wchar_t c, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  size_t at = m_text.find(c, static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR text, int start) const {
  // start may equal the length: an empty text is found there, and any other gives -1.
  if (text == nullptr || start < 0 || start > GetLength()) return -1;
  size_t at = m_text.find(text, static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t c) const {
  size_t at = m_text.rfind(c);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, LPCWSTR b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(LPCWSTR a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, wchar_t b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(wchar_t a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b.GetString()) == 0; }

bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }

bool operator<(const CString& a, const CString& b) { return a.Compare(b.GetString()) < 0; }
