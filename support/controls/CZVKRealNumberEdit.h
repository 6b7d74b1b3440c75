#pragma once

// The number edit of real values: shown with a fixed number of decimals or
// in the "%g" form, optionally as a percentage, read back in the "C" locale
// (a "," counts as the point). Its bounds are +-1e300; the drag and the
// wheel move the value by the drag step per unit, or by factors without one.

#include "CZVKNumberEdit.h"

class CZVKRealNumberEdit : public CZVKNumberEdit {
 public:
  CZVKRealNumberEdit();

  // Digits after the point; a negative number shows the "%g" form.
  void SetDecimals(int decimals);
  int GetDecimals() const { return m_decimals; }
  // Shows values smaller than the last shown digit as 0.
  void SetZeroBelowPrecision(bool on);
  // Shows the value times 100 with the suffix "%"; typed numbers are
  // percentages then. Turning it off keeps the suffix.
  virtual void SetPercentMode(bool on);

  bool IsPercentMode() const override { return m_percentMode; }
  void FormatValue(double value, CZVKString& text) const override;
  double ParseValue(const wchar_t* text) const override;
  double MaxMagnitude() const override { return 1e300; }
  bool IsValidChar(UINT ch) override;
  void StepByDelta(int distance) override;
  double GetIncrement() const override;
  void NormalizeLimits() override;

 private:
  int m_decimals = -1;
  bool m_percentMode = false;
  bool m_zeroBelowPrecision = false;
};

// The leading decimal number of the text in the "C" locale ("  -1.5e3x" is
// -1500); 0 when the text does not start with one. No other forms (hex,
// infinities, NaN) are read.
double ZVKLeadingDecimalNumber(const wchar_t* text);
// The leading whole number ("2.7" is 2); 0 when there is none.
double ZVKLeadingWholeNumber(const wchar_t* text);
