#pragma once

// One animated view of the older keyframe engine: its flags, its camera
// keyframes and the constraints of its camera and target.

#include <memory>
#include <vector>

#include "CZVKString.h"
#include "keyframes/CPyxoViewportKeyframe.h"
#include "keyframes/PyxoConstraintRecords.h"

class XG_BinaryArchive;

class CPyxoViewportUserData {
 public:
  // Not 0 for success; the keyframes' statuses end with the last one read.
  int Read(XG_BinaryArchive& archive, int version);

  // The name of the view's main viewport.
  const CZVKString& ViewName() const { return m_view_name; }
  bool Enabled() const { return m_enabled; }
  bool Spherical() const { return m_spherical; }
  bool ShowCameraPath() const { return m_show_camera_path; }
  bool ShowTargetPath() const { return m_show_target_path; }
  bool ShowCameraPathPoints() const { return m_show_camera_path_points; }
  bool ShowTargetPathPoints() const { return m_show_target_path_points; }

  int KeyframeCount() const { return static_cast<int>(m_keyframes.size()); }
  const CPyxoViewportKeyframe* Keyframe(int index) const;

  // Here the parameter is the look-along length of a camera that looks along a path.
  const std::vector<CONSTRAINT_DATA>& ConstraintRecords() const { return m_records; }

 private:
  CZVKString m_view_name;
  bool m_enabled = false;
  bool m_spherical = true;
  bool m_show_camera_path = false;
  bool m_show_target_path = false;
  bool m_show_camera_path_points = false;
  bool m_show_target_path_points = false;
  std::vector<std::unique_ptr<CPyxoViewportKeyframe>> m_keyframes;
  std::vector<CONSTRAINT_DATA> m_records;
};
