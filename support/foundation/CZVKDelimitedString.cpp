/*
 * Keeps a list as one delimited text and finds items by scanning it, with no separate index. The
 * public reads and AddItem go through Normalize, which rewrites m_text once and then returns early
 * until m_normalized is cleared. Code that changes m_text must therefore clear that flag, as
 * SetText and AddItem do.
 */
#include "CZVKDelimitedString.h"

#include <cwchar>

namespace {

CZVKString WithoutTrailingBackslash(const CZVKString& text) {
  CZVKString result = text;
  result.RemoveTrailingBackslash();
  return result;
}

}  // namespace

void CZVKDelimitedString::Normalize() const {
  if (m_normalized) return;
  m_normalized = 1;
  const wchar_t delimiter = Delimiter();
  const wchar_t* text = m_text.AsWide();
  int start = 0;
  while (text[start] == delimiter || text[start] == L' ') ++start;
  // Runs of delimiters of any length become one.
  CZVKString result;
  for (const wchar_t* p = text + start; *p != L'\0'; ++p) {
    // Drops all but the last delimiter of a run. With ';' the text ";; a;;b;" becomes "a;b;",
    // which Count takes as three items, the last one empty.
    if (*p == delimiter && p[1] == delimiter) continue;
    result.AppendChar(*p);
  }
  m_text = result;
}

void CZVKDelimitedString::SetText(const wchar_t* text) {
  m_text.Set(text);
  m_normalized = 0;
  Normalize();
}

CString CZVKDelimitedString::GetText() const {
  Normalize();
  return CString(m_text.AsWide());
}

int CZVKDelimitedString::Count() const {
  Normalize();
  if (m_text.Length() == 0) return 0;
  return m_text.Count(Delimiter()) + 1;
}

bool CZVKDelimitedString::FindItem(int index, CZVKString& item) const {
  Normalize();
  if (index < 0) return false;
  const wchar_t delimiter = Delimiter();
  const wchar_t* rest = m_text.AsWide();
  for (int i = 0; i < index; ++i) {
    const wchar_t* next = wcschr(rest, delimiter);
    // Fewer than index delimiters, so the list ends before this item.
    if (next == nullptr) return false;
    rest = next + 1;
  }
  const wchar_t* end = wcschr(rest, delimiter);
  item = end == nullptr ? CZVKString(rest) : CZVKString(rest, static_cast<int>(end - rest));
  return item.Length() != 0;
}

bool CZVKDelimitedString::GetItem(int index, CString& item) const {
  // Found into a local first, so the caller's item changes only on success.
  CZVKString found;
  if (!FindItem(index, found)) return false;
  item = found.AsWide();
  return true;
}

CZVKString CZVKDelimitedString::ItemAt(int index) const {
  CZVKString found;
  if (!FindItem(index, found)) return CZVKString();
  return found;
}

bool CZVKDelimitedString::AddItem(const wchar_t* item, bool unique) {
  if (item == nullptr || *item == L'\0') return false;
  Normalize();
  if (unique) {
    const CZVKString wanted = WithoutTrailingBackslash(CZVKString(item));
    const wchar_t delimiter = Delimiter();
    // Points into m_text, which must stay unchanged until the loop is done.
    const wchar_t* rest = m_text.AsWide();
    // Every item, the empty last one included.
    for (bool more = m_text.Length() != 0; more;) {
      const wchar_t* end = wcschr(rest, delimiter);
      const CZVKString existing =
          end == nullptr ? CZVKString(rest) : CZVKString(rest, static_cast<int>(end - rest));
      if (WithoutTrailingBackslash(existing).EqualsNoCase(wanted.AsWide())) return false;
      more = end != nullptr;
      if (more) rest = end + 1;
    }
  }
  // The delimiter can go in unconditionally: Normalize strips it from an empty list and merges it
  // with a trailing one, so "a;" plus "b" gives "a;b".
  m_text.AppendChar(Delimiter());
  m_text.Append(item);
  m_normalized = 0;
  Normalize();
  return true;
}
