/*
 * Holds wide text in one terminated buffer and does the conversion, searching, editing,
 * formatting, path and XML work on it. A string starts on a shared constant empty text with
 * capacity 0 and gets a buffer of its own through Reserve, Attach or TakeFrom, so an edit must
 * have its own buffer before it writes. m_length is a cache in which -1 means not yet measured,
 * and m_narrow is a converted copy that is dropped when the text changes. Strings are copied on
 * assignment unless the source is marked movable, the mark that results returned by value use to
 * hand on their buffer. The XML functions share one entity table and one escaping pass.
 */
#include "CZVKString.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <functional>

#include "CZVKException.h"
#include "ZVKAllocator.h"
#include "ZVKCLocale.h"
#include "ZVKFiles.h"
#include "ZVKTimeStamp.h"

namespace {

// Shared by every string that never needed storage; never written, never freed.
const wchar_t kEmptyText[1] = {L'\0'};

// The cast only lets m_text point at the constant. Writing through it is undefined behaviour, so
// an edit must reserve a buffer first or return early for an empty text.
wchar_t* SharedEmpty() { return const_cast<wchar_t*>(kEmptyText); }

// Ends the process, so Allocate and Reallocate never answer null and their callers need no failure
// path.
[[noreturn]] void OutOfMemory() {
  std::fputs("CZVKString: out of memory\n", stderr);
  std::abort();
}

void* Allocate(std::size_t bytes) {
  void* memory = ZVKMalloc(bytes);
  if (memory == nullptr) OutOfMemory();
  return memory;
}

void* Reallocate(void* memory, std::size_t bytes) {
  void* moved = ZVKRealloc(memory, bytes);
  if (moved == nullptr) OutOfMemory();
  return moved;
}

std::size_t Measure(const wchar_t* text) { return text != nullptr ? std::wcslen(text) : 0; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Asks the "C" locale, so trimming and the number tests do not change with the thread's locale.
bool IsSpace(wchar_t c) { return iswspace_l(static_cast<wint_t>(c), ZVKCLocale()) != 0; }

// Index of the last path separator, -1 when none.
std::ptrdiff_t LastSeparator(const wchar_t* path, std::size_t length) {
  // Counting i down to 1 and looking at i - 1 keeps the unsigned index from wrapping below zero;
  // an empty path skips the loop and gives -1.
  for (std::size_t i = length; i > 0; --i) {
    if (IsSeparator(path[i - 1])) return static_cast<std::ptrdiff_t>(i - 1);
  }
  return -1;
}

// Formatting follows the "C" locale while it lives, whatever the thread's locale is.
class CLocaleScope {
 public:
  // uselocale switches the calling thread only and answers the locale set before, which the
  // destructor puts back however the block is left. Under another locale a number could be written
  // with a decimal comma.
  CLocaleScope() : m_previous(uselocale(ZVKCLocale())) {}
  ~CLocaleScope() { uselocale(m_previous); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace

// Construction and lifetime

CZVKString::CZVKString() : m_text(SharedEmpty()) {}

CZVKString::CZVKString(const wchar_t* text) : CZVKString() { Set(text); }

CZVKString::CZVKString(const char* text) : CZVKString() { SetAnsi(text); }

CZVKString::CZVKString(wchar_t c) : CZVKString() { SetChar(c); }

CZVKString::CZVKString(char c) : CZVKString() { SetAnsiChar(c); }

CZVKString::CZVKString(const wchar_t* text, int count) : CZVKString() { SetCount(text, count); }

CZVKString::CZVKString(const CString& text) : CZVKString() {
  Assign(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

CZVKString::CZVKString(const CZVKString& other) : CZVKString() { *this = other; }

// Only a source that is marked movable and owns its buffer gives the buffer up. Any other source
// is copied and keeps its text, so std::move on an ordinary string does not empty it.
CZVKString::CZVKString(CZVKString&& other) : CZVKString() {
  if (other.m_movable != 0 && other.OwnsBuffer()) {
    // A result passed on while being returned stays a result.
    TakeFrom(other);
    m_movable = 1;
  } else {
    *this = static_cast<const CZVKString&>(other);
  }
}

CZVKString::CZVKString(movable) : CZVKString() { m_movable = 1; }

// Copies the text first and marks the copy afterwards, so whoever receives it may take the buffer
// instead of copying once more.
CZVKString::CZVKString(const CZVKString& other, movable) : CZVKString() {
  *this = other;
  m_movable = 1;
}

CZVKString::~CZVKString() { ReleaseAll(); }

// Frees the copy that AsNarrow handed out, so a narrow pointer must not be used after the text has
// changed.
void CZVKString::DropNarrow() const {
  ZVKFree(m_narrow);
  m_narrow = nullptr;
}

// Goes back to the state of a new string, buffer included. Empty, by contrast, keeps the buffer
// for the next text.
void CZVKString::ReleaseAll() {
  if (OwnsBuffer()) ZVKFree(m_text);
  DropNarrow();
  m_text = SharedEmpty();
  m_capacity = 0;
  m_length = 0;
}

void CZVKString::Empty() {
  DropNarrow();
  if (OwnsBuffer()) m_text[0] = L'\0';
  m_length = 0;
}

// Moves the pointer and not the text. ReleaseAll comes first, or this string's old buffer would
// leak; the other string then returns to the shared empty text, so the buffer is not freed twice.
// The caller must make sure that the other string owns its buffer and is not this one.
void CZVKString::TakeFrom(CZVKString& other) {
  ReleaseAll();
  m_text = other.m_text;
  m_capacity = other.m_capacity;
  m_length = other.m_length;
  other.DropNarrow();
  other.m_text = SharedEmpty();
  other.m_capacity = 0;
  other.m_length = 0;
}

// Tells whether a pointer lies in this string's buffer, which matters before an edit that may move
// it. std::less and std::less_equal are used because the built-in operators give no dependable
// order for pointers into different arrays.
bool CZVKString::Owns(const wchar_t* text) const {
  if (!OwnsBuffer() || text == nullptr) return false;
  std::less_equal<const wchar_t*> le;
  std::less<const wchar_t*> lt;
  return le(m_text, text) && lt(text, m_text + m_capacity);
}

// Assignment

void CZVKString::Assign(const wchar_t* text, std::size_t count) {
  if (text == nullptr || count == 0) {
    Empty();
    return;
  }
  // Equal text changes nothing, so the narrow copy, and a pointer to it that a caller holds, stays
  // valid.
  if (static_cast<std::size_t>(Length()) == count && std::wmemcmp(m_text, text, count) == 0) {
    return;
  }
  // A text inside this buffer is no longer than the buffer, so Reserve keeps it in place.
  Reserve(count);
  // The source may overlap the target, as when "abcdef" is set to its own tail "def". The
  // terminator goes in after the move, because index 3, where it lands, is where that source
  // begins.
  std::wmemmove(m_text, text, count);
  m_text[count] = L'\0';
  m_length = static_cast<std::int64_t>(count);
  DropNarrow();
}

CZVKString& CZVKString::operator=(const CZVKString& other) {
  if (this != &other) Assign(other.m_text, static_cast<std::size_t>(other.Length()));
  return *this;
}

// The self test must come first, since TakeFrom would free the buffer it is about to take. An
// empty source keeps this string's buffer instead of trading it for the other one.
CZVKString& CZVKString::operator=(CZVKString&& other) {
  if (this == &other) return *this;
  if (other.Length() == 0) {
    Empty();
  } else if (other.m_movable != 0 && other.OwnsBuffer()) {
    TakeFrom(other);
  } else {
    Assign(other.m_text, static_cast<std::size_t>(other.Length()));
  }
  return *this;
}

CZVKString& CZVKString::operator=(const wchar_t* text) {
  Set(text);
  return *this;
}

void CZVKString::Set(const wchar_t* text) { Assign(text, Measure(text)); }

void CZVKString::SetCount(const wchar_t* text, int count) {
  if (text == nullptr || count <= 0) {
    Empty();
    return;
  }
  // Never reads past the terminator of a text shorter than count.
  Assign(text, wcsnlen(text, static_cast<std::size_t>(count)));
}

// The address of c serves as a text of one unit without terminator, which works because Assign
// goes by the count; a null character gives the empty text.
void CZVKString::SetChar(wchar_t c) { Assign(&c, c != L'\0' ? 1 : 0); }

void CZVKString::SetAnsiChar(char c) { SetChar(ZVKAnsiToWideChar(c)); }

void CZVKString::SetAnsi(const char* text) {
  if (text == nullptr || *text == '\0') {
    Empty();
    return;
  }
  // With -1 as the input length the size includes the terminator: "abc" gives 4, so 3 units are
  // reserved and the length becomes 3. A size of 1 is an empty text, and 0 a failed conversion.
  int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 1) {
    Empty();
    return;
  }
  Reserve(static_cast<std::uint64_t>(size - 1));
  MultiByteToWideChar(CP_ACP, 0, text, -1, m_text, size);
  m_text[size - 1] = L'\0';
  m_length = size - 1;
  // After the conversion: the text may have been this string's own narrow copy.
  DropNarrow();
}

// The longest int, -2147483648, takes 11 characters, well within the 20 reserved. The length is
// left at -1 for Length to measure.
void CZVKString::Set(int value) {
  Reserve(20);
  CLocaleScope c;
  if (std::swprintf(m_text, 21, L"%d", value) < 0) m_text[0] = L'\0';
  m_length = -1;
  DropNarrow();
}

// Four decimals are always written, so 1.5 gives "1.5000". The largest float has 39 digits before
// the point; with sign, point and decimals that is 45 characters of the 50 reserved.
void CZVKString::Set(float value) {
  Reserve(50);
  CLocaleScope c;
  if (std::swprintf(m_text, 51, L"%.4f", static_cast<double>(value)) < 0) m_text[0] = L'\0';
  m_length = -1;
  DropNarrow();
}

// Fifteen significant digits without trailing zeros, so 0.1 gives "0.1". The longest form, with
// sign, point and an exponent such as e-308, takes 22 characters.
void CZVKString::Set(double value) {
  Reserve(50);
  CLocaleScope c;
  if (std::swprintf(m_text, 51, L"%.15g", value) < 0) m_text[0] = L'\0';
  m_length = -1;
  DropNarrow();
}

// Access

const char* CZVKString::AsNarrow() const { return MakeNarrow(); }

// Converts afresh on each call but replaces the stored copy only when the result differs. The
// string owns the answer; the caller must not free it.
const char* CZVKString::MakeNarrow() const {
  // Measured rather than 2 bytes a unit: a character takes up to 4 bytes in UTF-8.
  int size = WideCharToMultiByte(CP_ACP, 0, m_text, -1, nullptr, 0, nullptr, nullptr);
  if (size < 1) size = 1;
  char* narrow = static_cast<char*>(Allocate(static_cast<std::size_t>(size)));
  if (WideCharToMultiByte(CP_ACP, 0, m_text, -1, narrow, size, nullptr, nullptr) < 1) {
    narrow[0] = '\0';
  }
  narrow[size - 1] = '\0';
  if (m_narrow != nullptr && std::strcmp(m_narrow, narrow) == 0) {
    // Callers may still hold the earlier copy.
    ZVKFree(narrow);
  } else {
    ZVKFree(m_narrow);
    m_narrow = narrow;
  }
  return m_narrow;
}

// Measures once after an edit that left -1 behind and then answers from the cache. Code that
// writes through m_text must therefore update m_length or set it to -1.
int CZVKString::Length() const {
  if (m_length < 0) m_length = static_cast<std::int64_t>(std::wcslen(m_text));
  return static_cast<int>(m_length);
}

char CZVKString::GetAnsiAt(int index) const {
  if (index < 0 || index >= Length()) return '\0';
  return ZVKWideToAnsiChar(m_text[index]);
}

void CZVKString::SetAnsiAt(int index, char c) {
  if (index < 0 || index >= Length()) return;
  wchar_t wide = ZVKAnsiToWideChar(c);
  m_text[index] = wide;
  // A null character ends the text where it is stored: writing one at index 1 of "abc" leaves
  // length 1.
  if (wide == L'\0') m_length = index;
  DropNarrow();
}

// Answers the first byte only, so a character that takes several bytes in the ANSI code page does
// not survive the trip; '?' stands for a failed conversion.
char ZVKWideToAnsiChar(wchar_t c) {
  char bytes[8] = {};
  if (WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr) < 1) return '?';
  return bytes[0];
}

// The byte is converted by itself. One that gives no single character that way, such as part of a
// longer sequence, becomes U+FFFD.
wchar_t ZVKAnsiToWideChar(char c) {
  wchar_t wide = L'\0';
  if (MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1) != 1) return L'\xFFFD';
  return wide;
}

// An index equal to the length gives the empty tail, while one beyond it gives the whole text
// again, as a negative one does.
const wchar_t* CZVKString::PointerAt(int index) const {
  int length = Length();
  if (index < 0) index = 0;
  if (index > length) return m_text;
  return m_text + index;
}

// The answer points into this string and lasts only until the buffer moves: for "abcdef" and 2 it
// is the address of "ef".
const wchar_t* CZVKString::RightPointer(int count) const {
  int length = Length();
  if (count <= 0) return m_text + length;
  if (count >= length) return m_text;
  return m_text + (length - count);
}

// Even for 0 this gives a writable buffer of the string's own, since Reserve always wants room for
// a terminator. m_length is not touched, so the caller must bring it up to date after writing.
wchar_t* CZVKString::GetBuffer(int n) {
  Reserve(static_cast<std::uint64_t>(std::max(n, 0)));
  DropNarrow();
  return m_text;
}

wchar_t* CZVKString::GetBufferExact(int n) {
  Reserve(static_cast<std::uint64_t>(std::max(n, 0)), true);
  DropNarrow();
  return m_text;
}

// Takes ownership, so the buffer must come from the support allocator: it is later resized with
// ZVKRealloc and freed with ZVKFree. A length that is passed in is believed, and the terminator
// must already stand there; a negative one is measured.
void CZVKString::Attach(wchar_t* buffer, std::int64_t length) {
  if (buffer != nullptr && buffer == m_text && OwnsBuffer()) {
    // Already ours: freeing it first would hand back freed memory.
    DropNarrow();
    m_length = length >= 0 ? length : static_cast<std::int64_t>(std::wcslen(buffer));
    return;
  }
  ReleaseAll();
  if (buffer == nullptr) return;
  if (length < 0) length = static_cast<std::int64_t>(std::wcslen(buffer));
  m_text = buffer;
  m_length = length;
  m_capacity = static_cast<std::uint64_t>(length) + 1;
}

// The caller becomes the owner and frees the buffer with ZVKFree. A string on the shared empty
// text allocates a lone terminator, because the constant must never reach that call.
wchar_t* CZVKString::Detach() {
  wchar_t* buffer = m_text;
  if (!OwnsBuffer()) {
    buffer = static_cast<wchar_t*>(Allocate(sizeof(wchar_t)));
    buffer[0] = L'\0';
  }
  DropNarrow();
  m_text = SharedEmpty();
  m_capacity = 0;
  m_length = 0;
  return buffer;
}

void CZVKString::Reserve(std::uint64_t n, bool exact) {
  // m_capacity counts the terminator while n does not. With capacity 0 even a request for 0 goes
  // on to allocate, which gets the string off the shared constant.
  if (m_capacity >= n + 1) return;
  std::uint64_t capacity;
  // The capacities include the terminator: a request for 10 gives 33, one for 40 gives 161 and one
  // for 200000 gives 210001. The exact form gives n + 1.
  if (exact) {
    capacity = n + 1;
  } else if (n < 32) {
    capacity = 32 + 1;
  } else if (n > 100000) {
    capacity = n + 10000 + 1;
  } else {
    capacity = 4 * n + 1;
  }
  std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(wchar_t);
  if (OwnsBuffer()) {
    m_text = static_cast<wchar_t*>(Reallocate(m_text, bytes));
  } else {
    m_text = static_cast<wchar_t*>(Allocate(bytes));
    m_text[0] = L'\0';
    m_length = 0;
  }
  m_capacity = capacity;
}

void CZVKString::Grow(std::uint64_t n) { Reserve(n, true); }

// Comparison and search

int CZVKString::Compare(const wchar_t* text) const {
  const wchar_t* a = m_text;
  const wchar_t* b = text != nullptr ? text : kEmptyText;
  while (*a != L'\0' && *a == *b) {
    ++a;
    ++b;
  }
  // Compared as unsigned because wchar_t is signed on some platforms, where a large unit would
  // otherwise sort before the letters.
  auto ua = static_cast<std::uint32_t>(*a);
  auto ub = static_cast<std::uint32_t>(*b);
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

// The library promises only the sign of its answer, so the result is reduced to -1, 0 or 1. Null
// counts as the empty text.
int CZVKString::CompareNoCase(const wchar_t* text) const {
  int result = wcscasecmp_l(m_text, text != nullptr ? text : kEmptyText, ZVKCLocale());
  return (result > 0) - (result < 0);
}

bool CZVKString::EqualsNoCase(const wchar_t* text) const { return CompareNoCase(text) == 0; }

bool CZVKString::NotEqualsNoCase(const wchar_t* text) const { return !EqualsNoCase(text); }

// With the wide text on the left, equality ignores case, unlike Compare.
bool operator==(const wchar_t* a, const CZVKString& b) { return b.EqualsNoCase(a); }

// Works on upper-case copies, so this string stays as it is. A null or empty text is contained in
// every string, whereas StartsWithNoCase and EndsWith answer false for one.
bool CZVKString::ContainsNoCase(const wchar_t* text) const {
  CZVKString haystack(*this);
  CZVKString needle(text);
  haystack.MakeUpper();
  needle.MakeUpper();
  return std::wcsstr(haystack.m_text, needle.m_text) != nullptr;
}

bool CZVKString::StartsWithNoCase(const wchar_t* prefix) const {
  std::size_t n = Measure(prefix);
  if (n == 0 || n > static_cast<std::size_t>(Length())) return false;
  return wcsncasecmp_l(m_text, prefix, n, ZVKCLocale()) == 0;
}

bool CZVKString::EndsWith(const wchar_t* suffix) const {
  std::size_t n = Measure(suffix);
  std::size_t length = static_cast<std::size_t>(Length());
  if (n == 0 || n > length) return false;
  return std::wmemcmp(m_text + (length - n), suffix, n) == 0;
}

int CZVKString::ReverseFind(wchar_t c) const {
  for (int i = Length(); i > 0; --i) {
    if (m_text[i - 1] == c) return i - 1;
  }
  return -1;
}

int CZVKString::Find(const wchar_t* text, int start) const {
  // The clamp keeps the search inside the buffer: a start past the end searches the empty tail,
  // where only an empty text is found. The answer counts from the start of the string, not from
  // start.
  start = std::clamp(start, 0, Length());
  const wchar_t* found = std::wcsstr(m_text + start, text != nullptr ? text : kEmptyText);
  return found != nullptr ? static_cast<int>(found - m_text) : -1;
}

wchar_t CZVKString::GetAt(int index) const {
  return index >= 0 && index < Length() ? m_text[index] : L'\0';
}

int CZVKString::FindOneOf(const wchar_t* set) const {
  if (set == nullptr || *set == L'\0') return -1;
  const wchar_t* found = std::wcspbrk(m_text, set);
  return found != nullptr ? static_cast<int>(found - m_text) : -1;
}

int CZVKString::Count(wchar_t c) const {
  int length = Length();
  return static_cast<int>(std::count(m_text, m_text + length, c));
}

// Editing in place

void CZVKString::AppendUnits(const wchar_t* text, std::size_t count) {
  if (text == nullptr || count == 0) return;
  std::size_t length = static_cast<std::size_t>(Length());
  // A text taken from this string must survive the buffer moving.
  std::ptrdiff_t inside = Owns(text) ? text - m_text : -1;
  // May move the buffer, which is why the source was noted as an offset and its pointer is worked
  // out again afterwards. This is what makes s += s work.
  Reserve(length + count);
  if (inside >= 0) text = m_text + inside;
  std::wmemmove(m_text + length, text, count);
  m_text[length + count] = L'\0';
  m_length = static_cast<std::int64_t>(length + count);
  DropNarrow();
}

void CZVKString::Append(const CZVKString& text) {
  AppendUnits(text.m_text, static_cast<std::size_t>(text.Length()));
}

void CZVKString::Append(const wchar_t* text) { AppendUnits(text, Measure(text)); }

CZVKString& CZVKString::operator+=(const CZVKString& text) {
  Append(text);
  return *this;
}

CZVKString& CZVKString::operator+=(const wchar_t* text) {
  Append(text);
  return *this;
}

CZVKString& CZVKString::operator+=(wchar_t c) {
  AppendChar(c);
  return *this;
}

void CZVKString::AppendChar(wchar_t c) {
  if (c != L'\0') AppendUnits(&c, 1);
}

void CZVKString::AppendCount(const wchar_t* text, int count) {
  if (text == nullptr || count <= 0) return;
  AppendUnits(text, wcsnlen(text, static_cast<std::size_t>(count)));
}

// Answers the length afterwards, which is the old one when nothing was inserted. An index outside
// the text is clamped, so it inserts at the nearer end.
int CZVKString::InsertChars(int index, wchar_t c, int count) {
  int length = Length();
  if (count <= 0 || c == L'\0') return length;
  index = std::clamp(index, 0, length);
  Reserve(static_cast<std::uint64_t>(length) + static_cast<std::uint64_t>(count));
  // The tail moves together with its terminator, hence the + 1. Inserting three x at index 2 of
  // "abcd" moves "cd" and the terminator to index 5 and gives "abxxxcd".
  std::wmemmove(m_text + index + count, m_text + index,
                static_cast<std::size_t>(length - index) + 1);
  std::wmemset(m_text + index, c, static_cast<std::size_t>(count));
  m_length = length + count;
  DropNarrow();
  return static_cast<int>(m_length);
}

void CZVKString::Delete(int index, int count) {
  int length = Length();
  // Clamped, so a range past the end never moves memory outside the text.
  index = std::clamp(index, 0, length);
  // Depends on the index having been clamped already. With length 5, index 3 and count 10 the
  // count becomes 2, and only the terminator is moved.
  count = std::clamp(count, 0, length - index);
  if (count == 0) return;
  std::wmemmove(m_text + index, m_text + index + count,
                static_cast<std::size_t>(length - index - count) + 1);
  m_length = length - count;
  DropNarrow();
}

void CZVKString::DeleteLeft(int count) {
  // A count beyond the length leaves the text whole, where Delete would clamp it and remove
  // everything.
  if (count <= 0 || count > Length()) return;
  Delete(0, count);
}

void CZVKString::Truncate(int index) {
  if (index <= 0) {
    Empty();
    return;
  }
  if (index >= Length()) return;
  m_text[index] = L'\0';
  m_length = index;
  DropNarrow();
}

int CZVKString::Remove(wchar_t c) {
  int length = Length();
  // The early return for an empty text keeps the shared constant from being handed to std::remove
  // as a writable range.
  if (c == L'\0' || length == 0) return 0;
  wchar_t* end = std::remove(m_text, m_text + length, c);
  int removed = static_cast<int>((m_text + length) - end);
  if (removed == 0) return 0;
  *end = L'\0';
  m_length = -1;
  DropNarrow();
  return removed;
}

int CZVKString::RemoveAnsi(char c) { return Remove(ZVKAnsiToWideChar(c)); }

// Replaces from left to right and answers the number of replacements. Matching is by exact case.
int CZVKString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  if (Length() == 0) return 0;
  std::size_t oldLength = Measure(oldText);
  // An empty old text would match everywhere without ever advancing.
  if (oldLength == 0) return 0;
  std::size_t newLength = Measure(newText);
  // Texts taken from this string would move or change under the edits.
  CZVKString oldCopy, newCopy;
  if (Owns(oldText)) {
    oldCopy.Assign(oldText, oldLength);
    oldText = oldCopy.m_text;
  }
  if (Owns(newText)) {
    newCopy.Assign(newText, newLength);
    newText = newCopy.m_text;
  }
  int count = 0;
  std::size_t position = 0;
  for (;;) {
    const wchar_t* found = oldLength == 1 ? std::wcschr(m_text + position, oldText[0])
                                          : std::wcsstr(m_text + position, oldText);
    if (found == nullptr) break;
    // Kept as an index, because the Reserve below may move the buffer and leave found dangling.
    std::size_t at = static_cast<std::size_t>(found - m_text);
    ++count;
    if (newLength == oldLength) {
      std::wmemcpy(m_text + at, newText, newLength);
    } else {
      std::size_t length = static_cast<std::size_t>(Length());
      std::size_t newTotal = length - oldLength + newLength;
      if (newLength > oldLength) Reserve(newTotal);
      // Moves the rest and its terminator before the new text is written over the gap. For "a-b"
      // with "-" turned into "--", two units go from index 2 to index 3 and the length becomes 4.
      std::wmemmove(m_text + at + newLength, m_text + at + oldLength, length - at - oldLength + 1);
      std::wmemcpy(m_text + at, newText, newLength);
      m_length = static_cast<std::int64_t>(newTotal);
    }
    // Continues behind the inserted text, so replacing "a" by "aa" ends instead of matching its
    // own output.
    position = at + newLength;
  }
  if (count > 0) DropNarrow();
  return count;
}

void CZVKString::MakeUpper() {
  int length = Length();
  if (length == 0) return;
  for (int i = 0; i < length; ++i) {
    m_text[i] = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(m_text[i]), ZVKCLocale()));
  }
  DropNarrow();
}

void CZVKString::MakeLower() {
  int length = Length();
  if (length == 0) return;
  for (int i = 0; i < length; ++i) {
    m_text[i] = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(m_text[i]), ZVKCLocale()));
  }
  DropNarrow();
}

// Answers how many characters went, so that a caller can correct positions it holds in the text.
int CZVKString::TrimLeft() {
  int length = Length();
  int n = 0;
  while (n < length && IsSpace(m_text[n])) ++n;
  Delete(0, n);
  return n;
}

void CZVKString::TrimRight() {
  int length = Length();
  int end = length;
  while (end > 0 && IsSpace(m_text[end - 1])) --end;
  if (end < length) Truncate(end);
}

void CZVKString::TrimRightChar(wchar_t c) {
  int length = Length();
  int end = length;
  while (end > 0 && m_text[end - 1] == c) --end;
  if (end < length) Truncate(end);
}

void CZVKString::TrimLeftAny(const wchar_t* set) {
  if (set == nullptr || *set == L'\0') return;
  int length = Length();
  int n = 0;
  while (n < length && std::wcschr(set, m_text[n]) != nullptr) ++n;
  Delete(0, n);
}

void CZVKString::TrimRightAny(const wchar_t* set) {
  if (set == nullptr || *set == L'\0') return;
  int length = Length();
  int end = length;
  while (end > 0 && std::wcschr(set, m_text[end - 1]) != nullptr) --end;
  if (end < length) Truncate(end);
}

// Turns CR LF and a lone CR into LF, in place: "a\r\nb\rc" becomes "a\nb\nc". The write index
// never passes the read index, so no unread character is overwritten.
void CZVKString::NormalizeLineEnds() {
  int length = Length();
  // Besides saving the work, this return keeps the terminator below from being written into the
  // shared empty text, which holds no CR.
  if (std::wmemchr(m_text, L'\r', static_cast<std::size_t>(length)) == nullptr) return;
  int out = 0;
  for (int i = 0; i < length; ++i) {
    if (m_text[i] == L'\r') {
      m_text[out++] = L'\n';
      if (i + 1 < length && m_text[i + 1] == L'\n') ++i;
    } else {
      m_text[out++] = m_text[i];
    }
  }
  m_text[out] = L'\0';
  m_length = out;
  DropNarrow();
}

// Results returned by value

CZVKString CZVKString::Mid(int index, int count) const {
  int length = Length();
  // A negative index becomes 0 without shortening the count, so Mid(-2, 3) gives the first three
  // characters.
  index = std::max(index, 0);
  count = std::max(count, 0);
  if (index >= length) return CZVKString(movable{});
  if (index == 0 && count >= length) return CZVKString(*this, movable{});
  CZVKString result{movable{}};
  result.AppendUnits(m_text + index, static_cast<std::size_t>(std::min(count, length - index)));
  return result;
}

CZVKString CZVKString::Left(int count) const { return Mid(0, count); }

namespace {

// Works from lengths and writes both parts into one buffer reserved for the sum, so the result
// needs a single allocation. It is marked movable, so the receiver can take that buffer.
CZVKString Concatenate(const wchar_t* a, std::size_t aLength, const wchar_t* b,
                       std::size_t bLength) {
  CZVKString result{CZVKString::movable{}};
  if (aLength + bLength == 0) return result;
  wchar_t* buffer = result.GetBuffer(static_cast<int>(aLength + bLength));
  std::wmemcpy(buffer, a, aLength);
  std::wmemcpy(buffer + aLength, b, bLength);
  buffer[aLength + bLength] = L'\0';
  // Must follow the writes: GetBuffer leaves the cached length at that of the empty text.
  result.ReleaseBuffer();
  return result;
}

}  // namespace

CZVKString operator+(const CZVKString& a, const CZVKString& b) {
  return Concatenate(a.AsWide(), static_cast<std::size_t>(a.Length()), b.AsWide(),
                     static_cast<std::size_t>(b.Length()));
}

CZVKString operator+(const CZVKString& a, const wchar_t* b) {
  return Concatenate(a.AsWide(), static_cast<std::size_t>(a.Length()), b, Measure(b));
}

CZVKString operator+(const CZVKString& a, wchar_t b) {
  return Concatenate(a.AsWide(), static_cast<std::size_t>(a.Length()), &b, b != L'\0' ? 1 : 0);
}

CZVKString operator+(wchar_t a, const CZVKString& b) {
  return Concatenate(&a, a != L'\0' ? 1 : 0, b.AsWide(), static_cast<std::size_t>(b.Length()));
}

CZVKString operator+(const wchar_t* a, const CZVKString& b) {
  return Concatenate(a, Measure(a), b.AsWide(), static_cast<std::size_t>(b.Length()));
}

// Formatting

bool CZVKString::FormatV(const wchar_t* format, va_list args) {
  if (format == nullptr) {
    Empty();
    return false;
  }
  // The wide formatter cannot measure its output, so it writes into a wide
  // memory stream first; arguments may then point into this string freely.
  wchar_t* output = nullptr;
  std::size_t size = 0;
  FILE* stream = open_wmemstream(&output, &size);
  if (stream == nullptr) {
    Empty();
    return false;
  }
  int written;
  {
    CLocaleScope c;
    written = std::vfwprintf(stream, format, args);
  }
  std::fclose(stream);
  // An empty output still counts as success: a format that writes nothing leaves the string empty
  // and answers true.
  bool formatted = written >= 0 && output != nullptr;
  if (formatted && size > 0) {
    // Only now is the string's buffer touched; the arguments, which may point into it, have been
    // read by this time.
    wchar_t* buffer = GetBufferExact(static_cast<int>(size));
    std::wmemcpy(buffer, output, size);
    buffer[size] = L'\0';
    m_length = static_cast<std::int64_t>(size);
  } else {
    Empty();
  }
  // The stream allocated this with the C library, so it goes back through std::free and not
  // through the support allocator.
  std::free(output);
  return formatted;
}

bool CZVKString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool formatted = FormatV(format, args);
  va_end(args);
  return formatted;
}

bool CZVKString::FormatAnsi(const char* format, ...) {
  // The converted format lives in a string of its own, so FormatV can overwrite this one. A null
  // format is passed on as null, since the empty text it converts to would count as a success.
  CZVKString wideFormat(format);
  va_list args;
  va_start(args, format);
  bool formatted = FormatV(format != nullptr ? wideFormat.AsWide() : nullptr, args);
  va_end(args);
  return formatted;
}

CZVKString ZVKFormat(const wchar_t* format, ...) {
  CZVKString result;
  va_list args;
  va_start(args, format);
  result.FormatV(format, args);
  va_end(args);
  return result;
}

// Number tests

bool CZVKString::IsNumber(const wchar_t* text) {
  // Checks which characters occur, not their order. Outer spaces are ignored, signs may stand
  // anywhere, and there may be one exponent letter and one '.' or ',' in total: "1,5" and "2e-3"
  // pass, "1,234.5" has two separators and fails.
  if (text == nullptr || *text == L'\0') return false;
  std::size_t begin = 0;
  std::size_t end = std::wcslen(text);
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  int separators = 0;
  int exponents = 0;
  for (std::size_t i = begin; i < end; ++i) {
    wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') continue;
    if (c == L'+' || c == L'-') continue;
    if (c == L'.' || c == L',') {
      if (++separators > 1) return false;
    } else if (c == L'e' || c == L'E') {
      if (++exponents > 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool CZVKString::IsNumberList(int count) const {
  if (Length() == 0 || count < 1) return false;
  if (count == 1) return IsNumber();
  // Works on a copy, because the fields are cut by writing terminators over the commas. The comma
  // added at the end lets the last field be found like the others: "1,2" with count 3 runs out of
  // commas at the third field and fails, while fields beyond count are not looked at.
  CZVKString list(*this);
  list.AppendChar(L',');
  wchar_t* field = list.m_text;
  for (int i = 0; i < count; ++i) {
    wchar_t* comma = std::wcschr(field, L',');
    if (comma == nullptr) return false;
    *comma = L'\0';
    if (!IsNumber(field)) return false;
    field = comma + 1;
  }
  return true;
}

// Paths

void CZVKString::RemoveTrailingBackslash() {
  // Takes off one separator at most, and does so for a root as well: "C:\" becomes "C:".
  int length = Length();
  if (length > 0 && IsSeparator(m_text[length - 1])) Truncate(length - 1);
}

CZVKString ZVKPathWithoutTrailingBackslash(const wchar_t* path) {
  CZVKString result(CZVKString(path), CZVKString::movable{});
  result.RemoveTrailingBackslash();
  return result;
}

// Works on a copy, so path may be this string's own text. A trailing separator is dropped first,
// so "C:\a\b\" gives "C:\a"; a path without a separator gives the empty text.
void CZVKString::SetToFolderOf(const wchar_t* path) {
  CZVKString folder(path);
  folder.RemoveTrailingBackslash();
  std::ptrdiff_t at = LastSeparator(folder.m_text, static_cast<std::size_t>(folder.Length()));
  if (at < 0) {
    Empty();
  } else {
    Assign(folder.m_text, static_cast<std::size_t>(at));
  }
}

namespace {

// The file-name part: after the last separator, or the whole path.
const wchar_t* FileNamePart(const wchar_t* path) {
  if (path == nullptr) return kEmptyText;
  std::ptrdiff_t at = LastSeparator(path, std::wcslen(path));
  // Without a separator at is -1, so the sum is the start of the path and no separate case is
  // needed.
  return path + (at + 1);
}

}  // namespace

// Looks for the dot in the file name only, so a dot in a folder name does not count: "v1.2\readme"
// has no extension and "a.tar.gz" has "gz".
CZVKString ZVKPathExtension(const wchar_t* path) {
  const wchar_t* name = FileNamePart(path);
  const wchar_t* dot = std::wcsrchr(name, L'.');
  return CZVKString(CZVKString(dot != nullptr ? dot + 1 : kEmptyText), CZVKString::movable{});
}

// Cuts at the last dot of the file name: "a.tar.gz" gives "a.tar", and a name whose only dot comes
// first gives the empty text.
CZVKString ZVKPathTitle(const wchar_t* path) {
  const wchar_t* name = FileNamePart(path);
  const wchar_t* dot = std::wcsrchr(name, L'.');
  CZVKString result{CZVKString::movable{}};
  if (dot != nullptr) {
    result.SetCount(name, static_cast<int>(dot - name));
  } else {
    result.Set(name);
  }
  return result;
}

bool CZVKString::IsExistingFolder() const { return Length() > 0 && ZVKPathIsDirectory(m_text); }

bool CZVKString::IsExistingFile() const { return Length() > 0 && ZVKIsExistingFile(m_text); }

bool CZVKString::CreateFolderPath() const { return Length() > 0 && ZVKCreateDirectoryPath(m_text); }

bool CZVKString::MakeTempFileName() { return MakeTempFileNameIn(true); }

// Without the system folder, the string's present text is the folder to use. The text is replaced
// only after both system calls have succeeded, so a failure leaves it as it was.
bool CZVKString::MakeTempFileNameIn(bool inSystemTempFolder) {
  wchar_t folder[MAX_PATH + 1] = {};
  const wchar_t* in = m_text;
  if (inSystemTempFolder) {
    // The call answers the length without terminator, or the size it needs when the buffer is too
    // small; 0 and a value above MAX_PATH therefore both mean that there is no usable folder.
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return false;
    in = folder;
  } else if (Length() == 0) {
    return false;
  }
  wchar_t name[MAX_PATH] = {};
  // With 0 as the unique number the call picks a free name and creates the file, so the name is
  // already taken when it is answered.
  if (GetTempFileNameW(in, L"zvk", 0, name) == 0) return false;
  Set(name);
  return true;
}

bool CZVKString::IsTimeStamp() const { return ZVKIsTimeStamp(m_text); }

int CZVKString::ToInt() const {
  // Only the leading characters are read, as through a path-sized buffer: a
  // number behind them does not count.
  constexpr int kReadCharacters = 260;
  // Up to 4 bytes a character in the narrow form, and the terminator.
  char narrow[kReadCharacters * 4 + 1];
  int bytes = 0;
  const int count = std::min(Length(), kReadCharacters);
  if (count > 0) {
    // The size passed leaves out one byte, which keeps room for the terminator written below. A
    // failed conversion leaves 0 bytes, and the result is then 0.
    bytes = WideCharToMultiByte(CP_ACP, 0, m_text, count, narrow,
                                static_cast<int>(sizeof narrow) - 1, nullptr, nullptr);
  }
  narrow[std::max(bytes, 0)] = '\0';
  const long value = strtol_l(narrow, nullptr, 10, ZVKCLocale());
  // long may be wider than int; a value beyond the range stops at the nearest limit instead of
  // losing its high bits.
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

CString& CZVKString::ToCString(CString& out) const {
  out = CString(m_text, Length());
  return out;
}

// XML text

namespace {

struct XmlEntity {
  const wchar_t* text;
  std::size_t length;
  wchar_t character;
};

// The only entities the format knows; decoding leaves any other as it is.
constexpr XmlEntity kXmlEntities[] = {
    {L"&quot;", 6, L'"'}, {L"&apos;", 6, L'\''}, {L"&lt;", 4, L'<'},
    {L"&gt;", 4, L'>'},   {L"&amp;", 5, L'&'},   {L"&#10;", 5, L'\n'},
};

bool IsNonAscii(wchar_t c) { return static_cast<std::uint32_t>(c) > 0x7F; }

// The entity that the text from `at` (an ampersand) up to `end` starts with.
const XmlEntity* EntityAt(const wchar_t* at, const wchar_t* end) {
  // Matches by exact case and only when the whole entity lies before end, so a cut-off "&am" at
  // the end of the text is not read past.
  for (const XmlEntity& entity : kXmlEntities) {
    if (static_cast<std::size_t>(end - at) >= entity.length &&
        std::wmemcmp(at, entity.text, entity.length) == 0) {
      return &entity;
    }
  }
  return nullptr;
}

// Ignores case and wants the whole text to be one entity, so "&AMP;" passes here although EntityAt
// would not decode it.
bool IsXmlEntityText(const wchar_t* text, std::size_t length) {
  for (const XmlEntity& entity : kXmlEntities) {
    if (entity.length == length && wcsncasecmp_l(text, entity.text, length, ZVKCLocale()) == 0) {
      return true;
    }
  }
  return false;
}

[[noreturn]] void ThrowMalformedTag(const CZVKString& tag) {
  throw CZVK_XMLException(ZVKXmlMalformedTag, tag);
}

// Where a character may stand in an XML name.
enum class NameCharacter { kNowhere, kAnywhere, kNotFirst };

// Lower-casing first means that one range test covers both cases. Digits and '_' may start a name,
// '-' may only follow, and characters such as ':' and '.' have no place in one.
NameCharacter XmlNameCharacter(wchar_t c) {
  const wint_t lower = towlower_l(static_cast<wint_t>(c), ZVKCLocale());
  if ((lower >= L'a' && lower <= L'z') || (lower >= L'0' && lower <= L'9') || lower == L'_')
    return NameCharacter::kAnywhere;
  return lower == L'-' ? NameCharacter::kNotFirst : NameCharacter::kNowhere;
}

// Appends the text escaped as EncodeXml escapes it, in one pass.
void AppendEncodedXml(CZVKString& out, const wchar_t* text, std::size_t count, bool numeric) {
  const wchar_t* const end = text + count;
  const wchar_t* run = text;  // characters that are copied as they stand
  // Enough for "&#", the ten digits of the largest 32-bit value, ';' and the terminator, 14 units
  // in all.
  wchar_t reference[16];
  for (const wchar_t* p = text; p < end; ++p) {
    const wchar_t* entity = nullptr;
    const wchar_t* next = p + 1;
    // These cases must cover the same characters as the set in NeedsXmlEscaping; EncodeXml returns
    // early for a text in which that finds nothing.
    switch (*p) {
      case L'&':
        entity = L"&amp;";
        break;
      case L'"':
        entity = L"&quot;";
        break;
      case L'\'':
        entity = L"&apos;";
        break;
      case L'<':
        entity = L"&lt;";
        break;
      case L'>':
        entity = L"&gt;";
        break;
      case L'\r':
        // CR LF and a lone CR are one line end, like LF.
        if (next < end && *next == L'\n') ++next;
        entity = L"&#10;";
        break;
      case L'\n':
        entity = L"&#10;";
        break;
      default:
        // continue leaves the character in the current run, to be copied together with its
        // neighbours.
        if (!numeric || !IsNonAscii(*p)) continue;
        std::swprintf(reference, 16, L"&#%u;", static_cast<unsigned>(*p));
        entity = reference;
        break;
    }
    // Writes the plain characters collected so far, then the entity, and starts a new run behind
    // it. For "a<b" that is "a", then "&lt;", and the "b" follows after the loop.
    out.AppendCount(run, static_cast<int>(p - run));
    out += entity;
    run = next;
    // The loop's own increment then lands on next, which is one further on when a CR LF pair was
    // taken as one.
    p = next - 1;
  }
  out.AppendCount(run, static_cast<int>(end - run));
}

// The first bad names of a tag are written to the debugger output one by one,
// the rest only as a count: a broken tag of any size writes a few lines.
constexpr int kReportedBadNames = 3;

void ReportBadXmlName(const wchar_t* name, std::size_t length) {
  CZVKString line(L"Invalid XML tag syntax - ");
  line.AppendCount(name, static_cast<int>(length));
  line += L"\n";
  OutputDebugStringW(line.AsWide());
}

}  // namespace

// Escapes what it finds, existing entities included: a second call turns "&amp;" into "&amp;amp;".
// With numeric set, characters above 0x7F become decimal references too.
void CZVKString::EncodeXml(bool numeric) {
  if (!NeedsXmlEscaping(numeric)) return;
  CZVKString encoded{movable{}};
  AppendEncodedXml(encoded, m_text, static_cast<std::size_t>(Length()), numeric);
  *this = encoded;
}

void CZVKString::DecodeXml() {
  const int length = Length();
  if (std::wmemchr(m_text, L'&', static_cast<std::size_t>(length)) == nullptr) return;
  // One pass, in place (the text only shrinks): a character that an entity
  // produced is never taken as the start of another entity.
  const wchar_t* end = m_text + length;
  wchar_t* out = m_text;
  for (const wchar_t* in = m_text; in < end;) {
    // In "&amp;lt;" the first five units give '&' and reading goes on at "lt;", which is copied as
    // it stands, so the result is "&lt;" and not "<".
    const XmlEntity* entity = *in == L'&' ? EntityAt(in, end) : nullptr;
    if (entity != nullptr) {
      *out++ = entity->character;
      in += entity->length;
    } else {
      *out++ = *in++;
    }
  }
  *out = L'\0';
  m_length = out - m_text;
  DropNarrow();
}

bool CZVKString::NeedsXmlEscaping(bool numeric) const {
  if (FindOneOf(L"&\"'<>\n\r") >= 0) return true;
  return numeric && FindFirstNonAscii() >= 0;
}

bool CZVKString::IsXmlEntity() const {
  return IsXmlEntityText(m_text, static_cast<std::size_t>(Length()));
}

int CZVKString::FindFirstNonAscii() const {
  const int length = Length();
  for (int i = 0; i < length; ++i) {
    if (IsNonAscii(m_text[i])) return i;
  }
  return -1;
}

void CZVKString::EncodeNonAscii() {
  const int at = FindFirstNonAscii();
  if (at < 0) return;
  // The code point, not the first byte of the character's UTF-8 form: the
  // ANSI code page is UTF-8 here, and one byte of it names another character.
  CZVKString encoded(m_text, at);
  // The part before the first such character was copied in one piece; from there each unit is
  // tested, and U+00E9, for example, becomes "&#233;".
  const int length = Length();
  wchar_t reference[16];
  for (int i = at; i < length; ++i) {
    if (IsNonAscii(m_text[i])) {
      std::swprintf(reference, 16, L"&#%u;", static_cast<unsigned>(m_text[i]));
      encoded += reference;
    } else {
      encoded += m_text[i];
    }
  }
  *this = encoded;
}

// Checks by counting rather than parsing: an even number of quotes, as many '<' as '>', and known
// entities. The first rule broken throws with the whole tag as its text.
void CZVKString::ValidateXmlTag() const {
  if (Count(L'"') % 2 != 0) ThrowMalformedTag(*this);
  if (Count(L'<') != Count(L'>')) ThrowMalformedTag(*this);
  const wchar_t* end = m_text + Length();
  for (const wchar_t* amp = m_text; (amp = std::wmemchr(amp, L'&', end - amp)) != nullptr; ++amp) {
    // Everything from the ampersand to the next semicolon must be one entity of the table, so a
    // bare '&' in a value fails whether or not a semicolon follows.
    const wchar_t* semicolon = std::wmemchr(amp, L';', end - amp);
    if (semicolon == nullptr ||
        !IsXmlEntityText(amp, static_cast<std::size_t>(semicolon - amp + 1))) {
      ThrowMalformedTag(*this);
    }
  }
}

// Rebuilds the tag from its name and the attributes that can be read, each written as name="value"
// with the value escaped. For <a b="1" c="x<y"> the result is <a b="1" c="x&lt;y">. What does not
// fit this form is left out, and a tag without a name stays unchanged.
void CZVKString::RepairXmlTag() {
  const std::size_t length = static_cast<std::size_t>(Length());
  const CZVKString name = ZVKXmlTagNameOf(m_text);
  if (length < 2 || name.Length() == 0) return;
  const wchar_t* const tag = m_text;
  CZVKString rebuilt(L"<");
  rebuilt += name;
  // One pass from left to right. The name before an '=' runs back to the last
  // space but never takes the tag's first character; where it starts and
  // where the last character that no name may hold stands are carried along,
  // so each '=' costs no more than its own attribute.
  std::size_t nameBegin = 1;
  std::size_t barredEnd = 0;  // one past the last such character
  int badNames = 0;
  for (std::size_t i = 1; i < length; ++i) {
    const wchar_t c = tag[i];
    // The second test passes over an '=' with nothing between it and the last space, so in b = "1"
    // the attribute is not taken.
    if (c == L'=' && nameBegin < i) {
      // A barred character at or after nameBegin puts barredEnd beyond it, so one comparison
      // checks the whole name; only a leading '-' needs a test of its own.
      const bool good =
          barredEnd <= nameBegin && XmlNameCharacter(tag[nameBegin]) != NameCharacter::kNotFirst;
      if (!good) {
        if (badNames < kReportedBadNames) ReportBadXmlName(tag + nameBegin, i - nameBegin);
        ++badNames;
      } else if (i + 1 < length && tag[i + 1] == L'"') {
        const wchar_t* value = tag + i + 2;
        // The value ends at the next quote, whatever lies between. Without a closing quote the
        // attribute is dropped, since its end is unknown.
        const wchar_t* close = std::wmemchr(value, L'"', length - (i + 2));
        if (close != nullptr) {
          rebuilt += L' ';
          rebuilt.AppendCount(tag + nameBegin, static_cast<int>(i - nameBegin));
          rebuilt += L"=\"";
          AppendEncodedXml(rebuilt, value, static_cast<std::size_t>(close - value), false);
          rebuilt += L'"';
        }
      }
    }
    // Has to come after the '=' test: '=' is itself a character that no name may hold, and barring
    // it first would reject the name just before it.
    if (c == L' ') {
      nameBegin = i + 1;
    } else if (XmlNameCharacter(c) == NameCharacter::kNowhere) {
      barredEnd = i + 1;
    }
  }
  if (badNames > kReportedBadNames) {
    OutputDebugStringW(
        ZVKFormat(L"Invalid XML tag syntax - %d more invalid names\n", badNames - kReportedBadNames)
            .AsWide());
  }
  // Looks at the text as it still stands, so a self-closing tag stays self-closing; this string is
  // overwritten only after that.
  rebuilt += EndsWith(L"/>") ? L"/>" : L">";
  *this = rebuilt;
}

// Strips the brackets and slashes at both ends, then cuts at the first space: both "</item>" and
// "<item a="1"/>" give "item".
CZVKString ZVKXmlTagNameOf(const wchar_t* tag) {
  CZVKString name(tag);
  name.TrimLeftAny(L"</ ");
  name.TrimRightAny(L">/ ");
  const int space = name.Find(L" ");
  if (space >= 0) name.Truncate(space);
  // Only a plain space cuts the name above, so a line end or tab left beside it is removed here.
  name.TrimLeft();
  name.TrimRight();
  return CZVKString(name, CZVKString::movable{});
}

// Applies the same character rules as RepairXmlTag: "a-1" and "1a" pass, "-a" and "a:b" do not,
// nor does a null or empty name.
bool ZVKIsValidXmlName(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return false;
  if (XmlNameCharacter(*name) != NameCharacter::kAnywhere) return false;
  for (const wchar_t* c = name + 1; *c != L'\0'; ++c) {
    if (XmlNameCharacter(*c) == NameCharacter::kNowhere) return false;
  }
  return true;
}

// The same path rules for MFC strings

CString ZVKGetFileName(LPCWSTR path) {
  if (path == nullptr || *path == L'\0') return CString();
  return CString(FileNamePart(path));
}

CString ZVKGetFileTitle(LPCWSTR path) {
  if (path == nullptr || *path == L'\0') return CString();
  const wchar_t* name = FileNamePart(path);
  const wchar_t* dot = std::wcsrchr(name, L'.');
  if (dot == nullptr) return CString(name);
  return CString(name, static_cast<int>(dot - name));
}

// The tests run in order, so path[1] is read only when path[0] is not the terminator. "C:\x" gives
// "C", without the colon.
CString ZVKGetDriveLetter(LPCWSTR path) {
  if (path == nullptr || path[0] == L'\0' || path[1] != L':') return CString();
  return CString(path, 1);
}

// Cuts at the last separator without dropping a trailing one first, so "C:\a\b\" gives "C:\a\b",
// where SetToFolderOf gives "C:\a".
CString ZVKGetFolder(LPCWSTR path) {
  if (path == nullptr) return CString();
  std::ptrdiff_t at = LastSeparator(path, std::wcslen(path));
  if (at < 0) return CString();
  return CString(path, static_cast<int>(at));
}

void ZVKRemoveTrailingBackslash(CString& path) {
  int length = path.GetLength();
  if (length > 0 && IsSeparator(path.GetAt(length - 1))) path = path.Left(length - 1);
}
