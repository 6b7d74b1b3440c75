/*
 * Holds the value as a double and makes it whole only when it is shown or parsed, while drag steps
 * add a fixed amount or scale it by a factor.
 */
#include "CZVKIntegerNumberEdit.h"

#include <cmath>

#include "CZVKRealNumberEdit.h"
#include "ZVKHelpers.h"

CZVKIntegerNumberEdit::CZVKIntegerNumberEdit() {
  m_increment = 1.0;
  m_minimum = -99999999.0;
  m_maximum = 99999999.0;
}

void CZVKIntegerNumberEdit::FormatValue(double value, CZVKString& text) const {
  // Rounded half away from zero, as GetIntegerValue rounds.
  const double sign = value < 0 ? -1.0 : 1.0;
  // 2.5 becomes 3.00000001 and is cut to 3; -2.5 gives -3. The 1e-8 lifts a value lying a hair
  // under the half.
  text.Format(L"%d", ZVKTruncateToInt(std::trunc(value + sign * (0.5 + 1e-8))));
}

double CZVKIntegerNumberEdit::ParseValue(const wchar_t* text) const {
  return ZVKLeadingWholeNumber(text);
}

void CZVKIntegerNumberEdit::StepByDelta(int distance) {
  if (m_dragStep != 0.0) {
    // The size of the distance does not count, only its direction.
    const double amount = ApplyModifiers(distance < 0 ? m_dragStep : -m_dragStep);
    SetValueInternal(m_value + amount, true);
    return;
  }
  if (GetIncrement() > std::fabs(m_value)) StepBy(distance < 0 ? 1.0 : -1.0);
  // A negative distance raises the value. Below zero that means a smaller magnitude, so the
  // direction flips: -100 goes to about -90.9, while 100 goes to 110.
  const int upward = m_value < 0 ? -distance : distance;
  SetValueInternal(m_value * (upward < 0 ? 1.1 : 0.9090909090909091), true);
}

double CZVKIntegerNumberEdit::GetIncrement() const {
  return std::fabs(m_increment) > 1e-200 ? m_increment : 1.0;
}

void CZVKIntegerNumberEdit::NormalizeLimits() {
  if (m_minimum < -99999990.0) m_minimum = -99999999.0;
  if (m_maximum > 99999990.0) m_maximum = 99999999.0;
}
