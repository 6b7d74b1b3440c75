/*
 * Keeps a light's colour, intensities, hot spot and enabled value, with setters that store what
 * they are given without a range check. Read needs the version under which the record was written,
 * because Write does not store it.
 */
#pragma once

// The light keyframe of the older keyframe engine.

#include "CQvVukColor.h"
#include "Marlo2Export.h"
#include "keyframes/CPyxoKeyframeTweening.h"

class XG_BinaryArchive;

class MARLO2_EXPORT CPyxoLightKeyframe : public CPyxoKeyframeTweening {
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

 private:
  CQvVukColor m_light_color;
  // These defaults outlast a Read into a new keyframe from a version below 10, which carries none
  // of the fields.
  double m_shadow_intensity = 1.0;
  double m_light_intensity = 1.0;
  double m_hot_spot = 0.5;
  // An int that is compared as a number, so 1 and 2 make two keyframes unequal.
  int m_enabled = 1;
};
