/*
 * Replaces the formatted number with a fixed text while one is set, reformatting as soon as it
 * changes.
 */
#include "panels/CMarloRealNumberEditExt.h"

void CMarloRealNumberEditExt::SetFixedText(const wchar_t* text) {
  m_fixedText = text != nullptr ? text : L"";
  Reformat();
}

void CMarloRealNumberEditExt::FormatValue(double value, CZVKString& text) const {
  if (m_fixedText.empty()) {
    CMarloRealNumberEdit::FormatValue(value, text);
    return;
  }
  text = m_fixedText.c_str();
}
