/*
 * Grows one "|"-separated text and, beside it, a list of the bare patterns; reading the text makes
 * a fresh copy, so more entries can be added afterwards.
 */
#include "CZVKFileDialogFilter.h"

#include <algorithm>
#include <cwchar>

void CZVKFileDialogFilter::AddFilter(const wchar_t* description, const wchar_t* shownPatterns,
                                     const wchar_t* pattern) {
  const wchar_t* shown = shownPatterns != nullptr ? shownPatterns : L"";
  const wchar_t* used = pattern != nullptr ? pattern : shown;
  m_text += description != nullptr ? description : L"";
  if (*shown != L'\0') {
    m_text += L" (";
    m_text += shown;
    m_text += L")";
  }
  m_text += L"|";
  m_text += used;
  m_text += L"|";
  m_patterns.AddItem(used, false);
}

const wchar_t* CZVKFileDialogFilter::GetFilter(bool forDialog) {
  const int length = m_text.Length();
  m_buffer = std::make_unique<wchar_t[]>(static_cast<std::size_t>(length) + 1);
  std::wmemcpy(m_buffer.get(), m_text.AsWide() != nullptr ? m_text.AsWide() : L"",
               static_cast<std::size_t>(length));
  m_buffer[length] = L'\0';
  // Only the text's own characters are searched. Each entry ends in "|", so the last one turned
  // into a NUL and the terminator form the closing pair.
  if (forDialog) std::replace(m_buffer.get(), m_buffer.get() + length, L'|', L'\0');
  return m_buffer.get();
}
