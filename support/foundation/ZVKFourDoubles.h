#pragma once

// A record of four doubles, handed between the support library and its callers
// where a value has up to four components.

class ZVKFourDoubles {
 public:
  ZVKFourDoubles(double first, double second, double third, double fourth);
  // Defined in the core-side library (zvk_foundation_core): each widened to double.
  ZVKFourDoubles(float first, float second, float third, float fourth);

  double First() const { return m_values[0]; }
  double Second() const { return m_values[1]; }
  double Third() const { return m_values[2]; }
  // Defined in the core-side library (zvk_foundation_core).
  double Fourth() const;

 private:
  double m_values[4];
};
