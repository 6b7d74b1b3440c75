// String-table members that only the report program's build carries.

#include "CZVKUnicodeStringTable.h"

bool CZVKUnicodeStringTable::GetStringCString(int id, CString& text) {
  const CZVKString found = GetString(id);
  text = found.AsWide();
  return found.Compare(MissingText(id).AsWide()) != 0;
}

void CZVKUnicodeStringTable::StoreString(int id, const wchar_t* text) {
  m_texts[id] = CZVKString(text != nullptr ? text : L"");
}
