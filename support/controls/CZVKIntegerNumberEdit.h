#pragma once

// The number edit of whole values: shown and read rounded, though the value
// stays a double (a drag by factors may give it a fraction). Its bounds are
// +-99999999 and one step is 1.

#include "CZVKNumberEdit.h"

class CZVKIntegerNumberEdit : public CZVKNumberEdit {
 public:
  CZVKIntegerNumberEdit();

  bool IsPercentMode() const override { return false; }
  void FormatValue(double value, CZVKString& text) const override;
  double ParseValue(const wchar_t* text) const override;
  double MaxMagnitude() const override { return 99999999.0; }
  void StepByDelta(int distance) override;
  double GetIncrement() const override;
  void NormalizeLimits() override;
};
