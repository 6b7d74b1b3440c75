// The wide string's operations that only the report program's build carries.

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <mutex>
#include <string>

#include "CZVKString.h"
#include "ZVKAllocator.h"
#include "ZVKFiles.h"
#include "mfc/CException.h"
#include "report/ZVKReportStrings.h"

int CZVKString::GetLength() const { return Length(); }

int CZVKString::FindChar(wchar_t c, int start) const {
  const int length = Length();
  // A negative start searches from the beginning; one past the end finds nothing.
  if (start < 0) start = 0;
  for (int i = start; i < length; ++i)
    if (m_text[i] == c) return i;
  return -1;
}

bool CZVKString::Contains(const wchar_t* text) const { return Find(text != nullptr ? text : L"") >= 0; }

// Ignores case, like the ordering operators further down: a text "abc" is not unequal to "ABC".
bool CZVKString::operator!=(const wchar_t* text) const { return NotEqualsNoCase(text); }

int CZVKString::TrimLeftChar(wchar_t c) {
  const int length = Length();
  int n = 0;
  while (n < length && m_text[n] == c) ++n;
  // The run is counted first and removed in one step, so the rest of the text moves only once.
  if (n > 0) Delete(0, n);
  return n;
}

int CZVKString::ReplaceChar(wchar_t oldChar, wchar_t newChar) {
  // Equal characters count as no replacement, even where the character occurs.
  if (oldChar == newChar) return 0;
  const int length = Length();
  int count = 0;
  for (int i = 0; i < length; ++i)
    if (m_text[i] == oldChar) ++count;
  // Without a match neither the buffer nor the narrow copy is touched.
  if (count == 0) return 0;
  // Written through the buffer so that a shared empty text is never touched.
  wchar_t* text = GetBuffer(length);
  for (int i = 0; i < length; ++i)
    if (text[i] == oldChar) text[i] = newChar;
  ReleaseBuffer();
  // The narrow copy would still show the old characters.
  DropNarrow();
  return count;
}

int CZVKString::ReplaceAnsiChar(char oldChar, char newChar) {
  return ReplaceChar(ZVKAnsiToWideChar(oldChar), ZVKAnsiToWideChar(newChar));
}

int CZVKString::Insert(int index, const wchar_t* text) {
  const int length = Length();
  // An index outside the text is moved to its nearer end.
  if (index < 0) index = 0;
  if (index > length) index = length;
  if (text == nullptr || *text == 0) return length;
  // Built apart from this string, so text may point into this string's own characters. Inserting
  // "XY" at 2 into "abcd" gives "abXYcd" and returns 6.
  CZVKString result(m_text, index);
  result.Append(text);
  result.Append(m_text + index);
  *this = result;
  return Length();
}

int CZVKString::InsertAnsi(int index, const char* text) {
  const CZVKString wide(text);
  return Insert(index, wide.AsWide());
}

// The caller owns the result and frees it with SysFreeString. Failure throws, so null is never
// returned.
BSTR CZVKString::AllocSysString() const {
  BSTR result = SysAllocStringLen(m_text, static_cast<UINT>(Length()));
  if (result == nullptr) AfxThrowMemoryException();
  return result;
}

void CZVKString::SetSysString(BSTR* target) const {
  // Allocated before the old string is freed, so a throw leaves the target as it was. The target
  // must hold a BSTR or null, since its old value is freed.
  BSTR result = SysAllocStringLen(m_text, static_cast<UINT>(Length()));
  if (result == nullptr) AfxThrowMemoryException();
  SysFreeString(*target);
  *target = result;
}

void CZVKString::NormalizeLineEndsToCrLf() {
  const int length = Length();
  CZVKString result;
  // Enough for the worst case, a text of nothing but single line ends, each of which becomes two
  // characters.
  result.Reserve(static_cast<std::uint64_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    const wchar_t c = m_text[i];
    if (c == L'\r') {
      result.Append(L"\r\n");
      // Skips the line feed of a pair that is already complete. "a\rb\r\nc\n" thus gets three line
      // ends, not four.
      if (i + 1 < length && m_text[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      result.Append(L"\r\n");
    } else {
      result.AppendChar(c);
    }
  }
  *this = result;
}

void CZVKString::SetRandom(int n) {
  ZVKSeedRandomOnce();
  CZVKString result;
  // Maps 0 to 32767 onto the codes 32 to 122, from the space to "z". The fraction is cut off, so
  // "z" comes only from 32767 itself. With n of 0 or less the text becomes empty.
  for (int i = 0; i < n; ++i)
    result.AppendChar(static_cast<wchar_t>(32 + static_cast<int>(ZVKRandom15() / 32767.0 * 90.0)));
  *this = result;
}

bool CZVKString::CopyToClipboard(HWND window) const {
  if (!OpenClipboard(window)) return false;
  EmptyClipboard();
  // The terminator is copied too, as CF_UNICODETEXT data must end with one.
  const SIZE_T bytes = (static_cast<SIZE_T>(Length()) + 1) * sizeof(wchar_t);
  // The clipboard takes only movable global memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
  bool done = false;
  if (block != nullptr) {
    if (void* memory = GlobalLock(block)) {
      std::memcpy(memory, m_text, bytes);
      GlobalUnlock(block);
      done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
    // failure.
    if (!done) GlobalFree(block);
  }
  CloseClipboard();
  return done;
}

bool CZVKString::PasteFromClipboard(HWND window) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(window)) return false;
  bool done = false;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(block))) {
      // The block may be larger than its text, and another program may have left out the
      // terminator, so the scan stops at the block's size.
      const SIZE_T units = GlobalSize(block) / sizeof(wchar_t);
      SIZE_T length = 0;
      while (length < units && text[length] != 0) ++length;
      SetCount(text, static_cast<int>(length));
      // An empty clipboard text still counts as pasted: this string becomes empty and the result
      // is true.
      if (length == 0) Set(L"");
      // The block stays the clipboard's property, so it is unlocked but not freed.
      GlobalUnlock(block);
      done = true;
    }
  }
  CloseClipboard();
  return done;
}

CZVKString CZVKString::ToHex() const {
  CZVKString result;
  const int length = Length();
  wchar_t digits[16];
  for (int i = 0; i < length; ++i) {
    // At least four digits per character: "Az" gives 0041007A. A value above FFFF, possible where
    // wchar_t has 32 bits, takes more, and the 16 places hold even eight digits and the
    // terminator.
    std::swprintf(digits, 16, L"%.4X", static_cast<unsigned>(m_text[i]));
    result.Append(digits);
  }
  return result;
}

// Takes the leading run of characters that are in the set: "12ab" with the set "0123456789" gives
// "12".
CZVKString CZVKString::SpanIncluding(const wchar_t* set) const {
  const std::size_t n = std::wcsspn(m_text, set != nullptr ? set : L"");
  return CZVKString(m_text, static_cast<int>(n));
}

// Takes the text before the first character of the set. A null set stops nowhere, so the whole
// text comes back.
CZVKString CZVKString::SpanExcluding(const wchar_t* set) const {
  const std::size_t n = std::wcscspn(m_text, set != nullptr ? set : L"");
  return CZVKString(m_text, static_cast<int>(n));
}

bool CZVKString::IsValidFileName() const { return ZVKIsValidFileName(m_text); }

int CZVKString::SetToTempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // When the buffer is too small, GetTempPathW returns the size it needs, so a value above
  // MAX_PATH means that no path was written.
  if (length == 0 || length > MAX_PATH) {
    Set(L"");
    return 0;
  }
  Set(buffer);
  TrimRightAny(L"\\/");
  // The length the system gave, before the trim: for "C:\Temp\" it is 8, while the text kept is
  // "C:\Temp".
  return static_cast<int>(length);
}

// ---- Free functions

namespace {

// Being local to the function, the flag exists from the first call on, even if that comes from
// another file's static initialiser.
std::once_flag& SeedFlag() {
  static std::once_flag flag;
  return flag;
}

}  // namespace

void ZVKSeedRandomOnce() {
  // Seeds once per process, also when threads arrive together. Seeding on every call would restart
  // the same sequence within one second, as the time counts whole seconds.
  std::call_once(SeedFlag(), [] {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    (void)std::rand();  // the first value after seeding follows the seed too closely
  });
}

// Gives 0 to 32767, the range SetRandom divides by. A library value of 0x12345678 gives 0x1234,
// which is 4660.
int ZVKRandom15() {
  ZVKSeedRandomOnce();
  // The high bits of the C library's value, which here goes far past 32767.
  return (std::rand() >> 16) & 0x7FFF;
}

CZVKString ZVKTempFolder() {
  CZVKString folder;
  folder.SetToTempFolder();
  return folder;
}

// These operators ignore case, so "abc" and "ABC" are both <= and >= each other, and neither is
// less.
bool operator<(const CZVKString& a, const wchar_t* b) { return a.CompareNoCase(b) < 0; }
bool operator>(const CZVKString& a, const wchar_t* b) { return a.CompareNoCase(b) > 0; }
bool operator<=(const CZVKString& a, const wchar_t* b) { return a.CompareNoCase(b) <= 0; }
bool operator>=(const CZVKString& a, const wchar_t* b) { return a.CompareNoCase(b) >= 0; }
bool operator!=(const wchar_t* a, const CZVKString& b) { return b.NotEqualsNoCase(a); }

// ---- ANSI forms

int CZVKString::CompareAnsi(const char* text) const { return Compare(CZVKString(text).AsWide()); }

// As in the other ANSI forms, the temporary wide copy lives until the whole expression ends, so
// its pointer holds for the call.
int CZVKString::CompareNoCaseAnsi(const char* text) const {
  return CompareNoCase(CZVKString(text).AsWide());
}

bool CZVKString::NotEqualsNoCaseAnsi(const char* text) const {
  return NotEqualsNoCase(CZVKString(text).AsWide());
}

// Compares by the C library's current locale, not by character codes, so the order can change with
// setlocale.
int CZVKString::Collate(const wchar_t* text) const {
  return std::wcscoll(m_text, text != nullptr ? text : L"");
}

int CZVKString::CollateNoCase(const wchar_t* text) const {
  // Lowered copies are compared, which leaves this string as it is.
  CZVKString a(*this), b(text != nullptr ? text : L"");
  a.MakeLower();
  b.MakeLower();
  return std::wcscoll(a.AsWide(), b.AsWide());
}

int CZVKString::CollateAnsi(const char* text) const { return Collate(CZVKString(text).AsWide()); }

int CZVKString::CollateNoCaseAnsi(const char* text) const {
  return CollateNoCase(CZVKString(text).AsWide());
}

void CZVKString::TrimRightAnyAnsi(const char* set) { TrimRightAny(CZVKString(set).AsWide()); }

void CZVKString::TrimLeftAnyAnsi(const char* set) { TrimLeftAny(CZVKString(set).AsWide()); }

int CZVKString::FindOneOfAnsi(const char* set) const { return FindOneOf(CZVKString(set).AsWide()); }

int CZVKString::InsertCharsAnsi(int index, char c, int count) {
  return InsertChars(index, ZVKAnsiToWideChar(c), count);
}

void CZVKString::SetCountAnsi(const char* text, int count) {
  const CZVKString wide(text);
  // The count applies to the converted text, so it counts wide characters, not bytes.
  SetCount(wide.AsWide(), count);
}

CZVKString CZVKString::SpanIncludingAnsi(const char* set) const {
  return SpanIncluding(CZVKString(set).AsWide());
}

CZVKString CZVKString::SpanExcludingAnsi(const char* set) const {
  return SpanExcluding(CZVKString(set).AsWide());
}

void CZVKString::SetFromAnsiCopy() {
  // Copied first: setting the text drops the ANSI copy it is read from.
  const std::string narrow = m_narrow != nullptr ? m_narrow : "";
  // Without a narrow copy the text becomes empty.
  SetAnsi(narrow.c_str());
}

// Gives a narrow buffer that the string keeps as its narrow copy. The wide text stays unchanged
// until SetFromAnsiCopy takes over what was written there.
char* CZVKString::AllocAnsiBuffer(int n) {
  DropNarrow();
  // Two bytes per character leave room for double-byte code pages, plus the terminator: n of 10
  // gives 21 bytes. A negative n counts as 0, and a failed allocation returns null.
  m_narrow = static_cast<char*>(ZVKMalloc(static_cast<std::size_t>(n > 0 ? n : 0) * 2 + 1));
  if (m_narrow != nullptr) m_narrow[0] = '\0';
  return m_narrow;
}
