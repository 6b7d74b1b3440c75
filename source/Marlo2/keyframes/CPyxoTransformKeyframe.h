#pragma once

// The fields that the rotation and the scale keyframes of the older keyframe
// engine share: three values and their tweening.

class XG_BinaryArchive;

class CPyxoTransformKeyframe {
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
  int GetSmoothness() const { return m_smoothness; }
  void SetSmoothness(int smoothness) { m_smoothness = smoothness; }
  int GetContinuity() const { return m_continuity; }
  void SetContinuity(int continuity) { m_continuity = continuity; }
  int GetBias() const { return m_bias; }
  void SetBias(int bias) { m_bias = bias; }
  int GetEaseInFlag() const { return m_ease_in; }
  void SetEaseInFlag(int flag) { m_ease_in = flag; }
  int GetEaseOutFlag() const { return m_ease_out; }
  void SetEaseOutFlag(int flag) { m_ease_out = flag; }

 protected:
  // The kinds differ only in the default of their values.
  explicit CPyxoTransformKeyframe(double initial) : m_x(initial), m_y(initial), m_z(initial) {}

 private:
  double m_x;
  double m_y;
  double m_z;
  int m_smoothness = 20;
  int m_continuity = 0;
  int m_bias = 0;
  int m_ease_in = 0;
  int m_ease_out = 0;
};
