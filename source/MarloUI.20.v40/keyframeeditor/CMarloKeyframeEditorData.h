#pragma once

// One selection record of the keyframe editor: for one entity kind, the
// selected entities, the ticks of the selected keyframe markers on that
// kind's strip, and the selected constraints and properties.
//
// The editor keeps exactly seven records, one per kind in kKindOrder, so
// record i has kind kKindOrder[i] (sections that work by index rely on it).
// Only the editor adds to a record; the sections read the arrays by
// reference and keep pointers into them, so the editor removes the sections
// before it deletes the records. Kind 3 (named views) never gives an entity
// handle: its record stays empty in practice and sections skip it.

#include <windows.h>

#include <XG_SimpleArray.h>

class CMarloKeyframeEditorData {
 public:
  // The order of every loop over entity kinds in the keyframe editor:
  // object, view, named view, document, layer, light, render content.
  static constexpr int kKindCount = 7;
  static constexpr int kKindOrder[kKindCount] = {1, 2, 3, 6, 4, 7, 8};
  // The index of the kind in kKindOrder; -1 for a kind not in it.
  static int KindIndex(int kind);

  // The kind is fixed for the record's life; the arrays start empty.
  explicit CMarloKeyframeEditorData(int entityType);
  ~CMarloKeyframeEditorData() = default;
  CMarloKeyframeEditorData(const CMarloKeyframeEditorData&) = delete;
  CMarloKeyframeEditorData& operator=(const CMarloKeyframeEditorData&) = delete;

  // ---- What the sections read
  int EntityType() const { return m_entityType; }
  const XG_SimpleArray<GUID>& EntityIds() const { return m_entityIds; }
  const XG_SimpleArray<int>& Ticks() const { return m_ticks; }
  // Ids of constraint records (IMarloConstraint::Id), not of constraint types.
  const XG_SimpleArray<GUID>& ConstraintIds() const { return m_constraintIds; }
  // Built-in animatable properties (parameter source 1).
  const XG_SimpleArray<GUID>& ParameterIds() const { return m_parameterIds; }
  // Properties registered with the render kit (parameter source 2).
  const XG_SimpleArray<GUID>& RegisteredParameterIds() const { return m_registeredParameterIds; }

  // ---- What the editor adds
  // With unique set the value is appended only when the array lacks it
  // (a linear search); otherwise it is always appended. The editor adds ids
  // uniquely and ticks without the test, so a tick selected twice counts
  // twice.
  void AddEntityId(const GUID& id, bool unique);
  void AddTick(int tick, bool unique);
  void AddConstraintId(const GUID& id, bool unique);
  void AddParameterId(const GUID& id, bool unique);
  void AddRegisteredParameterId(const GUID& id, bool unique);

 private:
  int m_entityType;
  XG_SimpleArray<GUID> m_entityIds;
  XG_SimpleArray<int> m_ticks;
  XG_SimpleArray<GUID> m_constraintIds;
  XG_SimpleArray<GUID> m_parameterIds;
  XG_SimpleArray<GUID> m_registeredParameterIds;
};

// The editor's record list: seven owned records in kind order, or none
// while no document is active.
using CMarloKeyframeEditorDataArray = XG_SimpleArray<CMarloKeyframeEditorData*>;
