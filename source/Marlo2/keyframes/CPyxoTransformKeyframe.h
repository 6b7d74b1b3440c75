#pragma once

// The fields that the rotation and the scale keyframes of the older keyframe
// engine share: three values and their tweening.

#include "keyframes/CPyxoKeyframeTweening.h"

class XG_BinaryArchive;

class CPyxoTransformKeyframe : public CPyxoKeyframeTweening {
 public:
  bool operator==(const CPyxoTransformKeyframe& other) const;
  bool operator!=(const CPyxoTransformKeyframe& other) const { return !(*this == other); }

  // Not 0 for success.
  int Write(XG_BinaryArchive& archive) const;
  int Read(XG_BinaryArchive& archive, int version);

  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetZ() const { return m_z; }
  void SetValues(double x, double y, double z) {
    m_x = x;
    m_y = y;
    m_z = z;
  }

 protected:
  // The kinds differ only in the default of their values.
  explicit CPyxoTransformKeyframe(double initial)
      : CPyxoKeyframeTweening(20, 0, 0), m_x(initial), m_y(initial), m_z(initial) {}

 private:
  double m_x;
  double m_y;
  double m_z;
};
