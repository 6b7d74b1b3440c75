#pragma once

// The light keyframe of the older keyframe engine.

#include "CQvVukColor.h"
#include "Marlo2Export.h"

class XG_BinaryArchive;

class MARLO2_EXPORT CPyxoLightKeyframe {
 public:
  CPyxoLightKeyframe();
  CPyxoLightKeyframe(const CPyxoLightKeyframe& source);
  virtual ~CPyxoLightKeyframe();
  CPyxoLightKeyframe& operator=(const CPyxoLightKeyframe& source);

  bool operator==(const CPyxoLightKeyframe& other) const;
  bool operator!=(const CPyxoLightKeyframe& other) const { return !(*this == other); }

  // Not 0 for success.
  int Write(XG_BinaryArchive& archive) const;
  int Read(XG_BinaryArchive& archive, int version);

  CQvVukColor GetLightColor() const { return m_light_color; }
  void SetLightColor(CQvVukColor color) { m_light_color = color; }
  double GetShadowIntensity() const { return m_shadow_intensity; }
  void SetShadowIntensity(double intensity) { m_shadow_intensity = intensity; }
  double GetLightIntensity() const { return m_light_intensity; }
  void SetLightIntensity(double intensity) { m_light_intensity = intensity; }
  double GetHotSpot() const { return m_hot_spot; }
  void SetHotSpot(double hot_spot) { m_hot_spot = hot_spot; }
  int GetEnabledState() const { return m_enabled; }
  void SetEnabledState(int enabled) { m_enabled = enabled; }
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

 private:
  CQvVukColor m_light_color;
  double m_shadow_intensity = 1.0;
  double m_light_intensity = 1.0;
  double m_hot_spot = 0.5;
  int m_enabled = 1;
  int m_bias = 0;
  int m_continuity = 0;
  int m_smoothness = 50;
  int m_ease_in = 0;
  int m_ease_out = 0;
};
