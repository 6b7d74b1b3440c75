/*
 * Holds a camera's location, direction, target, lens length and angle, filled by Read or by the
 * setters. The setters are independent of each other: Read takes the angle from the direction's y,
 * but setting the direction later does not change the angle, nor the reverse. Tweening and
 * constraint records have getters only, so their values from a file come in through Read.
 */
#pragma once

// The camera of an animated view at one tick in the older keyframe engine.

#include <XG_3dPoint.h>

#include <vector>

#include "keyframes/PyxoConstraintRecords.h"

class XG_BinaryArchive;

class CPyxoViewportKeyframe {
 public:
  // How one value is tweened towards this keyframe.
  struct Tweening {
    int bias = 0;
    int continuity = 0;
    // Camera and target start with this 50; the constructor lowers angle and lens to 20.
    int smoothness = 50;
    int ease_in = 0;
    int ease_out = 0;

    bool operator==(const Tweening&) const = default;
  };

  CPyxoViewportKeyframe();

  // Not 0 for success.
  int Read(XG_BinaryArchive& archive, int version);

  double Time() const { return m_time; }
  void SetTime(double time) { m_time = time; }
  double Reserved1() const { return m_reserved1; }
  double Reserved2() const { return m_reserved2; }
  const XG_3dPoint& CameraDirection() const { return m_camera_direction; }
  void SetCameraDirection(const XG_3dPoint& direction) { m_camera_direction = direction; }
  const XG_3dPoint& CameraLocation() const { return m_camera_location; }
  void SetCameraLocation(const XG_3dPoint& location) { m_camera_location = location; }
  const XG_3dPoint& Target() const { return m_target; }
  void SetTarget(const XG_3dPoint& target) { m_target = target; }
  double LensLength() const { return m_lens_length; }
  void SetLensLength(double length) { m_lens_length = length; }
  double Angle() const { return m_angle; }
  void SetAngle(double angle) { m_angle = angle; }

  const Tweening& CameraLocationTweening() const { return m_camera_tweening; }
  const Tweening& TargetTweening() const { return m_target_tweening; }
  const Tweening& AngleTweening() const { return m_angle_tweening; }
  const Tweening& LensTweening() const { return m_lens_tweening; }
  // Index 1 gives the first value; every other index, 0 included, gives the second.
  int ReservedInt(int index) const { return index == 1 ? m_reserved_int1 : m_reserved_int2; }

  // Refers to the list itself, which the next Read clears and refills.
  const std::vector<CONSTRAINT_KF>& ConstraintRecords() const { return m_records; }
  // False when the index is not below the record count.
  bool ConstraintRecord(int index, char& weight, double& parameter) const;

 private:
  double m_time = 0.0;
  double m_reserved1 = 0.0;
  double m_reserved2 = 0.0;
  XG_3dPoint m_camera_direction;
  XG_3dPoint m_camera_location;
  XG_3dPoint m_target;
  double m_lens_length = 0.0;
  double m_angle = 0.0;
  Tweening m_camera_tweening;
  Tweening m_target_tweening;
  Tweening m_angle_tweening;
  Tweening m_lens_tweening;
  int m_reserved_int1 = 20;
  int m_reserved_int2 = 20;
  // For versions before 17, the last two entries are built from the reserved doubles.
  std::vector<CONSTRAINT_KF> m_records;
};
