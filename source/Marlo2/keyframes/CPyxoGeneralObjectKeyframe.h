/*
 * Carries three colours, gloss, transparency and visibility as plain members behind getters and
 * setters that check nothing. Write puts no version into the archive, so the caller must keep it
 * and hand it to Read. A member declared here whose field the version lacks keeps its value, which
 * makes the defaults below the result for old records read into a new object.
 */
#pragma once

// The general (material and visibility) keyframe of the older keyframe engine.

#include "CQvVukColor.h"
#include "Marlo2Export.h"
#include "keyframes/CPyxoKeyframeTweening.h"

class XG_BinaryArchive;

class MARLO2_EXPORT CPyxoGeneralObjectKeyframe : public CPyxoKeyframeTweening {
 public:
  CPyxoGeneralObjectKeyframe();
  CPyxoGeneralObjectKeyframe(const CPyxoGeneralObjectKeyframe& source);
  virtual ~CPyxoGeneralObjectKeyframe();
  CPyxoGeneralObjectKeyframe& operator=(const CPyxoGeneralObjectKeyframe& source);

  bool operator==(const CPyxoGeneralObjectKeyframe& other) const;
  bool operator!=(const CPyxoGeneralObjectKeyframe& other) const { return !(*this == other); }

  // Not 0 for success.
  int Write(XG_BinaryArchive& archive) const;
  int Read(XG_BinaryArchive& archive, int version);

  CQvVukColor GetMaterialColor() const { return m_material_color; }
  void SetMaterialColor(CQvVukColor color) { m_material_color = color; }
  CQvVukColor GetObjectColor() const { return m_object_color; }
  void SetObjectColor(CQvVukColor color) { m_object_color = color; }
  CQvVukColor GetGlossColor() const { return m_gloss_color; }
  void SetGlossColor(CQvVukColor color) { m_gloss_color = color; }
  double GetGloss() const { return m_gloss; }
  void SetGloss(double gloss) { m_gloss = gloss; }
  double GetTransparency() const { return m_transparency; }
  void SetTransparency(double transparency) { m_transparency = transparency; }
  int GetVisibility() const { return m_visibility; }
  void SetVisibility(int visibility) { m_visibility = visibility; }

 private:
  CQvVukColor m_material_color;
  CQvVukColor m_object_color;
  CQvVukColor m_gloss_color;
  double m_gloss = 0.0;
  double m_transparency = 0.0;
  // Kept as an int, so 1 and 2 are different values to operator==. A new keyframe read from a
  // version below 10 stays at 1.
  int m_visibility = 1;
};
