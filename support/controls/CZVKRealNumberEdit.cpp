/*
 * Turns edit text into numbers and back, and decides how drag and wheel steps change the value.
 * Parsing first measures the span that forms a number and converts only that, so a trailing suffix
 * is ignored. The setters store their setting at any time but reformat the text only once the
 * window exists.
 */
#include "CZVKRealNumberEdit.h"

#include <cmath>
#include <cwchar>
#include <cwctype>

#include "ZVKCLocale.h"

namespace {

// The length of the leading number's text after white space: a sign, digits,
// with `fraction` a point and digits, and an exponent with digits.
std::size_t NumberSpan(const wchar_t* text, bool fraction) {
  std::size_t i = 0;
  if (text[i] == L'+' || text[i] == L'-') ++i;
  std::size_t digits = 0;
  while (std::iswdigit(static_cast<wint_t>(text[i]))) ++i, ++digits;
  if (fraction && text[i] == L'.') {
    ++i;
    while (std::iswdigit(static_cast<wint_t>(text[i]))) ++i, ++digits;
  }
  // A sign or point alone, as in "-.", is no number, while "5." and ".5" both are.
  if (digits == 0) return 0;
  if (fraction && (text[i] == L'e' || text[i] == L'E')) {
    // Looks ahead with j so that an "e" without digits is left out: "2e+" keeps only the "2".
    std::size_t j = i + 1;
    if (text[j] == L'+' || text[j] == L'-') ++j;
    if (std::iswdigit(static_cast<wint_t>(text[j]))) {
      while (std::iswdigit(static_cast<wint_t>(text[j]))) ++j;
      i = j;
    }
  }
  return i;
}

double LeadingNumber(const wchar_t* text, bool fraction) {
  if (text == nullptr) return 0.0;
  while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n') ++text;
  const std::size_t span = NumberSpan(text, fraction);
  if (span == 0) return 0.0;
  // The copy ends at the span, so the conversion cannot read further: "0x10" yields 0, not 16.
  const std::wstring number(text, span);
  return wcstod_l(number.c_str(), nullptr, ZVKCLocale());
}

}  // namespace

double ZVKLeadingDecimalNumber(const wchar_t* text) { return LeadingNumber(text, true); }

double ZVKLeadingWholeNumber(const wchar_t* text) { return LeadingNumber(text, false); }

CZVKRealNumberEdit::CZVKRealNumberEdit() {
  m_minimum = -1e300;
  m_maximum = 1e300;
}

void CZVKRealNumberEdit::SetDecimals(int decimals) {
  m_decimals = decimals;
  if (m_hWnd != nullptr) Reformat();
}

void CZVKRealNumberEdit::SetZeroBelowPrecision(bool on) {
  m_zeroBelowPrecision = on;
  if (m_hWnd != nullptr) Reformat();
}

void CZVKRealNumberEdit::SetPercentMode(bool on) {
  if (on) SetSuffix(L"%");
  m_percentMode = on;
  if (m_hWnd != nullptr) Reformat();
}

void CZVKRealNumberEdit::FormatValue(double value, CZVKString& text) const {
  if (m_decimals < 0) {
    if (std::fabs(value) < 1e-10) value = 0.0;
    text.Format(L"%g", value);
    return;
  }
  // With 2 decimals, 0.006 shows as 0.00 although rounding would give 0.01, and -0.004 loses its
  // minus sign.
  if (m_zeroBelowPrecision && std::fabs(value) < std::pow(10.0, -m_decimals)) value = 0.0;
  text.Format(L"%.*f", m_decimals, value);
}

double CZVKRealNumberEdit::ParseValue(const wchar_t* text) const {
  return ZVKLeadingDecimalNumber(text);
}

bool CZVKRealNumberEdit::IsValidChar(UINT ch) {
  return ch == L',' || ch == L'.' || ch == L'E' || ch == L'e' || CZVKNumberEdit::IsValidChar(ch);
}

void CZVKRealNumberEdit::StepByDelta(int distance) {
  if (m_dragStep != 0.0) {
    // One wheel notch (distance -4) moves by exactly the drag step.
    const double amount = ApplyModifiers(-distance * m_dragStep * 0.25);
    SetValueInternal(m_value + amount, true);
    return;
  }
  // By factors; a zero or tiny value first takes one step so it can grow.
  if (GetIncrement() > std::fabs(m_value)) StepBy(distance < 0 ? 1.0 : -1.0);
  const double factor = IsHeld(VK_RBUTTON) ? 1.005 : 1.1;
  // A larger magnitude lowers a negative value, so the direction flips below zero: -10 with
  // distance -4 is divided by 1.1 and rises to about -9.09.
  const int upward = m_value < 0 ? -distance : distance;
  SetValueInternal(upward < 0 ? m_value * factor : m_value / factor, true);
}

double CZVKRealNumberEdit::GetIncrement() const {
  // An increment of practically 0 counts as unset; the step is then 1 in the "%g" form, or one
  // unit of the last shown digit, 0.001 for 3 decimals.
  if (std::fabs(m_increment) > 1e-200) return m_increment;
  if (m_decimals < 0) return 1.0;
  return std::pow(10.0, -m_decimals);
}

void CZVKRealNumberEdit::NormalizeLimits() {
  if (m_minimum < -999999990.0) m_minimum = -1e300;
  if (m_maximum > 999999990.0) m_maximum = 1e300;
}
