#pragma once

// The keyframes of one object at one tick in the older keyframe engine: each
// of the five kinds is there or not, and the group owns what it holds.

#include <memory>

#include "Marlo2Export.h"
#include "keyframes/CPyxoGeneralObjectKeyframe.h"
#include "keyframes/CPyxoLightKeyframe.h"
#include "keyframes/CPyxoPositionKeyframe.h"
#include "keyframes/CPyxoRotationKeyframe.h"
#include "keyframes/CPyxoScaleKeyframe.h"

class XG_BinaryArchive;

class MARLO2_EXPORT CPyxoKeyframeGroup {
 public:
  CPyxoKeyframeGroup();
  // Deep copies of the source's keyframes.
  CPyxoKeyframeGroup(const CPyxoKeyframeGroup& source);
  virtual ~CPyxoKeyframeGroup();
  CPyxoKeyframeGroup& operator=(const CPyxoKeyframeGroup& source);

  // Same kinds present and equal keyframes; the slider position takes no part.
  bool operator==(const CPyxoKeyframeGroup& other) const;
  bool operator!=(const CPyxoKeyframeGroup& other) const { return !(*this == other); }

  // Not 0 for success. A keyframe that fails to read fails the group: it is
  // kept as far as it was read, and the keyframes after it are not read.
  int Write(XG_BinaryArchive& archive) const;
  int Read(XG_BinaryArchive& archive, int version);
  // Read, with each keyframe taken from keyframes_left: a group whose flags
  // announce more keyframes than are left fails before making any.
  int Read(XG_BinaryArchive& archive, int version, int& keyframes_left);

  double ReturnSliderPosition() const { return m_slider_position; }
  void SetSliderPosition(double position) { m_slider_position = position; }

  CPyxoGeneralObjectKeyframe* GeneralKeyframe() const { return m_general.get(); }
  CPyxoPositionKeyframe* PositionKeyframe() const { return m_position.get(); }
  CPyxoRotationKeyframe* RotationKeyframe() const { return m_rotation.get(); }
  CPyxoScaleKeyframe* ScaleKeyframe() const { return m_scale.get(); }
  CPyxoLightKeyframe* LightKeyframe() const { return m_light.get(); }

  // The group takes ownership and deletes the keyframe it held before.
  void SetGeneralKeyframe(CPyxoGeneralObjectKeyframe* keyframe);
  void SetPositionKeyframe(CPyxoPositionKeyframe* keyframe);
  void SetRotationKeyframe(CPyxoRotationKeyframe* keyframe);
  void SetScaleKeyframe(CPyxoScaleKeyframe* keyframe);
  void SetLightKeyframe(CPyxoLightKeyframe* keyframe);

  int IsGeneralKeyframe() const { return m_general != nullptr ? 1 : 0; }
  int IsPositionKeyframe() const { return m_position != nullptr ? 1 : 0; }
  bool IsRotationKeyframe() const { return m_rotation != nullptr; }
  bool IsScaleKeyframe() const { return m_scale != nullptr; }
  int IsLightKeyframe() const { return m_light != nullptr ? 1 : 0; }

 private:
  double m_slider_position = 0.0;
  std::unique_ptr<CPyxoGeneralObjectKeyframe> m_general;
  std::unique_ptr<CPyxoPositionKeyframe> m_position;
  std::unique_ptr<CPyxoRotationKeyframe> m_rotation;
  std::unique_ptr<CPyxoScaleKeyframe> m_scale;
  std::unique_ptr<CPyxoLightKeyframe> m_light;
};
