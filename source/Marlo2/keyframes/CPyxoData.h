#pragma once

// The older keyframe engine's animation of one object, kept as user data on
// the object's geometry. The host reads it through the class registration; it
// is never saved again (Archive answers false), so models only carry it as
// the older releases wrote it.

#include <windows.h>

#include <XG_UserData.h>
#include <XG_Xform.h>

#include <memory>
#include <vector>

#include "keyframes/CPyxoKeyframeGroup.h"
#include "keyframes/PyxoConstraintRecords.h"

class XG_BinaryArchive;

class CPyxoData : public XG_UserData {
  XG_OBJECT_DECLARE(CPyxoData);

 public:
  // The id under which the record hangs on an object's geometry.
  static const GUID kUserDataId;
  // The version Write writes, and the newest layout Read knows before 25.
  static constexpr int kWriteVersion = 18;
  // The most keyframe groups and keyframes, counted together, that one record
  // may hold; a record with more fails to read. An empty group costs the
  // reader five to ten times its bytes, so the stream's length alone would let a
  // damaged record take hundreds of megabytes. The older engine made one group
  // per keyed frame: an hour at 24 frames per second with every frame keyed in
  // all five kinds is 86,400 groups and 432,000 keyframes (518,400), far
  // beyond any real animation, while a record at the limit takes about 40 MB.
  static constexpr int kMaxGroupsAndKeyframes = 600000;

  CPyxoData();
  CPyxoData(const CPyxoData& source);
  ~CPyxoData() override;
  // Every field, the groups as deep copies in their order.
  CPyxoData& operator=(const CPyxoData& source);

  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  bool GetDescription(XG_wString& description) override;
  bool Archive() const override;

  int Version() const { return m_version; }

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool on) { m_enabled = on; }
  bool ShowPivot() const { return m_show_pivot; }
  void SetShowPivot(bool on) { m_show_pivot = on; }
  bool ReservedFlag1() const { return m_reserved_flag1; }
  void SetReservedFlag1(bool on) { m_reserved_flag1 = on; }
  bool LockedToPivot() const { return m_locked_to_pivot; }
  void SetLockedToPivot(bool on) { m_locked_to_pivot = on; }
  bool ReservedFlag2() const { return m_reserved_flag2; }
  void SetReservedFlag2(bool on) { m_reserved_flag2 = on; }
  bool ReservedFlag3() const { return m_reserved_flag3; }
  void SetReservedFlag3(bool on) { m_reserved_flag3 = on; }
  bool ShowPivotPath() const { return m_show_pivot_path; }
  void SetShowPivotPath(bool on) { m_show_pivot_path = on; }
  bool ShowPivotPathPoints() const { return m_show_pivot_path_points; }
  void SetShowPivotPathPoints(bool on) { m_show_pivot_path_points = on; }
  int InheritedFromParent() const { return m_inherited_from_parent; }
  void SetInheritedFromParent(int value) { m_inherited_from_parent = value; }
  int ActsOnChildsPivot() const { return m_acts_on_childs_pivot; }
  void SetActsOnChildsPivot(int value) { m_acts_on_childs_pivot = value; }
  int ControlsMotion() const { return m_controls_motion; }
  void SetControlsMotion(int value) { m_controls_motion = value; }
  int ControlsRotation() const { return m_controls_rotation; }
  void SetControlsRotation(int value) { m_controls_rotation = value; }
  int ControlsScaling() const { return m_controls_scaling; }
  void SetControlsScaling(int value) { m_controls_scaling = value; }
  int ControlsLooping() const { return m_controls_looping; }
  void SetControlsLooping(int value) { m_controls_looping = value; }
  int ReservedInt(int index) const;  // 1 to 4; 0 for any other index
  void SetReservedInt(int index, int value);
  int LoopEnabled() const { return m_loop_enabled; }
  void SetLoopEnabled(int value) { m_loop_enabled = value; }
  bool ScaleInWorldCoordinates() const { return m_scale_in_world; }
  void SetScaleInWorldCoordinates(bool on) { m_scale_in_world = on; }
  bool RotateInWorldCoordinates() const { return m_rotate_in_world; }
  void SetRotateInWorldCoordinates(bool on) { m_rotate_in_world = on; }
  const GUID& ParentId() const { return m_parent_id; }
  void SetParentId(const GUID& id) { m_parent_id = id; }
  char RotationOrder() const { return m_rotation_order; }
  void SetRotationOrder(char order) { m_rotation_order = order; }
  ULONG LoopStartTick() const { return m_loop_start; }
  void SetLoopStartTick(ULONG tick) { m_loop_start = tick; }
  ULONG LoopStopTick() const { return m_loop_stop; }
  void SetLoopStopTick(ULONG tick) { m_loop_stop = tick; }
  ULONG Loops() const { return m_loops; }
  void SetLoops(ULONG loops) { m_loops = loops; }
  const XG_Xform& ObjectTransform() const { return m_object_xform; }
  void SetObjectTransform(const XG_Xform& xform) { m_object_xform = xform; }
  const XG_Xform& AnimationTransform() const { return m_animation_xform; }
  void SetAnimationTransform(const XG_Xform& xform) { m_animation_xform = xform; }
  const XG_Xform& ConstraintTransform() const { return m_constraint_xform; }
  void SetConstraintTransform(const XG_Xform& xform) { m_constraint_xform = xform; }

  // Keyframe groups, owned, in their order.
  int KeyframeGroupCount() const { return static_cast<int>(m_groups.size()); }
  const CPyxoKeyframeGroup* KeyframeGroup(int index) const;
  // Takes ownership; null is refused.
  bool AppendKeyframeGroup(CPyxoKeyframeGroup* group);
  // Enumeration: position 0 restarts it; NextKeyframeGroup answers the group
  // at the position and advances, null after the last.
  int GroupEnumerationPosition() const { return m_enumeration_position; }
  void SetGroupEnumerationPosition(int position) { m_enumeration_position = position; }
  CPyxoKeyframeGroup* NextKeyframeGroup();

  // The number of constraint records, or -1 when there are none.
  int ConstraintRecordCount() const;
  // False when the index is not below the count.
  bool ConstraintRecord(int index, GUID& target, char& kind) const;
  void AddConstraintRecord(const GUID& target, char kind);

 private:
  bool m_enabled = true;
  bool m_show_pivot = true;
  bool m_reserved_flag1 = true;
  bool m_locked_to_pivot = true;
  bool m_reserved_flag2 = false;
  bool m_reserved_flag3 = false;
  bool m_show_pivot_path = false;
  bool m_show_pivot_path_points = false;
  int m_inherited_from_parent = 1;
  int m_acts_on_childs_pivot = 0;
  int m_controls_motion = 1;
  int m_controls_rotation = 1;
  int m_controls_scaling = 1;
  int m_controls_looping = 1;
  int m_reserved_int1 = 1;
  int m_loop_enabled = 0;
  bool m_scale_in_world = false;
  bool m_rotate_in_world = true;
  GUID m_parent_id{};
  int m_reserved_int2 = 6;
  int m_reserved_int3 = 6;
  int m_reserved_int4 = 6;
  int m_version = kWriteVersion;
  char m_rotation_order = 0;
  ULONG m_loop_start = 0;
  ULONG m_loop_stop = 99;
  ULONG m_loops = 0;
  XG_Xform m_object_xform;
  XG_Xform m_animation_xform;
  XG_Xform m_constraint_xform;
  std::vector<std::unique_ptr<CPyxoKeyframeGroup>> m_groups;
  std::vector<CONSTRAINT_DATA> m_records;
  int m_enumeration_position = 0;
};
