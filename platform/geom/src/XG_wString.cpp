/*
 * Holds a growing, zero-terminated wide text in one heap buffer, with copying, UTF-8 conversion,
 * comparison and printf-style formatting on top of it. Copies and additions of wide text go
 * through Append, which asks Reserve for room, copies the units and puts the terminator back. A
 * null buffer stands for the empty text until the first allocation. Append reports nothing when it
 * finds no room and leaves the text as it was, so a caller that cares must look at the length.
 */
#include "XG_wString.h"

#include <locale.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <string_view>
#include <utility>

#include <windows.h>

#include "XG_Memory.h"

namespace {

// Formatting never follows the process locale: numbers in the "C" form, text as
// UTF-8.
locale_t TextLocale() {
  // Built once, on first use, and kept for the life of the process. If C.UTF-8 cannot be had, the
  // plain C locale takes its place.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

int WideLength(const wchar_t* text) {
  return text == nullptr ? 0 : static_cast<int>(std::wcslen(text));
}

}  // namespace

XG_wString::XG_wString() = default;

XG_wString::XG_wString(const XG_wString& other) { Append(other.m_text, other.m_length); }

XG_wString::XG_wString(XG_wString&& other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_capacity(other.m_capacity) {
  // The source gives up the buffer, or both destructors would free it; it is left as a valid empty
  // text.
  other.m_text = nullptr;
  other.m_length = other.m_capacity = 0;
}

XG_wString::XG_wString(const wchar_t* text) { Append(text, WideLength(text)); }

XG_wString::XG_wString(const wchar_t* text, int length) {
  if (text == nullptr || length <= 0) return;
  // Stop at an embedded terminator, as the text would read anyway.
  const wchar_t* end = std::wmemchr(text, L'\0', static_cast<std::size_t>(length));
  Append(text, end != nullptr ? static_cast<int>(end - text) : length);
}

XG_wString::XG_wString(const char* text) { *this = text; }

XG_wString::XG_wString(wchar_t c, int repeat) {
  if (c == L'\0' || repeat <= 0 || !Reserve(repeat)) return;
  std::wmemset(m_text, c, static_cast<std::size_t>(repeat));
  m_length = repeat;
  m_text[m_length] = L'\0';
}

XG_wString::~XG_wString() { onfree(m_text); }

XG_wString& XG_wString::operator=(const XG_wString& other) {
  if (this != &other) {
    Empty();
    Append(other.m_text, other.m_length);
  }
  return *this;
}

XG_wString& XG_wString::operator=(XG_wString&& other) noexcept {
  if (this != &other) {
    onfree(m_text);
    m_text = other.m_text;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_text = nullptr;
    other.m_length = other.m_capacity = 0;
  }
  return *this;
}

XG_wString& XG_wString::operator=(const wchar_t* text) {
  // Emptying first would wipe the source. When "abcdef" is assigned from its own third unit, the
  // copy holds "cdef" before the old buffer goes.
  if (text != nullptr && m_text != nullptr && text >= m_text && text <= m_text + m_length) {
    // A tail of this very text.
    XG_wString copy(text);
    return *this = std::move(copy);
  }
  Empty();
  Append(text, WideLength(text));
  return *this;
}

XG_wString& XG_wString::operator=(const char* text) {
  Empty();
  if (text == nullptr) return *this;
  const std::size_t n = std::strlen(text);
  // UTF-8 never gives more wide units than it has bytes; malformed input
  // becomes U+FFFD.
  if (n == 0 || n > 0x7FFFFFF0u || !Reserve(static_cast<int>(n))) return *this;
  // The byte count leaves out the terminator, so none is written and the next line adds it.
  // Reserve(n) gave room for n + 1 units; a two-byte "é" fills just one.
  m_length =
      MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(n), m_text, static_cast<int>(n) + 1);
  m_text[m_length] = L'\0';
  return *this;
}

void XG_wString::Empty() {
  m_length = 0;
  if (m_text != nullptr) m_text[0] = L'\0';
}

bool XG_wString::Reserve(int length) {
  if (length < 0) return false;
  // Strictly less, because the capacity counts the terminator too: 16 units hold a text of 15, and
  // Reserve(16) doubles the buffer to 32.
  if (length < m_capacity) return true;
  int capacity = m_capacity < 16 ? 16 : m_capacity;
  while (capacity <= length) capacity = capacity <= 0x3FFFFFFF ? capacity * 2 : length + 1;
  void* grown = onrealloc(m_text, sizeof(wchar_t) * static_cast<std::size_t>(capacity));
  if (grown == nullptr) return false;
  m_text = static_cast<wchar_t*>(grown);
  m_capacity = capacity;
  // A first buffer comes with no terminator, and callers may read the text before anything is put
  // in it.
  if (m_length == 0) m_text[0] = L'\0';
  return true;
}

void XG_wString::Append(const wchar_t* text, int length) {
  if (text == nullptr || length <= 0) return;
  if (m_text != nullptr && text >= m_text && text < m_text + m_capacity) {
    // Appending a piece of itself: the buffer may move while it grows.
    XG_wString copy(text, length);
    Append(copy.m_text, copy.m_length);
    return;
  }
  // The limit is tested by subtraction so that m_length + length cannot overflow an int.
  if (length > 0x7FFFFFF0 - m_length || !Reserve(m_length + length)) return;
  std::wmemcpy(m_text + m_length, text, static_cast<std::size_t>(length));
  m_length += length;
  m_text[m_length] = L'\0';
}

int XG_wString::Compare(const wchar_t* text) const {
  const int c = std::wcscmp(Array(), text != nullptr ? text : L"");
  // wcscmp promises only the sign of its result, so it is narrowed to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int XG_wString::CompareNoCase(const wchar_t* text) const {
  return orvex::CompareNoCase(std::wstring_view(Array(), static_cast<std::size_t>(m_length)),
                              std::wstring_view(text != nullptr ? text : L""));
}

XG_wString& XG_wString::operator+=(const XG_wString& text) {
  Append(text.m_text, text.m_length);
  return *this;
}

XG_wString& XG_wString::operator+=(const wchar_t* text) {
  Append(text, WideLength(text));
  return *this;
}

XG_wString& XG_wString::operator+=(wchar_t c) {
  // A zero unit would end the text early, so it is ignored.
  if (c != L'\0') Append(&c, 1);
  return *this;
}

bool XG_wString::Format(const wchar_t* format, ...) {
  Empty();
  if (format == nullptr) return false;
  // A memory stream grows as the text needs, so -1 only ever means a format or an
  // argument that cannot be written (a narrow text that is not UTF-8, for instance).
  wchar_t* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_wmemstream(&text, &size);
  if (stream == nullptr) return false;
  // uselocale changes this thread only, and the previous locale is put back before any return.
  const locale_t previous = uselocale(TextLocale());
  va_list args;
  va_start(args, format);
  const int written = std::vfwprintf(stream, format, args);
  va_end(args);
  uselocale(previous);
  // Closing settles text and size, so both are read only afterwards.
  const bool closed = std::fclose(stream) == 0;
  if (written >= 0 && closed) Append(text, static_cast<int>(size));
  std::free(text);
  // The length is compared because Append stays silent when it cannot store the result.
  return written >= 0 && closed && m_length == static_cast<int>(size);
}

XG_wString operator+(const XG_wString& a, const XG_wString& b) {
  XG_wString s(a);
  s += b;
  return s;
}

XG_wString operator+(const XG_wString& a, const wchar_t* b) {
  XG_wString s(a);
  s += b;
  return s;
}

XG_wString operator+(const wchar_t* a, const XG_wString& b) {
  XG_wString s(a);
  s += b;
  return s;
}
