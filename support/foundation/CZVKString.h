#pragma once

// The support library's text type: a growable wide text with a cached length,
// a narrow copy in the ANSI code page (UTF-8) on demand, and results returned by
// value that hand their buffer over instead of being copied.
//
// Indices and counts are in wchar_t units. Memory comes from ZVKMalloc and
// friends; a string that never needed storage shares one static empty text.

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "mfc/CString.h"

class CZVKString {
 public:
  // Tag for results returned by value: a temporary built with it gives its
  // buffer to the string that is assigned or constructed from it.
  struct movable {
    explicit movable() = default;
  };

  CZVKString();
  CZVKString(const wchar_t* text);
  // Narrow text in the ANSI code page.
  CZVKString(const char* text);
  explicit CZVKString(wchar_t c);
  explicit CZVKString(char c);
  // The first count characters, or the whole text when it is shorter.
  CZVKString(const wchar_t* text, int count);
  CZVKString(const CString& text);
  // Always a copy: a named string is never emptied by being copied.
  CZVKString(const CZVKString& other);
  // Takes the buffer of a movable result, else copies.
  CZVKString(CZVKString&& other);
  explicit CZVKString(movable);
  CZVKString(const CZVKString& other, movable);
  ~CZVKString();

  // Empty sources empty the target and keep its buffer. Only an rvalue that is
  // a movable result gives up its buffer; lvalues are copied. The target's own
  // movable flag does not change.
  CZVKString& operator=(const CZVKString& other);
  CZVKString& operator=(CZVKString&& other);
  CZVKString& operator=(const wchar_t* text);
  // An MFC string converts both to its text and to a CZVKString; these take it
  // directly so that neither conversion is ambiguous.
  CZVKString& operator=(const CString& text) { return *this = text.GetString(); }

  // Null or empty empties; a text equal to the current content changes nothing.
  void Set(const wchar_t* text);
  void SetCount(const wchar_t* text, int count);
  void SetChar(wchar_t c);
  void SetAnsiChar(char c);
  // Null empties; the cached length is the number of wide units produced.
  void SetAnsi(const char* text);
  // Numbers in the "C" locale: "%d", "%.4f" and "%.15g".
  void Set(int value);
  void Set(float value);
  void Set(double value);

  const wchar_t* AsWide() const { return m_text; }
  // The narrow copy, rebuilt on every call; valid until the text changes.
  const char* AsNarrow() const;
  const char* MakeNarrow() const;

  int Length() const;
  // Marks the length unknown after the caller wrote into the buffer.
  void ResetLength() { m_length = -1; }
  std::uint64_t Capacity() const { return m_capacity; }

  // The first ANSI byte of the character at index; 0 outside the text.
  char GetAnsiAt(int index) const;
  // Stores the wide form of an ANSI byte; an index outside the text does nothing.
  void SetAnsiAt(int index, char c);

  // A negative index counts as 0; an index past the end gives the whole text.
  const wchar_t* PointerAt(int index) const;
  // The last count characters: count <= 0 gives the terminator.
  const wchar_t* RightPointer(int count) const;

  // Room for n units and the terminator by the growth rule; never the shared
  // empty text.
  wchar_t* GetBuffer(int n);
  wchar_t* GetBufferExact(int n);
  void ReleaseBuffer() { m_length = -1; }
  // Takes a buffer from ZVKMalloc; length -1 measures it.
  void Attach(wchar_t* buffer, std::int64_t length = -1);
  // Hands the buffer (free it with ZVKFree) to the caller and leaves the string empty.
  wchar_t* Detach();
  // Room for n units and the terminator: m = 32 below 32, 4n up to 100000,
  // n + 10000 above; exact gives n + 1.
  void Reserve(std::uint64_t n, bool exact = false);
  void Grow(std::uint64_t n);

  // Null arguments count as the empty text.
  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;
  bool EqualsNoCase(const wchar_t* text) const;
  bool NotEqualsNoCase(const wchar_t* text) const;
  bool ContainsNoCase(const wchar_t* text) const;
  bool StartsWithNoCase(const wchar_t* prefix) const;
  bool EndsWith(const wchar_t* suffix) const;
  int ReverseFind(wchar_t c) const;
  // Index of the first occurrence of the text at or after start (clamped to the
  // text), -1 when none; an empty text is found at start.
  int Find(const wchar_t* text, int start = 0) const;
  int FindOneOf(const wchar_t* set) const;
  int Count(wchar_t c) const;
  // The character at an index; L'\0' outside the text.
  wchar_t GetAt(int index) const;

  void Append(const CZVKString& text);
  void Append(const wchar_t* text);
  void Append(const CString& text) { Append(text.GetString()); }
  CZVKString& operator+=(const CZVKString& text);
  CZVKString& operator+=(const wchar_t* text);
  CZVKString& operator+=(const CString& text) { return *this += text.GetString(); }
  CZVKString& operator+=(wchar_t c);
  void AppendChar(wchar_t c);
  // The first count units of text (fewer when it ends before); text may lie
  // inside this string.
  void AppendCount(const wchar_t* text, int count);
  // Inserts count copies of c at an index clamped to the text; the new length.
  int InsertChars(int index, wchar_t c, int count);
  // Index and count are clamped to the text.
  void Delete(int index, int count = 1);
  void DeleteLeft(int count);
  void Truncate(int index);
  int Remove(wchar_t c);
  int RemoveAnsi(char c);
  // Replaces every occurrence; replacements are never scanned again. An empty
  // old text replaces nothing.
  int Replace(const wchar_t* oldText, const wchar_t* newText);
  void MakeUpper();
  void MakeLower();
  int TrimLeft();
  void TrimRight();
  void TrimRightChar(wchar_t c);
  void TrimLeftAny(const wchar_t* set);
  void TrimRightAny(const wchar_t* set);
  // CR LF and lone CR become LF.
  void NormalizeLineEnds();

  CZVKString Mid(int index, int count) const;
  CZVKString Left(int count) const;

  // "%s" takes narrow (UTF-8) text and "%S" wide text; numbers in the "C"
  // locale. False (and an empty string) when the arguments cannot be formatted.
  bool Format(const wchar_t* format, ...);
  bool FormatAnsi(const char* format, ...);
  bool FormatV(const wchar_t* format, va_list args);

  // Leading and trailing white space, digits, '+', '-', one '.' or ',' and one
  // 'e' or 'E'.
  static bool IsNumber(const wchar_t* text);
  bool IsNumber() const { return IsNumber(m_text); }
  // The first count comma-separated fields are numbers.
  bool IsNumberList(int count) const;
  bool IsNumberList2() const { return IsNumberList(2); }
  bool IsNumberList3() const { return IsNumberList(3); }
  bool IsNumberList4() const { return IsNumberList(4); }
  bool IsNumberList16() const { return IsNumberList(16); }

  // Paths: '\' and '/' both separate; the file-name part follows the last one.
  void RemoveTrailingBackslash();
  void SetToFolderOf(const wchar_t* path);
  bool IsExistingFolder() const;
  bool IsExistingFile() const;
  // Creates the folder and any missing parents; false when it exists already.
  bool CreateFolderPath() const;
  // A new empty file "zvk<number>.tmp" in the temp folder; the string becomes its path.
  bool MakeTempFileName();
  // The same in the system temp folder or in the folder the string names.
  bool MakeTempFileNameIn(bool inSystemTempFolder);
  bool IsTimeStamp() const;

  // The narrow form of the first 260 characters read as a decimal integer in
  // the "C" locale; 0 when it does not begin with a number, the nearest int
  // when it is out of range.
  int ToInt() const;
  // Copies the text into `out` and returns it; this string is unchanged.
  CString& ToCString(CString& out) const;

  // XML text. Escapes '&', '"', '\'', '<' and '>' as entities, turns CR LF and
  // lone CR into LF and LF into "&#10;"; with `numeric`, every character
  // outside ASCII then becomes "&#<code point>;". An empty text stays as it is.
  void EncodeXml(bool numeric = false);
  // Replaces the six entities of EncodeXml (case-sensitively) in one pass, so a
  // text reads back exactly as it was written; other entities stay.
  void DecodeXml();
  // Holds a character that EncodeXml changes (with `numeric`, also non-ASCII).
  bool NeedsXmlEscaping(bool numeric = false) const;
  // Equals one of the six entities, ignoring case.
  bool IsXmlEntity() const;
  // Index of the first character outside ASCII, -1 when none.
  int FindFirstNonAscii() const;
  // Every character outside ASCII becomes "&#<code point>;".
  void EncodeNonAscii();
  // Checks the text of a tag: even number of '"', as many '<' as '>', every '&'
  // starts one of the six entities. Throws CZVK_XMLException (malformed tag,
  // with the tag as context) when it fails.
  void ValidateXmlTag() const;
  // Rebuilds a tag from its name and the attributes that can still be made
  // out (name="value", the value escaped again); the rest is dropped. In time
  // linear in the tag. The first three bad attribute names are written to the
  // debugger output, the rest as one line with their count.
  void RepairXmlTag();

  // Defined in the core-side library (zvk_foundation_core), which only the
  // core plug-in links.
  // CRC-32 of the text's UTF-16LE bytes; 4660 for an empty text.
  DWORD Crc() const;
  // Index of the first occurrence of the ANSI character's wide form, -1 when
  // none; FindCharFrom starts at an index from 0 to the length (-1 outside it).
  int FindChar(char c) const;
  int FindCharFrom(char c, int start) const;
  // Replace and Append with ANSI texts; a null text counts as empty.
  int ReplaceAnsi(const char* oldText, const char* newText);
  void AppendAnsi(const char* text);
  // Two upper-case hex digits ("%.2X") for every byte of the ANSI form.
  CZVKString HexOfAnsi() const;
  // Deletes the file that the text names (ZVKDeleteFile); true only when a
  // file was deleted.
  bool DeleteNamedFile() const;

  // Defined in the report program's library (zvk_foundation_report), which
  // only the report program links.
  // The cached length, counted when it is not known.
  int GetLength() const;
  // Index of the first c at or after start, -1 when none.
  int FindChar(wchar_t c, int start) const;
  bool Contains(const wchar_t* text) const;
  // The texts differ, ignoring case.
  bool operator!=(const wchar_t* text) const;
  // Removes leading occurrences of c; how many.
  int TrimLeftChar(wchar_t c);
  // Replaces every oldChar by newChar; how many (0 when both are the same).
  int ReplaceChar(wchar_t oldChar, wchar_t newChar);
  int ReplaceAnsiChar(char oldChar, char newChar);
  // Inserts at an index clamped to the text; the new length.
  int Insert(int index, const wchar_t* text);
  int InsertAnsi(int index, const char* text);
  // A new automation string with the text; throws CMemoryException when out of memory.
  BSTR AllocSysString() const;
  // Makes *target hold the text (freeing what it held); throws CMemoryException.
  void SetSysString(BSTR* target) const;
  // Every CR without an LF after it and every LF without a CR before it
  // becomes CR LF (NormalizeLineEnds goes the other way, to LF).
  void NormalizeLineEndsToCrLf();
  // n random characters from ' ' to 'z' of the C library generator, seeded
  // once per process with the time.
  void SetRandom(int n);
  // The text as Unicode text on the clipboard, opened for the window.
  bool CopyToClipboard(HWND window) const;
  // The clipboard's Unicode text in place of this text.
  bool PasteFromClipboard(HWND window);
  // Every character as four upper-case hex digits.
  CZVKString ToHex() const;
  // The leading run of characters in (or not in) the set.
  CZVKString SpanIncluding(const wchar_t* set) const;
  CZVKString SpanExcluding(const wchar_t* set) const;
  // None of the characters that file names cannot hold.
  bool IsValidFileName() const;
  // The system's temporary folder without trailing separators; the length
  // the system gave, 0 on failure.
  int SetToTempFolder();
  // ANSI forms: the ANSI argument is converted first, then as the wide form.
  int CompareAnsi(const char* text) const;
  int CompareNoCaseAnsi(const char* text) const;
  bool NotEqualsNoCaseAnsi(const char* text) const;
  // The locale's collation (wcscoll), with and without case.
  int Collate(const wchar_t* text) const;
  int CollateNoCase(const wchar_t* text) const;
  int CollateAnsi(const char* text) const;
  int CollateNoCaseAnsi(const char* text) const;
  void TrimRightAnyAnsi(const char* set);
  void TrimLeftAnyAnsi(const char* set);
  int FindOneOfAnsi(const char* set) const;
  int InsertCharsAnsi(int index, char c, int count);
  void SetCountAnsi(const char* text, int count);
  CZVKString SpanIncludingAnsi(const char* set) const;
  CZVKString SpanExcludingAnsi(const char* set) const;
  // Rebuilds the wide text from the string's own ANSI copy.
  void SetFromAnsiCopy();
  // Drops the ANSI copy and puts an unfilled buffer of 2n bytes in its place,
  // for the caller to fill (then SetFromAnsiCopy).
  char* AllocAnsiBuffer(int n);

 private:
  bool OwnsBuffer() const { return m_capacity != 0; }
  void Empty();
  void DropNarrow() const;
  void ReleaseAll();
  void TakeFrom(CZVKString& other);
  void Assign(const wchar_t* text, std::size_t count);
  void AppendUnits(const wchar_t* text, std::size_t count);
  bool Owns(const wchar_t* text) const;

  wchar_t* m_text;
  mutable char* m_narrow = nullptr;
  std::uint64_t m_capacity = 0;
  mutable std::int64_t m_length = 0;
  std::uint8_t m_movable = 0;
};

// Equal ignoring case.
bool operator==(const wchar_t* a, const CZVKString& b);

CZVKString operator+(const CZVKString& a, const CZVKString& b);
CZVKString operator+(const CZVKString& a, const wchar_t* b);
CZVKString operator+(const CZVKString& a, wchar_t b);
CZVKString operator+(wchar_t a, const CZVKString& b);
CZVKString operator+(const wchar_t* a, const CZVKString& b);

CZVKString ZVKFormat(const wchar_t* format, ...);

// One character each way through the ANSI code page.
char ZVKWideToAnsiChar(wchar_t c);
wchar_t ZVKAnsiToWideChar(char c);

// The name of a tag text: without leading '<', '/' and spaces and trailing '>',
// '/' and spaces, cut at its first space.
CZVKString ZVKXmlTagNameOf(const wchar_t* tag);
// Each character, lowered, is a-z, 0-9 or '_', or a '-' that is not the first;
// false for an empty name.
bool ZVKIsValidXmlName(const wchar_t* name);

CZVKString ZVKPathWithoutTrailingBackslash(const wchar_t* path);
CZVKString ZVKPathExtension(const wchar_t* path);
CZVKString ZVKPathTitle(const wchar_t* path);

CString ZVKGetFileName(LPCWSTR path);
CString ZVKGetFileTitle(LPCWSTR path);
CString ZVKGetDriveLetter(LPCWSTR path);
CString ZVKGetFolder(LPCWSTR path);
void ZVKRemoveTrailingBackslash(CString& path);
inline void ZVKRemoveTrailingBackslash(CZVKString& path) { path.RemoveTrailingBackslash(); }
